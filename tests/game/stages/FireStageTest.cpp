/*
 * Drives the Fire stage's rules one step at a time by setting its elapsed time and the game score,
 * then counts the `EnemyBoss` actors that appear in the world's enemy index. The first wave needs
 * ten seconds of play and a created player. Each later wave follows from the score band and is
 * sent at most once, as `onceFlags` records. A wave waits until the bosses of the previous wave
 * have left the index. Above the clear mark the stage clears, hides its bosses behind the fade and
 * hands over to the result listener ten seconds later.
 */
#include "game/actors/enemies/EnemyBoss.h"
#include "game/rules/StageRules.h"
#include "game/scenes/SVResultFrameListener.h"
#include "game/stages/SVStageBossFrameListener.h"
#include "game/stages/StageTables.h"
#include "tests/game/rules/ScriptedRandom.h"
#include "tests/game/stages/StageFixture.h"

#include <OgreOverlay.h>
#include <OgreOverlayManager.h>

#include <cmath>

using namespace Solvane;
using namespace StageTests;

namespace {

class FireStageTest : public StageFixture {
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        // A fresh boss stage listener for each test, built by the stage fixture.
        fire = build<SVStageBossFrameListener>();
    }
    void setScore(int score) { SVGameData::getSingleton()->score = score; }
    // One step of the stage's rules with a frame of `dt`; it returns false once the stage hands
    // over.
    bool rules(float dt = 0) { return fire->stageRules(frame(dt)); }
    std::vector<EnemyBoss*> bosses() { return enemiesOf<EnemyBoss>(); }
    // The bosses leave the enemy index, as dead ones do when they are removed.
    void removeBosses()
    {
        // The names are gathered first, because `removeObject` changes `world->enemies` while the
        // loop would still walk it.
        std::vector<Ogre::String> names;
        for (const auto& entry : world->enemies)
            names.push_back(entry.first);
        for (const Ogre::String& name : names)
            world->removeObject(name);
    }
    bool fadeShown() { return Ogre::OverlayManager::getSingleton().getByName("action/fade")->isVisible(); }

    SVStageBossFrameListener* fire = nullptr;
    // Counts the random draws; the first test expects none from this stage.
    ScriptedRandom random;
};

TEST_F(FireStageTest, FirstWaveWaitsForTenSecondsAndThePlayer)
{
    fire->introTime = 0;
    fire->playerCreated = true;
    // The intro is over and `playerCreated` is set, yet no character exists, so even 20 s of play
    // sends nothing.
    fire->elapsedTime = 20;
    ASSERT_TRUE(rules());
    EXPECT_TRUE(bosses().empty()) << "no player yet";

    world->createMyCharacter(Ogre::Vector3(0, 0, -350), Ogre::Quaternion::IDENTITY);
    // Just short of the ten seconds.
    fire->elapsedTime = 9.99f;
    ASSERT_TRUE(rules());
    EXPECT_TRUE(bosses().empty());

    // Exactly 10 s is enough: the wait is not strict.
    fire->elapsedTime = 10;
    ASSERT_TRUE(rules());
    const std::vector<EnemyBoss*> wave = bosses();
    ASSERT_EQ(wave.size(), 8u);
    EXPECT_TRUE(fire->onceFlags[0]);
    EXPECT_EQ(fire->level, 0);
    // 45° apart on a ring of radius 100 around (0, 30, 200), the first at +Z.
    int onRing = 0;
    for (EnemyBoss* boss : wave) {
        const Ogre::Vector3 offset = boss->getPosition() - Ogre::Vector3(0, 30, 200);
        EXPECT_NEAR(offset.length(), 100, 0.01);
        EXPECT_EQ(boss->level, 0);
        const float degrees = std::atan2(offset.x, offset.z) * Ogre::Math::fRad2Deg;
        // Adding 360 turns the negative angles from `atan2` positive; a step near 0 or near 45
        // accepts float error either side of a multiple of 45°.
        const float step = std::fmod(degrees + 360, 45.0f);
        onRing += step < 0.01f || step > 44.99f;
        EXPECT_TRUE(boss->getOrientation().equals(Ogre::Quaternion(Ogre::Radian(3.14f), Ogre::Vector3::UNIT_Y),
                                                  Ogre::Radian(1e-4)));
    }
    EXPECT_EQ(onRing, 8);
    // The first boss in the index stands at +Z, 100 units out from the ring's centre.
    EXPECT_LT(world->enemies.begin()->second->getPosition().distance(Ogre::Vector3(0, 30, 300)), 0.01f);

    ASSERT_TRUE(rules());
    EXPECT_EQ(bosses().size(), 8u) << "each wave comes once";
    EXPECT_EQ(random.draws(), 0u) << "the Fire stage draws nothing of its own";
}

TEST_F(FireStageTest, ScoreJumpSendsTheWaveOfItsBandOnly)
{
    // Sends the first wave at 10 s, which is then removed so the score alone decides the next
    // wave.
    startPlay(10);
    ASSERT_TRUE(rules());
    removeBosses();
    // A score of 130 falls in the band of wave 2, so wave 1 is skipped.
    setScore(130);
    ASSERT_TRUE(rules());
    const std::vector<EnemyBoss*> wave = bosses();
    ASSERT_EQ(wave.size(), 2u);
    EXPECT_EQ(fire->level, 2);
    EXPECT_FALSE(fire->onceFlags[1]) << "wave 1 is never sent";
    EXPECT_TRUE(fire->onceFlags[2]);
    for (EnemyBoss* boss : wave) {
        EXPECT_EQ(boss->level, 2);
        EXPECT_EQ(boss->getPosition().y, -50);
    }

    removeBosses();
    // 140 reaches wave 3: a single boss.
    setScore(140);
    ASSERT_TRUE(rules());
    ASSERT_EQ(bosses().size(), 1u);
    EXPECT_LT(bosses()[0]->getPosition().distance(Ogre::Vector3(0, -100, 300)), 0.01f);
    EXPECT_EQ(bosses()[0]->level, 3);
}

// A boss that is still dying stays in the enemy index; the next wave waits for it, since a
// point of its ring next to the dying boss would be dropped and the wave would come short.
TEST_F(FireStageTest, NextWaveWaitsUntilNoBossOfTheLastIsLeft)
{
    startPlay(10);
    ASSERT_TRUE(rules());
    ASSERT_EQ(bosses().size(), 8u);
    // All but the one at (0, 30, 300) are gone; that one lies within 25 units of a point of the
    // next ring.
    std::vector<Ogre::String> gone;
    for (const auto& entry : world->enemies) {
        // Keeps only the boss within a unit of (0, 30, 300).
        if (entry.second->getPosition().distance(Ogre::Vector3(0, 30, 300)) > 1)
            gone.push_back(entry.first);
    }
    for (const Ogre::String& name : gone)
        world->removeObject(name);
    ASSERT_EQ(bosses().size(), 1u);

    // A score in the band of wave 1, which waits for the remaining boss over three half-second
    // steps.
    setScore(80);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(rules(0.5f));
    EXPECT_EQ(bosses().size(), 1u);
    EXPECT_FALSE(fire->onceFlags[1]);

    // With the last boss gone, the whole wave comes on the next step.
    removeBosses();
    ASSERT_TRUE(rules());
    EXPECT_TRUE(fire->onceFlags[1]);
    const std::vector<EnemyBoss*> wave = bosses();
    ASSERT_EQ(wave.size(), 4u) << "the whole wave";
    for (EnemyBoss* boss : wave)
        EXPECT_EQ(boss->level, 1);
}

TEST_F(FireStageTest, ClearComesStrictlyAboveTheMarkAndTheResultTenSecondsLaterOnce)
{
    startPlay(10);
    ASSERT_TRUE(rules());
    removeBosses();
    // Marks waves 1 to 3 as sent, so the high scores below send no wave.
    fire->onceFlags[1] = fire->onceFlags[2] = fire->onceFlags[3] = true;

    // Equal to the mark: no clear yet.
    setScore(100000);
    ASSERT_TRUE(rules(0.5f));
    EXPECT_FALSE(fire->onceFlags[stages::kFireClearedMarker]);
    EXPECT_EQ(fire->clearTimer, 0);

    setScore(100001);
    ASSERT_TRUE(rules(0.5f));
    EXPECT_TRUE(fire->onceFlags[stages::kFireClearedMarker]);
    EXPECT_EQ(fire->clearTimer, 10) << "counted down from the next frame";
    EXPECT_EQ(fire->level, rules::kBossWaveNone);
    EXPECT_TRUE(fadeShown());
    EXPECT_TRUE(bosses().empty());

    // Frames of half a second: the timer reads -0.5 in the 21st frame after the clear.
    int frames = 0;
    while (rules(0.5f)) {
        ++frames;
        ASSERT_LT(frames, 100);
    }
    // The loop counts the 20 steps that went on, as the timer runs 9.5, 9, …, 0; the 21st step
    // takes it to -0.5 and returns false.
    EXPECT_EQ(frames + 1, 21);
    EXPECT_NEAR(fire->clearTimer, -0.5f, 1e-4);
    EXPECT_TRUE(fire->onceFlags[stages::kFireResultMarker]);
    SVFrameListener* result = SVGameData::getSingleton()->nextListener;
    EXPECT_NE(dynamic_cast<SVResultFrameListener*>(result), nullptr);
    // The play was recorded for the Fire stage.
    EXPECT_EQ(SVGameData::getSingleton()->bestScore[3], 100001);

    // Later steps go on and leave the same result listener.
    EXPECT_TRUE(rules(0.5f)) << "the result comes once";
    EXPECT_EQ(SVGameData::getSingleton()->nextListener, result);
}

TEST_F(FireStageTest, WholeFrameEndsWithTheResult)
{
    startPlay(10);
    setScore(200000);
    ASSERT_TRUE(fire->frameEnded(frame(0)));
    // Play starts at 10 s and the first 1 s frame clears the stage. The timer then runs from 10
    // down to -1 over eleven frames, so the result comes at 10 + 11 = 21 s.
    while (fire->frameEnded(frame(1)))
        ASSERT_LT(fire->elapsedTime, 30);
    EXPECT_NEAR(fire->elapsedTime, 21, 1e-3);
    EXPECT_NE(dynamic_cast<SVResultFrameListener*>(SVGameData::getSingleton()->nextListener), nullptr);
}

}
