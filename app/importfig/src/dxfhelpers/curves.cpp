// Curve records of the DXF import: ellipse elements from DXF ellipse data,
// composite curves tidied into polylines, and loop differences.
//
// Invariants
//  - a8JoinComposite never reads past the record's stated length and never
//    writes past it: joining only moves points down, and a record whose
//    members do not fit their counts is left untouched.
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwa6/ellipse.h"
#include "hlwad/worklevel.h"
#include "hlwa6/tolerance.h"
#include "importfig/dxfhelpers.h"
#include "solid/facebool.h"

namespace {

using kv::db::EC;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::makeHeader;

bool isLine(int32_t code, bool twoD) { return twoD ? (code == 10005 || code == 10006) : (code == 5 || code == 6); }

double dist2(const double* a, const double* b, int32_t d)
{
    double s = 0;
    for (int32_t k = 0; k < d; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return s;
}

}  // namespace

extern "C" {

void a8DxfEla(const double* centre, const double* majorAxis, double ratio, const double* normal, double start,
              double end, double* out)
{
    out[0] = makeHeader(EC::EllipticArc, 18);
    m_a6dxfela(centre, majorAxis, ratio, normal, start, end, out + 1);
    out[18] = 1.0;
}

void a8DxfEln(const double* centre, const double* majorAxis, double ratio, const double* normal, double* out)
{
    out[0] = makeHeader(EC::Ellipse, 15);
    m_a6dxfeln(centre, majorAxis, ratio, normal, out + 1);
    out[15] = 1.0;
}

void a8JoinComposite(double* record, int32_t* length)
{
    if (!record || !length || *length < 1) return;
    const int32_t code = headerCode16(record);
    if (code != 22 && code != 23 && code != 10022 && code != 10023) return;
    const int64_t total = int64_t{headerCount(record)} + 1;
    if (headerCount(record) < 0 || total > *length) return;
    const bool twoD = code > 10000;
    const int32_t d = twoD ? 2 : 3;
    // The members must tile the body exactly, and lines hold whole points.
    for (int64_t pos = 1; pos < total;) {
        const int32_t n = headerCount(record + pos);
        if (n < 0 || pos + 1 + n > total) return;
        if (isLine(headerCode16(record + pos), twoD) && (n % d != 0 || n < d)) return;
        pos += 1 + n;
    }
    if (total == 1) return;
    double eps = 0;
    m_a6z7eg(&eps);
    const double eps2 = eps * eps;
    int64_t current = 1;  // the current member's header
    int64_t next = current + 1 + headerCount(record + current);
    while (next < total) {
        const int32_t n = headerCount(record + next);
        const int64_t after = next + 1 + n;
        double* cur = record + current;
        const int32_t curCount = headerCount(cur);
        if (isLine(headerCode16(cur), twoD) && isLine(headerCode16(record + next), twoD)) {
            const double* last = cur + 1 + curCount - d;
            const double* first = record + next + 1;
            const int32_t skip = dist2(first, last, d) < eps2 ? d : 0;
            const int32_t added = n - skip;
            // The points move down over the next member's header: memmove
            // keeps the overlapping copy sound.
            std::memmove(cur + 1 + curCount, first + skip, size_t(added) * sizeof(double));
            cur[0] = makeHeader(twoD ? 10006 : 6, curCount + added);
        } else {
            const int64_t to = current + 1 + curCount;
            if (to != next) std::memmove(record + to, record + next, size_t(n + 1) * sizeof(double));
            current = to;
        }
        next = after;
    }
    const int64_t end = current + 1 + headerCount(record + current);
    record[0] = makeHeader(code, static_cast<int32_t>(end - 1));
    int32_t result = static_cast<int32_t>(end);
    if (current == 1) {
        // One member left: it replaces the composite.
        const int32_t memberCode = headerCode16(record + 1);
        int32_t count = headerCount(record + 1);
        std::memmove(record, record + 1, size_t(count + 1) * sizeof(double));
        if ((code == 23 || code == 10023) && memberCode == (twoD ? 10006 : 6)) {
            if (count >= 2 * d && dist2(record + 1 + count - d, record + 1, d) < eps2) count -= d;
            record[0] = makeHeader(twoD ? 10008 : 8, count);
        }
        result = count + 1;
    }
    *length = result;
}

int32_t a8LoopDiff(const double* first, const double* second, int32_t words, double* out, int32_t capacity,
                   int32_t* written)
{
    // The loop Boolean takes its work areas inside a level of its caller.
    kv::WorkLevel level("a8LoopDiff");
    return a8llop(2, first, second, words, out, capacity, written);
}

}  // extern "C"
