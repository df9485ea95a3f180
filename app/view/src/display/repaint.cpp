// The whole-window repaint: a sheet with its sub-views in stages, each
// cleared and drawn with grid and axes, then the window's display records
// in three passes (opaque, translucent by depth, front), the highlight and
// the presentation; and the drawing of one element's lists.
//
// Invariants
//  - The target list's attribute records, the expansion options and the
//    colour class are put back on every way out, interrupted or not.
//  - The box buffer is only read: records are reached through index arrays.
//  - No list is rebuilt while the drag flag is -1 or in a perspective view.
#include "view/partial.h"
#include "view/repaint.h"

#include <GL/gl.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "graphics/agoptions.h"
#include "hlwa4/record.h"
#include "hlwa6/triangulate.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "view/boxcache.h"
#include "view/checks.h"
#include "view/dispjournal.h"
#include "view/dispoptions.h"
#include "view/dispswitch.h"
#include "view/drawmode.h"
#include "view/edgeface.h"
#include "view/erase.h"
#include "view/glbind.h"
#include "view/grid.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/register.h"
#include "view/services.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/transform.h"
#include "window/gllight.h"
#include "window/glstate.h"
#include "window/tables.h"
#include "recwords.h"

namespace {

using kv::view::table;

// Word 0 is the display key, words 1 to 3 and 4 to 6 two opposite box corners stored as float
// bits, and word 7 the flags.
constexpr int32_t kRecWords = 11;
// In the box buffer, word 1 is the position of the entry's records and word 4 their length in
// words. In an entry from aoIdxLookup, word 4 is the key set instead; the two must not be mixed
// up.
constexpr int32_t kEntryWords = 5;
// Drawn with the translucent records: their own list's mark, or a texture
// with transparent pixels.
constexpr int32_t kTranslucentMarks = 0x2 | kDispRecTextureAlpha;
// Divided by the view scale for each stage: at scale 2 a figure counts as large above 5 model
// units.
constexpr float kSizeThreshold = 10.0f;
constexpr int32_t kPollInterruptible = 100;
constexpr int32_t kPollNever = 100000000;
// The lowest finite double. Every finite float lies above it, so cullAround does nothing when it
// is the limit.
constexpr double kLowest = -1.79769313486231570e308;

int32_t gRunning = 0;
// 1 while a stage draws its passes and 0 again when the stages are over; aoPassesRunning reports
// it.
int32_t gPasses = 0;
int32_t gPoll = kPollNever;
// Read once, at the first stage drawn, and kept for later repaints.
double gPixel[2] = {0, 0};
// View scale of the stage being drawn, compared in drawRecord with the scale a base record was
// built for.
double gScale = 1.0;
AoBaseRebuild gBaseRebuild = nullptr;

using kvview::asFloat;
using kvview::bitsOf;

// Milliseconds of the monotonic clock.
double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double ms(double a) { return nowMs() - a; }

// What the repaint saves and restores around its work.
class RepaintScope {
public:
    // Saves first, then raises the running flag, the repaint flag and the record lock. The
    // destructor sets these to 0 rather than to earlier values, so two scopes must not be nested.
    RepaintScope()
    {
        DispTargetList& l = *aoDispTargets();
        attrCount_ = l.attrCount;
        std::copy(l.attrs, l.attrs + DispTargetList::kAttrWords, attrs_);
        agGetRealOption(105, &r105_);
        agGetRealOption(112, &r112_);
        agGetIntOption(0, &i0_);
        agGetIntOption(17, &i17_);
        gRunning = 1;
        aoSetRepaintFlag(1);
        aoSetRecordLock(1);
    }
    ~RepaintScope()
    {
        DispTargetList& l = *aoDispTargets();
        l.attrCount = attrCount_;
        std::copy(attrs_, attrs_ + DispTargetList::kAttrWords, l.attrs);
        // The materials are sent to GL again only when there were attributes to restore and a
        // window is current.
        if (attrCount_ != 0 && awGlWin != 0) ajwSetMaterial(l.attrs, l.attrUnits());
        agSetRealOption(105, r105_);
        agSetRealOption(112, r112_);
        agSetIntOption(0, i0_);
        agSetIntOption(17, i17_);
        aoSetRecordLock(0);
        aoSetRepaintFlag(0);
        gRunning = 0;
    }
    RepaintScope(const RepaintScope&) = delete;
    RepaintScope& operator=(const RepaintScope&) = delete;

private:
    int32_t attrCount_ = 0;
    int32_t attrs_[DispTargetList::kAttrWords] = {};
    double r105_ = 0, r112_ = 0;
    int32_t i0_ = 0, i17_ = 0;
};

// Milliseconds summed over all stages. The translucent figure covers listUp, sort and draw, so the
// parts must not be added to it.
struct Timing {
    double prep = 0, opaque = 0, translucent = 0, listUp = 0, sort = 0, draw = 0;
};

// T is the window being repainted and W the one whose records are drawn; mode goes to aoGetDispBox
// as it stands.
struct Stage {
    int32_t T, W, mode;
};

// The per-call state of one repaint.
struct Painter {
    int32_t T = 0;
    bool cleared = false;
    bool interrupted = false;
    bool interruptible = false;
    int32_t counter = 0;
    int32_t owner = 0;      // current context owner, 0 none
    int32_t cls = 0;        // current colour class
    bool smoothOn = false;
    Timing timing;

    // Stage data.
    int32_t W = 0;
    int s = 0;
    int32_t M = 0, D = 0;
    int32_t m = 0;           // display mode
    bool twoD = false, perspective = false;
    float threshold = 10.0f;
    double cullDepth = kLowest;

    // Counts drawn records and asks for an abort once per gPoll of them: with 100, at the 101st.
    // During the first sub-pass of mode 3 the counter restarts without asking, so that sub-pass is
    // not cut short. Once set, `interrupted` stays set for the whole repaint.
    bool poll(bool firstSubPassOfMode3)
    {
        if (!interruptible) return false;
        if (++counter > gPoll) {
            counter = 0;
            if (firstSubPassOfMode3) return false;
            int32_t out = 0;
            awPollAbort(&out);
            if (out != 0) interrupted = true;
        }
        return interrupted;
    }

    void resetClass()
    {
        if (cls > 0) aoEdgeFaceState(T, 0, cls);
        cls = 0;
    }

    void plainState()
    {
        const auto& t = table();
        if (m != 0) {
            ajwSetTranslucency(t.renderSwitches[s][0]);
            ajwSetTexturing(t.renderSwitches[s][1]);
            ajwSetLighting(t.viewOptions[s][kv::view::kOptLight]);
        } else {
            ajwSetTranslucency(0);
            ajwSetTexturing(0);
            ajwSetLighting(0);
        }
    }

    // Changes context and colour class only when one of them differs. The old class is closed
    // before awSelectGL, while its context is still current, and the new one opened after. An
    // owner equal to W is passed as 0.
    void switchState(int32_t newOwner, int32_t newCls, bool smooth)
    {
        if (newOwner == owner && newCls == cls) return;
        if (cls > 0) aoEdgeFaceState(T, 0, cls);
        if (smooth && smoothOn) ajwSetSmoothLines(0), smoothOn = false;
        awSelectGL(W, newOwner == W ? 0 : newOwner);
        owner = newOwner;
        cls = newCls;
        if (cls < 1)
            plainState();
        else
            aoEdgeFaceState(T, cls, cls);
        if (smooth) ajwSetSmoothLines(1), smoothOn = true;
    }

    // Owner of an element's lists in this stage; 0 skips it in sub-pass l.
    int32_t ownerOf(int32_t key, int l, bool useMode3, int32_t* entry)
    {
        int32_t found = 0;
        aoIdxLookup(W, key, entry, &found);
        if (found != 1) return 0;
        int32_t count = 0;
        aoIdxCount(entry[4], &count);
        if (useMode3 && AoDisplayMode == 3) return T;
        if (count != 0) {
            if (l == 1) return 0;
            return key > 1 || key < -100 ? D : M;
        }
        if (l == 0) return 0;
        return W;
    }

    // Prepares the target list (materials) for the element in W and owner.
    void prepare(int32_t key, int32_t elemOwner, const int32_t* entry)
    {
        int32_t recs[10] = {};
        std::copy(entry, entry + kEntryWords, recs);
        int32_t wins[2] = {W, elemOwner};
        int32_t count = 1;
        // When a master owns the lists, its entry for the same key is added as a second one, so
        // aoDrawList sees the window's attributes and the master's together.
        if (elemOwner != W && elemOwner > 0) {
            int32_t found = 0;
            aoIdxLookup(elemOwner, key, recs + kEntryWords, &found);
            if (found == 1) count = 2;
        }
        // Drawing must not disturb the status word of the command that caused the repaint.
        const int32_t saved = azerr;
        aoDrawList(recs, wins, count);
        azerr = saved;
    }

    void rebuild(int32_t displayKey)
    {
        const int32_t saved = azerr;
        // An invalid display key is passed on with record 0 instead of being resolved.
        const int32_t record = m_a4vc(displayKey) == 1 ? m_a4gokk(displayKey) : 0;
        int32_t failed[1] = {}, nFailed = 0;
        const int32_t single = 0;
        (void)single;
        aodpkd(&record, &displayKey, 1, failed, &nFailed);
        azerr = saved;
    }

    // One side over the threshold is enough. With a threshold of 5, a figure 3 by 6 is large. The
    // depth extent counts only with withZ.
    bool large(const int32_t* rec, bool withZ) const
    {
        const float dx = std::abs(asFloat(rec[4]) - asFloat(rec[1]));
        const float dy = std::abs(asFloat(rec[5]) - asFloat(rec[2]));
        const float dz = std::abs(asFloat(rec[6]) - asFloat(rec[3]));
        return dx > threshold || dy > threshold || (withZ && dz > threshold);
    }

    // Draws (or rebuilds) one record of element key.
    void drawRecord(int32_t key, int32_t* rec, bool ownOnly)
    {
        const int32_t dk = rec[0], f = rec[7];
        // Bit 0x1 of the display mode replaces the calling of lists by building them.
        if ((AoDisplayMode & 0x1) != 0) {
            rebuild(dk);
            return;
        }
        if (ownOnly && dk == key) {
            ajwCallLists(&dk, 1);
            return;
        }
        const int32_t drag = aoGetDragFlag();
        if (key == -2) {
            // Base records under key -2 are not called from here; they are only checked for a
            // rebuild, and with the drag flag at -1 not even that.
            if (drag == -1) return;
            const float built = asFloat(rec[9]);
            const double ratio = built != 0 ? built / gScale : 1.0;
            // Rebuilt when the scale has changed by more than a factor of two either way: built
            // for 4 and now at 1.5 gives 2.67, so yes; now at 3 gives 1.33, so no. A record
            // without a built scale counts as ratio 1.
            if (large(rec, true) && (ratio > 2.0 || ratio < 0.5)) {
                const int32_t record = rec[10] == dk && m_a4vc(dk) == 1 ? m_a4gokk(dk) : dk;
                if (gBaseRebuild) gBaseRebuild(T, rec[8], record, rec[10]);
                rec[9] = bitsOf(static_cast<float>(gScale));
                int32_t entry[5] = {}, found = 0;
                aoIdxLookup(W, key, entry, &found);
                if (found == 1) {
                    const int32_t saved = azerr;
                    // The new scale goes into the key set as well as the buffer; otherwise a
                    // freshly read buffer would bring back the old scale and cause the rebuild
                    // again.
                    aoIdxSetWord(entry[4], dk, 9, rec[9]);
                    azerr = saved;
                }
            }
            return;
        }
        const bool reserved = key >= -99 && key <= 0;
        // A large 0x40 record is rebuilt unless it has 0x20 without 0x1000: 0x40 and 0x1060 are
        // rebuilt, 0x60 is called as it is. Reserved keys, perspective views and drag flag -1 rule
        // a rebuild out.
        if (!perspective && (f & 0x40) != 0 && (f & 0x1060) != 0x60 && !reserved && drag != -1 && large(rec, false)) {
            rebuild(dk);
            return;
        }
        ajwCallLists(&dk, 1);
    }

    void cullAround(const int32_t* rec, bool on)
    {
        // The same test serves both calls around a record, so whatever was enabled is disabled
        // again.
        if ((rec[7] & 0x1) != 0 || asFloat(rec[6]) > cullDepth) return;
        if (on)
            ajwGlEnable(8);
        else
            ajwGlDisable(8);
    }

    void passes(int32_t mode);
};

// Box buffer positions count from 1: position 1 is aoBoxBuf[0].
int32_t* buf(int32_t pos) { return aoBoxBuf + (pos - 1); }

// Draws one stage: fetches the box buffer for window W, sorts its entries by depth and runs the
// three passes. Records are reached only by position, so the buffer must stay loaded and unmoved
// until the end. An abort leaves after the running pass, and aopstw closes a colour class left
// open.
void Painter::passes(int32_t mode)
{
    auto& t = table();
    const bool smoothWin = t.renderSwitches[s][2] != 0;
    cullDepth = m == 1 ? t.depthRange[s][0] : kLowest;
    // Modes 3 and above get a second sub-pass, and smooth lines add one more. Mode 4 with smooth
    // lines runs c = 0 with class 7, c = 1 with class 8 and c = 2 with class 8 smoothed.
    const int32_t i = m >= 3 ? 1 : 0;
    // No owner matches 0, so the first record drawn sets up context and state afresh.
    if (i == 1) owner = 0;
    const int32_t subs = i + (smoothWin ? 1 : 0);
    gPasses = 1;
    counter = 0;
    const auto tPrep = nowMs();
    const int32_t saved = azerr;
    // Without a buffer the stage draws no records; the status word is restored and the repaint
    // goes on with the next stage.
    if (aoGetDispBox(W, mode, nullptr) != 0 || aoBoxBuf == nullptr) {
        azerr = saved;
        return;
    }
    const int32_t dirStart = aoBoxCtl[1], dirWords = aoBoxCtl[3];
    const int32_t entries = dirWords / kEntryWords;
    if (entries <= 0) return;
    std::vector<int32_t> order(static_cast<size_t>(entries));
    std::iota(order.begin(), order.end(), 0);
    auto entryAt = [&](int32_t e) { return buf(dirStart + e * kEntryWords); };
    // Only the index array is sorted, by word 3 of the entries. The sort is stable, so entries of
    // equal depth keep their directory order from one repaint to the next.
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return asFloat(entryAt(a)[3]) < asFloat(entryAt(b)[3]); });
    timing.prep += ms(tPrep);
    // A 2D view and display mode bit 0x1 skip the sub-pass for shared sets and draw the window's
    // own only.
    const int32_t l0 = twoD || (AoDisplayMode & 0x1) != 0 ? 1 : 0;

    // Pass 1: opaque.
    const auto tOpaque = nowMs();
    int32_t translucentCount = 0;
    bool lastSmooth = false;
    for (int l = l0; l <= 1 && !interrupted; ++l) {
        for (int c = 0; c <= subs && !interrupted; ++c) {
            const int32_t passCls = m == 3 ? (c == 0 ? 5 : 6) : m == 4 ? (c == 0 ? 7 : 8) : 0;
            const bool smooth = smoothWin && c == (m == 3 || m == 4 ? 2 : 1);
            lastSmooth = smooth;
            for (const int32_t e : order) {
                if (interrupted) break;
                const int32_t* en = entryAt(e);
                if ((en[2] & 0x2) == 0 || en[4] <= 0 || en[1] <= 0) continue;
                const int32_t key = en[0];
                const uint32_t hiCls = static_cast<uint32_t>(en[2]) >> 16;
                // The high half of the entry's flags selects a group of classes: flags 0x00030002
                // with pass class 6 give 306. The remainder by 100 gives back the pass class.
                const int32_t cls1 = hiCls != 0 ? static_cast<int32_t>(hiCls) * 100 + passCls : passCls;
                int32_t entry[5] = {};
                const int32_t o = ownerOf(key, l, true, entry);
                if (o == 0) continue;
                prepare(key, o, entry);
                const bool ownOnly = (en[2] & 0x20) != 0;
                for (int32_t r = 0; r < en[4] / kRecWords && !interrupted; ++r) {
                    int32_t* rec = buf(en[1] + r * kRecWords);
                    const int32_t f = rec[7];
                    // 0x8 records wait for the third pass; 0x80 records are not drawn in any pass.
                    if ((f & 0x88) != 0) continue;
                    // For a 0x20 entry only the element's own record and those marked 0x40 are
                    // drawn. The same test stands in all three passes and must stay equal.
                    if (ownOnly && rec[0] != key && (f & 0x40) == 0) continue;
                    if (m != 0 && m != 3 && (f & kTranslucentMarks) != 0) {
                        // Counted in the first sub-pass only, since each later one meets the same
                        // records again.
                        if (c == 0) ++translucentCount;
                        continue;
                    }
                    switchState(o, cls1, smooth);
                    // Highlighting is wrapped around the single record in modes 0 and 6 and for
                    // class 7, and is closed before the next record is reached.
                    const bool hl = (f & 0x100) != 0 && (m == 0 || m == 6 || cls1 % 100 == 7);
                    if (hl) aoEdgeFaceState(T, 4, cls1);
                    cullAround(rec, true);
                    drawRecord(key, rec, ownOnly);
                    cullAround(rec, false);
                    if (hl) aoEdgeFaceState(T, 0, cls1);
                    poll(m == 3 && c == 0);
                }
            }
            // Forgetting the owner makes the next sub-pass go through switchState even for the
            // same window and class, which is where smooth lines get turned on.
            owner = 0;
        }
    }
    // Either way no colour class is open when the next pass starts.
    if (cls > 0)
        resetClass();
    else
        plainState();
    if (lastSmooth && smoothOn) ajwSetSmoothLines(0), smoothOn = false;
    timing.opaque += ms(tOpaque);
    if (interrupted) return;

    // Pass 2: translucent, far to near.
    if (m != 0 && m != 3 && translucentCount > 0) {
        const auto tList = nowMs();
        struct Item {
            int32_t key, dk, flags;
            float zmax;
            int32_t* rec;
        };
        std::vector<Item> items;
        for (const int32_t e : order) {
            const int32_t* en = entryAt(e);
            if ((en[2] & 0x2) == 0 || en[4] <= 0 || en[1] <= 0) continue;
            const bool ownOnly = (en[2] & 0x20) != 0;
            for (int32_t r = 0; r < en[4] / kRecWords; ++r) {
                int32_t* rec = buf(en[1] + r * kRecWords);
                int32_t f = rec[7];
                if ((f & kTranslucentMarks) == 0 || (f & 0x88) != 0) continue;
                if (ownOnly && rec[0] != en[0] && (f & 0x40) == 0) continue;
                if (en[0] == -2) continue;
                // Changed in the copy only: a small figure loses 0x40 here, so the draw loop below
                // calls its list instead of rebuilding it.
                if (!large(rec, false)) f &= ~0x40;
                // The count from the first pass is an upper bound; it also includes the -2 records
                // skipped above.
                if (static_cast<int32_t>(items.size()) < translucentCount)
                    items.push_back({en[0], rec[0], f, asFloat(rec[6]), rec});
            }
        }
        timing.listUp += ms(tList);
        const auto tSort = nowMs();
        // Ascending upper depth, so that nearer surfaces blend over farther ones: 0.5, -3, 0.5
        // becomes -3, 0.5, 0.5 with the equal ones in their old order.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.zmax < b.zmax; });
        timing.sort += ms(tSort);
        const auto tDraw = nowMs();
        // Only mode 4 repeats its second class here; the other modes have one plain sub-pass and,
        // if wanted, a smooth one.
        const int32_t subs2 = m == 4 ? subs : (smoothWin ? 1 : 0);
        for (int c = 0; c <= subs2 && !interrupted; ++c) {
            const int32_t passCls = m == 4 ? (c == 0 ? 7 : 8) : 0;
            const bool smooth = smoothWin && c == (m == 4 ? 2 : 1);
            int32_t lastKey = INT32_MIN, o = 0, cls2 = 0;
            for (const Item& it : items) {
                if (interrupted) break;
                // Sorting by depth mixes the elements, so entry, class, owner and materials are
                // set up again whenever the key changes, possibly several times for one element.
                if (it.key != lastKey) {
                    lastKey = it.key;
                    int32_t entry[5] = {}, found = 0;
                    aoIdxLookup(W, it.key, entry, &found);
                    const uint32_t hiCls = static_cast<uint32_t>(entry[2]) >> 16;
                    cls2 = hiCls != 0 ? static_cast<int32_t>(hiCls) * 100 + passCls : passCls;
                    // Tried as shared first, then as the window's own; W is the fallback, so an
                    // item in the list is still drawn if its entry is gone.
                    o = ownerOf(it.key, 0, true, entry);
                    if (o == 0) o = ownerOf(it.key, 1, true, entry);
                    if (o == 0) o = W;
                    prepare(it.key, o, entry);
                }
                switchState(o, cls2, smooth);
                bool around = false;
                if (m == 1 || m == 2 || cls2 % 100 == 7) {
                    if ((it.flags & 0x100) != 0) {
                        aoEdgeFaceState(T, 4, cls2);
                        around = true;
                    } else if ((it.flags & 0x4000) != 0) {
                        // The top byte of the flags is passed on as a signed number: 0xFF004000
                        // gives -1. A highlight takes precedence over it.
                        aoEdgeFaceState(T, 9, static_cast<int8_t>(static_cast<uint32_t>(it.flags) >> 24));
                        around = true;
                    }
                }
                const int32_t dk = it.dk;
                const bool reserved = it.key >= -99 && it.key <= 0;
                // The rebuild rule of drawRecord again, without its size test, which was already
                // applied when 0x40 was cleared in the list.
                if ((AoDisplayMode & 0x1) != 0 ||
                    (dk != it.key && !perspective && (it.flags & 0x40) != 0 && (it.flags & 0x1060) != 0x60 &&
                     !reserved && aoGetDragFlag() != -1))
                    rebuild(dk);
                else
                    ajwCallLists(&dk, 1);
                if (around) aoEdgeFaceState(T, 0, cls2);
                poll(false);
            }
            // As in the first pass, so that the smooth sub-pass starts with a full switch.
            owner = 0;
        }
        timing.draw += ms(tDraw);
        if (cls > 0) aoEdgeFaceState(T, 0, 0), cls = 0;
        if (smoothOn) ajwSetSmoothLines(0), smoothOn = false;
        timing.translucent += ms(tList);
        if (interrupted) return;
    }

    // Pass 3: in front, the depth test passing, unlit. ajwSetLighting only
    // records the lighting state list that face lists call, so a face list
    // called before may have left GL lighting on: lines drawn under it take
    // the light's shade (dark on the black ground). It is switched off here
    // and on again after, as the grid does.
    int32_t frontOwner = 0;
    // Whether GL lighting was really on in the context of frontOwner when this pass entered it.
    bool frontLit = false;
    // Undoes the front state in the context it was set in, so it has to run before the switch to
    // another owner and once more after the loop. An owner of 0 means nothing was set.
    auto restoreFront = [&](int32_t o) {
        if (o == 0) return;
        const int so = kv::view::slotOf(o);
        if (so >= 0 && t.viewOptions[so][kv::view::kOptLight] == 1) ajwSetLighting(1);
        if (frontLit) ajwGlEnable(3);
        frontLit = false;
        ajwDepthMode(1);
        if (m > 2) ajwPolygonMode(m);
    };
    for (const int32_t e : order) {
        if (interrupted) break;
        const int32_t* en = entryAt(e);
        if ((en[2] & 0x2) == 0 || en[4] <= 0 || en[1] <= 0) continue;
        const int32_t key = en[0];
        const bool ownOnly = (en[2] & 0x20) != 0;
        int32_t o = 0;
        int32_t entry[5] = {};
        bool prepared = false;
        for (int32_t r = 0; r < en[4] / kRecWords && !interrupted; ++r) {
            int32_t* rec = buf(en[1] + r * kRecWords);
            const int32_t f = rec[7];
            if ((f & 0x8) == 0 || (f & 0x80) != 0) continue;
            if (ownOnly && rec[0] != key && (f & 0x40) == 0) continue;
            // Owner and materials are looked up at the first front record, so elements without one
            // cost no lookup.
            if (!prepared) {
                // useMode3 is off, so front records keep their real owner even in display mode 3.
                o = ownerOf(key, 0, false, entry);
                if (o == 0) o = ownerOf(key, 1, false, entry);
                if (o == 0) break;
                prepare(key, o, entry);
                prepared = true;
            }
            if (o != frontOwner) {
                restoreFront(frontOwner);
                awMakeCurrent(W, o == W ? 0 : o);
                ajwSetLighting(0);
                // Asked of GL itself after the switch, because the recorded state may differ from
                // what the last face list left in this context.
                frontLit = glIsEnabled(GL_LIGHTING) == GL_TRUE;
                if (frontLit) ajwGlDisable(3);
                ajwDepthMode(0);
                if (m > 2) ajwPolygonMode(0);
                frontOwner = o;
            }
            // In perspective a 0x10 record gets its marker scale set just before it is drawn, as
            // it depends on the view.
            if ((f & 0x10) != 0 && perspective) aoPerspMarkerScale(W, rec[0]);
            if ((f & 0x100) != 0) aoEdgeFaceState(T, 4, 0);
            drawRecord(key, rec, ownOnly);
            if ((f & 0x100) != 0) aoEdgeFaceState(T, 0, 0);
            poll(false);
        }
    }
    restoreFront(frontOwner);
}

std::vector<int32_t> enumSub(int32_t w)
{
    std::vector<int32_t> out;
    int32_t list[100] = {}, count = 0, cursor = 0;
    do {
        awEnumSubViews(w, list, 100, &count, &cursor);
        out.insert(out.end(), list, list + std::clamp(count, 0, 100));
    } while (cursor != 0 && count > 0);
    // Pages of 100 are joined here, so a sheet may have more sub-views than one page holds.
    return out;
}

void drawGrid(Painter& p)
{
    const auto& t = table();
    const int32_t* items = t.gridItems[p.s].data();
    // Grid and axes are lines of the window's own, never lit: the faces of
    // the last picture may have left lighting on; the passes find it as it was.
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    if (lit) glDisable(GL_LIGHTING);
    for (int g = 0; g < 3; ++g) {
        // Three records lie one after the other; an empty one has 0 as its list. The density test
        // applies to the first two, the box test to all three.
        const int32_t* rec = items + g * kRecWords;
        if (rec[0] == 0) continue;
        if (g == 0 && awGridTooDense(p.W, 1) != 0) continue;
        if (g == 1 && awGridTooDense(p.W, 0) != 0) continue;
        float vb[6] = {};
        if (awCullBoxView(p.W, rec, vb) == 1) continue;
        ajwCallLists(rec, 1);
    }
    if (lit) glEnable(GL_LIGHTING);
}

void clearStage(Painter& p, bool subView)
{
    const auto& t = table();
    // In OpenGL dithering also affects a colour clear, so it is off for the clear and on again for
    // the drawing.
    glDisable(GL_DITHER);
    // A sub-view repainted by itself clears only its own rectangle of the sheet; its neighbours
    // keep their picture.
    if (subView && p.W == p.T) {
        const int32_t parent = t.parentWin[p.s];
        const int ps = kv::view::slotOf(parent);
        const auto& r = t.clientRect[p.s];
        const int32_t sheetH = ps >= 0 ? t.clientRect[ps][1] - t.clientRect[ps][3] + 1 : 0;
        int32_t x = r[0], y = sheetH - r[1], wd = r[2] - r[0] + 1, ht = r[1] - r[3] + 1;
        // The part left of or below the sheet is cut off: x = -20 with width 200 becomes x = 0
        // with width 180. A view lying wholly outside ends with size 0.
        if (x < 0) wd += x, x = 0;
        if (y < 0) ht += y, y = 0;
        ajwScissor(x, y, std::max(wd, 0), std::max(ht, 0));
        ajwGlEnable(5);
        ajwClearBuffers();
        ajwGlDisable(5);
    } else if (p.cleared) {
        // Later stages share the picture already drawn and need only a fresh depth buffer, so that
        // earlier views do not hide them.
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        // The scissor is off for the first clear so that it reaches the whole window, and is
        // switched on for the drawing if the window has a scissor rectangle.
        ajwGlDisable(5);
        ajwClearBuffers();
        int32_t l = 0, b = 0, r = 0, top = 0;
        if (awScissorRect(p.W, &l, &b, &r, &top) >= 0) ajwGlEnable(5);
    }
    p.cleared = true;
    glEnable(GL_DITHER);
}

// The hide regions of a view on a sheet (2D faces in the sheet's view
// coordinates) written at the nearest depth, colours untouched, before the
// view's model, so that the model fails the depth test inside them. A view
// drawn without the depth test (a plan) gets it for its passes, without
// depth writes so that its figures still draw as they did: true then, and
// endMaskedPasses puts the test back.
bool drawHideMaskOf(int s, int32_t W)
{
    const auto& t = table();
    const std::vector<double>& hide = t.hideRegion[s];
    const int32_t sheet = t.parentWin[s];
    if (hide.empty() || sheet <= 0) return false;
    bool drawn = false;
    auto head = [&](size_t at) {
        int32_t h[2] = {0, 0};
        // A head is one double holding two 32-bit integers, a code and a count, copied out by
        // bytes.
        std::memcpy(h, &hide[at], sizeof h);
        return std::pair<int32_t, int32_t>{h[0], h[1]};
    };
    GLint func = GL_LESS;
    GLdouble range[2] = {0, 1};
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetDoublev(GL_DEPTH_RANGE, range);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), lit = glIsEnabled(GL_LIGHTING),
                    tex = glIsEnabled(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_ALWAYS);
    // With depth range 0 to 0 and the test always passing, each covered pixel gets depth 0,
    // whatever depth the vertices have.
    glDepthRange(0.0, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The points are already converted to view coordinates, so the model-view matrix must not move
    // them again.
    glLoadIdentity();
    std::vector<double> sheetPts, viewPts, xy;
    std::vector<int32_t> triangles;
    // Each record is a head and `count` doubles. A triangle has head (10026, 7), then (10008, 6)
    // and six coordinates; the next record starts 8 further on.
    for (size_t at = 0; at < hide.size();) {
        const auto [code, count] = head(at);
        // A negative count or one reaching past the end stops the walk; without this the reads
        // below would leave the vector.
        if (count < 0 || at + 1 + static_cast<size_t>(count) > hide.size()) break;
        if (code == 10026 && count >= 1) {
            const auto [loop, values] = head(at + 1);
            const int32_t k = values / 2;
            // The loop's values and its own head must fit inside the record, and fewer than three
            // points enclose nothing.
            if (loop == 10008 && values >= 0 && static_cast<size_t>(values) + 1 <= static_cast<size_t>(count) &&
                k >= 3) {
                sheetPts.assign(3 * static_cast<size_t>(k), 0.0);
                for (int32_t i = 0; i < k; ++i) {
                    sheetPts[3 * static_cast<size_t>(i)] = hide[at + 2 + 2 * static_cast<size_t>(i)];
                    sheetPts[3 * static_cast<size_t>(i) + 1] = hide[at + 3 + 2 * static_cast<size_t>(i)];
                }
                viewPts.assign(sheetPts.size(), 0.0);
                xy.assign(2 * static_cast<size_t>(k), 0.0);
                // A region that cannot be converted to the view is left out; the others are still
                // drawn.
                if (awSheetToSubView(sheet, sheetPts.data(), k, W, viewPts.data()) == 0) {
                    for (int32_t i = 0; i < k; ++i) {
                        xy[2 * static_cast<size_t>(i)] = viewPts[3 * static_cast<size_t>(i)];
                        xy[2 * static_cast<size_t>(i) + 1] = viewPts[3 * static_cast<size_t>(i) + 1];
                    }
                    // Room for 3k indices; a simple loop of k points needs k - 2 triangles, so
                    // four points use 6 of the 12.
                    triangles.assign(3 * static_cast<size_t>(k), 0);
                    int32_t n = 0;
                    const int32_t saved = azerr;
                    if (m_a6ldv3idx(xy.data(), k, triangles.data(), static_cast<int32_t>(triangles.size()), &n) ==
                            0 &&
                        n >= 3 && n <= static_cast<int32_t>(triangles.size()) &&
                        std::all_of(triangles.begin(), triangles.begin() + n,
                                    [&](int32_t v) { return v >= 0 && v < k; })) {
                        drawn = drawn || n - n % 3 > 0;
                        glBegin(GL_TRIANGLES);
                        for (int32_t i = 0; i < n - n % 3; ++i) {
                            const size_t v = 3 * static_cast<size_t>(triangles[static_cast<size_t>(i)]);
                            glVertex3d(viewPts[v], viewPts[v + 1], viewPts[v + 2]);
                        }
                        glEnd();
                    }
                    azerr = saved;
                }
            }
        }
        at += 1 + static_cast<size_t>(count);
    }
    glPopMatrix();
    glDepthRange(range[0], range[1]);
    glDepthFunc(static_cast<GLenum>(func));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (lit) glEnable(GL_LIGHTING);
    if (tex) glEnable(GL_TEXTURE_2D);
    // The view had its depth test on already, so the mask works with the state as restored and
    // there is nothing to undo afterwards.
    if (depth) return false;
    // No triangle was drawn, so a plan goes back to drawing without the depth test.
    if (!drawn) {
        glDisable(GL_DEPTH_TEST);
        return false;
    }
    // Nothing is less than the depth 0 of the mask, so figures fail inside it. With depth writes
    // off they do not hide each other elsewhere.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    return true;
}

bool drawHideMask(const Painter& p) { return drawHideMaskOf(p.s, p.W); }

// Valid only after drawHideMaskOf returned true; after false it would switch off a depth test the
// view needs.
void endMaskedPasses()
{
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
}

void writeTiming(const Timing& tm, double total)
{
    char line[400];
    std::snprintf(line, sizeof line, "total post=  %d,  準備＝%d,  POTS=%d, 透明他 post= %d,  ",
                  static_cast<int>(total), static_cast<int>(tm.prep), static_cast<int>(tm.opaque),
                  static_cast<int>(tm.translucent));
    m_azcout("表示時間", line);
    std::snprintf(line, sizeof line, "リストUP=  %d,  ソート＝%d,  POTS=%d  ", static_cast<int>(tm.listUp),
                  static_cast<int>(tm.sort), static_cast<int>(tm.draw));
    m_azcout("表示時間", line);
}

}  // namespace

extern "C" {

// 1 means the masked state is in force and aoEndHideMask must follow once the view is drawn; 0
// means there is nothing to end.
int32_t aoDrawHideMask(int32_t w)
{
    const int s = kv::view::slotOf(w);
    return s >= 0 && drawHideMaskOf(s, w) ? 1 : 0;
}

void aoEndHideMask(void) { endMaskedPasses(); }

int32_t aoPassesRunning(void) { return gPasses; }
int32_t aoRepaintRunning(void) { return gRunning; }
void aoSetRepaintSuppress(int32_t value) { ajwGlWords().callsSuppressed = value; }
void aoSetBaseRebuild(AoBaseRebuild rebuild) { gBaseRebuild = rebuild; }

int32_t aoRepaint(int32_t n) { return aopstw(n, n); }

// Repaints window T and presents it. Returns 1 only if an abort request cut the drawing short; an
// unknown window, a suppressed repaint and a window with nothing to draw give 0.
int32_t aopstw(int32_t T, int32_t view)
{
    (void)view;
    const int ts = kv::view::slotOf(T);
    if (ts < 0 || !kv::view::exists(T)) return 0;
    // The wrappers' suppress word: the window's OpenGL set-up is running.
    int32_t& suppress = ajwGlWords().callsSuppressed;
    if (suppress != 0) {
        // A negative word asks for a cleared window. It is set to 0 for the two calls, which the
        // wrappers would otherwise swallow, and then put back.
        if (suppress < 0) {
            const int32_t held = suppress;
            suppress = 0;
            awSelectGL(T, 0);
            ajwClearBuffers();
            suppress = held;
        }
        return 0;
    }
    const auto t0 = nowMs();
    Painter p;
    p.T = T;
    bool presented = false;
    {
        // The inner block ends the scope, and with it the record lock and flags, before the timing
        // is written.
        RepaintScope scope;
        auto& t = table();
        const bool subView = t.parentWin[ts] > 0;
        // A minimised window is skipped. A sub-view needs no device context of its own, other
        // windows do.
        if (t.minimised[ts] == 0 && (subView || t.awWinDC[ts] != nullptr)) {
            std::vector<Stage> stages;
            const std::vector<int32_t> subs = enumSub(T);
            if (t.kind[ts] == 1) {
                // The closing stage runs without sub-views too: it draws the
                // sheet's own figures (its frames), which lie at depth 0 or more.
                stages.push_back({T, T, -1});
                for (const int32_t sv : subs) stages.push_back({T, sv, 0});
                stages.push_back({T, T, -2});
            } else if (!subs.empty()) {
                for (const int32_t sv : subs) stages.push_back({T, sv, 0});
                stages.push_back({T, T, -2});
            } else {
                stages.push_back({T, T, 0});
            }
            const ViewServices& sv = awViewServices();
            for (const Stage& st : stages) {
                const int s = kv::view::slotOf(st.W);
                if (s < 0 || !kv::view::exists(st.W)) continue;
                const bool isSub = t.parentWin[s] > 0;
                // Left and right both at -1 mark a sub-view without a place on the sheet.
                if (isSub && t.clientRect[s][0] == -1 && t.clientRect[s][2] == -1) continue;
                p.W = st.W;
                p.s = s;
                aoSetDrawWindow(st.W);
                // Drag repaints give way to the next drag step.
                p.interruptible = aoGetDragFlag() > 0;
                gPoll = p.interruptible ? kPollInterruptible : kPollNever;
                if (gPixel[0] == 0) myPixelSize(&gPixel[0], &gPixel[1]);
                const double scale = t.viewScale[s] > 0 ? t.viewScale[s] : 1.0;
                p.perspective = t.viewOptions[s][kv::view::kOptProjection] == 2;
                if (!p.perspective) {
                    // The size of a pixel in model units: 0.25 at scale 2 gives 0.125. Lists built
                    // during the drawing see this option, and the scope restores it.
                    agSetRealOption(112, gPixel[0] / scale);
                    agSetRealOption(105, 1.0);
                }
                gScale = scale;
                p.threshold = static_cast<float>(kSizeThreshold / scale);
                // M is the master for shared sets and D the one for ordinary elements; they differ
                // only in windows of kind 4. Each falls back, D to M and M to the window itself,
                // so neither is 0.
                p.M = (AoDisplayMode & 0x1) != 0 ? st.W : sv.slotRootWindow(0);
                if (p.M <= 0) p.M = st.W;
                p.D = t.kind[s] == 4 ? sv.slotRootWindow(1) : p.M;
                if (p.D <= 0) p.D = p.M;
                p.twoD = t.viewOptions[s][kv::view::kOptDisplay] == 2;
                p.m = t.viewOptions[s][kv::view::kOptDisplayMode];
                const int32_t savedTrans = t.renderSwitches[s][0];
                // Modes 0 and 3 draw translucent records among the opaque ones, so the switch is
                // off for the stage. It is put back after the passes, ahead of the break for an
                // abort, so the user's setting survives.
                if (p.m == 0 || p.m == 3) t.renderSwitches[s][0] = 0;
                // The context to start in. The window's own is chosen when it is off screen, holds
                // sets of its own or has no separate master.
                int32_t first = p.M;
                if (AoDisplayMode == 3)
                    first = T;
                else if (awCheckWinOnscreen(st.W) != 0 || aoOwnSetTest(st.W, 2) != 0 || p.M == st.W)
                    first = st.W;
                awSelectGL(st.W, first == st.W ? 0 : first);
                p.owner = first;
                clearStage(p, isSub);
                // Has to come after the clear, which would wipe the mask, and before the passes it
                // is meant to stop.
                const bool masked = isSub && st.mode == 0 && drawHideMask(p);
                // The background picture lies under everything; drawing it
                // leaves its own matrices loaded.
                if (const int32_t background = t.backList[s]; !isSub && st.mode != -2 && background != 0) {
                    ajwCallLists(&background, 1);
                    awLoadViewMatrices(st.W);
                }
                // Not in the closing stage, where the grid would be drawn over the views.
                if (!isSub && st.mode != -2) drawGrid(p);
                p.passes(st.mode);
                if (masked) endMaskedPasses();
                // The highlight goes on top of a stage's figures. The opening stage of a sheet
                // leaves it to the closing one.
                if (st.mode != -1) aohlsw(st.W, 2);
                if (p.m == 0 || p.m == 3) t.renderSwitches[s][0] = savedTrans;
                if (p.interrupted) break;
            }
            // Only an uninterrupted repaint may count as whole; after an abort part of the figures
            // is missing.
            if (!p.interrupted && !stages.empty()) kvview::windowDrawnWhole(T);
            // Drawn on the driver's threads while the command goes on.
            if (!stages.empty()) kvui::gl::startDrawing();
            if (!stages.empty() && stages.back().mode == -2) aoBoxCacheDrop(0);
            // An abort inside a pass can leave a colour class open; it is closed before the
            // picture is presented.
            if (p.cls > 0) aoEdgeFaceState(T, 0, p.cls), p.cls = 0;
            gPasses = 0;
            // An interrupted picture is presented too; the return value tells the caller that it
            // is incomplete.
            if (aoNoSwap() == 0 && aoNoPresent() == 0) {
                const auto& e = t.viewExtents[ts];
                const float box[4] = {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]),
                                      static_cast<float>(e[3])};
                awSwapBox(T, box);
                presented = true;
            }
        }
        gPasses = 0;
    }
    (void)presented;
    if (AoTimingOn != 0) writeTiming(p.timing, ms(t0));
    return p.interrupted ? 1 : 0;
}

// Draws the given lists into the current GL window in the class its display mode asks for. Does
// nothing without a known window, without keys or in draw mode 3.
void aoDrawElemList(int32_t groupFlags, int32_t, const int32_t* keys, int32_t n)
{
    const int32_t w = awGlWin;
    const int s = kv::view::slotOf(w);
    if (s < 0 || n <= 0) return;
    int32_t drawMode = 0;
    awGetDrawMode(w, &drawMode);
    if (drawMode == 3) return;
    aoPerspMarkerScale(w, keys[0]);
    const auto& t = table();
    const int32_t m = t.viewOptions[s][kv::view::kOptDisplayMode];
    int32_t cls = m == 3 ? 5 : m == 4 ? 7 : m;
    // The high half selects the class group as in the passes: 0x20000 gives 205 in mode 3 but
    // plain 200 in mode 1, where no pass class is added.
    if (groupFlags > 0xFFFF) {
        const int32_t hundreds = (static_cast<uint32_t>(groupFlags) >> 16) * 100;
        cls = cls > 2 ? cls + hundreds : hundreds;
    }
    // Plain modes need no class state. With smooth lines on, the lists are called twice, the
    // second time smoothed over the first.
    if (cls <= 2) {
        ajwCallLists(keys, n);
        if (t.renderSwitches[s][2] != 0) {
            ajwSetSmoothLines(1);
            ajwCallLists(keys, n);
            ajwSetSmoothLines(0);
        }
        return;
    }
    // During a repaint the passes have already set the class; setting and closing it here would
    // spoil it for the records that follow.
    if (aoGetPreviewFlag() == 1 || gRunning != 0) {
        ajwCallLists(keys, n);
        return;
    }
    aoEdgeFaceState(w, cls, cls);
    ajwCallLists(keys, n);
    aoEdgeFaceState(w, 0, cls);
    // Modes 3 and 4 need the second class as well, 5 then 6 or 7 then 8, in the same group: 205 is
    // followed by 206.
    if (m == 3 || m == 4) {
        aoEdgeFaceState(w, cls + 1, cls + 1);
        ajwCallLists(keys, n);
        aoEdgeFaceState(w, 0, cls + 1);
    }
}

}  // extern "C"
