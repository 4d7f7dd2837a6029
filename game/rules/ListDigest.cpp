/*
 * Reads the lists the build writes. Each line is split on tabs and checked by the caller's row
 * test, and the end line must match both the row count and the digest of every byte before it.
 * Readers such as the mesh list supply only their own row test, and get back either all the rows
 * or the first fault with no rows.
 */
#include "game/rules/ListDigest.h"

#include <cstdint>

namespace Solvane {
namespace rules {

namespace {

const char* const kEndWord = "end";

bool isCount(const std::string& text, std::size_t expected) {
    // The limit of nine digits keeps std::stoul within range; leading zeros are accepted, so "007"
    // counts 7.
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos &&
           std::stoul(text) == expected;
}

DigestedList refused(std::string why) { return {{}, std::move(why)}; }

}

std::string listDigest(const std::string& bytes) {
    std::uint64_t digest = 0xcbf29ce484222325u;
    for (const char c : bytes) {
        // The cast through unsigned char keeps bytes above 127 from sign-extending into the upper
        // bits.
        digest ^= static_cast<unsigned char>(c);
        digest *= 0x100000001b3u;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string text(16, '0');
    // The digits are filled from the last one backwards, four bits at a time, so the result always
    // has 16 digits, with leading zeros kept.
    for (int i = 15; i >= 0; --i, digest >>= 4)
        text[i] = kHex[digest & 0xf];
    return text;
}

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    // A line with no tab yields one field; "a\t\tb" yields "a", "" and "b"; a trailing tab adds an
    // empty last field.
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        parts.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    parts.push_back(line.substr(from));
    return parts;
}

DigestedList readDigestedList(const std::string& text, const std::string& rowsAre,
                              const std::function<std::string(const std::vector<std::string>&)>& rowFault) {
    DigestedList list;
    bool ended = false;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string::npos ? text.size() : newline;
        std::vector<std::string> line = tabFields(text.substr(at, end - at));
        const std::size_t lineStart = at;
        // When no newline remains, end equals the text's size and at moves one past it, which ends
        // the loop. So a final newline adds no empty line, but a blank line in the middle is read
        // as a row of one empty field.
        at = end + 1;
        const std::string where = "line " + std::to_string(++number);
        if (ended)
            return refused(where + " follows its end line");
        if ((line.size() == 2 || line.size() == 3) && line[0] == kEndWord) {
            if (!isCount(line[1], list.rows.size()))
                return refused("its end line does not count the " + std::to_string(list.rows.size()) + " " +
                               rowsAre + " before it");
            // The digest is taken over the original text up to the start of this line, newlines
            // included, not over the split fields.
            if (line.size() != 3 || line[2] != listDigest(text.substr(0, lineStart)))
                return refused("its lines do not match the digest on its end line");
            ended = true;
            continue;
        }
        const std::string fault = rowFault(line);
        if (!fault.empty())
            return refused(where + " " + fault);
        list.rows.push_back(std::move(line));
    }
    if (!ended)
        return refused(number == 0 ? std::string("it is empty")
                                   : "it is cut short: no end line after line " + std::to_string(number));
    return list;
}

}
}
