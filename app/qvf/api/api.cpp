// The table of exchange format import and export: its neutral defaults and its registration.
#include "qvf/api.h"

KV_PROVIDER_API_DEFINE(QvfApi, 42, KV_QVF_API);
