// Region union, difference and intersection (155, 156, 157): every operand
// expanded by the interpreter and combined left to right by the solid
// Booleans; and the plan box of a placed rectangle.
//
// Invariants
//  - Options 0, 1, 12, 17 and 22 are as on entry on every path, and the
//    work level is closed on every path.
//  - Each operand lies inside the element, else 5.
//  - An operand that misses the running result (-10) changes nothing: a
//    difference keeps it, an intersection gives nothing, a union keeps
//    both in one set.
#include <optional>

#include "booleans/api.h"
#include "engine.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

namespace kv::engine {
namespace {

int32_t regionOp(int32_t type, const char* name, const double* e, int32_t n, double* out, int32_t capacity,
                 int32_t* written)
{
    std::optional<kv::WorkLevel> level(std::in_place, name);
    KeepOption k0(0, 0), k1(1, 1), k12(12, 0), k17(17, 0), k22(22, 0);
    const int64_t end = std::min<int64_t>(n, int64_t{countOf(e)} + 1);
    int64_t p = 1;
    if (p >= end) {
        *written = 0;
        return 0;
    }
    double box[7];
    auto operandWords = [&](int64_t at) { return static_cast<int32_t>(countOf(e + at) + 1); };
    if (!fits(e, p, end)) return kv::fail(5);
    int32_t w = 0;
    if (const int32_t s = agpg0(e + p, operandWords(p), out, capacity, &w, box)) return s;
    p += operandWords(p);
    while (p < end) {
        if (!fits(e, p, end)) return kv::fail(5);
        double* operand = nullptr;
        if (m_adgwbd(std::max(capacity, 1), &operand)) return kv::fail(10);
        int32_t m = 0;
        if (const int32_t s = agpg0(e + p, operandWords(p), operand, capacity, &m, box)) return s;
        if (capacity - m > 0 && m > 0) m_adfwb(2 * (capacity - m));
        double* running = nullptr;
        if (m_adgwbd(std::max(w, 1), &running)) return kv::fail(10);
        std::copy(out, out + w, running);
        int32_t combined = 0;
        const int32_t st = kv::booleans::api().avBooleanOp(type, running, w, operand, m, out, capacity, &combined);
        if (st == -10) {
            // The operand misses the running result: nothing to combine.
            if (type == 3) {
                combined = 0;
            } else if (type == 2) {
                std::copy(running, running + w, out);
                combined = w;
            } else {
                if (int64_t{w} + m + 1 > capacity) return kv::fail(1);
                std::copy(running, running + w, out + 1);
                std::copy(operand, operand + m, out + 1 + w);
                out[0] = header(35, w + m);
                combined = w + m + 1;
            }
        } else if (st == 1) {
            return kv::fail(1);  // the interpreter grows its output and calls again
        } else if (st != 0) {
            return kv::fail(9);
        }
        if (combined < 0 || combined > capacity) return kv::fail(9);
        w = combined;
        p += operandWords(p);
        // Nothing left to subtract from or intersect with.
        if (w == 0 && type != 1) break;
        if (p < end) {
            level.reset();
            level.emplace(name);
        }
    }
    *written = w;
    return 0;
}

}  // namespace
}  // namespace kv::engine

using namespace kv::engine;

extern "C" {

KV_EXPORT int32_t agadd(const double* element, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    return regionOp(1, "agadd", element, n, out, capacity, written);
}
KV_EXPORT int32_t agsub(const double* element, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    return regionOp(2, "agsub", element, n, out, capacity, written);
}
KV_EXPORT int32_t agpro(const double* element, int32_t n, double* out, int32_t capacity, int32_t* written)
{
    return regionOp(3, "agpro", element, n, out, capacity, written);
}

KV_EXPORT void agBoxBitmap(const double* corner, double width, double height, double* box, int32_t widen)
{
    double lo[3] = {corner[0], corner[1] - height, corner[2]};
    double hi[3] = {corner[0] + width, corner[1], corner[2]};
    if (lo[0] > hi[0]) std::swap(lo[0], hi[0]);
    if (lo[1] > hi[1]) std::swap(lo[1], hi[1]);
    std::copy(lo, lo + 3, box);
    std::copy(hi, hi + 3, box + 3);
    if (widen == 1) agBoxAddPoints3(box, 2);
}

}  // extern "C"
