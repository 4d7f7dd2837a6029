/*
 * Tests for writing screenshots. writeNewFile must create a file only where nothing exists yet,
 * and must leave no partial file when creating or writing fails. writeScreenshot must turn a
 * render target's pixels into a PNG of the target's size, or else log the file name. FileSizeLimit
 * lowers the process's file-size limit for one scope, so that writes fail as they would on a full
 * disk. PlainTarget gives the screenshot a target that needs no window. Each test walks a table of
 * cases and checks both the result and what is left on disk.
 */
#include "game/render/Screenshot.h"

#include "tests/support/HeadlessOgre.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/ScreenProbe.h"

#include <OgreColourValue.h>
#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgrePixelFormat.h>
#include <OgreRenderTarget.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

using Solvane::writeNewFile;
using Solvane::writeScreenshot;
using TestSupport::fileExists;
using TestSupport::readFile;

namespace fs = std::filesystem;

namespace {

// Files written while in force may not grow past `bytes`, as on a disk that is full; a write
// past it fails instead of stopping the process.
class FileSizeLimit {
public:
    // The old limit and the old signal handler are saved first so the destructor can put both
    // back. With SIGXFSZ ignored, a write past the soft limit returns an error ("File too large")
    // instead of the signal ending the process. Only rlim_cur is lowered; the hard limit stays as
    // it was, so raising the limit back is allowed.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &mSaved);
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = mSaved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoing both at scope end keeps the limit off the checks that follow and off later cases and
    // tests.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &mSaved);
        std::signal(SIGXFSZ, mOldHandler);
    }

private:
    rlimit mSaved{};
    void (*mOldHandler)(int) = nullptr;
};

// The "full disk" case writes 5000 bytes under a 1000-byte limit, so the write fails partway and
// must leave no "full.png" behind.
TEST(WriteNewFileTest, WritesWholeNewFilesAndLeavesNothingOnFailure) {
    TestSupport::ScratchDir scratch;
    const std::string bytes(5000, 'p');
    fs::create_directory(scratch.file("folder"));
    TestSupport::writeFile(scratch.file("taken.png"), "older picture");
    struct Case {
        const char* name;
        std::string path;
        rlim_t sizeLimit;  // 0: none
        bool written;
        const char* error;
    };
    const Case cases[] = {
        {"new file", scratch.file("new.png"), 0, true, ""},
        {"existing file is never replaced", scratch.file("taken.png"), 0, false, "creating the file failed (File exists)"},
        {"a folder in the way", scratch.file("folder"), 0, false, "creating the file failed (File exists)"},
        {"folder that does not exist", scratch.file("gone/new.png"), 0, false,
         "creating the file failed (No such file or directory)"},
        {"full disk", scratch.file("full.png"), 1000, false, "writing failed (File too large)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the write: for "taken.png" and "folder", which already exist, a failure must
        // not remove them (checked after the loop), so the "no partial file" check applies only to
        // paths that did not exist.
        const bool existed = fs::exists(c.path);
        std::string error;
        bool written;
        // The limit lives only in this inner block, so it is lifted before readFile and fs::exists
        // run their checks.
        if (c.sizeLimit) {
            FileSizeLimit limit(c.sizeLimit);
            written = writeNewFile(c.path, bytes, error);
        } else {
            written = writeNewFile(c.path, bytes, error);
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(error, c.error);
        if (c.written) {
            EXPECT_EQ(readFile(c.path), bytes);
        } else if (!existed) {
            EXPECT_FALSE(fs::exists(c.path)) << "a partial file was left";
        }
    }
    EXPECT_EQ(readFile(scratch.file("taken.png")), "older picture");
    EXPECT_TRUE(fs::is_directory(scratch.file("folder")));
}

// A render target of a plain colour, as the engine reads a window back.
class PlainTarget : public Ogre::RenderTarget {
public:
    // mName, mWidth and mHeight are RenderTarget's own protected fields; they are set directly
    // because no render system builds this target.
    PlainTarget(unsigned width, unsigned height) {
        mName = "plain";
        mWidth = width;
        mHeight = height;
    }
    // Every pixel of the requested box gets the same colour whatever frame buffer is asked for;
    // the test checks only the PNG's size, 64 by 48.
    void copyContentsToMemory(const Ogre::Box& box, const Ogre::PixelBox& dst, FrameBuffer) override {
        // The box is const, the pixels it points to are ours to fill.
        Ogre::PixelBox& pixels = const_cast<Ogre::PixelBox&>(dst);
        for (unsigned y = 0; y < box.getHeight(); ++y)
            for (unsigned x = 0; x < box.getWidth(); ++x)
                pixels.setColourAt(Ogre::ColourValue(0.2f, 0.4f, 0.8f), x, y, 0);
    }
    bool requiresTextureFlipping() const override { return false; }
};


TEST(ScreenshotTest, WritesAPngOrLogsTheFileNameAndLeavesNothing) {
    TestSupport::HeadlessOgre::get();
    TestSupport::ScratchDir scratch;
    PlainTarget target(64, 48);
    struct Case {
        const char* name;
        std::string file;
        rlim_t sizeLimit;  // 0: none
        bool written;
    };
    const Case cases[] = {
        {"writable folder", "screenshot_1.png", 0, true},
        {"folder that does not exist", "gone/screenshot_2.png", 0, false},
        {"full disk", "screenshot_3.png", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so its text holds only that case's messages; the written
        // case expects it empty.
        TestSupport::LogCapture log;
        bool written;
        if (c.sizeLimit) {
            // A 10-byte limit is smaller than a PNG's signature and header chunk, so the write
            // fails before the picture is complete.
            FileSizeLimit limit(c.sizeLimit);
            written = writeScreenshot(target, c.file);
        } else {
            written = writeScreenshot(target, c.file);
        }
        EXPECT_EQ(written, c.written);
        if (c.written) {
            const auto size = TestSupport::pngSize(readFile(c.file));
            EXPECT_EQ(size.first, 64u);
            EXPECT_EQ(size.second, 48u);
            EXPECT_EQ(log.text(), "");
        } else {
            EXPECT_FALSE(fileExists(c.file));
            EXPECT_NE(log.text().find("Could not write the screenshot \"" + c.file + "\": "), std::string::npos)
                << log.text();
        }
    }
}

}
