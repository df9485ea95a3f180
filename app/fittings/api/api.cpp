// The table of the parametric fittings: its neutral defaults and its registration.
#include "fittings/api.h"

KV_PROVIDER_API_DEFINE(FittingsApi, 34, KV_FITTINGS_API);
