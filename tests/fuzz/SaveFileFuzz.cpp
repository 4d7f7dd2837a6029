// The reader of "save.dat" on any bytes: it never reads past the values asked for, leaves the
// values it could not read as they were, and what it read writes back and reads the same.
#include "game/rules/SaveFile.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace Solvane::rules;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr int kCount = 10;
    constexpr int kUntouched = 7;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    int values[kCount];
    for (int& v : values)
        v = kUntouched;
    const int read = readSaveValues(in, values, kCount);
    FUZZ_CHECK(read >= 0 && read <= kCount);
    for (int i = read; i < kCount; ++i)
        FUZZ_CHECK(values[i] == kUntouched);

    const std::string written = saveFileText(values, kCount);
    std::istringstream again(written);
    int back[kCount] = {};
    FUZZ_CHECK(readSaveValues(again, back, kCount) == kCount);
    for (int i = 0; i < kCount; ++i)
        FUZZ_CHECK(back[i] == values[i]);
    return 0;
}
