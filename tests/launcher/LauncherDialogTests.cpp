/*
 * Drives the launcher's ClauncherDlg through the fake dialog platform. Each test queues clicks,
 * key presses, paints or in-loop checks with Platform::Fake, runs the dialog modally, and then
 * reads what the fake recorded: message boxes, navigations, layout, button faces and icons. Game
 * starts are seen through stub games from LauncherFixture, which leave a started record in their
 * folder for waitForRuns to poll. The fixture resets the fake before and after each test and sets
 * the fake's program folder to a scratch folder, which stands for the launcher's folder.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/ClauncherApp.h"
#include "launcher/ClauncherDlg.h"
#include "launcher/resource.h"
#include "platform/Shell.h"
#include "platform/fake/FakeDialog.h"
#include "tests/launcher/LauncherFixture.h"
#include "tests/support/ScratchDir.h"

using namespace LauncherTest;
namespace Fake = Platform::Fake;

namespace {

// Builds the message text expected in a message box after a failed start, with the error number
// put inside it.
std::string startFailed(int number)
{
    return "ShellExecuteにおいて、エラー番号" + std::to_string(number) + "が発生しました";
}

// The scratch folder stands for the launcher's folder, with the launcher's pictures beside it,
// and is also the current directory unless a test moves.
class LauncherDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fake::reset();
        // The platform's resource folder is linked in under the application's name plus "_res", so
        // the launcher's pictures lie beside the scratch folder's launcher.
        std::filesystem::create_directory_symlink(Platform::resourceFolder(),
                                                  home + "/" + theApp.appName() + "_res");
        resetFake();
    }
    void TearDown() override { Fake::reset(); }

    // Also called between the cases of a loop, so that each case sees only its own queued events
    // and its own record.
    void resetFake()
    {
        Fake::reset();
        Fake::setProgramFolder(home);
    }

    // Runs the dialog over the queued events and ends it with Escape.
    int run()
    {
        // Escape is queued after everything the test queued, so the dialog handles those events
        // first and then ends.
        Fake::queueEscape();
        ClauncherDlg dlg;
        return dlg.DoModal();
    }

    // Queues a check that the launcher's current directory is still `folder`.
    void queueDirectoryCheck(const std::string& folder)
    {
        // The check runs inside the dialog's event loop, after the events queued before it, so it
        // sees the directory while the dialog is still open.
        Fake::queue([folder](Platform::Dialog&) { EXPECT_EQ(currentFolder(), folder); });
    }

    TestSupport::ScratchDir scratch;
    // Links in the scratch path are resolved, so that it compares equal to what getcwd and the
    // stub's pwd -P report.
    const std::string home = realPath(scratch.path());
};

}

TEST_F(LauncherDialogTest, StartsTheGameInDataWithNoneOrHqAsItsCommandLine)
{
    struct Case {
        int button;
        std::vector<std::string> args;
    };
    // IDC_START must start the game with no arguments and IDC_START_HQ with the single argument
    // hq.
    const Case cases[] = {{IDC_START, {}}, {IDC_START_HQ, {"hq"}}};
    makeFolder("data");
    // The relative path works because the current directory is the scratch folder, here called
    // home.
    writeStubGame("data/solvane");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        resetFake();
        Fake::queueClick(c.button);
        queueDirectoryCheck(home);
        EXPECT_EQ(run(), Platform::IDCANCEL);

        // Waits up to 10 seconds for one started record in data.
        std::vector<GameRun> runs = waitForRuns("data", 1, 10);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].args, c.args);
        EXPECT_EQ(runs[0].workDir, home + "/data");
        EXPECT_TRUE(Fake::record().messageBoxes.empty());
        EXPECT_EQ(currentFolder(), home);
        // The records are removed so that the next case counts only its own run.
        removeRuns("data");
    }
}

TEST_F(LauncherDialogTest, EveryPressStartsAnotherGame)
{
    makeFolder("data");
    writeStubGame("data/solvane");
    Fake::queueClick(IDC_START);
    Fake::queueClick(IDC_START);
    Fake::queueClick(IDC_START_HQ);
    EXPECT_EQ(run(), Platform::IDCANCEL);

    std::vector<GameRun> runs = waitForRuns("data", 3, 10);
    ASSERT_EQ(runs.size(), 3u);
    // Three different pids show that three separate processes started, not one process seen three
    // times.
    EXPECT_NE(runs[0].pid, runs[1].pid);
    EXPECT_NE(runs[1].pid, runs[2].pid);
    EXPECT_NE(runs[0].pid, runs[2].pid);
}

TEST_F(LauncherDialogTest, WithoutDataEveryPressShowsTheShellErrorAndKeepsTheDirectory)
{
    // No data folder is made, so each of the three presses must fail on its own and show its own
    // box.
    Fake::queueClick(IDC_START);
    queueDirectoryCheck(home);
    Fake::queueClick(IDC_START_HQ);
    queueDirectoryCheck(home);
    Fake::queueClick(IDC_START);
    queueDirectoryCheck(home);
    EXPECT_EQ(run(), Platform::IDCANCEL);

    const auto& boxes = Fake::record().messageBoxes;
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, startFailed(2));
        // The caption is the application's name, the same one that
        // TheApplicationRunsTheDialogAndEnds checks.
        EXPECT_EQ(box.caption, "launcher_tests");
        EXPECT_EQ(box.type, Platform::MB_OK);
    }
}

// Started from a desktop entry or a terminal elsewhere: the "data" beside the launcher is the
// game's, and a "data" or "solvane" of the folder it was started in is never run.
TEST_F(LauncherDialogTest, FromAnotherFolderTheGameStartsInTheDataBesideTheLauncher)
{
    struct Case {
        const char* name;
        bool dataBesideTheLauncher;
        int error;  // 0: started
    };
    const Case cases[] = {
        {"complete tree", true, 0},
        {"no data beside the launcher", false, 2},
    };
    const std::string elsewhere = home + "/elsewhere";
    // The "elsewhere" folder gets its own data/solvane and a solvane beside it, as decoys that
    // must never start.
    makeFolder(elsewhere + "/data");
    writeStubGame(elsewhere + "/data/solvane");
    writeStubGame(elsewhere + "/solvane");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFake();
        // Each case begins with no data folder beside the launcher, so nothing is carried over
        // from the case before.
        removeFolder(home + "/data");
        if (c.dataBesideTheLauncher) {
            makeFolder(home + "/data");
            writeStubGame(home + "/data/solvane");
        }
        // The dialog runs with "elsewhere" as its current directory, and the check after it shows
        // that the directory is not moved.
        ASSERT_TRUE(Platform::SetCurrentDirectory(elsewhere));
        Fake::queueClick(IDC_START_HQ);
        queueDirectoryCheck(elsewhere);
        EXPECT_EQ(run(), Platform::IDCANCEL);
        EXPECT_EQ(currentFolder(), elsewhere);
        // Going back to home leaves the later cases and tests where the fixture expects them to
        // be.
        ASSERT_TRUE(Platform::SetCurrentDirectory(home));

        if (c.error) {
            ASSERT_EQ(Fake::record().messageBoxes.size(), 1u);
            EXPECT_EQ(Fake::record().messageBoxes[0].text, startFailed(c.error));
        } else {
            EXPECT_TRUE(Fake::record().messageBoxes.empty());
            std::vector<GameRun> runs = waitForRuns(home + "/data", 1, 10);
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0].args, std::vector<std::string>{"hq"});
            EXPECT_EQ(runs[0].workDir, home + "/data");
        }
        // A wrong start is given half a second to show.
        EXPECT_TRUE(waitForRuns(elsewhere, 1, 0.5).empty());
        EXPECT_TRUE(waitForRuns(elsewhere + "/data", 1, 0.5).empty());
    }
}

TEST_F(LauncherDialogTest, AFailedStartInDataShowsItsErrorNumberAndReturns)
{
    struct Case {
        const char* name;
        const char* content;  // null: a folder named "solvane"
        unsigned mode;
        int number;
    };
    // A mode of 0 with content writes nothing, so in "no game program" data stays empty. Each
    // other case writes a file with its mode or makes a folder, and its error number is the one
    // the dialog must show.
    const Case cases[] = {
        {"no game program", "", 0, 2},
        {"not executable", "#!/bin/sh\nexit 0\n", 0644, 5},
        {"a folder", nullptr, 0, 5},
        {"not a program", "garbage, not a program\n", 0755, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFake();
        removeFolder("data");
        makeFolder("data");
        // A null content makes a folder in the game's place, a nonzero mode writes the file, and
        // otherwise nothing is made.
        if (!c.content)
            makeFolder("data/solvane");
        else if (c.mode)
            writeFile("data/solvane", c.content, c.mode);
        Fake::queueClick(IDC_START_HQ);
        queueDirectoryCheck(home);
        EXPECT_EQ(run(), Platform::IDCANCEL);
        ASSERT_EQ(Fake::record().messageBoxes.size(), 1u);
        EXPECT_EQ(Fake::record().messageBoxes[0].text, startFailed(c.number));
    }
}

TEST_F(LauncherDialogTest, OpensOnTheGamePageAndWebsiteReturnsFromTheManual)
{
    Fake::queueClick(IDC_MANUAL);
    Fake::queueClick(IDC_WEBSITE);
    Fake::queueClick(IDC_MANUAL);
    run();
    // The dialog opens on the game page; manual, website and manual again add three navigations,
    // four in all.
    const std::vector<std::string> expected{GamePageUrl, ManualPageUrl, GamePageUrl,
                                            ManualPageUrl};
    EXPECT_EQ(Fake::record().navigations[IDC_BROWSER], expected);
    // If the two URLs were equal, the sequence above would pass even if the buttons never changed
    // the page.
    EXPECT_NE(std::string(GamePageUrl), std::string(ManualPageUrl));
}

TEST_F(LauncherDialogTest, EscapeCloseAndOkEndTheDialog)
{
    struct Case {
        const char* name;
        void (*event)();
        int result;
    };
    // Each event ends the dialog; only the OK command gives IDOK, and the other three give
    // IDCANCEL.
    const Case cases[] = {
        {"Escape", [] { Fake::queueEscape(); }, Platform::IDCANCEL},
        {"Close button", [] { Fake::queueClick(Platform::IDCANCEL); }, Platform::IDCANCEL},
        {"window closed", [] { Fake::queueClose(); }, Platform::IDCANCEL},
        {"OK command", [] { Fake::queueReturn(); }, Platform::IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetFake();
        c.event();
        // Would start the game if the dialog had not ended.
        Fake::queueClick(IDC_START);
        ClauncherDlg dlg;
        EXPECT_EQ(dlg.DoModal(), c.result);
        // No box means that the IDC_START queued after the ending event was never handled.
        EXPECT_TRUE(Fake::record().messageBoxes.empty());
    }
}

TEST_F(LauncherDialogTest, TheApplicationRunsTheDialogAndEnds)
{
    Fake::queueClick(IDC_MANUAL);
    Fake::queueEscape();
    // InitInstance runs the dialog to its end and returns false; the fake then holds the result
    // IDCANCEL, and no main window is left set.
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(Fake::record().ended);
    EXPECT_EQ(Fake::record().result, Platform::IDCANCEL);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(theApp.appName(), "launcher_tests");
}

TEST_F(LauncherDialogTest, LaysOutTheTemplateAndGivesEveryButtonItsFace)
{
    Fake::queue([](Platform::Dialog&) {
        // This check runs inside the dialog's loop, so the dialog must be shown before the queued
        // events are handled.
        EXPECT_TRUE(Fake::record().shown);
    });
    run();
    const Fake::Record& r = Fake::record();
    EXPECT_EQ(r.templateId, IDD_LAUNCHER_DIALOG);
    // The order in which Tab moves between the controls, starting on IDC_START, which also holds
    // the focus at the start.
    const std::vector<int> tabOrder{IDC_START, Platform::IDCANCEL, IDC_WEBSITE, IDC_MANUAL,
                                    IDC_BROWSER, IDC_START_HQ};
    EXPECT_EQ(r.tabOrder, tabOrder);
    EXPECT_EQ(r.focus, IDC_START);

    struct Face {
        int button;
        int bitmap;
        int width, height;
    };
    // Each button's picture, with its expected width and height in pixels.
    const Face faces[] = {{IDC_START, IDB_START, 171, 41},
                          {IDC_START_HQ, IDB_START_HQ, 171, 41},
                          {IDC_WEBSITE, IDB_WEBSITE, 91, 41},
                          {IDC_MANUAL, IDB_MANUAL, 91, 41},
                          {Platform::IDCANCEL, IDB_CLOSE, 61, 41}};
    for (const Face& f : faces) {
        SCOPED_TRACE(f.button);
        ASSERT_EQ(r.buttonFaces.count(f.button), 1u);
        const std::string& path = r.buttonFaces.at(f.button);
        EXPECT_EQ(path, Platform::resourcePath("bitmap", f.bitmap));
        int w = 0, h = 0, type = 0;
        ASSERT_TRUE(pngInfo(path, w, h, type));
        EXPECT_EQ(w, f.width);
        EXPECT_EQ(h, f.height);
        EXPECT_EQ(type, 6) << "32 bits per pixel";
        // The picture fits inside its button.
        const std::vector<int>& rect = r.controlRects.at(f.button);
        // A control rect holds x, y, width and height, so indexes 2 and 3 are compared with the
        // picture's size.
        EXPECT_LE(w, rect[2]);
        EXPECT_LE(h, rect[3]);
    }
    // The row of buttons sits under the web view, which fills the dialog above it.
    EXPECT_EQ(r.controlRects.at(IDC_BROWSER)[3], r.controlRects.at(IDC_START)[1]);
    // The top of Start plus its height equals the dialog's height, so the row sits on the dialog's
    // bottom edge.
    EXPECT_EQ(r.controlRects.at(IDC_START)[1] + r.controlRects.at(IDC_START)[3], r.heightPixels);

    std::string icon = Platform::resourcePath("icon", IDR_MAINFRAME);
    // The big and the small icon both come from the one IDR_MAINFRAME picture.
    EXPECT_EQ(r.bigIcon, icon);
    EXPECT_EQ(r.smallIcon, icon);
    int w = 0, h = 0, type = 0;
    ASSERT_TRUE(pngInfo(icon, w, h, type));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(type, 2) << "24 bits per pixel";
}

TEST_F(LauncherDialogTest, AMinimisedDialogPaintsItsIconCentred)
{
    // A paint while not minimised must draw no icon, and the check queued between the two paints
    // confirms that before the minimised paint.
    Fake::queuePaint(false);
    Fake::queue([](Platform::Dialog&) {
        EXPECT_TRUE(Fake::record().iconsDrawn.empty());
        EXPECT_FALSE(Fake::record().iconBackgroundErased);
    });
    Fake::queuePaint(true);
    run();
    const Fake::Record& r = Fake::record();
    ASSERT_EQ(r.iconsDrawn.size(), 1u);
    EXPECT_TRUE(r.iconBackgroundErased);
    // The centring rounds up: for a width of 100 and an icon 32 wide, x is (100 - 32 + 1) / 2 =
    // 34.
    EXPECT_EQ(r.iconsDrawn[0].x, (r.widthPixels - Platform::systemIconWidth() + 1) / 2);
    EXPECT_EQ(r.iconsDrawn[0].y, (r.heightPixels - Platform::systemIconHeight() + 1) / 2);
    EXPECT_EQ(r.iconsDrawn[0].path, Platform::resourcePath("icon", IDR_MAINFRAME));
}
