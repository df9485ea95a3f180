// Stream copies without attributes and with explicitly closed point lists.
//
// Invariants
//  - Every record is checked to lie inside its container (and the stream)
//    before a word of it is copied; a container's head and tail lie inside
//    it.
//  - Each container's destination header gets the count of the words
//    written for it when it closes; a tail is copied as it closes.
//  - The container stack belongs to the call.
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "../common/solid_internal.h"
#include "hlwaz/diag.h"
#include "solid/streamcopy.h"

namespace kv::solid::streamcopy {
namespace {

// A class: its number, head words after the header, tail words (-1: the
// rest of the record after a one-word head and one member).
struct Entry {
    // Number 0 marks a code that the routine does not handle; Copier::record ends the copy with
    // status 2 on it.
    std::uint16_t number = 0;
    std::uint8_t head = 0;
    std::int8_t tail = 0;
};

// The number picks the treatment in Copier::record: kCopy is copied whole, kAttr is dropped by
// a8zdel and copied by a8gpx1, kPlain and kPlain2 are containers without head or tail, and
// kOldText and kOldDim go through a conversion service.
constexpr std::uint16_t kCopy = 10100, kAttr = 1078, kPush = 10800, kPull = 10900, kPlain = 10400,
                        kPlain2 = 10600, kOldText = 11000, kOldDim = 11100;
constexpr std::int8_t kRestTail = -1;

// A table indexed by code minus base. It is filled during constant evaluation, so a code outside
// the table stops the build instead of writing past the array.
template <std::size_t N>
struct Codes {
    std::array<Entry, N> entries{};
    int base;
    constexpr void set(std::initializer_list<int> codes, Entry e)
    {
        for (int c : codes) entries[static_cast<std::size_t>(c - base)] = e;
    }
    constexpr void range(int from, int to, Entry e)
    {
        for (int c = from; c <= to; ++c) entries[static_cast<std::size_t>(c - base)] = e;
    }
};

// The arrays are shared in size by both routines, 0 to 219 and 10000 to 10158, while the top codes
// limit what each routine accepts.
struct Tables {
    Codes<220> d3{{}, 0};
    Codes<159> d2{{}, 10000};
    int top3, top2;  // the last code each table covers
};

constexpr Entry copyE{kCopy}, plainE{kPlain}, plain2E{kPlain2};

// Codes not named here keep number 0 and are refused. In an entry such as {1061, 6, 1}, six head
// words follow the header and one tail word ends the record.
constexpr Tables zdelTables()
{
    Tables t{};
    t.top3 = 219, t.top2 = 10154;
    auto& a = t.d3;
    a.range(1, 19, copyE), a.set({24, 40, 41}, copyE), a.range(43, 47, copyE), a.range(54, 57, copyE);
    a.range(64, 67, copyE), a.set({69}, copyE), a.range(100, 104, copyE), a.range(110, 115, copyE);
    a.range(117, 122, copyE), a.set({124, 128, 133, 135}, copyE), a.range(140, 146, copyE), a.set({149}, copyE);
    a.range(155, 158, copyE), a.range(163, 175, copyE), a.range(177, 219, copyE);
    a.set({22, 23, 26, 35, 38, 39}, plainE), a.range(48, 53, plainE), a.range(58, 60, plainE);
    a.set({63, 68, 129, 131, 139, 160, 161}, plainE);
    a.set({27, 28, 31, 32, 36, 37, 125, 126}, plain2E);
    a.range(70, 99, {kAttr}), a.set({137}, {kPush}), a.set({138}, {kPull});
    a.set({42}, {kOldText}), a.set({147, 151, 152, 153}, {kOldDim});
    a.set({20, 21, 30, 34}, {1020, 0, 8}), a.set({25}, {1025, 0, 3}), a.set({29, 33}, {1029, 0, 8});
    a.set({61}, {1061, 6, 1}), a.set({62}, {1062, 6, 0});
    a.set({105}, {1105, 0, 6}), a.set({106}, {1106, 0, 2}), a.set({107}, {1107, 0, 5}), a.set({108}, {1108, 0, 4});
    a.set({109, 176}, {1109, 0, 9}), a.set({116, 123, 127}, {1127, 0, 1});
    a.set({130, 134, 136, 150}, {1130, 1, kRestTail}), a.set({132}, {1132, 1, 3}), a.set({159}, {1159, 1, 3});
    a.set({148}, {1148, 4, 0}), a.set({154}, {1154, 6, 0}), a.set({162}, {1162, 0, 12});
    auto& b = t.d2;
    b.set({10001, 10002}, copyE), b.range(10004, 10006, copyE), b.set({10008}, copyE), b.range(10010, 10014, copyE);
    b.range(10016, 10019, copyE), b.range(10043, 10047, copyE), b.set({10054, 10055, 10100, 10104, 10114, 10115}, copyE);
    b.set({10120, 10124}, copyE), b.range(10140, 10143, copyE), b.set({10146, 10149}, copyE);
    b.set({10022, 10023, 10026, 10035, 10038, 10048, 10068, 10111, 10129, 10131, 10139}, plainE);
    b.set({10027, 10028, 10036}, plain2E);
    b.set({10042}, {kOldText}), b.set({10147, 10151, 10152, 10153}, {kOldDim});
    b.set({10029}, {2029, 0, 4}), b.set({10105, 10106}, {2105, 0, 2}), b.set({10107}, {2107, 0, 4});
    b.set({10132}, {2132, 1, 3}), b.set({10148}, {2148, 3, 0}), b.set({10154}, {2154, 4, 0});
    b.set({10116}, {1127, 0, 1}), b.set({10130, 10134, 10136, 10150}, {1130, 1, kRestTail});
    return t;
}

// Starts from the a8zdel table and overwrites single codes, so a change above also reaches a8gpx1
// unless it is overridden here. Setting a code to {} withdraws it.
constexpr Tables gpx1Tables()
{
    Tables t = zdelTables();
    t.top3 = 217, t.top2 = 10158;
    auto& a = t.d3;
    a.set({218, 219}, {});
    a.set({49, 50, 51, 68, 116}, copyE);
    a.set({8}, {10108}), a.set({9}, {10109}), a.set({14}, {10114}), a.set({15}, {10115});
    a.set({113}, {1113, 1, 0}), a.set({123}, {1123, 0, 9}), a.set({127}, {1127, 0, 1});
    a.set({114, 130, 150}, {1130, 1, kRestTail}), a.set({134}, {1134, 1, 7}), a.set({136}, {1136, 1, 7});
    a.set({153, 158}, {1153, 0, 13});
    auto& b = t.d2;
    b.set({10116}, copyE), b.set({10068}, {});
    b.set({10008}, {10108}), b.set({10014}, {10114});
    b.set({10130, 10150}, {2130, 1, kRestTail}), b.set({10134}, {2134, 1, 5}), b.set({10136}, {2136, 1, 5});
    b.set({10153, 10158}, {2153, 0, 9});
    return t;
}

constexpr Tables kZdel = zdelTables();
constexpr Tables kGpx1 = gpx1Tables();

// Negative codes, codes between the two ranges and codes above a top all give the empty entry.
Entry entryOf(const Tables& t, std::int32_t code)
{
    if (code >= 0 && code <= t.top3) return t.d3.entries[static_cast<std::size_t>(code)];
    if (code >= 10000 && code <= t.top2) return t.d2.entries[static_cast<std::size_t>(code - 10000)];
    return {};
}

bool isClosedList(std::uint16_t n) { return n == 10108 || n == 10109 || n == 10114 || n == 10115; }
// Defined by exclusion: a new number added to the tables counts as a container with head and tail
// unless it is listed here.
bool isHeadTail(std::uint16_t n)
{
    return n != 0 && n != 9900 && n != kCopy && n != kAttr && n != kPush && n != kPull && n != kPlain &&
           n != kPlain2 && n != kOldText && n != kOldDim && !isClosedList(n);
}

// While second is set, end is the end of the first member and may lie before limit.
struct Frame {
    int64_t header;  // destination index of the container's header
    int64_t end;     // source index where the current member run ends
    int64_t limit;   // source index where the members end (the tail starts)
    int32_t tail;
    bool second;     // a8gpx1: the first of two members is being walked
};

// Walks the source with pos_ and writes at w_. Nested containers are kept on a fixed stack instead
// of by recursion, and their headers are corrected once their written size is known.
class Copier {
public:
    Copier(Routine r, const double* s, int32_t words, double* d, int64_t capacity)
        : r_(r), t_(r == Routine::Zdel ? kZdel : kGpx1), s_(s), words_(words), d_(d), capacity_(capacity)
    {
    }
    int32_t run(int32_t* written);

private:
    int32_t damaged()
    {
        m_azzout(r_ == Routine::Zdel ? "a8zdel s1" : "a8gpx1 s1", s_, words_);
        return kv::fail(2);
    }
    // The room is checked before copying, so a failing call writes nothing and leaves w_ where it
    // was; the status is then 1.
    int32_t put(const double* from, int64_t n)
    {
        if (w_ + n > capacity_) return kv::fail(1);
        std::copy(from, from + n, d_ + w_);
        w_ += n;
        return 0;
    }
    // Members are checked against the innermost open container, so no record can reach into the
    // tail or beyond the container.
    int64_t limit() const { return depth_ ? stack_[depth_ - 1].limit : words_; }
    int32_t close();
    int32_t convert(const double* h, bool text);
    int32_t record();

    Routine r_;
    const Tables& t_;
    const double* s_;
    int64_t words_;
    double* d_;
    int64_t capacity_;
    int64_t pos_ = 0, w_ = 0;
    Frame stack_[kMaxNesting];
    int depth_ = 0;
};

// Closes every container whose members end at the current position; one record can end several
// levels at once, hence the loop.
int32_t Copier::close()
{
    while (depth_ > 0 && pos_ >= stack_[depth_ - 1].end) {
        Frame& f = stack_[depth_ - 1];
        if (f.second) {
            // The first member has ended: walk the one that starts here.
            f.second = false;
            if (pos_ < f.limit) {
                if (!fits(s_, f.limit, pos_)) return damaged();
                // From here end is that of the second member, and with the flag cleared the
                // container closes when it is reached.
                f.end = pos_ + recordWords(s_ + pos_);
                continue;
            }
        }
        // The tail must be written before the count is set, because it belongs to the container's
        // payload.
        if (const int32_t st = put(s_ + pos_, f.tail); st != 0) return st;
        pos_ += f.tail;
        // A header at index 10 with writing now at 25 gets a count of 14, the words after the
        // header.
        setCount(d_ + f.header, static_cast<int32_t>(w_ - f.header - 1));
        --depth_;
    }
    return 0;
}

int32_t Copier::convert(const double* h, bool text)
{
    const SolidServices& sv = services();
    // The services take a 32-bit size, so the remaining room is cut to that range.
    const int32_t room = static_cast<int32_t>(std::min<int64_t>(capacity_ - w_, INT32_MAX));
    int32_t n = 0;
    const int32_t st = quiet([&] { return text ? sv.apmcnv(h, d_ + w_, room, &n) : sv.apDimCnv(h, d_ + w_, room, &n); });
    // Statuses 1 and 2 of the service are reported as lack of room, any other failure as 7.
    if (st == 1 || st == 2) return kv::fail(1);
    if (st != 0) return kv::fail(7);
    // The reported length is checked before w_ moves, since w_ must stay within the capacity.
    if (n < 0 || n > room) return kv::fail(7);
    w_ += n;
    return 0;
}

// Handles the record at pos_. Plain records are finished here, while a container only has its
// header and head written and leaves its members to the next turns of run.
int32_t Copier::record()
{
    const double* h = s_ + pos_;
    const Entry e = entryOf(t_, codeAt(h));
    const int64_t words = recordWords(h);
    const std::uint16_t n = e.number;
    // Handled before the general length check, because the length of these records is not taken
    // from their header: a zero count means one word, otherwise the second word holds the length.
    if (n == kPush || n == kPull) {
        int64_t span = 1;
        if (countAt(h) != 0) {
            if (limit() - pos_ < 2) return damaged();
            // A length of 5 gives a span of 7 words. The sum is made in 64 bits so that a very
            // large length cannot wrap, and a negative one fails the check below.
            span = int64_t{kv::db::lowInt(h + 1)} + 2;
            if (span < 2 || span > limit() - pos_) return damaged();
        }
        if (r_ == Routine::Gpx1)
            if (const int32_t st = put(h, span); st != 0) return st;
        pos_ += span;
        return 0;
    }
    if (n == 0 || n == 9900) return kv::fail(2);
    if (!fits(s_, limit(), pos_)) return damaged();
    if (n == kCopy || (n == kAttr && r_ == Routine::Gpx1)) {
        if (const int32_t st = put(h, words); st != 0) return st;
    } else if (n == kAttr) {
        // dropped
    } else if (isClosedList(n)) {
        const int dim = is2D(codeAt(h)) ? 2 : 3;
        // Words per entry: the position and the values that follow it. Number 10114 takes 4 words
        // in 2D and 5 in 3D; number 10109 takes 6 in 3D.
        const int stride = dim + (n == 10108 ? 0 : n == 10109 ? 3 : n == 10114 ? 2 : 5);
        const int32_t count = countAt(h);
        // The header's place is kept because its count is corrected if a closing entry is added.
        const int64_t at = w_;
        if (const int32_t st = put(h, words); st != 0) return st;
        if (count >= stride) {
            const double eps = kernelEps();
            // Only the positions are compared, not the further values. An open 2D list of three
            // points, 6 words, gets its first entry again and ends with a count of 8.
            if (dist2(h + 1, h + 1 + count - stride, dim) >= eps * eps) {
                if (const int32_t st = put(h + 1, stride); st != 0) return st;
                setCount(d_ + at, count + stride);
            }
        }
    } else if (n == kOldText || n == kOldDim) {
        if (const int32_t st = convert(h, n == kOldText); st != 0) return st;
    } else {
        // A container: plain, or with a head before and a tail after its
        // members.
        int32_t head = 0;
        int64_t tail = 0;
        if (isHeadTail(n)) {
            head = e.head;
            tail = e.tail;
            if (tail == kRestTail) {
                // The member's header is the third word of the record, so three words must exist
                // before it is read.
                if (words < 3) return damaged();
                // What remains after the head word, the member's header and its payload: a count
                // of 20 with a member of 12 leaves a tail of 6.
                tail = int64_t{countAt(h)} - kv::db::highInt(h + 2) - 2;
            }
            // This keeps the start of the members at or before their limit, so an empty container
            // is valid and closes on the next turn.
            if (tail < 0 || 1 + head + tail > words) return damaged();
        }
        if (depth_ == kMaxNesting) return kv::fail(2);
        const int64_t start = pos_ + 1 + head, limitAt = pos_ + words - tail;
        bool second = false;
        int64_t end = limitAt;
        // For these classes the two members are walked one at a time, and close moves from the
        // first to the second. An empty container has no member header to read.
        if (r_ == Routine::Gpx1 && (n == kPlain2 || n == 1020 || n == 1123 || n == 1127) && start < limitAt) {
            if (!fits(s_, limitAt, start)) return damaged();
            second = true;
            end = start + recordWords(s_ + start);
        }
        // The frame takes w_ before the header is written, so it holds the header's own index.
        stack_[depth_++] = {w_, end, limitAt, static_cast<int32_t>(tail), second};
        if (const int32_t st = put(h, 1 + head); st != 0) return st;
        pos_ = start;
        return 0;
    }
    pos_ += words;
    return 0;
}

// Closing comes before the end test, so that containers ending with the stream still get their
// tail and count.
int32_t Copier::run(int32_t* written)
{
    for (;;) {
        if (const int32_t st = close(); st != 0) return st;
        if (pos_ >= words_) break;
        if (const int32_t st = record(); st != 0) return st;
    }
    if (depth_ > 0) return damaged();
    *written = static_cast<int32_t>(w_);
    // The length is set only on success; after a failure the destination may hold a partial copy.
    return 0;
}

}  // namespace

// Gives 0 for a code the routine does not handle.
std::uint16_t classOf(Routine routine, std::int32_t code)
{
    return entryOf(routine == Routine::Zdel ? kZdel : kGpx1, code).number;
}

}  // namespace kv::solid::streamcopy

using namespace kv::solid::streamcopy;

extern "C" KV_EXPORT int32_t a8zdel(const double* source, int32_t words, double* destination, int32_t* written)
{
    // The capacity is the source length, so the destination must have room for that many words; a
    // conversion that would need more ends with status 1.
    Copier copier(Routine::Zdel, source, words, destination, words);
    return copier.run(written);
}

extern "C" KV_EXPORT int32_t a8gpx1(const double* source, int32_t words, double* destination, int32_t capacity,
                                    int32_t* written)
{
    // Closing entries can make the copy longer than the source, so the caller states the room.
    Copier copier(Routine::Gpx1, source, words, destination, capacity);
    return copier.run(written);
}
