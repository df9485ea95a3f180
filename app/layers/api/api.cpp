// The table of the layers' answers: its neutral defaults and its registration.
#include "layers/api.h"

KV_PROVIDER_API_DEFINE(LayersApi, 30, KV_LAYERS_API);
