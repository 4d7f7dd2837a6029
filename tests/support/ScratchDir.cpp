#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace TestSupport {

ScratchDir::ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "solvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a scratch folder");
    mPath = pattern;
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
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

}
