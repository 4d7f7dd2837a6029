/*
 * Builds mesh files byte by byte and mesh lists line by line, then checks that meshFileFault and
 * parseMeshList accept only whole inputs and report each kind of damage with a fixed message. A
 * chunk is written as a two-byte id, then a four-byte length that counts its own six header bytes,
 * then its content, in either byte order. A mesh list ends with a tab-separated line giving the
 * count and listDigest of the lines before it.
 */
#include "game/rules/ListDigest.h"
#include "game/rules/MeshFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Solvane::rules::kCutShort;

// Writes the low count bytes of value, least significant first, or in reverse for big-endian. For
// example, 0x1000 over two bytes gives 00 10 little-endian and 10 00 big-endian.
std::string unsignedBytes(std::uint32_t value, std::size_t count, bool bigEndian) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[bigEndian ? count - 1 - i : i] = static_cast<char>(value >> (8 * i) & 0xff);
    return bytes;
}

// The length field is the content size plus 6, so an empty chunk has length 6 and takes exactly
// six bytes.
std::string chunk(std::uint16_t id, const std::string& content, bool bigEndian = false) {
    return unsignedBytes(id, 2, bigEndian) +
           unsignedBytes(static_cast<std::uint32_t>(content.size() + 6), 4, bigEndian) + content;
}

std::string header(bool bigEndian = false) { return unsignedBytes(0x1000, 2, bigEndian) + "[MeshSerializer_v1.100]\n"; }

// A mesh of one sub-mesh with a chunk of its own, and the mesh's bounds last.
std::string subMesh(bool bigEndian = false) { return chunk(0x4000, "material" + chunk(0x5000, "geometry", bigEndian), bigEndian); }
std::string bounds(bool bigEndian = false) { return chunk(0x9000, std::string(28, '\x01'), bigEndian); }
// The mesh chunk holds one flag byte, then the sub-mesh, then the bounds, so its length reaches
// exactly to the end of the file.
std::string wholeMesh(bool bigEndian = false) {
    return header(bigEndian) + chunk(0x3000, std::string(1, '\0') + subMesh(bigEndian) + bounds(bigEndian), bigEndian);
}

TEST(MeshFilesTest, MeshFileIsWholeOnlyWhenItsMeshChunkEndsWithIt) {
    const std::string whole = wholeMesh();
    std::string lengthDamaged = whole;
    // The mesh chunk's id takes the two bytes after the file header and its length the next four.
    // This byte is the top byte of that little-endian length, and 0x7f there claims far more bytes
    // than the file holds.
    lengthDamaged[header().size() + 5] = '\x7f';
    std::string tooShortChunk = header() + chunk(0x3000, "");
    // Sets the low length byte to 5, which is under the six bytes of a chunk's own header.
    tooShortChunk[header().size() + 2] = '\x05';
    struct Case {
        const char* name;
        std::string bytes;
        std::string fault;
    };
    // A file holding only its header is accepted. Trailing bytes are counted in the message: three
    // stray bytes, or six for an empty extra chunk.
    const Case cases[] = {
        {"whole", whole, ""},
        {"whole, big-endian", wholeMesh(true), ""},
        // Holds no mesh: the reader finds no sub-mesh in it.
        {"its header alone", header(), ""},
        {"empty", "", "it is empty"},
        {"one byte", whole.substr(0, 1), kCutShort},
        {"cut inside its header line", whole.substr(0, 10), kCutShort},
        {"cut inside the header of its mesh chunk", whole.substr(0, header().size() + 3), kCutShort},
        // The reader would stop there as at the end of a whole file.
        {"cut exactly where its last chunk begins", whole.substr(0, whole.size() - bounds().size()), kCutShort},
        // The mesh chunk's header and flag, then the sub-mesh's header and material.
        {"cut exactly where a chunk inside a chunk begins", whole.substr(0, header().size() + 6 + 1 + 6 + 8),
         kCutShort},
        {"one byte short", whole.substr(0, whole.size() - 1), kCutShort},
        {"a length byte damaged", lengthDamaged, kCutShort},
        {"stray bytes after it", whole + "abc", "it holds 3 bytes past the end of its mesh"},
        {"a second mesh after it", whole + chunk(0x3000, ""), "it holds 6 bytes past the end of its mesh"},
        {"of zeros", std::string(whole.size(), '\0'), "it does not begin as a mesh file begins"},
        {"a mesh chunk shorter than its header", tooShortChunk, "its mesh is shorter than the header of its chunk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Solvane::rules::meshFileFault(c.bytes), c.fault) << c.name;
}

std::string listed(const std::string& body, std::size_t count) {
    // The end line is the word end, the count and the digest of the body, separated by tabs and
    // closed by a newline.
    return body + "end\t" + std::to_string(count) + "\t" + Solvane::rules::listDigest(body) + "\n";
}

TEST(MeshFilesTest, MeshListIsReadOnlyWhole) {
    const std::string body = "baller.mesh\nboss.mesh\n";
    const std::string whole = listed(body, 2);
    std::string renamed = whole;
    // Turns baller into beller after the digest was taken, so only the digest can catch the
    // change.
    renamed[1] = 'e';
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> meshes;
        std::string fault;
    };
    const Case cases[] = {
        {"whole", whole, {"baller.mesh", "boss.mesh"}, ""},
        {"no mesh", listed("", 0), {}, ""},
        {"empty", "", {}, "it is empty"},
        {"cut before its end line", body, {}, "it is cut short: no end line after line 2"},
        {"cut inside its end line", whole.substr(0, whole.size() - 5), {}, "its lines do not match the digest on its end line"},
        {"a name changed", renamed, {}, "its lines do not match the digest on its end line"},
        {"a line lost", "boss.mesh\n" + whole.substr(whole.find("end")), {}, "its end line does not count the 1 meshes before it"},
        {"a line after its end line", whole + "star.mesh\n", {}, "line 4 follows its end line"},
        {"a skeleton listed", listed("baller.skeleton\n", 1), {}, "line 1 is not the file name of a mesh"},
        {"an empty line", listed("baller.mesh\n\n", 2), {}, "line 2 is not the file name of a mesh"},
        {"a line of a name alone", listed(".mesh\n", 1), {}, "line 1 is not the file name of a mesh"},
        {"a tab in a name", listed("bal\tler.mesh\n", 1), {}, "line 1 is not the file name of a mesh"},
        {"of zeros", std::string(whole.size(), '\0'), {}, "line 1 is not the file name of a mesh"},
    };
    for (const Case& c : cases) {
        const Solvane::rules::MeshList list = Solvane::rules::parseMeshList(c.text);
        EXPECT_EQ(list.meshes, c.meshes) << c.name;
        EXPECT_EQ(list.fault, c.fault) << c.name;
    }
}

}
