// A figure or one element compiled into the display list open for a target
// of the display target list: delivered member by member, expanded, placed,
// projected for 2D views, boxed and played by the renderer.
//
// Invariants
//  - Every option and switch changed here is put back on every way out.
//  - The box handed out is never wider than the float range.
#include "view/listbuild.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/readsettings.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/render.h"
#include "graphics/viewexpand.h"
#include "graphics/viewproject.h"
#include "hatchmode.h"
#include "hlwaz/status.h"
#include "view/boxes.h"
#include "view/dispoptions.h"
#include "view/geometry.h"
#include "view/members.h"
#include "view/table.h"
#include "view/targets.h"
#include "view/viewkind.h"
#include "window/tables.h"

namespace {

using kv::view::table;

// Upper limit for the width widest() reports: a WidestLine of 40 comes out as 16.
constexpr float kMaxWidth = 16.0f;

// A copy of one window's settings, taken once before the member loop. Without a slot for the
// window the defaults below stand: a 3D view of kind 3 at scale 1.
struct WinData {
    int32_t w = 0;
    int32_t V = 3;     // view option 1: 2 a 2D view
    int32_t K = 3;     // kind, 4 counted as 3
    int32_t rawKind = 0;
    int32_t projection = 1;
    int32_t depthMode = 1;
    double scale = 1;
    double frame[12] = {};
    double d = 0;
    DepthRange range{};
};

WinData winData(int32_t w)
{
    WinData x;
    x.w = w;
    const int s = kv::view::slotOf(w);
    if (s < 0) return x;
    const auto& t = table();
    x.V = t.viewOptions[s][kv::view::kOptDisplay];
    // Settings are normalised here: projection becomes 1 unless it is 2, depth mode 0 becomes 1,
    // and further down a scale of zero or less becomes 1.
    x.projection = t.viewOptions[s][kv::view::kOptProjection] == 2 ? 2 : 1;
    x.depthMode = t.viewOptions[s][kv::view::kOptDepthMode] != 0 ? t.viewOptions[s][kv::view::kOptDepthMode] : 1;
    x.rawKind = t.kind[s];
    x.K = x.rawKind == 4 ? 3 : x.rawKind;
    x.scale = t.viewScale[s] > 0 ? t.viewScale[s] : 1.0;
    std::copy(t.viewFrame[s].begin(), t.viewFrame[s].end(), x.frame);
    x.d = t.perspDistance[s];
    x.range = {t.depthRange[s][0], t.depthRange[s][1]};
    return x;
}

// Projects n words of in into the 2D view of w (out), widening box2 (min x,
// y, max x, y). A range that holds nothing takes every depth.
int32_t project(const WinData& x, const double* in, int32_t n, double* out, int32_t cap, int32_t* written,
                double* box2)
{
    const ViewOptions o{x.projection, 0, x.depthMode, 0};
    // The ignore flag is global, so it is raised only around this one call and put back before
    // returning, on failure too. Ranges such as {0, 0} or {5, 2} raise it.
    const int32_t savedIgnore = aeIgnoreDepthRange;
    if (!(x.range.upper > x.range.lower)) aeIgnoreDepthRange = 1;
    const int32_t r = aegpBox(x.frame, x.d, &x.range, &o, x.scale, in, n, out, cap, written, box2);
    aeIgnoreDepthRange = savedIgnore;
    return r;
}

void widen6(double* box, const double* rec)
{
    // A record whose min x lies above its max x counts as empty and must not enter the union.
    if (rec[0] > rec[3]) return;
    for (int k = 0; k < 3; ++k) {
        box[k] = std::min(box[k], rec[k]);
        box[3 + k] = std::max(box[3 + k], rec[3 + k]);
    }
}

// Converting a double beyond the float range is undefined, so the value is clamped first: 1e300
// becomes FLT_MAX.
float clampF(double v) { return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX))); }

void emptyBox(double* box)
{
    // Minima start at the top and maxima at the bottom, so the first record taken in sets both.
    for (int k = 0; k < 3; ++k) box[k] = DBL_MAX, box[3 + k] = -DBL_MAX;
}

// Saves the options the compile sets and puts them back.
class OptionScope {
public:
    OptionScope(std::initializer_list<int32_t> ints) : ints_(ints)
    {
        // saved_[k] holds the old value of ints_[k]; the destructor relies on this shared order.
        for (const int32_t o : ints_) {
            int32_t v = 0;
            agGetIntOption(o, &v);
            saved_.push_back(v);
        }
    }
    ~OptionScope()
    {
        for (size_t k = 0; k < ints_.size(); ++k) agSetIntOption(ints_[k], saved_[k]);
    }
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;

private:
    std::vector<int32_t> ints_, saved_;
};

int32_t widest()
{
    // The cast drops the fraction: 2.7 gives 2, and 0.5 gives 0, which the caller treats as no
    // width to report.
    const float w = std::min(ajState()->WidestLine, kMaxWidth);
    return w > 0 ? static_cast<int32_t>(w) : 0;
}

int32_t gTargetIndex = 0;

}  // namespace

extern "C" {

// exp takes the expanded and placed words; del takes the delivered piece and later the projected
// one. Failures of the steps are told apart by their last two digits: expansion r * 1000 + 12,
// projection 14, playing 15, with 9999 from the renderer passed on unchanged.
int32_t aoFigCompile(int32_t i, const double* source, int32_t nWords, double* exp, int32_t expCap, double* del,
                     int32_t delCap, float* box, int32_t* flags)
{
    *flags = 0;
    const DispTargetList& list = *aoDispTargets();
    if (i < 1 || i > list.last) return kv::fail(16);
    if (source == nullptr || nWords <= 0) return kv::fail(-1);
    const WinData x = winData(list.t[i].window);
    OptionScope options{6, 26};
    kvview::HatchModeScope hatchMode(x.V == 3 || x.K != 3);
    agSetIntOption(6, 1);
    agSetIntOption(26, 1);
    const int32_t savedTarget = gTargetIndex;
    gTargetIndex = i;
    const bool flat = x.K == 3 && x.V == 2;  // boxed in 2D only
    double box3[6], box2[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    emptyBox(box3);
    float gbox[6] = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
    bool gboxSet = false, played = false;
    // Cleared before the loop, so that widest() at the end does not report a width left by an
    // earlier compile.
    ajState()->WidestLine = 0;
    int32_t state = 0, result = 0;
    int32_t guard = 0;
    do {
        int32_t place = 0, keyOut = 0, recOut = 0, vf = 0, n = 0;
        int32_t r = aogppzz(0, source, nWords, x.w + 10000, &place, &keyOut, &recOut, &vf, del, delCap, &n, &state);
        if (r != 0) {
            result = r;
            break;
        }
        // In a do-while, continue still goes through the loop condition, so an empty piece neither
        // ends the delivery nor escapes the guard count.
        if (n <= 0) continue;
        int32_t m = 0;
        r = agExpand(del, n, exp, expCap, &m);
        if (r != 0) {
            result = r * 1000 + 12;
            break;
        }
        if (place != 0 && aoGetUnplacedMemberMark() == 0) {
            double frame[12] = {};
            aoGetMemberPlaceFrame(frame);
            r = aotr(frame, exp, expCap, &m);
            if (r != 0) {
                result = r;
                break;
            }
        }
        // Measured after placement but before projection, so box3 is in the coordinates of the
        // placed figure.
        if (!flat && m > 0) {
            double rec[8];
            if (aggboxInit(exp, m, rec) == 0) widen6(box3, rec + 1);
        }
        const double* playIn = exp;
        int32_t playN = m;
        if (x.V == 2 && x.rawKind != 1) {
            int32_t p = 0;
            // del can be overwritten here because its words have already been expanded into exp;
            // the next round fills it afresh.
            r = project(x, exp, m, del, delCap, &p, box2);
            if (r != 0) {
                result = r * 1000 + 14;
                break;
            }
            playIn = del;
            playN = p;
        } else if (x.V == 2 && m > 0) {
            aeWidenBox2(exp, m, box2);
        }
        if (playN <= 0) continue;
        int32_t f = 0;
        r = ajdcrt(playIn, playN, &f);
        if (r != 0) {
            result = r == 9999 ? 9999 : r * 1000 + 15;
            break;
        }
        played = true;
        if ((f & (0x2 | 0x10 | 0x20)) != 0) {
            float b[6] = {};
            int32_t gf = 0;
            // b is packed by dimension: in 2D the maxima start at b[2], in 3D at b[3]. gbox keeps
            // its maxima at index 3 in both cases.
            aoGBox(i, x.V == 2 ? 2 : 3, playIn, playN, b, &gf);
            const int dims = x.V == 2 ? 2 : 3;
            const float* lo = b;
            const float* hi = b + dims;
            if (lo[0] <= hi[0]) {
                for (int k = 0; k < dims; ++k) {
                    gbox[k] = std::min(gbox[k], lo[k]);
                    gbox[3 + k] = std::max(gbox[3 + k], hi[k]);
                }
                gboxSet = true;
            }
        }
        *flags |= f;
    } while (state != 0 && ++guard < 10000000);
    // The breaks above land here as well, so the target index is put back before the result is
    // looked at.
    gTargetIndex = savedTarget;
    if (result != 0) return kv::fail(result);

    for (int k = 0; k < 6; ++k) box[k] = 0;
    if (x.V == 3 || !flat) {
        double b[6];
        if (x.V == 2) {
            // The four 2D values are spread over the six-value layout with z zero: {1, 2, 5, 6}
            // becomes {1, 2, 0, 5, 6, 0}.
            b[0] = box2[0], b[1] = box2[1], b[3] = box2[2], b[4] = box2[3], b[2] = b[5] = 0;
        } else {
            std::copy(box3, box3 + 6, b);
        }
        // The flag is tested on the union of all pieces: once one piece has reported 0x20, the
        // extents gathered for 0x2 and 0x10 widen the box too.
        if (gboxSet && (*flags & 0x20) != 0) {
            const int dims = x.V == 2 ? 2 : 3;
            for (int k = 0; k < dims; ++k) {
                b[k] = std::min(b[k], static_cast<double>(gbox[k]));
                b[3 + k] = std::max(b[3 + k], static_cast<double>(gbox[3 + k]));
            }
        }
        for (int k = 0; k < 6; ++k) box[k] = clampF(b[k]);
    } else {
        // A flat window takes the projected box alone, without gbox; z stays at the zeros written
        // above.
        box[0] = clampF(box2[0]), box[1] = clampF(box2[1]), box[3] = clampF(box2[2]), box[4] = clampF(box2[3]);
    }
    if (!played) return kv::fail(-1);
    const int32_t wbits = widest();
    // The whole-number width replaces the upper half of the flags: 0x22 with width 3 becomes
    // 0x30022.
    if (wbits > 0) *flags = (*flags & 0xFFFF) | (wbits << 16);
    return 0;
}

}  // extern "C"
