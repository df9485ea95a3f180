// A private D-Bus session bus for a test: a dbus-daemon of its own, whose
// address the test hands to the program under test (DBUS_SESSION_BUS_ADDRESS),
// so that nothing of the machine's own session is seen or changed.
#pragma once
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "kvtest/xvfb.h"

namespace kvtest {

class SessionBus {
public:
    SessionBus()
    {
        const char* daemon = "/usr/bin/dbus-daemon";
        if (access(daemon, X_OK) != 0) {
            why_ = "dbus-daemon is not installed (scripts/install-deps installs it)";
            return;
        }
        int fd = -1;
        pid_ = spawnIntoPipe({daemon, "--session", "--nofork", "--nopidfile", "--print-address=1"}, {}, &fd);
        if (pid_ <= 0 || fd < 0) {
            why_ = "dbus-daemon did not start";
            pid_ = 0;
            return;
        }
        // The address is its first line.
        std::string line;
        for (int waited = 0; waited < 5000 && line.find('\n') == std::string::npos;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                waited += 100;
                continue;
            }
            char chunk[256];
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n <= 0) break;
            line.append(chunk, static_cast<size_t>(n));
        }
        close(fd);
        const size_t end = line.find('\n');
        if (end == std::string::npos || end == 0) {
            why_ = "dbus-daemon gave no address";
            return;
        }
        address_ = line.substr(0, end);
    }
    ~SessionBus()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitForExit(pid_, 5000);
        }
    }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Empty when no bus could be started; why() says why.
    const std::string& address() const { return address_; }
    const std::string& why() const { return why_; }

private:
    pid_t pid_ = 0;
    std::string address_, why_;
};

}  // namespace kvtest
