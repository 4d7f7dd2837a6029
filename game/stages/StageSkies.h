#pragma once

namespace Ogre {
class SceneManager;
}

namespace Solvane {
namespace stages {

// Unloads the sky boxes of every stage but the one whose sky material is `kept`, with their
// cube maps. The engine keeps what it loaded, and each sky is six large faces: without this,
// every stage played once would keep its sky in memory for good. Answers whether it unloaded
// any.
bool releaseOtherSkies(const char* kept);

// The arena's sky box `material`, set in place of every other stage's sky; the memory those
// held, and what decoding the new one used, is handed back to the system.
void setStageSky(Ogre::SceneManager* sceneManager, const char* material);

}
}
