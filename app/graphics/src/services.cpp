// The graphics subsystems' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry of GraphicsServices is named in kEntries below (checked at
//    compile time by size), so the list of entries on their defaults is whole.
#include "graphics/services.h"

#include "hlwaz/latebound.h"
#include "hlwaz/status.h"

namespace {

// ---- defaults -------------------------------------------------------------------

double markerOff() { return 0.0; }

SnapStream* ownSnapStream()
{
    static SnapStream stream;
    return &stream;
}
int32_t snapStreamCannotGrow(int32_t) { return kv::fail(1); }

// The window layer numbers its own lists from 2000000001 up while no view
// core is there; the renderer start-up hands it this sequence too.
int32_t& nextOwnId()
{
    static int32_t next = 2000000001;
    return next;
}
void ownIds(int32_t* numbers, int32_t n)
{
    for (int32_t i = 0; numbers && i < n; ++i) numbers[i] = nextOwnId()++;
}

ArrayDisplayWords* ownArrayWords()
{
    static ArrayDisplayWords words;
    return &words;
}
void ignoreFigureBuffer(void*, int32_t) {}

int32_t noConfigValue(int32_t, int32_t, char*, int32_t, int32_t* length)
{
    if (length) *length = 0;
    return kv::fail(5);
}

int32_t noDeviceRecords(const double*, int32_t, int32_t*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return kv::fail(2);
}
void drawNoPolyline(int32_t, const int32_t*, int32_t, int32_t, const int32_t*) {}
const double* emptyVisibleBox()
{
    static const double box[6] = {0, 0, 0, -1, -1, -1};
    return box;
}

GraphicsServices makeDefaults()
{
    GraphicsServices d{};
    d.apMarkerLength = markerOff;
    d.aqSnapStream = ownSnapStream;
    d.aqGrowSnapStream = snapStreamCannotGrow;
    d.awAllocFixedIds = ownIds;
    d.awAllocRingIds = ownIds;
    d.arrayDisplayWords = ownArrayWords;
    d.drawFigureBufferStub = ignoreFigureBuffer;
    d.aoVisibleBox = emptyVisibleBox;
    d.b1ConfigValueAt = d.b1ConfigWorkValue = noConfigValue;
    d.awzstop = noDeviceRecords;
    d.awGdiPolyline = drawNoPolyline;
    return d;
}

// Each entry with the subsystem that fills it.
#define KV_GRAPHICS_ENTRIES(X) \
    X(apMarkerLength, 24)      \
    X(aqSnapStream, 23)        \
    X(aqGrowSnapStream, 23)    \
    X(awAllocFixedIds, 20)     \
    X(awAllocRingIds, 20)      \
    X(arrayDisplayWords, 22)   \
    X(drawFigureBufferStub, 20) \
    X(aoVisibleBox, 21)        \
    X(b1ConfigValueAt, 7)      \
    X(b1ConfigWorkValue, 7)    \
    X(awzstop, 20)             \
    X(awGdiPolyline, 20)
}  // namespace

KV_LATE_TABLE(GraphicsServices, 16, KV_GRAPHICS_ENTRIES, makeDefaults());

void setGraphicsServices(const GraphicsServices* services) { kv::lateTable<GraphicsServices>().install(services); }

const GraphicsServices& graphicsServices() { return kv::lateTable<GraphicsServices>().get(); }
