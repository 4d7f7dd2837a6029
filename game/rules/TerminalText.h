#pragma once

#include <string>

namespace Solvane {
namespace rules {

// Text as it may go to a terminal: line feeds, tabs and well-formed UTF-8 pass, while control
// characters (C0, DEL and the C1 range), bytes that are not UTF-8 and encoded surrogates
// become "\xNN" escapes, one per byte, so that bytes from a damaged file cannot drive the
// terminal.
std::string terminalSafe(const std::string& text);

}
}
