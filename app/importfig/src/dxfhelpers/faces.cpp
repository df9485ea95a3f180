// Whether two face figures share a vertex, for the DXF reader's runs of
// touching faces.
#include <cmath>
#include <vector>

#include "db/stream.h"
#include "hlwa6/tolerance.h"
#include "importfig/dxfhelpers.h"

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;

// The x, y, z of every vertex of the faces of a record (a face 25 alone or
// the faces of a polyface 38) of `words` words; faces of other point kinds
// and other records are passed over, as is anything that does not fit.
void vertices(const double* record, int64_t words, std::vector<const double*>* out)
{
    const auto face = [&](const double* f, int64_t n) {
        if (n < 2) return;
        const int32_t kind = lowInt(f + 1), values = highInt(f + 1);
        const int32_t stride = kind == 8 ? 3 : kind == 9 ? 6 : 0;
        if (stride == 0 || values < 0 || values % stride != 0 || 2 + int64_t{values} > n) return;
        for (int32_t k = 0; k < values; k += stride) out->push_back(f + 2 + k);
    };
    if (words < 1 || headerCount(record) < 0 || int64_t{headerCount(record)} + 1 > words) return;
    const int64_t n = int64_t{headerCount(record)} + 1;
    const int32_t code = headerCode16(record);
    if (code == 25) face(record, n);
    if (code != 38) return;
    for (int64_t pos = 1; pos < n;) {
        const int32_t c = headerCount(record + pos);
        if (c < 0 || pos + 1 + c > n) return;
        if (headerCode16(record + pos) == 25) face(record + pos, int64_t{c} + 1);
        pos += 1 + c;
    }
}

}  // namespace

extern "C" void a8FacesTouch(const double* a, int32_t wordsA, const double* b, int32_t wordsB, int32_t* touch)
{
    *touch = 0;
    double e = 0;
    m_a6z7eg(&e);
    const double e2 = e * e;
    std::vector<const double*> first, second;
    vertices(a, wordsA, &first);
    vertices(b, wordsB, &second);
    for (const double* q : second)
        for (const double* s : first) {
            const double dx = q[0] - s[0], dy = q[1] - s[1], dz = q[2] - s[2];
            if (std::fabs(dx) <= e && dx * dx + dy * dy <= e2 && dx * dx + dy * dy + dz * dz <= e2) {
                *touch = 1;
                return;
            }
        }
}
