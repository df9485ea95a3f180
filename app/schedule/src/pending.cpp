// Routines of the schedule that later work replaces, each with the plain
// behaviour the built parts rely on meanwhile.
#include "schedule/pending.h"

#include "view/redraw.h"

KV_BEGIN_C

// Replaced by the viewpoint camera path ("Construction schedule VI").
int32_t CKSOPN(void) { return 0; }

// Replaced by the model display at a schedule time ("Construction schedule IV").
void ckShowElementAtTime(int32_t element)
{
    if (element > 0) aordd(&element, 1);
}

void ckRefreshFigure(int32_t element)
{
    if (element > 0) aordd(&element, 1);
}

void ckRefreshFigures(const int32_t* elements, int32_t n)
{
    if (n > 0) aordd(elements, n);
}

// Replaced by the playback ("Construction schedule IV").
void ckSetC(int32_t t) { (void)t; }

void ckShowCurrentTime(int32_t t) { (void)t; }

int32_t ckPlayBarEvent(int32_t, int32_t, int32_t, int32_t*, int32_t*) { return 0; }

// Replaced by the task property dialogs ("Construction schedule V", "VI", "VII").
int32_t cktopn(int32_t, int32_t, int32_t*, int32_t*) { return 1; }

int32_t ckOSO(int32_t, int32_t, int32_t*, int32_t*) { return 1; }

int32_t CKOLOP(int32_t*, int32_t*) { return 1; }

KV_END_C
