/*
 * Returns a record to the empty state: no file, archive, open stream, kind or loaded sound.
 */
#include "sound/SoundInstance.h"

void SoundInstance::Clear()
{
    fileName.clear();
    fileArchive = nullptr;
    stream.reset();
    soundType = SOUND_TYPE_NONE;
    sound = nullptr;
}
