#include "game/rules/MeshFiles.h"

#include "game/rules/ListDigest.h"

#include <cstdint>

namespace Solvane {
namespace rules {

const char* const kCutShort = "it is cut short";

namespace {

const char* const kEndWord = "end";
const char* const kMeshSuffix = ".mesh";
// The header's id, and a chunk's header: its id (2 bytes) and its length, which counts the
// header too (4 bytes).
const std::uint16_t kHeaderId = 0x1000;
const std::size_t kChunkHeaderBytes = 6;

std::uint32_t unsignedAt(std::string_view bytes, std::size_t at, std::size_t count, bool bigEndian) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t byte = bigEndian ? at + i : at + count - 1 - i;
        value = value << 8 | static_cast<unsigned char>(bytes[byte]);
    }
    return value;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
        parts.push_back(line.substr(from, tab - from));
        from = tab + 1;
    }
    parts.push_back(line.substr(from));
    return parts;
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
    if (unsignedAt(bytes, 0, 2, false) != kHeaderId) {
        bigEndian = true;
        if (unsignedAt(bytes, 0, 2, true) != kHeaderId)
            return "it does not begin as a mesh file begins";
    }
    const std::size_t headerLine = bytes.find('\n', sizeof(kHeaderId));
    if (headerLine == std::string_view::npos)
        return kCutShort;
    const std::size_t mesh = headerLine + 1;
    const std::size_t left = bytes.size() - mesh;
    if (left == 0)
        return "";
    if (left < kChunkHeaderBytes)
        return kCutShort;
    const std::uint32_t length = unsignedAt(bytes, mesh + 2, 4, bigEndian);
    if (length < kChunkHeaderBytes)
        return "its mesh is shorter than the header of its chunk";
    if (length > left)
        return kCutShort;
    if (length < left)
        return "it holds " + std::to_string(left - length) + " bytes past the end of its mesh";
    return "";
}

MeshList parseMeshList(const std::string& text) {
    MeshList list;
    bool ended = false;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t end = newline == std::string::npos ? text.size() : newline;
        const std::string line = text.substr(at, end - at);
        const std::size_t lineStart = at;
        at = end + 1;
        const std::string where = "line " + std::to_string(++number);
        if (ended) {
            list.fault = where + " follows its end line";
            break;
        }
        const std::vector<std::string> parts = fields(line);
        if (parts.size() == 3 && parts[0] == kEndWord) {
            if (parts[1] != std::to_string(list.meshes.size())) {
                list.fault =
                    "its end line does not count the " + std::to_string(list.meshes.size()) + " meshes before it";
                break;
            }
            if (parts[2] != listDigest(text.substr(0, lineStart))) {
                list.fault = "its lines do not match the digest on its end line";
                break;
            }
            ended = true;
            continue;
        }
        if (!isMeshName(line)) {
            list.fault = where + " is not the file name of a mesh";
            break;
        }
        list.meshes.push_back(line);
    }
    if (list.fault.empty() && !ended)
        list.fault = number == 0 ? std::string("it is empty")
                                 : "it is cut short: no end line after line " + std::to_string(number);
    if (!list.fault.empty())
        list.meshes.clear();
    return list;
}

}
}
