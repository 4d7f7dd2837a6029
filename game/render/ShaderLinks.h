#pragma once

namespace Solvane {

// Ends the game naming the damaged source when the shaders of a pass of the scripts' materials
// (with those they attach) do not link: the engine links them when it first draws the pass,
// and then draws it without them and without a word. A shader that lacks its main function,
// cut short or with a stray byte, still compiles. What the engine linked as it drew the
// pass, in the warm-up, is read back; a pass it did not draw is linked here once.
void checkShaderLinks();

}
