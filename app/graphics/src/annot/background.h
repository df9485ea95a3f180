// The frame shape of a text (rectangle or circle) shared by the text
// generator and the renderer's background routine.
#pragma once
#include <cstdint>
#include <vector>

#include "annot.h"

namespace kv::annot {

struct LocalBox {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool has = false;
    void add(double x, double y) {
        if (!has) { x0 = x1 = x; y0 = y1 = y; has = true; return; }
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
    }
};

// The shape's local points (2 doubles each): a circle of 30 chords (31
// points, first = last) or a rectangle of 4; empty when there is no box.
// fixedBox: the box is the stored one (circle centred in it, from the left).
void frameShape(bool circle, bool fixedBox, const LocalBox& box, const std::vector<double>& circlePts,
                bool mirror, std::vector<double>& shape);
// Words the shape records take: points x dim + 1, plus the face header
// (and normal in 3D) unless lines only.
int32_t shapeWords(int32_t points, int32_t dim, bool linesOnly);
// Writes the shape records (face, closed polyline, points in world, normal);
// widens the running box in box mode.
void writeShape(const TextElem& t, const double* frame, const std::vector<double>& shape, bool linesOnly,
                double* out);

}  // namespace kv::annot
