// What a face hides of circles and arcs, in a parallel pass: the curve is
// taken in the drawing plane at the depth of its centre, split where the
// occluder's plane cuts it, and what lies behind is clipped against the
// occluder's outline.
//
// Invariants
//  - Every arc piece written ends up in exactly one merged arc.
//  - A crossing within eps of a piece's end is moved onto that end, so no
//    sliver piece is made.
#include <algorithm>
#include <cmath>

#include "hlwa6/arc.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwad/worklevel.h"
#include "occlusion_internal.h"

namespace kv::solid::occlusion {
namespace {

// One header word and 14 values: the start, the end and the eight words from the centre on.
constexpr int32_t kArcWords = 15;

// Takes one curve against one occluder. run cuts the curve at the occluder's plane into at most
// three candidates, writes those in front whole and hands the others to clip, which writes the
// stretches outside the outline; merge then joins neighbours in place. The record and the output
// buffer belong to the caller. An object serves a single run, because w_ is not reset.
class ArcCut {
public:
    ArcCut(const double* rec, double* out, int32_t capacity) : rec_(rec), out_(out), capacity_(capacity)
    {
        // A code 10 record has one point before its centre; any other is read as an arc with two,
        // so the centre starts at word 4 or at word 7.
        circle_ = codeAt(rec) == 10;
        centre_ = rec + (circle_ ? 4 : 7);
    }
    int32_t run(const double* g, const double* gBox, const double* gPlane, int32_t* written, int32_t* changed);

private:
    // The drawing-plane piece (a6Arc2) written as an arc record at zc.
    int32_t writePiece(const double* piece);
    int32_t clip(const double* cand, const double* outline, int32_t n, const double* box, double* list);
    void merge();

    const double* rec_;
    double* out_;
    int64_t capacity_;
    bool circle_;
    const double* centre_;
    // Depth of the curve's centre; run sets it before the first writePiece.
    double zc_ = 0;
    int64_t w_ = 0;
    bool changed_ = false;
};

int32_t ArcCut::writePiece(const double* piece)
{
    if (w_ + kArcWords > capacity_) return kv::fail(1);
    double* o = out_ + w_;
    // A piece of a circle needs a new header, since the circle's own has another code and length;
    // an arc passes its header word on.
    o[0] = circle_ ? header(11, 14) : rec_[0];
    o[1] = piece[0], o[2] = piece[1], o[3] = zc_;
    o[4] = piece[2], o[5] = piece[3], o[6] = zc_;
    // From the centre on both layouts agree, so the same eight words are taken: 4 to 11 of a
    // circle, 7 to 14 of an arc.
    std::copy(centre_, centre_ + 8, o + 7);
    w_ += kArcWords;
    changed_ = true;
    return 0;
}

int32_t inOutline(const double* p, const double* outline, int32_t n, const double* box)
{
    // Starts as 1, the value clip keeps, so a test that fails without setting it leaves the
    // stretch visible instead of hiding it.
    int32_t where = 1;
    quiet([&] { return m_a6lcp2(p, outline, n, box, &where); });
    return where;
}

// Puts the crossings with the outline's edges and the candidate's two ends in order along the
// curve. No stretch between neighbours crosses the outline, so one test at its midpoint decides
// for the whole stretch. list must hold two points per edge and the two ends.
int32_t ArcCut::clip(const double* cand, const double* outline, int32_t n, const double* box, double* list)
{
    const double eps = kernelEps(), e2 = eps * eps;
    int32_t k = 0;
    auto snap = [&](double* p) {
        // merge compares ends with ==, so a crossing near an end has to take that end's very
        // coordinates.
        for (const double* end : {cand, cand + 2})
            if ((p[0] - end[0]) * (p[0] - end[0]) + (p[1] - end[1]) * (p[1] - end[1]) <= e2) p[0] = end[0], p[1] = end[1];
    };
    for (int32_t e = 0; e + 1 < n; ++e) {
        double pts[4];
        int32_t count = 0, kind = 0;
        if (const int32_t st = quiet([&] { return m_a6acr3(cand, outline + 2 * e, pts, &count, &kind); }); st != 0)
            return kv::fail(st);
        // No more than two points are taken per edge, which is what pts and list are sized for.
        for (int32_t i = 0; i < count && i < 2; ++i) {
            list[2 * k] = pts[2 * i], list[2 * k + 1] = pts[2 * i + 1];
            snap(list + 2 * k);
            ++k;
        }
    }
    const bool full = cand[0] == cand[2] && cand[1] == cand[3];
    auto tidy = [&] {
        quiet([&] { return m_a6psorta(cand, list, k); });
        // m_a6rpa2 takes the length in doubles and may lower it, so k is converted both ways.
        int32_t len = 2 * k;
        m_a6rpa2(list, &len);
        k = len / 2;
    };
    list[2 * k] = cand[0], list[2 * k + 1] = cand[1], ++k;
    // An open piece gets both ends before the sort. On a closed one they coincide, so the end is
    // added afterwards; otherwise the stretch back to the start would be lost. Start S with
    // crossings A and B gives the list S, A, B, S and so three pieces.
    if (!full) {
        list[2 * k] = cand[2], list[2 * k + 1] = cand[3], ++k;
        tidy();
    } else {
        tidy();
        double* last = list + 2 * (k - 1);
        if ((last[0] - cand[2]) * (last[0] - cand[2]) + (last[1] - cand[3]) * (last[1] - cand[3]) > e2) {
            list[2 * k] = cand[2], list[2 * k + 1] = cand[3], ++k;
        } else {
            last[0] = cand[2], last[1] = cand[3];
        }
    }
    // For a closed curve a single point means that no edge divides it. Its start then speaks for
    // all of it, and the original record is copied, so a circle stays a circle.
    if (k == 1) {
        if (inOutline(list, outline, n, box) != 1) return 0;
        const int64_t words = recordWords(rec_);
        if (w_ + words > capacity_) return kv::fail(1);
        std::copy(rec_, rec_ + words, out_ + w_);
        w_ += words;
        changed_ = true;
        return 0;
    }
    for (int32_t i = 0; i + 1 < k; ++i) {
        const double piece[7] = {list[2 * i], list[2 * i + 1], list[2 * i + 2], list[2 * i + 3], cand[4], cand[5], cand[6]};
        double mid[2];
        // A stretch for which no midpoint can be found is left out and is not an error.
        if (quiet([&] { return m_a6amp(piece, mid); }) != 0) continue;
        if (inOutline(mid, outline, n, box) == 1)
            if (const int32_t st = writePiece(piece); st != 0) return st;
    }
    return 0;
}

// Pieces that continue one another become one arc: each base absorbs every
// piece whose start is its end or whose end is its start, until none is
// left; every piece ends in exactly one base.
void ArcCut::merge()
{
    const int32_t m = static_cast<int32_t>(w_ / kArcWords);
    // The loops below step by a fixed 15 words, so another kind of record ends the merge with the
    // output unchanged.
    for (int32_t i = 0; i < m; ++i)
        if (codeAt(out_ + i * kArcWords) != 11 || countAt(out_ + i * kArcWords) != 14) return;
    double* copy = nullptr;
    int32_t* taken = nullptr;
    {
        StatusKeeper keep;
        // Joining is optional: without scratch memory the pieces stay as written and run still
        // succeeds.
        if (takeDoubles(w_, &copy) != 0 || takeInts(m, &taken) != 0) return;
    }
    // The merged arcs overwrite out_, so the pieces are read from a copy.
    std::copy(out_, out_ + w_, copy);
    std::fill(taken, taken + m, 0);
    int64_t w = 0;
    for (int32_t i = 0; i < m; ++i) {
        if (taken[i]) continue;
        taken[i] = 1;
        double base[kArcWords];
        std::copy(copy + i * kArcWords, copy + (i + 1) * kArcWords, base);
        // A join moves one end of base, so pieces passed over before may fit now and the scan
        // starts again.
        for (bool found = true; found;) {
            found = false;
            for (int32_t j = 0; j < m; ++j) {
                if (taken[j]) continue;
                const double* r = copy + j * kArcWords;
                // x and y are enough, as writePiece gives both ends the same z. If a circle split
                // at S, A and B loses A-B, then S-A and B-S remain; the second ends where base
                // starts, so base becomes B-A, running through S.
                if (r[1] == base[4] && r[2] == base[5]) {
                    std::copy(r + 4, r + 7, base + 4);
                } else if (r[4] == base[1] && r[5] == base[2]) {
                    std::copy(r + 1, r + 4, base + 1);
                } else {
                    continue;
                }
                taken[j] = 1;
                found = true;
            }
        }
        std::copy(base, base + kArcWords, out_ + w);
        w += kArcWords;
    }
    w_ = w;
}

int32_t ArcCut::run(const double* g, const double* gBox, const double* gPlane, int32_t* written, int32_t* changed)
{
    kv::WorkLevel level("a8ac3z");
    if (perspective()) return kv::fail(2);
    const int32_t need = circle_ ? 11 : 14;
    if (countAt(rec_) < need) return kv::fail(2);
    zc_ = centre_[2];
    const double* normal = rec_ + (circle_ ? 8 : 11);
    const double radius = rec_[circle_ ? 7 : 10];
    double curvePlane[6] = {centre_[0], centre_[1], centre_[2], normal[0], normal[1], normal[2]};
    FaceView gv{};
    if (const int32_t st = readFace(g, gv); st != 0) return st;
    int32_t sG = 0;
    a8RecSide(gv.pseudo, curvePlane, &sG);
    // Multiplying by the normal's z makes the test independent of which way the normal points:
    // side -1 with z -1 counts like side 1 with z 1. A negative product puts the face behind the
    // curve's plane, where it hides nothing.
    if (sG == 2 || sG * normal[2] < 0) return 0;
    bool above = false;
    // Larger z is nearer the viewer, so a face with no vertex at or above the centre's depth is
    // passed over.
    for (int32_t i = 0; i < gv.points && !above; ++i) above = gv.pseudo[1 + i * gv.stride + 2] >= zc_;
    if (!above) return 0;

    const double* start = rec_ + 1;
    const double* end = circle_ ? start : rec_ + 4;
    // The sign of the radius carries the sense of travel as drawn: positive if the normal's z is
    // positive, else negative.
    const double arc2[7] = {start[0], start[1], end[0], end[1], centre_[0], centre_[1],
                            normal[2] > 0 ? std::fabs(radius) : -std::fabs(radius)};
    double cands[3][7];
    int32_t nc = 0;
    auto add = [&](const double* a, const double* b) {
        double* c = cands[nc++];
        c[0] = a[0], c[1] = a[1], c[2] = b[0], c[3] = b[1], c[4] = arc2[4], c[5] = arc2[5], c[6] = arc2[6];
    };
    const double nzG = gPlane[5];
    double line[6];
    int32_t flag = 0;
    m_a6pcpp(curvePlane, gPlane, line, &flag);
    if (flag == 2) {
        const double line2[4] = {line[0], line[1], line[3], line[4]};
        double x[4];
        int32_t kind = 0, sub = 0;
        // If the intersection fails, the curve stays one candidate and its midpoint alone decides
        // the side.
        if (quiet([&] { return m_a6acn1(arc2, line2, x, &kind, &sub); }) != 0) kind = 0;
        if (kind == 4) {
            add(arc2, x), add(x, arc2 + 2);
        } else if (kind == 6) {
            add(arc2, x), add(x, x + 2), add(x + 2, arc2 + 2);
        } else if (kind == 7) {
            // Only one of the two points is used here: the second if sub is 1, else the first.
            const double* inner = sub == 1 ? x + 2 : x;
            add(arc2, inner), add(inner, arc2 + 2);
        } else {
            add(arc2, arc2 + 2);
        }
        // Pieces in front of the occluder's plane are visible whole.
        int32_t left = 0;
        // A piece without a midpoint keeps side 0 and goes on to the outline test. The remaining
        // ones are packed to the front; left does not pass i, so no unread candidate is
        // overwritten.
        for (int32_t i = 0; i < nc; ++i) {
            double mid[3];
            int32_t side = 0;
            if (quiet([&] { return m_a6amp(cands[i], mid); }) == 0) {
                mid[2] = zc_;
                m_a6lpcn(3, mid, 1, gPlane, &side);
            }
            if (side * nzG > 0) {
                if (const int32_t st = writePiece(cands[i]); st != 0) return st;
            } else {
                std::copy(cands[i], cands[i] + 7, cands[left++]);
            }
        }
        nc = left;
    } else {
        const double pts[9] = {start[0], start[1], start[2], end[0], end[1], end[2], centre_[0], centre_[1], centre_[2]};
        int32_t s = 0;
        // With no line of intersection the curve is taken to lie on one side, so a few points
        // decide. A circle's end repeats its start, so only the start and the centre are tested.
        if (circle_) {
            const double two[6] = {start[0], start[1], start[2], centre_[0], centre_[1], centre_[2]};
            m_a6lpcn(3, two, 2, gPlane, &s);
        } else {
            m_a6lpcn(3, pts, 3, gPlane, &s);
        }
        if (s == 2 || s * nzG > 0) return 0;
        add(arc2, arc2 + 2);
    }
    double *outline = nullptr, *list = nullptr;
    // The outline may gain a closing point. A four-point face has at most four edges, hence eight
    // crossings and two ends, 20 doubles, and list gets 28.
    if (takeDoubles(2 * (int64_t{gv.points} + 1), &outline) != 0 ||
        takeDoubles(4 * (int64_t{gv.points} + 1) + 8, &list) != 0)
        return kv::fail(10);
    double box2[4];
    int32_t n = 0;
    a8FaceOutline2(gv.pseudo, gBox, outline, box2, &n);
    for (int32_t i = 0; i < nc; ++i)
        if (const int32_t st = clip(cands[i], outline, n, box2, list); st != 0) return st;
    // A single record has nothing to join. Zero words together with changed set mean that nothing
    // of the curve is left.
    if (w_ >= 2 * kArcWords) merge();
    *changed = 1;
    *written = static_cast<int32_t>(w_);
    return 0;
}

}  // namespace
}  // namespace kv::solid::occlusion

using namespace kv::solid;
using namespace kv::solid::occlusion;

// written and changed are set only when clipping runs to its end. If the face is found to hide
// nothing, the call returns 0 and leaves both alone, so the caller must set them beforehand. After
// a failure out may already hold some pieces.
extern "C" KV_EXPORT int32_t a8ac3z(const double* record, const double* occluder, const double* occluderBox,
                                    const double* occluderPlane, double* out, int32_t capacity, int32_t* written,
                                    int32_t* changed)
{
    ArcCut cut(record, out, capacity);
    return cut.run(occluder, occluderBox, occluderPlane, written, changed);
}
