/*
 * Tests the program's entry path and its window procedure against the fake platform: the
 * portrait-display refusal, the ways `programMain` ends early or fails, the fatal report built
 * from any exception, and the handling of size, display-change, touch, timer and close messages.
 * The fixture resets the fake platform and the globals the window procedure reads and writes
 * (`inputState`, `touchPoints`, `errorStream`, `gameWindow`, `gameApplication`), then registers
 * the class "Window" and creates a 640x480 window. Messages reach the procedure through
 * `Platform::dispatchMessage`. A recording render window stands in for the game's, so the
 * full-screen switches it is asked for can be checked.
 */
#include "game/app/SVProgram.h"

#include "game/app/SVApplication.h"
#include "game/scenes/SVDebugText.h"
#include "game/input/SVInputState.h"
#include "game/input/TouchPoint.h"
#include "platform/fake/FakeWindow.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"

#include <OIS/OISException.h>
#include <OgreException.h>
#include <OgreRenderWindow.h>
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Solvane;
using Platform::Message;
using Platform::MessageKind;
using Platform::TouchInput;

namespace {

// Each display turn appends this text to `errorStream` again. At exit the box shows all the copies
// joined together, so two turns show it twice.
const std::string kApology =
    "I'm sorry. Don't rotate display playing game, please. \n"
    "ゲーム中に画面を回転させないでください。お手数をお掛けします。";

// A render window that only records the full-screen switches asked of it.
class RecordingRenderWindow : public Ogre::RenderWindow {
public:
    // The arguments of one `setFullscreen` call, kept in call order in `switches`.
    struct Switch {
        bool fullScreen;
        unsigned width, height;
    };
    // The other overrides do nothing, so the window can exist without a render system behind it.
    void create(const Ogre::String&, unsigned, unsigned, bool,
                const Ogre::NameValuePairList*) override {}
    void destroy() override {}
    void resize(unsigned, unsigned) override {}
    void reposition(int, int) override {}
    bool isClosed() const override { return false; }
    bool requiresTextureFlipping() const override { return false; }
    void copyContentsToMemory(const Ogre::Box&, const Ogre::PixelBox&, FrameBuffer) override {}
    void setFullscreen(bool fullScreen, unsigned width, unsigned height) override {
        switches.push_back({fullScreen, width, height});
    }
    std::vector<Switch> switches;
};

class ProgramTest : public ::testing::Test {
protected:
    // Runs before every test, so each one starts with no touch points, an empty error stream, no
    // application and a fresh fake platform.
    void SetUp() override {
        // Render targets need the engine's root and log.
        TestSupport::HeadlessOgre::get();
        if (!renderWindowPtr)
            renderWindowPtr = std::make_unique<RecordingRenderWindow>();
        Platform::Fake::reset();
        resetInputState();
        touchPoints.clear();
        errorStream.str("");
        errorStream.clear();
        gameWindow = nullptr;
        gameApplication = nullptr;
        // The class stays registered for the whole test. `FailedClassRegistrationEndsSilently`
        // relies on this, because `programMain`'s own registration of "Window" then fails.
        ASSERT_TRUE(Platform::registerWindowClass("Window", windowProc));
        window = Platform::createWindow("Window", "Solvane Ora", 0, 0, 640, 480);
    }
    // Loop tests also call this between cases to detach the render window and application and to
    // clear what the previous case left. The fixture's window and the fake platform are kept.
    void TearDown() override {
        application.renderWindow = nullptr;
        gameApplication = nullptr;
        errorStream.str("");
        errorStream.clear();
        touchPoints.clear();
        resetInputState();
    }

    // The running game as the window procedure sees it.
    void withRenderWindow() {
        // A size message only switches to full screen once both the application and its render
        // window are set; `SizeMessagesDoNothing...` covers each missing piece.
        application.renderWindow = renderWindowPtr.get();
        gameApplication = &application;
    }

    // Builds a message for the fixture's window and returns the window procedure's result. Width
    // and height only matter for size and display-change messages.
    long send(MessageKind kind, unsigned width = 0, unsigned height = 0) {
        Message m;
        m.window = window;
        m.kind = kind;
        m.width = width;
        m.height = height;
        return Platform::dispatchMessage(m);
    }

    // Posts the records as one touch message and lets the window procedure take it.
    void touch(const std::vector<TouchInput>& records) {
        // Queues one touch message whose records are read back by the window procedure.
        // `peekMessage` must find it, or the test stops there.
        Platform::Fake::postTouch(window, records);
        Message m;
        ASSERT_TRUE(Platform::peekMessage(m));
        EXPECT_EQ(Platform::dispatchMessage(m), 0);
    }

    Platform::Window* window = nullptr;
    std::unique_ptr<RecordingRenderWindow> renderWindowPtr;
    SVApplication application;
};

// Only a height above the width is refused. The message names the resolution as height by width:
// 768 wide and 1024 high reads "1024x768". A square display and 0x0 are both accepted with an
// empty string.
TEST_F(ProgramTest, RefusesOnlyDisplaysTallerThanWide) {
    struct Case {
        unsigned width, height;
        const char* expected;
    };
    const Case cases[] = {
        {768, 1024,
         "Display resolution 1024x768! Please rotate screen and start again. \n"
         "画面を回転してゲームを再度起動してください。 "},
        {1, 2,
         "Display resolution 2x1! Please rotate screen and start again. \n"
         "画面を回転してゲームを再度起動してください。 "},
        {1024, 768, ""},
        {1000, 1000, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Platform::DisplayMode mode;
        mode.width = c.width;
        mode.height = c.height;
        EXPECT_EQ(displayRefusal(mode), c.expected);
    }
}

// A refused display ends with status 0 after one captionless error box, before any class is
// registered or any window is made.
TEST_F(ProgramTest, PortraitDisplayShowsTheMessageAndEndsWithoutAWindow) {
    Platform::Fake::reset();
    Platform::Fake::setDisplayMode({768, 1024, Platform::DisplayOrientation::Default});
    EXPECT_EQ(programMain(""), 0);
    ASSERT_EQ(Platform::Fake::messageBoxes().size(), 1u);
    const auto& box = Platform::Fake::messageBoxes()[0];
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.text, displayRefusal({768, 1024, Platform::DisplayOrientation::Default}));
    EXPECT_EQ(box.icon, Platform::MessageBoxIcon::Error);
    EXPECT_TRUE(Platform::Fake::registeredClasses().empty());
    EXPECT_TRUE(Platform::Fake::createdWindows().empty());
    EXPECT_EQ(gameApplication, nullptr);
}

TEST_F(ProgramTest, NoDisplayEndsWithItsNameBeforeAnythingElse) {
    TestSupport::ScratchDir scratch;
    Platform::Fake::reset();
    // A window system that cannot start ends with status 1. Its description goes to stderr, with
    // no box, since a box needs that same window system.
    Platform::Fake::setWindowSystemProblem("cannot open the X display \":9\"");
    testing::internal::CaptureStderr();
    EXPECT_EQ(programMain(""), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot open the X display \":9\""), std::string::npos) << err;
    EXPECT_TRUE(Platform::Fake::messageBoxes().empty());
    EXPECT_TRUE(Platform::Fake::registeredClasses().empty());
    EXPECT_TRUE(Platform::Fake::createdWindows().empty());
    EXPECT_EQ(gameApplication, nullptr);
}

// Started from the launcher nobody reads stderr: a failed run is also shown in a box, after
// the engine has shut down, while stderr gets the message once.
// The player sees the description alone, on stderr and in the box; the log keeps the class,
// the function and the source position.
TEST_F(ProgramTest, AFailedRunIsShownInABoxAsWellAsOnStderr) {
    TestSupport::ScratchDir scratch;  // holds no "Plugins.cfg"
    Platform::Fake::reset();
    TestSupport::LogCapture log;
    testing::internal::CaptureStderr();
    // With no Plugins.cfg the run fails inside `SVApplication::run`. The return value 1 marks the
    // failure.
    EXPECT_EQ(programMain(""), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string message = "Cannot read \"Plugins.cfg\": No such file or directory";
    EXPECT_EQ(err, message + "\n");
    ASSERT_EQ(Platform::Fake::messageBoxes().size(), 1u);
    const auto& box = Platform::Fake::messageBoxes()[0];
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.text, message);
    EXPECT_EQ(box.icon, Platform::MessageBoxIcon::Error);
    EXPECT_EQ(gameApplication, nullptr);
    // No frame is drawn behind the box: the program window is off the screen.
    ASSERT_EQ(Platform::Fake::createdWindows().size(), 1u);
    EXPECT_TRUE(Platform::Fake::isWindowHidden(Platform::Fake::createdWindows()[0].window));
    // The log line holds the exception's class name, the function and a source position in
    // SetUpFile.cpp, none of which reach stderr or the box.
    EXPECT_TRUE(log.contains("FileNotFoundException: " + message + " in SVApplication::run at ")) << log.text();
    EXPECT_TRUE(log.contains("SetUpFile.cpp (line ")) << log.text();
}

namespace {

// Runs the callable and returns whatever it threw, or a null pointer if it threw nothing. This
// lets the case table hold live `exception_ptr`s made while it is initialised.
template <typename Throw>
std::exception_ptr thrown(Throw throwIt) {
    try {
        throwIt();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

}

// Covers engine, input-library, standard-library and non-class exceptions: the shown text is the
// description alone, and the logged text carries the type and origin.
TEST(FatalReport, ThePlayerSeesTheDescriptionAndTheLogKeepsTheWhole) {
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::string shown;
        std::vector<std::string> logged;  // parts of the logged text
    };
    const Case cases[] = {
        {"engine",
         thrown([] {
             OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Sky box material 'water' not found",
                         "SVScriptManifest::check");
         }),
         "Sky box material 'water' not found",
         {"ItemIdentityException: Sky box material 'water' not found in SVScriptManifest::check at ",
          std::string(__FILE__) + " (line "}},
        {"engine, no description",
         thrown([] { OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR, "", "SVApplication::run"); }),
         "",  // the whole line, as nothing else says what it was
         {"InternalErrorException:  in SVApplication::run"}},
        {"input library",
         thrown([] { throw OIS::Exception(OIS::E_InputDeviceNonExistant, "No keyboard found", 42, "/src/ois/X11Input.cpp"); }),
         "No keyboard found",
         {"OIS exception: No keyboard found in /src/ois/X11Input.cpp line 42"}},
        {"standard library", thrown([] { throw std::runtime_error("out of file handles"); }), "out of file handles",
         {"std::runtime_error: out of file handles"}},
        {"anything else", thrown([] { throw 7; }), "Unknown exception", {"Unknown exception"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.failure);
        const FatalReport report = fatalReport(c.failure);
        // An empty expected text means the shown text must be the whole logged line, as for an
        // engine exception with no description.
        EXPECT_EQ(report.shown, c.shown.empty() ? report.logged : c.shown);
        EXPECT_FALSE(report.shown.empty());
        for (const std::string& part : c.logged)
            EXPECT_NE(report.logged.find(part), std::string::npos) << report.logged;
    }
}

// The registration fails here, and the program ends with status 0 without a box or another window.
TEST_F(ProgramTest, FailedClassRegistrationEndsSilently) {
    // The fixture already holds the class "Window", so the program's registration fails.
    const std::size_t windowsBefore = Platform::Fake::createdWindows().size();
    EXPECT_EQ(programMain("hq"), 0);
    EXPECT_TRUE(Platform::Fake::messageBoxes().empty());
    EXPECT_EQ(Platform::Fake::createdWindows().size(), windowsBefore);
    EXPECT_EQ(gameApplication, nullptr);
}

// Width above height, even by one pixel (481x480), keeps landscape and asks for full screen. Any
// other non-zero shape, including a square or zero width, counts as a turn. A 0x0 size is a
// minimised window and is neither.
TEST_F(ProgramTest, SizeAndDisplayChangeKeepLandscapeAndCountOtherShapesAsTurns) {
    struct Case {
        const char* name;
        MessageKind kind;
        unsigned width, height;
        bool fullScreenSwitch;
        bool turned;
    };
    const Case cases[] = {
        {"landscape size", MessageKind::Size, 800, 600, true, false},
        {"landscape display", MessageKind::DisplayChange, 1024, 768, true, false},
        {"one pixel wider", MessageKind::Size, 481, 480, true, false},
        {"portrait size", MessageKind::Size, 480, 640, false, true},
        {"portrait display", MessageKind::DisplayChange, 768, 1024, false, true},
        {"square size", MessageKind::Size, 480, 480, false, true},
        {"zero width", MessageKind::Size, 0, 480, false, true},
        // Minimised: not a turn.
        {"minimised", MessageKind::Size, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets between cases, so a turn in one case leaves no escape, apology or latched turn
        // for the next.
        TearDown();
        renderWindowPtr->switches.clear();
        withRenderWindow();
        EXPECT_EQ(send(c.kind, c.width, c.height), 0);
        ASSERT_EQ(renderWindowPtr->switches.size(), c.fullScreenSwitch ? 1u : 0u);
        if (c.fullScreenSwitch) {
            EXPECT_TRUE(renderWindowPtr->switches[0].fullScreen);
            // The switch always asks for 640x480, whatever size the message carried: a 1024x768
            // display change still yields 640x480.
            EXPECT_EQ(renderWindowPtr->switches[0].width, 640u);
            EXPECT_EQ(renderWindowPtr->switches[0].height, 480u);
        }
        // A turn sets escape so the game ends, and both `displayTurnedDuringPlay` and `escapeHeld`
        // report it.
        EXPECT_EQ(inputState.escape, c.turned);
        EXPECT_EQ(errorStream.str(), c.turned ? kApology : "");
        EXPECT_EQ(displayTurnedDuringPlay(), c.turned);
        EXPECT_EQ(escapeHeld(), c.turned);
    }
}

// Each case lacks one thing the handling needs: an application, its render window, or escape still
// clear.
TEST_F(ProgramTest, SizeMessagesDoNothingWhileEscapingOrBeforeTheRenderWindowExists) {
    struct Case {
        const char* name;
        bool application, renderWindowMade, escape;
    };
    const Case cases[] = {
        {"no application", false, false, false},
        {"no render window yet", true, false, false},
        {"escape already set", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        renderWindowPtr->switches.clear();
        if (c.application)
            gameApplication = &application;
        if (c.renderWindowMade)
            application.renderWindow = renderWindowPtr.get();
        inputState.escape = c.escape;
        // A portrait size, which would count as a turn, and a landscape display change, which
        // would switch to full screen; neither may have any effect here.
        send(MessageKind::Size, 480, 640);
        send(MessageKind::DisplayChange, 1024, 768);
        EXPECT_TRUE(renderWindowPtr->switches.empty());
        EXPECT_EQ(errorStream.str(), "");
        EXPECT_EQ(inputState.escape, c.escape);
    }
}

TEST_F(ProgramTest, EveryTurnAppendsTheApologyAgainAndTheTurnStaysLatched) {
    withRenderWindow();
    send(MessageKind::Size, 480, 640);
    // The input poll assigns escape from the keyboard once a frame.
    inputState.escape = false;
    send(MessageKind::DisplayChange, 768, 1024);
    EXPECT_EQ(errorStream.str(), kApology + kApology);
    inputState.escape = false;
    // A later landscape size does not undo the turn; the latch stays set.
    send(MessageKind::Size, 800, 600);
    EXPECT_TRUE(displayTurnedDuringPlay());
}

// With no turn, the report at exit neither changes the display mode nor shows a box.
TEST_F(ProgramTest, AtExitATurnDuringPlayTurnsTheSavedModeAndShowsEveryApology) {
    savedDisplayMode = {1024, 768, Platform::DisplayOrientation::Default};
    reportRotationAtExit();
    EXPECT_TRUE(Platform::Fake::appliedDisplayModes().empty());
    EXPECT_TRUE(Platform::Fake::messageBoxes().empty());

    withRenderWindow();
    send(MessageKind::Size, 480, 640);
    inputState.escape = false;
    send(MessageKind::Size, 480, 640);
    // After two turns, the saved 1024x768 mode is applied with its sides swapped and a 90-degree
    // rotation. One system-modal error box then shows both apologies.
    reportRotationAtExit();
    ASSERT_EQ(Platform::Fake::appliedDisplayModes().size(), 1u);
    const Platform::DisplayMode& applied = Platform::Fake::appliedDisplayModes()[0];
    EXPECT_EQ(applied.width, 768u);
    EXPECT_EQ(applied.height, 1024u);
    EXPECT_EQ(applied.orientation, Platform::DisplayOrientation::Rotated90);
    ASSERT_EQ(Platform::Fake::messageBoxes().size(), 1u);
    const auto& box = Platform::Fake::messageBoxes()[0];
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.text, kApology + kApology);
    EXPECT_EQ(box.icon, Platform::MessageBoxIcon::Error);
    EXPECT_TRUE(box.systemModal);
}

TEST_F(ProgramTest, TouchRecordsFollowTheFingers) {
    // Touch records are in hundredths of a screen pixel. They are made client-relative by the
    // window origin, then divided by the 640x480 client size: 42000 becomes 420 px, minus 100
    // gives 320, and 320/640 = 0.5.
    Platform::Fake::setClientOrigin(window, 100, 50);
    // Down at client (320, 240), then a move and an up of the same finger.
    touch({{42000, 29000, 7, Platform::kTouchDown}});
    ASSERT_EQ(touchPoints.count(7), 1u);
    EXPECT_FLOAT_EQ(touchPoints[7].x, 0.5f);
    EXPECT_FLOAT_EQ(touchPoints[7].y, 0.5f);
    // 74000 gives 740 - 100 = 640 and 53000 gives 530 - 50 = 480, so both coordinates reach
    // exactly 1.0.
    touch({{74000, 53000, 7, Platform::kTouchMove}});
    EXPECT_FLOAT_EQ(touchPoints[7].x, 1.0f);
    EXPECT_FLOAT_EQ(touchPoints[7].y, 1.0f);
    // An up record removes the finger's entry from `touchPoints`.
    touch({{74000, 53000, 7, Platform::kTouchUp}});
    EXPECT_TRUE(touchPoints.empty());
}

// No origin is set here, so only the conversion to pixels and the division by the client size
// apply.
TEST_F(ProgramTest, TouchPositionsAreTruncatedHundredthsOfAPixel) {
    struct Case {
        long x, y;
        float expectedX, expectedY;
    };
    const Case cases[] = {
        {32099, 24099, 320.0f / 640, 240.0f / 480},   // 320.99 px → 320
        {-199, -99, -1.0f / 640, 0.0f},                // toward zero, not down
        {128000, 96000, 2.0f, 2.0f},                   // outside the window: not clamped
    };
    // Each case uses a new finger id, so every down record adds its own entry.
    std::uint32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(id);
        touch({{c.x, c.y, id, Platform::kTouchDown}});
        EXPECT_FLOAT_EQ(touchPoints[id].x, c.expectedX);
        EXPECT_FLOAT_EQ(touchPoints[id].y, c.expectedY);
        ++id;
    }
}

TEST_F(ProgramTest, TouchBookkeepingOfUnknownIdsOddFlagsAndUnreadableRecords) {
    touch({{1000, 1000, 3, Platform::kTouchDown}, {2000, 2000, 9, Platform::kTouchDown}});
    const auto before = touchPoints;
    ASSERT_EQ(before.size(), 2u);

    // An up for an id that is not down, and a record with no flag, both leave `touchPoints` as it
    // was.
    touch({{5000, 5000, 4, Platform::kTouchUp}});   // up for an id not down
    touch({{5000, 5000, 3, 0}});                    // no flag: nothing
    EXPECT_EQ(touchPoints.size(), before.size());
    EXPECT_FLOAT_EQ(touchPoints[3].x, before.at(3).x);

    // When the touch records cannot be read, nothing changes, yet the touch handle is still
    // closed.
    Platform::Fake::setTouchInfoReadable(false);
    const auto handle = Platform::Fake::postTouch(window, {{0, 0, 3, Platform::kTouchUp}});
    Message m;
    ASSERT_TRUE(Platform::peekMessage(m));
    EXPECT_EQ(Platform::dispatchMessage(m), 0);
    EXPECT_EQ(touchPoints.size(), 2u);
    EXPECT_FALSE(Platform::Fake::isTouchHandleOpen(handle));

    // Records of one message apply in order: down and up of the same finger leave nothing.
    Platform::Fake::setTouchInfoReadable(true);
    touch({{0, 0, 11, Platform::kTouchDown}, {0, 0, 11, Platform::kTouchUp}});
    EXPECT_EQ(touchPoints.count(11), 0u);
}

// Every dispatched message, whatever its kind, adds one debug line per touch point, in ascending
// id order.
TEST_F(ProgramTest, EveryMessageAddsOneDebugLinePerTouchPoint) {
    if (!SVDebugText::getSingletonPtr())
        new SVDebugText();
    SVDebugText& debugText = SVDebugText::getSingleton();
    // Empties the lines left by earlier messages so only this test's lines are compared.
    debugText.takeDebugText();
    touchPoints[7] = {100.0f / 640, 100.0f / 480};
    touchPoints[3] = {0.5f, 1.5f};
    send(MessageKind::Timer);
    // Each line is "Touch[id]=(x,y,, " with default stream formatting: 100/640 prints as 0.15625
    // and 100/480 as 0.208333.
    EXPECT_EQ(debugText.takeDebugText(),
              "Touch[3]=(0.5,1.5,, Touch[7]=(0.15625,0.208333,, ");
    send(MessageKind::Other);
    send(MessageKind::Timer);
    // Two more messages with two points each add four lines.
    EXPECT_EQ(debugText.lines.size(), 4u);
    // Empties the lines so later tests start from none.
    debugText.takeDebugText();
}

TEST_F(ProgramTest, CloseGoesToTheDefaultHandlingAndClosesTheWindow) {
    EXPECT_FALSE(Platform::isWindowClosed(window));
    // A timer message leaves the window open; only the close message reaches the default handling
    // that closes it.
    send(MessageKind::Timer);
    EXPECT_FALSE(Platform::isWindowClosed(window));
    send(MessageKind::Close);
    EXPECT_TRUE(Platform::isWindowClosed(window));
}

}
