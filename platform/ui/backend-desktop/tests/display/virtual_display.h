// A virtual X server for a test, on a display number of its own choosing;
// display() is empty when none could be started.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace kvdesk_test {

class VirtualDisplay {
public:
    // Starts the server with a pipe as its descriptor 3, where it writes the display number it
    // picked, and waits for that line. An early return leaves pid_ at 0 and display_ empty.
    VirtualDisplay() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("/usr/bin/Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                        const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        // Once the parent's copy is closed, a server that dies ends the pipe and read returns 0
        // instead of waiting out the poll.
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char buf[16];
        // The 10 seconds apply to each wait, not to the whole loop. The number may arrive in
        // pieces, so only the newline completes it: "99\n" gives ":99".
        while (pid_ && poll(&p, 1, 10000) > 0) {
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Reaps the server, so it has gone before the destructor returns.
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

}  // namespace kvdesk_test
