// Replay of the display journal on undo and redo.
//
// The journal is walked six times, each walk taking only its own kinds, so
// that entries exist again before their lists are rebuilt, base groups are
// removed before they are built again, and visibility is applied last. The
// direction orders the records within a walk and nothing else.
//
// Invariants
//  - The journal comes back from the undo database: the frame is checked
//    before anything is replayed, and a record whose payload does not fit
//    its kind is passed over.
//  - Pair kinds always leave as their partner and swap kinds keep the values
//    they replaced, so an undo followed by a redo gives the records back.
//  - A record whose element is not in the window's index (or is hidden
//    there) is skipped, except where a kind asks for hidden entries too.
//  - The replay writes no journal of its own, and the replay flag, the
//    no-journal switch and PreviewFlag are as found on every way out.
#include "view/displayhooks.h"
#include "view/dispundo.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/render.h"
#include "hlwa4/record.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/attrset.h"
#include "view/basegroup.h"
#include "view/dispjournal.h"
#include "view/glbind.h"
#include "view/keyremove.h"
#include "view/keyset.h"
#include "view/listdel.h"
#include "view/partgroups.h"
#include "view/partial.h"
#include "view/redraw.h"
#include "view/register.h"
#include "view/removal.h"
#include "view/services.h"
#include "view/targets.h"
#include "view/tempdisp.h"

namespace {

int32_t gReplaying = 0;

struct Entry {
    int32_t e[5] = {};
    bool found = false;
};

// Hidden entries (flag 0x10) count as absent unless any is set.
Entry find(int32_t w, int32_t key, bool any = false)
{
    Entry out;
    int32_t found = 0;
    aoIdxLookupAny(any ? 1 : 0, w, key, out.e, &found);
    out.found = found == 1;
    return out;
}

bool validRecord(int32_t key) { return key > 0 && m_a4vc(key) == 1; }

// A window, a count and that many words, nothing more (the count taken
// from stored data, so compared without overflow).
bool counted(const int32_t* d, int32_t n) { return n >= 2 && d[1] >= 0 && d[1] == n - 2; }

// A pair list: c display keys then c parents; the display keys made positive.
struct Pairs {
    int32_t c = 0;
    std::vector<int32_t> keys, parents;
    bool negative = false;
};
bool pairsOf(const int32_t* d, int32_t n, int32_t extra, Pairs* p)
{
    if (n < 1) return false;
    const int32_t c = d[0];
    if (c < 0 || int64_t{n} != 2 * int64_t{c} + 1 + extra) return false;
    p->c = c;
    p->keys.assign(d + 1, d + 1 + c);
    p->parents.assign(d + 1 + c, d + 1 + 2 * c);
    for (int32_t& k : p->keys)
        if (k == INT32_MIN) {
            return false;
        } else if (k < 0) {
            p->negative = true;
            k = -k;
        }
    return true;
}

class Replay {
public:
    Replay(int32_t direction, int32_t* words, int32_t n) : undo_(direction == 1), words_(words)
    {
        for (int32_t at = 0; at + 2 < n;) {
            starts_.push_back(at);
            at += words[at + 1] + 3;
        }
    }

    int32_t run()
    {
        for (int32_t walk = 1; walk <= 6; ++walk) {
            const size_t count = starts_.size();
            cache_.valid = false;
            for (size_t i = 0; i < count; ++i) {
                const int32_t at = starts_[undo_ ? count - 1 - i : i];
                int32_t& kind = words_[at];
                const int32_t n = words_[at + 1];
                int32_t* d = words_ + at + 2;
                switch (walk) {
                case 1: walk1(kind, d, n); break;
                case 2: walk2(kind, d, n); break;
                case 3: walk3(kind, d, n); break;
                case 4: walk4(kind, d, n); break;
                case 5: walk5(kind, d, n); break;
                default: walk6(kind, d, n); break;
                }
            }
        }
        return failure_;
    }

private:
    // Deferred displays built in the step go first: their lists are deleted
    // before anything is registered again.
    static void walk1(int32_t kind, const int32_t* d, int32_t n)
    {
        if (kind != 13 || !counted(d, n)) return;
        for (int32_t i = 0; i < d[1]; ++i) {
            const Entry e = find(d[0], d[2 + i]);
            if (e.found) aodell(d[0], e.e, 1, 1 | 4);
        }
    }

    static void walk2(int32_t& kind, int32_t* d, int32_t n)
    {
        switch (kind) {
        case 4:
        case 5: {
            int32_t k = kind;
            aoDelKeysReplay(&k, d, n);
            if (n >= 1 && (n - 1) % 4 == 0) kind = kind == 4 ? 5 : 4;
            break;
        }
        case 17:
        case 18: {
            if (n < 1 || (n - 1) % 4 != 0) return;
            const int32_t w = d[0];
            for (int32_t i = 0; i < (n - 1) / 4; ++i) {
                int32_t* entry = d + 1 + 4 * i;
                const Entry e = find(w, entry[0]);
                if (!e.found) continue;
                entry[1] = e.e[1];
                if (kind == 17 || validRecord(entry[0])) {
                    int32_t set = 0;
                    alect2(w, entry, &set, 1);
                }
                entry[2] = e.e[2];
                entry[3] = e.e[3];
            }
            break;
        }
        case 19:
        case 20:
        case 21: {
            const bool whole = n >= 4 && d[0] != INT32_MIN && d[3] >= 0 && d[3] <= (n - 4) / 2;
            if (!whole) return;
            // A refused assignment still turns the record, so the next
            // replay goes the other way.
            int32_t k = kind;
            aoAttrSetReplay(&k, d, n);
            if (kind == 19) kind = 21;
            else if (kind == 21) kind = 19;
            break;
        }
        default: break;
        }
    }

    static void walk3(int32_t kind, const int32_t* d, int32_t n)
    {
        if (n != 5) return;
        if (kind == 6) {
            aobdel(d[1], d[0], d[3], d[2]);
        } else if (kind == 16) {
            const Entry e = find(d[0], d[1]);
            if (e.found && e.e[4] != 0) aoIdxDelRecs(e.e[4], &d[2], 1);
        }
    }

    static void walk4(int32_t& kind, const int32_t* d, int32_t n)
    {
        if (n != 5) return;
        if (kind == 6) {
            kind = 7;
        } else if (kind == 7) {
            aobdsp(d[1], d[4], d[0], d[3], 6);
            kind = 6;
        } else if (kind == 11) {
            aobdsp(d[1], d[4], d[0], 0, 11);
        }
    }

    void redisplay(int32_t w, const Pairs& p)
    {
        if (const int32_t st = aorddw(w, p.keys.data(), p.c); st != 0) failure_ = st;
    }

    // The hidden marks that the journal kept as negative display keys.
    static void markAgain(int32_t w, const int32_t* d, const Pairs& p)
    {
        if (w == 0 || !p.negative) return;
        for (int32_t i = 0; i < p.c; ++i) {
            if (d[1 + i] >= 0) continue;
            const Entry e = find(w, p.parents[size_t(i)]);
            if (e.found) aoMarkDispRec(w, p.parents[size_t(i)], e.e[4], p.keys[size_t(i)], 1);
        }
    }

    // Runs of mark and depth records mostly name one element after another:
    // its entry is looked up once. Those kinds write display sets only,
    // never the window index, so the entry holds until another kind runs.
    // The entry is kept as found with hidden ones, and filtered per call.
    Entry lookup(int32_t w, int32_t key, bool any)
    {
        if (!cache_.valid || cache_.w != w || cache_.key != key) cache_ = Cached{w, key, find(w, key, true), true};
        Entry e = cache_.entry;
        if (!any && (e.e[2] & 0x10) != 0) e.found = false;
        return e;
    }

    void walk5(int32_t& kind, int32_t* d, int32_t n)
    {
        Pairs p;
        if (kind < 22 || (kind > 25 && kind != 28)) cache_.valid = false;
        switch (kind) {
        case 1: {
            if (!pairsOf(d, n, 2, &p)) return;
            const int32_t w = d[2 * p.c + 1];
            if (undo_ && p.negative) {
                for (int32_t i = 0; i < p.c; ++i)
                    aodel0(d[1 + i] > 0 ? 1 : 0, w, &p.parents[size_t(i)], &p.keys[size_t(i)], 1);
            } else {
                aodel0(1, w, p.parents.data(), p.keys.data(), p.c);
            }
            kind = 3;
            break;
        }
        case 2:
            if (pairsOf(d, n, 1, &p)) redisplay(d[2 * p.c + 1], p);
            break;
        case 3: {
            if (!pairsOf(d, n, 2, &p)) return;
            const int32_t w = d[2 * p.c + 1];
            const bool preview = d[2 * p.c + 2] != 0;
            if (preview) PreviewFlag = 1;
            redisplay(w, p);
            if (preview) PreviewFlag = 0;
            kind = 1;
            markAgain(w, d, p);
            break;
        }
        case 8:
            if (pairsOf(d, n, 2, &p)) kind = 9;
            break;
        case 9: {
            if (!pairsOf(d, n, 2, &p)) return;
            const int32_t w = d[2 * p.c + 2];
            redisplay(w, p);
            markAgain(w, d, p);
            kind = 8;
            break;
        }
        case 10:
            if (n >= 1) aoRecompileLists(d[0]);
            break;
        case 12:
            if (!counted(d, n)) return;
            for (int32_t i = 0; i < d[1]; ++i) {
                const Entry e = find(d[0], d[2 + i]);
                if (e.found && aoDrawList(e.e, &d[0], 1) == 0) kv::view::displayListHooks().aoGroupRedisplay(d[2 + i]);
            }
            kind = 13;
            break;
        case 13:
            if (counted(d, n)) kind = 12;
            break;
        case 15: {
            if (n != 5) return;
            const Entry e = find(d[0], d[1]);
            if (e.found && e.e[4] != 0) {
                int32_t r[11] = {};
                r[0] = d[2];
                r[7] = 0xA000;
                r[8] = d[3];
                r[10] = d[4];
                const int32_t saved = azerr;
                if (alkput(e.e[4] - 1, d[2], r, "OVER") != 0) azerr = saved;
            }
            kind = 16;
            break;
        }
        case 16:
            if (n == 5) kind = 15;
            break;
        case 22:
        case 23:
        case 25: {
            if (n != 4) return;
            const Entry e = lookup(d[0], d[1], true);
            if (e.found) aoMarkDispRec(d[0], d[1], e.e[4], d[2], kind == 23 ? 0 : 1);
            kind = kind == 22 ? 23 : kind == 23 ? 22 : 24;
            break;
        }
        case 24: {
            if (n != 4) return;
            const Entry e = lookup(d[0], d[1], true);
            if (e.found && e.e[4] != 0) aoIdxDelRecs(e.e[4], &d[2], 1);
            kind = 25;
            break;
        }
        case 26:
            if (!counted(d, n)) return;
            if (d[1] > 0) {
                awSelectGL(d[0], 0);
                ajDeleteLists(d + 2, d[1]);
            }
            kind = 27;
            break;
        case 27:
            if (counted(d, n)) kind = 26;
            break;
        case 28: {
            if (n != 4) return;
            const Entry e = lookup(d[0], d[1], false);
            int32_t rec[11];
            const int32_t saved = azerr;
            if (!e.found || e.e[4] == 0 || aoIdxGet(e.e[4], d[2], rec) != 0) {
                azerr = saved;
                return;
            }
            // The record just read is the set's current one: rewritten in place.
            const int32_t was = rec[6];
            if (was != d[3]) {
                rec[6] = d[3];
                if (aoIdxPutOver(e.e[4], rec, -1) != 0) azerr = saved;
            }
            d[3] = was;
            break;
        }
        default: break;
        }
    }

    static void walk6(int32_t kind, const int32_t* d, int32_t n)
    {
        if (kind == 18) {
            if (n < 1 || (n - 1) % 4 != 0) return;
            for (int32_t i = 0; i < (n - 1) / 4; ++i) {
                const int32_t key = d[1 + 4 * i];
                if (!validRecord(key)) continue;
                const Entry e = find(d[0], key);
                if (e.found) aovsbbCollect(d[0], e.e, 1);
            }
        } else if (kind >= 19 && kind <= 21) {
            // The element was registered without a link word: its
            // visibility follows the override.
            if (n < 4 || d[0] >= 0 || d[0] == INT32_MIN || !validRecord(d[1])) return;
            const Entry e = find(-d[0], d[1]);
            if (e.found) aovsbbFull(-d[0], e.e, 1);
        }
    }

    struct Cached {
        int32_t w = 0, key = 0;
        Entry entry;
        bool valid = false;
    };

    bool undo_;
    int32_t* words_;
    std::vector<int32_t> starts_;
    int32_t failure_ = 0;
    Cached cache_;
};

}  // namespace

extern "C" {

int32_t aoundo(int32_t direction, int32_t* words, int32_t n)
{
    if (n <= 0) return 0;
    if (aoJournalCheck(words, n) != 0) return kv::fail(2);
    kv::WorkLevel level("aoundo");
    const int32_t quiet = aoGetNoJournal();
    const int32_t preview = PreviewFlag;
    aoSetNoJournal(1);
    const int32_t absent = aoSetDelAbsent(1);
    gReplaying = 1;
    int32_t result = 0;
    {
        // The database step is replayed before its display journal: no
        // figure's records change while the windows are redrawn.
        const kvview::SameRecordsScope same;
        const kvview::ShelfRestoreScope shelved(direction == 1);
        result = Replay(direction, words, n).run();
    }
    gReplaying = 0;
    aoSetDelAbsent(absent);
    aoSetNoJournal(quiet);
    PreviewFlag = preview;
    return result != 0 ? kv::fail(result) : 0;
}

int32_t aoUndoReplaying(void) { return gReplaying; }

}  // extern "C"
