// The POV-Ray output settings dialog (sub-window 32).
//
// Invariants
//  - The settings change only at O K, except an include text confirmed in
//    its own dialog, which stays.
//  - Every way out closes the sub-window; leaving without O K puts back what
//    was remembered at opening.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "materials/povset.h"
#include "output/offscreen.h"
#include "view/checks.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/gditext.h"
#include "window/process_colour.h"

namespace kv::materials {
namespace {

constexpr int32_t kDialog = 32;
constexpr int32_t kQuit = 999;
constexpr int32_t kBadValue = 4001;
// The swatch picture's room, as the settings dialog asks for it.
constexpr int32_t kSwatchWords = 1000;

// Binds each outside call the dialog makes for its window, its input and its messages. Painting
// does not pass through here: the Dialog methods call the drawing functions directly.
PovDialogIo defaults()
{
    PovDialogIo io;
    // Zero means both steps worked. If the second fails the window may already be open, which is
    // why cvsprm closes it even after a failed open.
    io.open = [] { return bxOpenWindow(kDialog) != 0 ? 1 : bxhdsp(kDialog); };
    io.close = [] { bxCloseWindow(kDialog); };
    io.wait = [](int32_t* source, int32_t* code) {
        double point[3] = {};
        aqPoint(source, code, point);
    };
    io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
        bxEventCell(n, p, f, row, column);
    };
    io.keyIn = [](int32_t f, const char* initial, int32_t capacity, char* buffer, int32_t* length) -> int32_t {
        // The code starts at -1, the value that keyIn below takes as a normal end of typing.
        int32_t outN = 0, code = -1;
        // The buffer size passed is one more than the capacity, for the terminator; the caller
        // must provide that many bytes.
        bxKeyNumberInCell(0, kDialog, 1, f, 1, 1, initial, static_cast<int32_t>(std::strlen(initial)), buffer,
                          capacity + 1, length, &outN, &code);
        return code;
    };
    io.chooseColour = [](int32_t* rgb) -> int32_t { return ajwChooseColor(0, rgb); };
    io.textEdit = [](char* buffer, int32_t maximum, int32_t* length, int32_t* window, int32_t* event) -> int32_t {
        return bcTextEditDialog(1, 300, 250, "Pov-Ray出力文字(include)", window, event, buffer, maximum, length);
    };
    io.message = [](int32_t number) { azmShowError("cvsprm", number, 1); };
    return io;
}

// One shared set of hooks for the whole process. A hook replaced through povDialogIo stays in
// force for later dialogs until resetPovDialogIo rebuilds the defaults.
PovDialogIo gIo = defaults();

// Paints the dialog from the live settings. The two colours are the exception: they wait in rgb as
// whole steps of 0 to 255 and reach the settings only at O K.
struct Dialog {
    PovOutputSettings& s;
    int32_t rgb[2][3] = {};

    void radio(int32_t f, int32_t row, bool on) { bxdspb(kDialog, 1, f, row, 1, on ? "RBON" : "RBOF"); }
    void check(int32_t f, bool on) { bxdspb(kDialog, 1, f, 1, 1, on ? "CHON" : "CHOF"); }
    // live changes two of the drawing arguments and nothing else; whether a click is accepted is
    // decided separately in cvsprm.
    void boxed(int32_t f, int32_t column, const char* text, bool live)
    {
        bxCellTextBoxed(kDialog, 1, f, 1, column, live ? 0 : 3, text, static_cast<int32_t>(std::strlen(text)),
                        live ? 1 : 4, 3, 4, 1);
    }
    // Rows and modes do not run in the same order: row 1 is mode 0, row 2 is mode 2 and row 4 is
    // mode 1. The click handling in cvsprm holds the reverse mapping, so change both together.
    void sizeRadios()
    {
        radio(2, 1, s.sizeMode == 0);
        radio(2, 2, s.sizeMode == 2);
        radio(2, 4, s.sizeMode == 1);
    }
    void sizes()
    {
        char text[16];
        std::snprintf(text, sizeof text, "%7d", s.outputWidth);
        // Shown live under the same condition, mode 1, that lets a click on fields 4 and 5 start
        // typing.
        boxed(4, 1, text, s.sizeMode == 1);
        std::snprintf(text, sizeof text, "%7d", s.outputHeight);
        boxed(5, 1, text, s.sizeMode == 1);
    }
    // Here row 2 is mode 2 and row 3 is mode 1; cvsprm reverses this when a row is clicked.
    void backgroundRadios()
    {
        radio(6, 1, s.backgroundMode == 0);
        radio(6, 2, s.backgroundMode == 2);
        radio(6, 3, s.backgroundMode == 1);
    }
    void swatch(int32_t k)
    {
        kvui::Hwnd canvas{};
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::HFONT font{};
        if (bxCellRectChecked(kDialog, 1, 8 + k, 1, 1, &canvas, &l, &t, &r, &b, &font) != 0) return;
        // Leaves 3 units free on each side, matching the +3 offsets used when drawing: a cell 40
        // wide gets a picture 34 wide.
        const int32_t w = r - l - 6, h = b - t - 6;
        if (w <= 0 || h <= 0) return;
        // The swatch is a picture of the colour drawn as the views draw it;
        // without a view to draw it from, the colour itself.
        double picture[kSwatchWords] = {};
        int32_t words = 0;
        // The view check and the picture call may change azerr. A swatch that falls back to the
        // plain fill must not leave an error behind, so the value is put back.
        const int32_t saved = azerr;
        const bool drawn = awCheckWin(1) == 0 && bigimg(rgb[k], 0, w, h, picture, kSwatchWords, &words) == 0 &&
                           words > 1 && words <= kSwatchWords;
        azerr = saved;
        // The first word of the picture is skipped when drawing, hence the test above for more
        // than one word.
        if (drawn) ajwDrawDib(canvas, l + 3, t + 3, 0, 0, picture + 1, 0);
        else myFillRectRgb(canvas, l + 3, t + 3, w, h, rgb[k]);
    }
    void include()
    {
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::Hwnd canvas{};
        kvui::HFONT font{};
        // Without a usable cell rectangle the length is not limited by width, only by the first
        // line end.
        int32_t fit = s.includeLength;
        // Takes a character as half the cell height wide: a cell 306 wide and 20 high fits (306 -
        // 6) / 10 = 30. The height must exceed 1, or the halved height would be zero and the
        // division would fail.
        if (bxCellRectChecked(kDialog, 1, 10, 1, 1, &canvas, &l, &t, &r, &b, &font) == 0 && b - t > 1)
            fit = (r - l - 6) / ((b - t) / 2);
        // The text's line ends show as nothing: only the first line is shown.
        int32_t n = 0;
        while (n < s.includeLength && n < fit && s.include[n] != '\r' && s.include[n] != '\n') ++n;
        bxCellTextBoxed(kDialog, 1, 10, 1, 1, 0, s.include, n, 1, 3, 4, 1);
    }
    // The sign of antiAlias is the on/off switch and its magnitude is the value: -0.30 is shown as
    // 0.30 with the check off, so switching off does not lose the number.
    void antiAlias()
    {
        check(11, s.antiAlias > 0);
        char text[16];
        std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(std::abs(s.antiAlias)));
        bxCellTextBoxed(kDialog, 1, 13, 1, 1, 0, text, static_cast<int32_t>(std::strlen(text)), s.antiAlias > 0 ? 1 : 4,
                        3, 4, 1);
    }
    void quality()
    {
        check(14, s.highQuality != 0);
        char text[8];
        std::snprintf(text, sizeof text, "%3d", s.quality);
        boxed(16, 1, text, true);
    }
    void all()
    {
        boxed(1, 1, "  O  K  ", true);
        boxed(1, 2, " CANCEL ", true);
        sizeRadios();
        sizes();
        backgroundRadios();
        swatch(0);
        swatch(1);
        include();
        antiAlias();
        quality();
    }
};

// Accepts a number followed by nothing but spaces: "12 " gives 12, "12a" is refused. On refusal
// the target keeps its old value, so callers may pass a live setting directly.
bool readInt(const char* text, int32_t* value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    while (end && *end == ' ') ++end;
    if (end == text || !end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

bool readReal(const char* text, float* value)
{
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    while (end && *end == ' ') ++end;
    if (end == text || !end || *end != '\0') return false;
    *value = static_cast<float>(v);
    return true;
}

// A number typed into field f: its ending event (999 ends the dialog); the
// text when it ended with -1 and is not empty.
int32_t keyIn(int32_t f, const char* initial, int32_t capacity, std::vector<char>& text)
{
    // One byte beyond the capacity, so the terminator fits even when the field is filled
    // completely.
    text.assign(static_cast<size_t>(capacity) + 1, '\0');
    int32_t length = 0;
    const int32_t code = gIo.keyIn(f, initial, capacity, text.data(), &length);
    // A length outside the buffer is treated as no input, which keeps the terminator below in
    // bounds.
    if (length < 0 || length > capacity) length = 0;
    text[static_cast<size_t>(length)] = '\0';
    // Any other ending event empties the text, so callers need only test the first character to
    // know whether there is something to parse.
    if (code != -1) text[0] = '\0';
    return code;
}

}  // namespace

PovDialogIo& povDialogIo() { return gIo; }
void resetPovDialogIo() { gIo = defaults(); }

}  // namespace kv::materials

using namespace kv::materials;

// Runs the dialog until it is left: 0 for O K, 1 when the quit event arrives, 2 for cancel or a
// failed open. Both pointers may be null.
int32_t cvsprm(int32_t* window, int32_t* event)
{
    PovOutputSettings& s = povSettings();
    // Edits go straight into the shared settings through s, so this copy is what undoes them. It
    // must be taken before highQuality is recomputed below.
    const PovOutputSettings kept = s;
    Dialog d{s};
    for (int k = 0; k < 3; ++k) {
        // The fraction is cut off, not rounded: 0.5 gives 127.5 and is held as 127.
        d.rgb[0][k] = static_cast<int32_t>(s.background1[k] * 255.0f);
        d.rgb[1][k] = static_cast<int32_t>(s.background2[k] * 255.0f);
    }
    s.highQuality = s.quality >= 9 ? 1 : 0;
    // Restores field by field, not as a whole, because a confirmed include text has to survive.
    // The background colours need no entry, as they are written only at O K. Any further setting
    // edited in place must be added here.
    auto leave = [&](int32_t status) {
        s.outputWidth = kept.outputWidth;
        s.outputHeight = kept.outputHeight;
        s.quality = kept.quality;
        s.sizeMode = kept.sizeMode;
        s.backgroundMode = kept.backgroundMode;
        s.highQuality = kept.highQuality;
        s.antiAlias = kept.antiAlias;
        gIo.close();
        if (status == 2 && event) *event = -1;
        azerr = status;
        return status;
    };
    if (gIo.open() != 0) return leave(2);
    d.all();
    std::vector<char> text;
    for (;;) {
        int32_t source = 0, code = 0;
        gIo.wait(&source, &code);
        if (window) *window = source;
        if (event) *event = code;
        // Tested before the source window, so quitting works whichever window reports it.
        if (code == kQuit) return leave(1);
        if (code == kEvRightDown || code == kEvClose) return leave(2);
        if (code != kEvLeftDown || source != kDialog) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        gIo.cell(&n, &p, &f, &row, &column);
        if (n != kDialog || p != 1) continue;
        switch (f) {
        case 1:
            if (column != 1) return leave(2);
            for (int k = 0; k < 3; ++k) {
                s.background1[k] = static_cast<float>(d.rgb[0][k] / 255.0);
                s.background2[k] = static_cast<float>(d.rgb[1][k] / 255.0);
            }
            if (event) *event = -1;
            gIo.close();
            return 0;
        case 2:
        case 3: {
            // Row 1 gives 0, row 4 gives 1 and every other row gives 2.
            const int32_t mode = row == 1 ? 0 : row == 4 ? 1 : 2;
            if (mode == s.sizeMode) break;
            s.sizeMode = mode;
            d.sizeRadios();
            // The size boxes are repainted too, since their live look depends on the mode.
            d.sizes();
            break;
        }
        case 4:
        case 5: {
            if (s.sizeMode != 1) break;
            int32_t& value = f == 4 ? s.outputWidth : s.outputHeight;
            char initial[16];
            std::snprintf(initial, sizeof initial, "%d", value);
            if (keyIn(f, initial, 7, text) == kQuit) return leave(1);
            if (text[0] != '\0' && !readInt(text.data(), &value)) gIo.message(kBadValue);
            // Repainted after refused or abandoned typing as well, so the box shows the stored
            // number again.
            d.sizes();
            break;
        }
        case 6:
        case 7: {
            // A row outside 1 to 3 yields the current mode and so changes nothing.
            const int32_t mode = row == 1 ? 0 : row == 2 ? 2 : row == 3 ? 1 : s.backgroundMode;
            if (mode == s.backgroundMode) break;
            s.backgroundMode = mode;
            d.backgroundRadios();
            break;
        }
        case 8:
        case 9: {
            // Clicking a colour selects the mode that goes with it at once, and the mode stays
            // selected even if the colour chooser is then cancelled.
            if (s.backgroundMode != 1) {
                s.backgroundMode = 1;
                d.backgroundRadios();
            }
            const int32_t k = f - 8;
            bxFrameCell(kDialog, 1, f, 1, 1, 4, 3, 1);
            // The chooser works on a copy, so a cancelled choice leaves the held colour as it was.
            int32_t chosen[3] = {d.rgb[k][0], d.rgb[k][1], d.rgb[k][2]};
            const bool taken = gIo.chooseColour(chosen) == 0;
            bxFrameCell(kDialog, 1, f, 1, 1, 3, 4, 1);
            if (taken) {
                std::memcpy(d.rgb[k], chosen, sizeof chosen);
                d.swatch(k);
            }
            break;
        }
        case 10: {
            // The editor gets a scratch copy; the stored text is replaced only on success with a
            // length from 0 to 1023, which leaves room for the terminator.
            std::vector<char> scratch(1024, '\0');
            std::memcpy(scratch.data(), s.include, 1024);
            int32_t length = s.includeLength;
            if (gIo.textEdit(scratch.data(), 1023, &length, window, event) == 0 && length >= 0 && length <= 1023) {
                std::memcpy(s.include, scratch.data(), static_cast<size_t>(length));
                s.include[length] = '\0';
                s.includeLength = length;
                d.include();
            }
            break;
        }
        case 11:
        case 12:
            // Flips the switch and keeps the magnitude: 0.30 becomes -0.30 and back.
            s.antiAlias = -s.antiAlias;
            d.antiAlias();
            break;
        case 13: {
            // Clicking the number while it is off switches anti-aliasing on first, so the typing
            // starts from a positive value.
            if (s.antiAlias <= 0) s.antiAlias = -s.antiAlias;
            char initial[16];
            std::snprintf(initial, sizeof initial, "%.2f", static_cast<double>(s.antiAlias));
            if (keyIn(13, initial, 5, text) == kQuit) return leave(1);
            float v = 0;
            if (text[0] != '\0') {
                if (readReal(text.data(), &v)) s.antiAlias = v;
                else gIo.message(kBadValue);
            }
            d.antiAlias();
            break;
        }
        case 14:
        case 15:
            s.highQuality = s.highQuality ? 0 : 1;
            // Keeps check and number in step, with the check set exactly for 9 and above. From 5,
            // checking gives 11; unchecking then gives 8, not the earlier 5.
            if (s.highQuality && s.quality < 9) s.quality = 11;
            if (!s.highQuality && s.quality > 8) s.quality = 8;
            d.quality();
            break;
        case 16: {
            char initial[8];
            std::snprintf(initial, sizeof initial, "%d", s.quality);
            if (keyIn(16, initial, 2, text) == kQuit) return leave(1);
            int32_t v = 0;
            if (text[0] != '\0') {
                // Parsed into v first because the range 0 to 11 must hold before the setting is
                // touched.
                if (readInt(text.data(), &v) && v >= 0 && v <= 11) s.quality = v;
                else gIo.message(kBadValue);
            }
            // The reverse coupling: a typed 8 clears the check and a typed 9 sets it.
            if (s.quality < 9 && s.highQuality) s.highQuality = 0;
            if (s.quality > 8 && !s.highQuality) s.highQuality = 1;
            d.quality();
            break;
        }
        default: break;
        }
    }
}
