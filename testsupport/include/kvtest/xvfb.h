// Test helpers for programs on a display: starting a child process with its
// own environment and standard output, waiting for it within a limit, and a
// virtual X server on a display number of its own choosing. Tests that start
// a server take the kv_virtual_display lock (see kv_display_tests).
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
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

// Whether the X server of local display number answers a client's opening
// (the connection setup of the protocol, without authorisation) with
// success within limitMs: the abstract name first, as Xlib and Qt try it,
// then the socket file.
inline bool xServerAnswers(const std::string& number, int limitMs) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    if (path.size() + 2 > sizeof(sockaddr_un{}.sun_path)) return false;
    for (const bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        // The abstract name's leading zero, or the file name's closing one.
        const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        // Little-endian, protocol 11.0, no authorisation.
        const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        unsigned char reply = 0xFF;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0 &&
            ::write(fd, setup, sizeof setup) == static_cast<ssize_t>(sizeof setup)) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, limitMs) > 0 && ::read(fd, &reply, 1) != 1) reply = 0xFF;
        }
        ::close(fd);
        if (reply == 1) return true;
    }
    return false;
}

// A virtual X server; display() is empty, and why() says why, when none
// could be started. Without a window manager its windows lie where their
// programs put them, undecorated; startWindowManager() adds one.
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
        // Nothing of the test's own output goes to the server: a test that
        // dies leaves it behind, and whoever reads that output would wait
        // for it.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // -noreset: a short-lived client (xdotool, a probe) that leaves last
        // would otherwise start a reset that the next client may run into.
        std::string args[] = {xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                        args[5].data(), args[6].data(), args[7].data(), args[8].data(), nullptr};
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
        number.erase(number.find('\n'));
        // The number is told once the server listens; on a busy machine it
        // may not answer at once, and a client that finds no answer (Qt)
        // gives up for good.
        bool answers = false;
        for (int tries = 0; tries < 100 && !answers; ++tries) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
            answers = xServerAnswers(number, 1000);
            if (!answers) usleep(100000);
        }
        if (!answers) {
            why_ = pid_ ? "Xvfb does not answer on display :" + number : "Xvfb ended on display :" + number;
            return;
        }
        display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (manager_ > 0) {
            kill(manager_, SIGTERM);
            waitForExit(manager_, 5000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitForExit(pid_, 5000);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& display() const { return display_; }
    const std::string& why() const { return why_; }

    // Starts a window manager (openbox) on the display, as a desktop user
    // has one: it decorates and places top-level windows. Whether it is
    // managing the display within limitMs; why() says why not. It stops
    // before the server does.
    bool startWindowManager(int limitMs = 20000) {
        const char* openbox = "/usr/bin/openbox";
        if (display_.empty()) return false;
        if (manager_ > 0) return true;
        if (access(openbox, X_OK) != 0) {
            why_ = "openbox is not installed (scripts/install-deps installs it)";
            return false;
        }
        // Openbox runs its start-up command once it manages the screen: it
        // leaves a mark in a folder of its own.
        char folder[] = "/tmp/kvwm.XXXXXX";
        if (!mkdtemp(folder)) {
            why_ = "no folder for the window manager's mark";
            return false;
        }
        const std::string mark = std::string(folder) + "/ready";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
        env.push_back("DISPLAY=" + display_);
        manager_ = spawnProcess({openbox, "--sm-disable", "--startup", "/usr/bin/touch " + mark}, env, "/dev/null");
        bool ready = false;
        for (int waited = 0; manager_ > 0 && waited <= limitMs && !ready; waited += 20) {
            ready = access(mark.c_str(), F_OK) == 0;
            int status = 0;
            if (!ready && waitpid(manager_, &status, WNOHANG) == manager_) manager_ = 0;
            if (!ready) usleep(20000);
        }
        unlink(mark.c_str());
        rmdir(folder);
        if (!ready) {
            why_ = manager_ > 0 ? "openbox did not start in time" : "openbox did not start";
            if (manager_ > 0) {
                kill(manager_, SIGKILL);
                waitpid(manager_, nullptr, 0);
            }
            manager_ = 0;
        }
        return ready;
    }
    bool managed() const { return manager_ > 0; }

private:
    pid_t manager_ = 0;
    pid_t pid_ = 0;
    std::string display_;
    std::string why_;
};

}  // namespace kvtest
