// Fuzz entry point: the shape edit commands over a damaged drawing's
// figures: corner join, rounding a corner, line erase, split by click, box
// and crossings, trimming with its stored figures, join (command, pair,
// chains), the face slope and fold with the fold's pieces, face reversal
// and the material pick-up, and the image-plane edit. A fresh drawing per
// input holds a segment, an open polyline, a composite of a polyline and an
// arc, a square face and a 2D polyline (drawing_scene.h); window 1 is a plan
// view of the model without a GL surface, and the point input answers from
// the input.
//
// Input: byte 0 the command, bytes 1-2 the figures A and B (indices into
// the scene), byte 3 a knob (mode, direction, angle), byte 4 the number of
// point-input answers, then that many answers of 8 bytes [event u8, keys u8
// (1: A picked, 2: B picked), left button u8, unused u8, x i16, y i16], then
// the overwrite sections of drawing_scene.h. When the answers run out, the
// input ends the command (999).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "db/figureread.h"
#include "drawing_scene.h"
#include "edit/editcmd.h"
#include "edit/inputhooks.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "hlwaz/lateentry.h"
#include "shape/crossings.h"
#include "shape/cut.h"
#include "shape/edits.h"
#include "shape/editstest.h"
#include "shape/faces.h"
#include "shape/faceslope.h"
#include "shape/imageplane.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "view/table.h"
#include "view/transform.h"

// The dialogues' guidance and messages go through the screen toolkit, whose
// fonts start fontconfig, which keeps its configuration for the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

using fuzzscene::element;
using fuzzscene::joined;

struct Answer {
    int32_t event = 999, keys = 0, button = 0;
    double x = 0, y = 0;
};
std::deque<Answer> gAnswers;
int32_t gFigureA = 0, gFigureB = 0, gButton = 0;

void next(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    if (count) *count = 0;
    if (gAnswers.empty()) {
        *event = 999;
        return;
    }
    const Answer a = gAnswers.front();
    gAnswers.pop_front();
    *window = -1;
    *event = a.event;
    point[0] = a.x;
    point[1] = a.y;
    point[2] = 0;
    gButton = a.button;
    if (keys && count) {
        if ((a.keys & 1) && *count < capacity) keys[(*count)++] = gFigureA;
        if ((a.keys & 2) && *count < capacity) keys[(*count)++] = gFigureB;
    }
}

// The program's parts the edits call, after the libraries' reset.
void bindEdits()
{
    FigureServices figures = kv::db::figureServices();
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    figures.outlineArea2d = a6lgs2;
    figures.outlineArea3d = a6lgs3;
    figures.planeCheck = a8PlChk;
    kv::db::setFigureServices(&figures);
    kv::edit::InputHooks in{};
    in.aqPick = [](int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity, int32_t* count) {
        next(window, event, point, keys, capacity, count);
        return int32_t{0};
    };
    in.aqPointSnap = [](int32_t* window, int32_t* event, double* point) {
        next(window, event, point, nullptr, 0, nullptr);
        return int32_t{0};
    };
    in.myEventLButton = [](int32_t* down) { *down = gButton; };
    in.eventKey = [] { return int32_t{0}; };
    kv::edit::setInputHooks(&in);
    kv::edit::CommandHooks h{};
    h.showError = [](const char*, int32_t, int32_t) {};
    h.guideSet = [](int32_t) {};
    h.guideClear = [] {};
    h.question = [](int32_t, int32_t, int32_t, int32_t) { return int32_t{2}; };
    h.errorBox = [](const char*) {};
    h.beep = [](int32_t, int32_t) {};
    h.aqPoint = [](int32_t* window, int32_t* event, double* point) {
        next(window, event, point, nullptr, 0, nullptr);
        return int32_t{0};
    };
    h.aqPointSnap = h.aqPoint;
    h.pickLoop = [](int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count) {
        double p[3];
        next(window, event, p, buffer, capacity, count);
        return int32_t{0};
    };
    kv::edit::setCommandHooks(&h);
    kv::shape::edits::thinpHeadlessForTest(true);
    kv::shape::anglePanelHeadlessForTest(true);
    ViewWinDesc desc;
    desc.kind = 2;
    desc.func = 1;
    desc.width = 400;
    desc.height = 300;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1001});
    awRegisterWin(1, &desc);
    kv::view::table().viewFrame[0] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    kv::view::table().viewScale[0] = 1.0;
    awDropMatrixCache(1, 0);
}

void fileScene(fuzzscene::Scene& s)
{
    s.file(element(5, {0, 0, 0, 100, 50, 0}));
    s.file(element(6, {0, 0, 0, 40, 0, 0, 40, 30, 0, 80, 30, 0}));
    s.file(joined({element(22, {}), element(6, {0, 60, 0, 10, 60, 0, 10, 70, 0}),
                   element(11, {10, 70, 0, 15, 75, 0, 20, 70, 0, 5, 0, 0, 1})}));
    s.file(element(25, {fuzzscene::header(8, 12), 0, 0, 0, 50, 0, 0, 50, 50, 0, 0, 50, 0, 0, 0, 1}));
    s.file(element(10006, {0, 0, 30, 0, 30, 20}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzzscene::setUpOnce("kvfuzz-shape-XXXXXX");
    if (!ready || size < 5 || size > (1u << 16)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    bindEdits();
    fileScene(scene);
    const auto& figures = scene.figures();
    if (figures.size() < 2) return 0;
    gFigureA = figures[data[1] % figures.size()];
    gFigureB = figures[data[2] % figures.size()];
    const int32_t knob = data[3];
    size_t at = 5;
    gAnswers.clear();
    for (int i = 0; i < data[4] && at + 8 <= size; ++i, at += 8) {
        Answer a;
        a.event = data[at];
        a.keys = data[at + 1];
        a.button = data[at + 2] & 1;
        int16_t x = 0, y = 0;
        std::memcpy(&x, data + at + 4, 2);
        std::memcpy(&y, data + at + 6, 2);
        a.x = x;
        a.y = y;
        gAnswers.push_back(a);
    }
    scene.overwrite(data, size, at);

    int32_t window = -1, event = 1, count = 0;
    std::vector<int32_t> keys(20, 0);
    const int32_t pair[2] = {gFigureA, gFigureB};
    const double box[6] = {-1000, -1000, -1000, 1000, 1000, 1000};
    switch (data[0] % 9) {
    case 0: B0CNER(&window, &event); break;
    case 1: B0MMEN(&window, &event); break;
    case 2:
        keys[0] = gFigureA;
        count = 1;
        b0bcut(&window, keys.data(), 20, &count, &event);
        break;
    case 3:
        b0cut2(1, box, pair, 2);
        b0cut(&window, keys.data(), 20, &count, &event);
        break;
    case 4: {
        const double cutter[6] = {0, 10, 0, 100, 10, 0};
        const double pick[3] = {5, 5, 0};
        B0TRMX(1 + knob % 2, 1, knob % 3 == 0 ? -1 : knob % 5, cutter, pick, knob & 1, &gFigureA, 1);
        B0TRM(1 + knob % 2, &window, keys.data(), 20, &count, &event);
        break;
    }
    case 5: {
        int32_t made = 0, touch = 0, createdCount = 0, consumedCount = 0;
        double startAngle = 0, endAngle = 0;
        const double reference[3] = {0, 0, 0};
        B0LNK1(gFigureA, gFigureB, &made);
        B0LNCH(gFigureA, gFigureB, reference, &touch, &startAngle, &endAngle);
        int32_t ids[2] = {gFigureA, gFigureB};
        std::vector<int32_t> created(8), consumed(8);
        b0JoinChains(reference, ids, gFigureA == gFigureB ? 1 : 2, created.data(), &createdCount, consumed.data(),
                     &consumedCount);
        B0LNK(&window, keys.data(), 20, &count, &event);
        break;
    }
    case 6: {
        // The fold's own steps over the face as read, then the dialogues.
        std::vector<double> stream(4000);
        int32_t length = 0, cursor = 0;
        if (a7ReadFigure(gFigureA, stream.data(), 4000, &length, &cursor) == 0 && length > 0 && length <= 4000) {
            stream.resize(static_cast<size_t>(length));
            int32_t face = 0, faceWords = 0, attrWords = 0;
            std::vector<double> attrs(64);
            b0FaceOfFigure(stream.data(), length, &face, &faceWords, attrs.data(), 64, &attrWords);
            const double axis[6] = {0, 25, 0, 50, 25, 0};
            double projected[6] = {};
            b0FaceAxisProject(stream.data(), length, axis, projected);
            const double line[7] = {fuzzscene::header(5, 6), 0, 25, 0, 50, 25, 0};
            std::vector<double> sideA(2000), sideB(2000);
            int32_t wordsA = 0, wordsB = 0;
            b0FoldSides(stream.data(), length, line, sideA.data(), 2000, &wordsA, sideB.data(), 2000, &wordsB);
            B0MOC1(&gFigureA, 1, line, knob & 1, (knob % 180) - 90.0);
        }
        if (knob & 2) B0MENORI(&window, &event);
        else B0MENKEI(&window, &event);
        break;
    }
    case 7: {
        int32_t figure = knob & 1 ? gFigureA : 0, picked = 0;
        b0TPlanEdit(&figure, &window, &event, &picked);
        break;
    }
    default: {
        B0CUT1(pair, 2);
        b0rvpl(gFigureA);
        std::vector<int32_t> buffer(static_cast<size_t>(1 + knob * 4));
        int32_t words = 0;
        B0ZHPZ(0, gFigureB, buffer.data(), static_cast<int32_t>(buffer.size()), &words);
        if (words < 0 || words > static_cast<int32_t>(buffer.size())) __builtin_trap();
        break;
    }
    }
    gAnswers.clear();
    kv::edit::setInputHooks(nullptr);
    kv::edit::setCommandHooks(nullptr);
    return 0;
}
