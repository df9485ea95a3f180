// The table of SXF, GDSII and PLY import: its neutral defaults and its registration.
#include "sxf/api.h"

KV_PROVIDER_API_DEFINE(SxfApi, 46, KV_SXF_API);
