// Commands 70 and 85: a hatching of the hatch panel's settings over a
// picked closed figure or an entered polygon. A closed curve is wrapped as
// a face first (in 3D with its normal); the element is line-pattern (130),
// numbered-pattern (136) or user hatching (134), and the hatch entries must
// accept it, else the user gives another boundary.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "curvegen.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "figgen/annotate.h"
#include "figgen/figgen.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figset/hatching.h"
#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "genframe.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::intPair;
using kv::db::makeHeader;
using kv::figgen::hooks;

// Builds one hatch element: header, id word, boundary, start point, direction and scale, with the
// pattern's own lines at the end when it has any. The boundary comes from a picked figure or from
// the polygon generator, according to gPickMode, and is gathered in a work area before the element
// is put together in the caller's buffer. The panel state decides between pattern and user
// hatching, and is read again after each input because the panel can switch meanwhile. A boundary
// that hatchAccept refuses sends control back to the input.
constexpr int32_t kArea = 300000;
constexpr int32_t kHatchPanel = 52;
// Guidance: pick a closed figure; the pick found none, pick another.
constexpr int32_t kPickGuide = 85, kNoneFoundGuide = 89;

// Stays as set between commands; 1 means picking a figure, anything else entering a polygon.
int32_t gPickMode = 0;

// Kinds that are bare curves and must be wrapped as a face before they can serve as a boundary.
bool curveKind(int32_t k) { return (k >= 8 && k <= 23) || k == 124; }

// The user panel takes fewer kinds than the pattern panel: 65, 27, 28, 40, 104 and 124 pass only
// when it is not shown.
bool hatchable(int32_t k, bool userPanel)
{
    switch (k) {
    case 8: case 9: case 10: case 12: case 17: case 19: case 23: case 25: case 26:
        return true;
    case 65: case 27: case 28: case 40: case 104: case 124:
        return !userPanel;
    default:
        return false;
    }
}

// Packs the bits of two 32-bit floats into one word of the element. memcpy keeps the bit patterns;
// a cast to int32_t would turn 0.5 into 0.
double floatPairWord(const float* pair)
{
    int32_t a = 0, b = 0;
    std::memcpy(&a, &pair[0], 4);
    std::memcpy(&b, &pair[1], 4);
    return intPair(a, b);
}

}  // namespace

void apHatchSetPickMode(int32_t mode) { gPickMode = mode; }

int32_t m_aphatch(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    kv::WorkLevel level("m_aphatch");
    const bool userPanel = HatchPanelState.userPanelShown != 0;
    const HatchPatternTable* table = apHatchTableCurrent();
    const int32_t patterns = table ? int32_t(table->patterns.size()) : 0;
    // Common way out on errors: closes whichever panel is shown now, redraws the source elements
    // and empties their list, so nothing is left marked for a hatch that was not made.
    const auto failed = [&](int32_t status) {
        hooks().hatchPanelClose(HatchPanelState.userPanelShown != 0 ? 1 : 0);
        *words = 0;
        for (int32_t i = SourceElementList.count - 1; i >= 0; --i) hooks().redraw(SourceElementList.numbers[i]);
        SourceElementList.count = 0;
        return m_azerr(status);
    };
    // Way out when the user stops: no error is raised, and *words is still 0.
    const auto ended = [&] {
        hooks().hatchPanelClose(HatchPanelState.userPanelShown != 0 ? 1 : 0);
        return 0;
    };
    if (!userPanel && patterns == 0) return failed(2);
    // The region is asked for on the guidance line while the generator waits.
    struct Guidance {
        ~Guidance() { hooks().guideClear(); }
    } guidance;
    hooks().hatchPanelOpen();
    double* area = nullptr;
    double* outline = nullptr;
    if (m_adgwbd(kArea, &area) != 0 || m_adgwbd(kArea, &outline) != 0) return failed(4);
    const int32_t dims = dimsNow();
    // Only a first lower bound; the full size is tested once the boundary is known.
    if (capacity < (dims == 3 ? 4 : 1)) return failed(1);
    double t = 0;
    m_a6z7eg(&t);
    const double t2 = t * t;

    if (gPickMode == 1) hooks().guideSet(kPickGuide);
    for (;;) {
        // The boundary: a face, surface or solid at `boundary`, bl words.
        double* boundary = area + 1;
        // The figure is read from area + 1 on, so a face header can later go into area[0] without
        // moving the curve.
        int32_t bl = 0;
        if (gPickMode == 1) {
            double p[3] = {};
            int32_t key = 0, count = 0;
            const int32_t st = hooks().pick(source, event, p, &key, 1, &count);
            if (st != 0) return failed(st);
            hooks().escapeAsCancel(*source, event);
            const int32_t e = *event;
            if (e == 999 || e == 3 || e == 9) return ended();
            if (e == -1) continue;
            if (*source == kHatchPanel || *source == -kHatchPanel) {
                // A nonzero answer from the panel ends the call and leaves source and event to the
                // caller; zero means the pick goes on.
                if (hooks().hatchPanelInput(source, event) != 0) return 0;
                continue;
            }
            // View windows come as negative sources, so only a press in a view counts as a pick.
            if (e != 1 || *source >= 0) continue;
            // A press in a view that finds no closed figure says so.
            const auto none = [] { hooks().guideSet(kNoneFoundGuide); };
            if (count < 1) {
                none();
                continue;
            }
            int32_t saved = 0, length = 0;
            a7GetAttrMode(&saved);
            a7SetAttrMode(1);
            const int32_t rd = hooks().readFigure(key, area + 1, kArea - 8, &length);
            // Put back before the result is tested, so a failed read does not leave the attribute
            // mode changed.
            a7SetAttrMode(saved);
            if (rd != 0 || length < 1 || length > kArea - 8) return failed(1);
            const int32_t code = headerCode32(area + 1);
            // 2D codes lie 10000 above the 3D ones: 10026 and 26 are both kind 26 here.
            const int32_t k = code > 10000 ? code - 10000 : code;
            if (!hatchable(k, HatchPanelState.userPanelShown != 0)) {
                none();
                continue;
            }
            // The header's count leaves out the header word, hence the + 1; the result is held to
            // what was really read.
            bl = int32_t(std::min<int64_t>(int64_t{headerCount(area + 1)} + 1, length));
            if (curveKind(k)) {
                double n[3] = {};
                // Also serves as the test that the curve can bound a face, so it runs in 2D too,
                // where the normal itself is not stored.
                if (appnr(area + 1, bl, n) != 0) {
                    none();
                    continue;
                }
                if (dims == 3) {
                    // A curve of 8 words gives the header in area[0], the curve in area[1] to
                    // area[8] and the normal in area[9] to area[11]: bl becomes 12 and the
                    // header's count is 11.
                    area[0] = makeHeader(25, bl + 3);
                    copy3(n, area + 1 + bl);
                    bl += 4;
                } else {
                    area[0] = makeHeader(10026, bl);
                    bl += 1;
                }
                boundary = area;
            }
            if (apSourceAdd(key) != 0) return failed(1);
        } else {
            ApGenCall c{};
            c.number = 21;
            c.source = source;
            c.code = event;
            c.buffer = area + 1;
            // Eight words less than the area, as for a picked figure, because writing starts one
            // word in.
            c.capacity = kArea - 8;
            c.words = &bl;
            const int32_t st = apFigGenServices().appln(&c);
            if (st != 0) return failed(st);
            const int32_t e = *event;
            if (e == 999 || e == 3 || e == 9 || e == -1) return ended();
            // These events bring no polygon, so the generator is called again.
            if (e == 10 || e == 17) continue;
            if ((*source == kHatchPanel || *source == -kHatchPanel)) {
                hooks().hatchPanelInput(source, event);
                return 0;
            }
            if (bl <= 0) return ended();
        }
        const int32_t window = kv::figgen::inputWindow(*source);
        double first[3] = {}, second[3] = {}, dir[3] = {1, 0, 0};
        // On failure first stays at zero and the direction falls back to X, so a hatch can still
        // be made.
        const bool haveOutline = hooks().outlineVertices(boundary, bl, dims, first, second) == 0;
        const auto alongOutline = [&] {
            sub3(second, first, dir);
            // Two equal vertices give no direction, and the X axis is used.
            if (!unit3(dir)) dir[0] = 1, dir[1] = dir[2] = 0;
        };
        double plane[12];
        kv::figgen::workPlaneOf(window, plane);
        // In 3D the last three words of the boundary are taken as its normal; for a wrapped curve
        // they are the ones appended above.
        const double* normal = boundary + bl - 3;
        int32_t total = 0;
        // The panel may have been switched to the other variant meanwhile.
        if (HatchPanelState.userPanelShown == 0) {
            const double* pattern = HatchSettings.patternBuffer.data();
            const bool lines = kv::db::lowInt(pattern) == 0;
            const int32_t l = lines ? std::max(HatchSettings.lineWords, 0) : 0;
            // Header and id word, boundary, point and direction, scale word, pattern lines. In 3D
            // with bl = 12 and 5 line words that is 2 + 12 + 6 + 1 + 5 = 26.
            total = 2 + bl + 2 * dims + 1 + l;
            if (total > capacity) return failed(1);
            if (dims == 3) {
                bool matched = false;
                for (int a = 0; a < 3 && !matched; ++a) {
                    const double* axis = plane + 3 + 3 * a;
                    bool all = true;
                    // Comparing squares lets a normal that points against the axis match too: (0,
                    // 0, -1) matches Z, and the hatch then runs along X.
                    for (int i = 0; i < 3; ++i) all = all && normal[i] * normal[i] - axis[i] * axis[i] < t2;
                    if (!all) continue;
                    // Along X: the Y axis; along Y: Z; along Z: X.
                    copy3(plane + 3 + 3 * ((a + 1) % 3), dir);
                    matched = true;
                }
                if (!matched && haveOutline) alongOutline();
            }
            double* o = buffer;
            o[0] = makeHeader(codeFor(lines ? 130 : 136, dims), total - 1);
            // The index counts from 0 in the settings and from 1 in the element.
            o[1] = intPair(HatchSettings.patternIndex + 1, HatchSettings.unitMode);
            std::copy(boundary, boundary + bl, o + 2);
            putPoint(o, 2 + bl, first, dims);
            if (dims == 3) {
                copy3(dir, o + 2 + bl + 3);
            } else {
                o[2 + bl + 2] = 1.0;
                o[2 + bl + 3] = 0.0;
            }
            const float* scale = apHatchPatternScale(HatchSettings.patternIndex);
            const float one[2] = {1.0f, 1.0f};
            o[2 + bl + 2 * dims] = floatPairWord(scale ? scale : one);
            // Word 0 of the pattern buffer only tells the pattern type, so the copy starts at word
            // 1.
            for (int32_t i = 0; i < l; ++i) o[3 + bl + 2 * dims + i] = pattern[1 + i];
        } else {
            if (HatchPanelState.userHatchId == 0) {
                hooks().showError("m_aphatch", 21016, azerr);
                *event = -1;
                return m_azerr(3);
            }
            // Two words in front, the boundary, point, direction and one scale word: 2 + 3 + 3 + 1
            // = 9 extra in 3D and 2 + 2 + 2 + 1 = 7 in 2D.
            total = bl + (dims == 3 ? 9 : 7);
            if (total > capacity) return failed(1);
            if (dims == 3) {
                bool matched = false;
                for (int a = 0; a < 4 && !matched; ++a) {
                    const double* v = plane + 3 * a;
                    if (v[0] * v[0] != normal[0] * normal[0] || v[1] * v[1] != normal[1] * normal[1] ||
                        v[2] * v[2] != normal[2] * normal[2])
                        continue;
                    copy3(v[0] == 0 ? plane + 3 : plane + 6, dir);
                    matched = true;
                }
                if (!matched && haveOutline) alongOutline();
            }
            double* o = buffer;
            o[0] = makeHeader(codeFor(134, dims), total - 1);
            o[1] = intPair(HatchPanelState.userHatchId, 0);
            std::copy(boundary, boundary + bl, o + 2);
            if (dims == 3) {
                copy3(first, o + 2 + bl);
                copy3(dir, o + 5 + bl);
            } else {
                // In a wrapped 2D curve words 0 and 1 are the face and curve headers, so these are
                // the first two words of the curve's data. A shorter boundary gives 0.
                o[2 + bl] = bl > 2 ? boundary[2] : 0;
                o[3 + bl] = bl > 3 ? boundary[3] : 0;
                o[4 + bl] = 1.0;
                o[5 + bl] = 0.0;
            }
            const double s = UserHatchList.userHatchScale;
            // A scale of 0 counts as not set.
            o[total - 1] = s != 0 ? s : 1.0;
        }
        *words = total;
        // A refused element is dropped by setting *words back to 0, and the user is asked for
        // another boundary.
        if (hooks().hatchAccept(buffer) != 0) {
            *words = 0;
            continue;
        }
        return 0;
    }
}
