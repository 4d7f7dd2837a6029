/*
 * Runs the sound manager on the real OpenAL backend, with each scenario inside gtest's EXPECT_EXIT
 * and OpenAL Soft steered by a scratch config file and environment variables. One scenario names a
 * driver that does not exist, so the system has no output, and checks that loading, channel
 * numbering, a one-shot sound ending on time and looping still work. The other two send output to
 * OpenAL Soft's wave writer and play a tone in 2D or from a node to the right. They then read the
 * finished file back with a small RIFF parser and compare the peaks of the two channels. Checks
 * count failures instead of asserting, and the count becomes the child's exit code.
 */
#include "tests/sound/SoundTestSupport.h"

#include "platform/openal/OpenALSystem.h"
#include "tests/support/HeadlessOgre.h"

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

using namespace SoundTest;

// OpenAL Soft reads its configuration once per process, so each of these runs in a fresh child
// process (gtest's threadsafe death-test style re-executes the binary).

namespace {

// Number of failed checks in this process. It starts at zero in each child, and every scenario
// returns it, so any failed check gives a non-zero exit status.
int failures = 0;

// Records a failure and carries on instead of aborting, so one run prints every failed expectation
// on stderr before it exits.
void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

// Waits until the channel has stopped playing; false if it still plays after timeoutSeconds.
bool waitUntilStopped(const ProbeSoundManager& manager, int channel, double timeoutSeconds)
{
    // Deadline on the steady clock. Because the loop polls every 10 ms, a false result can come up
    // to one sleep after timeoutSeconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (manager.channelPlaying(channel)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Reads an unsigned little-endian 32-bit value at byte offset at, which needs at + 4 <= b.size().
// Each char goes through uint8_t first so bytes above 0x7F do not sign-extend into the higher
// bits.
uint32_t le32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t le16(const std::string& b, size_t at)
{
    // The 16-bit form. The shifted byte is promoted to int, and the outer cast truncates it back
    // to 16 bits.
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// The largest sample of each channel of a RIFF wave file, as a fraction of full scale; empty if
// the file cannot be read.
std::vector<double> peaksOfWave(const std::string& wav)
{
    const std::vector<double> unreadable;
    // A RIFF file starts with a 12-byte header holding "RIFF", a size and the form type "WAVE".
    // Anything shorter or different is unreadable.
    if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
        return unreadable;
    int format = 0, bits = 0, channels = 0;
    // Chunks follow the header, each an 8-byte id and size followed by its body.
    size_t at = 12;
    while (at + 8 <= wav.size()) {
        const std::string id = wav.substr(at, 4);
        size_t size = le32(wav, at + 4);
        const size_t body = at + 8;
        // From the fmt chunk only the format tag, channel count and bits per sample are kept. The
        // rate and block-align fields between them are skipped.
        if (id == "fmt " && body + 16 <= wav.size()) {
            format = le16(wav, body);
            channels = le16(wav, body + 2);
            bits = le16(wav, body + 14);
            // For the extensible tag 0xFFFE, the real format sits in the first two bytes of the
            // sub-format GUID at body offset 24. It is read only when the chunk declares at least
            // 26 bytes.
            if (format == 0xFFFE && size >= 26)
                format = le16(wav, body + 24);
        } else if (id == "data") {
            // The header's size is written when the device closes; trust the file if it is not.
            if (size == 0 || body + size > wav.size())
                size = wav.size() - body;
            // Bytes per sample. Bits below 8 give step 0, which is rejected here. 24-bit audio
            // gives step 3 and then hits the unreadable branch below, because no case decodes it.
            const size_t step = size_t(bits / 8);
            if (step == 0 || channels < 1)
                return unreadable;
            std::vector<double> peaks(size_t(channels), 0.0);
            size_t sample = 0;
            // Samples are interleaved, so sample % channels picks the channel: in stereo, samples
            // 0, 2, 4 go left and 1, 3, 5 go right. A trailing partial sample is not read.
            for (size_t p = body; p + step <= body + size; p += step, ++sample) {
                double v = 0;
                // Format 3 is IEEE float and format 1 is integer PCM. 8-bit PCM is unsigned with
                // its midpoint at 128; wider PCM is signed.
                if (format == 3 && bits == 32) {
                    float f;
                    uint32_t u = le32(wav, p);
                    // memcpy reinterprets the 32 bits as a float without breaking aliasing rules.
                    std::memcpy(&f, &u, 4);
                    v = f;
                } else if (format == 1 && bits == 16) {
                    // Dividing by 2^15 maps -32768 to exactly -1.0 and 32767 to just below 1.0.
                    v = int16_t(le16(wav, p)) / 32768.0;
                } else if (format == 1 && bits == 32) {
                    v = int32_t(le32(wav, p)) / 2147483648.0;
                } else if (format == 1 && bits == 8) {
                    v = (uint8_t(wav[p]) - 128) / 128.0;
                } else {
                    return unreadable;
                }
                double& peak = peaks[sample % size_t(channels)];
                peak = std::max(peak, std::fabs(v));
            }
            return peaks;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one more byte: size 5
        // with its body at 20 moves on to 26.
        at = body + size + (size & 1);
    }
    return unreadable;
}

int runSilent()
{
    // An empty config plus a driver name that does not exist leaves OpenAL Soft with no device, so
    // the system has to carry on without output.
    TestSupport::ScratchDir dir;
    TestSupport::writeFile(dir.file("alsoft.conf"), "");
    setenv("ALSOFT_CONF", dir.file("alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    TestSupport::HeadlessOgre::get();
    // Installs the OpenAL system factory before the manager below is built.
    Audio::Fake::setFactory(&Audio::createOpenALSystem);
    LogCapture log;
    {
        ProbeSoundManager manager;
        manager.Initialize();
        check(manager.system() && !manager.system()->hasOutput(), "runs without output");
        check(log.count("SoundManager Initialized") == 1, "initialised");
        check(log.contains("runs silent"), "says it runs silent");

        const int tone = manager.Create2DSound("1.mp3");
        const int music = manager.CreateLooped2DSound("001.mp3");
        const int effect = manager.Create3DSound("bom.mp3");
        check(tone && music && effect, "sounds load");
        check(std::fabs(manager.GetSoundLength(tone) - 0.3f) < 0.03f, "length of 1.mp3");

        Ogre::SceneManager* scene = TestSupport::HeadlessOgre::get().sceneManager();
        Ogre::SceneNode* node = scene->getRootSceneNode()->createChildSceneNode();
        int toneChannel = -1, musicChannel = -1, effectChannel = -1;
        manager.PlaySound(tone, nullptr, &toneChannel);
        manager.PlaySound(music, nullptr, &musicChannel);
        manager.PlaySound(effect, node, &effectChannel);
        // Channels are handed out lowest free first, so three plays in a row take 0, 1 and 2.
        check(toneChannel == 0 && musicChannel == 1 && effectChannel == 2, "channels 0, 1, 2");
        check(manager.channelPlaying(0), "tone plays at first");
        manager.UpdateListener(node, 0.01f);

        const auto start = std::chrono::steady_clock::now();
        // Even without an output device, the 0.3 s tone must stop by itself. The 3 s timeout
        // allows ten times its length.
        check(waitUntilStopped(manager, 0, 3.0), "tone stops by itself");
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A lower bound of 0.2 s against the 0.3 s length catches a sound that reports stopped at
        // once.
        check(took > 0.2, "tone played for about its length");
        check(manager.channelPlaying(1), "looped music plays on");
        manager.StopAllSounds();
        check(!manager.channelPlaying(1), "music stopped");
        scene->destroySceneNode(node);
    }
    return failures;
}

// Plays "1.mp3" into OpenAL Soft's wave writer: in 2D, or in 3D from a node to the listener's
// right (x is right in the audio layer's frame), and gives the peak of each output channel.
std::vector<double> playIntoWaveFile(bool fromTheRight)
{
    TestSupport::ScratchDir dir;
    const std::string wave = dir.file("out.wav");
    // The config picks the wave driver in stereo and names the output file. ALSOFT_DRIVERS repeats
    // the driver choice.
    TestSupport::writeFile(dir.file("alsoft.conf"), "[general]\ndrivers = wave\nchannels = stereo\n"
                                                    "[wave]\nfile = " + wave + "\n");
    setenv("ALSOFT_CONF", dir.file("alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    Ogre::SceneManager* scene = TestSupport::HeadlessOgre::get().sceneManager();
    Audio::Fake::setFactory(&Audio::createOpenALSystem);
    {
        ProbeSoundManager manager;
        manager.Initialize();
        check(manager.system() && manager.system()->hasOutput(), "wave writer is the output");
        Ogre::SceneNode* listener = scene->getRootSceneNode()->createChildSceneNode();
        // The source sits 3 units along +x from the listener at the origin, and both nodes keep
        // identity orientation.
        Ogre::SceneNode* source = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(3, 0, 0));
        manager.UpdateListener(listener, 0.0f);
        const int tone = fromTheRight ? manager.Create3DSound("1.mp3") : manager.Create2DSound("1.mp3");
        check(tone != 0, "1.mp3 loads");
        int channel = -1;
        manager.PlaySound(tone, fromTheRight ? source : nullptr, &channel);
        check(channel == 0, "plays on channel 0");
        check(waitUntilStopped(manager, channel, 5.0), "tone ends");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        scene->destroySceneNode(source);
        scene->destroySceneNode(listener);
    }
    // The device closes with the manager, which completes the file.
    const std::vector<double> peaks = peaksOfWave(TestSupport::readFile(wave));
    for (double p : peaks)
        std::fprintf(stderr, "peak %f\n", p);
    check(peaks.size() == 2, "stereo wave file");
    // When the file is not stereo, returns two zeros so callers can index [0] and [1] without
    // checking. The failure is already counted.
    return peaks.size() == 2 ? peaks : std::vector<double>{0, 0};
}

int runWaveFile()
{
    const std::vector<double> peaks = playIntoWaveFile(false);
    // A 2D tone must peak above 10% of full scale on both channels.
    check(peaks[0] > 0.1 && peaks[1] > 0.1, "the tone is audible in the wave file");
    return failures;
}

int runWaveFileFromTheRight()
{
    const std::vector<double> peaks = playIntoWaveFile(true);
    check(peaks[1] > 0.02, "the tone is audible on the right");
    // The right peak must be more than 1.5 times the left. For example, 0.30 against 0.19 passes
    // (limit 0.285), while 0.30 against 0.21 fails (limit 0.315).
    check(peaks[1] > 1.5 * peaks[0], "the right channel is louder than the left");
    return failures;
}

}

TEST(OpenALSound, RunsSilentAndKeepsTimeWithoutAnOutputDevice)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::_Exit hands the failure count straight out as the child's exit status without running
    // static destructors. EXPECT_EXIT accepts only status 0, and the empty pattern accepts any
    // stderr text, so the FAILED lines serve as diagnostics.
    EXPECT_EXIT(std::_Exit(runSilent()), ::testing::ExitedWithCode(0), "");
}

TEST(OpenALSound, WaveFileOutputCarriesAnAudibleTone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(runWaveFile()), ::testing::ExitedWithCode(0), "");
}

TEST(OpenALSound, ThreeDimensionalSoundIsPlacedRelativeToTheListener)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(runWaveFileFromTheRight()), ::testing::ExitedWithCode(0), "");
}
