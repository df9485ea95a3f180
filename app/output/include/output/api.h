// What print, PDF, video and image output (subsystem 41) offers its callers. No caller reaches
// it yet, so it has no table: OutputApi, in the form of hlwaz/providerapi.h, is
// made here with its first entry, and defined in api/api.cpp.
#pragma once
