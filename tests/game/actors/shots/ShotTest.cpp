/*
 * Tests each shot kind, spawned through SVWorld::createShot or createShootingStar. It checks their
 * built values, how contact, lifetime and removal interact, homing thrust and drag, and that
 * effects and carrier nodes leave the scene with the shot. ShotTest::fire places a shot with an
 * optional velocity and orientation, and enemyAt adds a StandInEnemy, optionally held still so an
 * overlap set up by position lasts. Time advances in fixed 0.01 steps through the fixture's
 * step(), and madeFrom compares a live particle system with a named template to tell which effect
 * a shot created.
 */
#include "game/actors/items/SVShootingStar.h"
#include "game/actors/shots/EnemyShotHoming.h"
#include "game/actors/shots/EnemyShotTail.h"
#include "game/actors/shots/ShotBlaster.h"
#include "game/actors/shots/ShotFeather.h"
#include "game/actors/shots/ShotHoming.h"
#include "game/actors/shots/ShotIon.h"
#include "game/actors/SVMyCharacter.h"
#include "scene_objects/FinitePlane.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/actors/StandInEnemy.h"
#include "tests/support/SceneCount.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>

#include <cmath>
#include <functional>

using namespace Solvane;
using ActionTests::expectVector;
using ActionTests::forceOn;
using ActionTests::StandInEnemy;

namespace {

class ShotTest : public ActionTests::ActionFixture {
protected:
    // Sets a velocity only when it is non-zero, leaving a zero-velocity shot as created.
    template <class T>
    T* fire(const Ogre::Vector3& position, const Ogre::Vector3& velocity,
            const Ogre::Quaternion& orientation = Ogre::Quaternion::IDENTITY)
    {
        T* shot = world->createShot<T>(position, orientation);
        if (velocity != Ogre::Vector3::ZERO)
            shot->setLinearVelocity(velocity);
        return shot;
    }
    // With dynamic false the enemy cannot move, so an overlap set up by position persists across
    // steps.
    StandInEnemy* enemyAt(const Ogre::Vector3& position, bool dynamic = true)
    {
        StandInEnemy* enemy = world->createEnemy<StandInEnemy>(position, Ogre::Quaternion::IDENTITY, 0);
        if (!dynamic)
            enemy->setDynamicsEnabled(false, false);
        return enemy;
    }
    // Destroys the old world first, so the new one's counters start at shot0.
    void freshWorld()
    {
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
    }
};

// A system made from a template carries the template's look.
bool madeFrom(Ogre::ParticleSystem* system, const char* templateName)
{
    // A null system or an unknown template yields false rather than a match.
    Ogre::ParticleSystem* t = Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName);
    // The match is on material, default width and height, and quota; emitters and affectors are
    // not compared.
    return system && t && system->getMaterialName() == t->getMaterialName() &&
           system->getDefaultWidth() == t->getDefaultWidth() && system->getDefaultHeight() == t->getDefaultHeight() &&
           system->getParticleQuota() == t->getParticleQuota();
}

}

TEST_F(ShotTest, EachKindIsBuiltWithItsValues)
{
    struct Case {
        std::function<SVShot*()> make;
        const char* type;
        const char* trail;
        float lifetime, damage, restitution, threshold, softness;
        float density;
        Ogre::Vector3 size; // radius in x for a sphere, full edges for a box
        // Box rows set this false and read size as edge lengths.
        bool sphere = true;
    };
    // 500 units up, away from anything else in the world.
    const Ogre::Vector3 far(0, 500, 0);
    // Columns follow Case: maker, type, trail template, lifetime, damage, restitution, threshold,
    // softness, density, size, and the sphere flag.
    const Case cases[] = {
        {[&] { return fire<ShotBlaster>(far, Ogre::Vector3::ZERO); }, "shot", "blaster/shot", 2, 10, 0.7f, 0.1f, 0.01f,
         0.2f, {1, 0, 0}},
        {[&] { return fire<ShotIon>(far, Ogre::Vector3::ZERO); }, "shot", "ion/shot", 3, 10, 0.7f, 0.1f, 0.5f, 3, {15, 0, 0}},
        {[&] { return fire<ShotFeather>(far, Ogre::Vector3::ZERO); }, "shot", "feather/shot", 0.5f, 50, 0.7f, 0.1f, 0.01f,
         0.001f, {2, 8, 2}, false},
        {[&] { return fire<ShotHoming>(far, Ogre::Vector3::ZERO); }, "shot", "homing/shot", 2, 10, 0, 0, 0.5f, 2, {0.1f, 0, 0}},
        {[&] { return fire<EnemyShotHoming>(far, Ogre::Vector3::ZERO); }, "enemy_shot", "enemy_homing/shot", 5, 0, 0.7f, 0.1f,
         0.01f, 0.02f, {1, 0, 0}},
        {[&] { return fire<EnemyShotTail>(far, Ogre::Vector3::ZERO); }, "enemy_shot", "enemy_tail/shot", 10, 0, 0.7f, 0.1f,
         0.05f, 0.02f, {5, 0, 0}},
        {[&] { return world->createShootingStar(far, Ogre::Quaternion::IDENTITY); }, "shot", "sky/shooting_star", 30, 10,
         0.7f, 0.1f, 10, 5, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trail);
        freshWorld();
        SVShot* shot = c.make();
        EXPECT_EQ("shot0", shot->getName());
        EXPECT_EQ(shot, world->shots.at("shot0"));
        EXPECT_EQ(c.type, shot->getTypeName());
        EXPECT_FLOAT_EQ(c.lifetime, shot->lifetime);
        EXPECT_FLOAT_EQ(c.damage, shot->damage);
        EXPECT_FLOAT_EQ(c.restitution, shot->getBounceRestitution());
        EXPECT_FLOAT_EQ(c.threshold, shot->getBounceVelocityThreshold());
        EXPECT_FLOAT_EQ(c.softness, shot->getSoftness());
        EXPECT_TRUE(shot->isDynamicsEnabled());
        EXPECT_EQ(nullptr, shot->getEntity());
        ASSERT_EQ(1u, shot->getCollisionProxies().size());
        dGeomID geom = shot->getCollisionProxies()[0];
        // The body's mass and the collision shape are of one size.
        double volume = 0;
        if (c.sphere) {
            ASSERT_EQ(dSphereClass, dGeomGetClass(geom));
            EXPECT_FLOAT_EQ(c.size.x, float(dGeomSphereGetRadius(geom)));
            // For the blaster: 4/3·π·1³ ≈ 4.19, times a density of 0.2 ≈ 0.838.
            volume = 4.0 / 3.0 * M_PI * c.size.x * c.size.x * c.size.x;
        } else {
            ASSERT_EQ(dBoxClass, dGeomGetClass(geom));
            dVector3 edges;
            dGeomBoxGetLengths(geom, edges);
            expectVector(c.size, Ogre::Vector3(Ogre::Real(edges[0]), Ogre::Real(edges[1]), Ogre::Real(edges[2])), 1e-6f);
            // For the feather: 2 × 8 × 2 = 32, times 0.001 = 0.032.
            volume = double(c.size.x) * c.size.y * c.size.z;
        }
        const double mass = c.density * volume;
        // A relative tolerance of 1e-5 on the mass.
        EXPECT_NEAR(mass, shot->getMass().mass, mass * 1e-5);
        // Every kind has a trail named shotN_shot on its own scene node.
        ASSERT_TRUE(sceneManager()->hasParticleSystem("shot0_shot"));
        Ogre::ParticleSystem* trail = sceneManager()->getParticleSystem("shot0_shot");
        EXPECT_TRUE(madeFrom(trail, c.trail));
        EXPECT_EQ(shot->getSceneNode(), trail->getParentSceneNode());
        expectVector(far, shot->getPosition());
    }
    // Fired into the last case's world, so it is not shot0; only the pierce count of 50 is
    // checked.
    const ShotIon* ion = fire<ShotIon>(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
    EXPECT_FLOAT_EQ(50, ion->pierceCount);
}

TEST_F(ShotTest, BlasterEndsOnItsFirstContactAndGoesOnceItsSecondIsUp)
{
    // The wall is at z = 49; at 600 along z the bolt moves 6 per step and meets it within about
    // eight steps, well inside the 20-step cap.
    world->createPlane("wall", 100, 100, Ogre::Vector3(0, 0, 49), Ogre::Quaternion::IDENTITY);
    ShotBlaster* shot = fire<ShotBlaster>(Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, 600));
    Ogre::Vector3 before;
    int steps = 0;
    while (!shot->hit && steps < 20) {
        // The position before each step, to compare with where the hit effect is left.
        before = shot->getPosition();
        step();
        ++steps;
        // The launch effect appears with the first update.
        if (steps == 1) {
            ASSERT_NE(nullptr, shot->fireEffect);
            EXPECT_EQ("shot0_fire", shot->fireEffect->getName());
        }
    }
    ASSERT_TRUE(shot->hit);
    ASSERT_NE(nullptr, shot->hitEffect);
    EXPECT_EQ("shot0_hit", shot->hitEffect->getName());
    EXPECT_TRUE(madeFrom(shot->hitEffect, "blaster/hit"));
    // Left where the shot touched, not where the contact bounced it to.
    expectVector(before, shot->hitEffect->getParentSceneNode()->_getDerivedPosition());
    EXPECT_FALSE(shot->trailEffect->isVisible());
    // Frozen in the update of the same step.
    EXPECT_FALSE(shot->isDynamicsEnabled());
    EXPECT_FALSE(shot->isCollisionEnabled());
    // The contact cut the 2-second lifetime, leaving 0.99 after this step.
    EXPECT_NEAR(0.99f, shot->lifetime, 1e-6);

    const Ogre::Vector3 frozen = shot->getPosition();
    Ogre::Real lastLifetime = shot->lifetime;
    int spentSteps = 0;
    // The shot must stay frozen in place until it is removed; 200 caps the loop.
    while (registered("shot0") && spentSteps < 200) {
        expectVector(frozen, shot->getPosition(), 1e-5f);
        lastLifetime = shot->lifetime;
        step();
        ++spentSteps;
    }
    EXPECT_FALSE(registered("shot0"));
    // Gone in the first update in which the lifetime went below zero.
    EXPECT_GE(lastLifetime, 0);
    EXPECT_LT(lastLifetime - 0.01f, 0);
    // About 0.99 / 0.01, so 99 to 100 steps.
    EXPECT_NEAR(100, spentSteps, 1);
    // The hit and launch effects go with the shot.
    EXPECT_FALSE(sceneManager()->hasParticleSystem("shot0_hit"));
    EXPECT_FALSE(sceneManager()->hasParticleSystem("shot0_fire"));
}

TEST_F(ShotTest, TwoContactsInOnePassMakeOneImpact)
{
    // Apart from each other, both touching the shot.
    StandInEnemy* left = enemyAt(Ogre::Vector3(-3.5f, 0, 0), false);
    StandInEnemy* right = enemyAt(Ogre::Vector3(3.5f, 0, 0), false);
    // A blaster at rest between the two enemies, 3.5 units from each, so it touches both.
    ShotBlaster* shot = fire<ShotBlaster>(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
    // Baseline count of particle systems, taken before the first update adds the launch effect.
    const std::size_t systems = TestSupport::movableCount(sceneManager(), "ParticleSystem");
    step();
    // Each enemy records its own contact, yet the shot reacts only once.
    EXPECT_EQ(1, left->contacts);
    EXPECT_EQ(1, right->contacts);
    EXPECT_TRUE(shot->hit);
    EXPECT_NEAR(0.99f, shot->lifetime, 1e-6);
    // The launch effect and one impact effect.
    EXPECT_EQ(systems + 2, TestSupport::movableCount(sceneManager(), "ParticleSystem"));
}

TEST_F(ShotTest, ALifetimeLandingOnZeroLivesOneMoreUpdate)
{
    ShotBlaster* shot = fire<ShotBlaster>(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
    // 0.01 - 0.01 lands exactly on 0, which does not yet end the shot.
    shot->lifetime = 0.01f;
    shot->update(0.01f);
    EXPECT_EQ(0, shot->lifetime);
    EXPECT_FALSE(world->isRemovalPending(shot));
    EXPECT_EQ(1u, world->shots.count("shot0"));
    // The next update takes it to -0.01 and queues the removal.
    shot->update(0.01f);
    EXPECT_TRUE(world->isRemovalPending(shot));
    // It leaves the shot index at once, so it does no more damage.
    EXPECT_EQ(0u, world->shots.count("shot0"));
}

TEST_F(ShotTest, IonPassesThroughShotsAndEndsOnItsFiftyFirstCountedContact)
{
    // The enemy at 8 lies well within the ion's radius of 15.
    StandInEnemy* enemy = enemyAt(Ogre::Vector3(8, 0, 0), false);
    // Held still so that the two stay inside each other; contacts still reach both.
    ShotIon* ion = fire<ShotIon>(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
    ion->setDynamicsEnabled(false, false);
    // A second ion 25 away: their 15-unit spheres overlap, yet neither counts the other.
    ShotIon* other = fire<ShotIon>(Ogre::Vector3(-25, 0, 0), Ogre::Vector3::ZERO);
    other->setDynamicsEnabled(false, false);

    step();
    // One counted enemy contact per step: 50 down to 49, while the second ion keeps 50.
    EXPECT_FLOAT_EQ(49, ion->pierceCount);
    EXPECT_FLOAT_EQ(50, other->pierceCount);
    // 49 more contacts bring the count to 0 without ending the shot or making a hit effect.
    step(49);
    ASSERT_TRUE(registered("shot0"));
    EXPECT_FLOAT_EQ(0, ion->pierceCount);
    EXPECT_FALSE(ion->hit);
    EXPECT_EQ(nullptr, ion->hitEffect);
    // The 51st ends it, and the update pass of the same step removes it.
    step();
    EXPECT_EQ(51, enemy->contacts);
    EXPECT_FALSE(registered("shot0"));
    EXPECT_TRUE(registered("shot1"));
}

TEST_F(ShotTest, HomingShotChasesItsTargetWhileTheIndexHoldsIt)
{
    struct Case {
        const char* what;
        Ogre::Quaternion orientation;
        Ogre::Vector3 velocity;
        Ogre::Vector3 target;
    };
    // 90° about y turns the shot's own +z onto world +x.
    const Ogre::Quaternion alongX(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    const Case cases[] = {
        {"along +z", Ogre::Quaternion::IDENTITY, {0, 0, 200}, {100, 0, 100}},
        // Turned, so that its own +z is the world's +x: the thrust follows the shot.
        {"along +x", alongX, {200, 0, 0}, {100, 0, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        StandInEnemy* enemy = enemyAt(c.target, false);
        ShotHoming* shot = fire<ShotHoming>(Ogre::Vector3::ZERO, c.velocity, c.orientation);
        // The target is named, and later steps look it up in the enemy index.
        shot->targetName = enemy->getName();
        step();
        // Target to the right at the same height: yaw +2, no pitch.
        expectVector(Ogre::Vector3(0, 2, 0), shot->getAngularVelocity());
        // Thrust is 500 along the shot's own +z, and drag is 1.5 times its velocity.
        const Ogre::Vector3 thrust = shot->getOrientation() * Ogre::Vector3(0, 0, 500);
        expectVector(thrust - 1.5f * shot->getLinearVelocity(), forceOn(shot), 1e-2f);

        // A dying target is still chased.
        enemy->dead = true;
        step();
        EXPECT_NE(Ogre::Vector3::ZERO, shot->getAngularVelocity());

        // Once the index has lost it the shot flies straight on, with no thrust and no drag.
        world->removeObject(enemy->getName());
        step();
        expectVector(Ogre::Vector3::ZERO, shot->getAngularVelocity());
        const Ogre::Vector3 velocity = shot->getLinearVelocity();
        // Twenty steps with unchanged velocity show that neither thrust nor drag acts any more.
        step(20);
        expectVector(velocity, shot->getLinearVelocity(), 1e-3f);
    }
}

TEST_F(ShotTest, HomingShotWithoutATargetFliesStraightOn)
{
    // An empty name and a name no enemy has both leave the shot unguided.
    for (const char* target : {"", "enemy99"}) {
        SCOPED_TRACE(target);
        freshWorld();
        ShotHoming* shot = fire<ShotHoming>(Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, 200));
        shot->targetName = target;
        step(50);
        expectVector(Ogre::Vector3(0, 0, 200), shot->getLinearVelocity());
        expectVector(Ogre::Vector3::ZERO, shot->getAngularVelocity());
        // 200 per second over 50 steps of 0.01 s is 0.5 s: 100 units along z.
        expectVector(Ogre::Vector3(0, 0, 100), shot->getPosition(), 1e-2f);
    }
}

TEST_F(ShotTest, LaunchEffectStaysWhereTheShotFirstUpdated)
{
    ShotBlaster* shot = fire<ShotBlaster>(Ogre::Vector3(0, 0, -100), Ogre::Vector3(0, 0, 600));
    // No launch effect exists before the first update.
    EXPECT_EQ(nullptr, shot->fireEffect);
    step();
    ASSERT_NE(nullptr, shot->fireEffect);
    EXPECT_FALSE(shot->firstUpdate);
    const Ogre::Vector3 launch = shot->getPosition();
    Ogre::SceneNode* carrier = shot->fireEffect->getParentSceneNode();
    expectVector(launch, carrier->_getDerivedPosition());
    step(10);
    EXPECT_GT(shot->getPosition().z, launch.z + 50);
    expectVector(launch, carrier->_getDerivedPosition());
    // The carrier hangs from the root node, not from the shot, so it stays at the launch point
    // while the shot moves more than 50 units on.
    EXPECT_EQ(sceneManager()->getRootSceneNode(), carrier->getParentSceneNode());
}

TEST_F(ShotTest, ImpactsShowTheirOwnEffect)
{
    struct Case {
        const char* what;
        std::function<SVShot*()> make;
        const char* impact;
        bool trailHidden;
        bool trailStopsEmitting;
    };
    ShotBlaster* blaster = nullptr;
    ShotHoming* homing = nullptr;
    ShotFeather* feather = nullptr;
    EnemyShotHoming* missile = nullptr;
    // Blaster and homing hide the trail on impact; feather and missile keep it visible but stop
    // its first emitter.
    const Case cases[] = {
        {"blaster", [&] { return blaster = fire<ShotBlaster>(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO); }, "blaster/hit", true, false},
        {"homing", [&] { return homing = fire<ShotHoming>(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO); }, "blaster/hit", true, false},
        {"feather", [&] { return feather = fire<ShotFeather>(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO); }, "thunder/hit", false, true},
        {"missile", [&] { return missile = fire<EnemyShotHoming>(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO); }, "enemy_homing/hit", false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshWorld();
        // An enemy 3 units off and held still, so each shot touches it in the first step.
        enemyAt(Ogre::Vector3(3, 0, 0), false);
        SVShot* shot = c.make();
        step();
        ASSERT_TRUE(shot->hit);
        EXPECT_TRUE(madeFrom(shot->hitEffect, c.impact));
        Ogre::ParticleSystem* trail = sceneManager()->getParticleSystem("shot0_shot");
        EXPECT_EQ(!c.trailHidden, trail->isVisible());
        EXPECT_EQ(!c.trailStopsEmitting, trail->getEmitter(0)->getEnabled());
    }
}

TEST_F(ShotTest, TailShotIgnoresContactsAndSlowsDown)
{
    StandInEnemy* enemy = enemyAt(Ogre::Vector3(0, 0, 500), false);
    EnemyShotTail* shot = fire<EnemyShotTail>(Ogre::Vector3::ZERO, Ogre::Vector3(0, 100, 0));
    // A direct contact before any update, which the tail shot ignores.
    shot->notifyCollided(enemy, SceneObjects::ContactInfo{});
    step();
    EXPECT_FALSE(shot->hit);
    EXPECT_FALSE(shot->firstUpdate);
    EXPECT_EQ(nullptr, shot->fireEffect);
    EXPECT_EQ(nullptr, shot->hitEffect);
    step(99);
    // Drag 3·v on a mass of 0.02 × 4/3·π·125: about e^-0.29 of the speed after a second.
    const float expected = 100 * std::exp(-3.0f / (0.02f * 4.0f / 3 * Ogre::Math::PI * 125));
    // The mass is about 10.47, so 3 / 10.47 ≈ 0.29 per second and about 75 of the 100 remains; 1.5
    // allows for step-wise integration.
    EXPECT_NEAR(expected, shot->getLinearVelocity().length(), 1.5f);
    // 100 steps take 1 off a lifetime of 10.
    EXPECT_NEAR(9, shot->lifetime, 1e-3);
}

TEST_F(ShotTest, MissileSettlesAtAHundredTowardsThePlayerOrAlongItsForward)
{
    const Ogre::Quaternion facingX(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    // With no player the missile settles at 100 along its forward, world +x after the 90° turn.
    EnemyShotHoming* alone = fire<EnemyShotHoming>(Ogre::Vector3(0, 0, 300), Ogre::Vector3::ZERO, facingX);
    step(50);
    expectVector(Ogre::Vector3(100, 0, 0), alone->getLinearVelocity(), 0.5f);

    freshWorld();
    // Player at z = -350 and missile at -100: the settled velocity points straight at the player,
    // 100 along -z.
    world->createMyCharacter(Ogre::Vector3(0, 0, -350), Ogre::Quaternion::IDENTITY);
    EnemyShotHoming* missile = fire<EnemyShotHoming>(Ogre::Vector3(0, 0, -100), Ogre::Vector3::ZERO, facingX);
    step(50);
    expectVector(Ogre::Vector3(0, 0, -100), missile->getLinearVelocity(), 0.5f);
    // Its launch effect stayed at the start.
    ASSERT_NE(nullptr, missile->fireEffect);
    EXPECT_TRUE(madeFrom(missile->fireEffect, "enemy_homing/fire"));
}

TEST_F(ShotTest, DeletedShotsTakeTheirEffectsAndCarrierNodesWithThem)
{
    const std::size_t nodes = TestSupport::sceneNodeCount(sceneManager());
    const std::size_t systems = TestSupport::movableCount(sceneManager(), "ParticleSystem");
    enemyAt(Ogre::Vector3(0, 0, 0), false);
    fire<ShotBlaster>(Ogre::Vector3(2, 0, 0), Ogre::Vector3::ZERO);
    fire<ShotIon>(Ogre::Vector3(-2, 0, 0), Ogre::Vector3::ZERO);
    fire<ShotFeather>(Ogre::Vector3(0, 2, 0), Ogre::Vector3::ZERO);
    fire<ShotHoming>(Ogre::Vector3(0, -2, 0), Ogre::Vector3::ZERO);
    fire<EnemyShotHoming>(Ogre::Vector3(0, 0, 2), Ogre::Vector3::ZERO);
    fire<EnemyShotTail>(Ogre::Vector3(0, 0, -2), Ogre::Vector3::ZERO);
    world->createShootingStar(Ogre::Vector3(0, 4, 0), Ogre::Quaternion::IDENTITY);
    step(3);
    // More than seven new systems: one trail per shot plus the launch and impact effects.
    EXPECT_GT(TestSupport::movableCount(sceneManager(), "ParticleSystem"), systems + 7);
    // Destroying the world must bring nodes and particle systems back to their baseline counts.
    world.reset();
    EXPECT_EQ(nodes, TestSupport::sceneNodeCount(sceneManager()));
    EXPECT_EQ(systems, TestSupport::movableCount(sceneManager(), "ParticleSystem"));
}
