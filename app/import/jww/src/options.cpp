// The JWW import's options: their store and start values.
#include "jww/options.h"

#include <cstring>

namespace {

constexpr JwwOptions kStart = {1, 0, 0, 0, 0, 2, {2, 0, 0}};
JwwOptions gOptions = kStart;

}  // namespace

JwwOptions* bjwOptionValues(void) { return &gOptions; }

int32_t* bjwOptionArray(void) { return &gOptions.conversion25d; }

void bjwOptionsReset(void) { gOptions = kStart; }
