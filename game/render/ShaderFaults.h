#pragma once

#include "game/rules/ScriptList.h"
#include "game/rules/Verdicts.h"

#include <OgreGpuProgram.h>

#include <functional>
#include <optional>
#include <string>

namespace Solvane {

// The program `name` of the list's `kind` ("vertex_program", "fragment_program"), of any
// group; null when there is none of that kind.
Ogre::GpuProgramPtr listedProgram(const std::string& name, const std::string& kind);

// What the engine logged that holds a part (a program's name, a file's); empty when nothing.
using LoggedLookup = std::function<std::string(const std::string& part)>;

// Builds the listed program `definition`, if the engine has not yet, and finds what keeps it
// from building: its source missing or damaged, or, for a program of no source file, its
// script. The engine says what went wrong only in its log, naming the program or its source.
std::optional<rules::Verdict> programFault(const rules::ScriptDefinition& definition, const LoggedLookup& logged);

// The source of `definition` when `error`, an engine error in its script, refuses a parameter
// that the script sets and the source declares: a stray byte hid the declaration from the
// engine, which finds a program's parameters in its source.
std::optional<rules::Verdict> hiddenParameterFault(const rules::ScriptDefinition& definition,
                                                   const std::string& error);

}
