// The import's one state record and its reset.
#include "dxf/state.h"

#include "dxf/sections.h"

#include <cstring>
#include <new>

#include "hlwaz/libreset.h"
#include "hlwaz/textfield.h"
#include "internal.h"
#include "qvf/api.h"

namespace {

DxfImportState gState;
kv::dxf::RunTables* gTables = nullptr;

void resetDxf()
{
    // The version class carries over between imports but not between
    // program starts.
    bdFreeTables();
    gState = DxfImportState{};
    if (gTables) *gTables = kv::dxf::RunTables{};
}

}  // namespace

namespace kv::dxf {

RunTables& runTables()
{
    if (!gTables) gTables = new RunTables();
    return *gTables;
}

int32_t copyCut(char* field, const char* text, int32_t max)
{
    auto n = static_cast<int32_t>(std::strlen(text));
    int32_t cut = n;
    if (n > max) m_aambcut(text, n, max, &cut);
    std::memmove(field, text, static_cast<size_t>(cut));
    field[cut] = '\0';
    return cut;
}

}  // namespace kv::dxf

KV_BEGIN_C

KV_EXPORT DxfImportState* bdImportState(void) { return &gState; }
KV_EXPORT int32_t bdGetWarning(void) { return gState.warnings; }
KV_EXPORT void bdSetWarning(int32_t flag) { gState.warnings = flag; }
KV_EXPORT void bdGetShowDialog(int32_t* flag)
{
    if (flag) *flag = gState.showDialog;
}
KV_EXPORT void bdSetShowDialog(int32_t flag) { gState.showDialog = flag; }
KV_EXPORT DxfImportOptions* bdImportOptions(void) { return &gState.options; }

KV_EXPORT void bdSetOptionMode(int32_t mode)
{
    gState.asPart = 0;
    gState.newPart = 0;
    if (mode != 1) return;
    char className[257] = {}, partName[257] = {};
    int32_t classLength = 0, partLength = 0, record = 0;
    // Without a prepared target the next import reads into the drawing as
    // usual rather than into a part nobody made.
    if (kv::qvf::api().ceImportPartTargetGet(className, &classLength, partName, &partLength, &record) != 0 ||
        record <= 0 || classLength < 0 || classLength > 256 || partLength < 0 || partLength > 256)
        return;
    std::memcpy(gState.partClass, className, sizeof className);
    gState.partClassLength = classLength;
    std::memcpy(gState.partName, partName, sizeof partName);
    gState.partNameLength = partLength;
    gState.asPart = 1;
    gState.newPart = record;
    gState.applyOffset = 0;
}

KV_END_C

KV_LIBRARY_RESET(kvdxf, 12, resetDxf)
