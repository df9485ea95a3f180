// One reset per library: each library that keeps state between calls names
// one routine that puts all of it back to its start-of-run values, and
// registers it here when it is loaded. Tests reset every library their
// program holds with one call (kvtest/fresh.h), instead of each fixture
// repeating a list of the libraries' own reset routines.
//
// Invariants
//  - A library registers once; registering the same name again replaces its
//    routine, so a library linked into two modules is reset once.
//  - Each library names its layer: the number of library layers below it
//    (the window system 1, the shell at the top). resetLibraries resets the
//    highest layer first, so a library can still reach the ones it uses while
//    it lets go of what it holds (its windows, its records).
#pragma once
#include "hlwaz/export.h"

#ifdef __cplusplus
#include <string>
#include <vector>

namespace kv {

using LibraryReset = void (*)();

KV_EXPORT void registerLibraryReset(const char* library, int layer, LibraryReset reset);
// Every registered library back to its start-of-run state (tests).
KV_EXPORT void resetLibraries();
// The same but for the libraries named in kept, whose state stays as it is
// (the fuzz entries keep the window system they started across inputs).
KV_EXPORT void resetLibrariesExcept(const std::vector<std::string>& kept);
// The names registered, in the order resetLibraries resets them.
KV_EXPORT std::vector<std::string> registeredLibraries();

// Registers a library's reset from a static object of the library.
struct LibraryResetRegistration {
    LibraryResetRegistration(const char* library, int layer, LibraryReset reset)
    {
        registerLibraryReset(library, layer, reset);
    }
};

}  // namespace kv

// A static library's registration is linked in only when something names
// it: KV_LIBRARY_RESET(name, layer, routine) defines the registration and an anchor
// kvLibraryReset_<name> that the library's build names to the linker
// (kv_library_reset in cmake/Kelvane.cmake).
#define KV_LIBRARY_RESET(name, layer, routine)                                                       \
    extern "C" KV_EXPORT void kvLibraryReset_##name() {}                                             \
    namespace {                                                                                      \
    const ::kv::LibraryResetRegistration kLibraryResetRegistration_##name(#name, layer, routine);     \
    }
#endif
