// The table of the element transform editor: its neutral defaults and its registration.
#include "transform/api.h"

KV_PROVIDER_API_DEFINE(TransformApi, 32, KV_TRANSFORM_API);
