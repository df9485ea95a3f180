// Test helpers for programs on a display: starting a child process with its
// own environment and standard output, waiting for it within a limit, and a
// virtual X server on a display number of its own choosing. Tests that start
// a server take the kv_virtual_display lock (see kv_display_tests).
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace kvtest {

// Starts args[0] with args and env (the caller's environment when empty),
// its standard output into stdoutPath when given and its errors discarded.
// The process id, or 0.
inline pid_t spawnProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                          const std::string& stdoutPath = {}) {
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdoutPath.empty()) posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, a[0].c_str(), &actions, nullptr, argv.data(), e.empty() ? environ : envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// As spawnProcess, with the child's standard output into a pipe whose read
// end is stored in *readFd (the caller closes it). The process id, or 0.
inline pid_t spawnIntoPipe(const std::vector<std::string>& args, const std::vector<std::string>& env, int* readFd) {
    int fds[2];
    if (pipe(fds) != 0) return 0;
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    if (posix_spawn(&pid, a[0].c_str(), &actions, nullptr, argv.data(), e.empty() ? environ : envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (pid == 0) close(fds[0]);
    else *readFd = fds[0];
    return pid;
}

// The exit status of the child, waiting up to limitMs; past that the child
// is killed and -1 returned (also for a child ended by a signal).
inline int waitForExit(pid_t pid, int limitMs) {
    for (int waited = 0;; waited += 20) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (waited > limitMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(20000);
    }
}

// A virtual X server; display() is empty, and why() says why, when none
// could be started.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen = "1280x1024x24") {
        const char* xvfb = "/usr/bin/Xvfb";
        if (access(xvfb, X_OK) != 0) {
            why_ = "Xvfb is not installed (scripts/install-deps installs it)";
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::string args[] = {xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                        args[5].data(), args[6].data(), args[7].data(), nullptr};
        if (posix_spawn(&pid_, xvfb, &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char buf[16];
        while (pid_ && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            why_ = "Xvfb did not start";
            return;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitForExit(pid_, 5000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }

private:
    pid_t pid_ = 0;
    std::string display_;
    std::string why_;
};

}  // namespace kvtest
