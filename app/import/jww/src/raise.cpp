// Raising and tilting a layer's figures in place.
//
// Invariants
//  - A layer is changed only once its frames are known to be sound: a
//    degenerate raise line or a singular frame leaves every figure as it
//    was (a singular frame would write NaN coordinates).
//  - A figure or piece that cannot be read, expanded or written back is left
//    as it was; the walk goes on with the next.
#include "jww/raise.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/transform.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "importfig/heights.h"
#include "layers/model.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kPieceWords = 300000;
constexpr int32_t kBatch = 100;
constexpr double kAngleSlack = 1e-9;

ObliqueFigureSet gOblique{};

int32_t figureOf(int32_t entry)
{
    int32_t figure = 0;
    const int32_t saved = azerr;
    b4FirstRelated(entry, 5, &figure);
    azerr = saved;
    return figure > 0 && m_a4vc(figure) != 0 ? figure : 0;
}

// Reads the figure piece by piece; each piece that reads and is not empty
// goes through change (false: leave it) and is written back where it came.
template <class Change>
void rewritePieces(int32_t figure, double* buffer, Change&& change)
{
    int32_t cursor = 0;
    do {
        const int32_t kept = cursor;
        int32_t length = 0;
        const int32_t saved = azerr;
        const int32_t r = a7ReadFigure(figure, buffer, kPieceWords, &length, &cursor);
        azerr = saved;
        if (r != 0) return;
        double* out = buffer;
        int32_t words = length;
        if (length > 0 && change(&out, &words)) {
            int32_t id = figure, position = kept;
            a7WriteFigure(&id, out, words, &position);
            azerr = saved;
        }
    } while (cursor != 0);
}

void identity(double* frame) { m_a6tmi3(frame); }

}  // namespace

extern "C" {

ObliqueFigureSet* bjObliqueSet(void) { return &gOblique; }

int32_t bjObliqueAdd(int32_t figure)
{
    if (gOblique.record == 0 || m_a4vc(gOblique.record) == 0) {
        int32_t record = 0;
        if (m_a4cwk(&record) != 0 || record == 0) return 1;
        gOblique = {record, 0};
    }
    if (m_a4pd(gOblique.record, gOblique.count + 1, figure) != 0) return 1;
    ++gOblique.count;
    return 0;
}

void bjObliqueDelete(void)
{
    if (gOblique.record != 0 && m_a4vc(gOblique.record) != 0) m_a4finf(gOblique.record);
    gOblique = {};
}

int32_t bjltrt(const double* raiseLine, const double* b, const double* t, int32_t cell)
{
    kv::WorkLevel level("bjltrt");
    double eps = 0;
    m_a6z7eg(&eps);
    double d[3] = {raiseLine[3] - raiseLine[0], raiseLine[4] - raiseLine[1], raiseLine[5] - raiseLine[2]};
    if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < eps * eps || m_a6vnrm3(d, d) != 0) return 1;

    const double up[3] = {0, 0, 1};
    double fb[12] = {b[0], b[1], b[2], d[0], d[1], d[2], 0, 0, 1};
    m_a6vep3(d, up, fb + 9);
    double inverse[12];
    if (m_a6tim3(fb, inverse) != 0) return 1;
    double ft[12];
    identity(ft);
    std::copy(t, t + 3, ft);
    double r[12];
    const int32_t saved = azerr;
    azerr = 0;
    m_a6tcm3(ft, inverse, r);
    const bool bad = azerr != 0 || !std::all_of(r, r + 12, [](double v) { return std::isfinite(v); });
    azerr = saved;
    if (bad) return 1;

    double* buffer = nullptr;
    if (m_adgwbd(kPieceWords, &buffer) != 0) return azerr = saved, 1;

    int32_t ids[kBatch], n = 0, cursor = 0;
    do {
        m_a4sfh(cell, 4, ids, kBatch, 1, &n, &cursor);
        n = std::clamp(n, 0, kBatch);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t figure = figureOf(ids[i]);
            if (figure == 0) continue;
            rewritePieces(figure, buffer, [&](double** s, int32_t* words) {
                a7TransformMatrix(r, *s, *words, *s);
                return true;
            });
        }
    } while (cursor != 0 && n > 0);
    azerr = saved;
    return 0;
}

int32_t bjltrt2(const double* raiseLine, const double* obliqueLine, int32_t cell)
{
    kv::WorkLevel level("bjltrt2");
    const double* p1 = raiseLine;
    const double* s1 = obliqueLine;
    const double axis[3] = {raiseLine[3] - p1[0], raiseLine[4] - p1[1], raiseLine[5] - p1[2]};
    const double slope[3] = {obliqueLine[3] - s1[0], obliqueLine[4] - s1[1], obliqueLine[5] - s1[2]};
    double n[3];
    m_a6vep3(axis, slope, n);
    if (m_a6vnrm3(n, n) != 0) return 0;

    // The angle at S1 from the upward vertical to S2, oriented about the axis.
    const double up[3] = {0, 0, 1000};
    const double la = std::sqrt(slope[0] * slope[0] + slope[1] * slope[1] + slope[2] * slope[2]);
    const double c = std::clamp(slope[2] * 1000 / (1000 * la), -1.0, 1.0);
    double theta = std::acos(c);
    double turn[3];
    m_a6vep3(up, slope, turn);
    if (turn[0] * axis[0] + turn[1] * axis[1] + turn[2] * axis[2] < 0) theta = 2 * kPi - theta;
    // The bounds are open: a line at 45 degrees must not flip with the last
    // bit of the arc cosine.
    const auto inside = [&](double a, double b) { return theta > a + kAngleSlack && theta < b - kAngleSlack; };
    if (inside(kPi / 4, 3 * kPi / 4) || inside(5 * kPi / 4, 7 * kPi / 4)) theta -= kPi / 2;
    const double phi = -theta;
    if (std::fabs(std::cos(phi)) < 0.001) return 0;

    // G is the frame turned by phi about the raise line: in its local
    // coordinates points turn by -phi, which brings the drawing's vertical
    // onto the oblique line.
    double rotation[12], g[12];
    m_a6bgrm(raiseLine, -phi, rotation);
    const int32_t saved = azerr;
    azerr = 0;
    m_a6tmt3(rotation, g);
    double tilted[3];
    for (int32_t k = 0; k < 3; ++k) tilted[k] = n[0] * rotation[k] + n[1] * rotation[3 + k] + n[2] * rotation[6 + k];

    double shift[12], stretch[12], back[12], q1[12], q2[12], q[12];
    identity(shift);
    shift[2] = s1[2];
    identity(stretch);
    stretch[11] = 1 / std::cos(phi);
    m_a6tim3(shift, back);
    m_a6tcm3(shift, stretch, q1);
    m_a6tcm3(q1, g, q2);
    m_a6tcm3(q2, back, q);
    const bool bad = azerr != 0 || !std::all_of(q, q + 12, [](double v) { return std::isfinite(v); });
    azerr = saved;
    if (bad) return 1;
    const double plane[6] = {s1[0], s1[1], s1[2], tilted[0], tilted[1], tilted[2]};

    double *in = nullptr, *out = nullptr;
    if (m_adgwbd(kPieceWords, &in) != 0 || m_adgwbd(kPieceWords, &out) != 0) return azerr = saved, 1;
    int32_t* flagged = nullptr;
    const ObliqueFigureSet set = gOblique;
    const bool withSet = set.record != 0 && set.count > 0 && m_a4vc(set.record) != 0;
    if (withSet) {
        if (m_adgwbl(set.count + 1, &flagged) != 0) return azerr = saved, 1;
        int32_t got = 0;
        m_a4gdn(set.record, 1, set.count, flagged, &got);
        std::fill(flagged + std::max(got, 0), flagged + set.count, 0);
    }

    int32_t ids[kBatch], kept = 0, cursor = 0;
    do {
        if (b0LayerFigsAtOrAbove(cell, s1[2], ids, kBatch, &kept, &cursor) != 0) break;
        kept = std::clamp(kept, 0, kBatch);
        for (int32_t i = 0; i < kept; ++i) {
            const int32_t figure = figureOf(ids[i]);
            if (figure == 0) continue;
            const bool slant = withSet && std::find(flagged, flagged + set.count, figure) != flagged + set.count;
            rewritePieces(figure, in, [&](double** s, int32_t* words) {
                int32_t written = 0;
                if (agExpand(*s, *words, out, kPieceWords, &written) != 0 || written < 1) return false;
                a7TransformMatrix(q, out, written, out);
                if (slant) a8j2slant(plane, out, written);
                *s = out;
                *words = written;
                return true;
            });
        }
    } while (cursor != 0);
    azerr = saved;
    return 0;
}

}  // extern "C"
