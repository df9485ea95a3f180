// The element indexes of two view windows saved with a drawing's screen and
// brought back by tool 102, through the shell's own save, close, open and
// screen restore with model display bound as at start-up.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/screeninfo.h"
#include "shell/services.h"
#include "shell/sessionparts.h"
#include "shell/slots.h"
#include "shell/viewrecord.h"
#include "shell/undo.h"
#include "view/dispswitch.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/table.h"

namespace klv_displayreopen_test {
namespace {

// A plan view record (tag 20036, fixed part) at a client rectangle.
std::vector<int64_t> viewRecord(int32_t func, const std::array<int32_t, 4>& rect)
{
    const int32_t units = 79;
    std::vector<int64_t> r(static_cast<size_t>(units), 0);
    char* b = reinterpret_cast<char*>(r.data());
    const int32_t head[2] = {20036, units - 1};
    std::memcpy(b, head, 8);
    std::memcpy(b + 8, &func, 4);
    const std::array<int32_t, 9> options{1, 2, 3, 2, 1, 2, 0, 0, 0};
    std::memcpy(b + 12, options.data(), 36);
    std::memcpy(b + 64, rect.data(), 16);
    const std::array<double, 4> extents{-100, -50, 100, 50};
    std::memcpy(b + 80, extents.data(), 32);
    const std::array<double, 12> frame{0, 0, 9999, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(b + 112, frame.data(), 96);
    const double scale = 1;
    std::memcpy(b + 280, &scale, 8);
    return r;
}

// A window's element entries, key, link, flags and depth (the sets are new
// after a restore); the pseudo entries every window gets are left out.
std::vector<std::array<int32_t, 4>> entries(int32_t w)
{
    std::vector<std::array<int32_t, 4>> out;
    std::vector<int32_t> all;
    if (!kvview::keySetRecords(aoIdxWinSet(w), &all)) return out;
    for (size_t i = 0; i + 5 <= all.size(); i += 5)
        if (all[i] > 1 || all[i] < -100) out.push_back({all[i], all[i + 1], all[i + 2], all[i + 3]});
    return out;
}

class DisplayReopen : public ::testing::Test {
protected:
    kvtest::TempDir dir;
    std::string docs;
    void SetUp() override
    {
        azerr = 0;
        m_adinit();
        klvstart::start();
        kv::view::resetAll();
        kvview::keySetResetAll();
        b1ResetDrawingFiles();
        b1SetQuestionSink([](int32_t, const char*, int32_t, int32_t, int32_t) { return 2; });
        const std::string temp = dir.file("TMP") + "/";
        docs = dir.file("docs") + "/";
        std::filesystem::create_directory(dir.file("TMP"));
        std::filesystem::create_directory(dir.file("docs"));
        b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
        b1SetConfigValue("DBSERVER", 8, docs.data(), static_cast<int32_t>(docs.size()));
    }
    void TearDown() override
    {
        if (b1SlotDbId(1) != 0) b1FXCLS(2);
        b1ResetDrawingFiles();
        kv::view::resetAll();
        kvview::keySetResetAll();
    }
};

TEST_F(DisplayReopen, IndexEntriesOfTwoWindowsComeBackWithTheScreen)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    std::vector<int64_t> run = viewRecord(1, {0, 300, 400, 0});
    const std::vector<int64_t> second = viewRecord(2, {0, 300, 400, 0});
    run.insert(run.end(), second.begin(), second.end());
    ASSERT_EQ(b1OpenViewsFromSettings(run.data(), static_cast<int32_t>(run.size())), 0);
    ASSERT_TRUE(kv::view::exists(1));
    ASSERT_TRUE(kv::view::exists(2));

    // Data records as the elements, two in the first window, one shared.
    int32_t a = 0, b = 0, c = 0;
    for (int32_t* e : {&a, &b, &c}) ASSERT_EQ(m_a4cd(e), 0);
    aoOwnSetsForAll(1);
    int32_t first[10] = {a, 0, 3, 0, 0, b, 0, 7, 0, 0};
    ASSERT_EQ(alect3(1, first, 2), 0);
    int32_t other[10] = {b, 0, 3, 0, 0, c, 0, 3, 0, 0};
    ASSERT_EQ(alect3(2, other, 2), 0);
    // A named set among them is what the named-set listing gives.
    int32_t set = 0;
    m_a5cs("SET-X", 5, 2, &set);
    ASSERT_NE(set, 0);
    int32_t named[5] = {set, 0, 3, 0, 0};
    ASSERT_EQ(alect3(1, named, 1), 0);
    int32_t listed[15] = {}, count = 0, cursor = 0;
    alesst(5, 6, 1, listed, 3, &count, &cursor);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(listed[0], set);
    const auto before1 = entries(1), before2 = entries(2);
    ASSERT_EQ(before1.size(), 3u);
    ASSERT_EQ(before2.size(), 2u);

    const std::string target = docs + "indexes.klv3";
    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    ASSERT_EQ(b1FXCLS(2), 0);
    EXPECT_FALSE(kv::view::exists(1)) << "closing the drawing closes its windows";
    // A fresh start: no index kept in the process.
    kvview::keySetResetAll();

    ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
    EXPECT_FALSE(kv::view::exists(1));
    b1DrawingEnvTool();
    // A drag flag left on after the restore cuts every later repaint short.
    EXPECT_EQ(aoGetDragFlag(), 0);
    ASSERT_TRUE(kv::view::exists(1));
    ASSERT_TRUE(kv::view::exists(2));
    EXPECT_EQ(entries(1), before1);
    EXPECT_EQ(entries(2), before2);
    EXPECT_EQ(aoIdxEntryCount(1), 3 + 7);  // and the seven pseudo entries
    aoOwnSetsForAll(0);
}

}  // namespace
}  // namespace klv_displayreopen_test
