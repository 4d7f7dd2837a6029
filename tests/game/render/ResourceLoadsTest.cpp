// Meshes and skeletons read at set-up: a damaged one is named, the mesh or the skeleton it
// asks for, however it is damaged; a whole one is taken.
#include "game/render/ResourceLoads.h"

#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const char* const kGroup = "ResourceLoadsTest";

std::string built(const std::string& media) { return TestSupport::readFile(std::string(SOLVANE_MEDIA_DIR) + "/" + media); }

// Up to and including the first line feed: the serializer's header line, nothing after it.
std::string headerOnly(const std::string& file) { return file.substr(0, file.find('\n') + 1); }

// The first vertex bone assignment of the sub-meshes with its bone made 65280 (the high byte
// flipped): the chunk's id 0x4100 and length, little-endian, then the vertex (4 bytes) and the
// bone (2).
std::string boneOutOfRange(std::string file) {
    const std::size_t chunk = file.find(std::string("\x00\x41\x10\x00\x00\x00", 6));
    EXPECT_NE(chunk, std::string::npos);
    if (chunk != std::string::npos)
        file[chunk + 11] = '\xff';
    return file;
}

TEST(ResourceLoads, EveryMeshOfTheDataSetReadsWhole) {
    TestSupport::HeadlessOgre::get();
    EXPECT_NO_THROW(Solvane::loadMeshes());
}

// Each case a copy of the Baller's mesh under a name of its own, in a group of its own, with
// the skeleton it asks for as the case has it.
TEST(ResourceLoads, DamagedMeshOrSkeletonIsNamed) {
    TestSupport::HeadlessOgre::get();
    const std::string mesh = built("baller.mesh");
    const std::string skeleton = built("baller.skeleton");
    const std::string asksFor = ", which mesh ";
    const std::string skeletonDamaged = " asks for, could not be read (is the file damaged?): ";
    struct Case {
        const char* name;
        std::string mesh;
        const char* skeleton;  // nullptr: no skeleton file
        std::string skeletonBytes;
        std::string message;  // empty: read whole; otherwise the message starts so
    };
    const std::string group = kGroup;
    const auto ofMesh = [&](const char* name) { return std::string(name) + ".mesh of resource group " + group; };
    const Case cases[] = {
        {"whole", mesh, "baller.skeleton", skeleton, ""},
        {"skeleton one byte short", mesh, "baller.skeleton", skeleton.substr(0, skeleton.size() - 1),
         "Skeleton baller.skeleton" + asksFor + ofMesh("skeleton one byte short") + skeletonDamaged + "it is cut short"},
        {"skeleton halved", mesh, "baller.skeleton", skeleton.substr(0, skeleton.size() / 2),
         "Skeleton baller.skeleton" + asksFor + ofMesh("skeleton halved") + skeletonDamaged + "it is cut short"},
        {"skeleton cut after its header", mesh, "baller.skeleton", headerOnly(skeleton),
         "Skeleton baller.skeleton" + asksFor + ofMesh("skeleton cut after its header") + skeletonDamaged +
             "it holds no bone"},
        {"skeleton emptied", mesh, "baller.skeleton", "",
         "Skeleton baller.skeleton" + asksFor + ofMesh("skeleton emptied") + skeletonDamaged},
        {"skeleton missing", mesh, nullptr, "",
         "Skeleton baller.skeleton" + asksFor + ofMesh("skeleton missing") +
             " asks for, is in no resource group (is the file missing?)"},
        // Drawn, it would be blended with whatever lies past the skeleton's bones.
        {"vertex assigned to a bone the skeleton lacks", boneOutOfRange(mesh), "baller.skeleton", skeleton,
         "Mesh vertex assigned to a bone the skeleton lacks.mesh of resource group " + group +
             " could not be read (is the file damaged?): it assigns vertex "},
        // Otherwise read as far as it goes, and drawn so.
        {"mesh halved", mesh.substr(0, mesh.size() / 2), "baller.skeleton", skeleton,
         "Mesh mesh halved.mesh of resource group " + group + " could not be read (is the file damaged?): it is cut short"},
        {"mesh one byte short", mesh.substr(0, mesh.size() - 1), "baller.skeleton", skeleton,
         "Mesh mesh one byte short.mesh of resource group " + group +
             " could not be read (is the file damaged?): it is cut short"},
        {"mesh cut after its header", headerOnly(mesh), nullptr, "",
         "Mesh mesh cut after its header.mesh of resource group " + group +
             " could not be read (is the file damaged?): it holds no sub-mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchDir scratch;
        TestSupport::writeFile(scratch.file(std::string(c.name) + ".mesh"), c.mesh);
        if (c.skeleton)
            TestSupport::writeFile(scratch.file(c.skeleton), c.skeletonBytes);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(scratch.path(), "FileSystem", kGroup);
        groups.initialiseResourceGroup(kGroup);
        std::string message;
        try {
            Solvane::loadMeshes();
        } catch (const Ogre::Exception& e) {
            message = e.getDescription();
        }
        groups.destroyResourceGroup(kGroup);
        if (c.message.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
    }
}

}
