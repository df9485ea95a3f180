// What the materials subsystem offers the rest of the program: colour tables
// and their display lists, line types, fill patterns and hatch patterns, the
// material panels and the current attribute sets, textures, light sources, and
// the POV-Ray settings. One entry a routine, whichever library calls it; an
// entry not bound answers with its neutral default (the absent value of its
// row).  Conventions of the rows: colours are three int32 0-255 unless said
// otherwise; "words" count 8-byte words; an attribute stream held as int32 is
// counted in 8-byte words too. A default that fails with a status stores it in
// azerr only where the row says "azerr".
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// Declared and not defined, because the rows below use these types through pointers; a caller that
// looks inside one needs its definition. For CachedWidth, bcWidthTable gives the first entry and
// stores the number of entries in *count. Unbound it gives null with a count of 0, so a loop over
// the count does not touch the pointer.
struct CachedWidth;
// One row has the same name as this type. Inside the table the entry hides the type, which is why
// that row writes const struct HatchPatternTable* for its result; without the word struct the name
// would mean the entry.
struct HatchPatternTable;
// Filled in by lightPlacement. Its default is the plain status 1 and writes nothing to the
// structure, so a caller has to look at the status before reading it.
struct LightPlacement;
// Reached through LineTypeLists, which can be called while unbound and then returns null. The
// row's default is an ordinary nullptr result, unlike the rows with KV_PROVIDER_NULL, where the
// entry itself is described as null.
struct LineTypeListsRecord;
// bcLineTypeTable gives these entries in the same way as bcWidthTable gives the widths: a pointer
// to the first and the number in *count, null and 0 when unbound. The pointer is not const, so a
// caller can change the entries through it.
struct LineTypeStipple;

// A row gives result type, entry name, parameters, default and description. Defaults with commas
// stand in parentheses to remain one macro argument; the comma operator stores outputs first and
// gives the last value as the result. So bcFindTableSet clears *set and answers 0, and
// bcSecondColor turns 10, 200, 255 into 245, 55, 0. A default that writes *set or *count untested
// needs a valid pointer even while unbound; those written as count && (...) accept null. Rows with
// KV_PROVIDER_NULL have no default to call: test the entry first. Some defaults report success, so
// status 0 does not prove that work was done.
#define KV_MATERIALS_API(X)                                                                                            \
    /* ---- colour tables ---- */                                                                                      \
    X(int32_t, bcGetPaletteColors, (const char* table, int32_t first, int32_t count, int32_t* rgb), kv::fail(1),       \
      "count colours of a named table (NORIXCOL 128, HYOCOL 16, RTBLCOL 50) from first; 0, 1 (azerr) outside")         \
    X(int32_t, bcPutPaletteColors, (const char* table, int32_t first, int32_t count, const int32_t* rgb), kv::fail(1), \
      "writes count colours of a named table from first; 0, 1 (azerr) outside or unbound")                             \
    X(int32_t, bcNearestColor, (const float* rgb, int32_t* number), 1,                                                 \
      "*number the NORIXCOL user colour nearest to rgb (three floats 0-1); 0, 1 when unbound")                         \
    X(int32_t, bcForegroundColourNo, (void), 103, "the NORIXCOL number of the default foreground; 103")                \
    X(int32_t, ViewBackColour, (void), -1,                                                                             \
      "the NORIXCOL number of the view background; -1 when unbound (no entry: the callers take white)")                \
    X(void, bcInitTables, (void), 0, "sets the colour and material tables up at start-up")                             \
    X(void, bcResetWorkTables, (void), 0, "resets the three colour work tables")                                       \
    X(void, bcLoadColourTables, (void), 0, "fills the colour tables of 128, 16 and 50 entries")                        \
    X(void, bcFreeTables, (void), 0, "frees the colour tables at the end")                                             \
    X(void, bcSetDisplayMode, (int32_t mode), 0,                                                                       \
      "the colour display mode; the view windows' colours applied again when it changed")                              \
    X(void, bcPaletteMarks, (int32_t mark), 0,                                                                         \
      "the palettes' per-colour marks: -1 cleared, 1 recomputed from the colours' brightness")                         \
    X(void, bcSetFrameColour, (int32_t red, int32_t green, int32_t blue), 0, "stores the dock bars' colour")           \
    X(void, bcGetFrameColour, (int32_t * red, int32_t * green, int32_t * blue), KV_PROVIDER_NULL,                      \
      "the dock bars' colour; null when unbound: the window layer takes the inactive-border system colour")            \
    X(int32_t, bcAttrTableRoot, (int32_t * root), 0,                                                                   \
      "*root the root of the drawing's attribute tables (made when missing); 0, root untouched when unbound")          \
    X(int32_t, bcFindTableSet, (const char* name, int32_t* set), (*set = 0, 0),                                        \
      "*set the named table set under the root; 0 found, 1 none; 0 with set 0 when unbound")                           \
    X(int32_t, bcEnsureTableSet, (const char* name, int32_t* set), (*set = 0, 1),                                      \
      "*set the named table set, made and linked to the root when missing; 1 with set 0 when unbound")                 \
    /* ---- colour, width, line-type, pattern and mark display lists ---- */                                           \
    X(int32_t, bcColorList, (int32_t number), 0, "the display list of colour number 0-127; 0 none")                    \
    X(int32_t, bcRgbColorList, (const float* rgb), 0, "the display list of an RGB colour (three floats 0-1); 0 none")  \
    X(int32_t, bcWidthList, (float width), 0, "the display list of a line width; 0 none")                              \
    X(int32_t, bcLineTypeList, (int32_t lineType), 0, "the display list of a line type's stipple; 0 none")             \
    X(int32_t, bcFillPatternList, (int32_t pattern), 0, "the display list of a fill pattern's stipple; 0 none")        \
    X(int32_t, bcMarkSymbolList, (int32_t kind), 0, "the display list of a mark kind's symbol; 0 none")                \
    X(int32_t, bcGetStipple, (int32_t pattern, uint8_t * bits), 1,                                                     \
      "the 32 x 32 stipple bits (128 bytes) of a fill pattern; 0, 1 none")                                             \
    X(void, bcCompileMarkedLists, (void), 0, "compiles the lists marked since the last call, never inside a list")     \
    X(void, bcRebuildColorLists, (void), 0, "records the display lists of the table colours that have one again")      \
    X(void, bcApplyBackColors, (int32_t window), 0, "the window's background colours into the current context")        \
    X(int32_t, bcLineTypeDef, (int32_t number, int32_t * cells, int32_t capacity),                                     \
      kv::materials::absent::solidLineType(cells, capacity),                                                           \
      "a line type's kind, count, pattern length and values into cells; 0, 1 (azerr) unknown: the solid one, 2 room")  \
    X(LineTypeStipple*, bcLineTypeTable, (int32_t * count), (count && (*count = 0), nullptr),                          \
      "the line-type table of the list cache, *count entries; empty when unbound")                                     \
    X(CachedWidth*, bcWidthTable, (int32_t * count), (count && (*count = 0), nullptr),                                 \
      "the width table of the list cache, *count entries; empty when unbound")                                         \
    /* ---- line types and hatch patterns ---- */                                                                      \
    X(const LineTypeListsRecord*, LineTypeLists, (void), nullptr,                                                      \
      "the line-type lists; null when unbound: the figure settings take empty lists")                                  \
    X(const struct HatchPatternTable*, HatchPatternTable, (void), KV_PROVIDER_NULL,                                    \
      "the hatch pattern table; null when unbound: the figure settings' table read at start-up")                       \
    X(int32_t, bcHatchPatternLines, (int32_t number, double* out, int32_t capacity, int32_t* count), KV_PROVIDER_NULL, \
      "pattern number's words (from 1) without header into out, *count; 0, 2 outside, 1 room; null as the table")      \
    X(int32_t, bcHatchListIndex, (const double* element, int32_t* index), (*index = 0, 0),                             \
      "*index the hatch-list entry a hatching element matches, 0 none; 0, 2 not a hatching")                           \
    X(int32_t, bchtimg,                                                                                                \
      (const double* pattern, int32_t words, int32_t width, int32_t height, double* out, int32_t capacity,             \
       int32_t* info),                                                                                                 \
      (info && (*info = 0), 1), "a hatch pattern's sample image, a bitmap element stream into out; 0, 1 none")         \
    X(int32_t, m_bczcrtlineimg, (void), 1, "builds the line-type sample images when missing; 0, 1 none built")         \
    X(int32_t, bcjlimg,                                                                                                \
      (const int32_t* rgb, int32_t lineType, int32_t width, int32_t height, const int32_t* background, void* dib,      \
       int32_t room),                                                                                                  \
      1, "a colour and line-type sample on a background as a packed bitmap of room bytes; 0, 1 no image")              \
    /* ---- user hatching ---- */                                                                                      \
    X(int32_t, apRecUHat, (int32_t * window, int32_t * event), 1, "registers or replaces a user hatching; status")     \
    X(int32_t, apDelUHat, (int32_t * window, int32_t * event), 1, "deletes picked user hatchings; status")             \
    /* ---- the material panels and the current attribute sets ---- */                                                 \
    X(int32_t, bcPanelDispatch,                                                                                        \
      (int32_t * window, int32_t * event, int32_t * buffer, int32_t capacity, int32_t * count), (*count = 0, 1),       \
      "an event of the material panels: 0 consumed (count words of attributes in buffer), 1 not handled")              \
    X(int32_t, bcColorCreate,                                                                                          \
      (int32_t mode, int32_t * window, int32_t * event, int32_t x, int32_t y, int32_t * stream, int32_t capacity,      \
       int32_t * count, int32_t current, int32_t * rgb),                                                               \
      (*count = 0, 1),                                                                                                 \
      "the colour bar at x, y for one pick into rgb (mode 0 also the current attributes); 0 picked, 1 left")           \
    X(int32_t, bcCurSettingsGet,                                                                                       \
      (const int32_t* codes, int32_t count, int32_t* out, int32_t capacity, int32_t* words), (*words = 0, 1),          \
      "the panels' current records (set 1) of the listed codes as stored, on or off, into out (capacity int32 "        \
      "words, *words written); 0, 1 out too small or unbound")                                                         \
    X(void, bcSetCurSettings1, (const int32_t* records, int32_t words), 0,                                             \
      "records (int32 words, as bcCurSettingsGet gives them: a colour, code 74, a fill, code 72) become the "          \
      "panels' current settings (set 1), the panels refreshed")                                                        \
    X(int32_t, bcOpenMaterialPanel, (void), 0, "opens the material panel and the panels depending on it; 0")           \
    X(void, bcCloseMaterialPanel, (void), 0, "closes the material panel and the panels depending on it")               \
    X(void, bcResetPanels, (void), 0, "resets the material, colour and texture panels")                                \
    X(void, bcResetPanelDisplay, (void), 0, "the material panels' display values and image list set up again")         \
    X(void, bcRefreshPanels, (void), 0, "redraws the panels whose attributes changed")                                 \
    X(void, bcRefreshPanel1, (void), 0, "redraws the material panel in mode 1")                                        \
    X(void, bcRefreshPanel2, (void), 0, "redraws the material panel in mode 2")                                        \
    X(void, bcSetTexName1, (const int32_t* stream, int32_t words), 0,                                                  \
      "loads an attribute stream into slot 1 of the material panel and shows its texture's name")                      \
    X(void, bcSetTexName2, (const int32_t* stream, int32_t words), 0,                                                  \
      "loads an attribute stream into slot 2 of the material panel and shows its texture's name")                      \
    X(void, bcSetPanelMode, (int32_t mode), 0, "the panel mode: 1 the input attributes, 2 those being edited")         \
    X(void, bcSetReflectMode, (int32_t mode), 0, "the reflect button in the temporary-attribute mode (1) or not")      \
    X(void, bcApplyButtonState, (int32_t on), 0, "the panel's apply button enabled (1) or not")                        \
    X(void, bcShowLayerAttrs, (int32_t layer, int32_t window), 0, "shows a layer's attributes in the panels")          \
    X(void, bcShowCellAttrs, (const int32_t* stream, int32_t words), 0,                                                \
      "shows an attribute stream in the material panels and loads it into the attribute slots")                        \
    X(void, materialCommand, (int32_t number, int32_t window, int32_t event), 0,                                       \
      "the material panels' and toolbar's point-input commands 2-12")                                                  \
    X(int32_t, bcMaterialTarget, (int32_t value), 1,                                                                   \
      "the material-target switch: 0 or 1 sets it; the previous value, 1 when unbound")                                \
    X(void, bcMaterialChanged, (int32_t flag), 0, "tells the material panel that a change was made")                   \
    X(void, bcSetPanelMaterial, (const int32_t* record, int32_t length), 0,                                            \
      "the panel's current material becomes the record and its texture")                                               \
    X(int32_t, bcGetColorMode, (void), 2, "the colour mode of display attributes: 0 RGB, 1 palette, 2 as stored")      \
    X(void, bcGetElemColor, (float* rgb), (rgb[0] = rgb[1] = rgb[2] = 0.0f, 0),                                        \
      "the current element colour, three floats 0-1; black when unbound")                                              \
    X(int32_t, bcCurAttrStream, (double* buffer, int32_t max, int32_t* words), (words && (*words = 0), 0),             \
      "the current drawing attributes as a stream of at most max words; 0, 1 they do not fit")                         \
    X(int32_t, bcAttrListBase, (double* buffer, int32_t capacity, int32_t* words), (*words = 0, 0),                    \
      "the records of attribute set 0 into buffer; 0, 1 too small (words unset)")                                      \
    X(int32_t, bcAttrListMode1, (double* buffer, int32_t capacity, int32_t* words), (*words = 0, 0),                   \
      "the records of attribute set 1, colours in the panel's colour form; 0, 1 too small (words unset)")              \
    X(int32_t, bcAttrPresent, (int32_t code), 0, "1 when the panel mode's set holds a record of the code with data")   \
    X(void, bcTexParamSel, (int32_t * first, int32_t * second), (*first = *second = -1, 0),                            \
      "ints 6 and 7 of the texture-parameter record of the panel mode's set; -1s when unbound")                        \
    X(int32_t, MaterialPanelFileSel, (void), -1, "the material panel's selected material file; -1 none")               \
    X(int32_t, TexBrowserListSel, (void), -1, "the texture browser's selected list entry; -1 none")                    \
    X(void, bcFollowFloorHeight, (double previous, double next), 0,                                                    \
      "the figure-input heights equal to the previous floor height take the next one")                                 \
    X(int32_t, apParamPanel, (void), 0,                                                                                \
      "builds or refreshes the parameter panel of the current command; -1 it cannot be shown")                         \
    X(int32_t, apParamTableEvent, (int32_t window, int32_t * event, int32_t * changed, int32_t * pending), 1,          \
      "one event of window 290 while apParamPanel laid it out (*changed the key, -1 or -2 the grid; *pending the "     \
      "row typing goes on at, 0 none); 0 taken; 1 not that layout's, nothing written, when unbound")                   \
    X(void, apRefreshPreviews, (int32_t window), 0, "the running command's preview overlays registered again")         \
    /* ---- material files and the material change of figures ---- */                                                  \
    X(int32_t, bcmget, (const char* path, int32_t* record, int32_t capacity, int32_t* length),                         \
      (length && (*length = 0), 1), "reads a material file into record (capacity words); 0, 1-6 failures")             \
    X(int32_t, BCZCHG, (const int32_t* figures, int32_t count, const int32_t* stream, int32_t words), 1,               \
      "applies an attribute stream to the figures; 0, 1 a figure not changed, 2 not redisplayed")                      \
    /* ---- textures ---- */                                                                                           \
    X(int32_t, bcSelectTexDb, (void), 1,                                                                               \
      "makes the texture library (parts-database slot 3) current, the current slot kept; 0, 1 not opened")             \
    X(int32_t, bcTexRecordByName, (const char* name, int32_t length, int32_t create, int32_t* record),                 \
      (*record = 0, 1), "*record the texture record of a name, made when create is 1; 0, 1 failure")                   \
    X(int32_t, bcPutTexImage, (int32_t record, const double* image, int32_t words), 1,                                 \
      "stores an image in a texture record; 0, 1 failure")                                                             \
    X(int32_t, bcTexImageSize, (int32_t record, int32_t * width, int32_t * height), 1,                                 \
      "the pixel size of a texture record's image; 0, 1 no image")                                                     \
    X(int32_t, bcTextureImageSize, (int32_t texture), 0, "the byte size of a texture's image; 0 none")                 \
    X(int32_t, bcLoadTextureImage, (int32_t texture, void* block), 1, "reads a texture's image into block; 0, 1")      \
    X(void, bcMarkTextureUsed, (int32_t texture), 0, "marks a texture as used by the current window")                  \
    X(int32_t, bcTextureHasAlpha, (int32_t texture), 0, "1 when a texture's image has 32 bits per pixel, else 0")      \
    X(void, bcLoadTexture, (int32_t slot, int32_t number, uint32_t * object), 0,                                       \
      "the texture object of a texture record (slot 0 the current drawing); object left 0 when unbound")               \
    X(int32_t, bcTexMapCoords, (int32_t * attrs, int32_t attrWords, const double* figure, int32_t figureWords), 3,     \
      "writes the texture mapping of a figure into the attributes' first texture-coordinate record; 0, 3 kept")        \
    X(int32_t, bcTexMapCoordsB, (int32_t * attrs, int32_t attrWords, const double* figure, int32_t figureWords), 0,    \
      "the texture mapping of a figure's faces into the attributes' texture-coordinate record; 0")                     \
    X(int32_t, bctkln, (const int32_t* figures, int32_t count), 0,                                                     \
      "the figures' texture links made to match the textures their streams use; 0, 1 failure")                         \
    X(void, bcTexBrowserRefresh, (void), 0, "the material panel's colours and the texture browser redrawn")            \
    X(int32_t, bcOpenTexList, (void), 1, "opens the texture list window when not shown; 0, 1 not opened")              \
    X(void, bcCloseTexList, (void), 0, "closes the texture list window")                                               \
    X(int32_t, BCZBPT, (int32_t window, int32_t event, int32_t mode, int32_t * picked), (*picked = 0, 0),              \
      "an event of the texture list window: 1 while it stays open, *picked the texture picked or 0")                   \
    X(void, BCZBDP, (void), 0, "redraws the texture browser grid")                                                     \
    X(int32_t, bcReadImage, (double* stream, int32_t room, int32_t* length, int32_t width, int32_t height),            \
      KV_PROVIDER_NULL,                                                                                                \
      "the bitmap element at the head of stream re-sampled in place to 24 bits (room words, *length); 0. Null "        \
      "when unbound: the screen toolkit converts a picture itself, the others fail with 1")                            \
    X(int32_t, bcDibFirstClearPixel, (const void* dib, int32_t bytes, int32_t* colour), -1,                            \
      "the colour of a 32-bit DIB's first clear pixel: 0 found, 1 none, -1 not 32-bit")                                \
    X(void, bcDibMarkTransparent, (void* dib, int32_t bytes, int32_t colour, int32_t tolerance), 0,                    \
      "marks the pixels of a 32-bit DIB within tolerance of a colour transparent")                                     \
    X(int32_t, textureName, (int32_t i, char* name, int32_t room), -1,                                                 \
      "texture i (from 0) of the texture library, made current: its name's length, -1 past the last")                  \
    X(int32_t, textureDialog, (double* element, int32_t words, const char* name, int32_t* answer), (*answer = 0, 1),   \
      "the image dialog on an image, written back into its buffer of words words; 0 with *answer (0 cancelled, "       \
      "negative changed: no file)")                                                                                    \
    X(int32_t, storeTexture, (const char* name, const double* element, int32_t words, const char* file), 1,            \
      "stores a texture with its image and file name, the browser refreshed; 0, 1 failure")                            \
    X(int32_t, streamReferences, (const double* stream, int32_t length, int32_t* ids, int32_t room, int32_t* n),       \
      (*n = 0, 0), "the records a stream refers to, *n of them; 0, 1 the list is too small")                           \
    /* ---- light sources ---- */                                                                                      \
    X(void, bcInitLights, (void), 0, "creates the drawing's default light sources")                                    \
    X(int32_t, lightCount, (void), 0, "the number of light sources")                                                   \
    X(int32_t, lightEntry, (int32_t i, int32_t * record, int32_t * state, int32_t * glPlusOne),                        \
      (*record = *state = *glPlusOne = 0, 1), "light i (from 0): record, state, OpenGL light number + 1; 0, 1 none")   \
    X(int32_t, lightPlacement, (int32_t i, LightPlacement * light), 1,                                                 \
      "light i (from 0) as the lights place it; 0, 1")                                                                 \
    X(void, decodeLight, (int32_t i, const double* words, int32_t n, const double* position, const double* second), 0, \
      "decodes what was read of light i into the table with its position and second point")                            \
    X(int32_t, ambientLight, (void), 0, "the ambient light's record; 0 none")                                          \
    X(void, decodeAmbient, (const double* words, int32_t n), 0, "decodes what was read of the ambient light")          \
    X(void, setAmbientModel, (const double* words, int32_t n), 0, "the OpenGL ambient model from an ambient record")   \
    X(void, configureGlLight, (int32_t number, const double* words, int32_t n), 0,                                     \
      "OpenGL light number (from 0) set up from a light record")                                                       \
    X(void, cjRegisterLight, (int32_t number, const double* record, int32_t words), 0,                                 \
      "light `number` set from a light-source element (header and 28 words) and the views lit by it; nothing when "    \
      "unbound")                                                                                                       \
    X(int32_t, cjeditTwin, (int32_t * window, int32_t * event), 0,                                                     \
      "the light command (tool 111) on the event and pick of the point input; 0, 1 the light list cannot be shown; "   \
      "0 when unbound, nothing done")                                                                                  \
    /* ---- POV-Ray output and the settings records ---- */                                                            \
    X(int32_t, cvsprm, (int32_t * window, int32_t * event), 0, "the POV-Ray output settings dialog; its status")       \
    X(void, cvPovRenderCommand, (void), 0, "the current window rendered by POV-Ray and shown; a message on failure")   \
    X(int32_t, bcPutColorTables, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0),                   \
      "records 20017 and 20024 at `at` (room words), *written words; 0, 1 no room")                                    \
    X(int32_t, cvSavePovSettings, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0),                  \
      "records 20040 and 20041 at `at` (room words), *written words; 0, 1 no room")                                    \
    X(int32_t, cvSavePovExtra1, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0),                    \
      "record 20046 at `at` (room words), *written words; 0, 1 no room")                                               \
    X(int32_t, cvSavePovExtra2, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0),                    \
      "record 20047 at `at` (room words), *written words; 0, 1 no room")                                               \
    X(int32_t, cvSavePovExtra3, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0),                    \
      "record 20048 at `at` (room words), *written words; 0, 1 no room")                                               \
    X(int32_t, cvSavePovExtra4, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0),                    \
      "record 20050 at `at` (room words), *written words; 0, 1 no room")                                               \
    X(void, bcLoadColorTables, (const int64_t* record, int32_t units), 0, "applies a record 20017 of a settings load") \
    X(void, cvLoadPovSettings, (const int64_t* record, int32_t units), 0, "applies a record 20040 or 20041")           \
    X(void, cvLoadPovExtra1, (const int64_t* record, int32_t units), 0, "applies a record 20046")                      \
    X(void, cvLoadPovExtra2, (const int64_t* record, int32_t units), 0, "applies a record 20047")                      \
    X(void, cvLoadPovExtra3, (const int64_t* record, int32_t units), 0, "applies a record 20048")                      \
    X(void, cvLoadPovExtra4, (const int64_t* record, int32_t units), 0, "applies a record 20050")                      \
    /* ---- colour tables and colour lists, continued ---- */                                                          \
    X(void, bcRecordColourLists, (void), 0, "every compiled colour list recorded into the current GL context")         \
    X(int32_t, bcReadColorMap, (const char* name, int32_t start, int32_t count, int32_t* rgb), kv::fail(1),            \
      "count entries from start of the current database's colour map name; 0, 1 (azerr) none or outside")              \
    X(int32_t, bcGetPartAttrs, (int32_t record, int32_t * out, int32_t n, int32_t * got), (*got = 0, 0),               \
      "n words of a record's display attributes (or its relation-7 record's), *got read; 0")                           \
    X(int32_t, bcPutPartAttrs, (int32_t record, const int32_t* words, int32_t n), 0,                                   \
      "a record's display attributes replaced (n 0 removed); 0, 2 (azerr) not stored")                                 \
    X(float, bcColorDifference, (const int32_t* a, const int32_t* b), 1.0f,                                            \
      "CIE 1976 difference of two colours 0-255, divided by 100; 1 when unbound")                                      \
    X(void, bcSecondColor, (int32_t threshold, const int32_t* in, int32_t* out),                                       \
      (out[0] = 255 - in[0], out[1] = 255 - in[1], out[2] = 255 - in[2], threshold),                                   \
      "the colour drawn instead of one that matches the background; the inverse when unbound")                         \
    X(void, bcContrastSettings, (float* match, int32_t* threshold, int32_t* mode),                                     \
      (*match = 0.01f, *threshold = 30, *mode = 0),                                                                    \
      "the background-match difference, the second colour's threshold and the colour mode; mode 0 when unbound")       \
    X(int32_t, bcSetSysColor, (int32_t n, const float* rgb), kv::fail(1),                                              \
      "system colour n (1-15) from three floats 0-1, its displays redrawn; 0, 1 (azerr) outside or unbound")           \
    X(int32_t, bcNearestColorRgb, (const int32_t* rgb, int32_t* number), 1,                                            \
      "*number the user colour nearest to three int32 0-255; 0, 1 when unbound")                                       \
    X(void, bcPushPalettes, (void), 0, "the colour tables handed to the window layer's palettes 0-2")                  \
    X(int32_t, bcStoreUserColors, (int32_t start, int32_t n, const int32_t* rgb), kv::fail(1),                         \
      "n user colours from start (1-96) written and their lists refreshed; 0, 1 (azerr) outside or unbound")           \
    X(void, bcSetCurrentColorEntry, (int32_t n), 0, "the current attributes' colour becomes NORIXCOL entry n")         \
    X(void, bcColorSettings, (void), 0, "the colour settings panel of the sixteen system colours (sub-window 293)")    \
    /* ---- line types, continued ---- */                                                                              \
    X(int32_t, m_bclchk, (int32_t mode, int32_t n, const float* values, int32_t* out), (*out = 0, n < 1 ? 2 : 0),      \
      "*out the line type matching n dash lengths (1 for one, 0 none); mode 0 within 0.1, else the best; 0, 2 n < 1")  \
    X(int32_t, bcMatchLineBits, (uint32_t bits, int32_t count, float unit, int32_t* out), 2,                           \
      "*out the line type whose stipple matches count bits of a dash pattern of unit length; 0, 2 none; 2 while not "  \
      "built")                                                                                                         \
    X(int32_t, apcpts, (int32_t figure, int32_t flag), 0,                                                              \
      "the face check of a figure's display geometry in view function 5 (flag 1 the negative-key reader): 0 only "     \
      "faces and surfaces, 1 another element kind, 2 no figure or unreadable; 0 (nothing refused) when unbound")       \
    /* ---- textures, continued ---- */                                                                                \
    X(int32_t, bctkch,                                                                                                 \
      (const int32_t* figures, int32_t count, const int32_t* oldIds, const int32_t* newIds, int32_t table), 1,         \
      "the figures' texture ids rewritten through the table (the last entry first); 0, 1 a figure not rewritten")      \
    X(int32_t, bcTexTilesByRef,                                                                                        \
      (const double* element, const char* name, int32_t length, int32_t tileWidth, int32_t tileHeight, int32_t* ids,   \
       int32_t capacity, int32_t* count),                                                                              \
      (*count = 0, 1),                                                                                                 \
      "the name and one tile texture (name@i) per tile of the image element, *count ids; 0, 1 too many, 8 a name, "    \
      "10 a tile not stored")                                                                                          \
    X(int32_t, bctdel, (const char* name, int32_t length, int32_t mode), 1,                                            \
      "deletes the unused textures of the name (mode 1) or beginning with it, with their tiles; 0, 1 one in use, 2 "   \
      "too long")                                                                                                      \
    X(int32_t, bcGetTexImage, (int32_t texture, double* buffer, int32_t capacity, int32_t* words), (*words = 0, 1),    \
      "a texture's image decoded into buffer (capacity words) as a plain image element; 0, 1-6 failures")              \
    X(int32_t, bcTexImageWords, (int32_t texture), 0, "the words bcGetTexImage needs for a texture; 0 no image")       \
    X(int32_t, bcLineTypeMatch, (int32_t n, const float* values, int32_t* out), (*out = 0, n < 1 ? 2 : 0),             \
      "*out the line type whose dash pattern matches n lengths (1 for one, 0 none); 0, 2 n < 1")

// Makes the type MaterialsApi from the rows above. api.cpp hands the same list to
// KV_PROVIDER_API_DEFINE, so a row is changed in one place and both uses follow. bcLineTypeDef's
// default calls solidLineType, which lives in an unnamed namespace of api.cpp; that expression can
// be compiled there but not in other files that include this header. A new default with a helper
// has to be arranged the same way, its helper ahead of the define. The type is made in the global
// namespace and before api(), which names it.
KV_PROVIDER_API(MaterialsApi, KV_MATERIALS_API);

namespace kv::materials {

// The installed table (the neutral defaults until the subsystem binds).
inline const MaterialsApi& api() { return ::kv::lateTable<MaterialsApi>().get(); }

// Installs what the subsystem has built, at start-up.
void start();

}  // namespace kv::materials
