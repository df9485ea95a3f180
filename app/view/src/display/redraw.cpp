// Redraw by element: elements rebuilt window by window with the element
// display, their records rewritten, drawn and the changed rectangle
// presented; the entries over element records and over element ids.
//
// Invariants
//  - The attribute stack, read frame, PreviewFlag, nested-scale flag and
//    flat-figure depth are put back on every way out.
//  - A failing element keeps neither list nor record, and its owner is
//    reported once however many windows it failed in.
//  - A shelved list belongs to no context's numbers and is named by no
//    record: it is put back under the number it had, in the window it was
//    taken from, with the record it had, or deleted.
#include "forms/messages.h"
#include "view/redraw.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "db/altsets.h"
#include "db/attrstack.h"
#include "db/readsettings.h"
#include "graphics/render.h"
#include "graphics/viewproject.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "hlwad/worklevel.h"
#include "kvui/gl.h"
#include "shell/undo.h"
#include "view/boxcache.h"
#include "view/dispjournal.h"
#include "view/dispswitch.h"
#include "view/dispundo.h"
#include "view/members.h"
#include "view/displayhooks.h"
#include "view/drawmode.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/partial.h"
#include "view/removal.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "window/glstate.h"
#include "batchfacts.h"
#include "keptlists.h"
#include "recwords.h"

namespace {

using kv::view::table;

constexpr int32_t kRecWords = 11;
constexpr int32_t kHidden = 0x80;
constexpr int32_t kNoList = 0xA000;
int32_t gRedrawing = 0;
// The (window, list) pairs aordk0 compiled in the window's own lists, while
// an erase-and-redraw collects them.
std::vector<std::pair<int32_t, int32_t>>* gCompiled = nullptr;

using kvview::asFloat;
using kvview::bitsOf;

// What a figure's record may hold for its list to be set aside and put
// back alone: no union placed by its reference point (0x4, 0x10), no
// members (0x20), nothing drawn at the view's size (0x40), no part shown
// in its place (0x2000, 0x8000).
constexpr int32_t kNotShelved = 0x4 | 0x10 | 0x20 | 0x40 | 0x2000 | 0x8000;
// Marks the redraw keeps from the record a list replaces, not from the build.
constexpr int32_t kCarried = 0x8 | kHidden;

// Lists a change replaced, for its undo (see view/redraw.h).
class Shelf {
public:
    struct Item {
        uint32_t name = 0;
        int32_t rec[kRecWords] = {};
    };

    // Whether this redraw sets lists aside: inside an open operation, not
    // in a replay. A shelf of another operation, or one some compile has
    // passed since, is emptied first.
    bool beginFill()
    {
        const int32_t record = aoUndoReplaying() == 0 ? undo_open_record() : 0;
        if (record == 0) return false;
        if (record != record_ || validFor_ != kUndo || kvui::gl::listsCompiled() != compiled_) clear();
        record_ = record;
        validFor_ = kUndo;
        return true;
    }
    void endFill() { compiled_ = kvui::gl::listsCompiled(); }

    // Whether this redraw (in the replay of an undo, or of the redo after
    // one that put lists back) may put lists back.
    bool beginRestore()
    {
        if (replay_ == 0 || items_.empty()) return false;
        if (record_ == 0 || replay_ != validFor_ || undo_replaying_record() != record_ ||
            kvui::gl::listsCompiled() != compiled_) {
            clear();
            return false;
        }
        return true;
    }
    void endRestore() { compiled_ = kvui::gl::listsCompiled(); }
    // The list a put back replaced, with its record: what the replay in
    // the other direction puts back.
    void keepReplaced(int32_t w, int32_t e, uint32_t name, const int32_t* rec)
    {
        replaced_.emplace(key(w, e), itemOf(name, rec));
    }
    // A replay's end: the lists it replaced serve the replay back, the
    // rest are deleted.
    void endReplay()
    {
        if (replaced_.empty()) {
            clear();
            return;
        }
        const int32_t record = record_;
        const uint64_t compiled = compiled_;
        std::unordered_map<uint64_t, Item> back;
        back.swap(replaced_);
        clear();
        items_.swap(back);
        record_ = record;
        compiled_ = compiled;
        validFor_ = replay_ == kUndo ? kRedo : kUndo;
    }

    bool holds(int32_t w, int32_t e) const { return items_.count(key(w, e)) != 0; }
    void keep(int32_t w, int32_t e, uint32_t name, const int32_t* rec) { items_.emplace(key(w, e), itemOf(name, rec)); }
    // The item of (w, e), taken off the shelf; name 0 when there is none.
    Item take(int32_t w, int32_t e)
    {
        const auto it = items_.find(key(w, e));
        if (it == items_.end()) return {};
        const Item item = it->second;
        items_.erase(it);
        return item;
    }
    // Deletes what is left, window by window; a window gone took its
    // context's numbers with it, and its lists stay unnamed in the share
    // group.
    void clear()
    {
        std::vector<std::vector<uint32_t>> names(kv::view::kWindows + 1);
        for (const auto* held : {&items_, &replaced_})
            for (const auto& [k, item] : *held) {
                const int32_t w = static_cast<int32_t>(k >> 32);
                if (w >= 1 && w <= kv::view::kWindows) names[static_cast<size_t>(w)].push_back(item.name);
            }
        items_.clear();
        replaced_.clear();
        record_ = 0;
        for (int32_t w = 1; w <= kv::view::kWindows; ++w) {
            if (names[static_cast<size_t>(w)].empty() || !kv::view::exists(w)) continue;
            awMakeCurrent(w, 0);
            for (const uint32_t name : names[static_cast<size_t>(w)]) kvui::gl::dropListName(name);
        }
    }
    // Room for what a redraw may add.
    void reserve(size_t more) { items_.reserve(items_.size() + more); }
    int32_t size() const { return static_cast<int32_t>(items_.size()); }

    static constexpr int32_t kUndo = 1, kRedo = 2;
    // The replay under way: kUndo, kRedo, or 0.
    int32_t replay_ = 0;

private:
    static uint64_t key(int32_t w, int32_t e) { return uint64_t(uint32_t(w)) << 32 | uint32_t(e); }
    static Item itemOf(uint32_t name, const int32_t* rec)
    {
        Item item;
        item.name = name;
        std::memcpy(item.rec, rec, sizeof item.rec);
        return item;
    }
    std::unordered_map<uint64_t, Item> items_, replaced_;
    int32_t record_ = 0, validFor_ = kUndo;
    uint64_t compiled_ = 0;
};

Shelf& shelf()
{
    static Shelf s;
    return s;
}

std::vector<int32_t> windowsOf(int32_t w)
{
    if (w != 0) return {w};
    std::vector<int32_t> out(100);
    int32_t count = 0, cursor = 0;
    awEnumWins14(out.data(), 100, &count, &cursor);
    out.resize(static_cast<size_t>(std::clamp(count, 0, 100)));
    return out;
}

bool noListRecord(int32_t e)
{
    if (e <= 0 || m_a4vc(e) != 1) return false;
    const int32_t t = m_a4gcc(e);
    if (t != 1 && t != 2 && t != 8 && t != 10) return false;
    return m_a4gci1(e) == 2 && m_a4gci2(e) == 3;
}

// The figure above a record of class 1 (or of class 2 with code 3), else 0.
int32_t keyElementOf(int32_t e)
{
    if (e <= 0 || m_a4vc(e) != 1) return 0;
    const int32_t t = m_a4gcc(e);
    if (t != 1 && t != 2 && t != 8 && t != 10) return 0;
    const int32_t c1 = m_a4gci1(e);
    if (c1 == 1 || (c1 == 2 && m_a4gci2(e) == 3)) return m_a4gokk(e);
    return 0;
}

class RedrawScope {
public:
    RedrawScope()
    {
        if (a7AttrSave(attrs_, 400, &words_) != 0) words_ = -1;
        a7GetReadFrame(&target_, &attr_);
        preview_ = aoGetPreviewFlag();
        depth_ = ajwGetDrawDepth();
        scaleFlag_ = aeNestedScaleFlag;
        aeNestedScaleFlag = 1;
    }
    ~RedrawScope()
    {
        if (words_ >= 0) a7AttrRestore(attrs_, words_);
        a7SetReadFrame(target_, attr_);
        aoSetPreviewFlag(preview_);
        ajwSetDrawDepth(depth_);
        aeNestedScaleFlag = scaleFlag_;
        if (progress_) awViewServices().progressEnd();
    }
    RedrawScope(const RedrawScope&) = delete;
    RedrawScope& operator=(const RedrawScope&) = delete;
    bool saved() const { return words_ >= 0; }
    void progress(int32_t steps)
    {
        if (steps < 100 || aoProgressOpen() != 0) return;
        awViewServices().progressBegin("表示しています...", 17, 0, steps, 0);
        progress_ = true;
    }
    bool hasProgress() const { return progress_; }

private:
    int32_t attrs_[400] = {};
    int32_t words_ = -1, target_ = 0, attr_ = 0, preview_ = 0, scaleFlag_ = 0;
    double depth_ = 0;
    bool progress_ = false;
};

struct Keys {
    std::vector<int32_t> keys, keyElems, elems, lists;
};

Keys fromRecords(const int32_t* elements, int32_t n)
{
    Keys k;
    for (int32_t i = 0; i < n; ++i) {
        int32_t parent = 0, sub = 0;
        aoElemKeys(elements[i], &parent, &sub);
        k.keys.push_back(parent);
        k.keyElems.push_back(keyElementOf(elements[i]));
        k.elems.push_back(elements[i]);
        k.lists.push_back(sub);
    }
    return k;
}

// What a redraw asks of a figure's records, once.
struct Facts {
    bool known = false, noList = false;
    int32_t range[2] = {};
};

// The keys of the last list and the facts of its figures, while a
// SameRecordsScope is open. The facts are shared: a redraw nested in the
// one using them may take the memo over.
struct SameRecords {
    int32_t depth = 0;
    bool valid = false;
    std::vector<int32_t> elements;
    Keys keys;
    std::shared_ptr<std::vector<Facts>> facts;
};
SameRecords gSame;

bool sameList(const int32_t* elements, int32_t n)
{
    const size_t count = static_cast<size_t>(std::max(n, 0));
    return gSame.depth > 0 && gSame.valid && gSame.elements.size() == count &&
           std::equal(elements, elements + count, gSame.elements.begin());
}

std::shared_ptr<std::vector<Facts>> factsFor(const int32_t* elements, int32_t n)
{
    const size_t count = static_cast<size_t>(std::max(n, 0));
    if (!sameList(elements, n)) return std::make_shared<std::vector<Facts>>(count);
    if (!gSame.facts) gSame.facts = std::make_shared<std::vector<Facts>>(count);
    return gSame.facts;
}

// A copy: a redraw nested in the one it serves may take the memo over.
Keys fromRecordsOnce(const int32_t* elements, int32_t n)
{
    if (gSame.depth == 0) return fromRecords(elements, n);
    if (sameList(elements, n)) return gSame.keys;
    gSame.keys = fromRecords(elements, n);
    gSame.elements.assign(elements, elements + std::max(n, 0));
    gSame.facts.reset();
    gSame.valid = true;
    return gSame.keys;
}

Keys fromIds(const int32_t* ids, int32_t n)
{
    Keys k;
    for (int32_t i = 0; i < n; ++i) {
        int32_t range[8] = {}, keys[8] = {}, fig = 0;
        const int32_t saved = azerr;
        b4ksfFirst(ids[i], 5, range, keys, &fig);
        azerr = saved;
        int32_t parent = 0, sub = 0;
        aoElemKeys(fig, &parent, &sub);
        k.keys.push_back(parent);
        k.keyElems.push_back(ids[i]);
        k.elems.push_back(fig);
        k.lists.push_back(sub);
    }
    return k;
}

int32_t run(int32_t w, const Keys& k, int32_t* failed, int32_t* nFailed)
{
    return aordk0(w, 0, k.keys.data(), k.keyElems.data(), k.elems.data(), k.lists.data(),
                  static_cast<int32_t>(k.elems.size()), failed, nFailed);
}

// Redraws of fewer figures are always drawn figure by figure.
constexpr size_t kWholeFrom = 1000;

// The windows among w's (0 every window) that are drawn as they go and whose
// sets under the figures' parents hold at most twice as many records as
// the redraw takes: erasing and drawing each figure there costs more than
// drawing the window once whole afterwards, as an undo draws it.
std::vector<std::pair<int32_t, int32_t>> drawnWhole(int32_t w, const Keys& k)
{
    std::vector<std::pair<int32_t, int32_t>> out;  // (window, its draw mode)
    if (k.elems.size() < kWholeFrom) return out;
    std::vector<int32_t> parents(k.keys);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (const int32_t win : windowsOf(w)) {
        int32_t mode = -1;
        if (kv::view::exists(win)) awGetDrawMode(win, &mode);
        if (mode != 0 && mode != 1) continue;
        int64_t held = 0;
        for (const int32_t parent : parents) {
            int32_t entry[5] = {}, found = 0, count = 0;
            aoIdxLookup(win, parent, entry, &found);
            if (found != 1 || entry[4] == 0) continue;
            aoIdxNext(entry[4], &count);
            held += count;
        }
        if (held > 0 && held <= 2 * static_cast<int64_t>(k.elems.size())) out.emplace_back(win, mode);
    }
    return out;
}

// The erase (lists deleted, records kept) and the redraw of the same
// elements. The redraw compiles most of those lists again at once: emptying
// each first cost as much as compiling it, so only the lists it did not
// compile are emptied, after it.
int32_t eraseAndRedraw(int32_t w, const Keys& k, int32_t* failed, int32_t* nFailed, bool redrawing = false)
{
    const auto whole = drawnWhole(w, k);
    for (const auto& [win, mode] : whole) awSetDrawMode(win, 3);
    kvview::KeptLists kept, compiled;
    kvview::keepErasedLists(&kept);
    aodel0(0, w, k.keys.data(), k.elems.data(), static_cast<int32_t>(k.elems.size()));
    kvview::keepErasedLists(nullptr);
    auto* const outer = gCompiled;
    gCompiled = &compiled;
    const int32_t saved = gRedrawing;
    if (redrawing) gRedrawing = 1;
    const int32_t r = run(w, k, failed, nFailed);
    gRedrawing = saved;
    gCompiled = outer;
    std::sort(compiled.begin(), compiled.end());
    for (const auto& [win, list] : kept) {
        if (std::binary_search(compiled.begin(), compiled.end(), std::pair{win, list})) continue;
        awMakeCurrent(win, 0);
        ajDeleteLists(&list, 1);
    }
    for (const auto& [win, mode] : whole) {
        awSetDrawMode(win, -1);
        awRedrawWin(win);
        if (mode != 0) awSetDrawMode(win, mode);
    }
    return r;
}

}  // namespace

extern "C" {

int32_t aordk0(int32_t w0, int32_t mode, const int32_t* keys, const int32_t* keyElems, const int32_t* elems,
               const int32_t* lists, int32_t n, int32_t* failedOwners, int32_t* nFailed)
{
    (void)lists;
    kv::WorkLevel level("aordk0");
    if (n <= 0) return 0;
    int32_t localFailed = 0;
    if (nFailed == nullptr) nFailed = &localFailed;
    std::vector<int32_t> failedLocal;
    auto addFailed = [&](int32_t owner) {
        if (failedOwners == nullptr) {
            if (std::find(failedLocal.begin(), failedLocal.end(), owner) == failedLocal.end())
                failedLocal.push_back(owner);
            return;
        }
        if (std::find(failedOwners, failedOwners + *nFailed, owner) == failedOwners + *nFailed)
            failedOwners[(*nFailed)++] = owner;
    };
    const bool journal = aoGetNoJournal() == 0;
    std::vector<int32_t> copy;
    for (int32_t i = 0; i < n; ++i) copy.push_back(-elems[i]);
    std::vector<int32_t> journalWins;
    // What the database says of a figure is the same in every window: asked
    // in the first window that draws it, not once a window (nor once a call
    // while the same records are redrawn window by window).
    const std::shared_ptr<std::vector<Facts>> facts = factsFor(elems, n);
    const auto factsOf = [&](int32_t i) -> const Facts& {
        Facts& f = (*facts)[static_cast<size_t>(i)];
        if (!f.known) {
            const int32_t e = elems[i];
            f.known = true;
            f.noList = noListRecord(e);
            int32_t rec[kRecWords] = {};
            kvview::putRecordRange(e, rec);
            f.range[0] = rec[8], f.range[1] = rec[9];
        }
        return f;
    };

    int32_t cur = 0;
    awGetCurWin(&cur);
    const int cs = kv::view::slotOf(cur);
    const bool kind2 = cs >= 0 && table().kind[cs] == 2;
    std::vector<double> b0(kind2 ? 225000 : 250000), b1(kind2 ? 225000 : 200000);
    const int32_t c0 = static_cast<int32_t>(b0.size()), c1 = static_cast<int32_t>(b1.size());

    RedrawScope scope;
    if (!scope.saved()) return kv::fail(11);
    Shelf& shelved = shelf();
    const bool restoring = mode == 0 && shelved.beginRestore();
    const bool filling = !restoring && mode == 0 && shelved.beginFill();
    struct ShelfEnd {
        Shelf& s;
        bool restoring, filling;
        ~ShelfEnd()
        {
            if (restoring) s.endRestore();
            if (filling) s.endFill();
        }
    } shelfEnd{shelved, restoring, filling};
    const std::vector<int32_t> wins = windowsOf(w0);
    if (filling) shelved.reserve(wins.size() * static_cast<size_t>(n));
    scope.progress(static_cast<int32_t>(wins.size()) * n);
    const ViewServices& sv = awViewServices();
    int32_t result = 0, step = 0;
    bool outOfMemory = false;
    int32_t oomAt = 0;
    for (const int32_t w : wins) {
        const int s = kv::view::slotOf(w);
        if (s < 0 || !kv::view::exists(w)) continue;
        auto& tb = table();
        int32_t owner = w;
        if (tb.viewOptions[s][kv::view::kOptDisplay] == 3) {
            const int32_t m = sv.slotRootWindow(tb.kind[s] == 3 ? 0 : 1);
            if (m > 0) owner = m;
        }
        const bool twoD = tb.viewOptions[s][kv::view::kOptDisplay] == 2;
        // The view boxes the cull found, for the swap: finding them again
        // for every figure drawn cost as much as the cull.
        std::vector<float> drawn;
        int32_t parent = INT_MIN, entry[5] = {}, found = 0;
        bool ownLists = false;
        for (int32_t i = 0; i < n; ++i) {
            if (scope.hasProgress()) sv.progressStep(++step);
            if (keys[i] != parent) {
                parent = keys[i];
                aoIdxLookup(w, parent, entry, &found);
                if (found == 1) {
                    int32_t ww = w;
                    const int32_t savedErr = azerr;
                    if (aoDrawList(entry, &ww, 1) != 0) found = 0;
                    azerr = savedErr;
                    int32_t count = 0;
                    aoIdxCount(entry[4], &count);
                    ownLists = !(count != 0 && owner != w);
                    awSelectGL(w, ownLists ? 0 : owner);
                    aoSetDrawWindow(w);
                }
            }
            if (found != 1) continue;
            const int32_t e = elems[i];
            int32_t rec[kRecWords] = {};
            const int32_t savedErr = azerr;
            const bool present = aoIdxGet(entry[4], e, rec) == 0;
            azerr = savedErr;
            if (gRedrawing != 0 && !present) continue;
            float depth = aoDispTargets()->t[1].depth;
            if (tb.kind[s] == 1 && e > 0 && m_a4vc(e) == 1) {
                const int32_t w8 = m_a4gc(e, 8);
                if (w8 != 0) depth = asFloat(w8);
                ajwSetDrawDepth(depth);
            }
            const Facts& known = factsOf(i);
            if (known.noList) {
                int32_t r[kRecWords] = {e, 0, 0, 0, 0, 0, 0, kNoList, 0, 0, keyElems[i]};
                if (aoIdxPutOver(entry[4], r, 1) != 0) result = azerr * 1000 + 30;
                continue;
            }
            copy[static_cast<size_t>(i)] = e;
            if (std::find(journalWins.begin(), journalWins.end(), w) == journalWins.end() && journalWins.size() < 100)
                journalWins.push_back(w);
            const bool kept = present && mode == 0 && (rec[7] & kHidden) != 0;
            if (present) aoSetPreviewFlag((rec[7] & 0x8) != 0 ? 1 : 0);
            aoSetStoredDispMark(0);
            // The list the change replaced, and the record it had, put back
            // as they were when this undo gives the figure back its records.
            const bool shelvable = present && ownLists && e > 0 && (rec[7] & kNotShelved) == 0;
            bool restored = false;
            if (restoring && shelvable) {
                const Shelf::Item item = shelved.take(w, e);
                if (item.name != 0) {
                    const uint32_t replaced =
                        (item.rec[7] & kCarried) == (rec[7] & kCarried) ? kvui::gl::takeListName(e) : 0;
                    restored = replaced != 0 && kvui::gl::putListName(e, item.name);
                    if (restored) {
                        shelved.keepReplaced(w, e, replaced, rec);
                        std::memcpy(rec, item.rec, sizeof rec);
                        int32_t conv = 0;
                        aoGetConvMode(&conv);
                        if (WinRestoreMode != 0 || conv != 1) aorbal(w, e);
                    } else {
                        if (replaced != 0) kvui::gl::putListName(e, replaced);
                        kvui::gl::dropListName(item.name);
                    }
                }
            }
            if (restored && gCompiled) gCompiled->emplace_back(w, e);
            // Set aside until the build shows whether it compiled the
            // figure's own list and nothing else, of what draws alike at
            // every scale: a curve flattened at the pixel of the view the
            // list was built in, or a text sized on paper, would come back
            // as it was drawn then, not as the view now builds it.
            int32_t before[kRecWords];
            std::memcpy(before, rec, sizeof before);
            const uint32_t taken =
                !restored && filling && shelvable && !shelved.holds(w, e) ? kvui::gl::takeListName(e) : 0;
            float out[7] = {};
            std::copy(rec + 1, rec + 7, reinterpret_cast<int32_t*>(out));
            const int32_t r =
                restored ? 0 : aopdsp(1, keyElems[i], e, b0.data(), c0, b1.data(), c1, b1.data(), c1, out);
            if (taken != 0) {
                int32_t built = 0;
                std::memcpy(&built, &out[6], sizeof built);
                if (r == 0 && kvview::lastBuildOwnOnly() && kvview::lastBuildScaleFree() && (built & kNotShelved) == 0)
                    shelved.keep(w, e, taken, before);
                else kvui::gl::dropListName(taken);
            }
            if (r != 0) {
                if (r > 0) result = r;
                ajDeleteLists(&e, 1);
                int32_t gone[kRecWords] = {};
                const int32_t se = azerr;
                aoIdxDelRec(entry[4], e, gone);
                azerr = se;
                addFailed(keyElems[i]);
                if (r == 9999) {
                    outOfMemory = true;
                    oomAt = i;
                    break;
                }
                continue;
            }
            if (!restored) {
                if (gCompiled && ownLists) gCompiled->emplace_back(w, e);
                std::memcpy(rec + 1, out, 7 * sizeof(int32_t));
                if (twoD) {
                    const int32_t x2 = rec[4], y2 = rec[5];
                    rec[3] = x2, rec[4] = y2, rec[5] = rec[6] = 0;
                }
                // Its union's reference point goes with the window, as a
                // build files it: the perspective scale and the 0x4 boxes
                // read it.
                if ((rec[7] & 0x14) != 0) aoIdxPutBuiltUnion(w, e, twoD ? 1 : 0, b1.data(), b0.data(), c0);
                if (aoGetPreviewFlag() == 1) rec[7] |= 0x8;
                if (kept) rec[7] |= kHidden;
            }
            rec[0] = e;
            if (e > 0) rec[8] = known.range[0], rec[9] = known.range[1];
            rec[10] = keyElems[i];
            if (tb.kind[s] == 1) rec[6] = bitsOf(depth);
            // One projection of the record's box serves the box cache, the
            // cull and the swap.
            const bool shown = e != 0 && (entry[2] & 0x2) != 0 && !kept;
            float vb[6] = {};
            const bool boxed = shown && kv::view::elementHooks().elemViewBox(w, rec, vb) == 0;
            const int32_t put = boxed ? kvview::idxPutOverKnown(entry[4], rec, w, vb) : aoIdxPutOver(entry[4], rec, 1);
            if (put != 0) result = azerr * 1000 + 30;
            if (!boxed) continue;
            int32_t projected[kRecWords];
            std::memcpy(projected, rec, sizeof projected);
            std::memcpy(projected + 1, vb, sizeof vb);
            if ((awCullBox(2 | 1, w, projected, vb) & 0x9) != 0) continue;
            if (tb.minimised[s] == 0) {
                const bool cull = (rec[7] & 0x3) == 0 &&
                                  !(tb.viewOptions[s][kv::view::kOptDisplay] == 3 && vb[5] > tb.depthRange[s][0]);
                if (cull) ajwGlEnable(8);
                if (aoGetPreviewFlag() == 1) ajwDepthMode(0);
                aoDrawElemList(entry[2], rec[7], &e, 1);
                if (aoGetPreviewFlag() == 1) ajwDepthMode(1);
                if (cull) ajwGlDisable(8);
            }
            awDeferList(w, e, owner);
            drawn.insert(drawn.end(), {vb[0], vb[1], vb[3], vb[4]});
        }
        if (!drawn.empty() && !outOfMemory) {
            float box[4] = {};
            const int32_t se = azerr;
            if (aoViewBoxesBox(w, drawn.data(), static_cast<int32_t>(drawn.size() / 4), box) == 0) awSwapBox(w, box);
            else azerr = se;
        }
        if (outOfMemory) break;
    }
    if (journal && !outOfMemory) {
        std::vector<int32_t> done, their;
        for (int32_t i = 0; i < n; ++i)
            if (copy[static_cast<size_t>(i)] > 0) done.push_back(elems[i]), their.push_back(keys[i]);
        if (!done.empty()) {
            for (const int32_t w : journalWins) {
                std::vector<int32_t> p{static_cast<int32_t>(done.size())};
                p.insert(p.end(), done.begin(), done.end());
                p.insert(p.end(), their.begin(), their.end());
                p.push_back(w);
                aoJournalRec(2, p.data(), static_cast<int32_t>(p.size()));
            }
        }
    }
    if (outOfMemory) {
        for (int32_t i = oomAt; i < n; ++i) addFailed(keyElems[i]);
        azmShowError("表示", 66, 9999);
        result = 9999;
    }
    if (result != 0) return kv::fail(result);
    return 0;
}

void aordd(const int32_t* elements, int32_t n)
{
    kv::WorkLevel level("aordd");
    eraseAndRedraw(0, fromRecordsOnce(elements, n), nullptr, nullptr, true);
}

void aorddB(const int32_t* elements, int32_t n)
{
    kv::WorkLevel level("aordd");
    eraseAndRedraw(0, fromRecordsOnce(elements, n), nullptr, nullptr);
}

void aorddC(const int32_t* elements, int32_t n)
{
    kv::WorkLevel level("aordd");
    run(0, fromRecordsOnce(elements, n), nullptr, nullptr);
}

int32_t aorddw(int32_t w, const int32_t* elements, int32_t n)
{
    kv::WorkLevel level("aorddw");
    return eraseAndRedraw(w, fromRecordsOnce(elements, n), nullptr, nullptr);
}

int32_t aordk(const int32_t* ids, int32_t n, int32_t* failedOwners, int32_t* nFailed)
{
    kv::WorkLevel level("aordk");
    return eraseAndRedraw(0, fromIds(ids, n), failedOwners, nFailed);
}

void aordkWrap(const int32_t* ids, int32_t n)
{
    std::vector<int32_t> failed(static_cast<size_t>(std::max(n, 0)));
    int32_t nFailed = 0;
    aordk(ids, n, failed.data(), &nFailed);
}

void aordkw(int32_t w, const int32_t* ids, int32_t n)
{
    kv::WorkLevel level("aordkw");
    eraseAndRedraw(w, fromIds(ids, n), nullptr, nullptr);
}

}  // extern "C"

kvview::SameRecordsScope::SameRecordsScope() { ++gSame.depth; }

kvview::ShelfRestoreScope::ShelfRestoreScope(bool undo) : outer_(shelf().replay_)
{
    shelf().replay_ = undo ? Shelf::kUndo : Shelf::kRedo;
}

kvview::ShelfRestoreScope::~ShelfRestoreScope()
{
    if (outer_ == 0) shelf().endReplay();
    shelf().replay_ = outer_;
}

int32_t kvview::shelvedLists() { return shelf().size(); }

kvview::SameRecordsScope::~SameRecordsScope()
{
    if (--gSame.depth == 0) gSame = SameRecords{};
}

extern "C" int32_t aoRedisplayRecord(int32_t record, const int32_t* windows, int32_t n)
{
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < n; ++i) {
        int32_t entry[5] = {}, found = 0;
        aoIdxLookup(windows[i], record, entry, &found);
        if (found != 1 || entry[4] == 0) continue;
        int32_t batch[10 * kRecWords] = {}, count = 0, cursor = 0;
        do {
            aoIdxReadBatch(entry[4], batch, 10, &count, &cursor);
            for (int32_t k = 0; k < std::clamp(count, 0, 10); ++k) {
                const int32_t key = batch[k * kRecWords];
                if (key > 0 && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
            }
        } while (cursor != 0 && count > 0);
    }
    if (!keys.empty()) aordd(keys.data(), static_cast<int32_t>(keys.size()));
    return 0;
}
