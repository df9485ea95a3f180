// The primitive commands of the fitting program: one plan piece each.
#include <cstring>

#include "fittings/emit.h"
#include "fittings/run.h"
#include "gen.h"
#include "hlwaz/status.h"

using kv::fittings::readNumbers;

extern "C" int32_t fitDrawPrimitive(int32_t command, int32_t argCount, void* const* args, const int32_t* kinds,
                                    double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    int32_t need = 0;
    switch (command) {
    case 1:
    case 2:
    case 3:
    case 4: need = 5; break;
    case 5:
    case 6:
    case 7:
    case 12: need = 6; break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15: return 0;
    default: return kv::fail(12);
    }
    double v[6] = {};
    if (!readNumbers(argCount, args, kinds, need, v)) return kv::fail(12);
    switch (command) {
    case 1: return fitEmitLineAlong(v[0], v[1], v[2], v[3], v[4], out, capacity, written);
    case 2: return fitEmitLineAcross(v[0], v[1], v[2], v[3], v[4], out, capacity, written);
    case 3: return fitEmitLineAlongMid(v[0], v[1], v[2], v[3], v[4], out, capacity, written);
    case 4: return fitEmitLineAcrossMid(v[0], v[1], v[2], v[3], v[4], out, capacity, written);
    case 5: return fitEmitArc(v[0], v[1], v[2], v[3], v[4], v[5], out, capacity, written);
    case 6: return fitEmitRect(v[0], v[1], v[2], v[3], v[4], v[5], out, capacity, written);
    case 7: return fitEmitRectFromX(v[0], v[1], v[2], v[3], v[4], v[5], out, capacity, written);
    default: return fitEmitLine2P(v[0], v[1], v[2], v[3], v[4], v[5], out, capacity, written);
    }
}
