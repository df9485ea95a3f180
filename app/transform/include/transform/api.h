// What element transform editor (subsystem 32) offers its callers. No caller reaches
// it yet, so it has no table: TransformApi, in the form of hlwaz/providerapi.h, is
// made here with its first entry, and defined in api/api.cpp.
#pragma once
