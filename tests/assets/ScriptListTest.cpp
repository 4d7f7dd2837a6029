// The list of what the scripts define, as the build wrote it, against what the engine read
// from the built data set: a definition the list leaves out is never checked at start, and
// one it names that the scripts do not define would refuse a whole data set.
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

#include <set>
#include <tuple>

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

TEST(ScriptList, NamesJustWhatTheEngineReadsFromTheScripts) {
    TestSupport::HeadlessOgre::get();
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

    const Solvane::SVScriptManifest list = Solvane::SVScriptManifest::parse(
        TestSupport::readFile(std::string(SOLVANE_TREE_DIR) + "/data/scripts.manifest"), "scripts.manifest");
    std::set<Definition> listed;
    for (const auto& d : list.definitions())
        EXPECT_TRUE(listed.insert({d.script, d.kind, d.name}).second) << "listed twice: " << d.name;

    for (const Definition& d : read)
        EXPECT_TRUE(listed.count(d)) << "not listed: " << std::get<0>(d) << " " << std::get<1>(d) << " " << std::get<2>(d);
    for (const Definition& d : listed)
        EXPECT_TRUE(read.count(d)) << "not read: " << std::get<0>(d) << " " << std::get<1>(d) << " " << std::get<2>(d);
}

}
