/*
 * Checks each enemy kind against one table row. A row covers what the enemy draws and builds when
 * spawned, the push and turn of its first update, its birth effect, and what a fatal shot does.
 * Rows run in turn in one world: each is spawned with its own scripted random draws, checked,
 * killed, removed, and followed by one step before the next row. The helpers motionOf and dead2Of
 * read members that sit on different enemy classes by trying one cast after another. A second test
 * probes every particle template name the kinds use.
 */
#include "game/actors/enemies/EnemyBaller.h"
#include "game/actors/enemies/EnemyChakram.h"
#include "game/actors/enemies/EnemyCuber.h"
#include "game/actors/enemies/EnemySnake.h"
#include "game/actors/enemies/EnemySpear.h"
#include "game/actors/enemies/EnemyStar.h"
#include "game/actors/enemies/EnemyTriangler.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "scene_objects/OdeConvert.h"
#include "tests/game/actors/enemies/EnemyFixture.h"

#include <OgreEntity.h>
#include <OgreParticleSystem.h>
#include <OgreSkeletonInstance.h>

#include <functional>

using namespace Solvane;
using EnemyTests::EnemyFixture;
using EnemyTests::madeFrom;

namespace {

// Adds nothing to the fixture; it only gives these tests their own name.
class EnemyKindsTest : public EnemyFixture {};

using Spawner = std::function<SVEnemy*(SVWorld&, const Ogre::Quaternion&, int)>;

// Wraps createEnemy<T> at the origin so rows of different enemy classes share one Spawner type;
// the motion check later moves the enemy itself.
template <class T>
Spawner spawner()
{
    return [](SVWorld& world, const Ogre::Quaternion& q, int level) -> SVEnemy* {
        return world.createEnemy<T>(Ogre::Vector3(0, 0, 0), q, level);
    };
}

// The drive and turn rate each kind keeps after its set-up (none for the kinds without).
struct Motion {
    Ogre::Vector3 thrust;
    Ogre::Real turnRate;
};
// Tries the casts in order, so the first match wins. A Triangler keeps no thrust, and its rate
// comes from trianglerTurnRate of its level. An enemy matching none of the casts yields zero drive
// and zero rate.
Motion motionOf(SVEnemy* enemy)
{
    if (auto* chaser = dynamic_cast<SVChaser*>(enemy))
        return {chaser->thrust, chaser->turnRate};
    if (auto* spear = dynamic_cast<EnemySpear*>(enemy))
        return {spear->thrust, spear->turnRate};
    if (auto* snake = dynamic_cast<EnemySnake*>(enemy))
        return {snake->thrust, snake->turnRate};
    if (auto* triangler = dynamic_cast<EnemyTriangler*>(enemy))
        return {Ogre::Vector3::ZERO, trianglerTurnRate(triangler->level)};
    return {Ogre::Vector3::ZERO, 0};
}
// The second death effect is read through each class's own member, while deadEffect is read
// through SVEnemy, so each class needs its own cast; returns null when none matches.
Ogre::ParticleSystem* dead2Of(SVEnemy* enemy)
{
    if (auto* e = dynamic_cast<SVChaser*>(enemy))
        return e->dead2Effect;
    if (auto* e = dynamic_cast<EnemyTriangler*>(enemy))
        return e->dead2Effect;
    if (auto* e = dynamic_cast<EnemyCuber*>(enemy))
        return e->dead2Effect;
    if (auto* e = dynamic_cast<EnemySpear*>(enemy))
        return e->dead2Effect;
    if (auto* e = dynamic_cast<EnemyStar*>(enemy))
        return e->dead2Effect;
    if (auto* e = dynamic_cast<EnemySnake*>(enemy))
        return e->dead2Effect;
    return nullptr;
}

// One expected outcome per spawn: the draws fed to creation, then body, looks, motion, the damping
// constants and the death rewards, checked in that order.
struct Kind {
    const char* kind;
    Spawner spawn;
    int level;
    // ScriptedRandom hands these out in turn; drawn must equal how many creation consumes, and
    // every row lists exactly that many.
    std::vector<int> draws;
    unsigned long drawn;
    Ogre::Quaternion orientation;
    Ogre::Real hp;
    Ogre::Real mass;
    bool sphere;
    Ogre::Vector3 size; // radius in x for a sphere, full edges for a box
    Ogre::Real scale;
    const char* mesh;
    std::vector<const char*> animations; // the current one first
    Ogre::Vector3 thrust;                // what the kind keeps after set-up
    Ogre::Real turnRate;                 // 0: it does not steer
    Ogre::Vector3 driveInFirstStep;      // in its own frame
    // k scales the velocity damping and c the pull on height, so the first update's force is the
    // drive minus k·v, with a further c·y off the vertical part.
    Ogre::Real k, c;
    const char* deathPrefix;
    // How much itemCounter and the game score grow at the death.
    int items, score;
    const char* born;
};

const Ogre::Quaternion kIdentity = Ogre::Quaternion::IDENTITY;
// Nose on -Z: with no player the goal is +Z, so a snake facing away walks.
const Ogre::Quaternion kAway(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Y);

// Mass of a solid sphere, density·4/3·π·r³: sphereMass(0.001f, 3) = 0.001·36π ≈ 0.113. Box rows
// write density times the edge product inline, such as 0.01·20·20·20 = 80 for the Cuber.
Ogre::Real sphereMass(Ogre::Real density, Ogre::Real r)
{
    return Ogre::Real(density * 4.0 / 3.0 * M_PI * r * r * r);
}

std::vector<Kind> kinds()
{
    // sin 1 and cos 1 turn the level-11 Baller's drive of 305 by +1 rad about Y, giving about
    // (256.6, 0, 164.8).
    const Ogre::Real s1 = std::sin(1.0f), c1 = std::cos(1.0f);
    // Each row's thrust and driveInFirstStep match, except for the Snake row facing its goal: its
    // first update lunges with 1500 while its kept thrust stays 300.
    return {
        // Level 0: straight ahead, two draws.
        {"Baller", spawner<EnemyBaller>(), 0, {7, 50}, 2, kIdentity, 10, sphereMass(0.001f, 3), true, {3, 0, 0}, 1,
         "baller.mesh", {"Walk"}, {0, 0, 250}, 0.85f, {0, 0, 250}, 10, 5, "baller", 1, 30, "baller/born"},
        // At the skew level no skew is drawn.
        {"Baller", spawner<EnemyBaller>(), 10, {9, 99}, 2, kIdentity, 10, sphereMass(0.001f, 3), true, {3, 0, 0}, 1,
         "baller.mesh", {"Walk"}, {0, 0, 340}, 0.997f, {0, 0, 340}, 10, 5, "baller", 1, 30, "baller/born"},
        // Above it: r2 % 3 == 0 draws no angle...
        {"Baller", spawner<EnemyBaller>(), 11, {5, 3, 10}, 3, kIdentity, 10, sphereMass(0.001f, 3), true, {3, 0, 0}, 1,
         "baller.mesh", {"Walk"}, {0, 0, 305}, 0.73f, {0, 0, 305}, 10, 5, "baller", 1, 30, "baller/born"},
        // ...otherwise the angle from r3 turns the drive, here by +1 rad.
        {"Baller", spawner<EnemyBaller>(), 11, {5, 1, 0, 10}, 4, kIdentity, 10, sphereMass(0.001f, 3), true, {3, 0, 0}, 1,
         "baller.mesh", {"Walk"}, {305 * s1, 0, 305 * c1}, 0.73f, {305 * s1, 0, 305 * c1}, 10, 5, "baller", 1, 30, "baller/born"},
        {"Baller", spawner<EnemyBaller>(), 150, {4, 2, 100, 0}, 4, kIdentity, 10, sphereMass(0.001f, 3), true, {3, 0, 0}, 1,
         "baller.mesh", {"Walk"}, {0, 0, 650}, 0.7f, {0, 0, 650}, 10, 5, "baller", 1, 30, "baller/born"},
        {"Chakram", spawner<EnemyChakram>(), 0, {3, 0}, 2, kIdentity, 10, sphereMass(0.02f, 5), true, {5, 0, 0}, 1,
         "chakram.mesh", {"Walk"}, {0, 0, 200}, 2, {0, 0, 200}, 3, 20, "chakram", 1, 30, "chakram/born"},
        {"Chakram", spawner<EnemyChakram>(), 30, {9, 99}, 2, kIdentity, 10, sphereMass(0.02f, 5), true, {5, 0, 0}, 1,
         "chakram.mesh", {"Walk"}, {0, 0, 470}, 2.495f, {0, 0, 470}, 3, 20, "chakram", 1, 30, "chakram/born"},
        {"Chakram", spawner<EnemyChakram>(), 31, {7, 1, 199, 50}, 4, kIdentity, 10, sphereMass(0.02f, 5), true, {5, 0, 0}, 1,
         "chakram.mesh", {"Walk"}, {417 * std::sin(-0.99f), 0, 417 * std::cos(-0.99f)}, 2.25f,
         {417 * std::sin(-0.99f), 0, 417 * std::cos(-0.99f)}, 3, 20, "chakram", 1, 30, "chakram/born"},
        {"Triangler", spawner<EnemyTriangler>(), 40, {}, 0, kIdentity, 10, sphereMass(0.01f, 3), true, {3, 0, 0}, 1,
         "triangler.mesh", {"Walk"}, {0, 0, 0}, 3, {0, 0, 0}, 3, 9, "triangler", 1, 20, "triangler/born"},
        {"Cuber", spawner<EnemyCuber>(), 50, {}, 0, kIdentity, 30, 0.01f * 8000, false, {20, 20, 20}, 1,
         "cuber.mesh", {"Action"}, {0, 0, 0}, 0, {0, 0, 0}, 10, 10, "cuber", 3, 100, "cuber/born"},
        {"Spear", spawner<EnemySpear>(), 0, {4}, 1, kIdentity, 30, 0.01f * 625, false, {25, 5, 5}, 1,
         "spear.mesh", {"Walk"}, {0, 0, 100}, 0.15f, {0, 0, 100}, 7, 5, "spear", 2, 70, "baller/born"},
        {"Spear", spawner<EnemySpear>(), 100, {3}, 1, kIdentity, 30, 0.01f * 625, false, {25, 5, 5}, 1,
         "spear.mesh", {"Walk"}, {0, 0, 400}, 0.15f, {0, 0, 400}, 7, 5, "spear", 2, 70, "baller/born"},
        {"Star", spawner<EnemyStar>(), 20, {}, 0, kIdentity, 50, sphereMass(0.01f, 10), true, {10, 0, 0}, 2,
         "star.mesh", {"Action"}, {0, 0, 0}, 0, {0, 0, 0}, 10, 10, "star", 5, 200, "baller/born"},
        // Facing away from its goal it walks; facing it, one unit off, it lunges.
        {"Snake", spawner<EnemySnake>(), 20, {40}, 1, kAway, 50, sphereMass(0.01f, 3), true, {3, 0, 0}, 1.5f,
         "snake.mesh", {"Walk", "Attack"}, {0, 0, 300}, 1.2f, {0, 0, 300}, 10, 20, "snake", 6, 500, "baller/born"},
        {"Snake", spawner<EnemySnake>(), 20, {99}, 1, kIdentity, 50, sphereMass(0.01f, 3), true, {3, 0, 0}, 1.5f,
         "snake.mesh", {"Walk", "Attack"}, {0, 0, 300}, 1.495f, {0, 0, 1500}, 10, 20, "snake", 6, 500, "baller/born"},
    };
}

}

TEST_F(EnemyKindsTest, EachKindIsBuiltMovesAndDiesByItsRow)
{
    for (const Kind& c : kinds()) {
        // Several rows share a kind, so failures are labelled with kind and level.
        SCOPED_TRACE(std::string(c.kind) + " level " + std::to_string(c.level));
        // The scripted source must exist before spawning, since creation itself draws.
        ScriptedRandom draws(c.draws);
        SVEnemy* enemy = c.spawn(*world, c.orientation, c.level);
        const Ogre::String name = enemy->getName();

        // Set-up.
        EXPECT_EQ(c.drawn, draws.draws());
        EXPECT_EQ(c.hp, enemy->hp);
        EXPECT_EQ(0, enemy->energy);
        // Relative tolerance, since sphere masses pass through π in float.
        EXPECT_NEAR(c.mass, enemy->getMass().mass, c.mass * 1e-5);
        EXPECT_EQ(c.mesh, enemy->getEntity()->getMesh()->getName());
        EXPECT_EQ(name, enemy->getSceneNode()->getName());
        EXPECT_EQ(Ogre::Vector3(c.scale, c.scale, c.scale), enemy->getSceneNode()->getScale());
        // Exactly one collision geom, so index 0 is the body's shape.
        ASSERT_EQ(1u, enemy->getCollisionProxies().size());
        dGeomID geom = enemy->getCollisionProxies()[0];
        if (c.sphere) {
            ASSERT_EQ(dSphereClass, dGeomGetClass(geom));
            EXPECT_EQ(c.size.x, dGeomSphereGetRadius(geom));
        } else {
            ASSERT_EQ(dBoxClass, dGeomGetClass(geom));
            dVector3 edges;
            dGeomBoxGetLengths(geom, edges);
            // Box edges must match the row with zero tolerance after conversion to Ogre.
            expectVector(c.size, SceneObjects::toOgre(edges), 0);
        }
        ASSERT_EQ(c.animations.size(), enemy->animations.size());
        for (const char* animation : c.animations)
            EXPECT_EQ(enemy->getEntity()->getAnimationState(animation), enemy->animations[animation]) << animation;
        // The row's first animation is the one playing after set-up.
        EXPECT_EQ(enemy->animations[c.animations[0]], enemy->currentAnimation);
        const Motion kept = motionOf(enemy);
        expectVector(c.thrust, kept.thrust, 1e-2f);
        EXPECT_NEAR(c.turnRate, kept.turnRate, 1e-5);

        // Born with the kind's template, on a carrier of its node.
        step();
        ASSERT_NE(nullptr, enemy->bornEffect);
        EXPECT_EQ(name + "_born", enemy->bornEffect->getName());
        EXPECT_TRUE(madeFrom(enemy->bornEffect, c.born)) << c.born;
        // The effect hangs on a child node of the enemy's node, so the comparison goes up two
        // parents.
        EXPECT_EQ(enemy->getSceneNode(), enemy->bornEffect->getParentSceneNode()->getParent());

        // The first step of motion, from a known speed and height.
        stepToReveal(enemy);
        // Known speed (1,2,3) and height 4, no spin and cleared forces, so the force read
        // afterwards is only what update adds. For Baller level 0 (k 10, c 5) that is (0,0,250) +
        // (-10, -20-20, -30) = (-10, -40, 220).
        const Ogre::Vector3 v(1, 2, 3);
        enemy->setPosition(0, 4, 0);
        enemy->setLinearVelocity(v);
        enemy->setAngularVelocity(0, 0, 0);
        clearForces(enemy);
        const unsigned long drawnBefore = draws.draws();
        enemy->update(0.01f);
        // No row may draw during this motion step.
        EXPECT_EQ(drawnBefore, draws.draws());
        // The drive is in the enemy's frame and is rotated by its orientation; for kAway the
        // Snake's +Z drive points along world -Z.
        const Ogre::Vector3 expected =
            enemy->getOrientation() * c.driveInFirstStep + Ogre::Vector3(-c.k * v.x, -c.k * v.y - c.c * 4, -c.k * v.z);
        expectVector(expected, force(enemy), 1e-2f);
        // Only the size of the yaw rate is checked; its sign depends on where the goal lies.
        EXPECT_NEAR(c.turnRate, std::fabs(enemy->getAngularVelocity().y), 1e-5);

        // Death by a shot.
        const int scoreBefore = SVGameData::getSingleton()->score;
        const int itemsBefore = world->itemCounter;
        const ActionTests::PlayedSounds played;
        // The shot carries the row's full hp, so one hit is fatal for every row.
        enemy->notifyCollided(shot(c.hp, Ogre::Vector3(1000, 0, 0)), noContact());
        EXPECT_TRUE(enemy->dead);
        // One sound, the same file for every kind.
        EXPECT_EQ(std::vector<std::string>{"bom.mp3"}, played.files());
        EXPECT_EQ(2, enemy->deathTimer);
        // Deltas, because score and itemCounter carry over from earlier rows.
        EXPECT_EQ(c.score, SVGameData::getSingleton()->score - scoreBefore);
        EXPECT_EQ(c.items, world->itemCounter - itemsBefore);
        ASSERT_NE(nullptr, enemy->deadEffect);
        ASSERT_NE(nullptr, dead2Of(enemy));
        EXPECT_EQ(name + "_dead", enemy->deadEffect->getName());
        EXPECT_EQ(name + "_dead2", dead2Of(enemy)->getName());
        // Both death effects come from templates under the row's prefix, which can differ from the
        // prefix of its born template, as for Spear.
        const Ogre::String prefix = c.deathPrefix;
        EXPECT_TRUE(madeFrom(enemy->deadEffect, prefix + "/dead")) << prefix;
        EXPECT_TRUE(madeFrom(dead2Of(enemy), prefix + "/dead2")) << prefix;
        // A second fatal contact changes nothing.
        enemy->notifyCollided(shot(c.hp, Ogre::Vector3(1000, 0, 0)), noContact());
        EXPECT_EQ(1u, played.files().size());
        EXPECT_EQ(c.score, SVGameData::getSingleton()->score - scoreBefore);
        EXPECT_EQ(c.items, world->itemCounter - itemsBefore);
        // Removed by name, then stepped once, before the next row spawns.
        world->removeObject(name);
        step();
    }
}

TEST_F(EnemyKindsTest, EveryTemplateTheKindsNameExists)
{
    // Includes templates no table row names, such as star/gravity and the boss effects; the spear,
    // star and snake rows use baller/born for their birth.
    const char* templates[] = {
        "baller/born",   "baller/dead",    "baller/dead2",  "chakram/born", "chakram/dead",    "chakram/dead2",
        "triangler/born", "triangler/dead", "triangler/dead2", "cuber/born", "cuber/dead",     "cuber/dead2",
        "spear/dead",    "spear/dead2",    "star/dead",     "star/dead2",   "star/gravity",    "snake/dead",
        "snake/dead2",   "boss/fire",      "boss/born",     "boss/dead",    "boss/deadLv2",    "boss/deadLv3",
        "boss/dead2",
    };
    for (const char* name : templates) {
        // One probe name is reused, so each system is destroyed before the next is made; Ogre
        // rejects a second particle system with a name already in use.
        Ogre::ParticleSystem* system = sceneManager()->createParticleSystem("probe_template", name);
        // A template with no emitter would show nothing, so at least one is required.
        EXPECT_GE(system->getNumEmitters(), 1u) << name;
        sceneManager()->destroyParticleSystem(system);
    }
}
