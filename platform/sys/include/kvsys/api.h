// Visibility of the system layer's API: exported from hlwaz, which links it whole.
#pragma once
#define KVSYS_API __attribute__((visibility("default")))
