// The real routines behind the edit commands' seams.
#include "edit/edithooks.h"

#include <algorithm>
#include <string>

#include "hlwaz/latebound.h"
#include "input/guides.h"
#include "layers/sheet.h"
#include "layers/table.h"
#include "shell/inputbox.h"
#include "view/dispoverlay.h"
#include "view/elembox.h"
#include "view/highlight.h"
#include "view/hlremove.h"
#include "view/overlap.h"
#include "view/redraw.h"
#include "view/tempdisp.h"
#include "view/viewgeom.h"

namespace kv::edit {

namespace {

// The text dialog of the figure information window: the shell's one-line
// input at the place asked for. 1 when cancelled or closed without a text.
int32_t textDialog(int32_t, int32_t x, int32_t y, const char* caption, int32_t*, int32_t*, char* text, int32_t capacity,
                   int32_t* length)
{
    // A missing buffer, a missing length or no capacity is answered like a cancel, before any
    // input is shown.
    if (!text || !length || capacity <= 0) return 1;
    // The start text is copied because text is also the output buffer of the call below. The
    // length is held within 0 to capacity, so 80 with a capacity of 64 reads 64 bytes.
    const std::string initial(text, static_cast<size_t>(std::clamp(*length, 0, capacity)));
    // The input is as wide as its room: room for the text and some more.
    const int32_t room = std::min(capacity, std::max(static_cast<int32_t>(initial.size()) + 32, 64));
    int32_t got = 0;
    // A start text of 50 bytes with a capacity of 256 gives a room of 82, and one of 10 bytes
    // gives 64. Negative coordinates are moved to 0.
    const int32_t r = b1InputTextBox(std::max(x, 0), std::max(y, 0), caption, caption, initial.data(),
                                     static_cast<int32_t>(initial.size()), text, room, &got);
    // An empty text counts as a cancel, so *length changes only together with a 0 result.
    if (r != 0 || got <= 0) return 1;
    *length = got;
    return 0;
}

// The tables are filled by position, so the entries must keep the order of the members in the
// struct.
const EditDisplayHooks kRealDisplay = {
    b0ShowInWindow,
    aordk,
    aqRefElemsDeleted,
    aqRefElemsChanged,
    [](int32_t element, const int32_t* candidates, int32_t n, int32_t mode, int32_t* flags) {
        // Only the argument order is adapted here: the seam takes the mode fourth, bgpchk takes it
        // first.
        return bgpchk(mode, element, candidates, n, flags);
    },
};

const EditSheetHooks kRealSheet = {
    cwGetDrawScale,
    arGetOrMakeSet,
};

const EditTextHooks kRealText = {
    textDialog,
};

const EditBoxHooks kRealBox = {
    aozdpxSame,
    [](int32_t window, int32_t number, double* box) {
        // bgvbox fills floats while the seam hands out doubles. The box is written only on status
        // 0 and otherwise keeps the caller's values.
        float view[6];
        const int32_t s = bgvbox(window, number, view);
        if (s == 0) std::copy(view, view + 6, box);
        return s;
    },
    aqElemBoxB,
};

const EditInputHooks kRealInput = {
    aohlsd,
    aohlr0,
    [](int32_t number) { aohlrd(&number, 1); },
    aoTempShow,
    aoTempShowPreview,
    [](int32_t id, const double* stream, int32_t words) { return aoTempReplacePreview(stream, words, &id); },
    aodelp,
    aormv,
    aodptz,
    [](const double* placement, const int32_t* numbers, int32_t n, int32_t* id) {
        // This entry has no window argument and passes 0 in the window's place.
        return aodptz(0, placement, numbers, n, id);
    },
    aodptzDel,
};

// These are the working tables that the getters refer to. They start as copies of the constant
// tables, which must therefore stand above them.
EditDisplayHooks gDisplay = kRealDisplay;
EditSheetHooks gSheet = kRealSheet;
EditTextHooks gText = kRealText;
EditBoxHooks gBox = kRealBox;
EditInputHooks gInput = kRealInput;

}  // namespace

const EditDisplayHooks& editDisplayHooks() { return gDisplay; }
void setEditDisplayHooks(const EditDisplayHooks* hooks) { kv::lateInstall(gDisplay, hooks, kRealDisplay); }

const EditSheetHooks& editSheetHooks() { return gSheet; }
void setEditSheetHooks(const EditSheetHooks* hooks) { kv::lateInstall(gSheet, hooks, kRealSheet); }

const EditTextHooks& editTextHooks() { return gText; }
void setEditTextHooks(const EditTextHooks* hooks) { kv::lateInstall(gText, hooks, kRealText); }

const EditBoxHooks& editBoxHooks() { return gBox; }
void setEditBoxHooks(const EditBoxHooks* hooks) { kv::lateInstall(gBox, hooks, kRealBox); }

const EditInputHooks& editInputHooks() { return gInput; }
void setEditInputHooks(const EditInputHooks* hooks) { kv::lateInstall(gInput, hooks, kRealInput); }

// A further hook table needs its own line here, or a reset leaves it as it was installed.
void resetEditHooks()
{
    setEditDisplayHooks(nullptr);
    setEditSheetHooks(nullptr);
    setEditTextHooks(nullptr);
    setEditBoxHooks(nullptr);
    setEditInputHooks(nullptr);
}

}  // namespace kv::edit
