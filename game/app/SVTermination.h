#pragma once

namespace Solvane {

// SIGTERM, SIGINT and SIGHUP (a desktop that logs out, Ctrl+C in the terminal, a closed
// terminal) end the game as closing its window does: the scene ends, the plays still in
// memory are saved and the engine shuts down. A second one ends the process at once, as the
// signal would have without us.
void catchTerminationSignals();

// Whether such a signal has come. The first answer after it says so in the log.
bool terminationRequested();

// For tests: forgets a signal that came and puts the system's handlers back.
void resetTerminationForTests();

}
