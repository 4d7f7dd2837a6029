/*
 * Provides a recording audio backend for tests. createSystem makes a FakeSystem and sets it as
 * current. createSound really decodes through SoundData, and the system stores sound and channel
 * records in its public vectors, with one text line per change in events. FakeSound and
 * FakeChannel are thin handles that hold an index into those vectors, and Impl owns them. Tests
 * script behaviour with failNext, which makes one named call fail once, and with setFactory, and
 * move time with advanceMs. init must run before createSound, playSound or getChannel succeed.
 */
#include "platform/fake/FakeAudio.h"

#include "platform/audio/SoundData.h"

#include <map>
#include <memory>

namespace Audio {
namespace Fake {

namespace {

FakeSystem* gCurrent = nullptr;
std::map<std::string, Result> gFailures;
Result (*gFactory)(System**) = nullptr;

bool injected(const std::string& call, Result* result)
{
    // Each name holds at most one pending failure, and it is used up by the first matching call.
    auto it = gFailures.find(call);
    if (it == gFailures.end())
        return false;
    *result = it->second;
    gFailures.erase(it);
    return true;
}

std::string text(const Vector& v)
{
    // Gives "x,y,z" in std::to_string's fixed six-decimal form, used in event lines.
    return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}

}

struct FakeSound : public Sound {
    FakeSound(FakeSystem* system, int index) : mSystem(system), mIndex(index) {}
    ~FakeSound() override = default;

    Result getLength(unsigned int* length, TimeUnit unit) override
    {
        Result failure;
        if (injected("getLength", &failure))
            return failure;
        if (!length || unit != TIMEUNIT_MS)
            return ERR_INVALID_PARAM;
        *length = mSystem->sounds[mIndex].lengthMs;
        return OK;
    }

    FakeSystem* mSystem;
    int mIndex;
};

struct FakeChannel : public Channel {
    FakeChannel(FakeSystem* system, int index) : mSystem(system), mIndex(index) {}
    ~FakeChannel() override = default;

    // The record is looked up on each use rather than kept as a reference, because init's assign
    // may reallocate the vector.
    ChannelRecord& record() { return mSystem->channels[mIndex]; }
    std::string tag() const { return " " + std::to_string(mIndex); }

    Result getIndex(int* index) override
    {
        if (!index)
            return ERR_INVALID_PARAM;
        *index = mIndex;
        return OK;
    }
    Result isPlaying(bool* playing) override
    {
        if (!playing)
            return ERR_INVALID_PARAM;
        *playing = record().playing;
        return OK;
    }
    Result set3DAttributes(const Vector* position, const Vector* velocity) override
    {
        ChannelRecord& r = record();
        // A null vector leaves that part unchanged, but the call still counts and is still logged
        // with the full current state.
        if (position)
            r.position = *position;
        if (velocity)
            r.velocity = *velocity;
        ++r.attributeSets;
        mSystem->events.push_back("set3DAttributes" + tag() + " " + text(r.position) + " " +
                                  text(r.velocity));
        return OK;
    }
    Result set3DMinMaxDistance(float minDistance, float maxDistance) override
    {
        // The negated test also rejects NaN, zero and negative minimums. An equal minimum and
        // maximum is allowed.
        if (!(minDistance > 0.0f) || maxDistance < minDistance)
            return ERR_INVALID_PARAM;
        record().minDistance = minDistance;
        record().maxDistance = maxDistance;
        mSystem->events.push_back("set3DMinMaxDistance" + tag());
        return OK;
    }
    Result setVolume(float volume) override
    {
        // Any value is accepted, with no range check.
        record().volume = volume;
        mSystem->events.push_back("setVolume" + tag() + " " + std::to_string(volume));
        return OK;
    }
    Result setPaused(bool paused) override
    {
        // Pausing only takes effect on a playing channel, but the request is logged either way.
        if (record().playing)
            record().paused = paused;
        mSystem->events.push_back("setPaused" + tag() + (paused ? " 1" : " 0"));
        return OK;
    }
    Result stop() override
    {
        ChannelRecord& r = record();
        r.playing = false;
        r.paused = false;
        // stops counts calls even on a channel that was already stopped.
        ++r.stops;
        mSystem->events.push_back("stop" + tag());
        return OK;
    }

    FakeSystem* mSystem;
    int mIndex;
};

struct FakeSystem::Impl {
    // Tracks a successful init separately from the Impl existing, because setFileSystem may create
    // Impl first.
    bool initialised = false;
    FileCallbacks files;
    std::vector<std::unique_ptr<FakeSound>> sounds;
    std::vector<std::unique_ptr<FakeChannel>> channels;
};

FakeSystem* current()
{
    return gCurrent;
}

void advanceMs(unsigned int ms)
{
    if (gCurrent)
        gCurrent->advance(ms);
}

void failNext(const std::string& call, Result result)
{
    gFailures[call] = result;
}

void setFactory(Result (*factory)(System**))
{
    gFactory = factory;
}

void reset()
{
    gFailures.clear();
    gFactory = nullptr;
}

// Only the system still current clears the global, so deleting an older system leaves a newer one
// reachable.
FakeSystem::~FakeSystem()
{
    delete mImpl;
    if (gCurrent == this)
        gCurrent = nullptr;
}

Result FakeSystem::init(int maxChannels, InitFlags, void*)
{
    Result failure;
    // An injected failure wins even over the already-initialised and parameter checks.
    if (injected("init", &failure))
        return failure;
    if (!mImpl)
        mImpl = new Impl;
    if (mImpl->initialised)
        return ERR_INITIALIZED;
    if (maxChannels < 1)
        return ERR_INVALID_PARAM;
    initChannels = maxChannels;
    // Resets every channel record. The handles below are created with matching indices 0 to
    // maxChannels-1.
    channels.assign(size_t(maxChannels), ChannelRecord());
    for (int i = 0; i < maxChannels; ++i)
        mImpl->channels.emplace_back(new FakeChannel(this, i));
    mImpl->initialised = true;
    events.push_back("init " + std::to_string(maxChannels));
    return OK;
}

Result FakeSystem::set3DSettings(float doppler, float distance, float rolloff)
{
    dopplerScale = doppler;
    distanceFactor = distance;
    rolloffScale = rolloff;
    events.push_back("set3DSettings");
    return OK;
}

Result FakeSystem::setFileSystem(FileOpenCallback open, FileCloseCallback close,
                                 FileReadCallback read, FileSeekCallback seek, int align)
{
    Result failure;
    if (injected("setFileSystem", &failure))
        return failure;
    if (!mImpl)
        mImpl = new Impl;
    mImpl->files.open = open;
    mImpl->files.close = close;
    mImpl->files.read = read;
    mImpl->files.seek = seek;
    // Zero or a negative alignment becomes 0, which tells loadSoundData to read the whole file in
    // one call. The public blockAlign keeps the raw value.
    mImpl->files.blockAlign = align > 0 ? unsigned(align) : 0;
    blockAlign = align;
    // This is true only when all four callbacks are given, the same condition loadSoundData needs.
    fileSystemSet = open && close && read && seek;
    events.push_back("setFileSystem " + std::to_string(align));
    return OK;
}

Result FakeSystem::createSound(const char* name, Mode mode, void* exInfo, Sound** sound)
{
    // Counted before any check, so rejected and failing calls are included.
    ++createSoundCalls;
    if (!sound || exInfo)
        return ERR_INVALID_PARAM;
    *sound = nullptr;
    Result failure;
    if (injected("createSound", &failure))
        return failure;
    if (!mImpl || !mImpl->initialised)
        return ERR_UNINITIALIZED;
    PcmData pcm;
    // A MODE_3D sound is mixed down to mono while decoding. Load errors pass straight to the
    // caller, and nothing is recorded for them.
    Result result = loadSoundData(mImpl->files, name, (mode & MODE_3D) != 0, pcm);
    if (result != OK)
        return result;
    SoundRecord record;
    // Only the pointer is stored, so the caller's string must outlive any test that reads the
    // record.
    record.name = name;
    record.mode = mode;
    record.lengthMs = pcm.lengthMs();
    record.channels = pcm.channels;
    sounds.push_back(record);
    mImpl->sounds.emplace_back(new FakeSound(this, int(sounds.size()) - 1));
    *sound = mImpl->sounds.back().get();
    events.push_back("createSound " + std::to_string(mode));
    return OK;
}

Result FakeSystem::playSound(int channelIndex, Sound* sound, bool paused, Channel** channel)
{
    if (channel)
        *channel = nullptr;
    Result failure;
    if (injected("playSound", &failure))
        return failure;
    if (!mImpl || !mImpl->initialised)
        return ERR_UNINITIALIZED;
    int soundIndex = -1;
    // A sound is accepted only if this system created it. Any other pointer gives
    // ERR_INVALID_HANDLE.
    for (const auto& s : mImpl->sounds)
        if (s.get() == sound)
            soundIndex = s->mIndex;
    if (soundIndex < 0)
        return ERR_INVALID_HANDLE;
    int target = -1;
    if (channelIndex == CHANNEL_FREE) {
        // The lowest-numbered channel that is not playing is chosen. A paused channel still counts
        // as playing and is never reused this way.
        for (size_t i = 0; i < channels.size() && target < 0; ++i)
            if (!channels[i].playing)
                target = int(i);
        if (target < 0)
            return ERR_CHANNEL_ALLOC;
    } else if (channelIndex >= 0 && channelIndex < int(channels.size())) {
        target = channelIndex;
    } else {
        return ERR_INVALID_PARAM;
    }
    ChannelRecord& r = channels[target];
    // The record is reset for the new sound, but the three counters carry over. For example, a
    // channel started twice and stopped once keeps starts 2 and stops 1 before this start adds 1.
    const int starts = r.starts + 1, stops = r.stops, sets = r.attributeSets;
    r = ChannelRecord();
    r.sound = soundIndex;
    r.playing = true;
    r.paused = paused;
    r.starts = starts;
    r.stops = stops;
    r.attributeSets = sets;
    if (channel)
        *channel = mImpl->channels[target].get();
    events.push_back("playSound " + std::to_string(target) + (paused ? " paused" : ""));
    return OK;
}

Result FakeSystem::getChannel(int channelIndex, Channel** channel)
{
    if (!channel)
        return ERR_INVALID_PARAM;
    *channel = nullptr;
    if (!mImpl || !mImpl->initialised)
        return ERR_UNINITIALIZED;
    if (channelIndex < 0 || channelIndex >= int(channels.size()))
        return ERR_INVALID_PARAM;
    *channel = mImpl->channels[channelIndex].get();
    return OK;
}

Result FakeSystem::set3DListenerAttributes(int id, const Vector* position, const Vector* velocity,
                                           const Vector* forward, const Vector* up)
{
    // Only listener 0 exists.
    if (id != 0)
        return ERR_INVALID_PARAM;
    if (position)
        listener.position = *position;
    if (velocity)
        listener.velocity = *velocity;
    if (forward)
        listener.forward = *forward;
    if (up)
        listener.up = *up;
    ++listener.sets;
    events.push_back("set3DListenerAttributes");
    return OK;
}

Result FakeSystem::update()
{
    ++updates;
    events.push_back("update");
    return OK;
}

Result FakeSystem::release()
{
    events.push_back("release");
    // The system deletes itself, and the destructor clears current() if it points here. Nothing
    // may touch this object after the call.
    delete this;
    return OK;
}

void FakeSystem::advance(unsigned int ms)
{
    for (ChannelRecord& r : channels) {
        // Paused and stopped channels do not advance.
        if (!r.playing || r.paused)
            continue;
        r.playedMs += ms;
        const SoundRecord& s = sounds[size_t(r.sound)];
        // For example, a 1500 ms sound that is not looping, advanced 1000 ms twice, reaches 2000
        // ms and stops on the second call. A looping sound keeps playing, and its playedMs keeps
        // growing.
        if (!(s.mode & MODE_LOOP_NORMAL) && r.playedMs >= s.lengthMs)
            r.playing = false;
    }
}

}

Result createSystem(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = nullptr;
    Result failure;
    // An injected "create" failure is checked before the factory, so it overrides the factory too.
    if (Fake::injected("create", &failure))
        return failure;
    // A system made by the factory is not set as current.
    if (Fake::gFactory)
        return Fake::gFactory(system);
    Fake::FakeSystem* fake = new Fake::FakeSystem;
    Fake::gCurrent = fake;
    *system = fake;
    return OK;
}

}
