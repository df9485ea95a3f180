// The table of DXF import: its neutral defaults and its registration.
#include "dxf/api.h"

KV_PROVIDER_API_DEFINE(DxfApi, 44, KV_DXF_API);

DxfImportOptions kv::dxf::absent::startOptions;
