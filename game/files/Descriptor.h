#pragma once

#include <unistd.h>

namespace Solvane {
namespace files {

// A descriptor closed as it goes out of scope, unless it is handed on.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : mFd(fd) {}
    ~Descriptor() { reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return mFd; }
    void reset(int fd) {
        if (mFd >= 0)
            ::close(mFd);
        mFd = fd;
    }
    int release() {
        const int fd = mFd;
        mFd = -1;
        return fd;
    }

private:
    int mFd;
};

}
}
