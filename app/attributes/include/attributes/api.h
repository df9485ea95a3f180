// What attributes and memos (subsystem 43) offers its callers. No caller reaches
// it yet, so it has no table: AttributesApi, in the form of hlwaz/providerapi.h, is
// made here with its first entry, and defined in api/api.cpp.
#pragma once
