#include "platform/AudioSystem.h"

namespace Audio {

const char* errorString(Result result)
{
    switch (result) {
    case OK: return "No errors.";
    case ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case ERR_UNINITIALIZED: return "The sound system has not been initialised.";
    case ERR_INITIALIZED: return "The sound system has already been initialised.";
    case ERR_MEMORY: return "Not enough memory or resources.";
    case ERR_CHANNEL_ALLOC: return "Every channel is busy; no channel could be allocated.";
    case ERR_FORMAT: return "Unsupported file or audio format.";
    case ERR_FILE_BAD: return "Error loading file.";
    case ERR_OUTPUT: return "The output device failed.";
    case ERR_FILE_EOF: return "End of file unexpectedly reached while trying to read essential data (truncated data?).";
    case ERR_FILE_NOTFOUND: return "File not found.";
    }
    return "Unknown error.";
}

}
