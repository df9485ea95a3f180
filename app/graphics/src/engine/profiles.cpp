// Parametric profile outlines: a handful of dimensions become a closed
// outline in the profile's x-z plane (y 0), the last point repeating the
// first. Mirrored codes reuse their base profile with x negated and the
// order reversed, so the first point stays first.
#include <cmath>
#include <vector>

#include "engine.h"
#include "graphics/outlines.h"

namespace {

// Turns a profile element into a closed outline, written as x, 0, z triples. agProfileOutline
// takes the code from the element's header, profileOf picks its table row, and base builds the
// corner list from the words behind the header. For a mirrored code the list is then flipped
// before it is written out. The row's room is tested before any corner is computed, so too small a
// buffer gives status 1 with out and written untouched.
struct Profile {
    int32_t code;   // the profile computed
    int32_t base;   // the base profile of a mirrored code, else code
    int32_t room;   // doubles the caller must offer (163 asks 3 more than it writes)
};

// Codes 163-179 (176 is the projected outline, handled by the flattener).
constexpr Profile kProfiles[] = {
    {163, 163, 36}, {164, 164, 27}, {165, 165, 15}, {166, 166, 24}, {167, 167, 24}, {168, 168, 15},
    {169, 168, 15}, {170, 170, 15}, {171, 170, 15}, {172, 172, 15}, {173, 172, 15}, {174, 174, 15},
    {175, 174, 15}, {176, 178, 15}, {177, 177, 15}, {178, 178, 15}, {179, 178, 15},
};

// The index is the code minus 163, so the rows must stay in code order without a gap; that is why
// 176 keeps a row although it is answered here by the last one. Codes outside 163 to 178 get that
// row too, which is the mirrored 178 outline.
const Profile& profileOf(int32_t code)
{
    if (code < 163 || code > 178 || code == 176) return kProfiles[179 - 163];
    return kProfiles[code - 163];
}

using Pts = std::vector<std::pair<double, double>>;  // (x, z)

// p starts behind the header, so p[0] is the first parameter. Every list ends with a copy of its
// first corner, and its length must agree with the room in kProfiles: 5 corners need 15 doubles, 9
// need 27.
Pts base(int32_t code, const double* p)
{
    const double h = p[0] / 2;
    switch (code) {
    // p[2] is a percentage of the full width p[0]: with p = {200, 300, 10} the left side ends at
    // -320 and the right at -300.
    case 177: return {{-h, 0}, {-h, -(p[1] + p[0] * p[2] / 100)}, {h, -p[1]}, {h, 0}, {-h, 0}};
    case 178: return {{-h, 0}, {-h, -p[1]}, {h, -(p[1] + p[0] * p[2] / 100)}, {h, 0}, {-h, 0}};
    case 168: return {{0, 0}, {0, p[2]}, {-p[1], p[2]}, {-p[0], p[0] * p[3] / 100}, {0, 0}};
    case 170: return {{0, 0}, {0, p[1]}, {-p[0], p[1] - p[0] * p[2] / 100}, {-p[0], p[0] * p[3] / 100}, {0, 0}};
    case 174: return {{0, 0}, {0, p[1]}, {-p[0], p[1] - p[0] * p[2] / 100}, {-p[0], -p[0] * p[2] / 100}, {0, 0}};
    case 172: return {{0, 0}, {p[0], -p[0] * p[4] / 100}, {p[1], p[2] - p[1] * p[3] / 100}, {0, p[2]}, {0, 0}};
    case 165: {
        Pts q{{-h - p[2], p[3]}, {-h, 0}, {h, 0}, {h + p[1], p[3]}, {-h - p[2], p[3]}};
        // The shift depends on x alone, so the repeated last corner moves exactly as the first
        // does and the outline stays closed.
        for (auto& [x, z] : q) z += x * std::fabs(p[4]) / 100;
        return q;
    }
    case 166: {
        // Each value may build on those before it, so the declarators must keep their order.
        const double z7 = -p[2] * p[6] / 100, z6 = z7 + p[5], x5 = p[0] - p[2], z4 = z6 - p[3], x3 = x5 - p[1];
        return {{0, 0}, {x3, z4 + p[4]}, {x3, z4}, {x5, z4}, {x5, z6}, {-p[2], z6}, {-p[2], z7}, {0, 0}};
    }
    case 167: {
        const double z2 = p[2] * p[6] / 100, z3 = z2 + p[5], x4 = p[2] - p[0], z5 = z3 - p[3], x6 = x4 + p[1];
        return {{0, 0}, {p[2], z2}, {p[2], z3}, {x4, z3}, {x4, z5}, {x6, z5}, {x6, z5 + p[4]}, {0, 0}};
    }
    case 164: {
        const double d = p[1] - h;
        Pts q{{d + p[2], 0}, {d, 0},       {-h, -p[4]},     {-h, -p[3]}, {h, -p[3]},
              {h, -p[5]},    {h - p[1], 0}, {h - p[1] - p[2], 0}};
        const double e = p[6] / 100, f = p[7] / 100;
        if (e > 0) {
            q[0].second -= std::fabs(q[0].first) * e;
            q[1].second -= std::fabs(q[1].first) * e;
            q[2].second -= h * e;
            q[3].second -= h * f;
            q[4].second += h * f;
            q[5].second += h * e;
            q[6].second = q[7].second = q[7].first * e;
        } else if (e < 0) {
            q[0].second += std::fabs(q[0].first) * e;
            q[1].second = q[0].second;
            q[2].second += h * e;
            q[3].second += h * f;
            q[4].second -= h * f;
            q[5].second -= h * e;
            q[6].second -= q[6].first * e;
            q[7].second -= q[7].first * e;
        }
        // Appended only after the slopes, which have moved the first corner.
        q.push_back(q[0]);
        return q;
    }
    default: {  // 163
        const double s = p[13];
        Pts q(11);
        q[0] = {p[6] - h, 0};
        q[1] = {-h, -p[9]};
        q[2] = {p[4] - h, -p[9]};
        q[3] = {p[4] - h + p[3], -p[9] - p[11]};
        q[4] = {q[3].first, q[3].second - p[12]};
        q[5] = {-q[3].first, q[4].second};
        q[6] = {-q[3].first, q[3].second};
        q[7] = {-q[2].first, -p[9]};
        q[8] = {h, -p[9]};
        q[9] = {h - p[7], 0};
        // With s = 2 and h = 100, g is 2: the left outer corner q[1] drops by 2 and the right one
        // q[8] rises by 2.
        const double g = h * s / 100, k = (h - p[7]) * s / 100;
        q[9].second = k;
        q[0].second = -k;
        q[1].second = -p[9] - g;
        q[8].second = -p[9] + g;
        // The inner corner on the low side takes the height of the outer corner beside it; the one
        // on the high side follows the slope at its own x.
        if (s > 0) {
            q[7].second = -p[9] + q[7].first * s / 100;
            q[2].second = q[1].second;
        } else if (s < 0) {
            q[7].second = q[8].second;
            q[2].second = -p[9] - q[7].first * s / 100;
        }
        q[10] = q[0];
        return q;
    }
    }
}

}  // namespace

extern "C" KV_EXPORT int32_t agProfileOutline(const double* element, double* out, int32_t room, int32_t* written)
{
    const Profile& pr = profileOf(kv::engine::lowInt(element));
    if (room < pr.room) return kv::fail(1);
    // Parameters are read from the words after the header, whatever the count.
    Pts q = base(pr.base, element + 1);
    if (pr.code != pr.base) {
        // Negating x turns the winding round, and reversing the list turns it back.
        for (auto& pt : q) pt.first = -pt.first;
        std::reverse(q.begin(), q.end());
    }
    int32_t w = 0;
    for (const auto& [x, z] : q) {
        out[w++] = x;
        out[w++] = 0;
        out[w++] = z;
    }
    *written = w;
    return 0;
}
