/*
 * Checks how linkBlame uses the words of a failed link log to split blame between each stage's own
 * source and the shaders that stage attaches.
 */
#include "game/rules/LinkBlame.h"

#include <gtest/gtest.h>

using namespace Solvane::rules;

TEST(LinkBlame, BlamesTheStageNamedOrTheAttachedShadersThatWereToDefineAFunction)
{
    // Only the fragment source calls tinted and the vertex source calls nothing, so the function
    // cases can tell the two stages apart.
    const std::string calls = "vec3 tinted(vec3 colour);\nvoid main() { gl_FragColor = vec4(tinted(vec3(1.0)), 1.0); }";
    const std::string plain = "void main() { gl_Position = ftransform(); }";
    struct Case {
        const char* name;
        const char* log;
        LinkedStage vertex, fragment;
        LinkBlame blame;
    };
    // A named stage blames its own source, and also its attached shaders when it attaches any. A
    // function called by one attaching stage blames only that stage's attached shaders. When no
    // stage calls the function, both stages call it, the caller attaches nothing, or the log names
    // nothing, the blame falls on both own sources and on the attached shaders of each attaching
    // stage. An unclosed quote still gives the same blame as the closed one.
    const Case cases[] = {
        {"the vertex stage named", "error: vertex shader lacks `main'", {plain, false}, {calls, false},
         {true, false, false, false}},
        {"the fragment stage named, with what it attaches", "error: fragment shader lacks `main'", {plain, false},
         {calls, true}, {false, false, true, true}},
        {"both stages named", "error: vertex shader and fragment shader disagree", {plain, false}, {calls, false},
         {true, false, true, false}},
        {"a function found nowhere, called by a stage that attaches", "error: unresolved reference to function `tinted'",
         {plain, false}, {calls, true}, {false, false, false, true}},
        // Nothing attached could have defined it: the shader that calls it is as likely wrong.
        {"a function found nowhere, nothing attached", "error: unresolved reference to function `tinted'",
         {plain, false}, {calls, false}, {true, false, true, false}},
        {"a function no shader calls", "error: unresolved reference to function `shaded'", {plain, true},
         {calls, true}, {true, true, true, true}},
        {"a function both stages call", "error: unresolved reference to function `tinted'", {calls, true},
         {calls, true}, {true, true, true, true}},
        {"the quote never closed", "error: unresolved reference to function `tinted", {plain, false}, {calls, true},
         {false, false, false, true}},
        {"words naming nothing", "error: linking failed", {plain, true}, {calls, false}, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LinkBlame blame = linkBlame(c.log, c.vertex, c.fragment);
        EXPECT_EQ(blame.vertexOwn, c.blame.vertexOwn);
        EXPECT_EQ(blame.vertexAttached, c.blame.vertexAttached);
        EXPECT_EQ(blame.fragmentOwn, c.blame.fragmentOwn);
        EXPECT_EQ(blame.fragmentAttached, c.blame.fragmentAttached);
    }
}
