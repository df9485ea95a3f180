// What the face slope and the face fold share: the face element's layout,
// its plane, the tilt of vertices about an axis, the fold line and the
// candidate check of a fold axis.
#pragma once
#include <cstdint>
#include <vector>

namespace kv::shape::tilt {

// A face element's layout: vertex stride (3 or 6 doubles), the number of
// vertices, the offset (words from the element's header) of the first
// value, and whether the last three words are its normal.
struct FaceLayout {
    int32_t stride = 3, vertices = 0, first = 2;
    bool normal = false;
};
// The layout of a face element (words with header); false when it is not a
// 3D face of vertex format 8 or 9 whose values fit it.
bool faceLayout(const double* face, int64_t words, FaceLayout& out);

// The plane of a face element: its first vertex and unit normal (stored, or
// the polygon normal of the points). 0; 29 no normal can be formed.
int32_t facePlane(const double* face, int64_t words, double* origin, double* normal);

// Rotates the face element about the axis (6 doubles, first point to
// second) by angle (radians) and stretches every vertex point away from it
// by 1 / cos(angle); stored normals and vertex vectors are turned along.
void tiltFace(double* face, int64_t words, const double* axis, double angle);

// The fold line (a 7-word line element) of an axis: extended by 2,000,000
// beyond each end along its direction.
void foldLine(const double* axis, double* line);

// A fold axis tried on the untouched figure: both points within the
// tolerance of the face plane and apart, the face divided into pieces on
// both sides. 0 with the projected axis; 1 not usable; 2 every piece on
// one side.
int32_t foldCandidate(const std::vector<double>& stream, const double* axis, double* projected);

}  // namespace kv::shape::tilt
