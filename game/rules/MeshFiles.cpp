/*
 * Checks the framing of mesh files and reads the build's list of them. meshFileFault finds the
 * byte order from the header's id and skips the header's text line. It then compares the stated
 * length of the single chunk that follows with the bytes that remain. parseMeshList hands the text
 * to the digested-list reader, with a row test that accepts one mesh file name per line.
 */
#include "game/rules/MeshFiles.h"

#include "game/rules/ListDigest.h"

#include <cstdint>

namespace Solvane {
namespace rules {

const char* const kCutShort = "it is cut short";

namespace {

const char* const kMeshSuffix = ".mesh";
// The header's id, and a chunk's header: its id (2 bytes) and its length, which counts the
// header too (4 bytes).
const std::uint16_t kHeaderId = 0x1000;
const std::size_t kChunkHeaderBytes = 6;

std::uint32_t unsignedAt(std::string_view bytes, std::size_t at, std::size_t count, bool bigEndian) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The bytes 01 02 read as 0x0102 big-endian and as 0x0201 little-endian.
        const std::size_t byte = bigEndian ? at + i : at + count - 1 - i;
        value = value << 8 | static_cast<unsigned char>(bytes[byte]);
    }
    return value;
}

bool isMeshName(const std::string& line) {
    const std::size_t suffix = std::char_traits<char>::length(kMeshSuffix);
    return line.size() > suffix && line.compare(line.size() - suffix, suffix, kMeshSuffix) == 0 &&
           line.find_first_of("\t\r") == std::string::npos;
}

}

std::string meshFileFault(std::string_view bytes) {
    if (bytes.empty())
        return "it is empty";
    if (bytes.size() < sizeof(kHeaderId))
        return kCutShort;
    // The engine reads files of either byte order, told by the header's id.
    bool bigEndian = false;
    // Little-endian is tried first; a file whose first two bytes match the id in neither order is
    // refused.
    if (unsignedAt(bytes, 0, 2, false) != kHeaderId) {
        bigEndian = true;
        if (unsignedAt(bytes, 0, 2, true) != kHeaderId)
            return "it does not begin as a mesh file begins";
    }
    // Text ending in a newline follows the id, and the mesh chunk begins right after that newline.
    const std::size_t headerLine = bytes.find('\n', sizeof(kHeaderId));
    if (headerLine == std::string_view::npos)
        return kCutShort;
    const std::size_t mesh = headerLine + 1;
    const std::size_t left = bytes.size() - mesh;
    if (left == 0)
        return "";
    if (left < kChunkHeaderBytes)
        return kCutShort;
    // The length field follows the chunk's two-byte id and is read in the file's byte order.
    const std::uint32_t length = unsignedAt(bytes, mesh + 2, 4, bigEndian);
    if (length < kChunkHeaderBytes)
        return "its mesh is shorter than the header of its chunk";
    if (length > left)
        return kCutShort;
    // For example, 100 bytes left after the header and a stated length of 90 give "it holds 10
    // bytes past the end of its mesh".
    if (length < left)
        return "it holds " + std::to_string(left - length) + " bytes past the end of its mesh";
    return "";
}

MeshList parseMeshList(const std::string& text) {
    const DigestedList read = readDigestedList(text, "meshes", [](const std::vector<std::string>& line) {
        // The row must be a single field with something before the ".mesh" suffix, so ".mesh"
        // alone fails; the carriage-return test refuses a list written with CRLF line ends.
        return line.size() == 1 && isMeshName(line[0]) ? std::string() : std::string("is not the file name of a mesh");
    });
    MeshList list;
    list.fault = read.fault;
    for (const std::vector<std::string>& row : read.rows)
        list.meshes.push_back(row[0]);
    return list;
}

}
}
