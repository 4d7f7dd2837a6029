#pragma once

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreString.h>
#include <OgreVector.h>

#include <vector>

// The player's movement, camera and display rules, free of engine state so that tables of
// cases can drive them. SVMyCharacter applies their results to its body, nodes and effects.
namespace Solvane {

struct DirectionInput {
    bool up = false;
    bool down = false;
    bool right = false;
    bool left = false;
};

// Forward push while up is held, a weaker backward push on down alone; object space.
Ogre::Vector3 driveForce(const DirectionInput& input, Ogre::Real gainY);

struct TurnResult {
    Ogre::Vector3 angularVelocity; // world axes, set rather than added
    Ogre::Real swingChange;        // added to the camera swing
};
TurnResult turn(const DirectionInput& input, Ogre::Real gainX, Ogre::Real step);

// The on-screen stick, in fractions of the screen.
struct PadRect {
    Ogre::Real left;
    Ogre::Real top;
    Ogre::Real width;
    Ogre::Real height;
};
Ogre::Vector2 padCentre(const PadRect& pad);

struct StickReading {
    DirectionInput flags;     // flags the touch sets; it never clears any
    Ogre::Vector2 knobCentre; // the finger, held inside the pad
    Ogre::Real gainX;
    Ogre::Real gainY;
};
StickReading readStick(const PadRect& pad, const Ogre::Vector2& touch);

// Swing return towards the centre (it rests wherever it first lands within ±1), then the clamp.
Ogre::Real settleSwing(Ogre::Real swing, Ogre::Real step);

struct CameraPose {
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
};
// Pose of the "BehindCam" node relative to the player's node.
CameraPose chaseCameraPose(Ogre::Real swing, bool thunderMode);

// World-space damping and the spring that holds the player near height 0.
Ogre::Vector3 dampingForce(const Ogre::Vector3& velocity);
Ogre::Vector3 heightSpringForce(const Ogre::Vector3& position);

struct UprightResult {
    Ogre::Quaternion orientation;
    bool accepted; // the orientation became the new stored upright one
};
UprightResult uprightOrientation(const Ogre::Quaternion& current, const Ogre::Quaternion& lastUpright);

struct SpeedLineState {
    bool visible = false;
    Ogre::Real particleVelocity = 0;
    Ogre::Real emissionRate = 0;
    Ogre::ColourValue colour;
    Ogre::Quaternion orientation;
    Ogre::Real defaultHeight = 0;
};
SpeedLineState speedLines(const Ogre::Vector3& velocity);

struct IndicatorTarget {
    Ogre::String name;
    Ogre::Vector3 position;
};
struct IndicatorEntry {
    Ogre::Real distance;
    Ogre::String name;
};
// Targets not in front of the player (u · facing < 0.3), nearest first, ties by name.
std::vector<IndicatorEntry> indicatorEntries(const Ogre::Vector3& facing, const Ogre::Vector3& playerPosition,
                                             const std::vector<IndicatorTarget>& targets);

struct IndicatorState {
    bool visible = false;
    Ogre::Real alpha = 0;
    Ogre::Quaternion orientation;
};
IndicatorState indicatorFor(const Ogre::Vector3& playerPosition, const Ogre::Vector3& targetPosition);

extern const char* const kAnimWalk;
extern const char* const kAnimRun;
extern const char* const kAnimRunTurnR;
extern const char* const kAnimRunTurnL;

struct AnimationChoice {
    const char* name;
    bool runFromTurn; // a turn was released while running: the new state starts at weight 0.8
};
AnimationChoice chooseAnimation(const DirectionInput& input, const Ogre::String& current);

}
