// The Boolean driver: classification, pairing, the engine dispatch and the
// assembly of the output.
//
// Invariants
//  - Option 1, the hatch mode, avSeparateSwitch, the tolerance and the
//    attribute stack are as on entry on every exit; avCurrentOp is left set.
//  - Nothing is written through *written on failure; the output is not
//    written at all when it overlaps a figure.
//  - Every stream read is bounds-checked: a damaged figure is refused with a
//    status, never walked past its end.
#include "booleans/driver.h"

#include "booleans/engines.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "db/attrstack.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/loopclean.h"
#include "solid/solidtables.h"

extern "C" {
// Guards holds this at 1 while avoprt runs and then puts back the value found on entry.
KV_EXPORT int32_t avSeparateSwitch = 0;
}

namespace kv::booleans::driver {
namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::intPair;
using kv::db::lowInt;
using kv::db::makeHeader;
using kv::db::setHeaderCount;

// Limits how deeply containers may nest, both while hatchings are expanded and while the output is
// assembled. Opening an eleventh inside ten open ones gives status 2.
constexpr int32_t kMaxContainers = 10;
constexpr int32_t kSaveWords = 2000;
// Never more doubles than the work buffer holds.
constexpr int64_t kMaxArea = 20480000;

constexpr avEngines kOwnEngines{avtdso, avtdop2D, avtdop, avtdmo};
// One table shared by the whole process. runEngine reads it at every call, so a replacement made
// through avSetEngines applies from the next engine call on.
avEngines engines = kOwnEngines;

int32_t kindOf(const double* h)
{
    // A 2D element carries its 3D code plus 10000, so 10025 and 25 are both kind 25. Tests on the
    // kind thus cover both forms, and is2D tells them apart.
    const int32_t c = headerCode16(h);
    return c >= 10000 ? c - 10000 : c;
}
bool is2D(const double* h) { return headerCode16(h) >= 10000; }
bool isHatching(int32_t k) { return k == 130 || k == 134 || k == 136 || k == 150; }
bool isFace(int32_t k) { return k == 25 || k == 26; }

// The class of an element; codes beyond the table other than 213 take no part.
int32_t classOf(const double* h)
{
    const int32_t k = kindOf(h);
    if (k == 213) return 2;
    if (k < 0 || k >= static_cast<int32_t>(avClassTable.size())) return 0;
    return avClassTable[static_cast<size_t>(k)];
}

// Words of the element at pos, or -1 when it runs past end.
int64_t wordsAt(const double* s, int64_t end, int64_t pos)
{
    // The length is compared with the room that is left, so a count larger than the stream is
    // refused before the element is touched. A header with count 0 is one word long.
    if (pos < 0 || pos >= end) return -1;
    const int32_t n = headerCount(s + pos);
    if (n < 0 || n + int64_t{1} > end - pos) return -1;
    return n + int64_t{1};
}

// The words a push or pull takes: with its enclosed words when its count is 1.
int64_t bracketWords(const double* s, int64_t end, int64_t pos)
{
    // With count 1, the low half of the next word gives the enclosed doubles: 3 enclosed make 5
    // words with the header and that word. With another count the walk moves past the header
    // alone.
    if (wordsAt(s, end, pos) < 0) return -1;
    if (headerCount(s + pos) != 1) return 1;
    const int32_t m = lowInt(s + pos + 1);
    if (m < 0 || m + int64_t{2} > end - pos) return -1;
    return m + int64_t{2};
}

bool isBracket(int32_t k) { return k == 137 || k == 138; }
bool isAttribute(int32_t k) { return k >= 70 && k <= 99; }

// The direction byte of a text: the second byte of its second payload word.
int32_t textDirection(const double* h) { return static_cast<unsigned char>(reinterpret_cast<const char*>(h + 2)[1]); }

int32_t clampStatus(int64_t s)
{
    constexpr int64_t kMax = 2147483006;
    return static_cast<int32_t>(std::min(s, kMax));
}

bool overlaps(const double* out, int64_t capacity, const double* f, int64_t n)
{
    // Both ranges are half open, so an output that ends exactly where a figure begins does not
    // overlap it. The addresses are compared as integers because ordering pointers into different
    // arrays is not defined by the language.
    if (!out || !f || capacity <= 0 || n <= 0) return false;
    const auto o0 = reinterpret_cast<uintptr_t>(out), o1 = reinterpret_cast<uintptr_t>(out + capacity);
    const auto f0 = reinterpret_cast<uintptr_t>(f), f1 = reinterpret_cast<uintptr_t>(f + n);
    return o0 < f1 && f0 < o1;
}

// A grown area of doubles; refused past the work buffer's size.
bool growTo(std::vector<double>& v, int64_t n)
{
    // The vector is enlarged when needed and not shrunk, and its contents are kept. Enlarging may
    // move the storage, so a pointer taken from data() before the call must be taken again after
    // it.
    if (n > kMaxArea) return false;
    try {
        if (static_cast<int64_t>(v.size()) < n) v.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Everything the driver changes, put back on every exit.
class Guards {
public:
    Guards(int32_t op)
    {
        // The values on entry are all read before the first one is changed. Option 1 and
        // avSeparateSwitch are then set to 1 for the run, while the hatch mode and tolerance are
        // just remembered because later steps may alter them.
        agGetIntOption(1, &option1_);
        hatchMode_ = agHatchMode;
        separate_ = avSeparateSwitch;
        m_a6z7eg(&eps_);
        agSetIntOption(1, 1);
        avSeparateSwitch = 1;
        avCurrentOp = op;
    }
    ~Guards()
    {
        agSetIntOption(1, option1_);
        agHatchMode = hatchMode_;
        avSeparateSwitch = separate_;
        m_a6z7es(eps_);
    }
    // A copy would put the saved values back a second time, at the end of its own life.
    Guards(const Guards&) = delete;
    Guards& operator=(const Guards&) = delete;

private:
    int32_t option1_ = 0, hatchMode_ = 0, separate_ = 0;
    double eps_ = 0;
};

// The attribute stack saved and emptied, put back on exit.
class AttrScope {
public:
    // 0; 2 no save area; 3 the stack does not fit in it.
    int32_t begin()
    {
        if (m_adgwbi(kSaveWords, &buf_) != 0) return 2;
        if (a7AttrSave(buf_, kSaveWords, &n_) != 0) return 3;
        // Set only once the save has succeeded. If begin fails earlier, the destructor leaves the
        // stack as it is instead of restoring from an area that holds nothing.
        saved_ = true;
        a7AttrReset();
        return 0;
    }
    ~AttrScope()
    {
        if (saved_) a7AttrRestore(buf_, n_);
    }

private:
    int32_t* buf_ = nullptr;
    int32_t n_ = 0;
    bool saved_ = false;
};

// The expansion of figure 1's hatchings that are not over a face (steps 3, 4).
struct Expanded {
    std::vector<double> words;
    int32_t status = 0;
};

bool needsExpansion(const double* s, int64_t n)
{
    for (int64_t pos = 0; pos < n;) {
        const int64_t w = wordsAt(s, n, pos);
        if (w < 0) return false;  // the classification refuses the damage
        const int32_t k = kindOf(s + pos);
        // A kind 35 container is entered by stepping over its header alone, so hatchings nested in
        // it are found too.
        if (k == 35) {
            ++pos;
            continue;
        }
        if (isHatching(k)) {
            // A hatching holds its header, one word and then the inner element, so the inner
            // header is at offset 2 and fewer than 3 words leave no room for it. The same test in
            // expandHatchings decides what gets expanded, and the two must stay alike.
            if (w < 3 || wordsAt(s, n, pos + 2) < 0 || !isFace(kindOf(s + pos + 2))) return true;
        }
        pos += w;
    }
    return false;
}

int32_t expandHatchings(const double* s, int64_t n, std::vector<double>& out, int64_t& length)
{
    const int32_t keepMode = agHatchMode;
    agHatchMode = 2;
    // The local destructor puts the hatch mode back on each return below and also when a vector
    // throws bad_alloc.
    struct Restore {
        int32_t m;
        ~Restore() { agHatchMode = m; }
    } restore{keepMode};
    int64_t room = n + 20000;
    if (!growTo(out, room)) return 2;
    int64_t at = 0;
    struct Open {
        int64_t header, end;
    };
    std::vector<Open> open;
    // Expansion changes the length of what a container holds, so its header is copied first and
    // its count is set once the walk passes its end in the source. A header at 10 with the output
    // at 25 gets count 14. Inner containers lie on top of the list and close first.
    const auto closeUpTo = [&](int64_t pos) {
        while (!open.empty() && pos >= open.back().end) {
            setHeaderCount(out.data() + open.back().header, static_cast<int32_t>(at - open.back().header - 1));
            open.pop_back();
        }
    };
    for (int64_t pos = 0; pos < n;) {
        closeUpTo(pos);
        const int64_t w = wordsAt(s, n, pos);
        if (w < 0) return 4;
        const int32_t k = kindOf(s + pos);
        if (k == 35) {
            if (static_cast<int32_t>(open.size()) >= kMaxContainers) return 2;
            if (at + 1 > room && !growTo(out, room += 20000)) return 2;
            out[size_t(at)] = s[pos];
            open.push_back({at, pos + w});
            ++at, ++pos;
            continue;
        }
        if (isHatching(k) && !(w >= 3 && wordsAt(s, n, pos + 2) >= 0 && isFace(kindOf(s + pos + 2)))) {
            // Status 1 from agExpand asks for more room: the area grows by 20000 and the same
            // hatching is tried again. Because at has not moved, the next try overwrites what the
            // last one left. Other failures end the expansion with 7.
            for (;;) {
                int32_t got = 0;
                const int64_t free = room - at;
                const int32_t st = agExpand(s + pos, static_cast<int32_t>(w), out.data() + at,
                                            static_cast<int32_t>(std::min<int64_t>(free, INT32_MAX)), &got);
                if (st == 0) {
                    at += std::clamp<int64_t>(got, 0, free);
                    break;
                }
                if (st != 1) return 7;
                if (!growTo(out, room += 20000)) return 2;
            }
        } else {
            if (at + w > room) {
                room = at + w + 20000;
                if (!growTo(out, room)) return 2;
            }
            std::memcpy(out.data() + at, s + pos, size_t(w) * 8);
            at += w;
        }
        pos += w;
    }
    // No position follows the last element, so the largest value closes the containers that are
    // still open.
    closeUpTo(std::numeric_limits<int64_t>::max());
    length = at;
    return 0;
}

// A context record's words (push header, its word, m attribute words).
int64_t contextWords(const double* c) { return c ? int64_t{lowInt(c + 1)} + 2 : 0; }

bool hasTexture(const double* c)
{
    if (!c) return false;
    const int64_t n = contextWords(c);
    // Starts behind the push header and its word. The first record of kind 82, 83 or 84 settles
    // the answer, and a damaged record ends the search with false.
    for (int64_t p = 2; p < n;) {
        const int64_t w = wordsAt(c, n, p);
        if (w < 0) return false;
        const int32_t k = kindOf(c + p);
        if (k == 82 || k == 83 || k == 84) return true;
        p += w;
    }
    return false;
}

// Pushes a context record and writes the pull record that undoes it when
// popped: into `pull` (appended). 0; 5 the stack refused.
int32_t pushContext(const double* c)
{
    const int64_t n = contextWords(c);
    return a7AttrPush(reinterpret_cast<const int32_t*>(c), static_cast<int32_t>(2 * n)) == 0 ? 0 : 5;
}
int32_t popInto(std::vector<double>& pull)
{
    // The stack hands back 32-bit words, which are packed behind a pull header and its count word.
    // With 5 words got, w is 3 and the record is 5 doubles long; the zero fill from assign covers
    // the odd half.
    std::vector<int32_t> records(2 * kSaveWords + 8);
    int32_t got = 0;
    if (a7AttrPop(records.data(), static_cast<int32_t>(records.size()), &got) != 0) return 5;
    const int32_t w = (got + 1) / 2;
    pull.assign(size_t(w) + 2, 0.0);
    pull[0] = makeHeader(kv::db::ElementCodeTable::AttrPull, 1);
    pull[1] = intPair(w, 0);
    std::memcpy(pull.data() + 2, records.data(), size_t(got) * 4);
    return 0;
}

class Driver {
public:
    Driver(int32_t op, const double* a, int32_t na, const double* b, int32_t nb, double* out, int32_t capacity)
        : op_(op), a_(a), na_(na), b_(b), nb_(nb), out_(out), capacity_(capacity)
    {
    }
    int32_t run(int32_t* written);

private:
    // The pointer at refers into the input streams or into expanded_, and context into
    // contextStore_ or null, so those areas must not be resized once the entries are in use. A
    // union sets cleared when the entry has been merged into an earlier one.
    struct Entry {
        const double* at;
        int8_t cls;
        int8_t figure;
        bool cleared;
        const double* context;
    };
    // The header is an index into the output, while end is an address in the input figure. The
    // container is finished when the walk over the entries reaches that address.
    struct Container {
        int64_t header;
        int8_t figure;
        const double* end;
    };

    int32_t classify();
    int32_t contexts();
    int32_t handleOuter(size_t i);
    int32_t runEngine(const Entry& e1, const double* p1, int64_t n1, const Entry& e2, const double* p2, int64_t n2,
                      int64_t at, int32_t* got);
    int32_t write(const double* w, int64_t n);
    int32_t writeRun(const Entry& e, const double* run, int64_t n, int32_t eff);
    int32_t writeHatchings(const Entry& e, const double* run, int64_t n);
    int32_t tidyUnion(int64_t& runLen);
    void closeContainers(const double* at, bool all);
    void gatherApart();

    int32_t op_;
    const double* a_;
    int64_t na_;
    const double* b_;
    int64_t nb_;
    double* out_;
    int64_t capacity_;
    int64_t written_ = 0;
    std::vector<double> expanded_;
    std::vector<Entry> entries_;
    size_t count1_ = 0;
    std::vector<double> contextStore_;
    std::vector<double> result_, buf1_, buf2_;
    std::vector<Container> open_;
    // Set when an engine run succeeds. If it is still false at the end, run returns -10 rather
    // than an output that equals the input.
    bool changedAny_ = false;
    // Figure 2's solids that lie apart from each other, taken away in one
    // engine run as one stream: leader_ stands for them all, and the rest
    // are marked in inApart_.
    bool apartGathered_ = false;
    size_t leader_ = 0;
    std::vector<bool> inApart_;
    std::vector<double> apart_;
};

// Taking n solids away one by one costs n runs over a figure that gains
// their holes, n squared in all; taken away together they cost one run.
// Only solids whose boxes lie more than the tolerance apart from every other
// solid of figure 2 join, so the result is the same: nothing of one reaches
// another.
void Driver::gatherApart()
{
    // Set before the work starts, so that the early returns below count as done too. They leave
    // inApart_ all false, and the solids are then taken away one by one.
    apartGathered_ = true;
    inApart_.assign(entries_.size(), false);
    struct Boxed {
        size_t entry;
        double box[6];
    };
    std::vector<Boxed> boxes;
    for (size_t j = count1_; j < entries_.size(); ++j) {
        const Entry& e = entries_[j];
        if (e.cls != 3 || is2D(e.at)) continue;
        Boxed b{j, {}};
        const int32_t saved = azerr;
        const int32_t st = agBoxElements3(e.at, headerCount(e.at) + 1, b.box, 0);
        azerr = saved;
        // The negated comparison also turns away a box with a NaN in its x range. A solid without
        // a usable box stays out of the group and is taken away on its own, so azerr is put back
        // above.
        if (st != 0 || !(b.box[0] <= b.box[3])) continue;
        boxes.push_back(b);
    }
    if (boxes.size() < 2) return;
    double e = 0;
    m_a6z7eg(&e);
    const double gap = 10 * std::max(e, 0.0);
    // Sorting by the lower x lets the sweep stop at the first box that begins beyond the current
    // one's upper x plus the gap. With a box ending at 5 and a gap of 0.01, one that starts at
    // 5.02 ends the inner loop.
    std::sort(boxes.begin(), boxes.end(), [](const Boxed& a, const Boxed& b) { return a.box[0] < b.box[0]; });
    std::vector<bool> meets(boxes.size(), false);
    // An x sweep: only boxes whose x spans overlap are compared.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t k = i + 1; k < boxes.size() && boxes[k].box[0] <= boxes[i].box[3] + gap; ++k) {
            const double *a = boxes[i].box, *b = boxes[k].box;
            bool apart = false;
            for (int c = 0; c < 3 && !apart; ++c) apart = a[c] > b[c + 3] + gap || b[c] > a[c + 3] + gap;
            // Both boxes of a close pair lose their place, since neither is apart from the other.
            // One axis with a clear gap is enough to keep a pair.
            if (!apart) meets[i] = meets[k] = true;
        }
    std::vector<size_t> members;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (!meets[i]) members.push_back(boxes[i].entry);
    if (members.size() < 2) return;
    // Back to entry order after the sort by x. The leader is then the lowest index, and
    // handleOuter passes over the other members and uses the gathered stream when it reaches the
    // leader.
    std::sort(members.begin(), members.end());
    int64_t words = 0;
    for (const size_t j : members) words += headerCount(entries_[j].at) + int64_t{1};
    if (!growTo(apart_, words)) return;
    int64_t at = 0;
    for (const size_t j : members) {
        const int64_t w = headerCount(entries_[j].at) + int64_t{1};
        std::memcpy(apart_.data() + at, entries_[j].at, size_t(w) * 8);
        at += w;
        inApart_[j] = true;
    }
    leader_ = members.front();
}

int32_t Driver::classify()
{
    const auto one = [&](int32_t flag, const double* s, int64_t n, int8_t figure) -> int32_t {
        int32_t cap = 1000, count = 0;
        std::vector<const double*> addr;
        std::vector<int8_t> cls;
        // Status 1 means the arrays were too small, and the whole stream is classified again with
        // 1000 more places. A figure of 2500 elements takes three passes, with 1000, 2000 and
        // 3000. Entries are added after the loop, so no pass leaves duplicates.
        for (;;) {
            addr.resize(size_t(cap));
            cls.resize(size_t(cap));
            const int32_t st =
                avClassifyElements(flag, s, static_cast<int32_t>(n), addr.data(), cls.data(), cap, &count);
            if (st == 0) break;
            if (st != 1) return 4;
            cap += 1000;
        }
        for (int32_t i = 0; i < count; ++i) {
            const double* h = addr[size_t(i)];
            entries_.push_back({h, cls[size_t(i)], figure, false, nullptr});
        }
        return 0;
    };
    // The flag admits class 5 hatchings, and it is set just for figure 1 of operation 2. Figure
    // 1's entries must go in first, because count1_ marks where figure 2's begin.
    if (const int32_t st = one(op_ == 2 ? 1 : 0, a_, na_, 1); st != 0) return st;
    count1_ = entries_.size();
    if (const int32_t st = one(0, b_, nb_, 2); st != 0) return st;
    if (count1_ == 0 || entries_.size() == count1_) return -11;
    if (op_ == 4) {
        int32_t plain = 0;
        // Containers do not count here. Operation 4 takes a single element from figure 2, and a
        // second one is refused with -13.
        for (size_t i = count1_; i < entries_.size(); ++i) plain += entries_[i].cls != 6;
        if (plain > 1) return -13;
    }
    return 0;
}

int32_t Driver::contexts()
{
    // Starts with 200 doubles for each entry. When status 2 reports too little room, both figures
    // are done again from the start of the store, since growing it may have moved the records that
    // the first figure's pointers refer to.
    int64_t room = int64_t{200} * static_cast<int64_t>(entries_.size());
    for (;;) {
        if (!growTo(contextStore_, room)) return 2;
        int64_t used = 0;
        int32_t st = 0;
        for (int fig = 1; fig <= 2 && st == 0; ++fig) {
            const size_t from = fig == 1 ? 0 : count1_, to = fig == 1 ? count1_ : entries_.size();
            std::vector<const double*> wanted, got(to - from);
            for (size_t i = from; i < to; ++i) wanted.push_back(entries_[i].at);
            int32_t u = 0;
            st = a8atgtTwin(0, fig == 1 ? a_ : b_, static_cast<int32_t>(fig == 1 ? na_ : nb_), wanted.data(),
                            got.data(), static_cast<int32_t>(wanted.size()), contextStore_.data() + used,
                            static_cast<int32_t>(std::min<int64_t>(room - used, INT32_MAX)), &u);
            if (st == 0) {
                for (size_t i = from; i < to; ++i) entries_[i].context = got[i - from];
                used += u;
            }
        }
        if (st == 0) return 0;
        if (st != 2) return 4;
        room += 2000;
    }
}

int32_t Driver::write(const double* w, int64_t n)
{
    if (n <= 0) return 0;
    // The room is checked for the whole block, so a refused write leaves no partial record behind.
    if (n > capacity_ - written_) return 1;
    std::memmove(out_ + written_, w, size_t(n) * 8);
    written_ += n;
    return 0;
}

void Driver::closeContainers(const double* at, bool all)
{
    while (!open_.empty()) {
        const Container& c = open_.back();
        if (!all && at < c.end) break;
        // The count is known only now, as the content may have grown, shrunk or vanished. When
        // nothing follows a one-word header, written_ goes back to the header's place and the next
        // write covers it.
        const int64_t words = written_ - c.header - 1;
        if (words <= 0) written_ = c.header;  // an empty container is removed
        else setHeaderCount(out_ + c.header, static_cast<int32_t>(words));
        open_.pop_back();
    }
}

int32_t Driver::runEngine(const Entry& e1, const double* p1, int64_t n1, const Entry& e2, const double* p2, int64_t n2,
                          int64_t at, int32_t* got)
{
    // A hatching is handled as class 2, its inner face. A class 1 operand goes first to avtdso
    // whichever side it came from; otherwise two 2D operands go to avtdop2D and equal classes to
    // avtdop. For mixed classes avtdmo gets the class 2 operand first, except that operation 4
    // sends them to avtdop.
    const int32_t c1 = e1.cls == 5 ? 2 : e1.cls, c2 = e2.cls;
    for (;;) {
        const int64_t room64 = static_cast<int64_t>(result_.size()) - at;
        const int32_t room = static_cast<int32_t>(std::clamp<int64_t>(room64, 0, INT32_MAX));
        double* out = result_.data() + at;
        const int32_t i1 = static_cast<int32_t>(n1), i2 = static_cast<int32_t>(n2);
        int32_t w = 0, st;
        if (c1 == 1) st = engines.avtdso(p1, i1, c2, p2, i2, out, room, &w);
        else if (c2 == 1) st = engines.avtdso(p2, i2, c1, p1, i1, out, room, &w);
        else if (is2D(e1.at) && is2D(e2.at)) st = engines.avtdop2D(p1, i1, p2, i2, out, room, &w);
        else if (c1 == c2) st = engines.avtdop(c1, p1, i1, c2, p2, i2, out, room, &w);
        else if (c1 == 2) st = engines.avtdmo(p1, i1, p2, i2, out, room, &w);
        else if (op_ == 4) st = engines.avtdop(3, p1, i1, 2, p2, i2, out, room, &w);
        else st = engines.avtdmo(p2, i2, p1, i1, out, room, &w);
        if (st == 1) {
            // The engine lacked room. A buffer written from its start is doubled, and otherwise it
            // grows by figure 1's length. The loop then takes the output pointer again, as growing
            // may have moved it.
            const int64_t step = at == 0 ? static_cast<int64_t>(result_.size()) : std::max<int64_t>(na_, 1);
            if (!growTo(result_, static_cast<int64_t>(result_.size()) + step)) return 2;
            continue;
        }
        if (st == 0) *got = std::clamp(w, 0, room);
        return st;
    }
}

int32_t Driver::writeHatchings(const Entry& e, const double* run, int64_t n)
{
    const double* h = e.at;
    // The hatching is its header, one word, the inner face and a tail. With a count of 20 and an
    // inner face of 15 words, the tail is 4 words long. The tail is repeated behind each face
    // written below.
    const int64_t inner = headerCount(h + 2) + int64_t{1};
    const int64_t trailing = std::max<int64_t>(headerCount(h) - inner - 1, 0);
    const double* tail = h + 2 + inner;
    int64_t p = 0;
    const auto record = [&](int64_t q) { return isAttribute(kindOf(run + q)) || isBracket(kindOf(run + q)); };
    const auto span = [&](int64_t q) {
        return isBracket(kindOf(run + q)) ? bracketWords(run, n, q) : wordsAt(run, n, q);
    };
    // Attribute records and brackets in front of the first face are copied as they are, outside
    // the new hatchings. Those that follow the faces are copied by the last write.
    for (int64_t w; p < n && record(p) && (w = span(p)) > 0; p += w)
        if (const int32_t st = write(run + p, w); st != 0) return st;
    const auto wrap = [&](const double* el, int64_t w) -> int32_t {
        const double head[2] = {makeHeader(headerCode16(h), static_cast<int32_t>(w + trailing + 1)), h[1]};
        // The room for all the parts is tested at once, so the first two writes cannot fail and
        // their statuses need no check.
        if (2 + w + trailing > capacity_ - written_) return 1;
        write(head, 2);
        write(el, w);
        return write(tail, trailing);
    };
    while (p < n && !record(p)) {
        const int64_t w = wordsAt(run, n, p);
        if (w < 0) return 3;
        // A result of kind 38 holds several faces. It is opened here and each member gets its own
        // hatching, as a hatching encloses one face.
        if (kindOf(run + p) == 38) {
            for (int64_t q = p + 1; q < p + w;) {
                const int64_t f = wordsAt(run, p + w, q);
                if (f < 0) return 3;
                if (const int32_t st = wrap(run + q, f); st != 0) return st;
                q += f;
            }
        } else if (const int32_t st = wrap(run + p, w); st != 0) {
            return st;
        }
        p += w;
    }
    return write(run + p, n - p);
}

int32_t Driver::writeRun(const Entry& e, const double* run, int64_t n, int32_t eff)
{
    if (n <= 0) return 0;
    // With eff 1 the run already carries its context inside it, so adding the brackets again would
    // double them. A class 5 run goes on even without a context, because its faces still need
    // their hatching.
    if (eff == 1 || (!e.context && e.cls != 5)) return write(run, n);
    if (e.context) {
        if (const int32_t st = write(e.context, contextWords(e.context)); st != 0) return st;
        if (pushContext(e.context) != 0) return 5;
    }
    int32_t st = e.cls == 5 ? writeHatchings(e, run, n) : write(run, n);
    // The pop is done even after a failed write, so that the stack is level again. Its records
    // form the pull that closes the context written in front of the run.
    if (e.context) {
        std::vector<double> pull;
        if (popInto(pull) != 0) return 1;
        if (st == 0) st = write(pull.data(), static_cast<int64_t>(pull.size()));
    }
    return st;
}

int32_t Driver::tidyUnion(int64_t& runLen)
{
    for (int64_t p = 0; p < runLen;) {
        const int64_t w = wordsAt(result_.data(), runLen, p);
        if (w < 0) return 3;
        if (headerCode16(result_.data() + p) != 38) {
            p += w;
            continue;
        }
        int64_t end = p + w;
        for (int64_t q = p + 1; q < end;) {
            double* f = result_.data() + q;
            const int64_t fw = wordsAt(result_.data(), end, q);
            if (fw < 0) return 3;
            const int32_t k = kindOf(f);
            if ((k == 25 || k == 26) && fw >= 2) {
                const int64_t values = std::clamp<int64_t>(kv::db::highInt(f + 1), 0, fw - 2);
                const int64_t recordLen = values + 1;
                // The space behind the run serves as scratch for the cleaned record. Since growTo
                // may move the buffer, f is taken again below before it is used.
                const int64_t freeAt = std::max<int64_t>(runLen, end);
                if (!growTo(result_, freeAt + recordLen + 1000)) return 2;
                f = result_.data() + q;
                int32_t m = 0;
                const int32_t room = static_cast<int32_t>(static_cast<int64_t>(result_.size()) - freeAt);
                if (a8gtlxEntry(f + 1, static_cast<int32_t>(recordLen), result_.data() + freeAt, room, &m) != 0)
                    return 3;
                // The cleaned record replaces the old one when it is not longer. If 12 words
                // become 9, the rest of the run moves down by 3, and the face's count, runLen and
                // end shrink by the same 3. A longer or empty result leaves the face as it was.
                if (m > 0 && m <= recordLen) {
                    const int64_t cut = recordLen - m;
                    std::memcpy(f + 1, result_.data() + freeAt, size_t(m) * 8);
                    std::memmove(f + 1 + m, f + 1 + recordLen, size_t(runLen - (q + 1 + recordLen)) * 8);
                    setHeaderCount(f, static_cast<int32_t>(fw - 1 - cut));
                    runLen -= cut;
                    end -= cut;
                    q += fw - cut;
                    continue;
                }
            }
            q += fw;
        }
        setHeaderCount(result_.data() + p, static_cast<int32_t>(end - p - 1));
        // The result is written over its own input. If a8mnrm refuses it, the header is built
        // again as a set with the present count, and the union goes on.
        if (a8mnrm(result_.data() + p, static_cast<int32_t>(end - p), result_.data() + p) != 0)
            result_[size_t(p)] = kv::db::makeHeaderKeepingTag(result_.data() + p, kv::db::ElementCodeTable::Set,
                                                              static_cast<int32_t>(end - p - 1));
        p = end;
    }
    return 0;
}

int32_t Driver::handleOuter(size_t i)
{
    Entry& e1 = entries_[i];
    const bool uni = op_ == 1;
    int32_t eff = op_;
    // An eff of 1 makes the context part of the run, so the engine sees the attributes together
    // with the element. This is chosen for a 3D element with a texture record outside a union, and
    // for a union whose element has a context.
    if (e1.context && !is2D(e1.at) && op_ != 1 && hasTexture(e1.context)) eff = 1;
    if (uni && e1.context) eff = 1;
    const double* el = e1.at;
    if (e1.cls == 5) el = e1.at + 2;  // a hatching takes part as its inner face
    const int64_t elWords = headerCount(el) + int64_t{1};

    // The figure-1 run, at the start of the result buffer.
    const auto wrapInto = [&](std::vector<double>& buf, const Entry& e, const double* x, int64_t xw,
                              int64_t room) -> int64_t {
        const int64_t cw = contextWords(e.context);
        // Pushed and popped at once: the stack ends as it was, and the pop yields the pull record
        // that must close this context. Failures come back negative, so they cannot be mistaken
        // for a length, and the callers turn the sign again.
        if (pushContext(e.context) != 0) return -5;
        std::vector<double> pull;
        if (popInto(pull) != 0) return -5;
        const int64_t total = cw + xw + static_cast<int64_t>(pull.size());
        if (total > room || !growTo(buf, total)) return -3;
        std::memcpy(buf.data(), e.context, size_t(cw) * 8);
        std::memcpy(buf.data() + cw, x, size_t(xw) * 8);
        std::memcpy(buf.data() + cw + xw, pull.data(), pull.size() * 8);
        return total;
    };
    int64_t runLen = elWords;
    const double* runSrc = el;
    if (eff == 1 && e1.context) {
        const int64_t n = wrapInto(buf1_, e1, el, elWords, na_ + 200);
        if (n < 0) return static_cast<int32_t>(-n);
        runSrc = buf1_.data();
        runLen = n;
    }
    // The buffer holds the current run with the new output behind it, hence at least twice the
    // run. Small figures get 100000 doubles to begin with, which spares the engine many retries
    // for room.
    const int64_t base = std::max<int64_t>(2 * std::max<int64_t>(na_ + nb_, 50000), runLen * 2);
    if (static_cast<int64_t>(result_.size()) < base && !growTo(result_, base)) return 2;
    std::memcpy(result_.data(), runSrc, size_t(runLen) * 8);

    bool changed = false, mergedEver = false;
    // A union also joins elements within the same figure, so it looks at the entries after this
    // one in both figures. The other operations pair figure 1's elements with figure 2's entries.
    const size_t innerFrom = uni ? i + 1 : count1_;
    const bool together = op_ == 2 && e1.cls == 3 && !is2D(el);
    if (together && !apartGathered_) gatherApart();
    // A union goes over the entries again after a pass that merged something, because the larger
    // run may now meet one it missed before. Each merge clears an entry, so the passes come to an
    // end. Other operations make one pass.
    for (bool again = true; again;) {
        again = false;
        bool merged = false;
        for (size_t j = innerFrom; j < entries_.size() && runLen > 0; ++j) {
            Entry& e2 = entries_[j];
            if (e2.cleared || e2.cls == 6) continue;
            if (is2D(el) != is2D(e2.at)) return -13;
            const int32_t c1 = e1.cls == 5 ? 2 : e1.cls, c2 = e2.cls;
            if (uni && c1 != c2) return -13;
            if ((c1 == 1 && c2 == 1) || (c2 == 1 && (op_ == 2 || op_ == 4)) || (c1 == 3 && c2 == 2 && op_ == 2))
                return -13;
            const double* p2 = e2.at;
            int64_t n2 = headerCount(e2.at) + int64_t{1};
            if (together && !inApart_.empty() && inApart_[j]) {
                // The other members are passed over, as the leader's run takes them away too. The
                // gathered stream was filled in one go, so its size is exactly the length the
                // engine needs.
                if (j != leader_) continue;
                p2 = apart_.data();
                n2 = static_cast<int64_t>(apart_.size());
            }
            if (uni && e2.context) {
                const int64_t n = wrapInto(buf2_, e2, e2.at, n2, nb_ + na_ + 200);
                if (n < 0) return static_cast<int32_t>(-n);
                p2 = buf2_.data();
                n2 = n;
            }
            // New output is gathered directly behind the current run, which stays readable until
            // all its pieces are done.
            int64_t collect = runLen;
            bool hit = false;
            const bool pieces = op_ == 2 || op_ == 3;
            for (int64_t pos = 0; pos < runLen;) {
                // One piece of the run.
                int64_t from = pos, q = pos;
                bool bracketed = false, element = false;
                // For operations 2 and 3 a piece is one element with the attribute records before
                // it. Once a push has been met, the piece goes on to the first pull after an
                // element, so the bracket is not cut in two. Operations 1 and 4 take the whole run
                // as one piece.
                while (q < runLen) {
                    const double* h = result_.data() + q;
                    const int32_t k = kindOf(h);
                    int64_t w;
                    if (isBracket(k)) {
                        w = bracketWords(result_.data(), runLen, q);
                        if (w < 0) return 3;
                        q += w;
                        if (k == 137) bracketed = true;
                        else if (element) break;
                        continue;
                    }
                    w = wordsAt(result_.data(), runLen, q);
                    if (w < 0) return 3;
                    q += w;
                    if (isAttribute(k)) continue;
                    element = true;
                    if (!bracketed && pieces) break;
                }
                if (!pieces) q = runLen;
                pos = q;
                const int64_t pw = q - from;
                if (!element) {
                    // Records left without an element must stay in the run of operation 2, where
                    // they may close or set attributes for its pieces. The engine is not called
                    // for them.
                    if (op_ == 2) {
                        if (!growTo(result_, collect + pw)) return 2;
                        std::memmove(result_.data() + collect, result_.data() + from, size_t(pw) * 8);
                        collect += pw;
                    }
                    continue;
                }
                // The engine gets a copy: growing the result buffer may move it.
                std::vector<double> piece(result_.data() + from, result_.data() + q);
                int32_t got = 0;
                const int32_t st = runEngine(e1, piece.data(), pw, e2, p2, n2, collect, &got);
                // With -10 the piece has no result against this entry. Operation 2 keeps the piece
                // unchanged, operation 3 writes nothing for it, a union keeps its run, and
                // operation 4 ends with -10.
                if (st == -10) {
                    if (op_ == 4) return -10;
                    if (op_ == 2) {
                        if (!growTo(result_, collect + pw)) return 2;
                        std::memcpy(result_.data() + collect, piece.data(), size_t(pw) * 8);
                        collect += pw;
                    }
                    continue;
                }
                // A figure the engine found damaged is the driver's own refusal.
                if (st == avDamagedFigure) return 4;
                // A positive engine status is joined with step 6, so 3 becomes 3006. Negative ones
                // are passed on unchanged.
                if (st != 0) return st > 0 ? clampStatus(int64_t{st} * 1000 + 6) : st;
                changed = changedAny_ = hit = true;
                if (uni) {
                    e2.cleared = true;
                    merged = mergedEver = true;
                }
                if (op_ == 3) {
                    // The result goes straight to the output and collect stays where it is, so the
                    // next result reuses the same space. Figure 1's run is left whole for the next
                    // entry of figure 2.
                    if (got > 0) {
                        if (const int32_t w = writeRun(e1, result_.data() + collect, got, eff); w != 0) return w;
                    }
                    continue;
                }
                collect += got;
            }
            if (op_ == 3) continue;
            // The new run moves to the start of the result buffer; after -10
            // a union or division keeps its run.
            if (op_ == 2 || hit) {
                // With a run of 100 words and collect at 250, the 150 new words move to the front,
                // and memmove is needed because the two ranges may overlap. If operation 2 leaves
                // nothing, runLen becomes 0 and the loop over the entries stops.
                const int64_t newLen = collect - runLen;
                std::memmove(result_.data(), result_.data() + runLen, size_t(newLen) * 8);
                runLen = newLen;
            }
            if (static_cast<int64_t>(result_.size()) <= runLen && !growTo(result_, runLen + std::max<int64_t>(na_, 1)))
                return 2;
        }
        if (uni && merged) again = true;
    }
    // A union has to join its element with at least one other. An element that merges with none
    // ends the operation with -10.
    if (uni && !mergedEver) return -10;
    if (op_ == 3) return 0;
    // Operation 2 writes an element that was not touched, since it belongs to the remainder.
    // Operation 4 writes nothing unless an engine run succeeded.
    if (!changed && op_ != 2) return 0;
    if (runLen <= 0) return 0;
    if (uni) {
        if (const int32_t st = tidyUnion(runLen); st != 0) return st;
    }
    return writeRun(e1, result_.data(), runLen, eff);
}

int32_t Driver::run(int32_t* written)
{
    if (op_ < 1 || op_ > 4) return -13;
    // Checked before the first write to the output, so that a refused call leaves both figures
    // intact.
    if (overlaps(out_, capacity_, a_, na_) || overlaps(out_, capacity_, b_, nb_)) return 3;
    if (needsExpansion(a_, na_)) {
        int64_t length = 0;
        if (const int32_t st = expandHatchings(a_, na_, expanded_, length); st != 0) return st;
        // From here on figure 1 is the expanded copy. The entries and contexts are taken from it,
        // so expanded_ must stay unchanged until the run ends.
        a_ = expanded_.data();
        na_ = length;
    }
    if (const int32_t st = classify(); st != 0) return st;
    if (const int32_t st = contexts(); st != 0) return st;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // Figure 2's entries follow figure 1's in the list, so the walk can stop at the first of
        // them. Only a union has elements of figure 2 to write.
        if (op_ != 1 && e.figure == 2) break;
        const double* streamEnd = e.figure == 1 ? a_ + na_ : b_ + nb_;
        // Figure 1's containers close before figure 2's entries are walked.
        if (!open_.empty() && open_.back().figure != e.figure) closeContainers(nullptr, true);
        closeContainers(e.at, false);
        if (e.cleared) continue;
        if (e.cls == 6) {
            if (op_ == 4) continue;
            if (static_cast<int32_t>(open_.size()) >= kMaxContainers) return 2;
            // A container is written as its head alone, two words for kind 68 and one for the
            // others, matching the step avClassifyElements takes into it. Its members follow as
            // entries of their own, and closeContainers sets the count later.
            const int64_t head = kindOf(e.at) == 68 ? 2 : 1;
            if (head > capacity_ - written_) return 1;
            write(e.at, head);
            const double* end = std::min(e.at + headerCount(e.at) + 1, streamEnd);
            open_.push_back({written_ - head, e.figure, end});
            continue;
        }
        if (const int32_t st = handleOuter(i); st != 0) return st;
    }
    closeContainers(nullptr, true);
    if (!changedAny_) return -10;
    // A union must have taken in all of figure 2's elements that are not containers. One left over
    // gives -10, and *written is then not set.
    if (op_ == 1)
        for (size_t j = count1_; j < entries_.size(); ++j)
            if (!entries_[j].cleared && entries_[j].cls != 6) return -10;
    *written = static_cast<int32_t>(written_);
    return 0;
}

}  // namespace
}  // namespace kv::booleans::driver

using namespace kv::booleans::driver;

extern "C" KV_EXPORT int32_t avClassifyElements(int32_t flag, const double* stream, int32_t words,
                                                const double** addresses, int8_t* classes, int32_t capacity,
                                                int32_t* count)
{
    int32_t n = 0;
    const int64_t end = stream ? std::max(words, 0) : 0;
    for (int64_t pos = 0; pos < end;) {
        const int64_t w = wordsAt(stream, end, pos);
        if (w < 0) return kv::fail(3);
        const double* h = stream + pos;
        int32_t cls = classOf(h);
        // Class 5 is listed when the flag asks for it, and a text whose direction byte is 2 takes
        // no part. Other texts long enough to hold that byte are reported as class 2.
        if (cls <= 0 || (cls == 5 && flag != 1) || (cls == 4 && (w < 3 || textDirection(h) == 2))) {
            pos += w;
            continue;
        }
        if (cls == 4) cls = 2;
        if (cls == 5 && (w < 3 || wordsAt(stream, pos + w, pos + 2) < 0 || !isFace(kindOf(h + 2)))) {
            pos += w;  // a hatching without a face inside takes no part
            continue;
        }
        if (n >= capacity) return kv::fail(1);
        addresses[n] = h;
        classes[n] = static_cast<int8_t>(cls);
        ++n;
        // Stepping over the head alone makes the container's members appear in the list behind it.
        // The members are then classified like elements outside a container.
        if (cls == 6) pos += kindOf(h) == 68 ? std::min<int64_t>(2, w) : 1;
        else pos += w;
    }
    *count = n;
    return 0;
}

extern "C" KV_EXPORT int32_t avoprt(int32_t type, const double* a, int32_t na, const double* b, int32_t nb, double* out,
                                    int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("avoprt");
    // Locals are destroyed in reverse order: the attribute stack comes back first, then the
    // options and the tolerance, and the work level ends last. A failure in begin still passes
    // through the guards.
    Guards guards(type);
    AttrScope stack;
    if (const int32_t st = stack.begin(); st != 0) return kv::fail(st);
    // A null figure counts as empty, and run refuses a figure without entries with -11. A null
    // output has no room, so the first write to it gives 1.
    if (!a) na = 0;
    if (!b) nb = 0;
    if (!out) capacity = 0;
    int32_t st = 0;
    int32_t got = 0;
    try {
        Driver d(type, a, std::max(na, 0), b, std::max(nb, 0), out, std::max(capacity, 0));
        st = d.run(&got);
    } catch (const std::bad_alloc&) {
        st = 2;
    }
    if (st != 0) return kv::fail(st);
    if (written) *written = got;
    return 0;
}

extern "C" KV_EXPORT int32_t avBooleanOp(int32_t type, const double* a, int32_t na, const double* b, int32_t nb,
                                         double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("avoprt");
    // Saves and empties the stack before avoprt does the same with what is left. Both failures of
    // begin are reported here as 2.
    AttrScope stack;
    if (stack.begin() != 0) return kv::fail(2);
    return avoprt(type, a, na, b, nb, out, capacity, written);
}

// The table is copied, so the caller's structure need not outlive the call. A null pointer brings
// the library's own engines back, which is what the reset relies on.
extern "C" KV_EXPORT void avSetEngines(const avEngines* e) { engines = e ? *e : kOwnEngines; }
