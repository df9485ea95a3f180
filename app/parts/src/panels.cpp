// The placement option panels: the pitch panel over the generators' pitch
// keys and the scale panel over the placement record of the figure edit
// commands, with the checks of the values typed into them.
#include "parts/panels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "edit/paramop.h"
#include "figgen/params.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/command.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/placement.h"
#include "parts/slots.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/events.h"

namespace {

using kv::parts::closeIfOpen;
using kv::parts::windowOpen;

constexpr int32_t kPitch = 56, kScale = 20, kPress = kEvLeftDown, kClose = kEvClose, kControl = kEvButton, kEnd = 999,
                  kCancel = kEvRightDown;
constexpr double kPitchMin = 0.0, kPitchMax = 9999999.9;
constexpr double kPi = 3.14159265358979323846;

double eps()
{
    double e = 0.001;
    m_a6z7eg(&e);
    return e;
}

std::string fixed(double v, int32_t width, int32_t decimals)
{
    char field[40] = {};
    int32_t count = 0;
    m_aaftoa2(v, width, decimals, field, &count);
    return std::string(field, size_t(std::clamp(count, 0, 39)));
}

void copyOut(const std::string& s, char* text, int32_t size)
{
    if (size < 1) return;
    const size_t n = std::min(s.size(), size_t(size - 1));
    std::memcpy(text, s.data(), n);
    text[n] = 0;
}

bool readNumber(const char* text, int32_t length, double* v)
{
    return length > 0 && m_aaatof(text, length, v) == 0 && std::isfinite(*v);
}

kvui::Hwnd control(int32_t n, int32_t p, int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(n, p, f, &h);
    return h;
}

int32_t checked(kvui::Hwnd h)
{
    int32_t c = 0;
    myButtonGetCheck(h, &c);
    return c != 0 ? 1 : 0;
}

double extent(int32_t r) { return kv::parts::partSize()[r - 1]; }

}  // namespace

double* abPitchValues(void) { return apParamValuesD + 52; }
int32_t* abPitchFlags(void) { return apParamValuesI + 55; }
int32_t* abSweepKind(void) { return apParamValuesI + 59; }

namespace kv::parts {

void pitchText(int32_t r, double scale, char* text, int32_t size)
{
    copyOut(fixed(abPitchValues()[r] * scale, 10, 2), text, size);
}

int32_t pitchTyped(int32_t r, const char* text, int32_t length, double scale)
{
    double v = 0;
    if (!readNumber(text, length, &v) || scale == 0 || v / scale > kPitchMax || v / scale < kPitchMin) {
        b1Report("abpthpt", 4001, 1);
        return 4001;
    }
    abPitchValues()[r] = v / scale;
    return 0;
}

void scaleText(int32_t r, double scale, char* text, int32_t size)
{
    const double f = PartScale.scale[r - 1];
    copyOut(PartScale.sizeEntry != 0 ? fixed(f * extent(r) * scale, 10, 2) : fixed(f * scale, 10, 3), text, size);
}

int32_t scaleEditable(int32_t r)
{
    if (extent(r) <= eps()) {
        b1Report("absinp", 22, 1);
        return 22;
    }
    return 0;
}

int32_t scaleTyped(int32_t r, const char* text, int32_t length, double scale, int32_t* changed)
{
    *changed = 0;
    double v = 0;
    if (!readNumber(text, length, &v) || v <= eps() || scale == 0) {
        b1Report("absinp", 10047, 1);
        return 10047;
    }
    if (PartScale.sizeEntry != 0) v /= extent(r);
    v /= scale;
    if (v == PartScale.scale[r - 1] && PartScale.nonUniform != 0) return 0;
    if (PartScale.nonUniform == 0) {
        for (double& s : PartScale.scale) s = v;
        *changed = -1;
    } else {
        PartScale.scale[r - 1] = v;
        *changed = r;
    }
    return 0;
}

int32_t angleTyped(const char* text, int32_t length, int32_t* changed)
{
    *changed = 0;
    double degrees = 0;
    if (!readNumber(text, length, &degrees) || degrees < 0 || degrees > 360) {
        b1Report("absinp", 10047, 1);
        return 10047;
    }
    const double a = m_a6fdr(degrees);
    if (std::fabs(a - m_a6mtmagl(PartScale.frame)) <= 1e-12) return 0;
    m_a6mtmsagl(PartScale.frame, a);
    abPlaceAngle = a;
    *changed = 10;
    return 0;
}

void setUniform(bool on, int32_t* changed)
{
    *changed = 0;
    if (!on) {
        PartScale.nonUniform = 1;
        return;
    }
    if (PartScale.nonUniform == 0) return;
    PartScale.nonUniform = 0;
    PartScale.scale[1] = PartScale.scale[2] = PartScale.scale[0];
    *changed = -1;
}

}  // namespace kv::parts

namespace {

void drawPitchKind()
{
    const bool line = *abSweepKind() == 32;
    bxdspa(kPitch, 1, 2, 1, 1, line ? "RBON" : "RBOF");
    bxdspa(kPitch, 1, 3, 1, 1, line ? "RBOF" : "RBON");
}

void drawPitchValue(int32_t r, bool pressed)
{
    char t[24];
    kv::parts::pitchText(r, awGetDrawScale(), t, sizeof t);
    if (pressed) bxDrawButtonCellPressed(kPitch, 1, 1, r, 1, 0, t, int32_t(std::strlen(t)), 2, 1, 5);
    else bxDrawButtonCell(kPitch, 1, 1, r, 1, 0, t, int32_t(std::strlen(t)), 2, 1, 1);
}

void drawScaleValue(int32_t r)
{
    if (abGetDbSlot() == 4 && r == 3) {
        bxDrawButtonCell(kScale, 1, 2, r, 1, 0, "", 0, 2, 1, 1);
        return;
    }
    char t[24];
    kv::parts::scaleText(r, awGetDrawScale(), t, sizeof t);
    bxDrawButtonCell(kScale, 1, 2, r, 1, 0, t, int32_t(std::strlen(t)), 2, 1, 1);
}

void drawAngle()
{
    const double degrees = m_a6mtmagl(PartScale.frame) * 180.0 / kPi;
    const std::string t = fixed(degrees < 0 ? degrees + 360 : degrees, 8, 2);
    if (abPointInputMode == 2) bxCellTextBoxedSwapped(kScale, 1, 3, 1, 1, 0, t.data(), int32_t(t.size()), 1, 3, 4, 1);
    else bxDrawButtonCell(kScale, 1, 3, 1, 1, 0, t.data(), int32_t(t.size()), 2, 1, 1);
}

void drawScalePanel()
{
    for (int32_t i = 0; i < 3; ++i) myButtonSetCheck(control(kScale, 2, i + 1), PartScale.ints[i] != 0 ? 1 : 0);
    myEnableWindow(control(kScale, 2, 3), abGetDbSlot() == 4 ? 0 : 1);
    myButtonSetCheck(control(kScale, 3, 1), PartScale.nonUniform == 0 ? 1 : 0);
    const bool sizes = PartScale.sizeEntry != 0;
    if (sizes) {
        bxCellTextBoxed(kScale, 1, 1, 1, 1, 0, "倍率", int32_t(std::strlen("倍率")), 1, 3, 4, 1);
        bxCellTextBoxedSwapped(kScale, 1, 1, 1, 2, 0, "寸法", int32_t(std::strlen("寸法")), 1, 3, 4, 1);
    } else {
        bxCellTextBoxedSwapped(kScale, 1, 1, 1, 1, 0, "倍率", int32_t(std::strlen("倍率")), 1, 3, 4, 1);
        bxCellTextBoxed(kScale, 1, 1, 1, 2, 0, "寸法", int32_t(std::strlen("寸法")), 1, 3, 4, 1);
    }
    for (int32_t r = 1; r <= 3; ++r) drawScaleValue(r);
    drawAngle();
    bxhdsp(kScale);
}

// A number keyed into a cell from its text; false when nothing was taken.
bool keyNumber(int32_t n, int32_t f, int32_t row, int32_t mode, const std::string& start, char* typed, int32_t* length,
               int32_t* code)
{
    int32_t w = 0;
    *code = -1;
    *length = 0;
    const int32_t r =
        bxKeyNumberInCell(mode, n, 1, f, row, 1, start.data(), int32_t(start.size()), typed, 11, length, &w, code);
    if (r != 0 || *code != -1 || *length <= 0) return false;
    typed[std::clamp(*length, 0, 10)] = 0;
    return true;
}

}  // namespace

int32_t abPitchPanel(int32_t mode)
{
    if (windowOpen(kPitch)) return 0;
    // The kind row alone for a line placement; the defined height again for
    // the next pitch placement.
    static int32_t fullHeight = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kPitch, &x, &y, &w, &h);
    if (fullHeight == 0 && h > 23) fullHeight = h;
    const int32_t want = mode == 2 ? (fullHeight > 0 ? fullHeight : h) : 23;
    if (want != h) bxDefineWindow(kPitch, x, y, w, want);
    if (const int32_t st = bxOpenWindow(kPitch); st != 0) return st;
    if (mode == 2) {
        for (int32_t r = 1; r <= 3; ++r) {
            drawPitchValue(r, false);
            myButtonSetCheck(control(kPitch, 2, r), abPitchFlags()[r] != 0 ? 1 : 0);
        }
    }
    drawPitchKind();
    return bxhdsp(kPitch);
}

void abPitchPanelClose(void) { closeIfOpen(kPitch); }

int32_t abpthpt(int32_t window, int32_t event, int32_t* changed)
{
    *changed = 0;
    if (window != kPitch || !windowOpen(kPitch)) return kv::fail(1);
    if (event == kClose) {
        abPitchPanelClose();
        return kv::fail(1);
    }
    if (event != kPress && event != kControl) return azerr = 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    if (n != kPitch || f <= 0) {
        kvui::Hwnd h = nullptr;
        myEventControl(&h);
        int32_t cn = 0, cp = 0, cf = 0;
        bxFindControl(h, &cn, &cp, &cf);
        if (cn == kPitch && cp == 2 && cf >= 1 && cf <= 3) {
            abPitchFlags()[cf] = checked(h);
            *changed = 1;
        }
        return azerr = 0;
    }
    if (p != 1) return azerr = 0;
    if (f == 1 && row >= 1 && row <= 3) {
        char start[24];
        kv::parts::pitchText(row, awGetDrawScale(), start, sizeof start);
        std::string s(start);
        s.erase(0, s.find_first_not_of(' '));
        char typed[16] = {};
        int32_t length = 0, code = -1;
        drawPitchValue(row, true);
        if (keyNumber(kPitch, 1, row, 2, s, typed, &length, &code) &&
            kv::parts::pitchTyped(row, typed, length, awGetDrawScale()) == 0)
            *changed = 1;
        drawPitchValue(row, false);
    } else if (f == 2 || f == 3) {
        *abSweepKind() = f == 2 ? 32 : 41;
        drawPitchKind();
        *changed = 1;
    } else if (f == 4 && row >= 1 && row <= 3) {
        kvui::Hwnd h = control(kPitch, 2, row);
        const int32_t now = checked(h) != 0 ? 0 : 1;
        myButtonSetCheck(h, now);
        abPitchFlags()[row] = now;
        *changed = 1;
    }
    return azerr = 0;
}

void abScalePanelRefresh(int32_t flag)
{
    int32_t window = kScale, event = flag == 0 ? 0 : -10, row = 0;
    absinp(&window, &event, &row);
}

void absinp(int32_t* window, int32_t* event, int32_t* row)
{
    *row = 0;
    if (*window != kScale || *event == kEnd || *event == kCancel) {
        *row = -1;
        return;
    }
    if (!windowOpen(kScale)) return;
    if (*event == 0) {
        drawScalePanel();
        return;
    }
    if (*event == -10) {
        drawAngle();
        return;
    }
    if (*event == kClose) {
        bxCloseWindow(kScale);
        return;
    }
    if (*event == kControl) {
        kvui::Hwnd h = nullptr;
        myEventControl(&h);
        int32_t n = 0, p = 0, f = 0;
        bxFindControl(h, &n, &p, &f);
        if (n != kScale) return;
        if (p == 2 && f >= 1 && f <= 3) {
            const int32_t now = checked(h);
            if (now != PartScale.ints[f - 1]) {
                PartScale.ints[f - 1] = now;
                *row = 3 + f;
            }
        } else if (p == 3 && f == 1) {
            kv::parts::setUniform(checked(h) != 0, row);
            if (*row == -1) drawScalePanel();
        }
        return;
    }
    if (*event != kPress) return;
    int32_t n = 0, p = 0, f = 0, r = 0, column = 0;
    bxEventCell(&n, &p, &f, &r, &column);
    if (n != kScale || p != 1) return;
    if (f == 1) {
        const int32_t sizes = column == 2 ? 1 : 0;
        if (sizes != PartScale.sizeEntry) {
            PartScale.sizeEntry = sizes;
            drawScalePanel();
        }
        return;
    }
    const double scale = awGetDrawScale();
    if (f == 2 && r >= 1 && r <= 3) {
        if (abGetDbSlot() == 4 && r == 3) return;
        if (kv::parts::scaleEditable(r) != 0) return;
        char start[24];
        kv::parts::scaleText(r, scale, start, sizeof start);
        std::string s(start);
        s.erase(0, s.find_first_not_of(' '));
        char typed[16] = {};
        int32_t length = 0, code = -1;
        if (keyNumber(kScale, 2, r, 2, s, typed, &length, &code) &&
            kv::parts::scaleTyped(r, typed, length, scale, row) == 0 && *row == -1) {
            drawScalePanel();
            return;
        }
        drawScaleValue(r);
        return;
    }
    if (f == 3 && abPointInputMode != 2) {
        const double degrees = m_a6mtmagl(PartScale.frame) * 180.0 / kPi;
        const std::string s = fixed(degrees < 0 ? degrees + 360 : degrees, 3, 0);
        char typed[16] = {};
        int32_t length = 0, code = -1;
        if (keyNumber(kScale, 3, 1, 2, std::string(s).erase(0, s.find_first_not_of(' ')), typed, &length, &code))
            kv::parts::angleTyped(typed, length, row);
        drawAngle();
    }
}

int32_t abOpenPartsList(int32_t window, int32_t source, int32_t listMode)
{
    int32_t kind = source;
    if (kind < 1) {
        int32_t has = 0;
        kind = abGetDbSlot() == 1 && abCheckClasses(2, &has) == 0 ? 2 : 1;
    }
    abSetPartsKind(kind);
    const PartsDirCache* cache = kv::parts::dirCache(2, 1);
    if (kind == 2 && (cache == nullptr || cache->classIndex == 0)) {
        char name[261] = {};
        int32_t n = 0;
        const int32_t key = b1ConfigKeyIndex("BUHIN", 5);
        const int32_t saved = azerr;
        bool opened =
            key >= 0 && b1ConfigValueAt(key, 0, name, 260, &n) == 0 && n > 0 && abOpenDbSlot(1, name, n, 1) == 0;
        azerr = saved;
        if (!opened) {
            const int32_t chosen = abfinp(name, 260, &n);
            if (chosen == 1) {
                abSetPartsKind(1);
            } else if (chosen != 0) {
                return azerr = chosen;
            } else if (abOpenDbSlot(1, name, n, 1) != 0) {
                abSetPartsKind(1);
            }
        }
    }
    if (abShowPartsList(window, listMode) != 0) return azerr;
    return azerr = 0;
}

void abScalePanelShow(int32_t flag) { abScalePanelRefresh(flag); }
void abPartBaseSize(int32_t part) { abSetPartSize(part); }
int32_t abParamsFromFigure(int32_t placement) { return abSelectPlacedPart(placement); }
