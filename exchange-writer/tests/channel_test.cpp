#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <functional>

#include "hlwaz/status.h"
#include "hlwcn/channel.h"
#include "kvipc/mapping.h"
#include "kvipc/remote.h"
#include "kvipc/scope.h"
#include "kvtest/tempdir.h"

namespace {

constexpr size_t kAreaBytes = 409600;

int64_t nowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

bool readWord(int fd, int64_t* v, int timeoutMs = 10000)
{
    pollfd p {fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1 && ::read(fd, v, sizeof *v) == sizeof *v;
}
bool writeWord(int fd, int64_t v) { return ::write(fd, &v, sizeof v) == sizeof v; }

// A forked child running body(fromParent, toParent).
struct Child {
    pid_t pid = -1;
    int in = -1, out = -1;
    explicit Child(const std::function<int(int, int)>& body)
    {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        pid = fork();
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            hlwcn::cncReset();   // the parent's area and lock are not the child's
            _exit(body(down[0], up[1]));
        }
        ::close(down[0]);
        ::close(up[1]);
        out = down[1];
        in = up[0];
    }
    int wait()
    {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Child()
    {
        ::close(in);
        ::close(out);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

class Channel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kvipc::useScope(dir_.path().string()));
        hlwcn::cncReset();
        hlwcn::cncSetWaits(150, 150);
    }
    void TearDown() override { hlwcn::cncReset(); }

    // The area as the serving side sees it.
    int32_t* area()
    {
        if (!view_) view_ = kvipc::Mapping::open("QUORVANESHARE", kAreaBytes, kvipc::Mapping::Disposition::OpenExisting);
        return view_ ? reinterpret_cast<int32_t*>(view_.data()) : nullptr;
    }

    kvtest::TempDir dir_;
    kvipc::Mapping view_;
};

// Result arguments have no data.
int32_t setRequest(const char* name, std::vector<const void*> data, std::vector<int32_t> kinds,
                   std::vector<int32_t> counts, int32_t* seq)
{
    return m_cncset(name, data.data(), kinds.data(), counts.data(), static_cast<int32_t>(kinds.size()), seq);
}

TEST_F(Channel, RequestsAreLaidOutAsTheServingSideReadsThem)
{
    const int32_t values[3] = {10, 20, 30};
    int32_t seq = 0;
    ASSERT_EQ(setRequest("AB", {values, nullptr}, {1, 3}, {3, 2}, &seq), 0);
    EXPECT_EQ(seq, 1);
    const char text[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
    int32_t seq2 = 0;
    ASSERT_EQ(setRequest("LONGERNAME", {text}, {4}, {9}, &seq2), 0);
    EXPECT_EQ(seq2, 2);

    // The area is the user's alone.
    const std::string object = kvipc::sharedObjectName("QUORVANESHARE");
    EXPECT_NE(object.find("." + std::to_string(geteuid()) + "."), std::string::npos) << object;
    int fd = shm_open(object.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, geteuid());

    int32_t* u = area();
    ASSERT_NE(u, nullptr);
    // Header: capacity, committed, used (20 + 16), zero.
    const int32_t header[4] = {102400, 1024, 36, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(u[i], header[i]) << "header unit " << i;

    struct Layout { int at; std::vector<int32_t> units; const char* name; };
    const Layout layouts[] = {
        // 8 + 4 descriptor units + 4 input + 4 result units = 20; unit 1 holds 18.
        {4, {1, 18, 4, 0, 151, 0, 0, 2, 231, 0, 233, 4, 10, 20, 30, 0, 0, 0, 0, 0}, "AB      "},
        // A 9-byte text: descriptor (234, 0, 9) padded to 4 units, then 4 data units.
        {24, {2, 14, 4, 0, 151, 0, 0, 1, 234, 0, 9, 0, 0x44434241, 0x48474645, 0x49, 0}, "LONGERNA"},
    };
    for (const auto& l : layouts) {
        for (size_t i = 0; i < l.units.size(); ++i) {
            if (i == 5 || i == 6) continue;
            EXPECT_EQ(u[l.at + i], l.units[i]) << "request at " << l.at << ", unit " << i;
        }
        EXPECT_EQ(std::memcmp(&u[l.at + 5], l.name, 8), 0) << l.name;
    }
}

TEST_F(Channel, RequestPartIsReusedOnceNothingIsOutstanding)
{
    const int32_t v[2] = {1, 2};
    int32_t a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(setRequest("A", {v}, {1}, {2}, &a), 0);   // 8 + 2 + 2 = 12 units at unit 4
    ASSERT_EQ(setRequest("B", {v}, {1}, {2}, &b), 0);   // at unit 16
    int32_t* u = area();
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u[2], 24);

    u[4 + 3] = 1;   // A answered, B still waiting: C goes after B
    ASSERT_EQ(setRequest("C", {v}, {1}, {2}, &c), 0);
    EXPECT_EQ(u[2], 36);
    EXPECT_EQ(u[28], c);

    u[16 + 3] = -1;  // -1 with arguments still counts as waiting
    u[28 + 3] = 1;
    ASSERT_EQ(setRequest("D", {v}, {1}, {2}, &d), 0);
    EXPECT_EQ(u[40], d);

    u[16 + 3] = 1;
    u[40 + 3] = 1;
    int32_t e = 0;
    ASSERT_EQ(setRequest("E", {v}, {1}, {2}, &e), 0);
    EXPECT_EQ(u[2], 12) << "all answered: the next request starts at unit 4 again";
    EXPECT_EQ(u[4], e);
    EXPECT_EQ(e, 5);
}

TEST_F(Channel, CommitsInStepsAndRefusesWhatDoesNotFit)
{
    std::vector<int32_t> big(3000, 7);
    int32_t seq = 0;
    ASSERT_EQ(setRequest("BIG", {big.data()}, {1}, {3000}, &seq), 0);   // 8 + 2 + 3000 units
    int32_t* u = area();
    ASSERT_NE(u, nullptr);
    // Needed 4 + 3010 = 3014 > 1024: ((3014 - 1024) / 1024 + 1) x 1024 = 2048 more.
    EXPECT_EQ(u[1], 3072);
    EXPECT_EQ(u[2], 3010);

    // 4 + 3010 + 8 + 2 + 99,400 = 102,424 units: past the capacity, nothing written.
    azerr = 0;
    EXPECT_EQ(setRequest("HUGE", {nullptr}, {1}, {99400}, &seq), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(u[2], 3010);
    // Exactly filling the area is allowed; the commit stops at the capacity.
    ASSERT_EQ(setRequest("FULL", {nullptr}, {1}, {102400 - 4 - 3010 - 10}, &seq), 0);
    EXPECT_EQ(u[1], 102400);
    EXPECT_EQ(u[2], 102400 - 4);
}

TEST_F(Channel, RefusedArguments)
{
    const int32_t v[1] = {1};
    const void* data[1] = {v};
    const int32_t kinds[1] = {1}, negative[1] = {-1};
    int32_t seq = 0;
    struct Case { const char* name; const int32_t* counts; int32_t k; int32_t* seq; };
    const Case cases[] = {
        {nullptr, kinds, 1, &seq},
        {"X", negative, 1, &seq},
        {"X", kinds, -1, &seq},
        {"X", kinds, 1, nullptr},
    };
    for (const auto& c : cases) {
        azerr = 0;
        EXPECT_EQ(m_cncset(c.name, data, kinds, c.counts, c.k, c.seq), 1);
        EXPECT_EQ(azerr, 1);
    }
    int32_t buffer[2];
    void* buffers[1] = {buffer};
    EXPECT_EQ(m_cncget(1, buffers, kinds, kinds, 1), 1) << "no area yet";
    EXPECT_EQ(m_cncsnd(1), 1) << "no window of the serving class";
    ASSERT_EQ(m_cncset("X", nullptr, nullptr, nullptr, 0, &seq), 0);   // no arguments at all
    EXPECT_EQ(m_cncget(seq + 1, buffers, kinds, kinds, 1), 1) << "no such request";
}

// The serving side: answers every announced request by filling its result
// slots (value i of every result is i + 100 + the sum of all input units)
// and then setting the flag. Reports each announcement's sequence number.
int serve(int in, int out, bool answer)
{
    kvipc::Mapping m = kvipc::Mapping::open("QUORVANESHARE", kAreaBytes, kvipc::Mapping::Disposition::OpenExisting);
    if (!m || !kvipc::registerWindow(77, "DiZiruveFrame")) return 1;
    const uint32_t message = kvipc::registerMessage("TOQUORVANEL");
    auto* u = reinterpret_cast<int32_t*>(m.data());
    kvipc::setHandler([&](kvipc::Incoming& msg) {
        if (msg.message != message || msg.window != 77 || msg.lParam != 0) return;
        const auto seq = static_cast<int32_t>(msg.wParam);
        writeWord(out, seq);
        if (!answer) return;
        for (int32_t p = 4; p < 4 + u[2]; p += u[p + 1] + 2) {
            if (u[p] != seq || u[p + 4] != 151) continue;
            const int32_t k = u[p + 7];
            int32_t d = p + 8;
            for (int32_t i = 0; i < k; ++i) d += u[d] == 234 ? 3 : 2;
            const int32_t data = p + 8 + (d - p - 8 + 1) / 2 * 2;
            int32_t sum = 0;
            for (int32_t i = 0; i < u[p + 2]; ++i) sum += u[data + i];
            for (int32_t i = 0; i < p + u[p + 1] + 2 - data - u[p + 2]; ++i) u[data + u[p + 2] + i] = sum + 100 + i;
            __atomic_store_n(&u[p + 3], 1, __ATOMIC_RELEASE);
        }
    });
    writeWord(out, 0);   // ready
    for (;;) {
        pollfd p[2] = {{kvipc::waitDescriptor(), POLLIN, 0}, {in, POLLIN, 0}};
        poll(p, 2, 1000);
        if (p[1].revents) return 0;   // the test is done with us
        kvipc::drain();
    }
}

TEST_F(Channel, RequestIsAnsweredByTheServingProcess)
{
    // The area must exist before the serving side opens it.
    int32_t warm = 0;
    ASSERT_EQ(m_cncset("WARM", nullptr, nullptr, nullptr, 0, &warm), 0);

    Child server([](int in, int out) { return serve(in, out, true); });
    int64_t ready = -1;
    ASSERT_TRUE(readWord(server.in, &ready));

    // Inputs 3 values (4 units) and a 5-byte text (2 units); results: one
    // value (2 units), two doubles (4 units) and 3 text bytes (2 units).
    const int32_t values[3] = {1, 2, 3};
    const char text[5] = {'\x01', '\x01', '\x01', '\x01', '\x01'};
    int32_t seq = 0;
    ASSERT_EQ(setRequest("SUM", {values, nullptr, text, nullptr, nullptr}, {1, 1, 4, 3, 4}, {3, 1, 5, 2, 3}, &seq), 0);
    EXPECT_EQ(seq, 2);
    ASSERT_EQ(m_cncsnd(seq), 0);
    int64_t announced = 0;
    ASSERT_TRUE(readWord(server.in, &announced));
    EXPECT_EQ(announced, seq);

    int32_t one = 0;
    double two[2] = {0, 0};
    char three[4] = {'x', 'x', 'x', 'x'};
    void* buffers[3] = {&one, two, three};
    const int32_t kinds[3] = {1, 3, 4}, counts[3] = {1, 2, 3};
    ASSERT_EQ(m_cncget(seq, buffers, kinds, counts, 3), 0);
    // Input units: 1 + 2 + 3 + fill 0 + two text units 0x01010101, 0x00000001.
    const int32_t sum = 6 + 0x01010101 + 1;
    EXPECT_EQ(one, sum + 100);
    int32_t expectTwo[4] = {sum + 102, sum + 103, sum + 104, sum + 105};
    EXPECT_EQ(std::memcmp(two, expectTwo, 16), 0);
    int32_t expectThree = sum + 106;
    EXPECT_EQ(std::memcmp(three, &expectThree, 3), 0);
    EXPECT_EQ(three[3], 'x') << "only the 3 bytes asked for are copied";

    // Asking for more results than the request has copies nothing.
    int32_t extra = -1;
    void* four[4] = {&extra, two, three, &extra};
    const int32_t kinds4[4] = {1, 3, 4, 1}, counts4[4] = {1, 2, 3, 1};
    EXPECT_EQ(m_cncget(seq, four, kinds4, counts4, 4), 1);
    EXPECT_EQ(extra, -1);
    writeWord(server.out, 0);
    EXPECT_EQ(server.wait(), 0);
}

TEST_F(Channel, WaitingIsBoundedAndAnnouncesOnceMore)
{
    int32_t warm = 0;
    ASSERT_EQ(m_cncset("WARM", nullptr, nullptr, nullptr, 0, &warm), 0);
    Child server([](int in, int out) { return serve(in, out, false); });
    int64_t ready = -1;
    ASSERT_TRUE(readWord(server.in, &ready));

    int32_t seq = 0;
    ASSERT_EQ(setRequest("WAIT", {nullptr}, {1}, {1}, &seq), 0);
    ASSERT_EQ(m_cncsnd(seq), 0);
    int32_t result = 0;
    void* buffers[1] = {&result};
    const int32_t kinds[1] = {1}, counts[1] = {1};
    int64_t start = nowMs();
    azerr = 0;
    EXPECT_EQ(m_cncget(seq, buffers, kinds, counts, 1), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_GE(nowMs() - start, 300) << "two rounds of 150 ms";
    int64_t first = 0, again = 0;
    ASSERT_TRUE(readWord(server.in, &first));
    ASSERT_TRUE(readWord(server.in, &again));
    EXPECT_EQ(first, seq);
    EXPECT_EQ(again, seq) << "announced a second time after the first round";

    // A flag of -1 gives up after the first round, without a new announcement.
    int32_t* u = area();
    ASSERT_NE(u, nullptr);
    int32_t seq2 = 0;
    ASSERT_EQ(setRequest("NEG", {nullptr}, {1}, {1}, &seq2), 0);
    const int32_t at = 4 + u[2] - 12;   // 8 + 2 descriptor units + 2 result units
    ASSERT_EQ(u[at], seq2);
    u[at + 3] = -1;
    start = nowMs();
    EXPECT_EQ(m_cncget(seq2, buffers, kinds, counts, 1), 1);
    int64_t elapsed = nowMs() - start;
    EXPECT_GE(elapsed, 150);
    int64_t extra = 0;
    EXPECT_FALSE(readWord(server.in, &extra, 300)) << "no announcement for a flag of -1";
    writeWord(server.out, 0);
    EXPECT_EQ(server.wait(), 0);
}

TEST_F(Channel, DamagedRequestsAreRefusedNotFollowed)
{
    const int32_t values[2] = {5, 6};
    int32_t result[2] = {-1, -1};
    void* buffers[1] = {result};
    const int32_t kinds[1] = {1}, counts[1] = {2};
    // Request at unit 4: 8 + 4 descriptor units + 2 input + 2 result = 16 units.
    struct Case { const char* what; int unit; int32_t value; };
    const Case cases[] = {
        {"length past the used part", 1, 1000},
        {"length below the fixed part", 1, 3},
        {"negative argument count", 7, -1},
        {"more descriptors than fit", 7, 5},
        {"result offset past the request", 11, 3},   // slot would be units 15-16 of a 16-unit request
        {"negative result offset", 11, -9},
        {"input size past the request", 2, 100},
    };
    for (const auto& c : cases) {
        hlwcn::cncReset();
        view_.close();
        int32_t seq = 0;
        ASSERT_EQ(setRequest("DMG", {values, nullptr}, {1, 1}, {2, 2}, &seq), 0) << c.what;
        int32_t* u = area();
        ASSERT_NE(u, nullptr);
        ASSERT_EQ(u[2], 16) << c.what;
        u[4 + 3] = 1;
        u[4 + c.unit] = c.value;
        azerr = 0;
        EXPECT_EQ(m_cncget(seq, buffers, kinds, counts, 1), 1) << c.what;
        EXPECT_EQ(azerr, 1) << c.what;
        EXPECT_EQ(result[0], -1) << c.what;
        // The next request drops the damaged tail and starts afresh.
        int32_t next = 0;
        ASSERT_EQ(setRequest("NEXT", {values}, {1}, {2}, &next), 0) << c.what;
        EXPECT_EQ(u[4], next) << c.what;
    }

    // An intact request with its slots filled is read as usual.
    hlwcn::cncReset();
    view_.close();
    int32_t seq = 0;
    ASSERT_EQ(setRequest("OK", {values, nullptr}, {1, 1}, {2, 2}, &seq), 0);
    int32_t* u = area();
    u[4 + 14] = 70;
    u[4 + 15] = 71;
    u[4 + 3] = 1;
    ASSERT_EQ(m_cncget(seq, buffers, kinds, counts, 1), 0);
    EXPECT_EQ(result[0], 70);
    EXPECT_EQ(result[1], 71);

    // A damaged header is written afresh by the next request.
    u[2] = 999999;
    int32_t after = 0;
    ASSERT_EQ(setRequest("HDR", {values}, {1}, {2}, &after), 0);
    EXPECT_EQ(u[0], 102400);
    EXPECT_EQ(u[2], 12);
    EXPECT_EQ(u[4], after);
}

TEST_F(Channel, SecondClientWaitsAndDoesNotResetTheFirst)
{
    const int32_t values[2] = {5, 6};
    int32_t seq = 0;
    ASSERT_EQ(setRequest("FIRST", {values, nullptr}, {1, 1}, {2, 2}, &seq), 0);
    int32_t* u = area();
    ASSERT_NE(u, nullptr);
    std::vector<int32_t> before(u, u + 4 + u[2]);

    Child second([&](int in, int out) {
        hlwcn::cncSetWaits(150, 150);
        int32_t s = 0;
        writeWord(out, setRequest("SECOND", {values}, {1}, {2}, &s));   // the first still waits: refused
        int64_t go = 0;
        if (!readWord(in, &go)) return 1;
        hlwcn::cncSetWaits(150, 5000);
        int rc = setRequest("SECOND", {values}, {1}, {2}, &s);
        writeWord(out, rc);
        writeWord(out, s);
        return 0;
    });
    int64_t refused = -1;
    ASSERT_TRUE(readWord(second.in, &refused));
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(std::vector<int32_t>(u, u + 4 + u[2]), before) << "the first client's requests are untouched";

    // Answer and collect: the first client lets the area go.
    u[4 + 14] = 1;
    u[4 + 3] = 1;
    int32_t out[2];
    void* buffers[1] = {out};
    const int32_t kinds[1] = {1}, counts[1] = {2};
    ASSERT_EQ(m_cncget(seq, buffers, kinds, counts, 1), 0);
    writeWord(second.out, 1);
    int64_t rc = -1, theirs = 0;
    ASSERT_TRUE(readWord(second.in, &rc));
    ASSERT_TRUE(readWord(second.in, &theirs));
    EXPECT_EQ(rc, 0);
    EXPECT_GT(theirs, seq) << "numbers continue above those left in the area";
    EXPECT_EQ(u[4], theirs);
    EXPECT_EQ(second.wait(), 0);
}

}  // namespace
