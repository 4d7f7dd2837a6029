#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Solvane {
namespace rules {

// Why a mesh or skeleton file read as far as it goes is not whole.
extern const char* const kCutShort;

// Why `bytes` cannot be the whole of a mesh file, told by its framing alone; empty when they
// can. Every part of a mesh lies inside one chunk, whose length the file begins with: the
// engine's reader goes only as far as the file does, and a file cut where a chunk of it would
// begin reads to that point as a whole mesh with less in it. A file of its header alone
// passes here: it holds no mesh, which the reader tells.
std::string meshFileFault(std::string_view bytes);

// The data set's meshes as the build lists them: the file name of one mesh a line, then the end
// line (the word "end", the number of lines before it and the digest of their bytes, tab
// separated), as in the list of what the scripts define.
struct MeshList {
    std::vector<std::string> meshes;
    std::string fault;  // why the text is not such a list; empty when it is
};
MeshList parseMeshList(const std::string& text);

}
}
