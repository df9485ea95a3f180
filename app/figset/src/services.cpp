// The figure settings' late-bound table and its neutral defaults.
#include "figset/services.h"

#include "figset/hatching.h"
#include "figset/settings.h"

#include <cstddef>

namespace {

int32_t notMeasurable(const double*, double*) { return 1; }

const char* startFace()
{
    // A NUL-padded 64-byte field, as the text display keeps it.
    static const char face[64] = "ＭＳ ゴシック";
    return face;
}

int32_t nothingToConvert(const double*, int32_t, double*, int32_t, int32_t* written)
{
    if (written) *written = 0;
    return -1;
}

void black(float* rgb) { rgb[0] = rgb[1] = rgb[2] = 0.0f; }

int32_t noColourDialog(int32_t, int32_t, int32_t, int32_t) { return 1; }

int32_t inputEnded(int32_t* window, int32_t* event)
{
    *window = 0;
    *event = 999;
    return 0;
}

const HatchPatternTable* startTable() { return apHatchTableCurrent(); }

int32_t startTableLines(int32_t number, double* out, int32_t capacity, int32_t* count)
{
    return apHatchTableLines(apHatchTableCurrent(), number, out, capacity, count);
}

int32_t noPicture(const double*, int32_t, int32_t, int32_t, double*, int32_t, int32_t* info)
{
    if (info) *info = 0;
    return 1;
}

int32_t slotRefused(int32_t) { return 1; }

int32_t noClass(const char*, int32_t, int32_t, int32_t* id)
{
    *id = 0;
    return 0;
}

void noMembers(int32_t, int32_t*, int32_t, int32_t* count, int32_t) { *count = 0; }

int32_t noName(int32_t, char*, int32_t, int32_t* length)
{
    *length = 0;
    return 1;
}

int32_t noPreview(int32_t, int32_t, int32_t* width, int32_t* height, double*, int32_t, int32_t* flag)
{
    *width = *height = 0;
    if (flag) *flag = 0;
    return 1;
}

int32_t emptySet(double*, int32_t, int32_t* words)
{
    *words = 0;
    return 0;
}

int32_t notPresent(int32_t) { return 0; }

void noTexParams(int32_t* first, int32_t* second) { *first = *second = -1; }

int32_t noSelection() { return -1; }

const LineTypeListsRecord* emptyLineTypes()
{
    static const LineTypeListsRecord lists{};
    return &lists;
}

ParamTableRecord settingsParamTable()
{
    static int32_t types[50] = {};
    return ParamTableRecord{50, ParamValuesD, ParamValuesI, ParamKeyStates, types};
}

void noParamChange(int32_t, int32_t*, int32_t* key, int32_t* more)
{
    *key = 0;
    *more = 0;
}

int32_t renderModeZero() { return 0; }
void renderModeKept(int32_t) {}
int32_t noLineImages() { return 1; }

FigSetServices makeDefaults()
{
    FigSetServices d{};
    d.agmojnR = notMeasurable;
    d.TextDefaultFace = startFace;
    d.aoConvert = nothingToConvert;
    d.bcGetElemColor = black;
    d.bcColorCreate = noColourDialog;
    d.aqPoint = inputEnded;
    d.HatchPatternTable = startTable;
    d.bcHatchPatternLines = startTableLines;
    d.bchtimg = noPicture;
    d.abSelectDbSlot = slotRefused;
    d.abFindInList = noClass;
    d.abGetOwnerSet = noMembers;
    d.abGetItemName = noName;
    d.abgimg = noPreview;
    d.bcAttrListBase = emptySet;
    d.bcAttrListMode1 = emptySet;
    d.bcAttrPresent = notPresent;
    d.bcTexParamSel = noTexParams;
    d.MaterialPanelFileSel = noSelection;
    d.TexBrowserListSel = noSelection;
    d.LineTypeLists = emptyLineTypes;
    d.ParamTable = settingsParamTable;
    d.APPMNT = noParamChange;
    d.ajRenderModeGet = renderModeZero;
    d.ajRenderModeSet = renderModeKept;
    d.m_bczcrtlineimg = noLineImages;
    return d;
}

#define KV_FIGSET_ENTRIES(X)                           \
    X(agmojnR, "annotation and text geometry")         \
    X(TextDefaultFace, "annotation and text geometry") \
    X(aoConvert, "model display")                      \
    X(bcGetElemColor, "materials and lights")          \
    X(bcColorCreate, "materials and lights")           \
    X(aqPoint, "point input")                          \
    X(HatchPatternTable, "materials and lights")       \
    X(bcHatchPatternLines, "materials and lights")     \
    X(bchtimg, "materials and lights")                 \
    X(abSelectDbSlot, "parts library")                 \
    X(abFindInList, "parts library")                   \
    X(abGetOwnerSet, "parts library")                  \
    X(abGetItemName, "parts library")                  \
    X(abgimg, "parts library")                         \
    X(bcAttrListBase, "materials and lights")          \
    X(bcAttrListMode1, "materials and lights")         \
    X(bcAttrPresent, "materials and lights")           \
    X(bcTexParamSel, "materials and lights")           \
    X(MaterialPanelFileSel, "materials and lights")    \
    X(TexBrowserListSel, "materials and lights")       \
    X(LineTypeLists, "materials and lights")           \
    X(ParamTable, "edit commands")                     \
    X(APPMNT, "materials and lights")                  \
    X(ajRenderModeGet, "renderer")                     \
    X(ajRenderModeSet, "renderer")                     \
    X(m_bczcrtlineimg, "materials and lights")
KV_LATE_TABLE(FigSetServices, KV_FIGSET_ENTRIES);

const FigSetServices& defaults()
{
    static const FigSetServices d = makeDefaults();
    return d;
}

FigSetServices& installed()
{
    static FigSetServices s = defaults();
    return s;
}

}  // namespace

extern "C" KV_EXPORT void apSetFigSetServices(const FigSetServices* services)
{
    kv::lateInstall(installed(), services, defaults());
}

extern "C" KV_EXPORT const FigSetServices* apGetFigSetServices(void) { return &installed(); }

std::vector<kv::LateEntry> kv::unboundEntries(const FigSetServices& table)
{
    return lateUnbound(table, defaults(), kLateEntries);
}
