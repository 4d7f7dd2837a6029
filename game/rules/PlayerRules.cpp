/*
 * Computes the player's steering and presentation for each frame from the direction flags or a
 * touch stick. The same rules drive the chase camera's swing and pose, the damping and height
 * springs, the upright correction, the speed-line effect, the target indicators and the animation
 * choice. Nothing is kept here: the caller carries the swing, the last upright orientation and the
 * current animation name from frame to frame and passes them back in. turn adds to the swing,
 * settleSwing pulls it back and clamps it, and chaseCameraPose turns the result into the camera's
 * offset and yaw.
 */
#include "game/rules/PlayerRules.h"

#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace Solvane {

const char* const kAnimWalk = "Walk";
const char* const kAnimRun = "Run";
const char* const kAnimRunTurnR = "RunTurnR";
const char* const kAnimRunTurnL = "RunTurnL";

namespace {
constexpr Ogre::Real kForwardForce = 2000;
constexpr Ogre::Real kBackwardForce = 700;
constexpr Ogre::Real kTurnRateRunning = 1.5;  // rad/s while up is held
constexpr Ogre::Real kTurnRateStanding = 1.7;
constexpr Ogre::Real kSwingPerSecond = 15;
constexpr Ogre::Real kSwingReturnPerSecond = 10;
constexpr Ogre::Real kSwingLimit = 15;
constexpr Ogre::Real kDamping = 7;
constexpr Ogre::Real kSpeedLineThreshold = 50;
constexpr Ogre::Real kIndicatorAhead = 0.3;
constexpr Ogre::Real kIndicatorNear = 1;
constexpr Ogre::Real kIndicatorFar = 200;
}

Ogre::Vector3 driveForce(const DirectionInput& input, Ogre::Real gainY)
{
    // Up takes precedence over down; with a gain of 1 the push is 2000 forward or 700 back along
    // the local z axis.
    if (input.up)
        return Ogre::Vector3(0, 0, kForwardForce * gainY);
    if (input.down)
        return Ogre::Vector3(0, 0, -kBackwardForce * gainY);
    return Ogre::Vector3::ZERO;
}

TurnResult turn(const DirectionInput& input, Ogre::Real gainX, Ogre::Real step)
{
    // Turning is slower while running, at 1.5 rather than 1.7 rad/s. Right wins over left, and its
    // negative yaw pairs with a negative swing change, for example -1.5 at a step of 0.1.
    const Ogre::Real rate = input.up ? kTurnRateRunning : kTurnRateStanding;
    if (input.right)
        return {Ogre::Vector3(0, -rate * gainX, 0), -kSwingPerSecond * step};
    if (input.left)
        return {Ogre::Vector3(0, rate * gainX, 0), kSwingPerSecond * step};
    return {Ogre::Vector3::ZERO, 0};
}

Ogre::Vector2 padCentre(const PadRect& pad)
{
    // A pad at (100, 200), 60 wide and 40 high, has its centre at (130, 220).
    return Ogre::Vector2(pad.left + pad.width / 2, pad.top + pad.height / 2);
}

StickReading readStick(const PadRect& pad, const Ogre::Vector2& touch)
{
    StickReading reading;
    const Ogre::Vector2 d = touch - padCentre(pad);
    // Strict bounds: a touch exactly a sixth of the pad off centre sets nothing.
    reading.flags.right = d.x > pad.width / 6;
    reading.flags.left = d.x < -pad.width / 6;
    reading.flags.down = d.y > pad.height / 6;
    reading.flags.up = d.y < -pad.height / 6;
    // Only the drawn knob is held inside the pad's rectangle; the flags and gains use the raw
    // touch.
    reading.knobCentre = Ogre::Vector2(std::min(std::max(touch.x, pad.left), pad.left + pad.width),
                                       std::min(std::max(touch.y, pad.top), pad.top + pad.height));
    // Not clamped: a finger beyond the pad steers harder than full deflection.
    reading.gainX = std::fabs(d.x) / (pad.width / 2);
    reading.gainY = std::fabs(d.y) / (pad.height / 2);
    return reading;
}

Ogre::Real settleSwing(Ogre::Real swing, Ogre::Real step)
{
    // A swing within ±1 is left alone. Beyond that it returns 10 per second towards zero and is
    // then clamped: a swing of 20 at a step of 0.1 becomes 19, then 15.
    if (swing > 1)
        swing -= kSwingReturnPerSecond * step;
    else if (swing < -1)
        swing += kSwingReturnPerSecond * step;
    if (swing > kSwingLimit)
        swing = kSwingLimit;
    if (swing < -kSwingLimit)
        swing = -kSwingLimit;
    return swing;
}

CameraPose chaseCameraPose(Ogre::Real swing, bool thunderMode)
{
    // Thunder mode sets the camera higher and further back, with a flatter pitch.
    const Ogre::Real height = thunderMode ? 20 : 15;
    const Ogre::Real back = thunderMode ? -50 : -30;
    const Ogre::Real pitch = thunderMode ? 0.2f : 0.25f;
    CameraPose pose;
    // The swing moves the camera sideways in units and yaws it by the same number of degrees: a
    // swing of 10 places it 10 to the side and turns it by -10°. The pitch is applied in the
    // already yawed frame.
    pose.position = Ogre::Vector3(swing, height, back);
    pose.orientation = Ogre::Quaternion(Ogre::Degree(-swing), Ogre::Vector3::UNIT_Y) *
                       Ogre::Quaternion(Ogre::Radian(pitch), Ogre::Vector3::UNIT_X);
    return pose;
}

Ogre::Vector3 dampingForce(const Ogre::Vector3& velocity)
{
    return -kDamping * velocity;
}

Ogre::Vector3 heightSpringForce(const Ogre::Vector3& position)
{
    // The spring pulls towards y = 0: at a height of 2 the force is -14.
    return Ogre::Vector3(0, -kDamping * position.y, 0);
}

UprightResult uprightOrientation(const Ogre::Quaternion& current, const Ogre::Quaternion& lastUpright)
{
    const Ogre::Radian yaw = current.getYaw(true);
    const float pitchDegrees = current.getPitch(true).valueRadians() * Ogre::Math::fRad2Deg;
    // Exact comparisons on purpose: only an orientation that is still a pure yaw (or a pure
    // yaw seen upside down) is accepted; any tilt falls back to the last accepted one.
    if (pitchDegrees == 180.0f || pitchDegrees == -180.0f)
        return {Ogre::Quaternion(Ogre::Radian(yaw.valueRadians() + 3.1416f), Ogre::Vector3(0, -1, 0)), true};
    if (pitchDegrees == 0.0f)
        return {Ogre::Quaternion(yaw, Ogre::Vector3::UNIT_Y), true};
    return {lastUpright, false};
}

SpeedLineState speedLines(const Ogre::Vector3& velocity)
{
    SpeedLineState state;
    const Ogre::Real s = velocity.length();
    // The negated test also treats a NaN speed as too slow. At a speed of 150 the effect gets a
    // particle velocity of 135, an emission rate of 30, an alpha of 0.3 and a default height of
    // 15.
    if (!(s > kSpeedLineThreshold))
        return state;
    state.visible = true;
    state.particleVelocity = s * 0.9f;
    state.emissionRate = Ogre::Real(int(s * 0.2f));
    state.colour = Ogre::ColourValue(0.7f, 0.8f, 1.0f, (s - kSpeedLineThreshold) * 0.003f);
    const Ogre::Vector3 d = velocity.normalisedCopy();
    // The effect's z axis points along the motion, and its y axis is world up.
    state.orientation = Ogre::Quaternion(Ogre::Vector3::UNIT_Y.crossProduct(d), Ogre::Vector3::UNIT_Y, d);
    state.defaultHeight = s * 0.1f;
    return state;
}

std::vector<IndicatorEntry> indicatorEntries(const Ogre::Vector3& facing, const Ogre::Vector3& playerPosition,
                                             const std::vector<IndicatorTarget>& targets)
{
    std::vector<IndicatorEntry> entries;
    for (const IndicatorTarget& target : targets) {
        const Ogre::Vector3 d = target.position - playerPosition;
        const Ogre::Real distance = d.length();
        const Ogre::Vector3 u = d.normalisedCopy();
        // Only targets whose direction has a dot product below 0.3 with the facing are listed. For
        // a unit facing, that means more than about 72.5° off the nose.
        if (u.dotProduct(facing) < kIndicatorAhead)
            entries.push_back({distance, target.name});
    }
    // Equal distances are ordered by name, so the result does not depend on the order of the
    // input.
    std::sort(entries.begin(), entries.end(), [](const IndicatorEntry& a, const IndicatorEntry& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.name < b.name;
    });
    return entries;
}

IndicatorState indicatorFor(const Ogre::Vector3& playerPosition, const Ogre::Vector3& targetPosition)
{
    IndicatorState state;
    const Ogre::Vector3 d = targetPosition - playerPosition;
    const Ogre::Real distance = d.length();
    // The negated test also rejects a NaN distance. The alpha is full up to a distance of 50, then
    // falls: 0.5 at 100, and just above 0.25 near the 200 limit.
    if (!(distance > kIndicatorNear && distance < kIndicatorFar))
        return state;
    state.visible = true;
    state.alpha = std::min(Ogre::Real(1), 50 / distance);
    const Ogre::Vector3 u = d.normalisedCopy();
    // The side axis is the direction turned 90° about Y, so the indicator's z axis points at the
    // target.
    const Ogre::Vector3 side = Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y) * u;
    state.orientation = Ogre::Quaternion(side, Ogre::Vector3::UNIT_Y, u);
    return state;
}

AnimationChoice chooseAnimation(const DirectionInput& input, const Ogre::String& current)
{
    // Without up, Walk is chosen whatever the turn keys say.
    if (!input.up)
        return {kAnimWalk, false};
    if (input.right)
        return {kAnimRunTurnR, false};
    if (input.left)
        return {kAnimRunTurnL, false};
    // The flag is set only when a straight run follows a turning run; Run after Run or after Walk
    // leaves it false.
    const bool fromTurn = current == kAnimRunTurnR || current == kAnimRunTurnL;
    return {kAnimRun, fromTurn};
}

}
