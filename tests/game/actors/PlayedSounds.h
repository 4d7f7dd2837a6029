#pragma once

#include "platform/fake/FakeAudio.h"
#include "sound/SoundInstance.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace ActionTests {

// The file names of the sounds the recording backend started from now on, in order. The
// backend keeps no time by itself: every sound already started is ended first, so that the
// channels are free.
class PlayedSounds {
public:
    PlayedSounds()
    {
        Audio::Fake::advanceMs(60000);
        Audio::Fake::FakeSystem* fake = Audio::Fake::current();
        mMark = fake ? fake->events.size() : 0;
    }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        Audio::Fake::FakeSystem* fake = Audio::Fake::current();
        if (!fake)
            return names;
        const std::string start = "playSound ";
        for (std::size_t i = mMark; i < fake->events.size(); ++i) {
            const std::string& event = fake->events[i];
            if (event.compare(0, start.size(), start) != 0)
                continue;
            const int channel = std::atoi(event.c_str() + start.size());
            const int sound = fake->channels[channel].sound;
            // The sound manager hands its table record over as the sound's name.
            names.push_back(reinterpret_cast<const SoundInstance*>(fake->sounds[sound].name)->fileName);
        }
        return names;
    }
    int count(const std::string& file) const
    {
        int n = 0;
        for (const std::string& name : files())
            n += name == file;
        return n;
    }

private:
    std::size_t mMark = 0;
};

}
