// The bridge to the outside archiver library. It is looked up in the
// program folder only; on a system without it every call reports -10.

#include <unistd.h>

#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"
#include "kvsys/dynlib.h"

namespace {

using GetRunning = int (*)();
using Run = int (*)(void* window, const char* command, char* output, unsigned long size);

struct Archiver {
    GetRunning getRunning = nullptr;
    Run run = nullptr;
};

// Loaded on first use and kept; a failed look-up is tried again next time.
const Archiver* archiver() {
    static Archiver a;
    if (a.getRunning && a.run) return &a;
    void* library = kvsys::loadLibrary("UNLHA32.DLL");
    if (!library) return nullptr;
    a.getRunning = reinterpret_cast<GetRunning>(kvsys::librarySymbol(library, "UnlhaGetRunning"));
    a.run = reinterpret_cast<Run>(kvsys::librarySymbol(library, "Unlha"));
    if (a.getRunning && a.run) return &a;
    a = {};
    kvsys::unloadLibrary(library);
    return nullptr;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t m_aiunlha(void* window, const char* command) {
    const Archiver* a = archiver();
    if (!a) return kv::fail(-10);
    while (a->getRunning() != 0) ::usleep(1000);
    char output[1000];
    return a->run(window, command, output, sizeof output);
}

KV_END_C
