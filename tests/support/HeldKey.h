#pragma once

#include <string>

namespace TestSupport {

class RunningProgram;

// A key held down on a program's display for as long as this lives. The game's tests hold Down
// wherever a Z press still in flight could reach the stage select: Down does nothing on the
// result and the title, and while it is down the stage select starts no stage.
class HeldKey {
public:
    HeldKey(RunningProgram& program, std::string key);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    RunningProgram& mProgram;
    std::string mKey;
};

}
