// Removal of texture coordinates: one copying pass driven by the layouts of
// the kind tables, converting the textured point lists on the way.
//
// Invariants
//  - The write position never passes the read position (every conversion
//    shrinks or keeps its element), so the output may be the input.
//  - Nothing is read beyond the input words or written beyond them.
#include <algorithm>
#include <cstring>

#include "db/kindtables.h"
#include "db/simplify.h"
#include "db/stream.h"
#include "hlwaz/status.h"
#include "../figure/copywalk_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kMaxLevels = 16;

// Code and words kept of words read per point, or false for other codes.
bool conversion(int32_t code, bool strip, int32_t& target, int32_t& keep, int32_t& read)
{
    const int32_t kind = kindOf(code), d = dimOf(code);
    const int32_t flat = is2DCode(code) ? EC::Plane2D : 0;
    switch (kind) {
    case EC::TexturedLoop: target = EC::ClosedPolyline; keep = d; read = d + 2; break;
    case EC::TexturedLoopVec:
        target = strip ? EC::ClosedPolyline : EC::ClosedPolylineVec;
        keep = strip ? d : 2 * d;
        read = 2 * d + 2;
        break;
    case EC::OpenPolylineVec: case EC::ClosedPolylineVec:
        if (!strip) return false;
        target = kind == EC::OpenPolylineVec ? EC::OpenPolyline : EC::ClosedPolyline;
        keep = d;
        read = 2 * d;
        break;
    default: return false;
    }
    target += flat;
    return true;
}

// Rewrites the textured point lists (and, when stripping, the vectors of
// polylines) into plain point lists.
struct SimplifyPolicy {
    bool strip;

    int32_t special(const double* h, int64_t words, OutStream& out, bool& handled)
    {
        int32_t target = 0, keep = 0, read = 0;
        if (!conversion(headerCode32(h), strip, target, keep, read)) return 0;
        handled = true;
        const int64_t points = (words - 1) / read;
        const int64_t at = out.size();
        const double header = *h;  // read before the output may overwrite it
        out.put(0.0);
        for (int64_t i = 0; i < points; ++i) out.put(h + 1 + i * read, keep);
        *out.at(at) = makeHeaderKeepingTag(&header, target, static_cast<int32_t>(out.size() - at - 1));
        return 0;
    }
    int32_t atEnd() { return 0; }
};

constexpr CopyRules kSimplifyRules{3, kMaxLevels, 4, 2, true};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7Simplify(int32_t strip, const double* input, int32_t inputWords, double* output, int32_t* outWords)
{
    *outWords = 0;
    if (inputWords < 1) return kv::fail(2);
    // The output never outgrows the input, so it may be the input itself.
    OutStream out(output, inputWords);
    SimplifyPolicy policy{strip != 0};
    CopyWalker<SimplifyPolicy> walk(policy, kSimplifyRules, input, inputWords, out);
    if (const int32_t r = walk.run()) return kv::fail(r);
    *outWords = static_cast<int32_t>(out.size());
    return 0;
}

KV_END_C
