#pragma once

namespace Solvane {

// The game's one random source: std::rand(), never seeded, so every run draws the same
// sequence. Where the order of draws matters, each draw is its own statement.
int gameRand();

// Test seam: draws come from the given function instead (null restores std::rand), and every
// draw is counted either way.
using RandomSource = int (*)();
void setRandomSource(RandomSource source);
unsigned long randomDrawCount();
void resetRandomDrawCount();

}
