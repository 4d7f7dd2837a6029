#include "game/files/RecordPlace.h"

#include "game/files/Descriptor.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Solvane {
namespace files {

namespace {

// As many links as the system itself follows before it gives up with ELOOP.
const int kMaxLinkHops = 40;

// Adds the names of `path` (none for "" and ".") at the end of `names` or before them.
void appendNames(std::deque<std::string>& names, const std::string& path, bool atFront) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (atFront)
        names.insert(names.begin(), parts.begin(), parts.end());
    else
        names.insert(names.end(), parts.begin(), parts.end());
}

}

RecordPlace::~RecordPlace() {
    if (mFolder >= 0)
        ::close(mFolder);
}

void RecordPlace::set(int folder, const std::string& name, const std::string& path) {
    if (mFolder >= 0)
        ::close(mFolder);
    mFolder = folder;
    mName = name;
    mPath = path;
}

bool followLinks(const std::string& path, RecordPlace& place, std::string& why) {
    const auto failed = [&why](int error) {
        why = std::strerror(error);
        return false;
    };
    if (path.empty())
        return failed(ENOENT);
    // The walk starts where the path does; names are opened one by one from their folder.
    const auto startAt = [](const std::string& from, std::string& text) {
        const bool absolute = !from.empty() && from[0] == '/';
        text = absolute ? "/" : "";
        return ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    };
    std::string text;
    Descriptor folder(startAt(path, text));
    if (folder.get() < 0)
        return failed(errno);
    std::deque<std::string> names;
    appendNames(names, path, false);
    bool linked = false;
    int hops = 0;
    // Without links the record keeps the name it was given.
    const auto shown = [&](const std::string& followed) { return linked ? followed : path; };
    while (!names.empty()) {
        const std::string name = names.front();
        names.pop_front();
        Descriptor here(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (here.get() < 0) {
            if (errno != ENOENT)
                return failed(errno);
            if (!names.empty()) {
                // The rest of the path, as it is once the walk cannot go on.
                std::string rest = text + name;
                for (const std::string& more : names)
                    rest += "/" + more;
                place.set(-1, names.back(), shown(rest));
            } else {
                place.set(folder.release(), name, shown(text + name));
            }
            return true;
        }
        struct stat st;
        if (::fstat(here.get(), &st) != 0)
            return failed(errno);
        if (S_ISLNK(st.st_mode)) {
            if (++hops > kMaxLinkHops)
                return failed(ELOOP);
            struct stat holder;
            if (::fstat(folder.get(), &holder) != 0)
                return failed(errno);
            if (st.st_uid != ::geteuid() && st.st_uid != 0 && st.st_uid != holder.st_uid) {
                why = "\"" + text + name + "\" is a link of another user's in a folder not theirs";
                return false;
            }
            char buffer[PATH_MAX];
            const ssize_t length = ::readlinkat(here.get(), "", buffer, sizeof buffer);
            if (length < 0)
                return failed(errno);
            if (length == static_cast<ssize_t>(sizeof buffer))
                return failed(ENAMETOOLONG);
            const std::string link(buffer, static_cast<std::size_t>(length));
            if (link.empty())
                return failed(ENOENT);
            // A relative link goes on from the folder the link is in.
            if (link[0] == '/') {
                folder.reset(startAt(link, text));
                if (folder.get() < 0)
                    return failed(errno);
            }
            appendNames(names, link, true);
            linked = true;
            continue;
        }
        if (names.empty()) {
            place.set(folder.release(), name, shown(text + name));
            return true;
        }
        if (!S_ISDIR(st.st_mode))
            return failed(ENOTDIR);
        text += name + "/";
        folder.reset(here.release());
    }
    // A path of folders alone ("/", "."): the folder itself, which is no record.
    place.set(folder.release(), ".", shown(text.empty() ? "." : text));
    return true;
}

}
}
