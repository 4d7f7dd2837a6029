#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/ClauncherDlg.h"
#include "launcher/resource.h"
#include "platform/Dialog.h"
#include "tests/launcher/LauncherFixture.h"
#include "tests/support/ProgramRunner.h"

using namespace LauncherTest;

namespace {

// Output of xdotool on the program's display.
std::string xdotoolOutput(const TestSupport::RunningProgram& program, const std::string& args)
{
    return program.shellOutput("xdotool " + args);
}

// The raw RGB bytes of a screen rectangle, or "" when they cannot be read.
std::string screenBytes(const TestSupport::RunningProgram& program, int x, int y, int w, int h)
{
    const std::string out = program.shellOutput("import -window root -crop " + std::to_string(w) + "x" +
                                                std::to_string(h) + "+" + std::to_string(x) + "+" +
                                                std::to_string(y) + " -depth 8 rgb:-");
    return out.size() == std::size_t(w) * std::size_t(h) * 3 ? out : std::string();
}

int channel(const std::string& bytes, std::size_t at) { return static_cast<unsigned char>(bytes[at]); }

// The game page's banner is a blue gradient; an empty or failed view is not blue.
bool isBannerBlue(const TestSupport::RunningProgram& program, int x, int y)
{
    const std::string rgb = screenBytes(program, x, y, 1, 1);
    return !rgb.empty() && channel(rgb, 2) > 140 && channel(rgb, 0) < 100;
}

// How many pixels of the screen rectangle have a warning sign's orange.
int orangePixels(const TestSupport::RunningProgram& program, int x, int y, int w, int h)
{
    const std::string rgb = screenBytes(program, x, y, w, h);
    int count = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int r = channel(rgb, i), g = channel(rgb, i + 1), b = channel(rgb, i + 2);
        if (r > 200 && g > 120 && g < 190 && b < 120)
            ++count;
    }
    return count;
}

int differingPixels(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty())
        return -1;
    int count = 0;
    for (std::size_t i = 0; i + 2 < a.size(); i += 3)
        if (a.compare(i, 3, b, i, 3) != 0)
            ++count;
    return count;
}

struct Rect {
    int x, y, width, height;
};

// Where the dialog lays a control out, in pixels from its top left corner.
Rect controlRect(int id)
{
    for (const Platform::DialogItem& item : ClauncherDlg::launcherTemplate().items) {
        if (item.id != id)
            continue;
        int x = Platform::dialogUnitsToPixelsX(item.x), y = Platform::dialogUnitsToPixelsY(item.y);
        return {x, y, Platform::dialogUnitsToPixelsX(item.x + item.width) - x,
                Platform::dialogUnitsToPixelsY(item.y + item.height) - y};
    }
    return {0, 0, 0, 0};
}

// How a look of the button row differs from another, seen from one button: the pixels that
// changed beside the button and in the middle half of it, and the pixels that changed strongly
// (by a quarter of the scale in a channel) left of, right of, above and below that middle.
// Looks that could not both be read count as changed beside the button.
struct Change {
    int outside = 0;
    int inside = 0;
    int middle = 0;
    int left = 0, right = 0, above = 0, below = 0;
};

Change changeAround(const std::string& before, const std::string& now, int rowWidth, const Rect& button)
{
    Change change;
    if (before.empty() || before.size() != now.size()) {
        change.outside = -1;
        return change;
    }
    const int rows = int(before.size()) / 3 / rowWidth;
    const int x0 = button.x + button.width / 4, x1 = button.x + button.width * 3 / 4;
    const int y0 = rows / 4, y1 = rows * 3 / 4;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < rowWidth; ++x) {
            const std::size_t at = (std::size_t(y) * rowWidth + x) * 3;
            if (before.compare(at, 3, now, at, 3) == 0)
                continue;
            if (x < button.x || x >= button.x + button.width) {
                ++change.outside;
                continue;
            }
            ++change.inside;
            const bool midColumn = x >= x0 && x < x1, midRow = y >= y0 && y < y1;
            if (midColumn && midRow)
                ++change.middle;
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(channel(before, at + c) - channel(now, at + c)));
            if (most < 64)
                continue;
            if (midRow && x < x0)
                ++change.left;
            if (midRow && x >= x1)
                ++change.right;
            if (midColumn && y < y0)
                ++change.above;
            if (midColumn && y >= y1)
                ++change.below;
        }
    return change;
}

std::string launcherWindow(TestSupport::RunningProgram& program, double seconds)
{
    std::string window;
    program.waitFor(
        [&] {
            std::istringstream in(xdotoolOutput(
                program, "search --onlyvisible --pid " + std::to_string(program.pid())));
            in >> window;
            return !window.empty();
        },
        seconds);
    return window;
}

std::map<std::string, int> geometry(const TestSupport::RunningProgram& program,
                                    const std::string& window)
{
    std::map<std::string, int> values;
    std::istringstream in(xdotoolOutput(program, "getwindowgeometry --shell " + window));
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return values;
}

// The launcher on a screen of its own: clicks and keys on a shared display reach whichever
// window is there.
TestSupport::RunOptions launcherOptions()
{
    TestSupport::RunOptions options;
    options.program = "launcher";
    options.timeoutSeconds = 90;
    options.screenWidth = 1024;
    options.screenHeight = 768;
    return options;
}

}

// From its own folder, and from another one as a desktop entry or a terminal elsewhere starts
// it: its page and the game are found beside its own program, and a "data" of the folder it
// was started in is never used.
TEST(LauncherWindowTest, ShowsStartsTheGameOnAClickAndEndsOnEscape)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    struct Case {
        const char* name;
        const char* workDir;
    };
    const Case cases[] = {{"from its own folder", "."}, {"from another folder", "elsewhere"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::RunOptions options = launcherOptions();
        options.workDir = c.workDir;
        options.prepare = [](const std::string& root) {
            makeFolder(root + "/data");
            writeStubGame(root + "/data/solvane");
            makeFolder(root + "/elsewhere/data");
            writeStubGame(root + "/elsewhere/data/solvane");
        };
        std::vector<GameRun> runs;
        std::vector<GameRun> wrongRuns;
        std::string dataFolder;
        options.drive = [&](TestSupport::RunningProgram& program) {
            dataFolder = realPath(program.treeRoot() + "/data");
            std::string window = launcherWindow(program, 30);
            ASSERT_FALSE(window.empty()) << "no launcher window";
            std::map<std::string, int> g = geometry(program, window);
            // 331 × 258 dialog units at 2 × 1.75 pixels each.
            EXPECT_EQ(g["WIDTH"], 662);
            EXPECT_EQ(g["HEIGHT"], 452);
            // The web view shows the game page, from the files beside the launcher.
            EXPECT_TRUE(program.waitFor(
                [&] { return isBannerBlue(program, g["X"] + 400, g["Y"] + 12); }, 30))
                << "the banner is not blue";

            // "Game start" is the leftmost button of the row under the web view.
            ASSERT_EQ(program.xdotool({"mousemove", "--sync", std::to_string(g["X"] + 96),
                                       std::to_string(g["Y"] + 431)}),
                      0);
            if (const char* shot = std::getenv("LAUNCHER_SCREENSHOT")) {
                program.waitFor([] { return false; }, 3);
                program.screenshot(shot);
            }
            ASSERT_EQ(program.xdotool({"click", "1"}), 0);
            runs = waitForRuns(program.treeRoot() + "/data", 1, 20);
            wrongRuns = waitForRuns(program.treeRoot() + "/elsewhere/data", 1, 0.5);
            program.xdotool({"windowfocus", "--sync", window, "key", "Escape"});
        };
        TestSupport::RunResult result = TestSupport::runProgram(options);

        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_TRUE(runs[0].args.empty());
        EXPECT_EQ(runs[0].workDir, dataFolder);
        EXPECT_TRUE(wrongRuns.empty());
        TestSupport::removeTree(result);
    }
}

TEST(LauncherWindowTest, FailedStartShowsTheMessageWithItsWarningSign)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    TestSupport::RunOptions options = launcherOptions();
    options.prepare = [](const std::string& root) { removeFolder(root + "/data"); };
    int orange = -1;
    bool boxShown = false;
    options.drive = [&](TestSupport::RunningProgram& program) {
        std::string window = launcherWindow(program, 30);
        ASSERT_FALSE(window.empty()) << "no launcher window";
        std::map<std::string, int> g = geometry(program, window);
        ASSERT_EQ(program.xdotool({"mousemove", "--sync", std::to_string(g["X"] + 96),
                                   std::to_string(g["Y"] + 431)}),
                  0);
        ASSERT_EQ(program.xdotool({"click", "1"}), 0);
        // The message box is the program's second visible window with a size of its own.
        std::map<std::string, int> box;
        std::string boxWindow;
        boxShown = program.waitFor(
            [&] {
                std::istringstream in(xdotoolOutput(
                    program, "search --onlyvisible --pid " + std::to_string(program.pid())));
                std::string w;
                while (in >> w) {
                    if (w == window)
                        continue;
                    std::map<std::string, int> b = geometry(program, w);
                    if (b["WIDTH"] > 100 && b["HEIGHT"] > 40) {
                        box = b;
                        boxWindow = w;
                        return true;
                    }
                }
                return false;
            },
            20);
        if (!boxShown)
            return;
        // Give the box a moment to draw before reading it.
        program.waitFor([&] { return orangePixels(program, box["X"], box["Y"], box["WIDTH"], box["HEIGHT"]) > 0; }, 5);
        orange = orangePixels(program, box["X"], box["Y"], box["WIDTH"], box["HEIGHT"]);
        program.xdotool({"windowfocus", "--sync", boxWindow, "key", "Return"});
        program.waitFor([&] { return xdotoolOutput(program, "search --onlyvisible --pid " +
                                                                std::to_string(program.pid()))
                                         .find(boxWindow) == std::string::npos; },
                        10);
        program.xdotool({"windowfocus", "--sync", window, "key", "Escape"});
    };
    TestSupport::RunResult result = TestSupport::runProgram(options);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_TRUE(boxShown) << "no message box";
    // The exclamation sign is drawn in orange; the box holds nothing else of that colour.
    EXPECT_GT(orange, 50);
    EXPECT_NE(result.stderrText.find("ShellExecuteにおいて、エラー番号2が発生しました"),
              std::string::npos)
        << result.stderrText;
    TestSupport::removeTree(result);
}

TEST(LauncherWindowTest, WithoutADisplayTheLauncherFails)
{
    TestSupport::RunOptions options;
    options.program = "launcher";
    options.timeoutSeconds = 30;
    options.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    TestSupport::RunResult result = TestSupport::runProgram(options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.stderrText.find("No display"), std::string::npos) << result.stderrText;
    TestSupport::removeTree(result);
}

// A picture button shows its picture and nothing else while the pointer is on it or it has been
// clicked with the mouse, and looks after a click as it did before: a click leaves the focus
// where it was. Held down, with the mouse or a key, it looks pressed. A key holds it until that
// key comes up, whatever other key is let go or wherever the pointer goes meanwhile; the focus
// leaving lets it go without a click. Once the keyboard moves the focus a
// ring goes round the focused button, on every side of its picture, and stays there through
// clicks elsewhere. The buttons used only change the page, and the page that comes
// tells that the dialog has handled the click.
TEST(LauncherWindowTest, ButtonsShowTheKeyboardFocusAndAPressAndLookAfterAClickAsBefore)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    TestSupport::RunOptions options = launcherOptions();
    std::vector<std::string> screenshots;
    options.drive = [&](TestSupport::RunningProgram& program) {
        std::string window = launcherWindow(program, 30);
        ASSERT_FALSE(window.empty()) << "no launcher window";
        std::map<std::string, int> g = geometry(program, window);
        const Rect browser = controlRect(IDC_BROWSER);
        const Rect start = controlRect(IDC_START);
        const Rect website = controlRect(IDC_WEBSITE);
        const Rect manual = controlRect(IDC_MANUAL);
        const Rect close = controlRect(Platform::IDCANCEL);
        ASSERT_GT(start.height, 0);
        auto row = [&] {
            return screenBytes(program, g["X"], g["Y"] + start.y, browser.width, start.height);
        };
        // The title in the page's banner tells one page from the other.
        auto title = [&] { return screenBytes(program, g["X"] + 16, g["Y"] + 6, 240, 40); };
        auto pointAt = [&](const Rect& r) {
            program.xdotool({"mousemove", "--sync", std::to_string(g["X"] + r.x + r.width / 2),
                             std::to_string(g["Y"] + r.y + r.height / 2)});
        };
        auto pointAway = [&] { program.xdotool({"mousemove", "--sync", "0", "0"}); };
        auto keys = [&](std::vector<std::string> args) {
            args.insert(args.begin(), {"windowfocus", "--sync", window});
            program.xdotool(args);
        };
        auto look = [&](const std::string& name) {
            screenshots.push_back("buttons-" + name + ".png");
            program.screenshot(program.workPath(screenshots.back()));
        };

        pointAway();
        ASSERT_TRUE(program.waitFor(
            [&] { return isBannerBlue(program, g["X"] + 400, g["Y"] + 12); }, 30))
            << "the banner is not blue";
        std::string gamePage;
        ASSERT_TRUE(program.waitFor(
            [&] {
                std::string previous = gamePage;
                gamePage = title();
                return !gamePage.empty() && gamePage == previous;
            },
            30));
        const std::string before = row();
        ASSERT_FALSE(before.empty());
        look("before");
        auto showsGamePage = [&] { return title() == gamePage; };
        auto showsManual = [&] {
            std::string t = title();
            return !t.empty() && t != gamePage;
        };
        auto ringOn = [&](const std::string& now, const Rect& button) {
            const Change c = changeAround(before, now, browser.width, button);
            return c.outside == 0 && c.middle == 0 && c.left >= button.height / 2 &&
                   c.right >= button.height / 2 && c.above >= button.width / 2 &&
                   c.below >= button.width / 2;
        };
        auto describe = [&](const std::string& from, const std::string& now, const Rect& button) {
            const Change c = changeAround(from, now, browser.width, button);
            std::ostringstream out;
            out << "changed beside the button " << c.outside << ", in it " << c.inside
                << ", in its middle " << c.middle << "; strongly left " << c.left << ", right "
                << c.right << ", above " << c.above << ", below " << c.below;
            return out.str();
        };
        // Each of the buttons changed in a tenth of it at least, and nothing else changed.
        auto pressedOn = [&](const std::string& from, const std::string& now,
                             const std::vector<const Rect*>& buttons) {
            int beside = differingPixels(from, now);
            for (const Rect* button : buttons) {
                const int inside = changeAround(from, now, browser.width, *button).inside;
                if (inside < button->width * button->height / 10)
                    return false;
                beside -= inside;
            }
            return beside == 0;
        };
        auto describePressed = [&](const std::string& from, const std::string& now,
                                   const std::vector<const Rect*>& buttons) {
            std::string text;
            for (const Rect* button : buttons)
                text += describe(from, now, *button) + "\n";
            return text;
        };

        // What the button row shows after a step: the look it rests in (as before the first
        // step, or with the ring that the keyboard last moved), the ring on a button, or
        // buttons pressed in that resting look.
        enum class Look { Resting, RingOn, PressedOn };
        struct Step {
            const char* name;
            std::function<void()> act;
            Look look;
            // The button with the ring, or the buttons pressed.
            std::vector<const Rect*> buttons;
            // The page that tells that the dialog has handled a click, or none.
            std::function<bool()> pageShown;
        };
        const Step steps[] = {
            {"Manual clicked, the pointer still on it",
             [&] { pointAt(manual); program.xdotool({"click", "1"}); }, Look::Resting, {}, showsManual},
            {"Manual left", pointAway, Look::Resting, {}, nullptr},
            {"Website held down", [&] { pointAt(website); program.xdotool({"mousedown", "1"}); },
             Look::PressedOn, {&website}, nullptr},
            {"Website let go, the pointer still on it", [&] { program.xdotool({"mouseup", "1"}); },
             Look::Resting, {}, showsGamePage},
            {"Website left", pointAway, Look::Resting, {}, nullptr},
            // The clicks left the focus on the first tab stop; Close comes next.
            {"Tab", [&] { keys({"key", "Tab"}); }, Look::RingOn, {&close}, nullptr},
            {"Two more Tabs", [&] { keys({"key", "Tab", "Tab"}); }, Look::RingOn, {&manual}, nullptr},
            {"Space held down on Manual", [&] { keys({"keydown", "space"}); }, Look::PressedOn,
             {&manual}, nullptr},
            {"Space let go", [&] { keys({"keyup", "space"}); }, Look::Resting, {}, showsManual},
            {"Website clicked while Manual has the focus",
             [&] { pointAt(website); program.xdotool({"click", "1"}); }, Look::Resting, {},
             showsGamePage},
            {"Website left after the click", pointAway, Look::Resting, {}, nullptr},
            {"Return on Manual", [&] { keys({"key", "Return"}); }, Look::Resting, {}, showsManual},
            {"Space held down on Manual again", [&] { keys({"keydown", "space"}); },
             Look::PressedOn, {&manual}, nullptr},
            // Website's page comes after the Return has come up.
            {"Return tapped with Space still down, then Website clicked",
             [&] {
                 keys({"keydown", "Return", "sleep", "0.1", "keyup", "Return"});
                 pointAt(website);
                 program.xdotool({"click", "1"});
             },
             Look::PressedOn, {&manual}, showsGamePage},
            // The pointer comes onto Manual and leaves it on its way.
            {"Website held down by the mouse after the pointer crossed Manual, Space still down",
             [&] {
                 pointAt(manual);
                 pointAt(website);
                 program.xdotool({"mousedown", "1"});
             },
             Look::PressedOn, {&manual, &website}, nullptr},
            {"Website let go away from it, Space still down",
             [&] {
                 pointAway();
                 program.xdotool({"mouseup", "1"});
             },
             Look::PressedOn, {&manual}, nullptr},
            {"Shift+Tab with Space still down", [&] { keys({"key", "shift+Tab"}); }, Look::RingOn,
             {&website}, nullptr},
            // Manual, let go as the focus left it, is not clicked.
            {"Space let go on Website", [&] { keys({"keyup", "space"}); }, Look::Resting, {},
             showsGamePage},
        };
        std::string resting = before;
        int number = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.act();
            std::string now;
            switch (step.look) {
            case Look::Resting:
                if (step.pageShown) {
                    EXPECT_TRUE(program.waitFor(step.pageShown, 20)) << "the dialog did not answer";
                    now = row();
                } else {
                    program.waitFor([&] { return differingPixels(now = row(), resting) == 0; }, 10);
                }
                look(std::to_string(++number));
                EXPECT_EQ(differingPixels(now, resting), 0) << "pixels of the button row unlike before";
                break;
            case Look::RingOn:
                program.waitFor([&] { return ringOn(now = row(), *step.buttons[0]); }, 10);
                look(std::to_string(++number));
                EXPECT_TRUE(ringOn(now, *step.buttons[0])) << describe(before, now, *step.buttons[0]);
                resting = now;
                break;
            case Look::PressedOn:
                if (step.pageShown)
                    EXPECT_TRUE(program.waitFor(step.pageShown, 20)) << "the dialog did not answer";
                program.waitFor([&] { return pressedOn(resting, now = row(), step.buttons); }, 10);
                look(std::to_string(++number));
                EXPECT_TRUE(pressedOn(resting, now, step.buttons))
                    << describePressed(resting, now, step.buttons);
                break;
            }
        }
        pointAway();
        program.xdotool({"windowfocus", "--sync", window, "key", "Escape"});
    };
    TestSupport::RunResult result = TestSupport::runProgram(options);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    TestSupport::keepTreeForALookOrRemove(result, screenshots);
}

// A key holds the focused button down, through the keyboard's repeats of it, and clicks it once
// as it comes up: a held start key starts one game, when it is let go.
TEST(LauncherWindowTest, AHeldKeyPressesTheButtonUntilItComesUpAndStartsOneGame)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    TestSupport::RunOptions options = launcherOptions();
    options.prepare = [](const std::string& root) {
        makeFolder(root + "/data");
        writeStubGame(root + "/data/solvane");
    };
    options.drive = [&](TestSupport::RunningProgram& program) {
        const std::string data = program.treeRoot() + "/data";
        std::string window = launcherWindow(program, 30);
        ASSERT_FALSE(window.empty()) << "no launcher window";
        std::map<std::string, int> g = geometry(program, window);
        const Rect browser = controlRect(IDC_BROWSER);
        const Rect start = controlRect(IDC_START);
        auto row = [&] {
            return screenBytes(program, g["X"], g["Y"] + start.y, browser.width, start.height);
        };
        program.xdotool({"mousemove", "--sync", "0", "0"});
        ASSERT_TRUE(program.waitFor(
            [&] { return isBannerBlue(program, g["X"] + 400, g["Y"] + 12); }, 30))
            << "the banner is not blue";
        std::string resting = row();
        ASSERT_FALSE(resting.empty());

        // Game start has the focus from the start.
        const char* const keys[] = {"space", "Return"};
        for (const char* key : keys) {
            SCOPED_TRACE(key);
            const std::size_t games = waitForRuns(data, 0, 0).size();
            program.xdotool({"windowfocus", "--sync", window, "keydown", key});
            std::string held;
            EXPECT_TRUE(program.waitFor([&] { return differingPixels(held = row(), resting) > 0; }, 10))
                << "no press shown";
            EXPECT_EQ(changeAround(resting, held, browser.width, start).outside, 0);
            // The keyboard repeats a key held down for a second.
            std::vector<std::string> repeats;
            for (int i = 0; i < 10; ++i)
                repeats.insert(repeats.end(), {"sleep", "0.1", "keydown", key});
            program.xdotool(repeats);
            EXPECT_EQ(differingPixels(row(), held), 0) << "the press did not hold";
            EXPECT_EQ(waitForRuns(data, games + 1, 0).size(), games)
                << "a game started with the key down";

            program.xdotool({"keyup", key});
            EXPECT_EQ(waitForRuns(data, games + 1, 20).size(), games + 1)
                << "no game, or more than one, started as the key came up";
            program.waitFor([&] { return differingPixels(resting = row(), held) > 0; }, 10);
        }
        program.xdotool({"windowfocus", "--sync", window, "key", "Escape"});
    };
    TestSupport::RunResult result = TestSupport::runProgram(options);

    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    TestSupport::removeTree(result);
}
