#include "game/rules/ListDigest.h"

#include <cstdint>

namespace Solvane {
namespace rules {

std::string listDigest(const std::string& bytes) {
    std::uint64_t digest = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3u;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, digest >>= 4)
        text[i] = kHex[digest & 0xf];
    return text;
}

}
}
