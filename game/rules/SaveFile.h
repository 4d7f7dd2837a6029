#pragma once

#include <iosfwd>
#include <string>

namespace Solvane {
namespace rules {

// The longest value token "save.dat" can hold: "-2147483648".
constexpr int kLongestSaveValue = 11;

// The white space between the values: that of the C locale, as formatted input skips it.
bool isSaveSpace(int c);

// What a reading of "save.dat" got: how many values, and whether the text read whole.
struct SaveReading {
    int read = 0;
    // 0 when the text read whole, a short one included (fewer values, then only white
    // space). Otherwise the line, from 1, where reading gave up: the first value that cannot
    // be read, or the first text after the last value. Rewriting such a file loses what is
    // there.
    int badLine = 0;
};

// Reads up to `count` values in order into `values`, stopping at the first that cannot be
// read; the values from there on keep what they held. A value is a decimal int (optional
// sign) after optional white space, ending at white space or at the end of the text; it
// cannot be read when there is none, for a stray byte (a NUL included), for a value outside
// int, or for a token longer than any int can be, which is given up after
// kLongestSaveValue + 1 bytes instead of being read whole.
SaveReading readSaveValues(std::istream& in, int* values, int count);

// The text of "save.dat" for these values: each in decimal followed by a line feed.
std::string saveFileText(const int* values, int count);

// Whether `bytes` are the saved `text` as the reader takes it: the text, then line feeds
// alone (the padding a rewrite in place leaves when it is not cut).
bool holdsSaveText(const std::string& bytes, const std::string& text);

}
}
