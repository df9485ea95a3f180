// The switches of the solid and surface generators and the expanders that
// the hidden-line pass sets for its duration and puts back: the solid
// output mode and two hidden-line switches. Each starts at 0 and goes back
// to 0 with the library reset; nothing in the library reads them yet, so
// setting one changes no expansion (README, Limits).
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT int32_t agGetSolidOutputMode(void);
KV_EXPORT void agSetSolidOutputMode(int32_t value);
KV_EXPORT int32_t agGetHlrSwitchA(void);
KV_EXPORT void agSetHlrSwitchA(int32_t value);
KV_EXPORT int32_t agGetHlrSwitchB(void);
KV_EXPORT void agSetHlrSwitchB(int32_t value);

KV_END_C

#ifdef __cplusplus
namespace kv::graphics {

enum class HlrSwitch { SolidOutputMode, A, B };

int32_t hlrSwitchGet(HlrSwitch s);
void hlrSwitchSet(HlrSwitch s, int32_t value);
void resetHlrSwitches();

// Sets a switch for a scope and puts the value it found back at its end.
class HlrSwitchScope {
public:
    HlrSwitchScope(HlrSwitch s, int32_t value) : s_(s), saved_(hlrSwitchGet(s)) { hlrSwitchSet(s, value); }
    ~HlrSwitchScope() { hlrSwitchSet(s_, saved_); }
    HlrSwitchScope(const HlrSwitchScope&) = delete;
    HlrSwitchScope& operator=(const HlrSwitchScope&) = delete;

private:
    HlrSwitch s_;
    int32_t saved_;
};

}  // namespace kv::graphics
#endif
