// The reader of "save.dat" on any bytes: it never reads past the values asked for, leaves the
// values it could not read as they were, says it read whole exactly when no text is left
// over, names the line of the first text it left, and what it read writes back and reads the
// same.
#include "game/rules/SaveFile.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace Solvane::rules;

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The line (from 1) on which each white-space separated token of `text` starts.
std::vector<int> tokenLines(const std::string& text) {
    std::vector<int> lines;
    int line = 1;
    bool inToken = false;
    for (char c : text) {
        if (isSpace(c)) {
            inToken = false;
            if (c == '\n')
                ++line;
        } else if (!inToken) {
            inToken = true;
            lines.push_back(line);
        }
    }
    return lines;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kCount = 10;
    constexpr int kUntouched = 7;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    int values[kCount];
    for (int& v : values)
        v = kUntouched;
    const SaveReading reading = readSaveValues(in, values, kCount);
    FUZZ_CHECK(reading.read >= 0 && reading.read <= kCount);
    for (int i = reading.read; i < kCount; ++i)
        FUZZ_CHECK(values[i] == kUntouched);

    const std::vector<int> lines = tokenLines(text);
    FUZZ_CHECK(static_cast<int>(lines.size()) >= reading.read);
    if (static_cast<int>(lines.size()) == reading.read)
        FUZZ_CHECK(reading.badLine == 0);
    else
        FUZZ_CHECK(reading.badLine == lines[reading.read]);

    const std::string written = saveFileText(values, kCount);
    std::istringstream again(written);
    int back[kCount] = {};
    const SaveReading reread = readSaveValues(again, back, kCount);
    FUZZ_CHECK(reread.read == kCount && reread.badLine == 0);
    for (int i = 0; i < kCount; ++i)
        FUZZ_CHECK(back[i] == values[i]);
    return 0;
}
