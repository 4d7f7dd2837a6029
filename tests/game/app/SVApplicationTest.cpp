#include "game/app/SVApplication.h"

#include "game/SVGameData.h"
#include "game/app/SVConsoleLog.h"
#include "game/app/SVProgram.h"
#include "game/files/SetUpFile.h"
#include "platform/fake/FakeWindow.h"
#include "tests/game/files/RecordFixture.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <OgreException.h>
#include <OgreLogManager.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Solvane;

namespace {

TEST(ResourceLocationsTest, KeepFileOrderOfSectionsAndSettings) {
    const std::string text =
        "# comment\n"
        "[Zeta]\n"
        "Zip=packs/z.zip\n"
        "FileSystem = media \n"
        "\n"
        "[Alpha]\r\n"
        "FileSystem:alpha/one\r\n"
        "FileSystem\talpha/two\r\n"
        "  # indented comment\n"
        "no separator here\n";
    const std::vector<ResourceLocation> expected = {
        {"Zeta", "Zip", "packs/z.zip"},
        {"Zeta", "FileSystem", "media"},
        {"Alpha", "FileSystem", "alpha/one"},
        {"Alpha", "FileSystem", "alpha/two"},
    };
    const std::vector<ResourceLocation> got = parseResourceLocations(text);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].group, expected[i].group);
        EXPECT_EQ(got[i].type, expected[i].type);
        EXPECT_EQ(got[i].name, expected[i].name);
    }
}

TEST(FixedFrameTimeTest, OnlyAMillisecondToASecondFixesTheFrameTime) {
    const char* const range = "the fixed frame time must be a number of seconds above 0 and at most 1";
    const char* const small = "it is below 0.001 s, too small for a frame time";
    struct Case {
        const char* value;  // nullptr: unset
        double expected;    // negative: the real time
        const char* why;    // the reason given after the value; nullptr: nothing is said
    };
    const Case cases[] = {
        {nullptr, -1, nullptr}, {"", -1, nullptr},
        {"0.01", 0.01, nullptr}, {"1", 1, nullptr}, {"0.001", 0.001, nullptr}, {" 0.5", 0.5, nullptr},
        // Nothing moves in a frame of 0 s, and more than a second is more than one frame steps.
        {"0", -1, range}, {"-0", -1, range}, {"1.0001", -1, range}, {"1e39", -1, range},
        {"-1", -1, range}, {"-0.5", -1, range},
        // Below a millisecond the scenes hardly move (the result screen's half second would take
        // thousands of frames); 1e-300 would even be 0 as the float the frames get.
        {"0.000999", -1, small}, {"1e-7", -1, small}, {"1e-30", -1, small}, {"1e-300", -1, small},
        {"abc", -1, range}, {"0.01x", -1, range}, {"0.01 ", -1, range},
        {"nan", -1, range}, {"inf", -1, range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("SOLVANE_FIXED_FRAME_TIME", c.value, 1);
        else
            unsetenv("SOLVANE_FIXED_FRAME_TIME");
        std::string refusal = "left from before";
        EXPECT_DOUBLE_EQ(fixedFrameTime(refusal), c.expected);
        if (c.why)
            EXPECT_EQ(refusal, std::string("SOLVANE_FIXED_FRAME_TIME=\"") + c.value + "\" is ignored: " + c.why);
        else
            EXPECT_EQ(refusal, "");
    }
    unsetenv("SOLVANE_FIXED_FRAME_TIME");
}

TEST(RequireRegularFileTest, OnlyARegularFileThatOpensPasses) {
    TestSupport::ScratchDir scratch;
    TestSupport::writeFile(scratch.file("ogre.cfg"), "Render System=x\n");
    TestSupport::writeFile(scratch.file("empty.cfg"), "");
    std::filesystem::create_directory(scratch.file("folder.cfg"));
    ASSERT_EQ(mkfifo(scratch.file("pipe.cfg").c_str(), 0644), 0);
    std::filesystem::create_symlink(scratch.file("ogre.cfg"), scratch.file("link.cfg"));
    struct Case {
        const char* file;
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"ogre.cfg", nullptr},
        {"empty.cfg", nullptr},
        {"link.cfg", nullptr},
        {"folder.cfg", "Cannot read \"folder.cfg\": it is a folder"},
        {"pipe.cfg", "Cannot read \"pipe.cfg\": it is not a regular file"},
        {"missing.cfg", "Cannot read \"missing.cfg\": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            requireRegularFile(c.file, "test");
            EXPECT_EQ(c.refusal, nullptr);
        } catch (const Ogre::Exception& e) {
            ASSERT_NE(c.refusal, nullptr) << e.getDescription();
            EXPECT_EQ(e.getDescription(), c.refusal);
            EXPECT_EQ(e.getSource(), "test");
        }
    }
}

TEST(ConsoleLogTest, EchoesEscapedWarningsToStderrAndTheRestToStdout) {
    struct Case {
        Ogre::LogMessageLevel level;
        bool masked;
        const char* message;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {Ogre::LML_NORMAL, false, "Loading mesh", "Loading mesh\n", ""},
        {Ogre::LML_TRIVIAL, false, "detail", "detail\n", ""},
        {Ogre::LML_WARNING, false, "odd option", "", "odd option\n"},
        {Ogre::LML_CRITICAL, false, "broken \x1b[31mred", "", "broken \\x1b[31mred\n"},
        // Masked messages print themselves, once.
        {Ogre::LML_CRITICAL, true, "fatal", "", ""},
    };
    SVConsoleLog echo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool skip = false;
        echo.messageLogged(c.message, c.level, c.masked, "Ogre.log", skip);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
        EXPECT_FALSE(skip);
    }
}

using ApplicationEndTest = RecordFixture::RecordTest;

// Another game's save, as the application's end sees it: this test holds the folder's lock
// until the game says it waits for it, and notes whether the window was still on the screen.
class LockHeldUntilTheGameWaits : public Ogre::LogListener {
public:
    explicit LockHeldUntilTheGameWaits(const std::string& folder)
        : mFolder(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(flock(mFolder, LOCK_EX), 0);
        Ogre::LogManager::getSingleton().getDefaultLog()->addListener(this);
    }
    ~LockHeldUntilTheGameWaits() override {
        Ogre::LogManager::getSingleton().getDefaultLog()->removeListener(this);
        release();
    }
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override {
        if (message.find("Waiting for the lock") == std::string::npos || mFolder < 0)
            return;
        ++waits;
        windowShownWhileWaiting = !Platform::Fake::isWindowHidden(gameWindow);
        release();
    }
    void release() {
        if (mFolder >= 0)
            close(mFolder);
        mFolder = -1;
    }

    int waits = 0;
    bool windowShownWhileWaiting = true;

private:
    int mFolder;
};

// No frame is drawn once the last scene has ended, and the save of a play still waiting can
// wait seconds for another game's lock: the window is off the screen before that wait, not
// standing frozen, and the play is saved once the lock is free.
TEST_F(ApplicationEndTest, WindowLeavesTheScreenBeforeTheLastSaveWaitsForTheLock) {
    TestSupport::HeadlessOgre::get();
    Platform::Fake::reset();
    ASSERT_TRUE(Platform::registerWindowClass("Window", windowProc));
    gameWindow = Platform::createWindow("Window", "Solvane Ora", 0, 0, 640, 480);
    TestSupport::writeFile(path(), RecordFixture::kOldRecord);
    data->reset();
    {
        LockHeldUntilTheGameWaits other(scratch.path());
        data->score = 7;
        data->saveResult(0);
        ASSERT_EQ(data->waitingPlays(), 1) << "the result's save found the lock held";
        EXPECT_FALSE(Platform::Fake::isWindowHidden(gameWindow));
        // The program's end, which deletes the application.
        delete new SVApplication();
        EXPECT_EQ(other.waits, 1);
        EXPECT_FALSE(other.windowShownWhileWaiting);
    }
    EXPECT_EQ(TestSupport::readFile(path()), "100\n207\n0\n0\n0\n0\n0\n0\n0\n0\n");
    EXPECT_EQ(data->waitingPlays(), 0);
    gameWindow = nullptr;
}

}
