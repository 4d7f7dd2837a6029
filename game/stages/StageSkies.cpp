#include "game/stages/StageSkies.h"

#include "game/stages/ArenaLayout.h"
#include "game/stages/StageTables.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>
#include <OgreTexture.h>
#include <OgreTextureManager.h>

#include <malloc.h>

#include <cstring>

namespace Solvane {
namespace stages {

bool releaseOtherSkies(const char* kept)
{
    // Without a render system (tests) there are no textures to give back.
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    bool released = false;
    for (const ArenaSpec& other : kArenas) {
        if (std::strcmp(other.skyMaterial, kept) == 0)
            continue;
        const Ogre::MaterialPtr sky = Ogre::MaterialManager::getSingleton().getByName(
            other.skyMaterial, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        if (!sky || !sky->isLoaded())
            continue;
        for (const Ogre::Technique* technique : sky->getTechniques()) {
            for (const Ogre::Pass* pass : technique->getPasses()) {
                for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                    // By name: asking the unit for its texture would load it first.
                    const Ogre::TexturePtr texture =
                        textures ? textures->getByName(unit->getTextureName(), sky->getGroup()) : nullptr;
                    if (texture)
                        texture->unload();
                }
            }
        }
        sky->unload();
        released = true;
    }
    return released;
}

void setStageSky(Ogre::SceneManager* sm, const char* material)
{
    const bool released = releaseOtherSkies(material);
    sm->setSkyBox(true, material, kSkyDistance, true, Ogre::Quaternion::IDENTITY,
                  Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    // The allocator keeps what was freed for later use, and the driver's copy of a cube map is
    // large enough to stay resident that way: give the free pages back to the system. Only
    // now, with the new sky loaded, are its decoded faces freed as well.
    if (released)
        malloc_trim(0);
}

}
}
