// Whether a stream holds nothing but faces and surfaces.
//
// Invariants
//  - Nothing is read past the stream: a record that runs past it ends the
//    walk with 3.
#include "db/stream.h"
#include "solid/streamtools.h"

namespace {

bool surfaceCode(int32_t code)
{
    switch (code) {
    case 25: case 26: case 27: case 28: case 29: case 30: case 36: case 40:
    case 53: case 54: case 64: case 65: case 104: case 107: return true;
    default: return false;
    }
}

bool containerCode(int32_t code)
{
    return code == 35 || code == 38 || code == 48 || code == 156 || code == 157;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8OnlySurfaces(const double* stream, int32_t words)
{
    for (int64_t pos = 0; pos < words;) {
        const int32_t count = kv::db::headerCount(stream + pos);
        if (count < 0 || pos + int64_t{count} + 1 > words) return 3;
        const int32_t code = kv::db::lowInt(stream + pos);
        if (containerCode(code)) {
            pos += 1;
            continue;
        }
        if (!surfaceCode(code)) return 3;
        pos += int64_t{count} + 1;
    }
    return 0;
}
