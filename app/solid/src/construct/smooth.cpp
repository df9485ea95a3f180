// Smooth vertex normals of a polyface: corners that share a position and
// whose faces bend by less than the limit angle share one averaged normal;
// a larger bend keeps a crease.
//
// Invariants
//  - The tables live on the heap for the call only; when they cannot be
//    had the routine reports 10 and writes nothing.
//  - An entry's normal while the faces are walked is the normal of the
//    face that created it; averaging happens once, after the walk.
#include <cstring>
#include <new>
#include <vector>

#include "../common/solid_internal.h"
#include "hlwa6/vector.h"
#include "solid/construct.h"

using namespace kv::solid;

namespace {

// One shared corner: a position plus the normal of the face that first used it. Two entries can
// hold the same position when a crease runs through it. An index in faces repeats if one face uses
// the entry at two of its corners, and its normal then counts twice in the sum.
struct Entry {
    double pos[3];
    double normal[3];
    std::vector<int32_t> faces;
};
struct FaceUse {
    double normal[3];
    int32_t first, last;  // range in the vertex-use list
};

bool isGroup(int32_t code) { return code == 35 || code == 38 || code == 39; }

// Works in three passes: the walk sorts each face's corners into entries, then the entry normals
// are averaged, then the faces are written. Tables grow only in the first pass, so running out of
// memory leaves out untouched.
int32_t smooth(double limit, const double* group, double* out, int32_t capacity, int32_t* written)
{
    if (!isGroup(codeAt(group))) return kv::fail(2);
    const int64_t words = recordWords(group);
    const double eps = kernelEps();
    std::vector<FaceUse> faces;
    std::vector<int32_t> uses;
    std::vector<Entry> entries;
    for (int64_t pos = 1; pos < words;) {
        if (!fits(group, words, pos)) return kv::fail(2);
        const double* h = group + pos;
        const int32_t code = codeAt(h);
        // Only the header of a nested group is stepped over, so its faces are walked like the
        // outer group's and the result is one flat group.
        if (isGroup(code)) {
            pos += 1;
            continue;
        }
        if (code >= 70 && code <= 99) {
            pos += recordWords(h);
            continue;
        }
        if (code == 137 || code == 138) {
            const int64_t span = bracketWords(group, words, pos);
            // A span of zero or less would keep pos from advancing and the walk from ending.
            if (span <= 0) return kv::fail(2);
            pos += span;
            continue;
        }
        if (code != 25) return kv::fail(2);
        const int32_t n = countAt(h);
        if (n < 1) return kv::fail(2);
        const double* vb = h + 1;
        const int32_t kind = codeAt(vb), values = countAt(vb);
        if ((kind != 8 && kind != 9) || !countedFits(4, values, 1, n)) return kv::fail(2);
        const int32_t stride = kind == 9 ? 6 : 3;
        int32_t corners = values / stride;
        const double* v = vb + 1;
        // A closing copy of the first corner is dropped, or that corner would add the face's
        // normal to its entry twice. The output loop puts the copy back.
        if (corners > 1 && dist2(v, v + stride * (corners - 1), 3) < eps * eps) --corners;
        if (corners < 1) return kv::fail(2);
        FaceUse f{};
        // The face normal is the last three of the record's n values, h[n-2] to h[n].
        std::memcpy(f.normal, h + n - 2, sizeof f.normal);
        f.first = static_cast<int32_t>(uses.size());
        const int32_t number = static_cast<int32_t>(faces.size());
        for (int32_t k = 0; k < corners; ++k) {
            const double* p = v + stride * k;
            int32_t found = -1;
            // The first entry that fits wins, and the angle is measured against its creator's
            // normal, so the order of the faces can decide which entry a corner joins.
            for (size_t e = 0; e < entries.size() && found < 0; ++e) {
                if (dist2(entries[e].pos, p, 3) >= eps * eps) continue;
                double angle = 0;
                quiet([&] { return m_a6vagl(3, entries[e].normal, f.normal, &angle); });
                if (angle < limit) found = static_cast<int32_t>(e);
            }
            if (found < 0) {
                Entry e{{p[0], p[1], p[2]}, {f.normal[0], f.normal[1], f.normal[2]}, {}};
                e.faces.reserve(10);
                entries.push_back(std::move(e));
                found = static_cast<int32_t>(entries.size() - 1);
            }
            uses.push_back(found);
            entries[size_t(found)].faces.push_back(number);
        }
        f.last = static_cast<int32_t>(uses.size()) - 1;
        faces.push_back(f);
        pos += recordWords(h);
    }
    if (faces.empty()) return kv::fail(2);
    for (Entry& e : entries) {
        double sum[3] = {0, 0, 0};
        for (int32_t f : e.faces)
            for (int d = 0; d < 3; ++d) sum[d] += faces[size_t(f)].normal[d];
        quiet([&] { return m_a6vnrm3(sum, e.normal); });
    }
    if (capacity < 1) return kv::fail(1);
    int64_t w = 1;
    for (const FaceUse& f : faces) {
        // One more than the corners, for the closing copy. With four corners, first 0 and last 3
        // give u = 5: 30 vertex values, 3 for the normal and 2 headers, 35 words in all.
        const int32_t u = f.last - f.first + 2;
        // Faces already written stay in out when a later one does not fit, and *written is not
        // set, so the status decides whether out may be read.
        if (w + 6 * int64_t(u) + 5 > capacity) return kv::fail(1);
        double* o = out + w;
        o[0] = header(25, 6 * u + 4);
        o[1] = header(9, 6 * u);
        for (int32_t k = 0; k < u; ++k) {
            const Entry& e = entries[size_t(uses[size_t(f.first + (k == u - 1 ? 0 : k))])];
            std::memcpy(o + 2 + 6 * k, e.pos, 3 * sizeof(double));
            std::memcpy(o + 5 + 6 * k, e.normal, 3 * sizeof(double));
        }
        std::memcpy(o + 2 + 6 * u, f.normal, 3 * sizeof(double));
        w += 6 * int64_t(u) + 5;
    }
    out[0] = header(codeAt(group), static_cast<int32_t>(w - 1));
    *written = static_cast<int32_t>(w);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8SmoothNormals(double limit, const double* group, double* out, int32_t capacity,
                                             int32_t* written)
{
    // An exception must not leave a function with C linkage, so memory failure is turned into a
    // status here.
    try {
        return smooth(limit, group, out, capacity, written);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
}

extern "C" KV_EXPORT int32_t a8SmoothFaces(double limit, const double* group, double* out, int32_t capacity,
                                           int32_t* written)
{
    return a8SmoothNormals(limit, group, out, capacity, written);
}
