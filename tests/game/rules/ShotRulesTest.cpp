/*
 * Checks the steering helpers for shots. In the cases, homingTurnRate's x turns the nose up (−2)
 * or down (+2), and its y turns towards the target's side by ±2, with a tie giving +2.
 * missilePullDirection gives the unit direction towards the player, or the shot's forward when
 * there is no player.
 */
#include "game/rules/ShotRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Solvane;

TEST(ShotRules, HomingTurnsTowardsTheTarget)
{
    const Ogre::Vector3 ahead = Ogre::Vector3::UNIT_Z;
    // With forward +Z the two pitch probes differ by 2·sin(0.1)·offset.y.
    const float bandHeight = 0.01f / std::sin(0.1f);
    struct Case {
        const char* what;
        Ogre::Vector3 forward;
        Ogre::Vector3 offset;
        Ogre::Vector3 rate;
    };
    const Case cases[] = {
        {"straight ahead: tie turns +2, no pitch", ahead, {0, 0, 100}, {0, 2, 0}},
        {"to the right (+x)", ahead, {50, 0, 100}, {0, 2, 0}},
        {"to the left", ahead, {-50, 0, 100}, {0, -2, 0}},
        {"above: nose up", ahead, {0, 50, 100}, {-2, 2, 0}},
        {"below: nose down", ahead, {0, -50, 100}, {2, 2, 0}},
        {"just inside the pitch band", ahead, {0, bandHeight * 0.99f, 100}, {0, 2, 0}},
        {"just outside the pitch band", ahead, {0, bandHeight * 1.01f, 100}, {-2, 2, 0}},
        {"behind and left of a shot flying +x", Ogre::Vector3::UNIT_X, {-10, 0, 10}, {0, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rate, homingTurnRate(c.forward, c.offset));
    }
}

TEST(ShotRules, MissilePullsTowardsThePlayerOrAlongItsForward)
{
    const Ogre::Vector3 forward(0, 0, 1);
    EXPECT_EQ(forward, missilePullDirection(forward, Ogre::Vector3(5, 5, 5), nullptr));
    const Ogre::Vector3 player(5, 5, 15);
    // From (5, 5, 5) to the player at (5, 5, 15) the offset is (0, 0, 10), normalised to (0, 0, 1)
    // whatever the forward.
    EXPECT_EQ(Ogre::Vector3(0, 0, 1), missilePullDirection(Ogre::Vector3::UNIT_X, Ogre::Vector3(5, 5, 5), &player));
    // At the player's centre there is no direction to push along.
    EXPECT_EQ(Ogre::Vector3::ZERO, missilePullDirection(forward, player, &player));
}
