// What the point input (subsystem 23) answers the libraries below it: the
// next event of its driver and the work plane's points of a view window.
// The shell, the menus, the figure settings, the layers, the solids and the
// view reach them through this one table, which the input's start fills.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_INPUT_API(X)                                                                                        \
    X(int32_t, aqPoint, (int32_t * source, int32_t * code, double* point),                                     \
      (point ? point[0] = point[1] = point[2] = 0.0 : 0.0, *code = 999, 2),                                    \
      "the driver's next event (source, code) and its point, without picking or snapping; 0, or the driver's " \
      "status (2 no input, 4 its program cannot be pushed); 2 with the end code 999 and no point when "        \
      "unbound")                                                                                               \
    X(int32_t, aqWorkPlanePoint, (int32_t window, const double* points, int32_t n, double* out), 2,            \
      "n points of the window's view (3 doubles each) brought onto its work plane into out; 0, or 1 where a "  \
      "view ray misses the plane (that point copied); 2 with nothing written when unbound")                    \
    X(void, aqBetweenCommands, (void), 0,                                                                      \
      "what the last command's points left taken off: the projection guide lines of its last point and its "   \
      "axis locks (lamps off); nothing when unbound")

KV_PROVIDER_API(InputApi, KV_INPUT_API);

namespace kv::input {

inline const InputApi& api() { return ::kv::lateTable<InputApi>().get(); }

// The next event without its point for the waits that read only (source,
// code): where the input cannot go on (no input, no program) it gives the
// end code 999 from no window and 0, and *ended says so.
inline int32_t nextEvent(int32_t* source, int32_t* code, bool* ended = nullptr)
{
    double point[3];
    const int32_t r = api().aqPoint(source, code, point);
    if (ended) *ended = r == 2 || r == 4;
    if (r != 2 && r != 4) return r;
    *source = 0;
    *code = 999;
    return 0;
}

}  // namespace kv::input
