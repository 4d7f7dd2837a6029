/*
 * Filesystem helpers for the launcher tests: writing a file with a mode, making and removing
 * folders, resolving paths, and reading a PNG's header. writeStubGame and waitForRuns work as a
 * pair: the stub, once started, writes a started.<pid>.txt record beside itself, and waitForRuns
 * polls a folder for such records and parses each into a GameRun. removeRuns deletes the records
 * between cases so that counts start again from zero.
 */
#include "tests/launcher/LauncherFixture.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace LauncherTest {

void writeFile(const std::string& path, const std::string& bytes, unsigned mode)
{
    {
        // The inner block closes the stream before chmod; the check after the write catches a
        // failed open as well as a failed write, and throws.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }
    // A file that already exists keeps its old mode when truncated, so chmod sets the asked mode
    // in either case.
    chmod(path.c_str(), mode);
}

void makeFolder(const std::string& path)
{
    fs::create_directories(path);
}

void removeFolder(const std::string& path)
{
    std::error_code ignored;
    // The error-code overload makes a missing folder a no-op instead of an exception.
    fs::remove_all(path, ignored);
}

std::string realPath(const std::string& path)
{
    char buffer[PATH_MAX];
    // If realpath fails, for example when the path does not exist, the path comes back unchanged.
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

std::string currentFolder()
{
    char buffer[PATH_MAX];
    // Gives an empty string when getcwd fails.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

void writeStubGame(const std::string& path)
{
    // Written under a temporary name and renamed, so a reader never sees half a record.
    writeFile(path,
              "#!/bin/sh\n"
              "here=$(dirname \"$0\")\n"
              "out=\"$here/started.$$\"\n"
              "{ echo \"pid=$$\"; for a in \"$@\"; do echo \"arg=$a\"; done;"
              " echo \"cwd=$(pwd -P)\"; } > \"$out.tmp\"\n"
              "mv \"$out.tmp\" \"$out.txt\"\n",
              0755);
}

std::vector<GameRun> waitForRuns(const std::string& folder, std::size_t count, double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::vector<GameRun> runs;
    for (;;) {
        runs.clear();
        std::error_code error;
        // With the error-code iterator, a folder that does not exist yet gives no entries instead
        // of throwing, and the loop just polls again.
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            std::string name = entry.path().filename().string();
            // Only finished records count: started.123.txt passes, while started.123.tmp, still
            // being written, fails the extension test.
            if (name.rfind("started.", 0) != 0 || entry.path().extension() != ".txt")
                continue;
            GameRun run;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                if (line.rfind("pid=", 0) == 0)
                    run.pid = std::atoi(line.c_str() + 4);
                else if (line.rfind("arg=", 0) == 0)
                    run.args.push_back(line.substr(4));
                else if (line.rfind("cwd=", 0) == 0)
                    run.workDir = line.substr(4);
            }
            runs.push_back(run);
        }
        // Returns once at least count records exist, so it may return more than asked, or when the
        // deadline has passed. With count 1, 0.5 seconds and no records, it gives an empty vector
        // after about half a second.
        if (runs.size() >= count || std::chrono::steady_clock::now() > deadline)
            return runs;
        // Polls every 20 milliseconds until the deadline.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void removeRuns(const std::string& folder)
{
    std::error_code error;
    std::vector<fs::path> runs;
    // The paths are gathered first and removed afterwards, so the folder is not changed while it
    // is being iterated; the prefix test also takes any .tmp left behind.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("started.", 0) == 0)
            runs.push_back(entry.path());
    for (const fs::path& run : runs)
        fs::remove(run, error);
}

bool pngInfo(const std::string& path, int& width, int& height, int& colourType)
{
    std::ifstream in(path, std::ios::binary);
    // The 8-byte signature, then the IHDR chunk's length and type, put the width at byte 16, the
    // height at 20, the bit depth at 24 and the colour type at 25.
    unsigned char h[26];
    // Only bytes 1 to 3 of the signature are compared; a file shorter than 26 bytes fails the
    // read.
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[1] != 'P' || h[2] != 'N' || h[3] != 'G')
        return false;
    auto be32 = [&](int at) {
        // PNG stores its integers big-endian, most significant byte first.
        return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    colourType = h[25];
    return true;
}

}
