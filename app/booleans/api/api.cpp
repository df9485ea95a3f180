// The table of solid Boolean operations and its neutral defaults.
#include "booleans/api.h"

KV_PROVIDER_API_DEFINE(BooleansApi, 37, KV_BOOLEANS_API);
