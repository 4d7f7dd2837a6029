#pragma once

#include "game/rules/ScriptList.h"
#include "game/rules/Verdicts.h"

#include <exception>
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
    using Definition = rules::ScriptDefinition;

    // The list in `text`, the contents of `file` (see rules::readScriptList); a damaged list is
    // refused, naming `file` and what shows the damage.
    static SVScriptManifest parse(const std::string& text, const std::string& file);

    // After the resource groups are initialised, or an engine error stopped them (its
    // description is `stoppedBy`), what each listed script is found to be: read without an
    // error, or reported by the engine, short of what it should define (a definition counts
    // only where its own script made it; one that another script made again is that
    // script's), with a particle template that names a material no script defines, a
    // program whose source could not be built or hid from the engine a parameter it
    // declares, or stopped while it was read. The reports told so are left out of their
    // description from then on. A script a listener skipped on purpose is not checked, nor one
    // the reading never came to. A script that no group came to is found missing only when
    // another listed script was read: when none was, the resource locations hold the wrong
    // things, which is for the caller to say of them.
    std::vector<rules::Verdict> verdicts(SVScriptReports& reports, const std::string& stoppedBy = "") const;

    // Ends the game (an Ogre exception) describing the verdicts when any file is damaged; else,
    // when the engine error `stopped` stopped the reading, throws it again.
    void check(SVScriptReports& reports, std::exception_ptr stopped = nullptr) const;

    const std::vector<Definition>& definitions() const { return mDefinitions; }

private:
    std::vector<Definition> mDefinitions;
};

}
