// How the game sets the engine up, read from "Ogre.log" of one start in each quality: the
// window takes the configuration's VSync, textures bring their own mipmaps, and only high
// quality parses the bloom's scripts.
#include "tests/support/ProgramRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <string>

namespace {

class EngineSetup : public ::testing::Test {
protected:
    struct Start {
        const char* config;
        std::vector<std::string> args;
    };

    static void SetUpTestSuite() {
        const Start starts[] = {{"ogre.cfg", {}}, {"ogreHQ.cfg", {"hq"}}};
        for (const Start& start : starts) {
            TestSupport::RunOptions options = TestSupport::gameRunOptions();
            options.args = start.args;
            options.drive = [](TestSupport::RunningProgram& program) {
                // The title's keyboard is made after every resource has loaded.
                program.waitForLog("Input: keyboard", 60);
                kill(program.pid(), SIGTERM);
            };
            const TestSupport::RunResult result = TestSupport::runProgram(options);
            sLogs()[start.config] = result.ogreLog;
            TestSupport::removeTree(result);
        }
    }

    static std::map<std::string, std::string>& sLogs() {
        static std::map<std::string, std::string> logs;
        return logs;
    }

    static std::string lineWith(const std::string& log, const std::string& text) {
        const std::size_t at = log.find(text);
        if (at == std::string::npos)
            return "";
        const std::size_t start = log.rfind('\n', at);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        return log.substr(from, log.find('\n', at) - from);
    }
};

TEST_F(EngineSetup, TheWindowAsksForVSyncInBothQualities) {
    for (const char* config : {"ogre.cfg", "ogreHQ.cfg"}) {
        SCOPED_TRACE(config);
        const std::string line = lineWith(sLogs()[config], "_createRenderWindow");
        ASSERT_FALSE(line.empty()) << sLogs()[config].substr(0, 2000);
        EXPECT_NE(std::string::npos, line.find("externalWindowHandle=")) << line;
        EXPECT_NE(std::string::npos, line.find("vsync=Yes")) << line;
    }
}

TEST_F(EngineSetup, TexturesLoadWithMipmapsMadeOnTheCpu) {
    for (const char* config : {"ogre.cfg", "ogreHQ.cfg"}) {
        SCOPED_TRACE(config);
        const std::string& log = sLogs()[config];
        // 64 × 64 with the default of 5, and 8 × 8 with as many as it can have.
        EXPECT_NE("", lineWith(log, "Texture 'glow.png': Loading 1 faces(PF_A8B8G8R8,64x64x1) with 5 custom mipmaps"));
        EXPECT_NE("", lineWith(log, "Texture 'white.png': Loading 1 faces(PF_A8B8G8R8,8x8x1) with 3 custom mipmaps"));
        EXPECT_EQ("", lineWith(log, "hardware generated mipmaps"));
    }
}

TEST_F(EngineSetup, OnlyHighQualityParsesTheBloomScripts) {
    struct Case {
        const char* config;
        bool parsed;
    };
    for (const Case& c : {Case{"ogre.cfg", false}, Case{"ogreHQ.cfg", true}}) {
        SCOPED_TRACE(c.config);
        const std::string& log = sLogs()[c.config];
        for (const char* script : {"action_bloom.material", "action_bloom.program"}) {
            SCOPED_TRACE(script);
            EXPECT_EQ(c.parsed, !lineWith(log, std::string("Parsing script ") + script).empty());
            EXPECT_EQ(!c.parsed, !lineWith(log, std::string("Skipping script ") + script).empty());
        }
        // The compositor the game names is there in both.
        EXPECT_NE("", lineWith(log, "Parsing script action_bloom.compositor"));
    }
}

}
