// An engine plug-in whose start-up throws, as a render system does without a display.
#include <OgreException.h>

extern "C" void dllStartPlugin() {
    OGRE_EXCEPT(Ogre::Exception::ERR_RENDERINGAPI_ERROR, "the refusing plug-in does not start",
                "dllStartPlugin");
}

extern "C" void dllStopPlugin() {}
