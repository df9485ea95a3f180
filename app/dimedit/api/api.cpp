// The table of dimension editing: its neutral defaults and its registration.
#include "dimedit/api.h"

KV_PROVIDER_API_DEFINE(DimEditApi, 39, KV_DIMEDIT_API);
