// What dimension and pipe figures (subsystem 38) offers its callers. No caller reaches
// it yet, so it has no table: ImportFigApi, in the form of hlwaz/providerapi.h, is
// made here with its first entry, and defined in api/api.cpp.
#pragma once
