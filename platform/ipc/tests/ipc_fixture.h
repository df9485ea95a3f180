// Shared test fixture: a private registry scope per test, and forked children
// that talk to the test over pipes.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "kvipc/scope.h"
#include "kvtest/tempdir.h"

namespace ipctest {

class Scoped : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kvipc::useScope(dir_.path().string())); }
    kvtest::TempDir dir_;
};

// A forked child running body(fromParent, toParent); its exit code is body's result.
class Child {
public:
    explicit Child(const std::function<int(int in, int out)>& body)
    {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            ::close(down[1]);
            ::close(up[0]);
            int code = body(down[0], up[1]);
            _exit(code);
        }
        ::close(down[0]);
        ::close(up[1]);
        out_ = down[1];
        in_ = up[0];
    }
    ~Child()
    {
        if (out_ >= 0) ::close(out_);
        if (in_ >= 0) ::close(in_);
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // Sends / receives one 64-bit word; receive waits at most timeoutMs.
    bool send(int64_t v) { return ::write(out_, &v, sizeof v) == sizeof v; }
    bool receive(int64_t* v, int timeoutMs = 10000) { return readWord(in_, v, timeoutMs); }
    // The child's exit code, or -1 when it did not exit normally.
    int wait()
    {
        int status = 0;
        reaped_ = waitpid(pid_, &status, 0) == pid_;
        return reaped_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void killNow()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reaped_ = true;
    }

    static bool readWord(int fd, int64_t* v, int timeoutMs)
    {
        pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1) return false;
        return ::read(fd, v, sizeof *v) == sizeof *v;
    }
    static bool writeWord(int fd, int64_t v) { return ::write(fd, &v, sizeof v) == sizeof v; }

private:
    pid_t pid_ = -1;
    int out_ = -1, in_ = -1;
    bool reaped_ = false;
};

}  // namespace ipctest
