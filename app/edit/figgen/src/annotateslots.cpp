// The annotation generators in their slots of the command line.
#include "figgen/annotate.h"
#include "figgen/beams.h"
#include "figgen/boards.h"
#include "figgen/leader.h"
#include "figgen/ruled.h"
#include "figgen/services.h"

namespace kv::figgen {

// Puts adapters into the slots that the command line calls with one ApGenCall. Each lambda unpacks
// the fields its generator takes; the front values come from the dispatch table in apip.cpp, so
// the order here must agree with the rows there.
void fillAnnotationSlots(FigGenServices& t)
{
    // Both front values are used: command 38 arrives as 1, 0, command 73 as 1, 1 and command 82 as
    // 1, 3.
    KV_BIND(t, aphshn, [](const ApGenCall* c) {
        return aphshn(c->front[0], c->front[1], c->source, c->code, c->buffer, c->capacity, c->words);
    });
    KV_BIND(t, aphdia, [](const ApGenCall* c) {
        return aphdia(c->front[0], c->source, c->code, c->buffer, c->capacity, c->words);
    });
    KV_BIND(t, aphrad, [](const ApGenCall* c) {
        return aphrad(c->front[0], c->source, c->code, c->buffer, c->capacity, c->words);
    });
    // The flag tells the two commands apart: 44 passes 0 and 78 passes 1.
    KV_BIND(t, aphang, [](const ApGenCall* c) {
        return aphang(c->front[0], c->source, c->code, c->buffer, c->capacity, c->words);
    });
    // The generator has no mode parameter, so the mode is set just before it runs. Setting it on
    // each call keeps the 1 of command 85 from lasting into command 70, which passes 0.
    KV_BIND(t, m_aphatch, [](const ApGenCall* c) {
        apHatchSetPickMode(c->front[0]);
        return m_aphatch(c->source, c->code, c->buffer, c->capacity, c->words);
    });
// For generators that leave element keys for later calls. The local zero gives them a count to
// write to when the call carries none; what they put there is then dropped.
#define KV_PENDING_SLOT(name)                                                                                  \
    KV_BIND(t, name, [](const ApGenCall* c) {                                                                  \
        int32_t none = 0;                                                                                      \
        int32_t* count = c->pendingCount ? c->pendingCount : &none;                                            \
        return name(c->source, c->code, c->buffer, c->capacity, c->words, c->keyList, c->listCapacity, count); \
    });
    KV_PENDING_SLOT(apHeightWall)
    KV_PENDING_SLOT(apHeightWall2)
    KV_PENDING_SLOT(apThickBoard)
#undef KV_PENDING_SLOT
    KV_BIND(t, aphbr, [](const ApGenCall* c) { return aphbr(c->source, c->code, c->buffer, c->capacity, c->words); });
    // Bound without an adapter, as it takes the ApGenCall itself.
    KV_BIND(t, apipl, apipl);
    KV_BIND(t, appln, [](const ApGenCall* c) { return appln(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, apmojbs,
            [](const ApGenCall* c) { return apmojbs(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, apLeader,
            [](const ApGenCall* c) { return apLeader(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, apdist, [](const ApGenCall* c) { return apdist(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, apboard,
            [](const ApGenCall* c) { return apboard(c->source, c->code, c->buffer, c->capacity, c->words); });
    // Leaves whole figures in words, unlike apboardp below, which leaves keys; the list passed
    // must match the row's resume kind.
    KV_BIND(t, apboards, [](const ApGenCall* c) {
        int32_t none = 0;
        return apboards(c->source, c->code, c->buffer, c->capacity, c->words, c->wordList, c->listCapacity,
                        c->pendingCount ? c->pendingCount : &none);
    });
    KV_BIND(t, apboardp, [](const ApGenCall* c) {
        int32_t none = 0;
        return apboardp(c->source, c->code, c->buffer, c->capacity, c->words, c->keyList, c->listCapacity,
                        c->pendingCount ? c->pendingCount : &none);
    });
    // The count goes through unchanged, so the caller must supply one; the rows of commands 52 and
    // 53 are word-resumable, which makes CommandLine::call set it.
    KV_BIND(t, apbmsq, [](const ApGenCall* c) {
        return apbmsq(c->source, c->code, c->buffer, c->capacity, c->words, c->wordList, c->listCapacity,
                      c->pendingCount);
    });
    KV_BIND(t, apbmh, [](const ApGenCall* c) {
        return apbmh(c->source, c->code, c->buffer, c->capacity, c->words, c->wordList, c->listCapacity,
                     c->pendingCount);
    });
    KV_BIND(t, aplns, [](const ApGenCall* c) { return aplns(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, aplnv, [](const ApGenCall* c) { return aplnv(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, apmrcp, [](const ApGenCall* c) { return apmrcp(c->source, c->code, c->buffer, c->capacity, c->words); });
    KV_BIND(t, apboardf,
            [](const ApGenCall* c) { return apboardf(c->source, c->code, c->buffer, c->capacity, c->words); });
}

}  // namespace kv::figgen
