// The dialogs the import readers share: the list of a file's layers to be
// renamed and marked before the import (DXF, MPX), the window of CANCEL,
// O K and OPTION that confirms one (JWW, JWC, PLY), the loop of an option
// window (DXF, JWW, JWC, PLY), and the cells they all draw alike (with SXF
// and the GDSII chooser). Here because every import reader links this
// library, and the layer list refuses the names it reserves.
//
// Invariants
//  - Every way out of a window these routines open closes it again.
//  - Events come only through the caller's ImportDialogIo, so that tests
//    can script them.
//  - A layer list's name changes only by an accepted, non-empty key-in; O K
//    is refused, the list staying open, while two names repeat or one is
//    reserved.
#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include "kvui/window.h"

namespace kv::layers {

// Where an import dialog takes its input from.
struct ImportDialogIo {
    // The next event: its sub-window (or view window) and code.
    void (*wait)(int32_t* source, int32_t* code) = nullptr;
    // The cell the last mouse event hit.
    void (*cell)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) = nullptr;
    // The control the last control event came from.
    void (*control)(kvui::Hwnd* handle) = nullptr;
    // A key-in in a cell: 0 accepted, else cancelled; the text into buffer
    // (capacity bytes), *length.
    int32_t (*keyIn)(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column, const char* initial,
                     int32_t initialLength, char* buffer, int32_t capacity, int32_t* length) = nullptr;
};

// The point input's events and the toolkit's cell, control and key-in.
ImportDialogIo importDialogDefaults();

// The next event through io (*code kEvNone when none came), shown to the
// event hook.
void importNextEvent(const ImportDialogIo& io, int32_t* source, int32_t* code);

// Control f of pane p of sub-window n; null when there is none.
kvui::Hwnd importControl(int32_t n, int32_t p, int32_t f);
// The heading control (pane 1, control 1) centred, with text unless null.
void importHeading(int32_t n, const char* text);
// The radio button of field on checked among fields first..last of pane p.
void importCheckRadio(int32_t n, int32_t p, int32_t first, int32_t last, int32_t on);

// The cells CANCEL, O K and, for count 3, OPTION in field 7 of pane 1:
// fills the cells' fills (null: all 0), outer their outer frame colour.
void importDrawButtons(int32_t n, int32_t count, const int32_t* fills, int32_t outer);
// The title in field 13 of pane 1.
void importDrawTitle(int32_t n, const char* title);
// prefix and the file's name after its last folder in field 8 of pane 1.
void importDrawFileName(int32_t n, const char* prefix, const char* name, int32_t length);

// An option window: opened, filled and shown, then each of its events
// handed to onEvent.
struct ImportOptionWindow {
    int32_t window;
    std::function<void()> fill;
    std::function<void(int32_t code)> onEvent;
    // Run with the result while the window is still open; may be empty.
    std::function<void(int32_t result)> beforeClose;
};
// Ends on the right button or the close box (*code kEvNone), on an event
// of another window (handed back in *source and *code) with 0, or on the
// end of input 999 with -1. 1 the window cannot be opened, 2 it cannot be
// shown: closed again, *source and *code untouched.
int32_t importRunOptions(const ImportDialogIo& io, const ImportOptionWindow& w, int32_t* source, int32_t* code);

// The window of CANCEL, O K and OPTION that confirms an import.
struct ImportConfirm {
    int32_t window;
    const char* title;
    // The three cells' fills; null: all 0.
    const int32_t* fills = nullptr;
    // Whether O K ends the window; empty: always.
    std::function<bool()> accept;
    // OPTION: the option window, whose last event is the confirmation's next.
    std::function<void(int32_t* source, int32_t* code)> option;
};
// Under the import's guidance: 0 O K; -1 CANCEL, Esc, the right button,
// the close box or the end of input; 1 the window cannot be opened or shown.
int32_t importRunConfirm(const ImportDialogIo& io, const ImportConfirm& c);

// A row of a layer list: the name (255 bytes and a NUL at the most) and its
// mark (0 imported, 1 left out).
struct ImportLayerRow {
    char* name;
    int32_t* mark;
};
// A cell of the list's rows in pane 1: its field and column.
struct ImportListCell {
    int32_t field, column;
};
// The list of a file's layers (the rows in the field of name, ten or more
// a page under the scroll bar of pane 2, control 3) with the select-all
// cell in field 11.
struct ImportLayerList {
    int32_t window;
    ImportListCell name, mark, number;
    // Whether the row numbers stand left in their cells (else right).
    bool numberLeft;
    // The file name's prefix ("DXF : ") and the title.
    const char* filePrefix;
    const char* title;
    // A refusal's warning box.
    std::function<void(const char* text)> refuse;
    // O K with no row marked, said while the list is open; may be empty.
    std::function<void()> noneMarked;
    // OPTION, a third cell: the option window, -1 when the input ended in
    // it; its last event is the list's next. Empty: CANCEL and O K alone.
    std::function<int32_t(int32_t* source, int32_t* code)> option;
};
// The file's name (length < 0: up to its NUL) above the rows. 0 O K with a
// row marked; -3 O K with none; -1 cancelled; 1 the window cannot be
// opened or shown (azerr 1).
int32_t importRunLayerList(const ImportDialogIo& io, const ImportLayerList& list, std::span<ImportLayerRow> rows,
                           const char* name, int32_t length);

}  // namespace kv::layers
