#pragma once

namespace Solvane {

// SIGTERM, SIGINT and SIGHUP (a desktop that logs out, Ctrl+C in the terminal, a closed
// terminal) close the program window as the player's close does: the scene ends, the plays
// still in memory are saved and the engine shuts down. A second one ends the process at once,
// as the signal would have without us. SIGPIPE is ignored: output to a pipe whose reader has
// gone (`| head`, a closed `| tee`) fails quietly and the game goes on.
void catchTerminationSignals();

// Says in the log, once, which signal ended the game, if one did.
void logTermination();

// For tests: forgets a signal that came and puts the system's handlers back.
void resetTerminationForTests();

}
