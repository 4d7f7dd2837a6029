#pragma once

namespace Solvane {
namespace stages {

// Unloads the sky boxes of every stage but the one whose sky material is `kept`, with their
// cube maps, and hands the memory they held back to the system. The engine keeps what it
// loaded, and each sky is six large faces: without this, every stage played once would keep
// its sky in memory for good.
void releaseOtherSkies(const char* kept);

}
}
