// The table of the parts library: its neutral defaults and its registration.
#include "parts/api.h"

KV_PROVIDER_API_DEFINE(PartsApi, 33, KV_PARTS_API);
