#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Solvane {
namespace rules {

// The kinds of damage the set-up's checks find in the data set's files.
enum class Damage {
    ListDamaged,         // the scripts' list: detail says why
    ScriptMissing,       // no group holds the script; name: what it should define
    ScriptIncomplete,    // the script read, but without name
    ScriptDamaged,       // the engine's error in the script; more: its other errors
    ScriptStopped,       // the engine error that stopped the reading in the script
    ScriptRedefines,     // the script defines name again, which usedBy defines
    ScriptReference,     // name of the script names material detail, which no script defines
    Unbuilt,             // name of the script cannot be built: detail
    UnbuiltUnscripted,   // name, made by no script, cannot be built: detail
    ShaderMissing,       // no group holds the source of name in usedBy
    ShaderDamaged,       // the source of name in usedBy: detail
    MeshUnreadable,      // detail says why
    SkeletonMissing,     // usedBy: the mesh that asks for it
    SkeletonUnreadable,  // usedBy: the mesh that asks for it; detail says why
};

// What a check found a file to be: `file` holds the damage; `what` and `name` are the thing
// it concerns ("material", "action/player"), `usedBy` the file that uses it or should hold
// it, and `detail` the engine's words or the fault found.
struct Verdict {
    Damage damage;
    std::string file;
    std::string group{};  // of `file`; empty where no group holds it
    std::string what{};
    std::string name{};
    std::string detail{};
    std::size_t more = 0;  // further errors of the same file
    std::string usedBy{};
};

// The line that ends the game, one sentence a damaged file, in the order found, each naming
// the file and its fault first; empty when nothing is damaged. The line names the damaged file itself, never an intact one that uses
// it: an engine error that names what another script lost follows from that loss and is left
// out, as is all that a reading it stopped did not come to, and so are a script's own errors
// once the source of one of its programs is named.
std::string describe(const std::vector<Verdict>& verdicts);

// Longer names and engine errors are cut in a message: a damaged file can hold megabytes
// where a name should be.
constexpr std::size_t kNameBytes = 80;
constexpr std::size_t kErrorBytes = 200;

// The first `bytes` of `text`, not cut inside a UTF-8 sequence, and "..." when it is longer.
std::string shortened(const std::string& text, std::size_t bytes);

// Whether `text`, an engine error, names `name` as a word of its own: not as a part of a
// longer name or of a file name ("water" in "water.material(3)").
bool names(const std::string& text, const std::string& name);

}
}
