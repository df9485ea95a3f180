#include "kvsys/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

extern char** environ;

namespace kvsys {

void exitProcess(int code) {
    std::fflush(nullptr);
    ::_exit(code);
}

int processId() { return static_cast<int>(::getpid()); }

namespace {

int codeOf(int status)
{
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 255;
}

// Released children: reaped whenever another process call runs, so none stays a zombie long.
std::mutex gReleasedMutex;
std::vector<int> gReleased;

void reapReleased()
{
    std::lock_guard lock(gReleasedMutex);
    for (auto it = gReleased.begin(); it != gReleased.end();) {
        int status = 0;
        const pid_t r = ::waitpid(*it, &status, WNOHANG);
        if (r == *it || (r < 0 && errno == ECHILD))
            it = gReleased.erase(it);
        else
            ++it;
    }
}

// The descriptors the child must not see: everything open above standard error.
std::vector<int> openDescriptors()
{
    std::vector<int> fds;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(d);
        while (dirent* e = ::readdir(d)) {
            char* end = nullptr;
            const long fd = std::strtol(e->d_name, &end, 10);
            if (end == e->d_name || *end != '\0') continue;
            if (fd > 2 && fd != own) fds.push_back(static_cast<int>(fd));
        }
        ::closedir(d);
        return fds;
    }
    rlimit limit{};
    const long top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                         ? static_cast<long>(std::min<rlim_t>(limit.rlim_cur, 65536))
                         : 1024;
    for (int fd = 3; fd < top; ++fd)
        if (::fcntl(fd, F_GETFD) != -1) fds.push_back(fd);
    return fds;
}

}  // namespace

int startProcess(const std::string& program, const std::vector<std::string>& argv, ChildProcess& child,
                 const std::string& outputFile, const std::string& folder)
{
    child = ChildProcess{};
    reapReleased();
    if (program.empty() || program.front() != '/') return 1;
    if (::access(program.c_str(), X_OK) != 0) return 2;
    if (!folder.empty()) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 2;
    }
    std::vector<std::string> args = argv.empty() ? std::vector<std::string>{program} : argv;
    std::vector<char*> raw;
    raw.reserve(args.size() + 1);
    for (auto& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return 2;
    for (const int fd : openDescriptors()) ::posix_spawn_file_actions_addclose(&actions, fd);
    // Opened here, not in the child, so that a path that cannot be written
    // is the caller's failure rather than a child that dies at once.
    const int out =
        outputFile.empty() ? -1 : ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (!outputFile.empty() && out < 0) {
        ::posix_spawn_file_actions_destroy(&actions);
        return 2;
    }
    if (out >= 0) {
        ::posix_spawn_file_actions_adddup2(&actions, out, 1);
        ::posix_spawn_file_actions_adddup2(&actions, out, 2);
    }
    if (!folder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int r = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, raw.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (out >= 0) ::close(out);
    if (r != 0) return 2;
    child.pid = static_cast<int>(pid);
    return 0;
}

int processRunning(ChildProcess& child)
{
    if (child.pid == 0) return -1;
    if (child.ended) return 0;
    int status = 0;
    const pid_t r = ::waitpid(child.pid, &status, WNOHANG);
    if (r == 0) return 1;
    child.ended = true;
    child.exitCode = r == child.pid ? codeOf(status) : 255;
    return 0;
}

int waitProcess(ChildProcess& child)
{
    if (child.pid == 0) return -1;
    if (!child.ended) {
        int status = 0;
        pid_t r;
        do r = ::waitpid(child.pid, &status, 0);
        while (r < 0 && errno == EINTR);
        child.ended = true;
        child.exitCode = r == child.pid ? codeOf(status) : 255;
    }
    return child.exitCode;
}

void releaseProcess(ChildProcess& child)
{
    if (child.pid != 0 && !child.ended) {
        std::lock_guard lock(gReleasedMutex);
        gReleased.push_back(child.pid);
    }
    child = ChildProcess{};
    reapReleased();
}

int killProcess(const ChildProcess& child, bool hard)
{
    if (child.pid == 0 || child.ended) return 1;
    return ::kill(child.pid, hard ? SIGKILL : SIGTERM) == 0 ? 0 : 1;
}

}  // namespace kvsys
