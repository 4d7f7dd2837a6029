#pragma once

namespace Solvane {

// Links the shaders of each pass of the scripts' materials once, at set-up, and ends the game
// naming the damaged source when they do not link: the engine would first try when it draws
// the pass, deep into a scene, and then draw it without them and without a word. A shader
// that lacks its main function, cut short or with a stray byte, still compiles.
void checkShaderLinks();

}
