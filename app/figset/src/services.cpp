// The figure settings' late-bound table and its neutral defaults.
#include "figset/services.h"

#include "figset/hatching.h"
#include "figset/settings.h"
#include "materials/api.h"

#include <cstddef>

namespace {

ParamTableRecord settingsParamTable()
{
    // The record points at the settings' own arrays, so a value stored through it lands in
    // ParamValuesD or ParamValuesI at once. The count of 50 limits keys to 0-49.
    static int32_t types[50] = {};
    return ParamTableRecord{50, ParamValuesD, ParamValuesI, ParamKeyStates, types};
}

// Key 0 tells appch1 that nothing was changed, so with this default its loop ends in the first
// round; the event stays as it came.
void noParamChange(int32_t, int32_t*, int32_t* key, int32_t* more)
{
    *key = 0;
    *more = 0;
}

FigSetServices makeDefaults()
{
    FigSetServices d{};
    d.ParamTable = settingsParamTable;
    d.APPMNT = noParamChange;
    return d;
}

#define KV_FIGSET_ENTRIES(X) \
    X(ParamTable, 26)        \
    X(APPMNT, 26)
}  // namespace

KV_LATE_TABLE(FigSetServices, 24, KV_FIGSET_ENTRIES, makeDefaults());

extern "C" KV_EXPORT void apSetFigSetServices(const FigSetServices* services)
{
    kv::lateTable<FigSetServices>().install(services);
}

extern "C" KV_EXPORT const FigSetServices* apGetFigSetServices(void) { return &kv::lateTable<FigSetServices>().get(); }

extern "C" KV_EXPORT const HatchPatternTable* apHatchPatterns(void)
{
    // The materials entry wins when it is set; the current hatch table is the fallback.
    if (const auto table = kv::materials::api().HatchPatternTable) return table();
    return apHatchTableCurrent();
}

extern "C" KV_EXPORT int32_t apHatchPatternLines(int32_t number, double* out, int32_t capacity, int32_t* count)
{
    if (const auto lines = kv::materials::api().bcHatchPatternLines) return lines(number, out, capacity, count);
    return apHatchTableLines(apHatchTableCurrent(), number, out, capacity, count);
}
