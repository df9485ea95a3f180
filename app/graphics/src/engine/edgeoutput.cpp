/*
 * Holds one integer switch, initially 0, shared by its getter and setter.
 */
#include "graphics/edgeoutput.h"

namespace {

int32_t edgeOutput = 0;

}  // namespace

extern "C" {

int32_t agGetEdgeOutputSwitch(void) { return edgeOutput; }
void agSetEdgeOutputSwitch(int32_t value) { edgeOutput = value; }
}
