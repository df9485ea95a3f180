// Fuzz entry point: arbitrary bytes as a JWW file, read by the import
// command silently into a fresh drawing of the layer model. Every input
// must end with 0 or 12; after 12 the drawing's groups must be what they
// were before, as the rollback promises.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/kindstate.h"
#include "drawing_scene.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwaz/lateentry.h"
#include "jww/frame.h"
#include "jww/jwwimport.h"
#include "jww/raise.h"
#include "layers/model.h"
#include "shell/undo.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "tempfile.h"

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace {

void bindChecks()
{
    FigureServices f = kv::db::figureServices();
    f.outlineArea2d = a6lgs2;
    f.outlineArea3d = a6lgs3;
    f.planeCheck = a8PlChk;
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    f.intOption = agGetIntOption;
    kv::db::setFigureServices(&f);
}

// What an import makes first and a rollback must take away again: the
// model groups whose records still stand (the in-memory list is rebuilt by
// the program's undo notice, which the scene does not bind).
int32_t records()
{
    std::vector<int32_t> ids(size_t(std::max(b0ModelGroupCount(), 1)));
    int32_t n = 0, cursor = 0, alive = 0;
    b0GroupListNext(3, ids.data(), int32_t(ids.size()), &n, &cursor);
    for (int32_t i = 0; i < std::min(n, int32_t(ids.size())); ++i) alive += m_a4vc(ids[size_t(i)]);
    return alive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = fuzzscene::setUpOnce("kvfuzz-jwwimport-XXXXXX");
    (void)once;
    if (size > (1u << 20)) return 0;
    fuzzscene::Scene scene;
    if (!scene.ok()) return 0;
    bindChecks();
    agResetEngine();
    m_aiinit();
    kv::jww::setMessageSink([](const char*) {});
    bjwInteractiveSet(0);
    const std::string name = kvfuzz::writeTemp("kvfuzz-jwwimport", data, size);
    if (name.empty()) return 0;
    undo_on();
    const int32_t opened = undo_open();
    const bool journal = opened == 0 || opened == 1;
    const int32_t before = records();
    const int32_t code = BJWIMPJW(name.c_str(), static_cast<int32_t>(name.size()));
    const int32_t after = records();
    unlink(name.c_str());
    if (journal) undo_close();
    if ((code != 0 && code != 12) || (journal && code != 0 && after != before) || bjObliqueSet()->record != 0)
        std::abort();
    return 0;
}
