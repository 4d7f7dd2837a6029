// What the engine reports while it reads damaged scripts becomes one sentence per script,
// naming the script, its resource group and the engine's first error with its line.
#include "game/app/SVScriptReports.h"

#include "tests/support/HeadlessOgre.h"
#include "tests/support/ScratchDir.h"

#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>

#include <gtest/gtest.h>

#include <thread>

using Solvane::SVScriptReports;

namespace {

// Each test reads its scripts into this one group and destroys it at the end, so the name is free
// again for the next test's location; the expected sentences quote it as the resource group.
const char* const kGroup = "ScriptReportsTest";

// The scripts of one scratch group, read by the engine while `reports` follows them.
void readScripts(SVScriptReports& reports, const TestSupport::ScratchDir& scratch) {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(scratch.path(), "FileSystem", kGroup);
    // Attached before the watch starts and detached after it ends, so the reports follow the log
    // for the whole of the engine's reading.
    reports.attach(Ogre::LogManager::getSingleton().getDefaultLog());
    {
        // Only what is logged while the watch lives is kept, as the later test with 'reports/late'
        // shows, so the reading runs inside its scope.
        const SVScriptReports::Watch watch(reports);
        groups.initialiseResourceGroup(kGroup);
    }
    reports.detach();
    // Destroying the group drops the scratch location, so the next reading of kGroup sees only its
    // own files.
    groups.destroyResourceGroup(kGroup);
}

TEST(ScriptReports, NameEachDamagedScriptWithTheEnginesFirstErrorAndItsLine) {
    TestSupport::HeadlessOgre::get();
    TestSupport::ScratchDir scratch;
    // Read in name order within a kind, materials before particles.
    TestSupport::writeFile(scratch.file("a_fine.material"), "material reports/fine\n{\n}\n");
    TestSupport::writeFile(scratch.file("b_typos.material"),
                           "material reports/one\n{\n    tecnique\n    {\n    }\n}\n"
                           "material reports/two\n{\n    tecnique\n    {\n    }\n}\n");
    TestSupport::writeFile(scratch.file("c_cut.particle"),
                           "particle_system reports/smoke\n{\n    quota 10\n}\n"
                           "particle_system reports/cut\n{\n    quota 10\n");
    SVScriptReports reports;
    readScripts(reports, scratch);
    const std::string text = reports.describe();

    // Each sentence begins with this prefix, so finding it locates one script's sentence.
    const std::string typos = std::string("Script b_typos.material of resource group ") + kGroup + " is damaged: ";
    const std::string cut = std::string("Script c_cut.particle of resource group ") + kGroup + " is damaged: ";
    const std::size_t atTypos = text.find(typos);
    const std::size_t atCut = text.find(cut);
    ASSERT_NE(atTypos, std::string::npos) << text;
    ASSERT_NE(atCut, std::string::npos) << text;
    // Materials are read before particles, so the typos sentence comes first; the text between the
    // two starts is the typos sentence alone.
    EXPECT_LT(atTypos, atCut) << "in the order they were read";
    const std::string typosPart = text.substr(atTypos, atCut - atTypos);
    const std::string cutPart = text.substr(atCut);
    // The first unknown word, line 3; the second, line 9, only counted.
    EXPECT_NE(typosPart.find("b_typos.material(3)"), std::string::npos) << typosPart;
    EXPECT_EQ(typosPart.find("(9)"), std::string::npos) << typosPart;
    // The second error shows only as a count, in words holding " more error".
    EXPECT_NE(typosPart.find(" more error"), std::string::npos) << typosPart;
    // The block that was never closed opens on line 6.
    EXPECT_NE(cutPart.find("c_cut.particle:6"), std::string::npos) << cutPart;
    // With a single error, no count is added.
    EXPECT_EQ(cutPart.find(" more error"), std::string::npos) << cutPart;
    // A script read without errors gets no sentence.
    EXPECT_EQ(text.find("a_fine.material"), std::string::npos) << text;
}

TEST(ScriptReports, CountOnlyThisThreadsErrorsThatNameTheScriptBeingRead) {
    TestSupport::HeadlessOgre::get();
    Ogre::Log* log = Ogre::LogManager::getSingleton().getDefaultLog();
    SVScriptReports reports;
    reports.attach(log);
    bool skip = false;
    // Called by hand as the engine would call them, so the sentence names the group "General" and
    // x.material as the script being read.
    reports.resourceGroupScriptingStarted("General", 1);
    reports.scriptParseStarted("x.material", skip);
    // A picture that the script names fails to load: its error names the picture only.
    log->logMessage("Error: could not load x_picture.png", Ogre::LML_CRITICAL);
    // A warning is not counted, though it names the script with a line.
    log->logMessage("Warning: deprecated word in x.material(2)", Ogre::LML_WARNING);
    // An error from another thread is not counted, though it names the script being read.
    std::thread other([log] { log->logMessage("Error: from a worker, in x.material(3)", Ogre::LML_CRITICAL); });
    other.join();
    EXPECT_EQ(reports.describe(), "");
    // Critical, from this thread, naming x.material while it is read: the one error kept.
    log->logMessage("Error: ScriptCompiler - unexpected token in x.material(4)", Ogre::LML_CRITICAL);
    reports.scriptParseEnded("x.material", false);
    // Logged after the script ended, so it is not counted.
    log->logMessage("Error: after it, in x.material(5)", Ogre::LML_CRITICAL);
    reports.detach();
    // The error is quoted without its "Error: " prefix.
    EXPECT_EQ(reports.describe(),
              "Script x.material of resource group General is damaged: ScriptCompiler - unexpected token in "
              "x.material(4)");
}

// An exception out of a script leaves it unfinished, and the reading stops there; what the
// engine logged meanwhile that names no script is kept for what it does name.
TEST(ScriptReports, KeepTheScriptAStopLeftUnfinishedAndWhatWasLoggedWhileWatching) {
    TestSupport::HeadlessOgre::get();
    Ogre::Log* log = Ogre::LogManager::getSingleton().getDefaultLog();
    struct Case {
        const char* name;
        const char* script;
        const char* text;
        const char* interrupted;  // nullptr: none was
    };
    const Case cases[] = {
        {"read whole", "whole.overlay", "overlay reports/whole\n{\n}\n", nullptr},
        {"stopped inside", "stopped.overlay",
         "overlay reports/stopped\n{\n    overlay_element reports/panel Panel\n    {\n        material reports/none\n"
         "    }\n}\n",
         "stopped.overlay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchDir scratch;
        TestSupport::writeFile(scratch.file(c.script), c.text);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(scratch.path(), "FileSystem", kGroup);
        SVScriptReports reports;
        reports.attach(log);
        {
            const SVScriptReports::Watch watch(reports);
            try {
                // In the stopped case the overlay names a material that is not there and the
                // engine throws; the test carries on to what the reports kept.
                groups.initialiseResourceGroup(kGroup);
            } catch (const Ogre::Exception&) {
            }
            // Logged inside the watch but naming no script: kept for a later lookup by the name it
            // quotes.
            log->logMessage("Error: Program 'reports/vp' is not supported: no source", Ogre::LML_CRITICAL);
            log->logMessage("a note about 'reports/vp'", Ogre::LML_NORMAL);
        }
        // Logged after the watch ended, so nothing names 'reports/late' below.
        log->logMessage("Error: after the watch, 'reports/late'", Ogre::LML_CRITICAL);
        reports.detach();
        groups.destroyResourceGroup(kGroup);

        if (c.interrupted) {
            ASSERT_NE(reports.interrupted(), nullptr);
            EXPECT_EQ(reports.interrupted()->script, c.interrupted);
            EXPECT_EQ(reports.interrupted()->group, kGroup);
            // The unfinished script is the same record that met() returns for it.
            EXPECT_EQ(reports.met(c.script), reports.interrupted());
        } else {
            EXPECT_EQ(reports.interrupted(), nullptr);
            // A script read whole is still met, though none was interrupted.
            ASSERT_NE(reports.met(c.script), nullptr);
        }
        // The lookup finds the error by the quoted name and gives it without its prefix; the
        // normal-level note is not what it returns.
        EXPECT_EQ(reports.logged("'reports/vp'"), "Program 'reports/vp' is not supported: no source");
        EXPECT_EQ(reports.logged("'reports/late'"), "");
    }
}

}
