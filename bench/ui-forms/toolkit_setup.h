// The set-up the toolkit benchmarks share: a headless window system, a
// scratch window database and the toolkit with its table colours and font 1.
#pragma once
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/pool.h"
#include "hlwad/stacks.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tablecolours.h"
#include "kvui/headless.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/tables.h"

namespace kvbench {

struct Toolkit {
    kvtest::ScratchDatabases dbs;
    Toolkit() {
        m_adinit();
        kvui::headless::reset();
        myResetTables();
        myResetMainRefs();
        bxResetWindowPool();
        bxResetFonts();
        const auto db = dbs.open("window");
        bxSetWindowDatabase(db.id);
        myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr);
        bxInstallToolkitServices();
        ajwSetPalette(1, "HYOCOL", &kvtest::kTableColours[0][0], 16);
        bxDefineFont(1, "12ＭＳ ゴシック", 15);
    }
    ~Toolkit() {
        bxResetWindowPool();
        bxResetFonts();
        bxSetWindowDatabase(0);
        kvui::headless::reset();
    }
};

}  // namespace kvbench
