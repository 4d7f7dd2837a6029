/*
 * Turns a named file into interleaved signed 16-bit PCM. loadSoundData reads the whole file
 * through caller-supplied open, seek, read and close callbacks, one block at a time, into memory.
 * It then hands the bytes to decodeMp3. decodeMp3 feeds them to mpg123 in one piece and reads
 * samples out until the decoder runs dry. On any failure both functions leave out as an empty
 * PcmData.
 */
#include "platform/audio/SoundData.h"

#include <mpg123.h>

#include <algorithm>

namespace Audio {

namespace {

// mpg123 wants one library-wide set-up before the first handle.
bool initMpg123()
{
    // The static local runs mpg123_init only once, on the first call. Its result is kept, so after
    // a failed set-up every later handle is null and decodeMp3 answers ERR_MEMORY.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

class Mpg123Handle {
public:
    // The handle is null when library set-up failed or mpg123_new could not allocate one. Callers
    // must check get().
    Mpg123Handle() : mHandle(initMpg123() ? mpg123_new(nullptr, nullptr) : nullptr) {}
    ~Mpg123Handle()
    {
        if (mHandle)
            mpg123_delete(mHandle);
    }
    Mpg123Handle(const Mpg123Handle&) = delete;
    Mpg123Handle& operator=(const Mpg123Handle&) = delete;
    mpg123_handle* get() const { return mHandle; }

private:
    mpg123_handle* mHandle;
};

}

Result decodeMp3(const std::vector<unsigned char>& bytes, bool toMono, PcmData& out)
{
    // Clearing out first means every early return below leaves an empty result rather than data
    // from an earlier call.
    out = PcmData();
    if (bytes.empty())
        return ERR_FILE_EOF;
    Mpg123Handle handle;
    mpg123_handle* mh = handle.get();
    if (!mh)
        return ERR_MEMORY;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Only 16-bit output, at whatever rate and channel count the file has.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // Feed mode lets the decoder work from the in-memory bytes with no file underneath.
    if (mpg123_open_feed(mh) != MPG123_OK)
        return ERR_MEMORY;
    if (mpg123_feed(mh, bytes.data(), bytes.size()) != MPG123_OK)
        return ERR_FORMAT;

    std::vector<int16_t> decoded;
    long rate = 0;
    int channels = 0;
    std::vector<unsigned char> block(16384);
    for (;;) {
        size_t done = 0;
        int ret = mpg123_read(mh, block.data(), block.size(), &done);
        // Output is kept only once a format has been announced, because until then the sample
        // width and channel count are unknown.
        if (done > 0 && channels > 0) {
            const int16_t* s = reinterpret_cast<const int16_t*>(block.data());
            decoded.insert(decoded.end(), s, s + done / sizeof(int16_t));
        }
        if (ret == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(mh, &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_SIGNED_16 || channels < 1 || channels > 2)
                return ERR_FORMAT;
            continue;
        }
        if (ret == MPG123_OK)
            continue;
        // NEED_MORE: every byte has been fed, so the file is at its end. An error after some
        // audio keeps what was decoded (a damaged tail); before any audio it is no MP3.
        break;
    }
    // A stream that never announced a format, or that produced no samples, is treated as not MP3.
    if (channels == 0 || rate <= 0 || decoded.empty())
        return ERR_FORMAT;

    out.rate = rate;
    // Each stereo pair is averaged into one sample, for example (1000, -3000) becomes -1000. With
    // an odd sample count the last lone sample is dropped by the division.
    if (toMono && channels == 2) {
        out.channels = 1;
        out.samples.resize(decoded.size() / 2);
        for (size_t i = 0; i < out.samples.size(); ++i)
            out.samples[i] = int16_t((int(decoded[2 * i]) + int(decoded[2 * i + 1])) / 2);
    } else {
        out.channels = channels;
        out.samples.swap(decoded);
        // A trailing partial frame is cut off, so frames() is exact. For example, 5 samples in
        // stereo become 4.
        out.samples.resize(out.samples.size() - out.samples.size() % channels);
    }
    return out.samples.empty() ? ERR_FORMAT : OK;
}

Result loadSoundData(const FileCallbacks& files, const char* name, bool toMono, PcmData& out)
{
    out = PcmData();
    // All four callbacks are needed, because the read loop below uses seek, read and close
    // unconditionally.
    if (!files.open || !files.close || !files.read || !files.seek)
        return ERR_UNINITIALIZED;
    unsigned int fileSize = 0;
    void* handle = nullptr;
    void* userData = nullptr;
    Result result = files.open(name, 0, &fileSize, &handle, &userData);
    if (result != OK)
        return result;

    std::vector<unsigned char> bytes;
    // With no block alignment the whole file is asked for in one read. The max keeps the block at
    // least 1 when the announced size is 0, but then the loop never runs and the result is
    // ERR_FILE_EOF.
    const unsigned int block = files.blockAlign ? files.blockAlign : std::max(fileSize, 1u);
    result = files.seek(handle, 0, userData);
    while (result == OK && bytes.size() < fileSize) {
        const unsigned int want = std::min<unsigned int>(block, fileSize - unsigned(bytes.size()));
        const size_t at = bytes.size();
        bytes.resize(at + want);
        unsigned int got = 0;
        result = files.read(handle, bytes.data() + at, want, &got, userData);
        // A callback that reports more than it was asked for is clamped, so the buffer never
        // claims bytes it does not hold.
        got = std::min(got, want);
        bytes.resize(at + got);
        // A successful read of zero bytes would otherwise loop forever on a file shorter than
        // announced.
        if (result == OK && got == 0)
            break;
    }
    // The file is closed whether or not reading succeeded.
    files.close(handle, userData);
    // A file shorter than its announced size ends with ERR_FILE_EOF: decode what came.
    if (result != OK && result != ERR_FILE_EOF)
        return result;
    if (bytes.empty())
        return ERR_FILE_EOF;
    return decodeMp3(bytes, toMono, out);
}

}
