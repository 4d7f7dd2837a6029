#pragma once

#include "platform/AudioSystem.h"

namespace Audio {

// The OpenAL Soft system on its own, for code that must pick it whatever backend it links.
Result createOpenALSystem(System** system);

}
