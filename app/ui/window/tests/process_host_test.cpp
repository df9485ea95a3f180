// Host notifications, class release and the image settings.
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
#include "kvui/gdi.h"
#include "layer_fixture.h"
#include "window/process_host.h"

namespace {

using namespace kvwin_test;

// Sends notifications to a host window and checks what arrives. A window of class TestHost stores
// each WM_COPYDATA block in g_received, which the tests compare after their ajwHostCopyData calls;
// for a host in another process a forked child takes that part and reports through a pipe. The
// host, the notify switch and the image settings keep their values between calls, so the fixture
// resets them before and after each test.
struct Received {
    Hwnd sender;
    uintptr_t kind;
    std::vector<uint8_t> bytes;
};
std::vector<Received> g_received;

LResult hostProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const CopyDataStruct*>(l);
        const auto* b = static_cast<const uint8_t*>(cds->bytes);
        // The block may be read only while the message is handled, so the bytes are copied out. w
        // carries the sending window, and a size of 0 gives an empty vector.
        g_received.push_back({reinterpret_cast<Hwnd>(w), cds->data, std::vector<uint8_t>(b, b + cds->size)});
        return 1;
    }
    return defWindowProc(h, m, w, l);
}

class HostAndSettings : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        myResetHostAndImageSettings();
        g_received.clear();
        WndClass c;
        c.className = "TestHost";
        c.wndProc = hostProc;
        registerClass(c);
    }
    void TearDown() override {
        myResetHostAndImageSettings();
        LayerTest::TearDown();
    }
    Hwnd makeHost() {
        return createWindowEx(0, "TestHost", "host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0, 0, nullptr);
    }
};

TEST_F(HostAndSettings, NotificationsFollowTheSwitchHostAndMainFrame) {
    const uint8_t block[3] = {1, 2, 3};
    // The checks run in order: no host gives 1, then a missing main frame gives 2. A result of 0
    // means sent, or switched off.
    EXPECT_EQ(ajwHostCopyData(5, nullptr, 0), 1);  // no host
    Hwnd hostWindow = makeHost();
    myMainRefs().host = hostWindow;
    EXPECT_EQ(ajwHostCopyData(5, nullptr, 0), 2);  // no main frame yet
    EXPECT_EQ(ajwHostCopyData(2, block, 3), 0);    // kind 2 goes without one
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].sender, nullptr);
    EXPECT_EQ(g_received[0].kind, 2u);
    EXPECT_EQ(g_received[0].bytes, std::vector<uint8_t>(block, block + 3));

    myMainRefs().host = nullptr;  // the main frame is made without embedding
    Hwnd main = makeMain();
    myMainRefs().host = hostWindow;
    EXPECT_EQ(ajwHostCopyData(23, nullptr, 0), 0);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[1].sender, main);
    EXPECT_EQ(g_received[1].kind, 23u);
    EXPECT_TRUE(g_received[1].bytes.empty());

    myHostNotifySwitch() = 0;
    myMainRefs().host = nullptr;
    EXPECT_EQ(ajwHostCopyData(5, block, 3), 0);  // switched off: nothing, not even the host check
    EXPECT_EQ(g_received.size(), 2u);
}

// A host in another process gets the notification through the process layer.
TEST_F(HostAndSettings, ARemoteHostReceivesTheBlock) {
    kvtest::TempDir scope;
    ASSERT_TRUE(kvipc::useScope(scope.path().string()));
    int ready[2], report[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(report), 0);
    // The fork comes after useScope so that the child inherits the same scope and the two
    // processes can find each other. Each path in the child ends in _exit, so it never runs on
    // into the parent's checks or the fixture's teardown.
    const pid_t child = fork();
    if (child == 0) {
        // The host: lists its window, then reports the first message it gets.
        constexpr kvipc::WindowId kHostWindow = 77;
        bool done = false;
        kvipc::setHandler([&](kvipc::Incoming& in) {
            // Three fixed words go first, the last being the data size, then the data itself; the
            // parent reads them back in this order.
            int64_t words[3] = {in.message, in.lParam, static_cast<int64_t>(in.data.size())};
            (void)!write(report[1], words, sizeof words);
            (void)!write(report[1], in.data.data(), in.data.size());
            if (in.reply) in.reply(1);
            done = true;
        });
        if (!kvipc::registerWindow(kHostWindow, "KvTestHost")) _exit(1);
        const char go = 1;
        (void)!write(ready[1], &go, 1);
        pollfd p{kvipc::waitDescriptor(), POLLIN, 0};
        // Up to 100 waits of 100 ms give the parent about 10 seconds to send. Exit code 2 means
        // that no message came, 1 that the window could not be registered.
        for (int i = 0; i < 100 && !done; ++i)
            if (poll(&p, 1, 100) > 0) kvipc::drain();
        _exit(done ? 0 : 2);
    }
    char go = 0;
    // Waits until the child has registered its window; a notification sent earlier would have no
    // window to reach.
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    makeMain();
    mySetRemoteHost(child, 77);
    const char block[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(ajwHostCopyData(9, block, 4), 0);
    int64_t words[3] = {};
    char data[4] = {};
    ASSERT_EQ(read(report[0], words, sizeof words), static_cast<ssize_t>(sizeof words));
    EXPECT_EQ(words[0], WM_COPYDATA);
    EXPECT_EQ(words[1], 9);
    ASSERT_EQ(words[2], 4);
    ASSERT_EQ(read(report[0], data, 4), 4);
    EXPECT_EQ(std::memcmp(data, block, 4), 0);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(HostAndSettings, ImageSettingsAreClamped) {
    EXPECT_EQ(biGetJpegQuality(), 95);
    EXPECT_EQ(biGetTextureLimit(), 512);
    struct Case {
        int32_t given, stored;
    };
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{0, 0}, Case{100, 100}, Case{37, 37}}) {
        biSetJpegQuality(c.given);
        EXPECT_EQ(biGetJpegQuality(), c.stored) << c.given;
    }
    // Limits are rounded down to a multiple of 64: 700 is 10 * 64 + 60 and gives 640, 1023 gives
    // 960, and 63 or a negative value gives 0.
    for (const Case& c : {Case{700, 640}, Case{63, 0}, Case{-1, 0}, Case{64, 64}, Case{1023, 960}}) {
        biSetTextureLimit(c.given);
        EXPECT_EQ(biGetTextureLimit(), c.stored) << c.given;
    }
}

TEST_F(HostAndSettings, UnregisteringReleasesEveryClassAndTheDockBrush) {
    WndClass dock;
    ASSERT_TRUE(getClassInfo("MyDockBarFrame", &dock));
    // The handle must be read now, as the class cannot be asked for it once it is released.
    // GetObjectType gives 0 for a handle that is no live object, which is how the deletion is seen
    // below.
    const auto brush = reinterpret_cast<kvui::HGDIOBJ>(dock.background);
    ASSERT_NE(kvui::GetObjectType(brush), 0);
    ajwUnregisterClasses();
    for (const char* name : {"DiZiruveFrame", "MyWindowFrame", "MyWindowHyoFrame", "MyMenuFrame", "MyHyoFrame",
                             "MyZumenFrame", "MyCanvas", "MyPanel", "MyDockBarFrame", "MyDesktopFrame"}) {
        WndClass c;
        EXPECT_FALSE(getClassInfo(name, &c)) << name;
    }
    EXPECT_EQ(kvui::GetObjectType(brush), 0);
    EXPECT_EQ(myRegisterClasses(1, 0, "", SW_SHOWDEFAULT, nullptr), 1);  // the names are free again
}

}  // namespace
