// What solid Boolean operations (subsystem 37) offers its callers. No caller reaches
// it yet, so it has no table: BooleansApi, in the form of hlwaz/providerapi.h, is
// made here with its first entry, and defined in api/api.cpp.
#pragma once
