#pragma once

#include <OgreResourceGroupManager.h>

namespace Solvane {

// While it lives in normal quality, the scripts that only the bloom uses are not parsed: their
// GPU programs would otherwise be compiled at start-up for a post-process that never runs. The
// "HDR" compositor itself is parsed in both qualities; without its materials it is simply never
// supported, and nothing asks for it in normal quality.
class SVHighQualityScripts : public Ogre::ResourceGroupListener {
public:
    explicit SVHighQualityScripts(bool highQuality);
    ~SVHighQualityScripts() override;
    SVHighQualityScripts(const SVHighQualityScripts&) = delete;
    SVHighQualityScripts& operator=(const SVHighQualityScripts&) = delete;

    void scriptParseStarted(const Ogre::String& scriptName, bool& skipThisScript) override;

    // The scripts of the data set that only high quality needs.
    static bool onlyForHighQuality(const Ogre::String& scriptName);

private:
    bool mHighQuality;
};

}
