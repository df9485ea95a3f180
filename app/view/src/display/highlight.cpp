// Selection highlight and the per-window highlight lists.
//
// Invariants
//  - A list holds pairs [element, marker]; its length is always even.
//  - With the duplicate check on (append-all 0) a list never gains a second
//    pair for an element through these routines.
//  - The highlight mode, the figure-read attribute mode and the poll
//    interval are put back on every way out.
#include "view/highlight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "db/altsets.h"
#include "db/readsettings.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/erase.h"
#include "view/geometry.h"
#include "view/outline.h"
#include "view/keyset.h"
#include "view/overlayhooks.h"
#include "view/removal.h"
#include "view/checks.h"
#include "view/dispoverlay.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "window/glstate.h"
#include "window/tables.h"
#include "pixelchord.h"

// While this is non-zero, aohls0List and aohls0Colour still update the lists but skip the painting
// by aopst0, so a list can run ahead of what is on the screen.
int32_t aoHighlightSuspend = 0;

namespace {

// Bit 21 in word 7 of an index record. aohls0 sends the elements that carry it down the overlay
// path, whatever the current mode is.
constexpr int32_t kOverlayOnly = 0x200000;
// Counted in doubles, so a full buffer takes 250000 * 8 = 2,000,000 bytes; the users keep it in a
// vector on the heap.
constexpr int32_t kOverlayWords = 250000;

constexpr double kDefaultMarkSize = 0.9;
// An aggregate initialiser would give v to the first entry and zero to the rest, so the loop
// writes all 101. The array is indexed by window number directly, with no offset.
constexpr std::array<double, 101> filled(double v)
{
    std::array<double, 101> a{};
    for (double& x : a) x = v;
    return a;
}

// One instance, reached through hs(), serves all windows. Mode 0 means overlays. A non-zero mode
// is painted by aopst0 and is itself stored as the marker in the list.
struct HighlightState {
    kvview::HighlightGeometry geometry = aoElemGeom;
    int32_t mode = 1;
    int32_t appendAll = 0;
    // Index 0 the every-window list, 1-100 the view windows.
    std::array<std::vector<int32_t>, 101> lists{};
    std::array<double, 101> markSize = filled(kDefaultMarkSize);
};

// The static is built on the first call, so a caller that runs during start-up finds it
// constructed.
HighlightState& hs()
{
    static HighlightState s;
    return s;
}

// Null stands for a window number outside 0 to 100, and the callers take it as nothing to record
// or remove. The pointer stays good while a list grows, since the array holding the vectors has a
// fixed size.
std::vector<int32_t>* listOf(int32_t w)
{
    if (w < 0 || w > 100) return nullptr;
    return &hs().lists[size_t(w)];
}

// The low byte of a marker tells its kind: 1 is a list highlight and 2 a colour one with the
// colour in the upper bytes. Other markers are overlay ids, with 0 for an overlay that has no id
// yet.
bool colourOrList(int32_t marker) { return (marker & 0xFF) == 1 || (marker & 0xFF) == 2; }

// The pair of elem in a list of pairs; -1 when none.
int32_t findPair(const std::vector<int32_t>& l, int32_t elem)
{
    // Stepping by two compares element words alone, so a marker that happens to equal elem is not
    // taken for it.
    for (size_t i = 0; i + 1 < l.size(); i += 2)
        if (l[i] == elem) return int32_t(i);
    return -1;
}

// Needs at least one pair, and at must be the even position of an element word. The order of the
// list is not kept: removing position 0 of [5,1, 7,1, 9,0] gives [9,0, 7,1].
void removePairAt(std::vector<int32_t>& l, int32_t at)
{
    const size_t last = l.size() - 2;
    l[size_t(at)] = l[last];
    l[size_t(at) + 1] = l[last + 1];
    l.resize(last);
}

// findPair and removePairAt over a list of pairs, each lookup in constant
// time: adding a selection of n elements compared each with every pair of
// the list and of the batch (n squared).
class PairIndex {
public:
    // Keeps a reference to the list, so while the index is in use the list may change through
    // removeAt alone. The callers collect their new pairs in a batch and append them after the
    // last lookup.
    explicit PairIndex(std::vector<int32_t>& l) : l_(l)
    {
        for (size_t i = 0; i + 1 < l.size(); i += 2) at_[l[i]].push_back(i);
    }
    int32_t find(int32_t elem) const
    {
        const auto it = at_.find(elem);
        return it == at_.end() ? -1 : int32_t(it->second.front());
    }
    // Follows the move that removePairAt makes. With [5,1, 7,1, 5,1] and at 0, element 5 goes from
    // positions {0,4} to {4}, and then 4 is rewritten to 0 because the last pair lands there.
    void removeAt(int32_t at)
    {
        const size_t pos = size_t(at), last = l_.size() - 2;
        drop(l_[pos], pos);
        if (last != pos) {
            std::vector<size_t>& moved = at_[l_[last]];
            moved.erase(std::find(moved.begin(), moved.end(), last));
            // Inserting in sorted order keeps the lowest position in front, so find gives the same
            // pair as findPair would.
            moved.insert(std::lower_bound(moved.begin(), moved.end(), pos), pos);
        }
        // Comes last because the steps above still read the element words at pos and at last.
        removePairAt(l_, at);
    }

private:
    void drop(int32_t elem, size_t pos)
    {
        auto it = at_.find(elem);
        std::vector<size_t>& v = it->second;
        v.erase(std::find(v.begin(), v.end(), pos));
        // find calls front() on whatever it meets, so an element without positions must not stay
        // in the map.
        if (v.empty()) at_.erase(it);
    }
    std::vector<int32_t>& l_;
    // The pairs of each element by position, the first one first.
    std::unordered_map<int32_t, std::vector<size_t>> at_;
};

// A window's index entry, looked up once for consecutive equal keys.
struct EntryCache {
    int32_t w = 0, key = 0, found = 0;
    int32_t e[5] = {};
    bool valid = false;
    // The result points into the cache and is overwritten by the next lookup of another window or
    // key. A miss is remembered too, so a run of equal keys without an entry costs one lookup.
    const int32_t* get(int32_t win, int32_t k)
    {
        // The valid flag is needed because the initial w and key of 0 would otherwise match a
        // first request for window 0 and key 0.
        if (!valid || win != w || k != key) {
            w = win;
            key = k;
            found = 0;
            aoIdxLookup(win, k, e, &found);
            valid = true;
        }
        return found ? e : nullptr;
    }
};

// Gives two answers: known says whether the window has an index entry for the key, the result
// whether the element's record carries the flag. An entry without a key set is known but not
// flagged.
bool overlayOnly(EntryCache& cache, int32_t win, int32_t key, int32_t elem, bool* known)
{
    const int32_t* e = cache.get(win, key);
    *known = e != nullptr;
    if (!e || e[4] == 0) return false;
    int32_t rec[11];
    // An element missing from the key set is an ordinary case here, so the error status is put
    // back and the element counts as not flagged.
    const int32_t saved = azerr;
    if (aoIdxGet(e[4], elem, rec) != 0) {
        azerr = saved;
        return false;
    }
    return (rec[7] & kOverlayOnly) != 0;
}

bool minimised(int32_t w)
{
    // The state is looked up at the slot of the owner that dcOwner gives, not of w itself. Without
    // a slot the window counts as not minimised.
    const int s = kv::view::slotOf(kv::view::dcOwner(w));
    return s >= 0 && kv::view::table().minimised[size_t(s)] != 0;
}

// Saves and sets the figure-read attribute mode and the poll interval.
class OverlayDrawing {
public:
    OverlayDrawing() : poll_(ajwGetPollEvery())
    {
        a7GetAttrMode(&attrMode_);
        a7SetAttrMode(1);
        ajwSetPollEvery(-1);
    }
    ~OverlayDrawing()
    {
        a7SetAttrMode(attrMode_);
        ajwSetPollEvery(poll_);
    }
    OverlayDrawing(const OverlayDrawing&) = delete;
    OverlayDrawing& operator=(const OverlayDrawing&) = delete;

private:
    int32_t attrMode_ = 0;
    int32_t poll_;
};

// The overlay stream of one element in window win: the marker attribute,
// then its display geometry as far as it could be fetched. Words used.
int32_t overlayStream(int32_t win, int32_t elem, std::vector<double>& buf)
{
    // The first two doubles are the marker attribute: a pair of integers, then an integer and a
    // float width packed into one double. The buffer must hold at least these two.
    int32_t head[2] = {71, 1};
    std::memcpy(&buf[0], head, 8);
    const int32_t one = 1;
    const float width = 1.0f;
    std::memcpy(&buf[1], &one, 4);
    std::memcpy(reinterpret_cast<char*>(&buf[1]) + 4, &width, 4);
    int32_t used = 2, state = 0;
    const int32_t saved = azerr;
    // Drawn over the element's list, a highlight is as smooth as it.
    const kvview::PixelChord chord(win);
    // The geometry comes in pieces: state is handed back on each call and is non-zero while more
    // follows. A failure or a full buffer ends the loop and keeps the pieces already counted, so
    // an element without geometry yields 2.
    do {
        int32_t viewFunc = 0, key = 0, written = 0;
        const int32_t room = int32_t(buf.size()) - used;
        if (room <= 0) break;
        if (hs().geometry(elem, win + 10000, &viewFunc, &key, buf.data() + used, room, &written, &state) != 0) break;
        // The count can come back negative, so its magnitude is used and then limited to the room
        // offered. With 250000 doubles and 2 used, the first call can add at most 249998.
        if (written < 0) written = -written;
        used += std::min(written, room);
    } while (state != 0);
    azerr = saved;
    return used;
}

// The selection keys of window w for a relation lookup; none when it has no scope.
class CurrentWindowScope {
public:
    // The old keys must be read before the new ones are set. When the window has no scope the
    // selection keys are left alone, and set_ keeps the destructor from writing the empty saved_
    // over them.
    explicit CurrentWindowScope(int32_t w)
    {
        int32_t keys[2] = {}, n = 0;
        awGetWinDbScope(w, keys, &n);
        if (n <= 0) return;
        b4GetSelectKeys(saved_, 2, &count_);
        b4SetSelectKeys(keys, n);
        set_ = true;
    }
    ~CurrentWindowScope()
    {
        if (set_) b4SetSelectKeys(saved_, count_);
    }
    CurrentWindowScope(const CurrentWindowScope&) = delete;
    CurrentWindowScope& operator=(const CurrentWindowScope&) = delete;

private:
    int32_t saved_[2] = {};
    int32_t count_ = 0;
    bool set_ = false;
};

void appendBatch(std::vector<int32_t>* list, const std::vector<int32_t>& batch)
{
    if (list) list->insert(list->end(), batch.begin(), batch.end());
}

// Whether no highlight list holds any of a few elements (false for many:
// they are not asked).
bool unlisted(const int32_t* elems, int32_t count)
{
    // False merely means that the highlight is not treated as fresh, so it is the cautious answer
    // when the search through all 101 lists is not made.
    if (count > 64) return false;
    std::vector<int32_t> sorted(elems, elems + count);
    std::sort(sorted.begin(), sorted.end());
    for (const std::vector<int32_t>& l : hs().lists)
        for (size_t i = 0; i + 1 < l.size(); i += 2)
            if (std::binary_search(sorted.begin(), sorted.end(), l[i])) return false;
    return true;
}

// The display keys of elements through aoElemKeys.
std::vector<int32_t> displayKeys(const int32_t* elems, int32_t count)
{
    // The result lines up with elems by index, which aohls0 and the list routines rely on when
    // they read keys[i] beside elems[i].
    std::vector<int32_t> keys(size_t(std::max(count, 0)), 0);
    for (int32_t i = 0; i < count; ++i) {
        int32_t sub = 0;
        aoElemKeys(elems[i], &keys[size_t(i)], &sub);
    }
    return keys;
}

void colourHighlight(int32_t w, const int32_t* rgb, const int32_t* elems, int32_t count)
{
    if (count <= 0) return;
    const std::vector<int32_t> keys = displayKeys(elems, count);
    const int32_t marker = aoHighlightMarker(rgb);
    std::vector<int32_t> pairs;
    for (int32_t i = 0; i < count; ++i) pairs.insert(pairs.end(), {elems[i], marker});
    aohls0Colour(1, w, keys.data(), pairs.data(), count);
}

}  // namespace

extern "C" {

void aoGetHighlightMode(int32_t* mode) { *mode = hs().mode; }
void aoSetHighlightMode(int32_t mode) { hs().mode = mode; }
void aoGetHlKind(int32_t* mode) { aoGetHighlightMode(mode); }
void aoSetHlKind(int32_t mode) { aoSetHighlightMode(mode); }
void aoSetHighlightAppendAll(int32_t value) { hs().appendAll = value; }

// Red, green and blue go into bytes 1, 2 and 3 above the kind byte 2. For (255,128,0) that is 2 +
// 65280 + 8388608 = 8453890, or 0x0080FF02. The sum is unsigned because a blue of 128 or more
// reaches the sign bit; such a marker is negative but its low byte is still 2.
int32_t aoHighlightMarker(const int32_t* rgb)
{
    return int32_t(2u + (uint32_t(rgb[0]) & 0xFF) * 256u + (uint32_t(rgb[1]) & 0xFF) * 65536u +
                   (uint32_t(rgb[2]) & 0xFF) * 16777216u);
}

// n counts words, two per pair, and is set before the capacity is checked. A caller can therefore
// pass capacity 0 to learn the size, ignoring the failure that a list with content then reports.
int32_t aoHighlightList(int32_t w, int32_t* words, int32_t capacity, int32_t* n)
{
    const std::vector<int32_t>* l = listOf(w);
    *n = l ? int32_t(l->size()) : 0;
    if (*n > capacity) return kv::fail(1);
    if (*n > 0) std::copy(l->begin(), l->end(), words);
    return 0;
}

void aoHighlightListRemove(int32_t w, int32_t elem, int32_t* marker)
{
    *marker = 0;
    std::vector<int32_t>* l = listOf(w);
    if (!l) return;
    // With append-all on, an element can have several pairs, so the search repeats until none is
    // left. It starts from the front each time because the removal moved another pair into the
    // gap. The marker returned is that of the last pair removed.
    for (int32_t at = findPair(*l, elem); at >= 0; at = findPair(*l, elem)) {
        *marker = (*l)[size_t(at) + 1];
        removePairAt(*l, at);
    }
}

// Takes the first pair alone, unlike aoHighlightListRemove. The return value tells whether there
// was one, since a marker of 0 can also belong to a recorded overlay without an id.
int32_t aoHighlightListTake(int32_t w, int32_t elem, int32_t* marker)
{
    *marker = 0;
    std::vector<int32_t>* l = listOf(w);
    const int32_t at = l ? findPair(*l, elem) : -1;
    if (at < 0) return 0;
    *marker = (*l)[size_t(at) + 1];
    removePairAt(*l, at);
    return 1;
}

void aoHighlightListClear(int32_t w)
{
    if (std::vector<int32_t>* l = listOf(w)) {
        l->clear();
        l->shrink_to_fit();
    }
}

// Splits the selection in two: flagged elements are highlighted with mode 0, the others with the
// current mode. Window 0 is replaced by the current window for the index lookups, while w itself
// is passed on unchanged.
void aohls0(int32_t record, int32_t w, const int32_t* keys, const int32_t* elems, int32_t count)
{
    if (count <= 0) return;
    int32_t win = w;
    if (win == 0) awGetCurWin(&win);
    EntryCache cache;
    int32_t firstFlagged = -1;
    std::vector<bool> flagged(static_cast<size_t>(count)), known(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        bool k = false;
        flagged[size_t(i)] = overlayOnly(cache, win, keys[i], elems[i], &k);
        known[size_t(i)] = k;
        if (flagged[size_t(i)] && firstFlagged < 0) firstFlagged = i;
    }
    if (firstFlagged < 0) {
        aohls0List(record, w, keys, elems, count);
        return;
    }
    std::vector<int32_t> keysA, elemsA, keysB, elemsB;
    for (int32_t i = 0; i < count; ++i) {
        if (flagged[size_t(i)]) {
            keysB.push_back(keys[i]);
            elemsB.push_back(elems[i]);
        } else if (i < firstFlagged || known[size_t(i)]) {
            // An unflagged element comes here when the window knows its key or when it stands
            // before the first flagged one. A later element with an unknown key goes into neither
            // group.
            keysA.push_back(keys[i]);
            elemsA.push_back(elems[i]);
        }
    }
    if (!elemsA.empty()) aohls0List(record, w, keysA.data(), elemsA.data(), int32_t(elemsA.size()));
    const int32_t saved = hs().mode;
    // aohls0List reads the mode from the shared state, so it is set to 0 for this one call to
    // reach aohlst and put back straight after.
    hs().mode = 0;
    aohls0List(record, w, keysB.data(), elemsB.data(), int32_t(elemsB.size()));
    hs().mode = saved;
}

void aohls0List(int32_t record, int32_t w, const int32_t* keys, const int32_t* elems, int32_t count)
{
    if (count <= 0) return;
    HighlightState& s = hs();
    if (s.mode == 0) {
        aohlst(record, w, keys, elems, count);
        return;
    }
    // Asked before the list takes them: a highlight drawn again over
    // itself must not keep its own pixels as what lies under it (not asked
    // while highlights are not drawn).
    const bool fresh = aoHighlightSuspend == 0 && unlisted(elems, count);
    // With record 0 the elements are painted without being remembered, so a later removal through
    // the lists will not find them.
    std::vector<int32_t>* list = record != 0 ? listOf(w) : nullptr;
    if (list) {
        std::vector<int32_t> batch;
        if (s.appendAll == 0) {
            PairIndex listed(*list);
            std::unordered_set<int32_t> batched;
            for (int32_t i = 0; i < count; ++i) {
                const int32_t e = elems[i];
                const int32_t at = listed.find(e);
                if (at >= 0) {
                    const int32_t marker = (*list)[size_t(at) + 1];
                    // Overlay pairs and pairs of the same kind stay as they are. With mode 1, a
                    // pair [9, 0x0080FF02] has kind 2, so it is taken out and [9, 1] goes into the
                    // batch.
                    if (!colourOrList(marker) || (marker & 0xFF) == (s.mode & 0xFF)) continue;
                    listed.removeAt(at);
                }
                // The index covers the list but not the batch, so an element given twice in one
                // call is caught here.
                if (!batched.insert(e).second) continue;
                batch.insert(batch.end(), {e, s.mode});
            }
        } else {
            for (int32_t i = 0; i < count; ++i) batch.insert(batch.end(), {elems[i], s.mode});
        }
        appendBatch(list, batch);
    }
    if (aoHighlightSuspend != 0) return;
    // The optional keeps the object alive until the function returns, so it spans the painting
    // below. aopst0 gets all the elements, also those whose pair was left in the list.
    std::optional<kvview::FreshHighlight> under;
    if (fresh) under.emplace();
    aopst0(2, w, keys, elems, count);
}

// Each element brings its own marker: pairs holds count times [element, marker], thus 2 * count
// words. The same layout goes into the list and to aopst0.
void aohls0Colour(int32_t record, int32_t w, const int32_t* keys, const int32_t* pairs, int32_t count)
{
    if (count <= 0) return;
    HighlightState& s = hs();
    std::vector<int32_t>* list = record != 0 ? listOf(w) : nullptr;
    if (list) {
        std::vector<int32_t> batch;
        if (s.appendAll == 0) {
            PairIndex listed(*list);
            std::unordered_set<int32_t> batched;
            for (int32_t i = 0; i < count; ++i) {
                const int32_t e = pairs[2 * i], marker = pairs[2 * i + 1];
                const int32_t at = listed.find(e);
                if (at >= 0) {
                    const int32_t old = (*list)[size_t(at) + 1];
                    // An overlay highlight stays: its overlay is not ours to drop.
                    if (old == marker || !colourOrList(old)) continue;
                    listed.removeAt(at);
                }
                if (!batched.insert(e).second) continue;
                batch.insert(batch.end(), {e, marker});
            }
        } else {
            batch.assign(pairs, pairs + 2 * size_t(count));
        }
        appendBatch(list, batch);
    }
    if (aoHighlightSuspend == 0) aopst0(3, w, keys, pairs, count);
}

// Draws each element as an overlay in window w, or in every window that is not minimised when w is
// 0. Elements already in the list are skipped whatever the append-all setting, so an element does
// not get a second overlay.
void aohlst(int32_t record, int32_t w, const int32_t* keys, const int32_t* elems, int32_t count)
{
    if (count <= 0) return;
    std::vector<int32_t>* list = listOf(w);
    std::vector<int32_t> batch, batchKeys;
    std::unordered_set<int32_t> held;
    if (list)
        for (size_t i = 0; i + 1 < list->size(); i += 2) held.insert((*list)[i]);
    for (int32_t i = 0; i < count; ++i) {
        if (!held.insert(elems[i]).second) continue;
        batch.insert(batch.end(), {elems[i], 0});
        batchKeys.push_back(keys[i]);
    }
    if (batch.empty()) return;
    std::vector<double> buf(kOverlayWords);
    {
        OverlayDrawing guard;
        // Windows come in chunks of up to 100, and a non-zero cursor asks for the next one. An
        // empty chunk ends the loop even if the cursor is still set.
        std::vector<int32_t> wins(100);
        int32_t n = 0, cursor = 0;
        do {
            awEnumWins10(wins.data(), int32_t(wins.size()), &n, &cursor);
            for (int32_t k = 0; k < n; ++k) {
                const int32_t win = wins[size_t(k)];
                if (minimised(win) || (w != 0 && win != w)) continue;
                EntryCache cache;
                for (size_t i = 0; i < batchKeys.size(); ++i) {
                    const int32_t* e = cache.get(win, batchKeys[i]);
                    if (!e || (e[2] & 2) == 0 || e[4] == 0) continue;
                    int32_t present = 0;
                    aoIsIdxEntry(e[4], batch[2 * i], &present);
                    if (!present) continue;
                    const int32_t used = overlayStream(win, batch[2 * i], buf);
                    // Starts at 0 and, when recording, carries the id from an earlier window into
                    // the next, so one pair in the list can stand for the element's overlay in
                    // several windows.
                    int32_t id = batch[2 * i + 1];
                    const int32_t saved = azerr;
                    if (kv::view::overlayHooks().overlayAddWin(win, buf.data(), used, &id) != 0) {
                        azerr = saved;
                        continue;
                    }
                    if (record != 0 && id != 0) batch[2 * i + 1] = id;
                }
            }
        } while (cursor != 0 && n > 0);
    }
    // Elements that got no overlay in any window are recorded too, with marker 0.
    if (record != 0) appendBatch(list, batch);
}

void aohlsd(const int32_t* elems, int32_t count) { aohlsdw(0, elems, count); }

void aohlsdw(int32_t w, const int32_t* elems, int32_t count)
{
    if (count <= 0) return;
    const std::vector<int32_t> keys = displayKeys(elems, count);
    aohls0(1, w, keys.data(), elems, count);
}

void aohlsdColour(const int32_t* rgb, const int32_t* elems, int32_t count) { colourHighlight(0, rgb, elems, count); }

// Returns the former value so that a caller can put it back, which lets suspensions nest.
int32_t aoSetHighlightSuspend(int32_t value)
{
    const int32_t previous = aoHighlightSuspend;
    aoHighlightSuspend = value;
    return previous;
}

// Packs the marker and the list number bit by bit into one double, in the order aoSetHighlight
// unpacks them. The result is a container, not a number to calculate with.
double aoHighlightItemWord(int32_t marker, int32_t list)
{
    double word = 0;
    const int32_t v[2] = {marker, list};
    std::memcpy(&word, v, sizeof word);
    return word;
}

// Restores stored highlights of element key. The second half of a word merely chooses between the
// every-window list and that of w: a stored 7 with w = 3 goes to list 3.
void aoSetHighlight(int32_t w, int32_t key, const double* data, int32_t count)
{
    if (key <= 0 || !data) return;
    HighlightState& s = hs();
    for (int32_t i = 0; i < count; ++i) {
        int32_t v[2];
        std::memcpy(v, &data[i], sizeof v);
        const int32_t marker = v[0], target = v[1] == 0 ? 0 : w;
        std::vector<int32_t>* list = listOf(target);
        if (!list) continue;
        // Every window's contents carry the every-window list: it comes back once.
        bool held = false;
        // Two overlay markers count as equal whatever their ids, as the stored id belongs to an
        // earlier session. Painted markers must match exactly.
        for (size_t k = 0; k + 1 < list->size() && !held; k += 2)
            held = (*list)[k] == key && ((*list)[k + 1] == marker || (!colourOrList(marker) && !colourOrList((*list)[k + 1])));
        if (held) continue;
        int32_t parent = 0, sub = 0;
        aoElemKeys(key, &parent, &sub);
        const int32_t mode = s.mode;
        if ((marker & 0xFF) == 2) {
            const int32_t pair[2] = {key, marker};
            aohls0Colour(1, target, &parent, pair, 1);
        } else {
            // An overlay id does not outlive its session: a new overlay takes its place.
            s.mode = (marker & 0xFF) == 1 ? 1 : 0;
            aohls0List(1, target, &parent, &key, 1);
            s.mode = mode;
        }
    }
}

void aoRecDispKeys(const int32_t* records, int32_t n, int32_t* keys, int32_t* elems)
{
    if (n <= 0) return;
    int32_t w = 0;
    awGetCurWin(&w);
    // Must live through the loop below, because the relation lookup in it works under the
    // selection keys set here.
    CurrentWindowScope scope(w);
    for (int32_t i = 0; i < n; ++i) {
        // A record that is skipped keeps key 0 and element 0, so the output arrays stay in step
        // with records.
        keys[i] = elems[i] = 0;
        const int32_t r = records[i];
        if (r <= 0 || m_a4vc(r) != 1) continue;
        int32_t pair[2] = {}, got = 0, cursor = 0;
        m_a4sfp(r, 1, pair, 1, &got, &cursor);
        if (got > 0) keys[i] = pair[0];
        int32_t elem = 0;
        const int32_t saved = azerr;
        // The first related element under the window's scope is preferred. If there is none, field
        // 5 is read directly, and the status of the failed lookup is dropped.
        if (b4FirstRelated(r, 5, &elem) != 0 || elem == 0) elem = m_a4sf1(r, 5);
        azerr = saved;
        elems[i] = elem;
    }
}

void aohls(const int32_t* records, int32_t count)
{
    if (count <= 0) return;
    std::vector<int32_t> keys(static_cast<size_t>(count)), elems(static_cast<size_t>(count));
    aoRecDispKeys(records, count, keys.data(), elems.data());
    aohls0(1, 0, keys.data(), elems.data(), count);
}

void aohls2(const int32_t* rgb, const int32_t* records, int32_t count)
{
    if (count <= 0) return;
    std::vector<int32_t> keys(static_cast<size_t>(count)), elems(static_cast<size_t>(count));
    aoRecDispKeys(records, count, keys.data(), elems.data());
    const int32_t marker = aoHighlightMarker(rgb);
    std::vector<int32_t> pairs;
    for (int32_t i = 0; i < count; ++i) pairs.insert(pairs.end(), {elems[size_t(i)], marker});
    aohls0Colour(1, 0, keys.data(), pairs.data(), count);
}

void aohlsdwColour(int32_t w, const int32_t* rgb, const int32_t* elems, int32_t count)
{
    colourHighlight(w, rgb, elems, count);
}

double aoHighlightMarkSize(int32_t w)
{
    if (!kv::view::exists(w)) return kDefaultMarkSize;
    const auto& t = kv::view::table();
    const int i = w - 1;
    double mx = 0, my = 0;
    myPixelSize(&mx, &my);
    // Written as a negated comparison so that a NaN also falls back to 0.25.
    if (!(mx > 0)) mx = 0.25;
    const bool perspective = t.viewOptions[i][kv::view::kOptProjection] == 2;
    const double scale = perspective ? awGetRefScale(w) : t.viewScale[i];
    const double pixel = scale > 0 && std::isfinite(scale) ? mx / scale : mx;
    const double size = pixel <= 1 ? 0.3 : pixel <= 10 ? 0.9 : 2.0;
    hs().markSize[size_t(w)] = size;
    return size;
}

// Returns the size last stored by aoHighlightMarkSize without working it out again; until then it
// is 0.9.
double aoHighlightMarkSizeOf(int32_t w)
{
    return w >= 1 && w <= 100 ? hs().markSize[size_t(w)] : kDefaultMarkSize;
}

}

namespace kvview {

void highlightReset()
{
    dropHighlightUnders();
    const HighlightGeometry source = hs().geometry;
    // Replaces lists, mode, append-all and mark sizes in one step. The geometry source is carried
    // over because a new state would fall back to aoElemGeom.
    hs() = HighlightState{};
    hs().geometry = source;
    aoHighlightSuspend = 0;
}

// Null selects the default source, so overlayStream can call the pointer without a check.
void highlightSetGeometry(HighlightGeometry source) { hs().geometry = source ? source : aoElemGeom; }

}  // namespace kvview

extern "C" {

int32_t aoHighlightOverlayStream(int32_t w, int32_t elem, double* out, int32_t capacity)
{
    // Below two doubles the marker attribute would not fit, so nothing is produced. Larger
    // capacities are cut to kOverlayWords before the buffer is allocated.
    if (!out || capacity < 2) return 0;
    std::vector<double> buf(size_t(std::min(capacity, kOverlayWords)));
    const int32_t used = overlayStream(w, elem, buf);
    std::copy_n(buf.begin(), used, out);
    return used;
}

int32_t aoHighlightOverlay(int32_t w, int32_t elem, int32_t overlay, int32_t type)
{
    std::vector<double> buf(kOverlayWords);
    const int32_t used = overlayStream(w, elem, buf);
    // aordp gets the address of a local copy, so an id it may write back does not reach the
    // caller, who sees the status alone.
    int32_t id = overlay;
    return aordp(w, buf.data(), used, type, &id);
}

}  // extern "C"
