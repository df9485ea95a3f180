// The texture image folder (configuration key TEXBMP) and its picker: the
// image files of a folder listed by kind (".bmp", ".jpg", ".tif", ".png",
// each sorted by name), a new folder chosen by picking one of its pictures,
// the thumbnail grid of sub-window 243 painted, and a bitmap element
// stretched to a new size.
//
// Invariants
//  - Nothing is written past the caller's list or element; a path that
//    does not fit an entry is refused whole.
//  - A file that does not read as a picture drops out of the grid; the
//    others close up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// The grid of the picker: rows, columns, the images counted, whether a
// scroll bar is wanted and the first image shown.
struct TexturePickerGrid {
    int32_t rows = 0, columns = 0, capacity = 0, scroll = 0, first = 0;
};
KV_EXPORT TexturePickerGrid* bcTexturePickerGrid(void);

// Entries of a name list: a zero-terminated full path of at most 259 bytes.
constexpr int32_t kImageNameBytes = 260;

// The folder (up to its last separator; length < 0: zero-terminated) counted.
// 0; 2 (azerr 2) a length of 260 or more.
KV_EXPORT int32_t bcCountImages(const char* folder, int32_t length, int32_t* count);
// Its images' full paths into names (capacity entries of 260 bytes). 0; 1
// (azerr 1) more images than capacity or a path that does not fit an entry
// (nothing written for it); 2 (azerr 2) a length of 260 or more.
KV_EXPORT int32_t bcListImages(const char* folder, int32_t length, char* names, int32_t capacity, int32_t* count);
// Mode 1: a picture of the new folder asked for (another kind: message
// 3001, asked again); TEXBMP its folder. Then the images counted, the first
// shown 0. 0; 1 the dialog cancelled.
KV_EXPORT int32_t BCZAIN(int32_t mode);
// The picker painted into 243: folder line, thumbnails and names. 0.
KV_EXPORT int32_t BCZADP(void);
// The picture of a 24-bit bitmap element (code 110) stretched from the
// source rectangle into the target rectangle of a new width x height
// picture, in place; *words the element's words with its header. 0; 1
// (azerr 1) not a 24-bit bitmap element; 2 (azerr 2) the result does not fit
// capacity; 3 (azerr 3) it cannot be resized.
KV_EXPORT int32_t bcResampleBitmap(int32_t bits, double* element, int32_t capacity, int32_t* words, int32_t sx,
                                   int32_t sy, int32_t sw, int32_t sh, int32_t width, int32_t height, int32_t tx,
                                   int32_t ty, int32_t tw, int32_t th);

// The POV-Ray texture browser (sub-window 240): the pictures of folder
// POVTEX in a grid of 180 x 76 cells; a click gives the text of the picture's
// ".txt" definition, its line ends made CR LF, NUL ended. 0 picked (*length
// its bytes); 1 (azerr 1) closed or cancelled, or a definition longer than
// the buffer (nothing copied); 2 (azerr 2) the window cannot be opened; 3
// (azerr 3) a picture cannot be read. *window and *code the last event's
// (code -1 after 1-3).
KV_EXPORT int32_t BCPOVT(int32_t* window, int32_t* code, char* text, int32_t capacity, int32_t* length);

}  // extern "C"

namespace kv::materials {

// The files the picker shows now (after the last paint or count).
const std::vector<std::string>& texturePickerFiles();
// Where a width x height picture lies in its 64 x 64 square.
void pickerThumbPlace(int32_t width, int32_t height, int32_t* x, int32_t* y, int32_t* w, int32_t* h);
// The bytes of a file name shown under its thumbnail (at most 10, 9 when the
// tenth would split a double-byte character), as Shift-JIS.
std::string pickerCellName(const std::string& path);

// What the picker asks, replaceable by tests.
struct PickerIo {
    // A picture chosen in the file dialog from the folder: 0 with its path.
    int32_t (*choose)(const char* folder, char* path, int32_t capacity, int32_t* length) = nullptr;
    void (*message)(int32_t number, int32_t value) = nullptr;
};
PickerIo& pickerIo();
void resetPicker();

// The browser's grid for a window of width x height pixels: columns and rows
// of its 186 x 80 pitch below the 15-pixel header.
void povGridSize(int32_t width, int32_t height, int32_t* columns, int32_t* rows);
// The picture a cell shows, -1 past the pictures.
int32_t povCellPicture(int32_t first, int32_t row, int32_t column, int32_t columns, int32_t count);
// The definition beside a picture: its name after the last full stop made
// "txt"; empty without a full stop.
std::string povDefinitionPath(const std::string& picture);
// A definition's text with every line ending in CR LF; false when the file
// cannot be read or is over 64 KiB.
bool povReadDefinition(const std::string& path, std::string* text);
// The first shown picture and the folder request flag.
void povBrowserState(int32_t* first, int32_t* askFolder);
// What the browser waits on and asks, replaceable by tests.
struct PovBrowserIo {
    void (*wait)(int32_t* n, int32_t* code) = nullptr;
    void (*cell)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) = nullptr;
    // A picture chosen in the file dialog (kind 4) from the folder: 0 with its path.
    int32_t (*choose)(const char* folder, char* path, int32_t capacity, int32_t* length) = nullptr;
    void (*message)(int32_t number, int32_t value) = nullptr;
};
PovBrowserIo& povBrowserIo();
void resetPovBrowser();

}  // namespace kv::materials
