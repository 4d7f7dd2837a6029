#pragma once

#include "scene_objects/ApplicationObject.h"

#include <OgreCommon.h>

namespace Ogre {
class Camera;
}

namespace SceneObjects {

// A camera on its own node with a collision sphere as large as its near clip distance.
// Turning acts on the camera itself; moving moves the node.
class CollideCamera : public ApplicationObject {
public:
    explicit CollideCamera(const Ogre::String& name);
    ~CollideCamera() override;

    void setUp(const Ogre::String& name) override;
    void setOrientation(const Ogre::Quaternion& orientation) override;
    // The camera's own orientation, for callers that hold the camera (the node and the proxy
    // keep theirs). Deliberately not an override: through ApplicationObject the node answers,
    // as for every other object.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    const Ogre::Quaternion& getOrientation() const;
#pragma GCC diagnostic pop
    using ApplicationObject::notifyCollided;
    void notifyCollided(Ogre::SceneQuery::WorldFragment* fragment, const ContactInfo& contact) override;
    using ApplicationObject::translate;
    void translate(const Ogre::Vector3& offset) override;
    void roll(const Ogre::Radian& angle) override;
    void pitch(const Ogre::Radian& angle) override;
    void yaw(const Ogre::Radian& angle) override;
    void rotate(const Ogre::Quaternion& q) override;
    void rotate(const Ogre::Vector3& axis, const Ogre::Radian& angle) override;

    Ogre::Camera* getCamera() { return camera; }
    void setPolygonMode(Ogre::PolygonMode mode);
    Ogre::PolygonMode getPolygonMode();
    void setDirection(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    void setDirection(const Ogre::Vector3& direction);
    Ogre::Vector3 getDirection();
    void lookAt(const Ogre::Vector3& target);
    void lookAt(Ogre::Real x, Ogre::Real y, Ogre::Real z);
    void setFixedYawAxis(bool useFixed, const Ogre::Vector3& axis = Ogre::Vector3::UNIT_Y);
    void setFOVy(const Ogre::Radian& angle);
    const Ogre::Radian& getFOVy();
    void setNearClipDistance(Ogre::Real distance);
    Ogre::Real getNearClipDistance();
    void setFarClipDistance(Ogre::Real distance);
    Ogre::Real getFarClipDistance();
    void setAspectRatio(Ogre::Real ratio);
    Ogre::Real getAspectRatio();
    Ogre::Vector3 getUp();
    Ogre::Vector3 getRight();
    Ogre::Vector3 getRealDirection();
    Ogre::Vector3 getRealUp();
    Ogre::Vector3 getRealRight();
    Ogre::Vector3 getDerivedDirection();
    void updateProxyRadius();

protected:
    Ogre::Camera* camera;
};

}
