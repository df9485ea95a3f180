// The values legend of an attribute item: the distinct values the drawing's
// attribute records hold for it, each with a colour swatch and a texture,
// shown in sub-window 310 and given other colours or textures through the
// material panels. The state is kept for the item shown last, so colours
// chosen for an item stay when its legend opens again.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

enum { arLegendValues = 200, arLegendValueBytes = 80, arLegendColours = 11 };

// Set to 1 whenever the legend opens; the list table view clears it when it
// redraws the attribute displays.
KV_EXPORT extern int32_t arLegendDirty;
// The date of the legend, "YYYY/MM/DD", blank until the legend first opens
// (the date tool sets and edits it); not terminated.
KV_EXPORT extern char arLegendDate[10];

// Shows the legend of item; the event that ended it stays in the
// arguments, -1 unless it was 999. A press that ends it redraws the
// attribute displays of the current view window.
KV_EXPORT void arxopn(int32_t item, int32_t* window, int32_t* event);

// Runs sub-window 310 titled title over count rows (texts of lengths bytes
// at stride bytes, colours RGB 0-255 triples, textures ids); colours and
// textures change in place, *changed 1 when one was given. 0 after the
// OK button; 1 on every other end (window and event as they came).
KV_EXPORT int32_t arValueLegendWindow(int32_t* window, int32_t* event, const char* title, const char* texts,
                                      const int32_t* lengths, int32_t stride, int32_t* colours, int32_t* textures,
                                      int32_t count, int32_t* changed);

KV_END_C

namespace kv::attributes {

// What the legend holds: the item, its type, the distinct values (cut to
// 80 bytes for the rows, compared whole), their colours and textures, and
// the distinct values left out past the 200th.
struct ValueLegend {
    int32_t item = 0, type = 0, count = 0, dropped = 0;
    char values[arLegendValues][arLegendValueBytes] = {};
    int32_t lengths[arLegendValues] = {};
    int32_t colours[arLegendValues][3] = {};
    int32_t textures[arLegendValues] = {};
};
ValueLegend& valueLegend();
// The legend's values of item read again when another item was held (the
// colour cycle from its first entry); 0, or 1 when the records cannot be
// searched (the state then as it was).
int32_t legendCollect(int32_t item);
// Row k's text as the legend shows it: texts as held, numbers in a field of
// 16, "なし" for an empty value. Its bytes.
int32_t legendLabel(int32_t k, char* out, int32_t capacity);
// The forgotten legend and date (tests, a new session).
void legendReset();
// What makes a row's swatch picture (as bigimg: colour, texture, size, out
// bitmap element of capacity words, out words; 0 or a failure); null puts
// the offscreen swatch back (tests stand in without views).
using SwatchMaker = int32_t (*)(const int32_t* rgb, int32_t texture, int32_t width, int32_t height, double* picture,
                                int32_t capacity, int32_t* words);
void setSwatchMaker(SwatchMaker maker);

}  // namespace kv::attributes
