/*
 * Pins the player rules with case tables. It covers drive, turn and animation from the direction
 * keys, reading a touch pad as a stick, the camera swing and chase pose, damping and the height
 * spring, the upright check, speed lines and enemy indicators. The stick reading gives the flags
 * and gains that driveForce and turn take, and turn's swing change goes through settleSwing once
 * per step, as the swing test repeats. Two local helpers build key sets and compare vectors.
 */
#include "game/rules/PlayerRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Solvane;

namespace {
// Compares each axis on its own, so the tolerance bounds each component, not the length of the
// difference.
void expectVector(const Ogre::Vector3& expected, const Ogre::Vector3& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
DirectionInput keys(bool up, bool down, bool right, bool left)
{
    DirectionInput in;
    in.up = up;
    in.down = down;
    in.right = right;
    in.left = left;
    return in;
}
}

TEST(PlayerRules, DriveAndTurnPerInputSet)
{
    struct Case {
        DirectionInput input;
        float gainX, gainY;
        Ogre::Vector3 force, angular;
        float swing;
        const char* animation;
    };
    // Up wins over down, and right over left. Forward drive is 2000 and reverse 700. Turning is
    // 1.7 standing or reversing and 1.5 while running, with right negative about Y. The swing
    // moves 0.15 per 0.01 step. Only up picks Run, up with a turn picks a run-turn animation, and
    // everything else walks.
    const Case cases[] = {
        {keys(false, false, false, false), 1, 1, {0, 0, 0}, {0, 0, 0}, 0, "Walk"},
        {keys(true, false, false, false), 1, 1, {0, 0, 2000}, {0, 0, 0}, 0, "Run"},
        {keys(false, true, false, false), 1, 1, {0, 0, -700}, {0, 0, 0}, 0, "Walk"},
        {keys(true, true, false, false), 1, 1, {0, 0, 2000}, {0, 0, 0}, 0, "Run"},
        {keys(false, false, true, false), 1, 1, {0, 0, 0}, {0, -1.7f, 0}, -0.15f, "Walk"},
        {keys(false, false, false, true), 1, 1, {0, 0, 0}, {0, 1.7f, 0}, 0.15f, "Walk"},
        {keys(true, false, true, false), 1, 1, {0, 0, 2000}, {0, -1.5f, 0}, -0.15f, "RunTurnR"},
        {keys(true, false, false, true), 1, 1, {0, 0, 2000}, {0, 1.5f, 0}, 0.15f, "RunTurnL"},
        {keys(true, false, true, true), 1, 1, {0, 0, 2000}, {0, -1.5f, 0}, -0.15f, "RunTurnR"},
        {keys(false, true, false, true), 1, 1, {0, 0, -700}, {0, 1.7f, 0}, 0.15f, "Walk"},
        // Stick gains scale force and turn rate, not the camera swing.
        {keys(true, false, true, false), 2, 0.5f, {0, 0, 1000}, {0, -3.0f, 0}, -0.15f, "RunTurnR"},
        {keys(false, true, false, true), 0.5f, 3, {0, 0, -2100}, {0, 0.85f, 0}, 0.15f, "Walk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "up " << c.input.up << " down " << c.input.down << " right "
                                        << c.input.right << " left " << c.input.left << " gains " << c.gainX
                                        << "," << c.gainY);
        // gainY scales the force and gainX the turn, so 2000 * 0.5 = 1000 and -1.5 * 2 = -3.
        expectVector(c.force, driveForce(c.input, c.gainY), 1e-3f);
        const TurnResult t = turn(c.input, c.gainX, 0.01f);
        expectVector(c.angular, t.angularVelocity);
        EXPECT_NEAR(c.swing, t.swingChange, 1e-6);
        // Walk is passed as the current animation, so these rows never start from a turn
        // animation.
        EXPECT_STREQ(c.animation, chooseAnimation(c.input, "Walk").name);
    }
}

TEST(PlayerRules, ReleasingATurnWhileRunningStartsRunAtOnce)
{
    const DirectionInput up = keys(true, false, false, false);
    struct Case {
        const char* current;
        bool fromTurn;
    };
    // A switch to Run sets runFromTurn only when the current animation is one of the run-turn
    // ones. From Run or Walk it stays false.
    const Case cases[] = {{"RunTurnR", true}, {"RunTurnL", true}, {"Run", false}, {"Walk", false}};
    for (const Case& c : cases) {
        const AnimationChoice choice = chooseAnimation(up, c.current);
        EXPECT_STREQ("Run", choice.name) << c.current;
        EXPECT_EQ(c.fromTurn, choice.runFromTurn) << c.current;
    }
    // Choosing a turn animation does not set the flag, even when coming from the other turn.
    EXPECT_FALSE(chooseAnimation(keys(true, false, true, false), "RunTurnL").runFromTurn);
}

TEST(PlayerRules, StickThresholdsKnobAndGains)
{
    // Centre (0.4375, 0.5); a sixth of the pad is 0.0625 across and 0.125 down, all exact.
    const PadRect pad{0.25f, 0.125f, 0.375f, 0.75f};
    struct Case {
        Ogre::Vector2 touch;
        bool up, down, right, left;
        Ogre::Vector2 knob;
        float gainX, gainY;
    };
    // A flag needs the touch strictly beyond a sixth of the pad from the centre: 0.5 is exactly
    // 0.0625 right and sets nothing, while 0.5001 sets right. A smaller y means up. The gain is
    // the offset over half the extent, so 0.0625/0.1875 = 1/3 across.
    const Case cases[] = {
        {{0.4375f, 0.5f}, false, false, false, false, {0.4375f, 0.5f}, 0, 0},
        {{0.5f, 0.5f}, false, false, false, false, {0.5f, 0.5f}, 1.0f / 3, 0},
        {{0.5001f, 0.5f}, false, false, true, false, {0.5001f, 0.5f}, 0.0626f / 0.1875f, 0},
        {{0.375f, 0.5f}, false, false, false, false, {0.375f, 0.5f}, 1.0f / 3, 0},
        {{0.3749f, 0.5f}, false, false, false, true, {0.3749f, 0.5f}, 0.0626f / 0.1875f, 0},
        {{0.4375f, 0.375f}, false, false, false, false, {0.4375f, 0.375f}, 0, 1.0f / 3},
        {{0.4375f, 0.374f}, true, false, false, false, {0.4375f, 0.374f}, 0, 0.126f / 0.375f},
        {{0.4375f, 0.626f}, false, true, false, false, {0.4375f, 0.626f}, 0, 0.126f / 0.375f},
        // Beyond the pad: the knob stays on its edge, the gain goes past 1.
        {{1.0f, 0.0f}, true, false, true, false, {0.625f, 0.125f}, 3.0f, 0.5f / 0.375f},
        {{0.0f, 1.0f}, false, true, false, true, {0.25f, 0.875f}, 0.4375f / 0.1875f, 0.5f / 0.375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "touch " << c.touch.x << "," << c.touch.y);
        // Beyond the pad the gain is not clamped: touch x 1 is 0.5625 from the centre, which gives
        // 0.5625/0.1875 = 3.
        const StickReading r = readStick(pad, c.touch);
        EXPECT_EQ(c.up, r.flags.up);
        EXPECT_EQ(c.down, r.flags.down);
        EXPECT_EQ(c.right, r.flags.right);
        EXPECT_EQ(c.left, r.flags.left);
        EXPECT_NEAR(c.knob.x, r.knobCentre.x, 1e-6);
        EXPECT_NEAR(c.knob.y, r.knobCentre.y, 1e-6);
        EXPECT_NEAR(c.gainX, r.gainX, 1e-4);
        EXPECT_NEAR(c.gainY, r.gainY, 1e-4);
    }
    // The expected centre is x plus half the width, 0.25 + 0.1875, and y plus half the height,
    // 0.125 + 0.375.
    const Ogre::Vector2 centre = padCentre(pad);
    EXPECT_FLOAT_EQ(0.4375f, centre.x);
    EXPECT_FLOAT_EQ(0.5f, centre.y);
}

TEST(PlayerRules, CameraSwingGrowsToItsLimitAndSettlesOffCentre)
{
    // Steps are 0.01 seconds, so holding a turn changes the swing by 0.15 per step.
    const float step = 0.01f;
    const DirectionInput right = keys(false, false, true, false);
    float swing = 0;
    // 15 per second until past -1, then 15 - 10 = 5 per second.
    for (int i = 0; i < 6; ++i)
        swing = settleSwing(swing + turn(right, 1, step).swingChange, step);
    // Six steps of -0.15 land on -0.9 with no settling, since values inside plus or minus 1 are
    // left alone.
    EXPECT_NEAR(-0.9f, swing, 1e-5);
    for (int i = 0; i < 500; ++i)
        swing = settleSwing(swing + turn(right, 1, step).swingChange, step);
    // Past -1 each step nets -0.15 + 0.1, and the total is held at -15.
    EXPECT_FLOAT_EQ(-15.0f, swing);

    const DirectionInput none;
    for (int i = 0; i < 1000; ++i)
        swing = settleSwing(swing + turn(none, 1, step).swingChange, step);
    // It comes back at 10 per second and rests at the first value inside ±1, not at 0.
    EXPECT_LE(swing, -0.9f);
    EXPECT_GE(swing, -1.0f);
    // Once inside plus or minus 1, the value is a fixed point of settleSwing.
    EXPECT_FLOAT_EQ(swing, settleSwing(swing, step));

    // Outside the band the swing is clamped to 15 and moved 0.1 per step towards zero, so 1.5
    // becomes 1.4, while 1 and -1 stay put.
    EXPECT_FLOAT_EQ(15.0f, settleSwing(20.0f, step));
    EXPECT_FLOAT_EQ(0.95f, settleSwing(0.95f, step));
    EXPECT_FLOAT_EQ(1.0f, settleSwing(1.0f, step));
    EXPECT_FLOAT_EQ(-1.0f, settleSwing(-1.0f, step));
    EXPECT_FLOAT_EQ(1.4f, settleSwing(1.5f, step));
    EXPECT_FLOAT_EQ(-1.4f, settleSwing(-1.5f, step));
}

TEST(PlayerRules, ChaseCameraPlacement)
{
    struct Case {
        float swing;
        bool thunder;
        Ogre::Vector3 position;
        float pitch;
    };
    // The swing shifts the camera along x one to one. Thunder raises it to 20, pulls it back to
    // -50 and lowers the pitch to 0.2.
    const Case cases[] = {
        {0, false, {0, 15, -30}, 0.25f},
        {10, false, {10, 15, -30}, 0.25f},
        {-15, true, {-15, 20, -50}, 0.2f},
    };
    for (const Case& c : cases) {
        const CameraPose pose = chaseCameraPose(c.swing, c.thunder);
        expectVector(c.position, pose.position);
        // The camera looks along the node's +Z: pitched down, yawed by −swing degrees.
        const float s = c.swing * Ogre::Math::PI / 180;
        // The expected view direction is +Z pitched down by the pitch and turned by the swing,
        // with the swing taken as degrees.
        const Ogre::Vector3 look(-std::cos(c.pitch) * std::sin(s), -std::sin(c.pitch), std::cos(c.pitch) * std::cos(s));
        expectVector(look, pose.orientation * Ogre::Vector3::UNIT_Z);
    }
}

TEST(PlayerRules, DampingAndHeightSpring)
{
    // Damping is -7 times the velocity. The height spring is -7 times the height alone, so x and z
    // never contribute.
    expectVector({-70, 14, -7}, dampingForce({10, -2, 1}));
    expectVector({0, -21, 0}, heightSpringForce({100, 3, -350}));
    expectVector({0, 0, 0}, heightSpringForce({5, 0, 5}));
}

TEST(PlayerRules, UprightRule)
{
    // The stored orientation comes back only when the new one is rejected.
    const Ogre::Quaternion stored(Ogre::Degree(45), Ogre::Vector3::UNIT_Y);
    {
        const Ogre::Quaternion yawed(Ogre::Degree(30), Ogre::Vector3::UNIT_Y);
        const UprightResult r = uprightOrientation(yawed, stored);
        EXPECT_TRUE(r.accepted);
        EXPECT_TRUE(r.orientation.equals(yawed, Ogre::Degree(0.1f)));
    }
    {
        // A 10 degree tilt is replaced by the stored orientation in the same step.
        const Ogre::Quaternion tilted = Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Y) *
                                        Ogre::Quaternion(Ogre::Degree(10), Ogre::Vector3::UNIT_X);
        const UprightResult r = uprightOrientation(tilted, stored);
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(stored, r.orientation);
    }
    {
        // Upside down about X: pitch reads exactly 180, yaw π.
        const Ogre::Quaternion flipped(0, 1, 0, 0);
        const UprightResult r = uprightOrientation(flipped, stored);
        EXPECT_TRUE(r.accepted);
        // The expected orientation is an angle of pi plus 3.1416 about -Y, compared within a tenth
        // of a degree.
        const Ogre::Quaternion expected(Ogre::Radian(Ogre::Math::PI + 3.1416f), Ogre::Vector3(0, -1, 0));
        EXPECT_TRUE(r.orientation.equals(expected, Ogre::Degree(0.1f)));
    }
    EXPECT_TRUE(uprightOrientation(Ogre::Quaternion::IDENTITY, stored).accepted);
}

TEST(PlayerRules, SpeedLines)
{
    struct Case {
        Ogre::Vector3 velocity;
        bool visible;
        float particleVelocity, rate, alpha, height;
    };
    // A speed of 50 shows nothing. Above that, the particles move at 0.9 times the speed, and the
    // rate agrees with a fifth of the speed as a whole number. Alpha agrees with 0.003 per unit
    // past 50, and height with a tenth of the speed. So 77 gives 69.3, 15, 0.081 and 7.7.
    const Case cases[] = {
        {{0, 0, 0}, false, 0, 0, 0, 0},
        {{0, 0, 50}, false, 0, 0, 0, 0},
        {{30, 0, 40}, false, 0, 0, 0, 0},
        {{0, 0, 100}, true, 90, 20, 0.15f, 10},
        {{0, 0, -77}, true, 69.3f, 15, 0.081f, 7.7f},
        {{0, 0, 150}, true, 135, 30, 0.3f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.velocity.length());
        const SpeedLineState s = speedLines(c.velocity);
        EXPECT_EQ(c.visible, s.visible);
        if (!c.visible)
            continue;
        EXPECT_NEAR(c.particleVelocity, s.particleVelocity, 1e-3);
        EXPECT_FLOAT_EQ(c.rate, s.emissionRate);
        EXPECT_NEAR(0.7f, s.colour.r, 1e-6);
        EXPECT_NEAR(0.8f, s.colour.g, 1e-6);
        EXPECT_NEAR(1.0f, s.colour.b, 1e-6);
        EXPECT_NEAR(c.alpha, s.colour.a, 1e-5);
        EXPECT_NEAR(c.height, s.defaultHeight, 1e-4);
        // The lines run along the velocity.
        expectVector(c.velocity.normalisedCopy(), s.orientation * Ogre::Vector3::UNIT_Z);
    }
}

TEST(PlayerRules, IndicatorListTakesEnemiesBehindNearestFirst)
{
    // The player faces +Z, so offsets with negative z lie behind the player.
    const Ogre::Vector3 player(0, 0, -350);
    const Ogre::Vector3 facing = Ogre::Vector3::UNIT_Z;
    std::vector<IndicatorTarget> targets;
    // Eleven behind the player at 10, 20, ... 110, listed farthest first, and one ahead.
    for (int i = 11; i >= 1; --i)
        targets.push_back({"enemy" + std::to_string(i), player + Ogre::Vector3(0, 0, -10.0f * i)});
    targets.push_back({"ahead", player + Ogre::Vector3(0, 0, 5)});
    // Exactly sideways counts as not in front (0 < 0.3); equal distances sort by name.
    targets.push_back({"sideB", player + Ogre::Vector3(-30, 0, 0)});
    targets.push_back({"sideA", player + Ogre::Vector3(30, 0, 0)});

    const std::vector<IndicatorEntry> entries = indicatorEntries(facing, player, targets);
    // The thirteen entries are the eleven targets behind and both side targets; the one ahead is
    // dropped.
    ASSERT_EQ(13u, entries.size());
    const char* order[] = {"enemy1", "enemy2", "enemy3", "sideA", "sideB", "enemy4", "enemy5"};
    for (size_t i = 0; i < sizeof(order) / sizeof(order[0]); ++i)
        EXPECT_EQ(order[i], entries[i].name) << i;
    // The farthest target comes last, with its distance of 110 reported.
    EXPECT_EQ("enemy11", entries.back().name);
    EXPECT_FLOAT_EQ(110.0f, entries.back().distance);
}

TEST(PlayerRules, IndicatorVisibilityAlphaAndDirection)
{
    const Ogre::Vector3 player(10, 0, 10);
    struct Case {
        Ogre::Vector3 offset;
        bool visible;
        float alpha;
    };
    // A target is visible only at distances strictly between 1 and 200, whatever the direction.
    // Alpha is 1 up to 50 and 50 over the distance beyond that, so 100 gives 0.5 and 199 gives
    // 50/199.
    const Case cases[] = {
        {{0, 0, -1}, false, 0},  {{0, 0, -1.01f}, true, 1},      {{-40, 0, 0}, true, 1},
        {{-50, 0, 0}, true, 1},  {{0, 0, -100}, true, 0.5f},      {{120, 0, -160}, false, 0},
        {{0, 0, -199}, true, 50.0f / 199}, {{0, 0, -0.5f}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset);
        const IndicatorState s = indicatorFor(player, player + c.offset);
        EXPECT_EQ(c.visible, s.visible);
        if (!c.visible)
            continue;
        EXPECT_NEAR(c.alpha, s.alpha, 1e-6);
        // The arrow, 11 units along the node's Z, lies towards the enemy.
        expectVector(c.offset.normalisedCopy() * 11, s.orientation * Ogre::Vector3(0, 0, 11), 1e-4f);
    }
}
