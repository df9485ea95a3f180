// The coordinate points are sorted by along a direction: the sort along a
// segment and the shortcuts that rely on its order take it from here.
#pragma once

namespace kv::a6 {

// Key coordinate of a sort along d (2 or 3 components) and its direction.
struct AlongKey {
    int axis;
    bool ascending;
};

inline AlongKey alongKey(const double* d, int dim)
{
    const double x2 = d[0] * d[0], y2 = d[1] * d[1];
    int axis = x2 >= y2 ? 0 : 1;
    if (dim == 3) {
        const double z2 = d[2] * d[2];
        if (z2 > (x2 > y2 ? x2 : y2)) axis = 2;
    }
    return {axis, d[axis] >= 0};
}

}  // namespace kv::a6
