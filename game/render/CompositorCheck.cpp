/*
 * Tries a compositor on a viewport once and turns a failure to build or draw through it into an
 * error naming its defining script. The compositor is added, enabled and its chain compiled, then
 * the draw callback runs. Any Ogre exception is kept, the viewport is put back as found, and only
 * then is the kept description thrown.
 */
#include "game/render/CompositorCheck.h"

#include "game/rules/Verdicts.h"

#include <OgreResource.h>
#include <OgreCompositor.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>
#include <OgreException.h>

namespace Solvane {

void checkCompositor(Ogre::Viewport* viewport, const Ogre::String& compositor, const std::function<void()>& draw) {
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    // The viewport is left as it was found. A compositor that is not supported leaves a chain
    // behind too, with nothing in it.
    const bool chained = compositors.hasCompositorChain(viewport);
    Ogre::CompositorInstance* instance = compositors.addCompositor(viewport, compositor);
    const auto leaveAsFound = [&] {
        if (!chained && compositors.hasCompositorChain(viewport))
            compositors.removeCompositorChain(viewport);
        else if (chained && instance)
            compositors.removeCompositor(viewport, compositor);
    };
    // A null instance is a compositor that is missing or unsupported; it returns without an error.
    if (!instance) {
        leaveAsFound();
        return;
    }
    Ogre::String why;
    try {
        instance->setEnabled(true);
        compositors.getCompositorChain(viewport)->_compile();
        if (draw)
            draw();
    } catch (const Ogre::Exception& e) {
        why = e.getDescription();
    }
    // Read before leaveAsFound, which removes the compositor and this instance with it.
    const Ogre::Compositor* built = instance->getCompositor();
    const Ogre::String origin = built->getOrigin();
    const Ogre::String group = built->getGroup();
    leaveAsFound();
    if (why.empty())
        return;
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                rules::describe({{origin.empty() ? rules::Damage::UnbuiltUnscripted : rules::Damage::Unbuilt, origin,
                                  group, "compositor", compositor, why}}),
                "checkCompositor");
}

}
