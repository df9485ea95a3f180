// Request channel, client side.
//
// Invariants
//  - Nothing is read from the area without checking it against the area:
//    the header against the capacity, each request against the used part,
//    descriptors and result slots against their request.
//  - One client at a time writes requests: it holds the writer lock from its
//    first request until none of its requests is outstanding. Another client
//    waits for the lock (bounded) instead of resetting the area under it.
//  - Sequence numbers are unique in the area: a client that takes over the
//    area continues above the highest number left in it.
//  - An area that already holds a valid header keeps its requests; only a
//    fresh or damaged area gets a new header.
//
// Client states: no area -> area mapped (first m_cncset, then for the life of
// the process); writer lock: free -> held (m_cncset) -> free (m_cncget finds
// none of this client's requests outstanding).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "hlwaz/status.h"
#include "hlwcn/channel.h"
#include "kvipc/lock.h"
#include "kvipc/mapping.h"
#include "kvipc/remote.h"
#include "kvipc/scope.h"

namespace {

constexpr char kAreaName[] = "QUORVANESHARE";
constexpr char kMessageName[] = "TOQUORVANEL";
constexpr char kServerClass[] = "DiZiruveFrame";
constexpr int32_t kCapacity = 102400;   // units
constexpr int32_t kStep = 1024;         // units committed at a time
constexpr int32_t kHeaderUnits = 4;
constexpr int32_t kRequestCode = 151;
constexpr int kPollMs = 10;

struct Client {
    kvipc::Mapping area;
    kvipc::NamedLock writer;
    int32_t lastSequence = 0;
    uint32_t message = 0;
    std::vector<int32_t> own;   // sequence numbers issued while holding the writer lock
    int32_t answerWaitMs = 300000;
    int32_t writerWaitMs = 300000;
};

Client& client()
{
    static const bool scopeFirst = (kvipc::runtimeFolder(), true);   // outlives the client
    (void)scopeFirst;
    static Client c;
    return c;
}

int32_t* units() { return reinterpret_cast<int32_t*>(client().area.data()); }

int32_t loadFlag(const int32_t* unit) { return __atomic_load_n(unit, __ATOMIC_ACQUIRE); }

int64_t nowMs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleepMs(int ms)
{
    timespec ts {0, ms * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int32_t fail() { return kv::fail(1); }

bool headerValid(const int32_t* u)
{
    return u[0] == kCapacity && u[1] >= kStep && u[1] <= kCapacity && u[1] % kStep == 0 && u[2] >= 0 &&
           u[2] <= u[1] - kHeaderUnits;
}

void writeHeader(int32_t* u)
{
    u[0] = kCapacity;
    u[1] = kStep;
    u[2] = 0;
    u[3] = 0;
}

// Units an argument takes in the data area.
int64_t dataUnits(int32_t kind, int32_t count)
{
    if (kind == 3) return 2 * int64_t{count};
    if (kind == 4) return 2 * ((int64_t{count} + 7) / 8);
    return (int64_t{count} + 1) / 2 * 2;
}

int64_t valueBytes(int32_t kind, int32_t count)
{
    if (kind == 3) return 8 * int64_t{count};
    if (kind == 4) return count;
    return 4 * int64_t{count};
}

struct Request {
    int32_t at;           // first unit
    int32_t length;       // units
    int32_t sequence;
    int32_t inputUnits;
    int32_t k;
    int32_t firstDesc;    // unit of the first descriptor
    int32_t dataStart;    // unit where the data area starts
};

// The requests of the used part, in order; stops at the first one that does
// not lie wholly inside it. *sound is false when it stopped early.
std::vector<Request> walkRequests(const int32_t* u, bool* sound = nullptr)
{
    std::vector<Request> out;
    const int32_t used = u[2];   // read once: the other side may be writing
    bool ok = used >= 0 && used <= kCapacity - kHeaderUnits;
    const int64_t end = ok ? int64_t{kHeaderUnits} + used : 0;
    int64_t p = kHeaderUnits;
    while (p < end) {
        ok = false;
        if (p + 8 > end) break;
        const int64_t length = int64_t{u[p + 1]} + 2;
        if (length < 8 || p + length > end) break;
        const int32_t k = u[p + 7];
        if (k < 0) break;
        int64_t d = p + 8;
        bool fits = true;
        for (int32_t i = 0; i < k && fits; ++i) {
            if (d + 2 > p + length) {
                fits = false;
                break;
            }
            d += u[d] == 234 ? 3 : 2;
        }
        int64_t dataStart = p + 8 + (d - (p + 8) + 1) / 2 * 2;
        if (!fits || dataStart > p + length) break;
        const int32_t input = u[p + 2];
        if (input < 0 || dataStart + input > p + length) break;
        out.push_back({static_cast<int32_t>(p), static_cast<int32_t>(length), u[p], input, k,
                       static_cast<int32_t>(p + 8), static_cast<int32_t>(dataStart)});
        p += length;
        ok = true;
    }
    if (sound) *sound = ok;
    return out;
}

bool outstanding(const int32_t* u, const Request& r)
{
    int32_t flag = loadFlag(&u[r.at + 3]);
    return flag == 0 || (flag == -1 && r.k != 0);
}

// Maps the area on first use; an area that already holds a valid header
// keeps what is in it.
bool ensureArea()
{
    Client& c = client();
    if (c.area) return true;
    kvipc::Mapping m = kvipc::Mapping::open(kAreaName, size_t{kCapacity} * 4);
    if (!m || !m.commit(0, size_t{kStep} * 4)) return false;
    auto* u = reinterpret_cast<int32_t*>(m.data());
    if (m.fresh() || !headerValid(u)) writeHeader(u);
    c.area = std::move(m);
    return true;
}

// Makes this client the area's writer, waiting for another one to finish.
bool ensureWriter()
{
    Client& c = client();
    if (c.writer) return true;
    c.writer = kvipc::NamedLock::acquire(kAreaName, c.writerWaitMs);
    if (!c.writer) return false;
    int32_t* u = units();
    if (!headerValid(u)) writeHeader(u);
    for (const Request& r : walkRequests(u)) c.lastSequence = std::max(c.lastSequence, r.sequence);
    c.own.clear();
    return true;
}

// Lets the area go once none of this client's requests is outstanding.
void releaseWriterWhenIdle()
{
    Client& c = client();
    if (!c.writer) return;
    const int32_t* u = units();
    if (!headerValid(u)) return;
    std::vector<int32_t> stillOwn;
    for (const Request& r : walkRequests(u)) {
        if (std::find(c.own.begin(), c.own.end(), r.sequence) != c.own.end() && outstanding(u, r)) {
            stillOwn.push_back(r.sequence);
        }
    }
    c.own = std::move(stillOwn);
    if (c.own.empty()) c.writer.release();
}

const Request* findRequest(const std::vector<Request>& requests, int32_t sequence)
{
    for (const Request& r : requests) {
        if (r.sequence == sequence) return &r;
    }
    return nullptr;
}

}  // namespace

extern "C" KV_EXPORT int32_t m_cncset(const char* name, const void* const* data, const int32_t* kinds,
                                      const int32_t* counts, int32_t k, int32_t* sequence)
{
    if (!name || !sequence || k < 0 || (k > 0 && (!data || !kinds || !counts))) return fail();
    int64_t descUnits = 0, dUnits = 0, inputUnits = 0;
    for (int32_t i = 0; i < k; ++i) {
        if (counts[i] < 0) return fail();
        const int64_t units = dataUnits(kinds[i], counts[i]);
        descUnits += kinds[i] == 4 ? 3 : 2;
        dUnits += units;
        if (data[i]) inputUnits += units;
        if (descUnits + dUnits > kCapacity) return fail();
    }
    const int64_t e = (descUnits + 1) / 2 * 2;
    const int64_t length = 8 + e + dUnits;

    if (!ensureArea() || !ensureWriter()) return fail();
    Client& c = client();
    int32_t* u = units();
    if (!headerValid(u)) writeHeader(u);

    // Reuse the request part from the start once nothing in it is waiting;
    // a damaged tail is dropped.
    bool sound = true;
    std::vector<Request> requests = walkRequests(u, &sound);
    if (!sound) u[2] = requests.empty() ? 0 : requests.back().at + requests.back().length - kHeaderUnits;
    if (std::none_of(requests.begin(), requests.end(), [&](const Request& r) { return outstanding(u, r); })) {
        u[2] = 0;
    }

    const int64_t needed = kHeaderUnits + int64_t{u[2]} + length;
    if (needed > kCapacity) return fail();
    if (needed > u[1]) {
        const int64_t more = std::min<int64_t>((needed - u[1]) / kStep * kStep + kStep, kCapacity - u[1]);
        if (!c.area.commit(size_t(u[1]) * 4, size_t(more) * 4)) return fail();
        u[1] += static_cast<int32_t>(more);
    }

    const int32_t at = kHeaderUnits + u[2];
    std::memset(&u[at], 0, size_t(length) * 4);
    const int32_t seq = ++c.lastSequence;
    u[at] = seq;
    u[at + 1] = static_cast<int32_t>(length - 2);
    u[at + 2] = static_cast<int32_t>(inputUnits);
    u[at + 3] = 0;
    u[at + 4] = kRequestCode;
    char label[8];
    std::memset(label, ' ', sizeof label);
    std::memcpy(label, name, std::min<size_t>(std::strlen(name), sizeof label));
    std::memcpy(&u[at + 5], label, sizeof label);
    u[at + 7] = k;
    u[2] += static_cast<int32_t>(length);

    int32_t desc = at + 8;
    const int32_t dataStart = static_cast<int32_t>(at + 8 + e);
    int64_t inputPos = 0, resultPos = inputUnits;
    auto* bytes = reinterpret_cast<unsigned char*>(u);
    for (int32_t i = 0; i < k; ++i) {
        const int64_t units = dataUnits(kinds[i], counts[i]);
        int64_t offset;
        if (data[i]) {
            offset = inputPos;
            std::memcpy(bytes + (dataStart + offset) * 4, data[i], size_t(valueBytes(kinds[i], counts[i])));
            inputPos += units;
        } else {
            offset = resultPos;
            resultPos += units;
        }
        u[desc] = static_cast<int32_t>(static_cast<uint32_t>(kinds[i]) + 230u);
        u[desc + 1] = static_cast<int32_t>(offset);
        if (kinds[i] == 4) u[desc + 2] = counts[i];
        desc += kinds[i] == 4 ? 3 : 2;
    }
    c.own.push_back(seq);
    *sequence = seq;
    return 0;
}

extern "C" KV_EXPORT int32_t m_cncsnd(int32_t sequence)
{
    kvipc::WindowRef server = kvipc::findWindow(kServerClass);
    if (!server) return fail();
    Client& c = client();
    if (c.message == 0) c.message = kvipc::registerMessage(kMessageName);
    if (c.message == 0) return fail();
    kvipc::Outgoing note;
    note.message = c.message;
    note.wParam = static_cast<uint64_t>(int64_t{sequence});
    note.lParam = 0;
    (void)kvipc::postMessage(server, note);   // like a post, its outcome is not awaited
    return 0;
}

extern "C" KV_EXPORT int32_t m_cncget(int32_t sequence, void* const* buffers, const int32_t* kinds,
                                      const int32_t* counts, int32_t n)
{
    Client& c = client();
    if (!c.area || n < 0 || (n > 0 && (!buffers || !kinds || !counts))) return fail();
    int32_t* u = units();
    if (!headerValid(u)) return fail();
    int32_t at = 0;
    {
        const std::vector<Request> before = walkRequests(u);
        const Request* found = findRequest(before, sequence);
        if (!found) return fail();
        at = found->at;
    }

    // Wait for the reply flag, each round bounded in time.
    bool announcedAgain = false;
    int64_t start = nowMs();
    for (;;) {
        const int32_t flag = loadFlag(&u[at + 3]);
        if (flag == 1) break;
        if (nowMs() - start > c.answerWaitMs) {
            if (flag != 0 || announcedAgain) return fail();
            if (m_cncsnd(sequence) != 0) return fail();
            announcedAgain = true;
            start = nowMs();
        }
        sleepMs(kPollMs);
    }

    // The serving side may have written anywhere meanwhile: check again.
    if (!headerValid(u)) return fail();
    std::vector<Request> requests = walkRequests(u);
    const Request* r = findRequest(requests, sequence);
    if (!r || r->at != at) return fail();

    struct Copy { const unsigned char* from; void* to; size_t bytes; };
    std::vector<Copy> copies;
    const auto* area = reinterpret_cast<const unsigned char*>(u);
    const int64_t requestEnd = int64_t{r->at} + r->length;   // units
    int32_t desc = r->firstDesc;
    int32_t index = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (counts[i] < 0) return fail();
        const int64_t bytes = valueBytes(kinds[i], counts[i]);
        while (index < r->k && desc + 2 <= requestEnd && u[desc + 1] < r->inputUnits) {
            desc += u[desc] == 234 ? 3 : 2;
            ++index;
        }
        // More results asked for than the request has, or descriptors changed under us.
        if (index >= r->k || desc + 2 > requestEnd) return fail();
        const int64_t offset = u[desc + 1];
        const int64_t from = (int64_t{r->dataStart} + offset) * 4;
        if (offset < 0 || from + bytes > requestEnd * 4) return fail();
        copies.push_back({area + from, buffers[i], size_t(bytes)});
        desc += u[desc] == 234 ? 3 : 2;
        ++index;
    }
    for (const Copy& cp : copies) {
        if (cp.bytes) std::memcpy(cp.to, cp.from, cp.bytes);
    }
    releaseWriterWhenIdle();
    return 0;
}

namespace hlwcn {

KV_EXPORT void cncSetWaits(int32_t answerMs, int32_t writerMs)
{
    client().answerWaitMs = std::max(answerMs, 0);
    client().writerWaitMs = std::max(writerMs, 0);
}

KV_EXPORT void cncReset()
{
    Client& c = client();
    c.writer.release();
    c.area.close();
    c.lastSequence = 0;
    c.message = 0;
    c.own.clear();
}

}  // namespace hlwcn
