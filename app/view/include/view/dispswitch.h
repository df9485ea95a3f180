// Display switches: process-wide ints that tell the conversion of elements
// into display records and the repaint how to behave for the running command.
//
// A command that changes one saves the old value first and puts it back on
// every way out (DispSwitchGuard does both), so the switches nest.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// Display-conversion mode word (0 full conversion; 1, 2 lighter point and
// pitch members), starts 0.
KV_EXPORT void aoGetConvMode(int32_t* out);
KV_EXPORT void aoSetConvMode(int32_t value);
// 1 = distance texts, pitch members and set members stay as stored; starts 0.
KV_EXPORT void aoGetStoredForm(int32_t* out);
KV_EXPORT void aoSetStoredForm(int32_t value);
// How hatching is converted (0-4); starts 1, which passes hatching unchanged.
KV_EXPORT void aoGetHatchConv(int32_t* out);
KV_EXPORT void aoSetHatchConv(int32_t value);
// 1 = items placed along a pitch member shown as boxes; starts 0.
KV_EXPORT void aoGetPartPlace(int32_t* out);
KV_EXPORT void aoSetPartPlace(int32_t value);
// 1 = attribute texts of boxed texts are not filled in; starts 0.
KV_EXPORT void aoGetEditPreview(int32_t* out);
KV_EXPORT void aoSetEditPreview(int32_t value);
// 0 normal, 1 a view is dragged, 2 refresh after a view change, -1 the
// repaint must rebuild no list.
KV_EXPORT int32_t aoGetDragFlag(void);
KV_EXPORT void aoSetDragFlag(int32_t value);
// 1 = the repaint does not present the window at its end; starts 0.
KV_EXPORT int32_t aoNoSwap(void);
KV_EXPORT void aoSetNoSwap(int32_t value);
// 1 = the repaint leaves its picture in the back buffer, for a caller that
// captures it and shows the frame itself; apart from the no-swap switch so
// neither undoes the other. Starts 0.
KV_EXPORT int32_t aoNoPresent(void);
KV_EXPORT void aoSetNoPresent(int32_t flag);
// Part-key limit (0 = none) and cut-split switch: nothing in the program sets
// them, so readers see 0.
KV_EXPORT void aoGetPartLimit(int32_t* out);
KV_EXPORT void aoSetPartLimit(int32_t value);
KV_EXPORT void aoGetCutSplit(int32_t* out);
KV_EXPORT void aoSetCutSplit(int32_t value);
// Conversion-mode check of a figure before temporary display; acts only when
// the part-key limit is above 0.
KV_EXPORT void aoConvModeCheck(const int32_t* stream, int32_t words);

// ---- the words the hidden-line pass sets for its duration and puts back ----
// Nothing in the display reads them yet (README, Waits for).
// 1 = every element class counts as shown in every window; starts 0.
KV_EXPORT int32_t aoGetAllClassesShown(void);
KV_EXPORT void aoSetAllClassesShown(int32_t value);
// The window the expanders work for (0 none); starts 0.
KV_EXPORT int32_t aoGetExpandWindow(void);
KV_EXPORT void aoSetExpandWindow(int32_t value);
// The display's paint level; starts 0, 1 while a cell of the pass is expanded.
KV_EXPORT int32_t aoGetPaintLevel(void);
KV_EXPORT void aoSetPaintLevel(int32_t value);
// The hidden-line conversion mode (1, 2 in a perspective window; other
// commands 0 or 3), kept apart from the conversion-mode word above, whose
// values mean something else; starts 1.
KV_EXPORT int32_t aoGetConvertMode(void);
KV_EXPORT void aoSetConvertMode(int32_t value);
}

namespace kvview {

enum class DispSwitch {
    ConvMode,
    StoredForm,
    HatchConv,
    PartPlace,
    EditPreview,
    Drag,
    NoSwap,
    PartLimit,
    CutSplit,
    AllClassesShown,
    ExpandWindow,
    PaintLevel,
    ConvertMode
};

int32_t dispSwitchGet(DispSwitch s);
void dispSwitchSet(DispSwitch s, int32_t value);
// Back to the start values (tests).
void dispSwitchReset();

// Sets a switch for a scope and restores the value it found on every way out.
class DispSwitchGuard {
public:
    DispSwitchGuard(DispSwitch s, int32_t value) : s_(s), saved_(dispSwitchGet(s)) {
        dispSwitchSet(s, value);
    }
    ~DispSwitchGuard() { dispSwitchSet(s_, saved_); }
    DispSwitchGuard(const DispSwitchGuard&) = delete;
    DispSwitchGuard& operator=(const DispSwitchGuard&) = delete;

private:
    DispSwitch s_;
    int32_t saved_;
};

}  // namespace kvview
