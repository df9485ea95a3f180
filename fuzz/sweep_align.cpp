// Fuzz entry point: the sweep alignment of the figure commands (the input
// given first moved onto the one given last, and in 3D turned about the
// sweep direction by a reference click and a drag) over a parent and a
// guide read from a damaged drawing. The point input, the overlays and the
// previews are stand-ins; the clicks come from the input.
//
// Input: byte 0 the flags (bit 0 solid, bit 1 guide last, bit 2 the 3D form,
// bits 3-4 the guide choice 0-2), byte 1 the words of the parent, bytes 2-9
// the pick point's offsets, then up to 8 clicks of 4 bytes (event, x, y,
// value) ended by a 0xFF byte, then the parent's and the guide's words.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "figgen/hooks.h"
#include "figgen/solids.h"
#include "figset/settings.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "sweepalign.h"

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

struct Click {
    int32_t event, value;
    double x, y;
};
std::vector<Click> gClicks;
size_t gNext = 0;
int32_t gValue = 0, gOverlays = 0;

bool setup()
{
    m_adinit();
    m_a6z7es(0.001);
    agStartSolidGenerators();
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

// The point input: the clicks in turn, then the end of the command.
int32_t nextPoint(int32_t* source, int32_t* code, double* point)
{
    if (gNext >= gClicks.size()) {
        *source = 0;
        *code = 999;
        return 0;
    }
    const Click& c = gClicks[gNext++];
    *source = c.event % 3 == 0 ? 401 : 0;
    *code = c.event;
    gValue = c.value;
    point[0] = c.x, point[1] = c.y, point[2] = 0;
    return 0;
}

void bindHooks()
{
    kv::figgen::Hooks h = kv::figgen::hooks();
    h.aqPointSnap = nextPoint;
    h.escapeAsCancel = [](int32_t, int32_t*) {};
    h.eventValue = [] { return gValue; };
    h.guideSet = [](int32_t) {};
    h.heightMode = [](int32_t, const double*) {};
    h.heightPlane = [](const double*, const double*) {};
    h.overlayAdd = [](const double*, int32_t words, int32_t* id) {
        if (words <= 0) return int32_t{1};
        *id = ++gOverlays;
        return int32_t{0};
    };
    h.overlayErase = [](int32_t) {};
    h.pointsApart = [](int32_t, const double* a, const double* b, double) {
        return int32_t{a[0] != b[0] || a[1] != b[1] ? 1 : 0};
    };
    h.redraw = [](int32_t) {};
    h.registryHook = [](int32_t) {};
    h.rubberShape = [](int32_t, const double*) {};
    h.setButtonUpEvents = [](int32_t) {};
    h.setOverlayMode = [](int32_t) {};
    h.tempShow = [](const double*, int32_t, int32_t* id) {
        *id = 1;
        return int32_t{0};
    };
    h.tempDown = [](int32_t) {};
    kv::figgen::setHooks(&h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 11 || size > (1u << 16)) return 0;
    const uint8_t flags = data[0];
    size_t at = 10;
    gClicks.clear();
    gNext = 0;
    while (at + 4 <= size && data[at] != 0xFF && gClicks.size() < 8) {
        gClicks.push_back({data[at] % 32, data[at + 3], double(int8_t(data[at + 1])), double(int8_t(data[at + 2]))});
        at += 4;
    }
    if (at < size && data[at] == 0xFF) ++at;
    const size_t words = (size - at) / 8;
    if (words < 2) return 0;
    std::vector<double> input(words);
    std::memcpy(input.data(), data + at, words * 8);
    const int32_t np = std::clamp<int32_t>(data[1], 1, static_cast<int32_t>(words) - 1);
    const int32_t ng = static_cast<int32_t>(words) - np;
    // The record as the sweep command builds it: a header over both inputs.
    std::vector<double> record(1 + words);
    int32_t head[2] = {flags & 1 ? 123 : 120, static_cast<int32_t>(words)};
    std::memcpy(&record[0], head, 8);
    std::copy(input.begin(), input.end(), record.begin() + 1);
    for (int i = 0; i < 3; ++i) {
        SweepPickPoint[i] = int8_t(data[2 + i]);
        SweepPickNormal[i] = int8_t(data[5 + i]);
    }
    const int32_t savedDim = FigDimMode;
    FigDimMode = flags & 4 ? 3 : 2;
    std::vector<double> work(300000);
    const kv::figgen::AlignInput in{record.data(),
                                    np,
                                    ng,
                                    input.data(),
                                    input.data() + np,
                                    (flags & 2) != 0,
                                    (flags & 1) != 0,
                                    (flags >> 3) % 3,
                                    data[8] & 1,
                                    work.data(),
                                    static_cast<int32_t>(work.size())};
    bindHooks();
    agResetEngine();
    int32_t source = 401, event = 0;
    kv::figgen::sweepAlign(in, &source, &event);
    kv::figgen::setHooks(nullptr);
    FigDimMode = savedDim;
    return 0;
}
