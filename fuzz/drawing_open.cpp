// Fuzz entry point: a drawing file as it comes from disk, opened as the open
// command opens it (the database open and the set-up of layers, materials,
// parts slots, schedule and attributes, bound as klv binds them), then
// walked record by record and through the layers, cells, figures,
// attribute values, textures and schedule (kvtest::walkDrawing), and
// closed: unwritten when damage was met. Nothing here may end the process:
// a damaged drawing is refused with a status or closed as damaged, and the
// next input opens into the same session.
//
// Input: the drawing file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dbkernel_support.h"
#include "db/kindtables.h"
#include "hlwa4/database.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/drawingwalk.h"
#include "services.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/slots.h"
#include "view/table.h"

// Messages and prompts start fontconfig, which keeps its configuration for
// the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

const std::string& folder()
{
    static const std::string dir = fuzzsupport::scratchFolder("kvfuzz-open-XXXXXX");
    return dir;
}

bool setUp()
{
    fuzzsupport::quietDebugOutput();
    m_adinit();
    klvstart::start();
    m_a2sdbver(1);
    kv::view::resetAll();
    b1ResetDrawingFiles();
    b1SetQuestionSink([](int32_t, const char*, int32_t, int32_t, int32_t) { return 2; });
    const std::string temp = folder() + "/";
    b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setUp();
    if (!ready || size > (1u << 20)) return 0;
    const std::string path = folder() + "/drawing.klv3";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (b1OpenByName(path.data(), static_cast<int32_t>(path.size())) == 0) {
        kvtest::walkDrawing();
        if (m_a2qdmg(b1SlotDbId(1)) != 0) b1CloseDamagedDrawings();
        else b1FXCLS(2);
    }
    // The next input starts from a program with no drawing open.
    if (b1SlotDbId(1) != 0) abort();
    std::remove(path.c_str());
    return 0;
}
