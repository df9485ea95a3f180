// The SXF import state and the library's error log.
#include "sxf/state.h"

#include <cstring>

#include "hlwaz/libreset.h"
#include "hlwaz/log.h"
#include "sfc/sxflib.h"
#include "sxf/options.h"

namespace kv::sxf {

namespace {

SxfImportState g_state;

void resetState()
{
    g_state = SxfImportState{};
    bkiOptionsReset();
}

}  // namespace

SxfImportState& bkiState() { return g_state; }

int32_t bkiStateReset(const char* path, double lengthTolerance, int32_t workDatabase)
{
    // Every field returns to its default before the two arguments are set, so stage codes and part
    // classes of an earlier run cannot reach this one.
    g_state = SxfImportState{};
    g_state.lengthTolerance = lengthTolerance;
    g_state.workDatabase = workDatabase;
    if (!path) return 0;
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    // The later of the two separators wins: "a/b\c.sfc" gives the folder "a/b\", with the
    // separator kept so that a file name can be appended directly.
    if (!slash || (back && back > slash)) slash = back;
    if (!slash) return 0;
    const size_t length = static_cast<size_t>(slash - path) + 1;
    if (length >= sizeof g_state.folder) return 1;
    std::memcpy(g_state.folder, path, length);
    g_state.folder[length] = '\0';
    return 0;
}

void SXF_Error()
{
    char ignored[257] = {};
    char text[257] = {};
    int number = 0;
    SXFPopMsg(ignored, &number, text);
    m_azLogOutLong("SXF_Error", number);
    m_azLogOut(text);
}

int32_t bkiNextFeature(char* kind, void** feature, int32_t* end)
{
    const int32_t f = SXFread_next_feature(kind, feature, end);
    // A zero status that still hands out a record counts as a failure too; the record stays with
    // the caller to delete.
    if (f < 0 || (f == 0 && *feature)) {
        bkiState().codes.FeatureFailureCode = 44;
        SXF_Error();
    }
    return f;
}

}  // namespace kv::sxf

KV_LIBRARY_RESET(kvsxf, 2, kv::sxf::resetState)
