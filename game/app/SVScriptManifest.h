#pragma once

#include <string>
#include <vector>

namespace Solvane {

class SVScriptReports;

// What each script of the data set defines, as the build listed it from the scripts, and the
// check at start that all of it is there. A damaged script is otherwise found only when
// something it should define is first asked for, often deep into a play, or never; a script
// cut right after a header leaves the engine saying nothing at all.
class SVScriptManifest {
public:
    struct Definition {
        std::string script;
        std::string kind;  // the script's keyword: "material", "particle_system", ...
        std::string name;
    };

    // The list in `text`, the contents of `file`: one definition a line, script, kind and name
    // tab separated, then "end", their count and the digest of their bytes. A list that is cut
    // short or does not match its digest, holds a line that is no definition or a kind the
    // check does not know is refused, naming `file` and the line.
    static SVScriptManifest parse(const std::string& text, const std::string& file);

    // After the resource groups are initialised, or an engine error stopped them (its
    // description is `stoppedBy`): ends the game (an Ogre exception) naming each listed
    // script that the engine reported errors in, that does not define all it should or whose
    // particle templates name a material that no script defines, with the engine's first
    // error, and the source of each listed program that could not be built or that hid from
    // the engine a parameter it declares; the reports told so are left out of their
    // description from then on. A definition counts only where its own script made it. An
    // error that names what another script failed to define is left out for that script, and
    // so is the error that stopped the reading; otherwise that error is named with the script
    // it was reading. A script a listener skipped on purpose is not checked, nor one the
    // reading never came to. A script that no group came to is named only when another listed
    // script was read: when none was, the resource locations hold the wrong things, which is
    // for the caller to say of them.
    void check(SVScriptReports& reports, const std::string& stoppedBy = "") const;

    const std::vector<Definition>& definitions() const { return mDefinitions; }

private:
    std::vector<Definition> mDefinitions;
};

}
