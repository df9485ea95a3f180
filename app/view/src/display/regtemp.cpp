// Registered temporary figures (a record and a box in pseudo entry -1 of
// every window, no list), the moved-element preview (one list that replays
// the elements' own lists under the drag's placement, pseudo entry -4) and
// the attribute override of an index entry.
//
// Invariants
//  - A registered figure that fails after its store leaves no record in any
//    display set and no figure record, and *id is 0.
//  - The preview's list number is the caller's: a repeated call takes the
//    old records and lists down first and compiles under the same number.
//  - The read frame, the current database, the source database and the
//    nested-scale flag are as found on every way out.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "db/coordsys.h"
#include "db/delete.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/transform.h"
#include "forms/messages.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/render.h"
#include "graphics/viewexpand.h"
#include "graphics/viewproject.h"
#include "hlwa4/recordlayer.h"
#include "hlwa6/matrix.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "view/attrset.h"
#include "view/boxes.h"
#include "view/convert.h"
#include "view/cursor.h"
#include "view/displayhooks.h"
#include "view/edgeface.h"
#include "view/geometry.h"
#include "view/glbind.h"
#include "view/keyset.h"
#include "view/listbuild.h"
#include "view/members.h"
#include "view/partial.h"
#include "view/removal.h"
#include "view/repaint.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/tempdisp.h"
#include "window/glstate.h"

namespace {

using kv::view::table;

constexpr int32_t kRec = 11;
constexpr int32_t kExpandWords = 250000;
constexpr int32_t kProjectWords = 200000;

double ints(int32_t a, int32_t b)
{
    const int32_t h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

int32_t slot(int32_t w) { return kv::view::slotOf(w); }
bool twoD(int32_t w) { return table().viewOptions[size_t(slot(w))][kv::view::kOptDisplay] == 2; }

class NestedScale {
public:
    NestedScale() : saved_(aeNestedScaleFlag) { aeNestedScaleFlag = 1; }
    ~NestedScale() { aeNestedScaleFlag = saved_; }
    NestedScale(const NestedScale&) = delete;
    NestedScale& operator=(const NestedScale&) = delete;

private:
    int32_t saved_;
};

// The figure stored in the session's work database as the show routines do:
// a new record, its plain id out; 0 or the store's status.
int32_t storeNew(const double* s, int32_t n, int32_t* record)
{
    *record = 0;
    const int32_t work = kv::db::serviceSessionWorkDb();
    if (work == 0) return 1;
    int32_t current = 0, target = 0, attr = 0;
    m_a4qvcb(&current);
    a7GetReadFrame(&target, &attr);
    m_a4svcb(work);
    a7SetReadFrame(0, 0);
    aoSetTempSourceDb(current);
    int32_t pos = 0;
    int32_t st = aoStoreTempFig(record, s, n, &pos);
    if (st == 0 && *record == 0) st = 1;
    aoSetTempSourceDb(0);
    a7SetReadFrame(target, attr);
    m_a4svcb(current);
    return st;
}

void deleteStored(const int32_t* records, int32_t n)
{
    const int32_t work = kv::db::serviceSessionWorkDb();
    if (work == 0 || n <= 0) return;
    int32_t current = 0;
    m_a4qvcb(&current);
    m_a4svcb(work);
    std::vector<int32_t> plain(records, records + n);
    for (int32_t& id : plain) aoTempIdStrip(id, &id);
    const int32_t saved = azerr;
    b4DeleteTree(plain.data(), n);
    azerr = saved;
    m_a4svcb(current);
}

void storeFloats(int32_t* words, const float* box, int n) { std::memcpy(words, box, sizeof(float) * size_t(n)); }

// The model box of an expanded figure in 3D, of its projection into w's view
// in 2D (min x, y, max x, y then 0, 0); false when it cannot be had.
bool figureBox(int32_t w, const double* expanded, int32_t m, std::vector<double>& proj, float* box)
{
    const int s = slot(w);
    const auto& t = table();
    if (twoD(w)) {
        DepthRange range{t.depthRange[size_t(s)][0], t.depthRange[size_t(s)][1]};
        const bool perspective = t.viewOptions[size_t(s)][kv::view::kOptProjection] == 2;
        const int32_t depthMode = t.viewOptions[size_t(s)][kv::view::kOptDepthMode];
        const ViewOptions vo{perspective ? 2 : 1, 0, depthMode != 0 ? depthMode : 1, 0};
        double frame[12];
        std::copy(t.viewFrame[size_t(s)].begin(), t.viewFrame[size_t(s)].end(), frame);
        double b2[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
        const double scale = t.viewScale[size_t(s)] > 0 ? t.viewScale[size_t(s)] : 1.0;
        const int32_t savedIgnore = aeIgnoreDepthRange;
        if (!(range.upper > range.lower)) aeIgnoreDepthRange = 1;
        int32_t p = 0;
        const int32_t r = aegpBox(frame, t.perspDistance[size_t(s)], &range, &vo, scale, expanded, m, proj.data(),
                                  int32_t(proj.size()), &p, b2);
        aeIgnoreDepthRange = savedIgnore;
        if (r != 0) return false;
        const float f[6] = {float(b2[0]), float(b2[1]), float(b2[2]), float(b2[3]), 0, 0};
        std::copy(f, f + 6, box);
        return true;
    }
    double rec[8];
    if (aggboxInit(expanded, m, rec) != 0) return false;
    for (int k = 0; k < 6; ++k) box[k] = float(rec[1 + k]);
    return true;
}

// The union of two boxes of dims coordinates (min then max).
void merge(float* into, const float* box, int dims)
{
    for (int k = 0; k < dims; ++k) {
        into[k] = std::min(into[k], box[k]);
        into[dims + k] = std::max(into[dims + k], box[dims + k]);
    }
}

// The culled list drawn in w with its display mode, presented at once.
void drawPreview(int32_t w, int32_t list, const int32_t* rec, bool cull)
{
    if (cull) ajwGlEnable(8);
    else ajwGlDisable(8);
    if (PreviewFlag == 1) ajwDepthMode(0);
    aoDrawElemList(7, 0, &list, 1);
    if (!kv::view::overlayItemsOnScreen()) {
        // The edges drawn a second time in the highlight class.
        aoEdgeFaceSetAll(w, 2);
        aoDrawElemList(7, 0, &list, 1);
        aoEdgeFaceSetAll(w, 0);
    }
    if (PreviewFlag == 1) ajwDepthMode(1);
    ajwGlDisable(8);
    float box[4];
    if (aoEntriesBox(w, rec, kRec, box) == 0) awSwapBox(w, box);
}

// Culling stays off for records flagged 0x1 or 0x2 and in 3D windows for a
// box reaching beyond the cull depth.
bool cullFor(int32_t w, const int32_t* rec)
{
    if ((rec[7] & 0x3) != 0) return false;
    if (twoD(w)) return true;
    const int s = slot(w);
    const double cull =
        table().viewOptions[size_t(s)][kv::view::kOptDisplayMode] == 1 ? table().depthRange[size_t(s)][0] : -DBL_MAX;
    float box[6];
    std::memcpy(box, rec + 1, sizeof box);
    float view[6];
    if (kv::view::elementHooks().elemViewBox(w, rec, view) == 0) return view[5] <= cull;
    return box[5] <= cull;
}

}  // namespace

extern "C" {

int32_t AODPP1(const double* s, int32_t n, int32_t* id)
{
    kv::WorkLevel level("AODPP1");
    *id = 0;
    std::vector<double> expansion, proj;
    try {
        expansion.resize(kExpandWords);
        proj.resize(kProjectWords);
    } catch (const std::bad_alloc&) {
        return kv::fail(1);
    }
    aoReleaseTempRecs();
    NestedScale nested;
    if (aoDispPrepare(-1) != 0) return kv::fail(azerr);
    const DispTargetList& tl = *aoDispTargets();
    // A figure given in another system than the first window's is carried
    // into that one; its copy must fit the projection buffer.
    std::vector<double> moved;
    const double* figure = s;
    {
        const int fs = slot(tl.t[tl.first].window);
        const int32_t winCs = fs >= 0 ? table().viewFrameCs[size_t(fs)] : 0;
        const int32_t cur = a7CurrentCoordSystem();
        if (fs >= 0 && winCs != 0 && winCs != cur) {
            if (n > kProjectWords) return kv::fail(1);
            double frame[12];
            if (const int32_t ft = a7FrameTransform(cur, winCs, frame); ft != 0) return kv::fail(ft);
            moved.resize(size_t(std::max(n, 0)));
            a7TransformMatrix(frame, s, n, moved.data());
            figure = moved.data();
        }
    }
    int32_t record = 0;
    if (const int32_t st = storeNew(s, n, &record); st != 0) return kv::fail(st * 1000 + 11);
    int32_t marked = 0;
    aoTempIdMark(record, &marked);
    *id = marked;

    int32_t m = -1;
    bool unions = true, first = true;
    std::vector<KeySetNo> written;
    int32_t failure = 0;
    for (int32_t i = tl.first; i <= tl.last && i <= DispTargetList::kSlots; ++i) {
        const DispTarget& t = tl.t[i];
        if (!kv::view::exists(t.window)) continue;
        const int ts = slot(t.window);
        agSetScaleUnionFactor(table().viewScale[size_t(ts)] > 0 ? table().viewScale[size_t(ts)] : 1.0);
        if (m < 0) {
            m = 0;
            if (const int32_t r = aogp2b(0, figure, n, expansion.data(), kExpandWords, &m); r != 0) {
                failure = r;
                break;
            }
        }
        int32_t rec[kRec] = {};
        rec[0] = marked;
        float box[6];
        if (!figureBox(t.window, expansion.data(), m, proj, box)) {
            failure = azerr != 0 ? azerr : 1;
            break;
        }
        storeFloats(&rec[1], box, 6);
        rec[8] = INT_MAX;
        rec[9] = INT_MIN;
        // The figure's screen- or scale-dependent union, once found, is
        // filed for every window.
        if (unions) {
            const int32_t saved = azerr;
            if (aoIdxPutList(t.window, marked, s, n) == 0) {
                rec[7] = 0x14;
            } else {
                azerr = saved;
                if (first) unions = false;
            }
        }
        first = false;
        if (aoIdxPutOver(t.set, rec, 1) != 0) {
            failure = azerr;
            break;
        }
        written.push_back(t.set);
    }
    if (failure == 0) return 0;
    for (const KeySetNo set : written) aoIdxDelRecs(set, &marked, 1);
    deleteStored(&marked, 1);
    *id = 0;
    return kv::fail(failure);
}

void aoDelRegTemp(const int32_t* ids, int32_t n)
{
    if (n <= 0) return;
    int32_t windows[100] = {}, records[5 * 100] = {}, count = 0;
    aoWinsShowing(-1, windows, records, 100, &count);
    const int32_t drawing = kv::db::serviceDrawingSlot();
    for (int32_t i = 0; i < std::min(count, 100); ++i) {
        const int s = slot(windows[i]);
        if (s < 0 || table().drawingSlot[size_t(s)] != drawing) continue;
        const KeySetNo set = records[5 * i + 4];
        if (set != 0) aoIdxDelRecs(set, ids, n);
    }
    deleteStored(ids, n);
}

int32_t aodptz(int32_t w, const double* frame, const int32_t* lists, int32_t count, int32_t* list)
{
    if (count <= 0) return kv::fail(2);
    kv::WorkLevel level("aodptz");
    NestedScale nested;
    const int32_t key = -4;
    if (*list != 0) aodel0(1, 0, &key, list, 1);
    int32_t number = *list;
    if (number == 0) awAllocRingIds(&number, 1);
    if (number == 0) return kv::fail(15);
    // One point-member record per list: the list, the placement, the scales.
    std::vector<double> stream;
    stream.reserve(size_t(count) * 17);
    for (int32_t i = 0; i < count; ++i) {
        stream.push_back(ints(100, 16));
        stream.push_back(ints(lists[i], 0));
        stream.insert(stream.end(), frame, frame + 15);
    }
    if (aoDispPrepare(key) != 0) {
        azerr = 15;
        return 10;
    }
    // The placement with each axis divided by its scale, inverted: the
    // system the boxes are carried through.
    double scaled[12], place[12];
    std::copy(frame, frame + 12, scaled);
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 3; ++k)
            if (frame[12 + a] != 0) scaled[3 + 3 * a + k] /= frame[12 + a];
    if (m_a6tim3(scaled, place) != 0) std::copy(scaled, scaled + 12, place);

    const DispTargetList& tl = *aoDispTargets();
    bool compiled = false, cullLast = false, outOfMemory = false, failed = false;
    int32_t recorded = 0, result = 0;
    int32_t record[kRec] = {};
    for (int32_t i = tl.first; i <= tl.last && i <= DispTargetList::kSlots; ++i) {
        const DispTarget& t = tl.t[i];
        const int32_t tw = t.window;
        if (!kv::view::exists(tw) || (w != 0 && tw != w)) continue;
        const int ts = slot(tw);
        if (table().kind[size_t(ts)] == 3 && twoD(tw)) continue;
        agSetScaleUnionFactor(table().viewScale[size_t(ts)] > 0 ? table().viewScale[size_t(ts)] : 1.0);
        const bool visible = table().minimised[size_t(ts)] == 0 && table().frameWnd[size_t(ts)] != nullptr;
        if (t.owner < 0) {
            if (!compiled || !visible) continue;
            awSelectGL(tw, -t.owner);
            drawPreview(tw, number, record, cullLast);
            continue;
        }
        awSelectGL(tw, t.owner != 0 ? t.owner : tw);
        if (ajNewList(number) != 0) {
            failed = true;
            break;
        }
        int32_t flags = 0;
        const int32_t played = ajdcrt(stream.data(), int32_t(stream.size()), &flags);
        ajEndList();
        if (played != 0) {
            compiled = false;
            if (played == 9999) {
                outOfMemory = failed = true;
                break;
            }
            ajDeleteLists(&number, 1);
            aodel0(1, 0, &key, &number, 1);
            if (played >= 1) {
                result = played;
                break;
            }
            continue;
        }
        const int dims = twoD(tw) ? 2 : 3;
        float box[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
        int32_t unionFlags = 0;
        bool any = false;
        for (int32_t k = 0; k < count; ++k) {
            int32_t parent = 0, sub = 0;
            aoElemKeys(lists[k], &parent, &sub);
            int32_t e[5] = {}, found = 0;
            if (parent != 0) aoIdxLookup(tw, parent, e, &found);
            int32_t rec[kRec];
            const int32_t saved = azerr;
            if (found != 1 || e[4] == 0 || aoIdxGet(e[4], lists[k], rec) != 0) {
                azerr = saved;
                continue;
            }
            any = true;
            if ((rec[7] & 0x2000) != 0) continue;  // replayed, but no box of its own
            // A screen-fixed union's record already stands at its point.
            float b[6];
            std::memcpy(b, &rec[1], sizeof b);
            merge(box, b, dims);
            unionFlags |= rec[7];
        }
        if (!any) {
            ajDeleteLists(&number, 1);
            continue;
        }
        compiled = true;
        float placed[6] = {};
        if (box[0] <= box[dims]) aoBoxToWorld(dims, place, box, placed);
        else std::copy(box, box + 6, placed);
        if (dims == 2) placed[4] = placed[5] = 0;
        std::fill(record, record + kRec, 0);
        record[0] = number;
        storeFloats(&record[1], placed, 6);
        record[7] = unionFlags;
        record[8] = INT_MAX;
        record[9] = INT_MIN;
        cullLast = cullFor(tw, record);
        if (visible) drawPreview(tw, number, record, cullLast);
        if (aoIdxPutOver(t.set, record, 1) != 0) recorded = azerr * 1000 + 30;
    }
    if (failed) {
        if (outOfMemory) {
            if (aodpkdMemMsg() != 0) azmShowError("表示", 66, 9999);
            return kv::fail(9999);
        }
        return kv::fail(15);
    }
    if (compiled && *list == 0) *list = number;
    if (result != 0) return kv::fail(result);
    if (recorded != 0) return kv::fail(recorded);
    return 0;
}

void aodptzDel(int32_t list)
{
    if (list != 0) aoDelMovePreview(list);
}

int32_t aoElemDispKeys(int32_t w, int32_t key, int32_t* out, int32_t max, int32_t* count)
{
    *count = 0;
    int32_t e[5] = {}, found = 0;
    aoIdxLookup(w, key, e, &found);
    if (found != 1) return 0;
    const int32_t number = int16_t(uint32_t(e[2]) >> 16);
    if (number == 0) return 0;
    std::vector<double> words(size_t(std::max(max, 0) / 2 + 1));
    int32_t n = 0;
    if (aoAttrSetRead(number, words.data(), std::max(max, 0) / 2, &n) != 0) return kv::fail(azerr);
    std::memcpy(out, words.data(), size_t(n) * 8);
    *count = 2 * n;
    return 0;
}

}  // extern "C"
