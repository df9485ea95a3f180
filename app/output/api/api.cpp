// The table of print, PDF, video and image output: its neutral defaults and its registration.
#include "output/api.h"

KV_PROVIDER_API_DEFINE(OutputApi, 41, KV_OUTPUT_API);
