/*
 * Presses the key on the program's display when built and lets it go when destroyed, through
 * xdotool.
 */
#include "tests/support/HeldKey.h"

#include "tests/support/ProgramRunner.h"

#include <utility>

namespace TestSupport {

HeldKey::HeldKey(RunningProgram& program, std::string key) : mProgram(program), mKey(std::move(key))
{
    mProgram.xdotool({"keydown", mKey});
}

HeldKey::~HeldKey()
{
    mProgram.xdotool({"keyup", mKey});
}

}
