// The print and PDF job: an area of one view window rendered tile by tile
// onto a page device or into a one-page PDF file.
//
// Invariants
//  - Whatever the end of a job (success, failure, cancel), the device
//    metrics, the renderers' output state, the job values, the settings it
//    forces (method, band kind), colour 0 of NORIXCOL, the windows it takes
//    and its folder of band files are as they were before it.
//  - A PDF job writes its file only when the whole page is done: an
//    existing file of that name is otherwise left as it was.
#pragma once
#include <stdint.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hlwaz/export.h"
#include "kvui/gdi.h"

extern "C" {

// The job on a rectangle {x, y, width, height} of the window's pixels: the
// print scale fitted to the page (parallel windows) or the window's display
// scale (perspective), then brpout. Its result.
KV_EXPORT int32_t brPrintArea(int32_t window, kvui::HDC dc, const int32_t* rect);
// The job on an area {left, bottom, right, top} of the window's view
// coordinates, onto the page device dc or (null) into the PDF file of
// brPdfPath. 0 done; 1 failed (its message shown); 10 cancelled.
KV_EXPORT int32_t brpout(int32_t window, kvui::HDC dc, const double* area);
// The running job's band files played back onto the page device (its own
// document and page); 0 always: a band missing or unreadable, a document
// that cannot start or a cancel at the busy prompt is left in the job's
// status, which the job reports.
KV_EXPORT int32_t brPrintBands(kvui::HDC dc);
// The pen and brush the vector renderer keeps for polygons, deleted.
KV_EXPORT void brFreeDirectGdi(void);
// The PDF file a PDF job writes.
KV_EXPORT void brSetPdfPath(const char* path);
KV_EXPORT const char* brGetPdfPath(void);

}  // extern "C"

namespace kv::output {

// What the job asks of the user and the clock, replaced by tests.
struct PrintJobHooks {
    std::function<void(int32_t milliseconds)> sleep;
    // The busy prompt: true retry, false cancel.
    std::function<bool(const std::string& text)> retry;
    // A failure's message box.
    std::function<void(const std::string& text)> message;
    // The failure's lines for the debug file, written before its message:
    // (name, value) pairs ("pst", "pLastErr"; "DOC NAME" and "Error" first
    // for a document that would not start).
    std::function<void(const std::vector<std::pair<std::string, std::string>>& lines)> debug;
};
PrintJobHooks& printJobHooks();
void resetPrintJobHooks();

// The job's last end, for callers and tests: its status st (0, 3-10), the
// system error, and the folder its bands lived in.
struct PrintJobReport {
    int32_t status = 0;
    int32_t lastError = 0;
    std::string folder;
    int32_t rows = 0, columns = 0, tileWidth = 0, tileHeight = 0, deviceWidth = 0, deviceHeight = 0;
    int32_t bands = 0;
    // Tiles of method 0 known to show nothing (blank), and bands written
    // as a band of one colour before them instead of being coded.
    int32_t blankTiles = 0, repeatedBands = 0;
};
const PrintJobReport& lastPrintJob();

// The configuration's value of the key without its trailing blanks; empty
// when the key is not set.
std::string printConfigValue(const char* key);
// The document's name: the settings file's name up to its first ".", "KLV"
// when that is empty.
std::string printDocName();

// Which tiles of a page (index row x columns + column) the view boxes
// (minimum x, y, maximum x, y) of what its tiles draw come near: tile (r,
// c) takes the page's pixels from (c tw, r th) on, pixel p lying at view
// left + (p - 0.5) ux, top + (p - 0.5) uy (uy negative down the page).
// Near is within kTileReach pixels, for what is drawn past its box (a
// line's width, a point's size, the ends a box rounds). 1 met, 0 blank;
// every tile met when the pixel size or the tile is empty.
constexpr double kTileReach = 64;
std::vector<char> tilesMet(const std::vector<std::array<float, 4>>& boxes, double left, double top, double ux,
                           double uy, int32_t tw, int32_t th, int32_t rows, int32_t columns);

// A transfer of lines onto a device retried while short: three attempts a
// round with a 5 s pause before each retry, then the busy prompt (x, y,
// expected, got); true when complete, false when the user cancelled.
bool transferWithRetry(const std::function<int32_t()>& transfer, int32_t expected, int32_t x, int32_t y);

}  // namespace kv::output
