// The figure settings' late-bound table and its neutral defaults.
#include "figset/services.h"

#include "figset/hatching.h"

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
    X(bcHatchPatternLines, "materials and lights")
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
