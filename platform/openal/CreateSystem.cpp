/*
 * Hands the creation of the audio system to the OpenAL backend.
 */
#include "platform/AudioSystem.h"
#include "platform/openal/OpenALSystem.h"

namespace Audio {

Result createSystem(System** system)
{
    return createOpenALSystem(system);
}

}
