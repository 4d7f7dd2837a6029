#include "game/app/SVProgram.h"

#include "game/app/SVApplication.h"
#include "game/scenes/SVDebugText.h"
#include "game/app/SVTermination.h"
#include "game/input/SVInputDevices.h"
#include "game/input/SVInputState.h"
#include "game/input/TouchPoint.h"
#include "game/rules/TerminalText.h"
#include "platform/MessageBox.h"
#include "platform/Touch.h"

#include <OIS/OISException.h>
#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreRenderWindow.h>

#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <iostream>
#include <typeinfo>
#include <vector>

namespace Solvane {

Platform::DisplayMode savedDisplayMode;
std::ostringstream errorStream;
Platform::Window* gameWindow = nullptr;
SVApplication* gameApplication = nullptr;

namespace {

const char* const kWindowClass = "Window";
const char* const kWindowCaption = "Solvane Ora";
const unsigned kWindowWidth = 640;
const unsigned kWindowHeight = 480;
const unsigned kTimerId = 1;
const unsigned kTimerMilliseconds = 1;
const char* const kUnknownException = "Unknown exception";

void appendRotationApology() {
    errorStream << "I'm sorry. Don't rotate display playing game, please. " << "\n"
                << "ゲーム中に画面を回転させないでください。お手数をお掛けします。";
}

// A failed start is never reported as success: the player's line goes to stderr, once and
// with its control bytes escaped, and the whole description to the engine log (or, before
// the engine has a log, straight into "Ogre.log"), where the log's own echo to the terminal
// is held back.
void reportFatal(const FatalReport& report) {
    std::cerr << rules::terminalSafe(report.shown) << std::endl;
    if (Ogre::LogManager* log = Ogre::LogManager::getSingletonPtr()) {
        log->logMessage(report.logged, Ogre::LML_CRITICAL, true);
    } else {
        std::ofstream file("Ogre.log", std::ios::app);
        file << report.logged << "\n";
    }
}

std::string typeName(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

}

// The player can act on the description alone; the class, the function and the source
// position of the build are for whoever reads the log.
FatalReport fatalReport(const std::exception_ptr& failure) {
    FatalReport report{kUnknownException, kUnknownException};
    try {
        std::rethrow_exception(failure);
    } catch (const Ogre::Exception& e) {
        report = {e.getDescription(), e.getFullDescription()};
    } catch (const OIS::Exception& e) {
        const std::string text = e.eText ? e.eText : "";
        report = {text, "OIS exception: " + text + " in " + (e.eFile ? e.eFile : "?") + " line " +
                            std::to_string(e.eLine)};
    } catch (const std::exception& e) {
        report = {e.what(), typeName(e) + ": " + e.what()};
    } catch (...) {
    }
    // An exception that describes nothing still says what it was.
    if (report.shown.empty())
        report.shown = report.logged;
    return report;
}

std::string displayRefusal(const Platform::DisplayMode& mode) {
    if (mode.height <= mode.width)
        return "";
    std::ostringstream text;
    text << "Display resolution " << mode.height << "x" << mode.width
         << "! Please rotate screen and start again. " << "\n"
         << "画面を回転してゲームを再度起動してください。 ";
    return text.str();
}

bool displayTurnedDuringPlay() {
    return !errorStream.str().empty();
}

long windowProc(const Platform::Message& message) {
    // Runs for every message, the 1 ms timer's included.
    if (SVDebugText* debugText = SVDebugText::getSingletonPtr()) {
        for (const auto& point : touchPoints) {
            std::ostringstream line;
            line << "Touch[" << point.first << "]=(" << point.second.x << "," << point.second.y
                 << ",";
            debugText->addDebugText(line.str());
        }
    }

    switch (message.kind) {
    case Platform::MessageKind::Size:
    case Platform::MessageKind::DisplayChange: {
        if (inputState.escape || !gameApplication || !gameApplication->renderWindow)
            return 0;
        const unsigned width = message.width;
        const unsigned height = message.height;
        if (width > height) {
            gameApplication->renderWindow->setFullscreen(true, 640, 480);
        } else if (width == 0 && height == 0) {
            // Minimised, not turned.
        } else {
            appendRotationApology();
            holdEscape();
        }
        return 0;
    }
    case Platform::MessageKind::Touch:
        return readTouchInput(message.window, message.touchCount, message.touchHandle);
    default:
        return Platform::defaultWindowProcedure(message);
    }
}

long readTouchInput(Platform::Window* window, unsigned count, Platform::TouchInputHandle handle) {
    std::vector<Platform::TouchInput> records(count);
    if (count > 0 && Platform::getTouchInputInfo(handle, count, records.data())) {
        for (const Platform::TouchInput& record : records) {
            // Hundredths of a screen pixel; the division truncates toward zero.
            Platform::Point screen{record.x / 100, record.y / 100};
            const Platform::Point client = Platform::screenToClient(window, screen);
            TouchPoint point;
            point.x = static_cast<float>(static_cast<double>(client.x) / 640.0);
            point.y = static_cast<float>(static_cast<double>(client.y) / 480.0);
            if (record.flags & (Platform::kTouchDown | Platform::kTouchMove))
                touchPoints[record.id] = point;
            else if (record.flags & Platform::kTouchUp)
                touchPoints.erase(record.id);
        }
    }
    Platform::closeTouchInputHandle(handle);
    return 0;
}

void reportRotationAtExit() {
    if (displayTurnedDuringPlay()) {
        std::swap(savedDisplayMode.width, savedDisplayMode.height);
        savedDisplayMode.orientation = Platform::DisplayOrientation::Rotated90;
        Platform::changeDisplayMode(savedDisplayMode);
    }
    if (displayTurnedDuringPlay())
        Platform::showMessageBox("", errorStream.str(), Platform::MessageBoxIcon::Error, true);
}

int programMain(const std::string& commandLine) {
    catchTerminationSignals();
    // Without a display the engine's render system fails inside its own start-up: say so first.
    std::string noDisplay;
    if (!Platform::windowSystemAvailable(noDisplay)) {
        reportFatal({noDisplay, noDisplay});
        return 1;
    }

    Platform::currentDisplayMode(savedDisplayMode);
    const std::string refusal = displayRefusal(savedDisplayMode);
    if (!refusal.empty()) {
        Platform::showMessageBox("", refusal, Platform::MessageBoxIcon::Error);
        return 0;
    }

    if (!Platform::registerWindowClass(kWindowClass, windowProc))
        return 0;
    gameWindow = Platform::createWindow(kWindowClass, kWindowCaption, 0, 0, kWindowWidth,
                                        kWindowHeight);
    const int digitizer = Platform::digitizerFlags();
    if (digitizer & (Platform::kDigitizerReady | Platform::kDigitizerMultiInput))
        Platform::registerTouchWindow(gameWindow, Platform::kTouchWantPalm);
    Platform::setTimer(gameWindow, kTimerId, kTimerMilliseconds);

    gameApplication = new SVApplication();
    const bool highQuality = !commandLine.empty();
    bool failed = false;
    FatalReport fatal;
    try {
        gameApplication->run(highQuality);
    } catch (...) {
        failed = true;
        fatal = fatalReport(std::current_exception());
    }
    if (failed) {
        // The check at start names the data set's own damaged scripts; any other, or one read
        // before the set-up failed, surfaces as what it failed to define: name it as well.
        const std::string scripts = gameApplication->damagedScripts();
        if (!scripts.empty()) {
            fatal.shown += ". " + scripts;
            fatal.logged += ". " + scripts;
        }
        reportFatal(fatal);
    }

    delete gameApplication;
    gameApplication = nullptr;
    SVInputDevices::get().close();
    // No frame is drawn any more: a box shown now must not stand beside a frozen window.
    Platform::hideWindow(gameWindow);

    // Started from the launcher, nobody reads stderr: the reason is shown in a box as well,
    // once the engine and the input devices are closed. The keyboard is never grabbed, so the
    // box gets it as any window would.
    if (failed)
        Platform::showMessageWindow("", rules::terminalSafe(fatal.shown), Platform::MessageBoxIcon::Error);

    reportRotationAtExit();
    return failed ? 1 : 0;
}

}
