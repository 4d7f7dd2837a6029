// The reader of "resources.cfg" on any bytes, and the escaping its messages go through: every
// location is trimmed and on one line, and escaped text is safe for a terminal (escaping it
// again changes nothing, and no control byte but line feed and tab is left).
#include "game/rules/ResourceLocations.h"
#include "game/rules/TerminalText.h"
#include "tests/fuzz/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace Solvane;

namespace {

bool isTrimmed(const std::string& s) {
    const std::string space = " \t\r\n";
    return s.empty() || (space.find(s.front()) == std::string::npos && space.find(s.back()) == std::string::npos);
}

bool oneLine(const std::string& s) { return s.find('\n') == std::string::npos; }

void checkTerminalSafe(const std::string& text) {
    const std::string shown = rules::terminalSafe(text);
    FUZZ_CHECK(rules::terminalSafe(shown) == shown);
    for (unsigned char c : shown)
        FUZZ_CHECK(c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7F));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<ResourceLocation> locations = parseResourceLocations(text);
    const std::size_t lines = std::count(text.begin(), text.end(), '\n') + 1;
    FUZZ_CHECK(locations.size() <= lines);
    for (const ResourceLocation& l : locations) {
        FUZZ_CHECK(isTrimmed(l.type) && isTrimmed(l.name));
        FUZZ_CHECK(oneLine(l.group) && oneLine(l.type) && oneLine(l.name));
        FUZZ_CHECK(l.type.find_first_of("\t:=") == std::string::npos);
        checkTerminalSafe("[" + l.group + "] " + l.type + "=" + l.name);
    }
    checkTerminalSafe(text);
    return 0;
}
