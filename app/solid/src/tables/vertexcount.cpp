// The points of one record that carry a position of their own, and the
// length of an ellipse record.
//
// Invariants
//  - Simple records are stepped over whole (count + 1 words), so a layout
//    that leaves trailing values unread never shifts the walk.
//  - The open-frame stack never holds more than 100 entries.
#include <cmath>
#include <array>
#include <cstdint>

#include "../common/solid_internal.h"
#include "hlwa6/ellipse.h"
#include "solid/solidtables.h"

namespace kv::solid::tables {

// Values of a layout that depend on the record's count.
enum : int16_t {
    kThirds = -1,      // count / 3
    kBezier = -2,      // (count - 2) / 3
    kCount = -3,       // count
    kCountLess3 = -4,  // count - 3
    kSixths = -5,      // count / 6
};

// Points counted per repetition (p + q) and repetitions r of a simple record.
struct SimpleLayout {
    int16_t code, p, q, r;
};
inline constexpr std::array<SimpleLayout, 31> kSimple{{
    {1, 1, 0, 1},         {2, 1, 0, 1},        {3, 1, 0, 1},         {5, kThirds, 0, 1},   {6, kThirds, 0, 1},
    {8, kThirds, 0, 1},   {7, 1, 0, kSixths},  {9, 1, 0, kSixths},   {10, 2, 0, 1},        {11, 3, 0, 1},
    {12, 2, 0, 1},        {13, 3, 0, 1},       {16, kBezier, 0, 1},  {17, kBezier, 0, 1},  {54, kBezier, 0, 1},
    {57, kBezier, 0, 1},  {24, 1, 0, 1},       {40, 1, 0, 1},        {41, 1, 0, 1},        {100, 1, 0, 1},
    {46, 0, 0, 1},        {47, 1, 0, 1},       {55, kThirds, 0, 1},  {56, kThirds, 0, 1},  {111, kThirds, 0, 1},
    {101, 0, 1, 1},       {102, 0, 1, 1},      {104, 2, 0, 1},       {112, 0, 0, 1},       {124, 2, 0, 1},
    {128, 1, 0, 1},
}};

// A container: words of its head after the header, points counted in the
// head, words and points of its tail, and whether it has two parts (a word
// of lengths after the header).
struct ContainerLayout {
    int16_t code, headWords, headPoints, tailWords, tailPoints;
    bool twoParts;
};
inline constexpr std::array<ContainerLayout, 38> kContainers{{
    {22, 0, 0, 0, 0, false},  {23, 0, 0, 0, 0, false},  {26, 0, 0, 0, 0, false},  {35, 0, 0, 0, 0, false},
    {36, 0, 0, 0, 0, false},  {37, 0, 0, 0, 0, false},  {38, 0, 0, 0, 0, false},  {39, 0, 0, 0, 0, false},
    {48, 0, 0, 0, 0, false},  {58, 0, 0, 0, 0, false},  {59, 0, 0, 0, 0, false},  {60, 0, 0, 0, 0, false},
    {63, 0, 0, 0, 0, false},  {129, 0, 0, 0, 0, false}, {25, 0, 0, 3, 0, false},  {29, 0, 0, 7, 2, false},
    {33, 0, 0, 7, 2, false},  {61, 7, 2, 1, 0, false},  {62, 7, 2, 0, 0, false},  {103, 10, 0, 0, 0, false},
    {105, 0, 0, 6, 0, false}, {106, 0, 0, 2, 0, false}, {114, 14, 4, 4, 0, false}, {115, 14, 4, 4, 0, false},
    {116, 14, 4, 4, 0, false}, {117, 14, 4, 4, 0, false}, {118, 11, 3, 3, 0, false}, {119, 11, 3, 4, 0, false},
    {120, 11, 3, 4, 0, false}, {130, 1, 0, 0, 0, true},  {20, 1, 0, 10, 3, true},  {21, 1, 0, 10, 3, true},
    {30, 1, 0, 10, 3, true},  {34, 1, 0, 10, 3, true},  {123, 1, 0, 6, 1, true},  {125, 1, 0, 6, 1, true},
    {126, 1, 0, 6, 1, true},  {127, 1, 0, 7, 1, true},
}};

template <class Table>
constexpr const auto* find(const Table& table, int32_t code)
{
    for (const auto& e : table)
        if (e.code == code) return &e;
    return static_cast<const typename Table::value_type*>(nullptr);
}

static_assert(find(kSimple, 11)->p == 3 && find(kContainers, 25)->tailWords == 3);

int32_t resolve(int16_t v, int32_t count)
{
    switch (v) {
    case kThirds: return count / 3;
    case kBezier: return (count - 2) / 3;
    case kCount: return count;
    case kCountLess3: return count - 3;
    case kSixths: return count / 6;
    default: return v;
    }
}

}  // namespace kv::solid::tables

using namespace kv::solid;
using namespace kv::solid::tables;

extern "C" KV_EXPORT int32_t a8VertexCount(const double* record, int32_t words, int32_t* count)
{
    *count = 0;
    struct Frame {
        int64_t end;
        int16_t tailWords, tailPoints;
    };
    std::array<Frame, kMaxNesting> stack{};
    int32_t depth = 0;
    auto push = [&](int64_t end, int16_t tailWords, int16_t tailPoints) {
        if (depth >= kMaxNesting) return false;
        stack[static_cast<size_t>(depth++)] = {end, tailWords, tailPoints};
        return true;
    };
    for (int64_t pos = 0;;) {
        while (depth > 0 && pos >= stack[static_cast<size_t>(depth - 1)].end) {
            const Frame f = stack[static_cast<size_t>(--depth)];
            *count += f.tailPoints;
            pos = f.end + f.tailWords;
        }
        if (pos >= words) return 0;
        if (!fits(record, words, pos)) return kv::fail(2);
        const double* h = record + pos;
        const int32_t code = codeAt(h), n = countAt(h);
        if (code == 96) {
            pos += 8;
            continue;
        }
        if (const auto* s = find(kSimple, code)) {
            *count += (resolve(s->p, n) + resolve(s->q, n)) * resolve(s->r, n);
            pos += int64_t{n} + 1;
            continue;
        }
        const auto* c = find(kContainers, code);
        if (!c) {
            pos += int64_t{n} + 1;
            continue;
        }
        // Members end where the tail begins.
        if (!push(pos + n + 1 - c->tailWords, c->tailWords, c->tailPoints)) return kv::fail(2);
        *count += c->headPoints;
        if (c->twoParts) {
            const int64_t first = kv::db::lowInt(h + 1), second = kv::db::highInt(h + 1);
            const int64_t end1 = pos + 2 + first;
            if (!push(end1 + second, 0, 0) || !push(end1, 0, 0)) return kv::fail(2);
        }
        pos += 1 + c->headWords;
    }
}

// Coordinates and radii beyond this are refused by a8EllLength.
constexpr double kLargestEllipseValue = 1e9;

extern "C" KV_EXPORT int32_t a8EllLength(const double* record, double* length)
{
    // The kernel's integration reads the whole layout and settles only to an
    // absolute tolerance, which a value that is not finite, or so large that
    // its rounding passes that tolerance, never reaches: such a record, and a
    // short one, is refused.
    int32_t need = 0;
    switch (codeAt(record)) {
    case 12: need = 14; break;
    case 13: need = 17; break;
    case 10012: need = 8; break;
    case 10013: need = 10; break;
    default: return kv::fail(2);
    }
    if (countAt(record) < need) return kv::fail(2);
    for (int32_t i = 1; i <= need; ++i)
        if (!(std::fabs(record[i]) <= kLargestEllipseValue)) return kv::fail(2);
    switch (codeAt(record)) {
    case 12: return m_a6ol3(record + 1, length);
    case 13: return m_a6el3(record + 1, length);
    case 10012: return m_a6ol2(record + 1, length);
    case 10013: return m_a6el2(record + 1, length);
    default: return kv::fail(2);
    }
}
