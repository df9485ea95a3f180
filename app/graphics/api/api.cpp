// The table of the expansion engine's answers: its neutral defaults and its registration.
#include "graphics/api.h"

KV_PROVIDER_API_DEFINE(GraphicsApi, 16, KV_GRAPHICS_API);
