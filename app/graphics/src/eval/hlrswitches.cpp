// The hidden-line pass's switches of the generators and expanders.
#include "graphics/hlrswitches.h"

#include <array>
#include <cstddef>

namespace {
// Holds three integer switches in one array for the whole process, which the C functions read and
// write through hlrSwitchGet and hlrSwitchSet. Each is 0 until set, and resetHlrSwitches puts them
// all back to 0.
std::array<int32_t, 3> switches{};
}  // namespace

namespace kv::graphics {
// The index is not range-checked, so a further HlrSwitch enumerator needs a larger array first.
int32_t hlrSwitchGet(HlrSwitch s) { return switches[static_cast<std::size_t>(s)]; }
void hlrSwitchSet(HlrSwitch s, int32_t value) { switches[static_cast<std::size_t>(s)] = value; }
void resetHlrSwitches() { switches.fill(0); }
}  // namespace kv::graphics

using kv::graphics::HlrSwitch;

extern "C" {

int32_t agGetSolidOutputMode(void) { return kv::graphics::hlrSwitchGet(HlrSwitch::SolidOutputMode); }
void agSetSolidOutputMode(int32_t value) { kv::graphics::hlrSwitchSet(HlrSwitch::SolidOutputMode, value); }
int32_t agGetHlrSwitchA(void) { return kv::graphics::hlrSwitchGet(HlrSwitch::A); }
void agSetHlrSwitchA(int32_t value) { kv::graphics::hlrSwitchSet(HlrSwitch::A, value); }
int32_t agGetHlrSwitchB(void) { return kv::graphics::hlrSwitchGet(HlrSwitch::B); }
void agSetHlrSwitchB(int32_t value) { kv::graphics::hlrSwitchSet(HlrSwitch::B, value); }

}  // extern "C"
