// The list of what the scripts define, as the build wrote it, against what the engine read
// from the built data set and from scripts written to try the list's tool: a definition the
// list leaves out is never checked at start, and one it names that the scripts do not define
// would refuse a whole data set.
#include "game/app/SVScriptManifest.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <Ogre.h>
#include <OgreCompositorManager.h>
#include <OgreFontManager.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Definition = std::tuple<std::string, std::string, std::string>;  // script, kind, name

void addScripted(std::set<Definition>& read, Ogre::ResourceManager& manager, const char* kind) {
    Ogre::ResourceManager::ResourceMapIterator resources = manager.getResourceIterator();
    while (resources.hasMoreElements()) {
        const Ogre::ResourcePtr resource = resources.getNext();
        if (!resource->getOrigin().empty())
            read.insert({resource->getOrigin(), kind, resource->getName()});
    }
}

// What the managers hold that scripts defined; of the scripts in `scripts` only, unless empty.
std::set<Definition> readByTheEngine(const std::set<std::string>& scripts = {}) {
    std::set<Definition> read;
    addScripted(read, Ogre::MaterialManager::getSingleton(), "material");
    addScripted(read, Ogre::FontManager::getSingleton(), "font");
    addScripted(read, Ogre::CompositorManager::getSingleton(), "compositor");
    Ogre::ResourceManager::ResourceMapIterator programs =
        Ogre::HighLevelGpuProgramManager::getSingleton().getResourceIterator();
    while (programs.hasMoreElements()) {
        const Ogre::HighLevelGpuProgramPtr program = Ogre::static_pointer_cast<Ogre::HighLevelGpuProgram>(programs.getNext());
        const char* kind = program->getType() == Ogre::GPT_VERTEX_PROGRAM ? "vertex_program" : "fragment_program";
        read.insert({program->getOrigin(), kind, program->getName()});
    }
    Ogre::ParticleSystemManager::ParticleSystemTemplateIterator templates =
        Ogre::ParticleSystemManager::getSingleton().getTemplateIterator();
    while (templates.hasMoreElements()) {
        const Ogre::ParticleSystem* system = templates.getNext();
        read.insert({system->getOrigin(), "particle_system", system->getName()});
    }
    Ogre::OverlayManager::OverlayMapIterator overlays = Ogre::OverlayManager::getSingleton().getOverlayIterator();
    while (overlays.hasMoreElements()) {
        const Ogre::Overlay* overlay = overlays.getNext();
        read.insert({overlay->getOrigin(), "overlay", overlay->getName()});
    }
    if (!scripts.empty()) {
        for (auto d = read.begin(); d != read.end();)
            d = scripts.count(std::get<0>(*d)) ? std::next(d) : read.erase(d);
    }
    return read;
}

std::set<Definition> listed(const Solvane::SVScriptManifest& list) {
    std::set<Definition> definitions;
    for (const auto& d : list.definitions())
        EXPECT_TRUE(definitions.insert({d.script, d.kind, d.name}).second) << "listed twice: " << d.name;
    return definitions;
}

// The build's tool on `scripts` (file, bytes) in `folder`, and the list it wrote as the game reads it.
Solvane::SVScriptManifest listedByTheTool(const std::string& folder,
                                         const std::vector<std::pair<std::string, std::string>>& scripts) {
    std::string command = std::string("python3 '") + SOLVANE_SOURCE_DIR + "/tools/list_script_names.py' '" + folder +
                          "/scripts.manifest'";
    for (const auto& [file, text] : scripts) {
        TestSupport::writeFile(folder + "/" + file, text);
        command += " '" + folder + "/" + file + "'";
    }
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Solvane::SVScriptManifest::parse(TestSupport::readFile(folder + "/scripts.manifest"), "scripts.manifest");
}

TEST(ScriptList, NamesJustWhatTheEngineReadsFromTheScripts) {
    TestSupport::HeadlessOgre::get();
    const std::set<Definition> read = readByTheEngine();

    const Solvane::SVScriptManifest list = Solvane::SVScriptManifest::parse(
        TestSupport::readFile(std::string(SOLVANE_TREE_DIR) + "/data/scripts.manifest"), "scripts.manifest");
    const std::set<Definition> inTheList = listed(list);
    for (const Definition& d : read)
        EXPECT_TRUE(inTheList.count(d)) << "not listed: " << std::get<0>(d) << " " << std::get<1>(d) << " " << std::get<2>(d);
    for (const Definition& d : inTheList)
        EXPECT_TRUE(read.count(d)) << "not read: " << std::get<0>(d) << " " << std::get<1>(d) << " " << std::get<2>(d);
}

// Words split, quotes and comments read, as the engine's script lexer does them: the names
// the tool lists are the names the engine defines, byte for byte.
TEST(ScriptList, ToolSplitsNamesAsTheEngineDoes) {
    TestSupport::HeadlessOgre::get();
    TestSupport::ScratchDir scratch;
    const std::vector<std::pair<std::string, std::string>> scripts = {
        {"lexer.material",
         "material lexer/parent\n{\n}\n"
         "material lexer/child : lexer/parent\n{\n}\n"
         "material lexer/tight:lexer/parent\n{\n}\n"
         "material \"lexer/quoted \\\"name\\\"\"\n{\n}\n"
         "material \"lexer/back\\\\slash\"\n{\n}\n"
         "material \"lexer/with space\" {\n}\n"
         // Latin-1, not UTF-8, in a name and in a comment.
         "material lexer/caf\xe9 // caf\xe9\n{\n}\n"
         "material lexer/slashes//kept\n{\n}\n"
         "material lexer/quote\"inside\"\n{\n}\n"
         "/* material lexer/commented\n{\n}\n*/\n"
         "/*/ material lexer/after_a_short_comment */ material lexer/not_this_one\n{\n}\n"
         "material lexer/crlf\r\n{\r\n}\r\n"
         "material lexer/above\n// between\n\n{\n}\n"
         "material lexer/not_this\nmaterial lexer/but_this\n{\n}\n"
         "abstract material lexer/abstract\n{\n}\n"},
        // What an import brings in is defined by the script it comes from.
        {"lexer_import.material",
         "import lexer/parent from \"lexer.material\"\nmaterial lexer/imported_child : lexer/parent\n{\n}\n"},
        {"lexer.particle", "particle_system \"lexer/particle quoted\"\n{\n}\nparticle_system lexer/particle{}\n"},
        {"lexer.overlay", "overlay lexer/overlay\n{\n}\n"},
        {"lexer.fontdef", "font lexer/font\n{\n    type truetype\n    source none.ttf\n    size 10\n}\n"},
        {"lexer.program", "vertex_program lexer/vp glsl\n{\n    source none.vert\n}\n"
                          "fragment_program lexer/fp glsl\n{\n    source none.frag\n}\n"},
        {"lexer.compositor",
         "compositor lexer/compositor\n{\n    technique\n    {\n        target_output\n        {\n"
         "            input previous\n        }\n    }\n}\n"},
    };
    const Solvane::SVScriptManifest list = listedByTheTool(scratch.path(), scripts);

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(scratch.path(), "FileSystem", "ScriptListTest");
    groups.initialiseResourceGroup("ScriptListTest");
    std::set<std::string> files;
    for (const auto& script : scripts)
        files.insert(script.first);
    const std::set<Definition> read = readByTheEngine(files);
    groups.destroyResourceGroup("ScriptListTest");

    EXPECT_EQ(read.size(), 21u) << "the engine read what the scripts hold";
    const std::set<Definition> inTheList = listed(list);
    for (const Definition& d : read)
        EXPECT_TRUE(inTheList.count(d)) << "not listed: " << std::get<0>(d) << " " << std::get<1>(d) << " " << std::get<2>(d);
    for (const Definition& d : inTheList)
        EXPECT_TRUE(read.count(d)) << "not read: " << std::get<0>(d) << " " << std::get<1>(d) << " " << std::get<2>(d);
}

// Blocks of kinds the game does not look up are valid scripts, and are left out of the list.
// (Shared parameters need a render system to be read: only the tool reads these.)
TEST(ScriptList, ToolLeavesOutKindsTheGameDoesNotLookUp) {
    TestSupport::ScratchDir scratch;
    const Solvane::SVScriptManifest list = listedByTheTool(
        scratch.path(), {{"others.program", "shared_params others/shared\n{\n    shared_param_named x float4\n}\n"
                                            "geometry_program others/gp glsl\n{\n    source none.geom\n}\n"
                                            "vertex_program others/vp glsl\n{\n    source none.vert\n}\n"}});
    EXPECT_EQ(listed(list), std::set<Definition>({{"others.program", "vertex_program", "others/vp"}}));
}

}
