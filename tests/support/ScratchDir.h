#pragma once

#include <string>

namespace TestSupport {

// A fresh temporary folder that becomes the working directory for its lifetime, so that
// "save.dat", "Ogre.log" and screenshots of a test land there. Removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
    std::string mPrevious;
};

// A fresh folder "<prefix>-<pid>-XXXXXX" in the system's temporary folder, for this process.
// Folders of the same prefix left by a process that is gone (a test run that was killed) are
// removed first, unless SOLVANE_KEEP_SCRATCH or SOLVANE_KEEP_TREE asks to keep scratch
// folders for a look.
std::string makeScratchFolder(const std::string& prefix);

// Removes the folders of `prefix` in `parent` whose process is gone; returns how many.
int removeStaleScratchFolders(const std::string& parent, const std::string& prefix);

// Whole-file helpers for tests.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

}
