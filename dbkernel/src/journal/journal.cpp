// Undo journal: steps of two-way entries in records of a journal database,
// parked cells on two deferred-free lists, and the replay that undoes, redoes,
// cancels or re-executes a step.
//
// Invariants
//  - The working state belongs to the current database; every other
//    database's state lives in its saved entry. Switches made while the
//    recording switch is 1 (the journal's own work) move no state.
//  - A parked chain keeps its data words; every one of its cells carries
//    word 2 = kParkedMark, its last cell's word 1 names the next parked chain
//    (minus its first cell, 0 at the end of the list), inner links stay
//    positive. So a list is one walk through word 1.
//  - List A holds what recording, redo and re-execution parked; list B what
//    undo parked. Undo and cancel take back from A, redo from B.
//  - An entry is [kind, n, n data words, kind, n], readable from both ends.
//    After a replay both kind words name the inverse operation, so the same
//    entry replayed the other way performs the opposite change. Entries that
//    hold words (writes by position, words of a cell written in place) swap
//    their stored words with the current ones instead.
//  - Every word a step changes in a cell that lived before the step is
//    named by one of its entries, tree links included: undo and redo give
//    back each cell word for word, not only what the positions read.
//  - Routines that make the journal database current set the recording
//    switch to 1 first and restore both before they return.
#include "journal/journal.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/journal.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "store/kernel.h"
#include "store/smallcopy.h"

// The key-file layer, when it is linked in.
namespace kv::keys {
__attribute__((weak)) int32_t k4snap(int32_t** buffer, int32_t* capacity, int32_t* count);
__attribute__((weak)) int32_t k4urec(const int32_t* entry, int32_t direction);
__attribute__((weak)) void k4rels(int32_t id);
__attribute__((weak)) void k4uclr();
}  // namespace kv::keys

namespace kv::journal {

using namespace kv::store;

namespace {

// The key-file layer's id table as the journal keeps it: the databases and
// the records of the ids in use, one array after the other.
bool keysSnap(std::vector<int32_t>& table, int32_t* used) {
    static int32_t* buffer = nullptr;
    static int32_t capacity = 0;
    if (kv::keys::k4snap(&buffer, &capacity, used) != 0) return false;
    const int32_t n = std::clamp(*used, 0, capacity);
    *used = n;
    table.assign(buffer, buffer + n);
    table.insert(table.end(), buffer + capacity, buffer + capacity + n);
    return true;
}
// The data words follow the entry's kind and count.
void keysApply(int32_t, const int32_t* data, int32_t, int32_t direction) { kv::keys::k4urec(data - 2, direction); }

KeyFileHooks linkedKeyFiles() {
    KeyFileHooks h;
    if (kv::keys::k4snap) h.snap = keysSnap;
    if (kv::keys::k4urec) h.apply = keysApply;
    if (kv::keys::k4rels) h.release = kv::keys::k4rels;
    if (kv::keys::k4uclr) h.releaseKept = kv::keys::k4uclr;
    return h;
}

using State = std::array<int32_t, kStateWords + 1>;

struct Process {
    State working{};
    std::array<State, kMaxDatabases> saved{};
    int32_t recordSwitch = 0;
    int32_t mode = kRecord;
    int32_t failed = 0;
    std::vector<int32_t> created;  // the cells of createdBits, to clear them
    std::vector<uint64_t> createdBits;
    int32_t createdCount = 0;
    int32_t createdLimit = kCreatedLimit;
    std::vector<int32_t> snapshot;   // 2 x capacity words
    int32_t snapshotUsed = 0;
    KeyFileHooks hooks = linkedKeyFiles();
    // The write being recorded: [3, c + 4, r, p, c, m, c values, 3, c + 4].
    bool pending = false;
    std::vector<int32_t> write;
    // Entries of the open step not yet in its record, kept with the working
    // state: one switch to the journal database and one chain write a run
    // instead of an entry.
    std::vector<int32_t> queued;
    std::array<std::vector<int32_t>, kMaxDatabases> savedQueued{};
    // The save bracket's join.
    int32_t joinCell = 0;
    bool asideSet = false;
    int32_t aside = 0;
    // Words the open step already holds a one-word entry of, by a hash of
    // cell and position, each under the epoch it was noted in: a chain's
    // head or count word rewritten by every link of a bulk edit needs only
    // its first entry, whose old word undo puts back last. Lost entries
    // only cost an entry; the epoch moves on whenever the step or the
    // working state changes.
    struct Noted {
        uint64_t key = 0, epoch = 0;
    };
    std::vector<Noted> noted;
    uint64_t notedEpoch = 1;
};

Process& P() {
    static Process p;
    return p;
}

int32_t& W(int32_t k) { return P().working[size_t(k)]; }

// Raw word access: parked cells read as not in use, so the in-use test of
// the ordinary routines is skipped.
int32_t word(int32_t cell, int32_t k) {
    int32_t v = 0, got = 0;
    a2bgnu(cell, k, 1, &v, &got);
    return v;
}
void setWord(int32_t cell, int32_t k, int32_t v) { a2bpnu(cell, k, 1, &v); }

void selectId(int32_t id) {
    int32_t previous = 0;
    m_a2xvcb(id, &previous);
}

class Suspend {
public:
    Suspend() : saved_(P().recordSwitch) { P().recordSwitch = 1; }
    ~Suspend() { P().recordSwitch = saved_; }
    Suspend(const Suspend&) = delete;
    Suspend& operator=(const Suspend&) = delete;

private:
    int32_t saved_;
};

// The journal database current for the scope, recording suspended.
class InJournal {
public:
    InJournal() : back_(cur().id) { selectId(W(1)); }
    ~InJournal() { selectId(back_); }
    InJournal(const InJournal&) = delete;
    InJournal& operator=(const InJournal&) = delete;

private:
    Suspend suspend_;
    int32_t back_;
};

struct Protect {
    Protect() { m_a2Protect(1); }
    ~Protect() { m_a2Protect(0); }
};

// The same tests on the state in hand: the recorders of every write ask
// them several times a call.
bool recording(const Process& p) { return p.working[1] != 0 && p.working[2] != 0 && p.recordSwitch == 0; }
bool afterImage(const Process& p) { return p.working[2] == 2; }
bool recording() { return recording(P()); }
bool afterImage() { return afterImage(P()); }

constexpr size_t kQueuedWords = 4096;
constexpr size_t kNotedWords = 1024;  // a power of two

// Forgets which words the open step holds entries of.
void forgetNoted() { ++P().notedEpoch; }

// Writes the queued entries at the open step's write cursor. A run that
// cannot be written fails the step, as one entry did.
int32_t flushQueued() {
    Process& p = P();
    if (p.queued.empty()) return 0;
    const int32_t n = static_cast<int32_t>(p.queued.size());
    int32_t st = 0;
    {
        InJournal j;
        int32_t c = 0, q = 0;
        st = m_a2pn2(W(12), W(13), n, p.queued.data(), &c, &q);
        if (st == 0) {
            W(12) = c;
            W(13) = q;
        }
    }
    p.queued.clear();
    if (st != 0) {
        W(11) -= n;
        p.failed = 1;
        return kv::fail(1);
    }
    return 0;
}

// Appends an entry after the open step's last; W(11) counts it at once.
int32_t append(const int32_t* words, int32_t n) {
    Process& p = P();
    if (n > 0) p.queued.insert(p.queued.end(), words, words + n);
    W(11) += n;
    return p.queued.size() >= kQueuedWords ? flushQueued() : 0;
}

// The cells of the step's records, one bit a cell id: every recorded write
// asks whether its cell is one, and a step can make many thousands.
bool createdBit(const Process& p, int32_t cell) {
    const size_t k = size_t(cell) / 64;
    return cell > 0 && k < p.createdBits.size() && ((p.createdBits[k] >> (size_t(cell) % 64)) & 1) != 0;
}

// Forgets the cells of the steps before: the list names every bit set.
void forgetCreated(Process& p) {
    for (const int32_t cell : p.created) p.createdBits[size_t(cell) / 64] = 0;
    p.created.clear();
}

void noteCreated(int32_t cell) {
    Process& p = P();
    if (p.createdCount == 0 && !p.created.empty()) forgetCreated(p);
    if (p.createdCount < 0) {
        --p.createdCount;
    } else if (p.createdCount >= p.createdLimit) {
        p.createdCount = -(p.createdCount + 1);
    } else if (cell > 0 && !createdBit(p, cell)) {
        const size_t k = size_t(cell) / 64;
        if (k >= p.createdBits.size()) p.createdBits.resize(std::max(k + 1, 2 * p.createdBits.size()), 0);
        p.createdBits[k] |= uint64_t{1} << (size_t(cell) % 64);
        p.created.push_back(cell);
        ++p.createdCount;
    }
}

bool createdInStep(const Process& p, int32_t cell) { return p.createdCount > 0 && createdBit(p, cell); }
bool createdInStep(int32_t cell) { return createdInStep(P(), cell); }

// Frees a live chain from cell for real, unrecorded.
void freeForReal(int32_t cell) {
    setWord(cell, 2, kMarkNew);
    Suspend s;
    m_a2fa(cell);
}

// Parks the chain from cell (only the cell when single) on a deferred list.
void park(int32_t cell, bool single) {
    if (P().mode == kCancel || afterImage()) {
        if (single) setWord(cell, 1, 0);
        freeForReal(cell);
        return;
    }
    const bool listB = P().mode == kUndo;
    int32_t& head = W(listB ? 14 : 8);
    int32_t& count = W(listB ? 15 : 9);
    int32_t c = cell;
    if (!single) {
        for (int32_t next = word(c, 1); next >= 1; next = word(c, 1)) {
            setWord(c, 2, kParkedMark);
            ++count;
            c = next;
        }
    }
    setWord(c, 1, head);
    setWord(c, 2, kParkedMark);
    ++count;
    head = -cell;
}

// Takes the chain from cell back off a list; its first cell gets word 2 =
// firstWord2, later cells their previous cell.
void takeBack(int32_t cell, int32_t firstWord2, bool listB) {
    if (word(cell, 2) != kParkedMark) stop("a2ura", 1);
    int32_t& head = W(listB ? 14 : 8);
    int32_t& count = W(listB ? 15 : 9);
    int32_t c = cell, previous = firstWord2, rest = 0;
    for (;;) {
        setWord(c, 2, previous);
        --count;
        const int32_t next = word(c, 1);
        if (next < 1) {
            rest = next;
            setWord(c, 1, 0);
            break;
        }
        previous = c;
        c = next;
    }
    if (head == -cell) {
        head = rest;
        return;
    }
    for (int32_t x = -head; x > 0;) {
        const int32_t link = word(x, 1);
        if (link == cell || link == -cell) {
            setWord(x, 1, rest);
            return;
        }
        x = std::abs(link);
    }
    stop("a2ura", 1);
}

bool takeBackList(int32_t mode) { return !(mode == kUndo || mode == kCancel); }

// A chain parked on list B freed for real (a discarded step's cells).
void takeBackAndFree(int32_t cell) {
    takeBack(cell, kMarkNew, true);
    freeForReal(cell);
}

// Turns a whole list into one chain and frees it for real.
void freeList(int32_t head) {
    if (head == 0) return;
    const int32_t first = std::abs(head);
    int32_t c = first, back = -1;
    // The list comes from a saved file: a link outside the cells, or one that
    // leads round, ends it where it stands.
    for (int32_t steps = pool(1, 6); ; --steps) {
        const int32_t link = word(c, 1);
        setWord(c, 2, back);
        if (link == 0) break;
        if (std::abs(link) >= pool(1, 6) || steps <= 0) {
            setWord(c, 1, 0);
            break;
        }
        setWord(c, 1, std::abs(link));
        back = c;
        c = std::abs(link);
    }
    Suspend s;
    m_a2fa(first);
}

bool takeSnapshot() {
    Process& p = P();
    p.snapshot.clear();
    p.snapshotUsed = 0;
    if (!p.hooks.snap) return true;
    return p.hooks.snap(p.snapshot, &p.snapshotUsed);
}

std::vector<int32_t> stepEndEntry() {
    const Process& p = P();
    const int32_t n = static_cast<int32_t>(p.snapshot.size()) + 1;
    std::vector<int32_t> e;
    e.reserve(size_t(n) + 4);
    e.push_back(kStepEnd);
    e.push_back(n);
    e.push_back(p.snapshotUsed);
    e.insert(e.end(), p.snapshot.begin(), p.snapshot.end());
    e.push_back(kStepEnd);
    e.push_back(n);
    return e;
}

// ---- journal records (with the journal database current) ----

std::array<int32_t, 11> readHeader(int32_t record) {
    std::array<int32_t, 11> h{};
    int32_t got = 0;
    m_a2getn(record, 1, 10, h.data() + 1, &got);
    return h;
}

int32_t readWordAt(int32_t record, int32_t pos) {
    int32_t v = 0, got = 0;
    m_a2get(record, pos, &v, &got);
    return v;
}

std::vector<int32_t> readBody(int32_t record, int32_t length) {
    std::vector<int32_t> body(size_t(std::max(0, length - 10)));
    int32_t got = 0;
    if (!body.empty()) m_a2getn(record, 11, static_cast<int32_t>(body.size()), body.data(), &got);
    return body;
}

void freeRecord(int32_t record) {
    if (record > 0) m_a2fa(record);
}

// Frees the step records from step along the older links, entries untouched.
void freeStepsOlder(int32_t step) {
    while (step > 0) {
        const int32_t older = readWordAt(step, 6);
        freeRecord(step);
        step = older;
    }
}

// A step's body read in order a block at a time from the journal: the body
// of a big step (tens of megabytes) read whole was a zero-filled vector of
// fresh pages that every drop paid for.
class BodyReader {
public:
    BodyReader(int32_t record, int32_t length) : cell_(record), left_(std::max(0, length - 10)) {}

    // The next word; false past the end of the body or where it cannot be read.
    bool next(int32_t* v) {
        if (at_ == got_ && !refill()) return false;
        *v = block_[at_++];
        return true;
    }
    bool skip(int64_t n) {
        while (n > 0) {
            if (at_ == got_ && !refill()) return false;
            const int32_t k = static_cast<int32_t>(std::min<int64_t>(n, got_ - at_));
            at_ += k;
            n -= k;
        }
        return true;
    }
    int64_t left() const { return left_ + (got_ - at_); }

private:
    static constexpr int32_t kBlock = 16384;

    bool refill() {
        if (left_ <= 0) return false;
        const int32_t take = std::min(left_, kBlock);
        InJournal j;
        got_ = 0;
        at_ = 0;
        // The cursor reads take chains only; a tree is read at the position.
        if (kv::store::pool(1, 5) == 2) {
            m_a2gn2(cell_, pos_, take, block_.data(), &got_, &cell_, &pos_);
        } else {
            m_a2getn(cell_, pos_, take, block_.data(), &got_);
            pos_ += got_;
        }
        left_ = got_ < take ? 0 : left_ - take;
        return got_ > 0;
    }

    std::array<int32_t, kBlock> block_{};
    int32_t cell_, pos_ = 11, left_;
    int32_t got_ = 0, at_ = 0;
};

// Settles the entries of a discarded step: ids given back, parked cells
// freed for real.
void finish(BodyReader& body) {
    int32_t kind = 0, n = 0, first = 0;
    while (body.left() >= 2 && body.next(&kind) && body.next(&n)) {
        if (n < 0 || int64_t{n} + 2 > body.left() || !body.next(&first)) break;
        if (kind == kKeyIdGiven && P().hooks.release) {
            P().hooks.release(first);
        } else if ((kind == kFree || kind == kTakeOut || kind == kCut) && P().mode == kRecord) {
            takeBackAndFree(first);
        }
        if (!body.skip(int64_t{n} + 1)) break;
    }
}

// Discards step and every newer one.
void drop(int32_t step) {
    while (step > 0) {
        std::array<int32_t, 11> h{};
        {
            InJournal j;
            h = readHeader(step);
        }
        {
            const auto body = std::make_unique<BodyReader>(step, h[2] / 4);
            Suspend s;
            // It frees only cells no record holds (parked for an undo) and
            // ids no figure has: what was drawn from the database still
            // holds (a view's save-under asks its stamp).
            store::KeepWriteStamp unchanged;
            finish(*body);
        }
        {
            InJournal j;
            freeRecord(step);
        }
        step = h[7];
    }
}

void loadCurrentStep(int32_t step) {
    InJournal j;
    const auto h = readHeader(step);
    W(4) = step;
    W(5) = h[2] / 4;
    W(6) = h[9];
    W(7) = h[10];
}

int32_t inverse(int32_t kind) {
    switch (kind) {
        case kAlloc: return kFree;
        case kFree: return kAlloc;
        case kInsert: return kTakeOut;
        case kTakeOut: return kInsert;
        case kUncut: return kCut;
        case kCut: return kUncut;
        case kKeyIdTaken: return kKeyIdGiven;
        case kKeyIdGiven: return kKeyIdTaken;
        default: return kind;
    }
}
bool relabelsBoth(int32_t kind) { return kind >= kAlloc && kind <= kCut && kind != kWrite; }

[[noreturn]] void reexecuteMismatch() { stop("A2UEXE2", 99); }

void allocateSame(int32_t cell) {
    int32_t fresh = 0;
    if (m_a2ga(&fresh) != 0 || fresh != cell) reexecuteMismatch();
}

// Runs one entry's operation with the journaled database current.
void handle(int32_t kind, int32_t* d, int32_t n, int32_t mode) {
    const bool again = mode == kReexecute;
    const bool listB = takeBackList(mode);
    switch (kind) {
        case kAlloc:
            if (again) allocateSame(d[0]);
            else park(d[0], false);
            break;
        case kFree:
            // The tail's frees were never recorded on their own, so a free
            // replayed again takes the whole chain.
            if (again) freeForReal(d[0]);
            else takeBack(d[0], d[1], listB);
            break;
        case kWrite: {
            const int32_t r = d[0], p = d[1], c = d[2], m = d[3];
            int32_t* values = d + 4;
            if (again) {
                if (m > 0) m_a2putn(r, p, m, values);
                break;
            }
            std::vector<int32_t> now(size_t(std::max(c, 0)));
            int32_t got = 0;
            if (c > 0) m_a2getn(r, p, c, now.data(), &got);
            if (m > 0) m_a2putn(r, p, m, values);
            std::copy_n(now.begin(), got, values);
            d[3] = got;
            break;
        }
        case kInsert: {
            const int32_t cell = d[0], next = d[3], previous = d[4];
            if (again) {
                allocateSame(cell);
                setWord(cell, 1, next);
                setWord(cell, 2, previous);
                if (next >= 1) setWord(next, 2, cell);
                setWord(previous, 1, cell);
                break;
            }
            park(cell, true);
            if (next >= 1) setWord(next, 2, previous);
            setWord(previous, 1, next);
            break;
        }
        case kTakeOut: {
            const int32_t cell = d[0], next = d[3], previous = d[4];
            if (again) {
                if (word(cell, 1) != next || word(cell, 2) != previous) reexecuteMismatch();
                a2ca(cell);
                break;
            }
            takeBack(cell, previous, listB);
            setWord(cell, 1, next);
            if (next >= 1) setWord(next, 2, cell);
            setWord(previous, 1, cell);
            break;
        }
        case kUncut:
            park(d[0], false);
            setWord(d[4], 1, 0);
            break;
        case kCut: {
            const int32_t cell = d[0], next = d[3], previous = d[4];
            if (again) {
                if (word(cell, 1) != next || word(cell, 2) != previous) reexecuteMismatch();
                setWord(previous, 1, 0);
                freeForReal(cell);
                break;
            }
            takeBack(cell, previous, listB);
            setWord(cell, 1, next);
            setWord(previous, 1, cell);
            break;
        }
        case kCellWords: {
            const int32_t cell = d[0], from = d[1], c = d[2];
            int32_t* values = d + 3;
            if (again) {
                a2bpnu(cell, from, c, values);
                break;
            }
            std::vector<int32_t> now(static_cast<size_t>(c));
            int32_t got = 0;
            a2bgnu(cell, from, c, now.data(), &got);
            a2bpnu(cell, from, c, values);
            std::copy_n(now.begin(), c, values);
            break;
        }
        case kKeyChange:
            if (P().hooks.apply) P().hooks.apply(kKeyChange, d, n, mode == kCancel ? kUndo : mode);
            break;
        default:
            break;
    }
}

// Replays the current step in a mode; the status (0, 4 or 5).
int32_t replay(int32_t mode) {
    forgetNoted();
    m_a4aclr();
    Suspend suspend;
    Process& p = P();
    const int32_t record = std::abs(W(4));
    std::vector<int32_t> body;
    {
        InJournal j;
        body = readBody(record, W(5));
    }
    if (mode != kReexecute && !takeSnapshot()) return kv::fail(4);
    p.mode = mode;
    struct ModeBack {
        ~ModeBack() { P().mode = kRecord; }
    } modeBack;

    const bool backward = mode == kUndo || mode == kCancel;
    const size_t size = body.size();
    size_t stepEnd = size;   // start of the kind-24 entry, size when none
    auto run = [&](size_t s, size_t firstRead) {
        const int32_t kind = body[s];
        const int32_t n = body[s + 1];
        if (relabelsBoth(kind) || kind == kKeyIdTaken || kind == kKeyIdGiven)
            body[firstRead] = inverse(kind);
        handle(kind, body.data() + s + 2, n, mode);
        if (kind == kStepEnd) stepEnd = s;
        if (relabelsBoth(kind)) body[s == firstRead ? s + size_t(n) + 2 : s] = inverse(kind);
    };
    if (backward) {
        for (size_t e = size; e >= 2;) {
            const int32_t n = body[e - 1];
            if (n < 0 || size_t(n) + 4 > e) break;
            const size_t s = e - size_t(n) - 4;
            run(s, e - 2);
            e = s;
        }
    } else {
        for (size_t s = 0; s + 2 <= size;) {
            const int32_t n = body[s + 1];
            if (n < 0 || s + size_t(n) + 4 > size) break;
            run(s, s);
            s += size_t(n) + 4;
        }
    }

    int32_t status = 0;
    bool grown = false;
    if (mode != kReexecute) {
        if (stepEnd == size) {
            status = kv::fail(5);
        } else {
            const int32_t n = body[stepEnd + 1];
            if (p.hooks.apply)
                p.hooks.apply(kStepEnd, body.data() + stepEnd + 2, n, mode == kCancel ? kUndo : mode);
            const int32_t need = static_cast<int32_t>(p.snapshot.size()) + 1;
            if (need > n) {
                const std::vector<int32_t> entry = stepEndEntry();
                body.erase(body.begin() + std::ptrdiff_t(stepEnd),
                           body.begin() + std::ptrdiff_t(stepEnd + size_t(n) + 4));
                body.insert(body.begin() + std::ptrdiff_t(stepEnd), entry.begin(), entry.end());
                grown = true;
            } else {
                body[stepEnd + 2] = p.snapshotUsed;
                std::copy(p.snapshot.begin(), p.snapshot.end(), body.begin() + std::ptrdiff_t(stepEnd + 3));
            }
        }
    }
    {
        InJournal j;
        int32_t c = 0, q = 0;
        if (!body.empty())
            m_a2pn2(record, 11, static_cast<int32_t>(body.size()), body.data(), &c, &q);
        if (grown) {
            W(5) = 10 + static_cast<int32_t>(body.size());
            W(6) = c;
            W(7) = q;
            m_a2put(record, 2, 4 * W(5));
            m_a2put(record, 9, c);
            m_a2put(record, 10, q);
        }
    }
    if (mode == kUndo) {
        int32_t older = 0;
        {
            InJournal j;
            older = readWordAt(record, 6);
        }
        if (older != 0) loadCurrentStep(older);
        else W(4) = -record;
    }
    return status;
}

// Writes the open step's header and links it as the newest step.
int32_t link(int32_t record) {
    InJournal j;
    const int32_t root = W(3);
    const int32_t older = readWordAt(root, 8);
    const int32_t h[10] = {11, 4 * W(5), 16, 0, root, older, 0, 0, W(6), W(7)};
    if (m_a2putn(record, 1, 10, h) != 0) return 1;
    if (older != 0 && m_a2put(older, 7, record) != 0) return 1;
    if (m_a2put(root, 8, record) != 0) return 1;
    return 0;
}

// Drops the redo chain so that the current step becomes the newest.
void dropRedoChain() {
    if (W(4) > 0) {
        int32_t newer = 0;
        {
            InJournal j;
            newer = readWordAt(W(4), 7);
        }
        drop(newer);
        InJournal j;
        m_a2put(W(4), 7, 0);
        m_a2put(W(3), 8, W(4));
    } else if (W(4) < 0) {
        drop(-W(4));
        InJournal j;
        m_a2put(W(3), 8, 0);
    } else if (W(3) != 0) {
        // Steps cut off from the chain by a clear can no longer be reached.
        InJournal j;
        freeStepsOlder(readWordAt(W(3), 8));
        m_a2put(W(3), 8, 0);
    }
}

void clearOpenStep() {
    W(10) = W(11) = W(12) = W(13) = 0;
}

}  // namespace

int32_t* state() { return P().working.data(); }
int32_t* savedState(int32_t n) { return P().saved[size_t(n)].data(); }
int32_t& recordSwitch() { return P().recordSwitch; }
int32_t& replayMode() { return P().mode; }
int32_t& stepFailed() { return P().failed; }
int32_t& createdCount() { return P().createdCount; }
int32_t& createdLimit() { return P().createdLimit; }
void setKeyFileHooks(const KeyFileHooks& hooks) {
    const bool any = hooks.snap || hooks.apply || hooks.release || hooks.releaseKept;
    P().hooks = any ? hooks : linkedKeyFiles();
}

// ---- recorders ----

bool isRecording() { return recording(); }

void recordCreate(int32_t cell) {
    if (!recording()) return;
    const int32_t e[6] = {kAlloc, 2, cell, kMarkNew, kAlloc, 2};
    if (append(e, 6) == 0) noteCreated(cell);
}

void recordDelete(int32_t cell) {
    const int32_t e[6] = {kFree, 2, cell, word(cell, 2), kFree, 2};
    if (append(e, 6) == 0) park(cell, false);
}

void recordWriteBefore(int32_t cell, int32_t pos, int32_t n, const int32_t* current) {
    Process& p = P();
    if (!recording(p)) return;
    const bool after = afterImage(p);
    if (!after && createdInStep(p, cell)) {
        p.pending = false;
        return;
    }
    // The entry's buffer is only ever grown; every word up to the trailer
    // is written here, those not read as zero.
    if (p.write.size() < size_t(n) + 8) p.write.resize(size_t(n) + 8);
    int32_t* w = p.write.data();
    w[0] = kWrite;
    w[1] = n + 4;
    w[2] = cell;
    w[3] = pos;
    w[4] = n;
    int32_t got = n;
    if (n > 0) {
        if (!after && current) {
            copyWords(current, n, w + 6);
        } else {
            std::fill_n(w + 6, n, 0);
            if (!after) m_a2getn(cell, pos, n, w + 6, &got);
        }
    }
    w[5] = got;
    p.pending = true;
}

void recordWriteAfter() {
    Process& p = P();
    if (!p.pending || !recording(p)) return;
    p.pending = false;
    const int32_t n = p.write[4];
    if (afterImage(p) && n > 0) {
        int32_t got = 0;
        m_a2getn(p.write[2], p.write[3], n, p.write.data() + 6, &got);
    }
    p.write[size_t(n) + 6] = kWrite;
    p.write[size_t(n) + 7] = n + 4;
    append(p.write.data(), n + 8);
}

void recordWriteFailed() { P().pending = false; }

void recordWordWritten(int32_t cell, int32_t pos, int32_t before, int32_t after) {
    Process& p = P();
    if (!recording(p)) return;
    // Any write still pending is ended by this one, as the pair would end it.
    p.pending = false;
    const bool image = afterImage(p);
    if (!image && createdInStep(p, cell)) return;
    // Undo replays the step backwards and redo forwards, each entry taking
    // the words it finds: a word's first entry gives back its old value and
    // takes its last, whatever came between. After images need every one.
    Process::Noted* slot = nullptr;
    if (!image) {
        const uint64_t key = uint64_t(uint32_t(cell)) << 32 | uint32_t(pos);
        if (p.noted.empty()) p.noted.resize(kNotedWords);
        slot = &p.noted[size_t((key * 0x9E3779B97F4A7C15ull) >> 54) & (kNotedWords - 1)];
        if (slot->epoch == p.notedEpoch && slot->key == key) return;
        slot->key = key;
        slot->epoch = 0;
    }
    const int32_t e[9] = {kWrite, 5, cell, pos, 1, 1, image ? after : before, kWrite, 5};
    if (append(e, 9) == 0 && slot) slot->epoch = p.notedEpoch;
}

void recordCellWords(int32_t first, int32_t cell, int32_t word, int32_t n, const int32_t* values) {
    if (!recording() || n <= 0) return;
    // Like a write by position: a record made in this step goes back whole.
    if (!afterImage() && createdInStep(first)) return;
    std::vector<int32_t> e(size_t(n) + 7);
    e[0] = kCellWords;
    e[1] = n + 3;
    e[2] = cell;
    e[3] = word;
    e[4] = n;
    if (afterImage()) {
        std::copy_n(values, n, e.begin() + 5);
    } else {
        int32_t got = 0;
        a2bgnu(cell, word, n, e.data() + 5, &got);
    }
    e[size_t(n) + 5] = kCellWords;
    e[size_t(n) + 6] = n + 3;
    append(e.data(), n + 7);
}

void recordInsert(int32_t added) {
    if (!recording()) return;
    const int32_t e[9] = {kInsert, 5, added, kMarkNew, 0, word(added, 1), word(added, 2), kInsert, 5};
    append(e, 9);
}

// The cell is already out of its chain: its previous cell links past it.
void recordTakeOut(int32_t cell) {
    const int32_t previous = word(cell, 2);
    const int32_t e[9] = {kTakeOut, 5, cell, kMarkNew, 0, word(previous, 1), previous, kTakeOut, 5};
    append(e, 9);
    park(cell, true);
}

void recordCut(int32_t tail) {
    const int32_t e[9] = {kCut, 5, tail, kMarkNew, 0, word(tail, 1), word(tail, 2), kCut, 5};
    append(e, 9);
    park(tail, false);
}

int32_t a2urkey(int32_t id, int32_t root, int32_t heightLimit, int32_t entries) {
    if (!recording()) return 0;
    const int32_t e[8] = {kKeyChange, 4, id, root, heightLimit, entries, kKeyChange, 4};
    return append(e, 8);
}

int32_t a2urkid(int32_t id) {
    if (!recording()) return 0;
    const int32_t e[5] = {kKeyIdTaken, 1, id, kKeyIdTaken, 1};
    return append(e, 5);
}

int32_t a2urkrel(int32_t id) {
    if (!recording()) return 0;
    const int32_t e[5] = {kKeyIdGiven, 1, id, kKeyIdGiven, 1};
    return append(e, 5);
}

// ---- database switches and lifecycle ----

void swapState(int32_t oldId, int32_t newId) {
    Process& p = P();
    if (p.recordSwitch == 1) return;
    forgetNoted();
    std::vector<int32_t> out;
    out.swap(p.queued);
    if (oldId != 0) {
        const size_t a = size_t(dbIndex(slotOf(oldId)));
        p.saved[a] = p.working;
        p.savedQueued[a] = std::move(out);
    }
    p.working = State{};
    if (newId != 0) {
        const size_t b = size_t(dbIndex(slotOf(newId)));
        p.working = p.saved[b];
        p.queued.swap(p.savedQueued[b]);
        p.savedQueued[b].clear();
    }
}

void moveState(int32_t source, int32_t target) {
    Process& p = P();
    forgetNoted();
    const size_t a = size_t(dbIndex(slotOf(source)));
    const size_t b = size_t(dbIndex(slotOf(target)));
    if (cur().id == source) {
        p.saved[a] = p.working;
        p.savedQueued[a].swap(p.queued);
        p.queued.clear();
    }
    p.saved[b] = p.saved[a];
    p.saved[a] = State{};
    p.savedQueued[b] = std::move(p.savedQueued[a]);
    p.savedQueued[a].clear();
    if (cur().id == target) {
        p.working = p.saved[b];
        p.queued.swap(p.savedQueued[b]);
        p.savedQueued[b].clear();
    } else if (cur().id == source) {
        p.working = State{};
    }
}

void initState(int32_t dbNumber) {
    forgetNoted();
    P().saved[size_t(dbNumber)] = State{};
    P().savedQueued[size_t(dbNumber)].clear();
}

// A database closed without saving falls back to its stored cells: the
// parked cells and the steps no longer describe it.
void forgetCancelled() {
    forgetNoted();
    if (W(1) == 0) return;
    P().queued.clear();
    if (W(3) != 0) {
        InJournal j;
        freeStepsOlder(readWordAt(W(3), 8));
        if (W(2) != 0) freeRecord(W(10));
        m_a2put(W(3), 8, 0);
    }
    const int32_t journalDb = W(1), root = W(3);
    P().working = State{};
    W(1) = journalDb;
    W(3) = root;
}

int32_t savedListHead() { return W(1) != 0 ? W(8) : pool(1, 9); }

int32_t a2ustart2() {
    const int32_t st = m_a2ustart();
    if (st != 0) return st;
    W(2) = 2;
    P().createdLimit = 0;
    return 0;
}

int32_t a2urexec() {
    forgetNoted();
    if (W(1) == 0 || W(2) != 0 || W(3) == 0) return 0;
    // Oldest first: a step's changes rest on those of the steps before it.
    std::vector<int32_t> steps;
    {
        InJournal j;
        for (int32_t step = readWordAt(W(3), 8); step > 0; step = readWordAt(step, 6)) steps.push_back(step);
    }
    int32_t last = 0;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        loadCurrentStep(*it);
        if (const int32_t st = replay(kReexecute); st != 0) last = st;
    }
    return last;
}

bool isJournaled() { return W(1) != 0; }

int32_t a2uqroot() { return W(1) != 0 ? W(3) : 0; }
void a2usroot(int32_t root) { W(3) = root; }

}  // namespace kv::journal

using namespace kv::journal;
using kv::store::cur;
using kv::store::pool;

KV_BEGIN_C

int32_t m_a2usvcb(int32_t journalDb) {
    Protect protect;
    forgetNoted();
    kv::store::requireCurrent("a2usvcb");
    const int32_t slot = kv::store::slotOf(journalDb);
    if (journalDb <= 0 || slot <= 0 || !kv::store::blockInUse(slot) || journalDb == cur().id)
        return kv::fail(1);
    if (savedState(kv::store::dbIndex(slot))[1] != 0) return kv::fail(1);
    if (W(1) != 0) return kv::fail(2);
    if (pool(1, 9) != 0) {
        freeList(pool(1, 9));
        pool(1, 9) = 0;
    }
    W(1) = journalDb;
    return 0;
}

int32_t m_a2ustart(void) {
    Protect protect;
    kv::store::requireCurrent("a2ustart");
    if (W(1) == 0) return kv::fail(3);
    if (W(2) != 0) return kv::fail(2);
    int32_t record = 0;
    {
        InJournal j;
        if (W(3) == 0) {
            int32_t root = 0;
            if (m_a2ga(&root) != 0) return kv::fail(1);
            const int32_t h[10] = {11, 40, 16, 0, 0, 0, 0, 0, root, 0};
            if (m_a2putn(root, 1, 10, h) != 0) {
                m_a2fa(root);
                return kv::fail(1);
            }
            W(3) = root;
        }
        if (m_a2ga(&record) != 0) return kv::fail(1);
    }
    if (!takeSnapshot()) {
        InJournal j;
        m_a2fa(record);
        return kv::fail(4);
    }
    W(10) = record;
    W(11) = 10;
    W(12) = record;
    W(13) = 11;
    P().failed = 0;
    P().createdCount = 0;
    forgetCreated(P());
    forgetNoted();
    P().pending = false;
    P().queued.clear();
    W(2) = 1;
    return 0;
}

int32_t m_a2uend(void) {
    Protect protect;
    forgetNoted();
    if (W(1) == 0 || W(2) == 0) return P().failed;
    if (P().recordSwitch == -1) P().recordSwitch = 0;
    flushQueued();
    dropRedoChain();
    const std::vector<int32_t> e = stepEndEntry();
    if (append(e.data(), static_cast<int32_t>(e.size())) != 0 || flushQueued() != 0) return kv::fail(1);
    W(4) = W(10);
    W(5) = W(11);
    W(6) = W(12);
    W(7) = W(13);
    if (link(W(10)) != 0) {
        P().failed = 1;
        return kv::fail(1);
    }
    W(2) = 0;
    if (P().createdLimit == 0) P().createdLimit = kCreatedLimit;
    return P().failed;
}

void m_a2ucan(void) {
    Protect protect;
    forgetNoted();
    if (W(1) == 0 || W(2) == 0) return;
    if (P().recordSwitch == -1) P().recordSwitch = 0;
    flushQueued();
    const std::vector<int32_t> e = stepEndEntry();
    if (append(e.data(), static_cast<int32_t>(e.size())) != 0 || flushQueued() != 0) return;
    const std::array<int32_t, 4> before = {W(4), W(5), W(6), W(7)};
    W(4) = W(10);
    W(5) = W(11);
    W(6) = W(12);
    W(7) = W(13);
    replay(kCancel);
    {
        InJournal j;
        freeRecord(W(10));
    }
    W(4) = before[0];
    W(5) = before[1];
    W(6) = before[2];
    W(7) = before[3];
    clearOpenStep();
    W(2) = 0;
    if (P().createdLimit == 0) P().createdLimit = kCreatedLimit;
}

int32_t m_a2uundo(void) {
    Protect protect;
    forgetNoted();
    if (W(1) == 0) return 0;
    if (W(2) != 0) return kv::fail(2);
    if (W(4) <= 0) return kv::fail(-1);
    return replay(kUndo);
}

int32_t m_a2uredo(void) {
    Protect protect;
    forgetNoted();
    if (W(1) == 0) return 0;
    if (W(2) != 0) return kv::fail(2);
    const std::array<int32_t, 4> before = {W(4), W(5), W(6), W(7)};
    int32_t step = 0;
    if (W(4) < 0) {
        step = -W(4);
    } else if (W(4) > 0) {
        InJournal j;
        step = readWordAt(W(4), 7);
    }
    if (step == 0) return kv::fail(-1);
    loadCurrentStep(step);
    const int32_t st = replay(kRedo);
    if (st == 4) {
        // Nothing was replayed: the step stays undone.
        W(4) = before[0];
        W(5) = before[1];
        W(6) = before[2];
        W(7) = before[3];
    }
    return st;
}

int32_t m_a2upause(int32_t flag) {
    Protect protect;
    forgetNoted();
    if (W(1) == 0) return 0;
    if (W(2) == 0) return kv::fail(1);
    P().recordSwitch = flag == 0 ? -1 : 0;
    return 0;
}

int32_t m_a2uadd(void) {
    Protect protect;
    if (W(1) == 0) return 0;
    if (W(2) != 0) return kv::fail(2);
    if (W(4) <= 0 || W(10) != W(4) || W(11) != W(5) || W(12) != W(6) || W(13) != W(7)) return kv::fail(3);
    forgetNoted();
    P().failed = 0;
    W(2) = 1;
    return 0;
}

int32_t m_a2uaddend(void) {
    Protect protect;
    forgetNoted();
    if (W(1) == 0 || W(2) == 0) return P().failed;
    flushQueued();
    W(4) = W(10);
    W(5) = W(11);
    W(6) = W(12);
    W(7) = W(13);
    {
        InJournal j;
        if (m_a2put(W(4), 2, 4 * W(5)) != 0 || m_a2put(W(4), 9, W(6)) != 0 || m_a2put(W(4), 10, W(7)) != 0)
            P().failed = 1;
    }
    W(2) = 0;
    if (P().recordSwitch == -1) P().recordSwitch = 0;
    return P().failed;
}

int32_t m_a2urdsiz(int32_t* words) {
    Protect protect;
    *words = 0;
    if (W(1) == 0) return kv::fail(1);
    if (W(2) != 0) *words = W(11) - 10;
    return 0;
}

int32_t m_a2uclr(int32_t flags) {
    Protect protect;
    forgetNoted();
    if (W(1) == 0) return 0;
    if (W(2) != 0) return kv::fail(2);
    if (flags & 1) {
        freeList(W(8));
        freeList(W(14));
        W(8) = W(9) = W(14) = W(15) = 0;
        if (P().hooks.releaseKept) P().hooks.releaseKept();
    }
    if ((flags & 2) && W(3) != 0) {
        InJournal j;
        freeStepsOlder(readWordAt(W(3), 8));
        m_a2put(W(3), 8, 0);
    }
    W(4) = W(5) = W(6) = W(7) = 0;
    return 0;
}

int32_t m_a2ucls(int32_t flags) {
    Protect protect;
    forgetNoted();
    if (W(1) == 0) return 0;
    P().queued.clear();
    if (W(2) != 0) {
        // The open step's changes stay; only its record goes.
        InJournal j;
        freeRecord(W(10));
    }
    W(2) = 0;
    if (P().recordSwitch == -1) P().recordSwitch = 0;
    m_a2uclr(flags);
    if (W(3) != 0) {
        InJournal j;
        freeRecord(W(3));
    }
    P().working = State{};
    if (cur().slot != 0) P().saved[size_t(kv::store::dbIndex(cur().slot))] = State{};
    return 0;
}

int32_t m_a2usav(int32_t phase) {
    Protect protect;
    forgetNoted();
    kv::store::requireCurrent("a2usav");
    if (W(1) == 0) return 0;
    Process& p = P();
    if (phase == 0) {
        p.joinCell = 0;
        p.asideSet = false;
        if (W(14) == 0) return 0;
        const bool bFirst = W(8) == 0 || W(15) < W(9);
        const int32_t first = bFirst ? W(14) : W(8);
        const int32_t second = bFirst ? W(8) : W(14);
        if (second != 0) {
            int32_t last = -first;
            for (int32_t link = word(last, 1); link != 0; link = word(last, 1)) last = std::abs(link);
            setWord(last, 1, second);
            p.joinCell = last;
        }
        if (bFirst) {
            p.aside = W(8);
            p.asideSet = true;
            W(8) = first;
        }
        return 0;
    }
    if (p.asideSet) W(8) = p.aside;
    if (p.joinCell != 0) setWord(p.joinCell, 1, 0);
    p.joinCell = 0;
    p.asideSet = false;
    pool(1, 9) = 0;
    return 0;
}

KV_END_C
