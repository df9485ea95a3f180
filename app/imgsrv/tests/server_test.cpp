// The server as a process of its own and the client in this one: start and
// end, posted and sent requests, missing functions, a crashing or lying
// server, and areas that are not private.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "imgsrv/api.h"
#include "imgsrv/server.h"
#include "imgsrv_fixture.h"
#include "kvimage/ik.h"
#include "kvimage/pixels.h"
#include "kvipc/mapping.h"
#include "kvipc/remote.h"
#include "kvipc/scope.h"
#include "kvsys/memory.h"
#include "kvsys/process.h"
#include "kvtest/tempdir.h"

namespace {

// Runs the real server program as a child process and talks to it in two ways. Some tests start it
// themselves, fill the shared area by hand and post or send raw request codes; the others let the
// client functions start it and look at pictures and error status. Both ways rest on a registry
// scope in a temporary folder and on a master window that this process registers before a server
// starts. Replies to posted requests arrive through the handler, which gathers them in one global
// list that the tests wait on.
constexpr kvipc::WindowId kMaster = 77;

// Milliseconds on the monotonic clock, so setting the wall clock cannot stretch or cut a deadline.
// 3 s and 250000000 ns give 3250.
int64_t nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
}

std::vector<int64_t> gReplies;

class Server : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scope comes before the window is registered, so that the window is entered in this
        // test's own folder.
        ASSERT_TRUE(kvipc::useScope(dir_.path().string()));
        gReplies.clear();
        kvipc::setHandler([](kvipc::Incoming& in) {
            if (in.message == kv::imgsrv::kReplyMessage) gReplies.push_back(static_cast<int64_t>(in.wParam));
        });
        ASSERT_TRUE(kvipc::registerWindow(kMaster, kv::imgsrv::kMasterClass));
        png_ = dir_.path().string() + "/p.png";
        ASSERT_TRUE(imgsrvtest::writePng(png_, 64, 64, false));
    }
    void TearDown() override
    {
        // The client's server is stopped first, then a child the test started itself is killed and
        // waited for, so no server outlives its test.
        kv::imgsrv::stopServer();
        kv::imgsrv::setServerProgram({});
        if (child_.pid != 0) {
            kvsys::killProcess(child_, true);
            kvsys::waitProcess(child_);
        }
        kvipc::setHandler(nullptr);
        kvipc::unregisterWindow(kMaster);
    }
    // The server started for this process, with switches; its window.
    kvipc::WindowRef start(const std::vector<std::string>& switches = {})
    {
        // The server gets the pid of its client and the registry folder, without which the two
        // processes would not find each other's windows; switches follow these two.
        std::vector<std::string> argv = {KV_IMGSRV_PROGRAM, std::to_string(getpid()), kvipc::runtimeFolder()};
        argv.insert(argv.end(), switches.begin(), switches.end());
        if (kvsys::startProcess(KV_IMGSRV_PROGRAM, argv, child_) != 0) return {};
        // The window appears some time after the process starts, so it is looked for every 5 ms
        // for up to 5 s. On a timeout the empty reference fails the caller's assertion, and
        // TearDown still ends the child.
        for (const int64_t until = nowMs() + 5000; nowMs() < until;) {
            if (const kvipc::WindowRef w = kvipc::findWindowOf(child_.pid, kv::imgsrv::kOwnClass)) return w;
            ::poll(nullptr, 0, 5);
        }
        return {};
    }
    // The exit code of a server started with that command line and no
    // registry folder of its own.
    int exitOf(const std::string& commandLine)
    {
        kvsys::ChildProcess c;
        if (kvsys::startProcess(KV_IMGSRV_PROGRAM, {KV_IMGSRV_PROGRAM, commandLine, kvipc::runtimeFolder()}, c) != 0)
            return -1;
        // Waits without a time limit: a server that does not end by itself hangs the test here.
        return kvsys::waitProcess(c);
    }
    // Replies that arrive within ms.
    void collect(int ms)
    {
        const int fd = kvipc::waitDescriptor();
        // Returns at the first reply, so a test that expects none spends the whole time. Waiting
        // in slices of 50 ms can overrun ms by about one slice.
        for (const int64_t until = nowMs() + ms; nowMs() < until;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) kvipc::drain();
            if (!gReplies.empty()) return;
        }
    }
    kvipc::Mapping area(size_t bytes)
    {
        return kvipc::Mapping::open(std::string(kv::imgsrv::kAreaPrefix) + std::to_string(getpid()), bytes);
    }
    static kvipc::Outgoing requestOf(int code)
    {
        kvipc::Outgoing m;
        m.message = kv::imgsrv::kRequestMessage;
        m.wParam = static_cast<uint64_t>(code);
        return m;
    }
    kvtest::TempDir dir_;
    kvsys::ChildProcess child_;
    std::string png_;
};

TEST_F(Server, WithoutItsClientsWindowItEndsAtOnce)
{
    // The scope holds no window of that process, so the result is the same whether or not a
    // process 1234 is running.
    EXPECT_EQ(exitOf("1234"), 1) << "no window of process 1234";
    EXPECT_EQ(exitOf("abc"), 1) << "pid 0";
}

TEST_F(Server, PostedRequestsAreRepliedToTheMasterAndSentOnesAnswered)
{
    const kvipc::WindowRef server = start();
    ASSERT_TRUE(server);
    kvipc::Mapping a = area(16384);
    ASSERT_TRUE(a);
    a.data()[0] = 0xFF;
    std::memcpy(a.data() + 16, png_.data(), png_.size());
    ASSERT_TRUE(kvipc::postMessage(server, requestOf(2)));
    collect(3000);
    ASSERT_EQ(gReplies, std::vector<int64_t>{1});
    // The answer follows the name, which takes its bytes and a NUL rounded up to 8: a name of 15
    // bytes takes 16, one of 16 takes 24.
    const size_t after = 16 + 8 * ((png_.size() + 8) / 8);
    int32_t s = 0;
    std::memcpy(&s, a.data() + after, 4);
    // A 40-byte header and 64 rows of 192 bytes; 192 is a multiple of 4, so the rows need no
    // padding: 12328.
    EXPECT_EQ(s, 40 + 64 * 64 * 3);

    // Clears what the first request left at the start of the area, where the next one puts its
    // fields.
    std::memset(a.data(), 0, 64);
    const int32_t w = 8, h = 4, bits = 24;
    std::memcpy(a.data() + 4, &w, 4), std::memcpy(a.data() + 8, &h, 4), std::memcpy(a.data() + 12, &bits, 2);
    // Starts at a value other than the expected 1, so a result left unwritten is noticed.
    int64_t result = -1;
    ASSERT_TRUE(kvipc::sendMessage(server, requestOf(6), 3000, &result));
    EXPECT_EQ(result, 1);
    std::memcpy(&s, a.data(), 4);
    // Rows of 8 * 3 = 24 bytes, 4 of them: 96 after the header.
    EXPECT_EQ(s, 40 + 96);
    // Without this the reply of the first request would still be in the list and fail the check
    // below.
    gReplies.clear();
    collect(300);
    EXPECT_TRUE(gReplies.empty()) << "a sent request is answered, not replied to";
}

TEST_F(Server, AMissingFunctionOrAnUnknownCodeGetsNoReply)
{
    const kvipc::WindowRef server = start({"--empty=IKCanvas"});
    ASSERT_TRUE(server);
    kvipc::Mapping a = area(4096);
    ASSERT_TRUE(a);
    for (const int code : {9, 1, 16}) ASSERT_TRUE(kvipc::postMessage(server, requestOf(code)));
    collect(3000);
    EXPECT_TRUE(gReplies.empty());
    const int64_t sent = nowMs();
    EXPECT_FALSE(kvipc::sendMessage(server, requestOf(9), 10000));
    // Far below the 10 s limit of the call, which tells a dropped answer from a wait that ran out.
    EXPECT_LT(nowMs() - sent, 1000) << "the dropped answer ends the wait at once";
}

TEST_F(Server, ItEndsWhenTheMasterWindowGoes)
{
    ASSERT_TRUE(start());
    const int64_t gone = nowMs();
    ASSERT_TRUE(kvipc::unregisterWindow(kMaster));
    EXPECT_EQ(kvsys::waitProcess(child_), 0);
    EXPECT_LT(nowMs() - gone, 2500);
    // The child has already been waited for; with its pid cleared, TearDown does not kill or wait
    // for it again.
    child_ = {};
}

TEST_F(Server, AnAreaOpenToOthersIsNeitherOpenedNorUsed)
{
    const kvipc::WindowRef server = start();
    ASSERT_TRUE(server);
    const std::string object = kvipc::sharedObjectName(std::string(kv::imgsrv::kAreaPrefix) + std::to_string(getpid()));
    const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // Adds read permission for group and others. The owner can still read and write, so the
    // refusal below comes from the mapping's own check and not from the system.
    ASSERT_EQ(fchmod(fd, 0644), 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    int error = 0;
    EXPECT_FALSE(kvipc::Mapping::open(std::string(kv::imgsrv::kAreaPrefix) + std::to_string(getpid()), 4096,
                                      kvipc::Mapping::Disposition::OpenOrCreate, &error));
    EXPECT_EQ(error, EACCES);
    EXPECT_FALSE(kvipc::sendMessage(server, requestOf(6), 3000)) << "the server does not open it";
    kv::imgsrv::setServerProgram(KV_IMGSRV_PROGRAM);
    uint8_t o = 0;
    EXPECT_EQ(kv::imgsrv::clientPngFileLoad(png_.c_str(), 2, 0, &o, &o, &o), nullptr);
    EXPECT_EQ(kv::imgsrv::clientErrorStatus(), kv::imgsrv::kAnswerRefused);
    ::close(fd);
    // The name outlives the descriptor and has to be removed separately.
    shm_unlink(object.c_str());
}

// The same DIB bytes as the in-process library gives.
void expectSamePicture(void* through, void* here)
{
    // A failed assertion leaves only this helper; the calling test goes on and frees both
    // pictures.
    ASSERT_NE(through, nullptr);
    ASSERT_NE(here, nullptr);
    kvimage::DibLayout a, b;
    // The real size of the block is not known here, so the bound is merely large and the length
    // comes from the header.
    ASSERT_TRUE(kvimage::dibLayout(static_cast<uint8_t*>(through), SIZE_MAX / 2, &a));
    ASSERT_TRUE(kvimage::dibLayout(static_cast<uint8_t*>(here), SIZE_MAX / 2, &b));
    ASSERT_EQ(a.total, b.total);
    EXPECT_EQ(std::memcmp(through, here, a.total), 0);
}

TEST_F(Server, TheClientLoadsThroughTheServerAsInProcess)
{
    kv::imgsrv::setServerProgram(KV_IMGSRV_PROGRAM);
    uint8_t o = 0;
    void* through = kv::imgsrv::clientFileLoad(png_.c_str(), 0, 0, 0, 0, &o, &o, &o);
    void* here = kvimage::ik::IKFileLoad(png_.c_str(), 0, 0, 0, 0, &o, &o, &o);
    expectSamePicture(through, here);
    kvsys::globalFree(through);
    kvsys::globalFree(here);
    void* png = kv::imgsrv::clientPngFileLoad(png_.c_str(), 2, 0, &o, &o, &o);
    EXPECT_NE(png, nullptr);
    kvsys::globalFree(png);
    kvimage::ik::FileInfo info{};
    EXPECT_EQ(kv::imgsrv::clientFileType(png_.c_str(), 0, &info), 1);
    EXPECT_EQ(info.width, 64);
    EXPECT_EQ(kv::imgsrv::clientFileLoad((png_ + ".gone").c_str(), 0, 0, 0, 0, &o, &o, &o), nullptr);
    EXPECT_NE(kv::imgsrv::clientErrorStatus(), 0);

    // Killed between two requests: the next one starts it again.
    const int first = kv::imgsrv::serverPid();
    ASSERT_NE(first, 0);
    kvsys::ChildProcess victim{first};
    kvsys::killProcess(victim, true);
    ::poll(nullptr, 0, 100);
    void* again = kv::imgsrv::clientFileLoad(png_.c_str(), 0, 0, 0, 0, &o, &o, &o);
    EXPECT_NE(again, nullptr);
    EXPECT_NE(kv::imgsrv::serverPid(), first);
    kvsys::globalFree(again);
}

TEST_F(Server, ACrashIsAStatusAndTheNextRequestStartsTheServerAgain)
{
    kv::imgsrv::setServerProgram(KV_IMGSRV_PROGRAM, {"--crash-on=2"});
    uint8_t o = 0;
    EXPECT_EQ(kv::imgsrv::clientFileLoad(png_.c_str(), 0, 0, 0, 0, &o, &o, &o), nullptr);
    EXPECT_EQ(kv::imgsrv::clientErrorStatus(), kv::imgsrv::kNoAnswer);
    kvimage::ik::FileInfo info{};
    // A request of another kind than the one that crashed, so the switch does not strike again.
    EXPECT_EQ(kv::imgsrv::clientFileType(png_.c_str(), 0, &info), 1) << "served by a new server";
    EXPECT_EQ(info.height, 64);
}

TEST_F(Server, AnAnswerThatRunsPastTheAreaIsRefused)
{
    kv::imgsrv::setServerProgram(KV_IMGSRV_PROGRAM, {"--answer-size=1000000"});
    uint8_t o = 0;
    EXPECT_EQ(kv::imgsrv::clientPngFileLoad(png_.c_str(), 2, 0, &o, &o, &o), nullptr);
    EXPECT_EQ(kv::imgsrv::clientErrorStatus(), kv::imgsrv::kAnswerRefused);
}

}  // namespace
