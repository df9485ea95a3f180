// The SXF settings record through the shell's settings file: saved with the
// session, loaded back, and the record written after it still loading.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../../ui/forms/tests/toolkit_fixture.h"
#include "forms/opening.h"
#include "jww/frame.h"
#include "kvtest/tempdir.h"
#include "materials/api.h"
#include "shell/envrec.h"
#include "shell/services.h"
#include "sxf/api.h"
#include "sxf/options.h"
#include "sxf/start.h"

namespace {

int32_t g_after = 0;  // the word loaded from the record after 20049

// The record written after 20049 (tag 20050, one word).
int32_t putAfter(int64_t* at, int32_t room, int32_t* written)
{
    *written = 0;
    if (room < 2) return 1;
    const int32_t head[2] = {20050, 1}, body[2] = {77, 0};
    std::memcpy(&at[0], head, 8);
    std::memcpy(&at[1], body, 8);
    *written = 2;
    return 0;
}

class SxfSettingsFile : public kvforms_test::ToolkitTest {
protected:
    kvtest::TempDir dir;
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setShellServices(nullptr);
        MaterialsApi m = kv::materials::api();
        m.cvSavePovExtra4 = putAfter;
        m.cvLoadPovExtra4 = [](const int64_t* r, int32_t units) {
            if (units >= 2) std::memcpy(&g_after, &r[1], 4);
        };
        kv::lateTable<MaterialsApi>().install(&m);
        kv::sxf::start();
        kv::sxf::bkiOptionsReset();
        b1SetDrawingScope(0);
        int32_t mainNo = 0;
        bxMainWindowNumber(&mainNo);
        defineWindow(mainNo, 0, 0, 800, 600);
        g_after = 0;
    }
    void TearDown() override
    {
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<SxfApi>().install(nullptr);
        kv::sxf::bkiOptionsReset();
        ToolkitTest::TearDown();
    }
};

TEST_F(SxfSettingsFile, TheSwitchesComeBackAndTheNextRecordStillLoads)
{
    // Set as the shell sets them, through SxfApi; read where they are held.
    const SxfApi& sxf = kv::sxf::api();
    auto& o = kv::sxf::bkiOptions();
    o.importSwitch2 = 1;
    const int32_t set[][2] = {{4, 1}, {11, 2}, {12, 0}, {14, 1}, {13, 1}, {0, 0}};
    for (const auto& t : set) ASSERT_EQ(sxf.bkOptionSet(t[0], t[1]), 0) << t[0];
    const std::string path = dir.file("USER.env");
    ASSERT_EQ(b1svsv(path.c_str()), 0);
    kv::sxf::bkiOptionsReset();
    ASSERT_EQ(b1svld(path.c_str()), 0);
    EXPECT_EQ(o.importSwitch2, 1);
    // The interactive switch is not in the record: back at its start value.
    const int32_t loaded[][2] = {{4, 1}, {11, 2}, {12, 0}, {14, 1}, {13, 1}, {0, 1}};
    for (const auto& t : loaded) {
        int32_t v = -99;
        EXPECT_EQ(bkOptionGet(t[0], &v), 0) << t[0];
        EXPECT_EQ(v, t[1]) << t[0];
    }
    EXPECT_EQ(g_after, 77);
}

}  // namespace
