// Fuzz entry point: arbitrary bytes as a .ply file read by the PLY import
// command, silently, into the model of a fresh drawing of the layer model
// with its undo journal. Every input ends with 0 or a status; after a
// status the group "PLY1" and the layer "PLY" of the import are not in the
// drawing, as the rollback promises.
#include <cstdlib>
#include <string>

#include "drawing_scene.h"
#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "layers/lists.h"
#include "shell/config.h"
#include "shell/undo.h"
#include "sxf/plyimport.h"
#include "tempfile.h"

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

// The group and layer a first import makes, looked up in the drawing.
bool importLeft()
{
    int32_t group = 0, layer = 0;
    b0ModelGroupByName("PLY1", 4, &group);
    b0FindLayerByName(3, "PLY", 3, &layer);
    return group != 0 || layer != 0;
}

void removeTemporaryFiles() { m_aicdel((fuzzsupport::drawingFolder() + "/KLV*.TMP").c_str()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        fuzzscene::setUpOnce("kvfuzz-plyimport-XXXXXX");
        std::atexit(removeTemporaryFiles);
        return true;
    }();
    (void)once;
    if (size > (1u << 20)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    const std::string folder = fuzzsupport::drawingFolder() + "/";
    b1SetConfigValue("TEMPORARY", 9, folder.c_str(), static_cast<int32_t>(folder.size()));
    blpInteractiveSet(0);
    const std::string name = kvfuzz::writeTemp("kvfuzz-plyimport", data, size);
    if (name.empty()) return 0;
    if (importLeft()) return unlink(name.c_str()), 0;
    undo_on();
    const int32_t opened = undo_open();  // 1: undo_on opened it already
    const bool journal = opened == 0 || opened == 1;
    const int32_t code = BLPTXFI(name.c_str(), -1);
    unlink(name.c_str());
    const bool traces = importLeft();
    if (journal) undo_close();
    if (code < 0 || (code != 0 && journal && traces)) std::abort();
    return 0;
}
