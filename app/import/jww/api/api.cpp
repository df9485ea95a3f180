// The table of JWC, JWW and MPX import: its neutral defaults and its registration.
#include "jww/api.h"

KV_PROVIDER_API_DEFINE(JwwApi, 45, KV_JWW_API);
