/*
 * Checks messages between processes: registered numbers, window lookup, sent and posted messages,
 * and the files an endpoint keeps in the scope folder. A child usually registers a window, sets
 * its handler and then writes a ready word, and the parent waits for that word before it looks the
 * window up. Messages reach a handler while its process drains or waits in a send, so a process
 * that only blocks on its pipe answers nothing.
 */
#include <poll.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ipc_fixture.h"
#include "kvipc/remote.h"

namespace {

using ipctest::Child;
using namespace kvipc;
using RemoteTest = ipctest::Scoped;

// Drains until pred holds or timeoutMs passes, waiting on the endpoint's descriptor.
bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 10000)
{
    // Time is counted as 20 ms a round, not measured. A quiet wait of 1000 makes 51 polls, for 0
    // to 1000, but arriving data ends a poll early and so shortens the whole wait. The predicate
    // is tested first, so nothing is drained when it already holds.
    for (int waited = 0; !pred(); waited += 20) {
        if (waited > timeoutMs) return false;
        pollfd p{waitDescriptor(), POLLIN, 0};
        poll(&p, 1, 20);
        drain();
    }
    return true;
}

// The view leaves out the terminating zero, so "abc" gives 3 bytes. It borrows the characters,
// which must outlive its use.
std::span<const unsigned char> bytes(const char* s)
{
    return {reinterpret_cast<const unsigned char*>(s), std::strlen(s)};
}

TEST_F(RemoteTest, MessageNumbersAgreeAcrossProcesses)
{
    uint32_t ask = registerMessage("TOQUORVANEL");
    ASSERT_GE(ask, 0xC000u);
    ASSERT_LE(ask, 0xFFFFu);
    EXPECT_EQ(registerMessage("TOQUORVANEL"), ask);

    Child child([&](int, int out) {
        Child::writeWord(out, registerMessage("toquorvanel"));       // ASCII case does not count
        Child::writeWord(out, registerMessage("\x83\x41\x83\x43"));  // a name of double-byte characters
        return 0;
    });
    int64_t same = 0, other = 0;
    ASSERT_TRUE(child.receive(&same));
    ASSERT_TRUE(child.receive(&other));
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(same, ask);
    EXPECT_NE(other, ask);
    EXPECT_GE(other, 0xC000);
    EXPECT_EQ(registerMessage("\x83\x41\x83\x43"), other);
    // The trail byte 0x41 ('A') of a double-byte character is not folded.
    EXPECT_NE(registerMessage("\x83\x61\x83\x43"), other);

    const std::string_view refused[] = {"", "a\tb", "a\nb", std::string_view("a\0b", 3), std::string(256, 'x')};
    for (std::string_view name : refused) EXPECT_EQ(registerMessage(name), 0u) << name.size();
    EXPECT_NE(registerMessage(std::string(255, 'x')), 0u);
}

TEST_F(RemoteTest, RequestAndReplyBetweenTwoProcesses)
{
    // Both numbers are fixed before the fork, so the server's handler uses the same answer value
    // the client compares with.
    uint32_t ask = registerMessage("ASK"), answer = registerMessage("ANSWER");
    ASSERT_TRUE(registerWindow(1, "Client"));

    // The server: adds wParam, lParam and the data size for a sent message,
    // and answers a posted one by posting the reversed data to the client.
    Child server([&](int, int out) {
        if (!registerWindow(42, "ServerFrame", "Server")) return 1;
        bool done = false;
        setHandler([&](Incoming& in) {
            if (in.window != 42) return;
            // A reply function is present only for a sent message, whose sender is waiting. A
            // posted one falls through to the code below.
            if (in.reply) {
                in.reply(static_cast<int64_t>(in.wParam) + in.lParam + static_cast<int64_t>(in.data.size()));
                return;
            }
            std::string text(in.data.begin(), in.data.end());
            std::string back(text.rbegin(), text.rend());
            // The message only views the text in back, which therefore has to live until
            // postMessage returns.
            Outgoing o{answer, in.wParam + 1, in.lParam, true, bytes(back.c_str())};
            done = postMessage(findWindow("Client"), o);
        });
        // Written after the window and the handler are in place, so the client cannot look for the
        // window too early.
        Child::writeWord(out, 1);
        return pumpUntil([&] { return done; }) ? 0 : 2;
    });
    int64_t ready = 0;
    ASSERT_TRUE(server.receive(&ready));

    WindowRef to = findWindow("serverframe");
    ASSERT_TRUE(to);
    EXPECT_EQ(to.pid, server.pid());
    EXPECT_EQ(to.window, 42u);

    int64_t result = 0;
    // The server answers 20 + 22 + 3 bytes of data = 45.
    Outgoing sent{ask, 20, 22, true, bytes("abc")};
    ASSERT_TRUE(sendMessage(to, sent, 10000, &result));
    EXPECT_EQ(result, 45);

    std::vector<Incoming> got;
    // Moved out of the handler's argument, because the checks run after the handler has returned.
    setHandler([&](Incoming& in) { got.push_back(std::move(in)); });
    Outgoing posted{ask, 7, -5, true, bytes("request")};
    ASSERT_TRUE(postMessage(to, posted));
    ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].window, 1u);
    EXPECT_EQ(got[0].message, answer);
    EXPECT_EQ(got[0].wParam, 8u);
    EXPECT_EQ(got[0].lParam, -5);
    EXPECT_TRUE(got[0].hasData);
    EXPECT_EQ(std::string(got[0].data.begin(), got[0].data.end()), "tseuqer");
    EXPECT_EQ(got[0].senderPid, server.pid());
    EXPECT_FALSE(got[0].reply);
    EXPECT_EQ(server.wait(), 0);
}

TEST_F(RemoteTest, FailedSendsReturnPromptlyOrAtTheirTimeout)
{
    Child server([&](int in, int out) {
        if (!registerWindow(5, "Frame")) return 1;
        setHandler([](Incoming&) {});  // takes sent messages and never answers
        Child::writeWord(out, 1);
        // Until the go word arrives the child sits in this read and does not drain, which is what
        // makes the first send time out.
        int64_t mode = 0;
        if (!Child::readWord(in, &mode, 10000)) return 2;
        // The predicate never holds, so the child drains until its rounds are used up and then
        // exits with 0 whatever came in.
        pumpUntil([] { return false; }, 1000);
        return 0;
    });
    int64_t ready = 0;
    ASSERT_TRUE(server.receive(&ready));
    WindowRef frame = findWindow("Frame");
    ASSERT_TRUE(frame);

    // Not draining: the send runs into its timeout.
    int64_t start = 0;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    start = ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
    EXPECT_FALSE(sendMessage(frame, Outgoing{0xC000, 1, 2}, 200));
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Both readings are cut to whole milliseconds. A true gap of at least 200 ms still gives at
    // least 200, since both are cut the same way.
    int64_t elapsed = ts.tv_sec * 1000 + ts.tv_nsec / 1000000 - start;
    EXPECT_GE(elapsed, 200);

    ASSERT_TRUE(server.send(1));
    // A window the process does not have: told at once, long before the timeout.
    EXPECT_FALSE(sendMessage({frame.pid, 99}, Outgoing{0xC000}, 30000));
    // Dropped without an answer: the sender learns it when the reply goes away.
    EXPECT_FALSE(sendMessage(frame, Outgoing{0xC000}, 30000));
    // Waiting here makes sure the process is gone before the last post is tried on its window.
    EXPECT_EQ(server.wait(), 0);

    EXPECT_FALSE(postMessage({}, Outgoing{0xC000}));
    EXPECT_FALSE(postMessage(frame, Outgoing{0xC000})) << "its process has ended";
}

TEST_F(RemoteTest, LargeBlocksAndSendsToItselfArriveWhole)
{
    // 3 MiB is far more than a socket buffer: it arrives over many drains.
    std::vector<unsigned char> block(3u << 20);
    // i * 7 alone repeats every 256 bytes, so the shifted term sets neighbouring 4096-byte pieces
    // apart: byte 0 is 0 and byte 4096 is 1. A lost or swapped piece then shows in the compare.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
    // The fork gives the child its own copy of block, so it can compare what arrives with the
    // expected bytes.
    Child receiver([&](int, int out) {
        if (!registerWindow(3, "Sink")) return 1;
        // -1 means nothing has arrived, 0 a wrong block, and 3145728 a whole one. A wrong block
        // also ends the wait, so the parent sees 0 instead of a timeout.
        int64_t result = -1;
        setHandler(
            [&](Incoming& in) { result = in.hasData && in.data == block ? static_cast<int64_t>(in.data.size()) : 0; });
        Child::writeWord(out, 1);
        if (!pumpUntil([&] { return result >= 0; })) return 2;
        Child::writeWord(out, result);
        return 0;
    });
    int64_t ready = 0, size = 0;
    ASSERT_TRUE(receiver.receive(&ready));
    ASSERT_TRUE(postMessage(findWindow("Sink"), Outgoing{0xC001, 0, 0, true, block}));
    ASSERT_TRUE(receiver.receive(&size));
    EXPECT_EQ(size, static_cast<int64_t>(block.size()));
    EXPECT_EQ(receiver.wait(), 0);

    // A window of this very process: the send is handled while it waits.
    ASSERT_TRUE(registerWindow(8, "Self"));
    setHandler([](Incoming& in) {
        if (in.reply) in.reply(static_cast<int64_t>(in.wParam) * 2);
    });
    int64_t result = 0;
    ASSERT_TRUE(sendMessage(findWindow("Self"), Outgoing{0xC002, 21}, 5000, &result));
    EXPECT_EQ(result, 42);
    // An empty data block is still a data block.
    bool hadData = false;
    // Both conditions are needed: empty data alone would also fit a message that carries no block.
    setHandler([&](Incoming& in) { hadData = in.hasData && in.data.empty(); });
    ASSERT_TRUE(postMessage(findWindow("Self"), Outgoing{0xC003, 0, 0, true, {}}));
    EXPECT_TRUE(pumpUntil([&] { return hadData; }));
}

TEST_F(RemoteTest, FindWindowPrefersTheNewestMatch)
{
    ASSERT_TRUE(registerWindow(1, "MyFrame", "First"));
    ASSERT_TRUE(registerWindow(2, "MyFrame", "Second"));
    ASSERT_TRUE(registerWindow(3, "Other", ""));
    struct Case {
        const char* cls;
        const char* title;
        WindowId want;
    };
    // A wanted id of 0 stands for no match. With no title, MyFrame gives 2, the later of its two
    // windows; the title "first" picks 1, as case is ignored in titles too.
    const Case cases[] = {
        {"MyFrame", nullptr, 2}, {"MYFRAME", "first", 1}, {"myframe", "Second", 2},
        {"MyFrame", "Third", 0}, {"Other", nullptr, 3},   {"Missing", nullptr, 0},
    };
    for (const auto& c : cases) {
        WindowRef w = c.title ? findWindow(c.cls, std::string_view(c.title)) : findWindow(c.cls);
        EXPECT_EQ(w.window, c.want) << c.cls << "/" << (c.title ? c.title : "-");
        if (c.want) {
            EXPECT_EQ(w.pid, getpid());
        }
    }
    // One process's window of a class: this one's, not another's.
    EXPECT_EQ(findWindowOf(getpid(), "myframe").window, 2u);
    // The scope belongs to this test alone, so the neighbouring process id has no window in it.
    EXPECT_FALSE(findWindowOf(getpid() + 1, "MyFrame"));
    EXPECT_FALSE(findWindowOf(0, "MyFrame"));
    ASSERT_TRUE(unregisterWindow(2));
    EXPECT_FALSE(unregisterWindow(2));
    EXPECT_EQ(findWindow("MyFrame").window, 1u);
    EXPECT_EQ(findWindowOf(getpid(), "MyFrame").window, 1u);
    // Registering an id again replaces its class. Window 2 is already gone, so after this no
    // MyFrame is left to find.
    EXPECT_TRUE(registerWindow(1, "Renamed"));
    EXPECT_FALSE(findWindow("MyFrame"));
    EXPECT_FALSE(findWindowOf(getpid(), "MyFrame"));
    EXPECT_EQ(findWindowOf(getpid(), "renamed").window, 1u);
}

TEST_F(RemoteTest, EndpointsOfDeadProcessesAreIgnoredAndCleaned)
{
    const std::filesystem::path folder = dir_.path();
    Child dead([&](int, int out) {
        if (!registerWindow(9, "Gone")) return 1;
        Child::writeWord(out, 1);
        pause();
        return 0;
    });
    int64_t ready = 0;
    ASSERT_TRUE(dead.receive(&ready));
    // The endpoint's files are named after its process: pid 4321 would have p4321.lock, p4321.sock
    // and p4321.win.
    const std::string stem = "p" + std::to_string(dead.pid());
    ASSERT_TRUE(findWindow("Gone"));
    for (const char* ext : {".lock", ".sock", ".win"}) {
        struct stat st {};
        ASSERT_EQ(lstat((folder / (stem + ext)).c_str(), &st), 0) << ext;
        EXPECT_EQ(st.st_mode & 077, 0u) << ext << ": nothing for group or others";
    }
    // Taken while the process lives, since a lookup after the kill finds nothing. The last check
    // posts to this stale reference.
    WindowRef ref = findWindow("Gone");
    dead.killNow();  // leaves its files behind

    // This lookup must stay ahead of the file checks: it is the only call between the kill and
    // them, and the files are expected to be gone once it has run.
    EXPECT_FALSE(findWindow("Gone"));
    for (const char* ext : {".lock", ".sock", ".win"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / (stem + ext))) << ext;
    }
    EXPECT_FALSE(postMessage(ref, Outgoing{0xC000}));
}

TEST_F(RemoteTest, ForkedChildStartsWithoutTheParentsEndpoint)
{
    ASSERT_TRUE(registerWindow(1, "Parent"));
    ASSERT_NE(endpointPid(), 0);
    Child child([](int, int) {
        // The fork copies the parent's memory, yet the child must not take the parent's endpoint
        // for its own. Exit codes 1 to 3 tell which step failed.
        if (endpointPid() != 0) return 1;
        // Registering gives the child its own endpoint; the parent's stays.
        if (!registerWindow(2, "ChildFrame") || endpointPid() != getpid()) return 2;
        WindowRef parent = findWindow("Parent");
        return parent && parent.pid == getppid() ? 0 : 3;
    });
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(findWindow("Parent").pid, getpid());
    EXPECT_FALSE(findWindow("ChildFrame")) << "the child's endpoint went with it";
}

TEST(RemoteScope, RefusesAFolderOthersCanReach)
{
    kvtest::TempDir dir;
    // The mode is set outright, so the result does not depend on how the folder was created. Only
    // the bits for group and others differ between this refusal and the success below.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    EXPECT_FALSE(useScope(dir.path().string()));
    ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
    EXPECT_TRUE(useScope(dir.path().string()));
    EXPECT_FALSE(useScope("relative/folder"));
    EXPECT_FALSE(useScope((dir.path() / "missing").string()));
}

}  // namespace

namespace {

// A server handed the user's own folder meets its client's names.
TEST(RemoteScope, TheUsersOwnFolderAsAScopeKeepsItsNames)
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // The runtime folder counts only if its path is absolute and it is a real folder, not a link,
    // owned by this user and closed to group and others. Otherwise the folder under /tmp is used.
    const bool own = xdg && xdg[0] == '/' && lstat(xdg, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                     (st.st_mode & 077) == 0;
    const std::string folder = own ? std::string(xdg) + "/kelvane" : "/tmp/kelvane-" + std::to_string(geteuid());
    // The result is not checked, as the folder may exist already; useScope then decides whether it
    // will do.
    mkdir(folder.c_str(), 0700);
    ASSERT_TRUE(kvipc::useScope(folder));
    // The whole name is compared, so nothing may stand between the user id and the name: user 1000
    // gets /kv.1000.x.
    EXPECT_EQ(kvipc::sharedObjectName("x"), "/kv." + std::to_string(geteuid()) + ".x");
}

}  // namespace
