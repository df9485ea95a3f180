// The parameter display of the figure edit dialog: which kinds are edited,
// the panels filled from the figure, and the element analysis the
// parameter change works on.
//
// Invariants
//  - The reading switches and the drawing mode are put back on every way
//    out; the work level is closed under "c7paramop".
//  - The element list's first-row list has an entry for every element
//    listed (the parameter rows are collected into it).
#include "edit/paramop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/services.h"
#include "edit/editcmd.h"
#include "edit/services.h"
#include "editcmd_internal.h"
#include "figset/dialogs.h"
#include "figset/params.h"
#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "forms/cells.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "graphics/text.h"
#include "hlwa6/matrix.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "materials/api.h"
#include "paramwork.h"
#include "parts/api.h"
#include "solid/streamcopy.h"
#include "transform/api.h"
#include "view/dispswitch.h"
#include "view/drawmode.h"
#include "window/modal.h"

// Turns a figure into the contents of its parameter dialog. c7paramop reads the figure, converts
// its stream and lists the elements into one shared ParamWork; the code of the stream's first
// element then decides between parameter rows, the text panel, window 20 and a marker panel.
// ParamWork outlives the call, so the parameter change works on positions in the figure last
// accepted, and a refused figure empties it. Most window calls go through a table of hooks that
// setDialogHooks can replace entry by entry.
KV_EXPORT PartScaleRecord PartScale;

namespace kv::edit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The codes are a view of a list living no longer than the table built in makeEditorClasses, so an
// EditorList must not be kept beyond that function.
struct EditorList {
    int16_t klass;
    std::initializer_list<int16_t> codes;
};

// Turns the lists round into a table indexed by code: 118 gives 1000, while an unlisted code such
// as 50 keeps 0. The table is built at compile time, so a listed code of 177 or more stops the
// build instead of writing past the end. A code named in two lists would take the later class.
constexpr std::array<int16_t, 177> makeEditorClasses()
{
    std::array<int16_t, 177> t{};
    const EditorList lists[] = {
        {1000, {65, 117, 118, 119, 121, 122}},
        {3083, {137}},
        {3006, {7, 8, 9, 14, 15, 49}},
        {3011, {11}},
        {3012, {12}},
        {3013, {13}},
        {3016, {16}},
        {3017, {17}},
        {3018, {18}},
        {3019, {19}},
        {3029, {20, 29, 30, 33, 34, 101, 125}},
        {3039, {38}},
        {3047, {47}},
        {3105, {40, 41, 104, 105, 106, 107, 108, 109}},
        {3124, {10, 124, 128}},
        {3044, {44}},
        {3100, {100}},
        {3140, {140, 141, 142, 143}},
        {3149, {149}},
    };
    for (const EditorList& l : lists)
        for (const int16_t c : l.codes) t[static_cast<size_t>(c)] = l.klass;
    return t;
}

constexpr std::array<int16_t, 177> kEditorClass = makeEditorClasses();

int32_t openWindowReal(int32_t n)
{
    // The material page is drawn from the current attributes as it opens.
    if (n == 54) return kv::materials::api().bcOpenMaterialPanel() != 0 ? 1 : 0;
    // The second call is made after the first has succeeded. Any nonzero status becomes 1, so
    // callers learn that opening failed but not why.
    if (bxOpenWindow(n) != 0) return 1;
    return bxhdsp(n) != 0 ? 1 : 0;
}
int32_t windowShownReal(int32_t n)
{
    // Starts at 0 so that a query which writes nothing reads as not shown.
    int32_t state = 0;
    bxWindowOpenState(n, &state);
    return state > 0 ? 1 : 0;
}
void moveWindowReal(int32_t n, int32_t x, int32_t y) { bxMoveWindow(n, x, y); }
void angleCellReal(const char* text, int32_t length, int32_t align)
{
    bxCellTextBoxed(234, 1, 1, 1, 1, 0, text, length, align, 1, 3, 4);
}
int32_t textPanelOpenReal()
{
    if (apTextPanelOpen2() != 0) return 1;
    // Only the attributes are edited here: the text itself stays.
    Hwnd edit = nullptr;
    bxControlHandle(283, 2, 1, &edit);
    // A missing control does not count as a failure; the panel stays open and 0 is returned.
    if (edit) kvui::enableWindow(edit, false);
    return 0;
}
// valueOptions chooses between two separate panels. Input and close must get the same value as the
// open, which c7OpenMarkerPanel notes in gMarkerOpen.
int32_t markerOpenReal(int32_t valueOptions, int32_t variant)
{
    return valueOptions ? apMarkerValuePanelOpen(variant) : apMarkerPanelOpen(variant);
}
int32_t markerInputReal(int32_t valueOptions, int32_t* window, int32_t* event, int32_t* changed)
{
    return valueOptions ? aphpraiInput(window, event, changed) : aphpraiInputTwin(window, event, changed);
}
void markerCloseReal(int32_t valueOptions)
{
    if (valueOptions) apMarkerValuePanelClose();
    else apMarkerPanelClose();
}

// Measures how far the frame reaches above and below the client area. With the frame from 100 to
// 538, the client origin at 130 and a client height of 400, top is 30 and bottom is 538 - 530 = 8.
// Both stay 0 when the window or a measurement is not available.
void frameInsetsReal(int32_t n, int32_t* top, int32_t* bottom)
{
    *top = *bottom = 0;
    Hwnd frame = nullptr;
    bxWindowHandle(n, &frame);
    kvui::Rect outer{}, client{};
    kvui::Point origin{0, 0};
    if (!frame || !kvui::getWindowRect(frame, &outer) || !kvui::getClientRect(frame, &client) ||
        !kvui::clientToScreen(frame, &origin))
        return;
    *top = std::max(origin.y - outer.top, 0);
    *bottom = std::max(outer.bottom - (origin.y + client.bottom), 0);
}

// Filled by position, so the order has to follow the members of DialogHooks. openWindowReal and
// windowShownReal share a signature, and swapping them would still compile.
const DialogHooks kRealDialog = {openWindowReal,  bxCloseWindow,     windowShownReal, bxWindowRect,     moveWindowReal,
                                 angleCellReal,   textPanelOpenReal, apTextPanelOpen, apTextPanelClose, markerOpenReal,
                                 markerInputReal, markerCloseReal,   frameInsetsReal};
DialogHooks gDialog = kRealDialog;

// Which marker panel c7OpenMarkerPanel opened: 0 none, 170, 171.
int32_t gMarkerOpen = 0;
ParamWork gWork;

void report(int32_t number, int32_t value) { commandHooks().showError("c7paramop", number, value); }

// The default face when a stored name is empty.
void defaultFace(TextSettingsRecord& t)
{
    std::memset(t.fontName, 0, sizeof t.fontName);
    // Copies 64 bytes whatever the length of the name, so TextDefaultFace must be at least that
    // large. The bounded length count copes with a name that fills all 64 bytes without a
    // terminator.
    std::memcpy(t.fontName, TextDefaultFace, 64);
    t.fontNameLength = static_cast<int32_t>(strnlen(t.fontName, 64));
}

}  // namespace

const DialogHooks& dialogHooks() { return gDialog; }

// Starts again from the real functions on each call, so replacements from an earlier call do not
// linger and null restores the whole set. A null entry keeps the real function. The argument must
// not be the live table itself, which is overwritten before it is read.
void setDialogHooks(const DialogHooks* hooks)
{
    gDialog = kRealDialog;
    if (!hooks) return;
    const auto take = [](auto& to, auto from) {
        if (from) to = from;
    };
    take(gDialog.openWindow, hooks->openWindow);
    take(gDialog.closeWindow, hooks->closeWindow);
    take(gDialog.windowShown, hooks->windowShown);
    take(gDialog.windowRect, hooks->windowRect);
    take(gDialog.moveWindow, hooks->moveWindow);
    take(gDialog.angleCell, hooks->angleCell);
    take(gDialog.textPanelOpen, hooks->textPanelOpen);
    take(gDialog.textPanelInput, hooks->textPanelInput);
    take(gDialog.textPanelClose, hooks->textPanelClose);
    take(gDialog.markerPanelOpen, hooks->markerPanelOpen);
    take(gDialog.markerPanelInput, hooks->markerPanelInput);
    take(gDialog.markerPanelClose, hooks->markerPanelClose);
    take(gDialog.frameInsets, hooks->frameInsets);
}

ParamWork& paramWork() { return gWork; }

// Hands out pointers into the shared vectors, not copies; the next listElements or a refused
// figure makes them stale. Readers must stop at count: the first three arrays are longer, but
// firstRow has exactly count entries.
ParamAnalysis paramAnalysis()
{
    return {gWork.count, gWork.levels.data(), gWork.positions.data(), gWork.codes.data(), gWork.firstRow.data()};
}

void clearRows() { ParamShownKeys.count = 0; }

// Walks from header to header: the low half of a header is the code, the high half the number n of
// words that follow. A 137 with n = 1 that encloses 4 words moves p from 0 to 6, and a 70 with n =
// 2 then moves it to 9. A header that does not fit ends the walk with p still on it.
int32_t leadingAttributesEnd(const double* s, int32_t words)
{
    int32_t p = 0;
    while (p < words) {
        // The remainder folds the flat codes onto the others, so 10137 is treated like 137.
        const int32_t code = kv::db::lowInt(s + p) % 10000, n = kv::db::highInt(s + p);
        if (n < 0 || static_cast<int64_t>(p) + n >= words) break;
        if (code == 137 || code == 138) {
            const int32_t enclosed = n >= 1 ? kv::db::lowInt(s + p + 1) : 0;
            // The enclosed length comes from the stream, so the sum is formed in 64 bits; an
            // oversized value would overflow 32 bits and pass the test.
            if (enclosed < 0 || static_cast<int64_t>(p) + 1 + n + enclosed > words) break;
            p += 1 + n + enclosed;
        } else if (code >= 70 && code <= 99) {
            p += 1 + n;
        } else {
            break;
        }
    }
    // Equals words when the stream is nothing but attribute data, a position that c7TextPanelFill
    // turns down.
    return std::min(p, words);
}

int32_t listElements(const double* s, int32_t words, ParamWork& w)
{
    // The arrays get their full capacity before the lister writes into them, and count is 0 until
    // it succeeds, so a failure leaves an empty analysis.
    w.levels.assign(kParamElements, 0);
    w.positions.assign(kParamElements, 0);
    w.codes.assign(kParamElements, 0);
    w.count = 0;
    const int32_t start = leadingAttributesEnd(s, words);
    int32_t n = 0;
    const int32_t st = kv::transform::api().bqStructList(s + start, words - start, w.levels.data(), w.positions.data(),
                                                         w.codes.data(), kParamElements, &n);
    if (st != 0) return st;
    w.count = std::clamp(n, 0, static_cast<int32_t>(kParamElements));
    // The lister saw the stream from start onwards. With start 6 its position 3 becomes 9, which
    // is what loadRows needs beside the whole stream.
    for (int32_t i = 0; i < w.count; ++i) w.positions[static_cast<size_t>(i)] += start;
    w.firstRow.assign(static_cast<size_t>(w.count), -1);
    return 0;
}

int32_t readForEdit(int32_t figure, int32_t attributeMode, double* buffer, int32_t capacity, int32_t* words)
{
    kv::db::ReadSettingsScope settings;
    int32_t preview = 0;
    // The preview switch is saved by hand, so it has to be put back before the first return that
    // follows the read.
    aoGetEditPreview(&preview);
    a7SetAttrMode(attributeMode);
    aoSetEditPreview(1);
    a7SetNoAttrText(1);
    int32_t length = 0, cursor = 0;
    const int32_t saved = azerr;
    const int32_t r = a7ReadFigure(figure, buffer, capacity, &length, &cursor);
    aoSetEditPreview(preview);
    if (r != 0) return r;
    // The old error code returns only after a successful read; a failed one leaves its own code in
    // azerr for the caller.
    azerr = saved;
    if (cursor != 0) return 1;
    *words = length;
    return 0;
}

}  // namespace kv::edit

using namespace kv::edit;

namespace {

// The figure's code check before the class table: 0, or the message.
int32_t refusedCode(int32_t code)
{
    // A code can have a class and still be turned down here: 49 is listed under 3006 but gets
    // 10137.
    if (code == 103) return 10132;
    if (code == 24 || code == 49 || (code >= 55 && code <= 63) || code == 116 || code == 123 || code >= 160)
        return 10137;
    return 0;
}

// Reads two layouts. The full one has 12 frame numbers from word 2 and 3 scales from word 14,
// hence 17 words; the flat one has 6 and 2, hence 10.
void partScaleFill(const double* s, int32_t words)
{
    PartScaleRecord& p = PartScale;
    p.ints[0] = p.ints[1] = p.ints[2] = 0;
    const bool flat = kv::db::lowInt(s) > 10000;
    if (!flat && words >= 17) {
        std::memcpy(p.frame, s + 2, 12 * sizeof(double));
        std::memcpy(p.scale, s + 14, 3 * sizeof(double));
        p.is3d = 1;
    } else if (flat && words >= 10) {
        const double* w = s + 2;
        // Widens the flat frame to 12 numbers: the three pairs gain a zero third coordinate and 0,
        // 0, 1 is added as the fourth triple.
        const double frame[12] = {w[0], w[1], 0, w[2], w[3], 0, w[4], w[5], 0, 0, 0, 1};
        std::memcpy(p.frame, frame, sizeof frame);
        p.scale[0] = w[6];
        p.scale[1] = w[7];
        // A flat part has no third scale. Repeating the first leaves the uniformity test below to
        // depend on the two real ones: 2 and 2 count as uniform, 2 and 3 do not.
        p.scale[2] = w[6];
        p.is3d = 0;
    }
    double eps = 0;
    m_a6z7eg(&eps);
    const bool uniform = std::fabs(p.scale[0] - p.scale[1]) < eps && std::fabs(p.scale[0] - p.scale[2]) < eps;
    p.nonUniform = uniform ? 0 : 1;
}

// Needs the stream that listElements has just analysed, because the positions in ParamWork index
// into it.
void loadRows(const double* converted, int32_t words)
{
    ParamWork& w = paramWork();
    apParamChangeAny(converted, words, -1, w.positions.data(), w.count, nullptr, w.levels.data(), w.firstRow.data());
}

int32_t showPanel() { return b0EditServices().apParamPanelShow(ParamShownKeys.keys, ParamShownKeys.count, 1); }

// The work of c7paramop between reading and the class's panels.
int32_t paramop(int32_t figure, double* stream, double* converted)
{
    int32_t words = 0;
    if (figure <= 0 || readForEdit(figure, 1, stream, kParamStreamWords, &words) != 0 || words < 1) return 10137;
    // The kind comes from the first word of the stream as read, while the panels are filled from
    // the converted copy past its leading attribute data. A stream that opens with 137 is
    // therefore class 3083, whatever follows.
    const int32_t first = kv::db::lowInt(stream) % 10000;
    if (const int32_t m = refusedCode(first); m != 0) return m;
    if (first == 148) TextSettings.panelMode = 2;
    // From here on the previous figure's rows are gone even if the conversion fails; the returns
    // above leave them in place.
    clearRows();
    int32_t n = 0;
    const int32_t saved = azerr;
    if (a8gpx1(stream, words, converted, kParamStreamWords, &n) != 0 || n < 1) {
        azerr = saved;
        return 10137;
    }
    ParamWork& w = paramWork();
    if (listElements(converted, n, w) != 0) {
        // Reported on the spot. The -14 tells c7paramop to return 14 without a second message, and
        // its exit steps set the drawing mode and cursor shape back to 0.
        report(10128, 14);
        m_aziout1("編集エラー", 14);
        awSetDrawModeCur(1);
        mySetCursorShape(1);
        // The transform editors' highlight of the figure given up goes with it.
        if (w.figure != 0) kv::transform::api().bqyodl();
        clearRows();
        w.count = 0;
        w.figure = 0;
        return -14;
    }
    // Set once the analysis belongs to this figure. Until then the field names the previous one,
    // which the failure branch above relies on. If the class turns out to be 0, c7paramop takes
    // the figure back.
    w.figure = figure;
    azmGuideText("パラメーターか材質を入力してください。");
    const int32_t start = leadingAttributesEnd(converted, n);
    switch (c7EditorClass(first)) {
    case 0: return 10137;
    case 1000:
    case 3083:
        loadRows(converted, n);
        showPanel();
        break;
    case 3044:
        azmGuideText("パラメーター、材質か角度を入力してください。");
        c7TextPanelFill(converted, n, start);
        break;
    case 3100:
        partScaleFill(converted + start, n - start);
        if (dialogHooks().openWindow(20) == 0) {
            int32_t source = 20, event = 0, row = 0;
            kv::parts::api().absinp(&source, &event, &row);
        }
        break;
    case 3140:
    case 3149:
        azmGuideText("パラメーターか材質を入力してください。");
        c7OpenMarkerPanel(converted + start, n - start);
        break;
    // The other listed classes get their rows loaded, but the panel is not shown from here.
    default: loadRows(converted, n); break;
    }
    return 0;
}

}  // namespace

extern "C" {

// Takes off 10000 once, so 10044 gives the class of 44, which is 3044. Anything outside 0 to 176
// after that, such as 20044, gives 0.
int32_t c7EditorClass(int32_t code)
{
    if (code > 10000) code -= 10000;
    return code >= 0 && code < 177 ? kEditorClass[static_cast<size_t>(code)] : 0;
}

// 0 before a figure has been accepted and after one was refused; calling c7paramop with 0 leaves
// it unchanged.
int32_t c7FigureUnderEdit(void) { return paramWork().figure; }

// Figure 0 is a way to show the empty parameter panel: paramop answers 10137, the message is
// reported, and the call still returns 0. For other figures a refusal fails with 1 and a failed
// element analysis with 14.
int32_t c7paramop(int32_t figure)
{
    int32_t result = 0;
    {
        kv::WorkLevel level("c7paramop");
        double *stream = nullptr, *converted = nullptr;
        // Preset so that failing to get either buffer is reported like a figure that cannot be
        // read.
        int32_t st = 10137;
        if (m_adgwbd(kParamStreamWords, &stream) == 0 && m_adgwbd(kParamStreamWords, &converted) == 0 && stream &&
            converted)
            st = paramop(figure, stream, converted);
        if (st == -14) result = 14;
        else if (st != 0) {
            report(st, 1);
            ParamWork& w = paramWork();
            if (figure == 0) {
                clearRows();
                showPanel();
            } else {
                // The highlight is cleared only if a figure was under edit; after that nothing of
                // the old analysis may be used, hence the zero count.
                if (w.figure != 0) kv::transform::api().bqyodl();
                w.figure = 0;
                w.count = 0;
                w.firstRow.clear();
                result = 1;
            }
        }
    }
    // The transform editors' numeric entry panel gives way to the dialog's.
    kv::transform::api().bqCloseEntryPanel();
    mySetCursorShape(0);
    awSetDrawModeCur(0);
    return result == 0 ? 0 : kv::fail(result);
}

// Expects a 44 or 10044 header at position, then S settings words, a frame of 12 or 6 numbers, two
// box sizes and the display word with the text behind it. With S = 6 and code 44 the frame starts
// at 8, the box at 20, the display word at 22 and the text at 23.
int32_t c7TextPanelFill(const double* stream, int32_t words, int32_t position)
{
    if (!stream || position < 0 || position >= words) return kv::fail(2);
    const double* e = stream + position;
    const int32_t code = kv::db::lowInt(e), n = kv::db::highInt(e);
    if ((code != 44 && code != 10044) || n < 2 || n > words - position - 1) return kv::fail(2);
    const int32_t D = code == 44 ? 3 : 2;
    const int32_t S = kv::db::highInt(e + 1);
    // Four settings words are read unconditionally, so a smaller S is refused.
    if (S < 4 || S > n - 1) return kv::fail(2);
    const int32_t place = 2 + S, box = place + (D == 3 ? 12 : 6), display = box + 2;
    if (display > n) return kv::fail(2);
    const int32_t length = kv::db::highInt(e + display);
    // Text is packed eight bytes to a word: 17 bytes need 3 words, so with the display word at 22,
    // n must be at least 25.
    if (length >= 0 && (length + 7) / 8 > n - display) return kv::fail(2);

    // The size checks are done before the shared record is touched, so a malformed element leaves
    // the previous settings intact.
    TextSettingsRecord& t = TextSettings;
    const auto* b = reinterpret_cast<const unsigned char*>(e + 2);
    // Bit 4 moves out into a field of its own: a flag byte of 13 gives flags 9 and frontToggle 1.
    t.flags = b[0] & ~4;
    t.frontToggle = (b[0] & 4) ? 1 : 0;
    t.direction = b[1];
    t.anchor = b[2];
    t.italic = b[3];
    t.charHeight = kv::db::highFloat(e + 2);
    t.charWidth = kv::db::lowFloat(e + 3);
    t.charSpacing = kv::db::highFloat(e + 3);
    t.lineGap = kv::db::lowFloat(e + 4);
    t.textAngle = kv::db::highFloat(e + 4);
    t.weight = kv::db::lowInt(e + 5);
    // The name fills the settings words after the first four, so S = 6 allows 16 bytes and S = 4
    // none, which leads to the default face.
    const int32_t name = std::min({kv::db::highInt(e + 5), 64, 8 * (S - 4)});
    if (name >= 1) {
        std::memset(t.fontName, 0, sizeof t.fontName);
        std::memcpy(t.fontName, e + 6, static_cast<size_t>(name));
        t.fontNameLength = name;
    } else {
        defaultFace(t);
    }
    double angle = 0;
    const int32_t saved = azerr;
    if (D == 3) angle = m_a6mtmagl(e + place);
    else m_a6vax2(e + place + 2, &angle);
    azerr = saved;
    t.boxAngle = static_cast<float>(angle * 180.0 / kPi);
    t.boxWidth = e[box];
    t.boxHeight = e[box + 1];
    const auto* d = reinterpret_cast<const unsigned char*>(e + display);
    t.alignH = d[0];
    t.alignV = d[1];
    t.autoBox = d[2];
    if (length < 0) {
        // One (element, item) pair a word: each item's display text on a line.
        const int32_t items = std::min(n - display, 512);
        std::string text;
        for (int32_t i = 0; i < items; ++i) {
            const double* w = e + display + 1 + i;
            t.attrKeys[i] = kv::db::lowInt(w);
            t.attrItems[i] = kv::db::highInt(w);
            t.attrKinds[i] = 0;
            char buffer[1024];
            int32_t got = 0;
            const int32_t se = azerr;
            // An attribute whose text cannot be read becomes an empty line, so later lines keep
            // their place beside attrKeys, and its error code is dropped.
            if (kv::db::serviceAttributeText(kv::db::lowInt(w), kv::db::highInt(w), buffer, sizeof buffer, &got) != 0)
                got = 0;
            azerr = se;
            if (i > 0) text += "\r\n";
            text.append(buffer, static_cast<size_t>(std::clamp(got, 0, 1024)));
        }
        t.attrText = 1;
        t.attrCount = items;
        // The text is cut at 2048 bytes, but attrCount still covers the items whose text was cut
        // off.
        t.textLength = static_cast<int32_t>(std::min<size_t>(text.size(), 2048));
        std::memcpy(t.textBuffer, text.data(), static_cast<size_t>(t.textLength));
    } else {
        t.attrText = 0;
        t.attrCount = 0;
        // Flag bit 8 doubles the limit from 1024 to 2048 bytes. No terminator is written, so
        // textLength alone marks the end.
        t.textLength = std::min(length, (t.flags & 8) ? 2048 : 1024);
        std::memcpy(t.textBuffer, e + display + 1, static_cast<size_t>(t.textLength));
    }
    if (dialogHooks().textPanelOpen() != 0) return kv::fail(3);
    return 0;
}

int32_t c7OpenMarkerPanel(const double* stream, int32_t words)
{
    const int32_t openKind = stream && words >= 2 ? kv::db::lowInt(stream) % 10000 : 0;
    if (openKind != 149 && (openKind < 140 || openKind > 143)) {
        gMarkerOpen = 0;
        return kv::fail(2);
    }
    // A 149 wraps a dimension whose header is the next word. For 149 followed by 10141, dimKind is
    // 141, variant 103 and the value panel is opened, noted as 171.
    const int32_t dimKind = openKind == 149 ? kv::db::lowInt(stream + 1) % 10000 : openKind;
    // The settings saved are the command's own, not another figure's.
    if (gMarkerOpen != 0) c7CloseMarkerPanel();
    if (apDimSettingsSwap(1, stream) != 0) {
        gMarkerOpen = 0;
        return kv::fail(2);
    }
    const int32_t variant = dimKind == 140 ? 100 : dimKind == 141 ? 103 : dimKind == 142 ? 101 : 102;
    const int32_t valueOptions = openKind == 149 ? 1 : 0;
    if (dialogHooks().markerPanelOpen(valueOptions, variant) != 0) {
        gMarkerOpen = 0;
        return kv::fail(3);
    }
    gMarkerOpen = valueOptions ? 171 : 170;
    return 0;
}

void c7CloseTextPanel(void)
{
    // Cleared even when the panel is not shown, so the attribute state of one text does not carry
    // over.
    TextSettings.attrText = 0;
    if (dialogHooks().windowShown(283)) dialogHooks().textPanelClose();
}

// Resetting gMarkerOpen makes a second call do nothing, so the saved dimension settings are put
// back once per opened panel.
void c7CloseMarkerPanel(void)
{
    if (gMarkerOpen == 0) return;
    dialogHooks().markerPanelClose(gMarkerOpen == 171 ? 1 : 0);
    apDimSettingsSwap(0, nullptr);
    gMarkerOpen = 0;
}

}  // extern "C"
