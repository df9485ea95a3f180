// Library lookup by absolute path.
//
// Invariants
//  - dlopen is only ever given an absolute path inside the library folder.
#include "kvsys/dynlib.h"

#include <dlfcn.h>
#include <strings.h>

#include <mutex>
#include <utility>

#include "kvsys/path.h"

namespace kvsys {
namespace {

std::mutex& folderMutex() {
    static std::mutex m;
    return m;
}
std::string& folderOverride() {
    static std::string folder;
    return folder;
}
// An empty override stands for the program's own folder. The result is a copy, so it stays valid
// when setLibraryFolder runs later.
std::string libraryFolder() {
    std::lock_guard lock(folderMutex());
    return folderOverride().empty() ? programFolder() : folderOverride();
}

// Drops a ".dll" ending in any letter case, so "Foo.DLL" gives "Foo"; a name that is just ".dll"
// is kept whole.
std::string_view baseName(std::string_view name) {
    constexpr std::string_view kDll = ".dll";
    if (name.size() > kDll.size() &&
        ::strncasecmp(name.data() + name.size() - kDll.size(), kDll.data(), kDll.size()) == 0)
        name.remove_suffix(kDll.size());
    return name;
}

// Tries the candidates in order and returns the first handle; null when none opens or the name has
// no candidates.
template <typename Open>
void* openFirst(std::string_view name, Open open) {
    for (const std::string& path : libraryCandidates(name)) {
        const std::string found = findCaseInsensitive(path);
        if (void* handle = open(found.c_str())) return handle;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> libraryCandidates(std::string_view name) {
    // A separator could lead out of the library folder, so such a name gets no candidates.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos) return {};
    const std::string base = nativePath(baseName(name));
    if (base.empty() || base == "." || base == "..") return {};
    const std::string folder = libraryFolder();
    // For "kv.dll" these are "libkv.so" and then "kv.so" in the library folder.
    return {folder + "/lib" + base + ".so", folder + "/" + base + ".so"};
}

void* loadLibrary(std::string_view name) {
    return openFirst(name, [](const char* path) { return ::dlopen(path, RTLD_NOW | RTLD_LOCAL); });
}

// RTLD_NOLOAD yields a handle only if the library is already in the process. That handle counts as
// a reference too, so it needs its own unloadLibrary.
void* loadedLibrary(std::string_view name) {
    return openFirst(name, [](const char* path) { return ::dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD); });
}

void* librarySymbol(void* library, const char* symbol) {
    if (!library || !symbol) return nullptr;
    return ::dlsym(library, symbol);
}

void unloadLibrary(void* library) {
    if (library) ::dlclose(library);
}

std::string setLibraryFolder(std::string folder) {
    std::lock_guard lock(folderMutex());
    return std::exchange(folderOverride(), std::move(folder));
}

}  // namespace kvsys
