// What drawing generation, hidden surfaces and shadows (subsystem 40) offers its callers. No caller reaches
// it yet, so it has no table: DrawGenApi, in the form of hlwaz/providerapi.h, is
// made here with its first entry, and defined in api/api.cpp.
#pragma once
