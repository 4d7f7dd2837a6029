// The line that ends the game, from what the set-up's checks found each file to be: one row a
// kind of damage, with how the start weighs it, then the verdicts that follow from another and
// are left out.
#include "game/rules/Verdicts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Solvane::rules::Damage;
using Solvane::rules::Verdict;
using Solvane::rules::VerdictWeight;
using Solvane::rules::describe;
using Solvane::rules::weightOf;

namespace {

const std::string kGroup = "General";
constexpr VerdictWeight kNotFound = VerdictWeight::NotFound;
constexpr VerdictWeight kInvalid = VerdictWeight::Invalid;

TEST(Verdicts, EachKindOfDamageNamesItsFileAndFaultFirst) {
    struct Case {
        Verdict verdict;
        VerdictWeight weight;
        std::string line;
    };
    // An empty group changes the wording, as in "is in no resource group" for ScriptMissing and
    // ShaderMissing. The seventh field counts further errors: 1 adds "(and 1 more error)", 4 adds
    // "(and 4 more errors)", and 0 adds nothing. FolderTwice prints its detail before its name, so
    // the two entries swap places in the line. Engine words such as the texture name are passed
    // through as they are, odd characters included. Only SpacedOption weighs as a Note; every
    // other kind here is NotFound or Invalid.
    const Case cases[] = {
        {{Damage::ListDamaged, "scripts.manifest", "", "", "", "it is empty"}, kInvalid,
         "\"scripts.manifest\", the list of what the data set's scripts define, is damaged: it is empty"},
        {{Damage::ScriptMissing, "gone.material", "", "material", "gone/one"}, kNotFound,
         "Script gone.material is in no resource group, so it does not define material gone/one (is the file "
         "missing?)"},
        {{Damage::ScriptIncomplete, "cut.particle", kGroup, "particle template", "cut/one"}, kInvalid,
         "Script cut.particle of resource group General does not define particle template cut/one (is the file "
         "damaged?)"},
        {{Damage::ScriptDamaged, "typo.material", kGroup, "", "", "unknown token in typo.material(3)"}, kInvalid,
         "Script typo.material of resource group General is damaged: unknown token in typo.material(3)"},
        {{Damage::ScriptDamaged, "typo.material", kGroup, "", "", "unknown token", 1}, kInvalid,
         "Script typo.material of resource group General is damaged: unknown token (and 1 more error)"},
        {{Damage::ScriptDamaged, "typo.material", kGroup, "", "", "unknown token", 4}, kInvalid,
         "Script typo.material of resource group General is damaged: unknown token (and 4 more errors)"},
        {{Damage::ScriptStopped, "core.particle", kGroup, "", "", "Invalid billboard_type 'pint'"}, kInvalid,
         "Script core.particle of resource group General is damaged: Invalid billboard_type 'pint'"},
        {{Damage::ScriptRedefines, "zz_added.material", kGroup, "material", "action/player", "", 0, "action.material"},
         kInvalid,
         "Script zz_added.material of resource group General defines material action/player again, which "
         "action.material defines"},
        {{Damage::ScriptReference, "action.particle", kGroup, "particle template", "action/spark", "ac/spark"},
         kInvalid,
         "Script action.particle of resource group General is damaged: particle template action/spark names "
         "material ac/spark, which no script defines"},
        {{Damage::Unbuilt, "action_bloom.compositor", kGroup, "compositor", "HDR", "no texture rt_b(oom0"}, kInvalid,
         "Script action_bloom.compositor of resource group General is damaged: compositor HDR cannot be built: no "
         "texture rt_b(oom0"},
        {{Damage::UnbuiltUnscripted, "", "", "compositor", "HDR", "no texture rt_b(oom0"}, kInvalid,
         "The compositor HDR cannot be built: no texture rt_b(oom0"},
        {{Damage::ShaderMissing, "border.frag", "", "fragment program", "border/fp", "", 0, "stages.program"},
         kNotFound,
         "Shader border.frag is in no resource group (is the file missing?): stages.program builds fragment program "
         "border/fp from it"},
        {{Damage::ShaderDamaged, "border.vert", kGroup, "vertex program", "border/vp", "0:3(1): error: syntax error",
          0, "stages.program"},
         kInvalid,
         "Shader border.vert of resource group General is damaged (vertex program border/vp of stages.program): "
         "0:3(1): error: syntax error"},
        {{Damage::ShadersDamaged, "border.vert and border.frag", kGroup, "", "",
          "they do not link together: error: vec3 is not vec4"},
         kInvalid,
         "Shaders border.vert and border.frag of resource group General are damaged: they do not link together: "
         "error: vec3 is not vec4"},
        {{Damage::MeshUnreadable, "boss.mesh", kGroup, "", "", "it is cut short"}, kInvalid,
         "Mesh boss.mesh of resource group General could not be read (is the file damaged?): it is cut short"},
        {{Damage::SkeletonMissing, "baller.skeleton", kGroup, "", "", "", 0, "baller.mesh"}, kNotFound,
         "Skeleton baller.skeleton, which mesh baller.mesh of resource group General asks for, is in no resource "
         "group (is the file missing?)"},
        {{Damage::SkeletonUnreadable, "baller.skeleton", kGroup, "", "", "it holds no bone", 0, "baller.mesh"},
         kInvalid,
         "Skeleton baller.skeleton, which mesh baller.mesh of resource group General asks for, could not be read (is "
         "the file damaged?): it holds no bone"},
        {{Damage::MeshMissing, "gone.mesh", "", "", "", "", 0, "meshes.manifest"}, kNotFound,
         "Mesh gone.mesh, which \"meshes.manifest\" lists, is in no resource group (is the file missing?)"},
        {{Damage::FontMissing, "DejaVuSans-Bold.ttf", kGroup, "", "SVFontBold", "", 0, "fonts.fontdef"}, kNotFound,
         "Font SVFontBold of resource group General, defined in fonts.fontdef, is made from DejaVuSans-Bold.ttf, "
         "which is in no resource group (is the file missing, or its name in fonts.fontdef damaged?)"},
        // The files a user edits by hand are told as written: nothing cut, no space dropped.
        {{Damage::NoLocation, "resources.cfg"}, kNotFound, "\"resources.cfg\" names no resource location"},
        {{Damage::MissingFolder, "resources.cfg", "General", "", "med"}, kNotFound,
         "\"resources.cfg\" names the folder \"med\" for resource group General, which does not exist"},
        {{Damage::FileNotFolder, "resources.cfg", "General", "", "ogre.cfg"}, kInvalid,
         "\"resources.cfg\" names \"ogre.cfg\" for resource group General, which is a file, not a folder"},
        {{Damage::FolderTwice, "resources.cfg", "", "", "[General] FileSystem=./media", "[General] FileSystem=media"},
         kInvalid,
         "\"resources.cfg\" lists the same folder twice, as [General] FileSystem=media and as [General] "
         "FileSystem=./media"},
        {{Damage::GroupWithoutLocation, "resources.cfg", "General", "", "", "[Media] FileSystem=media"}, kNotFound,
         "\"resources.cfg\" gives resource group General, the group the game reads, no location (it names "
         "[Media] FileSystem=media)"},
        {{Damage::PluginMissing, "Plugins.cfg", "", "", "Plugin_ParticleFX", "the particle scripts"}, kNotFound,
         "\"Plugins.cfg\" loads no Plugin_ParticleFX, the plug-in that the particle scripts need"},
        {{Damage::NoPictureCodec, "Plugins.cfg", "", "", "Codec_STBI", "png"}, kNotFound,
         "\"Plugins.cfg\" loads no plug-in that reads the data set's pictures (png), such as Codec_STBI"},
        {{Damage::UnknownOption, "ogreHQ.cfg", "", "", "Anisotropy", "FSAA, VSync"}, kInvalid,
         "\"ogreHQ.cfg\" sets \"Anisotropy\", an option the render system does not have (its options: FSAA, VSync)"},
        {{Damage::UnknownSetting, "ogre.cfg", "", "", "Render Sys#em", "Render System"}, kInvalid,
         "\"ogre.cfg\" sets \"Render Sys#em\" before its first section, where only \"Render System\" belongs"},
        // The one that lets the game go on.
        {{Damage::SpacedOption, "ogre.cfg", "", "", "FSAA", "FSAA "}, VerdictWeight::Note,
         "\"ogre.cfg\" writes option FSAA as \"FSAA \", with spaces around its \"=\": it is read as FSAA"},
    };
    // Every case goes through both describe and weightOf, so adding a damage kind means adding
    // both its sentence and its weight here.
    for (const Case& c : cases) {
        // The expected line labels the trace, so a failure names the case it came from.
        SCOPED_TRACE(c.line);
        // describe takes a list of verdicts; the braces make a list that holds this one verdict.
        EXPECT_EQ(describe({c.verdict}), c.line);
        // weightOf takes only the kind of damage, so two verdicts of one kind always weigh the
        // same whatever their other fields hold.
        EXPECT_EQ(weightOf(c.verdict.damage), c.weight);
    }
}

// What a damaged file holds reaches the line cut, on one line, and word for word: a value
// that holds a field's mark is not filled in again.
TEST(Verdicts, NamesAndEngineWordsAreCutToOneShortLine) {
    // A 100000-byte name is cut to its first 80 bytes and followed by "...", while the rest of the
    // sentence is kept.
    const std::string longName(100000, 'n');
    EXPECT_EQ(describe({{Damage::ScriptIncomplete, "long.material", kGroup, "material", longName}}),
              "Script long.material of resource group General does not define material " + std::string(80, 'n') +
                  "... (is the file damaged?)");
    // Not cut inside a UTF-8 sequence: the 80th byte starts a two-byte letter.
    const std::string accented = std::string(79, 'a') + "\xc3\xa9" + "tail";
    // Traced: 79 'a' plus the 2-byte letter plus "tail" make 85 bytes, over 80. Keeping 80 bytes
    // would split the letter, so the cut backs off to 79 bytes.
    EXPECT_EQ(describe({{Damage::ScriptMissing, accented, "", "font", "f"}}),
              "Script " + std::string(79, 'a') + "... is in no resource group, so it does not define font f (is the "
              "file missing?)");
    // Each newline inside the detail becomes one space, and the trailing newline is dropped, so a
    // log of several lines reads as one.
    EXPECT_EQ(describe({{Damage::ShaderDamaged, "b.frag", kGroup, "fragment program", "b/fp",
                         "0:1(1): error: one\n0:2(1): error: two\n", 0, "b.program"}}),
              "Shader b.frag of resource group General is damaged (fragment program b/fp of b.program): 0:1(1): error: "
              "one 0:2(1): error: two");
    // A 5000-byte detail is only bounded here: the line stays under 450 bytes and ends in "...".
    // The exact length the detail is cut to is not fixed by this check.
    const std::string longError = describe({{Damage::MeshUnreadable, "m.mesh", kGroup, "", "", std::string(5000, 'e')}});
    EXPECT_LT(longError.size(), 450u);
    EXPECT_EQ(longError.substr(longError.size() - 3), "...");
    // Two verdicts give two sentences. describe puts ". " between them, but adds only a space
    // after a sentence that already ends in a period. It adds no period after the last sentence,
    // so "cut..." ends the line unchanged.
    EXPECT_EQ(describe({{Damage::ScriptDamaged, "p.program", kGroup, "", "", "Parameter called rim does not exist.\n"},
                        {Damage::ScriptDamaged, "q.program", kGroup, "", "", "cut..."}}),
              "Script p.program of resource group General is damaged: Parameter called rim does not exist. Script "
              "q.program of resource group General is damaged: cut...");
    // "{group}" stays literal in the output even though the group is General.
    EXPECT_EQ(describe({{Damage::ScriptDamaged, "{file}.material", kGroup, "", "", "a {group} {more}"}}),
              "Script {file}.material of resource group General is damaged: a {group} {more}");
    // A render system's options are all named, however many it has.
    const std::string options(300, 'o');
    // The 300-byte list of options is kept whole, although 300 is far past the 80 bytes that names
    // are cut to.
    EXPECT_EQ(describe({{Damage::UnknownOption, "ogre.cfg", "", "", "Anisotropy", options}}),
              "\"ogre.cfg\" sets \"Anisotropy\", an option the render system does not have (its options: " + options +
                  ")");
}

// describe drops verdicts that only follow from damage it already reports, and it merges the
// verdicts of one script into one sentence.
TEST(Verdicts, LeaveOutWhatFollowsFromAnotherFilesDamage) {
    // These three lost definitions of one script merge into a single sentence: the first one is
    // named and the other two are counted, as in "nor 2 more of its definitions".
    const Verdict lostMaterial{Damage::ScriptIncomplete, "gone.material", kGroup, "material", "gone/one"};
    const Verdict lostSecond{Damage::ScriptIncomplete, "gone.material", kGroup, "material", "gone/two"};
    const Verdict lostThird{Damage::ScriptIncomplete, "gone.material", kGroup, "material", "gone/three"};
    // This is what lostMaterial says alone. Cases that must leave the other verdicts out expect
    // exactly this line.
    const std::string goneSentence =
        "Script gone.material of resource group General does not define material gone/one (is the file damaged?)";
    // This stop's message names gone/one, which gone.material lost. The stop is therefore left
    // out, and so is what stops.overlay then failed to define.
    const Verdict stopNaming{Damage::ScriptStopped, "stops.overlay", kGroup, "", "",
                             "Could not find material gone/one for element stops/panel"};
    const Verdict stopsLost{Damage::ScriptIncomplete, "stops.overlay", kGroup, "overlay", "stops/two"};
    // reportNaming quotes 'gone/one', a name another script lost, so it is dropped. reportOwn
    // quotes only 'gone', which is no lost name, so it is kept.
    const Verdict reportNaming{Damage::ScriptDamaged, "user.material", kGroup, "", "", "cannot find 'gone/one'"};
    const Verdict reportOwn{Damage::ScriptDamaged, "user.material", kGroup, "", "", "unknown token 'gone'"};
    // These errors are in stages.program. They are left out when a program of that script has a
    // damaged or missing shader, or cannot be built.
    const Verdict params{Damage::ScriptDamaged, "stages.program", kGroup, "", "", "Parameter called rim does not exist"};
    // The last field, stages.program, ties this shader to the script whose errors params holds.
    const Verdict shader{Damage::ShaderDamaged, "b.frag", kGroup, "fragment program", "b/fp", "syntax error", 0,
                         "stages.program"};
    const Verdict shaderMissing{Damage::ShaderMissing, "b.frag", "", "fragment program", "b/fp", "", 0,
                                "stages.program"};
    // The file field here is stages.program itself, so this verdict covers params too.
    const Verdict unbuilt{Damage::Unbuilt, "stages.program", kGroup, "vertex program", "b/vp", "not supported"};
    const Verdict added{Damage::ScriptRedefines, "zz_added.material", kGroup, "material", "action/player", "", 0,
                        "action.material"};
    const std::string addedSentence = "Script zz_added.material of resource group General defines material "
                                      "action/player again, which action.material defines";
    // The engine reports the second definition as a stop in whichever script it reads second. Both
    // cases expect only the redefinition sentence.
    const std::string alreadyExists = "Material with the name action/player already exists.";
    struct Case {
        const char* name;
        std::vector<Verdict> verdicts;
        std::string line;
    };
    // An empty list gives an empty line. When a script's own error is merged with what it lost,
    // the error comes first with its count, then ", so it does not define". Two lost definitions
    // give "nor 1 more".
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
        // The case name labels the trace, since several cases expect the same line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(c.verdicts), c.line);
    }
}

}
