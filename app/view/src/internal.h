// Private pieces shared by the view core's sources.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/api.h"

#include "view/drawmode.h"
#include "view/services.h"
#include "view/table.h"
#include "view/winsettings.h"

namespace kv::view {

// Binds the view commands' entries the view core answers itself (titles,
// work planes, clipping, the tripod, history, redraw, scrolling) and the
// sheets' window of a view slot in the figure store's; start() calls it.
void startViewCommandEntries();

// Binds the model display's highlight, override store, repaint, class test,
// stored element boxes and display hooks into the view core's tables and
// its boxes and array words into the graphics'; start() calls it.
void startDisplay();

inline const ViewServices& S() { return awViewServices(); }
inline WindowTable& T() { return table(); }

// count points of window n brought onto its work plane in place; they stay
// as they are where the point input's table is unbound.
inline void toWorkPlane(int32_t n, double* points, int32_t count)
{
    if (count <= 0) return;
    const std::vector<double> given(points, points + 3 * count);
    kv::input::api().aqWorkPlanePoint(n, given.data(), count, points);
}

// The damage list of a window: up to 100 boxes of 4 floats in its view
// coordinates; state = words in use (a multiple of 4), or negative for a
// whole-window repaint (-1, or -99 for a kind-4 layout).
struct DamageBlock {
    float capacity = 398.0f;
    int32_t state = 0;
    std::array<float, 400> boxes{};
};

// Display lists waiting while a window is minimised: (list, context window) pairs.
struct DeferredBlock {
    int32_t capacity = 200;
    int32_t used = 0;
    std::array<int32_t, 200> pairs{};
};

// The header word of an element record: code and count of words that follow.
struct RecordHeader {
    int32_t code, count;
};
inline RecordHeader headerAt(const double* word)
{
    RecordHeader h;
    std::memcpy(&h, word, sizeof h);
    return h;
}

// awSubViewState for a caller that only asks: the caller's azerr stays.
int32_t askSubViewState(int32_t n);
// How a view frame opens: the main frame's start show mode, else shown (1).
int32_t startShowMode();

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// Rodrigues' rotation of v about the unit axis k by angle (radians).
void turnVector(double* v, const double* k, double angle);

// A colour of "NORIXCOL" as three values 0-1; false (and the fallback) when
// it is not in the table.
bool tableColour(int32_t number, const float fallback[3], float out[3]);

// Forgets the transform cache, the GL number ranges, the axis-mark switch,
// the capture resolution and the pen cache (resetAll).
void resetTransformCache();
void resetGlBinding();
void resetGrid();
void resetCapture();
void resetDevice();

// Forgets the window switch, sub-view resize, gesture and function-change state.
void resetSwitch();
void resetResize();
void resetGestures();
void resetReader();
void resetWinHooks();
void resetDisplayHooks();
// Puts the real routines back into the view's own seams (view/winhooks.h).
void resetWindowHooks();
void resetInputLoop();
void resetPlanePanel();
void resetRotate();
void resetMoveDialog();
// Forgets the cursor overlays and the band, and the recorded-view panel.
void resetCursor();
void resetViewPanel();

// Forgets window creation's and the window journal's state (resetAll).
void resetCreation();
void resetJournal();
void resetMoveWin();
void resetLimitBoxes();
// The window settings back to their start values (resetAll).
void resetScroll();

// The view commands: a slot's property item given back to the area, and
// their globals back to their start values (resetAll).
void freePropItem(WindowTable& t, int i);
void resetViewCommands();
// The clones' offscreen flags and the contexts kept aside (resetViewCommands).
void resetClones();
void resetViewHistory();
// The label of window n's 表示 item: its function's view name and n - 1 as "%2d".
std::string winMenuLabel(int32_t func, int32_t n);

// The band at the top of a view window's client rectangle above its drawing
// area, which holds the command strip: none while the strips are off.
inline int32_t headerBand() { return awWinCaptionOff == 0 ? awWinCaptionHeight : 0; }

// The view windows' frames: the toolkit's sub-windows 400 + n, and plain
// frames of the window layer (windowLayerFrames).
int32_t toolkitOpenFrame(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, kvui::Hwnd* frame,
                         kvui::Hwnd* canvas);
void toolkitCloseFrame(int32_t n, kvui::Hwnd frame);
void toolkitPlaceFrame(int32_t n, kvui::Hwnd frame, kvui::Hwnd canvas, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t header);
int32_t coreOpenFrame(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, kvui::Hwnd* frame,
                      kvui::Hwnd* canvas);
void coreCloseFrame(int32_t n, kvui::Hwnd frame);
void corePlaceFrame(int32_t n, kvui::Hwnd frame, kvui::Hwnd canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t header);

// Millimetres per pixel of the screen (x, y).
void pixelSize(double* x, double* y);

// The zoom factor of a wheel rotation (120 a notch, at least one step) by
// the view settings wheelSign and wheelFactor.
double wheelZoomFactor(int32_t amount);

// The draw mode of n begun when n was idle, ended again when it goes.
struct Drawing {
    int32_t n;
    bool begun = false;
    explicit Drawing(int32_t window) : n(window)
    {
        int32_t mode = 0;
        awGetDrawMode(n, &mode);
        if (mode == 0) {
            awSetDrawMode(n, 1);
            begun = true;
        }
    }
    ~Drawing()
    {
        if (begun) awSetDrawMode(n, 0);
    }
};

}  // namespace kv::view
