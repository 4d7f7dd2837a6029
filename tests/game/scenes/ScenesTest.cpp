/*
 * Tests the base frame listener (input polling, window closes and signals, debug camera keys, the
 * statistics overlay, the fade curtain), the title scene and the result scene on a headless Ogre
 * with a fake keyboard and touch points. SceneTest's SetUp ensures the process-wide singletons
 * exist and resets input flags, touches and game data, so each test starts from a quiet frame;
 * TearDown detaches the devices and frees any listener a scene left in nextListener. Scenes
 * advance only through frameEnded with chosen frame times, and tests read captions, visibility and
 * the manual alpha of texture units. A false return means the scene ended, with nextListener
 * naming the successor or null when the program is to end.
 */
#include "game/scenes/SVDebugText.h"
#include "game/scenes/SVFrameListener.h"
#include "game/SVGameData.h"
#include "game/input/SVInputDevices.h"
#include "game/input/SVInputState.h"
#include "game/scenes/SVOpeningFrameListener.h"
#include "game/scenes/SVResultFrameListener.h"
#include "game/scenes/SVStageSelectFrameListener.h"
#include "game/input/TouchPoint.h"
#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakeWindow.h"
#include "sound/SoundManager.h"
#include "tests/game/input/FakeInputDevices.h"
#include "tests/game/scenes/FrameEvent.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <Ogre.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace Solvane;

namespace {

using GameTests::frame;

Ogre::OverlayElement* element(const char* name) {
    return Ogre::OverlayManager::getSingleton().getOverlayElement(name);
}

Ogre::Overlay* overlay(const char* name) { return Ogre::OverlayManager::getSingleton().getByName(name); }

// The manual alpha a scene gave the picture of an overlay element.
float manualAlpha(const char* elementName) {
    // alphaArg2 holds the manual alpha a scene set in the blend mode of the element's first
    // texture unit.
    return firstTextureUnit(element(elementName))->getAlphaBlendMode().alphaArg2;
}

// Touches the middle of an element (relative metrics at the top level).
void touchMiddleOf(const char* name, std::uint32_t id = 7) {
    Ogre::OverlayElement* e = element(name);
    // Touch points use relative screen metrics: an element at left 0.8 and width 0.1 is touched at
    // x = 0.85. The same id replaces an earlier touch.
    touchPoints[id] = TouchPoint{float(e->getLeft() + e->getWidth() / 2), float(e->getTop() + e->getHeight() / 2)};
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One headless Ogre serves the whole process, so overlays and the scene manager carry over
        // between tests.
        ogre = &TestSupport::HeadlessOgre::get();
        // Particle systems attached to a node need the controller manager.
        if (!Ogre::ControllerManager::getSingletonPtr())
            new Ogre::ControllerManager();
        if (!SVDebugText::getSingletonPtr())
            new SVDebugText();  // lives until the process ends, as in the game
        // Discards lines left by an earlier test.
        SVDebugText::getSingleton().takeDebugText();
        Ogre::SceneManager* sm = ogre->sceneManager();
        // Camera names must be unique in the scene manager, so later tests reuse the first test's
        // camera.
        camera = sm->hasCamera("SceneTestCam") ? sm->getCamera("SceneTestCam") : sm->createCamera("SceneTestCam");
        SVInputDevices::get().useDevices(&keyboard, nullptr);
        resetInputState();
        touchPoints.clear();
        SVGameData::getSingleton()->reset();
    }
    void TearDown() override {
        SVInputDevices::get().useDevices(nullptr, nullptr);
        touchPoints.clear();
        resetInputState();
        // A scene that ends hands a new listener to the game data; nothing else frees it.
        delete SVGameData::getSingleton()->nextListener;
        SVGameData::getSingleton()->nextListener = nullptr;
    }

    // The result scene writes save.dat into this directory.
    TestSupport::ScratchDir scratch;
    TestSupport::HeadlessOgre* ogre = nullptr;
    Ogre::Camera* camera = nullptr;
    TestSupport::FakeKeyboard keyboard;
};

using FrameListenerTest = SceneTest;

TEST_F(FrameListenerTest, PollRewritesFlagsFromKeysTouchesAndJoystick) {
    TestSupport::FakeJoyStick joystick(2, 2);
    SVInputDevices::get().useDevices(&keyboard, &joystick);
    SVFrameListener listener(nullptr, camera);

    // Replaced rather than kept, so each poll rewrites every flag from the devices.
    inputState.space = true;  // set elsewhere since the last poll: replaced
    keyboard.press(OIS::KC_UP);
    keyboard.press(OIS::KC_X);
    ASSERT_TRUE(listener.frameEnded(frame(0.1f)));
    EXPECT_TRUE(inputState.up);
    EXPECT_TRUE(inputState.special);
    EXPECT_FALSE(inputState.space);
    EXPECT_FALSE(inputState.shot);
    // The poll captured the keyboard at least once.
    EXPECT_GT(keyboard.captures, 0);

    keyboard.releaseAll();
    touchMiddleOf("control/shot");
    // Axis 1 at −1001 reads as left and button 1 as special, alongside the touch on the shot
    // control.
    joystick.state().mAxes[1].abs = -1001;
    joystick.state().mButtons[1] = true;
    ASSERT_TRUE(listener.frameEnded(frame(0.1f)));
    EXPECT_TRUE(inputState.shot);
    EXPECT_TRUE(inputState.left);
    EXPECT_TRUE(inputState.special);
    // Up was released, so the rewritten flags drop it.
    EXPECT_FALSE(inputState.up);

    touchPoints.clear();
    joystick.state().mAxes[1].abs = 0;
    joystick.state().mButtons[1] = false;
    // Touching the close button sets escape.
    touchMiddleOf("system/close");
    ASSERT_TRUE(listener.frameEnded(frame(0.1f)));
    EXPECT_TRUE(inputState.escape);
    EXPECT_FALSE(inputState.shot);
}

// A signal to end (a desktop that logs out, Ctrl+C, a closed terminal) is a close of the window.
TEST_F(FrameListenerTest, ClosedWindowOrASignalEndsTheSceneWithEscape) {
    Platform::Fake::reset();
    ASSERT_TRUE(Platform::registerWindowClass("SceneTestWindow", &Platform::defaultWindowProcedure));
    struct Case {
        const char* name;
        int signal;  // 0: the window is closed
    };
    const Case cases[] = {{"window closed", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInputState();
        Platform::Window* window = Platform::createWindow("SceneTestWindow", "test", 0, 0, 640, 480);
        ASSERT_NE(window, nullptr);
        SVInputDevices::get().useDevices(&keyboard, nullptr, window);
        // Makes a signal close the windows, so a signal takes the same path as a close message.
        Platform::closeWindowsOnSignals();
        {
            SVFrameListener listener(nullptr, camera);
            EXPECT_TRUE(listener.frameEnded(frame(0.1f)));
            if (c.signal) {
                raise(c.signal);
            } else {
                Platform::Message close;
                close.window = window;
                close.kind = Platform::MessageKind::Close;
                Platform::dispatchMessage(close);
            }
            // The frame after the close returns false with escape set and no successor, which ends
            // the program.
            EXPECT_FALSE(listener.frameEnded(frame(0.1f)));
            EXPECT_TRUE(inputState.escape);
            EXPECT_EQ(SVGameData::getSingleton()->nextListener, nullptr);
        }
        // Clears the recorded signal so that the next case starts unclosed.
        Platform::forgetClosingSignal();
        // Devices are set back without the window, which the next case replaces.
        SVInputDevices::get().useDevices(&keyboard, nullptr);
    }
    Platform::Fake::reset();
}

// A turn to portrait holds escape: no later poll, with no key down, takes it back.
TEST_F(FrameListenerTest, HeldEscapeOutlivesEveryPoll) {
    SVFrameListener listener(nullptr, camera);
    // holdEscape sets escape outside the devices; each poll must keep it even with no key down.
    holdEscape();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(listener.frameEnded(frame(0.1f)));
        EXPECT_TRUE(inputState.escape);
    }
}

TEST_F(FrameListenerTest, JoystickWithoutButtonsOrAxesIsHarmless) {
    TestSupport::FakeJoyStick bare(0, 0);
    SVInputDevices::get().useDevices(&keyboard, &bare);
    SVFrameListener listener(nullptr, camera);
    EXPECT_TRUE(listener.frameEnded(frame(0.1f)));
    // A joystick with no buttons or axes adds no flag and does not fail the poll.
    EXPECT_FALSE(inputState.up || inputState.shot || inputState.special);
}

TEST_F(FrameListenerTest, DebugCameraKeysMoveAndPitchTheCamera) {
    SVFrameListener listener(nullptr, camera);
    struct Case { OIS::KeyCode key; float dt; Ogre::Vector3 move; float pitchDegrees; };
    const Case cases[] = {
        {OIS::KC_K, 0.1f, {5, 0, 0}, 0},
        {OIS::KC_H, 0.1f, {-5, 0, 0}, 0},
        {OIS::KC_J, 0.1f, {0, 0, 5}, 0},
        {OIS::KC_U, 0, {0, 0, -0.5f}, 0},  // a frame of no time moves half a unit
        {OIS::KC_Y, 0.1f, {0, 0, 0}, 5},
        {OIS::KC_I, 0.1f, {0, 0, 0}, -5},
    };
    for (const Case& c : cases) {
        // Each case starts from the origin facing −z, so moves and pitches do not add up.
        placeCamera(camera, Ogre::Vector3::ZERO, Ogre::Vector3(0, 0, -1), 5);
        keyboard.releaseAll();
        keyboard.press(c.key);
        listener.frameEnded(frame(c.dt));
        const Ogre::Vector3 at = camera->getDerivedPosition();
        EXPECT_NEAR(at.x, c.move.x, 1e-4) << c.key;
        EXPECT_NEAR(at.y, c.move.y, 1e-4) << c.key;
        EXPECT_NEAR(at.z, c.move.z, 1e-4) << c.key;
        const Ogre::Vector3 facing = camera->getDerivedDirection();
        // For a unit direction, the arcsine of its y component is the pitch.
        EXPECT_NEAR(Ogre::Math::ASin(facing.y).valueDegrees(), c.pitchDegrees, 1e-3) << c.key;
    }
    keyboard.releaseAll();
}

TEST_F(FrameListenerTest, HeldFTogglesTheStatisticsOnceASecond) {
    SVFrameListener listener(nullptr, camera);
    Ogre::Overlay* debug = overlay("Core/DebugOverlay");
    ASSERT_NE(debug, nullptr);
    EXPECT_FALSE(debug->isVisible());

    keyboard.press(OIS::KC_F);
    std::vector<bool> visible;
    for (int i = 0; i < 25; ++i) {
        // 25 frames of 0.1 s span 2.5 s of F held.
        listener.frameEnded(frame(0.1f));
        visible.push_back(debug->isVisible());
    }
    // Shown on the first frame, hidden about a second later, shown again a second after.
    EXPECT_TRUE(visible[0]);
    EXPECT_TRUE(visible[8]);
    EXPECT_FALSE(visible[12]);
    EXPECT_TRUE(visible[24]);
    // Counts frame-to-frame changes: one hide near 1 s and one show near 2 s make two.
    int toggles = 0;
    for (size_t i = 1; i < visible.size(); ++i)
        toggles += visible[i] != visible[i - 1];
    EXPECT_EQ(toggles, 2);

    keyboard.releaseAll();
    // The debug overlay is shared by the process, so it is hidden for later tests.
    listener.showDebugOverlay(false);
}

TEST_F(FrameListenerTest, StatisticsAndDebugTextAreRefreshedWhileShown) {
    SVFrameListener listener(nullptr, camera);
    const char* const statistics[] = {"Core/AverageFps", "Core/CurrFps", "Core/BestFps", "Core/WorstFps",
                                      "Core/NumTris", "Core/DebugText"};
    // Stale captions show whether a frame rebuilt them.
    for (const char* name : statistics)
        element(name)->setCaption("stale");

    // Hidden: no caption is built, but the lines of the frame are taken all the same.
    SVDebugText::getSingleton().addDebugText("hidden frame");
    ASSERT_TRUE(listener.frameEnded(frame(0.1f)));
    for (const char* name : statistics)
        EXPECT_EQ(element(name)->getCaption(), "stale") << name;
    // The hidden frame still took its lines, so none remain.
    EXPECT_EQ(SVDebugText::getSingleton().takeDebugText(), "");

    // The frame that shows the statistics builds them, with that frame's lines only.
    SVDebugText::getSingleton().addDebugText("Touch[3]=(0.5,0.25,");
    SVDebugText::getSingleton().addDebugText("Level 2");
    keyboard.press(OIS::KC_F);
    ASSERT_TRUE(listener.frameEnded(frame(0.1f)));
    keyboard.releaseAll();
    ASSERT_TRUE(overlay("Core/DebugOverlay")->isVisible());
    // Lines are joined with ", " and each is followed by one, commas inside a line included.
    EXPECT_EQ(element("Core/DebugText")->getCaption(), "Touch[3]=(0.5,0.25,, Level 2, ");
    // Without a render window every statistic reads zero.
    EXPECT_EQ(element("Core/AverageFps")->getCaption(), "Average FPS: 0");
    EXPECT_EQ(element("Core/CurrFps")->getCaption(), "Current FPS: 0");
    EXPECT_EQ(element("Core/BestFps")->getCaption(), "Best FPS: 0 0 ms");
    EXPECT_EQ(element("Core/WorstFps")->getCaption(), "Worst FPS: 0 0 ms");
    EXPECT_EQ(element("Core/NumTris")->getCaption(), "Triangle Count: 0");

    // Shown, every frame: a frame without lines empties the text.
    ASSERT_TRUE(listener.frameEnded(frame(0.1f)));
    EXPECT_EQ(element("Core/DebugText")->getCaption(), "");

    // Hidden again for later tests.
    listener.showDebugOverlay(false);
}

TEST_F(FrameListenerTest, DebugTextJoinsLinesAndEmpties) {
    SVDebugText& text = SVDebugText::getSingleton();
    EXPECT_EQ(text.takeDebugText(), "");
    text.addDebugText("a");
    text.addDebugText("b");
    EXPECT_EQ(text.takeDebugText(), "a, b, ");
    EXPECT_EQ(text.takeDebugText(), "");
    // A second instance of the singleton throws Ogre::Exception.
    EXPECT_THROW(SVDebugText second, Ogre::Exception);
}

TEST_F(FrameListenerTest, MissingOverlayOrTextureUnitIsAClearException) {
    try {
        // requireOverlay throws ItemIdentityException naming the missing overlay.
        requireOverlay("no/such", "test");
        ADD_FAILURE() << "no exception";
    } catch (const Ogre::ItemIdentityException& e) {
        EXPECT_EQ(e.getDescription(), "Could not find overlay no/such");
    }
    // A container without a material has no texture unit to fade.
    try {
        firstTextureUnit(element("opening/prompt"));
        ADD_FAILURE() << "no exception";
    } catch (const Ogre::ItemIdentityException& e) {
        EXPECT_NE(e.getDescription().find("opening/prompt"), std::string::npos) << e.getDescription();
    }
}

TEST_F(FrameListenerTest, FadeCurtainRunsAndHidesWhenDone) {
    SVFrameListener listener(nullptr, camera);
    Ogre::Overlay* curtain = overlay("action/fade");
    EXPECT_FALSE(curtain->isVisible());

    listener.fadeOut(1);
    EXPECT_TRUE(curtain->isVisible());
    // fadeOut(1) rises 1 per second: 0.25 s gives alpha 0.25.
    listener.frameEnded(frame(0.25f));
    EXPECT_FLOAT_EQ(manualAlpha("action/fade"), 0.25f);
    // The newer fade replaces the running one on the same curtain.
    listener.fadeIn(2);  // takes over
    listener.frameEnded(frame(0.5f));
    // fadeIn(2) falls from 1 at half a unit per second: 1 − 0.5 / 2 = 0.75.
    EXPECT_FLOAT_EQ(manualAlpha("action/fade"), 0.75f);
    // 0.5 + 1.5 s completes the 2-second fade-in and hides the curtain.
    listener.frameEnded(frame(1.5f));  // fade-in over; the fade-out ended too
    EXPECT_FALSE(curtain->isVisible());
}

TEST_F(FrameListenerTest, NotANumberFrameTimeLeavesTheFadeWorking) {
    SVFrameListener listener(nullptr, camera);
    listener.fadeOut(1);
    // A NaN frame time adds no time to the fade.
    listener.frameEnded(frame(std::numeric_limits<float>::quiet_NaN()));
    listener.frameEnded(frame(0.5f));
    // Only the valid 0.5 s counts: half of the 1-second fade.
    EXPECT_FLOAT_EQ(manualAlpha("action/fade"), 0.5f);
    // 0.5 + 0.6 passes the fade's end, so the curtain is hidden.
    listener.frameEnded(frame(0.6f));
    EXPECT_FALSE(overlay("action/fade")->isVisible());
}

class TitleSceneTest : public SceneTest {
protected:
    std::unique_ptr<SVOpeningFrameListener> makeTitle() {
        auto title = std::make_unique<SVOpeningFrameListener>(nullptr, camera);
        title->createScene(ogre->sceneManager());
        return title;
    }
};

TEST_F(TitleSceneTest, FadesFollowTheTimeLine) {
    auto title = makeTitle();
    EXPECT_TRUE(overlay("opening/title")->isVisible());
    EXPECT_FLOAT_EQ(manualAlpha("opening/title"), 0);
    EXPECT_FLOAT_EQ(manualAlpha("opening/copy"), 0);
    EXPECT_FALSE(element("opening/pressZ")->isVisible());

    struct Step { float dt; float copy; float titleAlpha; bool prompt; };
    // Each dt is added to the scene clock; the expected alphas are sampled at the times noted on
    // the right.
    const Step steps[] = {
        {0.5f, 0, 0, false},     // t = 0.5
        {1.5f, 0.5f, 0, false},  // t = 2: plate at half
        {1.5f, 0.5f, 0, false},  // t = 3.5: half again, fading out
        {0.5f, 0, 0, false},     // t = 4
        {4, 0, 0.5f, false},     // t = 8: title at half
        {2, 0, 1, true},         // t = 10: prompt
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(title->frameEnded(frame(s.dt)));
        EXPECT_NEAR(manualAlpha("opening/copy"), s.copy, 1e-5);
        EXPECT_NEAR(manualAlpha("opening/title"), s.titleAlpha, 1e-5);
        EXPECT_EQ(element("opening/pressZ")->isVisible(), s.prompt);
    }
}

TEST_F(TitleSceneTest, PowderParticlesLiveWithTheScene) {
    Ogre::SceneManager* sm = ogre->sceneManager();
    {
        auto title = makeTitle();
        ASSERT_TRUE(sm->hasParticleSystem("feather_powder"));
        EXPECT_GE(sm->getParticleSystem("feather_powder")->getNumEmitters(), 1u);
        // The title scene sets the camera's near clip distance to 5.
        EXPECT_EQ(camera->getNearClipDistance(), 5);
    }
    // Destroying the title removes its particles and hides its overlay.
    EXPECT_FALSE(sm->hasParticleSystem("feather_powder"));
    EXPECT_FALSE(overlay("opening/title")->isVisible());
}

TEST_F(TitleSceneTest, ConfirmOpensTheStageSelect) {
    struct Case { std::vector<OIS::KeyCode> keys; bool touch; };
    const Case cases[] = {
        {{OIS::KC_Z}, false},
        {{}, true},                           // the title picture, still invisible at t = 1
        {{OIS::KC_Z, OIS::KC_ESCAPE}, false},  // confirm wins over Escape
    };
    for (const Case& c : cases) {
        resetInputState();
        touchPoints.clear();
        keyboard.releaseAll();
        auto title = makeTitle();
        // Input comes only on the second frame, after the first half second.
        ASSERT_TRUE(title->frameEnded(frame(0.5f)));
        if (c.touch)
            touchMiddleOf("opening/title");
        for (OIS::KeyCode key : c.keys)
            keyboard.press(key);
        EXPECT_FALSE(title->frameEnded(frame(0.5f)));
        EXPECT_NE(dynamic_cast<SVStageSelectFrameListener*>(SVGameData::getSingleton()->nextListener), nullptr);
        // Freed per case, since TearDown frees only the listener left by the last one.
        delete SVGameData::getSingleton()->nextListener;
        SVGameData::getSingleton()->nextListener = nullptr;
    }
}

TEST_F(TitleSceneTest, EscapeEndsWithoutSuccessor) {
    auto title = makeTitle();
    keyboard.press(OIS::KC_ESCAPE);
    EXPECT_FALSE(title->frameEnded(frame(0.1f)));
    EXPECT_TRUE(inputState.escape);
    EXPECT_EQ(SVGameData::getSingleton()->nextListener, nullptr);
}

TEST_F(TitleSceneTest, MusicLoopsUntilTheResultStopsEverySound) {
    // A manager left by an earlier test in this process would hold other sounds: start empty.
    delete SoundManager::getSingletonPtr();
    auto sound = std::make_unique<SoundManager>();
    sound->Initialize();
    Audio::Fake::FakeSystem* audio = Audio::Fake::current();
    ASSERT_NE(audio, nullptr);
    auto title = makeTitle();
    // The title creates one sound, in loop mode.
    ASSERT_EQ(audio->sounds.size(), 1u);
    EXPECT_TRUE(audio->sounds[0].mode & Audio::MODE_LOOP_NORMAL);
    // Counts channels that are playing sound 0, the title music.
    auto playing = [&] {
        int n = 0;
        for (const Audio::Fake::ChannelRecord& c : audio->channels)
            n += c.playing && c.sound == 0;
        return n;
    };
    EXPECT_EQ(playing(), 1);
    title.reset();
    EXPECT_EQ(playing(), 1);  // the title leaves its music playing for the next scene

    SVGameData::getSingleton()->score = 10;
    auto result = std::make_unique<SVResultFrameListener>(nullptr, camera, 0);
    result->createScene(ogre->sceneManager());
    result.reset();
    // After the result scene has been made and destroyed, no channel plays the music.
    EXPECT_EQ(playing(), 0);
    // The manager goes before the test ends, while the fake audio it uses still exists.
    sound.reset();
}

class ResultSceneTest : public SceneTest {
protected:
    std::unique_ptr<SVResultFrameListener> makeResult(int stage, int score) {
        SVGameData::getSingleton()->score = score;
        auto result = std::make_unique<SVResultFrameListener>(nullptr, camera, stage);
        result->createScene(ogre->sceneManager());
        return result;
    }
    // Concatenates the names of visible backgrounds, giving "" when none is shown.
    std::string visibleBackground() {
        std::string shown;
        for (int i = 1; i <= 6; ++i) {
            const std::string name = "result/back" + std::to_string(i);
            if (element(name.c_str())->isVisible())
                shown += name;
        }
        return shown;
    }
};

TEST_F(ResultSceneTest, RecordsThePlayWhenConstructed) {
    auto result = makeResult(0, 1200);
    // save.dat keeps two lines per stage, best then total, for five stages; stage 0 here gets 1200
    // and 1200.
    EXPECT_EQ(TestSupport::readFile(scratch.file("save.dat")), "1200\n1200\n0\n0\n0\n0\n0\n0\n0\n0\n");
    result.reset();
    EXPECT_EQ(SVGameData::getSingleton()->score, 0);  // the destructor's load clears the play

    result = makeResult(0, 800);
    // The best stays 1200 while the total adds the new play: 1200 + 800 = 2000.
    EXPECT_EQ(TestSupport::readFile(scratch.file("save.dat")), "1200\n2000\n0\n0\n0\n0\n0\n0\n0\n0\n");
}

TEST_F(ResultSceneTest, CountsUpThenShowsBackgroundAndBestList) {
    // Stages 0, 1 and 2 have bests of 0 and totals of 100000, 100000 and 90000.
    TestSupport::writeFile(scratch.file("save.dat"), "0\n100000\n0\n100000\n0\n90000\n0\n0\n0\n0\n");
    SVGameData::getSingleton()->load();
    auto result = makeResult(2, 20000);  // lifts a third stage to 100000

    EXPECT_TRUE(overlay("result/score")->isVisible());
    EXPECT_EQ(visibleBackground(), "");
    EXPECT_FALSE(element("result/stage/score")->isVisible());

    ASSERT_TRUE(result->frameEnded(frame(1)));  // t = 1: nothing yet
    EXPECT_FALSE(element("result/stage/score")->isVisible());

    ASSERT_TRUE(result->frameEnded(frame(1)));  // t = 2
    EXPECT_TRUE(element("result/stage/score")->isVisible());
    // The shown score rises 3000 per half second: 6000 at t = 2, 9000 at t = 2.5.
    EXPECT_EQ(element("result/stage/score")->getCaption(), "Score : 6000");
    EXPECT_EQ(visibleBackground(), "");

    TestSupport::LogCapture log;
    ASSERT_TRUE(result->frameEnded(frame(0.5f)));  // t = 2.5
    EXPECT_EQ(visibleBackground(), "result/back5");
    // The background's alpha rises 1 per second from t = 2: 0.5 at t = 2.5 and 3.0 at t = 5, with
    // no cap at 1.
    EXPECT_FLOAT_EQ(manualAlpha("result/back5"), 0.5f);
    EXPECT_EQ(log.countContaining("shown in full"), 0);
    EXPECT_EQ(element("result/stage/score")->getCaption(), "Score : 9000");
    EXPECT_TRUE(element("result/stage/best_score")->isVisible());
    // Only stages with a best above 0 are listed; stage 2 is shown as Air.
    EXPECT_EQ(element("result/stage/best_score")->getCaption(), "Best Score\n     Air : 20000\n");

    ASSERT_TRUE(result->frameEnded(frame(2.5f)));  // t = 5: full score, alpha past 1
    // By t = 5 the count is capped at the play's score of 20000.
    EXPECT_EQ(element("result/stage/score")->getCaption(), "Score : 20000");
    EXPECT_FLOAT_EQ(manualAlpha("result/back5"), 3.0f);
    // Said as the picture's own alpha passed 1, and only then.
    EXPECT_EQ(log.count("Result: result/back5 shown in full"), 1);
    ASSERT_TRUE(result->frameEnded(frame(1)));
    EXPECT_EQ(log.countContaining("shown in full"), 1);
}

TEST_F(ResultSceneTest, ZeroPointsShowTheFirstBackgroundAndJustTheHeading) {
    auto result = makeResult(4, 0);
    result->frameEnded(frame(2.5f));
    EXPECT_EQ(visibleBackground(), "result/back1");
    EXPECT_EQ(element("result/stage/score")->getCaption(), "Score : 0");
    // With every best at 0 the list is the heading alone.
    EXPECT_EQ(element("result/stage/best_score")->getCaption(), "Best Score\n");
    EXPECT_EQ(TestSupport::readFile(scratch.file("save.dat")), "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
}

TEST_F(ResultSceneTest, HeldZReturnsToTheTitleOnceTwoSecondsHavePassed) {
    auto result = makeResult(1, 3000);
    keyboard.press(OIS::KC_Z);
    ASSERT_TRUE(result->frameEnded(frame(1)));
    ASSERT_TRUE(result->frameEnded(frame(1)));  // t = 2: not yet
    // The first frame after t = 2 with Z held returns to the title without setting escape.
    EXPECT_FALSE(result->frameEnded(frame(0.1f)));
    SVFrameListener* next = SVGameData::getSingleton()->nextListener;
    ASSERT_NE(next, nullptr);
    EXPECT_NE(dynamic_cast<SVOpeningFrameListener*>(next), nullptr);
    EXPECT_FALSE(inputState.escape);
}

TEST_F(ResultSceneTest, TouchOnTheBackgroundReturnsToTheTitle) {
    auto result = makeResult(1, 3000);
    ASSERT_TRUE(result->frameEnded(frame(2.5f)));
    touchMiddleOf("result/back1");
    // A touch on the background after the count returns to the title.
    EXPECT_FALSE(result->frameEnded(frame(0.1f)));
    EXPECT_NE(dynamic_cast<SVOpeningFrameListener*>(SVGameData::getSingleton()->nextListener), nullptr);
}

TEST_F(ResultSceneTest, HeldEscapeEndsTheProgramAfterHalfASecond) {
    auto result = makeResult(3, 500);
    keyboard.press(OIS::KC_ESCAPE);
    ASSERT_TRUE(result->frameEnded(frame(0.25f)));
    ASSERT_TRUE(result->frameEnded(frame(0.25f)));  // t = 0.5: not yet
    // Escape held past half a second ends with escape set and no successor.
    EXPECT_FALSE(result->frameEnded(frame(0.1f)));
    EXPECT_TRUE(inputState.escape);
    EXPECT_EQ(SVGameData::getSingleton()->nextListener, nullptr);
    // The play was recorded before.
    EXPECT_EQ(TestSupport::readFile(scratch.file("save.dat")), "0\n0\n0\n0\n0\n0\n500\n500\n0\n0\n");
}

TEST_F(ResultSceneTest, SecondPlayListsTheHigherBest) {
    makeResult(0, 700).reset();
    auto result = makeResult(0, 400);
    result->frameEnded(frame(2.5f));
    // The list shows the stage's best of the two plays: 700 over 400.
    EXPECT_EQ(element("result/stage/best_score")->getCaption(), "Best Score\n     Water : 700\n");
}

}
