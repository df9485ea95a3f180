// The material page (sub-window 54): the current set shown and changed,
// the changes handed out as attribute records, the deferred mode of the
// layer and part material commands, material files (*.zai in the folder of
// key ZAISITU) saved and loaded, and the accessors of single records of the
// panel mode's set.
//
// A setter enters the slot it writes in change list B unless it says
// otherwise; bcHandOutChanges writes list B's records (a record switched off
// as its header with count 0, which takes the attribute away) and empties it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/export.h"

extern "C" {

// The page's events (sub-window, event, buffer, capacity, count): 0, or 1
// when a key-in or list ended on an event that belongs elsewhere (window
// and event replaced by it).
KV_EXPORT int32_t bczinp(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count);
KV_EXPORT void bcDrawMaterialPage(void);
KV_EXPORT void bcDrawMaterialColours(void);
KV_EXPORT void bcFillMaterialList(void);
// The marker, arrow and line-type combo boxes filled, each entry with its
// picture (MRKnn; ARM0NS, ARWSnn, ARWEnn; the line-type samples) and text.
KV_EXPORT void bcFillMarkerList(void);
KV_EXPORT void bcFillArrowLists(void);
KV_EXPORT void bcFillLineTypeList(void);
// The line-type samples attached to the page's line-type box (bcdspline).
KV_EXPORT void bcAttachLineImages(void);
// The 69 x 69 preview of the panel's set drawn as a sphere (1) or a cube (2)
// by the material sample renderer. 0 (also while the page is not shown); 1
// (azerr 1) the sample could not be made: the cell shows its ground only.
KV_EXPORT int32_t BCZZIMG(int32_t shape);
KV_EXPORT void bcSetDeferredApply(int32_t flag);
KV_EXPORT int32_t bcMaterialDeferred(void);
KV_EXPORT void bcHandOutChanges(int32_t* buffer, int32_t capacity, int32_t* count);
// The hand-out switch: 1 the changes go to the command, 0 they stay in the
// set (nothing handed out); -1 only reads. The previous value.
KV_EXPORT int32_t bcMaterialTarget(int32_t value);
// The fill switched to a texture fill (on 1) or back, its record (count 3)
// at the start of buffer.
KV_EXPORT void bcTextureFillOn(int32_t on, int32_t* buffer);

KV_EXPORT int32_t bcAttrIsOn(int32_t kind);
KV_EXPORT void bcAttrSwitch(int32_t kind, int32_t on);
// Form 1: values[0] the NORIXCOL number; else red, green, blue 0-1.
KV_EXPORT void bcGetAttrColour(int32_t kind, float* values, int32_t* form);
KV_EXPORT void bcSetAttrColour(int32_t form, int32_t kind, const float* values);
KV_EXPORT void bcGetAttrDouble(int32_t kind, double* out);
KV_EXPORT void bcSetAttrDouble(int32_t kind, double value);
KV_EXPORT void bcGetTextureId(int32_t* out);
KV_EXPORT void bcSetTextureId(int32_t id);
KV_EXPORT void bcGetTexCoords(int32_t* mode, int32_t* axis, double* frame, double* sizeX, double* sizeY);
KV_EXPORT void bcSetTexCoords(int32_t mode, int32_t axis, const double* frame, double sizeX, double sizeY);
KV_EXPORT void bcGetTexParams(int32_t* a, int32_t* b);
KV_EXPORT void bcSetTexParams(int32_t a, int32_t b);
KV_EXPORT void bcPanelColorNo(int32_t* out);
KV_EXPORT void bcGetPovText(char* buffer, int32_t room, int32_t* length);
// 0; 1 the text was cut to what the set has room for. Not in list B.
KV_EXPORT int32_t bcSetPovText(const char* text, int32_t length);
KV_EXPORT void bcGetLineTypeWidthOf(int32_t setOne, int32_t* id, float* width);
// Not in list B.
KV_EXPORT void bcSetLineTypeWidth(int32_t id, float width);
KV_EXPORT void bcGetMarker(int32_t* kind, float* size);
KV_EXPORT void bcSetMarker(int32_t kind, float size);
KV_EXPORT void bcGetArrows(int32_t* kinds, float* sizes1, float* sizes2);
KV_EXPORT void bcSetArrows(const int32_t* kinds, const float* sizes1, const float* sizes2);
// The attribute part of a material file from set 0-2: every record with its
// count made positive, the texture kinds left out when off. The words.
KV_EXPORT int32_t bcCopySetForFile(int32_t set, int32_t* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t bcCopySetForFile1(int32_t* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t bcCopySetForFile2(int32_t* buffer, int32_t capacity, int32_t* count);

}  // extern "C"

namespace kv::materials {

// What the page and the panels wait on and ask, replaceable by tests.
struct MaterialPageIo {
    // The cell of the last event.
    void (*cell)(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) = nullptr;
    // Text typed into cell f of the page (mode 0 text, else a number); 0
    // accepted, 1 cancelled; *outN, *outCode the event that ended it.
    int32_t (*keyIn)(int32_t mode, int32_t f, const char* initial, int32_t capacity, char* buffer, int32_t* length,
                     int32_t* outN, int32_t* outCode) = nullptr;
    // A list over field f: 0 chosen (*index), else nothing chosen.
    int32_t (*dropList)(int32_t f, const char* const* texts, int32_t count, int32_t* index, int32_t* outN,
                        int32_t* outCode) = nullptr;
    void (*message)(int32_t number, int32_t value) = nullptr;
    // The answer to a question (1 yes, 2 no).
    int32_t (*question)(int32_t number) = nullptr;
    int32_t (*chooseColour)(int32_t* rgb) = nullptr;                                // 0 chosen
    int32_t (*textEdit)(char* buffer, int32_t maximum, int32_t* length) = nullptr;  // 0 confirmed
    // The pane and number of the control that raised the last event.
    void (*control)(int32_t* p, int32_t* f) = nullptr;
};
MaterialPageIo& materialPageIo();

// Entry of the material-file list to select at the next redraw (-1 none).
int32_t materialFileChoice();
void setMaterialFileChoice(int32_t entry);
// The names shown in the material-file list (after "なし").
const std::vector<std::string>& materialFileNames();
// A material file read into the panel mode's set as the page's load does,
// the hand-out written into buffer. 0; 1 it could not be read (13004).
int32_t loadMaterialFile(const char* path, int32_t* buffer, int32_t capacity, int32_t* count);
// The page's modified flag cleared (the page closed).
void clearMaterialPageModified();
// The page's state back to its start.
void resetMaterialPage();

}  // namespace kv::materials
