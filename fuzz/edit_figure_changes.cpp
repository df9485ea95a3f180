// Fuzz entry point: the figure edits that read a stored figure whole and
// write values back: the figure information window's read and rows (the
// figure-change tool, 140) and the parameter edit of the figure edit
// dialog (its set-up from the figure, the text and marker panels filled
// from the stream, and a parameter row written into figures), and the
// figure-change tool's commit of a value edited in a row (one undo step). A fresh
// drawing per input holds a segment, a circle, a boxed text in a colour
// bracket, an open polyline and a point member (drawing_scene.h); the
// dialog's windows and panels are stand-ins that open and do nothing.
//
// Input: byte 0 the route, bytes 1-2 the figures A and B, byte 3 a knob
// (the row written, the text's word; for the commit of an edited value the
// first row tried and a text's length, the value's 24 bytes following),
// then the overwrite sections of drawing_scene.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "drawing_scene.h"
#include "edit/editcmd.h"
#include "edit/figchange.h"
#include "edit/paramop.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/database.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/record.h"
#include "toolkit_frame.h"
#include "window/services.h"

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

constexpr int32_t kValueBytes = 24;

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

// A window database and a headless main frame for the toolkit's windows
// (the libraries are reset for every input); id 0 when they cannot be had.
struct Windows {
    int32_t id = 0, master = 0, work = 0;
    ~Windows()
    {
        if (id != 0) fuzzsupport::closeDrawing(id);
        if (work > 0) m_aiccls0(work);
        if (master > 0) m_aiccls0(master);
    }
};

int32_t toolkitWindows(Windows& w)
{
    const std::string stem = fuzzsupport::drawingFolder() + "/windows";
    int32_t& id = w.id;
    int32_t previous = 0;
    if (m_aicopn0((stem + ".mst").c_str(), "OI", "OVER", &w.master) != 0 ||
        m_aicopn0((stem + ".wrk").c_str(), "OI", "OVER", &w.work) != 0 || m_a2init(&id, w.master, w.work) != 0 ||
        m_a2open(id, "M", 0) != 0)
        return 0;
    m_a2xvcb(id, &previous);
    int32_t first = 0;
    m_a4cwk(&first);
    mySetWindowServices(nullptr);
    bxSetFormsServices(nullptr);
    bxSetWindowDatabase(id);
    {
        BxWindowDbScope scope;
        if (bxEnsureWindowRoots() != 0) return id;
    }
    if (!fuzzsupport::openHeadlessFrame()) return 0;
    m_a2xvcb(previous, &first);
    return id;
}

// The scene's drawing current again.
void selectDrawing(const fuzzscene::Scene& scene)
{
    int32_t previous = 0;
    m_a2xvcb(scene.id(), &previous);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzzscene::setUpOnce("kvfuzz-figedit-XXXXXX");
    if (!ready || size < 4 || size > (1u << 16)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    bindDialogs();
    fileScene(scene);
    const auto& figures = scene.figures();
    if (figures.size() < 2) return 0;
    const int32_t a = figures[data[1] % figures.size()], b = figures[data[2] % figures.size()];
    const int32_t knob = data[3];
    // The 24 bytes a commit takes its value from, as the cell's key-in
    // hands it over: the row's value size, a text of the knob's length;
    // the overwrite sections follow them.
    uint8_t value[kValueBytes] = {};
    const size_t valueBytes = data[0] % 4 == 3 ? std::min<size_t>(size - 4, kValueBytes) : 0;
    if (valueBytes > 0) std::memcpy(value, data + 4, valueBytes);
    scene.overwrite(data, size, 4 + valueBytes);
    switch (data[0] % 4) {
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
    case 3: {
        // The commit of an edited value, as the tool writes it back: the
        // value's text is the input's bytes after the knob. The figure
        // information window is a headless toolkit window of its own.
        Windows w;
        const int32_t windows = toolkitWindows(w);
        if (windows != 0 && c7FigInfoOpen(a, 0) == 0) {
            const FigInfoRowsState* t = c7FigInfoTable();
            const int32_t rows = t ? t->count : 0;
            // The first row from the knob's on that takes an edit.
            for (int32_t k = 0; k < rows; ++k) {
                const int32_t row = (knob + k) % rows, kind = t->kind[row];
                const int32_t bytes = c7FigInfoClass(kind) == 4 ? knob % (kValueBytes + 1)
                                                                : std::min(c7FigInfoValueBytes(kind), kValueBytes);
                if (c7FigInfoSetEdit(row, value, bytes) == 0) {
                    c7FigChangeCommit();
                    break;
                }
            }
        }
        c7FigInfoClose();
        selectDrawing(scene);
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
