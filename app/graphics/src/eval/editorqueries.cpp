// Vertices, edges and faces under a point, for the transform editor.
//
// Invariants
//  - Lists are written only within their capacity; a list that would
//    overflow makes aeVerticesAt answer 1 with a count of 0.
//  - Element lists come out in stream order (sorted offsets), merged without
//    repeating an element; aefnls puts the face first.
#include <vector>

#include "graphics/linehooks.h"
#include "graphics/picking.h"
#include "hlwa6/box.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "query.h"

using namespace kv::eval;

namespace {

// The vertices a point-list or curve element (or a face outline read as
// one: its vertex word stands as the header) offers to the vertex query:
// visit(offset of the first coordinate).
template <class Visit>
void vertexWords(const double* h, int32_t kind, int32_t dim, Visit visit)
{
    const int32_t k = countOf(h);
    // Offsets count from the header word, so k is also the last readable one, and a vertex that
    // would end past it is left out. With dim 3, from 1, step 3 and k = 6, the second vertex ends
    // at 1 + 3 + 2 = 6 and is visited; a third would end at 9 and is not.
    auto run = [&](int32_t from, int32_t step, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (from + step * i + dim - 1 <= k) visit(h + from + step * i);
    };
    switch (kind) {
    case EC::Point: case EC::PointVec: run(1, 0, 1); break;
    case EC::Segment: case EC::OpenPolyline: case EC::ClosedPolyline:
    case EC::OpenPolylineVec: case EC::ClosedPolylineVec: case EC::TexturedLoop: case EC::TexturedLoopVec: {
        const int32_t stride = pointStride(kind, dim);
        run(1, stride, k / stride);
        break;
    }
    case EC::Circle: case EC::Ellipse: run(1, dim, 2); break;
    case EC::Arc: case EC::EllipticArc: run(1, dim, 3); break;
    // Two words are passed over, then the first of every three points is offered: dim 3 and k = 20
    // give 18 / 9 = 2 vertices, at words 3 and 12.
    case EC::OpenBezier: case EC::ClosedBezier: run(3, 3 * dim, (k - 2) / (3 * dim)); break;
    case EC::Polygon: run(1, dim, 2); break;
    default: break;
    }
}

// tol2 is the tolerance already squared, and a distance equal to it still matches. The third
// coordinate is read for dim 3 alone.
bool coincide(const double* p, const double* q, int32_t dim, double tol2)
{
    double d2 = (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]);
    if (dim == 3) d2 += (p[2] - q[2]) * (p[2] - q[2]);
    return d2 <= tol2;
}

// Merges two lists in stream order; an entry of b equal to the current
// entry of a is dropped.
int32_t mergeLists(const int32_t* a, int32_t na, const int32_t* b, int32_t nb, int32_t* out)
{
    // Both inputs must be sorted, and out must not overlap them and needs room for na + nb
    // entries. {4, 9} and {9, 12} give {4, 9, 12}: 4 goes out, the 9 of b is dropped, then the 9
    // of a and the 12 follow.
    int32_t i = 0, j = 0, n = 0;
    while (i < na && j < nb) {
        if (b[j] == a[i]) ++j;
        else if (b[j] < a[i]) out[n++] = b[j++];
        else out[n++] = a[i++];
    }
    while (i < na) out[n++] = a[i++];
    while (j < nb) out[n++] = b[j++];
    return n;
}

struct Lists {
    int32_t* first = nullptr;
    int32_t* second = nullptr;
};
bool takeLists(int32_t capacity, Lists* l)
{
    const int32_t n = std::max(capacity, 1);
    return m_adgwbl(n, &l->first) == 0 && m_adgwbl(n, &l->second) == 0;
}

// The vertices at a point, the elements merged into the list so far.
int32_t addVertices(const double* point, const double* stream, int32_t length, Lists& work, int32_t* elements,
                    int32_t* elementCount, int32_t* vertices, int32_t capacity, int32_t* vertexCount)
{
    // The merge writes into elements, so its old content is copied out first. It fits, because
    // each recorded vertex adds at most one element and the vertices are held to the same
    // capacity.
    std::memcpy(work.first, elements, sizeof(int32_t) * static_cast<size_t>(*elementCount));
    int32_t n = 0;
    // On failure neither count has moved, so they still describe the vertices merged before this
    // one.
    if (const int32_t s = aeVerticesAt(point, stream, length, work.second, vertices + *vertexCount,
                                       capacity - *vertexCount, &n))
        return s;
    *vertexCount += n;
    *elementCount = mergeLists(work.first, *elementCount, work.second, n, elements);
    return 0;
}

}  // namespace

extern "C" {

// Records a pair for each matching vertex: elements[i] is the offset of the element, vertices[i]
// that of the vertex's first coordinate, both from the start of the stream. An element with two
// matching vertices is listed twice, which keeps the lists parallel. The point needs a third
// coordinate as soon as the stream holds 3D elements.
KV_EXPORT int32_t aeVerticesAt(const double* point, const double* stream, int32_t length, int32_t* elements,
                               int32_t* vertices, int32_t capacity, int32_t* count)
{
    *count = 0;
    const double tol2 = tolerance() * tolerance();
    int32_t n = 0;
    bool full = false;
    queryWalk(stream, std::max(length, 0), QueryWalk{true, false}, [&](int32_t pos, int32_t kind, int32_t dim) {
        const double* e = stream + pos;
        auto record = [&](const double* v) {
            if (full || !coincide(v, point, dim, tol2)) return;
            // Exactly capacity matches are accepted. With capacity 2, a third match writes
            // nothing, stops the recording and turns the whole call into status 1.
            if (n >= capacity) {
                full = true;
                return;
            }
            elements[n] = pos;
            vertices[n] = static_cast<int32_t>(v - stream);
            ++n;
        };
        if (kind == EC::Face || kind == EC::FaceNoNormal) {
            Outline o;
            if (faceOutline(e, dim, &o)) vertexWords(e + 1, o.kind, dim, record);
        } else {
            vertexWords(e, kind, dim, record);
        }
        return !full;
    });
    if (full) return kv::fail(1);
    *count = n;
    return 0;
}

// Finds the first edge in stream order that passes through the point, then asks aeVerticesAt for
// the vertices at its two ends. Those of the start come before those of the end; elements is a
// union, so here the two lists do not run in parallel and have separate counts.
KV_EXPORT int32_t aefnll(const double* point, const double* stream, int32_t length, int32_t* elements,
                         int32_t capacity, int32_t* elementCount, int32_t* vertices, int32_t* vertexCount)
{
    *elementCount = *vertexCount = 0;
    kv::WorkLevel level("aefnll");
    Lists work;
    if (!takeLists(capacity, &work)) return kv::fail(10);
    const double tol2 = tolerance() * tolerance();
    const double *from = nullptr, *to = nullptr;
    int32_t edgeDim = 3;
    auto segments = [&](const double* pts, int32_t kind, int32_t dim, int32_t n) {
        const int32_t stride = pointStride(kind, dim);
        auto edge = [&](const double* a, const double* b) {
            double seg[6], nearest[3];
            std::memcpy(seg, a, sizeof(double) * dim);
            std::memcpy(seg + dim, b, sizeof(double) * dim);
            int32_t pos = 0;
            if (m_a6bf3(dim, point, seg, nearest, &pos) != 0 || pos != 0 || !coincide(nearest, point, dim, tol2))
                return false;
            from = a, to = b, edgeDim = dim;
            return true;
        };
        for (int32_t i = 0; i + 1 < n; ++i)
            if (edge(pts + stride * i, pts + stride * (i + 1))) return true;
        const double* last = pts + stride * (n - 1);
        // The closing edge is tested for a ClosedPolyline whose last vertex does not repeat the
        // first: A B C gets the edge C to A, while A B C A already had it in the loop above.
        return kind == EC::ClosedPolyline && n > 2 && !coincide(last, pts, dim, tol2) && edge(last, pts);
    };
    queryWalk(stream, std::max(length, 0), QueryWalk{true, false}, [&](int32_t pos, int32_t kind, int32_t dim) {
        const double* e = stream + pos;
        if (kind == EC::Face || kind == EC::FaceNoNormal) {
            Outline o;
            return !(faceOutline(e, dim, &o) && segments(o.points, o.kind, dim, o.n));
        }
        const int32_t stride = pointStride(kind, dim);
        // Kinds without a point stride are passed over, which also keeps the division below from
        // dividing by zero.
        if (stride == 0 || kind == EC::Point || kind == EC::PointVec) return true;
        return !segments(e + 1, kind, dim, countOf(e) / stride);
    });
    if (from == nullptr) return 0;
    // The vertices at both ends; the elements as one union.
    double ends[2][3] = {{0, 0, 0}, {0, 0, 0}};
    // A 2D edge leaves the third coordinate at 0, which is what 3D elements in the stream are then
    // compared with.
    std::memcpy(ends[0], from, sizeof(double) * edgeDim);
    std::memcpy(ends[1], to, sizeof(double) * edgeDim);
    int32_t n1 = 0, n2 = 0;
    if (const int32_t s = aeVerticesAt(ends[0], stream, length, work.first, vertices, capacity, &n1)) return s;
    // Both ends share one capacity: the second list starts behind the first and gets the room that
    // is left. If either call fails, the output counts are still 0.
    if (const int32_t s = aeVerticesAt(ends[1], stream, length, work.second, vertices + n1, capacity - n1, &n2))
        return s;
    *elementCount = mergeLists(work.first, n1, work.second, n2, elements);
    *vertexCount = n1 + n2;
    return 0;
}

// Finds the first face in stream order that holds the point, then gathers through addVertices the
// vertices lying at each corner of its outline. A point in no face is a success with both counts
// 0.
KV_EXPORT int32_t aefnls(const double* point, const double* stream, int32_t length, int32_t* elements,
                         int32_t capacity, int32_t* elementCount, int32_t* vertices, int32_t* vertexCount)
{
    *elementCount = *vertexCount = 0;
    kv::WorkLevel level("aefnls");
    double* work = nullptr;
    Lists lists;
    if (!takeDoubles(std::max(length, 2), &work) || !takeLists(capacity, &lists)) return kv::fail(10);
    const double tol = tolerance(), tol2 = tol * tol;
    int32_t found = -1, status = 0;
    queryWalk(stream, std::max(length, 0), QueryWalk{true, false}, [&](int32_t pos, int32_t kind, int32_t dim) {
        if (kind != EC::Face && kind != EC::FaceNoNormal) return true;
        const double* e = stream + pos;
        Outline o;
        if (!faceOutline(e, dim, &o) || o.n < 3) return true;
        int32_t inside = 1;
        if (dim == 2) {
            for (int32_t v = 0; v < o.n; ++v) {
                work[2 * v] = o.points[o.stride * v];
                work[2 * v + 1] = o.points[o.stride * v + 1];
            }
            double box[4];
            m_a6lsq(work, o.n, box);
            // A cheap rejection before the polygon test, widened by the tolerance: with tol 0.01
            // and a greatest x of 5, a point at 5.005 goes on and one at 5.02 does not.
            if (box[2] < point[0] - tol || box[0] > point[0] + tol || box[3] < point[1] - tol ||
                box[1] > point[1] + tol)
                return true;
            if (m_a6lcp2(point, work, o.n, box, &inside) != 0) return true;
        } else {
            double box[6];
            if (evalHooks().a8StreamBox(e + 1, countOf(e + 1) + 1, box, 0) != 0) return true;
            for (int a = 0; a < 3; ++a)
                if (box[3 + a] < point[a] - tol || box[a] > point[a] + tol) return true;
            const double* pts = o.points;
            int32_t n = o.n;
            if (o.kind != EC::ClosedPolyline) {  // any other outline as one list of points
                int32_t option = 0, written = 0;
                kv::graphics::api().agGetIntOption(17, &option);
                kv::graphics::api().agSetIntOption(17, 1);
                const int32_t s = kv::graphics::lineDrawHooks().flattenOutlineWords(e + 1, countOf(e + 1) + 1, 3, work,
                                                                                    std::max(length, 2), &written);
                // The option is put back before the status is looked at, so a failed flattening
                // restores it too.
                kv::graphics::api().agSetIntOption(17, option);
                if (s != 0) return true;
                pts = work;
                n = written / 3;
            }
            double frame[12], local[3];
            // A failure here ends the search and becomes the status of the call, whereas the other
            // failures in this walk pass on to the next face.
            if (const int32_t s = m_a6tml3(pts, n, frame)) {
                status = s;
                return false;
            }
            std::vector<double> flat(2 * static_cast<size_t>(n));
            m_a6tr32(frame, pts, n, flat.data());
            m_a6tr3(frame, point, local);
            // The polygon test below sees x and y alone, so a point off the plane of the face has
            // to be rejected here.
            if (local[2] * local[2] >= tol2) return true;
            double flatBox[4];
            m_a6lsq(flat.data(), n, flatBox);
            if (m_a6lcp2(local, flat.data(), n, flatBox, &inside) != 0) return true;
        }
        if (inside != -1) return true;
        found = pos;
        return false;
    });
    if (status != 0) return kv::fail(status);
    if (found < 0) return 0;
    // Every vertex of its stored outline.
    const double* face = stream + found;
    const int32_t dim = kv::db::dimOf(codeOf(face));
    // The outline is read again because the walk's copy ended with its callback. The stored
    // vertices are used, not flattened ones, since aeVerticesAt compares with stored coordinates.
    Outline o;
    faceOutline(face, dim, &o);
    double p[3] = {0, 0, 0};
    for (int32_t v = 0; v < o.n; ++v) {
        std::memcpy(p, o.points + o.stride * v, sizeof(double) * dim);
        if (const int32_t s = addVertices(p, stream, length, lists, elements, elementCount, vertices, capacity,
                                          vertexCount))
            return s;
    }
    // A swap, so the entry that was first takes the face's old place: {3, 10, 25, 40} with the
    // face at 25 becomes {25, 10, 3, 40}. Index 0 needs no test, as a face there is already in
    // front.
    for (int32_t i = *elementCount - 1; i > 0; --i)
        if (elements[i] == found) {
            std::swap(elements[i], elements[0]);
            break;
        }
    return 0;
}

}  // extern "C"
