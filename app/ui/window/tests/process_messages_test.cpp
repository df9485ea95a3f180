// Messages from another process reach a window of this one: a WM_COPYDATA
// block sent and answered, and a posted message.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvipc/remote.h"
#include "kvipc/scope.h"
#include "kvtest/tempdir.h"
#include "layer_fixture.h"
#include "window/process_messages.h"

namespace {

using namespace kvwin_test;

std::vector<std::string> g_blocks;
std::vector<uint32_t> g_posted;

LResult receiverProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const CopyDataStruct*>(l);
        g_blocks.push_back(std::to_string(cds->data) + ":" +
                           std::string(static_cast<const char*>(cds->bytes), cds->size));
        return 42;
    }
    if (m == WM_USER + 5) {
        g_posted.push_back(static_cast<uint32_t>(w));
        return 0;
    }
    return defWindowProc(h, m, w, l);
}

class ProcessMessages : public LayerTest {};

TEST_F(ProcessMessages, BlocksAndPostsFromAnotherProcessArrive) {
    kvtest::TempDir scope;
    ASSERT_TRUE(kvipc::useScope(scope.path().string()));
    WndClass c;
    c.className = "KvReceiver";
    c.wndProc = receiverProc;
    registerClass(c);
    Hwnd receiver = createWindowEx(0, "KvReceiver", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, 0, 0, nullptr);
    ASSERT_NE(receiver, nullptr);
    ASSERT_TRUE(myExposeWindow(receiver, "KvReceiver"));
    g_blocks.clear();
    g_posted.clear();

    const pid_t child = fork();
    if (child == 0) {
        // Another program: finds the window by its class, sends a block, posts a message.
        kvipc::WindowRef to = kvipc::findWindow("kvreceiver");
        if (!to) _exit(1);
        const char text[] = "plan";
        kvipc::Outgoing block;
        block.message = WM_COPYDATA;
        block.lParam = 7;
        block.hasData = true;
        block.data = {reinterpret_cast<const unsigned char*>(text), 4};
        std::int64_t result = 0;
        if (!kvipc::sendMessage(to, block, 10000, &result) || result != 42) _exit(2);
        kvipc::Outgoing post;
        post.message = WM_USER + 5;
        post.wParam = 99;
        if (!kvipc::postMessage(to, post)) _exit(3);
        _exit(0);
    }
    // The receiving side's loop: wait on the descriptor, take messages in, run them.
    int status = 0;
    bool done = false;
    pollfd p{myProcessMessageDescriptor(), POLLIN, 0};
    ASSERT_GE(p.fd, 0);
    for (int i = 0; i < 1000 && (!done || g_posted.empty()); ++i) {
        if (poll(&p, 1, 10) > 0) myTakeProcessMessages();
        Msg m;
        while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) dispatchMessage(&m);
        if (!done) done = waitpid(child, &status, WNOHANG) == child;
    }
    if (!done) waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "step of the other program that failed";
    EXPECT_EQ(g_blocks, (std::vector<std::string>{"7:plan"}));
    EXPECT_EQ(g_posted, (std::vector<uint32_t>{99}));
    myHideWindowFromProcesses(receiver);
}

// Registered messages: with the process layer's numbers every process gets
// the same number for a name, whatever it registered before.
TEST_F(ProcessMessages, RegisteredMessagesAgreeBetweenProcesses) {
    kvtest::TempDir scope;
    ASSERT_TRUE(kvipc::useScope(scope.path().string()));
    myShareMessageNumbers();
    const uint32_t toquor = registerWindowMessage("TOQUORVANEL");
    ASSERT_GE(toquor, kFirstRegisteredMessage);
    ASSERT_LE(toquor, 0xFFFFu);
    EXPECT_EQ(kvipc::registerMessage("toquorvanel"), toquor);
    EXPECT_EQ(registerWindowMessage("ToquorVanel"), toquor);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The other process registers a name the first has not seen yet.
        close(fds[0]);
        const uint32_t numbers[2] = {registerWindowMessage("KvFromTheOtherProcess"),
                                     registerWindowMessage("TOQUORVANEL")};
        _exit(write(fds[1], numbers, sizeof numbers) == sizeof numbers ? 0 : 1);
    }
    close(fds[1]);
    uint32_t theirs[2] = {};
    const ssize_t got = read(fds[0], theirs, sizeof theirs);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof theirs));
    EXPECT_EQ(theirs[1], toquor);
    EXPECT_NE(theirs[0], toquor);
    // Registered here after a name of this process's own, the other process's
    // name still keeps the number it was given there.
    const uint32_t ours = registerWindowMessage("KvOnlyInThisProcess");
    EXPECT_EQ(registerWindowMessage("KvFromTheOtherProcess"), theirs[0]);
    EXPECT_NE(ours, theirs[0]);
    setMessageRegistry(nullptr);
}

}  // namespace
