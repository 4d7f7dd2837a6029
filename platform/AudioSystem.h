#pragma once

// The sound system under the sound manager: one system with a fixed set of channels, sounds
// decoded whole into memory from bytes that the caller feeds through file callbacks, 2D and
// 3D playback with one listener. Every call answers a Result the caller can check.
//
// Vectors are in the caller's frame, taken component for component: x right, y up, z forward
// (left-handed). A backend converts to its own frame.
//
// Backends, chosen at link time: platform_audio_openal (mpg123 + OpenAL Soft; with no output
// device it runs silent but keeps time) and platform_audio_fake (records calls for tests).

namespace Audio {

enum Result {
    OK = 0,
    ERR_INVALID_PARAM = 1,
    ERR_INVALID_HANDLE = 2,
    ERR_UNINITIALIZED = 3,
    ERR_INITIALIZED = 4,
    ERR_MEMORY = 5,
    ERR_CHANNEL_ALLOC = 6,
    ERR_FORMAT = 7,
    ERR_FILE_BAD = 8,
    ERR_OUTPUT = 9,
    // The file callbacks answer these two; their numbers are fixed.
    ERR_FILE_EOF = 21,
    ERR_FILE_NOTFOUND = 22,
};

// A short English text for a result code; never null.
const char* errorString(Result result);

// Mode bits of createSound.
typedef unsigned int Mode;
const Mode MODE_DEFAULT = 0x00;     // 2D, not looped
const Mode MODE_LOOP_OFF = 0x01;
const Mode MODE_LOOP_NORMAL = 0x02;
const Mode MODE_2D = 0x08;
const Mode MODE_3D = 0x10;
const Mode MODE_HARDWARE = 0x20;    // accepted; every backend mixes in software

typedef unsigned int InitFlags;
const InitFlags INIT_NORMAL = 0;

enum TimeUnit { TIMEUNIT_MS = 1, TIMEUNIT_PCM = 2 };

// playSound on the lowest channel that is not playing.
const int CHANNEL_FREE = -1;

struct Vector {
    float x, y, z;
};

// File callbacks. The name given to createSound reaches the open callback unchanged: it may be
// any pointer the caller chooses, the system never reads it. The handle the open callback
// gives back is passed to the other three. A read that delivers no bytes answers ERR_FILE_EOF.
typedef Result (*FileOpenCallback)(const char* name, int unicode, unsigned int* fileSize,
                                   void** handle, void** userData);
typedef Result (*FileCloseCallback)(void* handle, void* userData);
typedef Result (*FileReadCallback)(void* handle, void* buffer, unsigned int sizeBytes,
                                   unsigned int* bytesRead, void* userData);
typedef Result (*FileSeekCallback)(void* handle, unsigned int position, void* userData);

// Owned by the system that made it; freed by System::release.
class Sound {
public:
    virtual Result getLength(unsigned int* length, TimeUnit unit) = 0;

protected:
    virtual ~Sound() = default;
};

// One of the system's channels, addressed by its index. A channel plays one sound at a time;
// a paused channel counts as playing. A non-looping sound stops when its length has passed.
class Channel {
public:
    virtual Result getIndex(int* index) = 0;
    virtual Result isPlaying(bool* playing) = 0;
    virtual Result set3DAttributes(const Vector* position, const Vector* velocity) = 0;
    virtual Result set3DMinMaxDistance(float minDistance, float maxDistance) = 0;
    virtual Result setVolume(float volume) = 0;
    virtual Result setPaused(bool paused) = 0;
    virtual Result stop() = 0;

protected:
    virtual ~Channel() = default;
};

class System {
public:
    // maxChannels channels, 1 or more. No output device is not an error: the system runs
    // silent.
    virtual Result init(int maxChannels, InitFlags flags, void* extraDriverData) = 0;
    virtual Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) = 0;
    // Reads go out in blocks of blockAlign bytes (0: one block of the whole file).
    virtual Result setFileSystem(FileOpenCallback open, FileCloseCallback close,
                                 FileReadCallback read, FileSeekCallback seek,
                                 int blockAlign) = 0;
    // Loads the whole sound through the file callbacks before it returns. exInfo must be null.
    virtual Result createSound(const char* name, Mode mode, void* exInfo, Sound** sound) = 0;
    // channelIndex is CHANNEL_FREE or a channel index; ERR_CHANNEL_ALLOC when all are busy.
    virtual Result playSound(int channelIndex, Sound* sound, bool paused, Channel** channel) = 0;
    virtual Result getChannel(int channelIndex, Channel** channel) = 0;
    virtual Result set3DListenerAttributes(int listener, const Vector* position,
                                           const Vector* velocity, const Vector* forward,
                                           const Vector* up) = 0;
    virtual Result update() = 0;
    // False while the system runs silent for want of an output device.
    virtual bool hasOutput() const = 0;
    // Stops everything, frees every sound and the system itself.
    virtual Result release() = 0;

protected:
    virtual ~System() = default;
};

// Makes a system of the backend linked into the program.
Result createSystem(System** system);

}
