/*
 * Guards the engine's reads of set-up files: a name is opened without blocking and checked to be a
 * regular file before readWholeFile takes its bytes.
 */
#include "game/files/SetUpFile.h"

#include <OgreException.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Solvane {

void requireRegularFile(const std::string& name, const char* source) {
    // O_NONBLOCK keeps the opening of a pipe named like the file from waiting for a writer.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND,
                    "Cannot read \"" + name + "\": " + std::strerror(error), source);
    }
    struct stat info;
    // The type comes from the opened descriptor; a failed fstat is reported like any file that is
    // not regular.
    const bool known = fstat(fd, &info) == 0;
    ::close(fd);
    if (!known || !S_ISREG(info.st_mode))
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                    "Cannot read \"" + name + "\": " +
                        (known && S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file"),
                    source);
}

std::string readWholeFile(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}
