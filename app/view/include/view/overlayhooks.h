// The overlay items and temporary figures the view's commands put up and
// take down, reached through two small tables of the view's own: their
// defaults are model display's real routines, and a test puts its own to
// see what would be drawn or to make a show fail (null entries, or a null
// table: the real routines; the view's reset puts them back).
#pragma once
#include <cstdint>

namespace kv::view {

// The window's overlay items and the snap symbols.
struct OverlayHooks {
    // aorclr: the window's overlay items are no longer on screen.
    void (*overlaysOffScreen)(int32_t window);
    // aorclrTwin: the window's overlay items marked for redrawing.
    void (*markOverlays)(int32_t window);
    // aoOverlayAddWin and aoOverlayAddXorWin: a stream as an overlay of the
    // window (an XOR one), *id out; 0. aoOverlayErase takes one down.
    int32_t (*overlayAddWin)(int32_t window, const double* stream, int32_t words, int32_t* id);
    int32_t (*overlayAddXorWin)(int32_t window, const double* stream, int32_t words, int32_t* id);
    void (*overlayErase)(int32_t id);
    // aoOverlayPut: files a ready-made item of the window (kind 0 a primitive
    // record list of words 8-byte words, 1 a preview block), *id out; 0.
    int32_t (*overlayPut)(int32_t window, const void* block, int32_t words, int32_t kind, int32_t* id);
    // aosdmd: the overlay mode set, the previous one given back.
    int32_t (*setOverlayMode)(int32_t on);
    // aodet1: drops the window's overlay items.
    void (*aodet1)(int32_t window);
    // aoSnapMarkWin: snap symbol `symbol` at a model point (window 0: every
    // window, a negative window: every window but that one; *id in/out,
    // taken down by TempFigureHooks::tempDelete with the same window).
    void (*tempSymbol)(int32_t window, int32_t symbol, const double* point, int32_t* id);
    // 1 when the snap symbols are shown (their figure is loaded).
    int32_t (*snapSymbolsOn)(void);
};
const OverlayHooks& overlayHooks();
void setOverlayHooks(const OverlayHooks* hooks);

// The temporary figures and record lists shown over a window's display.
struct TempFigureHooks {
    // aoTempShowWin (key -4) and aoTempShowWinB (key -5): a stream as the
    // window's temporary element *id (replacing it); 0.
    int32_t (*tempShow)(int32_t window, const double* stream, int32_t words, int32_t* id);
    int32_t (*tempShowB)(int32_t window, const double* stream, int32_t words, int32_t* id);
    // Takes down temporary elements and snap symbols (positive ids: symbols,
    // negative: temporary elements); windows are those they were put in.
    void (*tempDelete)(const int32_t* windows, const int32_t* ids, int32_t count);
    // aoTempKeysOf (four 0: the keys -3 and -4; 1: all four temporary keys):
    // the parent key of each temporary id; 0, 1 not found.
    int32_t (*tempKeysOf)(int32_t four, const int32_t* ids, int32_t n, int32_t* parents);
    // aoTempDrop: the temporary records and all they own deleted in the
    // session's work database.
    void (*tempDrop)(const int32_t* ids, int32_t n);
    // AODPP1 (a stream as a temporary figure of every window, *id in/out;
    // 0) and its take-down.
    int32_t (*tempFigure)(const double* stream, int32_t words, int32_t* id);
    void (*tempFigureDown)(int32_t id);
    // aodpt1: a record list shown at once as the temporary display item *key
    // of n (a non-zero key reused), its view box into box (10 words); 0, 10
    // when n's display could not be prepared.
    int32_t (*aodpt1)(int32_t n, const double* records, int32_t words, int32_t zero, int32_t* key, int32_t* box);
    // aoDrawKeyList: the display records of a grid slot drawn (their words).
    void (*aoDrawKeyList)(int32_t n, const int32_t* records, int32_t words);
    // aoIdxInitPseudo: the fixed pseudo entries (the temporaries' keys
    // among them) of a new window's display index; 0.
    int32_t (*aoIdxInitPseudo)(int32_t n);
    // al3get: the model box of what n displays, min xyz, max xyz (a 2D
    // window's at z 0); 0, 1 empty.
    int32_t (*al3get)(int32_t n, double* box);
};
const TempFigureHooks& tempFigureHooks();
void setTempFigureHooks(const TempFigureHooks* hooks);

// Both tables back on the real routines (the view's reset).
void resetOverlayHooks();

}  // namespace kv::view
