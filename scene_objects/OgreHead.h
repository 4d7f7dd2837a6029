#pragma once

#include "scene_objects/ApplicationObject.h"

namespace SceneObjects {

// A sphere of radius 25 that shows "OgreHead.mesh".
class OgreHead : public ApplicationObject {
public:
    explicit OgreHead(const Ogre::String& name);
    void setUp(const Ogre::String& name) override;
};

}
