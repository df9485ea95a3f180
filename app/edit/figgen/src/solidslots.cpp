// The slots of the surface and solid generators.
#include "figgen/services.h"
#include "figgen/solids.h"

namespace kv::figgen {

// Binds the surface and solid generators into the table that start() then installs. Each slot is a
// captureless lambda that unpacks the ApGenCall record into the generator's own argument list.
void fillSolidSlots(FigGenServices& t)
{
#define KV_PLAIN_SLOT(slot, name) \
    KV_BIND(t, slot, [](const ApGenCall* c) { return name(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_PLAIN_SLOT(apprsm, apGenPrism)
    KV_PLAIN_SLOT(appyrd, apGenPyramid)
    KV_PLAIN_SLOT(apfrst, apGenFrustum)
    KV_PLAIN_SLOT(aprgs, aprgs)
    KV_PLAIN_SLOT(aprgv, aprgv)
    KV_PLAIN_SLOT(aptgs, aptgs)
    KV_PLAIN_SLOT(aptgv, aptgv)
#undef KV_PLAIN_SLOT
    KV_BIND(t, apwdsf, [](const ApGenCall* c) {
        // The generator gets a valid count pointer even when the caller passed none; the count
        // then lands in this local and is dropped.
        int32_t none = 0;
        int32_t* count = c->pendingCount ? c->pendingCount : &none;
        return apGenWidthFace(c->source, c->code, c->buffer, c->capacity, c->words, c->keyList, c->listCapacity,
                              count);
    });
    KV_BIND(t, apwall, [](const ApGenCall* c) {
        int32_t none = 0;
        int32_t* count = c->pendingCount ? c->pendingCount : &none;
        return apWallOutline(c->source, c->code, c->buffer, c->capacity, c->words, c->keyList, c->listCapacity,
                             count);
    });
    KV_BIND(t, apnmm, [](const ApGenCall* c) {
        // This generator takes the first front value ahead of the usual arguments, so the plain
        // slot macro doesn't fit it.
        return apnmm(c->front[0], c->source, c->code, c->buffer, c->capacity, c->words);
    });
}

}  // namespace kv::figgen
