// Element tables, attribute contexts and record boxes.
//
// Invariants
//  - With inherit 0 the attribute stack is given back as found on every exit
//    (AttrStackScope); with inherit set it is the caller's and stays as the
//    stream left it.
//  - Two entries of a context table never hold the same words: a state met
//    again is answered with the entry that holds it.
//  - Every walk checks a record against the stream's end before reading it;
//    a damaged stream stops the walk with the routine's kind failure.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "../common/solid_internal.h"
#include "db/attrstack.h"
#include "hlwad/worklevel.h"
#include "solid/solidtables.h"

namespace kv::solid::tables {
namespace {

constexpr int32_t kSourceText = 154;
// Member records of a source text begin this many words after its start.
inline int64_t sourceTextHead(int32_t code) { return is2D(code) ? 5 : 7; }

bool isContainer(int32_t kind) { return kind == 35 || kind == 48; }

// Table builders: take, enter or step over by the reduced code.
enum class Act { Take, Enter, Step };

Act curveAct(int32_t kind)
{
    if (kind >= 4 && kind <= 21) return Act::Take;
    if (isContainer(kind) || kind == 22 || kind == 23) return Act::Enter;
    return Act::Step;
}

Act itemAct(int32_t kind)
{
    if (kind >= 4 && kind <= 23) return Act::Take;
    switch (kind) {
    case 25: case 26: case 38: case 39: case 44: case 47: case 65: case 140: case 141: case 142: case 143: case 149:
        return Act::Take;
    case 35: case 48:
        return Act::Enter;
    default:
        return Act::Step;
    }
}

template <class ActOf>
int32_t buildTable(const double* s, int32_t words, const double** table, int32_t capacity, int32_t* count,
                   bool sourceTexts, ActOf act)
{
    int32_t found = 0;
    for (int64_t pos = 0; pos < words;) {
        if (!fits(s, words, pos)) return kv::fail(2);
        const double* h = s + pos;
        const int32_t code = codeAt(h);
        if (sourceTexts && kindOf(code) == kSourceText) {
            if (recordWords(h) < sourceTextHead(code)) return kv::fail(2);
            pos += sourceTextHead(code);
            continue;
        }
        switch (act(kindOf(code))) {
        case Act::Take:
            if (found >= capacity) return kv::fail(1);
            table[found++] = h;
            pos += recordWords(h);
            break;
        case Act::Enter:
            pos += 1;
            break;
        case Act::Step:
            pos += recordWords(h);
            break;
        }
    }
    *count = found;
    return 0;
}

// ---- attribute contexts ----------------------------------------------------------

// The attribute stack saved and emptied for the walk, put back on every
// exit (inherit 0 only).
class AttrStackScope {
public:
    int32_t begin()
    {
        int32_t* buf = nullptr;
        if (takeInts(kA7AttrSavedWords, &buf) != 0) return kv::fail(10);
        if (a7AttrSave(buf, kA7AttrSavedWords, &n_) != 0) return kv::fail(1);
        buf_ = buf;
        a7AttrReset();
        return 0;
    }
    ~AttrStackScope()
    {
        if (!buf_) return;
        StatusKeeper keep;
        a7AttrRestore(buf_, n_);
    }

private:
    int32_t* buf_ = nullptr;
    int32_t n_ = 0;
};

// The attribute records a pull gives back are of no use here; the buffer
// holds the largest restoring list the stack can write.
constexpr int32_t kPullWords = kA7AttrStoreWords;

class ContextWalk {
public:
    ContextWalk(const double* s, int64_t words, double* table, int32_t capacity, int32_t used)
        : s_(s), words_(words), table_(table), capacity_(capacity), used_(used)
    {
    }
    int32_t start() { return takeInts(kPullWords, &pull_) != 0 ? kv::fail(10) : 0; }

    // At an attribute record, bracket or run: follows it, records the
    // context and moves pos on; *handled false for any other record.
    int32_t attributes(int64_t& pos, bool& handled);
    // Records the state in force as the current context.
    int32_t record();
    const double* current() const { return current_; }
    int32_t used() const { return used_; }

private:
    const double* s_;
    int64_t words_;
    double* table_;
    int64_t capacity_;
    int64_t used_;
    const double* current_ = nullptr;
    int32_t* pull_ = nullptr;
    // The entries by the hash of their words, so that a state is found among
    // many stored ones without comparing it with each.
    std::unordered_multimap<uint64_t, int64_t> index_;
    bool indexed_ = false;
};

uint64_t wordsHash(const double* w, int64_t m)
{
    uint64_t h = 1469598103934665603ull;
    const auto* b = reinterpret_cast<const unsigned char*>(w);
    for (int64_t i = 0; i < m * 8; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h ^ static_cast<uint64_t>(m);
}

int32_t ContextWalk::attributes(int64_t& pos, bool& handled)
{
    const double* h = s_ + pos;
    const int32_t code = codeAt(h), kind = kindOf(code);
    handled = true;
    if (kind == 137 || kind == 138) {
        const int64_t span = kv::db::bracketSpan(h, words_ - pos);
        if (span < 1 || span > words_ - pos) return kv::fail(3);
        if (kind == 137) {
            // The enclosed records alone: a bracket without its word (count
            // not 1) opens an empty level.
            const int64_t enclosed = span >= 2 ? span - 2 : 0;
            if (enclosed * 2 > INT32_MAX) return kv::fail(1);
            if (a7AttrPush(reinterpret_cast<const int32_t*>(h + (span >= 2 ? 2 : 1)), static_cast<int32_t>(enclosed * 2)) != 0)
                return kv::fail(1);
        } else {
            int32_t n = 0;
            if (a7AttrPop(pull_, kPullWords, &n) != 0) return kv::fail(1);
        }
        pos += span;
        return record();
    }
    if (code >= 70 && code <= 99) {
        int64_t end = pos;
        while (end < words_ && fits(s_, words_, end) && codeAt(s_ + end) >= 70 && codeAt(s_ + end) <= 99)
            end += recordWords(s_ + end);
        if ((end - pos) * 2 > INT32_MAX) return kv::fail(1);
        if (a7AttrPush(reinterpret_cast<const int32_t*>(h), static_cast<int32_t>((end - pos) * 2)) != 0)
            return kv::fail(1);
        pos = end;
        return record();
    }
    handled = false;
    return 0;
}

int32_t ContextWalk::record()
{
    // The state goes straight into the free part of the table, behind room
    // for the two bracket words.
    const int64_t room = 2 * (capacity_ - used_) - 4;
    int32_t n = 0;
    if (room < 0 || a7AttrCurrent(reinterpret_cast<int32_t*>(table_ + used_ + 2),
                                  static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)), &n) != 0)
        return kv::fail(2);
    if (n == 0) {
        current_ = nullptr;
        return 0;
    }
    // Records are whole 8-byte words; an odd count would be a stack fault.
    const int64_t m = (n + 1) / 2;
    if (n % 2 != 0) reinterpret_cast<int32_t*>(table_ + used_ + 2)[n] = 0;
    double* fresh = table_ + used_ + 2;
    if (!indexed_) {
        // A table may come from an earlier call: its entries join the index.
        for (int64_t at = 0; at < used_;) {
            const int64_t em = kv::db::lowInt(table_ + at + 1);
            index_.emplace(wordsHash(table_ + at + 2, em), at);
            at += em + 2;
        }
        indexed_ = true;
    }
    const uint64_t key = wordsHash(fresh, m);
    for (auto [it, end] = index_.equal_range(key); it != end; ++it) {
        const int64_t at = it->second;
        if (kv::db::lowInt(table_ + at + 1) == m &&
            std::memcmp(table_ + at + 2, fresh, static_cast<size_t>(m) * sizeof(double)) == 0) {
            current_ = table_ + at;
            return 0;
        }
    }
    index_.emplace(key, used_);
    table_[used_] = header(137, 1);
    table_[used_ + 1] = kv::db::intPair(static_cast<int32_t>(m), 0);
    current_ = table_ + used_;
    used_ += m + 2;
    return 0;
}

// What a8atgt does with a record by the reduced code and the mode.
Act contextAct(int32_t mode, int32_t kind, int32_t& status)
{
    status = 0;
    if (kind >= 4 && kind <= 21) return mode == 0 ? Act::Step : Act::Take;
    switch (kind) {
    case 44: case 47: case 140: case 141: case 142: case 143: case 146: case 149:
        return mode == 2 ? Act::Take : Act::Step;
    case 25: case 26: case 65: case 213:
        return Act::Take;
    case 38: case 39:
        return mode == 2 ? Act::Take : Act::Enter;
    case 22: case 23:
        return mode == 0 ? Act::Step : mode == 1 ? Act::Enter : Act::Take;
    case 2: case 3:
        return Act::Step;
    case 35: case 48:
        return Act::Enter;
    default:
        status = 3;
        return Act::Step;
    }
}

// The shared frame of a8atgt and a8atgtTwin: level, stack scope, the first
// context with inherit set, the walk, the used length written back.
template <class Body>
int32_t contextFrame(int32_t inherit, const double* s, int32_t words, double* table, int32_t capacity, int32_t* used,
                     Body body)
{
    kv::WorkLevel level("a8atgt");
    ContextWalk walk(s, words, table, capacity, *used);
    if (const int32_t st = walk.start(); st != 0) return st;
    AttrStackScope stack;
    if (inherit == 0) {
        if (const int32_t st = stack.begin(); st != 0) return st;
    } else if (const int32_t st = walk.record(); st != 0) {
        return st;
    }
    if (const int32_t st = body(walk); st != 0) return st;
    *used = walk.used();
    return 0;
}

int32_t contexts(int32_t mode, int32_t inherit, const double* s, int32_t words, const double** result, int32_t count,
                 double* table, int32_t capacity, int32_t* used)
{
    if (mode < 0 || mode > 2) return kv::fail(3);
    return contextFrame(inherit, s, words, table, capacity, used, [&](ContextWalk& walk) {
        int32_t taken = 0;
        for (int64_t pos = 0; pos < words;) {
            if (!fits(s, words, pos)) return kv::fail(3);
            const double* h = s + pos;
            const int32_t code = codeAt(h), kind = kindOf(code);
            if (kind == kSourceText) {
                if (recordWords(h) < sourceTextHead(code)) return kv::fail(3);
                pos += sourceTextHead(code);
                continue;
            }
            bool handled = false;
            if (const int32_t st = walk.attributes(pos, handled); st != 0 || handled) {
                if (st != 0) return st;
                continue;
            }
            int32_t st = 0;
            const Act act = contextAct(mode, kind, st);
            if (st != 0) return kv::fail(st);
            if (act == Act::Enter) {
                pos += 1;
                continue;
            }
            if (act == Act::Take) {
                if (taken >= count) return kv::fail(3);
                result[taken++] = walk.current();
            }
            pos += recordWords(h);
        }
        return taken == count ? 0 : kv::fail(3);
    });
}

int32_t twinContexts(int32_t inherit, const double* s, int32_t words, const double* const* wanted,
                     const double** result, int32_t count, double* table, int32_t capacity, int32_t* used)
{
    return contextFrame(inherit, s, words, table, capacity, used, [&](ContextWalk& walk) {
        const auto at = [&](int64_t pos) { return reinterpret_cast<uintptr_t>(s + pos); };
        int32_t next = 0;
        for (int64_t pos = 0; pos < words;) {
            if (!fits(s, words, pos)) return kv::fail(3);
            const double* h = s + pos;
            const int32_t code = codeAt(h), kind = kindOf(code);
            if (next < count && reinterpret_cast<uintptr_t>(wanted[next]) == at(pos)) {
                result[next++] = walk.current();
                pos += kind == 35 ? 1 : kind == 68 ? 2 : recordWords(h);
                continue;
            }
            if (next < count && reinterpret_cast<uintptr_t>(wanted[next]) < at(pos)) return kv::fail(3);
            bool handled = false;
            if (const int32_t st = walk.attributes(pos, handled); st != 0 || handled) {
                if (st != 0) return st;
                continue;
            }
            if (next >= count || reinterpret_cast<uintptr_t>(wanted[next]) >= at(pos + recordWords(h))) {
                pos += recordWords(h);
                continue;
            }
            // The record reaches the wanted one: go inside.
            if (isContainer(kind) || kind == 38 || kind == 39 || kind == 22 || kind == 23) {
                pos += 1;
            } else if (kind == kSourceText && recordWords(h) >= sourceTextHead(code)) {
                pos += sourceTextHead(code);
            } else {
                return kv::fail(3);
            }
        }
        return next == count ? 0 : kv::fail(3);
    });
}

}  // namespace
}  // namespace kv::solid::tables

using namespace kv::solid;
using namespace kv::solid::tables;

extern "C" KV_EXPORT int32_t a8CurveTable(const double* stream, int32_t words, const double** table, int32_t capacity,
                                          int32_t* count)
{
    return buildTable(stream, words, table, capacity, count, false, curveAct);
}

extern "C" KV_EXPORT int32_t a8ItemTable(const double* stream, int32_t words, const double** table, int32_t capacity,
                                         int32_t* count)
{
    return buildTable(stream, words, table, capacity, count, true, itemAct);
}

extern "C" KV_EXPORT int32_t a8atgt(int32_t mode, int32_t inherit, const double* stream, int32_t words,
                                    const double** result, int32_t count, double* table, int32_t capacity,
                                    int32_t* used)
{
    return contexts(mode, inherit, stream, words, result, count, table, capacity, used);
}

extern "C" KV_EXPORT int32_t a8atgtFaces(int32_t inherit, const double* stream, int32_t words, const double** result,
                                         int32_t count, double* table, int32_t capacity, int32_t* used)
{
    return contexts(0, inherit, stream, words, result, count, table, capacity, used);
}

extern "C" KV_EXPORT int32_t a8atgtTwin(int32_t inherit, const double* stream, int32_t words,
                                        const double* const* wanted, const double** result, int32_t count,
                                        double* table, int32_t capacity, int32_t* used)
{
    return twinContexts(inherit, stream, words, wanted, result, count, table, capacity, used);
}

extern "C" KV_EXPORT void a8ElemBoxes(const double* const* records, int32_t n, double* boxes, double** boxAddresses)
{
    for (int32_t i = 0; i < n; ++i) {
        double* box = boxes + 6 * static_cast<int64_t>(i);
        StatusKeeper keep;
        // A record without a point to box gets the empty box at the origin.
        if (boxOfRecord(records[i], recordWords(records[i]), box) != 0) std::fill(box, box + 6, 0.0);
        boxAddresses[i] = box;
    }
}

extern "C" KV_EXPORT int32_t a8ElemBoxes2(const double* const* records, int32_t n, double* boxes,
                                          double** boxAddresses)
{
    for (int32_t i = 0; i < n; ++i) {
        if (!is2D(codeAt(records[i]))) return kv::fail(3);
        double b[6];
        {
            StatusKeeper keep;
            if (boxOfRecord(records[i], recordWords(records[i]), b) != 0) std::fill(b, b + 6, 0.0);
        }
        double* box = boxes + 4 * static_cast<int64_t>(i);
        box[0] = b[0], box[1] = b[1], box[2] = b[3], box[3] = b[4];
        boxAddresses[i] = box;
    }
    return 0;
}
