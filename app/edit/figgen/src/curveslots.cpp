// The curve generators in their slots of the command line.
#include "figgen/curves.h"
#include "figgen/services.h"

namespace kv::figgen {

// Binds the curve generators to the slots of the same names in the service table. Each slot gets a
// captureless lambda that unpacks the call record into the generator's source, code, buffer,
// capacity and words arguments and passes its status back.
void fillCurveSlots(FigGenServices& t)
{
#define KV_CURVE_SLOT(name) \
    KV_BIND(t, name, [](const ApGenCall* c) { return name(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_CURVE_SLOT(apcdo)
    KV_CURVE_SLOT(apcdc)
    KV_CURVE_SLOT(apcir)
    KV_CURVE_SLOT(apcirr)
    KV_CURVE_SLOT(apcir3)
    KV_CURVE_SLOT(aparc)
    KV_CURVE_SLOT(aparcc)
    KV_CURVE_SLOT(apeln)
    KV_CURVE_SLOT(aprect)
    KV_CURVE_SLOT(aprectr)
    KV_CURVE_SLOT(apbzlo)
    KV_CURVE_SLOT(apbzlc)
    KV_CURVE_SLOT(apcil1)
    KV_CURVE_SLOT(apcil2)
    KV_CURVE_SLOT(apcmpo)
    KV_CURVE_SLOT(apcmpc)
    KV_CURVE_SLOT(apcdo2)
    KV_CURVE_SLOT(apmlin)
#undef KV_CURVE_SLOT
}

}  // namespace kv::figgen
