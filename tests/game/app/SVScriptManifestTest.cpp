// The list of what the data set's scripts define, refused when it is damaged, and the check
// at start against what the engine read: each script that failed is named, with the engine's
// first error where it reported one.
#include "game/app/SVScriptManifest.h"

#include "game/app/SVScriptReports.h"
#include "game/rules/ListDigest.h"
#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <OgreException.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using Solvane::SVScriptManifest;
using Solvane::SVScriptReports;

namespace {

const char* const kGroup = "ScriptManifestTest";
const char* const kFile = "scripts.manifest";

std::string damaged(const std::string& why) {
    return std::string("\"") + kFile + "\", the list of what the data set's scripts define, is damaged: " + why;
}

// `lines` with the end line the build writes after them: their count and digest.
std::string ended(const std::string& lines) {
    std::size_t count = 0;
    for (char c : lines)
        count += c == '\n';
    return lines + "end\t" + std::to_string(count) + "\t" + Solvane::rules::listDigest(lines) + "\n";
}

TEST(ScriptManifest, ReadsAWholeListAndRefusesADamagedOneNamingTheLine) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t definitions;  // of a list taken
        std::string refusal;      // empty: taken
    };
    const std::string two = "a.material\tmaterial\ta/one\nb.particle\tparticle_system\tb/two\n";
    const std::string digest = Solvane::rules::listDigest(two);
    const std::string notItsDigest = damaged("its lines do not match the digest on its end line");
    std::string renamed = ended(two);
    renamed[renamed.find("a/one")] = 'A';
    std::string withNul = two;
    withNul.insert(withNul.find("a/one") + 2, 1, '\0');
    const std::string longKind(1 << 20, 'k');
    const Case cases[] = {
        {"whole", ended(two), 2, ""},
        {"nothing to check", ended(""), 0, ""},
        {"empty", "", 0, damaged("it is empty")},
        {"cut before its end line", two, 0, damaged("it is cut short: no end line after line 2")},
        {"cut inside a line", two + "c.overlay\tover", 0, damaged("line 3 is not a script, a kind and a name")},
        {"cut inside its end line", two + "end\t", 0, damaged("its end line does not count the 2 definitions before it")},
        {"cut inside its digest", two + "end\t2\t" + digest.substr(0, 8), 0, notItsDigest},
        {"lines lost before its end line", two + "end\t3\t" + digest + "\n", 0,
         damaged("its end line does not count the 2 definitions before it")},
        {"a count that is no number", two + "end\t2x\t" + digest + "\n", 0,
         damaged("its end line does not count the 2 definitions before it")},
        {"no digest", two + "end\t2\n", 0, notItsDigest},
        // Each still a script, a kind and a name: only the digest tells.
        {"a name changed", renamed, 0, notItsDigest},
        {"a NUL in a name", withNul + "end\t2\t" + digest + "\n", 0, notItsDigest},
        {"a line after its end line", ended(two) + "c.overlay\toverlay\tc/three\n", 0,
         damaged("line 4 follows its end line")},
        {"an empty field", ended("a.material\t\ta/one\n"), 0, damaged("line 1 is not a script, a kind and a name")},
        {"an empty line", ended("a.material\tmaterial\ta/one\n\n"), 0,
         damaged("line 2 is not a script, a kind and a name")},
        {"a kind the check does not know", ended("a.material\tsampler\ta/one\n"), 0,
         damaged("line 1 names a kind of definition the game does not check: sampler")},
        // Quoted cut to a sensible length.
        {"a megabyte of a kind", ended("a.material\t" + longKind + "\ta/one\n"), 0,
         damaged("line 1 names a kind of definition the game does not check: " + longKind.substr(0, 80) + "...")},
        {"zeros", std::string(40, '\0'), 0, damaged("line 1 is not a script, a kind and a name")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const SVScriptManifest manifest = SVScriptManifest::parse(c.text, kFile);
            EXPECT_EQ(c.refusal, "") << "taken";
            EXPECT_EQ(manifest.definitions().size(), c.definitions);
        } catch (const Ogre::Exception& e) {
            EXPECT_EQ(e.getDescription(), c.refusal);
        }
    }
    const SVScriptManifest manifest = SVScriptManifest::parse(ended(two), kFile);
    ASSERT_EQ(manifest.definitions().size(), 2u);
    EXPECT_EQ(manifest.definitions()[1].script, "b.particle");
    EXPECT_EQ(manifest.definitions()[1].kind, "particle_system");
    EXPECT_EQ(manifest.definitions()[1].name, "b/two");
}

// Skips one script by name, as the high-quality scripts are skipped in normal quality.
class SkipScript : public Ogre::ResourceGroupListener {
public:
    explicit SkipScript(std::string script) : mScript(std::move(script)) {
        Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(this);
    }
    ~SkipScript() override { Ogre::ResourceGroupManager::getSingleton().removeResourceGroupListener(this); }
    void scriptParseStarted(const Ogre::String& scriptName, bool& skipThisScript) override {
        if (scriptName == mScript)
            skipThisScript = true;
    }

private:
    std::string mScript;
};

// Stops the reading with an engine error before any script is read.
class StopBeforeScripts : public Ogre::ResourceGroupListener {
public:
    explicit StopBeforeScripts(bool stop) : mStop(stop) {
        Ogre::ResourceGroupManager::getSingleton().addResourceGroupListener(this);
    }
    ~StopBeforeScripts() override { Ogre::ResourceGroupManager::getSingleton().removeResourceGroupListener(this); }
    void resourceGroupScriptingStarted(const Ogre::String&, size_t) override {
        if (mStop)
            OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR, "a listener stops the reading", "StopBeforeScripts");
    }

private:
    bool mStop;
};

// Names are unique across the cases: the engine keeps some definitions after their group goes.
TEST(ScriptManifest, NamesEachScriptThatFailedWithTheEnginesFirstError) {
    TestSupport::HeadlessOgre::get();
    const std::string group = kGroup;
    const std::string notDefined = " of resource group " + group + " does not define ";
    const std::string isDamaged = " of resource group " + group + " is damaged: ";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> scripts;  // file, text
        std::string list;               // the lines before the end line
        std::string skipped;            // a script a listener skips; empty: none
        std::string message;            // empty: the check passes
        std::string engineError;        // empty: the message is whole; else what follows it holds this
        std::string left;               // what the reports still describe after the check
        bool stopBeforeScripts = false;
        std::string end{};              // what the message ends with, after the engine's error
    };
    const std::string everyKind =
        "kinds.material\tmaterial\tkinds/material\nkinds.material\tmaterial\tkinds/material_gone\n"
        "kinds.particle\tparticle_system\tkinds/particle\nkinds.particle\tparticle_system\tkinds/particle_gone\n"
        "kinds.overlay\toverlay\tkinds/overlay\nkinds.overlay\toverlay\tkinds/overlay_gone\n"
        "kinds.fontdef\tfont\tkinds/font\nkinds.fontdef\tfont\tkinds/font_gone\n"
        "kinds.compositor\tcompositor\tkinds/compositor\nkinds.compositor\tcompositor\tkinds/compositor_gone\n"
        "kinds.program\tvertex_program\tkinds/vertex\nkinds.program\tvertex_program\tkinds/vertex_gone\n"
        "kinds.program\tfragment_program\tkinds/fragment\nkinds.program\tfragment_program\tkinds/fragment_gone\n";
    const std::vector<Case> cases = {
        {"read cleanly, all defined", {{"fine.material", "material fine/one\n{\n}\nmaterial fine/two\n{\n}\n"}},
         "fine.material\tmaterial\tfine/one\nfine.material\tmaterial\tfine/two\n", "", "", "", ""},
        // What each kind's manager holds, and the words each is named with.
        {"every kind",
         {{"kinds.material", "material kinds/material\n{\n}\n"},
          {"kinds.particle", "particle_system kinds/particle\n{\n}\n"},
          {"kinds.overlay", "overlay kinds/overlay\n{\n}\n"},
          {"kinds.fontdef", "font kinds/font\n{\n    type truetype\n    source none.ttf\n    size 10\n}\n"},
          {"kinds.compositor",
           "compositor kinds/compositor\n{\n    technique\n    {\n        target_output\n        {\n"
           "            input previous\n        }\n    }\n}\n"},
          {"kinds.program", "vertex_program kinds/vertex glsl\n{\n    source kinds.vert\n}\n"
                            "fragment_program kinds/fragment glsl\n{\n    source kinds.frag\n}\n"},
          {"kinds.vert", "void main() {}\n"},
          {"kinds.frag", "void main() {}\n"}},
         everyKind, "",
         "Script kinds.material" + notDefined + "material kinds/material_gone (is the file damaged?). "
         "Script kinds.particle" + notDefined + "particle template kinds/particle_gone (is the file damaged?). "
         "Script kinds.overlay" + notDefined + "overlay kinds/overlay_gone (is the file damaged?). "
         "Script kinds.fontdef" + notDefined + "font kinds/font_gone (is the file damaged?). "
         "Script kinds.compositor" + notDefined + "compositor kinds/compositor_gone (is the file damaged?). "
         "Script kinds.program" + notDefined + "vertex program kinds/vertex_gone nor 1 more of its definitions (is the "
         "file damaged?)",
         "", ""},
        // The name made by another script (the engine also makes materials of its own for the
        // names that particle templates ask for), or a program of the other kind, is not what
        // the script should define.
        {"defined elsewhere",
         {{"emptied.material", ""},
          {"other.material", "material emptied/one\n{\n}\n"},
          {"swapped.program", "fragment_program swapped/vertex glsl\n{\n    source none.frag\n}\n"}},
         "emptied.material\tmaterial\temptied/one\nswapped.program\tvertex_program\tswapped/vertex\n", "",
         "Script emptied.material" + notDefined + "material emptied/one (is the file damaged?). Script swapped.program" +
             notDefined + "vertex program swapped/vertex (is the file damaged?)",
         "", ""},
        // A program is built from its source as the check looks at it, if not before.
        {"a shader missing", {{"unbuilt.program", "fragment_program unbuilt/fp glsl\n{\n    source unbuilt.frag\n}\n"}},
         "unbuilt.program\tfragment_program\tunbuilt/fp\n", "",
         "Shader unbuilt.frag is in no resource group (is the file missing?): unbuilt.program builds fragment program "
         "unbuilt/fp from it",
         "", ""},
        // What another script failed to define is that script's fault, not the script that
        // names it.
        {"an error naming what another script lost",
         {{"lost.program", ""},
          {"user.material",
           "material user/one\n{\n    technique\n    {\n        pass\n        {\n"
           "            vertex_program_ref lost/vp\n            {\n            }\n        }\n    }\n}\n"}},
         "lost.program\tvertex_program\tlost/vp\nuser.material\tmaterial\tuser/one\n", "",
         "Script lost.program" + notDefined + "vertex program lost/vp (is the file damaged?)", "", ""},
        // The engine makes a blank material for a name that no script defines, and draws the
        // effect with it; a name that the list gives another script is that script's to define.
        {"a template naming a material no script defines",
         {{"refers.particle", "particle_system refers/one\n{\n    material refers/gone\n}\n"}},
         "refers.particle\tparticle_system\trefers/one\n", "",
         "Script refers.particle" + isDamaged + "particle template refers/one names material refers/gone, which no "
         "script defines",
         "", ""},
        {"a template naming what another script lost",
         {{"faded.material", ""}, {"faded.particle", "particle_system faded/one\n{\n    material faded/gone\n}\n"}},
         "faded.material\tmaterial\tfaded/gone\nfaded.particle\tparticle_system\tfaded/one\n", "",
         "Script faded.material" + notDefined + "material faded/gone (is the file damaged?)", "", ""},
        // The overlays are read after what they name, and the reading stops at the first name
        // that is not there.
        {"reading stopped by what another script lost",
         {{"gone.material", ""},
          {"stops.overlay",
           "overlay stops/one\n{\n    overlay_element stops/panel Panel\n    {\n        material gone/one\n    }\n}\n"
           "overlay stops/two\n{\n}\n"}},
         "gone.material\tmaterial\tgone/one\nstops.overlay\toverlay\tstops/one\nstops.overlay\toverlay\tstops/two\n", "",
         "Script gone.material" + notDefined + "material gone/one (is the file damaged?)", "", ""},
        {"reading stopped by the script being read",
         {{"flipped.particle", "particle_system flipped/one\n{\n    billboard_type p\x9fint\n}\n"}},
         "flipped.particle\tparticle_system\tflipped/one\n", "",
         "Script flipped.particle" + isDamaged + "Invalid billboard_type 'p\x9fint'", "", ""},
        {"a name cut in the message", {{"long.material", "material long/one\n{\n}\n"}},
         "long.material\tmaterial\tlong/one\nlong.material\tmaterial\t" + std::string(100000, 'n') + "\n", "",
         "Script long.material" + notDefined + "material " + std::string(80, 'n') + "... (is the file damaged?)", "",
         ""},
        // The engine reads a header with no block after it without a word.
        {"cut after a header", {{"header.particle", "particle_system header/one\n{\n}\nparticle_system header/two\n"}},
         "header.particle\tparticle_system\theader/one\nheader.particle\tparticle_system\theader/two\n", "",
         "Script header.particle" + notDefined + "particle template header/two (is the file damaged?)", "", ""},
        {"an error, all defined",
         {{"typo.material", "material typo/one\n{\n    tecnique\n    {\n    }\n}\n"}},
         "typo.material\tmaterial\ttypo/one\n", "", "Script typo.material" + isDamaged, "typo.material(3)", ""},
        {"an error and names lost", {{"lost.particle", "particle_system lost/one\n{\n    quota 10\n"}},
         "lost.particle\tparticle_system\tlost/one\n", "",
         "Script lost.particle" + isDamaged, "lost.particle:2", "", false,
         ", so it does not define particle template lost/one"},
        {"two scripts failed, in the order of the list",
         {{"second.material", "material second/one\n{\n}\n"}, {"first.particle", "particle_system first/one\n{\n}\n"}},
         "second.material\tmaterial\tsecond/one\nsecond.material\tmaterial\tsecond/gone\n"
         "first.particle\tparticle_system\tfirst/gone\n",
         "",
         "Script second.material" + notDefined + "material second/gone (is the file damaged?). Script first.particle" +
             notDefined + "particle template first/gone (is the file damaged?)",
         "", ""},
        // Checked on past the skipped script.
        {"skipped on purpose",
         {{"only_hq.material", "material only_hq/one\n{\n}\n"}, {"always.material", "material always/one\n{\n}\n"}},
         "only_hq.material\tmaterial\tonly_hq/one\nonly_hq.material\tmaterial\tonly_hq/gone\n"
         "always.material\tmaterial\talways/one\nalways.material\tmaterial\talways/gone\n",
         "only_hq.material", "Script always.material" + notDefined + "material always/gone (is the file damaged?)", "",
         ""},
        {"a file missing", {{"here.material", "material here/one\n{\n}\n"}},
         "here.material\tmaterial\there/one\ngone.material\tmaterial\tgone/one\n", "",
         "Script gone.material is in no resource group, so it does not define material gone/one (is the file missing?)",
         "", ""},
        // The game plays without the bloom when its compositor's script is gone.
        {"a compositor's script missing", {{"present.material", "material present/one\n{\n}\n"}},
         "present.material\tmaterial\tpresent/one\nabsent.compositor\tcompositor\tabsent/bloom\n", "", "", "", ""},
        // The locations hold the wrong things: the caller says so of them.
        {"none of the files there", {{"other.material", "material other/one\n{\n}\n"}},
         "away.material\tmaterial\taway/one\n", "", "", "", ""},
        // A script that is not the game's own is left to the messages of what it fails to define.
        {"an error in a script not listed",
         {{"listed.material", "material listed/one\n{\n}\n"},
          {"stray.material", "material stray/one\n{\n    tecnique\n    {\n    }\n}\n"}},
         "listed.material\tmaterial\tlisted/one\n", "", "", "", "Script stray.material" + isDamaged},
        // The engine stops at the second definition of a name; whichever script it read first,
        // the one that the list does not give the name made it again.
        {"a script outside the list defining a listed name again, read first",
         {{"twice_own.material", "material twice/one\n{\n}\nmaterial twice/two\n{\n}\n"},
          {"first/twice_added.material", "material twice/one\n{\n}\n"}},
         "twice_own.material\tmaterial\ttwice/one\ntwice_own.material\tmaterial\ttwice/two\n", "",
         "Script twice_added.material of resource group " + group +
             " defines material twice/one again, which twice_own.material defines",
         "", ""},
        {"a script outside the list defining a listed name again, read second",
         {{"first/again_own.material", "material again/one\n{\n}\n"},
          {"again_added.material", "material again/one\n{\n}\n"}},
         "again_own.material\tmaterial\tagain/one\n", "",
         "Script again_added.material of resource group " + group +
             " defines material again/one again, which again_own.material defines",
         "", ""},
        // Held while the rest was checked, and thrown again when nothing else was found.
        {"reading stopped before any script", {{"early.material", "material early/one\n{\n}\n"}},
         "early.material\tmaterial\tearly/one\n", "", "a listener stops the reading", "", "", true},
        {"an error in a listed compositor", {{"bloom.compositor", "compositor bloom/one\n{\n    tecnique\n    {\n    }\n}\n"}},
         "bloom.compositor\tcompositor\tbloom/one\n", "", "Script bloom.compositor" + isDamaged, "bloom.compositor(3)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchDir scratch;
        // A script in the folder "first" is read before the others.
        std::filesystem::create_directory(scratch.file("first"));
        for (const auto& [file, text] : c.scripts)
            TestSupport::writeFile(scratch.file(file), text);
        const SVScriptManifest manifest = SVScriptManifest::parse(ended(c.list), kFile);

        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(scratch.file("first"), "FileSystem", kGroup);
        groups.addResourceLocation(scratch.path(), "FileSystem", kGroup);
        SVScriptReports reports;
        reports.attach(Ogre::LogManager::getSingleton().getDefaultLog());
        std::exception_ptr stopped;
        {
            const SkipScript skip(c.skipped);
            const StopBeforeScripts stop(c.stopBeforeScripts);
            const SVScriptReports::Watch watch(reports);
            try {
                groups.initialiseResourceGroup(kGroup);
            } catch (const Ogre::Exception&) {
                stopped = std::current_exception();
            }
        }
        reports.detach();
        std::string message;
        try {
            manifest.check(reports, stopped);
        } catch (const Ogre::Exception& e) {
            message = e.getDescription();
        }
        groups.destroyResourceGroup(kGroup);

        if (c.engineError.empty()) {
            EXPECT_EQ(message, c.message);
        } else {
            ASSERT_EQ(message.substr(0, c.message.size()), c.message) << message;
            EXPECT_NE(message.find(c.engineError, c.message.size()), std::string::npos) << message;
        }
        if (!c.end.empty()) {
            EXPECT_EQ(message.substr(message.size() - std::min(message.size(), c.end.size())), c.end);
        }
        // Told once: what the message said is not said again after it.
        if (c.left.empty())
            EXPECT_EQ(reports.describe(), "");
        else
            EXPECT_EQ(reports.describe().substr(0, c.left.size()), c.left);
    }
}

}
