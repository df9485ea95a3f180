// What the materials subsystem installs at start-up.
#include "materials/api.h"
#include "materials/teximagedialog.h"
#include "materials/attrsets.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "materials/glresources.h"
#include "materials/importopts.h"
#include "materials/linesamples.h"
#include "materials/matchange.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/lights.h"
#include "materials/lightwin.h"
#include "materials/patterns.h"
#include "materials/pov.h"
#include "materials/povset.h"
#include "materials/teximage.h"
#include "materials/texlib.h"
#include "materials/texmap.h"
#include "materials/paramtable.h"
#include "materials/userhatch.h"
#include "materials/tablesets.h"
#include "materials/pickers.h"
#include "materials/samples.h"
#include "figset/hatching.h"
#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "db/stream.h"
#include "materials/texwin.h"
#include "forms/opening.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "kvui/gl.h"
#include "layers/services.h"
#include "shell/services.h"
#include "window/gllight.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "shell/toolrows.h"

namespace kv::materials {
namespace {

// Turns a loader's returned status into a trace line, so the four option loaders can be bound to
// slots that give no result back. The tag names the record at fault: 20046, 20047, 20048 or 20050,
// one for each of the four load bindings in start().
void traced(int32_t status, int32_t tag)
{
    if (status != 0) m_aziout1("settings: import options record not read whole", tag);
}

// The colour settings, and the light command: the drawing's lights listed,
// edited and dragged.
int32_t materialsTool(int32_t sub, int32_t* event, int32_t* pick, int32_t, void**, const int32_t*)
{
    // The cases must stay in step with the numbers start() registers for this function, 109 and
    // 111. A number outside them does nothing and answers 0, the same answer as a colour settings
    // call that ran.
    switch (sub) {
    case 109: kv::materials::api().bcColorSettings(); return 0;
    // The tool receives the event before the pick, while cjeditTwin takes the pick first. Both are
    // int32_t pointers, so an exchange of the two would still compile. Its status goes back to the
    // shell as it is.
    case 111: return kv::materials::api().cjeditTwin(pick, event);
    default: return 0;
    }
}

}  // namespace

// Fills a local copy of the service table and installs it in one step near the end, so the table
// bindings take effect together. The dialog browser, the panel handlers, the shell entry and the
// tools are set directly, outside that table.
void start()
{
    // The copy begins with what the table already holds, so a slot that is not bound below keeps
    // its present value through the install.
    MaterialsApi api = kv::materials::api();
    KV_BIND(api, bcGetPaletteColors, bcGetPaletteColors);
    KV_BIND(api, bcPutPaletteColors, bcPutPaletteColors);
    KV_BIND(api, bcNearestColor, bcNearestColor);
    KV_BIND(api, bcForegroundColourNo, [] { return kForeground; });
    KV_BIND(api, ViewBackColour, [] { return int32_t{0}; });
    KV_BIND(api, bcInitTables, bcInitTables);
    KV_BIND(api, bcLoadColourTables, bcLoadColourTables);
    KV_BIND(api, LineTypeLists, lineTypeListsRecord);
    // Written through the returned reference and not into the local table, so this takes effect
    // here, ahead of the install.
    textDialogBrowser() = BCPOVT;
    KV_BIND(api, bchtimg, bchtimg);
    KV_BIND(api, bcFreeTables, bcFreeTables);
    // Slot and function names need not agree: bcSetDisplayMode runs bcSetColorMode here, and
    // bcResetWorkTables further down runs bcAttrSetsInit. Follow the binding, not the name, when
    // looking for what a caller reaches.
    KV_BIND(api, bcSetDisplayMode, bcSetColorMode);
    KV_BIND(api, bcPaletteMarks, bcMarkBackgroundMatches);
    KV_BIND(api, bcSetFrameColour, [](int32_t r, int32_t g, int32_t b) {
        const int32_t rgb[3] = {r, g, b};
        bcSetDockBarColor(rgb);
    });
    KV_BIND(api, bcGetFrameColour, [](int32_t* r, int32_t* g, int32_t* b) {
        // Zeroed first because the getter's outcome is not looked at: if it writes nothing, the
        // caller receives 0, 0, 0 and not stray stack values.
        int32_t rgb[3] = {};
        bcGetDockBarColor(rgb);
        *r = rgb[0];
        *g = rgb[1];
        *b = rgb[2];
    });
    KV_BIND(api, bcAttrTableRoot, bcAttrTableRoot);
    KV_BIND(api, bcFindTableSet, bcFindAttrTable);
    KV_BIND(api, bcEnsureTableSet, bcFindOrCreateAttrTable);
    KV_BIND(api, bcColorList, bcColorList);
    KV_BIND(api, bcRgbColorList, bcRgbColorList);
    KV_BIND(api, bcWidthList, bcWidthList);
    KV_BIND(api, bcCompileMarkedLists, bcFlushGlLists);
    KV_BIND(api, bcRebuildColorLists, bcRebuildColorLists);
    KV_BIND(api, bcApplyBackColors, bcApplyBackColors);
    KV_BIND(api, bcWidthTable, bcWidthTable);
    KV_BIND(api, bcResetPanels, bcResetMaterialPanels);
    KV_BIND(api, bcGetColorMode, bcGetColourForm);
    KV_BIND(api, bcGetElemColor, [](float* rgb) { bcGetElemColor(rgb); });
    KV_BIND(api, bcCurAttrStream, [](double* buffer, int32_t max, int32_t* words) {
        return bcCopyAttrSettings(0, reinterpret_cast<int64_t*>(buffer), max, words);
    });
    // The same request as bcCurAttrStream, with 0 as first argument; bcAttrListMode1 differs only
    // in passing 1. The caller's doubles are handed on as 64-bit integers of equal size, so the
    // capacity needs no conversion.
    KV_BIND(api, bcAttrListBase, [](double* buffer, int32_t capacity, int32_t* words) {
        return bcCopyAttrSettings(0, reinterpret_cast<int64_t*>(buffer), capacity, words);
    });
    KV_BIND(api, bcAttrListMode1, [](double* buffer, int32_t capacity, int32_t* words) {
        return bcCopyAttrSettings(1, reinterpret_cast<int64_t*>(buffer), capacity, words);
    });
    KV_BIND(api, bcPutColorTables, bcPutColorTables);
    KV_BIND(api, bcLoadColorTables, bcLoadColorTables);
    KV_BIND(api, bcRecordColourLists, bcRecordColourLists);
    KV_BIND(api, bcReadColorMap, bcReadColorMap);
    KV_BIND(api, bcGetPartAttrs, bcGetPartAttrs);
    KV_BIND(api, bcPutPartAttrs, bcPutPartAttrs);
    KV_BIND(api, bcColorDifference, bcColorDifference);
    KV_BIND(api, bcSecondColor, bcSecondColor);
    KV_BIND(api, bcContrastSettings, bcContrastSettings);
    KV_BIND(api, bcSetSysColor, bcSetSysColor);
    KV_BIND(api, bcNearestColorRgb, bcNearestColorRgb);
    KV_BIND(api, bcPushPalettes, bcPushPalettes);
    KV_BIND(api, bcStoreUserColors, bcStoreUserColors);
    KV_BIND(api, bcSetCurrentColorEntry, bcSetCurrentColorEntry);
    KV_BIND(api, bcColorCreate, bcColorCreate);
    KV_BIND(api, bcColorSettings, bcColorSettings);
    KV_BIND(api, bcResetWorkTables, bcAttrSetsInit);
    KV_BIND(api, bcAttrPresent, bcAttrPresent);
    KV_BIND(api, bcCurSettingsGet, bcCurSettingsGet);
    KV_BIND(api, bcSetCurSettings1, bcSetCurSettings1);
    KV_BIND(api, bcShowCellAttrs, [](const int32_t* stream, int32_t words) {
        bcShowCellAttrs(reinterpret_cast<const int64_t*>(stream), words);
    });
    KV_BIND(api, bcLineTypeList, bcLineTypeList);
    KV_BIND(api, bcLineTypeDef, bcLineTypeData);
    KV_BIND(api, bcLineTypeTable, bcLineTypeTable);
    KV_BIND(api, bcHatchListIndex, bcHatchListIndex);
    KV_BIND(api, m_bclchk, m_bclchk);
    KV_BIND(api, cvsprm, cvsprm);
    KV_BIND(api, cvPovRenderCommand, cvPovRenderCommand);
    KV_BIND(api, cvSavePovSettings, cvSavePovSettings);
    KV_BIND(api, cvLoadPovSettings, cvLoadPovSettings);
    // The numbered extras pair by position with the load bindings that follow: 1 is DXF, 2 JWC, 3
    // JWW, 4 the remaining import options. Moving a save without its load would hand one kind of
    // record to another kind's reader.
    KV_BIND(api, cvSavePovExtra1, cvSaveDxfOptions);
    KV_BIND(api, cvSavePovExtra2, cvSaveJwcOptions);
    KV_BIND(api, cvSavePovExtra3, cvSaveJwwOptions);
    KV_BIND(api, cvSavePovExtra4, cvSaveImportExtra);
    // The settings load has no use for the status: a damaged record is traced.
    KV_BIND(api, cvLoadPovExtra1, [](const int64_t* r, int32_t units) { traced(cvLoadDxfOptions(r, units), 20046); });
    KV_BIND(api, cvLoadPovExtra2, [](const int64_t* r, int32_t units) { traced(cvLoadJwcOptions(r, units), 20047); });
    KV_BIND(api, cvLoadPovExtra3, [](const int64_t* r, int32_t units) { traced(cvLoadJwwOptions(r, units), 20048); });
    KV_BIND(api, cvLoadPovExtra4, [](const int64_t* r, int32_t units) { traced(cvLoadImportExtra(r, units), 20050); });
    KV_BIND(api, bcMatchLineBits, bcMatchLineBits);
    KV_BIND(api, bcLineTypeMatch, bcLineTypeMatch);
    // The texture library, its images and the figures' links to it.
    KV_BIND(api, bcSelectTexDb, bcSelectTexDb);
    KV_BIND(api, bcTexRecordByName, [](const char* name, int32_t length, int32_t create, int32_t* record) {
        *record = 0;
        // The status of the search is dropped; the record, zeroed beforehand, tells whether the
        // name was found.
        bcFindTexName(1, name, length, record);
        // Only a create value of exactly 1 adds a missing name. With any other value a missing
        // name ends in failure 1 and the record stays 0.
        if (*record == 0 && create == 1) return bcAddTexName(1, name, length, record);
        return *record != 0 ? 0 : kv::fail(1);
    });
    // The slot has no parameter for the leading argument, so 1 is fixed here. The name lookup, the
    // size and alpha queries and bcGetTexImage pass the same 1, and they have to agree to reach
    // the same images.
    KV_BIND(api, bcPutTexImage,
            [](int32_t record, const double* image, int32_t words) { return bcPutTexImage(1, record, image, words); });
    KV_BIND(api, bcTexImageSize, bcTexImagePixelSize);
    // The callers allocate bytes: the words counted eight times.
    KV_BIND(api, bcTextureImageSize, [](int32_t texture) {
        int32_t words = 0;
        bcTexImageSize(1, texture, &words);
        // The upper bound keeps the product inside 32 bits: 100 words give 800 bytes, and the
        // largest count let through, 268435454, gives 2147483632. A zero, negative or larger count
        // answers 0.
        return words > 0 && words < INT32_MAX / 8 ? words * 8 : 0;
    });
    KV_BIND(api, bcLoadTextureImage, bcTexImageForUpload);
    KV_BIND(api, bcTextureHasAlpha, [](int32_t texture) {
        int32_t flag = 0;
        bcTexHasAlpha(1, texture, &flag);
        return flag;
    });
    KV_BIND(api, bcDibFirstClearPixel, [](const void* dib, int32_t bytes, int32_t* colour) {
        int32_t r = 0, g = 0, b = 0;
        const int32_t found = bcDibFirstClearPixel(dib, bytes, &r, &g, &b);
        // Red goes in the lowest byte, then green, then blue: 255, 128, 0 becomes 255 + 128 * 256
        // = 33023. The colour is written only when a pixel was found, so the caller must test the
        // result before using it.
        if (found == 0) *colour = r | (g << 8) | (b << 16);
        return found;
    });
    KV_BIND(api, bcDibMarkTransparent, [](void* dib, int32_t bytes, int32_t colour, int32_t tolerance) {
        // Undoes the packing of bcDibFirstClearPixel, so a colour found there can be passed
        // straight in: 33023 splits back into 255, 128 and 0. Bits above the third byte are masked
        // off.
        bcDibKeyAlpha(dib, bytes, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, tolerance);
    });
    KV_BIND(api, bcReadImage, [](double* stream, int32_t room, int32_t* length, int32_t width, int32_t height) {
        int32_t w = 0, h = 0;
        // Width and height are read as 32-bit integers at bytes 12 and 16 of the stream, which
        // must therefore hold at least 20 bytes. Copying bytes avoids reading integers through a
        // pointer to doubles.
        std::memcpy(&w, reinterpret_cast<const uint8_t*>(stream) + 12, 4);
        std::memcpy(&h, reinterpret_cast<const uint8_t*>(stream) + 16, 4);
        // The source rectangle is the whole picture, from 0, 0 to its own width and height. A
        // bitmap stored top-down has a negative height, so -480 is passed as 480; width and height
        // as given by the caller are the target size.
        return bcRedrawImage24(stream, room, length, 0, 0, w, h < 0 ? -h : h, width, height);
    });
    KV_BIND(api, textureName, bcTexNameAt);
    // The image paste shows its picture in plain mode.
    KV_BIND(api, textureDialog, [](double* element, int32_t words, const char*, int32_t* answer) {
        return BCZIOP(0, element, words, answer);
    });
    KV_BIND(api, storeTexture, [](const char* name, const double* element, int32_t words, const char*) {
        return bcStoreTexture(name, element, words);
    });
    KV_BIND(api, streamReferences, [](const double* stream, int32_t length, int32_t* ids, int32_t room, int32_t* n) {
        *n = 0;
        return bcStreamTextureIds(reinterpret_cast<const int64_t*>(stream), length, ids, room, n);
    });
    KV_BIND(api, bcmget, bcmget);
    KV_BIND(api, bctkln, bctkln);
    KV_BIND(api, bcMarkTextureUsed, bcTexListRequest);
    KV_BIND(api, bcLoadTexture, [](int32_t, int32_t number, uint32_t* object) { *object = bcTexObject(number); });
    KV_BIND(api, bcTexMapCoords, bcTexMapCoords);
    KV_BIND(api, bcTexMapCoordsB, bcTexMapCoordsB);
    KV_BIND(api, bctkch, bctkch);
    KV_BIND(api, bcTexTilesByRef, bcTexTilesByRef);
    KV_BIND(api, bctdel, bctdel);
    KV_BIND(api, bcGetTexImage, [](int32_t texture, double* buffer, int32_t capacity, int32_t* words) {
        return bcGetTexImage(1, texture, buffer, capacity, words);
    });
    KV_BIND(api, bcTexImageWords, [](int32_t texture) {
        // The same query as in bcTextureImageSize, but the answer stays in 8-byte words. A caller
        // that allocates bytes from this number would get an eighth of the room.
        int32_t words = 0;
        bcTexImageSize(1, texture, &words);
        return words;
    });
    KV_BIND(api, bcFillPatternList, bcStippleList);
    KV_BIND(api, bcMarkSymbolList, bcMarkerList);
    KV_BIND(api, bcGetStipple, [](int32_t pattern, uint8_t* bits) {
        // The pattern is 32 words, so the caller's buffer must have room for 128 bytes; no size is
        // passed to check it. Any failure is reported as 1 and leaves the buffer untouched,
        // because the copy comes after the test.
        int32_t words[32];
        if (bcGetStipple(pattern, words) != 0) return int32_t{1};
        std::memcpy(bits, words, sizeof words);
        return int32_t{0};
    });
    // The docked panels, the material page and the material change.
    KV_BIND(api, bcPanelDispatch, bcPanelDispatch);
    KV_BIND(api, materialCommand, [](int32_t number, int32_t, int32_t) { bcPanelGroup(number); });
    KV_BIND(api, BCZCHG, BCZCHG);
    KV_BIND(api, bcOpenMaterialPanel, bcOpenMaterialPanel);
    KV_BIND(api, bcCloseMaterialPanel, bcCloseMaterialPanel);
    KV_BIND(api, bcSetPanelMode, bcSetPanelMode);
    KV_BIND(api, bcRefreshPanels, bcRefreshPanels);
    KV_BIND(api, bcResetPanelDisplay, bcResetPanelDisplay);
    KV_BIND(api, bcSetReflectMode, bcSetDeferredApply);
    KV_BIND(api, bcApplyButtonState, bcApplyButtonState);
    KV_BIND(api, bcShowLayerAttrs, bcShowLayerAttrs);
    // A refresh is the same call as bcSetTexName1 and bcSetTexName2, made with a null stream and a
    // length of 0. The first argument picks the panel.
    KV_BIND(api, bcRefreshPanel1, [] { bcShowSetInPanels(1, nullptr, 0); });
    KV_BIND(api, bcRefreshPanel2, [] { bcShowSetInPanels(2, nullptr, 0); });
    KV_BIND(api, bcSetTexName1, [](const int32_t* stream, int32_t words) { bcShowSetInPanels(1, stream, words); });
    KV_BIND(api, bcSetTexName2, [](const int32_t* stream, int32_t words) { bcShowSetInPanels(2, stream, words); });
    KV_BIND(api, bcMaterialTarget, bcMaterialTarget);
    KV_BIND(api, bcMaterialChanged, bcMaterialChanged);
    KV_BIND(api, bcSetPanelMaterial,
            [](const int32_t* record, int32_t length) { bcShowSetInPanels(1, record, length); });
    KV_BIND(api, bcTexParamSel, bcGetTexParams);
    KV_BIND(api, MaterialPanelFileSel, materialFileChoice);
    // The hatch pattern table read at start-up.
    KV_BIND(api, HatchPatternTable, apHatchTableCurrent);
    // The current table is asked for on each call and not kept from start-up, because reading a
    // table file or compiling a source can put another one in its place later.
    KV_BIND(api, bcHatchPatternLines, [](int32_t number, double* out, int32_t capacity, int32_t* count) {
        return apHatchTableLines(apHatchTableCurrent(), number, out, capacity, count);
    });
    // The light sources of the drawing in slot 1.
    KV_BIND(api, bcInitLights, cjSetupLights);
    KV_BIND(api, cjeditTwin, cjeditTwin);
    KV_BIND(api, lightCount, [] { return lightTable().count; });
    KV_BIND(api, lightEntry, [](int32_t i, int32_t* record, int32_t* state, int32_t* glPlusOne) {
        // The outputs are cleared before the index is tested, so a failed call leaves three zeros.
        // The last output is the GL light number plus one, as stored in the table.
        const LightTable& t = lightTable();
        *record = *state = *glPlusOne = 0;
        if (i < 0 || i >= t.count) return kv::fail(1);
        // The member record: its relation 5 leads the readers to the figure.
        *record = lightMemberOf(t.figures[i]);
        *state = t.states[i];
        *glPlusOne = t.glNumbers[i];
        // The explicit type matters: a lambda with several returns needs them all to agree, and
        // the other one is the result of kv::fail.
        return int32_t{0};
    });
    KV_BIND(api, lightPlacement, [](int32_t i, LightPlacement* light) {
        const LightTable& t = lightTable();
        // Unlike lightEntry, a bad index leaves the caller's structure as it was, so the result
        // must be tested before the fields are used.
        if (i < 0 || i >= t.count) return kv::fail(1);
        light->state = t.states[i];
        light->kind = t.kinds[i];
        std::memcpy(light->position, t.positions[i], sizeof light->position);
        std::memcpy(light->direction, t.directions[i], sizeof light->direction);
        light->glPlusOne = t.glNumbers[i];
        return int32_t{0};
    });
    KV_BIND(api, decodeLight,
            [](int32_t i, const double* words, int32_t n, const double* position, const double* second) {
                // Writes into the shared table itself, so lightEntry, lightPlacement and
                // configureGlLight see the change at once. Each of the three inputs may be null,
                // and its part of the entry is then kept.
                LightTable& t = lightTable();
                if (i < 0 || i >= t.count) return;
                // Word 23 is the last one needed, hence at least 24 words. It packs two integers,
                // the kind in the low half and the state in the high half.
                if (words && n > 23) {
                    t.kinds[i] = kv::db::lowInt(&words[23]);
                    t.states[i] = kv::db::highInt(&words[23]);
                }
                if (position) std::memcpy(t.positions[i], position, sizeof t.positions[i]);
                if (second) std::memcpy(t.directions[i], second, sizeof t.directions[i]);
            });
    // Its member record, as for every light: the readers follow relation 5.
    KV_BIND(api, ambientLight, [] { return lightMemberOf(lightTable().ambientFigure); });
    KV_BIND(api, decodeAmbient, [](const double* words, int32_t n) {
        if (!words || n < 4) return;
        // Kept in the table as well as applied, because setAmbientModel later prefers this copy to
        // the words it is handed.
        std::memcpy(lightTable().ambient, words, sizeof lightTable().ambient);
        cjApplyGlLight(-1, words);
    });
    // The views' set-up hands a placeholder ambient and the lights with their
    // state word cleared: the drawing's own ambient light and the table's
    // states are what the views show, in the context being set up too.
    KV_BIND(api, setAmbientModel, [](const double* words, int32_t n) {
        const LightTable& t = lightTable();
        // This must come before the null and length test: the length is set to 4 along with the
        // pointer, so the drawing's ambient light is applied even when the caller passes nothing.
        // Without an ambient figure, or with a header code other than 112, the caller's words
        // stand.
        if (t.ambientFigure > 0 && kv::db::headerCode16(t.ambient) == 112) words = t.ambient, n = 4;
        if (!words || n < 4) return;
        // The direct GL call is made only when a context is current, while cjApplyGlLight is
        // called either way. The number -1 stands for the ambient light in both.
        if (kvui::wglGetCurrentContext() != nullptr) ajwSetLight(-1, words);
        cjApplyGlLight(-1, words);
    });
    KV_BIND(api, configureGlLight, [](int32_t number, const double* words, int32_t n) {
        // 24 words are required because word 23 carries the state that may be changed below.
        // Lights are numbered from 0 here, so kGlLights itself is already out of range.
        if (!words || n < 24 || number < 0 || number >= kGlLights) return;
        double light[kLightRoom];
        const int32_t count = std::min(n, kLightRoom);
        std::memcpy(light, words, sizeof(double) * static_cast<size_t>(count));
        const LightTable& t = lightTable();
        // The table holds GL numbers plus one, so light 2 matches an entry with 3. Only the high
        // half of word 23 is set, which keeps the kind in the low half. An entry that is not in
        // state 1 changes nothing, leaving the caller's state word.
        for (int32_t i = 0; i < t.count; ++i)
            if (t.glNumbers[i] == number + 1 && t.states[i] == 1) kv::db::setHighInt(&light[23], 1);
        if (kvui::wglGetCurrentContext() != nullptr) ajwSetLight(number, light);
        cjApplyGlLight(number, light);
    });
    // A copy: the registration writes the state it could give back into the
    // element, and the caller's record is its own. A record whose header
    // claims more words than it holds is refused.
    KV_BIND(api, cjRegisterLight, [](int32_t number, const double* record, int32_t words) {
        // The header's count leaves out the header word itself, hence the plus one: a record of 30
        // words may claim 29, but a claim of 30 makes 31 and is refused.
        if (!record || words < 24 || words > kLightRoom || kv::db::headerCount(record) + 1 > words) return;
        // The registration is given no length, so the words past the caller's record are zeroed
        // for it to read as empty.
        double light[kLightRoom] = {};
        std::memcpy(light, record, sizeof(double) * static_cast<size_t>(words));
        cjRegisterLight(number, light);
    });
    // The line-type samples: the pictures, and the layer table's cells.
    KV_BIND(api, m_bczcrtlineimg, m_bczcrtlineimg);
    KV_BIND(api, bcjlimg,
            [](const int32_t* rgb, int32_t lineType, int32_t width, int32_t height, const int32_t* background,
               void* dib, int32_t room) {
                if (!rgb || !dib || room < 1) return int32_t{1};
                const float colour[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
                float ground[3] = {};
                if (background)
                    for (int k = 0; k < 3; ++k) ground[k] = background[k] / 255.0f;
                // The room is in bytes and the image in 8-byte words. Two words are added, one for
                // the leading word that is dropped later and one for the remainder lost in the
                // division: a room of 1000 gives 125 + 2 = 127.
                std::vector<double> image(static_cast<size_t>(room) / 8 + 2);
                int32_t count = 0;
                // This is the overload taking float colours, not a call back into the binding. A
                // count below 2 means no picture follows the leading word. The size is compared in
                // 64 bits: with a room of 1000, a count of 126 just fits and 127, needing 1008
                // bytes, is refused.
                if (bcjlimg(colour, lineType, 1.0f, background ? ground : nullptr, width, height, image.data(),
                            static_cast<int32_t>(image.size()), &count) != 0 ||
                    count < 2 || int64_t{count - 1} * 8 > room)
                    return int32_t{1};
                // Skips the leading word, so the caller receives the bitmap alone.
                std::memcpy(dib, image.data() + 1, static_cast<size_t>(count - 1) * 8);
                return int32_t{0};
            });
    // The texture browser and the registration window.
    KV_BIND(api, bcTexBrowserRefresh, bcTexBrowserRefresh);
    KV_BIND(api, bcOpenTexList, bcOpenTexBrowser);
    KV_BIND(api, bcCloseTexList, bcCloseTexBrowser);
    KV_BIND(api, BCZBDP, [] { BCZBDP(); });
    KV_BIND(api, BCZBPT, [](int32_t window, int32_t event, int32_t mode, int32_t* picked) {
        // The browser is offered room for one entry, and its contents are dropped: the caller
        // learns only the count, and only in mode 1. The window and event are passed as local
        // copies, so changes made to them do not reach the caller.
        int32_t buffer[2] = {}, count = 0;
        // Another window's event is not the browser's to take.
        if (window == 244) BCZBPT(mode, &window, &event, buffer, 1, &count);
        *picked = mode == 1 ? count : 0;
        int32_t open = 0;
        // Asked after the event has been handled, since handling it may close the window. The
        // result tells whether the browser is still open, not whether the event was taken.
        bxWindowOpenState(244, &open);
        return open != 0 ? int32_t{1} : int32_t{0};
    });
    // Events that arrive through the panel handler run the browser in mode 0, with the caller's
    // own buffer and capacity, unlike the BCZBPT slot, which lets its caller choose the mode.
    setPanelHandler(244, [](int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count) {
        return BCZBPT(0, window, event, buffer, capacity, count);
    });
    setPanelHandler(243, BCZAPT);
    setPanelHandler(55, bclighinp);
    setPanelHandler(246, BCZTPT);
    KV_BIND(api, TexBrowserListSel, TexBrowserListSel);
    KV_BIND(api, apRecUHat, apRecUHat);
    KV_BIND(api, apDelUHat, apDelUHat);
    KV_BIND(api, apParamPanel, apParamTablePanel);
    KV_BIND(api, apParamTableEvent, apParamTableEvent);
    ::kv::lateTable<MaterialsApi>().install(&api);

    // The shell's services are read, changed in one entry and set back, so the entries other
    // subsystems have put there survive.
    ShellServices shell = shellServices();
    KV_BIND(shell, apInitHatches, APINITHP);
    setShellServices(&shell);
    // Registered after the install because materialsTool reaches its commands through the
    // installed table, not through this local copy.
    for (const int32_t sub : {109, 111}) kv::shell::registerTool(sub, materialsTool);
}

}  // namespace kv::materials

// Gives the undo code direct addresses of live state by block number, 9 to 12, and null for any
// other number. These are not copies: writing through a returned pointer changes the light table
// or the hatch selection itself.
void* bcUndoStateBlock(int32_t n)
{
    using kv::materials::lightTable;
    // Blocks 9 and 10 belong to the same table: the address of its capacity field, then the figure
    // numbers themselves, which lightEntry indexes by light.
    if (n == 9) return &lightTable().capacity;
    if (n == 10) return lightTable().figures;
    if (n == 11) return &HatchPanelState.userHatchId;
    if (n == 12) return &UserHatchList.selected;
    return nullptr;
}
