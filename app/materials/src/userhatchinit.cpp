// The hatch pattern table of the program, read once at start-up.
//
// Invariants
//  - After a failure the table is empty, never partly filled.
#include "materials/userhatch.h"

#include "figset/hatching.h"
#include "hlwaz/status.h"
#include "materials/hatchfile.h"
#include "shell/config.h"
#include "shell/driver.h"

namespace {

constexpr int32_t kUnreadable = 10139;

// The path of a system file key, NUL ended; false when the key is missing.
bool keyPath(const char* key, int32_t keyLength, char (&path)[301])
{
    int32_t length = 0;
    if (system_file_path(key, keyLength, path, 300, &length) != 0 || length <= 0) return false;
    path[length] = '\0';
    return true;
}

int32_t load()
{
    char path[301] = {};
    if (!keyPath("HATCHING.DAT", 12, path)) return 1;
    const int32_t saved = azerr;
    const int32_t status = apReadHatchTable(path);
    azerr = saved;
    if (status != 1) return status;
    // No compiled table: its source is compiled and the table written for
    // the next start.
    char source[301] = {};
    if (!keyPath("HATCHING.SRC", 12, source)) return 1;
    if (apifilh(source) != 0) {
        azerr = saved;
        return 3;
    }
    if (apWriteHatchTable(path) != 0) {
        azerr = saved;
        return 4;
    }
    return 0;
}

}  // namespace

extern "C" {

int32_t APINITHP(void)
{
    const int32_t status = load();
    if (status == 0) return 0;
    apHatchTableFree();
    b1Report("APINITHP", kUnreadable, status);
    return status;
}

}  // extern "C"
