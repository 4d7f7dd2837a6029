/*
 * Checks the stage select scene by opening it over a written save file and driving it frame by
 * frame with faked keys and touches. The save totals decide how many of the five entries show, and
 * the last shown entry caps every move. A 0.5 s lock-out set on opening keeps Z and OK from
 * starting a stage, and each keyboard move renews it. Starting a stage ends the scene's frame and
 * leaves the stage's listener in the game data's next listener, which each test deletes itself.
 */
#include "game/scenes/SVStageSelectFrameListener.h"
#include "game/stages/SVStage0FrameListener.h"
#include "game/stages/SVStage1FrameListener.h"
#include "game/stages/SVStage2FrameListener.h"
#include "game/stages/SVStageBossFrameListener.h"
#include "game/stages/SVTimeAttackFrameListener.h"
#include "platform/fake/FakeAudio.h"
#include "tests/game/stages/StageFixture.h"
#include "tests/support/LogCapture.h"

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include <string>
#include <typeinfo>
#include <vector>

using namespace Solvane;
using namespace StageTests;

namespace {

// Save text under which all five entries show, so Down can reach entry 4 and start Time Attack.
const char* const kEverythingOpen = "0\n100000\n0\n100000\n0\n100000\n0\n100000\n0\n0\n";

// Builds the select scene on the camera and scene manager of the action fixture, and keeps it in
// `select` so that it can be torn down early.
class StageSelectSceneTest : public ActionTests::ActionFixture {
protected:
    void TearDown() override
    {
        // The scene goes first, while the fixture's scene manager and overlays still exist to take
        // back what it made.
        select.reset();
        ActionFixture::TearDown();
    }
    SVStageSelectFrameListener* open(const std::string& saveFile)
    {
        // An empty save text writes nothing, so callers that want no save remove the file before
        // they call this.
        if (!saveFile.empty())
            TestSupport::writeFile(scratch.file("save.dat"), saveFile);
        select = std::make_unique<SVStageSelectFrameListener>(nullptr, camera);
        select->createScene(sceneManager());
        return select.get();
    }
    Ogre::OverlayElement* element(const std::string& name)
    {
        return Ogre::OverlayManager::getSingleton().getOverlayElement(name);
    }
    Ogre::OverlayElement* entry(int i) { return element("stage_select/stage" + std::to_string(i)); }
    void touchMiddleOf(Ogre::OverlayElement* e)
    {
        // Touch slot 3 is put on the element's centre: for example, left 100 and width 40 give an
        // x of 120.
        touchPoints[3] = TouchPoint{float(e->getLeft() + e->getWidth() / 2), float(e->getTop() + e->getHeight() / 2)};
    }
    // Frames of `dt` until the scene ends or `limit` frames have run; the count of frames that
    // went on.
    int runUntilEnd(float dt, int limit)
    {
        // Returns the index of the first frame that ended the scene, which equals the number of
        // frames that kept it going, or `limit` if none ended it.
        for (int i = 0; i < limit; ++i) {
            if (!select->frameEnded(frame(dt)))
                return i;
        }
        return limit;
    }
    // Set by the scene when a stage starts. The tests own it, so they delete it and clear it
    // again.
    SVFrameListener* next() { return SVGameData::getSingleton()->nextListener; }

    std::unique_ptr<SVStageSelectFrameListener> select;
};

TEST_F(StageSelectSceneTest, OpensTheEntriesTheTotalsUnlock)
{
    struct Case {
        const char* saveFile;
        int shown;
        const char* firstCaption;
        const char* lastShownCaption;
    };
    // `shown` counts the visible entries from entry 0; the captions are checked on the first entry
    // and on the last shown entry.
    const Case cases[] = {
        {"", 1, "Water 0%  Best : 0", "Water 0%  Best : 0"},
        {"1500\n20001\n0\n0\n0\n0\n0\n0\n0\n0\n", 2, "Water 20%  Best : 1500", "Earth 0%  Best : 0"},
        {"0\n60000\n0\n50000\n0\n0\n0\n0\n0\n0\n", 2, "Water 60%  Best : 0", "Earth 50%  Best : 0"},
        {"9000\n250000\n0\n100000\n0\n100000\n0\n99999\n77\n0\n", 4, "Water 100%  Best : 9000", "Fire 99%  Best : 0"},
        {"0\n100000\n0\n100000\n0\n100000\n0\n100000\n4321\n12\n", 5, "Water 100%  Best : 0", "Life  Best : 4321"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveFile);
        // Without this, the empty case would read the save file left by the case before it.
        std::remove(scratch.file("save.dat").c_str());
        SVGameData::getSingleton()->score = 500;  // left from a play: the scene clears it
        open(c.saveFile);
        EXPECT_EQ(SVGameData::getSingleton()->score, 0);
        // The lock-out a freshly opened scene starts with.
        EXPECT_EQ(select->cooldown, 0.5f);
        EXPECT_TRUE(Ogre::OverlayManager::getSingleton().getByName("stage_select/display")->isVisible());
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(select->entries[i], entry(i));
            EXPECT_EQ(entry(i)->isVisible(), i < c.shown) << i;
            // Before any move, every entry has the plain colour, the first one too.
            EXPECT_EQ(entry(i)->getColour(), Ogre::ColourValue(0.5f, 0.5f, 0.6f, 1)) << i;
        }
        EXPECT_EQ(entry(0)->getCaption(), c.firstCaption);
        EXPECT_EQ(entry(c.shown - 1)->getCaption(), c.lastShownCaption);
        select.reset();
    }
}

TEST_F(StageSelectSceneTest, HighlightFollowsDownAndUpAndZStartsTheStage)
{
    struct Case {
        int downs;
        int ups;
        const std::type_info* stage;
    };
    // Seven downs still end at Time Attack, because Down stops at the last entry; Up stops at
    // entry 0 in the same way, so one down and three ups give Water.
    const Case cases[] = {
        {0, 0, &typeid(SVStage0FrameListener)},   {1, 0, &typeid(SVStage1FrameListener)},
        {2, 0, &typeid(SVStage2FrameListener)},   {3, 0, &typeid(SVStageBossFrameListener)},
        {4, 0, &typeid(SVTimeAttackFrameListener)}, {7, 0, &typeid(SVTimeAttackFrameListener)},
        {3, 1, &typeid(SVStage2FrameListener)},   {1, 3, &typeid(SVStage0FrameListener)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.downs) + " down, " + std::to_string(c.ups) + " up");
        open(kEverythingOpen);
        // Each tap holds the key for exactly one 0.25 s frame and then lets go, so one tap is one
        // move.
        auto tap = [&](OIS::KeyCode key) {
            keyboard.press(key);
            ASSERT_TRUE(select->frameEnded(frame(0.25f)));
            keyboard.releaseAll();
        };
        ASSERT_TRUE(select->frameEnded(frame(0.5f)));  // the start's lock-out runs out
        for (int i = 0; i < c.downs; ++i)
            tap(OIS::KC_DOWN);
        for (int i = 0; i < c.ups; ++i)
            tap(OIS::KC_UP);
        const int selected = select->selected;
        for (int i = 0; i < 5; ++i) {
            const Ogre::ColourValue expected =
                i == selected ? Ogre::ColourValue(0, 0, 0.1f, 1) : Ogre::ColourValue(0.5f, 0.5f, 0.6f, 1);
            EXPECT_EQ(entry(i)->getColour(), expected) << i;
        }
        keyboard.press(OIS::KC_Z);
        // Z ends the scene's frame once a stage starts.
        EXPECT_FALSE(select->frameEnded(frame(0.25f)));
        keyboard.releaseAll();
        ASSERT_NE(next(), nullptr);
        EXPECT_EQ(typeid(*next()), *c.stage);
        // Cleared, so that the next case's `ASSERT_NE` sees only the stage that case starts.
        delete next();
        SVGameData::getSingleton()->nextListener = nullptr;
        select.reset();
    }
}

TEST_F(StageSelectSceneTest, ZHeldFromTheTitleStartsWaterOnceTheLockOutIsOver)
{
    open(kEverythingOpen);
    keyboard.press(OIS::KC_Z);
    // Frames of 0.1 s: the lock-out of 0.5 s holds for the first four frames at least (sums of
    // 0.1 fall a hair either side of 0.5).
    const int frames = runUntilEnd(0.1f, 20);
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 5);
    ASSERT_NE(next(), nullptr);
    EXPECT_EQ(typeid(*next()), typeid(SVStage0FrameListener));
}

TEST_F(StageSelectSceneTest, DownAndZTogetherMoveWithoutStarting)
{
    open(kEverythingOpen);
    ASSERT_TRUE(select->frameEnded(frame(0.5f)));
    // Capture starts after the lock-out frame, so the log holds only the moves.
    TestSupport::LogCapture log;
    keyboard.press(OIS::KC_Z);
    keyboard.press(OIS::KC_DOWN);
    // With Down and Z pressed in the same frame, the move wins.
    EXPECT_TRUE(select->frameEnded(frame(0.05f)));
    EXPECT_EQ(select->selected, 1);
    EXPECT_FALSE(inputState.down) << "a move takes its key";
    EXPECT_EQ(next(), nullptr);
    // Both held: every move renews the lock-out, so nothing starts until Down is let go.
    EXPECT_EQ(runUntilEnd(0.05f, 40), 40);
    EXPECT_EQ(select->selected, 4);
    // Each move said once, the last entry's too, however long Down stays on it.
    const std::vector<std::string> moves = {"Stage select: Earth highlighted", "Stage select: Air highlighted",
                                            "Stage select: Fire highlighted", "Stage select: Life highlighted"};
    // No line for the frames where Down pushes against the last entry.
    EXPECT_EQ(log.lines, moves);
    keyboard.release(OIS::KC_DOWN);
    // Once Down is up, the lock-out renewed by the last move runs out within five 0.05 s frames,
    // and Z starts entry 4.
    EXPECT_LE(runUntilEnd(0.05f, 10), 5);
    ASSERT_NE(next(), nullptr);
    EXPECT_EQ(typeid(*next()), typeid(SVTimeAttackFrameListener));
}

TEST_F(StageSelectSceneTest, DownStopsAtTheLastOpenEntry)
{
    // Totals that open two entries, Water and Earth.
    open("0\n20001\n0\n0\n0\n0\n0\n0\n0\n0\n");
    TestSupport::LogCapture log;
    keyboard.press(OIS::KC_DOWN);
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(select->frameEnded(frame(0.1f)));
    // Held past entry 1, it stays on Earth and logs Earth only once.
    EXPECT_EQ(select->selected, 1);
    EXPECT_EQ(log.lines, std::vector<std::string>{"Stage select: Earth highlighted"});

    select.reset();
    std::remove(scratch.file("save.dat").c_str());
    // No save: only Water shows.
    open("");
    log.lines.clear();
    // Down is still pressed from the first half, since nothing released it.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(select->frameEnded(frame(0.1f)));
    EXPECT_EQ(select->selected, 0) << "with Water alone, Down steps back off the hidden entry";
    EXPECT_EQ(entry(0)->getColour(), Ogre::ColourValue(0, 0, 0.1f, 1));
    EXPECT_EQ(log.countContaining("highlighted"), 0) << "the highlight never left Water";
}

TEST_F(StageSelectSceneTest, EscapeEndsTheProgramEvenDuringTheLockOut)
{
    open(kEverythingOpen);
    keyboard.press(OIS::KC_ESCAPE);
    // Escape ends the frame at once, with no next listener, while the lock-out from opening still
    // holds.
    EXPECT_FALSE(select->frameEnded(frame(0.1f)));
    EXPECT_EQ(next(), nullptr);
    EXPECT_TRUE(inputState.escape);
}

TEST_F(StageSelectSceneTest, TouchesHighlightOpenEntriesAndOkStarts)
{
    open("0\n50001\n0\n50001\n0\n0\n0\n0\n0\n0\n");  // three entries open
    TestSupport::LogCapture log;
    // Entry 2 is touched in the first frame, well inside the lock-out.
    touchMiddleOf(entry(2));
    ASSERT_TRUE(select->frameEnded(frame(0.1f)));
    EXPECT_EQ(select->selected, 2) << "a touch is not locked out";
    EXPECT_EQ(log.count("Stage select: Air highlighted"), 1);
    // Each touch is cleared first, so only the new touch point counts.
    touchPoints.clear();
    touchMiddleOf(entry(4));
    ASSERT_TRUE(select->frameEnded(frame(0.1f)));
    EXPECT_EQ(select->selected, 2) << "a hidden entry takes no touch";

    touchPoints.clear();
    touchMiddleOf(element("stage_select/ok"));
    ASSERT_TRUE(select->frameEnded(frame(0.1f))) << "OK waits for the lock-out too";
    // The frames so far sum to 0.3 s, under the 0.5 s lock-out, and this 0.3 s frame carries the
    // time past it, so OK starts entry 2's stage.
    EXPECT_FALSE(select->frameEnded(frame(0.3f)));
    ASSERT_NE(next(), nullptr);
    EXPECT_EQ(typeid(*next()), typeid(SVStage2FrameListener));
}

TEST_F(StageSelectSceneTest, LeavingHidesTheMenuAndEndsTheTitleMusic)
{
    SoundManager& sound = SoundManager::getSingleton();
    // The fake audio system records channels, and the `playing` lambda counts the ones that play.
    Audio::Fake::FakeSystem* audio = Audio::Fake::current();
    ASSERT_NE(audio, nullptr);
    auto playing = [&] {
        int n = 0;
        for (const Audio::Fake::ChannelRecord& c : audio->channels)
            n += c.playing;
        return n;
    };
    // The title's looped music, started before the scene opens.
    sound.PlaySound(sound.CreateLooped2DSound("001.mp3"), nullptr, nullptr);
    ASSERT_EQ(playing(), 1);
    open("");
    ASSERT_TRUE(select->frameEnded(frame(0.1f)));
    EXPECT_EQ(playing(), 1) << "the title's music plays on";
    // Destroying the scene is what stops the title music and hides the menu.
    select.reset();
    EXPECT_EQ(playing(), 0);
    EXPECT_FALSE(Ogre::OverlayManager::getSingleton().getByName("stage_select/display")->isVisible());

    // Never shown: leaving is harmless.
    EXPECT_NO_THROW(SVStageSelectFrameListener(nullptr, camera));
}

}
