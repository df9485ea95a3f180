// The current layer and group of a kind and what follows from them, and the
// entries of the layer table (sub-window 70): group and layer headers and
// cells, their widths, the splitter test, and the layers excluded from
// choice.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// What the cells show: 0 display states, 1 figure counts with totals, 2 and
// 3 attribute samples.
KV_EXPORT extern int32_t LayerTableMode;
// The view window whose display states the table shows, 0 none.
KV_EXPORT extern int32_t LayerTableTarget;
// 1 while the layer command runs a selection dialog.
KV_EXPORT extern int32_t LayerSelectBusy;
// Set when the current layer is changed from the table or a command.
KV_EXPORT extern int32_t CurLayerChanged;

// At most 10 layer names passed over wherever a layer is chosen.
typedef struct ExcludedLayerTable {
    int32_t count;
    int32_t lengths[10];
    char names[10][40];
} ExcludedLayerTable;
KV_EXPORT extern ExcludedLayerTable ExcludedLayerNames;

// Id of the current group (layer) of the kind, *id 0 none. 0.
KV_EXPORT int32_t b0GetCurGroupId(int32_t kind, int32_t* id);
KV_EXPORT int32_t b0GetCurLayerId(int32_t kind, int32_t* id);
KV_EXPORT int32_t b0SheetCurGroupId(int32_t* id);
KV_EXPORT int32_t b0DrawingCurGroupId(int32_t* id);
KV_EXPORT int32_t b0CurModelGroupId(int32_t* id);
KV_EXPORT int32_t b0GetSheetLayerId(int32_t* id);
KV_EXPORT int32_t b0GetDrawingLayerId(int32_t* id);
KV_EXPORT int32_t b0GetModelLayerId(int32_t* id);
// Makes layer number L and group number G current (0: none); 0, 1 out of
// range.
KV_EXPORT int32_t b0SetCurrent(int32_t kind, int32_t layer, int32_t group);
KV_EXPORT int32_t b0SheetCurGroupSet(int32_t layer, int32_t group);
KV_EXPORT int32_t b0DrawingCurGroupSet(int32_t layer, int32_t group);
KV_EXPORT int32_t b0ModelCurGroupSet(int32_t layer, int32_t group);
// Makes a group (layer) current by id, keeping the current layer (group);
// 0, 1 not in the kind's list.
KV_EXPORT int32_t b0SetCurGroup(int32_t kind, int32_t group);
KV_EXPORT int32_t b0SheetSetCurGroup(int32_t group);
KV_EXPORT int32_t b0DrawingSetCurGroup(int32_t group);
KV_EXPORT int32_t b0ModelGroupRemove(int32_t group);
KV_EXPORT int32_t b0SetCurLayer(int32_t kind, int32_t layer);
KV_EXPORT int32_t b0SheetSetCurLayer(int32_t layer);
KV_EXPORT int32_t b0DrawingSetCurLayer(int32_t layer);
KV_EXPORT int32_t b0ModelSetCurLayer(int32_t layer);
// The name of a group of the kind, blank padded to size; 1 when cut, else 0;
// *length 0 when the kind does not list it.
KV_EXPORT int32_t b0GroupName(int32_t kind, int32_t group, char* buffer, int32_t size, int32_t* length);

// ---- the layer table's entries (highlight 1 inverts after drawing) ----
KV_EXPORT void b0DrawGroupHeader(int32_t highlight, int32_t n);
KV_EXPORT void b0DrawLayerHeader(int32_t highlight, int32_t n);
KV_EXPORT void b0DrawCell(int32_t highlight, int32_t layer, int32_t group);
KV_EXPORT void b0DrawCellColour(int32_t cell, int32_t row, int32_t column);
// 0 drawn, 1 not drawn.
KV_EXPORT int32_t b0DrawCellSample(int32_t cell, int32_t row, int32_t column);
KV_EXPORT void b0RedrawTableRange(int32_t firstLayer, int32_t lastLayer, int32_t firstGroup, int32_t lastGroup);
// Width in characters of a group entry and of a layer header.
KV_EXPORT int32_t b0GroupCellChars(void);
KV_EXPORT int32_t b0LayerNameChars(void);
// Automatic width in pixels: which 1 the layer-name column, else groups.
KV_EXPORT int32_t b0AutoColumnWidth(int32_t which);
// Number of the header splitter under (x, y), 0 none, with its x, limits
// and the header band's top and bottom.
KV_EXPORT int32_t b0SplitterHit(int32_t x, int32_t y, int32_t* splitterX, int32_t* minX, int32_t* maxX,
                                int32_t* top, int32_t* bottom);
// 1 when model layer n, the layer, or the name is excluded (length < 0: up
// to the NUL), else 0.
KV_EXPORT int32_t b0IsExcludedModelLayer(int32_t n);
KV_EXPORT int32_t b0IsExcludedLayer(int32_t layer);
KV_EXPORT int32_t b0IsExcludedName(const char* name, int32_t length);

KV_END_C

#ifdef __cplusplus
#include <string>

namespace kv::layers {
// The text of a header entry of width w: the name blank padded, or cut with
// "_" marks (a name beginning with the prefix shows its first character, "_"
// and the rest after the prefix); w "*" for an empty name.
std::string headerText(const std::string& name, int32_t width, const char* prefix);
// What a cell of the current kind shows in count mode: the figures of layer
// i and group j, all layers for i = count + 1, all groups likewise.
int32_t tableCount(int32_t layer, int32_t group);
// The display-state texts of a cell, by index (state + 2, or + 3 below 0).
inline constexpr const char* kCellStateTexts[10] = {"    ", " － ", " × ", " △ ", " ◎ ",
                                                     " ×p", " △p", " ◎p", " ○ ", " ○p"};
// The text index of a display state.
constexpr int32_t cellStateIndex(int32_t state)
{
    if (state > 100) return 1;
    const int32_t i = state < 0 ? state + 3 : state + 2;
    return i >= 1 && i <= 9 ? i : 1;
}
// The layer table's sub-window, its colours and its fields.
inline constexpr int32_t kTableWindow = 70, kTextColour = 116, kHighlightColour = 113, kNormalColour = 125;
}  // namespace kv::layers
#endif
