/*
 * Keeps one process-wide list of debug lines. The constructor registers the instance and throws on
 * a second one, the destructor unregisters only itself, addDebugText appends and takeDebugText
 * joins the lines and empties the list.
 */
#include "game/scenes/SVDebugText.h"

#include <OgreException.h>

namespace Solvane {

SVDebugText* SVDebugText::msSingleton = nullptr;

SVDebugText::SVDebugText() {
    if (msSingleton)
        OGRE_EXCEPT(Ogre::Exception::ERR_DUPLICATE_ITEM, "The debug-text list exists already",
                    "SVDebugText::SVDebugText");
    msSingleton = this;
}

SVDebugText::~SVDebugText() {
    if (msSingleton == this)
        msSingleton = nullptr;
}

SVDebugText& SVDebugText::getSingleton() {
    if (!msSingleton)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALID_STATE, "The debug-text list does not exist",
                    "SVDebugText::getSingleton");
    return *msSingleton;
}

SVDebugText* SVDebugText::getSingletonPtr() { return msSingleton; }

void SVDebugText::addDebugText(const Ogre::String& line) { lines.push_back(line); }

Ogre::String SVDebugText::takeDebugText() {
    Ogre::String text;
    // For example, lines "a" and "b" give "a, b, " with a trailing separator, and an empty list
    // gives an empty string.
    for (const Ogre::String& line : lines)
        text += line + ", ";
    lines.clear();
    return text;
}

}
