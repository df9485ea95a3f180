// The display module's words the print preparation sets for its run and
// puts back: the output stage, the painting and rebuild flags, the window
// being painted, the base group mode, the source window of the display
// store, the drawing style flags, the hidden-line state, the display mode
// flags and a per-window mark that a window's context is ready for display.
// Each starts at 0. Nothing in the display reads them yet, so setting one
// changes no repaint (README, Limits).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

KV_EXPORT int32_t aoGetOutputStage(void);
KV_EXPORT void aoSetOutputStage(int32_t value);
KV_EXPORT int32_t aoGetPaintingFlag(void);
KV_EXPORT void aoSetPaintingFlag(int32_t value);
KV_EXPORT int32_t aoGetRebuildFlag(void);
KV_EXPORT void aoSetRebuildFlag(int32_t value);
KV_EXPORT int32_t aoGetPaintWindow(void);
KV_EXPORT void aoSetPaintWindow(int32_t value);
KV_EXPORT int32_t aoGetBaseGroupMode(void);
KV_EXPORT void aoSetBaseGroupMode(int32_t value);
KV_EXPORT int32_t aoGetDisplaySource(void);
KV_EXPORT void aoSetDisplaySource(int32_t value);
KV_EXPORT int32_t aoGetDrawStyleFlags(void);
KV_EXPORT void aoSetDrawStyleFlags(int32_t value);
KV_EXPORT int32_t aoGetHlrState(void);
KV_EXPORT void aoSetHlrState(int32_t value);
KV_EXPORT int32_t aoGetDisplayModeFlags(void);
KV_EXPORT void aoSetDisplayModeFlags(int32_t value);
// 3: a sheet's records that came from a projected view are projected again
// when printed; any other value prints them as they are.
KV_EXPORT int32_t aoGetProjectionMode(void);
KV_EXPORT void aoSetProjectionMode(int32_t value);
// Window 1..100; another number reads 0 and is not kept.
KV_EXPORT int32_t aoGetWinReady(int32_t window);
KV_EXPORT void aoSetWinReady(int32_t window, int32_t value);
}

namespace kvview {

enum class PrintWord {
    OutputStage,
    PaintingFlag,
    RebuildFlag,
    PaintWindow,
    BaseGroupMode,
    DisplaySource,
    DrawStyleFlags,
    HlrState,
    DisplayModeFlags,
    ProjectionMode
};

int32_t printWordGet(PrintWord w);
void printWordSet(PrintWord w, int32_t value);
// Every word and every ready mark back to 0 (tests).
void printWordsReset();

// Sets a word for a scope and puts the value it found back at its end.
class PrintWordGuard {
public:
    PrintWordGuard(PrintWord w, int32_t value) : w_(w), saved_(printWordGet(w)) { printWordSet(w, value); }
    ~PrintWordGuard() { printWordSet(w_, saved_); }
    PrintWordGuard(const PrintWordGuard&) = delete;
    PrintWordGuard& operator=(const PrintWordGuard&) = delete;

private:
    PrintWord w_;
    int32_t saved_;
};

}  // namespace kvview
