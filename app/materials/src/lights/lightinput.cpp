// The light input window (55) of the material page: the material lighting
// records of the panel mode's set (ambient 77, diffuse 78, specular 79,
// shininess 81, emission 80) shown a row each and changed, each change
// handed out as the page hands out its own.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "materials/lights.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "shell/driver.h"

namespace kv::materials {
namespace {

// Events enter through bclighinp, which finds the clicked row and sends row 4 to typeShininess and
// the others to pickColour. Both write straight into the current attribute set, the state that all
// the drawing here reads back. Only a result of 0 from them leads on to the redraw of the colours,
// the handing out of the changes and the redraw of the page. The cell lookup, the key-in and the
// colour pick go through the hooks of gIo where these are set, else to the forms library or the
// colour bar.
constexpr int32_t kWindow = 55, kPage = 54, kField = 7, kRowHeight = 18;
constexpr int32_t kEnd = 999, kMove = 10, kPress = 1;
constexpr int32_t kShininessRow = 4;
// Indexed by row - 1. Shininess 81 stands before emission 80, so the order is not numeric: row 4
// must stay equal to kShininessRow and row 5 is emission.
constexpr int32_t kKinds[5] = {77, 78, 79, 81, 80};
constexpr int32_t kTextColour = 1;

// An unset hook means the normal call is used. lightInputIo hands this object out by reference, so
// a hook set there takes effect at the next event.
LightInputIo gIo;

bool shown()
{
    int32_t s = 0;
    bxWindowOpenState(kWindow, &s);
    return s > 0;
}

// The percentage the row shows: the same whether typed or redrawn.
int32_t percentOf(double shininess) { return static_cast<int32_t>(shininess / 128 * 100 + 0.5); }

void showPercent(int32_t percent)
{
    char text[8];
    // The clamp keeps the text to three characters, so it fits both the column and the buffer.
    std::snprintf(text, sizeof text, "%3d", std::clamp(percent, -99, 999));
    bxCellTextFill(kWindow, 1, kField, kShininessRow, 1, text, static_cast<int32_t>(std::strlen(text)), kTextColour);
}

// The RGB (0-255) of a colour record of the set, or the row's default.
void rowColour(int32_t row, int32_t* rgb)
{
    const int32_t kind = kKinds[row - 1];
    // Ambient and diffuse fall back to grey 150, specular and emission to black. These values stay
    // when the attribute is switched off.
    const int32_t grey = kind <= 78 ? 150 : 0;
    rgb[0] = rgb[1] = rgb[2] = grey;
    if (bcAttrIsOn(kind) != 1) return;
    float v[3] = {};
    int32_t form = 0;
    bcGetAttrColour(kind, v, &form);
    // In form 1 the first float is a colour number to look up in the palette; in the other forms
    // the three floats are red, green and blue from 0 to 1.
    if (form == 1) {
        bcGetPaletteColors("NORIXCOL", static_cast<int32_t>(v[0]), 1, rgb);
        return;
    }
    // Clamped before scaling, so a stored 1.2 shows as 255; 0.5 gives 127.5 and rounds to 128.
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<int32_t>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255));
}

void report(int32_t number, int32_t value)
{
    if (materialPageIo().message) materialPageIo().message(number, value);
    else b1Report("bclighinp", number, value);
}

void eventCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    if (gIo.cell) gIo.cell(n, p, f, row, column);
    else bxEventCell(n, p, f, row, column);
}

int32_t keyIn(const char* initial, char* buffer, int32_t capacity, int32_t* length, int32_t* outN, int32_t* outCode)
{
    if (gIo.keyIn) return gIo.keyIn(initial, buffer, capacity, length, outN, outCode);
    return bxKeyNumberInCell(1, kWindow, 1, kField, kShininessRow, 1, initial,
                             static_cast<int32_t>(std::strlen(initial)), buffer, capacity, length, outN, outCode);
}

// A colour row: the colour bar's pick into the set. 0 changed, -1 nothing,
// else the bar's result (an event handed back).
int32_t pickColour(int32_t row, int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    const int32_t kind = kKinds[row - 1];
    int32_t rgb[3] = {};
    rowColour(row, rgb);
    int32_t current = 0;
    if (bcAttrIsOn(kind) == 1) {
        float v[3] = {};
        int32_t form = 0;
        bcGetAttrColour(kind, v, &form);
        if (form == 1) current = static_cast<int32_t>(v[0]);
    }
    // A colour given as red, green and blue, or an attribute that is off, has no number of its
    // own, so the bar starts at the number nearest to the shown colour.
    if (current == 0) bcNearestColorRgb(rgb, &current);
    int32_t x = 0, y = 0, w = 0, h = 0, fx = 0, fy = 0, fw = 0, fh = 0;
    bxWindowRect(kWindow, &x, &y, &w, &h);
    bxFieldRect(kWindow, 1, kField, &fx, &fy, &fw, &fh);
    int32_t picked[3] = {};
    // The bar is placed from the field's corner in the window and moves down with the row: row 2
    // adds 36.
    const int32_t r = gIo.pick ? gIo.pick(window, event, buffer, capacity, count, current, picked)
                               : bcColorPick(window, event, x + fx, y + fy + kRowHeight * row, buffer, capacity, count,
                                             current, picked);
    if (r != 0) return r;
    if (*count < 2) return -1;
    // The record: code 74 and count, the form, then the number or red, green, blue.
    const int32_t form = buffer[2];
    float values[3] = {};
    if (form == 1) {
        values[0] = static_cast<float>(buffer[3]);
    } else {
        // The floats lie bit for bit in the integer words, so they are copied; a cast would turn
        // their bit patterns into huge numbers.
        std::memcpy(values, &buffer[3], sizeof values);
    }
    bxFillCellRgb(kWindow, 1, kField, row, 1, picked);
    // The readers here take the colour only while the attribute is on, so a pick on a row that was
    // off must switch it on too.
    bcAttrSwitch(kind, 1);
    bcSetAttrColour(form, kind, values);
    return 0;
}

// The shininess row typed: 0 changed, -1 nothing, 1 an event handed back.
int32_t typeShininess(int32_t* window, int32_t* event)
{
    bcCloseColorBar();
    // 64 of 128 is the 50 percent shown when the attribute is off.
    double shininess = 64;
    if (bcAttrIsOn(81) == 1) bcGetAttrDouble(81, &shininess);
    const int32_t old = bcAttrIsOn(81) == 1 ? percentOf(shininess) : 50;
    char initial[8];
    std::snprintf(initial, sizeof initial, "%d", old);
    char buffer[16] = {};
    int32_t length = 0, outN = 0, outCode = -1;
    // Room for three characters is enough for the highest value, 100.
    const int32_t r = keyIn(initial, buffer, 3, &length, &outN, &outCode);
    // The input ended by the end code or by an event of another window. The old value is drawn
    // again and the event goes out through window and event for the caller to handle.
    if (r == 0 && (outCode == kEnd || (outCode != -1 && outN != kWindow))) {
        showPercent(old);
        *window = outN;
        *event = outCode;
        return 1;
    }
    if (r != 0 || length <= 0) {
        showPercent(old);
        return -1;
    }
    const std::string text(buffer, static_cast<size_t>(std::clamp(length, 0, 15)));
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    while (end && *end == ' ') ++end;
    // Digits followed by anything but blanks are refused, as in 12a, and so is 101. The set is
    // untouched and the old percentage comes back.
    if (end == text.c_str() || (end && *end != '\0') || value < 0 || value > 100) {
        showPercent(old);
        report(32, 1);
        return -1;
    }
    showPercent(static_cast<int32_t>(value));
    bcAttrSwitch(81, 1);
    // Percent to the 0-128 range: 75 is stored as 96, and percentOf turns 96 back into 75. Its
    // added half absorbs the rounding error of the product.
    bcSetAttrDouble(81, static_cast<double>(value) * 1.28);
    return 0;
}

}  // namespace

LightInputIo& lightInputIo() { return gIo; }

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bclighinp(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (*event == kEnd || *event == -1 || *event == kMove) return 0;
    if (*event == 3 || *event == 9 || *event == 15) {
        bxDrawButtonCell(kPage, 1, 12, 1, 1, 0, "拡 張", static_cast<int32_t>(std::strlen("拡 張")), 0, 0, kTextColour);
        bcCloseLightInput();
        return 0;
    }
    if (*event != kPress) return 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    eventCell(&n, &p, &f, &row, &column);
    if (f == 0) return 0;
    // Done for a click in any field, even one that changes no row.
    setMaterialFileChoice(-1);
    if (f != kField || row < 1 || row > 5) return 0;
    const int32_t r =
        row == kShininessRow ? typeShininess(window, event) : pickColour(row, window, event, buffer, capacity, count);
    // -1 means nothing changed and counts as handled; any other result is returned for the caller
    // to act on.
    if (r != 0) return r == -1 ? 0 : r;
    bcDrawMaterialColours();
    // This gets the same buffer and count the colour bar wrote to, so the pick must already be in
    // the set by now.
    bcHandOutChanges(buffer, capacity, count);
    bcDrawMaterialPage();
    return 0;
}

// Returns 0 when the window was opened and drawn, 1 when it was already open or could not be
// shown.
int32_t bcOpenLightInput(void)
{
    if (shown()) return 1;
    if (bxOpenWindow(kWindow) != 0) return 1;
    // A window that opens but fails to display is closed again, so that shown() does not report it
    // as open.
    if (bxhdsp(kWindow) != 0) {
        bxCloseWindow(kWindow);
        return 1;
    }
    bcDrawLightInput();
    return 0;
}

int32_t bcCloseLightInput(void)
{
    int32_t s = 0;
    bxWindowOpenState(kWindow, &s);
    if (s == 0) return 1;
    bxCloseWindow(kWindow);
    return 0;
}

// Does nothing while the window is closed, so it can be called after any change of the set.
void bcDrawLightInput(void)
{
    if (!shown()) return;
    for (int32_t row = 1; row <= 5; ++row) {
        if (row == kShininessRow) {
            double shininess = 64;
            bcGetAttrDouble(81, &shininess);
            showPercent(bcAttrIsOn(81) == 1 ? percentOf(shininess) : 50);
            continue;
        }
        int32_t rgb[3] = {};
        rowColour(row, rgb);
        bxFillCellRgb(kWindow, 1, kField, row, 1, rgb);
    }
}

}  // extern "C"
