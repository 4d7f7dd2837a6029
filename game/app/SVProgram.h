#pragma once

#include "platform/DisplayMode.h"
#include "platform/Window.h"

#include <exception>
#include <sstream>
#include <string>

// The program's entry, its one window and the window procedure.
namespace Solvane {

class SVApplication;

// The display mode at start; re-applied turned at exit after a turn to portrait.
extern Platform::DisplayMode savedDisplayMode;
// Messages shown at exit. Only the rotation apology is ever written here.
extern std::ostringstream errorStream;
// The program window; the render window and the input devices live inside it.
extern Platform::Window* gameWindow;
extern SVApplication* gameApplication;

// True once the display was turned to portrait while the game ran. The escape request this
// makes is for good: it holds the escape flag raised (holdEscape).
bool displayTurnedDuringPlay();

// The text shown when the program refuses to start on this display (taller than wide), or
// an empty text when it starts.
std::string displayRefusal(const Platform::DisplayMode& mode);

long windowProc(const Platform::Message& message);
long readTouchInput(Platform::Window* window, unsigned count, Platform::TouchInputHandle handle);

// The end of the program after a turn to portrait during play: puts the display into the
// portrait mode the user turned it to and shows the collected messages. Nothing while
// errorStream is empty.
void reportRotationAtExit();

// What an exception that ends the program says: `shown` to the player (stderr and the
// message box), its description alone; `logged` to "Ogre.log", whole, with the exception's
// class and, where it has them, the function and the source position.
struct FatalReport {
    std::string shown;
    std::string logged;
};
// For any exception at all: the engine's, the input library's, the standard library's or
// another.
FatalReport fatalReport(const std::exception_ptr& failure);

// The whole program. Any non-empty command line means high quality. Returns the exit status.
int programMain(const std::string& commandLine);

}
