// The list of the data set's meshes, as the build wrote it, against the meshes it built: a
// mesh the list leaves out is not known to be missing, and one it names that the build did not
// make would refuse a whole data set.
#include "game/rules/MeshFiles.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

TEST(MeshListTest, BuiltListNamesEveryBuiltMesh) {
    const Solvane::rules::MeshList list =
        Solvane::rules::parseMeshList(TestSupport::readFile(std::string(SOLVANE_TREE_DIR) + "/data/meshes.manifest"));
    ASSERT_EQ(list.fault, "");
    std::set<std::string> built;
    for (const auto& entry : std::filesystem::directory_iterator(SOLVANE_MEDIA_DIR)) {
        if (entry.path().extension() == ".mesh")
            built.insert(entry.path().filename().string());
    }
    EXPECT_FALSE(built.empty());
    EXPECT_EQ(std::set<std::string>(list.meshes.begin(), list.meshes.end()), built);
    EXPECT_EQ(list.meshes.size(), built.size()) << "a mesh listed twice";
}

}
