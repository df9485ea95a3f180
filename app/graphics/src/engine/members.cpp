// Part-group geometry wrapped into line members, and the shape class of a
// stream (plain, curved, solid) for highlighting and display undo.
//
// Invariants
//  - Neither walker reads past its input: every element lies inside the
//    input and inside its open level (else 5, -5 for the shape class).
//  - agWrapAsMembers tests the room of every piece before writing it.
#include <array>

#include "engine.h"
#include "graphics/members.h"

namespace kv::engine {
namespace {

// ---- line members ----

// A face (25, 26) whose vertex list (payload word 0) names kind 14 or 15:
// its points alone, with the normal kept for 25. Words written, or -1 when
// the face does not hold what it names.
int64_t reducedFace(const double* e, double* out, int64_t room)
{
    // The caller passes only kinds 14 and 15, with 5 and 8 words per vertex, and the first three
    // of each are the point. Code 25, kind 14 and 10 values give m = 2, need a count of at least
    // 14, and shrink to 11 words with 10 in the new header.
    const int32_t code = codeOf(e), count = countOf(e);
    const int32_t kind = lowInt(payload(e, 0)), values = highInt(payload(e, 0));
    const int64_t stride = kind == 14 ? 5 : 8;
    const int64_t m = values / stride;
    const int64_t normal = code == 25 ? 3 : 0;
    // Checked before the copies, so the points and the normal behind them lie inside the element.
    if (values < 0 || 1 + int64_t{values} + normal > count) return -1;
    const int64_t words = 2 + 3 * m + normal;
    if (words > room) return -2;
    out[0] = header(code, static_cast<int32_t>(3 * m + 1 + normal));
    out[1] = kv::db::intPair(8, static_cast<int32_t>(3 * m));
    for (int64_t i = 0; i < m; ++i) std::copy(payload(e, 1 + i * stride), payload(e, 1 + i * stride) + 3, out + 2 + 3 * i);
    // The normal sits after all the stored values, so its source offset uses values while its
    // target offset uses the reduced 3 * m.
    if (normal) std::copy(payload(e, 1 + values), payload(e, 1 + values) + 3, out + 2 + 3 * m);
    return words;
}

// Returns 0, or 2 for an unusable member or empty input, 5 for a malformed element and 1 when out
// is too small. On failure, written is left untouched and out may already hold earlier pieces.
int32_t wrap(const double* member, const double* in, int64_t n, double* out, int64_t cap, int32_t* written)
{
    if (n <= 0 || !member || codeOf(member) != 159 || countOf(member) < 2) return 2;
    const int32_t K = lowInt(payload(member, 0));
    const int64_t k = highInt(payload(member, 1));
    // Words 0 and 1 and k further words come before the data. With a count of 12 and k = 2, T is
    // 8; K 41 keeps all 8, and any other K drops the last three and appends 5.
    const int64_t T = int64_t{countOf(member)} - (k + 2);
    if (k < 0 || T < 0) return 2;
    const double* data = payload(member, k + 2);
    const int64_t t = K == 41 ? T : std::max<int64_t>(T - 3, 0);
    int64_t o = 0;
    for (int64_t p = 0; p < n;) {
        if (!fits(in, p, n)) return 5;
        const double* e = in + p;
        const int32_t c = codeOf(e), count = countOf(e);
        const int64_t words = int64_t{count} + 1;
        if (c == 137 || c == 138) {
            // The low int gives a length that reaches beyond the element's own count, so the
            // elements covered by it are copied along unwrapped. A low int of 10 copies 12 words.
            const int64_t span = count >= 1 ? int64_t{lowInt(payload(e, 0))} + 2 : words;
            if (span < words || p + span > n) return 5;
            if (o + span > cap) return 1;
            std::copy(e, e + span, out + o);
            o += span;
            p += span;
            continue;
        }
        // Only the header word is dropped; the walk goes on with the next word, so what the
        // element encloses is wrapped piece by piece.
        if (c == 35 || c == 38) {
            p += 1;
            continue;
        }
        if (c >= 70 && c <= 99) {
            if (o + words > cap) return 1;
            std::copy(e, e + words, out + o);
            o += words;
            p += words;
            continue;
        }
        // Tests the full, unreduced size. A reduced face is never longer than its source, so this
        // also covers the shorter form.
        if (o + words + 1 + t > cap) return 1;
        // The slot for the member header is reserved here and filled in last, because its count
        // depends on how long the element turned out.
        const int64_t at = o;
        o += 1;
        const int32_t vk = count >= 1 ? lowInt(payload(e, 0)) : 0;
        if ((c == 25 || c == 26) && (vk == 14 || vk == 15)) {
            const int64_t r = reducedFace(e, out + o, cap - o);
            if (r == -1) return 5;
            if (r < 0) return 1;
            o += r;
        } else {
            std::copy(e, e + words, out + o);
            o += words;
        }
        if (o + t > cap) return 1;
        std::copy(data, data + t, out + o);
        o += t;
        out[at] = header(K, static_cast<int32_t>(o - at - 1));
        p += words;
    }
    *written = static_cast<int32_t>(o);
    return 0;
}

// ---- shape class ----

enum : uint8_t { kPlain = 0, kCurved = 1, kSolid = 3, kOpen = 22, kInner = 25, k30 = 30, k40 = 40, k68 = 68,
                 k116 = 116, kInnerAfterWord = 130, k176 = 176 };

struct ClassSpan {
    int16_t from, to;
    uint8_t cls;
};

// Codes in no span stay kPlain and are skipped whole. The 2D table differs for some codes: 105 is
// solid here but kInner there, and 35 is open here but plain there.
constexpr ClassSpan kShape3D[] = {
    {10, 13, kCurved}, {16, 21, kCurved}, {55, 55, kCurved}, {194, 194, kCurved}, {210, 211, kCurved},
    {31, 34, kSolid}, {37, 37, kSolid}, {39, 39, kSolid}, {41, 41, kSolid}, {101, 101, kSolid},
    {105, 106, kSolid}, {108, 109, kSolid}, {117, 120, kSolid}, {123, 123, kSolid}, {125, 128, kSolid},
    {159, 161, kSolid},
    {22, 23, kOpen}, {26, 28, kOpen}, {35, 36, kOpen}, {38, 38, kOpen}, {155, 157, kOpen},
    {25, 25, kInner}, {29, 29, kInner}, {65, 65, kInner}, {102, 102, kInner}, {104, 104, kInner},
    {107, 107, kInner}, {153, 153, kInner}, {158, 158, kInner}, {162, 162, kInner}, {209, 209, kInner},
    {30, 30, k30}, {40, 40, k40}, {68, 68, k68}, {116, 116, k116},
    {130, 130, kInnerAfterWord}, {134, 134, kInnerAfterWord}, {136, 136, kInnerAfterWord},
    {150, 150, kInnerAfterWord}, {176, 176, k176},
};
constexpr ClassSpan kShape2D[] = {
    {10, 13, kCurved}, {16, 19, kCurved}, {55, 55, kCurved}, {101, 101, kSolid},
    {22, 23, kOpen}, {26, 28, kOpen}, {36, 36, kOpen}, {38, 38, kOpen}, {48, 48, kOpen},
    {29, 29, kInner}, {102, 102, kInner}, {105, 105, kInner}, {107, 107, kInner}, {153, 153, kInner},
    {158, 158, kInner}, {68, 68, k68},
    {130, 130, kInnerAfterWord}, {134, 134, kInnerAfterWord}, {136, 136, kInnerAfterWord},
    {150, 150, kInnerAfterWord},
};

// Evaluated at compile time, so a span reaching past N fails the build instead of writing outside
// the table.
template <size_t N, size_t M>
constexpr std::array<uint8_t, N> shapeTable(const ClassSpan (&spans)[M])
{
    std::array<uint8_t, N> t{};
    for (const ClassSpan& s : spans)
        for (int c = s.from; c <= s.to; ++c) t[static_cast<size_t>(c)] = s.cls;
    return t;
}
constexpr auto kShapeTable3D = shapeTable<214>(kShape3D);
constexpr auto kShapeTable2D = shapeTable<160>(kShape2D);

constexpr int kShapeLevels = 20;

// Returns 0 for plain, 1 for curved and 2 for solid, which are not the enum's values; -5 means a
// malformed stream and -2 too deep a nesting.
int32_t shapeClass(const double* in, int64_t n)
{
    // last is the final word position inside the level, inclusive; after is where the walk resumes
    // once the level is done, past the whole enclosing element.
    struct Level {
        int64_t last, after;
    } lv[kShapeLevels];
    int depth = 0;
    int32_t result = 0;
    // Closing one level can land beyond the end of its parent too, so levels are popped until p
    // lies inside one or none is left.
    for (int64_t p = 0;;) {
        while (depth > 0 && p > lv[depth - 1].last) p = lv[--depth].after;
        if (p >= n) return result;
        const double* e = in + p;
        const int32_t code = codeOf(e), count = countOf(e);
        uint8_t cls;
        // 2D codes are offset by 10000, so 10101 looks up entry 101 of the 2D table.
        if (code >= 1 && code <= 213) cls = kShapeTable3D[static_cast<size_t>(code)];
        else if (code >= 10001 && code <= 10159) cls = kShapeTable2D[static_cast<size_t>(code - 10000)];
        else return -5;
        if (!fits(in, p, depth > 0 ? lv[depth - 1].last + 1 : n)) return -5;
        const int64_t words = int64_t{count} + 1;
        int64_t first = 0, last = 0;  // the level's range, word(e, k) numbering
        switch (cls) {
        // A curve doesn't end the walk, since a solid further on still outranks it.
        case kCurved:
            if (result == 0) result = 1;
            p += words;
            continue;
        case kSolid:
            return 2;
        case kOpen:
            p += 1;
            continue;
        // Skips the header and one more word, or just the header when the count is 0; the walk
        // then continues inside the element.
        case k68:
            p += std::min<int64_t>(2, words);
            continue;
        // Only part of the payload is walked: a high int of 6 opens words 1 to 7, and anything
        // behind them is skipped when the level closes.
        case kInner:
            if (count < 1) return -5;
            first = 1, last = 1 + int64_t{highInt(payload(e, 0))};
            break;
        case kInnerAfterWord:
            if (count < 2) return -5;
            first = 2, last = 2 + int64_t{highInt(payload(e, 1))};
            break;
        // The trailing words are not elements and stay outside the level: a count of 20 leaves
        // words 1 to 12.
        case k30: first = 1, last = count - 8; break;
        case k40: first = 1, last = count - 3; break;
        case k116: first = 1, last = count; break;
        case k176: first = 1, last = count - 9; break;
        default:
            p += words;
            continue;
        }
        // last == first - 1 is an accepted empty level, such as k30 with a count of 8, and it
        // closes on the next pass.
        if (last > count || last < first - 1) return -5;
        if (depth >= kShapeLevels) return -2;
        lv[depth++] = Level{p + last, p + words};
        p += first;
    }
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" KV_EXPORT int32_t agWrapAsMembers(const double* member, const double* in, int32_t n, double* out,
                                             int32_t capacity, int32_t* written)
{
    const int32_t s = wrap(member, in, n, out, capacity, written);
    return s ? kv::fail(s) : 0;
}

extern "C" KV_EXPORT int32_t agLineMemberBuild(const double* member, const double* in, int32_t n, double* out,
                                               int32_t capacity, int32_t* written)
{
    return agWrapAsMembers(member, in, n, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agStreamShapeClass(const double* in, int32_t n)
{
    // A negative n counts as an empty stream and gives 0.
    const int32_t r = shapeClass(in, std::max(n, 0));
    // kv::fail gets the positive code, while the caller still sees the negative one and can tell
    // it from a class.
    if (r < 0) kv::fail(-r);
    return r;
}
