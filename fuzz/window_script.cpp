// Fuzz entry point: a window-definition script from outside (the table
// inspector runs scripts the user picks), run by program "BXTSET" of the
// shipped program store into a scratch window database; then every
// definition it left is saved, loaded again and opened headless. Picture
// files are not read: the image reader and the figure store are doubles.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cmdlang/hostloop.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "forms/figurehooks.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "forms/script.h"
#include "forms/services.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "kvui/headless.h"
#include "tempfile.h"
#include "window/frames.h"
#include "window/tables.h"

namespace {

int32_t keepNothing(int32_t*, const double*, int32_t) { return 1; }

}  // namespace

// Fonts made for the controls start fontconfig, which keeps its
// configuration for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 100000) return 0;
    static bool ready = (m_adinit(), actset(KV_PROGRAM_SOURCE, -1) == 0);
    if (!ready) return 0;
    acForgetAcgcmd();
    const std::string name = kvfuzz::writeTemp("kvfuzz-script", data, size);
    if (name.empty()) return 0;
    kvui::headless::reset();
    myResetTables();
    myResetMainRefs();
    myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr);
    bxInstallToolkitServices();
    const kv::forms::FormsFigureHooks figures = {nullptr, keepNothing, nullptr};
    kv::forms::setFigureHooks(&figures);
    {
        kvtest::ScratchDatabases dbs;
        const auto db = dbs.open("window");
        bxResetWindowPool();
        bxResetFonts();
        bxResetPictureIndex();
        bxSetWindowDatabase(db.id);
        BXTSET(name.c_str());
        bxtsav();
        for (int32_t n = 1; n <= 500; ++n)
            if (bxLoadWindowDef(n) == 0) {
                bxOpenWindow(n);
                bxhdsp(n);
                bxCloseWindow(n);
            }
        bxResetWindowPool();
        bxResetFonts();
        bxResetPictureIndex();
        bxSetWindowDatabase(0);
    }
    acResetLevels();
    acResetProgramStack();
    acTermVariables();
    kvui::headless::reset();
    std::remove(name.c_str());
    return 0;
}
