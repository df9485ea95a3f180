// Fuzz entry point: the figure edits that read a stored figure whole and
// write values back: the figure information window's read and rows (the
// figure-change tool, 140) and the parameter edit of the figure edit
// dialog (its set-up from the figure, the text and marker panels filled
// from the stream, and a parameter row written into figures). A fresh
// drawing per input holds a segment, a circle, a boxed text in a colour
// bracket, an open polyline and a point member (drawing_scene.h); the
// dialog's windows and panels are stand-ins that open and do nothing.
//
// Input: byte 0 the route, bytes 1-2 the figures A and B, byte 3 a knob
// (the row written, the text's word), then the overwrite sections of
// drawing_scene.h.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/figureread.h"
#include "drawing_scene.h"
#include "edit/editcmd.h"
#include "edit/figchange.h"
#include "edit/paramop.h"

// The guidance of the parameter edit goes through the screen toolkit, whose
// fonts start fontconfig, which keeps its configuration for the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

using fuzzscene::element;
using fuzzscene::header;
using fuzzscene::joined;

// A boxed text: its settings record, frame, size and text.
std::vector<double> boxedText(const char* text)
{
    const size_t n = std::strlen(text);
    std::vector<double> s{0, header(46, 4), 0, 0, 0, header(0, 0)};
    for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 400.0, 100.0}) s.push_back(v);
    s.push_back(header(0, static_cast<int32_t>(n)));
    const size_t at = s.size();
    s.resize(at + (n + 7) / 8, 0.0);
    std::memcpy(&s[at], text, n);
    s[0] = header(44, static_cast<int32_t>(s.size()) - 1);
    return s;
}

void bindDialogs()
{
    kv::edit::CommandHooks h{};
    h.showError = [](const char*, int32_t, int32_t) {};
    h.guideSet = [](int32_t) {};
    h.guideClear = [] {};
    h.question = [](int32_t, int32_t, int32_t, int32_t) { return int32_t{2}; };
    h.errorBox = [](const char*) {};
    h.beep = [](int32_t, int32_t) {};
    kv::edit::setCommandHooks(&h);
    kv::edit::DialogHooks d{};
    d.openWindow = [](int32_t) { return int32_t{1}; };
    d.closeWindow = [](int32_t) {};
    d.windowShown = [](int32_t) { return int32_t{0}; };
    d.windowRect = [](int32_t, int32_t* x, int32_t* y, int32_t* w, int32_t* h) { *x = *y = 0, *w = 400, *h = 300; };
    d.moveWindow = [](int32_t, int32_t, int32_t) {};
    d.angleCell = [](const char*, int32_t, int32_t) {};
    d.textPanelOpen = [] { return int32_t{0}; };
    d.textPanelInput = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.textPanelClose = [] {};
    d.markerPanelOpen = [](int32_t, int32_t) { return int32_t{0}; };
    d.markerPanelInput = [](int32_t, int32_t*, int32_t*, int32_t*) { return int32_t{1}; };
    d.markerPanelClose = [](int32_t) {};
    kv::edit::setDialogHooks(&d);
}

void fileScene(fuzzscene::Scene& s)
{
    s.file(element(5, {0, 0, 0, 100, 50, 0}));
    s.file(element(11, {10, 0, 0, 0, 10, 0, -10, 0, 0, 10, 0, 0, 1}));
    s.file(
        joined({element(137, {header(3, 0)}), boxedText("text"), element(5, {0, 0, 0, 1, 0, 0}), {header(138, 1), 0}}));
    s.file(element(6, {10, 11, 12, 20, 21, 22, 30, 31, 32}));
    s.file(element(100, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 7}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzzscene::setUpOnce("/tmp/kvfuzz-figedit-XXXXXX");
    if (!ready || size < 4 || size > (1u << 16)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    bindDialogs();
    fileScene(scene);
    const auto& figures = scene.figures();
    if (figures.size() < 2) return 0;
    const int32_t a = figures[data[1] % figures.size()], b = figures[data[2] % figures.size()];
    const int32_t knob = data[3];
    scene.overwrite(data, size, 4);
    switch (data[0] % 3) {
    case 0:
        // The window cannot be shown here: the read and the rows are what runs.
        c7FigInfoOpen(a, 0);
        c7FigInfoClose();
        break;
    case 1: {
        c7paramop(a);
        const int32_t both[2] = {a, b};
        c7pch1(knob % 40, both, a == b ? 1 : 2);
        c7CloseTextPanel();
        c7CloseMarkerPanel();
        c7paramop(0);
        break;
    }
    default: {
        std::vector<double> stream(2000);
        int32_t length = 0, cursor = 0;
        if (a7ReadFigure(a, stream.data(), 2000, &length, &cursor) == 0 && length > 0 && length <= 2000) {
            stream.resize(static_cast<size_t>(length));
            c7TextPanelFill(stream.data(), length, knob % (length + 1));
            c7OpenMarkerPanel(stream.data(), length);
            c7CloseTextPanel();
            c7CloseMarkerPanel();
        }
        break;
    }
    }
    kv::edit::setCommandHooks(nullptr);
    kv::edit::setDialogHooks(nullptr);
    return 0;
}
