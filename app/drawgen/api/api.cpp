// The table of drawing generation, hidden surfaces and shadows: its neutral defaults and its registration.
#include "drawgen/api.h"

#include "hlwaz/libreset.h"
#include "hlwaz/status.h"

namespace kv::drawgen::absent {
namespace {

// The shadow offset while the shadow pass keeps none of its own.
constexpr double kShadowOffset = 5.0;
double offset = kShadowOffset;

double shadowOffset() { return offset; }
void setShadowOffset(double value) { offset = value; }

// A fresh start (kvtest::resetAll) puts the starting value back.
void resetOffset() { offset = kShadowOffset; }
const ::kv::LibraryResetRegistration kOffsetReset("drawgen_api offset", 0, &resetOffset);

}  // namespace
}  // namespace kv::drawgen::absent

KV_PROVIDER_API_DEFINE(DrawGenApi, 40, KV_DRAWGEN_API);
