/*
 * Keeps the bloom's scripts from being parsed in normal quality. The object listens to the
 * resource group manager from its construction to its destruction, and each script whose parsing
 * starts is matched by exact name against a fixed list and skipped on a match.
 */
#include "game/render/SVHighQualityScripts.h"

namespace Solvane {

namespace {

const char* const kBloomScripts[] = {"action_bloom.material", "action_bloom.program"};

}

SVHighQualityScripts::SVHighQualityScripts(bool highQuality) : mHighQuality(highQuality) {
    Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(this);
}

SVHighQualityScripts::~SVHighQualityScripts() {
    // A null pointer means the manager is already destroyed, so there is no listener list left to
    // leave.
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        groups->removeResourceGroupListener(this);
}

void SVHighQualityScripts::scriptParseStarted(const Ogre::String& scriptName, bool& skipThisScript) {
    if (!mHighQuality && onlyForHighQuality(scriptName))
        skipThisScript = true;
}

bool SVHighQualityScripts::onlyForHighQuality(const Ogre::String& scriptName) {
    for (const char* script : kBloomScripts) {
        if (scriptName == script)
            return true;
    }
    return false;
}

}
