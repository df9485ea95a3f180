// The display journal and its compaction.
//
// Invariants
//  - A pass either rewrites the whole journal or leaves it untouched.
//  - A record whose payload does not have its kind's shape is never a
//    candidate: it is carried through unchanged.
#include "view/dispjournal.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"

namespace {

// Appends display changes to a journal of framed records and shortens that journal by taking out
// changes that cancel each other. aouRec reads the journal into one buffer and runs the list,
// entry and group passes over it in turn, each starting from the length the previous one left. A
// pass splits the words into a record table, marks keys or records as gone, then rewrites what
// remains. New records go through aoJournalRec, which two global switches can silence; aoIdxPutAll
// and aodelw build theirs from window entries.
int32_t gNoJournal = 0;
int32_t gRepainting = 0;
// While set, open() answers 10 before it looks at the words, the same result as when memory runs
// out.
bool gRefuse = false;

struct Rec {
    int32_t pos;      // word of the kind
    int32_t kind;
    // Payload words only; the whole record takes n + 3 words: kind, length, payload and the length
    // again.
    int32_t n;
    bool dropped = false;
    bool sorted = false;
};

// The words of one journal with its record table.
struct Journal {
    int32_t* w;
    int32_t n;
    std::vector<Rec> recs;

    int32_t* d(const Rec& r) const { return w + r.pos + 2; }
};

// Splits the words into records, each closed by a repeat of its length: {10, 1, 57, 1} is one
// record with payload 57. A negative length, one running past n, or a repeat that differs gives 2.
// The arithmetic is 64-bit so that a huge length cannot overflow the check.
int32_t frame(const int32_t* words, int32_t n, std::vector<Rec>* out)
{
    int64_t at = 0;
    while (at < n) {
        if (n - at < 3) return 2;
        const int32_t kind = words[at], len = words[at + 1];
        if (len < 0 || int64_t(len) + 3 > n - at || words[at + 2 + len] != len) return 2;
        if (out) out->push_back({int32_t(at), kind, len});
        at += int64_t(len) + 3;
    }
    return 0;
}

int32_t open(int32_t* words, int32_t n, Journal* j)
{
    if (gRefuse) return kv::fail(10);
    if (n < 0 || (n > 0 && !words)) return kv::fail(2);
    j->w = words;
    j->n = n;
    try {
        // A record takes at least 3 words, so this capacity covers them all and frame() never has
        // to grow the table.
        j->recs.reserve(std::size_t(n / 3 + 1));
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    if (frame(words, n, &j->recs) != 0) return kv::fail(2);
    return 0;
}

// ---- display-list records --------------------------------------------------------

bool listShape(const Rec& r, const int32_t* d)
{
    // Kinds 1 and 3 hold a count c, c keys, c owners and two closing words; kind 2 has one closing
    // word. With c = 2 that makes 7 or 6 words. The match must be exact because later code indexes
    // by c without further checks.
    switch (r.kind) {
    case 1:
    case 3: return r.n >= 3 && d[0] >= 0 && int64_t(d[0]) * 2 + 3 == r.n;
    case 2: return r.n >= 2 && d[0] >= 0 && int64_t(d[0]) * 2 + 2 == r.n;
    case 22:
    case 23: return r.n >= 3;
    default: return false;
    }
}

// The window is the first closing word, right after keys and owners: d[5] for c = 2.
int32_t listWindow(const Rec&, const int32_t* d) { return d[2 * d[0] + 1]; }

// Sorts a record's keys ascending with their owners, once.
void sortPairs(Journal& j, Rec& r)
{
    // One sort is enough for a pass: keys zeroed later leave the others in order, and matchKeys
    // steps over the zeros.
    if (r.sorted) return;
    r.sorted = true;
    int32_t* d = j.d(r);
    const int32_t c = d[0];
    std::vector<std::pair<int32_t, int32_t>> p(static_cast<std::size_t>(c));
    for (int32_t i = 0; i < c; ++i) p[std::size_t(i)] = {d[1 + i], d[1 + c + i]};
    std::sort(p.begin(), p.end());
    for (int32_t i = 0; i < c; ++i) {
        d[1 + i] = p[std::size_t(i)].first;
        d[1 + c + i] = p[std::size_t(i)].second;
    }
}

// Merge walk over two sorted key lists: calls hit(i, k) for each non-zero
// key of X (index i) found in Y (index k); zeros are skipped.
template <class Hit>
void matchKeys(int32_t* dx, int32_t* dy, Hit hit)
{
    // Both lists must be sorted apart from their zeros. X {3, 5, 9} against Y {5, 0, 9} calls
    // hit(1, 0) and hit(2, 2). Y moves on after a hit, so each of its keys is matched at most
    // once, and hit may zero the pair it is given.
    const int32_t cx = dx[0], cy = dy[0];
    int32_t k = 0;
    for (int32_t i = 0; i < cx; ++i) {
        const int32_t key = dx[1 + i];
        if (key == 0) continue;
        while (k < cy && (dy[1 + k] == 0 || dy[1 + k] < key)) ++k;
        if (k < cy && dy[1 + k] == key) {
            hit(i, k);
            ++k;
        }
    }
}

void zeroPair(int32_t* d, int32_t i)
{
    d[1 + i] = 0;
    d[1 + d[0] + i] = 0;
}

// Copies the kept records; keyed records through keep(rec, d, out).
template <class Keep>
int32_t rewrite(Journal& j, Keep keep, int32_t* newLength)
{
    // keep returns true when it has dealt with the record itself, even by writing nothing, and
    // false to have it copied unchanged. The keep functions here never write more than the
    // record's old size, so the result fits back into j.w.
    std::vector<int32_t> out;
    try {
        out.reserve(std::size_t(j.n));
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    for (const Rec& r : j.recs) {
        if (r.dropped) continue;
        const int32_t* d = j.d(r);
        if (!keep(r, d, out)) out.insert(out.end(), j.w + r.pos, j.w + r.pos + r.n + 3);
    }
    std::copy(out.begin(), out.end(), j.w);
    *newLength = int32_t(out.size());
    return 0;
}

// ---- index-entry records ---------------------------------------------------------

bool entryShape(const Rec& r)
{
    // One window word followed by entries of four words, key first, so 1, 5 and 9 are valid
    // lengths for these kinds.
    switch (r.kind) {
    case 4:
    case 5:
    case 17:
    case 18: return r.n >= 1 && (r.n - 1) % 4 == 0;
    case 10: return r.n >= 1;
    case 19:
    case 20: return r.n >= 2;
    default: return false;
    }
}

int32_t entryCount(const Rec& r) { return (r.n - 1) / 4; }

int32_t* entryAt(Journal& j, const Rec& r, int32_t e) { return j.d(r) + 1 + 4 * e; }

int32_t* findEntry(Journal& j, const Rec& r, int32_t key)
{
    for (int32_t e = 0; e < entryCount(r); ++e)
        if (int32_t* x = entryAt(j, r, e); x[0] == key) return x;
    return nullptr;
}

bool groupShape(const Rec& r) { return (r.kind == 6 || r.kind == 7 || r.kind == 11) && r.n >= 5; }

// The override data of an element's entry in window w: the override number
// kept in the upper half of the entry's flags.
int32_t overrideData(int32_t w, int32_t key, int64_t* data, int32_t capacity, int32_t* words)
{
    *words = 0;
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(w, key, entry, &found);
    // Shifting as unsigned keeps the sign bit from spreading; flags 0x00030002 give number 3.
    // Number 0 means the entry has no override.
    const int32_t number = found ? int32_t(uint32_t(entry[2]) >> 16) : 0;
    if (number == 0) return 1;
    std::vector<double> buf(size_t(std::max(capacity, 0)));
    int32_t n = 0;
    if (aoReadIdxData(number, buf.data(), capacity, &n) != 0) return 1;
    std::memcpy(data, buf.data(), size_t(n) * 8);
    *words = n;
    return 0;
}

}  // namespace

namespace kvview {

void journalRefuseBuffers(bool refuse) { gRefuse = refuse; }

// Matches only lists of the same window. For kind 1 with keys {5, 7}, then kind 2 with {7}, then
// kind 3 with {5, 7}, key 7 is struck from the kind 2 record, both keys are struck from the kind 1
// and 3 records, and none of the three is written back.
int32_t compactLists(int32_t* words, int32_t n, int32_t* newLength)
{
    Journal j;
    if (const int32_t r = open(words, n, &j); r != 0) return r;
    std::vector<int32_t> cand;
    for (int32_t i = 0; i < int32_t(j.recs.size()); ++i)
        if (listShape(j.recs[std::size_t(i)], j.d(j.recs[std::size_t(i)]))) cand.push_back(i);
    // A pass may not change anything it does not own: work on a copy and
    // put it back only when the whole pass succeeded.
    auto R = [&](int32_t i) -> Rec& { return j.recs[std::size_t(i)]; };

    for (std::size_t a = 0; a < cand.size(); ++a) {
        Rec& x = R(cand[a]);
        if (x.kind != 1 || x.dropped) continue;
        int32_t* dx = j.d(x);
        const int32_t wx = listWindow(x, dx);
        for (std::size_t b = a + 1; b < cand.size() && !x.dropped; ++b) {
            Rec& y = R(cand[b]);
            if (y.dropped || (y.kind != 2 && y.kind != 3)) continue;
            int32_t* dy = j.d(y);
            if (listWindow(y, dy) != wx) continue;
            sortPairs(j, x);
            sortPairs(j, y);
            if (y.kind == 2) {
                // Only the later kind 2 record loses the key; the kind 1 record keeps it and can
                // still cancel against a kind 3 record further on.
                matchKeys(dx, dy, [&](int32_t, int32_t k) { zeroPair(dy, k); });
                continue;
            }
            // Keys zeroed by an earlier kind 3 record count as matched too, so x is dropped once
            // several such records have used up its keys between them.
            int32_t matched = 0;
            for (int32_t i = 0; i < dx[0]; ++i)
                if (dx[1 + i] == 0) ++matched;
            matchKeys(dx, dy, [&](int32_t i, int32_t k) {
                const int32_t key = dx[1 + i];
                zeroPair(dx, i);
                zeroPair(dy, k);
                ++matched;
                // Hidden marks set and cleared on these lists in between go too.
                for (std::size_t m = a + 1; m < b; ++m) {
                    Rec& z = R(cand[m]);
                    const int32_t* dz = j.d(z);
                    if (!z.dropped && (z.kind == 22 || z.kind == 23) && dz[0] == wx && dz[2] == key)
                        z.dropped = true;
                }
            });
            if (matched == dx[0]) x.dropped = true;
        }
    }
    // Runs after the first walk, when kind 3 keys cancelled against kind 1 records are already
    // zero and cannot match again. Here the kind 3 record keeps its key and the earlier kind 2
    // record loses it.
    for (std::size_t a = 0; a < cand.size(); ++a) {
        Rec& x = R(cand[a]);
        if (x.kind != 2 || x.dropped) continue;
        int32_t* dx = j.d(x);
        for (std::size_t b = a + 1; b < cand.size(); ++b) {
            Rec& y = R(cand[b]);
            if (y.dropped || y.kind != 3 || listWindow(y, j.d(y)) != listWindow(x, dx)) continue;
            sortPairs(j, x);
            sortPairs(j, y);
            matchKeys(dx, j.d(y), [&](int32_t i, int32_t) { zeroPair(dx, i); });
        }
    }
    return rewrite(
        j,
        [&](const Rec& r, const int32_t* d, std::vector<int32_t>& out) {
            if (!(r.kind >= 1 && r.kind <= 3) || !listShape(r, d)) return false;
            const int32_t c = d[0];
            std::vector<int32_t> keys, owners;
            for (int32_t i = 0; i < c; ++i)
                if (d[1 + i] != 0) {
                    keys.push_back(d[1 + i]);
                    owners.push_back(d[1 + c + i]);
                }
            if (keys.empty()) return true;
            const int32_t kept = int32_t(keys.size());
            const int32_t tail = r.kind == 2 ? 1 : 2;
            // Two keys left in a kind 1 record give 2 * 2 + 1 + 2 = 7 words: keys and owners, the
            // count and the closing words.
            const int32_t len = 2 * kept + 1 + tail;
            out.push_back(r.kind);
            out.push_back(len);
            out.push_back(kept);
            out.insert(out.end(), keys.begin(), keys.end());
            out.insert(out.end(), owners.begin(), owners.end());
            out.insert(out.end(), d + 1 + 2 * c, d + 1 + 2 * c + tail);
            out.push_back(len);
            return true;
        },
        newLength);
}

// Records of kinds 10, 19 and 20 are dropped whole, while entries of kinds 17 and 18 are struck
// out one by one by setting their key to 0, which the rewrite then leaves out. The walks strike no
// entry of kinds 4 and 5, so an entry added and removed again keeps both of those records.
int32_t compactEntries(int32_t* words, int32_t n, int32_t* newLength)
{
    Journal j;
    if (const int32_t r = open(words, n, &j); r != 0) return r;
    const int32_t count = int32_t(j.recs.size());
    auto R = [&](int32_t i) -> Rec& { return j.recs[std::size_t(i)]; };
    auto ok = [&](int32_t i) { return entryShape(R(i)); };

    // Lists recompiled for an element added or removed in the step.
    for (int32_t i = 0; i < count; ++i) {
        Rec& r = R(i);
        if (r.kind != 10 || !ok(i)) continue;
        const int32_t key = j.d(r)[0];
        // The kind 4 or 5 record may stand before or after this one and belong to any window,
        // since only the key is compared.
        for (int32_t k = 0; k < count && !r.dropped; ++k)
            if ((R(k).kind == 4 || R(k).kind == 5) && ok(k) && findEntry(j, R(k), key)) r.dropped = true;
    }
    // An entry added and removed again: what happened to it in between goes.
    for (int32_t a = 0; a < count; ++a) {
        Rec& x = R(a);
        if (x.kind != 4 || !ok(a)) continue;
        const int32_t w = j.d(x)[0];
        for (int32_t b = a + 1; b < count; ++b) {
            Rec& y = R(b);
            if (y.kind != 5 || !ok(b) || j.d(y)[0] != w) continue;
            for (int32_t e = 0; e < entryCount(x); ++e) {
                const int32_t key = entryAt(j, x, e)[0];
                if (key == 0 || !findEntry(j, y, key)) continue;
                for (int32_t m = a + 1; m < b; ++m) {
                    Rec& z = R(m);
                    // ok(m) has to come before the payload is read, because only a fitting shape
                    // guarantees that the window word, and the key word of kinds 19 and 20, exist.
                    if (z.dropped || !ok(m) || j.d(z)[0] != w) continue;
                    if (z.kind == 17 || z.kind == 18) {
                        if (int32_t* hit = findEntry(j, z, key)) hit[0] = 0;
                    } else if ((z.kind == 19 || z.kind == 20) && j.d(z)[1] == key) {
                        z.dropped = true;
                    }
                }
            }
        }
    }
    // The earliest change keeps the values from before the step; a change
    // followed by a removal hands its depth to the removal.
    for (int32_t a = 0; a < count; ++a) {
        Rec& x = R(a);
        if ((x.kind != 17 && x.kind != 18) || x.dropped || !ok(a)) continue;
        const int32_t w = j.d(x)[0];
        for (int32_t b = a + 1; b < count; ++b) {
            Rec& y = R(b);
            if (y.dropped || !ok(b) || j.d(y)[0] != w) continue;
            // Two kind 18 records for key 40 with fourth words 3 and 5, then a kind 5 record for
            // it: the second change is struck out here, then the branch below strikes out the
            // first and writes 3 into the removal. One record is left, holding the value from
            // before both changes.
            if (y.kind == x.kind) {
                for (int32_t e = 0; e < entryCount(x); ++e) {
                    const int32_t key = entryAt(j, x, e)[0];
                    if (key == 0) continue;
                    if (int32_t* hit = findEntry(j, y, key)) hit[0] = 0;
                }
            } else if (y.kind == 5) {
                for (int32_t e = 0; e < entryCount(x); ++e) {
                    int32_t* ex = entryAt(j, x, e);
                    if (ex[0] == 0) continue;
                    if (int32_t* hit = findEntry(j, y, ex[0])) {
                        ex[0] = 0;
                        hit[3] = ex[3];
                    }
                }
            }
        }
    }
    return rewrite(
        j,
        [&](const Rec& r, const int32_t* d, std::vector<int32_t>& out) {
            if (!(r.kind == 4 || r.kind == 5 || r.kind == 17 || r.kind == 18) || !entryShape(r)) return false;
            std::vector<int32_t> kept;
            for (int32_t e = 0; e < entryCount(r); ++e)
                if (d[1 + 4 * e] != 0) kept.insert(kept.end(), d + 1 + 4 * e, d + 5 + 4 * e);
            // A record whose entries are all struck out disappears rather than staying as a bare
            // window word.
            if (kept.empty()) return true;
            const int32_t len = 1 + int32_t(kept.size());
            out.push_back(r.kind);
            out.push_back(len);
            out.push_back(d[0]);
            out.insert(out.end(), kept.begin(), kept.end());
            out.push_back(len);
            return true;
        },
        newLength);
}

// Compares records that agree in payload words 1 and 4, and drops them whole without altering a
// payload. A record is self-owned when word 0 equals word 4; other pairs of kind 6 with a later 7
// or 11 must also agree in word 0, unless the later 7 is self-owned.
int32_t compactGroups(int32_t* words, int32_t n, int32_t* newLength)
{
    Journal j;
    if (const int32_t r = open(words, n, &j); r != 0) return r;
    std::vector<int32_t> cand;
    for (int32_t i = 0; i < int32_t(j.recs.size()); ++i)
        if (groupShape(j.recs[std::size_t(i)])) cand.push_back(i);
    auto R = [&](int32_t i) -> Rec& { return j.recs[std::size_t(i)]; };
    auto selfOwned = [&](const Rec& r) { return j.d(r)[4] == j.d(r)[0]; };
    for (std::size_t a = 0; a < cand.size(); ++a) {
        Rec& x = R(cand[a]);
        if (x.dropped) continue;
        const int32_t* dx = j.d(x);
        const bool xs = selfOwned(x);
        // A self-owned kind 7 record drops nothing behind it; its effect on earlier records is
        // settled when those take the place of x.
        if (x.kind == 7 && xs) continue;
        for (std::size_t b = a + 1; b < cand.size() && !x.dropped; ++b) {
            Rec& y = R(cand[b]);
            const int32_t* dy = j.d(y);
            if (y.dropped || dy[1] != dx[1] || dy[4] != dx[4]) continue;
            const bool ys = selfOwned(y);
            // With words 1 and 4 alike, a self-owned 6, then an 11, then a self-owned 7 all
            // vanish: the 6 removes the 11, then the 7, and goes with it. Had the 7 not been
            // self-owned, the 6 would stay.
            if (x.kind == 6 && xs) {
                if (y.kind == 6 && !ys) y.dropped = true;
                else if (y.kind == 11) y.dropped = true;
                else if (y.kind == 7) {
                    y.dropped = true;
                    if (ys) x.dropped = true;
                }
            } else if (x.kind == 6) {
                if (y.kind == 7 && ys) x.dropped = true;
                else if (y.kind == 7 && dy[0] == dx[0]) x.dropped = y.dropped = true;
                else if (y.kind == 11 && dy[0] == dx[0]) x.dropped = true;
            } else if (x.kind == 7) {
                if (y.kind == 7 && ys) x.dropped = true;
            } else if (x.kind == 11) {
                if (y.kind == 7) x.dropped = true;
            }
        }
    }
    return rewrite(j, [](const Rec&, const int32_t*, std::vector<int32_t>&) { return false; }, newLength);
}

}  // namespace kvview

extern "C" {

void aoSetNoJournal(int32_t on) { gNoJournal = on; }
int32_t aoGetNoJournal(void) { return gNoJournal; }
void aoSetRepaintFlag(int32_t on) { gRepainting = on; }

// Tests the framing alone; a well-framed record whose payload has the wrong shape still passes.
int32_t aoJournalCheck(const int32_t* words, int32_t n)
{
    if (n < 0 || (n > 0 && !words) || frame(words, n, nullptr) != 0) return kv::fail(2);
    return 0;
}

int32_t aoJournalRec(int32_t kind, const int32_t* payload, int32_t n)
{
    // A silenced append also returns 0, so callers cannot tell it from a written one.
    if (gRepainting == 1 || gNoJournal != 0) return 0;
    const int32_t r = awViewServices().displayJournalAppend(kind, payload, n);
    if (r != 0) azerr = r;
    return r;
}

void aouRec(int32_t phase)
{
    if (phase == 1 || phase == 2) return;
    const ViewServices& s = awViewServices();
    const int32_t saved = azerr;
    int32_t n = 0;
    // An empty or unreadable journal is no failure for the caller: azerr goes back to its earlier
    // value and nothing is written.
    if (s.displayJournalSize(&n) != 0 || n <= 0) {
        azerr = saved;
        return;
    }
    std::vector<int32_t> words;
    try {
        words.resize(std::size_t(n));
    } catch (const std::bad_alloc&) {
        return;
    }
    int32_t got = 0;
    if (s.displayJournalRead(words.data(), n, &got) != 0 || got != n) {
        azerr = saved;
        return;
    }
    int32_t len1 = 0, len2 = 0, len3 = 0;
    if (kvview::compactLists(words.data(), n, &len1) != 0) return;
    if (kvview::compactEntries(words.data(), len1, &len2) != 0) {
        if (len1 != n) s.displayJournalWrite(words.data(), len1);
        return;
    }
    // A pass that removes anything shortens the words, so an equal length needs no write.
    // Comparing with n rather than len1 also covers what the list pass took out.
    if (len2 != n) s.displayJournalWrite(words.data(), len2);
    if (kvview::compactGroups(words.data(), len2, &len3) != 0) return;
    if (len3 != len2) s.displayJournalWrite(words.data(), len3);
}

// Puts five-word entries into window w, or into each existing window from 1 to 100 when w is 0. A
// failing entry does not stop the others; the last failure is returned and set in azerr.
int32_t aoIdxPutAll(int32_t w, const int32_t* entries, int32_t count)
{
    int32_t last = 0;
    auto one = [&](int32_t win) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t e[5];
            std::memcpy(e, entries + 5 * i, sizeof e);
            int32_t found = 0, old[5] = {};
            aoIdxLookup(win, e[0], old, &found);
            int32_t r = 0;
            if (!found) {
                r = alect3(win, e, 1);
            } else {
                // The old words have to be journalled before alect3 replaces them. With the window
                // in front they make a kind 18 record of one entry, in the shape the entry pass
                // expects.
                const int32_t rec[5] = {win, old[0], old[1], old[2], old[3]};
                aoJournalRec(18, rec, 5);
                const int32_t saved = gNoJournal;
                // Any aoJournalRec call made during the put appends nothing, so the change is not
                // recorded twice. The saved value goes back rather than 0, which keeps a switch
                // the caller had already set.
                gNoJournal = 1;
                r = alect3(win, e, 1);
                gNoJournal = saved;
            }
            if (r != 0) last = r;
        }
    };
    if (w != 0) {
        one(w);
    } else {
        for (int32_t n = 1; n <= 100; ++n)
            if (kv::view::exists(n)) one(n);
    }
    if (last != 0) azerr = last;
    return last;
}

}

extern "C" {

// Journals the entries of window w with their overrides and record keys; mode 0 writes kinds 4 and
// 8, mode 1 kinds 5 and 9. A window without entries gives 0 and writes nothing. When an append
// fails, the records appended before it are not taken back.
int32_t aodelw(int32_t w, int32_t mode)
{
    if (mode != 0 && mode != 1) return kv::fail(1);
    int32_t lights = 0;
    {
        const int32_t saved = azerr;
        // Not finding the named set is normal: lights stays 0, which turns off the owner test in
        // kept.
        if (m_a5iqsi("光源", 4, &lights) != 0) lights = 0;
        azerr = saved;
    }
    const KeySetNo ks = aoIdxWinSet(w);
    if (ks == 0 || aoIdxWinSize(w) == 0) return 0;
    std::vector<int32_t> entries;
    try {
        if (!kvview::keySetRecords(ks, &entries)) return 0;
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    const std::size_t count = entries.size() / 5;
    auto append = [](int32_t kind, const std::vector<int32_t>& words) {
        return aoJournalRec(kind, words.data(), int32_t(words.size())) == 0;
    };
    try {
        // Attribute overrides first, so that undo has them when the entries return.
        for (std::size_t i = 0; i < count; ++i) {
            const int32_t* e = &entries[5 * i];
            if (e[0] <= 1 || (uint32_t(e[2]) >> 16) == 0) continue;
            int64_t data[48];
            int32_t m = 0;
            if (overrideData(w, e[0], data, 48, &m) != 0 || m <= 0) continue;
            m = std::min(m, 48);
            std::vector<int32_t> rec{w, e[0], 0, m};
            const int32_t* d = reinterpret_cast<const int32_t*>(data);
            // data holds 8-byte words and the journal 4-byte ones, so m = 3 adds 6 words to the 4
            // in front.
            rec.insert(rec.end(), d, d + 2 * m);
            if (!append(21, rec)) return kv::fail(1);
        }
        auto kept = [&](int32_t key) {
            if (key <= 1) return false;
            // A key for which m_a4vc answers 0 is kept at once, before its class and owner are
            // asked for.
            if (m_a4vc(key) == 0) return true;
            if (m_a4gcc(key) > 9999999) return true;
            int32_t owner = 0;
            m_a4ss(key, &owner);
            return lights == 0 || owner != lights;
        };
        // Begins with the window word, so a size above 1 at the end means that at least one entry
        // was added.
        std::vector<int32_t> shown{w};
        std::vector<int32_t> recs;
        for (std::size_t i = 0; i < count; ++i) {
            const int32_t* e = &entries[5 * i];
            if (!kept(e[0])) continue;
            shown.insert(shown.end(), e, e + 4);
            recs.clear();
            // The entry is already in shown, so one without readable records is still journalled,
            // just without a list record of its own.
            if (e[4] == 0 || !kvview::keySetRecords(e[4], &recs)) continue;
            const int32_t c = int32_t(recs.size() / 11);
            std::vector<int32_t> rec{c};
            for (int32_t k = 0; k < c; ++k) {
                const int32_t* r = &recs[std::size_t(11 * k)];
                // Flag 0x80 is carried as a negative key. Entry 40 with record keys 7 and 9, the
                // second one flagged, gives the payload {2, 7, -9, 40, 40, 1, w}.
                rec.push_back((r[7] & 0x80) != 0 ? -r[0] : r[0]);
            }
            rec.insert(rec.end(), std::size_t(c), e[0]);
            rec.push_back(1);
            rec.push_back(w);
            if (!append(8 + mode, rec)) return kv::fail(1);
        }
        if (shown.size() > 1 && !append(4 + mode, shown)) return kv::fail(1);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    return 0;
}

}
