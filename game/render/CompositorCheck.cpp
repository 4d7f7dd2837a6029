#include "game/render/CompositorCheck.h"

#include <OgreResource.h>
#include <OgreCompositor.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreException.h>

namespace Solvane {

void checkCompositor(Ogre::Viewport* viewport, const Ogre::String& compositor, const std::function<void()>& draw) {
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    Ogre::CompositorInstance* instance = compositors.addCompositor(viewport, compositor);
    if (!instance)
        return;
    Ogre::String why;
    try {
        instance->setEnabled(true);
        compositors.getCompositorChain(viewport)->_compile();
        if (draw)
            draw();
    } catch (const Ogre::Exception& e) {
        why = e.getDescription();
    }
    const Ogre::Compositor* built = instance->getCompositor();
    const Ogre::String origin = built->getOrigin();
    const Ogre::String group = built->getGroup();
    compositors.removeCompositorChain(viewport);
    if (why.empty())
        return;
    const Ogre::String cannot = "compositor " + compositor + " cannot be built: " + why;
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                origin.empty() ? "The " + cannot : "Script " + origin + " of resource group " + group + " is damaged: " + cannot,
                "checkCompositor");
}

}
