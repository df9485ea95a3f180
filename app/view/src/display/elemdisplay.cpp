// One element (or one member of a part group) played into the list its
// caller opened: converted to display records, cut, placed, projected for
// 2D views and played by the renderer, with its box and record flags.
//
// Invariants
//  - The compose-direct flag, the part-box switch and the missing-part
//    mark are put back on every way out.
//  - A raw conversion above 5,000 words keeps no size-dependent mark
//    outside a full window repaint (its rebuild would cost too much).
#include "view/listbuild.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/readsettings.h"
#include "graphics/boxes.h"
#include "graphics/render.h"
#include "graphics/viewexpand.h"
#include "graphics/viewproject.h"
#include "hatchmode.h"
#include "hlwaz/status.h"
#include "view/boxes.h"
#include "view/dispoptions.h"
#include "view/geometry.h"
#include "view/keyset.h"
#include "view/members.h"
#include "view/table.h"
#include "view/targets.h"
#include "window/tables.h"
#include "batchfacts.h"

namespace {

using kv::view::table;

constexpr int32_t kRawLimit = 5000;
constexpr int32_t kSizeDependent = 0x40;
constexpr int32_t kNothing = 0x2000;
constexpr int32_t kMembers = 0x20;
constexpr int32_t kScreenFixed = 0x10;
constexpr float kMaxWidth = 16.0f;
constexpr int32_t kWidthBits = 0x1F0000;
int32_t gSmallTest = 0;
// The words the last piece left in the 3D and the 2D buffer.
int32_t gLastRecs = 0, gLastProj = 0;
// The placed part the last element's box found undisplayed (mark above 0),
// with a copy of its member element: the caller shows that part first, after
// the mark itself has been put back for the enclosing build.
int32_t gLastMissing = 0;
std::vector<double> gLastMissingElem;

void keepMissingPart()
{
    gLastMissing = aoGetMissingPart();
    gLastMissingElem.clear();
    const double* e = aoGetMissingPartElem();
    if (gLastMissing <= 0 || !e) return;
    int32_t header[2];
    std::memcpy(header, e, sizeof header);
    const int32_t words = header[1] + 1;
    if (words >= 1 && words <= 100000) gLastMissingElem.assign(e, e + words);
}

class Restore {
public:
    Restore()
    {
        a7GetComposeDirect(&compose_);
        partBox_ = aoGetPartBoxSwitch();
        missing_ = aoGetMissingPart();
        a7SetComposeDirect(1);
    }
    ~Restore()
    {
        keepMissingPart();
        a7SetComposeDirect(compose_);
        aoSetPartBoxSwitch(partBox_);
        aoSetMissingPart(missing_);
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    int32_t missingAtEnd() const { return aoGetMissingPart(); }

private:
    int32_t compose_ = 0, partBox_ = 0, missing_ = 0;
};

double pixelSize()
{
    static double px = 0;
    if (px == 0) {
        double y = 0;
        myPixelSize(&px, &y);
        if (!(px > 0)) px = 0.25;
    }
    return px;
}

// Whether records hold only what draws the same at every scale: straight
// lines, plane faces and their attributes (no curve flattened at a chord of
// the window's pixel, no text, mark or pattern sized on paper).
bool scaleFree(const double* recs, int32_t n)
{
    for (int32_t at = 0; at < n;) {
        int32_t head[2];
        std::memcpy(head, recs + at, sizeof head);
        const int32_t code = head[0] > 10000 ? head[0] - 10000 : head[0];
        if (head[1] < 0 || head[1] > n - at - 1) return false;
        const bool kept =
            (code >= 5 && code <= 9) || code == 25 || code == 26 || code == 65 || (code >= 72 && code <= 81);
        if (!kept) return false;
        at += 1 + head[1];
    }
    return true;
}

// aoOpeningCutGroup, asked once a batch build, not once a window.
int32_t openingCutGroup(int32_t record)
{
    kvview::ElementFacts* known = kvview::BatchFacts::current();
    if (known && known->cutKnown && known->cutRecord == record) return known->cutGroup;
    const int32_t group = aoOpeningCutGroup(record);
    if (known && !known->cutKnown) {
        known->cutKnown = true;
        known->cutRecord = record;
        known->cutGroup = group;
    }
    return group;
}

}  // namespace

extern "C" {

void aoSetSmallElemTest(int32_t on) { gSmallTest = on; }
int32_t aoLastMissingPart(double* element, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    if (gLastMissing <= 0) return 0;
    const auto n = static_cast<int32_t>(gLastMissingElem.size());
    if (element && words && n <= capacity) {
        std::copy(gLastMissingElem.begin(), gLastMissingElem.end(), element);
        *words = n;
    }
    return gLastMissing;
}
void aoElemDisplayWords(int32_t* recsWords, int32_t* projWords)
{
    *recsWords = gLastRecs;
    *projWords = gLastProj;
}

int32_t aoElemDisplay(int32_t slot, int32_t a, int32_t b, double* raw, int32_t rawCap, double* recs, int32_t recsCap,
                      double* proj, int32_t projCap, double* boxOut, int32_t* flagsOut)
{
    const DispTargetList& list = *aoDispTargets();
    if (slot < 1 || slot > list.last) return kv::fail(16);
    const int32_t w = list.t[slot].window;
    const int s = kv::view::slotOf(w);
    if (s < 0) return kv::fail(16);
    const auto& t = table();
    const int32_t D = t.viewOptions[s][kv::view::kOptDisplay] == 2 ? 2 : 3;
    const int32_t kind = t.kind[s] == 4 ? 3 : t.kind[s];
    const bool perspective = t.viewOptions[s][kv::view::kOptProjection] == 2;
    const double scale = t.viewScale[s] > 0 ? t.viewScale[s] : 1.0;
    int32_t drawMode = 0;
    awGetDrawMode(w, &drawMode);
    const bool fullRepaint = aoRepaintRunning() != 0;

    Restore restore;
    kvview::HatchModeScope hatchMode(D == 3 || kind != 3);
    // Parts are shown by their boxes during a box display or a restore.
    const int32_t restoreWord = t.propArea[s];
    const int32_t partBox =
        (restoreWord >= 0 && AoDisplayMode == 3 && !fullRepaint) || (restoreWord < 0 && WinRestoreMode == 2) ? 2 : 0;
    aoSetPartBoxSwitch(partBox);
    aoSetMissingPart(-b);
    aoSetMemberTopFlags(0);
    const bool play = partBox == 0 && !(drawMode == 3 && (AoDisplayMode & 0x1) != 0);

    double box[6];
    if (D == 3) std::copy(boxOut, boxOut + 6, box);
    else
        for (int k = 0; k < 3; ++k) box[k] = DBL_MAX, box[3 + k] = -DBL_MAX;
    if (D == 3 && box[0] > box[3]) {
        for (int k = 0; k < 3; ++k) box[k] = DBL_MAX, box[3 + k] = -DBL_MAX;
    }
    double box2[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    float gbox[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool gboxSet = false;
    int32_t flags = 0, drawn = 0, rawWords = 0;
    bool pixelPass = false, clearPiece = false, placed = false;
    float widest = 0;
    double beyond = 0;  // how far screen-fixed content lies left of or above its point
    ajState()->WidestLine = 0;
    gLastRecs = gLastProj = 0;

    DepthRange range{t.depthRange[s][0], t.depthRange[s][1]};
    const ViewOptions vo{perspective ? 2 : 1, 0,
                         t.viewOptions[s][kv::view::kOptDepthMode] != 0 ? t.viewOptions[s][kv::view::kOptDepthMode] : 1,
                         0};
    double frame[12];
    std::copy(t.viewFrame[s].begin(), t.viewFrame[s].end(), frame);

    // A wall cut by the openings attached to it shows them as holes.
    const int32_t cut = openingCutGroup(b > 0 ? b : a);
    const int32_t function = t.func[s] > 1000 ? t.func[s] - 1000 : t.func[s];
    const int32_t planView = cut != 0 && (function == 1 || function == 13) ? 1 : 0;
    if (cut != 0) kvview::noteWindowBound();
    int32_t more = 0, pass = 0;
    bool anyScale = gSmallTest == 0 && ajState()->PatternLineSwitch == 0;
    do {
        int32_t keyOut = 0, recOut = 0, vf = 0, place = 0, n = 0;
        int32_t r = aogp1(a, b, w + 10000, &keyOut, &recOut, &vf, &place, raw, rawCap, &n, &more);
        if (r == 1 && pass == 0) {
            a7SetComposeDirect(3);
            more = 0;
            r = aogp1(a, b, w + 10000, &keyOut, &recOut, &vf, &place, raw, rawCap, &n, &more);
        }
        ++pass;
        if (r != 0) return kv::fail(r);
        if (n < 0) n = -n;
        rawWords += n;
        if (n == 0) continue;
        if (gSmallTest != 0 && n <= kRawLimit) {
            double rec[8];
            if (aggboxInit(raw, n, rec) == 0 && rec[1] <= rec[4]) {
                const double px = pixelSize() / scale;
                if (rec[4] - rec[1] < px && rec[5] - rec[2] < px && rec[6] - rec[3] < px) return kv::fail(8000);
            }
        }
        int32_t m = 0;
        // A 2D view cuts the openings out of what it projects.
        const int32_t cut3 = D == 2 && kind != 2 ? 0 : cut;
        const int32_t savedPlan = aoGetPlanCut();
        aoSetPlanCut(planView);
        r = aogp2b(cut3, raw, n, recs, recsCap, &m);
        if (r == 1 && pass == 1) {
            a7SetComposeDirect(3);
            r = aogp2b(cut3, raw, n, recs, recsCap, &m);
        }
        aoSetPlanCut(savedPlan);
        if (r != 0) return kv::fail(r);
        if (place != 0 && aoGetUnplacedMemberMark() == 0) {
            double pf[12] = {};
            aoGetMemberPlaceFrame(pf);
            r = aotr(pf, recs, recsCap, &m);
            if (r != 0) return kv::fail(r);
            placed = true;
        }
        const double* playIn = recs;
        int32_t playN = m;
        gLastRecs = m;
        // This piece's box, joined to the element's once its play tells
        // whether it holds a screen-fixed union.
        double piece2[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
        double piece3[6] = {DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
        if (D == 2 && kind == 2) {
            aeWidenBox2(recs, m, piece2);
        } else if (D == 2) {
            const int32_t savedIgnore = aeIgnoreDepthRange;
            if (!(range.upper > range.lower)) aeIgnoreDepthRange = 1;
            int32_t p = 0;
            r = aegpBox(frame, t.perspDistance[s], &range, &vo, scale, recs, m, proj, projCap, &p, piece2);
            if (r == 0 && cut != 0)
                r = aoCutOpenings2D(cut, frame, t.perspDistance[s], &range, &vo, scale, proj, projCap, &p);
            aeIgnoreDepthRange = savedIgnore;
            if (r != 0) return kv::fail(r * 1000 + 14);
            playIn = proj;
            playN = p;
            gLastProj = p;
        } else if (m > 0) {
            // aggbox widens the record's box: seeded with zeros it took in
            // the model origin.
            double rec[8];
            if (aggboxInit(recs, m, rec) == 0 && rec[1] <= rec[4]) std::copy(rec + 1, rec + 7, piece3);
        }
        // Both the element's own records and what they expand to: a curve
        // is flattened in the expansion.
        anyScale = anyScale && scaleFree(raw, n) && scaleFree(playIn, playN);
        int32_t f = 0;
        if (play && playN > 0) {
            r = ajdcrt(playIn, playN, &f);
            if (r == 9999) return kv::fail(9999);
            if (r != 0) return kv::fail(r);
            if ((f & 0x1) == 0) clearPiece = true;
            // Scale- and screen-dependent content is what grows with the zoom.
            if ((f & 0x14) != 0) pixelPass = true;
        }
        if ((f & kScreenFixed) != 0) {
            // A screen-fixed union's box is its content's extent about the
            // union's point in screen units. The record's box holds the
            // point as the corner (minimum x, maximum y) the view box takes
            // for the anchor, and the reach right of and below it; what
            // lies left of or above the point widens it as a margin. Kept
            // as the content's own box it stood near the model origin, and
            // the element was erased, culled and picked there.
            double point[3];
            const int32_t saved = azerr;
            if (aoUnionRefPoint(playIn, playN, point) == 0 || aoUnionRefPoint(raw, n, point) == 0) {
                if (piece3[0] <= piece3[3]) {
                    beyond = std::max({beyond, -piece3[0], piece3[4]});
                    const double down = std::min(piece3[1], 0.0), right = std::max(piece3[3], 0.0);
                    const double anchored[6] = {point[0],         point[1] + down, point[2],
                                                point[0] + right, point[1],        point[2]};
                    std::copy(anchored, anchored + 6, piece3);
                }
                if (piece2[0] <= piece2[2]) {
                    beyond = std::max({beyond, -piece2[0], piece2[3]});
                    const double down = std::min(piece2[1], 0.0), right = std::max(piece2[2], 0.0);
                    const double anchored[4] = {point[0], point[1] + down, point[0] + right, point[1]};
                    std::copy(anchored, anchored + 4, piece2);
                }
            }
            azerr = saved;
        }
        if (piece2[0] <= piece2[2])
            for (int k = 0; k < 2; ++k)
                box2[k] = std::min(box2[k], piece2[k]), box2[2 + k] = std::max(box2[2 + k], piece2[2 + k]);
        if (piece3[0] <= piece3[3])
            for (int k = 0; k < 3; ++k)
                box[k] = std::min(box[k], piece3[k]), box[3 + k] = std::max(box[3 + k], piece3[3 + k]);
        if ((f & kMembers) != 0 && playN > 0) {
            float gb[6] = {};
            int32_t gf = 0;
            aoGBox(slot, D, playIn, playN, gb, &gf);
            const int dims = D == 2 ? 2 : 3;
            if (gb[0] <= gb[dims]) {
                for (int k = 0; k < dims; ++k) {
                    gbox[k] = std::min(gbox[k], gb[k]);
                    gbox[3 + k] = std::max(gbox[3 + k], gb[dims + k]);
                }
                gboxSet = true;
            }
            f |= gf & ~0xFFFF0000;
        }
        flags |= f;
        drawn += playN;
        if (pixelPass && (flags & kMembers) == 0) flags |= kSizeDependent;
        widest = std::max(widest, ajState()->WidestLine);
    } while (more != 0 && pass < 1000000);

    if (!placed && (clearPiece || (rawWords > kRawLimit && !fullRepaint))) flags &= ~kSizeDependent;
    if (widest > 0) flags = (flags & 0xFFFF) | (static_cast<int32_t>(std::min(widest, kMaxWidth)) << 16);
    if (beyond > 0) {
        const int32_t margin = static_cast<int32_t>(std::min(std::ceil(beyond), 15.0));
        if (margin > ((flags >> 16) & 0xF)) flags = (flags & ~kWidthBits) | (margin << 16);
    }
    if (drawn == 0) {
        if (partBox != 0 || (aoMemberFlags() & 0x20) != 0) flags |= kNothing;
        else return kv::fail(-1);
    }
    double out[6];
    if (D == 3) {
        std::copy(box, box + 6, out);
    } else {
        out[0] = box2[0], out[1] = box2[1], out[3] = box2[2], out[4] = box2[3], out[2] = out[5] = 0;
    }
    if ((flags & kMembers) != 0 && restore.missingAtEnd() <= 0 && gboxSet) {
        const int dims = D == 2 ? 2 : 3;
        for (int k = 0; k < dims; ++k) out[k] = gbox[k], out[3 + k] = gbox[3 + k];
    }
    for (double& v : out) v = std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    if (out[0] > out[3] && (flags & kNothing) == 0) return kv::fail(-1);
    std::copy(out, out + 6, boxOut);
    kvview::noteBuildScaleFree(anyScale);
    // The member levels' flags (parts in more than one range among them)
    // join the element's; bits 16-20 stay the widest line's.
    *flagsOut = flags | (aoGetMemberTopFlags() & ~kWidthBits);
    return 0;
}

}  // extern "C"

extern "C" int32_t aoElemDisplayHook(int32_t i, int32_t owner, int32_t key, double* raw, int32_t rawCap, double* recs,
                                     int32_t recsCap, double* proj, int32_t projCap, float* box, int32_t* flags)
{
    double b[6];
    for (int k = 0; k < 6; ++k) b[k] = box[k];
    const int32_t r = aoElemDisplay(i, owner, key, raw, rawCap, recs, recsCap, proj, projCap, b, flags);
    if (r == 0)
        for (int k = 0; k < 6; ++k) box[k] = static_cast<float>(b[k]);
    return r;
}
