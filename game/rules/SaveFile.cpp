/*
 * Reads and writes "save.dat" as whitespace-separated decimal ints. A line-counting scanner feeds
 * length-bounded tokens to a strict integer parser. The written text can be checked against file
 * bytes that may carry trailing line-feed padding.
 */
#include "game/rules/SaveFile.h"

#include <climits>
#include <istream>

namespace Solvane {
namespace rules {

namespace {

using Traits = std::istream::traits_type;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits accumulate in a long long, which readToken's 11-byte cap keeps from overflowing. The
// bound check then accepts "-2147483648" but rejects "2147483648", and a bare sign fails.
bool parseInt(const std::string& token, int& value) {
    std::size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '-' || token[0] == '+'))
        i = 1;
    if (i == token.size())
        return false;
    long long magnitude = 0;
    for (; i < token.size(); ++i) {
        if (!isDigit(token[i]))
            return false;
        magnitude = magnitude * 10 + (token[i] - '0');
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

// Skips white space, counting the line feeds it passes into `line`. Leaves the next byte
// unread; false at the end of the text.
bool skipSpace(std::istream& in, int& line) {
    for (Traits::int_type c = in.peek(); c != Traits::eof(); c = in.peek()) {
        if (!isSaveSpace(c))
            return true;
        if (c == '\n')
            ++line;
        in.get();
    }
    return false;
}

bool readToken(std::istream& in, int& value) {
    // The white space that ends the token is left for skipSpace to count.
    std::string token;
    for (Traits::int_type c = in.peek(); c != Traits::eof() && !isSaveSpace(c); c = in.peek()) {
        // Failing as a twelfth byte arrives stops an over-long token without reading the rest of
        // it.
        if (token.size() == kLongestSaveValue)
            return false;
        token += static_cast<char>(in.get());
    }
    return parseInt(token, value);
}

}

bool isSaveSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

SaveReading readSaveValues(std::istream& in, int* values, int count) {
    SaveReading reading;
    int line = 1;
    while (reading.read < count) {
        if (!skipSpace(in, line))
            return reading;
        // The line reported is the one where this token starts, since skipSpace has counted every
        // line feed before it.
        if (!readToken(in, values[reading.read])) {
            reading.badLine = line;
            return reading;
        }
        ++reading.read;
    }
    // Any non-space byte left after the last wanted value marks the text as not read whole.
    if (skipSpace(in, line))
        reading.badLine = line;
    return reading;
}

std::string saveFileText(const int* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(values[i]) + "\n";
    return text;
}

// Example: bytes "5\n7\n\n\n" hold text "5\n7\n", but "5\n7\n " do not, since a space is not a
// line feed.
bool holdsSaveText(const std::string& bytes, const std::string& text) {
    return bytes.size() >= text.size() && bytes.compare(0, text.size(), text) == 0 &&
           bytes.find_first_not_of('\n', text.size()) == std::string::npos;
}

}
}
