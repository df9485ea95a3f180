// The registry of library resets (see libreset.h).
#include "hlwaz/libreset.h"

#include <algorithm>
#include <mutex>

namespace kv {
namespace {

struct Entry {
    std::string library;
    int layer = 0;
    LibraryReset reset = nullptr;
};

struct Registry {
    std::mutex lock;
    std::vector<Entry> entries;  // highest layer first, then by name
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

void registerLibraryReset(const char* library, int layer, LibraryReset reset)
{
    if (!library || !reset) return;
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::erase_if(r.entries, [&](const Entry& e) { return e.library == library; });
    r.entries.push_back({library, layer, reset});
    std::sort(r.entries.begin(), r.entries.end(), [](const Entry& a, const Entry& b) {
        return a.layer != b.layer ? a.layer > b.layer : a.library < b.library;
    });
}

void resetLibraries() { resetLibrariesExcept({}); }

void resetLibrariesExcept(const std::vector<std::string>& kept)
{
    std::vector<Entry> entries;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> hold(r.lock);
        entries = r.entries;
    }
    for (const Entry& e : entries)
        if (std::find(kept.begin(), kept.end(), e.library) == kept.end()) e.reset();
}

std::vector<std::string> registeredLibraries()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    std::vector<std::string> names;
    for (const Entry& e : r.entries) names.push_back(e.library);
    return names;
}

}  // namespace kv
