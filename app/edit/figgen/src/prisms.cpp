// Commands 27-29: prisms, pyramids and frustums of a base figure taken or
// drawn through the parent input. The axis stands on the base's centre
// along its normal, turned to the viewer's side of the work plane; its
// height (and the frustum's cut height) comes from the table or from a
// point on the axis.
#include <cmath>
#include <vector>

#include "curvegen.h"
#include "db/stream.h"
#include "figgen/annotate.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/solids.h"
#include "genframe.h"
#include "graphics/expand.h"
#include "hlwa6/plane.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "solid/kinds.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::figgen::GenFrame;
using kv::figgen::Got;
using kv::figgen::hooks;

// Builds a solid record in the caller's buffer: the base from apipm at word 1, then an axis
// segment and, for a frustum, the cut height. generate() first gets the base, its centre from
// appcg and its normal from appnr, then runs a height step and, for frustums, a cut step. A step
// whose key is locked takes the table value and is skipped. Solid holds the state between events,
// and its write() must follow every change before the buffer is previewed or returned. appcg finds
// the centre by opening wrappers and expansions until it meets a circle-like or polyline element.
constexpr int32_t kHeightKey = 12;
constexpr int32_t kCutKey = 17;
constexpr int32_t kFixed = 3;

bool locked(int32_t key) { return apParamKeyStates[key] == kFixed; }

// The buffer layout is one header, n base words, a 7-word axis segment and, for a frustum, one
// word for the cut height. A 16-word base makes 24 words, or 25 as a frustum.
struct Solid {
    int32_t code;
    double* b;
    int32_t n = 0;  // words of the base
    double c[3] = {}, normal[3] = {};
    double height = 0, cut = 0;
    bool frustum() const { return code == 127; }
    int32_t total() const { return n + (frustum() ? 9 : 8); }
    // Reverses the base outline along with the normal, so that the two keep agreeing. The axis
    // words in the buffer are stale until write() runs.
    void flip()
    {
        for (double& v : normal) v = -v;
        a8rvce(b + 1, n, b + 1);
    }
    // Touches just the header and the words behind the base, so it can run again for each cursor
    // move. The axis runs from the centre to centre + height * normal.
    void write()
    {
        b[0] = makeHeader(code, total() - 1);
        double* a = b + 1 + n;
        a[0] = makeHeader(6, 6);
        copy3(c, a + 1);
        for (int i = 0; i < 3; ++i) a[4 + i] = c[i] + height * normal[i];
        if (frustum()) a[7] = cut;
    }
};

int32_t generate(int32_t code, int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    *words = 0;
    const bool frustum = code == 127;
    const int32_t keys[] = {kHeightKey, kCutKey};
    GenFrame frame(keys, frustum ? 2 : 1);
    if (FigDimMode != 3) {
        *event = -1;
        return m_azerr(6);
    }
    const int32_t fixed = frustum ? 9 : 8;
    if (capacity < fixed) return m_azerr(1);
    double eps2 = kv::figgen::epsSquared();
    Solid s{code, buffer};
    // The base.
    bool atOnce = false;
    for (;;) {
        int32_t n = 0;
        // The room offered leaves space for the header and the words behind the base, so write()
        // cannot run past capacity.
        if (const int32_t st = apipm(source, event, buffer + 1, capacity - fixed, &n); st != 0) return st;
        if (*event == 999) {
            // When another command ends the base input, the solid is still made if the table fixes
            // each height it needs.
            if (n > 0 && locked(kHeightKey) && (!frustum || locked(kCutKey))) {
                s.n = n;
                atOnce = true;
                break;
            }
            return 0;
        }
        if (*event == 3 || *event == 9 || (*event == 1 && *source > 0)) return 0;
        if (n > 0) {
            s.n = n;
            break;
        }
    }
    if (appcg(buffer + 1, s.n, s.c) != 0 || appnr(buffer + 1, s.n, s.normal) != 0) return m_azerr(2);
    if (!unit3(s.normal)) return m_azerr(2);
    double plane[12];
    kv::figgen::workPlaneOf(kv::figgen::inputWindow(*source), plane);
    // The base is turned to the positive side of the work plane before a height is asked for; a
    // point on the other side of the base may turn it back later.
    if (dot3(s.normal, plane + 9) < 0) s.flip();
    s.height = apParamValuesD[kHeightKey];
    s.cut = apParamValuesD[kCutKey];
    s.write();
    const auto finish = [&] {
        s.write();
        *words = s.total();
        return 0;
    };
    if (atOnce) return finish();
    // Runs before each wait, because flip() may have turned the normal since the last one.
    const auto onAxis = [&] {
        hooks().heightMode(3, s.c);
        hooks().heightPlane(s.c, s.normal);
    };
    // The height from a point on the axis, then the frustum's cut height.
    bool cutStep = locked(kHeightKey);
    if (cutStep && !frustum) return finish();
    for (;;) {
        if (cutStep && (!frustum || locked(kCutKey))) return finish();
        frame.guide(cutStep ? 196 : 195);
        onAxis();
        double p[3] = {};
        const Got got = frame.wait(source, event, p);
        if (got == Got::End) {
            if (*event == 10 && *source > 0) continue;
            return 0;
        }
        if (got == Got::Cancel) {
            // Cancel in the cut step goes back to the height step, unless the height is locked and
            // there is no step to go back to.
            if (!cutStep || locked(kHeightKey)) return 0;
            cutStep = false;
            continue;
        }
        if (got == Got::Table) {
            bool done = false;
            for (const int32_t key : frame.changed()) {
                if (key == kHeightKey) {
                    s.height = apParamValuesD[kHeightKey];
                    // In key state 2 the cut height follows the height at one unit less, so a
                    // height of 5 gives a cut of 4; otherwise the table value stands.
                    if (frustum) s.cut = apParamKeyStates[kCutKey] == 2 ? s.height - 1.0 : apParamValuesD[kCutKey];
                    if (!cutStep) {
                        *source = -1;
                        // Only a locked value ends the step; a value that is merely typed updates
                        // the preview.
                        if (locked(kHeightKey)) done = true;
                    }
                }
                if (key == kCutKey && frustum) {
                    s.cut = apParamValuesD[kCutKey];
                    if (cutStep) {
                        *source = -1;
                        if (locked(kCutKey)) done = true;
                    }
                }
            }
            s.write();
            if (done) {
                if (!frustum || cutStep) return finish();
                // The top of the loop finishes at once if the cut height is locked too.
                cutStep = true;
                continue;
            }
            frame.preview(buffer, s.total());
            continue;
        }
        if (got != Got::Point) return 0;
        double d[3];
        sub3(p, s.c, d);
        const double l2 = dot3(d, d);
        // A point on the centre gives neither a height nor a side, so it is ignored.
        if (l2 < eps2) continue;
        // A point on the far side turns the solid over, so the height or cut taken from it is a
        // positive distance.
        if (dot3(d, s.normal) < 0) s.flip();
        const double l = std::sqrt(l2);
        if (!cutStep) {
            s.height = l;
            apParamValuesD[kHeightKey] = l;
            hooks().paramKeyText(kHeightKey);
            if (frustum) s.cut = apParamKeyStates[kCutKey] == 2 ? l - 1.0 : apParamValuesD[kCutKey];
        } else {
            s.cut = l;
            apParamValuesD[kCutKey] = l;
            hooks().paramKeyText(kCutKey);
        }
        s.write();
        if (*event == 1) {
            if (!frustum || cutStep) return finish();
            cutStep = true;
            continue;
        }
        frame.preview(buffer, s.total());
    }
}

}  // namespace

// Returns 0 with the centre, 1 when the stream is malformed or has no usable element, 2 when
// m_a6pcg3 fails, and st * 1000 + 3 when an expansion fails with st. A face header with code 25
// before a closed polyline of 15 coordinates takes two steps: the header is skipped, then the
// centre is taken from 5 points.
int32_t appcg(const double* stream, int32_t count, double* centre)
{
    kv::WorkLevel level("appcg");
    double* work = nullptr;
    if (m_adgwbd(10000, &work) != 0) return 1;
    const double* e = stream;
    int32_t avail = count;
    int32_t used = 0;
    // The limit ends the search when expansions keep leading to further expansions.
    for (int step = 0; step < 64; ++step) {
        if (avail < 1) return 1;
        const int32_t code = headerCode32(e), n = headerCount(e);
        if (n + 1 > avail) return 1;
        // Wrapper codes: stepping over the header alone makes the first element inside the next
        // one examined.
        if (code == 25 || code == 65 || code == 26) {
            ++e;
            --avail;
            continue;
        }
        if (code == 124 || (code >= 27 && code <= 30) || (code >= 11 && code <= 23)) {
            // Through its drawable primitives; the expansions share 1000
            // words of the work area.
            int32_t w = 0;
            // e may point into an earlier expansion in the same work area, so each result goes
            // behind the previous ones instead of over its own input.
            const int32_t st = agExpand(e, n + 1, work + used, 1000 - used, &w);
            if (st != 0) return st * 1000 + 3;
            if (w <= 0) return 1;
            e = work + used;
            avail = w;
            used += w;
            continue;
        }
        if (code == 10 && n >= 6) {
            copy3(e + 4, centre);
            return 0;
        }
        if (code == 8 && n >= 3) {
            return m_a6pcg3(e + 1, n / 3, centre) == 0 ? 0 : 2;
        }
        return 1;
    }
    return 1;
}

int32_t apGenPrism(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return generate(125, source, event, buffer, capacity, words);
}

int32_t apGenPyramid(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return generate(126, source, event, buffer, capacity, words);
}

int32_t apGenFrustum(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words)
{
    return generate(127, source, event, buffer, capacity, words);
}

int32_t apprsm(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenPrism(s, e, b, c, w); }
int32_t appyrd(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenPyramid(s, e, b, c, w); }
int32_t apfrst(int32_t* s, int32_t* e, double* b, int32_t c, int32_t* w) { return apGenFrustum(s, e, b, c, w); }
