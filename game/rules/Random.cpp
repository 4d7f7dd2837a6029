/*
 * Counts every draw in a file-local total, then returns the installed source's value, or
 * std::rand() while none is installed.
 */
#include "game/rules/Random.h"

#include <cstdlib>

namespace Solvane {

namespace {
RandomSource source = nullptr;
unsigned long draws = 0;
}

int gameRand()
{
    ++draws;
    return source ? source() : std::rand();
}

void setRandomSource(RandomSource replacement)
{
    source = replacement;
}

unsigned long randomDrawCount()
{
    return draws;
}

void resetRandomDrawCount()
{
    draws = 0;
}

}
