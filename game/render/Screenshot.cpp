/*
 * Saves a render target's picture as a PNG. writeScreenshot copies the target's pixels into an
 * image, encodes it, and hands the bytes to writeNewFile. writeNewFile creates the file
 * exclusively, writes and flushes it, and deletes it again if any step fails. Every failure ends
 * in one critical log line naming the file and the step.
 */
#include "game/render/Screenshot.h"

#include "game/files/FileWriting.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreImage.h>
#include <OgreLogManager.h>
#include <OgreRenderTarget.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Solvane {

namespace {

std::string describe(const char* step, int error) {
    return std::string(step) + " failed (" + std::strerror(error) + ")";
}

}

bool writeNewFile(const std::string& path, const std::string& bytes, std::string& error) {
    // O_EXCL makes the call fail with EEXIST on an existing path instead of truncating that file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = describe("creating the file", errno);
        return false;
    }
    const int writeError = files::writeAll(fd, bytes.data(), bytes.size());
    if (writeError)
        error = describe("writing", writeError);
    // A full disk may only show when the data reaches it.
    else if (::fsync(fd) != 0)
        error = describe("flushing", errno);
    // The close always runs, but its error is kept only when nothing failed before, so the first
    // cause is the one reported.
    if (::close(fd) != 0 && error.empty())
        error = describe("closing", errno);
    if (!error.empty()) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool writeScreenshot(Ogre::RenderTarget& target, const std::string& fileName) {
    std::string error;
    std::string png;
    try {
        Ogre::Image image(target.suggestPixelFormat(), target.getWidth(), target.getHeight());
        target.copyContentsToMemory(Ogre::Box(0, 0, target.getWidth(), target.getHeight()),
                                    image.getPixelBox(), Ogre::RenderTarget::FB_AUTO);
        png = image.encode("png")->getAsString();
    } catch (const Ogre::Exception& e) {
        error = "taking the picture failed (" + e.getDescription() + ")";
    }
    // Without this check, an encoder that returned no bytes would leave an empty file behind.
    if (error.empty() && png.empty())
        error = "the picture came out empty";
    if (error.empty() && writeNewFile(fileName, png, error))
        return true;
    Ogre::LogManager::getSingleton().logMessage(
        "Could not write the screenshot \"" + fileName + "\": " + error, Ogre::LML_CRITICAL);
    return false;
}

}
