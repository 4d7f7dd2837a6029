#pragma once

#include "sound/SoundType.h"

#include <OgreDataStream.h>
#include <OgreString.h>

namespace Ogre {
class Archive;
}
namespace Audio {
class Sound;
}

// One slot of the sound manager's table: the file a sound came from and the loaded sound.
// The file callbacks receive the record's address as the "file name" and read through its
// stream, which stays open after loading.
class SoundInstance {
public:
    SoundInstance() { Clear(); }

    void Clear();

    Ogre::String fileName;
    Ogre::Archive* fileArchive;   // not owned
    Ogre::DataStreamPtr stream;
    SoundType soundType;
    Audio::Sound* sound;          // owned by the sound system; null when none was loaded
};
