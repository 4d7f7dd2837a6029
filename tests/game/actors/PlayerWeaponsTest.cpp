/*
 * Exercises the player's weapons in a fresh world per test or per case: the charge bands that pick
 * a single blaster, a five-shot spread or an ion shot on release, lock-on aiming and leading, the
 * thunder special with its feather salvos, and homing volleys drawn from a stock. Each test sets
 * player fields or the shared input state, advances the world with the fixture's step, and then
 * inspects the shots the world has made. It finds those shots by their "shot<n>" names, from 0 up
 * to the world's shot counter. Log lines and played sounds are seen only by capture objects
 * created before the step that produces them.
 */
#include "game/actors/SVMyCharacter.h"
#include "game/actors/shots/ShotBlaster.h"
#include "game/actors/shots/ShotFeather.h"
#include "game/actors/shots/ShotHoming.h"
#include "game/actors/shots/ShotIon.h"
#include "tests/game/actors/ActionFixture.h"
#include "tests/game/actors/PlayedSounds.h"
#include "tests/game/actors/StandInEnemy.h"
#include "tests/support/LogCapture.h"

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>

#include <cmath>

using namespace Solvane;
using ActionTests::expectVector;
using ActionTests::StandInEnemy;

namespace {

// Rebuilds the world and the player before each test, and again before each case of a table, then
// reads back the shots that world has made.
class WeaponsTest : public ActionTests::ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // Every test starts from a new world, so shot names begin again at shot0 and the world's
        // shot counter starts at 0.
        freshPlayer();
    }
    void freshPlayer()
    {
        // The old world is released first, and the new one is then built on the same scene
        // manager.
        world.reset();
        world = std::make_unique<SVWorld>(sceneManager(), 0);
        player = world->createMyCharacter(kStart, Ogre::Quaternion::IDENTITY);
        // Clears the input flags, so a shot or special flag left set by an earlier case does not
        // carry into the next one.
        Solvane::resetInputState();
    }
    // The shots made so far, in the order they were made.
    std::vector<SVShot*> shotsMade()
    {
        std::vector<SVShot*> made;
        // A name missing from the objects map is skipped, so the list can be shorter than the
        // counter.
        for (int i = 0; i < world->shotCounter; ++i) {
            const auto found = world->getObjects().find("shot" + std::to_string(i));
            if (found != world->getObjects().end())
                made.push_back(dynamic_cast<SVShot*>(found->second));
        }
        return made;
    }
    // Counts the made shots whose dynamic type is T or derives from it; each comparison adds 0 or
    // 1.
    template <class T>
    int count()
    {
        int n = 0;
        for (SVShot* shot : shotsMade())
            n += dynamic_cast<T*>(shot) != nullptr;
        return n;
    }
    StandInEnemy* enemyAt(const Ogre::Vector3& position)
    {
        return world->createEnemy<StandInEnemy>(position, Ogre::Quaternion::IDENTITY, 0);
    }
    // The first emitter of the player's charge effect; the charging test reads its enabled state,
    // colours and rate.
    Ogre::ParticleEmitter* glow() { return player->chargeEffect->getEmitter(0); }

    // Where each fresh player starts; muzzle positions in the tests are this point plus 10 along
    // z.
    const Ogre::Vector3 kStart{0, 0, -350};
    SVMyCharacter* player = nullptr;
};

// What the log says as the charge passes its bands and as a weapon is used.
const char* const kChargeReachesSpread = "The player's charge reaches the spread";
const char* const kChargeFull = "The player's charge is full";
const char* const kFiresSingle = "The player fires a single shot";
const char* const kFiresSpread = "The player fires the spread";
const char* const kFiresIon = "The player fires the ion shot";
const char* const kStartsThunder = "The player starts the thunder";

// The +z unit vector turned about y by the given degrees; for example, 90 gives +x.
Ogre::Vector3 yawed(float degrees)
{
    return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y) * Ogre::Vector3::UNIT_Z;
}

}

// The charge is set directly and the shot input stays up, so the first step treats it as a
// release.
TEST_F(WeaponsTest, AReleaseFiresOneWeaponByTheChargeReached)
{
    struct Case {
        float charge;
        int blasters;
        int ions;
        float cooldown;
        const char* logged;
    };
    // Band edges: up to 1 gives one blaster and a 0.15 cooldown, above 1 up to 2.5 gives a
    // five-shot spread and 0.3, and above 2.5 gives an ion shot and 0.5.
    const Case cases[] = {
        {0.01f, 1, 0, 0.15f, kFiresSingle}, {1, 1, 0, 0.15f, kFiresSingle},   {1.01f, 5, 0, 0.3f, kFiresSpread},
        {2.5f, 5, 0, 0.3f, kFiresSpread},   {2.51f, 0, 1, 0.5f, kFiresIon}, {10, 0, 1, 0.5f, kFiresIon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charge);
        freshPlayer();
        // A nonzero chain, so that each case can show the weapon resetting it to 0.
        SVGameData::getSingleton()->energyChain = 7;
        player->charge = c.charge;
        TestSupport::LogCapture log;
        step();
        // Only the line for the chosen weapon appears, exactly once; the other two must be absent.
        for (const char* line : {kFiresSingle, kFiresSpread, kFiresIon})
            EXPECT_EQ(line == c.logged ? 1 : 0, log.count(line)) << line;
        EXPECT_EQ(c.blasters, count<ShotBlaster>());
        EXPECT_EQ(c.ions, count<ShotIon>());
        EXPECT_EQ(c.blasters + c.ions, int(shotsMade().size()));
        EXPECT_EQ(0, player->charge);
        EXPECT_FLOAT_EQ(c.cooldown, player->fireCooldown);
        EXPECT_EQ(0, SVGameData::getSingleton()->energyChain);
        // Nothing more until the shot input is used again.
        step(60);
        EXPECT_EQ(c.blasters + c.ions, int(shotsMade().size()));
    }
}

TEST_F(WeaponsTest, APressOfOneStepFiresASingleShotStraightAhead)
{
    // One step with the input held adds 0.01 of charge and fires nothing yet.
    inputState.shot = true;
    step();
    EXPECT_FLOAT_EQ(0.01f, player->charge);
    EXPECT_TRUE(shotsMade().empty());
    // The release fires at the lowest band: one blaster straight along +z at 600.
    inputState.shot = false;
    step();
    ASSERT_EQ(1, count<ShotBlaster>());
    SVShot* shot = shotsMade()[0];
    expectVector(Ogre::Vector3(0, 0, 600), shot->getLinearVelocity());
}

TEST_F(WeaponsTest, AReleaseDuringTheCooldownKeepsTheChargeUntilItRunsOut)
{
    player->fireCooldown = 0.05f;
    player->charge = 1.5f;
    Ogre::Real cooldownBefore = player->fireCooldown;
    int steps = 0;
    // Stops at the first step that made shots, with a cap of 20 steps; cooldownBefore keeps the
    // value that step started with.
    while (shotsMade().empty() && steps < 20) {
        EXPECT_FLOAT_EQ(1.5f, player->charge);
        cooldownBefore = player->fireCooldown;
        step();
        ++steps;
    }
    // Fired in the first step whose countdown reached 0: a spread.
    EXPECT_LE(cooldownBefore - 0.01f, 0);
    EXPECT_GT(cooldownBefore, 0);
    EXPECT_EQ(5, count<ShotBlaster>());
    EXPECT_EQ(0, player->charge);
}

TEST_F(WeaponsTest, HoldingGlowsSoundsOnceAndStopsAtTen)
{
    ActionTests::PlayedSounds sounds;
    TestSupport::LogCapture log;
    inputState.shot = true;
    bool sawCharging = false;
    bool sawFull = false;
    // 2000 steps at 0.01 would add 20 of charge, well past the cap of 10 that is checked after the
    // loop.
    for (int i = 0; i < 2000; ++i) {
        const Ogre::Real before = player->charge;
        const int spreadLines = log.count(kChargeReachesSpread);
        const int fullLines = log.count(kChargeFull);
        step();
        // Each said once, in the first step past its band's edge.
        EXPECT_EQ(spreadLines + (before <= 1 && player->charge > 1 ? 1 : 0), log.count(kChargeReachesSpread)) << i;
        EXPECT_EQ(fullLines + (before <= 2.5f && player->charge > 2.5f ? 1 : 0), log.count(kChargeFull)) << i;
        // The glow first switches on in the first step past 0.5 of charge, green at rate 3.
        if (!sawCharging && glow()->getEnabled()) {
            sawCharging = true;
            // The first step past half a second.
            EXPECT_LE(before, 0.5f);
            EXPECT_GT(player->charge, 0.5f);
            EXPECT_EQ(Ogre::ColourValue(0.1f, 0.9f, 0.2f, 0.1f), glow()->getColourRangeStart());
            EXPECT_FLOAT_EQ(3, glow()->getEmissionRate());
        }
        // The charge sound marks the step past 2.5, when the glow turns to white-to-blue at rate
        // 10.
        if (!sawFull && sounds.count("charge.mp3") > 0) {
            sawFull = true;
            EXPECT_LE(before, 2.5f);
            EXPECT_GT(player->charge, 2.5f);
            EXPECT_EQ(Ogre::ColourValue(1, 1, 1, 0.1f), glow()->getColourRangeStart());
            EXPECT_EQ(Ogre::ColourValue(0.1f, 0.3f, 1, 0.1f), glow()->getColourRangeEnd());
            EXPECT_FLOAT_EQ(10, glow()->getEmissionRate());
        }
    }
    EXPECT_TRUE(sawCharging);
    EXPECT_TRUE(sawFull);
    EXPECT_EQ(1, sounds.count("charge.mp3"));
    EXPECT_EQ(1, log.count(kChargeReachesSpread));
    EXPECT_EQ(1, log.count(kChargeFull));
    // Holding the input never fires, however long it lasts.
    EXPECT_EQ(0, log.countContaining("fires"));
    EXPECT_EQ(10, player->charge);
    EXPECT_TRUE(shotsMade().empty());

    // Releasing at 10 fires the ion shot, turns the glow off and clears the sound flag so the next
    // charge can sound again.
    inputState.shot = false;
    step();
    EXPECT_FALSE(glow()->getEnabled());
    EXPECT_FALSE(player->chargeSoundPlayed);
    ASSERT_EQ(1, count<ShotIon>());
    EXPECT_EQ(1, sounds.count("ion.mp3"));
    expectVector(Ogre::Vector3(0, 0, 500), shotsMade()[0]->getLinearVelocity());
    expectVector(kStart + Ogre::Vector3(0, 0, 10), shotsMade()[0]->getPosition(), 6);
    // The recoil, object space along the player's own facing; invincible for a second.
    EXPECT_NEAR(-50000, ActionTests::forceOn(player).z, 1);
    // 0.99 is the one second of invincibility less one step's 0.01 countdown.
    EXPECT_NEAR(0.99f, player->invincibleTime, 1e-6);
}

TEST_F(WeaponsTest, LockOnAimsAndLeadsTheSingleShot)
{
    struct Case {
        const char* what;
        Ogre::Vector3 offset;       // from the muzzle
        Ogre::Vector3 velocity;     // of the enemy
        Ogre::Vector3 shot;         // launch velocity, given the aim at the enemy
        bool dying = false;
    };
    // Expected launch velocities: the unled speed is 600 along the aim; a target moving away at
    // 400 adds its speed, giving 1000; one closing at 350 does not slow the shot; a target that is
    // dying or out of range gets no lock, so the shot goes straight at 600.
    const Case cases[] = {
        {"ahead, moving away at 400: led", {0, 0, 100}, {0, 0, 400}, {0, 0, 1000}},
        {"ahead, closing at 350: not led", {0, 0, 200}, {0, 0, -350}, {0, 0, 600}},
        {"ahead, still", {0, 0, 499}, {0, 0, 0}, {0, 0, 600}},
        {"exactly 500 from the muzzle: not locked", {0, 0, 500}, {0, 0, 400}, {0, 0, 600}},
        {"off to the side: not locked", {0, 0, 0}, {0, 0, 0}, {0, 0, 600}},
        {"ahead, moving away at 400, but dying: not locked", {0, 0, 100}, {0, 0, 400}, {0, 0, 600}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshPlayer();
        const Ogre::Vector3 muzzle = kStart + Ogre::Vector3(0, 0, 10);
        // The "off to the side" enemy stands at 90 degrees.
        const Ogre::Vector3 place = c.offset == Ogre::Vector3::ZERO ? muzzle + Ogre::Vector3(100, 0, 0) : muzzle + c.offset;
        StandInEnemy* enemy = enemyAt(place);
        if (c.velocity != Ogre::Vector3::ZERO)
            enemy->setLinearVelocity(c.velocity);
        enemy->dead = c.dying;
        // 0.5 lies in the single-shot band, and with no input held this step releases it.
        player->charge = 0.5f;
        // The enemy moves in the step's physics before the player aims: aim where it is then.
        step();
        ASSERT_EQ(1, count<ShotBlaster>());
        expectVector(c.shot, shotsMade()[0]->getLinearVelocity(), 1e-2f);
    }
}

TEST_F(WeaponsTest, LockOnTurnsTheSingleAndTheIonShotAndTheScopeTowardsTheTarget)
{
    struct Case {
        const char* what;
        float charge;
        bool ion;
        float speed;
        float enemySpeed; // along the aim, away from the player
    };
    // A single blaster flies at 600 and an ion shot at 500, both along the aim.
    const Case cases[] = {
        {"single", 0.3f, false, 600, 0},
        {"ion", 3, true, 500, 0},
        // The ion shot is not led: still 500 along the aim.
        {"ion at a target moving away", 3, true, 500, 400},
    };
    const Ogre::Vector3 muzzle = kStart + Ogre::Vector3(0, 0, 10);
    const Ogre::Vector3 offset(30, 0, 200);
    // The unit direction from the muzzle to the enemy at (30,0,200), about 8.5 degrees off the
    // facing.
    const Ogre::Vector3 aim = offset.normalisedCopy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshPlayer();
        StandInEnemy* enemy = enemyAt(muzzle + offset);
        // Along the aim, so that the direction to it stays the same through the step's physics.
        if (c.enemySpeed != 0)
            enemy->setLinearVelocity(aim * c.enemySpeed);
        player->charge = c.charge;
        step();
        ASSERT_EQ(c.ion ? 0 : 1, count<ShotBlaster>());
        ASSERT_EQ(c.ion ? 1 : 0, count<ShotIon>());
        SVShot* shot = shotsMade()[0];
        expectVector(aim * c.speed, shot->getLinearVelocity(), 1e-2f);
        expectVector(aim, shot->getOrientation() * Ogre::Vector3::UNIT_Z);
        // The scope sits 50 along the aim from the player's start point, not from the muzzle.
        expectVector(kStart + aim * 50, player->scopeNode->getPosition(), 1e-2f);
        expectVector(aim, player->scopeNode->getOrientation() * Ogre::Vector3::UNIT_Z);
    }
}

TEST_F(WeaponsTest, TheSpreadFansFromTheFacingEvenWhenLockedOn)
{
    const Ogre::Vector3 muzzle = kStart + Ogre::Vector3(0, 0, 10);
    const Ogre::Vector3 offset(30, 0, 200);
    enemyAt(muzzle + offset);
    // A charge of 2 lies in the spread band, and the chain of 3 must be cleared by firing.
    SVGameData::getSingleton()->energyChain = 3;
    player->charge = 2;
    step();
    const std::vector<SVShot*> shots = shotsMade();
    ASSERT_EQ(5u, shots.size());
    struct Fan {
        float turn;
        Ogre::Vector3 offset;
    };
    // Turns in radians about y, listed in the order the shots are made; each shot's velocity is
    // 500 along the facing turned by its entry, whatever the lock.
    const Fan fan[] = {{-0.1f, {-4, 0, 5}}, {-0.02f, {-2, 0, 7}}, {0, {0, 0, 10}}, {0.02f, {2, 0, 7}}, {0.1f, {4, 0, 5}}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Ogre::Quaternion q(Ogre::Radian(fan[i].turn), Ogre::Vector3::UNIT_Y);
        expectVector(q * Ogre::Vector3(0, 0, 500), shots[i]->getLinearVelocity(), 1e-2f);
        expectVector(q * Ogre::Vector3::UNIT_Z, shots[i]->getOrientation() * Ogre::Vector3::UNIT_Z);
    }
    // The scope still marks the enemy.
    expectVector(offset.normalisedCopy(), player->scopeNode->getOrientation() * Ogre::Vector3::UNIT_Z);
    EXPECT_EQ(0, SVGameData::getSingleton()->energyChain);
}

TEST_F(WeaponsTest, ThunderStartsOnlyWithAFullHundred)
{
    struct Case {
        float energy;
        bool starts;
        float left;
    };
    // Thunder costs exactly 100 energy: 100 leaves 0, 250 leaves 150, and 99.9 starts nothing and
    // keeps all its energy.
    const Case cases[] = {{100, true, 0}, {99.9f, false, 99.9f}, {250, true, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        freshPlayer();
        ActionTests::PlayedSounds sounds;
        TestSupport::LogCapture log;
        SVGameData::getSingleton()->energyChain = 4;
        player->energy = c.energy;
        player->charge = 0.2f;
        // Shot and special are held together: when thunder starts, the charge is cleared; when it
        // does not, the held shot only charges, so no shots are made and the chain of 4 stays.
        inputState.shot = true;
        inputState.special = true;
        step();
        EXPECT_FLOAT_EQ(c.left, player->energy);
        EXPECT_EQ(c.starts ? 1 : 0, sounds.count("thunder.mp3"));
        EXPECT_EQ(c.starts ? 1 : 0, log.count(kStartsThunder));
        EXPECT_EQ(c.starts ? 1 : 0, player->thunderMode);
        if (!c.starts) {
            EXPECT_TRUE(shotsMade().empty());
            EXPECT_EQ(4, SVGameData::getSingleton()->energyChain);
            continue;
        }
        EXPECT_EQ(0, player->charge);
        EXPECT_EQ(0, SVGameData::getSingleton()->energyChain);
        // Counted down once already by this step's update.
        EXPECT_NEAR(4.99f, player->thunderTime, 1e-5);
        EXPECT_NEAR(5.99f, player->invincibleTime, 1e-5);
        // The first salvo leaves in the same step.
        EXPECT_EQ(4, count<ShotFeather>());
    }
}

TEST_F(WeaponsTest, FeatherSalvosLeaveSidewaysEveryTenthOfASecond)
{
    player->energy = 100;
    inputState.special = true;
    step();
    inputState.special = false;
    const std::vector<SVShot*> first = shotsMade();
    ASSERT_EQ(4u, first.size());
    // The first salvo: two shots at positive yaw (70, 50) and two mirrored at negative yaw, each
    // at 350 and spawned 15 from the start point.
    const float yaws[] = {70, 50, -50, -70};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectVector(yawed(yaws[i]) * 350, first[i]->getLinearVelocity(), 1e-2f);
        expectVector(kStart + yawed(yaws[i]) * 15, first[i]->getPosition(), 4);
        // The first two are turned over: the same way, upside down.
        expectVector(i < 2 ? Ogre::Vector3::NEGATIVE_UNIT_Y : Ogre::Vector3::UNIT_Y,
                     first[i]->getOrientation() * Ogre::Vector3::UNIT_Y);
    }
    EXPECT_EQ(0, SVGameData::getSingleton()->energyChain);

    // A salvo whenever the shared cooldown has run out, until the five seconds are over.
    std::vector<int> salvoSteps;
    int made = 4;
    // 600 steps outlast the rest of the five seconds; each change in the world's shot counter must
    // be one salvo of exactly four shots.
    for (int i = 1; i <= 600; ++i) {
        step();
        const int now = world->shotCounter;
        if (now != made) {
            EXPECT_EQ(made + 4, now);
            salvoSteps.push_back(i);
            made = now;
        }
    }
    // After the first salvo, the bounds allow 40 to 50 more, 10 or 11 steps apart depending on
    // where the float countdown crosses zero.
    ASSERT_GE(salvoSteps.size(), 40u);
    EXPECT_LE(salvoSteps.size(), 50u);
    for (std::size_t i = 1; i < salvoSteps.size(); ++i) {
        const int gap = salvoSteps[i] - salvoSteps[i - 1];
        EXPECT_TRUE(gap == 10 || gap == 11) << gap;
    }
    // Once the time runs out, the thunder mode and time are both back at 0.
    EXPECT_EQ(0, player->thunderMode);
    EXPECT_EQ(0, player->thunderTime);
}

TEST_F(WeaponsTest, SpecialHeldThroughTheEndStartsThunderAgain)
{
    // 200 energy pays for two thunders: the first step takes 100.
    player->energy = 200;
    inputState.special = true;
    step();
    EXPECT_FLOAT_EQ(100, player->energy);
    int restart = 0;
    // Ends at the first step where energy drops below 100, which is when the second thunder has
    // taken its 100.
    for (int i = 1; i <= 700 && restart == 0; ++i) {
        const Ogre::Real thunderBefore = player->thunderTime;
        step();
        if (player->energy < 100) {
            restart = i;
            // In the first step that found the thunder time back at 0.
            EXPECT_LE(thunderBefore, 0.01f);
        }
    }
    // More than 490 steps: the first thunder ran its five seconds before the held special started
    // another.
    EXPECT_GT(restart, 490);
    EXPECT_FLOAT_EQ(0, player->energy);
    EXPECT_EQ(1, player->thunderMode);
}

TEST_F(WeaponsTest, HomingVolleysFromTheStock)
{
    struct Case {
        int stock;
        int fired;
        int left;
    };
    // A volley needs more than five in stock and takes at most ten: a stock of 5 fires none, 6 and
    // 10 fire all of it, and 14 fires ten and keeps four.
    const Case cases[] = {{5, 0, 5}, {6, 6, 0}, {10, 10, 0}, {14, 10, 4}};
    // Yaws of the shots in firing order, alternating sides in steps of 11 degrees out to 55 for
    // the tenth.
    const float yaws[] = {0, 11, -11, 22, -22, 33, -33, 44, -44, 55};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        freshPlayer();
        SVGameData::getSingleton()->energyChain = 6;
        player->homingStock = c.stock;
        // Just below zero, so the volley is due in this very step.
        player->homingCooldown = -0.001f;
        step();
        const std::vector<SVShot*> shots = shotsMade();
        ASSERT_EQ(std::size_t(c.fired), shots.size());
        EXPECT_EQ(c.left, player->homingStock);
        for (int k = 0; k < c.fired; ++k) {
            SCOPED_TRACE(k);
            ASSERT_NE(nullptr, dynamic_cast<ShotHoming*>(shots[k]));
            // Each homing shot flies at 200 along its yaw and is spawned 20 from the start point.
            expectVector(yawed(yaws[k]) * 200, shots[k]->getLinearVelocity(), 1e-2f);
            expectVector(kStart + yawed(yaws[k]) * 20, shots[k]->getPosition(), 3);
        }
        // The volley leaves the chain alone.
        EXPECT_EQ(6, SVGameData::getSingleton()->energyChain);
        // A volley shields the player for a second, counted down once already by this step.
        EXPECT_NEAR(c.fired > 0 ? 0.99f : 0, player->invincibleTime, 1e-5);
        if (c.stock > 10) {
            // Counted down once already by this step's update.
            EXPECT_NEAR(0.99f, player->homingCooldown, 1e-5);
            // Four left are not above five: no second volley.
            step(300);
            // The counter still equals the first volley, so 300 more steps made nothing.
            EXPECT_EQ(c.fired, world->shotCounter);
        }
    }
}

TEST_F(WeaponsTest, AVolleyWaitsHalfASecondAfterTheLastPickup)
{
    // Six pickups of 1.5 energy lead to a volley of six, as the check below shows.
    for (int i = 0; i < 6; ++i)
        player->addEnergy(1.5f);
    int steps = 0;
    Ogre::Real cooldownBefore = player->homingCooldown;
    while (shotsMade().empty() && steps < 100) {
        cooldownBefore = player->homingCooldown;
        step();
        ++steps;
    }
    EXPECT_EQ(6u, shotsMade().size());
    // The first step that found the cooldown below zero: the one after it went below.
    EXPECT_LT(cooldownBefore, 0);
    EXPECT_GE(cooldownBefore + 0.01f, 0);
    // About 51 steps: the half-second cooldown plus the step that first finds it below zero.
    EXPECT_NEAR(51, steps, 1);
}

TEST_F(WeaponsTest, VolleyShotsGoRoundTheEnemiesInFront)
{
    const Ogre::Vector3 muzzle = kStart + Ogre::Vector3(0, 0, 10);
    // Three in front, by alignment: enemy1 straight ahead, then enemy0, then enemy2.
    StandInEnemy* second = enemyAt(muzzle + Ogre::Vector3(20, 0, 300));
    StandInEnemy* first = enemyAt(muzzle + Ogre::Vector3(0, 0, 300));
    StandInEnemy* third = enemyAt(muzzle + Ogre::Vector3(-60, 0, 300));
    // A stock of 7 is more than the three targets, so the assignment must wrap around.
    player->homingStock = 7;
    player->homingCooldown = -1;
    step();
    const std::vector<SVShot*> shots = shotsMade();
    ASSERT_EQ(7u, shots.size());
    // Shots take the targets in turn and wrap after the third: first, second, third, first,
    // second, third, first.
    const Ogre::String order[] = {first->getName(), second->getName(), third->getName()};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(order[k % 3], dynamic_cast<ShotHoming*>(shots[k])->targetName) << k;
}

TEST_F(WeaponsTest, AnIonShotBlocksTheVolleyForASecond)
{
    player->homingStock = 6;
    player->homingCooldown = -1;
    // A charge of 3 fires the ion shot in the same step the volley was due, and the volley is held
    // back.
    player->charge = 3;
    step();
    ASSERT_EQ(1, count<ShotIon>());
    EXPECT_EQ(0, count<ShotHoming>());
    int steps = 0;
    while (count<ShotHoming>() == 0 && steps < 200) {
        step();
        ++steps;
    }
    EXPECT_EQ(6, count<ShotHoming>());
    // About 100 steps of 0.01, one second, before the six homing shots leave.
    EXPECT_NEAR(100, steps, 2);
}

TEST_F(WeaponsTest, ADeadPlayerNeitherChargesNorFires)
{
    // With hp 0 and a death timer running, held input neither grows the charge nor counts the fire
    // cooldown down, and the later release fires nothing.
    player->hp = 0;
    player->deathTimer = 5;
    player->charge = 0.5f;
    player->fireCooldown = 0.2f;
    inputState.shot = true;
    step(10);
    EXPECT_FLOAT_EQ(0.5f, player->charge);
    EXPECT_FLOAT_EQ(0.2f, player->fireCooldown);
    inputState.shot = false;
    step(30);
    EXPECT_TRUE(shotsMade().empty());
}
