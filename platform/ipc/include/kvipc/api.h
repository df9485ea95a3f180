// Visibility of the process layer's API: exported from hlwcn, which links it whole.
#pragma once
#define KVIPC_API __attribute__((visibility("default")))
