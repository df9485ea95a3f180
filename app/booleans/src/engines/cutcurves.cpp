// The crossings of curve elements with the faces of the other figure, the
// elements split there, and the pieces sorted into inside, on and outside.
//
// Invariants
//  - The crossing list, the crossed-face list and the line-crossing scratch
//    grow with the need: an element may cross any number of faces.
//  - A face's frame and its points in the frame are made once a call.
//  - The plane of a circle or an arc is its centre and normal: the faces it
//    meets are found from the planes, not from the curve's few points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "boxgrid.h"
#include "engines_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/clip.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"

using namespace kv::booleans::engines;

namespace {

// A code of 10000 or more marks the 2D form of a kind, so 10008 and 8 both give 8. Callers that
// care about the form test headerCode16 themselves.
int32_t kindOf(const double* r)
{
    const int32_t c = headerCode16(r);
    return c >= 10000 ? c - 10000 : c;
}

// The points of a line record and whether its closing segment is part of it.
struct LinePoints {
    // Points into the record just past its header word, so the record must outlive this view.
    const double* p = nullptr;
    int32_t n = 0;
    // May be n rather than n - 1: the extra one runs from the last point back to the first.
    int32_t segments = 0;
};

// The header counts values, not points. Kind 8 is closed: with 12 values in 3D it has 4 points,
// giving 3 segments if the last point repeats the first exactly, else 4 with the closing one. A
// negative count gives no points and no segments.
LinePoints linePoints(const double* r, int dim)
{
    LinePoints l;
    l.p = r + 1;
    l.n = std::max(headerCount(r), 0) / dim;
    l.segments = std::max(l.n - 1, 0);
    if (kindOf(r) == 8 && l.n >= 3 && !std::equal(l.p, l.p + dim, l.p + int64_t{dim} * (l.n - 1))) ++l.segments;
    return l;
}

// The index wraps, so the closing segment n - 1 ends at point 0. A record without points must not
// get here, since the remainder divides by n; loops bounded by the segment count keep to that.
const double* pointOf(const LinePoints& l, int32_t i, int dim) { return l.p + int64_t{dim} * (i % l.n); }

// What one call keeps: the frames' 2D points of B's faces, the lists.
class Cutter {
public:
    // The tables are kept by pointer and must outlive the cutter. The grid sorts the faces into
    // cells here, from the boxes as they are now, so a box changed later would be looked up in its
    // old cells.
    Cutter(avFaceSet* b, const double** faces, double** boxes, double** frames)
        : b_(b),
          faces_(faces),
          boxes_(boxes),
          frames_(frames),
          flat_(size_t(std::max(b->faceCount, 0))),
          grid_(boxes, b->faceCount)
    {
    }
    // The crossings of element (near entries only), into cross_ / crossed_.
    int32_t crossings(const double* element, const double* box);

    // Coordinates of the crossings in the element's own form: three values a point in 3D, two in
    // 2D. The next call of crossings clears them.
    std::vector<double> cross_;
    // Faces the element may touch, against which avCutCurves tests the pieces. A face can be here
    // without a crossing point, and more than once when several segments come near it.
    std::vector<const double*> crossed_;

private:
    const double* frame(int32_t f) { return ensureFrame(b_, faces_[f], frames_[f]); }
    const std::vector<double>& flat(int32_t f)
    {
        // An empty entry means not yet made. A face without points still gets two values, so it is
        // not taken for unmade on the next request.
        std::vector<double>& v = flat_[size_t(f)];
        if (v.empty()) {
            const Face face = readFace(faces_[f]);
            v.resize(size_t(2 * std::max(face.n, 1)));
            if (face.n > 0) m_a6tr32(frame(f), face.points, face.n, v.data());
        }
        return v;
    }
    // Crossings of the infinite 2D line with the polygon of n points (the
    // kernel's capacity counts points): room for two a point.
    int32_t lineCrossings(const double* line, const double* points, int32_t n, int32_t* count)
    {
        // Two crossings a point at two values each make 4n doubles: 300 points ask for 1208, room
        // for 604 crossings. The buffer is overwritten by the next call, so its points must be
        // used before that.
        const size_t room = std::max<size_t>(1000, 4 * size_t(n) + 8);
        if (scratch_.size() < room) scratch_.resize(room);
        const int32_t points2 = static_cast<int32_t>(scratch_.size() / 2);
        const int32_t st = m_a6lcr1(line, points, n, scratch_.data(), points2, count);
        // Callers loop up to this count over scratch_, so it is held to what the buffer can
        // contain.
        if (st == 0) *count = std::clamp(*count, 0, points2);
        return st;
    }
    int32_t lines3(const double* element, const std::vector<int32_t>& candidates);
    int32_t lines2(const double* element, const std::vector<int32_t>& candidates);
    int32_t arcs3(const double* element, const std::vector<int32_t>& candidates);
    int32_t arcs2(const double* element, const std::vector<int32_t>& candidates);

    avFaceSet* b_;
    const double** faces_;
    double** boxes_;
    double** frames_;
    std::vector<std::vector<double>> flat_;
    std::vector<double> scratch_ = std::vector<double>(1000);
    BoxGrid<3> grid_;
    std::vector<int32_t> candidates_, segment_;
};

// Fills cross_ and crossed_ for one element, replacing those of the element before. No near face,
// or a kind not handled below, leaves both empty with status 0, which avCutCurves takes as
// uncrossed.
int32_t Cutter::crossings(const double* element, const double* box)
{
    const double e = eps();
    std::vector<int32_t>& candidates = candidates_;
    grid_.query(box, e, candidates);
    cross_.clear();
    crossed_.clear();
    if (candidates.empty()) return 0;
    const bool flat = headerCode16(element) >= 10000;
    switch (kindOf(element)) {
    case 5:
    case 6:
    case 8: return flat ? lines2(element, candidates) : lines3(element, candidates);
    case 10:
    case 11: return flat ? arcs2(element, candidates) : arcs3(element, candidates);
    default: return 0;
    }
}

// The element's candidates go unused: each segment asks the grid with its own smaller box.
// Segments are taken in order and sorted one by one, so the crossings end up in order along the
// whole element.
int32_t Cutter::lines3(const double* element, const std::vector<int32_t>&)
{
    const double e = eps();
    const LinePoints l = linePoints(element, 3);
    for (int32_t s = 0; s < l.segments; ++s) {
        const double* p = pointOf(l, s, 3);
        const double* q = pointOf(l, s + 1, 3);
        const double seg[6] = {p[0], p[1], p[2], q[0], q[1], q[2]};
        const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
        // A segment no longer than eps has no usable direction and gives no crossings.
        if (dot3(d, d) <= e * e) continue;
        double sbox[6];
        for (int k = 0; k < 3; ++k) sbox[k] = std::min(p[k], q[k]), sbox[k + 3] = std::max(p[k], q[k]);
        // Marks where this segment's values begin, so the sort and the removal of repeats below
        // leave earlier segments alone.
        const size_t from = cross_.size();
        grid_.query(sbox, e, segment_);
        for (const int32_t f : segment_) {
            const Face face = readFace(faces_[f]);
            if (face.n < 3) continue;
            // A point of the plane, here the face's last one, followed by the normal.
            double plane[6];
            std::copy(face.points + 3 * (face.n - 1), face.points + 3 * face.n, plane);
            std::copy(face.normal, face.normal + 3, plane + 3);
            double x[3];
            // Starts as a value that means no crossing, so a flag left unset skips the face.
            int32_t flag = 1;
            {
                StatusKeeper keep;
                if (m_a6pcn1(plane, seg, x, &flag) != 0) continue;
            }
            // 2 is a single point, in x. 0 is a segment lying in the plane, which is cut against
            // the face's edges further down. Other values give nothing.
            if (flag != 2 && flag != 0) continue;
            const double* fr = frame(f);
            const std::vector<double>& pts = flat(f);
            if (flag == 2) {
                int32_t pos = 3;
                {
                    StatusKeeper keep;
                    if (m_a63cn3(x, seg, &pos) != 0) continue;
                }
                // -1 to 1 keeps points on the segment, ends included; the plane call may also
                // report a point beyond them.
                if (pos < -1 || pos > 1) continue;
                double x2[2];
                m_a6tr32(fr, x, 1, x2);
                int32_t in = 1;
                {
                    StatusKeeper keep;
                    m_a6lcpt(x2, pts.data(), face.n, &in);
                }
                // 1 is outside the polygon. Points within it or on its border are kept.
                if (in == 1) continue;
                cross_.insert(cross_.end(), x, x + 3);
                crossed_.push_back(faces_[f]);
                continue;
            }
            // The segment lies in the face's plane: both go to the face's 2D frame, the line is
            // crossed with the polygon's edges, and points on the segment are mapped back to 3D.
            double line[4];
            m_a6tr32(fr, seg, 2, line);
            int32_t count = 0;
            // Unlike the calls above, which skip a face or a point, a failure here ends the whole
            // cut.
            if (const int32_t st = lineCrossings(line, pts.data(), face.n, &count); st != 0) return st;
            for (int32_t c = 0; c < count; ++c) {
                const double* y = scratch_.data() + 2 * c;
                int32_t pos = 3;
                {
                    StatusKeeper keep;
                    if (m_a6bcn3(y, line, &pos) != 0) continue;
                }
                if (pos < -1 || pos > 1) continue;
                double y3[3];
                m_a6tri23(fr, y, 1, y3);
                cross_.insert(cross_.end(), y3, y3 + 3);
            }
            // Recorded even when no edge was crossed: a segment can run wholly inside the face,
            // and the pieces must still be tested against it.
            crossed_.push_back(faces_[f]);
        }
        const int32_t added = static_cast<int32_t>(cross_.size() - from);
        // Counts values, so more than 3 means at least two points. With 9 values the sort is told
        // 3 points, while the removal of repeats takes the length 9 and hands back the shorter
        // one.
        if (added > 3) {
            m_a6sort3(seg, cross_.data() + from, added / 3);
            int32_t length = added;
            m_a6rpa3(cross_.data() + from, &length);
            cross_.resize(from + size_t(length));
        }
    }
    return 0;
}

// Works as lines3 does, but face and segment share one plane and its coordinates, so no frame is
// needed and the segment itself is the line to cross.
int32_t Cutter::lines2(const double* element, const std::vector<int32_t>&)
{
    const double e = eps();
    const LinePoints l = linePoints(element, 2);
    for (int32_t s = 0; s < l.segments; ++s) {
        const double* p = pointOf(l, s, 2);
        const double* q = pointOf(l, s + 1, 2);
        const double seg[4] = {p[0], p[1], q[0], q[1]};
        const double dx = q[0] - p[0], dy = q[1] - p[1];
        if (dx * dx + dy * dy <= e * e) continue;
        // The grid holds 3D boxes, so the 2D segment is given a z range of 0 to 0.
        const double sbox[6] = {std::min(p[0], q[0]), std::min(p[1], q[1]), 0,
                                std::max(p[0], q[0]), std::max(p[1], q[1]), 0};
        const size_t from = cross_.size();
        grid_.query(sbox, e, segment_);
        for (const int32_t f : segment_) {
            // In a 2D face record the points start at the third word, two values each.
            const int32_t n = valuesOf(faces_[f]) / 2;
            if (n < 2) continue;
            int32_t count = 0;
            if (const int32_t st = lineCrossings(seg, faces_[f] + 2, n, &count); st != 0) return st;
            for (int32_t c = 0; c < count; ++c) {
                const double* y = scratch_.data() + 2 * c;
                int32_t pos = 3;
                {
                    StatusKeeper keep;
                    if (m_a6bcn3(y, seg, &pos) != 0) continue;
                }
                if (pos >= -1 && pos <= 1) cross_.insert(cross_.end(), y, y + 2);
            }
            // A near face is listed whether or not its edges were crossed, since a segment may lie
            // inside it.
            crossed_.push_back(faces_[f]);
        }
        const int32_t added = static_cast<int32_t>(cross_.size() - from);
        if (added > 2) {
            m_a6sort(seg, cross_.data() + from, added / 2);
            int32_t length = added;
            m_a6rpa2(cross_.data() + from, &length);
            cross_.resize(from + size_t(length));
        }
    }
    return 0;
}

// The points of the full circle (centre 0, 0 in the arc's own 2D form) on
// the edge from a to b that lie on the arc.
void circleEdge(const double* arc, const double* a, const double* b, std::vector<double>& out, bool edgeOnly)
{
    // The arc's seven values are start, end, centre and radius; the centre is read from them, so
    // arcs2 can pass a circle that is not at the origin.
    const double circle[3] = {arc[4], arc[5], arc[6]};
    const double line[4] = {a[0], a[1], b[0], b[1]};
    double pts[4];
    int32_t kind = -3;
    {
        StatusKeeper keep;
        if (m_a6ccn1(circle, line, pts, &kind) != 0) return;
    }
    // 3 means two points and 0 means one. The starting value -3 counts as none.
    const int32_t n = kind == 3 ? 2 : kind == 0 ? 1 : 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* y = pts + 2 * i;
        // With a polygon's edge the point must lie between a and b. With the line of two planes, a
        // and b are just two points on it, and the whole line counts.
        if (edgeOnly) {
            int32_t pos = 3;
            StatusKeeper keep;
            if (m_a6bcn3(y, line, &pos) != 0 || pos < -1 || pos > 1) continue;
        }
        int32_t on = 0;
        m_a6apck(arc, y, &on);
        if (on > 0) out.insert(out.end(), y, y + 2);
    }
}

void sortOnArc(const double* arc, std::vector<double>& pts)
{
    const int32_t n = static_cast<int32_t>(pts.size() / 2);
    if (n > 1) {
        StatusKeeper keep;
        m_a6psorta(arc, pts.data(), n);
    }
    // The length is in values: 4 are two points. A list of one point or none is left as it is.
    int32_t length = static_cast<int32_t>(pts.size());
    if (length > 2) m_a6rpa2(pts.data(), &length);
    pts.resize(size_t(length));
}

// Collects the crossings in the circle's own 2D frame, from all faces, then sorts them along the
// arc and maps them back to 3D. Sorting waits until the end because the faces come in table order,
// not in order along the curve.
int32_t Cutter::arcs3(const double* element, const std::vector<int32_t>& candidates)
{
    const double e = eps();
    const double* v = element + 1;
    const bool circle = kindOf(element) == 10;
    // A circle holds point, centre, radius and normal (3 + 3 + 1 + 3 = 10 values); an arc has its
    // end point after the start, hence 13. A shorter record gives no crossings, not an error.
    if (headerCount(element) < (circle ? 10 : 13)) return 0;
    const double* start = v;
    const double* centre = circle ? v + 3 : v + 6;
    const double radius = circle ? v[6] : v[9];
    const double* normal = circle ? v + 7 : v + 10;
    double fr[12];
    {
        StatusKeeper keep;
        if (m_a6tm3z(centre, start, normal, fr) != 0) return 0;
    }
    // The arc in its own frame: start, end, centre, radius.
    double arc[7];
    m_a6tr32(fr, start, 1, arc);
    // A full circle is written as an arc that ends where it starts.
    if (circle) arc[2] = arc[0], arc[3] = arc[1];
    else m_a6tr32(fr, v + 3, 1, arc + 2);
    // The frame is built about the centre, which is therefore its origin.
    arc[4] = arc[5] = 0;
    arc[6] = std::fabs(radius);
    std::vector<double> pts;
    for (const int32_t f : candidates) {
        const Face face = readFace(faces_[f]);
        if (face.n < 3) continue;
        double cr[3] = {normal[1] * face.normal[2] - normal[2] * face.normal[1],
                        normal[2] * face.normal[0] - normal[0] * face.normal[2],
                        normal[0] * face.normal[1] - normal[1] * face.normal[0]};
        // For unit normals the length of the cross product is the sine of the angle between the
        // planes; close to zero they are parallel.
        const double sine = std::sqrt(dot3(cr, cr));
        const double off[3] = {face.points[0] - centre[0], face.points[1] - centre[1], face.points[2] - centre[2]};
        if (sine <= 1e-12) {
            // Parallel planes further apart than eps share no point.
            if (std::fabs(dot3(off, normal)) > e) continue;
            // One plane: every edge of the face against the circle.
            std::vector<double> local(size_t(2 * face.n));
            m_a6tr32(fr, face.points, face.n, local.data());
            const bool repeat = std::equal(face.points, face.points + 3, face.points + 3 * (face.n - 1));
            // A square stored as 5 points with the first repeated has 4 edges. Stored as 4 points
            // it also has 4, the last running from point 3 to point 0.
            const int32_t edges = repeat ? face.n - 1 : face.n;
            for (int32_t i = 0; i < edges; ++i)
                circleEdge(arc, local.data() + 2 * i, local.data() + 2 * ((i + 1) % face.n), pts, true);
            crossed_.push_back(faces_[f]);
            continue;
        }
        // The line of the two planes: through the point of both nearest the
        // centre, along the cross product.
        const double d1 = 0, d2 = dot3(face.normal, off);
        const double n1n2 = dot3(normal, face.normal);
        const double det = 1 - n1n2 * n1n2;
        // Solves for the point centre + c1 n1 + c2 n2 on both planes. With normals (0, 0, 1) and
        // (1, 0, 0) and a face plane 2 from the centre, d2 = 2, n1n2 = 0 and det = 1, so c1 = 0,
        // c2 = 2 and p0 is the centre moved by 2 in x.
        const double c1 = (d1 - d2 * n1n2) / det, c2 = (d2 - d1 * n1n2) / det;
        double p0[3], p1[3];
        for (int k = 0; k < 3; ++k) {
            p0[k] = centre[k] + c1 * normal[k] + c2 * face.normal[k];
            p1[k] = p0[k] + cr[k] / sine;
        }
        const double ends[6] = {p0[0], p0[1], p0[2], p1[0], p1[1], p1[2]};
        double line[4];
        m_a6tr32(fr, ends, 2, line);
        std::vector<double> found;
        circleEdge(arc, line, line + 2, found, false);
        // The planes meet, but their line misses the arc: the face is not listed as crossed.
        if (found.empty()) continue;
        const double* ffr = frame(f);
        const std::vector<double>& fpts = flat(f);
        // A point found is on the arc and in the face's plane, but maybe outside its polygon. It
        // goes through 3D into the face's frame for that test, while pts keeps the circle's
        // coordinates that the sort needs.
        for (size_t i = 0; i < found.size(); i += 2) {
            double y3[3], y2[2];
            m_a6tri23(fr, found.data() + i, 1, y3);
            m_a6tr32(ffr, y3, 1, y2);
            int32_t in = 1;
            {
                StatusKeeper keep;
                m_a6lcpt(y2, fpts.data(), face.n, &in);
            }
            if (in != 1) pts.insert(pts.end(), found.begin() + int64_t(i), found.begin() + int64_t(i) + 2);
        }
        crossed_.push_back(faces_[f]);
    }
    sortOnArc(arc, pts);
    for (size_t i = 0; i < pts.size(); i += 2) {
        double y3[3];
        m_a6tri23(fr, pts.data() + i, 1, y3);
        cross_.insert(cross_.end(), y3, y3 + 3);
    }
    return 0;
}

// The 2D form needs no frame: faces and arc share coordinates. A circle holds start, centre and
// radius (5 values) and gets its start copied as end; an arc's 7 values are already in the order
// circleEdge reads.
int32_t Cutter::arcs2(const double* element, const std::vector<int32_t>& candidates)
{
    const double* v = element + 1;
    const bool circle = kindOf(element) == 10;
    if (headerCount(element) < (circle ? 5 : 7)) return 0;
    double arc[7];
    if (circle) {
        arc[0] = arc[2] = v[0], arc[1] = arc[3] = v[1];
        arc[4] = v[2], arc[5] = v[3], arc[6] = v[4];
    } else {
        std::copy(v, v + 7, arc);
    }
    std::vector<double> pts;
    for (const int32_t f : candidates) {
        const int32_t n = valuesOf(faces_[f]) / 2;
        if (n < 2) continue;
        const double* p = faces_[f] + 2;
        const bool repeat = p[0] == p[2 * n - 2] && p[1] == p[2 * n - 1];
        const int32_t edges = repeat ? n - 1 : n;
        for (int32_t i = 0; i < edges; ++i) circleEdge(arc, p + 2 * i, p + 2 * ((i + 1) % n), pts, true);
        crossed_.push_back(faces_[f]);
    }
    sortOnArc(arc, pts);
    cross_.insert(cross_.end(), pts.begin(), pts.end());
    return 0;
}

// Moves pair i into the group before `end` (the groups ahead of it shifted
// by one place).
void swapPair(const double** table, int32_t i, int32_t j)
{
    // An entry is avCurvePieceWords pointers wide, of which the first two trade places. With i
    // equal to j nothing changes, which the grouping in avCutCurves relies on.
    std::swap(table[int64_t{avCurvePieceWords} * i], table[int64_t{avCurvePieceWords} * j]);
    std::swap(table[int64_t{avCurvePieceWords} * i + 1], table[int64_t{avCurvePieceWords} * j + 1]);
}

// The test points of a line piece: (1 - t) p + t q on each segment.
template <class Test>
int32_t alongSegments(const double* piece, int dim, Test test, int32_t* result)
{
    // Tries t = 0.1 to 0.9, at each step over the segments in turn. The first 0 or 1 settles the
    // piece; -1 is returned when a step ends on it without a 0 or 1. Otherwise the next t is
    // tried, and -2 remains if none decides.
    const LinePoints l = linePoints(piece, dim);
    *result = -2;
    for (int step = 1; step < 10; ++step) {
        const double t = 0.1 * step;
        int32_t last = -2;
        for (int32_t s = 0; s + 1 < l.n; ++s) {
            const double* p = pointOf(l, s, dim);
            const double* q = pointOf(l, s + 1, dim);
            double x[3] = {0, 0, 0};
            for (int k = 0; k < dim; ++k) x[k] = (1 - t) * p[k] + t * q[k];
            if (const int32_t st = test(x, &last); st != 0) return st;
            if (last == 0 || last == 1) {
                *result = last;
                return 0;
            }
        }
        if (last == -1) {
            *result = -1;
            return 0;
        }
    }
    return 0;
}

}  // namespace

// Sorts a piece by sample points: 1 is inside, 0 outside, -1 on the surface and -2 undecided, as
// avCutCurves reads them. This relies on the piece being cut already at its crossings, so that a
// point of it can stand for the whole.
extern "C" KV_EXPORT int32_t avCurveInSolid(const double* piece, avFaceSet* b, const double* const* bFaces,
                                            double* const* bBoxes, double** bFrames, int32_t* result)
{
    const auto test = [&](const double* x, int32_t* r) {
        const double* on = nullptr;
        return avvcpt(x, b, bFaces, bBoxes, bFrames, r, &on);
    };
    // A curve of the 2D form has two values a point: none of a solid's.
    if (headerCode16(piece) >= 10000) return kv::fail(2);
    const int32_t kind = kindOf(piece);
    if (kind == 11) {
        double mid[3];
        m_a6amp3(piece + 1, mid);
        return test(mid, result);
    }
    // The first three values of a circle are a point on it.
    if (kind == 10) return test(piece + 1, result);
    return alongSegments(piece, 3, test, result);
}

// Like avCurveInSolid, but against a plain list of faces; avCutCurves hands it the crossed faces
// of the current element. -1 puts the piece in the group on the faces.
extern "C" KV_EXPORT int32_t avCurveOnFaces(const double* piece, const double* const* faces, int32_t count,
                                            int32_t* result)
{
    const int32_t kind = kindOf(piece);
    const double* on = nullptr;
    if (headerCode16(piece) >= 10000) {
        double x[2];
        const double* v = piece + 1;
        if (kind == 11) {
            StatusKeeper keep;
            m_a6amp(v, x);
        } else if (kind == 10) {
            // The point opposite the start: with start (3, 0) and centre (1, 0) it is (-1, 0).
            x[0] = 2 * v[2] - v[0], x[1] = 2 * v[3] - v[1];
        } else {
            // The middle of the first segment stands for the whole line.
            x[0] = (v[0] + v[2]) / 2, x[1] = (v[1] + v[3]) / 2;
        }
        *result = 1;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t n = valuesOf(faces[i]) / 2;
            if (n < 3) continue;
            int32_t r = 1;
            StatusKeeper keep;
            m_a6lcpt(x, faces[i] + 2, n, &r);
            *result = r;
            // One face with -1 is enough. Without it the result is that of the last face tested,
            // or 1 if none had three points.
            if (r == -1) break;
        }
        return 0;
    }
    if (kind == 11) {
        double mid[3];
        m_a6amp3(piece + 1, mid);
        return avPointFaceList(mid, faces, count, result, &on);
    }
    if (kind == 10) return avPointFaceList(piece + 1, faces, count, result, &on);
    const LinePoints l = linePoints(piece, 3);
    *result = -2;
    for (int32_t s = 0; s < l.segments; ++s) {
        const double* p = pointOf(l, s, 3);
        const double* q = pointOf(l, s + 1, 3);
        const double mid[3] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
        if (const int32_t st = avPointFaceList(mid, faces, count, result, &on); st != 0) return st;
        // 0 or 1 at one segment's middle settles the piece, so -1 comes back only when no segment
        // gave either.
        if (*result == 0 || *result == 1) break;
    }
    return 0;
}

// Cuts the near elements of a at the faces of b and groups the new pieces in table as inside, then
// on, then outside. Uncrossed elements are moved behind the crossed ones in a's tables and left
// uncut. The group bounds and firstUnsettled are written only on success.
extern "C" KV_EXPORT int32_t avCutCurves(avFaceSet* a, const double** aCurves, double** aBoxes,
                                         const double** aContexts, avFaceSet* b, const double** bFaces, double** bBoxes,
                                         double** bFrames, avCurvePieceList* list, const double** table)
{
    try {
        // One cutter serves all elements, so the grid and the faces' 2D points are made once and
        // shared.
        Cutter cutter(b, bFaces, bBoxes, bFrames);
        // All bounds start at the present piece count, so pieces already in the list keep their
        // places.
        int32_t next = list->pieceCount, inside = list->pieceCount, onEnd = list->pieceCount;
        int32_t end = a->nearEnd;
        const auto swapEntry = [&](int32_t i, int32_t j) {
            std::swap(aCurves[i], aCurves[j]);
            std::swap(aBoxes[i], aBoxes[j]);
            if (aContexts) std::swap(aContexts[i], aContexts[j]);
        };
        // j does not advance after a swap, because the entry brought in is still untested. With
        // end = 5 and no crossing at j = 1, entries 1 and 4 trade places, end becomes 4 and entry
        // 1 is tested next.
        for (int32_t j = 0; j < end;) {
            const double* element = aCurves[j];
            if (const int32_t st = cutter.crossings(element, aBoxes[j]); st != 0) return kv::fail(st);
            if (cutter.cross_.empty()) {
                --end;
                swapEntry(j, end);
                continue;
            }
            if (const int32_t st = avSplitCurve(element, aContexts ? aContexts[j] : nullptr, list, table,
                                                cutter.cross_.data(), static_cast<int32_t>(cutter.cross_.size()));
                st != 0)
                return st;
            ++j;
            const bool flat = headerCode16(element) >= 10000;
            // Just the pieces this split has added; earlier ones are already grouped.
            for (int32_t p = next; p < list->pieceCount; ++p) {
                const double* piece = table[int64_t{avCurvePieceWords} * p];
                int32_t r = -2;
                if (b->figureClass == 2) {
                    if (const int32_t st = avCurveOnFaces(piece, cutter.crossed_.data(),
                                                          static_cast<int32_t>(cutter.crossed_.size()), &r);
                        st != 0)
                        return kv::fail(st);
                    if (r == -1) {
                        // The piece takes the first outside slot, which then becomes the last of
                        // the on group.
                        swapPair(table, p, onEnd++);
                        continue;
                    }
                    // For faces, 2D pieces that are not on them all go to the first group; in 3D a
                    // result of 1 leaves the piece in the last one.
                    if (flat || r <= 0) {
                        // Two swaps open a place in the first group. With inside = 2, onEnd = 4
                        // and p = 6, the piece goes to slot 4, then to 2; the on piece from 2
                        // lands in 4 and the outside piece from 4 in 6. The bounds become 3 and 5.
                        swapPair(table, p, onEnd);
                        swapPair(table, onEnd, inside);
                        ++inside, ++onEnd;
                    }
                    continue;
                }
                if (const int32_t st = avCurveInSolid(piece, b, bFaces, bBoxes, bFrames, &r); st != 0)
                    return kv::fail(st);
                if (r == -1) {
                    swapPair(table, p, onEnd++);
                } else if (r == 1) {
                    swapPair(table, p, onEnd);
                    swapPair(table, onEnd, inside);
                    ++inside, ++onEnd;
                } else if (r != 0) {
                    // 0 needs no move, as outside pieces stay at the tail. What is left, such as
                    // -2, could not be decided and ends the call.
                    return kv::fail(3);
                }
            }
            next = list->pieceCount;
        }
        // Entries from here on had no crossings or lay past nearEnd from the start.
        a->firstUnsettled = end;
        // Both bounds are exclusive: on pieces run from insideEnd up to onEnd, outside ones from
        // onEnd to the piece count.
        list->insideEnd = inside;
        list->onEnd = onEnd;
        return 0;
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes a status, so this exception does not cross the C
        // interface.
        return kv::fail(2);
    }
}
