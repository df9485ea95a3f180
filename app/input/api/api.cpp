// The table of the point input's answers: its neutral defaults and its
// registration.
#include "input/api.h"

KV_PROVIDER_API_DEFINE(InputApi, 23, KV_INPUT_API);
