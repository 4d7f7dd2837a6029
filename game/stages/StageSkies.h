#pragma once

namespace Solvane {
namespace stages {

// Unloads the sky boxes of every stage but the one whose sky material is `kept`, with their
// cube maps. The engine keeps what it loaded, and each sky is six 1024² faces: without this,
// every stage played once would keep its sky in memory for good.
void releaseOtherSkies(const char* kept);

}
}
