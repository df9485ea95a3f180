// Native controls on panels and canvases: creation by control kind 1-33 with
// registration in the control table and the subclass procedures that turn
// keys and focus changes into events; palettes of controls and canvases;
// date/time and up-down wrappers; the font chooser; and the thin helpers for
// combo boxes, edits, buttons and any window.
//
// Invariants
//  - A control made here is registered in the control table with its kind
//    (kind 33 as 12) until its window is destroyed; when the table is full no
//    window is left behind and the out handle is 0.
//  - Each subclass procedure keeps, in one static of its own, the procedure
//    it replaced, and passes on every message it does not swallow.
//  - Helpers never hand a null window to the window system: they report 1
//    (or -1 where stated) and change nothing.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/font.h"
#include "kvui/window.h"

using kvui::Hwnd;

// MyControlKind: 1-33 (5-8 make no control).
inline constexpr int32_t kControlKinds = 33;

// Date record of the pickers: 7 bytes.
#pragma pack(push, 1)
struct MyDateRecord {
    int16_t year = 0;
    int8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
#pragma pack(pop)
static_assert(sizeof(MyDateRecord) == 7, "the date record is 7 bytes");

// The answer ajwCreateControl's full-table box gets in a run that is
// scripted (tests); the box itself is the layer's message box.
inline constexpr const char* kPanelBuffersFull = "Not enough PANEL Buffers";

extern "C" {
// ---- child controls ------------------------------------------------------------------
KV_EXPORT void ajwCreateControl(Hwnd parent, Hwnd* control, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t kind, kvui::HFONT font);
// length < 0: the name ends with a zero byte (at most 2048 bytes are read).
KV_EXPORT void ajwControlPalette(Hwnd control, const char* name, int32_t length);
KV_EXPORT void ajwCanvasPalette(Hwnd canvas, const char* name, int32_t length);
// 0, or -1 without window.
KV_EXPORT int32_t ajwDateSetFormat(Hwnd picker, const char* format);
// 0 and the record; -1 (record unchanged) without window or date.
KV_EXPORT int32_t ajwDateGetTime(Hwnd picker, MyDateRecord* date);
// 0 when the picker took the date, -1 otherwise.
KV_EXPORT int32_t ajwDateSetTime(Hwnd picker, const MyDateRecord* date);
KV_EXPORT void ajwUpDownGetPos(Hwnd upDown, int32_t* position);
KV_EXPORT void ajwUpDownSetBuddy(Hwnd upDown, Hwnd buddy);
KV_EXPORT void ajwUpDownSetPos(Hwnd upDown, int32_t position);
KV_EXPORT void ajwUpDownSetRange(Hwnd upDown, int32_t low, int32_t high);
// The font chooser. face: in and out, capacity bytes; a face given or chosen
// longer than 31 bytes (or the capacity less its terminator) is cut at a
// character boundary. 1 chosen (face, its length, italic, bold and the point
// size set); 0 cancelled (nothing changed).
KV_EXPORT int32_t ajwChooseFont(char* face, int32_t capacity, int32_t* length, int32_t* italic, int32_t* bold,
                                int32_t* pointSize);

// ---- combo boxes ----------------------------------------------------------------------
// Each: 0 success; 1 no window or refused (see each).
KV_EXPORT int32_t myComboAdd(Hwnd combo, const char* text, int32_t* index);
KV_EXPORT int32_t myComboReplace(Hwnd combo, const char* text, int32_t index);
KV_EXPORT int32_t myComboDelete(Hwnd combo, int32_t index);
KV_EXPORT int32_t myComboClear(Hwnd combo);
KV_EXPORT int32_t myComboSetSel(Hwnd combo, int32_t index);
// *index the selection (-1 none); 1 when nothing is selected or no window.
KV_EXPORT int32_t myComboGetSel(Hwnd combo, int32_t* index);
// The entry count; 1 without window.
KV_EXPORT int32_t myComboCount(Hwnd combo);
// The entry's length; -2 for an invalid index, -1 without window.
KV_EXPORT int32_t myComboTextLength(Hwnd combo, int32_t index);
// 0 copied with its terminator; 1 invalid index or no window; 2 the entry
// does not fit in capacity - 1 bytes (nothing copied).
KV_EXPORT int32_t myComboGetText(Hwnd combo, int32_t index, char* buffer, int32_t capacity, int32_t* length);
// 0 found (first equal entry, without case); 1 not found (*index -1) or no window.
KV_EXPORT int32_t myComboFind(Hwnd combo, const char* text, int32_t* index);
KV_EXPORT int32_t myComboExInsert(Hwnd combo, const char* text, int32_t* index);

// ---- edits, buttons, windows --------------------------------------------------------
// length -1: up to the terminator; 0 or more: that many bytes (at most 2048).
KV_EXPORT int32_t myEditSetText(Hwnd edit, const char* text, int32_t length, int32_t limit);
KV_EXPORT int32_t myButtonGetCheck(Hwnd button, int32_t* checked);
KV_EXPORT int32_t myButtonSetCheck(Hwnd button, int32_t state);
KV_EXPORT int32_t myButtonSetBitmap(Hwnd button, int32_t resource);
KV_EXPORT int32_t mySetWindowText(Hwnd window, const char* text);
KV_EXPORT int32_t myEnableWindow(Hwnd window, int32_t flag);
KV_EXPORT int32_t mySetFocus(Hwnd window);
}
