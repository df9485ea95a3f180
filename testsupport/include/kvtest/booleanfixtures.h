// Test helper: the solids and faces the solid Boolean tests take, and the
// face set the classifiers read.
//
//   BOX(x0, y0, z0, x1, y1, z1)   a polyhedron (39) of six faces (25, point
//                                 kind 8) with outward normals
//   turnedBox(...)                the box turned about z and then x
//   triangulatedBox(...)          the box with every side two triangles
//   PRISM(n, r, axis, centre, from, to)
//                                 an n-gon prism along axis (0 x, 1 y, 2 z):
//                                 vertex i at angle 2 pi i / n from the next
//                                 axis in x, y, z order, from and to along it
//   SQ(x0, y0, x1, y1)            a 2D face (10026, point kind 10008)
//   face25({...}, normal)         one plain face with its normal
//
//   kvtest::FaceSet set(kvtest::BOX(0, 0, 0, 10, 10, 10));
//   int32_t cls; const double* on;
//   avvcpt(p, &set.set, set.faces.data(), set.boxes.data(), set.frames.data(), &cls, &on);
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "booleans/api.h"

namespace kvtest {

using Words = std::vector<double>;
using P3 = std::array<double, 3>;

inline double headerWord(int32_t low, int32_t high)
{
    double w;
    const int32_t v[2] = {low, high};
    std::memcpy(&w, v, 8);
    return w;
}

// The two int32 halves of a word.
inline int32_t lowHalf(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[0];
}
inline int32_t highHalf(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[1];
}

// A face 25 of plain points (counter-clockwise about the normal) and normal.
inline Words face25(const std::vector<P3>& points, const P3& normal, int32_t code = 25)
{
    const int32_t values = 3 * static_cast<int32_t>(points.size());
    Words w{headerWord(code, values + 1 + (code == 26 ? 0 : 3)), headerWord(8, values)};
    for (const P3& p : points) w.insert(w.end(), p.begin(), p.end());
    if (code != 26) w.insert(w.end(), normal.begin(), normal.end());
    return w;
}

// A group of the given code around the records.
inline Words group(int32_t code, const std::vector<Words>& records)
{
    Words w{0};
    for (const Words& r : records) w.insert(w.end(), r.begin(), r.end());
    w[0] = headerWord(code, static_cast<int32_t>(w.size()) - 1);
    return w;
}

inline std::vector<std::pair<std::vector<P3>, P3>> boxFaces(double x0, double y0, double z0, double x1, double y1,
                                                            double z1)
{
    return {
        {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, {0, 0, -1}},
        {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}},
        {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}},
        {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {0, 1, 0}},
        {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {-1, 0, 0}},
        {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, {1, 0, 0}},
    };
}

inline Words BOX(double x0, double y0, double z0, double x1, double y1, double z1)
{
    std::vector<Words> faces;
    for (const auto& [p, n] : boxFaces(x0, y0, z0, x1, y1, z1)) faces.push_back(face25(p, n));
    return group(39, faces);
}

// The box with each side split along its first diagonal into two triangles.
inline Words triangulatedBox(double x0, double y0, double z0, double x1, double y1, double z1)
{
    std::vector<Words> faces;
    for (const auto& [p, n] : boxFaces(x0, y0, z0, x1, y1, z1)) {
        faces.push_back(face25({p[0], p[1], p[2]}, n));
        faces.push_back(face25({p[0], p[2], p[3]}, n));
    }
    return group(39, faces);
}

// p turned by a about z, then by b about x.
inline P3 turn(const P3& p, double a, double b)
{
    const P3 q{p[0] * std::cos(a) - p[1] * std::sin(a), p[0] * std::sin(a) + p[1] * std::cos(a), p[2]};
    return {q[0], q[1] * std::cos(b) - q[2] * std::sin(b), q[1] * std::sin(b) + q[2] * std::cos(b)};
}

// BOX turned about the origin by a about z and then b about x.
inline Words turnedBox(double x0, double y0, double z0, double x1, double y1, double z1, double a, double b)
{
    std::vector<Words> faces;
    for (auto [p, n] : boxFaces(x0, y0, z0, x1, y1, z1)) {
        for (P3& q : p) q = turn(q, a, b);
        faces.push_back(face25(p, turn(n, a, b)));
    }
    return group(39, faces);
}

// The unit vectors of the prism's plane: the next axis, and the one after.
inline void prismAxes(int axis, P3& u, P3& v, P3& w)
{
    u = v = w = {0, 0, 0};
    u[size_t((axis + 1) % 3)] = 1;
    v[size_t((axis + 2) % 3)] = 1;
    w[size_t(axis)] = 1;
}

inline Words PRISM(int n, double r, int axis, const P3& centre, double from, double to)
{
    P3 u, v, w;
    prismAxes(axis, u, v, w);
    const auto at = [&](int i, double h) {
        const double t = 2 * std::numbers::pi * i / n;
        P3 p;
        for (size_t k = 0; k < 3; ++k) p[k] = centre[k] + r * (std::cos(t) * u[k] + std::sin(t) * v[k]) + h * w[k];
        return p;
    };
    std::vector<Words> faces;
    std::vector<P3> bottom, top;
    for (int i = 0; i < n; ++i) top.push_back(at(i, to)), bottom.push_back(at(n - 1 - i, from));
    faces.push_back(face25(bottom, {-w[0], -w[1], -w[2]}));
    faces.push_back(face25(top, w));
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * (i + 0.5) / n;
        P3 radial;
        for (size_t k = 0; k < 3; ++k) radial[k] = std::cos(t) * u[k] + std::sin(t) * v[k];
        faces.push_back(face25({at(i, from), at(i + 1, from), at(i + 1, to), at(i, to)}, radial));
    }
    return group(39, faces);
}

inline Words SQ(double x0, double y0, double x1, double y1)
{
    return {headerWord(10026, 9), headerWord(10008, 8), x0, y0, x1, y0, x1, y1, x0, y1};
}

// The face set of a stream's faces (25, 26, 65 and their 2D forms, groups
// 35, 38, 39 entered), each with its box, a null frame and a frame store.
struct FaceSet {
    Words stream;
    std::vector<const double*> faces;
    std::vector<double> boxStore, frameStore;
    std::vector<double*> boxes, frames;
    avFaceSet set{};

    explicit FaceSet(Words s) : stream(std::move(s))
    {
        walk(0, static_cast<int64_t>(stream.size()));
        const size_t n = faces.size();
        boxStore.assign(6 * n, 0);
        frameStore.assign(12 * n + 12, 0);
        boxes.resize(n);
        frames.assign(n, nullptr);
        for (size_t i = 0; i < n; ++i) {
            boxes[i] = boxStore.data() + 6 * i;
            boxOf(faces[i], boxes[i]);
        }
        set.expandedLength = static_cast<int32_t>(stream.size());
        set.figureClass = 3;
        set.faceCount = static_cast<int32_t>(n);
        set.nearEnd = set.onSurfaceStart = set.faceCount;
        set.frameStore = frameStore.data();
    }
    FaceSet(const FaceSet&) = delete;
    FaceSet& operator=(const FaceSet&) = delete;

    int32_t framesMade() const { return static_cast<int32_t>((set.frameStore - frameStore.data()) / 12); }

private:
    static int32_t low(const double* w)
    {
        int32_t v[2];
        std::memcpy(v, w, 8);
        return v[0] & 0xffff;
    }
    static int32_t high(const double* w)
    {
        int32_t v[2];
        std::memcpy(v, w, 8);
        return v[1];
    }
    void walk(int64_t from, int64_t end)
    {
        for (int64_t p = from; p < end;) {
            const int32_t code = low(&stream[size_t(p)]), count = high(&stream[size_t(p)]);
            if (count < 0 || p + count + 1 > end) return;
            const int32_t kind = code >= 10000 ? code - 10000 : code;
            if (kind == 35 || kind == 38 || kind == 39) {
                walk(p + 1, p + count + 1);
            } else if (kind == 25 || kind == 26 || kind == 65) {
                faces.push_back(&stream[size_t(p)]);
            }
            p += int64_t{count} + 1;
        }
    }
    static void boxOf(const double* f, double* box)
    {
        const int dim = low(f) >= 10000 ? 2 : 3;
        const int32_t values = high(f + 1);
        const int32_t stride = dim == 2 ? (low(f + 1) == 10014 ? 4 : 2)
                                        : (low(f + 1) == 9    ? 6
                                           : low(f + 1) == 14 ? 5
                                           : low(f + 1) == 15 ? 8
                                                              : 3);
        for (int k = 0; k < 3; ++k) box[k] = 1e300, box[k + 3] = -1e300;
        for (int32_t i = 0; i + stride <= values; i += stride)
            for (int k = 0; k < dim; ++k) {
                box[k] = std::min(box[k], f[2 + i + k]);
                box[k + 3] = std::max(box[k + 3], f[2 + i + k]);
            }
        if (dim == 2) box[2] = box[5] = 0;
    }
};

}  // namespace kvtest
