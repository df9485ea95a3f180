// Overlays and snap figures bound at start-up: the entries leave their
// defaults and the shell's start-up step loads every shipped figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "displayoverlay.h"
#include "input/start.h"
#include "view/start.h"
#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "input/services.h"
#include "qvf/api.h"
#include "qvf/qvtread.h"
#include "shell/services.h"
#include "view/overlayhooks.h"
#include "view/services.h"
#include "view/snapfig.h"

namespace {

template <class List>
bool onDefault(const List& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(ModelDisplay3Binding, EntriesLeaveTheirDefaults)
{
    klvstart::bindDisplayOverlay();
    kv::view::start();
    kv::input::start();
    const auto shell = kv::lateNames(kv::unboundEntries(shellServices()));
    for (const char* name : {"aoiset", "aoFreeSnapFigures", "aoOverlayAdd", "aoOverlayAddWin", "aoOverlayErase",
                             "aosdmd", "aoSetPreviewFlag"})
        EXPECT_FALSE(onDefault(shell, name)) << name;
    const auto view = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* name : {"eraseOverlay", "aosdmd", "aordp"}) EXPECT_FALSE(onDefault(view, name)) << name;
    const auto input = kv::lateNames(kv::unboundEntries(aqInputServices()));
    for (const char* name : {"aoSnapFigure", "aoimgc"}) EXPECT_FALSE(onDefault(input, name)) << name;
}

// The start-up step reads the figures shipped beside the program.
TEST(ModelDisplay3Binding, StartUpLoadsEveryShippedFigure)
{
    klvstart::bindDisplayOverlay();
    kv::view::start();
    kv::input::start();
    // The figures are QVT text, read by the program "CETIN" of the compiled
    // store, with the work stacks it takes its levels from.
    m_adinit();
    acResetLevels();
    acResetProgramStack();
    ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    const QvfApi saved = kv::qvf::api();
    QvfApi q = saved;
    q.CETIN = CETIN;
    kv::lateTable<QvfApi>().install(&q);
    azerr = 0;
    EXPECT_EQ(shellServices().aoiset(), 0);
    EXPECT_EQ(azerr, 0);
    for (int32_t slot = 1; slot <= kSnapFigureSlots; ++slot) {
        int32_t words = 0;
        EXPECT_NE(aoSnapFigure(slot, &words), nullptr) << slot;
        EXPECT_GT(words, 0) << slot;
    }
    EXPECT_EQ(kv::view::overlayHooks().snapSymbolsOn(), 1);
    shellServices().aoFreeSnapFigures();
    int32_t words = 0;
    EXPECT_EQ(aoSnapFigure(1, &words), nullptr);
    EXPECT_EQ(kv::view::overlayHooks().snapSymbolsOn(), 0);
    kv::lateTable<QvfApi>().install(&saved);
    m_adterm();
}

}  // namespace
