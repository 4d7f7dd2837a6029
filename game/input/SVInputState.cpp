#include "game/input/SVInputState.h"

namespace Solvane {

SVInputState inputState;

void resetInputState() { inputState = SVInputState(); }

}
