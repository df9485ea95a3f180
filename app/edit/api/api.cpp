// The table of the edit commands: its neutral defaults and its registration.
#include "edit/api.h"

KV_PROVIDER_API_DEFINE(EditApi, 25, KV_EDIT_API);
