// The real game on damaged set-ups, as a new user could have them: no display, configuration
// files that are folders or pipes or hold the wrong things, a damaged mesh, a folder it cannot
// write to, damaged or blocked save files. Each must end (or go on) with a clear message.
#include "tests/support/ChildProcess.h"
#include "tests/support/HeldKey.h"
#include "tests/support/ProgramRunner.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

using TestSupport::RunningProgram;
using TestSupport::RunOptions;
using TestSupport::occurrences;
using TestSupport::RunResult;
using TestSupport::readFile;
using TestSupport::writeFile;

namespace fs = std::filesystem;

namespace {

const char* const kInputReady = "Input: keyboard";
const char* const kSavedScores = "100\n200\n0\n0\n0\n0\n0\n0\n0\n0\n";
// What the data set's scripts define, as the build listed it.
const char* const kScriptManifest = "scripts.manifest";
// The data set's meshes, as the build listed them.
const char* const kMeshList = "meshes.manifest";

struct Cleanup {
    const RunResult& result;
    ~Cleanup() {
        // A folder made read-only for the run must be writable again to be removed.
        std::error_code ec;
        if (!result.workDir.empty())
            fs::permissions(result.workDir, fs::perms::owner_all, fs::perm_options::add, ec);
        TestSupport::removeTree(result);
    }
};

RunOptions gameOptions() { return TestSupport::gameRunOptions(800, 600); }

std::string dataPath(const std::string& root, const std::string& name) { return root + "/data/" + name; }

// The list of what the scripts define written again by the build's tool, from the scripts as
// the tree now holds them: a whole data set, as a build of these scripts would lay it out.
void listScriptsAgain(const std::string& root) {
    const std::string command = std::string("cd '") + root + "/data' && python3 '" + SOLVANE_SOURCE_DIR +
                                "/tools/list_script_names.py' " + kScriptManifest +
                                " media/*.material media/*.particle media/*.overlay media/*.fontdef"
                                " media/*.compositor media/*.program";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The line of `text` that holds `part`; "" when none does.
std::string lineHolding(const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    if (at == std::string::npos)
        return "";
    const std::size_t start = text.rfind('\n', at);
    const std::size_t end = text.find('\n', at);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end == std::string::npos ? std::string::npos : end - (start == std::string::npos ? 0 : start + 1));
}

// A failed start: a status of 1, no signal, no hang, and the message once on stderr (not
// twice, as the engine's own echo would add) and in "Ogre.log". The player's line is the
// description alone: no exception's class before it, no function or source position after.
void expectRefusedStart(const RunResult& result, const std::string& message) {
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 1) << result.stderrText;
    EXPECT_EQ(occurrences(result.stderrText, message), 1) << result.stderrText;
    EXPECT_NE(result.ogreLog.find(message), std::string::npos) << result.ogreLog;
    const std::string shown = lineHolding(result.stderrText, message);
    EXPECT_EQ(shown.find("Exception: "), std::string::npos) << shown;
    EXPECT_EQ(shown.find(" (line "), std::string::npos) << shown;
    EXPECT_EQ(shown.find(SOLVANE_SOURCE_DIR), std::string::npos) << shown;
}

// The bytes of a regular file; "" for anything else, which is never opened (a pipe would hold
// the reader).
std::string regularFileBytes(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) ? readFile(path) : "";
}

// A stage played from its start to the result screen with Escape, then left with Escape.
// The result scene records the play as it opens.
void playToTheResultAndLeave(RunOptions& options, const std::string& recorded) {
    options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
    options.timeoutSeconds = 120;
    options.drive = [recorded](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        program.holdKeyUntil("Escape", [&] { return program.ogreLog().find(recorded) != std::string::npos; }, 60);
        // The result screen takes Escape after its first half second.
        program.holdKeyUntil("Escape", [&] { return program.exited(); }, 40);
    };
}

TEST(DamagedSetUp, NoDisplayIsNamedWithoutStartingTheEngine) {
    struct Case {
        const char* name;
        const char* display;  // nullptr: DISPLAY is not set
        const char* message;
    };
    const Case cases[] = {
        {"unset", nullptr, "cannot open the X display: DISPLAY is not set"},
        {"no server there", ":4242", "cannot open the X display \":4242\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = TestSupport::gameRunOptions(0, 0);
        options.timeoutSeconds = 30;
        if (c.display)
            options.env.push_back({"DISPLAY", c.display});
        else
            options.unsetEnv.push_back("DISPLAY");
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        expectRefusedStart(result, c.message);
        // The engine never started: its log holds nothing of its own.
        EXPECT_EQ(result.ogreLog.find("OGRE"), std::string::npos) << result.ogreLog;
        EXPECT_EQ(result.stdoutText, "");
    }
}

TEST(DamagedSetUp, ConfigurationThatIsNotARegularFileIsRefusedByName) {
    enum class Kind { Folder, Pipe };
    struct Case {
        const char* file;
        Kind kind;
        std::vector<std::string> args;
        const char* why;
    };
    const Case cases[] = {
        {"Plugins.cfg", Kind::Folder, {}, "it is a folder"},
        {"ogre.cfg", Kind::Folder, {}, "it is a folder"},
        {"ogreHQ.cfg", Kind::Folder, {"hq"}, "it is a folder"},
        {"resources.cfg", Kind::Folder, {}, "it is a folder"},
        // Nothing ever writes into the pipe: reading it would wait for good.
        {"ogre.cfg", Kind::Pipe, {}, "it is not a regular file"},
        {"resources.cfg", Kind::Pipe, {}, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.kind == Kind::Folder ? " as a folder" : " as a pipe"));
        RunOptions options = gameOptions();
        options.args = c.args;
        options.timeoutSeconds = 40;
        options.prepare = [&c](const std::string& root) {
            const std::string path = dataPath(root, c.file);
            fs::remove(path);
            if (c.kind == Kind::Folder)
                fs::create_directory(path);
            else
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        };
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        expectRefusedStart(result, std::string("Cannot read \"") + c.file + "\": " + c.why);
    }
}

TEST(DamagedSetUp, DamagedResourceConfigurationNamesTheFile) {
    struct Case {
        const char* name;
        const char* contents;  // nullptr: the file stays as built
        bool removeMedia;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", false, "\"resources.cfg\" names no resource location"},
        {"cut off inside its first section name", "# Everything the game loads\n[Gene", false,
         "\"resources.cfg\" names no resource location"},
        {"cut off inside the folder name", "[General]\nFileSystem=med", false,
         "\"resources.cfg\" names the folder \"med\" for resource group General, which does not exist"},
        {"no media folder", nullptr, true,
         "\"resources.cfg\" names the folder \"media\" for resource group General, which does not exist"},
        {"a folder without the game's media", "[General]\nFileSystem=.\n", false,
         "The resource locations of \"resources.cfg\" ([General] FileSystem=.) hold no overlay action/fade"},
        // Bytes that would drive a terminal reach it escaped.
        {"binary junk", "[General]\nFileSystem=\x1b[2J\x1b]0;owned\x07\x9b" "31m\n", false,
         "\"resources.cfg\" names the folder \"\\x1b[2J\\x1b]0;owned\\x07\\x9b31m\" for resource group General"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = gameOptions();
        options.timeoutSeconds = 40;
        options.prepare = [&c](const std::string& root) {
            if (c.contents)
                writeFile(dataPath(root, "resources.cfg"), c.contents);
            if (c.removeMedia)
                fs::remove_all(dataPath(root, "media"));
        };
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitCode, 1) << result.stderrText;
        EXPECT_EQ(occurrences(result.stderrText, c.message), 1) << result.stderrText;
        EXPECT_EQ(result.stderrText.find("Could not find overlay"), std::string::npos) << result.stderrText;
        EXPECT_EQ(result.stderrText.find('\x1b'), std::string::npos);
        EXPECT_EQ(result.stdoutText.find('\x1b'), std::string::npos);
    }
}

TEST(DamagedSetUp, DamagedPlayNeedsAreNamed) {
    struct Case {
        const char* name;
        std::function<void(const std::string& root)> damage;
        const char* message;
    };
    // Renamed in the list of what the scripts define as well: a whole data set that lacks the
    // overlay, which only the scene that needs it finds missing.
    const auto renameOverlay = [](const std::string& from, const std::string& to) {
        return [from, to](const std::string& root) {
            const std::string path = dataPath(root, "media/action.overlay");
            std::string text = readFile(path);
            const std::string was = "overlay " + from + "\n";
            const std::size_t at = text.find(was);
            ASSERT_NE(at, std::string::npos) << was;
            text.replace(at, was.size(), "overlay " + to + "\n");
            writeFile(path, text);
            listScriptsAgain(root);
        };
    };
    const Case cases[] = {
        {"player mesh cut in half",
         [](const std::string& root) {
             const std::string path = dataPath(root, "media/solvane.mesh");
             const std::string mesh = readFile(path);
             writeFile(path, mesh.substr(0, mesh.size() / 2));
         },
         "Mesh solvane.mesh of resource group General could not be read (is the file damaged?): it is cut short"},
        {"no HUD overlay", renameOverlay("action/display", "action/display_gone"),
         "Could not find overlay action/display"},
        {"no on-screen control overlay", renameOverlay("control", "control_gone"),
         "Could not find overlay control"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = gameOptions();
        options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
        options.timeoutSeconds = 60;
        options.prepare = c.damage;
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        expectRefusedStart(result, c.message);
        if (std::string(c.name).find("mesh") != std::string::npos) {
            EXPECT_EQ(result.stderrText.find("has no animation"), std::string::npos) << result.stderrText;
            EXPECT_EQ(result.stderrText.find("Entity is not animated"), std::string::npos);
        }
    }
}

// A damaged enemy mesh is named at set-up or as the stage is made, before its play: not when
// the first enemy of its kind appears (the Fire stage's first boss, ten seconds in), and not as
// an animation error that names no file or the mesh for its skeleton.
TEST(DamagedSetUp, DamagedEnemyMeshIsNamedBeforeThePlay) {
    struct Case {
        const char* name;
        std::function<void(const std::string& root)> damage;
        const char* message;
    };
    const Case cases[] = {
        {"boss skeleton removed", [](const std::string& root) { fs::remove(dataPath(root, "media/boss.skeleton")); },
         "Skeleton boss.skeleton, which mesh boss.mesh of resource group General asks for, is in no resource group "
         "(is the file missing?)"},
        // Read as far as it goes, the half would hold no link to the skeleton, and the mesh be
        // blamed for the animations it lacks.
        {"boss mesh cut in half",
         [](const std::string& root) {
             const std::string path = dataPath(root, "media/boss.mesh");
             const std::string mesh = readFile(path);
             writeFile(path, mesh.substr(0, mesh.size() / 2));
         },
         "Mesh boss.mesh of resource group General could not be read (is the file damaged?): it is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = gameOptions();
        options.env.push_back({"SOLVANE_ACTION_STAGE", "3"});
        options.env.push_back({"SOLVANE_FIXED_FRAME_TIME", "0.05"});
        options.timeoutSeconds = 60;
        options.prepare = c.damage;
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        expectRefusedStart(result, c.message);
        EXPECT_EQ(result.stderrText.find("Entity is not animated"), std::string::npos) << result.stderrText;
        EXPECT_EQ(result.ogreLog.find(") begins"), std::string::npos) << "the stage began";
    }
}

// The lines of a file as built, from line 1.
std::vector<std::string> builtLines(const std::string& media) {
    std::vector<std::string> lines;
    std::istringstream text(readFile(TestSupport::builtTree() + "/data/media/" + media));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

std::size_t lineIndexOf(const std::vector<std::string>& lines, const std::string& line, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i] == line)
            return i;
    }
    ADD_FAILURE() << "no line \"" << line << "\"";
    return lines.size();
}

// The last line of stderr that holds anything.
std::string lastLine(const std::string& stderrText) {
    std::istringstream text(stderrText);
    std::string last;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty())
            last = line;
    }
    return last;
}

// A damaged file ends the game with its name in the message, on stderr and in the log; a
// damaged script with its line where the engine gave one. Whatever the damaged file is found
// missing in the play, it is found at set-up or as the stage is made: before the title (a font
// is otherwise first made when its text is first drawn, ten seconds into the title) or before
// the play.
TEST(DamagedSetUp, DamagedFilesAreNamedAsTheGameEnds) {
    // Every byte made zero, the size kept.
    const auto zeroed = [](const std::string& media) {
        return [media](const std::string& root) {
            const std::string path = dataPath(root, "media/" + media);
            writeFile(path, std::string(readFile(path).size(), '\0'));
        };
    };
    // The script ends after the brace that opens `header`'s block; `where` is that brace's line.
    const auto cutAfterOpening = [](const std::string& media, const std::string& header, std::string& where) {
        const std::vector<std::string> lines = builtLines(media);
        const std::size_t brace = lineIndexOf(lines, "{", lineIndexOf(lines, header));
        where = media + ":" + std::to_string(brace + 1);
        return [media, lines, brace](const std::string& root) {
            std::string kept;
            for (std::size_t i = 0; i <= brace && i < lines.size(); ++i)
                kept += lines[i] + "\n";
            writeFile(dataPath(root, "media/" + media), kept);
        };
    };
    // One byte of `header`'s keyword changed; `where` is the header's line.
    const auto keywordHit = [](const std::string& media, const std::string& header, std::string& where) {
        const std::vector<std::string> lines = builtLines(media);
        const std::size_t at = lineIndexOf(lines, header);
        where = media + "(" + std::to_string(at + 1) + ")";
        return [media, header](const std::string& root) {
            const std::string path = dataPath(root, "media/" + media);
            std::string script = readFile(path);
            const std::size_t byte = script.find("\n" + header + "\n");
            ASSERT_NE(byte, std::string::npos);
            script[byte + 5] = '@';
            writeFile(path, script);
        };
    };
    // The script's first half; `where` is the line of the block it leaves open when that is
    // the only one (for several the engine gives no line).
    const auto cutInHalf = [](const std::string& media, std::string& where) {
        const std::string script = readFile(TestSupport::builtTree() + "/data/media/" + media);
        const std::string kept = script.substr(0, script.size() / 2);
        std::vector<int> open;
        int line = 1;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept.compare(i, 2, "//") == 0)
                i = std::min(kept.find('\n', i), kept.size()) - 1;
            else if (kept[i] == '\n')
                ++line;
            else if (kept[i] == '{')
                open.push_back(line);
            else if (kept[i] == '}' && !open.empty())
                open.pop_back();
        }
        where = open.size() == 1 ? media + ":" + std::to_string(open[0]) : "";
        return [media, kept](const std::string& root) { writeFile(dataPath(root, "media/" + media), kept); };
    };
    // The script ends with `header`'s line: the engine reads it without a word.
    const auto cutAfterHeader = [](const std::string& media, const std::string& header) {
        return [media, header](const std::string& root) {
            const std::string path = dataPath(root, "media/" + media);
            const std::string script = readFile(path);
            const std::size_t at = script.find("\n" + header + "\n");
            ASSERT_NE(at, std::string::npos);
            writeFile(path, script.substr(0, at + header.size() + 2));
        };
    };
    const auto manifestAs = [](std::function<std::string(const std::string&)> damage) {
        return [damage](const std::string& root) {
            const std::string path = dataPath(root, kScriptManifest);
            writeFile(path, damage(readFile(path)));
        };
    };
    const auto emptied = [](const std::string& media) {
        return [media](const std::string& root) { writeFile(dataPath(root, "media/" + media), ""); };
    };
    const auto removed = [](const std::string& media) {
        return [media](const std::string& root) { ASSERT_TRUE(fs::remove(dataPath(root, "media/" + media))); };
    };
    // The first `was` in the file becomes `now`.
    const auto changed = [](const std::string& media, const std::string& was, const std::string& now) {
        return [media, was, now](const std::string& root) {
            const std::string path = dataPath(root, media);
            std::string bytes = readFile(path);
            const std::size_t at = bytes.find(was);
            ASSERT_NE(at, std::string::npos) << was;
            bytes.replace(at, was.size(), now);
            writeFile(path, bytes);
        };
    };
    const auto halved = [](const std::string& media) {
        return [media](const std::string& root) {
            const std::string path = dataPath(root, "media/" + media);
            const std::string bytes = readFile(path);
            writeFile(path, bytes.substr(0, bytes.size() / 2));
        };
    };
    // The floor's tint moved into a shader of its own, `tint`, which the floor's fragment program
    // attaches; the list of the scripts' definitions made again, as a build of them would.
    const auto tintAttached = [changed](const std::string& tint) {
        return [changed, tint](const std::string& root) {
            changed("media/stages.program", "fragment_program stages/border/fp glsl\n{\n    source stages_border.frag\n",
                    "fragment_program stages/border/tint glsl\n{\n    source stages_border_tint.frag\n}\n\n"
                    "fragment_program stages/border/fp glsl\n{\n    source stages_border.frag\n"
                    "    attach stages/border/tint\n")(root);
            changed("media/stages_border.frag", "void main()", "vec3 tinted(vec3 colour);\n\nvoid main()")(root);
            changed("media/stages_border.frag", "colour.rgb + tint", "tinted(colour.rgb)")(root);
            writeFile(dataPath(root, "media/stages_border_tint.frag"), tint);
            listScriptsAgain(root);
        };
    };
    // A mesh or skeleton file left with the serializer's header line only.
    const auto headerOnly = [](const std::string& media) {
        return [media](const std::string& root) {
            const std::string path = dataPath(root, "media/" + media);
            const std::string bytes = readFile(path);
            writeFile(path, bytes.substr(0, bytes.find('\n') + 1));
        };
    };
    // The bone of the first vertex bone assignment of `media`'s sub-meshes made 65280 (its high
    // byte flipped): the id 0x4100 and the length of such a chunk, little-endian, then the
    // vertex (4 bytes) and the bone (2).
    const auto boneOutOfRange = [](const std::string& media) {
        return [media](const std::string& root) {
            const std::string path = dataPath(root, "media/" + media);
            std::string bytes = readFile(path);
            const std::size_t chunk = bytes.find(std::string("\x00\x41\x10\x00\x00\x00", 6));
            ASSERT_NE(chunk, std::string::npos);
            bytes[chunk + 11] = '\xff';
            writeFile(path, bytes);
        };
    };
    // `media` cut exactly where its first vertex bone assignment's chunk begins.
    const auto cutAtBoneAssignment = [](const std::string& media) {
        return [media](const std::string& root) {
            const std::string path = dataPath(root, "media/" + media);
            const std::string bytes = readFile(path);
            const std::size_t chunk = bytes.find(std::string("\x00\x41\x10\x00\x00\x00", 6));
            ASSERT_NE(chunk, std::string::npos);
            writeFile(path, bytes.substr(0, chunk));
        };
    };
    const std::string scriptDamaged = " of resource group General is damaged: ";
    const std::string doesNotDefine = " of resource group General does not define ";
    const std::string manifestDamaged =
        std::string("\"") + kScriptManifest + "\", the list of what the data set's scripts define, is damaged: ";
    const std::string notItsDigest = manifestDamaged + "its lines do not match the digest on its end line";
    // The shader's fault first, then the program built from it and the script of the program.
    const auto shaderOf = [](const std::string& program, const std::string& script) {
        return " of resource group General is damaged (" + program + " of " + script + "): ";
    };
    const std::string skeletonDamaged =
        "Skeleton baller.skeleton, which mesh baller.mesh of resource group General asks for, could not be read (is "
        "the file damaged?): ";
    struct Case {
        const char* name;
        std::function<void(const std::string& root)> damage;
        std::string file;         // the damaged file, which the line that ends the game names
        const char* stage;        // nullptr: from the title
        std::string message;      // once on stderr and in the log, on the line that ends the game
        std::string where;        // the script's file and line, after the message on its line
        bool highQuality = false;
        // The engine's font load leaves FreeType's library unfreed when the font's file cannot
        // be found or its face opened. FreeType's frames stop the sanitizer's fast unwinder, and the leak is
        // suppressed by the FreeType entry it goes through only when the whole stack is seen.
        bool unwindFully = false;
    };
    std::string particleCut, materialCut, materialKeyword, overlayCut, fontDefinitionCut, itemsHalf, shotsHalf,
        enemiesHalf, stageSelectHalf, coreHalf;
    std::vector<Case> cases = {
        {"player mesh of zeros", zeroed("solvane.mesh"), "solvane.mesh", "0",
         "Mesh solvane.mesh of resource group General could not be read (is the file damaged?): ", ""},
        {"enemy mesh of zeros", zeroed("boss.mesh"), "boss.mesh", "0",
         "Mesh boss.mesh of resource group General could not be read (is the file damaged?): ", ""},
        {"updraft mesh of zeros", zeroed("up_box.mesh"), "up_box.mesh", "1",
         "Mesh up_box.mesh of resource group General could not be read (is the file damaged?): ", ""},
        // Otherwise found as an index out of bounds as the stage makes the player.
        {"barrier mesh cut after its header", headerOnly("barrier.mesh"), "barrier.mesh", "0",
         "Mesh barrier.mesh of resource group General could not be read (is the file damaged?): it holds no sub-mesh",
         ""},
        // Otherwise read as far as it goes and drawn so, without a word.
        {"barrier mesh halved", halved("barrier.mesh"), "barrier.mesh", nullptr,
         "Mesh barrier.mesh of resource group General could not be read (is the file damaged?): it is cut short", ""},
        // Otherwise the process stops when the first of its enemies is drawn.
        {"enemy mesh assigning a vertex to a bone its skeleton lacks", boneOutOfRange("cuber.mesh"), "cuber.mesh",
         nullptr,
         "Mesh cuber.mesh of resource group General could not be read (is the file damaged?): it assigns vertex ", ""},
        // Otherwise blamed on the mesh as the stage is made, or, cut short, read without a word.
        {"enemy skeleton emptied", emptied("baller.skeleton"), "baller.skeleton", "0", skeletonDamaged, ""},
        {"enemy skeleton cut after its header", headerOnly("baller.skeleton"), "baller.skeleton", "0",
         skeletonDamaged + "it holds no bone", ""},
        {"enemy skeleton halved", halved("baller.skeleton"), "baller.skeleton", "0",
         skeletonDamaged + "it is cut short", ""},
        // Otherwise read to where it ends, a whole mesh with less in it.
        {"enemy mesh cut exactly where a chunk begins", cutAtBoneAssignment("cuber.mesh"), "cuber.mesh", "0",
         "Mesh cuber.mesh of resource group General could not be read (is the file damaged?): it is cut short", ""},
        // Otherwise found only as the stage that shows it is made.
        {"enemy mesh removed", removed("baller.mesh"), "baller.mesh", "0",
         std::string("Mesh baller.mesh, which \"") + kMeshList +
             "\" lists, is in no resource group (is the file missing?)",
         ""},
        {"no list of the data set's meshes", [](const std::string& root) { fs::remove(dataPath(root, kMeshList)); },
         kMeshList, nullptr, std::string("Cannot read \"") + kMeshList + "\": No such file or directory", ""},
        {"list of the data set's meshes with a name changed", changed(kMeshList, "baller.mesh", "baler.mesh"),
         kMeshList, nullptr,
         std::string("\"") + kMeshList +
             "\", the list of the data set's meshes, is damaged: its lines do not match the digest on its end line",
         ""},
        {"text font of zeros", zeroed("DejaVuSans.ttf"), "DejaVuSans.ttf", nullptr,
         "Font SVFont of resource group General could not be made from DejaVuSans.ttf (is the file damaged?): ", "",
         false, true},
        {"title font of zeros", zeroed("DejaVuSans-Bold.ttf"), "DejaVuSans-Bold.ttf", nullptr,
         "Font SVFontBold of resource group General could not be made from DejaVuSans-Bold.ttf (is the file "
         "damaged?): ",
         "", false, true},
        // Otherwise the engine's words for a file it cannot find, which leave the font script
        // out.
        {"font definition with a byte flipped in a source name",
         changed("media/fonts.fontdef", "source DejaVuSans-Bold.ttf", "source DejaV\x8aSans-Bold.ttf"), "fonts.fontdef",
         nullptr, "Font SVFontBold of resource group General, defined in fonts.fontdef, is made from DejaV", "", false,
         true},
        {"title font removed", removed("DejaVuSans-Bold.ttf"), "DejaVuSans-Bold.ttf", nullptr,
         "Font SVFontBold of resource group General, defined in fonts.fontdef, is made from DejaVuSans-Bold.ttf, "
         "which is in no resource group (is the file missing, or its name in fonts.fontdef damaged?)",
         "", false, true},
        {"particle script cut inside a template",
         cutAfterOpening("action.particle", "particle_system solvane/powder", particleCut), "action.particle", "0",
         "Script action.particle" + scriptDamaged, particleCut},
        {"material script cut inside a material",
         cutAfterOpening("action.material", "material action/status/hp", materialCut), "action.material", "0",
         "Script action.material" + scriptDamaged, materialCut},
        {"material script with a damaged keyword",
         keywordHit("action.material", "material action/status/hp", materialKeyword), "action.material", "0",
         "Script action.material" + scriptDamaged, materialKeyword},
        {"overlay script cut inside an overlay", cutAfterOpening("action.overlay", "overlay control", overlayCut),
         "action.overlay", "0", "Script action.overlay" + scriptDamaged, overlayCut},
        {"font definition cut inside a font", cutAfterOpening("fonts.fontdef", "font SVFontBold", fontDefinitionCut),
         "fonts.fontdef", nullptr, "Script fonts.fontdef" + scriptDamaged, fontDefinitionCut},
        // The overlays name its fonts, and are read after it.
        {"font definitions emptied", emptied("fonts.fontdef"), "fonts.fontdef", nullptr,
         "Script fonts.fontdef" + doesNotDefine + "font SVFont", ""},
        // Otherwise the engine's refusal of the parameter, which names no file.
        {"particle script with a byte flipped", changed("media/core.particle", "billboard_type point", "billboard_type p\x9fint"),
         "core.particle", nullptr, "Script core.particle" + scriptDamaged + "Invalid billboard_type 'p", ""},
        // Otherwise the engine makes a blank material of the name, and the effect is drawn with
        // it without a word.
        {"particle script naming a material no script defines",
         changed("media/action.particle", "material action/spark", "material ac\x8bion/spark"), "action.particle",
         nullptr, "Script action.particle" + scriptDamaged + "particle template ", ""},
        // Without the check at start these end the game only when the play first needs what
        // they lost, or never. The engine's error, with its line, comes before what was lost.
        {"item effects cut in half", cutInHalf("items.particle", itemsHalf), "items.particle", nullptr,
         "Script items.particle" + scriptDamaged, itemsHalf},
        {"shot effects cut in half", cutInHalf("shots.particle", shotsHalf), "shots.particle", nullptr,
         "Script shots.particle" + scriptDamaged, shotsHalf},
        {"enemy effects cut in half", cutInHalf("enemies.particle", enemiesHalf), "enemies.particle", nullptr,
         "Script enemies.particle" + scriptDamaged, enemiesHalf},
        {"stage select overlay cut in half", cutInHalf("stages.overlay", stageSelectHalf), "stages.overlay", nullptr,
         "Script stages.overlay" + scriptDamaged, stageSelectHalf},
        {"probe effect cut in half", cutInHalf("core.particle", coreHalf), "core.particle", nullptr,
         "Script core.particle" + scriptDamaged, coreHalf},
        {"particle script cut after a header",
         cutAfterHeader("action.particle", "particle_system solvane/powder"), "action.particle", nullptr,
         "Script action.particle" + doesNotDefine + "particle template solvane/powder", ""},
        // Otherwise blamed on the material script that names their programs.
        {"program script emptied", emptied("stages.program"), "stages.program", nullptr,
         "Script stages.program" + doesNotDefine + "vertex program stages/border/vp", ""},
        {"bloom program script emptied", emptied("action_bloom.program"), "action_bloom.program", nullptr,
         "Script action_bloom.program" + doesNotDefine + "vertex program action/bloom/quadVP", "", true},
        // Otherwise named in an earlier line of the engine's, if at all, and blamed on the
        // program script.
        {"fragment shader emptied", emptied("stages_border.frag"), "stages_border.frag", nullptr,
         "Shader stages_border.frag" + shaderOf("fragment program stages/border/fp", "stages.program"), ""},
        {"vertex shader with a byte changed", changed("media/stages_border.vert", "void main", "vo#d main"),
         "stages_border.vert", nullptr,
         "Shader stages_border.vert" + shaderOf("vertex program stages/border/vp", "stages.program"), ""},
        // The engine then finds no declaration of a parameter that the program script sets.
        {"fragment shader with a byte flipped before a declaration",
         changed("media/stages_border.frag", "grid;\nuniform sampler2D rim;", "grid;\xf5uniform sampler2D rim;"),
         "stages_border.frag", nullptr,
         "Shader stages_border.frag" + shaderOf("fragment program stages/border/fp", "stages.program"), ""},
        // Without its main function a shader still compiles, and the pass is drawn without it
        // once the engine fails to link it, without a word.
        {"vertex shader cut in half", halved("stages_border.vert"), "stages_border.vert", nullptr,
         "Shader stages_border.vert" + shaderOf("vertex program stages/border/vp", "stages.program") +
             "it does not link with stages_border.frag: ",
         ""},
        // An attached shader is linked with those that attach it, and only the engine would.
        {"attached shader with its function renamed",
         tintAttached("#version 120\nconst vec3 tint = vec3(0.01845, 0.03691, 0.06459);\n\n"
                      "vec3 tintex(vec3 colour)\n{\n    return colour + tint;\n}\n"),
         "stages_border_tint.frag", nullptr,
         "Shader stages_border_tint.frag" + shaderOf("fragment program stages/border/tint", "stages.program") +
             "it does not link with ",
         ""},
        {"bloom vertex shader with its main renamed", changed("media/action_bloom_quad.vert", "void main", "void mane"),
         "action_bloom_quad.vert", nullptr,
         "Shader action_bloom_quad.vert" + shaderOf("vertex program action/bloom/quadVP", "action_bloom.program") +
             "it does not link with ",
         "", true},
        {"bloom vertex shader emptied", emptied("action_bloom_quad.vert"), "action_bloom_quad.vert", nullptr,
         "Shader action_bloom_quad.vert" + shaderOf("vertex program action/bloom/quadVP", "action_bloom.program"), "",
         true},
        {"bloom blur shader with a byte changed", changed("media/action_bloom_blur.frag", "void main", "vo#d main"),
         "action_bloom_blur.frag", nullptr,
         "Shader action_bloom_blur.frag" +
             shaderOf("fragment program action/bloom/brightBlurFP", "action_bloom.program"),
         "", true},
        {"bloom add shader emptied", emptied("action_bloom_add.frag"), "action_bloom_add.frag", nullptr,
         "Shader action_bloom_add.frag" + shaderOf("fragment program action/bloom/addFP", "action_bloom.program"), "",
         true},
        // Otherwise found as the first stage with the bloom draws, in words that name no file.
        {"compositor pass naming a texture it does not define",
         changed("media/action_bloom.compositor", "target rt_bloom0", "target rt_b(oom0"), "action_bloom.compositor",
         nullptr, "Script action_bloom.compositor" + scriptDamaged + "compositor HDR cannot be built: ", "", true},
        // Otherwise played without the bloom, without a word.
        {"compositor script defining another compositor",
         changed("media/action_bloom.compositor", "compositor HDR", "compositor HDX"), "action_bloom.compositor", nullptr,
         "Script action_bloom.compositor" + doesNotDefine + "compositor HDR (is the file damaged?)", ""},
        // Otherwise blamed on the intact script whose name it takes, which the reading stops in
        // when it comes to it second.
        {"script a user adds that defines a listed name again",
         [](const std::string& root) {
             writeFile(dataPath(root, "media/zz_added.material"), "material action/player\n{\n}\n");
         },
         "zz_added.material", nullptr,
         "Script zz_added.material of resource group General defines material action/player again, which "
         "action.material defines",
         ""},
        // Otherwise the engine reads every script of the folder twice, and blames the second
        // reading on the script.
        {"resource list naming the media twice",
         changed("resources.cfg", "FileSystem=media\n", "FileSystem=media\nFileSystem=./media\n"), "resources.cfg",
         nullptr, "\"resources.cfg\" lists the same folder twice", ""},
        // Otherwise the title plays, and the first stage ends on a sky box it cannot find.
        {"resource list with the media in another group", changed("resources.cfg", "[General]", "[Media]"),
         "resources.cfg", nullptr,
         "\"resources.cfg\" gives resource group General, the group the game reads, no location", ""},
        {"resource list naming a file as a folder",
         changed("resources.cfg", "FileSystem=media\n", "FileSystem=media\nFileSystem=ogre.cfg\n"), "resources.cfg",
         nullptr, "\"resources.cfg\" names \"ogre.cfg\" for resource group General, which is a file, not a folder", ""},
        // Otherwise blamed on the particle scripts, which need it.
        {"plug-in list without the particle plug-in", changed("Plugins.cfg", "Plugin=Plugin_ParticleFX\n", ""),
         "Plugins.cfg", nullptr, "\"Plugins.cfg\" loads no Plugin_ParticleFX", ""},
        // Otherwise every picture is drawn as the engine's placeholder, without a word.
        {"plug-in list without a reader of pictures", changed("Plugins.cfg", "Plugin=Codec_STBI\n", ""),
         "Plugins.cfg", nullptr, "\"Plugins.cfg\" loads no plug-in that reads the data set's pictures", ""},
        // Otherwise the engine's refusal of the option, which names no file.
        {"engine configuration with an option its render system lacks",
         changed("ogre.cfg", "FSAA=0\n", "FSAA=0\nAnisotropy=8\n"), "ogre.cfg", nullptr,
         "\"ogre.cfg\" sets \"Anisotropy\", an option the render system does not have (its options: ", ""},
        {"high-quality configuration with a byte flipped in a key", changed("ogreHQ.cfg", "VSync=", "VS\xf9nc="),
         "ogreHQ.cfg", nullptr, "\"ogreHQ.cfg\" sets \"VS", "", true},
        {"no list of the scripts' definitions", [](const std::string& root) { fs::remove(dataPath(root, kScriptManifest)); },
         kScriptManifest, nullptr, std::string("Cannot read \"") + kScriptManifest + "\": No such file or directory", ""},
        {"list of the scripts' definitions cut in half",
         manifestAs([](const std::string& list) { return list.substr(0, list.size() / 2); }), kScriptManifest, nullptr,
         manifestDamaged, ""},
        {"list of the scripts' definitions of zeros",
         manifestAs([](const std::string& list) { return std::string(list.size(), '\0'); }), kScriptManifest, nullptr,
         manifestDamaged + "line 1 is not a script, a kind and a name", ""},
        // Each line still a script, a kind and a name: otherwise blamed on the script the line
        // names, with the damaged name quoted whole.
        {"list with a name changed", changed(kScriptManifest, "snake/dead", "sn\xc1ke/dead"), kScriptManifest, nullptr,
         notItsDigest, ""},
        {"list with a NUL in a name", changed(kScriptManifest, "action/player", std::string("act\0ion/player", 14)),
         kScriptManifest, nullptr, notItsDigest, ""},
        {"list with a name of ten megabytes",
         changed(kScriptManifest, "action/player", std::string(10'000'000, 'x') + "action/player"), kScriptManifest,
         nullptr, notItsDigest, ""},
    };
    // Emptied or removed, a material script is otherwise found by the overlays that name its
    // materials, read after it, in words that name no file; or, where only particle templates
    // name them, never: the engine makes materials of those names.
    for (const char* script : {"action.material", "core.material", "menus.material", "stages.material",
                               "enemies.material", "items.material"}) {
        cases.push_back({"emptied", emptied(script), script, nullptr,
                         "Script " + std::string(script) + doesNotDefine + "material ", ""});
        cases.push_back({"removed", removed(script), script, nullptr,
                         "Script " + std::string(script) + " is in no resource group, so it does not define material ",
                         ""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.file + (c.highQuality ? " in high quality" : ""));
        RunOptions options = gameOptions();
        if (c.stage)
            options.env.push_back({"SOLVANE_ACTION_STAGE", c.stage});
        if (c.highQuality)
            options.args = {"hq"};
        options.timeoutSeconds = 60;
        options.prepare = c.damage;
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        if (c.unwindFully && sanitizer)
            options.env.push_back({"ASAN_OPTIONS", std::string(sanitizer) + ":fast_unwind_on_malloc=0"});
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        expectRefusedStart(result, c.message);
        EXPECT_EQ(result.ogreLog.find("Title scene begins"), std::string::npos) << "the title began";
        EXPECT_EQ(result.ogreLog.find(") begins"), std::string::npos) << "the stage began";
        const std::string last = lastLine(result.stderrText);
        EXPECT_NE(last.find(c.message), std::string::npos) << last;
        EXPECT_NE(last.find(c.file), std::string::npos) << last;
        // And no other: an intact file that uses the damaged one is not blamed.
        for (const std::string blamed : {"Script ", "Shader ", "Mesh ", "Skeleton "}) {
            for (std::size_t at = last.find(blamed); at != std::string::npos; at = last.find(blamed, at + 1))
                EXPECT_EQ(last.compare(at + blamed.size(), c.file.size(), c.file), 0) << last;
        }
        if (!c.where.empty()) {
            EXPECT_NE(last.find(c.where, last.find(c.message)), std::string::npos) << last;
        }
        // Whatever a damaged file holds, the message stays a line.
        EXPECT_LT(result.stderrText.size(), 64u << 10);
    }
}

// A damaged picture or sound is no reason to end the game: a blank texture, or silence, and
// the play goes on. Nor is an engine option written with spaces around its "=".
TEST(DamagedSetUp, DamagedPictureOrSoundStillPlays) {
    struct Case {
        const char* file;
        const char* stage;              // nullptr: from the title
        const char* shown;              // the game's sign that the scene plays
        std::vector<std::string> said;  // each said on stderr or in the log
        // nullptr: every byte of media/`file` made zero.
        std::function<void(const std::string& root)> damage = nullptr;
    };
    const Case cases[] = {
        {"menus_title.png", nullptr, "Title scene begins",
         {"Error: preparing texture 'menus_title.png'. Texture layer will be blank"}},
        {"002.mp3", "0", kInputReady, {"SoundManager::CreateSound could not load sound '002.mp3'"}},
        // Plainly meant as the option it names: read so, and said.
        {"ogre.cfg", nullptr, "Title scene begins",
         {"\"ogre.cfg\" writes option VSync as \"VSync \", with spaces around its \"=\"", "vsync=No"},
         [](const std::string& root) {
             const std::string path = dataPath(root, "ogre.cfg");
             std::string text = readFile(path);
             const std::size_t at = text.find("VSync=Yes");
             ASSERT_NE(at, std::string::npos);
             writeFile(path, text.replace(at, 9, "VSync = No"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunOptions options = gameOptions();
        if (c.stage)
            options.env.push_back({"SOLVANE_ACTION_STAGE", c.stage});
        options.timeoutSeconds = 120;
        options.prepare = [&c](const std::string& root) {
            if (c.damage)
                return c.damage(root);
            const std::string path = dataPath(root, std::string("media/") + c.file);
            writeFile(path, std::string(readFile(path).size(), '\0'));
        };
        bool shown = false;
        options.drive = [&](RunningProgram& program) {
            shown = program.waitForLog(c.shown, 60);
            // Escape ends a stage, and the title or the result screen after it.
            program.pressBrieflyUntil("Escape", [&] { return program.exited(); }, 60);
        };
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        EXPECT_TRUE(shown) << result.stderrText;
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        for (const std::string& said : c.said) {
            EXPECT_TRUE(result.stderrText.find(said) != std::string::npos ||
                        result.ogreLog.find(said) != std::string::npos)
                << said << "\n" << result.stderrText;
        }
    }
}

// Started from the launcher, nobody reads stderr: the reason stays on the screen in a box
// until it is answered, and only then does the program end.
TEST(DamagedSetUp, FailedStartIsShownInAMessageBoxUntilAnswered) {
    RunOptions options = gameOptions();
    options.env = {{"SOLVANE_NO_MESSAGE_BOX", "0"}};
    options.timeoutSeconds = 60;
    options.prepare = [](const std::string& root) { writeFile(dataPath(root, "resources.cfg"), ""); };
    const std::vector<std::string> findBox{"search", "--onlyvisible", "--class", "^MessageBox$"};
    bool shown = false;
    bool waitsForTheAnswer = false;
    options.drive = [&](RunningProgram& program) {
        shown = program.waitFor([&] { return program.xdotool(findBox) == 0; }, 40);
        if (!shown)
            return;
        program.waitFor([] { return false; }, 1);
        waitsForTheAnswer = !program.exited();
        std::vector<std::string> answer = findBox;
        answer.insert(answer.end(), {"windowfocus", "--sync", "%1", "key", "Return"});
        program.xdotool(answer);
    };
    const RunResult result = TestSupport::runProgram(options);
    Cleanup cleanup{result};
    EXPECT_TRUE(shown) << "no message box";
    EXPECT_TRUE(waitsForTheAnswer);
    expectRefusedStart(result, "\"resources.cfg\" names no resource location");
}

// The engine log cannot be written: said once, and the game plays on without it.
TEST(DamagedSetUp, UnwritableEngineLogIsSaidOnceAndTheGameGoesOn) {
    struct Case {
        const char* name;
        bool folder;  // otherwise a read-only file, for a run without the rights to change it
        const char* why;
    };
    const Case cases[] = {
        {"a folder named Ogre.log", true, "Is a directory"},
        {"a read-only Ogre.log", false, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = gameOptions();
        options.unprivileged = !c.folder;
        options.prepare = [&c](const std::string& root) {
            const std::string log = dataPath(root, "Ogre.log");
            fs::remove_all(log);
            if (c.folder) {
                fs::create_directory(log);
            } else {
                writeFile(log, "");
                fs::permissions(log, fs::perms(0444));
            }
        };
        bool ready = false;
        options.drive = [&](RunningProgram& program) {
            // The log's echo on stdout is all there is to watch.
            const std::string out = program.treeRoot() + "/.stdout";
            ready = program.waitFor([&] { return readFile(out).find(kInputReady) != std::string::npos; }, 60);
            program.holdKeyUntil("Escape", [&] { return program.exited(); }, 30);
        };
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        EXPECT_TRUE(ready) << result.stdoutText;
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        const std::string message =
            std::string("Cannot write the engine log \"Ogre.log\" (") + c.why + "): the game goes on without a log";
        EXPECT_EQ(occurrences(result.stderrText, message), 1) << result.stderrText;
    }
}

TEST(DamagedSetUp, PlugInThatThrowsAtStartIsReportedWhole) {
    RunOptions options = gameOptions();
    options.timeoutSeconds = 40;
    const std::string plugin = REFUSING_PLUGIN;
    options.prepare = [plugin](const std::string& root) {
        writeFile(dataPath(root, "Plugins.cfg"), "PluginFolder=" + fs::path(plugin).parent_path().string() +
                                                     "\nPlugin=" + fs::path(plugin).filename().string() + "\n");
    };
    const RunResult result = TestSupport::runProgram(options);
    Cleanup cleanup{result};
    // The engine has unloaded the plug-in by the time the exception is reported; its type,
    // function and source file are still named, in the log. The player sees the description.
    expectRefusedStart(result, "the refusing plug-in does not start");
    for (const char* part : {"RenderingAPIException", "dllStartPlugin", "RefusingPlugin.cpp"}) {
        EXPECT_EQ(result.stderrText.find(part), std::string::npos) << result.stderrText;
        EXPECT_NE(result.ogreLog.find(part), std::string::npos) << result.ogreLog;
    }
}

TEST(DamagedSetUp, PrintInAFolderTheGameCannotWriteIsLoggedAndTheGameGoesOn) {
    RunOptions options = gameOptions();
    options.unprivileged = true;
    options.prepare = [](const std::string& root) {
        // The engine log stays writable so that the test can read what was logged.
        writeFile(dataPath(root, "Ogre.log"), "");
        fs::permissions(dataPath(root, "Ogre.log"), fs::perms(0666));
        writeFile(dataPath(root, "save.dat"), kSavedScores);
        fs::permissions(root + "/data", fs::perms(0555));
    };
    bool logged = false;
    bool goesOn = false;
    options.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        logged = program.holdKeyUntil("Print", [&] {
            return program.ogreLog().find("Could not write the screenshot \"screenshot_1.png\"") != std::string::npos;
        }, 30);
        goesOn = !program.waitFor([&] { return program.exited(); }, 1);
        program.holdKeyUntil("Escape", [&] { return program.exited(); }, 30);
    };
    const RunResult result = TestSupport::runProgram(options);
    Cleanup cleanup{result};
    EXPECT_TRUE(logged) << result.ogreLog;
    EXPECT_TRUE(goesOn);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_NE(result.stderrText.find("Could not write the screenshot \"screenshot_1.png\""), std::string::npos)
        << result.stderrText;
    EXPECT_TRUE(result.newFiles.empty()) << result.newFiles.front();
    EXPECT_EQ(readFile(result.workPath("save.dat")), kSavedScores);
}

// A damaged or guarded record, played once on Water (0 points, Escape at once): what the
// file holds afterwards, and what stderr says about it. Files with carriage returns show
// whether they were rewritten (the game writes line feeds only).
TEST(DamagedSetUp, DamagedRecordIsNeverLost) {
    const bool root = geteuid() == 0;
    const std::string crlf = "100\r\n200\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    std::string nines;
    for (int i = 0; i < 9; ++i)
        nines += "200000\n";
    const auto saveFile = [](const std::string& contents, mode_t mode) {
        return [contents, mode](const std::string& data) {
            writeFile(data + "/save.dat", contents);
            ASSERT_EQ(chmod((data + "/save.dat").c_str(), mode), 0);
        };
    };
    struct Case {
        const char* name;
        std::function<void(const std::string& data)> make;
        bool unprivileged;    // played as an ordinary user
        bool needsRoot;       // the set-up needs another user than the one who plays
        const char* watched;  // the file the scores land in, in the data folder
        std::string saved;    // its bytes afterwards
        mode_t mode;          // its mode afterwards
        std::string message;  // once on stderr; empty: none is needed
        std::string kept;     // the bytes of "save.dat.bad"; empty: none is kept
        // A kept copy too large to compare: its size, and that it took no room to keep.
        off_t keptSparseSize = 0;
        // Anything else the case must show afterwards, in the copied tree.
        std::function<void(const std::string& data)> also = nullptr;
    };
    const std::vector<Case> cases = {
        {"well-formed", saveFile(crlf, 0644), false, false, "save.dat", kSavedScores, 0644, "", ""},
        // Root reads a file whatever its mode: the player's own unreadable file needs an
        // ordinary user.
        {"unreadable",
         [&](const std::string& data) {
             saveFile(crlf, 0)(data);
             if (root) {
                 ASSERT_EQ(chown((data + "/save.dat").c_str(), 65534, 65534), 0);
             }
         },
         true, false, "save.dat", crlf, 0,
         "The scores of this play are kept in memory only: \"save.dat\" could not be read (Permission denied)", ""},
        {"another user's", saveFile(crlf, 0600), true, true, "save.dat", crlf, 0600,
         "The scores of this play are kept in memory only: \"save.dat\" could not be read (Permission denied)", ""},
        {"read-only", saveFile(crlf, 0444), false, false, "save.dat", crlf, 0444,
         "The scores of this play are kept in memory only: \"save.dat\" is read-only", ""},
        {"symbolic link",
         [&](const std::string& data) {
             fs::create_directory(data + "/records");
             writeFile(data + "/records/real.dat", crlf);
             ASSERT_EQ(chmod((data + "/records/real.dat").c_str(), 0600), 0);
             fs::create_symlink("records/real.dat", data + "/save.dat");
         },
         false, false, "records/real.dat", kSavedScores, 0600, "", ""},
        {"bad best line", saveFile("abc\n" + nines, 0644), false, false, "save.dat",
         "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", 0644,
         "\"save.dat\" could not be read from line 1 on; its old bytes are kept in \"save.dat.bad\"", "abc\n" + nines},
        {"bad total line", saveFile("200000\n99999999999\n" + nines.substr(7), 0644), false, false, "save.dat",
         "200000\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", 0644,
         "\"save.dat\" could not be read from line 2 on; its old bytes are kept in \"save.dat.bad\"",
         "200000\n99999999999\n" + nines.substr(7)},
        // Far longer than any int: given up after a few bytes, not read whole.
        {"huge token", saveFile("100\n" + std::string(16 << 20, '7') + "\n300\n400\n", 0644), false, false,
         "save.dat", "100\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", 0644,
         "\"save.dat\" could not be read from line 2 on; its old bytes are kept in \"save.dat.bad\"",
         "100\n" + std::string(16 << 20, '7') + "\n300\n400\n"},
        {"NUL inside a token", saveFile(std::string("100\n200\0\n300\n400\n", 17), 0644), false, false, "save.dat",
         "100\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", 0644,
         "\"save.dat\" could not be read from line 2 on; its old bytes are kept in \"save.dat.bad\"",
         std::string("100\n200\0\n300\n400\n", 17)},
        // A gigabyte of nothing, kept by a second name for its bytes rather than by copying them.
        {"huge sparse file",
         [](const std::string& data) {
             writeFile(data + "/save.dat", "");
             ASSERT_EQ(truncate((data + "/save.dat").c_str(), off_t(1) << 30), 0);
         },
         false, false, "save.dat", "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n", 0644,
         "\"save.dat\" could not be read from line 1 on; its old bytes are kept in \"save.dat.bad\"", "", off_t(1) << 30},
        // Left by someone else: the scores go to the record, never where the name leads.
        {"stale temporary link",
         [&](const std::string& data) {
             saveFile(crlf, 0644)(data);
             writeFile(data + "/../victim.txt", "not the record's");
             fs::create_symlink("../victim.txt", data + "/save.dat.tmp");
         },
         false, false, "save.dat", kSavedScores, 0644, "", "", 0,
         [](const std::string& data) { EXPECT_EQ(readFile(data + "/../victim.txt"), "not the record's"); }},
        // A device of the game's own making, with the numbers of the null device: as root,
        // replacing it would replace a device.
        {"link to a device node",
         [](const std::string& data) {
             fs::create_directory(data + "/records");
             ASSERT_EQ(mknod((data + "/records/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
             ASSERT_EQ(chmod((data + "/records/null").c_str(), 0666), 0);
             fs::create_symlink("records/null", data + "/save.dat");
         },
         false, true, "records/null", "", 0666,
         "The scores of this play are kept in memory only: \"save.dat\" could not be read (it is not a regular file)",
         "", 0, [](const std::string& data) {
             struct stat st;
             ASSERT_EQ(stat((data + "/records/null").c_str(), &st), 0);
             EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is still there";
         }},
        // Opened to read, a pipe with no writer would hold the start for good.
        {"pipe", [](const std::string& data) { ASSERT_EQ(mkfifo((data + "/save.dat").c_str(), 0644), 0); }, false,
         false, "save.dat", "", 0644,
         "The scores of this play are kept in memory only: \"save.dat\" could not be read (it is not a regular file)",
         "", 0, [](const std::string& data) {
             struct stat st;
             ASSERT_EQ(stat((data + "/save.dat").c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        // Readable by the player, in a folder the player may write, but not theirs to write.
        {"another user's, readable", saveFile(crlf, 0644), true, true, "save.dat", crlf, 0644,
         "The scores of this play are kept in memory only: \"save.dat\" may not be written by this user (Permission "
         "denied)",
         ""},
        // Left by another user in a folder of the one who plays: followed, it would have root
        // replace whatever it points to.
        {"another user's link",
         [](const std::string& data) {
             fs::create_directory(data + "/records");
             writeFile(data + "/records/victim.conf", "key=value\n");
             ASSERT_EQ(chmod((data + "/records/victim.conf").c_str(), 0644), 0);
             fs::create_symlink("records/victim.conf", data + "/save.dat");
             ASSERT_EQ(lchown((data + "/save.dat").c_str(), 65534, 65534), 0);
         },
         false, true, "records/victim.conf", "key=value\n", 0644,
         "The scores of this play are kept in memory only: \"save.dat\" could not be read (\"save.dat\" is a link of "
         "another user's in a folder not theirs)",
         ""},
        // Blank lines by the megabyte after the values: not read to their end, and kept. The
        // 64 KiB read are 24 bytes of values on 10 lines, then line feeds, each a line.
        {"blank lines past the longest record", saveFile(kSavedScores + std::string(4 << 20, '\n'), 0644), false,
         false, "save.dat", kSavedScores, 0644,
         "\"save.dat\" could not be read from line 65523 on; its old bytes are kept in \"save.dat.bad\"",
         kSavedScores + std::string(4 << 20, '\n')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            std::cout << "skipped \"" << c.name << "\": making another user's file needs root\n";
            continue;
        }
        RunOptions options = gameOptions();
        options.unprivileged = c.unprivileged;
        options.prepare = [&c](const std::string& root) {
            const std::string data = root + "/data";
            // An ordinary user may write the folder, so that only the record's own rights
            // stand in the way.
            if (c.unprivileged)
                fs::permissions(data, fs::perms::all);
            c.make(data);
        };
        options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
        options.timeoutSeconds = 120;
        options.drive = [&c](RunningProgram& program) {
            ASSERT_TRUE(program.waitForLog(kInputReady, 60));
            program.holdKeyUntil("Escape", [&] {
                return (c.message.empty() || program.ogreLog().find(c.message) != std::string::npos) &&
                       regularFileBytes(program.workPath(c.watched)) == c.saved;
            }, 60);
            program.holdKeyUntil("Escape", [&] { return program.exited(); }, 40);
        };
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        EXPECT_EQ(regularFileBytes(result.workPath(c.watched)), c.saved);
        struct stat st;
        ASSERT_EQ(stat(result.workPath(c.watched).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (!c.message.empty()) {
            EXPECT_EQ(occurrences(result.stderrText, c.message), 1) << result.stderrText;
        }
        struct stat kept;
        if (c.keptSparseSize) {
            ASSERT_EQ(stat(result.workPath("save.dat.bad").c_str(), &kept), 0);
            EXPECT_EQ(kept.st_size, c.keptSparseSize);
            EXPECT_LT(kept.st_blocks, 64) << "no bytes were written to keep it";
        } else if (c.kept.empty()) {
            EXPECT_FALSE(fs::exists(result.workPath("save.dat.bad")));
        } else {
            EXPECT_TRUE(readFile(result.workPath("save.dat.bad")) == c.kept) << "the kept copy differs";
        }
        if (c.also)
            c.also(result.workDir);
        EXPECT_EQ(fs::is_symlink(result.workPath("save.dat")), std::string(c.watched) != "save.dat");
        EXPECT_FALSE(fs::exists(result.workPath("save.dat.tmp")));
        EXPECT_FALSE(fs::exists(result.workPath(std::string(c.watched) + ".tmp")));
    }
}

TEST(DamagedSetUp, BlockedSaveIsLoggedOnceAndTheOldFileKept) {
    struct Case {
        const char* name;
        bool tempBlocked;  // a "save.dat.tmp" folder; otherwise "save.dat" is a folder
        const char* message;
    };
    const Case cases[] = {
        {"temporary file in the way", true,
         "Could not save the scores to \"save.dat\": creating \"save.dat.tmp\" failed (Is a directory)"},
        // A folder cannot be read: nothing is written to replace it.
        {"save file is a folder", false,
         "The scores of this play are kept in memory only: \"save.dat\" could not be read (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options = gameOptions();
        options.prepare = [&c](const std::string& root) {
            if (c.tempBlocked) {
                writeFile(dataPath(root, "save.dat"), kSavedScores);
                fs::create_directory(dataPath(root, "save.dat.tmp"));
            } else {
                fs::create_directory(dataPath(root, "save.dat"));
            }
        };
        playToTheResultAndLeave(options, c.message);
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        EXPECT_EQ(occurrences(result.ogreLog, c.message), 1) << result.ogreLog;
        EXPECT_EQ(occurrences(result.stderrText, c.message), 1) << result.stderrText;
        if (c.tempBlocked) {
            EXPECT_EQ(readFile(result.workPath("save.dat")), kSavedScores);
            EXPECT_TRUE(fs::is_directory(result.workPath("save.dat.tmp")));
        } else {
            EXPECT_TRUE(fs::is_directory(result.workPath("save.dat")));
            EXPECT_FALSE(fs::exists(result.workPath("save.dat.tmp")));
        }
    }
}


// Mounts of this test's own (a tiny disk, a read-only file system, a file mounted over
// another), which the game it starts sees and which end with the test's process. Needs root.
bool mountsOfThisTestsOwn() {
    static const bool made = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                             mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

// Water played and ended at once (0 points), then the result left with Z for the title and
// the title with Z for the stage select, which logs each entry as it shows it. Down is held
// from the result on, so that a Z press still in flight as the stage select opens starts no
// second play.
void playThenLookAtTheStageSelect(RunOptions& options, const std::string& recorded, std::string& shown) {
    options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
    options.timeoutSeconds = 240;
    options.drive = [recorded, &shown](RunningProgram& program) {
        ASSERT_TRUE(program.waitForLog(kInputReady, 60));
        // Brief presses: Escape held into the result's second half second would end the game.
        ASSERT_TRUE(program.pressBrieflyUntil(
            "Escape", [&] { return program.ogreLog().find(recorded) != std::string::npos; }, 60));
        TestSupport::HeldKey startsHeldBack(program, "Down");
        ASSERT_TRUE(program.pressBrieflyUntil(
            "z", [&] { return program.ogreLog().find("Title scene begins") != std::string::npos; }, 60));
        const std::string entry = "Stage select: \"Water";
        ASSERT_TRUE(program.pressBrieflyUntil(
            "z", [&] { return program.ogreLog().find(entry) != std::string::npos; }, 60));
        const std::string log = program.ogreLog();
        // The caption between the quotes.
        const std::size_t at = log.find('"', log.find(entry)) + 1;
        shown = log.substr(at, log.find('"', at) - at);
        program.pressBrieflyUntil("Escape", [&] { return program.exited(); }, 60);
    };
}

// Each way a save can fail, played once on Water: the old file stays, and the stage select
// that follows still shows the play (a best of 0 where the file holds -1).
TEST(DamagedSetUp, FailedSaveKeepsThePlayForTheStageSelect) {
    const std::string prepared = "-1\n1000\n-1\n0\n-1\n0\n-1\n0\n-1\n0\n";
    struct Case {
        const char* name;
        bool mounts;        // needs mounts of the test's own
        bool unprivileged;  // played as an ordinary user
        std::function<void(const std::string& data)> make;
        const char* record;  // where the prepared bytes lie, from the data folder
        std::string message;
    };
    const std::string couldNotSave = "Could not save the scores to \"save.dat\": ";
    const Case cases[] = {
        {"temporary name taken by a folder", false, false,
         [&](const std::string& data) {
             writeFile(data + "/save.dat", prepared);
             fs::create_directory(data + "/save.dat.tmp");
         },
         "save.dat", couldNotSave + "creating \"save.dat.tmp\" failed (Is a directory)"},
        {"full disk", true, false,
         [&](const std::string& data) {
             ASSERT_TRUE(TestSupport::mountTinyDisk(data + "/disk", 16));
             writeFile(data + "/disk/save.dat", prepared);
             TestSupport::fillDisk(data + "/disk");
             fs::create_symlink("disk/save.dat", data + "/save.dat");
         },
         "disk/save.dat", couldNotSave + "writing \"disk/save.dat.tmp\" failed (No space left on device)"},
        {"read-only file system", true, false,
         [&](const std::string& data) {
             ASSERT_TRUE(TestSupport::mountTinyDisk(data + "/disk", 16));
             writeFile(data + "/disk/save.dat", prepared);
             ASSERT_TRUE(TestSupport::remountReadOnly(data + "/disk"));
             fs::create_symlink("disk/save.dat", data + "/save.dat");
         },
         "disk/save.dat", couldNotSave + "creating \"disk/save.dat.tmp\" failed (Read-only file system)"},
        {"rename refused", true, false,
         [&](const std::string& data) {
             writeFile(data + "/save.dat", prepared);
             writeFile(data + "/cover.dat", prepared);
             ASSERT_TRUE(TestSupport::mountFileOver(data + "/cover.dat", data + "/save.dat"));
         },
         "save.dat", couldNotSave + "renaming \"save.dat.tmp\" to \"save.dat\" failed (Device or resource busy)"},
        {"read-only record", false, false,
         [&](const std::string& data) {
             writeFile(data + "/save.dat", prepared);
             ASSERT_EQ(chmod((data + "/save.dat").c_str(), 0444), 0);
         },
         "save.dat", "The scores of this play are kept in memory only: \"save.dat\" is read-only"},
        {"another user's record", false, true,
         [&](const std::string& data) {
             writeFile(data + "/save.dat", prepared);
             ASSERT_EQ(chmod((data + "/save.dat").c_str(), 0644), 0);
         },
         "save.dat",
         "The scores of this play are kept in memory only: \"save.dat\" may not be written by this user (Permission "
         "denied)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.mounts && !mountsOfThisTestsOwn()) || (c.unprivileged && geteuid() != 0)) {
            std::cout << "skipped \"" << c.name << "\": needs root\n";
            continue;
        }
        RunOptions options = gameOptions();
        options.unprivileged = c.unprivileged;
        std::string data;
        options.prepare = [&](const std::string& root) {
            data = root + "/data";
            if (c.unprivileged)
                fs::permissions(data, fs::perms::all);
            c.make(data);
        };
        std::string shown;
        playThenLookAtTheStageSelect(options, c.message, shown);
        const RunResult result = TestSupport::runProgram(options);
        const std::string recordAfter = readFile(result.workPath(c.record));
        // The mounts go before the tree.
        for (const char* mounted : {"/disk", "/save.dat"})
            umount2((data + mounted).c_str(), MNT_DETACH);
        Cleanup cleanup{result};
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        EXPECT_EQ(occurrences(result.stderrText, c.message), 1) << result.stderrText;
        EXPECT_EQ(shown, "Water 1%  Best : 0") << "the stage select after the failed save";
        EXPECT_EQ(recordAfter, prepared);
        EXPECT_EQ(occurrences(result.stderrText, "1 play was not saved to \"save.dat\" and is lost as the game ends"),
                  1)
            << result.stderrText;
    }
}

// A play that a failed save kept is saved as the game ends, once the fault is gone: here mended
// while the game shows the title, which is then left with Escape.
TEST(DamagedSetUp, WaitingPlayIsSavedAsTheGameEnds) {
    struct Case {
        const char* name;
        bool unprivileged;  // played as an ordinary user
        std::function<void(const std::string& data)> make;
        std::function<void(const std::string& data)> cure;
        std::string message;
        std::string saved;
    };
    const Case cases[] = {
        {"a folder the player may not write", true,
         [](const std::string& data) {
             writeFile(data + "/Ogre.log", "");
             fs::permissions(data + "/Ogre.log", fs::perms(0666));
             fs::permissions(data, fs::perms(0555));
         },
         [](const std::string& data) { fs::permissions(data, fs::perms::all); },
         "Could not save the scores to \"save.dat\": creating \"save.dat.tmp\" failed (Permission denied); the scores "
         "of this play are kept in memory until a later save",
         "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n"},
        {"temporary name taken by a folder", false,
         [](const std::string& data) {
             writeFile(data + "/save.dat", kSavedScores);
             fs::create_directory(data + "/save.dat.tmp");
         },
         [](const std::string& data) { fs::remove(data + "/save.dat.tmp"); },
         "Could not save the scores to \"save.dat\": creating \"save.dat.tmp\" failed (Is a directory); the scores of "
         "this play are kept in memory until a later save",
         kSavedScores},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unprivileged && geteuid() != 0) {
            std::cout << "skipped \"" << c.name << "\": needs root\n";
            continue;
        }
        RunOptions options = gameOptions();
        options.unprivileged = c.unprivileged;
        options.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
        options.timeoutSeconds = 150;
        options.prepare = [&c](const std::string& root) { c.make(root + "/data"); };
        bool cured = false;
        options.drive = [&](RunningProgram& program) {
            ASSERT_TRUE(program.waitForLog(kInputReady, 60));
            ASSERT_TRUE(program.pressBrieflyUntil(
                "Escape", [&] { return program.ogreLog().find(c.message) != std::string::npos; }, 60));
            // A Z still in flight may open the stage select: Down holds back its start.
            TestSupport::HeldKey startsHeldBack(program, "Down");
            ASSERT_TRUE(program.pressBrieflyUntil(
                "z", [&] { return program.ogreLog().find("Title scene begins") != std::string::npos; }, 60));
            c.cure(program.treeRoot() + "/data");
            cured = true;
            program.pressBrieflyUntil("Escape", [&] { return program.exited(); }, 60);
        };
        const RunResult result = TestSupport::runProgram(options);
        Cleanup cleanup{result};
        EXPECT_TRUE(cured);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.stderrText;
        EXPECT_EQ(occurrences(result.stderrText, c.message), 1) << result.stderrText;
        EXPECT_EQ(regularFileBytes(result.workPath("save.dat")), c.saved);
        EXPECT_EQ(result.stderrText.find("lost as the game ends"), std::string::npos) << result.stderrText;
        EXPECT_FALSE(fs::exists(result.workPath("save.dat.tmp")));
    }
}

// Two games in one folder, both in play at once: the one that ends first records its play,
// and the other, ending after it, adds its own to what the file then holds, and shows both
// on its stage select. Each game's own log is its stdout: they share "Ogre.log".
TEST(DamagedSetUp, TwoGamesInOneFolderBothCount) {
    // Enough for Earth to be open, and for both entries to show.
    const std::string prepared = "-1\n30000\n-1\n0\n-1\n0\n-1\n0\n-1\n0\n";
    RunOptions first = gameOptions();
    first.env.push_back({"SOLVANE_ACTION_STAGE", "0"});
    first.timeoutSeconds = 200;
    first.prepare = [&](const std::string& root) { writeFile(root + "/data/save.dat", prepared); };
    std::string secondShows;
    RunResult second;
    const std::string saved = "0\n30000\n-1\n0\n-1\n0\n-1\n0\n-1\n0\n";
    first.drive = [&](RunningProgram& program) {
        ASSERT_TRUE(program.waitForOutput(kInputReady, 60));
        std::atomic<bool> firstSaved{false};
        RunOptions other = gameOptions();
        other.env.push_back({"SOLVANE_ACTION_STAGE", "1"});
        other.timeoutSeconds = 150;
        other.inTree = program.treeRoot();
        other.drive = [&](RunningProgram& game) {
            ASSERT_TRUE(game.waitForOutput(kInputReady, 60));
            // Both have read the file; this one ends its play of Earth after the other's.
            ASSERT_TRUE(game.waitFor([&] { return firstSaved.load(); }, 90));
            ASSERT_TRUE(game.pressBrieflyUntil("Escape", [&] { return game.output().find("Stage 1 ends") != std::string::npos; }, 60));
            // A Z still in flight as the stage select opens starts no second play.
            TestSupport::HeldKey startsHeldBack(game, "Down");
            ASSERT_TRUE(game.pressBrieflyUntil(
                "z", [&] { return game.output().find("Title scene begins") != std::string::npos; }, 60));
            ASSERT_TRUE(game.pressBrieflyUntil(
                "z", [&] { return game.output().find("Stage select: \"Earth") != std::string::npos; }, 60));
            secondShows = game.output();
            game.pressBrieflyUntil("Escape", [&] { return game.exited(); }, 60);
        };
        std::thread otherGame([&] { second = TestSupport::runProgram(other); });
        // The other game is in its stage before this one ends.
        const bool bothPlaying = program.waitFor(
            [&] { return readFile(program.treeRoot() + "/.stdout-1").find(kInputReady) != std::string::npos; }, 60);
        if (bothPlaying) {
            program.pressBrieflyUntil("Escape", [&] { return readFile(program.workPath("save.dat")) == saved; }, 60);
        }
        firstSaved = true;
        program.pressBrieflyUntil("Escape", [&] { return program.exited(); }, 30);
        otherGame.join();
        EXPECT_TRUE(bothPlaying);
    };
    const RunResult result = TestSupport::runProgram(first);
    Cleanup cleanup{result};
    EXPECT_EQ(result.exitCode, 0) << result.stderrText;
    EXPECT_EQ(second.exitCode, 0) << second.stderrText;
    EXPECT_EQ(readFile(result.workPath("save.dat")), "0\n30000\n0\n0\n-1\n0\n-1\n0\n-1\n0\n");
    EXPECT_NE(secondShows.find("Stage select: \"Water 30%  Best : 0\""), std::string::npos) << secondShows;
    EXPECT_NE(secondShows.find("Stage select: \"Earth 0%  Best : 0\""), std::string::npos) << secondShows;
}

}
