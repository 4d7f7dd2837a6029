#pragma once

#include "platform/AudioSystem.h"

#include <cstdint>
#include <vector>

namespace Audio {

struct FileCallbacks {
    FileOpenCallback open = nullptr;
    FileCloseCallback close = nullptr;
    FileReadCallback read = nullptr;
    FileSeekCallback seek = nullptr;
    unsigned int blockAlign = 0;
};

// Decoded sound: interleaved signed 16-bit samples.
struct PcmData {
    std::vector<int16_t> samples;
    int channels = 0;
    long rate = 0;

    unsigned int frames() const { return channels ? unsigned(samples.size() / channels) : 0; }
    unsigned int lengthMs() const { return rate ? unsigned(uint64_t(frames()) * 1000 / rate) : 0; }
};

// Opens name through the callbacks, reads the whole file block by block, closes it and
// decodes it as MP3. With toMono the channels are averaged into one (3D sources must be mono).
Result loadSoundData(const FileCallbacks& files, const char* name, bool toMono, PcmData& out);

// The decoding half on its own, for bytes already in memory.
Result decodeMp3(const std::vector<unsigned char>& bytes, bool toMono, PcmData& out);

}
