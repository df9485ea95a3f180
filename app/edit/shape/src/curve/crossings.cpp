// The crossings of two figures' curve members (or of one with itself) inside
// a view box: composites are descended into sub-element by sub-element, and
// only pairs whose boxes overlap go to the crossing computation.
#include <cstddef>
#include <vector>

#include "curve_internal.h"
#include "shape/curve.h"
#include "shape/crossinghooks.h"

namespace kv::shape::curve {
namespace {

constexpr int32_t kAreaBoxes = 50000;  // 300,000 doubles

bool isComposite(const Element& e) { return e.code == 22 || e.code == 23; }

// Whether two boxes overlap on x, y (and z in 3D), edges included: the
// third axis of a 2D box says nothing.
bool overlap(const double* a, const double* b, int32_t dim)
{
    for (int32_t k = 0; k < dim; ++k)
        if (a[k] > b[3 + k] || b[k] > a[3 + k]) return false;
    return true;
}

// A sub-element with its offset in its member and its place in the list.
struct Sub {
    const double* words;
    int32_t offset, index, code;
};

std::vector<Sub> subsOf(const double* member, const Element& e)
{
    std::vector<Sub> out;
    int32_t index = 0;
    for (int64_t off = 1; off <= e.count; ++index) {
        const Element sub = read(member + off);
        if (!fitsIn(sub, off, e.count)) break;
        out.push_back({member + off, static_cast<int32_t>(off), index, sub.code});
        off += sub.count + 1;
    }
    return out;
}

// The boxes of one sub-element: its own piece boxes for polylines and
// Bezier curves, else its box from the member's list.
bool subBoxes(const Sub& s, const double* listBoxes, int32_t listCount, std::vector<double>& area, const double** boxes,
              int32_t* count)
{
    if (s.code == 6 || s.code == 8 || s.code == 16 || s.code == 17) {
        area.resize(6 * static_cast<size_t>(kAreaBoxes));
        b0glbx(s.words, area.data(), kAreaBoxes, count);
        *boxes = area.data();
        return *count > 0;
    }
    if (!listBoxes || s.index >= listCount) return false;
    *boxes = listBoxes + 6 * static_cast<int64_t>(s.index);
    *count = 1;
    return true;
}

// The crossing list of the whole search, filled call by call.
struct Out {
    int32_t window;
    const double* rect;
    double* points;
    int32_t* pairs;
    int32_t room;
    int32_t* count;
    int32_t dim;

    // One call of the crossing computation; offsets of the pairs with key
    // `shiftKey` get `shift`, the others `otherShift`; pairs with key
    // `renameFrom` become `renameTo` and get `renameShift`.
    void call(int32_t key1, const double* e1, const double* b1, int32_t n1, int32_t key2, const double* e2,
              const double* b2, int32_t n2, int32_t mode1, int32_t mode2, int32_t shiftKey, int32_t shift,
              int32_t otherShift, int32_t renameFrom = 0, int32_t renameTo = 0, int32_t renameShift = 0)
    {
        const int32_t left = room - *count;
        if (left <= 0) return;
        int32_t got = 0;
        double* p = points + static_cast<int64_t>(*count) * dim;
        int32_t* r = pairs + 2 * static_cast<int64_t>(*count);
        crossingHooks().b0gcrs(window, rect, key1, e1, b1, n1, key2, e2, b2, n2, p, r, left, &got, mode1, mode2);
        if (got < 0) got = 0;
        if (got > left) got = left;
        for (int32_t k = 0; k < got; ++k) {
            int32_t& key = r[2 * k];
            int32_t& offset = r[2 * k + 1];
            if (renameFrom != 0 && key == renameFrom) {
                key = renameTo;
                offset += renameShift;
            } else {
                offset += key == shiftKey ? shift : otherShift;
            }
        }
        *count += got;
    }
};

}  // namespace
}  // namespace kv::shape::curve

using namespace kv::shape::curve;

void b0gcrc(int32_t window, const double* rect, int32_t keyA, const double* a, const double* boxesA, int32_t countA,
            int32_t keyB, const double* b, const double* boxesB, int32_t countB, double* points, int32_t* pairs,
            int32_t room, int32_t* count)
{
    *count = 0;
    const Element ea = read(a), eb = read(b);
    if (ea.code < 0) return;
    const bool absent = keyB == 0;
    const int32_t dim = ea.dim == 2 || (!absent && eb.dim == 2) ? 2 : 3;
    Out out{window, rect, points, pairs, room, count, dim};
    std::vector<double> areaA, areaB;

    if (isComposite(ea)) {
        const std::vector<Sub> subsA = subsOf(a, ea);
        for (size_t i = 0; i < subsA.size(); ++i) {
            const Sub& sa = subsA[i];
            const double* ba = nullptr;
            int32_t na = 0;
            if (!subBoxes(sa, boxesA, countA, areaA, &ba, &na)) continue;
            const double* ownA = sa.index < countA && boxesA ? boxesA + 6 * static_cast<int64_t>(sa.index) : nullptr;
            if (absent) {
                for (size_t j = i + 1; j < subsA.size(); ++j) {
                    const Sub& sb = subsA[j];
                    const double* ownB = sb.index < countA ? boxesA + 6 * static_cast<int64_t>(sb.index) : nullptr;
                    if (!ownA || !ownB || !overlap(ownA, ownB, dim)) continue;
                    const double* bb = nullptr;
                    int32_t nb = 0;
                    if (!subBoxes(sb, boxesA, countA, areaB, &bb, &nb)) continue;
                    const bool neighbours = j == i + 1 || (ea.code == 23 && i == 0 && j + 1 == subsA.size());
                    const int32_t mode = neighbours ? 2 : 1;
                    // The second piece goes under A + 1, so its pairs can be
                    // told from the first's and given back to A.
                    out.call(keyA, sa.words, ba, na, keyA + 1, sb.words, bb, nb, mode, mode, keyA, sa.offset,
                             sa.offset, keyA + 1, keyA, sb.offset);
                }
            } else if (isComposite(eb)) {
                for (const Sub& sb : subsOf(b, eb)) {
                    const double* ownB =
                        sb.index < countB && boxesB ? boxesB + 6 * static_cast<int64_t>(sb.index) : nullptr;
                    if (!ownA || !ownB || !overlap(ownA, ownB, dim)) continue;
                    const double* bb = nullptr;
                    int32_t nb = 0;
                    if (!subBoxes(sb, boxesB, countB, areaB, &bb, &nb)) continue;
                    out.call(keyA, sa.words, ba, na, keyB, sb.words, bb, nb, 1, 1, keyA, sa.offset, sb.offset);
                }
            } else {
                out.call(keyA, sa.words, ba, na, keyB, b, boxesB, countB, 1, 0, keyA, sa.offset, 0);
            }
        }
        return;
    }
    if (!absent && isComposite(eb)) {
        for (const Sub& sb : subsOf(b, eb)) {
            const double* bb = nullptr;
            int32_t nb = 0;
            if (!subBoxes(sb, boxesB, countB, areaB, &bb, &nb)) continue;
            out.call(keyA, a, boxesA, countA, keyB, sb.words, bb, nb, 0, 1, keyB, sb.offset, 0);
        }
        return;
    }
    out.call(keyA, a, boxesA, countA, keyB, b, boxesB, countB, 0, 0, 0, 0, 0);
}
