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

#define KV_FIGSET_ENTRIES(X)    \
    X(agmojnR, 27)              \
    X(TextDefaultFace, 27)      \
    X(aoConvert, 21)            \
    X(bcGetElemColor, 35)       \
    X(bcColorCreate, 35)        \
    X(aqPoint, 23)              \
    X(HatchPatternTable, 35)    \
    X(bcHatchPatternLines, 35)  \
    X(bchtimg, 35)              \
    X(bcAttrListBase, 35)       \
    X(bcAttrListMode1, 35)      \
    X(bcAttrPresent, 35)        \
    X(bcTexParamSel, 35)        \
    X(MaterialPanelFileSel, 35) \
    X(TexBrowserListSel, 35)    \
    X(LineTypeLists, 35)        \
    X(ParamTable, 25)           \
    X(APPMNT, 35)               \
    X(ajRenderModeGet, 17)      \
    X(ajRenderModeSet, 17)      \
    X(m_bczcrtlineimg, 35)
}  // namespace

KV_LATE_TABLE(FigSetServices, 24, KV_FIGSET_ENTRIES, makeDefaults());

extern "C" KV_EXPORT void apSetFigSetServices(const FigSetServices* services)
{
    kv::lateTable<FigSetServices>().install(services);
}

extern "C" KV_EXPORT const FigSetServices* apGetFigSetServices(void) { return &kv::lateTable<FigSetServices>().get(); }
