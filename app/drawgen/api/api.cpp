// The table of drawing generation, hidden surfaces and shadows: its defaults and its registration.
#include "drawgen/api.h"

KV_PROVIDER_API_DEFINE(DrawGenApi, 40, KV_DRAWGEN_API);
