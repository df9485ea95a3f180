// The view's calls of the screen toolkit, the command language's host and
// its own strip popup that tests replace: each seam holds the real routines
// unless a test puts its own (null entries keep the real ones; nullptr puts
// them all back), and the view library's reset puts them back.
#pragma once
#include <cstdint>

namespace kv::view {

// The walk-through panel's sub-window; its edits are the dialogs' (DialogHooks).
constexpr int32_t kWalkPanelSub = 207;

// The walk-through panel (sub-window 207).
struct WalkPanelHooks {
    // The panel opened without panes at screen (x, y) (0); its pane opened
    // and drawn (0) or closed.
    int32_t (*walkPanelOpen)(int32_t x, int32_t y);
    int32_t (*walkPaneOpen)(int32_t pane);
    void (*walkPaneClose)(int32_t pane);
    // The slider of pane 2 {count, visible, position}: painted; tracked with
    // the last event on its field (0 the position may have changed).
    void (*walkSlider)(const int32_t* record);
    int32_t (*walkSliderTrack)(int32_t field, int32_t event, int32_t* record);
    // Between two played frames: waits the milliseconds, then takes one
    // pending left press; 1 when it lay on the stop cell.
    int32_t (*walkPause)(int32_t milliseconds);
};
const WalkPanelHooks& walkPanelHooks();
void setWalkPanelHooks(const WalkPanelHooks* hooks);

// The settings dialogs' controls: the message box, the panels' edit
// fields and check boxes, and where the last mouse or button event was.
struct DialogHooks {
    // A modal box of text (icon 2 information, 3 question; buttons 1 OK, 4
    // Yes/No): the place (1-2) of the pressed button.
    int32_t (*askBox)(const char* text, int32_t length, int32_t icon, int32_t buttons);
    // The text of a panel's edit field (at most capacity - 1 bytes), set,
    // and focused with its text selected.
    void (*fieldText)(int32_t sub, int32_t pane, int32_t field, char* out, int32_t capacity, int32_t* length);
    void (*setFieldText)(int32_t sub, int32_t pane, int32_t field, const char* text, int32_t length);
    void (*selectFieldText)(int32_t sub, int32_t pane, int32_t field);
    // The edit control (field 1) of a pane of a sub-window: its text set (at
    // most limit bytes), read (0, at most capacity - 1 bytes), focused with
    // its text selected; the pane of the focused edit of sub (0 none).
    void (*editSetText)(int32_t sub, int32_t pane, const char* text, int32_t length, int32_t limit);
    int32_t (*editGetText)(int32_t sub, int32_t pane, char* out, int32_t capacity, int32_t* length);
    void (*editSelect)(int32_t sub, int32_t pane);
    int32_t (*editFocusPane)(int32_t sub);
    // The caption and check state of a pane's check box, and its state read
    // back (0 without the box).
    void (*checkBoxSet)(int32_t sub, int32_t pane, int32_t field, const char* caption, int32_t checked);
    int32_t (*checkBoxGet)(int32_t sub, int32_t pane, int32_t field);
    // The sub-window, pane and field of the control of the last button event
    // (0s for none); the sub-window and pane position of the last mouse event.
    void (*eventControl)(int32_t* sub, int32_t* pane, int32_t* field);
    void (*mouseEventPos)(int32_t* sub, int32_t* x, int32_t* y);
};
const DialogHooks& dialogHooks();
void setDialogHooks(const DialogHooks* hooks);

// Image files of the backgrounds and of the windows' pictures.
struct ImageHooks {
    // biImageInfo (width, height, bits per pixel, bytes per row and DIB
    // size of an image file) and biReadImage (its picture element, code
    // 110, *words long); 0 read.
    int32_t (*biImageInfo)(const char* path, int32_t* width, int32_t* height, int32_t* bits, int32_t* rowBytes,
                           int32_t* dibBytes);
    int32_t (*biReadImage)(const char* path, double* element, int32_t capacity, int32_t* words);
    // A picture element (code 110 and its word count, then a packed 24-bit
    // DIB; words in all) saved as an image file: by the name's extension
    // (biSaveImageByExt: ".bmp", ".jpg", ".tif", ".png") or by type (bifsav:
    // 0 BMP, 1 JPEG, 2 TIFF, 3 PNG; save parameters, palette mode, key
    // indices and their count). 0 saved.
    int32_t (*biSaveImageByExt)(const char* name, const double* element, int32_t words, const void* info);
    int32_t (*bifsav)(int32_t type, const char* name, const double* element, int32_t words, const int32_t* parameters,
                      int32_t paletteMode, int32_t* keyIndices, int32_t* keyCount);
};
const ImageHooks& imageHooks();
void setImageHooks(const ImageHooks* hooks);

// The guidance line: a free text, or a guidance number set and shown.
struct GuideHooks {
    void (*guideText)(const char* text);
    void (*guideShow)(int32_t number);
};
const GuideHooks& guideHooks();
void setGuideHooks(const GuideHooks* hooks);

// The command-language host of the input loops: findProgram (0 with the
// index), pushProgram (0 pushed), pullProgram, nextCommand (0 ready, 1
// another program's, 3 nothing queued, 2 and 4 errors; up to 20 arguments).
struct HostHooks {
    int32_t (*hostFind)(const char* name, int32_t* index);
    int32_t (*hostPush)(int32_t index);
    void (*hostPull)(void);
    int32_t (*hostNext)(int32_t* number, int32_t* count, void** arguments, int32_t* kinds);
};
const HostHooks& hostHooks();
void setHostHooks(const HostHooks* hooks);

// The popup of button k of window n's strip (awPopupMenu): 0 nothing shown.
struct StripPopupHooks {
    int32_t (*popupMenu)(int32_t n, int32_t button);
};
const StripPopupHooks& stripPopupHooks();
void setStripPopupHooks(const StripPopupHooks* hooks);

// Every seam above back to the real routines (the library's reset).
void resetToolkitHooks();

}  // namespace kv::view
