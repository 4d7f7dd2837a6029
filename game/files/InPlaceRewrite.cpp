#include "game/files/InPlaceRewrite.h"

#include "game/files/Descriptor.h"
#include "game/files/FileWriting.h"
#include "game/files/RecordFile.h"
#include "game/files/RecordPlace.h"
#include "game/rules/SaveFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Solvane {
namespace files {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes `bytes` over the record, still the one `old` describes, and cuts it to their length.
// The reader takes trailing white space, where old bytes after the values would read as
// damage: hence the padding. `wrote` says whether any byte was written.
int overwrite(const RecordPlace& place, const std::string& bytes, const struct stat& old, bool& wrote) {
    const int fd = ::openat(place.folder(), place.name().c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat now;
    int error = 0;
    if (::fstat(fd, &now) != 0)
        error = errno;
    else if (!S_ISREG(now.st_mode) || !sameFile(now, old))
        error = ESTALE;
    if (error) {
        ::close(fd);
        return error;
    }
    std::string padded = bytes;
    const bool cut = now.st_size > static_cast<off_t>(padded.size());
    if (cut)
        padded.append(static_cast<std::size_t>(now.st_size) - padded.size(), '\n');
    wrote = true;
    error = writeAll(fd, padded.data(), padded.size());
    if (!error)
        error = syncFile(fd);
    if (!error && cut) {
        error = truncateFile(fd, static_cast<off_t>(bytes.size()));
        if (!error)
            error = syncFile(fd);
    }
    const int closing = closeFile(fd);
    return error ? error : closing;
}

// 0 when the record holds `text` as the reader takes it, ENODATA when it holds something
// else, or the error that kept it from being read.
int readBack(const RecordPlace& place, const std::string& text) {
    const Descriptor fd(::openat(place.folder(), place.name().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno;
    std::string bytes;
    if (const int error = readUpTo(fd.get(), static_cast<std::size_t>(kMaxRecordBytes) + text.size() + 1, bytes))
        return error;
    return rules::holdsSaveText(bytes, text) ? 0 : ENODATA;
}

}

InPlaceResult rewriteInPlace(const RecordPlace& place, const std::string& text, const RecordRead& old) {
    InPlaceResult result;
    bool wrote = false;
    result.error = overwrite(place, text, old.attributes, wrote);
    if (!result.error || !wrote)
        return result;
    const int reading = readBack(place, text);
    if (reading == 0) {
        result.unfinishedError = result.error;
        result.error = 0;
        return result;
    }
    bool ignored = false;
    if (overwrite(place, old.bytes, old.attributes, ignored) != 0)
        result.putBack = readBack(place, old.bytes) == 0;
    return result;
}

}
}
