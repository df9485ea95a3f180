// The figure settings bound at start-up: the shell's session records, the
// marker length, the old-record converters and the dimension mode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "db/services.h"
#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "figset/start.h"
#include "figsetshell.h"
#include "graphics/services.h"
#include "graphics/text.h"
#include "hlwad/stacks.h"
#include "kvtest/fresh.h"
#include "shell/services.h"
#include "solid/services.h"
#include "view/services.h"

namespace {

// Checks that bindFigsetShell and kv::figset::start fill the service tables through which the
// shell, graphics, solid, database and view code reach the figure settings. The fixture binds the
// tables before each test and hands them nullptr after it, so the bindings have to be made anew
// each time. The tests call through the tables to save and load settings, switch the dimension
// mode and convert old records. To build such a record, pair copies two 32-bit numbers into the
// bytes of one double, a first and b behind it.
double pair(int32_t a, int32_t b)
{
    double w;
    std::memcpy(&w, &a, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &b, 4);
    return w;
}

class FigureSettingsBinding : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        klvstart::bindFigsetShell();
        kv::figset::start();
    }
    void TearDown() override
    {
        // The tables go back before m_adterm and the base TearDown, the reverse of the order in
        // SetUp.
        setShellServices(nullptr);
        setGraphicsServices(nullptr);
        a8SetSolidServices(nullptr);
        kv::db::setFigureServices(nullptr);
        awSetViewServices(nullptr);
        apSetFigSetServices(nullptr);
        m_adterm();
        kvtest::Fresh::TearDown();
    }
};

TEST_F(FigureSettingsBinding, EntriesAreFilled)
{
    EXPECT_EQ(shellServices().apFigureSettingsSave, apFigureSettingsSave);
    EXPECT_EQ(shellServices().apFigureSettingsLoad, apFigureSettingsLoad);
    EXPECT_EQ(graphicsServices().apMarkerLength, apMarkerLength);
    EXPECT_EQ(kv::solid::services().apmcnv, apmcnv);
    EXPECT_EQ(kv::solid::services().apDimCnv, apDimCnv);
    // The view core's window switch sets the mode the solid kinds read.
    awViewServices().setFigDimMode(2);
    // Set through the view table and read through the solid table, so both must reach one mode;
    // the 3 below rules out a fixed answer of 2.
    EXPECT_EQ(kv::solid::services().figDimMode(), 2);
    awViewServices().setFigDimMode(3);
    EXPECT_EQ(bcGetFigMode(), 3);
}

TEST_F(FigureSettingsBinding, TheShellSavesAndLoadsTheSettings)
{
    std::vector<int64_t> words(152, 0);
    int32_t written = 0;
    DimSettings.extGap = 1000.0;
    ASSERT_EQ(shellServices().apFigureSettingsSave(words.data(), 152, &written), 0);
    EXPECT_EQ(written, 152);
    // Cleared so that the 1000 read back can only come from the saved words.
    DimSettings.extGap = 0;
    shellServices().apFigureSettingsLoad(words.data(), 152);
    EXPECT_DOUBLE_EQ(DimSettings.extGap, 1000.0);
    EXPECT_DOUBLE_EQ(graphicsServices().apMarkerLength(), 1000.0);
}

TEST_F(FigureSettingsBinding, TheFigureStoreConvertsOldTexts)
{
    std::vector<double> old(15, 0);
    old[0] = pair(42, 14);
    old[13] = pair(0, 1);
    std::memcpy(&old[14], "A       ", 8);
    std::vector<double> out(40, 0);
    int32_t words = 0;
    ASSERT_EQ(kv::db::figureServices().convertOldText(old.data(), out.data(), 40, &words), 0);
    EXPECT_EQ(words, 22);
    int32_t code;
    std::memcpy(&code, &out[0], 4);
    EXPECT_EQ(code, 47);
    // No room is the store's 2, so that it grows its buffer.
    EXPECT_EQ(kv::db::figureServices().convertOldText(old.data(), out.data(), 10, &words), 2);
    // The same record, with code 42 in its first four bytes, is turned down by the dimension
    // converter with 5.
    EXPECT_EQ(kv::db::figureServices().convertOldDimension(old.data(), out.data(), 40, &words), 5);
}

}  // namespace
