#pragma once

#include <string>
#include <vector>

namespace LauncherTest {

// What one run of the stub game saw.
struct GameRun {
    int pid = 0;
    std::vector<std::string> args;
    std::string workDir;
};

// Writes an executable stub game at `path` that records its arguments and working
// directory in "<dir of the stub>/started.<pid>.txt".
void writeStubGame(const std::string& path);
// Waits until `count` runs are recorded in `folder`; returns those found.
std::vector<GameRun> waitForRuns(const std::string& folder, std::size_t count, double seconds);
void removeRuns(const std::string& folder);

void writeFile(const std::string& path, const std::string& bytes, unsigned mode = 0644);
// The path with every link resolved, as a program's getcwd reports it.
void makeFolder(const std::string& path);
void removeFolder(const std::string& path);
std::string realPath(const std::string& path);
std::string currentFolder();

// Width, height and colour type of a PNG (6 = RGBA, 2 = RGB), false when unreadable.
bool pngInfo(const std::string& path, int& width, int& height, int& colourType);

}
