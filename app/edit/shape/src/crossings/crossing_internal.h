// What the crossing steps share: elements as the steps read them, the
// crossing list they append to, the segment walk and the view rectangle.
#pragma once
#include <cstdint>
#include <cstring>

namespace kv::shape {

// One element with everything the steps need of it.
struct Elem {
    const double* words = nullptr;  // the header word; payload from words[1]
    int32_t code = 0;               // 3D form (less 10000)
    int32_t n = 0;                  // payload words that form whole vertices or records
    int32_t count = 0;              // payload words as the header gives them
    int32_t stride = 3;             // its own: 2 for the 2D form
    int32_t key = 0;
    const double* boxes = nullptr;
    int32_t boxCount = 0;
    int32_t endMode = 0;

    // Payload word w (1-based).
    double at(int32_t w) const { return words[w]; }
};

// Reads the header of an element (null gives code -1).
Elem readElem(const double* element, int32_t key, const double* boxes, int32_t boxCount, int32_t endMode);
// 2 when either code is a 2D form, else 3.
int32_t pairDim(const double* a, const double* b);

// The crossing list of one call.
struct CrossList {
    double* points;
    int32_t* records;
    int32_t capacity;
    int32_t* count;
    int32_t dim;

    bool room(int32_t records) const { return *count + records <= capacity; }
    void put(int32_t key, int32_t index, const double* point)
    {
        const int32_t k = *count;
        records[2 * k] = key;
        records[2 * k + 1] = index;
        for (int32_t c = 0; c < dim; ++c) points[dim * k + c] = point[c];
        *count = k + 1;
    }
};

// The view rectangle of a window.
struct ViewRect {
    int32_t window;
    const double* rect;
    int32_t cs;  // the drawing's current coordinate system

    // Whether a point (dim coordinates, z 0 in 2D) lies in the rectangle.
    bool inside(const double* point, int32_t dim) const;
};
ViewRect viewRect(int32_t window, const double* rect);

// One straight piece of the segment walk.
struct Piece {
    int32_t index;  // word index of its start vertex
    double a[3], b[3];  // start and end, dim coordinates (z 0 in 2D)
    const double* box;
    bool first, final;
};

// Walks the segments of a straight element (5, 6, 8) from the vertex at word
// index `from` and box `box0`; f(piece) returns false to stop the walk.
template <typename F>
void walkSegments(const Elem& e, int32_t dim, int32_t from, int32_t box0, double eps, F&& f);

// Vertex at word index i as dim coordinates.
inline void vertexAt(const Elem& e, int32_t i, int32_t dim, double* out)
{
    out[0] = e.at(i);
    out[1] = e.at(i + 1);
    if (dim == 3) out[2] = e.stride == 3 ? e.at(i + 2) : 0.0;
}

// Whether two boxes overlap on x, y (and z in 3D); touching counts.
inline bool boxesOverlap(const double* a, const double* b, int32_t dim)
{
    for (int32_t k = 0; k < dim; ++k)
        if (a[k] > b[3 + k] || b[k] > a[3 + k]) return false;
    return true;
}

// The length tolerance of the geometry kernel.
double lengthTolerance();

template <typename F>
void walkSegments(const Elem& e, int32_t dim, int32_t from, int32_t box0, double eps, F&& f)
{
    const int32_t s = e.stride;
    int32_t box = box0;
    for (int32_t i = from; i >= 1 && i + s - 1 <= e.n && box < e.boxCount; i += s, ++box) {
        Piece p;
        p.index = i;
        p.box = e.boxes + 6 * static_cast<int64_t>(box);
        p.first = i == 1;
        p.final = i + 2 * s > e.n;
        vertexAt(e, i, dim, p.a);
        if (i + 2 * s - 1 <= e.n) {
            vertexAt(e, i + s, dim, p.b);
        } else {
            // The last vertex: only a closed polyline goes on, back to its
            // first vertex, unless it already ends there.
            if (e.code != 8) return;
            vertexAt(e, 1, dim, p.b);
            bool same = true;
            for (int32_t k = 0; k < s; ++k)
                if (!(e.at(i + k) - e.at(1 + k) <= eps && e.at(1 + k) - e.at(i + k) <= eps)) same = false;
            if (same) return;
        }
        if (!f(p)) return;
    }
}

// Steps with the pair's dimension given (the dispatcher's expanded curves).
void crossSeg(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out);
void crossSegCir(const ViewRect& v, const Elem& s, const Elem& c, int32_t dim, CrossList& out);
void crossSegArc(const ViewRect& v, const Elem& s, const Elem& c, int32_t dim, CrossList& out);
void crossCirCir(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out);
void crossCirArc(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out);
void crossArcArc(const ViewRect& v, const Elem& a, const Elem& b, int32_t dim, CrossList& out);

}  // namespace kv::shape
