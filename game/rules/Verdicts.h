#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Solvane {
namespace rules {

// The kinds of damage the set-up's checks find in the data set's files and in the files a user
// edits by hand (the resource list, the plug-in list, the engine configuration).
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
    ShadersDamaged,      // file: the shaders of group that detail says are damaged together
    MeshUnreadable,      // detail says why
    SkeletonMissing,     // usedBy: the mesh that asks for it
    SkeletonUnreadable,  // usedBy: the mesh that asks for it; detail says why
    MeshMissing,         // usedBy: the list that names it
    FontMissing,         // file: the font's source; name: the font; usedBy: the script defining it
    NoLocation,          // the resource list names no location at all
    MissingFolder,       // name: the folder; group: what it is named for
    FileNotFolder,       // name: the file; group: what it is named for
    FolderTwice,         // name: the later location; detail: the earlier one of the same folder
    GroupWithoutLocation, // group: the one the game reads; detail: the locations named
    PluginMissing,       // name: the plug-in; detail: what needs it
    NoPictureCodec,      // name: a plug-in that would read them; detail: the pictures' type
    UnknownOption,       // name: the option; detail: the options its render system has
    UnknownSetting,      // name: the setting; detail: what may stand before the first section
    SpacedOption,        // name: the option as the render system names it; detail: as written
};

// How a damage weighs: a note is logged and the game goes on; the others end the start, naming
// what was not found or what is wrong.
enum class VerdictWeight { Note, NotFound, Invalid };

VerdictWeight weightOf(Damage damage);

// What a check found a file to be: `file` holds the damage; `what` and `name` are the thing
// it concerns ("material", "action/player"), `usedBy` the file that uses it or should hold
// it, and `detail` the engine's words or the fault found.
struct Verdict {
    Damage damage;
    std::string file;
    std::string group{};  // of `file`, or the one a location is named for; empty where none
    std::string what{};
    std::string name{};
    std::string detail{};
    std::size_t more = 0;  // further errors of the same file
    std::string usedBy{};
};

// The line that ends the game, one sentence a damaged file, in the order found, each naming
// the file and its fault first; empty when nothing is damaged. The line names the damaged file
// itself, never an intact one that uses it: an engine error that names what another script
// lost follows from that loss and is left out, as is all that a reading it stopped did not
// come to, and so are a script's own errors once the source of one of its programs is named.
std::string describe(const std::vector<Verdict>& verdicts);

// Longer names and engine errors are cut in a message of the data set's damage: a damaged file
// can hold megabytes where a name should be.
constexpr std::size_t kNameBytes = 80;
constexpr std::size_t kErrorBytes = 200;

// The first `bytes` of `text`, not cut inside a UTF-8 sequence, and "..." when it is longer.
std::string shortened(const std::string& text, std::size_t bytes);

// Whether `text`, an engine error, names `name` as a word of its own: not as a part of a
// longer name or of a file name ("water" in "water.material(3)").
bool names(const std::string& text, const std::string& name);

}
}
