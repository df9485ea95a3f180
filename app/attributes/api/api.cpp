// The table of attributes and memos: its neutral defaults and its registration.
#include "attributes/api.h"

KV_PROVIDER_API_DEFINE(AttributesApi, 43, KV_ATTRIBUTES_API);
