// Fuzz entry point: a parts-database file as it comes from disk, opened in
// slot 1 read only and its directory walked: the classes of the directory
// record, each class made the open item, its parts listed and named, and
// the names looked up again through the class index and the open class's
// own index. Then the slot is closed with CANCEL. Nothing here may end the
// process: a damaged file gives a status at the open or at a look-up.
//
// Input: the file's bytes.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dbkernel_support.h"
#include "hlwa4/database.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/config.h"

namespace {

const std::string& folder()
{
    static const std::string dir = [] {
        std::string d = fuzzsupport::scratchFolder("kvfuzz-parts-XXXXXX");
        const std::string temp = d + "/TMP/";
        if (std::system(("mkdir -p '" + temp + "'").c_str()) != 0) abort();
        m_adinit();
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        return d;
    }();
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size > 0 && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
}

void walkClass(int32_t cls)
{
    if (abOpenLibraryItemInSlot(cls, 1) != 0) return;
    std::vector<int32_t> parts(64);
    int32_t n = 0, cursor = 0, rounds = 0;
    do {
        abListLibraryMembers(cls, parts.data(), 64, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            char name[300];
            int32_t length = 0;
            if (abGetLibraryItemName(parts[size_t(i)], name, 300, &length) != 0) continue;
            int32_t id = 0;
            abFindLibraryName(name, length, &id);
        }
    } while (cursor != 0 && ++rounds < 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::quietDebugOutput();
    if (size > (1u << 20)) return 0;
    const std::string path = folder() + "/PARTS.klv3";
    writeFile(path, data, size);
    m_a2sdbver(1);
    azerr = 0;
    if (abOpenDbSlot(1, path.data(), static_cast<int32_t>(path.size()), 1) != 0) return 0;
    abSetDbSlot(1);
    const PartsDirCache* c = kv::parts::dirCache(2, 1);
    std::vector<int32_t> classes(64);
    int32_t n = 0, cursor = 0, rounds = 0;
    do {
        abListLibraryMembers(c->directory, classes.data(), 64, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t cls = classes[size_t(i)];
            char name[300];
            int32_t length = 0;
            if (abGetLibraryItemName(cls, name, 300, &length) == 0) {
                int32_t found = 0;
                abFindClassIn(2, 1, name, length, &found);
            }
            walkClass(cls);
        }
    } while (cursor != 0 && ++rounds < 100);
    for (const char* name : {"図面枠", "家具", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) {
        int32_t id = 0;
        abFindClassIn(2, 1, name, -1, &id);
        abFindLibraryName(name, -1, &id);
    }
    abCloseDbSlot(1, "CANCEL");
    return 0;
}
