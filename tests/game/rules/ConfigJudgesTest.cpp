/*
 * Tests the judges that check the three engine configuration files. `judgeResourceLocations`
 * checks the resource locations on disk, `judgePlugins` checks the capabilities of the loaded
 * plug-ins, and `readEngineConfiguration` checks the settings against each render system's options
 * and returns the settings it keeps. Each test compares the verdicts, each described on its own
 * and joined by " | " in order, with an empty string meaning no verdict.
 */
#include "game/rules/ConfigJudges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Solvane;
using namespace Solvane::rules;

namespace {

using Found = LocationOnDisk::Found;

// Each verdict as the start tells it, one at a time.
std::string described(const std::vector<Verdict>& verdicts) {
    // Describing each verdict separately checks every message alone; an empty list gives "".
    std::string text;
    for (const Verdict& v : verdicts)
        text += (text.empty() ? "" : " | ") + describe({v});
    return text;
}

TEST(ConfigJudges, ResourceListFaultsComeInTheOrderOfItsLines) {
    // Entries with equal identity strings are judged to be the same folder, as the two duplicate
    // cases show. Missing folders carry an empty identity.
    const auto at = [](const char* group, const char* type, const char* name, Found found, const char* identity) {
        return LocationOnDisk{{group, type, name}, found, identity};
    };
    struct Case {
        const char* name;
        std::vector<LocationOnDisk> locations;
        std::string verdicts;  // described, in order, split by " | "
    };
    // Verdicts about single lines come in line order. The check that group General has a location
    // comes after them, as the last case shows with its missing Media folder reported first.
    const Case cases[] = {
        {"as built", {at("General", "FileSystem", "media", Found::Folder, "1:7")}, ""},
        {"nothing", {}, "\"resources.cfg\" names no resource location"},
        {"a folder that is not there",
         {at("General", "FileSystem", "med", Found::Missing, "")},
         "\"resources.cfg\" names the folder \"med\" for resource group General, which does not exist"},
        {"a file for a folder",
         {at("General", "FileSystem", "media", Found::Folder, "1:7"),
          at("General", "FileSystem", "ogre.cfg", Found::NotFolder, "1:9")},
         "\"resources.cfg\" names \"ogre.cfg\" for resource group General, which is a file, not a folder"},
        // Only a folder is looked for as a folder; the engine names an archive it cannot open.
        {"an archive", {at("General", "Zip", "packs.zip", Found::NotFolder, "1:9")}, ""},
        {"the same folder twice under two names",
         {at("General", "FileSystem", "media", Found::Folder, "1:7"),
          at("General", "FileSystem", "./media", Found::Folder, "1:7")},
         "\"resources.cfg\" lists the same folder twice, as [General] FileSystem=media and as [General] "
         "FileSystem=./media"},
        {"the same folder in two groups",
         {at("General", "FileSystem", "media", Found::Folder, "1:7"),
          at("Extra", "FileSystem", "media", Found::Folder, "1:7")},
         "\"resources.cfg\" lists the same folder twice, as [General] FileSystem=media and as [Extra] "
         "FileSystem=media"},
        {"two folders that are not there",
         {at("General", "FileSystem", "a", Found::Missing, ""), at("General", "FileSystem", "b", Found::Missing, "")},
         "\"resources.cfg\" names the folder \"a\" for resource group General, which does not exist | "
         "\"resources.cfg\" names the folder \"b\" for resource group General, which does not exist"},
        {"the media in another group",
         {at("Media", "FileSystem", "media", Found::Folder, "1:7")},
         "\"resources.cfg\" gives resource group General, the group the game reads, no location (it names "
         "[Media] FileSystem=media)"},
        {"settings before any section", {at("", "FileSystem", "media", Found::Folder, "1:7")},
         "\"resources.cfg\" gives resource group General, the group the game reads, no location (it names "
         "[] FileSystem=media)"},
        {"a missing folder in another group comes first",
         {at("Media", "FileSystem", "med", Found::Missing, "")},
         "\"resources.cfg\" names the folder \"med\" for resource group Media, which does not exist | "
         "\"resources.cfg\" gives resource group General, the group the game reads, no location (it names "
         "[Media] FileSystem=med)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The location list is given in the order of the file's lines, which is the order the
        // verdicts must follow.
        EXPECT_EQ(described(judgeResourceLocations("resources.cfg", c.locations)), c.verdicts);
    }
}

// The plug-ins must provide "particle emitters" and the png and jpg codecs. Verdicts come in that
// order, one for each missing item; other codecs such as dds or astc do not count.
TEST(ConfigJudges, PluginListNeedsParticleEmittersAndAReaderOfPictures) {
    const std::string particles = "\"Plugins.cfg\" loads no Plugin_ParticleFX, the plug-in that the particle scripts need";
    const auto pictures = [](const char* type) {
        return std::string("\"Plugins.cfg\" loads no plug-in that reads the data set's pictures (") + type +
               "), such as Codec_STBI";
    };
    struct Case {
        std::vector<std::string> capabilities;
        std::string verdicts;
    };
    const Case cases[] = {
        {{"codec dds", "particle emitters", "codec png", "codec jpg"}, ""},
        {{"codec dds", "codec png", "codec jpg"}, particles},
        // The engine reads some pictures itself, but not those of the data set.
        {{"particle emitters", "codec dds", "codec astc"}, pictures("png") + " | " + pictures("jpg")},
        {{"particle emitters", "codec png"}, pictures("jpg")},
        {{}, particles + " | " + pictures("png") + " | " + pictures("jpg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.capabilities));
        EXPECT_EQ(described(judgePlugins("Plugins.cfg", c.capabilities)), c.verdicts);
    }
}

TEST(ConfigJudges, EngineConfigurationSetsWhatTheRenderSystemHas) {
    const std::string gl = "OpenGL Rendering Subsystem";
    // Only this one render system is known, with four options. Its option names are listed in the
    // verdict for any unknown key.
    const std::vector<RenderSystemOptions> systems = {
        {gl, {"FSAA", "Full Screen", "VSync", "Video Mode"}}};
    const std::string options = "its options: FSAA, Full Screen, VSync, Video Mode";
    struct Case {
        const char* name;
        std::vector<EngineSetting> read;
        std::vector<EngineSetting> set;
        std::string verdicts;
    };
    // Each case lists the raw settings read from the file, the settings that should be kept and
    // the expected verdicts. The first case shows that a clean key keeps its value's spaces
    // exactly, for example " 640 x  480".
    const Case cases[] = {
        // Values keep their spaces where the key is clean, as the engine reads them.
        {"as built",
         {{"", "Render System", gl}, {gl, "FSAA", "0"}, {gl, "Video Mode", " 640 x  480"}},
         {{"", "Render System", gl}, {gl, "FSAA", "0"}, {gl, "Video Mode", " 640 x  480"}}, ""},
        {"spaces around the equals sign",
         {{"", "Render System ", " " + gl}, {gl, "FSAA ", " 0"}, {gl, " VSync\t", "\tNo "}},
         {{"", "Render System", gl}, {gl, "FSAA", "0"}, {gl, "VSync", "No"}},
         "\"ogre.cfg\" writes option Render System as \"Render System \", with spaces around its \"=\": it is read "
         "as Render System | "
         "\"ogre.cfg\" writes option FSAA as \"FSAA \", with spaces around its \"=\": it is read as FSAA | "
         "\"ogre.cfg\" writes option VSync as \" VSync\t\", with spaces around its \"=\": it is read as VSync"},
        {"an option the render system lacks",
         {{"", "Render System", gl}, {gl, "Anisotropy", "8"}, {gl, "FSAA", "0"}},
         {{"", "Render System", gl}, {gl, "FSAA", "0"}},
         "\"ogre.cfg\" sets \"Anisotropy\", an option the render system does not have (" + options + ")"},
        {"a byte flipped in a key",
         {{"", "Render System", gl}, {gl, "VS\xf9nc", "Yes"}},
         {{"", "Render System", gl}},
         "\"ogre.cfg\" sets \"VS\xf9nc\", an option the render system does not have (" + options + ")"},
        {"a byte flipped in the key before the first section",
         {{"", "Render Sys\xf4" "em", gl}, {gl, "FSAA", "0"}},
         {{gl, "FSAA", "0"}},
         "\"ogre.cfg\" sets \"Render Sys\xf4" "em\" before its first section, where only \"Render System\" belongs"},
        // Left for a render system the plug-in list does not load, as the engine leaves it.
        {"a render system not loaded",
         {{"", "Render System", gl}, {"Other Subsystem", "Anisotropy", "8"}},
         {{"", "Render System", gl}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineConfiguration got = readEngineConfiguration("ogre.cfg", c.read, systems);
        EXPECT_EQ(described(got.verdicts), c.verdicts);
        // Asserting the size first keeps the loop below from indexing past the end of
        // `got.settings`.
        ASSERT_EQ(got.settings.size(), c.set.size());
        for (std::size_t i = 0; i < c.set.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got.settings[i].section, c.set[i].section);
            EXPECT_EQ(got.settings[i].key, c.set[i].key);
            EXPECT_EQ(got.settings[i].value, c.set[i].value);
        }
    }
}

}
