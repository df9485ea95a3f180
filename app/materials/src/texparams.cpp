// The texture parameter panel (246): the current texture's preview, the
// registration, paste and browser buttons, and the mapping's sizes, offsets,
// angle, axis and filter with their spins and key-in.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "materials/attrsets.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/pickers.h"
#include "materials/teximage.h"
#include "materials/teximagedialog.h"
#include "materials/texlib.h"
#include "materials/texmap.h"
#include "materials/texwin.h"
#include "shell/undo.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/gditext.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace kv::materials {
namespace {

constexpr int32_t kParams = 246, kBrowser = 244, kRegister = 243, kPage = 54;
constexpr int32_t kTimer = 2, kRepeatMs = 120;
constexpr int32_t kFace = 10, kFill = 125, kText = 116, kGrey = 4, kLight = 123, kDark = 124;
constexpr char kRegisterCaption[] = "テクスチャー登録";
constexpr double kPi = 3.14159265358979323846;

struct Row {
    double step, low, high;
};
// Value rows 1-5: size X, size Y, origin X, origin Y, angle.
constexpr Row kRows[5] = {{100, 1, 1e8}, {100, 1, 1e8}, {100, -1e8, 1e8}, {100, -1e8, 1e8}, {1, -1e8, 1e8}};

struct State {
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;  // the last press
    int32_t timer = 0;                                 // 0 none, else its id
    bool folderChosen = false;
    int32_t pasted = 0;
    int32_t axis = 0;
    double angle = 0;
    bool filled = false;  // the combos and spins put in since the window opened
};
State gS;
TexParamsIo gIo;

bool shown(int32_t n)
{
    int32_t s = 0;
    bxWindowOpenState(n, &s);
    return s == 1;
}

bool fitLocked() { return bcPanelMode() == 1 && bcTexFitMode() && *bcTexFitMode() == 1; }

int32_t currentTexture()
{
    int32_t id = 0;
    bcGetTextureId(&id);
    return bcAttrIsOn(84) ? id : 0;
}

struct Coords {
    int32_t mode = 0, flag = 0;
    double frame[12] = {};
    double sx = 0, sy = 0;
};
Coords readCoords()
{
    Coords c;
    bcGetTexCoords(&c.mode, &c.flag, c.frame, &c.sx, &c.sy);
    return c;
}
// The stored flag keeps 2 and 3 as 1.
void writeCoords(Coords c)
{
    const int32_t flag = gS.axis >= 1 ? 1 : gS.axis;
    bcSetTexCoords(c.mode, flag, c.frame, c.sx, c.sy);
}

double valueOf(const Coords& c, int32_t v)
{
    switch (v) {
    case 1: return c.sx;
    case 2: return c.sy;
    case 3: return c.frame[0];
    case 4: return c.frame[1];
    default: return gS.angle;
    }
}

std::string oneDecimal(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

void drawValue(int32_t v, const Coords& c)
{
    const std::string t = v == 5 && gS.axis == -1 ? std::string("*****") : oneDecimal(valueOf(c, v));
    const int32_t colour = v <= 2 && fitLocked() ? kGrey : kText;
    bxCellTextBoxed(kParams, 3, 2, v, 1, kFill, t.data(), static_cast<int32_t>(t.size()), colour, kLight, kDark, kText);
}

kvui::Hwnd control(int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(kParams, p, f, &h);
    return h;
}

bool browserOpen()
{
    int32_t s = 0;
    bxWindowOpenState(kBrowser, &s);
    return s != 0;
}

void listButton(bool open)
{
    if (kvui::Hwnd h = control(2, 3)) {
        mySetWindowText(h, open ? "<< 一覧" : "一覧 >>");
        myRefreshWindow(h);
    }
}

// u, v turned about w by a degrees.
void turn(double a, const double* w, double* u)
{
    const double r = a * kPi / 180.0, c = std::cos(r), s = std::sin(r);
    const double d = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    const double x[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
    for (int i = 0; i < 3; ++i) u[i] = u[i] * c + x[i] * s + w[i] * d * (1 - c);
}

// The material panel's choice none, its preview again, the changes out.
int32_t finish(int32_t* buffer, int32_t capacity, int32_t* count)
{
    setMaterialFileChoice(-1);
    bcDrawMaterialColours();
    if (bcMaterialDeferred() != 0) {
        *count = 0;
        return 0;
    }
    bcHandOutChanges(buffer, capacity, count);
    return 0;
}

// The show after an image change: the fill record first, the changes behind.
int32_t handOutWithFill(int32_t* buffer, int32_t capacity, int32_t* count)
{
    if (bcMaterialDeferred() != 0) {
        *count = 0;
        return 0;
    }
    bcTextureFillOn(1, buffer);
    int32_t rest = 0;
    bcHandOutChanges(buffer + 6, capacity - 3, &rest);
    *count = 3 + rest;
    return 0;
}

// A new texture of the name from the image, made current: 0; 1 failed.
int32_t storeNew(const std::string& name, std::vector<double>& image, int32_t words)
{
    if (undo_begin(kRegisterCaption) != 0) return 1;
    int32_t id = 0;
    if (bcAddTexName(1, name.data(), static_cast<int32_t>(name.size()), &id) != 0 || id <= 0 ||
        bcPutTexImage(1, id, image.data(), words) != 0) {
        undo_abort();
        return 1;
    }
    undo_add_restore_callback(bcTexBrowserUndoHook, nullptr, nullptr, 0);
    bcShowTexture(id);
    BCZBDP();
    undo_end(kRegisterCaption);
    return 0;
}

int32_t exists(const std::string& name)
{
    int32_t id = 0;
    const int32_t saved = azerr;
    bcFindTexName(1, name.data(), static_cast<int32_t>(name.size()), &id);
    azerr = saved;
    return id;
}

int32_t paste(int32_t* buffer, int32_t capacity, int32_t* count)
{
    int32_t w = 0, h = 0, depth = 0;
    ajwClipboardBitmapInfo(&w, &h, &depth);
    if (w <= 0 || h <= 0) {
        gIo.message(2901, 0);
        return 1;
    }
    std::string name;
    do name = "tex" + std::to_string(++gS.pasted);
    while (exists(name) != 0);
    int32_t a = 0, b = 0;
    ajwDibSize(32, w, h, &a);
    ajwDibSize(32, h, w, &b);
    const int64_t size = std::max(a, b);
    if (size <= 40) return 1;
    std::vector<double> image;
    try {
        image.assign(static_cast<size_t>((size + 7) / 8 + 1), 0.0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    if (ajwPasteBitmap(w, h, image.data() + 1, static_cast<int32_t>(size)) != 0) return 1;
    int32_t real = 0;
    ajwDibSize(32, w, h, &real);
    const int32_t header[2] = {110, (real + 7) / 8};
    std::memcpy(image.data(), header, sizeof header);
    int32_t words = 0;
    if (gIo.edit(image.data(), static_cast<int32_t>(image.size()), &words) != 0 || words <= 0) return 1;
    if (storeNew(name, image, words) != 0) return 1;
    return handOutWithFill(buffer, capacity, count);
}

int32_t registration()
{
    if (shown(kRegister)) return 1;
    // The first time a picture of the folder is asked for; later the folder is listed again.
    if (BCZAIN(gS.folderChosen ? 0 : 1) != 0) return 1;
    if (bcOpenTexRegister() != 0) return 1;
    gS.folderChosen = true;
    return 0;
}

// The preview clicked: the current texture's image edited and stored again.
int32_t editCurrent(int32_t* buffer, int32_t capacity, int32_t* count)
{
    const int32_t texture = currentTexture();
    if (texture <= 0) return 1;
    int32_t words = 0;
    bcTexImageSizeTurned(1, texture, &words);
    if (words < 2) return 1;
    std::vector<double> image;
    try {
        image.assign(static_cast<size_t>(words) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int32_t got = 0, result = 0;
    if (bcGetTexImage(1, texture, image.data(), static_cast<int32_t>(image.size()), &got) != 0 || got < 2) return 1;
    if (gIo.edit(image.data(), static_cast<int32_t>(image.size()), &result) != 0 || result <= 0) return 1;
    if (undo_begin(kRegisterCaption) != 0) return 1;
    if (bcPutTexImage(1, texture, image.data(), result) != 0) {
        undo_abort();
        return 1;
    }
    for (int32_t k : {82, 83, 84}) bcAttrSwitch(k, 1);
    bcrtdl(texture);
    undo_add_restore_callback(bcTexBrowserUndoHook, nullptr, nullptr, 0);
    BCZBDP();
    undo_end(kRegisterCaption);
    bcShowTexture(texture);
    return handOutWithFill(buffer, capacity, count);
}

// A value row's new value stored (rows 1-4) or the frame turned (5).
int32_t storeValue(int32_t v, double value, int32_t* buffer, int32_t capacity, int32_t* count)
{
    Coords c = readCoords();
    double eps = 0;
    m_a6z7eg(&eps);
    if (v <= 4) {
        if (std::fabs(value - valueOf(c, v)) < eps) {
            drawValue(v, c);
            return 1;
        }
        (v == 1 ? c.sx : v == 2 ? c.sy : c.frame[v - 3]) = value;
    } else {
        if (std::fabs(value - gS.angle) < eps) {
            drawValue(v, c);
            return 1;
        }
        if (gS.axis >= 0) {
            gS.angle = value;
            texBaseFrame(gS.axis, gS.angle, c.frame + 3, c.frame + 6, c.frame + 9);
        } else {
            // A free frame turns about its own w by the step; no angle is kept.
            const double by = value - gS.angle;
            double w[3] = {c.frame[9], c.frame[10], c.frame[11]};
            const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
            if (l > 0) {
                for (double& x : w) x /= l;
                turn(by, w, c.frame + 3);
                turn(by, w, c.frame + 6);
            }
            gS.angle = 0;
        }
    }
    writeCoords(c);
    drawValue(v, readCoords());
    return finish(buffer, capacity, count);
}

int32_t spin(int32_t r, int32_t* buffer, int32_t capacity, int32_t* count)
{
    if (r < 1 || r > 10) return 1;
    if (fitLocked() && r <= 4) return 0;
    const int32_t v = (r + 1) / 2;
    const Coords c = readCoords();
    if (v == 5 && gS.axis == -1) return 1;
    const Row& row = kRows[v - 1];
    double value = valueOf(c, v) + (r % 2 == 1 ? row.step : -row.step);
    if (v <= 2) value = std::max(value, row.low);
    if (gS.timer == 0) {
        gS.timer = kTimer;
        gIo.timer(1);
    }
    return storeValue(v, value, buffer, capacity, count);
}

bool parseNumber(const char* text, int32_t length, double* out)
{
    std::string t(text, static_cast<size_t>(std::max(length, 0)));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    size_t at = 0;
    while (at < t.size() && t[at] == ' ') ++at;
    if (at == t.size()) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str() + at, &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

int32_t keyIn(int32_t v, int32_t* buffer, int32_t capacity, int32_t* count)
{
    if (v < 1 || v > 5) return 1;
    if (fitLocked() && v <= 2) return 0;
    if (v == 5 && gS.axis == -1) return 1;
    const Coords c = readCoords();
    const std::string initial = oneDecimal(valueOf(c, v));
    const Row& row = kRows[v - 1];
    for (int tries = 0; tries < 100; ++tries) {
        char typed[16] = {};
        int32_t length = 0;
        if (gIo.keyIn(v, initial.data(), static_cast<int32_t>(initial.size()), typed, 8, &length) != 0 || length <= 0) {
            drawValue(v, c);
            return 1;
        }
        double value = 0;
        if (parseNumber(typed, std::min(length, 8), &value) && value >= row.low && value <= row.high)
            return storeValue(v, value, buffer, capacity, count);
        gIo.message(32, 1);
    }
    drawValue(v, c);
    return 1;
}

int32_t comboChosen(int32_t* buffer, int32_t capacity, int32_t* count)
{
    int32_t p = 0, f = 0;
    gIo.control(&p, &f);
    if (p != 4 || (f != 1 && f != 2)) return 1;
    const int32_t chosen = gIo.comboSelection(f);
    if (chosen < 0) return 1;
    Coords c = readCoords();
    int32_t a = 0, b = 0;
    bcGetTexParams(&a, &b);
    bxFocusWindow(kParams);
    if (f == 1) {
        a = b = std::min(chosen, 1);
    } else {
        gS.axis = std::min(chosen, 3);
        texBaseFrame(gS.axis, gS.angle, c.frame + 3, c.frame + 6, c.frame + 9);
    }
    writeCoords(c);
    bcSetTexParams(a, b);
    if (f == 2) drawValue(5, c);
    return finish(buffer, capacity, count);
}

// ---- defaults of the io ----

void defaultCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    bxEventCell(n, p, f, row, column);
}
void defaultControl(int32_t* p, int32_t* f)
{
    kvui::Hwnd h = nullptr;
    myEventControl(&h);
    int32_t n = 0;
    *p = *f = 0;
    if (h) bxFindControl(h, &n, p, f);
    if (n != kParams) *p = *f = 0;
}
int32_t defaultComboSelection(int32_t f)
{
    int32_t index = -1;
    if (kvui::Hwnd h = control(4, f)) myComboGetSel(h, &index);
    return index;
}
int32_t defaultKeyIn(int32_t row, const char* initial, int32_t initialLength, char* buffer, int32_t capacity,
                     int32_t* length)
{
    int32_t n = 0, code = 0;
    return bxKeyNumberInCell(2, kParams, 3, 2, row, 1, initial, initialLength, buffer, capacity, length, &n, &code);
}
int32_t defaultTimerId()
{
    int32_t id = 0;
    ajwEventWParam(&id);
    return id;
}
int32_t defaultLeftHeld()
{
    int32_t down = 0;
    myIsLButtonDown(&down);
    return down;
}
void defaultUnderMouse(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    kvui::Hwnd under = nullptr;
    int32_t x = 0, y = 0;
    ajwWindowAtCursor(&under, &x, &y);
    *n = *p = *f = *row = *column = 0;
    if (under) bxPointToCell(under, x, y, n, p, f, row, column);
}
void defaultTimer(int32_t on)
{
    kvui::Hwnd h = nullptr;
    bxWindowHandle(kParams, &h);
    if (!h) return;
    if (on) mySetTimer(h, kTimer, kRepeatMs);
    else ajwKillTimer(h, kTimer);
}
void defaultMessage(int32_t number, int32_t value) { azmShowError("BCZTPT", number, value); }

void stopTimer()
{
    if (gS.timer == 0) return;
    gIo.timer(0);
    gS.timer = 0;
}

}  // namespace

TexParamsIo& texParamsIo()
{
    if (!gIo.cell) gIo.cell = defaultCell;
    if (!gIo.control) gIo.control = defaultControl;
    if (!gIo.comboSelection) gIo.comboSelection = defaultComboSelection;
    if (!gIo.keyIn) gIo.keyIn = defaultKeyIn;
    if (!gIo.timerId) gIo.timerId = defaultTimerId;
    if (!gIo.leftHeld) gIo.leftHeld = defaultLeftHeld;
    if (!gIo.cellUnderMouse) gIo.cellUnderMouse = defaultUnderMouse;
    if (!gIo.timer) gIo.timer = defaultTimer;
    if (!gIo.edit) gIo.edit = bcEditTexImage;
    if (!gIo.message) gIo.message = defaultMessage;
    return gIo;
}

void resetTexParams()
{
    gS = State{};
    gIo = TexParamsIo{};
    texParamsIo();
}

void texAxisState(int32_t* state, double* angle)
{
    if (state) *state = gS.axis;
    if (angle) *angle = gS.angle;
}
void setTexAxisState(int32_t state, double angle)
{
    gS.axis = std::clamp(state, -1, 3);
    gS.angle = angle;
}
int32_t texRepeatTimer() { return gS.timer != 0 ? 1 : 0; }

void texBaseFrame(int32_t state, double angle, double* u, double* v, double* w)
{
    static const double kBase[4][9] = {{1, 0, 0, 0, 1, 0, 0, 0, 1},
                                       {0, 1, 0, 0, 0, 1, 1, 0, 0},
                                       {-1, 0, 0, 0, 0, 1, 0, 1, 0},
                                       {1, 0, 0, 0, 1, 0, 0, 0, 1}};
    const double* b = kBase[std::clamp(state, 0, 3)];
    std::copy(b, b + 3, u);
    std::copy(b + 3, b + 6, v);
    std::copy(b + 6, b + 9, w);
    const double by = state == 0 ? -angle : angle;
    if (by == 0) return;
    turn(by, w, u);
    turn(by, w, v);
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bcOpenTexParams(void)
{
    texParamsIo();
    if (!shown(kParams)) {
        int32_t s = 0;
        bxWindowOpenState(kParams, &s);
        // The cells draw in the panels' own colours.
        for (int32_t p : {1, 3, 5}) {
            bxSetPanePalette(kParams, p, "NORIXCOL", 8);
            bxSetPaneColour(kParams, p, kFace);
        }
        bxSetFieldTextOffset(kParams, 3, 2, 4, 3);
        if (s == 0 && bxOpenWindow(kParams) != 0) return kv::fail(1);
        for (int32_t r = 1; r <= 10; ++r) {
            bxFrameCell(kParams, 3, 3, r, 1, kLight, kDark, kText);
            bxdspb(kParams, 3, 3, r, 1, r % 2 == 1 ? "SPUP" : "SPDW");
        }
        if (kvui::Hwnd h = control(4, 1)) {
            myComboClear(h);
            int32_t index = 0;
            for (const char* t : {"くっきり", "ぼやかす"}) myComboAdd(h, t, &index);
        }
        if (kvui::Hwnd h = control(4, 2)) {
            myComboClear(h);
            int32_t index = 0;
            for (const char* t : {"自動", "Ｘ指定", "Ｙ指定", "Ｚ指定"}) myComboAdd(h, t, &index);
        }
    }
    bcDrawTexParamPanel();
    if (bxhdsp(kParams) != 0) return kv::fail(1);
    return 0;
}

void bcDrawTexParamPanel(void)
{
    texParamsIo();
    if (!shown(kParams)) return;
    const int32_t texture = currentTexture();
    const int32_t saved = azerr;
    if (texture <= 0 || bcDrawTexThumb(kParams, 1, 1, 1, 1, texture) != 0) bxFillCell(kParams, 1, 1, 1, 1, kFill);
    azerr = saved;
    listButton(browserOpen());
    const Coords c = readCoords();
    for (int32_t v = 1; v <= 5; ++v) drawValue(v, c);
    int32_t a = 0, b = 0;
    bcGetTexParams(&a, &b);
    if (kvui::Hwnd h = control(4, 1)) myComboSetSel(h, std::clamp(a, 0, 1));
    if (kvui::Hwnd h = control(4, 2)) myComboSetSel(h, gS.axis);
}

void bcShowFitSizes(void)
{
    texParamsIo();
    // Fit mode: the sizes follow the figures, shown as fixed.
    if (shown(kPage)) bxDrawButtonCellPressed(kPage, 1, 10, 1, 1, 0, "ﾌｨｯﾄ", 4, 0, 0, 3);
    if (!shown(kParams)) return;
    const Coords c = readCoords();
    for (int32_t v = 1; v <= 2; ++v) drawValue(v, c);
}

void bcClearTexPreview(void)
{
    if (shown(kParams)) bxFillCell(kParams, 1, 1, 1, 1, kFill);
}

int32_t TexBrowserListSel(void) { return gS.axis; }

int32_t BCZTPT(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    texParamsIo();
    *count = 0;
    const int32_t e = *event;
    (void)window;
    if (e == kEvClose || e == kEvRightDown) {
        stopTimer();
        if (shown(kPage)) bxDrawButtonCell(kPage, 1, 19, 1, 1, 0, "ﾃｸｽﾁｬ", 6, 0, 0, 1);
        bcCloseTexPanels();
        return 0;
    }
    if (e == kEvButton) {
        int32_t p = 0, f = 0;
        gIo.control(&p, &f);
        if (p == 2 && f == 1) return registration();
        if (p == 2 && f == 2) return paste(buffer, capacity, count);
        if (p == 2 && f == 3) {
            if (browserOpen()) {
                bcCloseTexBrowser();
                listButton(false);
            } else {
                listButton(bcOpenTexBrowser() == 0);
            }
            return 0;
        }
        return 1;
    }
    if (e == kEvComboSelect) return comboChosen(buffer, capacity, count);
    if (e == kEvTimer) {
        if (gIo.timerId() != kTimer) return 1;
        if (gIo.leftHeld() == 0) {
            if (gS.timer == 0) return 1;
            stopTimer();
            return finish(buffer, capacity, count);
        }
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        gIo.cellUnderMouse(&n, &p, &f, &row, &column);
        if (n != gS.n || p != gS.p || f != gS.f || row != gS.row || column != gS.column || p != 3 || f != 3) return 1;
        return spin(gS.row, buffer, capacity, count);
    }
    if (e != kEvLeftDown && e != kEvLeftDouble) return 1;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    gIo.cell(&n, &p, &f, &row, &column);
    if (n != kParams) return 1;
    gS.n = n, gS.p = p, gS.f = f, gS.row = row, gS.column = column;
    if (p == 1) return editCurrent(buffer, capacity, count);
    if (p == 3 && f == 3) return spin(row, buffer, capacity, count);
    if (p == 3 && f == 2) return keyIn(row, buffer, capacity, count);
    return 1;
}

}  // extern "C"
