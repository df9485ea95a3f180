// Fuzz entry point: picked elements' display geometry and stored figures as
// the drawing's figures deliver them to the generators that take existing
// elements as their base: the distance text's target (a point, line, plane
// or face), the board along a picked element (its face outline, width
// surface or wall base), the board between two picked elements, and the
// figures read whole by the hatching over a picked boundary (70), the
// middle line of two picked lines (67) and the terrain of picked spot
// heights and contours (63, 65). The first byte chooses the route, the
// second the record buffer's capacity; the rest is the geometry (the
// routes that read two figures split it in halves: the first for the
// element picked first). The buffer is exactly its capacity, so a write
// past it is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "edit/create.h"
#include "figgen/boards.h"
#include "figgen/hooks.h"
#include "figgen/leader.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/services.h"
#include "figgen/solidhooks.h"
#include "figgen/solids.h"
#include "figset/hatchset.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"

namespace {

std::vector<double> gGeometry, gSecond;
struct Event {
    int32_t code;
    double x, y, z;
    int32_t key;
};
std::deque<Event> gEvents;

int32_t next(int32_t* source, int32_t* code, double* p, int32_t* keys, int32_t capacity, int32_t* count)
{
    *source = -1;
    if (count) *count = 0;
    if (gEvents.empty()) {
        *code = 999;
        return 0;
    }
    const Event e = gEvents.front();
    gEvents.pop_front();
    *code = e.code;
    p[0] = e.x;
    p[1] = e.y;
    p[2] = e.z;
    if (keys && count && capacity > 0 && e.key) {
        keys[0] = e.key;
        *count = 1;
    }
    return 0;
}

bool setup()
{
    m_adinit();
    // The text-box switch hands a text to the parts library's interactive
    // placement, which reads the real point input; the scripted hooks here
    // model the box placement the switch off takes.
    TextBoxSwitch = 0;
    kv::figgen::Hooks h{};
    h.pick = next;
    h.pickNoAux = next;
    h.aqPointSnap = [](int32_t* source, int32_t* code, double* p) { return next(source, code, p, nullptr, 0, nullptr); };
    h.aqPoint = h.aqPointSnap;
    h.elemGeom = [](int32_t, int32_t, double* out, int32_t capacity, int32_t* written, int32_t* state) {
        *written = 0;
        *state = 0;
        if (int32_t(gGeometry.size()) > capacity) return int32_t{1};
        std::memcpy(out, gGeometry.data(), gGeometry.size() * sizeof(double));
        *written = int32_t(gGeometry.size());
        return int32_t{0};
    };
    h.guideSet = [](int32_t) {};
    h.guideClear = [] {};
    h.heightMode = [](int32_t, const double*) {};
    h.heightPlane = [](const double*, const double*) {};
    h.overlayMode = [] { return int32_t{0}; };
    h.setOverlayMode = [](int32_t) {};
    h.overlayAdd = [](const double*, int32_t, int32_t* id) {
        *id = 1;
        return int32_t{0};
    };
    h.overlayErase = [](int32_t) {};
    h.escapeAsCancel = [](int32_t, int32_t*) {};
    h.registryHook = [](int32_t) {};
    h.windowKind = [](int32_t) { return int32_t{3}; };
    h.workPlane = [](int32_t, double* out) {
        const double w[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, w, sizeof w);
    };
    h.frameToWorkPlane = [](int32_t, int32_t, double* out) {
        const double w[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, w, sizeof w);
    };
    h.windowUnderCursor = [] { return int32_t{0}; };
    h.selClear = [] {};
    h.selAdd = [](int32_t) {};
    h.selRemove = [](int32_t) {};
    h.tempShow = [](const double*, int32_t, int32_t* id) {
        *id = 1;
        return int32_t{0};
    };
    h.tempDown = [](int32_t) {};
    h.textBuild = [](const double*, double* out, int32_t capacity, int32_t* words) {
        *words = 0;
        if (capacity < 3) return int32_t{1};
        out[0] = 0;
        out[1] = out[2] = 0;
        *words = 3;
        return int32_t{0};
    };
    h.textPlace = [](double*, int32_t, int32_t* source, int32_t* code) {
        double p[3];
        return next(source, code, p, nullptr, 0, nullptr);
    };
    h.textPanelShown = [] { return int32_t{1}; };
    h.textPanelOpen = [] { return int32_t{0}; };
    h.textPanelClose = [] {};
    h.textPanelInput = [](int32_t*, int32_t*) { return int32_t{0}; };
    h.textPanelRefresh = [] { return int32_t{0}; };
    h.textPanelTake = [] {};
    h.buttonUpEvents = [] { return int32_t{0}; };
    h.setButtonUpEvents = [](int32_t) {};
    h.paramKeyText = [](int32_t) {};
    h.paramPanel = [](const int32_t*, int32_t) {};
    h.appmnt = [](int32_t, int32_t*, int32_t* key, int32_t* more) { *key = *more = 0; };
    h.leftButton = [] { return int32_t{1}; };
    // Every press is a click: its release lies on it.
    h.pointsApart = [](int32_t, const double*, const double*, double) { return int32_t{0}; };
    h.rubberShape = [](int32_t, const double*) {};
    h.showError = [](const char*, int32_t, int32_t) {};
    h.redraw = [](int32_t) {};
    // A stored figure read whole: element 8 is the second half of the input.
    h.readFigure = [](int32_t key, double* out, int32_t capacity, int32_t* words) {
        const std::vector<double>& g = key == 8 && !gSecond.empty() ? gSecond : gGeometry;
        *words = 0;
        if (int32_t(g.size()) > capacity) return int32_t{1};
        std::memcpy(out, g.data(), g.size() * sizeof(double));
        *words = int32_t(g.size());
        return int32_t{0};
    };
    h.overlayAddXor = [](const double*, int32_t, int32_t* id) {
        *id = 1;
        return int32_t{0};
    };
    h.eventValue = [] { return int32_t{0}; };
    h.hatchPanelOpen = [] { return int32_t{0}; };
    h.hatchPanelInput = [](int32_t*, int32_t*) { return int32_t{0}; };
    h.hatchPanelClose = [](int32_t) {};
    h.hatchAccept = [](const double*) { return int32_t{0}; };
    h.outlineVertices = [](const double*, int32_t, int32_t, double*, double*) { return int32_t{1}; };
    kv::figgen::setHooks(&h);
    kv::figgen::SolidHooks solid = kv::figgen::solidHooks();
    solid.pickLoop = [](int32_t* source, int32_t* code, int32_t* keys, int32_t capacity, int32_t* count) {
        double p[3];
        return next(source, code, p, keys, capacity, count);
    };
    kv::figgen::setSolidHooks(&solid);
    FigGenServices fs = apFigGenServices();
    fs.bwGetGuideTrack = [] { return int32_t{0}; };
    fs.bwSetGuideTrack = [](int32_t) {};
    apSetFigGenServices(&fs);
    // The hatching takes its boundary by a pick, with the user panel's
    // pattern (no pattern table is read here).
    apHatchSetPickMode(1);
    HatchPanelState.userPanelShown = 1;
    FigDimMode = 3;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 10 || size > 40000) return 0;
    const uint8_t route = data[0];
    const int32_t capacity = 4 * data[1];
    gGeometry.assign((size - 2) / 8, 0.0);
    std::memcpy(gGeometry.data(), data + 2, gGeometry.size() * 8);
    gSecond.clear();
    if (route % 6 >= 3) {
        // Two figures: the halves, each in a vector of exactly its words.
        const size_t half = gGeometry.size() / 2;
        gSecond.assign(gGeometry.begin() + static_cast<std::ptrdiff_t>(half), gGeometry.end());
        gGeometry.resize(half);
    }
    std::vector<double> out(static_cast<size_t>(capacity));
    int32_t source = 0, event = 0, words = 0;
    SourceElementList.count = 0;
    switch (route % 6) {
    case 0:
        // Pick, a point measured and fixed, the text placed.
        gEvents = {{1, 0, 0, 0, 7}, {1, 10, 20, 30, 0}, {1, 0, 0, 0, 0}};
        apdist(&source, &event, out.data(), capacity, &words);
        break;
    case 1: {
        std::vector<int32_t> keys(4);
        int32_t count = 0;
        gEvents = {{1, 0, 0, 0, 7}, {4, 0, 0, 0, 0}};
        for (int i = 0; i < 2; ++i) apboardp(&source, &event, out.data(), capacity, &words, keys.data(), 4, &count);
        break;
    }
    case 2:
        // The same element picked twice: the second must differ in key.
        gEvents = {{1, 0, 0, 0, 7}, {1, 0, 0, 0, 8}};
        apboardf(&source, &event, out.data(), capacity, &words);
        break;
    case 3:
        // The boundary picked, then another.
        gEvents = {{1, 0, 0, 0, 7}, {1, 5, 5, 0, 8}};
        m_aphatch(&source, &event, out.data(), capacity, &words);
        break;
    case 4:
        // Two lines picked, then the first and the second point.
        gEvents = {{1, 1, 0, 0, 7}, {1, 2, 8, 0, 8}, {1, 0, 1, 0, 0}, {1, 5, 4, 0, 0}};
        apmlin(&source, &event, out.data(), capacity, &words);
        break;
    default:
        // Two figures picked and taken with a double click, as a surface or a solid.
        gEvents = {{1, 0, 0, 0, 7}, {1, 0, 0, 0, 8}, {7, 0, 0, 0, 0}};
        apnmm(capacity % 2, &source, &event, out.data(), capacity, &words);
        break;
    }
    if (words < 0 || words > capacity) __builtin_trap();
    gEvents.clear();
    SourceElementList.count = 0;
    return 0;
}
