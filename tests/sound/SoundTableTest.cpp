/*
 * Tests the sound manager's table of sounds against the recording fake audio backend: the settings
 * Initialize passes to the system, the exceptions raised when setup fails, how indices are handed
 * out and reused, growth of the table, lookup of files in resource group "General", and what a
 * failed load leaves behind. The SoundManagerTest fixture gives each TEST_F a freshly initialised
 * ProbeSoundManager and a log capture. The plain TESTs build their own manager because they must
 * set up the fake, or the process, before Initialize runs.
 */
#include "tests/sound/SoundTestSupport.h"

#include "tests/support/HeadlessOgre.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>

#include <cstdio>
#include <cstdlib>

#include <string>

using namespace SoundTest;

namespace {

// Only the prefix of the log line; tests append the new table size, as in kGrowLine + "120", to
// match one full line.
const std::string kGrowLine =
    "SoundManager::IncrementNextSoundInstanceIndex increasing size of soundInstanceVector to ";

std::string notFound(const std::string& name)
{
    return "SoundManager::CreateSound could not find sound '" + name + "'";
}

// The two spaces before "FMOD Error" are part of the expected text, and the tail comes from the
// same errorString the manager is expected to use.
std::string loadFailed(const std::string& name, Audio::Result result)
{
    return "SoundManager::CreateSound could not load sound '" + name + "'  FMOD Error:" +
           Audio::errorString(result);
}

}

TEST_F(SoundManagerTest, InitializeOpensTheSystemWithTheFileCallbacks)
{
    EXPECT_EQ(SoundManager::getSingletonPtr(), manager.get());
    // The channel count and the 3D settings Initialize is expected to hand the system.
    EXPECT_EQ(fake().initChannels, 200);
    EXPECT_FLOAT_EQ(fake().dopplerScale, 1.0f);
    EXPECT_FLOAT_EQ(fake().distanceFactor, 1.0f);
    EXPECT_FLOAT_EQ(fake().rolloffScale, 0.5f);
    EXPECT_TRUE(fake().fileSystemSet);
    EXPECT_EQ(fake().blockAlign, 2048);
    EXPECT_EQ(log->count("SoundManager Initialized"), 1);
}

TEST(SoundManagerInitialize, SystemFailuresRaiseWithTheCodeAndItsText)
{
    TestSupport::HeadlessOgre::get();
    const struct {
        const char* call;
        Audio::Result result;
    } cases[] = {
        {"create", Audio::ERR_MEMORY},
        {"init", Audio::ERR_OUTPUT},
        {"setFileSystem", Audio::ERR_INVALID_PARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        Audio::Fake::reset();
        // Arms the named fake call to fail once with c.result, so each case stops Initialize at a
        // different step.
        Audio::Fake::failNext(c.call, c.result);
        ProbeSoundManager manager;
        try {
            manager.Initialize();
            ADD_FAILURE() << "Initialize did not raise";
        } catch (const Ogre::InternalErrorException& e) {
            // The expected message is "FMOD error! (<numeric code>): <text for the code>", with
            // the code printed as an int.
            EXPECT_EQ(e.getDescription(), "FMOD error! (" + std::to_string(int(c.result)) + "): " +
                                              Audio::errorString(c.result));
            EXPECT_EQ(e.getSource(), "SoundManager::Initialize");
        }
        // A failed Initialize must leave the manager without a system.
        EXPECT_EQ(manager.system(), nullptr);
    }
    Audio::Fake::reset();
    // Once every manager in the loop is gone, no singleton may be left behind.
    EXPECT_EQ(SoundManager::getSingletonPtr(), nullptr);
}

// Slot 0 is never handed out, so the first sound gets index 1. Asking again for the same file and
// kind returns the same index without a second createSound call, while the same file with another
// kind gets a slot of its own.
TEST_F(SoundManagerTest, HandsOutIndicesFromOneAndLoadsAFileOncePerKind)
{
    EXPECT_EQ(manager->CreateLooped2DSound("001.mp3"), 1);
    const int calls = fake().createSoundCalls;
    EXPECT_EQ(manager->CreateLooped2DSound("001.mp3"), 1);
    EXPECT_EQ(fake().createSoundCalls, calls);
    EXPECT_EQ(manager->Create2DSound("001.mp3"), 2);
    EXPECT_EQ(manager->Create3DSound("bom.mp3"), 3);
    EXPECT_EQ(manager->CreateLooped3DSound("bom.mp3"), 4);

    EXPECT_EQ(manager->FindSound("001.mp3", SOUND_TYPE_2D_LOOPED), 1);
    EXPECT_EQ(manager->FindSound("001.mp3", SOUND_TYPE_2D), 2);
    EXPECT_EQ(manager->FindSound("001.mp3", SOUND_TYPE_3D), 0);
    EXPECT_EQ(manager->FindSound("bom.mp3", SOUND_TYPE_3D_LOOPED), 4);
    // Lookup is case-sensitive: "BOM.mp3" does not match "bom.mp3".
    EXPECT_EQ(manager->FindSound("BOM.mp3", SOUND_TYPE_3D_LOOPED), 0);

    // Creation modes by kind, and the record's address as the name handed to the system.
    ASSERT_EQ(fake().sounds.size(), 4u);
    // Expected modes in creation order: looped 2D, 2D, 3D, looped 3D.
    const Audio::Mode modes[] = {0x2a, 0x00, 0x30, 0x32};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fake().sounds[i].mode, modes[i]) << i;
        // Fake sound i belongs to record i + 1 because slot 0 stays empty.
        EXPECT_EQ(fake().sounds[i].name, reinterpret_cast<const char*>(&manager->record(i + 1)));
    }
    // 3D sources are positioned, so they are made mono.
    EXPECT_EQ(fake().sounds[2].channels, 1);

    EXPECT_TRUE(manager->record(0).fileName.empty());
    EXPECT_EQ(manager->record(0).sound, nullptr);
    EXPECT_EQ(manager->record(3).fileArchive, manager->FindSoundArchive("bom.mp3"));
}

// Indices 1 to 99 fit in the table of 100. Creating index 100 grows the table to 120, and index
// 120 grows it to 140, so growth happens when the new index reaches the current size.
TEST_F(SoundManagerTest, TableGrowsByTwentyWhenTheHundredthSoundIsLoaded)
{
    MediaFolder folder;
    const std::string tone = builtMedia("1.mp3");
    ASSERT_FALSE(tone.empty());
    // Every name has the same tone bytes but a distinct file name, so each one takes its own slot.
    auto name = [](int i) { return "grow" + std::to_string(i) + ".mp3"; };
    for (int i = 1; i <= 120; ++i)
        folder.add(name(i), tone);

    for (int i = 1; i <= 99; ++i)
        ASSERT_EQ(manager->Create2DSound(name(i)), i);
    EXPECT_FALSE(log->contains(kGrowLine));
    EXPECT_EQ(manager->tableSize(), 100);

    EXPECT_EQ(manager->Create2DSound(name(100)), 100);
    EXPECT_EQ(log->count(kGrowLine + "120"), 1);
    EXPECT_EQ(manager->tableSize(), 120);

    for (int i = 101; i <= 119; ++i)
        ASSERT_EQ(manager->Create2DSound(name(i)), i);
    EXPECT_FALSE(log->contains(kGrowLine + "140"));
    EXPECT_EQ(manager->Create2DSound(name(120)), 120);
    EXPECT_EQ(log->count(kGrowLine + "140"), 1);
    EXPECT_EQ(manager->tableSize(), 140);

    // Records kept their places: early indices find and play their own sounds.
    EXPECT_EQ(manager->FindSound(name(1), SOUND_TYPE_2D), 1);
    EXPECT_EQ(manager->FindSound(name(99), SOUND_TYPE_2D), 99);
    int first = -1, last = -1;
    // The fake hands out channels 0 and 1 in order. Each channel records the position of its sound
    // in fake().sounds, so index 1 maps to 0 and index 120 maps to 119.
    manager->PlaySound(1, nullptr, &first);
    manager->PlaySound(120, nullptr, &last);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(last, 1);
    EXPECT_EQ(fake().channels[0].sound, 0);
    EXPECT_EQ(fake().channels[1].sound, 119);
}

TEST_F(SoundManagerTest, OnlyExactNamesInGroupGeneralAreFound)
{
    MediaFolder other("SoundTestOther");
    other.add("elsewhere.mp3", builtMedia("1.mp3"));
    // Covers case variants, a file that does not exist, a file indexed only in another group, and
    // the empty name.
    const char* names[] = {"Bom.mp3", "bom.MP3", "nosuch.mp3", "elsewhere.mp3", ""};
    for (const char* n : names) {
        SCOPED_TRACE(n);
        EXPECT_EQ(manager->FindSoundArchive(n), nullptr);
        EXPECT_EQ(manager->Create2DSound(n), 0);
        EXPECT_EQ(manager->Create2DSound(n), 0);
        // Logged every time it is asked for.
        EXPECT_EQ(log->count(notFound(n)), 2);
    }
    // A file that cannot be found never reaches the audio system.
    EXPECT_EQ(fake().createSoundCalls, 0);
    // No slot went to a missing file.
    EXPECT_EQ(manager->Create2DSound("bom.mp3"), 1);
}

// A failed load still takes the next slot and keeps its file name and type, with a null sound.
// Every later request for that file and type answers 0 without asking the system again.
TEST_F(SoundManagerTest, FailedLoadsKeepTheirSlotAndAnswerZeroForGood)
{
    MediaFolder folder;
    // The empty file is expected to fail with ERR_FILE_EOF, the text file with ERR_FORMAT, and the
    // removed file with ERR_FILE_NOTFOUND.
    folder.add("empty.mp3", "");
    folder.add("garbage.mp3", std::string(4000, 'x') + "this is not a sound file\n");
    folder.add("vanished.mp3", builtMedia("1.mp3"));
    // Indexed, but gone from the disk by the time it is opened.
    std::remove(folder.path("vanished.mp3").c_str());

    const struct {
        const char* name;
        SoundType type;
        std::string logged;
    } cases[] = {
        {"empty.mp3", SOUND_TYPE_2D, loadFailed("empty.mp3", Audio::ERR_FILE_EOF)},
        {"garbage.mp3", SOUND_TYPE_2D_LOOPED, loadFailed("garbage.mp3", Audio::ERR_FORMAT)},
        {"vanished.mp3", SOUND_TYPE_3D, loadFailed("vanished.mp3", Audio::ERR_FILE_NOTFOUND)},
        {"1.mp3", SoundType(7), "SoundManager::CreateSound could not load sound '1.mp3' (invalid soundType)"},
        {"1.mp3", SOUND_TYPE_NONE, "SoundManager::CreateSound could not load sound '1.mp3' (invalid soundType)"},
    };
    // Tracks the slot each case should take: 1 to 5 in order.
    int slot = 0;
    int invalidLines = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++slot;
        EXPECT_EQ(manager->CreateSound(c.name, c.type), 0);
        // Both invalid-type cases log the same line, so its expected count is cumulative: 1 after
        // the fourth case and 2 after the fifth.
        invalidLines += c.logged.find("invalid") != std::string::npos;
        EXPECT_EQ(log->count(c.logged), c.logged.find("invalid") != std::string::npos ? invalidLines : 1);
        EXPECT_EQ(manager->record(slot).fileName, c.name);
        EXPECT_EQ(manager->record(slot).soundType, c.type);
        EXPECT_EQ(manager->record(slot).sound, nullptr);

        // No second try: the system is not asked again and no new slot is used.
        const int calls = fake().createSoundCalls;
        const size_t lines = log->lines.size();
        EXPECT_EQ(manager->CreateSound(c.name, c.type), 0);
        EXPECT_EQ(fake().createSoundCalls, calls);
        // The repeat request still writes at least one log line.
        EXPECT_GT(log->lines.size(), lines);
        EXPECT_EQ(manager->FindSound(c.name, c.type), 0);

        // Playing the used slot does nothing at all.
        const size_t mark = fake().events.size();
        // A sentinel value: it stays 9 only if PlaySound leaves the out-parameter untouched.
        int channel = 9;
        manager->PlaySound(slot, nullptr, &channel);
        manager->PlaySoundSimple(slot, nullptr);
        EXPECT_EQ(channel, 9);
        EXPECT_EQ(playEventsSince(mark), 0);
        EXPECT_EQ(manager->GetSoundLength(slot), 0);
    }
    // Five slots went to failures, so the next good sound gets index 6.
    EXPECT_EQ(manager->Create2DSound("bom.mp3"), slot + 1);
}

TEST(SoundManagerGroups, MissingGroupGeneralRaisesThroughCreateSound)
{
    // Destroying "General" would spoil the process for other tests: do it in a child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in a child process. Both FindSoundArchive and Create2DSound must let Ogre's
    // ItemIdentityException for the missing group pass through, and the exit code is the number of
    // attempts that did not behave as expected, so 0 passes.
    EXPECT_EXIT(
        {
            TestSupport::HeadlessOgre::get();
            Audio::Fake::reset();
            ProbeSoundManager manager;
            manager.Initialize();
            Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("General");
            int failures = 0;
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    if (attempt == 0)
                        manager.FindSoundArchive("bom.mp3");
                    else
                        manager.Create2DSound("bom.mp3");
                    // Reached only when the call returned without raising.
                    std::fprintf(stderr, "attempt %d did not raise\n", attempt);
                    ++failures;
                } catch (const Ogre::ItemIdentityException& e) {
                    if (e.getDescription() != "Cannot locate a resource group called 'General'" ||
                        e.getSource() != "ResourceGroupManager::openResource") {
                        std::fprintf(stderr, "unexpected exception: %s\n", e.getFullDescription().c_str());
                        ++failures;
                    }
                }
            }
            std::fflush(stderr);
            std::_Exit(failures);
        },
        ::testing::ExitedWithCode(0), "");
}
