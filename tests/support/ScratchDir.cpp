/*
 * Creates per-process temporary folders named "<prefix>-<pid>-XXXXXX" and first sweeps away
 * folders with the same prefix whose process no longer exists. ScratchDir makes such a folder the
 * current directory for its lifetime and goes back afterwards. Small helpers read, write and test
 * files whole. SOLVANE_KEEP_SCRATCH keeps folders on disk, and either keep variable stops the
 * sweep.
 */
#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace TestSupport {

namespace {

bool keepScratch() { return std::getenv("SOLVANE_KEEP_SCRATCH") || std::getenv("SOLVANE_KEEP_TREE"); }

// The process id in "<prefix>-<pid>-XXXXXX", or 0 when the name is not of that form.
pid_t ownerOf(const std::string& name, const std::string& prefix) {
    const std::string head = prefix + "-";
    if (name.compare(0, head.size(), head) != 0)
        return 0;
    const std::size_t dash = name.find('-', head.size());
    // After the pid's dash, exactly seven characters must remain: the dash itself and mkdtemp's
    // six. So "solvane-run-4321-a1B2c3" gives 4321 and "solvane-run--a1B2c3" gives 0.
    if (dash == std::string::npos || dash == head.size() || name.size() - dash != 7)
        return 0;
    long pid = 0;
    for (std::size_t i = head.size(); i < dash; ++i) {
        // The cap keeps a long run of digits from overflowing; such a name gives 0.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000)
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return static_cast<pid_t>(pid);
}

}

int removeStaleScratchFolders(const std::string& parent, const std::string& prefix) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const pid_t owner = ownerOf(entry.path().filename().string(), prefix);
        // Only a process that is certainly gone gives its folder up; one of another user that
        // still runs answers EPERM and keeps it.
        if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) {
            std::error_code removeError;
            if (fs::remove_all(entry.path(), removeError) > 0)
                ++removed;
        }
    }
    return removed;
}

std::string makeScratchFolder(const std::string& prefix) {
    const fs::path parent = fs::temp_directory_path();
    if (!keepScratch())
        removeStaleScratchFolders(parent.string(), prefix);
    // mkdtemp replaces the six X's in place, so `pattern` becomes the path of the folder it
    // created.
    std::string pattern = (parent / (prefix + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    return pattern;
}

ScratchDir::ScratchDir() {
    mPath = makeScratchFolder("solvane-test");
    // The previous directory is saved so the destructor can return to it before removing the
    // folder.
    mPrevious = fs::current_path().string();
    fs::current_path(mPath);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::current_path(mPrevious, ec);
    if (!std::getenv("SOLVANE_KEEP_SCRATCH"))
        fs::remove_all(mPath, ec);
}

std::string readFile(const std::string& path) {
    // A missing or unreadable file yields an empty string instead of an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    // trunc replaces any earlier contents instead of appending to them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}
