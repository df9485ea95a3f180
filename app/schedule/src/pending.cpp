// Routines of the schedule that later work replaces, each with the plain
// behaviour the built parts rely on meanwhile.
#include "schedule/pending.h"

#include "view/capture.h"

namespace {
int32_t gEffects[3] = {0, 0, 0};
}

KV_BEGIN_C

// Replaced by the sound tasks and the frame effects ("Construction schedule VII").
void ckSoundMove(int32_t t) { (void)t; }

void ckSetFrameEffects(int32_t kind, int32_t canvas, int32_t pov)
{
    gEffects[0] = kind, gEffects[1] = canvas, gEffects[2] = pov;
}

void ckGetFrameEffects(int32_t* kind, int32_t* canvas, int32_t* pov)
{
    *kind = gEffects[0], *canvas = gEffects[1], *pov = gEffects[2];
}

int32_t ckGet(int32_t n, int32_t width, int32_t height, void* buffer, int32_t size)
{
    int32_t words = 0;
    return awReadPixelsDib(n, 0, 0, width, height, buffer, size / 8, &words) == 0 ? 0 : 1;
}

// Replaced by the light options ("Construction schedule VII").
int32_t CKOLOP(int32_t*, int32_t*) { return 1; }

KV_END_C
