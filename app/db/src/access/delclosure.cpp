// Delete closure by record type: the workers that unlink a listed record
// from everything it relates to and list what it owns.
//
// Invariants
//  - A worker removes every link of its record that it walks, on both
//    sides, through the kernel; what it decides to delete is only listed
//    (a5WorkListAdd), never freed here.
//  - A record already listed (prefix word 4 negative) is never listed again.
//  - A value that names no record, or a record of a type a rule does not
//    name, ends the worker with 2 before anything is done to it, except a
//    plain entity slot leading to such a record, which is unlinked and kept.
//  - Every word a worker writes into a link record itself is back as the
//    kernel's unlink leaves it before the worker goes on (LongList).
#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "db/altsets.h"
#include "db/copyqueue.h"
#include "db/delete.h"
#include "db/fields.h"
#include "db/kindtables.h"
#include "db/relations.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/journal.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "access_internal.h"
#include "delete_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kBatch = 1000;

// A worker's early end with its result.
struct Stop {
    int32_t code;
};

bool marked(int32_t x) { return validRecord(x) && m_a4gc(x, 4) < 0; }

void add(int32_t x)
{
    if (a5WorkListAdd(&x, 1) != 0) throw Stop{1};
}

int32_t typeOf(int32_t x) { return recordType(x); }

bool namedSlots() { return m_a4qrmod() == 1; }

// The default relation word of a record type (0 when none).
int32_t defaultWord(int32_t type)
{
    switch (type) {
    case 3: case 8: case 9: return 9;
    case 4: return 11;
    case 10: return 10;
    default: return 0;
    }
}

// The record that holds x in relation q (q = 0: its default word).
int32_t holderIn(int32_t x, int32_t q)
{
    if (!validRecord(x)) return 0;
    const int32_t type = m_a4gcc(x);
    if (q == 0) {
        const int32_t w = defaultWord(type);
        return w != 0 ? m_a4gc(x, w) : 0;
    }
    if (type == 2 && namedSlots()) return m_a4gds(x, q);
    return m_a4gdx(x, q);
}

// 0 when x's default word names y, else the first data position of x that
// holds y (read in chunks); throws 2 when neither does.
int32_t backPosition(int32_t x, int32_t y, int32_t chunk)
{
    const int32_t w = defaultWord(typeOf(x));
    if (w != 0 && m_a4gc(x, w) == y) return 0;
    const int32_t size = m_a4gdsz(x);
    std::vector<int32_t> words(static_cast<size_t>(chunk), 0);
    for (int32_t from = 1; from <= size; from += chunk) {
        int32_t got = 0;
        m_a4gdn(x, from, std::min(chunk, size - from + 1), words.data(), &got);
        for (int32_t i = 0; i < got; ++i)
            if (words[size_t(i)] == y) return from + i;
        if (got <= 0) break;
    }
    throw Stop{2};
}

// Word z of x as a back position names it: 0 the default word, else data
// word z.
int32_t wordAt(int32_t x, int32_t z)
{
    if (!validRecord(x)) return 0;
    if (z != 0) return m_a4gdx(x, z);
    const int32_t w = defaultWord(m_a4gcc(x));
    return w != 0 ? m_a4gc(x, w) : 0;
}
bool dataWordHolds(int32_t x, int32_t z, int32_t y) { return wordAt(x, z) == y; }
// Whether x still holds anything in its data words (a removed entry in the
// middle of a list record leaves a zero word behind).
bool hasData(int32_t x)
{
    if (!validRecord(x)) return false;
    const int32_t size = m_a4gdsz(x);
    int32_t words[100];
    for (int32_t from = 1; from <= size; from += 100) {
        int32_t got = 0;
        m_a4gdn(x, from, std::min(100, size - from + 1), words, &got);
        for (int32_t i = 0; i < got; ++i)
            if (words[i] != 0) return true;
        if (got <= 0) break;
    }
    return false;
}

void unlink(int32_t a, int32_t ra, int32_t c, int32_t rc) { m_a4d(a, ra, c, rc); }

// The words a closure collects, by list, written at its end: a list put
// one word at a time is walked to its end for each (deleting n figures
// walked n^2 / 2 words). Outside a closure words go straight in.
struct Collected {
    int32_t depth = 0;  // closures open
    std::vector<std::pair<int32_t, std::vector<int32_t>>> lists;
};
Collected gCollected;

// Appends x to relation r's collect list when table 6 asks for it.
void collect(int32_t r, int32_t x)
{
    if (relFlag(6, r) != 1) return;
    int32_t list = 0;
    b4RelHandleGet(6, r, &list);
    if (list == 0) {
        if (m_a4cwk(&list) != 0 || list == 0) throw Stop{1};
        relHandleSet(6, r, list);
    }
    if (gCollected.depth > 0) {
        auto& lists = gCollected.lists;
        auto held = std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.first == list; });
        if (held == lists.end()) held = lists.insert(lists.end(), {list, {}});
        held->second.push_back(x);
        return;
    }
    if (m_a4pd(list, m_a4gdsz(list) + 1, x) != 0) throw Stop{1};
}

// The words held for each list appended to it: 0, or 1 when one is refused
// (the rest are still written).
int32_t writeCollected()
{
    int32_t status = 0;
    for (const auto& [list, words] : gCollected.lists)
        if (!words.empty() && (!validRecord(list) || m_a4pdn(list, m_a4gdsz(list) + 1,
                                                             static_cast<int32_t>(words.size()), words.data()) != 0))
            status = 1;
    gCollected.lists.clear();
    return status;
}

// The batch the kernel's listings are read into: each batch is copied out
// before the next listing call, and no lister comes back here.
int32_t* batchWords()
{
    static std::array<int32_t, kBatch> words;
    return words.data();
}

std::vector<int32_t> listAll(void (*lister)(int32_t, int32_t, int32_t*, int32_t, int32_t*, int32_t*), int32_t a,
                             int32_t r)
{
    std::vector<int32_t> all;
    int32_t* batch = batchWords();
    int32_t n = 0, cursor = 0;
    do {
        lister(a, r, batch, kBatch, &n, &cursor);
        all.insert(all.end(), batch, batch + std::max(n, 0));
    } while (cursor != 0 && n > 0);
    return all;
}

std::vector<int32_t> chainMembers(int32_t a, int32_t r, int32_t partner)
{
    std::vector<int32_t> all;
    int32_t* batch = batchWords();
    int32_t n = 0, cursor = 0;
    do {
        m_a4sbh(a, r, batch, kBatch, partner, &n, &cursor);
        all.insert(all.end(), batch, batch + std::max(n, 0));
    } while (cursor != 0 && n > 0);
    return all;
}

// The live non-zero data words of a link record, read again from word 1 on
// each pass (every unlink shortens it); the record goes when it empties.
template <class F>
void forEachLinkMember(int32_t v, int32_t chunk, F f)
{
    const int32_t passes = std::max(1, (m_a4gdsz(v) + chunk - 1) / chunk);
    std::vector<int32_t> words(static_cast<size_t>(chunk), 0);
    for (int32_t pass = 0; pass < passes && validRecord(v) && m_a4gcc(v) == 4 && m_a4gdsz(v) > 0; ++pass) {
        int32_t got = 0;
        m_a4gdn(v, 1, std::min(chunk, m_a4gdsz(v)), words.data(), &got);
        for (int32_t i = 0; i < got; ++i)
            if (words[size_t(i)] != 0) f(words[size_t(i)]);
    }
}

// The entries of an unordered link record as the kernel keeps them while
// they are unlinked one by one (the last entry fills the gap), so that each
// unlink can tell the kernel where its partner stands instead of having it
// searched from the front. Only for a list that names no partner twice, so
// that the entry named is the one the search would find; any surprise (the
// list not one entry shorter after an unlink) turns it off.
bool gHints = true;

class ListMirror {
public:
    explicit ListMirror(int32_t list) : list_(list)
    {
        if (!gHints || m_a4gc(list, 9) == 1 || m_a4gc(list, 10) == 1) return;   // pairs, or kept in order
        const int32_t size = m_a4gdsz(list);
        words_.resize(size_t(std::max(size, 0)));
        int32_t got = 0;
        if (size > 0) m_a4gdn(list, 1, size, words_.data(), &got);
        if (got != size) return;
        at_.reserve(words_.size());
        for (int32_t i = 0; i < size; ++i) {
            const int32_t w = words_[size_t(i)];
            if (w == 0 || !at_.emplace(w, i + 1).second) return;
        }
        on_ = true;
    }
    // Data index of u's entry, 0 when not known.
    int32_t hint(int32_t u) const
    {
        if (!on_) return 0;
        const auto it = at_.find(u);
        return it == at_.end() ? 0 : it->second;
    }
    // After u's entry was unlinked.
    void removed(int32_t u)
    {
        if (!on_) return;
        const auto it = at_.find(u);
        const int32_t left = int32_t(words_.size()) - 1;
        if (it == at_.end() || (left > 0 && m_a4gdsz(list_) != left)) {
            on_ = false;
            return;
        }
        const int32_t k = it->second;
        at_.erase(it);
        if (k <= left) {
            const int32_t last = words_.back();
            words_[size_t(k - 1)] = last;
            at_[last] = k;
        }
        words_.pop_back();
    }
    void off() { on_ = false; }

private:
    int32_t list_;
    bool on_ = false;
    std::vector<int32_t> words_;
    std::unordered_map<int32_t, int32_t> at_;
};

// A long link record of an owner whose partners leave it one by one from
// their own side, as when children are listed before their owner. The
// kernel finds each partner by searching the record from its first entry,
// and as the last entry fills each place taken, the next child stands ever
// further down (at 1, 2, 3, ..., then last): the search, and the walk to
// the place, grow with the list, and the delete with its square.
//
// LongList keeps the entries as the kernel keeps them, where each stands,
// and the cells of the record's chain. Before such an unlink it writes the
// partner into the first entry, where the kernel's search stops at once;
// after it, it writes back the first entry and, in the partner's old place,
// the last entry, as the kernel would have left them. The kernel's own
// unlink does the rest (both sides, the shortened tail, its cells freed),
// so every word and every freed cell comes out as before, and only cells
// the kernel writes in any case are written. Not in a journaled database:
// the undo journal would record the extra writes.
class LongList {
public:
    LongList(int32_t list, int32_t owner) : list_(list), owner_(owner)
    {
        if (m_a4gc(list, 9) == 1 || m_a4gc(list, 10) == 1) return;  // pairs, or kept in order
        const int32_t size = m_a4gdsz(list);
        prefix_ = m_a4gcsz(list);
        d_ = m_a2qcsz() - 2;
        if (size < 1 || d_ < 1) return;
        words_.resize(size_t(size));
        cells_.assign(size_t(cellOf(size) + 1), 0);
        // One read per cell: the cursor is left in the cell just read.
        int32_t cursor[2] = {0, 0};
        for (int32_t i = 1; i <= size;) {
            const int32_t word = prefix_ + i - 1;  // 0-based record word
            const int32_t take = std::min(size - i + 1, d_ - word % d_);
            int32_t got = 0;
            m_a4gdnk(list, i, take, &words_[size_t(i - 1)], &got, cursor);
            if (got != take || cursor[0] <= 0) return;
            cells_[size_t(word / d_)] = cursor[0];
            i += take;
        }
        if (!index_.build(words_)) return;
        on_ = true;
    }
    bool on() const { return on_; }
    // Still the record as kept: nothing but this closure's unlinks through
    // it has changed it (a link record only shrinks while a delete runs).
    bool current() const
    {
        return on_ && validRecord(list_) && m_a4gcc(list_) == 4 && m_a4gc(list_, 11) == owner_ &&
               m_a4gdsz(list_) == size();
    }
    int32_t size() const { return int32_t(words_.size()); }
    int32_t at(int32_t u) const { return index_.find(u); }
    int32_t entry(int32_t k) const { return words_[size_t(k - 1)]; }
    // Whether entry k lies beyond the record's first cell.
    bool far(int32_t k) const { return cellOf(k) > 0; }
    // Entry k as the cell holds it.
    int32_t stored(int32_t k) const
    {
        int32_t v = 0, got = 0, cell = 0, pos = 0;
        m_a2gn2(cells_[size_t(cellOf(k))], posOf(k), 1, &v, &got, &cell, &pos);
        return got == 1 ? v : 0;
    }
    bool put(int32_t k, int32_t value) const
    {
        int32_t cell = 0, pos = 0;
        return m_a2pn2(cells_[size_t(cellOf(k))], posOf(k), 1, &value, &cell, &pos) == 0;
    }
    // After the kernel took u's entry: the last one fills its place.
    void removed(int32_t u)
    {
        const int32_t k = index_.find(u);
        index_.erase(u);
        if (k < size()) {
            words_[size_t(k - 1)] = words_.back();
            index_.set(words_.back(), k);
        }
        words_.pop_back();
        if (!words_.empty()) cells_.resize(size_t(cellOf(size()) + 1));
    }

private:
    // Entry k's cell in the chain (0 the first) and position in that cell.
    int32_t cellOf(int32_t k) const { return (prefix_ + k - 1) / d_; }
    int32_t posOf(int32_t k) const { return (prefix_ + k - 1) % d_ + 1; }

    // Where each entry stands (1-based; 0 none). The partners of one record
    // were mostly made together, so their ids usually fill a narrow range.
    class Index {
    public:
        bool build(const std::vector<int32_t>& words)
        {
            const auto [lo, hi] = std::minmax_element(words.begin(), words.end());
            if (*lo <= 0) return false;
            const int64_t range = int64_t{*hi} - *lo + 1;
            dense_ = range <= 4 * int64_t(words.size()) + 1024;
            if (dense_) {
                base_ = *lo;
                slots_.assign(size_t(range), 0);
            } else {
                sparse_.reserve(words.size());
            }
            for (size_t i = 0; i < words.size(); ++i) {
                if (find(words[i]) != 0) return false;  // twice: the kernel's first one is not known
                set(words[i], int32_t(i + 1));
            }
            return true;
        }
        int32_t find(int32_t u) const
        {
            if (!dense_) {
                const auto it = sparse_.find(u);
                return it == sparse_.end() ? 0 : it->second;
            }
            const int64_t i = int64_t{u} - base_;
            return i >= 0 && i < int64_t(slots_.size()) ? slots_[size_t(i)] : 0;
        }
        void set(int32_t u, int32_t k)
        {
            if (dense_) slots_[size_t(u - base_)] = k;
            else sparse_[u] = k;
        }
        void erase(int32_t u)
        {
            if (dense_) slots_[size_t(u - base_)] = 0;
            else sparse_.erase(u);
        }

    private:
        bool dense_ = true;
        int32_t base_ = 0;
        std::vector<int32_t> slots_;
        std::unordered_map<int32_t, int32_t> sparse_;
    };

    int32_t list_, owner_, prefix_ = 0, d_ = 0;
    bool on_ = false;
    std::vector<int32_t> words_, cells_;  // cells_[i]: the chain's cell i
    Index index_;
};

// The long link records of the running closure. A record is kept from its
// fourth unlink on, so that a delete of a few partners reads no long list
// whole; one that changed unseen, or cannot be kept, is left to the kernel.
class LongLists {
public:
    void start()
    {
        int32_t words = 0;
        const int32_t saved = azerr;
        const bool journaled = m_a2urdsiz(&words) == 0;
        azerr = saved;
        active_ = gHints && !journaled;
        lists_.clear();
    }
    void stop()
    {
        active_ = false;
        lists_.clear();
    }
    // The kept record v of owner o, null while there is none.
    LongList* meet(int32_t v, int32_t o)
    {
        if (!active_ || m_a4gcsz(v) + m_a4gdsz(v) <= m_a2qcsz() - 2) return nullptr;  // one cell: found at once
        Kept& kept = lists_[v];
        if (kept.list) {
            if (kept.list->current()) return kept.list.get();
            drop(v);
            return nullptr;
        }
        if (kept.refused || ++kept.meetings < kMeetings) return nullptr;
        kept.list = std::make_unique<LongList>(v, o);
        if (kept.list->on()) return kept.list.get();
        drop(v);
        return nullptr;
    }
    void drop(int32_t v)
    {
        Kept& kept = lists_[v];
        kept.list.reset();
        kept.refused = true;
    }

private:
    static constexpr int32_t kMeetings = 4;
    struct Kept {
        int32_t meetings = 0;
        bool refused = false;
        std::unique_ptr<LongList> list;
    };
    bool active_ = false;
    std::unordered_map<int32_t, Kept> lists_;
};

LongLists gLongLists;
int32_t gFirstEntryUnlinks = 0;

// Entity p leaves owner o's link record v (p's relation r, o's q), whose
// entries name the partners themselves.
void leaveOwnerList(int32_t p, int32_t r, int32_t o, int32_t q, int32_t v)
{
    LongList* list = gLongLists.meet(v, o);
    if (list == nullptr) return unlink(p, r, o, q);
    const int32_t n = list->size(), k = list->at(p);
    // The kernel's own view of both sides: each holds v at that relation,
    // so that its unlink takes p's first entry in v and changes nothing else
    // of v.
    const bool toFront = k >= 2 && list->far(k) && r > 0 && q > 0 && m_a4gcc(o) == 2 && m_a4gds(p, r) == v &&
                         m_a4gds(o, q) == v && list->stored(k) == p && list->stored(1) == list->entry(1);
    if (!toFront) {
        unlink(p, r, o, q);
        if (k == 0 || n == 1 || !validRecord(v) || m_a4gdsz(v) != n - 1) return gLongLists.drop(v);
        list->removed(p);
        return;
    }
    const int32_t head = list->entry(1), last = list->entry(n);
    if (!list->put(1, p)) {
        gLongLists.drop(v);
        unlink(p, r, o, q);
        return;
    }
    // Asked from o's side, the kernel takes the entry it is told of without
    // a search. The same words change and the same cells go, in the same
    // order (v's tail, then p's); only the order of the writes to v and to
    // p differs, which nothing but a journal would see.
    m_a4dAt(o, q, p, r, 1);
    const bool taken = m_a4gdsz(v) == n - 1;
    const int32_t filled = list->stored(1);  // the kernel's last entry (p itself when it was last)
    list->put(1, head);
    if (!taken) return gLongLists.drop(v);
    if (k < n) list->put(k, filled);
    if (filled != (k < n ? last : p)) return gLongLists.drop(v);
    list->removed(p);
    ++gFirstEntryUnlinks;
}

bool keptByHub(int32_t m, int32_t q)
{
    const int32_t h = holderIn(m, q);
    return h > 0 && typeOf(h) == 5;
}

// Kinds 2 and 3 of an entity slot: the other side's membership ends.
void entityChainSide(int32_t p, int32_t r, int32_t q, int32_t follow, const std::vector<int32_t>& members,
                     bool chainHere)
{
    for (int32_t m : members) {
        if (!validRecord(m)) throw Stop{2};
        if (chainHere) m_a4dh(p, r, m, q);
        else m_a4dh(m, q, p, r);
        if (marked(m)) continue;
        collect(r, m);
        if (follow == 0 || (follow == 1 && keptByHub(m, q))) continue;
        add(m);
    }
}

// A link record w (reached through a link record u) that belongs to a list
// record or another record, unlinked from p's relation r.
void viaOtherList(int32_t p, int32_t r, int32_t q, int32_t follow, int32_t w, int32_t u)
{
    bool kept = false;
    if (typeOf(w) == 3) {
        const int32_t z = backPosition(w, u, kBatch);
        unlink(p, r, w, z);
        collect(r, w);
        kept = z == 0 ? m_a4gc(w, 9) == u : dataWordHolds(w, z, u) || hasData(w);
    } else {
        unlink(p, r, w, q);
        collect(r, w);
        kept = holderIn(w, q) == u;
    }
    if (follow == 0 || (follow == 1 && kept)) return;
    add(w);
}

void entityPlainSlot(int32_t p, int32_t r, int32_t q, int32_t follow, int32_t v)
{
    if (!validRecord(v)) throw Stop{2};
    const int32_t type = m_a4gcc(v);
    // A record already listed is unlinked by the rule of its type (a list
    // record at its back position) and neither collected nor listed again.
    const bool listed = marked(v);
    switch (type) {
    case 2: case 11:
        unlink(p, r, v, q);
        if (!listed) collect(r, v);
        if (follow != 0) add(v);
        return;
    case 10:
        if (listed) {
        } else if (isAlternativeSet(v)) {
            if (relFlag(6, r) == 1)
                for (int32_t m : listAll(b4SearchRel, p, r)) collect(r, m);
        } else {
            collect(r, v);
        }
        unlink(p, r, v, q);
        if (follow != 0) add(v);
        return;
    case 3: {
        const int32_t z = backPosition(v, p, kBatch);
        unlink(p, r, v, z);
        if (!listed) collect(r, v);
        if (z == 0 ? follow != 0 : follow == 2 || (follow == 1 && !hasData(v))) add(v);
        return;
    }
    case 4:
        break;
    default:
        // Records no rule names (types 1, 5 to 9): the link goes, they stay.
        unlink(p, r, v, q);
        return;
    }
    const int32_t owner = m_a4gc(v, 11);
    if (owner == p) {
        if (!hasData(v)) {
            unlink(p, r, v, 0);
            // An empty list kept for its order is not a link the kernel
            // removes; the slot must not name it once it is freed.
            if (!namedSlots() && m_a4gdx(p, r) == v) m_a4pd(p, r, 0);
            add(v);
            return;
        }
        m_a4prof(v);
        ListMirror mirror(v);
        forEachLinkMember(v, kBatch, [&](int32_t u) {
            if (!validRecord(u)) throw Stop{2};
            const int32_t ut = m_a4gcc(u);
            if (ut == 4) {
                mirror.off();
                viaOtherList(p, r, q, follow, m_a4gc(u, 11), u);
            } else if (ut == 3) {
                mirror.off();
                const int32_t z = backPosition(u, v, kBatch);
                unlink(p, r, u, z);
                collect(r, u);
                if (z == 0 ? follow != 0 : follow == 2 || (follow == 1 && !hasData(u))) add(u);
            } else {
                m_a4dAt(p, r, u, q, mirror.hint(u));
                mirror.removed(u);
                collect(r, u);
                if (follow != 0) add(u);
            }
        });
        return;
    }
    // A link record of another record o: p is one of o's several partners.
    const int32_t o = owner;
    if (!validRecord(o)) throw Stop{2};
    bool kept = false;
    if (m_a4gcc(o) == 3) {
        const int32_t z = backPosition(o, v, kBatch);
        unlink(p, r, o, z);
        collect(r, o);
        kept = z == 0 ? m_a4gc(o, 9) > 0 : dataWordHolds(o, z, v) || hasData(o);
    } else {
        leaveOwnerList(p, r, o, q, v);
        collect(r, o);
        kept = holderIn(o, q) > 0;
    }
    if (follow == 0 || (follow == 1 && kept)) return;
    add(o);
}

// One relation slot of an entity record.
void entitySlot(int32_t p, int32_t r, int32_t v)
{
    const int32_t kind = relKind(r);
    if (kind == kRelNone || kind == kRelForward || kind == kRelBackward) return;
    const int32_t q = relPartner(r), follow = relDeleteFollow(r);
    if (kind == kRelPairList) {
        entityChainSide(p, r, q, follow, listAll(m_a4sbp, p, r), false);
    } else if (kind == kRelChain) {
        entityChainSide(p, r, q, follow, chainMembers(p, r, q), true);
    } else {
        entityPlainSlot(p, r, q, follow, v);
    }
}

// The list worker's rules for one record h met on the holder side (at
// relation `rel` of a) or the member side; `adding` is false on the member
// side of a list that has a holder, where records are only unlinked.
void listSide(int32_t a, int32_t rel, int32_t h, bool adding, bool memberSide)
{
    if (!validRecord(h)) throw Stop{2};
    const int32_t type = m_a4gcc(h);
    auto maybeAdd = [&](int32_t x) {
        if (adding) add(x);
    };
    if (type == 3) {
        const int32_t z = backPosition(h, a, 100);
        unlink(a, rel, h, z);
        if (z == 0 || !hasData(h)) maybeAdd(h);
        return;
    }
    if (type == 4 && m_a4gc(h, 11) == a) {
        if (!hasData(h)) {
            unlink(a, rel, h, 0);
            add(h);   // an empty link record of a's own goes in any case
            return;
        }
        m_a4prof(h);
        forEachLinkMember(h, 100, [&](int32_t q) {
            if (!validRecord(q)) throw Stop{2};
            const int32_t qt = m_a4gcc(q);
            if (qt == 3) {
                const int32_t z = backPosition(q, h, 100);
                unlink(a, rel, q, z);
                if (z == 0 || !hasData(q)) maybeAdd(q);
            } else if (qt == 4) {
                const int32_t s = m_a4gc(q, 11);
                if (!validRecord(s)) throw Stop{2};
                if (m_a4gcc(s) == 3) {
                    const int32_t z = backPosition(s, q, 100);
                    unlink(a, rel, s, z);
                    const bool kept = z == 0        ? m_a4gc(s, 9) == q
                                      : memberSide ? dataWordHolds(s, z, q)
                                                   : dataWordHolds(s, z, q) || hasData(s);
                    if (!kept) maybeAdd(s);
                } else {
                    const int32_t z = backPosition(s, q, 100);
                    unlink(a, rel, s, z);
                    if (!dataWordHolds(s, z, q)) maybeAdd(s);
                }
            } else {
                const int32_t z = backPosition(q, h, 100);
                unlink(a, rel, q, z);
                maybeAdd(q);
            }
        });
        return;
    }
    if (type == 4) {
        const int32_t n = m_a4gc(h, 11);
        if (!validRecord(n)) throw Stop{2};
        const int32_t nt = m_a4gcc(n);
        const int32_t z = backPosition(n, h, 100);
        unlink(a, rel, n, z);
        bool kept = wordAt(n, z) == h;
        if (memberSide && nt == 3 && z != 0) kept = dataWordHolds(n, z, h);
        else if (nt == 3 && z != 0) kept = kept || hasData(n);
        if (!kept) maybeAdd(n);
        return;
    }
    const int32_t z = backPosition(h, a, 100);
    unlink(a, rel, h, z);
    maybeAdd(h);
}

int32_t relationInOwner(int32_t owner, int32_t position)
{
    if (namedSlots() && m_a4gcc(owner) == 2) return position;
    const int32_t d = position - m_a4gcsz(owner);
    return d > 0 ? d : position;
}

bool holderType(int32_t t) { return t == 2 || t == 3 || t == 10; }

// Walks the link words of an alternative set.
std::vector<std::pair<int32_t, int32_t>> linkWords(int32_t s, int32_t subkind)
{
    const std::vector<int32_t> w = recordWords(s);
    std::vector<std::pair<int32_t, int32_t>> out;   // (position, value)
    if (subkind == 3) {
        for (size_t p = 0; p < w.size();) {
            const int32_t c = w[p];
            if (c < 0 || p + size_t(c) + 1 >= w.size()) break;
            out.emplace_back(static_cast<int32_t>(p + size_t(c) + 2), w[p + size_t(c) + 1]);
            p += size_t(c) + 2;
        }
    } else {
        for (size_t p = 6; p <= w.size(); p += 6) out.emplace_back(static_cast<int32_t>(p), w[p - 1]);
    }
    return out;
}

// The owner step of a figure: f leaves the record(s) that hold it.
int32_t figureOwner(int32_t f, int32_t b, int32_t slot)
{
    if (!validRecord(b)) return 1;
    const int32_t bt = m_a4gcc(b);
    if (holderType(bt)) {
        unlink(b, slot, f, 0);
        return 0;
    }
    if (bt != 4) return 1;
    const int32_t o = m_a4gc(b, 11), position = m_a4gc(b, 12);
    if (o != f) {
        if (!validRecord(o) || !holderType(m_a4gcc(o))) return 1;
        unlink(o, relationInOwner(o, position), f, 0);
        return 0;
    }
    // f's default relation holds several holders through its own list b.
    int32_t result = 0;
    const int32_t passes = std::max(1, (m_a4gdsz(b) + 99) / 100);
    for (int32_t pass = 0; pass < passes && result == 0 && validRecord(b) && m_a4gcc(b) == 4 && m_a4gdsz(b) > 0;
         ++pass) {
        int32_t words[100], got = 0;
        m_a4gdn(b, 1, std::min(100, m_a4gdsz(b)), words, &got);
        for (int32_t i = 0; i < got && result == 0; ++i) {
            const int32_t m = words[i];
            if (m == 0) continue;
            if (!validRecord(m)) return 1;
            const int32_t mt = m_a4gcc(m);
            int32_t target = m, relation = 0;
            if (mt == 2 || mt == 3) {
                int32_t word = 0;
                m_a4bs(m, b, &word);
                if (word == 0) return 2;
                if (mt == 2 && namedSlots()) {
                    const int32_t before = word - 1 - m_a4gcsz(m);
                    if (before < 1) return 2;
                    relation = static_cast<int16_t>(static_cast<uint32_t>(m_a4gdx(m, before)) >> 16);
                } else {
                    relation = word - m_a4gcsz(m);
                }
                if (relation < 1) return 2;
            } else if (mt == 4) {
                const int32_t owner = m_a4gc(m, 11);
                if (!validRecord(owner) || !holderType(m_a4gcc(owner))) return 1;
                relation = m_a4gc(m, 12) - m_a4gcsz(owner);
                if (relation < 1) return 2;
                target = owner;
            } else if (mt == 10) {
                int32_t position = 0;
                if (a7FindFieldPos(m, b, &position) != 0 || position == 0) return 2;
                relation = position;
            } else {
                return 1;
            }
            unlink(target, relation, f, 0);
        }
    }
    return result;
}

}  // namespace

ClosureLists::ClosureLists()
{
    gLongLists.start();
    ++gCollected.depth;
}

ClosureLists::~ClosureLists()
{
    gLongLists.stop();
    if (--gCollected.depth == 0) kv::db::writeCollected();
}

int32_t ClosureLists::writeCollected() const { return kv::db::writeCollected(); }

void deleteHintsForTest(bool on) { gHints = on; }
int32_t deleteFirstEntryUnlinksForTest() { return gFirstEntryUnlinks; }

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

void b4Unlink(int32_t a, int32_t relationA, int32_t c, int32_t relationC) { m_a4d(a, relationA, c, relationC); }

int32_t b4DelEntity(int32_t entry)
{
    const int32_t p = entry < 0 ? -entry : entry;
    try {
        const std::vector<int32_t> words = recordWords(p);
        if (namedSlots()) {
            for (size_t i = 0; i + 1 < words.size();) {
                const int32_t tag = words[i];
                const int32_t r = static_cast<int16_t>(static_cast<uint32_t>(tag) >> 16);
                const int32_t v = words[i + 1];
                i += (tag & 0xFF) == 2 ? 4 : 2;
                if (v != 0 && r > 0) entitySlot(p, r, v);
            }
        } else {
            for (size_t i = 0; i < words.size(); ++i) {
                if (words[i] == 0) continue;
                const int32_t r = static_cast<int32_t>(i + 1);
                if (const int32_t v = m_a4gdx(p, r); v != 0) entitySlot(p, r, v);   // earlier unlinks may clear it
            }
        }
        if (entry > 0) {
            const int32_t name = m_a4gc(p, 7);
            if (name != 0) add(name);
        }
    } catch (const Stop& s) {
        return kv::fail(s.code);
    }
    return 0;
}

int32_t b4DelList(int32_t entry)
{
    const int32_t a = entry < 0 ? -entry : entry;
    try {
        const int32_t h = m_a4gc(a, 9);
        if (h != 0) listSide(a, 0, h, true, false);
        const std::vector<int32_t> words = recordWords(a);
        for (size_t i = 0; i < words.size(); ++i) {
            const int32_t n = static_cast<int32_t>(i + 1);
            const int32_t m = m_a4gdx(a, n);   // earlier unlinks may have moved it
            if (m != 0) listSide(a, n, m, h == 0, true);
        }
    } catch (const Stop& s) {
        return kv::fail(s.code);
    }
    return 0;
}

int32_t b4DelFigure(int32_t entry)
{
    const int32_t f = entry < 0 ? -entry : entry;
    const int32_t holder = m_a4gc(f, 10);
    if (holder != 0) {
        const int32_t back = m_a4gc(f, 11);
        int32_t slot = back;
        if (!namedSlots() && validRecord(holder)) {
            slot = back - m_a4gcsz(holder);
            if (slot < 0) slot = -back;
        }
        switch (figureOwner(f, holder, slot)) {
        case 1: return kv::fail(2);
        case 2: return kv::fail(4);
        case 3: return kv::fail(3);
        default: break;
        }
    }
    int32_t classWords[3] = {0, 0, 0}, got = 0;
    m_a4gcn(f, 12, 3, classWords, &got);
    if (got < 3) return 0;
    if (classWords[0] == 2) return b4DelSetMembers(f);
    if (classWords[0] != 1 || classWords[1] == 1) return 0;
    const int32_t slot = a7CodeIndex(classWords[1]);
    if (slot == 0) return 0;
    const ElementKindTables& t = *a7KindTables();
    const int32_t size = m_a4gdsz(f);
    try {
        FieldWalk walk(t, slot);
        FieldStep step{};
        while (walk.next(step)) {
            if (step.kind == 99 || step.position > size) break;
            const int32_t P = step.position, Q = step.partner;
            const int32_t follow = t.fieldDeleteFollow[step.index - 1];
            if (step.kind == 2) {
                for (int32_t m : listAll(m_a4sbp, f, P))
                    if (validRecord(m)) m_a4dh(m, Q, f, P);
            } else if (step.kind == 3) {
                for (int32_t m : chainMembers(f, P, Q)) {
                    if (!validRecord(m)) throw Stop{2};
                    m_a4dh(f, P, m, Q);
                    if (marked(m) || follow == 0) continue;
                    if (follow == 1) {
                        const int32_t h = m_a4gdx(m, Q);
                        if (h > 0 && typeOf(h) == 5) continue;
                    }
                    add(m);
                }
            } else if (step.kind == 1) {
                const int32_t v = m_a4gdx(f, P);
                if (v == 0) continue;
                if (!validRecord(v)) throw Stop{2};
                const int32_t vt = m_a4gcc(v);
                if (vt == 2) {
                    unlink(f, P, v, Q);
                } else if (vt == 10) {
                    unlink(f, P, v, Q);
                    if (follow != 0) add(v);
                } else if (vt == 4 && m_a4gc(v, 11) == f) {
                    if (!hasData(v)) {
                        unlink(f, P, v, 0);
                        add(v);
                        continue;
                    }
                    m_a4prof(v);
                    forEachLinkMember(v, kBatch, [&](int32_t u) {
                        if (!validRecord(u)) throw Stop{2};
                        const int32_t ut = m_a4gcc(u);
                        if (ut == 2) {
                            unlink(f, P, u, Q);
                        } else if (ut == 10) {
                            unlink(f, P, u, Q);
                            if (follow != 0) add(u);
                        } else if (ut == 4) {
                            const int32_t w = m_a4gc(u, 11);
                            const bool shared = m_a4gdsz(u) > 1;
                            if (!validRecord(w)) throw Stop{2};
                            unlink(f, P, w, Q);
                            if (follow != 0 && m_a4gcc(w) == 10 && !(follow == 1 && shared)) add(w);
                        } else {
                            throw Stop{2};
                        }
                    });
                } else if (vt == 4) {
                    const int32_t w = m_a4gc(v, 11);
                    const bool shared = m_a4gdsz(v) > 1;
                    if (!validRecord(w)) throw Stop{2};
                    unlink(f, P, w, Q);
                    if (follow != 0 && m_a4gcc(w) == 10 && !(follow == 1 && shared)) add(w);
                } else {
                    throw Stop{2};
                }
            }
        }
    } catch (const Stop& s) {
        return kv::fail(s.code);
    }
    return 0;
}

int32_t b4DelFigureOwner(int32_t figure, int32_t holder, int32_t slot)
{
    const int32_t r = figureOwner(figure, holder, slot);
    return r == 0 ? 0 : kv::fail(r);
}

int32_t b4DelSetMembers(int32_t s)
{
    const int32_t subkind = m_a4gc(s, 13);
    if (subkind != 0 && subkind != 3) return kv::fail(3);
    try {
        for (const auto& [P, value] : linkWords(s, subkind)) {
            (void)value;
            const int32_t v = m_a4gdx(s, P);   // as it stands now
            if (v == 0) continue;
            if (!validRecord(v)) throw Stop{2};
            const int32_t vt = m_a4gcc(v);
            if (isFigureRecord(v)) {
                unlink(s, P, v, 0);
                if (!marked(v)) add(v);
            } else if (vt == 4 && m_a4gc(v, 11) == s) {
                forEachLinkMember(v, kBatch, [&](int32_t u) {
                    if (!validRecord(u)) throw Stop{2};
                    const int32_t ut = m_a4gcc(u);
                    if (ut == 4 && isFigureRecord(m_a4gc(u, 11))) {
                        unlink(s, P, m_a4gc(u, 11), 0);
                    } else if (isFigureRecord(u)) {
                        unlink(s, P, u, 0);
                        if (!marked(u)) add(u);
                    } else {
                        throw Stop{2};
                    }
                });
            } else if (vt == 4 && isFigureRecord(m_a4gc(v, 11))) {
                const int32_t w = m_a4gc(v, 11);
                unlink(s, P, w, 0);
                if (!marked(w)) add(w);
            } else {
                throw Stop{2};
            }
        }
    } catch (const Stop& e) {
        return kv::fail(e.code);
    }
    return 0;
}

KV_END_C
