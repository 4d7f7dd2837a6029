#pragma once

#include <OgrePrerequisites.h>

#include <vector>

namespace Solvane {

// Lines of debug text collected from anywhere between two frames; the statistics refresh
// takes them into "Core/DebugText" once a frame. One instance, alive until the process ends.
class SVDebugText {
public:
    SVDebugText();
    ~SVDebugText();
    SVDebugText(const SVDebugText&) = delete;
    SVDebugText& operator=(const SVDebugText&) = delete;

    static SVDebugText& getSingleton();
    static SVDebugText* getSingletonPtr();

    void addDebugText(const Ogre::String& line);
    // Every line followed by ", ", in the order added; the list is emptied.
    Ogre::String takeDebugText();

    std::vector<Ogre::String> lines;

private:
    static SVDebugText* msSingleton;
};

}
