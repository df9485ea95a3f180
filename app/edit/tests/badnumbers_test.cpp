// Figures whose values are not numbers, found in the layer drawing's cells,
// listed with where they lie and deleted on the answer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "edit/badnumbers.h"
#include "edit/editcmd.h"
#include "hlwa4/record.h"
#include "noticefixture.h"

namespace {

using edittest::NoticeDrawing;

// Collects what the bad-number tool says and asks, so that the tests can compare it and choose the
// answer. The hooks installed by the fixture write here: the listing goes to listed, messages to
// shown and the question's number to asked. A test spoils stored figures, runs the search or the
// tool, and then looks at this object and at the records. A fresh Tool answers yes.
struct Tool {
    std::string listed;
    std::vector<std::pair<int32_t, int32_t>> shown;  // message, value
    int32_t answer = 1, asked = 0;                   // yes
};
// Global because the hooks capture nothing and can reach only static data.
Tool gTool;

class BadNumbers : public NoticeDrawing {
protected:
    void SetUp() override
    {
        NoticeDrawing::SetUp();
        // The test of the values walks by the kinds' layouts.
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        gTool = Tool{};
        // Starts from the hooks in force and replaces three of them, so the others stay as they
        // were.
        kv::edit::CommandHooks h = kv::edit::commandHooks();
        h.errorBox = [](const char* text) { gTool.listed = text; };
        h.question = [](int32_t number, int32_t, int32_t, int32_t) {
            gTool.asked = number;
            return gTool.answer;
        };
        h.showError = [](const char*, int32_t number, int32_t value) { gTool.shown.push_back({number, value}); };
        kv::edit::setCommandHooks(&h);
    }
    void TearDown() override
    {
        // The hooks are taken out before the drawing goes, so that a later test does not write
        // into gTool.
        kv::edit::setCommandHooks(nullptr);
        NoticeDrawing::TearDown();
    }
    // The element's figure given a value that is not a number, stored
    // without the check that refuses it at filing.
    static void spoil(int32_t element, double value)
    {
        const int32_t figure = figureOf(element);
        std::vector<double> w(1000);
        int32_t n = 0, cursor = 0;
        {
            // The block ends the read settings before the figure is written under a scope of its
            // own.
            kv::db::ReadSettingsScope settings;
            a7SetReadFrame(0, 0);
            // A failed ASSERT leaves only this helper; the calling test goes on with the figure
            // unspoiled.
            ASSERT_EQ(a7ReadFigure(figure, w.data(), 1000, &n, &cursor), 0);
        }
        ASSERT_GE(n, 3);
        w[2] = value;
        int32_t skip = 0, position = 0, id = figure;
        a7GetSkipCheck(&skip);
        // The check is switched off just for this write, and the value found before is put back
        // after it. The figure is written under its own id, so the element still leads to it.
        a7SetSkipCheck(1);
        kv::db::ReadSettingsScope settings;
        a7SetReadFrame(0, 0);
        EXPECT_EQ(a7WriteFigure(&id, w.data(), n, &position), 0);
        a7SetSkipCheck(skip);
    }
};

TEST_F(BadNumbers, FiguresWithNaNOrInfinityAreFoundWhereTheyLieAndNoOthers)
{
    int32_t keys[8] = {}, count = -1;
    ASSERT_EQ(c7FindNonFiniteFigures(keys, 8, &count, nullptr, 0, nullptr), 0);
    EXPECT_EQ(count, 0);
    const auto a = elements(2, 2), b = elements(4, 4);
    ASSERT_FALSE(a.empty());
    ASSERT_GE(b.size(), 2u);
    spoil(a[0], std::nan(""));
    spoil(b[1], -INFINITY);
    BadNumberCell cells[4] = {};
    int32_t cellCount = 0;
    ASSERT_EQ(c7FindNonFiniteFigures(keys, 8, &count, cells, 4, &cellCount), 0);
    ASSERT_EQ(count, 2);
    // The keys are those of the elements, not of their figures, and the unspoiled neighbours of
    // both must be missing.
    EXPECT_EQ(std::vector<int32_t>(keys, keys + 2), (std::vector<int32_t>{a[0], b[1]}));
    ASSERT_EQ(cellCount, 2);
    EXPECT_EQ(cells[0].kind, 3);
    EXPECT_EQ(cells[0].count, 1);
    // A capacity too small still counts them all.
    ASSERT_EQ(c7FindNonFiniteFigures(keys, 1, &count, nullptr, 0, nullptr), 0);
    EXPECT_EQ(count, 2);
}

TEST_F(BadNumbers, TheToolListsThemAndDeletesThemOnTheAnswer)
{
    EXPECT_EQ(c7NonFiniteTool(), 0);
    EXPECT_EQ(gTool.shown, (std::vector<std::pair<int32_t, int32_t>>{{3950, 0}}));
    EXPECT_EQ(gTool.asked, 0) << "nothing to ask about";

    const auto a = elements(2, 2);
    // Counted before the deletion, less the one element about to be spoiled.
    const size_t others = allElements().size() - 1;
    spoil(a[0], std::nan(""));
    gTool = Tool{};
    gTool.answer = 2;  // no
    EXPECT_EQ(c7NonFiniteTool(), 0);
    EXPECT_EQ(gTool.asked, 3951);
    EXPECT_NE(gTool.listed.find("1 個"), std::string::npos) << gTool.listed;
    EXPECT_EQ(m_a4vc(a[0]), 1) << "kept on no";

    // The reset also brings the answer back to yes.
    gTool = Tool{};
    EXPECT_EQ(c7NonFiniteTool(), 0);
    EXPECT_EQ(m_a4vc(a[0]), 0);
    EXPECT_EQ(allElements().size(), others);
    // Message 3952 carries 1 after the one deletion, where 3950 with 0 was shown for a drawing
    // without bad numbers.
    EXPECT_EQ(gTool.shown, (std::vector<std::pair<int32_t, int32_t>>{{3952, 1}}));
}

}  // namespace
