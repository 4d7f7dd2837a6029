/*
 * Carries out the audio System, Sound and Channel interfaces over OpenAL, and keeps working with
 * no output device. init opens the default device and makes one channel per requested channel,
 * each with its own source if one could be generated, or 0 otherwise. createSound decodes a file
 * through the stored file callbacks into a buffer held by an OpenALSound, and playSound points a
 * channel at a sound. A channel without a source times its sound with a steady clock, so active
 * still sees a non-looping sound end. The system owns every channel and sound until release, which
 * frees channels, then sounds, then context and device.
 */
#include "platform/openal/OpenALSystem.h"

#include "platform/audio/SoundData.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace Audio {

namespace {

// A steady clock, so that pause and resume arithmetic is not upset by changes to the wall clock.
typedef std::chrono::steady_clock Clock;

// Defaults of every 3D channel when it starts a sound.
const float kDefaultMinDistance = 1.0f;
const float kDefaultMaxDistance = 10000.0f;
// In units per second; set3DSettings multiplies it by distanceFactor, so a factor of 2 gives
// 686.6.
const float kSpeedOfSound = 343.3f;

// Our callers' frame is left-handed, OpenAL's right-handed: z changes sign.
void toAl(const Vector& v, ALfloat* out)
{
    // (1, 2, 3) becomes (1, 2, -3).
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

class OpenALSystem;

// Owns its buffer, which is 0 when there was no context; length and frame count are kept so
// getLength works without output.
class OpenALSound : public Sound {
public:
    OpenALSound(ALuint buffer, unsigned int lengthMs, unsigned int frames, Mode mode)
        : mBuffer(buffer), mLengthMs(lengthMs), mFrames(frames), mMode(mode) {}
    ~OpenALSound() override
    {
        if (mBuffer)
            alDeleteBuffers(1, &mBuffer);
    }

    // Any unit other than milliseconds or PCM frames gives ERR_INVALID_PARAM and leaves length
    // untouched.
    Result getLength(unsigned int* length, TimeUnit unit) override
    {
        if (!length)
            return ERR_INVALID_PARAM;
        if (unit == TIMEUNIT_MS)
            *length = mLengthMs;
        else if (unit == TIMEUNIT_PCM)
            *length = mFrames;
        else
            return ERR_INVALID_PARAM;
        return OK;
    }

    ALuint buffer() const { return mBuffer; }
    unsigned int lengthMs() const { return mLengthMs; }
    bool is3D() const { return (mMode & MODE_3D) != 0; }
    bool looping() const { return (mMode & MODE_LOOP_NORMAL) != 0; }

private:
    ALuint mBuffer;
    unsigned int mLengthMs;
    unsigned int mFrames;
    Mode mMode;
};

// A source of 0 means the channel has no voice; mSound points into the system's sound list and is
// not owned here.
class OpenALChannel : public Channel {
public:
    OpenALChannel(int index, ALuint source) : mIndex(index), mSource(source) {}
    // The buffer is detached before the source is deleted so the sound can delete its buffer
    // afterwards.
    ~OpenALChannel() override
    {
        if (mSource) {
            alSourceStop(mSource);
            alSourcei(mSource, AL_BUFFER, 0);
            alDeleteSources(1, &mSource);
        }
    }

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
        *playing = active();
        return OK;
    }

    // Reports OK and does nothing with no source, no sound or a 2D sound: 2D sounds play relative
    // to the listener.
    Result set3DAttributes(const Vector* position, const Vector* velocity) override
    {
        if (!mSource || !mSound || !mSound->is3D())
            return OK;
        ALfloat v[3];
        if (position) {
            toAl(*position, v);
            alSourcefv(mSource, AL_POSITION, v);
        }
        if (velocity) {
            toAl(*velocity, v);
            alSourcefv(mSource, AL_VELOCITY, v);
        }
        return OK;
    }

    // The minimum must be above 0, which also turns away NaN, and the maximum at least the
    // minimum; the next start sets both back to the defaults.
    Result set3DMinMaxDistance(float minDistance, float maxDistance) override
    {
        if (!(minDistance > 0.0f) || maxDistance < minDistance)
            return ERR_INVALID_PARAM;
        mMinDistance = minDistance;
        mMaxDistance = maxDistance;
        if (mSource) {
            alSourcef(mSource, AL_REFERENCE_DISTANCE, minDistance);
            alSourcef(mSource, AL_MAX_DISTANCE, maxDistance);
        }
        return OK;
    }

    // Negative volumes become 0; there is no upper limit, and the next start sets the gain back to
    // 1.
    Result setVolume(float volume) override
    {
        if (volume < 0.0f)
            volume = 0.0f;
        if (mSource)
            alSourcef(mSource, AL_GAIN, volume);
        return OK;
    }

    // Pausing adds the time since the last resume to the played total and resuming restarts the
    // count: 300 ms played, a pause of any length, then 200 ms more gives 500 ms.
    Result setPaused(bool paused) override
    {
        if (!active() || paused == mPaused)
            return OK;
        const Clock::time_point now = Clock::now();
        if (paused)
            mPlayedBeforePause += now - mResumed;
        else
            mResumed = now;
        mPaused = paused;
        if (mSource) {
            if (paused)
                alSourcePause(mSource);
            else
                alSourcePlay(mSource);
        }
        return OK;
    }

    // Clearing mSound makes active false at once; the source keeps its buffer until the next start
    // or destruction.
    Result stop() override
    {
        if (mSource)
            alSourceStop(mSource);
        mSound = nullptr;
        return OK;
    }

    // Timing and distances are reset before the source check so silent channels keep time too; a
    // paused start leaves the played time at 0 until resumed.
    void start(OpenALSound* sound, bool paused, float rolloff)
    {
        stop();
        mSound = sound;
        mPaused = paused;
        mPlayedBeforePause = Clock::duration::zero();
        mResumed = Clock::now();
        mMinDistance = kDefaultMinDistance;
        mMaxDistance = kDefaultMaxDistance;
        if (!mSource)
            return;
        const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
        alSourcei(mSource, AL_BUFFER, ALint(sound->buffer()));
        alSourcei(mSource, AL_LOOPING, sound->looping() ? AL_TRUE : AL_FALSE);
        // 2D sounds are made relative to the listener with rolloff 0, so distance never lowers
        // them.
        alSourcei(mSource, AL_SOURCE_RELATIVE, sound->is3D() ? AL_FALSE : AL_TRUE);
        alSourcef(mSource, AL_ROLLOFF_FACTOR, sound->is3D() ? rolloff : 0.0f);
        alSourcef(mSource, AL_REFERENCE_DISTANCE, mMinDistance);
        alSourcef(mSource, AL_MAX_DISTANCE, mMaxDistance);
        alSourcef(mSource, AL_GAIN, 1.0f);
        alSourcefv(mSource, AL_POSITION, zero);
        alSourcefv(mSource, AL_VELOCITY, zero);
        if (!paused)
            alSourcePlay(mSource);
    }

    // A stopped source clears mSound, so later calls stay false; a paused source still counts as
    // active. Silent, a 1500 ms sound ends once 1500 ms have been played, and a looping one lasts
    // until stop.
    bool active()
    {
        if (!mSound)
            return false;
        if (mSource) {
            ALint state = AL_INITIAL;
            alGetSourcei(mSource, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED)
                mSound = nullptr;
        } else if (!mSound->looping()) {
            // No source to ask (silent): the sound has ended once its length has been played.
            Clock::duration played = mPlayedBeforePause;
            if (!mPaused)
                played += Clock::now() - mResumed;
            if (played >= std::chrono::milliseconds(mSound->lengthMs()))
                mSound = nullptr;
        }
        return mSound != nullptr;
    }

    bool plays(const OpenALSound* sound) const { return mSound == sound; }

private:
    int mIndex;
    ALuint mSource;
    OpenALSound* mSound = nullptr;
    bool mPaused = false;
    Clock::duration mPlayedBeforePause{};
    Clock::time_point mResumed;
    float mMinDistance = kDefaultMinDistance;
    float mMaxDistance = kDefaultMaxDistance;
};

class OpenALSystem : public System {
public:
    // A second init gives ERR_INITIALIZED. If the context cannot be made or made current, the
    // device is closed as well and the system runs silent, yet init still returns OK.
    Result init(int maxChannels, InitFlags, void*) override
    {
        if (mInitialised)
            return ERR_INITIALIZED;
        if (maxChannels < 1)
            return ERR_INVALID_PARAM;
        mDevice = alcOpenDevice(nullptr);
        if (mDevice) {
            const ALCint attributes[] = {ALC_MONO_SOURCES, maxChannels, ALC_STEREO_SOURCES,
                                         maxChannels, 0};
            mContext = alcCreateContext(mDevice, attributes);
            if (!mContext || !alcMakeContextCurrent(mContext)) {
                if (mContext)
                    alcDestroyContext(mContext);
                mContext = nullptr;
                alcCloseDevice(mDevice);
                mDevice = nullptr;
            }
        }
        if (!mDevice)
            std::fprintf(stderr, "audio: no output device, running silent\n");
        else
            alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        for (int i = 0; i < maxChannels; ++i) {
            ALuint source = 0;
            if (mDevice) {
                // Clears any earlier error so the check after alGenSources sees only its own.
                alGetError();
                alGenSources(1, &source);
                // Out of sources: the remaining channels keep time without a voice.
                if (alGetError() != AL_NO_ERROR)
                    source = 0;
            }
            // Channel i sits at position i, which playSound and getChannel index by.
            mChannels.emplace_back(new OpenALChannel(i, source));
        }
        mInitialised = true;
        return OK;
    }

    // The rolloff is stored even without a context and reaches only channels started afterwards.
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) override
    {
        if (dopplerScale < 0.0f || !(distanceFactor > 0.0f) || rolloffScale < 0.0f)
            return ERR_INVALID_PARAM;
        mRolloff = rolloffScale;
        if (mContext) {
            alDopplerFactor(dopplerScale);
            alSpeedOfSound(kSpeedOfSound * distanceFactor);
        }
        return OK;
    }

    Result setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read,
                         FileSeekCallback seek, int blockAlign) override
    {
        if (blockAlign < 0)
            return ERR_INVALID_PARAM;
        mFiles.open = open;
        mFiles.close = close;
        mFiles.read = read;
        mFiles.seek = seek;
        mFiles.blockAlign = unsigned(blockAlign);
        return OK;
    }

    // exInfo must be null. *sound is cleared first, so every failure leaves it null; decoding runs
    // even without a context, so the length is known when silent.
    Result createSound(const char* name, Mode mode, void* exInfo, Sound** sound) override
    {
        if (!sound || exInfo)
            return ERR_INVALID_PARAM;
        *sound = nullptr;
        if (!mInitialised)
            return ERR_UNINITIALIZED;
        PcmData pcm;
        Result result = loadSoundData(mFiles, name, (mode & MODE_3D) != 0, pcm);
        if (result != OK)
            return result;
        ALuint buffer = 0;
        if (mContext) {
            alGetError();
            alGenBuffers(1, &buffer);
            // A failed buffer allocation gives ERR_MEMORY; data the buffer refuses gives
            // ERR_FORMAT after the buffer is deleted.
            if (alGetError() != AL_NO_ERROR)
                return ERR_MEMORY;
            alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                         pcm.samples.data(), ALsizei(pcm.samples.size() * sizeof(int16_t)),
                         ALsizei(pcm.rate));
            if (alGetError() != AL_NO_ERROR) {
                alDeleteBuffers(1, &buffer);
                return ERR_FORMAT;
            }
        }
        mSounds.emplace_back(new OpenALSound(buffer, pcm.lengthMs(), pcm.frames(), mode));
        *sound = mSounds.back().get();
        return OK;
    }

    // CHANNEL_FREE takes the lowest-index inactive channel, or gives ERR_CHANNEL_ALLOC when all
    // are busy; an explicit index restarts whatever that channel was playing. A sound not created
    // by this system gives ERR_INVALID_HANDLE.
    Result playSound(int channelIndex, Sound* sound, bool paused, Channel** channel) override
    {
        if (channel)
            *channel = nullptr;
        if (!mInitialised)
            return ERR_UNINITIALIZED;
        OpenALSound* alSound = find(sound);
        if (!alSound)
            return ERR_INVALID_HANDLE;
        OpenALChannel* target = nullptr;
        if (channelIndex == CHANNEL_FREE) {
            for (auto& c : mChannels)
                if (!c->active()) {
                    target = c.get();
                    break;
                }
            if (!target)
                return ERR_CHANNEL_ALLOC;
        } else if (channelIndex >= 0 && channelIndex < int(mChannels.size())) {
            target = mChannels[channelIndex].get();
        } else {
            return ERR_INVALID_PARAM;
        }
        target->start(alSound, paused, mRolloff);
        if (channel)
            *channel = target;
        return OK;
    }

    Result getChannel(int channelIndex, Channel** channel) override
    {
        if (!channel)
            return ERR_INVALID_PARAM;
        *channel = nullptr;
        if (!mInitialised)
            return ERR_UNINITIALIZED;
        if (channelIndex < 0 || channelIndex >= int(mChannels.size()))
            return ERR_INVALID_PARAM;
        *channel = mChannels[channelIndex].get();
        return OK;
    }

    // Only listener 0 exists. The orientation needs both vectors and is sent as six floats,
    // forward first and then up.
    Result set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up) override
    {
        if (listener != 0)
            return ERR_INVALID_PARAM;
        if (!mInitialised)
            return ERR_UNINITIALIZED;
        if (!mContext)
            return OK;
        ALfloat v[6];
        if (position) {
            toAl(*position, v);
            alListenerfv(AL_POSITION, v);
        }
        if (velocity) {
            toAl(*velocity, v);
            alListenerfv(AL_VELOCITY, v);
        }
        if (forward && up) {
            toAl(*forward, v);
            toAl(*up, v + 3);
            alListenerfv(AL_ORIENTATION, v);
        }
        return OK;
    }

    // Nothing to do each frame: it only reports whether init has run.
    Result update() override { return mInitialised ? OK : ERR_UNINITIALIZED; }

    bool hasOutput() const override { return mContext != nullptr; }

    Result release() override
    {
        // Channels before sounds: a source must let go of its buffer before it is deleted.
        mChannels.clear();
        mSounds.clear();
        if (mContext) {
            // The context stops being current before it is destroyed.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(mContext);
        }
        if (mDevice)
            alcCloseDevice(mDevice);
        // The object is gone once release returns, so it must not be used after this call.
        delete this;
        return OK;
    }

private:
    OpenALSound* find(Sound* sound) const
    {
        for (const auto& s : mSounds)
            if (s.get() == sound)
                return s.get();
        return nullptr;
    }

    bool mInitialised = false;
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    float mRolloff = 1.0f;
    FileCallbacks mFiles;
    std::vector<std::unique_ptr<OpenALChannel>> mChannels;
    std::vector<std::unique_ptr<OpenALSound>> mSounds;
};

}

// nothrow turns an allocation failure into ERR_MEMORY; the new system still needs init before use.
Result createOpenALSystem(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = new (std::nothrow) OpenALSystem;
    return *system ? OK : ERR_MEMORY;
}

}
