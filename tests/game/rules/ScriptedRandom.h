#pragma once

#include "game/rules/Random.h"

#include <cstddef>
#include <vector>

// Scripts the game's random source for one test: draws come from the given values in order
// (then 0), and the draws are counted from zero. The destructor restores std::rand.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::vector<int> values = {}) {
        script() = std::move(values);
        next() = 0;
        Solvane::setRandomSource(&draw);
        Solvane::resetRandomDrawCount();
    }
    ~ScriptedRandom() { Solvane::setRandomSource(nullptr); }

    void set(std::vector<int> values) {
        script() = std::move(values);
        next() = 0;
    }
    unsigned long draws() const { return Solvane::randomDrawCount(); }

    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

private:
    static std::vector<int>& script() {
        static std::vector<int> values;
        return values;
    }
    static std::size_t& next() {
        static std::size_t index = 0;
        return index;
    }
    static int draw() {
        const std::size_t i = next()++;
        return i < script().size() ? script()[i] : 0;
    }
};
