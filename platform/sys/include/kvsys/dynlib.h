// Outside libraries by name, from the program folder only.
//
// A Windows-style name such as "hlwue.dll" names the file "libhlwue.so" or
// "hlwue.so" (tried in that order, each also found case-insensitively) in the
// library folder, which is programFolder() unless a test has set another.
// The library is opened by its absolute path, never through the loader's
// search path, so a stray copy elsewhere on the system is never picked up.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "kvsys/api.h"

namespace kvsys {

// The absolute paths tried for a library name, in order. Empty for a name
// that is empty or holds a folder separator.
KVSYS_API std::vector<std::string> libraryCandidates(std::string_view name);
// Opens the library (or finds it already open). nullptr when no candidate loads.
KVSYS_API void* loadLibrary(std::string_view name);
// The library only when it is already loaded in the process; it is not loaded here.
KVSYS_API void* loadedLibrary(std::string_view name);
// The address of an exported symbol, or nullptr.
KVSYS_API void* librarySymbol(void* library, const char* symbol);
// Drops one reference taken by loadLibrary or loadedLibrary.
KVSYS_API void unloadLibrary(void* library);
// Tests: the folder libraries are taken from (empty: the program folder).
// Returns the previous setting.
KVSYS_API std::string setLibraryFolder(std::string folder);

}  // namespace kvsys
