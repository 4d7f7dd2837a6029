/*
 * Starts other programs as ShellExecute-style calls do, and reports spawn failures as the matching
 * SE_ERR codes. Each started child's pid is kept in a process-wide list. reapStartedPrograms
 * collects finished children without blocking, and every ShellExecute call starts by reaping. Also
 * wraps changing and reading the current directory.
 */
#include "platform/Shell.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform {

namespace {

std::vector<pid_t>& startedPrograms()
{
    static std::vector<pid_t> pids;
    return pids;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::intptr_t shellError(int error, const std::string& path)
{
    switch (error) {
    case ENOENT: {
        // A missing folder on the way is "path not found", a missing file in an existing
        // folder "file not found".
        std::string::size_type slash = path.rfind('/');
        // Because ShellExecute always puts a slash in the path, the "." branch is only reached by
        // other callers. For "/prog" the folder becomes "", which is then read as the root.
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        if (folder.empty())
            folder = "/";
        // For example, "/a/b/prog" with "/a/b" present gives SE_ERR_FNF, and with "/a/b" absent
        // gives SE_ERR_PNF.
        return isDirectory(folder) ? SE_ERR_FNF : SE_ERR_PNF;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return SE_ERR_PNF;
    case ENOEXEC:
    case ELIBBAD:
        return ERROR_BAD_FORMAT;
    case ENOMEM:
    case EAGAIN:
    case E2BIG:
        return SE_ERR_OOM;
    default:
        // Every other error, for instance EACCES or EPERM, is reported as access denied.
        return SE_ERR_ACCESSDENIED;
    }
}

}

int reapStartedPrograms()
{
    std::vector<pid_t>& pids = startedPrograms();
    for (auto it = pids.begin(); it != pids.end();) {
        int status = 0;
        pid_t done = waitpid(*it, &status, WNOHANG);
        // ECHILD: someone else reaped it; either way it is gone.
        if (done == *it || (done < 0 && errno == ECHILD))
            it = pids.erase(it);
        else
            ++it;
    }
    // Gives how many started children have not yet been seen to exit.
    return int(pids.size());
}

std::intptr_t ShellExecute(const char* verb, const char* file, const char* parameters)
{
    reapStartedPrograms();
    // A null verb counts as "open". Any other verb gets no association.
    if (verb && std::string(verb) != "open")
        return SE_ERR_NOASSOC;
    if (!file || !*file)
        return SE_ERR_FNF;

    std::string path = file;
    // posix_spawn does not search PATH, so a bare name is run from the current directory.
    if (path.find('/') == std::string::npos)
        path = "./" + path;

    std::vector<std::string> words{path};
    if (parameters) {
        // Arguments are split only on whitespace, with no quoting: `a "b c"` becomes the three
        // words a, "b and c".
        std::istringstream in(parameters);
        std::string word;
        while (in >> word)
            words.push_back(word);
    }
    std::vector<char*> argv;
    // The argv pointers point into words, which must stay alive and unchanged until posix_spawn
    // returns.
    for (std::string& w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);

    // The child starts with default signal handling and nothing blocked, whatever the
    // toolkit did to ours.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Nor does it get the descriptors the toolkit left open: only its standard streams.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);

    pid_t pid = -1;
    int error = posix_spawn(&pid, path.c_str(), &files, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (error != 0)
        return shellError(error, path);
    // Only successful spawns are tracked for reaping.
    startedPrograms().push_back(pid);
    return kShellStarted;
}

bool SetCurrentDirectory(const std::string& path)
{
    return !path.empty() && chdir(path.c_str()) == 0;
}

std::string GetCurrentDirectory()
{
    std::vector<char> buffer(PATH_MAX);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return std::string();
        // getcwd fails with ERANGE while the buffer is too small, so the size doubles until the
        // path fits.
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}
