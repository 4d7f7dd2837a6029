#pragma once

#include "platform/AudioSystem.h"

#include <string>
#include <vector>

// The recording backend: createSystem() gives a system that decodes sounds like the real one
// (through the installed file callbacks) but plays nothing. It keeps every call's effect where
// a test can read it, and keeps time only when the test says so.
namespace Audio {
namespace Fake {

struct SoundRecord {
    const char* name = nullptr;   // the pointer handed to createSound
    Mode mode = MODE_DEFAULT;
    unsigned int lengthMs = 0;
    int channels = 0;
};

struct ChannelRecord {
    int sound = -1;               // index into FakeSystem::sounds, -1: none yet
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
    Vector position{0, 0, 0};
    Vector velocity{0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    unsigned int playedMs = 0;
    int starts = 0;
    int stops = 0;
    int attributeSets = 0;
};

struct ListenerRecord {
    Vector position{0, 0, 0};
    Vector velocity{0, 0, 0};
    Vector forward{0, 0, 1};
    Vector up{0, 1, 0};
    int sets = 0;
};

class FakeSystem;

// The system made last by createSystem, null after its release.
FakeSystem* current();

// Passes time on every playing, unpaused channel; a non-looping sound ends after its length.
void advanceMs(unsigned int ms);

// The next call of that name answers result instead of doing its work. Names: "create"
// (createSystem), "init", "setFileSystem", "createSound", "playSound", "getLength".
void failNext(const std::string& call, Result result);

// createSystem uses factory instead of the recorder while it is set (null: the recorder).
void setFactory(Result (*factory)(System**));

// Forgets injected failures and the factory.
void reset();

class FakeSystem : public System {
public:
    Result init(int maxChannels, InitFlags flags, void* extraDriverData) override;
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) override;
    Result setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read,
                         FileSeekCallback seek, int blockAlign) override;
    Result createSound(const char* name, Mode mode, void* exInfo, Sound** sound) override;
    Result playSound(int channelIndex, Sound* sound, bool paused, Channel** channel) override;
    Result getChannel(int channelIndex, Channel** channel) override;
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up) override;
    Result update() override;
    bool hasOutput() const override { return false; }
    Result release() override;

    int initChannels = 0;
    float dopplerScale = 0, distanceFactor = 0, rolloffScale = 0;
    int blockAlign = -1;
    bool fileSystemSet = false;
    int updates = 0;
    int createSoundCalls = 0;
    ListenerRecord listener;
    std::vector<SoundRecord> sounds;
    std::vector<ChannelRecord> channels;
    // One line per call that changes something, in order ("playSound 0 paused", "setVolume 0 1",
    // "setPaused 0 0", "stop 3", ...).
    std::vector<std::string> events;

    void advance(unsigned int ms);

    ~FakeSystem() override;

private:
    struct Impl;
    Impl* mImpl = nullptr;
    friend struct FakeChannel;
    friend struct FakeSound;
};

}
}
