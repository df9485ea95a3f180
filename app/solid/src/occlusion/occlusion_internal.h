// Shared by the occlusion routines: the pass's projection, plane depths and
// reading of face records.
#pragma once
#include <cstdint>

#include "../common/solid_internal.h"
#include "solid/occlusion.h"

namespace kv::solid::occlusion {

inline bool perspective() { return a8GetHiddenViewState().mode != 1; }
inline double viewDistance() { return a8GetHiddenViewState().distance; }

// The depth of a plane at drawing points: larger is nearer the viewer.
class Depth {
public:
    explicit Depth(const double* plane);
    // Under a projection given here rather than the pass's.
    Depth(const double* plane, bool perspective, double distance);
    double at(double x, double y) const;

private:
    bool persp_;
    double t_ = 0, u_ = 0, c_ = 0;     // parallel
    double a_ = 0, b_ = 0, nx_ = 0, ny_ = 0;  // perspective
};

// A face record's vertex block: its pseudo record (word 1) and stride.
struct FaceView {
    const double* pseudo;
    int32_t kind, values, stride, points;
};
// 0, 5 for a point kind without stride, 2 for a block past the record.
int32_t readFace(const double* face, FaceView& view);

// The eye-space copy of a face's vertices taken every `stride` values as
// points of 3 (pseudo header then the points) and the plane fitted to them
// (the first point and the unit Newell normal). 0 or the kernel's status.
int32_t eyePlane(const FaceView& f, double* copy, double* plane);

}  // namespace kv::solid::occlusion
