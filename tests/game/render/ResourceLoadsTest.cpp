// Meshes and skeletons read at set-up: each file once, into what the scenes show; a damaged
// one is named, the mesh or the skeleton it asks for, however it is damaged; a whole one is
// taken; a mesh that the build lists and no group holds is named.
#include "game/render/ResourceLoads.h"

#include "game/rules/ListDigest.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kGroup = "ResourceLoadsTest";

std::string built(const std::string& media) { return TestSupport::readFile(std::string(SOLVANE_MEDIA_DIR) + "/" + media); }

// Up to and including the first line feed: the serializer's header line, nothing after it.
std::string headerOnly(const std::string& file) { return file.substr(0, file.find('\n') + 1); }

// The built list of the data set's meshes.
const std::string kBuiltMeshList = std::string(SOLVANE_TREE_DIR) + "/data/meshes.manifest";

// Where the first vertex bone assignment of the sub-meshes begins: the chunk's id 0x4100 and
// length, little-endian, then the vertex (4 bytes) and the bone (2).
std::size_t firstBoneAssignment(const std::string& file) {
    const std::size_t chunk = file.find(std::string("\x00\x41\x10\x00\x00\x00", 6));
    EXPECT_NE(chunk, std::string::npos);
    return chunk == std::string::npos ? 0 : chunk;
}

// The first vertex bone assignment with its bone made 65280 (the high byte flipped).
std::string boneOutOfRange(std::string file) {
    if (const std::size_t chunk = firstBoneAssignment(file))
        file[chunk + 11] = '\xff';
    return file;
}

// The first vertex bone assignment moved to bone `bone`.
std::string boneMovedTo(std::string file, unsigned bone) {
    if (const std::size_t chunk = firstBoneAssignment(file)) {
        file[chunk + 10] = static_cast<char>(bone & 0xff);
        file[chunk + 11] = static_cast<char>(bone >> 8);
    }
    return file;
}

unsigned firstAssignedVertex(const std::string& file) {
    const std::size_t at = firstBoneAssignment(file) + 6;
    unsigned vertex = 0;
    for (int i = 3; i >= 0; --i)
        vertex = vertex << 8 | static_cast<unsigned char>(file[at + i]);
    return vertex;
}

// A list of the data set's meshes as the build writes one.
std::string meshList(const std::vector<std::string>& meshes) {
    std::string body;
    for (const std::string& mesh : meshes)
        body += mesh + "\n";
    return body + "end\t" + std::to_string(meshes.size()) + "\t" + Solvane::rules::listDigest(body) + "\n";
}

std::string loadMeshesMessage(const std::string& list) {
    try {
        Solvane::loadMeshes(list);
    } catch (const Ogre::Exception& e) {
        return e.getDescription();
    }
    return "";
}

TEST(ResourceLoads, EveryMeshOfTheDataSetReadsWhole) {
    TestSupport::HeadlessOgre::get();
    EXPECT_EQ(loadMeshesMessage(kBuiltMeshList), "");
}

// Each case a copy of the Baller's mesh under a name of its own, in a group of its own, with
// the skeleton it asks for as the case has it.
TEST(ResourceLoads, DamagedMeshOrSkeletonIsNamed) {
    TestSupport::HeadlessOgre::get();
    const std::string mesh = built("baller.mesh");
    const std::string skeleton = built("baller.skeleton");
    const unsigned bones = Ogre::static_pointer_cast<Ogre::Skeleton>(
                               Ogre::SkeletonManager::getSingleton().load("baller.skeleton", "General"))
                               ->getNumBones();
    const std::string assigns = "it assigns vertex " + std::to_string(firstAssignedVertex(mesh)) + " to bone ";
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
        {"vertex assigned to the bone past the skeleton's last", boneMovedTo(mesh, bones), "baller.skeleton",
         skeleton,
         "Mesh vertex assigned to the bone past the skeleton's last.mesh of resource group " + group +
             " could not be read (is the file damaged?): " + assigns + std::to_string(bones) +
             ", and skeleton baller.skeleton has " + std::to_string(bones) + " bones"},
        {"vertex assigned to the skeleton's last bone", boneMovedTo(mesh, bones - 1), "baller.skeleton", skeleton, ""},
        // Otherwise read as far as it goes, and drawn so.
        {"mesh halved", mesh.substr(0, mesh.size() / 2), "baller.skeleton", skeleton,
         "Mesh mesh halved.mesh of resource group " + group + " could not be read (is the file damaged?): it is cut short"},
        {"mesh one byte short", mesh.substr(0, mesh.size() - 1), "baller.skeleton", skeleton,
         "Mesh mesh one byte short.mesh of resource group " + group +
             " could not be read (is the file damaged?): it is cut short"},
        // Read to where it ends, it would be a whole mesh with less in it.
        {"mesh cut exactly where a chunk begins", mesh.substr(0, firstBoneAssignment(mesh)), "baller.skeleton",
         skeleton,
         "Mesh mesh cut exactly where a chunk begins.mesh of resource group " + group +
             " could not be read (is the file damaged?): it is cut short"},
        {"mesh with stray bytes after it", mesh + "stray", "baller.skeleton", skeleton,
         "Mesh mesh with stray bytes after it.mesh of resource group " + group +
             " could not be read (is the file damaged?): it holds 5 bytes past the end of its mesh"},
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
        const std::string message = loadMeshesMessage(kBuiltMeshList);
        groups.destroyResourceGroup(kGroup);
        if (c.message.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_EQ(message.substr(0, c.message.size()), c.message) << message;
    }
}

// Counts the engine's opens of each file, by group and name.
class OpenCount : public Ogre::ResourceLoadingListener {
public:
    void resourceStreamOpened(const Ogre::String& name, const Ogre::String& group, Ogre::Resource*,
                              Ogre::DataStreamPtr&) override {
        ++opens[{group, name}];
    }
    std::map<std::pair<std::string, std::string>, int> opens;
};

// From the set-up's loads to the entities of the scenes, each file is opened once: the
// scenes show what the set-up read. The meshes of the data set under names of their own, in
// a group of their own, each with the skeleton it asks for.
TEST(ResourceLoads, EachMeshAndSkeletonFileIsOpenedOnce) {
    Ogre::SceneManager* sm = TestSupport::HeadlessOgre::get().sceneManager();
    TestSupport::ScratchDir scratch;
    std::vector<std::string> files;
    std::vector<std::string> meshes;
    for (const auto& entry : std::filesystem::directory_iterator(SOLVANE_MEDIA_DIR)) {
        const std::string name = entry.path().filename().string();
        const std::string extension = entry.path().extension().string();
        if (extension == ".mesh")
            meshes.push_back("once_" + name);
        else if (extension != ".skeleton")
            continue;
        files.push_back(extension == ".mesh" ? meshes.back() : name);
        TestSupport::writeFile(scratch.file(files.back()), built(name));
    }
    ASSERT_FALSE(meshes.empty());
    ASSERT_GT(files.size(), meshes.size());
    TestSupport::writeFile(scratch.file("meshes.manifest"), meshList(meshes));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(scratch.path(), "FileSystem", kGroup);
    groups.initialiseResourceGroup(kGroup);
    OpenCount count;
    Ogre::ResourceLoadingListener* const before = groups.getLoadingListener();
    groups.setLoadingListener(&count);

    EXPECT_EQ(loadMeshesMessage(scratch.file("meshes.manifest")), "");
    std::vector<Ogre::Entity*> entities;
    for (const std::string& mesh : meshes)
        entities.push_back(Solvane::createEntityOfMesh(sm, "shown " + mesh, mesh));

    groups.setLoadingListener(before);
    for (const std::string& file : files)
        EXPECT_EQ(count.opens[std::make_pair(std::string(kGroup), file)], 1) << file;
    for (Ogre::Entity* entity : entities) {
        EXPECT_TRUE(entity->getMesh()->isLoaded());
        sm->destroyEntity(entity);
    }
    groups.destroyResourceGroup(kGroup);
}

// The list names the meshes the game shows: one that no group holds is named before any
// scene needs it, and so is a list that cannot be read whole.
TEST(ResourceLoads, ListedMeshThatIsMissingIsNamed) {
    TestSupport::HeadlessOgre::get();
    TestSupport::ScratchDir scratch;
    const std::string list = scratch.file("meshes.manifest");
    const std::string damaged = "\"" + list + "\", the list of the data set's meshes, is damaged: ";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string message;  // empty: read whole
    };
    const Case cases[] = {
        {"meshes of the data set", [&] { TestSupport::writeFile(list, meshList({"baller.mesh", "OgreHead.mesh"})); },
         ""},
        {"a mesh no group holds",
         [&] { TestSupport::writeFile(list, meshList({"baller.mesh", "gone.mesh", "boss.mesh"})); },
         "Mesh gone.mesh, which \"" + list + "\" lists, is in no resource group (is the file missing?)"},
        // Listed in one group, found in another: the name is what the scenes ask for.
        {"a name in another case", [&] { TestSupport::writeFile(list, meshList({"Baller.mesh"})); },
         "Mesh Baller.mesh, which \"" + list + "\" lists, is in no resource group (is the file missing?)"},
        {"list cut short",
         [&] {
             const std::string whole = meshList({"baller.mesh", "boss.mesh"});
             TestSupport::writeFile(list, whole.substr(0, whole.find("end")));
         },
         damaged + "it is cut short: no end line after line 2"},
        {"list removed", [] {}, "Cannot read \"" + list + "\": No such file or directory"},
        {"list a folder", [&] { std::filesystem::create_directory(list); }, "Cannot read \"" + list + "\": it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(list);
        c.make();
        EXPECT_EQ(loadMeshesMessage(list), c.message);
    }
}

}
