#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Solvane {
namespace rules {

// The FNV-1a 64-bit digest of `bytes`, as 16 lowercase hex digits: what the build writes on
// the end line of its lists, so that a list changed after it was written is told from a whole
// one.
std::string listDigest(const std::string& bytes);

// The tab-separated fields of `line`.
std::vector<std::string> tabFields(const std::string& line);

// A list the build writes: one row a line, then the end line (the word "end", the number of
// rows before it and the digest of their bytes, tab separated), and nothing after it.
struct DigestedList {
    std::vector<std::vector<std::string>> rows;  // the fields of each row
    std::string fault;                           // why the text is not such a list; empty when it is
};

// Reads `text` as such a list. `rowFault` tells why the fields of a row are not one (empty
// when they are), said after "line N "; `rowsAre` names the rows in the count's fault
// ("definitions"). No row is given back when the list is refused.
DigestedList readDigestedList(const std::string& text, const std::string& rowsAre,
                              const std::function<std::string(const std::vector<std::string>&)>& rowFault);

}
}
