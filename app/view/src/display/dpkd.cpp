// The display-list build of a batch of elements of one parent in every
// window of the display target list: build, reuse or skip per window and
// element, the display records, the drawing of what is visible, failed
// owners removed everywhere, and the journal of what was built.
//
// Invariants
//  - The attribute stack, read frame, flat-figure depth and nesting are
//    put back on every way out.
//  - A shared set's lists are compiled once, under its positive owner.
//  - An owner whose build failed is skipped for the rest of the batch and
//    none of its elements is journaled.
#include "forms/messages.h"
#include "view/listbuild.h"
#include "view/tempdisp.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "db/altsets.h"
#include "db/attrstack.h"
#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/render.h"
#include "graphics/viewproject.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "view/boxcache.h"
#include "view/checks.h"
#include "view/dispjournal.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/drawmode.h"
#include "view/erase.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/partial.h"
#include "view/removal.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "window/glservices.h"
#include "window/glstate.h"
#include "batchfacts.h"
#include "recwords.h"

namespace {

using kv::view::table;

constexpr int32_t kRecWords = 11;
constexpr int32_t kHidden = 0x80;
constexpr int32_t kNoList = 0xA000;
constexpr int32_t kMinProgress = 100;

int32_t gMemMsg = 0;
int32_t gSingle = 0;
int32_t gNested = 0;
int32_t gRecordLock = 0;

using kvview::asFloat;
using kvview::bitsOf;

bool minimised(int32_t w)
{
    const int s = kv::view::slotOf(kv::view::dcOwner(w));
    return s >= 0 && table().minimised[s] != 0;
}

// The work buffers stay with the process: a batch takes them, no element
// allocates.
std::vector<double>& buffer(int k)
{
    static std::vector<double> b[2];
    return b[k];
}

// Restores what the build changes, on every way out.
class BuildScope {
public:
    BuildScope()
    {
        if (a7AttrSave(attrs_, 400, &attrWords_) != 0) attrWords_ = -1;
        a7GetReadFrame(&frameTarget_, &frameAttr_);
        depth_ = ajwGetDrawDepth();
        nested_ = gNested;
        scaleFlag_ = aeNestedScaleFlag;
        aeNestedScaleFlag = 1;
    }
    ~BuildScope()
    {
        if (attrWords_ >= 0) a7AttrRestore(attrs_, attrWords_);
        a7SetReadFrame(frameTarget_, frameAttr_);
        ajwSetDrawDepth(depth_);
        gNested = nested_;
        aeNestedScaleFlag = scaleFlag_;
        if (progress_) awViewServices().progressEnd();
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    bool attrsSaved() const { return attrWords_ >= 0; }
    void progress(int32_t steps)
    {
        if (steps < kMinProgress || aoProgressOpen() != 0) return;
        awViewServices().progressBegin("表示しています...", 17, 0, steps, 0);
        progress_ = true;
    }
    bool hasProgress() const { return progress_; }

private:
    int32_t attrs_[400] = {};
    int32_t attrWords_ = -1;
    int32_t frameTarget_ = 0, frameAttr_ = 0;
    double depth_ = 0;
    int32_t nested_ = 0, scaleFlag_ = 0;
    bool progress_ = false;
};

void selectFor(const DispTarget& t)
{
    if (t.owner < 0) {
        if (!minimised(t.window)) awSelectGL(t.window, -t.owner);
    } else {
        awSelectGL(t.window, t.owner == t.window ? 0 : t.owner);
    }
}

// Milliseconds of the monotonic clock.
double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double msSince(double t0) { return nowMs() - t0; }

kvview::BatchFacts*& openFacts()
{
    static kvview::BatchFacts* open = nullptr;
    return open;
}

// What of a window a figure's list is built from: the window's words the
// build reads and the renderer's state its binding sets. Windows alike in
// all of it (views of one model from other sides, with other frames) build
// the same list of a figure, so one window builds it and the others copy it
// into their contexts. The view function and the work plane are left out:
// most lists take neither, and a build that takes one (noteWindowBound, a
// mark's plane) is not copied. The scale is apart (scaleInputs): lines and
// plane faces draw alike at every scale.
std::vector<double> scaleInputs(int32_t w, int s)
{
    const auto& tb = table();
    const AjRenderer& r = *ajState();
    const int32_t dcw = kv::view::dcOwner(w);
    return {tb.viewScale[s], dcw == w ? 0.0 : tb.viewScale[static_cast<size_t>(std::max(dcw - 1, 0))], r.DisplayScale,
            r.LineWidthReference, r.LineWidthCurrent};
}

std::vector<double> buildInputs(int32_t w, int s)
{
    const auto& tb = table();
    std::vector<double> v;
    v.reserve(64);
    for (const int32_t x : {tb.kind[s], tb.sheetFlag[s], static_cast<int32_t>(tb.styleByte[s]), tb.awWinDrawMode[s],
                            tb.minimised[s], tb.propArea[s] < 0 ? 1 : 0})
        v.push_back(x);
    for (const int32_t x : tb.viewOptions[s]) v.push_back(x);
    for (const int32_t x : tb.renderSwitches[s]) v.push_back(x);
    v.push_back(tb.drawScaleRatio[s]);
    int32_t drawMode = 0;
    awGetDrawMode(w, &drawMode);
    v.push_back(drawMode);
    double chord = 0;
    agGetRealOption(111, &chord);
    v.push_back(chord);
    const AjRenderer& r = *ajState();
    for (const double x : {double(r.ShadingMode), double(r.PatternLineSwitch), double(r.IgnoreAttributes),
                           double(r.HatchBackFill), r.ViewScale, double(r.DefaultLineWidth), double(r.VertexColoursOn),
                           double(r.DirectPlay), double(r.WidthListsFollowScale), double(r.MarkListSwitch),
                           double(r.RenderMode), double(r.TextFaceMode), double(r.FaceEdgeMode)})
        v.push_back(x);
    const RendererState& rs = ajwRendererState();
    for (const int32_t x : {rs.pass, rs.lineWidthMode, rs.rendererSwitch, rs.materialEmission}) v.push_back(x);
    return v;
}

bool hasLimitBoxes(int32_t w)
{
    int32_t box[7] = {}, count = 0;
    const int32_t saved = azerr;
    const int32_t r = awGetLimitBoxes(w, box, 1, &count);
    azerr = saved;
    return r != 0 || count != 0;
}

// Figures whose lists one window of a batch built and others may copy.
struct SharedBuilds {
    std::vector<double> inputs, scale;
    kvui::HGLRC context = nullptr;  // the building window's
    int32_t builder = 0;            // its target
    // By element: 0 not to be copied; kAtItsScale into a window of the
    // builder's scale; kAtAnyScale into any.
    std::vector<uint8_t> ready;
    std::vector<std::array<float, 7>> out;  // by element: aopdsp's box and flags
};

// What a list holds beyond the figure's own commands: a union kept at the
// window's scale or screen, members, a part's display.
constexpr int32_t kWindowBound = 0x14 | 0x20 | 0x1000 | 0x2000 | 0x8000;
constexpr uint8_t kAtItsScale = 1, kAtAnyScale = 2;

int32_t gWindowBound = 0;  // noteWindowBound's count

// Whether n records are many for set ks: it is empty, or they are at
// least a quarter of what it holds (idxPutMany takes them at once).
bool manyFor(KeySetNo ks, int32_t n)
{
    int32_t held = -1;
    aoIdxNext(ks, &held);
    return held == 0 || (held > 0 && int64_t{n} * 4 >= held);
}

// Records held for one put of many (idxPutMany): positive keys, each
// once, in the order the run builds them. A split's pieces in a drawing
// that has deleted figures take freed numbers, in no order: they are put
// sorted, and the box cache takes them as they were built. A key held
// already puts what is held first, as a key out of order once did.
struct Pending {
    bool on = false;
    bool ascending = true;
    std::vector<int32_t> recs, windows;
    std::vector<float> boxes;
    std::unordered_set<int32_t> keys;  // the held keys, once they are out of order
    bool takes(int32_t key)
    {
        if (key <= 0) return false;
        if (recs.empty() || (ascending && key > recs[recs.size() - kRecWords])) return true;
        if (keys.empty())
            for (size_t i = 0; i < recs.size(); i += kRecWords) keys.insert(recs[i]);
        return keys.count(key) == 0;
    }
    void hold(const int32_t* rec, int32_t w, const float* vb)
    {
        if (!recs.empty() && rec[0] <= recs[recs.size() - kRecWords]) ascending = false;
        if (!keys.empty()) keys.insert(rec[0]);
        recs.insert(recs.end(), rec, rec + kRecWords);
        windows.push_back(w);
        boxes.insert(boxes.end(), vb, vb + 6);
    }
    // idxPutMany of the held records, sorted when they came out of order
    // (keys are held once, so the sort leaves no two alike); the box cache
    // takes them as they were built: order[i] is the i-th held's place.
    bool putAtOnce(KeySetNo ks) const
    {
        const auto n = static_cast<int32_t>(windows.size());
        if (ascending) return kvview::idxPutMany(ks, recs.data(), n, windows.data(), boxes.data()) == 0;
        std::vector<int32_t> byKey(windows.size()), order(windows.size()), r, w;
        std::vector<float> b;
        for (size_t i = 0; i < byKey.size(); ++i) byKey[i] = static_cast<int32_t>(i);
        std::sort(byKey.begin(), byKey.end(),
                  [&](int32_t x, int32_t y) { return recs[size_t(x) * kRecWords] < recs[size_t(y) * kRecWords]; });
        for (size_t j = 0; j < byKey.size(); ++j) {
            const size_t i = size_t(byKey[j]);
            r.insert(r.end(), recs.begin() + std::ptrdiff_t(i * kRecWords),
                     recs.begin() + std::ptrdiff_t((i + 1) * kRecWords));
            w.push_back(windows[i]);
            b.insert(b.end(), boxes.begin() + std::ptrdiff_t(i * 6), boxes.begin() + std::ptrdiff_t((i + 1) * 6));
            order[i] = static_cast<int32_t>(j);
        }
        return kvview::idxPutMany(ks, r.data(), n, w.data(), b.data(), order.data()) == 0;
    }
    // 0, else the status of a put that failed (azerr as it left it); one
    // by one when the set cannot take them at once.
    int32_t flush(KeySetNo ks)
    {
        const auto n = static_cast<int32_t>(windows.size());
        int32_t status = 0;
        if (n > 0 && !putAtOnce(ks)) {
            for (int32_t i = 0; i < n; ++i) {
                int32_t* rec = recs.data() + static_cast<size_t>(i) * kRecWords;
                const int32_t w = windows[static_cast<size_t>(i)];
                const int32_t put = w != 0
                                        ? kvview::idxPutOverKnown(ks, rec, w, boxes.data() + static_cast<size_t>(i) * 6)
                                        : aoIdxPutOver(ks, rec, 1);
                if (put != 0) status = put;
            }
        }
        recs.clear();
        windows.clear();
        boxes.clear();
        keys.clear();
        ascending = true;
        return status;
    }
};

// The presence test of a window's run: aoIdxGet, or, when the run looks up
// many keys of a set that takes them at once, the set's records read whole
// once (a split's pieces take keys it may hold, below its bound; keys
// ascend, so each lookup carries on from the last). Anything that writes
// the set moves its generation, and the lookups go back to aoIdxGet.
class SetLookups {
public:
    SetLookups(KeySetNo ks, int32_t looked)
    {
        const int32_t* block = kvview::keySetBlock(ks);
        if (looked <= 0 || !block) return;
        const int32_t saved = azerr;
        // A copy: the shared reading goes with a set released or emptied,
        // which leaves the generation as it was.
        if (const std::vector<int32_t>* whole = kvview::keySetRecordsForLookups(ks, looked)) {
            records_ = *whole;
            on_ = true;
        }
        azerr = saved;
        generation_ = block[kGenerationWord];
    }
    // Whether ks holds key, its record into rec.
    bool get(KeySetNo ks, int32_t key, int32_t* rec)
    {
        if (on_) {
            const int32_t* block = kvview::keySetBlock(ks);
            on_ = block && block[kGenerationWord] == generation_;
        }
        if (!on_) return aoIdxGet(ks, key, rec) == 0;
        const int32_t* held = kvview::keySetRecordOf(records_, key, &from_);
        if (held) std::copy(held, held + kRecWords, rec);
        return held != nullptr;
    }

private:
    static constexpr int32_t kGenerationWord = 60;  // the block's word 61
    std::vector<int32_t> records_;
    int32_t generation_ = 0;
    size_t from_ = 0;
    bool on_ = false;
};

// The box cache's window's view boxes of a batch's records, projected when
// another window's run puts them (the cache takes that box) and found again
// when that window's own run projects a record of the same box words: one
// projection a record where there were two.
class CachedWindowBoxes {
public:
    explicit CachedWindowBoxes(int32_t n) : boxes_(static_cast<size_t>(std::max(n, 0))) {}
    // The window whose box the cache takes for rec of set ks (0 none).
    int32_t into(KeySetNo ks, const int32_t* rec)
    {
        // Asked once a set: the answer takes the record only in entry -2.
        if (ks != set_ || elemKey_ == -2) {
            set_ = ks;
            owner_ = aoIdxOwner(ks);
            elemKey_ = aoIdxElemKey(ks);
            window_ = kvview::boxCacheProjectsInto(owner_, elemKey_, rec);
        }
        return window_;
    }
    // rec's view box in window w, kept for element k; null when it has none.
    const float* project(int32_t k, int32_t w, const int32_t* rec)
    {
        Box& b = boxes_[static_cast<size_t>(k)];
        b.window = 0;
        if (kv::view::elementHooks().elemViewBox(w, rec, b.vb) != 0) return nullptr;
        b.window = w;
        std::copy(rec + 1, rec + 8, b.words);
        return b.vb;
    }
    // Element k's box in window w when kept for the box words rec holds.
    bool find(int32_t k, int32_t w, const int32_t* rec, float* vb) const
    {
        const Box& b = boxes_[static_cast<size_t>(k)];
        if (b.window == 0 || b.window != w || !std::equal(rec + 1, rec + 8, b.words)) return false;
        std::copy(b.vb, b.vb + 6, vb);
        return true;
    }

private:
    struct Box {
        int32_t window = 0;
        int32_t words[7] = {};  // the record's words 1-7, which its view box is made of
        float vb[6] = {};
    };
    std::vector<Box> boxes_;
    KeySetNo set_ = 0;
    int32_t owner_ = 0, elemKey_ = 0, window_ = 0;
};

}  // namespace

void kvview::noteWindowBound() { ++gWindowBound; }
int32_t kvview::windowBoundTakes() { return gWindowBound; }

kvview::BatchFacts::BatchFacts(const int32_t* owners, const int32_t* keys, int32_t n)
    : facts_(static_cast<size_t>(std::max(n, 0)))
{
    for (size_t k = 0; k < facts_.size(); ++k) facts_[k].owner = owners[k], facts_[k].key = keys[k];
    // The batch's owners in one sorted table: a split's pieces each have an
    // owner of their own, and a map would allocate for each.
    owners_.assign(owners, owners + facts_.size());
    std::sort(owners_.begin(), owners_.end());
    owners_.erase(std::unique(owners_.begin(), owners_.end()), owners_.end());
    noParts_.assign(owners_.size(), int8_t{-1});
    outer_ = openFacts();
    if (outer_) outer_->forget();
    openFacts() = this;
}

kvview::BatchFacts::~BatchFacts()
{
    openFacts() = outer_;
    if (outer_) outer_->forget();
}

void kvview::BatchFacts::forget()
{
    for (ElementFacts& f : facts_) f = ElementFacts{f.owner, f.key};
    std::fill(noParts_.begin(), noParts_.end(), int8_t{-1});
    otherNoParts_.clear();
}

int8_t* kvview::BatchFacts::noPartsOf(int32_t owner)
{
    const auto at = std::lower_bound(owners_.begin(), owners_.end(), owner);
    return at != owners_.end() && *at == owner ? &noParts_[static_cast<size_t>(at - owners_.begin())] : nullptr;
}

int8_t kvview::BatchFacts::ownerNoParts(int32_t owner)
{
    BatchFacts* b = openFacts();
    if (!b) return -1;
    if (const int8_t* known = b->noPartsOf(owner)) return *known;
    const auto it = b->otherNoParts_.find(owner);
    return it == b->otherNoParts_.end() ? int8_t{-1} : it->second;
}

void kvview::BatchFacts::noteOwnerNoParts(int32_t owner, bool none)
{
    BatchFacts* b = openFacts();
    if (!b) return;
    if (int8_t* known = b->noPartsOf(owner)) *known = none ? 1 : 0;
    else b->otherNoParts_[owner] = none ? 1 : 0;
}

kvview::ElementFacts* kvview::BatchFacts::current()
{
    BatchFacts* b = openFacts();
    if (!b || b->selected_ < 0 || b->selected_ >= static_cast<int32_t>(b->facts_.size())) return nullptr;
    return &b->facts_[static_cast<size_t>(b->selected_)];
}

extern "C" {

void aodpkdSetMemMsg(int32_t on) { gMemMsg = on; }
int32_t aodpkdMemMsg(void) { return gMemMsg; }
void aoSetSingleTarget(int32_t i) { gSingle = i; }
void aoSetDpkdNested(int32_t on) { gNested = on; }
int32_t aoGetDpkdNested(void) { return gNested; }
void aoSetRecordLock(int32_t on) { gRecordLock = on; }
int32_t aoGetRecordLock(void) { return gRecordLock; }

int32_t aodpkd(const int32_t* owners, const int32_t* keys, int32_t n, int32_t* failedOwners, int32_t* nFailed)
{
    const auto t0 = nowMs();
    double phase[15] = {};
    *nFailed = 0;
    if (n < 0) n = 0;
    DispTargetList& list = *aoDispTargets();
    const int32_t parent = list.key;
    const bool nested = gNested != 0;
    std::vector<int32_t> journalKeys;
    if (!nested) journalKeys.assign(keys, keys + n);
    // 3D windows need the larger expansion buffer.
    int32_t cur = 0;
    awGetCurWin(&cur);
    const int cs = kv::view::slotOf(cur);
    const bool threeD = cs >= 0 && table().kind[cs] > 2;
    // Kept at the larger size: a batch in a 2D window after one in a 3D
    // window shrank them, and the next grew them again with a zero fill.
    const int32_t c0 = threeD ? 250000 : 225000, c1 = threeD ? 200000 : 225000;
    if (buffer(0).size() < 250000) buffer(0).resize(250000);
    if (buffer(1).size() < 225000) buffer(1).resize(225000);
    double* b0 = buffer(0).data();
    double* b1 = buffer(1).data();

    const int32_t entryMode = aoGetBuildMode();
    int32_t mode = entryMode == 3 ? 0 : entryMode;
    if (entryMode == 3) aoSetBuildMode(0);
    BuildScope scope;
    if (!scope.attrsSaved()) return kv::fail(11);
    const int32_t targets = list.first == 1 ? list.last : 0;
    if (targets > 0) scope.progress(targets * n);

    int32_t result = 0, step = 0, restoreSkipped = 0, restoreCounted = 0;
    auto failed = [&](int32_t owner) {
        return std::find(failedOwners, failedOwners + *nFailed, owner) != failedOwners + *nFailed;
    };
    std::vector<int32_t> builtWindows;
    kvview::BatchFacts facts(owners, keys, n);
    std::vector<SharedBuilds> shared;
    CachedWindowBoxes cachedBoxes(n);
    auto forgetShared = [&] {
        for (SharedBuilds& g : shared) std::fill(g.ready.begin(), g.ready.end(), uint8_t{0});
    };
    for (int32_t i = list.first; i >= 1 && i <= list.last; ++i) {
        if (gSingle != 0 && i != gSingle) continue;
        DispTarget& T = list.t[i];
        const int32_t w = T.window;
        const int s = kv::view::slotOf(w);
        if (s < 0) continue;
        auto& tb = table();
        int32_t drawMode = 0;
        awGetDrawMode(w, &drawMode);
        int32_t restoreMode = 0;
        if (WinRestoreMode != 0 && tb.propArea[s] < 0) {
            restoreMode = WinRestoreMode;
            if (restoreMode == 1) {
                ++restoreSkipped;
                continue;
            }
        } else if (WinRestoreMode != 0) {
            ++restoreCounted;
        }
        const bool drawing = restoreMode != 2;
        selectFor(T);
        aoSetDrawWindow(w);
        const int32_t dispMode = tb.viewOptions[s][kv::view::kOptDisplayMode];
        const double cullDepth = dispMode == 1 ? tb.depthRange[s][0] : -1.79769313486231570e308;
        const bool twoD = tb.viewOptions[s][kv::view::kOptDisplay] == 2;
        const int32_t rawKind = tb.kind[s];
        const bool small = minimised(w);
        if (mode == 1) {
            const int32_t r = ajNewList(parent);
            if (r != 0) {
                result = azerr == 9999 || r == 9999 ? 9999 : azerr * 1015;
                break;
            }
        }
        // A plain figure list is built in the first window of those alike and
        // copied into the others.
        SharedBuilds* group = nullptr;
        bool building = false, sameScale = false;
        if (mode == 0 && T.owner >= 0 && !twoD && rawKind != 1 && drawing && WinRestoreMode == 0 &&
            (AoDisplayMode & 0x1) == 0 && n > 1 && !hasLimitBoxes(w)) {
            if (const kvui::HGLRC context = kvui::wglGetCurrentContext()) {
                std::vector<double> inputs = buildInputs(w, s);
                auto same = std::find_if(shared.begin(), shared.end(),
                                         [&](const SharedBuilds& g) { return g.inputs == inputs; });
                if (same == shared.end()) {
                    shared.push_back({std::move(inputs), scaleInputs(w, s), context, i,
                                      std::vector<uint8_t>(static_cast<size_t>(n)),
                                      std::vector<std::array<float, 7>>(static_cast<size_t>(n))});
                    group = &shared.back();
                    building = true;
                } else if (same->context != context) {
                    group = &*same;
                    sameScale = group->scale == scaleInputs(w, s);
                }
            }
        }
        float combined[6] = {};
        bool haveCombined = false;
        int32_t combinedFlags = 0, firstWords[3] = {};
        float damage[4] = {};
        bool haveDamage = false;
        bool gone = false;
        // The records of many new elements (an empty set's, a split's
        // pieces), put at once when the window's run ends (a set filled one put at a
        // time splits its nodes half-full and searches it for every key).
        // Anything out of that order puts what is held first and the rest
        // one by one.
        Pending pending;
        pending.on = mode == 0 && gRecordLock == 0 && n > 1 && T.owner >= 0 && manyFor(T.set, n);
        auto putHeld = [&] {
            if (pending.flush(T.set) != 0) result = azerr * 1000 + 30;
            pending.on = false;
        };
        SetLookups lookups(T.set, pending.on ? n : 0);
        for (int32_t k = 0; k < n && !gone; ++k) {
            if (scope.hasProgress()) awViewServices().progressStep(++step);
            const int32_t key = keys[k];
            if (failed(owners[k])) continue;
            if (pending.on && !pending.takes(key)) putHeld();
            int32_t rec[kRecWords] = {};
            bool keepHidden = false;
            // A record built and drawn at once is projected once, for the box
            // cache and the cull.
            float vb[6] = {};
            bool projected = false, boxed = false;
            kvview::ElementFacts& known = facts.at(k);
            if (known.areaOnly < 0)
                known.areaOnly = key > 0 && m_a4vc(key) == 1 && m_a4gci1(key) == 2 && m_a4gci2(key) == 3;
            if (known.areaOnly == 1) {
                if (pending.on) putHeld();
                int32_t r[kRecWords] = {key, 0, 0, 0, 0, 0, 0, kNoList, 0, 0, owners[k]};
                if (mode != 2 && aoIdxPutOver(T.set, r, 1) != 0) result = azerr * 1000 + 30;
                continue;
            }
            const int32_t saved = azerr;
            // A new figure's key is above every key in the set: no search.
            const bool present = !kvview::keySetLacks(T.set, key) && lookups.get(T.set, key, rec);
            azerr = saved;
            // Only new elements' records are held: a build may read the
            // record an element had before.
            if (present && pending.on) putHeld();
            if (T.owner < 0) {
                if (!present) continue;
            } else {
                if (present && entryMode == 3) continue;
                if (present && (rec[7] & kHidden) != 0) {
                    keepHidden = true;
                    if (!nested)
                        for (int32_t& jk : journalKeys)
                            if (jk == key) jk = -key;
                }
                // Set up and build.
                // The build's time is read only for the timing line.
                const bool timed = AoTimingOn != 0;
                const double tb0 = timed ? nowMs() : 0.0;
                if (aoGetStoredDispMark() != key) aoSetStoredDispMark(0);
                if (rawKind == 1) {
                    const float prefix = present ? asFloat(rec[8]) : 0.0f;
                    ajwSetDrawDepth(prefix != 0 ? prefix : T.depth);
                }
                float out[7] = {};
                std::copy(rec + 1, rec + 7, reinterpret_cast<int32_t*>(out));
                facts.select(k);
                const size_t at = static_cast<size_t>(k);
                int32_t r = 0;
                const uint8_t ready = group && !building ? group->ready[at] : 0;
                if ((ready == kAtAnyScale || (ready == kAtItsScale && sameScale)) &&
                    kvui::gl::copyList(group->context, key)) {
                    std::copy(group->out[at].begin(), group->out[at].end(), out);
                } else {
                    const int32_t bound = kvview::windowBoundTakes(), planes = agPlaneNormalTakes();
                    r = aopdsp(i, owners[k], key, b0, c0, b1, c1, b1, c1, out);
                    int32_t builtFlags = 0;
                    std::memcpy(&builtFlags, &out[6], sizeof builtFlags);
                    if (building && r == 0 && key > 0 && kvview::lastBuildPlain() && (builtFlags & kWindowBound) == 0 &&
                        bound == kvview::windowBoundTakes() && planes == agPlaneNormalTakes()) {
                        group->ready[at] = kvview::lastBuildScaleFree() ? kAtAnyScale : kAtItsScale;
                        std::copy(out, out + 7, group->out[at].begin());
                    }
                }
                facts.select(-1);
                if (timed) phase[0] += msSince(tb0);
                if (r != 0) {
                    if (r == 8000 && mode == 1) continue;
                    if (r == 9999) {
                        result = 9999;
                        gone = true;
                        break;
                    }
                    if (key < 0 || !drawing) continue;
                    if (pending.on) putHeld();
                    if (mode == 0) {
                        ajDeleteLists(&key, 1);
                        if (r > 0) {
                            result = r;
                            failedOwners[(*nFailed)++] = owners[k];
                            for (int32_t j = list.first; j < i; ++j) awDeferListRemove(list.t[j].window, key);
                            const int32_t savedNested = gNested;
                            gNested = 1;
                            aoSetBuildNesting(aoGetBuildNesting() + 1);
                            const int32_t p = parent;
                            aodel0(1, 0, &p, &key, 1);
                            facts.forget();
                            forgetShared();
                            aoSetBuildNesting(aoGetBuildNesting() - 1);
                            gNested = savedNested;
                            selectFor(T);
                        }
                    }
                    continue;
                }
                if (mode == 2) continue;
                std::memcpy(rec + 1, out, 7 * sizeof(int32_t));
                if (twoD) {
                    // 2D records keep (x1, y1, x2, y2).
                    const int32_t x2 = rec[4], y2 = rec[5];
                    rec[3] = x2, rec[4] = y2, rec[5] = rec[6] = 0;
                }
                // An element holding a screen- or scale-dependent union: the union's
                // reference point goes to the window's pseudo entry -6.
                if ((rec[7] & 0x14) != 0) aoIdxPutBuiltUnion(w, key, twoD ? 1 : 0, b1, b0, c0);
                if (PreviewFlag == 1) rec[7] |= 0x8;
                if (keepHidden) rec[7] |= kHidden;
                rec[0] = key;
                if (!known.rangeKnown) {
                    kvview::putRecordRange(key, rec);
                    known.range[0] = rec[8], known.range[1] = rec[9];
                    known.rangeKnown = true;
                } else if (key > 0) {
                    rec[8] = known.range[0], rec[9] = known.range[1];
                }
                rec[10] = owners[k];
                if (rawKind == 1) rec[6] = bitsOf(static_cast<float>(ajwGetDrawDepth()));
                if (mode == 1) {
                    combinedFlags |= rec[7];
                    if (!haveCombined) firstWords[0] = rec[8], firstWords[1] = rec[9], firstWords[2] = rec[10];
                }
                projected =
                    key >= 0 && mode != 1 && (T.flags & 0x2) != 0 && kv::view::exists(w) && drawMode != 3 && drawing;
                if (projected) {
                    boxed = cachedBoxes.find(k, w, rec, vb) || kv::view::elementHooks().elemViewBox(w, rec, vb) == 0;
                }
                // The box cache's window takes the record's box there; taken
                // here, it serves the put and that window's own run.
                int32_t putWindow = boxed ? w : 0;
                const float* putBox = vb;
                if ((pending.on || gRecordLock == 0) && n > 1)
                    if (const int32_t cw = cachedBoxes.into(T.set, rec); cw != 0 && cw != w)
                        if (const float* b = cachedBoxes.project(k, cw, rec)) putWindow = cw, putBox = b;
                if (pending.on) {
                    pending.hold(rec, putWindow, putBox);
                } else if (gRecordLock == 0) {
                    const int32_t put = putWindow != 0 ? kvview::idxPutOverKnown(T.set, rec, putWindow, putBox)
                                                       : aoIdxPutOver(T.set, rec, 1);
                    if (put != 0) result = azerr * 1000 + 30;
                }
                if (key < 0) continue;
            }
            // Draw what is visible at once.
            if ((T.flags & 0x2) == 0 || !kv::view::exists(w)) continue;
            const int dims = twoD ? 4 : 6;
            if (mode == 1) {
                float b[6];
                for (int q = 0; q < 6; ++q) b[q] = asFloat(rec[1 + q]);
                if (!haveCombined) {
                    std::copy(b, b + 6, combined);
                } else {
                    const int h = dims / 2;
                    for (int q = 0; q < h; ++q) {
                        combined[q] = std::min(combined[q], b[q]);
                        combined[h + q] = std::max(combined[h + q], b[h + q]);
                    }
                }
                haveCombined = true;
                continue;
            }
            if (drawMode == 3 || !drawing) continue;
            if (projected && !boxed) continue;  // not projectable
            int32_t cull = 0;
            if (boxed) {
                int32_t inView[kRecWords];
                std::memcpy(inView, rec, sizeof inView);
                std::memcpy(inView + 1, vb, sizeof vb);
                cull = awCullBox(2 | 1, w, inView, vb);
            } else {
                cull = awCullBox(2, w, rec, vb);
            }
            if ((cull & 0x9) != 0) continue;
            const float d[4] = {vb[0], vb[1], vb[3], vb[4]};
            // A repaint waiting for a box that takes the figure in draws it.
            if (!small && mode == 0 && kvview::damageRepaintCovers(w, d)) continue;
            if (!small && mode == 0) {
                int32_t c = rec[7] & 3;
                if (!twoD && cullDepth < vb[5]) c = 1;
                if (c == 0) ajwGlEnable(8);
                if (PreviewFlag == 1) ajwDepthMode(0);
                aoDrawElemList(T.flags, rec[7], &key, 1);
                if (PreviewFlag == 1) ajwDepthMode(1);
                if (c == 0) ajwGlDisable(8);
            }
            if (small) awDeferList(w, key, T.owner < 0 ? -T.owner : T.owner);
            if (!haveDamage) {
                std::copy(d, d + 4, damage);
                haveDamage = true;
            } else {
                damage[0] = std::min(damage[0], d[0]);
                damage[1] = std::min(damage[1], d[1]);
                damage[2] = std::max(damage[2], d[2]);
                damage[3] = std::max(damage[3], d[3]);
            }
        }
        if (pending.on) putHeld();
        if (result == 9999) break;
        if (mode == 1) {
            ajEndList();
            if (haveCombined) {
                int32_t r[kRecWords] = {parent};
                std::memcpy(r + 1, combined, sizeof combined);
                r[7] = combinedFlags;
                r[8] = firstWords[0], r[9] = firstWords[1], r[10] = firstWords[2];
                if (aoIdxPutOver(T.set, r, 1) != 0) result = azerr * 1000 + 30;
            }
        } else if (aoPassesRunning() == 0 && aoRepaintRunning() == 0 && restoreSkipped == 0 && mode == 0 &&
                   haveDamage && !small && drawing) {
            awSwapBox(w, damage);
        }
        builtWindows.push_back(i);
    }

    if (result != 9999 && !(WinRestoreMode != 0 && restoreCounted == 0 && restoreSkipped > 0)) {
        if (!nested && targets > 0 && n > 0) {
            std::vector<int32_t> kept, payload;
            for (int32_t k = 0; k < n; ++k)
                if (!failed(owners[k])) kept.push_back(journalKeys[static_cast<size_t>(k)]);
            const int32_t m = static_cast<int32_t>(kept.size());
            if (m > 0) {
                for (const int32_t i : builtWindows) {
                    payload.assign(1, m);
                    payload.insert(payload.end(), kept.begin(), kept.end());
                    payload.insert(payload.end(), static_cast<size_t>(m), parent);
                    payload.push_back(list.t[i].window);
                    payload.push_back(PreviewFlag);
                    aoJournalRec(1, payload.data(), static_cast<int32_t>(payload.size()));
                }
            }
        }
    }
    if (AoTimingOn != 0) {
        std::string line = ",  " + std::to_string(parent) + ",  " + std::to_string(n);
        for (const double p : phase) line += ",  " + std::to_string(static_cast<int32_t>(p));
        line += ",  " + std::to_string(static_cast<int32_t>(msSince(t0)));
        m_azcout("表示時間", line.c_str());
    }
    if (result == 0) return 0;
    azerr = result;
    if (result == 9999 && gMemMsg != 0) {
        azmShowError("表示", 66, 9999);
        azerr = 9999;
    }
    return result;
}

int32_t aodpk(const int32_t* owners, const int32_t* keys, int32_t n, int32_t* failedOwners, int32_t* nFailed)
{
    *nFailed = 0;
    if (n <= 0) return 0;
    int32_t parents[100] = {}, got = 0, cursor = 0;
    const int32_t saved = azerr;
    m_a4sfp(owners[0], 1, parents, 100, &got, &cursor);
    azerr = saved;
    if (got <= 0) return 0;
    const int32_t parent = parents[0];
    std::vector<int32_t> windows, records(500);
    windows.resize(100);
    int32_t count = 0;
    aoWinsShowing(parent, windows.data(), records.data(), 100, &count);
    if (count <= 0) return 0;
    if (aoDrawList(records.data(), windows.data(), count) != 0) return 0;
    return aodpkd(owners, keys, n, failedOwners, nFailed);
}

}  // extern "C"
