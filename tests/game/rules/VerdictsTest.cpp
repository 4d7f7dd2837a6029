// The line that ends the game, from what the set-up's checks found each file to be: one row a
// kind of damage, then the verdicts that follow from another and are left out.
#include "game/rules/Verdicts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Solvane::rules::Damage;
using Solvane::rules::Verdict;
using Solvane::rules::describe;

namespace {

const std::string kGroup = "General";

TEST(Verdicts, EachKindOfDamageNamesItsFileAndFaultFirst) {
    struct Case {
        Verdict verdict;
        std::string line;
    };
    const Case cases[] = {
        {{Damage::ListDamaged, "scripts.manifest", "", "", "", "it is empty"},
         "\"scripts.manifest\", the list of what the data set's scripts define, is damaged: it is empty"},
        {{Damage::ScriptMissing, "gone.material", "", "material", "gone/one"},
         "Script gone.material is in no resource group, so it does not define material gone/one (is the file "
         "missing?)"},
        {{Damage::ScriptIncomplete, "cut.particle", kGroup, "particle template", "cut/one"},
         "Script cut.particle of resource group General does not define particle template cut/one (is the file "
         "damaged?)"},
        {{Damage::ScriptDamaged, "typo.material", kGroup, "", "", "unknown token in typo.material(3)"},
         "Script typo.material of resource group General is damaged: unknown token in typo.material(3)"},
        {{Damage::ScriptDamaged, "typo.material", kGroup, "", "", "unknown token", 1},
         "Script typo.material of resource group General is damaged: unknown token (and 1 more error)"},
        {{Damage::ScriptDamaged, "typo.material", kGroup, "", "", "unknown token", 4},
         "Script typo.material of resource group General is damaged: unknown token (and 4 more errors)"},
        {{Damage::ScriptStopped, "core.particle", kGroup, "", "", "Invalid billboard_type 'pint'"},
         "Script core.particle of resource group General is damaged: Invalid billboard_type 'pint'"},
        {{Damage::ScriptRedefines, "zz_added.material", kGroup, "material", "action/player", "", 0, "action.material"},
         "Script zz_added.material of resource group General defines material action/player again, which "
         "action.material defines"},
        {{Damage::ScriptReference, "action.particle", kGroup, "particle template", "action/spark", "ac/spark"},
         "Script action.particle of resource group General is damaged: particle template action/spark names "
         "material ac/spark, which no script defines"},
        {{Damage::Unbuilt, "action_bloom.compositor", kGroup, "compositor", "HDR", "no texture rt_b(oom0"},
         "Script action_bloom.compositor of resource group General is damaged: compositor HDR cannot be built: no "
         "texture rt_b(oom0"},
        {{Damage::UnbuiltUnscripted, "", "", "compositor", "HDR", "no texture rt_b(oom0"},
         "The compositor HDR cannot be built: no texture rt_b(oom0"},
        {{Damage::ShaderMissing, "border.frag", "", "fragment program", "border/fp", "", 0, "stages.program"},
         "Shader border.frag is in no resource group (is the file missing?): stages.program builds fragment program "
         "border/fp from it"},
        {{Damage::ShaderDamaged, "border.vert", kGroup, "vertex program", "border/vp", "0:3(1): error: syntax error",
          0, "stages.program"},
         "Shader border.vert of resource group General is damaged (vertex program border/vp of stages.program): "
         "0:3(1): error: syntax error"},
        {{Damage::MeshUnreadable, "boss.mesh", kGroup, "", "", "it is cut short"},
         "Mesh boss.mesh of resource group General could not be read (is the file damaged?): it is cut short"},
        {{Damage::SkeletonMissing, "baller.skeleton", kGroup, "", "", "", 0, "baller.mesh"},
         "Skeleton baller.skeleton, which mesh baller.mesh of resource group General asks for, is in no resource "
         "group (is the file missing?)"},
        {{Damage::SkeletonUnreadable, "baller.skeleton", kGroup, "", "", "it holds no bone", 0, "baller.mesh"},
         "Skeleton baller.skeleton, which mesh baller.mesh of resource group General asks for, could not be read (is "
         "the file damaged?): it holds no bone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(describe({c.verdict}), c.line);
    }
}

// What a damaged file holds reaches the line cut, on one line, and word for word: a value
// that holds a field's mark is not filled in again.
TEST(Verdicts, NamesAndEngineWordsAreCutToOneShortLine) {
    const std::string longName(100000, 'n');
    EXPECT_EQ(describe({{Damage::ScriptIncomplete, "long.material", kGroup, "material", longName}}),
              "Script long.material of resource group General does not define material " + std::string(80, 'n') +
                  "... (is the file damaged?)");
    // Not cut inside a UTF-8 sequence: the 80th byte starts a two-byte letter.
    const std::string accented = std::string(79, 'a') + "\xc3\xa9" + "tail";
    EXPECT_EQ(describe({{Damage::ScriptMissing, accented, "", "font", "f"}}),
              "Script " + std::string(79, 'a') + "... is in no resource group, so it does not define font f (is the "
              "file missing?)");
    EXPECT_EQ(describe({{Damage::ShaderDamaged, "b.frag", kGroup, "fragment program", "b/fp",
                         "0:1(1): error: one\n0:2(1): error: two\n", 0, "b.program"}}),
              "Shader b.frag of resource group General is damaged (fragment program b/fp of b.program): 0:1(1): error: "
              "one 0:2(1): error: two");
    const std::string longError = describe({{Damage::MeshUnreadable, "m.mesh", kGroup, "", "", std::string(5000, 'e')}});
    EXPECT_LT(longError.size(), 450u);
    EXPECT_EQ(longError.substr(longError.size() - 3), "...");
    EXPECT_EQ(describe({{Damage::ScriptDamaged, "p.program", kGroup, "", "", "Parameter called rim does not exist.\n"},
                        {Damage::ScriptDamaged, "q.program", kGroup, "", "", "cut..."}}),
              "Script p.program of resource group General is damaged: Parameter called rim does not exist. Script "
              "q.program of resource group General is damaged: cut...");
    EXPECT_EQ(describe({{Damage::ScriptDamaged, "{file}.material", kGroup, "", "", "a {group} {more}"}}),
              "Script {file}.material of resource group General is damaged: a {group} {more}");
}

TEST(Verdicts, LeaveOutWhatFollowsFromAnotherFilesDamage) {
    const Verdict lostMaterial{Damage::ScriptIncomplete, "gone.material", kGroup, "material", "gone/one"};
    const Verdict lostSecond{Damage::ScriptIncomplete, "gone.material", kGroup, "material", "gone/two"};
    const Verdict lostThird{Damage::ScriptIncomplete, "gone.material", kGroup, "material", "gone/three"};
    const std::string goneSentence =
        "Script gone.material of resource group General does not define material gone/one (is the file damaged?)";
    const Verdict stopNaming{Damage::ScriptStopped, "stops.overlay", kGroup, "", "",
                             "Could not find material gone/one for element stops/panel"};
    const Verdict stopsLost{Damage::ScriptIncomplete, "stops.overlay", kGroup, "overlay", "stops/two"};
    const Verdict reportNaming{Damage::ScriptDamaged, "user.material", kGroup, "", "", "cannot find 'gone/one'"};
    const Verdict reportOwn{Damage::ScriptDamaged, "user.material", kGroup, "", "", "unknown token 'gone'"};
    const Verdict params{Damage::ScriptDamaged, "stages.program", kGroup, "", "", "Parameter called rim does not exist"};
    const Verdict shader{Damage::ShaderDamaged, "b.frag", kGroup, "fragment program", "b/fp", "syntax error", 0,
                         "stages.program"};
    const Verdict shaderMissing{Damage::ShaderMissing, "b.frag", "", "fragment program", "b/fp", "", 0,
                                "stages.program"};
    const Verdict unbuilt{Damage::Unbuilt, "stages.program", kGroup, "vertex program", "b/vp", "not supported"};
    const Verdict added{Damage::ScriptRedefines, "zz_added.material", kGroup, "material", "action/player", "", 0,
                        "action.material"};
    const std::string addedSentence = "Script zz_added.material of resource group General defines material "
                                      "action/player again, which action.material defines";
    const std::string alreadyExists = "Material with the name action/player already exists.";
    struct Case {
        const char* name;
        std::vector<Verdict> verdicts;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"nothing damaged", {}, ""},
        {"what one script lost is one sentence", {lostMaterial, lostSecond, lostThird},
         "Script gone.material of resource group General does not define material gone/one nor 2 more of its "
         "definitions (is the file damaged?)"},
        {"an error naming what another script lost", {lostMaterial, reportNaming}, goneSentence},
        {"an error of the script's own", {lostMaterial, reportOwn},
         goneSentence + ". Script user.material of resource group General is damaged: unknown token 'gone'"},
        // The error the reading ended on first, then what the script did not come to define.
        {"an error naming what its own script lost",
         {lostMaterial, lostSecond, {Damage::ScriptDamaged, "gone.material", kGroup, "", "", "cannot find 'gone/one'", 2}},
         "Script gone.material of resource group General is damaged: cannot find 'gone/one' (and 2 more errors), so it "
         "does not define material gone/one nor 1 more of its definitions"},
        {"a stop naming what another script lost, and what the stopped script did not come to",
         {lostMaterial, stopsLost, stopNaming}, goneSentence},
        {"a stop of its own", {stopsLost, {Damage::ScriptStopped, "stops.overlay", kGroup, "", "", "Invalid word"}},
         "Script stops.overlay of resource group General is damaged: Invalid word, so it does not define overlay "
         "stops/two"},
        {"a script's errors about a program whose source is damaged", {shader, params},
         "Shader b.frag of resource group General is damaged (fragment program b/fp of stages.program): syntax error"},
        {"a script's errors about a program whose source is missing", {shaderMissing, params},
         "Shader b.frag is in no resource group (is the file missing?): stages.program builds fragment program b/fp "
         "from it"},
        {"a script's errors about its program that cannot be built", {unbuilt, params},
         "Script stages.program of resource group General is damaged: vertex program b/vp cannot be built: not "
         "supported"},
        {"a shader of another script leaves the script's own errors", {shader, reportOwn},
         "Shader b.frag of resource group General is damaged (fragment program b/fp of stages.program): syntax error. "
         "Script user.material of resource group General is damaged: unknown token 'gone'"},
        {"a shader that two programs are built from",
         {shader, {Damage::ShaderDamaged, "b.frag", kGroup, "fragment program", "b/other", "syntax error", 0,
                   "stages.program"}},
         "Shader b.frag of resource group General is damaged (fragment program b/fp of stages.program): syntax error"},
        // The reading stops in whichever of the two scripts it comes to second.
        {"a name made again, the list's own script read second",
         {{Damage::ScriptIncomplete, "action.material", kGroup, "material", "action/player"},
          {Damage::ScriptIncomplete, "action.material", kGroup, "material", "action/barrier"}, added,
          {Damage::ScriptStopped, "action.material", kGroup, "", "", alreadyExists}},
         addedSentence},
        {"a name made again, the added script read second",
         {added, {Damage::ScriptStopped, "zz_added.material", kGroup, "", "", alreadyExists}}, addedSentence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(c.verdicts), c.line);
    }
}

}
