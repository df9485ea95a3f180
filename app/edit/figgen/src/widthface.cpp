// Command 26: faces given a width along picked line figures, one pending
// figure a call, the last picked first.
#include <cmath>

#include "curvegen.h"
#include "db/stream.h"
#include "edit/create.h"
#include "figgen/annotate.h"
#include "figgen/figgen.h"
#include "figgen/hooks.h"
#include "figgen/params.h"
#include "figgen/solids.h"
#include "genframe.h"
#include "graphics/paths.h"
#include "hlwaz/status.h"

namespace {

using namespace kv::figgen::curves;
using kv::db::makeHeader;

// Builds a face element from a picked line figure: header, the figure, a unit vector across its
// start, and two widths. Keys are picked when none are pending, and then one is served a call
// until the list is used up. Keys whose geometry or start direction cannot be used are passed
// over.
constexpr int32_t kWidth1 = 22;
constexpr int32_t kWidth2 = 23;

}  // namespace

int32_t apGenWidthFace(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words,
                       int32_t* pending, int32_t pendingCapacity, int32_t* pendingCount)
{
    *words = 0;
    const int32_t keys[] = {kWidth1, kWidth2};
    kv::figgen::GenFrame frame(keys, 2);
    const double eps2 = kv::figgen::epsSquared();
    if (*pendingCount <= 0) {
        *pendingCount = 0;
        for (;;) {
            if (apgtid(2, source, event, pending, pendingCapacity, pendingCount) != 0) return m_azerr(2);
            if (*event == 999 || *event == 3 || *event == 9 || (*event == 1 && *source > 0)) return 0;
            if (*pendingCount > 0) break;
        }
    }
    const int32_t window = kv::figgen::inputWindow(*source);
    const double w1 = apParamValuesD[kWidth1], w2 = apParamValuesD[kWidth2];
    // Checked before a key is served, so that a refusal loses none.
    if ((w1 + w2) * (w1 + w2) < eps2) return m_azerr(3);
    const int32_t d = dimsNow();
    // Seven words cover the longest case: in space the element is the geometry plus six words.
    const int32_t room = capacity - 7;
    while (*pendingCount > 0) {
        const int32_t key = pending[--*pendingCount];
        if (room < 1) continue;
        int32_t n = 0, more = 0;
        if (kv::figgen::elemGeomShown(key, window, buffer + 1, room, &n, &more) != 0 || n <= 0 || n > room ||
            more != 0)
            continue;
        double start[3] = {}, t[3] = {};
        if (agrdGetS(buffer + 1, n, start, t) != 0) continue;
        double v[3] = {};
        // The vector lies in the plane at right angles to the start tangent. In two dimensions it
        // is a quarter turn to the left: tangent (1, 0) gives (0, 1).
        if (d == 3) {
            double plane[12];
            kv::figgen::workPlaneOf(window, plane);
            cross3(plane + 9, t, v);
        } else {
            v[0] = -t[1];
            v[1] = t[0];
        }
        const double len = std::sqrt(dot3(v, v));
        // Refuses a zero vector, as when the tangent runs along the plane's normal, and a NaN as
        // well, which a plain len <= 0 would let through.
        if (!(len > 0)) continue;
        for (int i = 0; i < d; ++i) buffer[1 + n + i] = v[i] / len;
        buffer[1 + n + d] = w1;
        buffer[2 + n + d] = w2;
        // The count covers geometry, vector and two widths: a segment of 7 words in space gives
        // count 12 and 13 words in all.
        buffer[0] = makeHeader(codeFor(107, d), n + d + 2);
        // Tested before the key is added and before *words is set, so a full source list yields no
        // element.
        if (SourceElementList.count >= kApSourceElements) return m_azerr(5);
        apSourceAdd(key);
        *words = n + d + 3;
        return 0;
    }
    return 0;
}

int32_t apwdsf(int32_t* source, int32_t* event, double* buffer, int32_t capacity, int32_t* words, int32_t* pending,
               int32_t pendingCapacity, int32_t* pendingCount)
{
    return apGenWidthFace(source, event, buffer, capacity, words, pending, pendingCapacity, pendingCount);
}
