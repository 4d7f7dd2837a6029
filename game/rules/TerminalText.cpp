/*
 * Copies text for a terminal byte by byte. Printable ASCII, line feeds and tabs pass as they are,
 * and well-formed UTF-8 sequences pass whole. Every other byte becomes a four-character hex
 * escape. sequenceLength decides the UTF-8 case by decoding the code point and checking its range.
 */
#include "game/rules/TerminalText.h"

namespace Solvane {
namespace rules {

namespace {

void escapeByte(std::string& out, unsigned char byte) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    // The high nibble comes first: 0x9B gives "\x9b".
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence of two or more bytes at `i`, or 0.
std::size_t sequenceLength(const std::string& text, std::size_t i) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    unsigned long codePoint;
    // 0xC0 and 0xC1 are excluded, since they only start overlong forms. The smallest-value check
    // catches the other overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char byte = static_cast<unsigned char>(text[i + k]);
        if (!continuation(byte))
            return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Overlong forms, surrogates, the C1 controls and values past U+10FFFF are refused.
    const unsigned long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // "<= 0x9F" refuses U+0080 to U+009F, the C1 controls. Lower values already fail the overlong
    // test for every length.
    if (codePoint < smallest[length] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
        codePoint <= 0x9F || codePoint > 0x10FFFF)
        return 0;
    return length;
}

}

std::string terminalSafe(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n' || byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
            out += static_cast<char>(byte);
            ++i;
        } else if (const std::size_t length = byte >= 0x80 ? sequenceLength(text, i) : 0) {
            out.append(text, i, length);
            i += length;
        } else {
            escapeByte(out, byte);
            ++i;
        }
    }
    return out;
}

}
}
