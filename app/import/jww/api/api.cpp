// The table of JWC, JWW and MPX import: its neutral defaults and its registration.
#include "jww/api.h"

KV_PROVIDER_API_DEFINE(JwwApi, 45, KV_JWW_API);

int32_t kv::jww::absent::jwcStartOptions[4] = {1, 0, 0, 0};
int32_t kv::jww::absent::jwwStartOptions[9] = {1, 0, 0, 0, 0, 2, 2, 0, 0};
