// The tool commands the shell runs itself: the environment and input
// settings dialogs, the measuring tools, the part-structure window with its
// temporary materials, the image paste, the layer-table sort, the layer
// panel switch and the main-window flag.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

// What the settings entries keep while their owners are not there.
double b1KeptSetting(int32_t window, int32_t item);
void b1KeepSetting(int32_t window, int32_t item, double value);
int32_t* b1KeptOverlayColour();
void b1ResetKeptSettings();

// Runs tool sub-command `sub` when the shell owns it; false leaves it to others.
bool b1RunShellTool(int32_t sub, int32_t* window, int32_t* event, int32_t count, void** addresses,
                    const int32_t* kinds);

// The lines the result window of the last measuring tool showed.
const std::vector<std::string>& bvShownLines();

// A layer name as the part-structure window shows it: at most 23 bytes, a
// cut marked "_", or "__" where the cut splits a double-byte character.
std::string b0BulhShownName(const char* name, int32_t length);

// The pending pixel-format choice for the next start (-1 until the dialog first opens).
int32_t& b1PendingPixelFormat();

extern "C" {
// Sub-window 37. 0; azerr*1000+1 the form cannot be opened or shown; +2 waiting failed.
KV_EXPORT int32_t b1sete(int32_t* window, int32_t* event);
// Sub-window 36, as b1sete.
KV_EXPORT int32_t b1seti(int32_t* window, int32_t* event);
KV_EXPORT int32_t b1SetEnvItem(int32_t item, int32_t value);
KV_EXPORT void B1RDAW(void);

KV_EXPORT void bvDistance(int32_t* window, int32_t* event);
KV_EXPORT int32_t bvvtst(void);
KV_EXPORT int32_t BVCANG(void);

KV_EXPORT int32_t B0BULH(int32_t* window, int32_t* event);
KV_EXPORT int32_t b0BulhTempMaterial(int32_t* list, int32_t count, int32_t* top, int32_t* window, int32_t* event);
KV_EXPORT void b0BulhPanelShow(int32_t flag, int32_t layer);
KV_EXPORT int32_t b0BulhSample(int32_t layer, int32_t row);

KV_EXPORT void TEXBMP(int32_t flag);
KV_EXPORT void b0lhsort(void);
KV_EXPORT void b0ToggleLayerPanel(void);
KV_EXPORT void b1MainWindowPlaced(int32_t* flags);
}
