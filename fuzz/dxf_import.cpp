// Fuzz entry point: arbitrary bytes as a DXF file, read by the import
// command without its dialogs into a fresh drawing of the layer model, with
// faces merged for inputs of an odd size.
// Every input must end with 0 or a code; after a code the run's group and
// its default layer must be gone again, as the rollback promises.
#include <cstdlib>
#include <string>

#include "drawing_scene.h"
#include "dxf/import.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "tempfile.h"

// The messages of the failures start fontconfig, which keeps its
// configuration for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

// The geometric checks the converters call, bound as the program binds them.
void bindChecks()
{
    FigureServices f = kv::db::figureServices();
    f.outlineArea2d = a6lgs2;
    f.outlineArea3d = a6lgs3;
    f.planeCheck = a8PlChk;
    f.expand = agExpand;
    f.intOption = agGetIntOption;
    kv::db::setFigureServices(&f);
}

bool runLeftTraces()
{
    int32_t group = 0, layer = 0;
    b0ggni(3, "DXF1", -1, &group);
    b0FindLayerByName(3, "DEFAULT", -1, &layer);
    return group > 0 || layer > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = fuzzscene::setUpOnce("/tmp/kvfuzz-dxfimport-XXXXXX");
    (void)once;
    if (size > (1u << 20)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    bindChecks();
    bdFreeTables();
    *bdImportState() = DxfImportState{};
    bdResetShortNames();
    bdImageDefs()->count = 0;
    bdSetShowDialog(0);
    // Odd-sized inputs gather their faces: both paths of the dispatcher.
    bdImportOptions()->mergeFaces = static_cast<int32_t>(size & 1);
    // Sizes of 2 and 3 modulo 4 merge each layer's figures into one.
    bdImportState()->asPart = static_cast<int32_t>((size >> 1) & 1);
    // The rollback of a failure is the undo step's: the journal as the
    // program keeps it for an open drawing.
    const std::string name = kvfuzz::writeTemp("kvfuzz-dxfimport", data, size);
    if (name.empty()) return 0;
    undo_on();
    const int32_t opened = undo_open();  // 1: undo_on opened it already
    const bool journal = opened == 0 || opened == 1;
    const int32_t code = bdtxfi(name.c_str(), static_cast<int32_t>(name.size()));
    unlink(name.c_str());
    if (journal) undo_close();
    if (code < 0 || (journal && code != 0 && runLeftTraces())) std::abort();
    bdFreeTables();
    return 0;
}
