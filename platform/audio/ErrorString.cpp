/*
 * Turns each sound system result code into a sentence that can be shown to a user or written to a
 * log.
 */
#include "platform/AudioSystem.h"

namespace Audio {

const char* errorString(Result result)
{
    switch (result) {
    case OK: return "Success.";
    case ERR_INVALID_PARAM: return "A value passed to the sound system is not valid here.";
    case ERR_INVALID_HANDLE: return "The sound or channel given does not belong to this sound system.";
    case ERR_UNINITIALIZED: return "The sound system is not initialised yet.";
    case ERR_INITIALIZED: return "The sound system is initialised already.";
    case ERR_MEMORY: return "Out of memory or output resources.";
    case ERR_CHANNEL_ALLOC: return "All channels are busy.";
    case ERR_FORMAT: return "The file is not a sound the decoder can read.";
    case ERR_FILE_BAD: return "The file could not be read.";
    case ERR_OUTPUT: return "The output device failed.";
    case ERR_FILE_EOF: return "The file ended before any sound data was read.";
    case ERR_FILE_NOTFOUND: return "The file could not be opened.";
    }
    // A value outside the listed codes, such as an integer cast to Result, falls through the
    // switch and gets this text.
    return "Unknown result code.";
}

}
