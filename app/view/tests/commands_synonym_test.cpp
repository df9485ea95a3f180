// Synonym windows deleted as undo steps and replayed by the window journal,
// the background lists of a window freed, and the display side of a
// window's deletion handing the current window on and releasing its
// element index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "view/funcpanel.h"
#include "view/journal.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/switch.h"
#include "view/table.h"
#include "shell/api.h"
#include "view/winhooks.h"

namespace synonym_test {

using kv::view::exists;
using kv::view::table;

std::vector<std::string> gSteps;
std::vector<int32_t> gClosed;
int32_t gParent = 0;

class Synonym : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        creation_fixture::Windows::SetUp();
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
    }
    void install() override
    {
        gSteps.clear();
        gClosed.clear();
        gParent = 0;
        ViewServices s = services();
        ShellApi undoSteps = kv::shell::api();
        undoSteps.undoBegin = [](const char* caption) -> int32_t {
            gSteps.emplace_back(caption);
            return 0;
        };
        undoSteps.undoEnd = []() -> int32_t { return 0; };
        // The fixture's view record has no parent: the made window is
        // attached again as its record would attach it.
        s.openViewsFromRecords = [](int32_t target, int32_t a, int32_t b, const int64_t* records,
                                    int32_t units) -> int32_t {
            const int32_t r = openView(target, a, b, records, units);
            if (r == 0 && exists(target)) table().parentWin[target - 1] = gParent;
            return r;
        };
        s.closeAfterHook = [](int32_t n) { gClosed.push_back(n); };
        kv::view::setWindowHooks(nullptr);  // the display side of a deletion runs here
        kv::lateTable<ShellApi>().install(&undoSteps);
        awSetViewServices(&s);
    }
    // The journal the deletion wrote, as the window side of undo keeps it.
    static std::vector<int32_t> journal()
    {
        std::vector<int32_t> words;
        for (const auto& r : creation_fixture::seen().journal) words.insert(words.end(), r.begin(), r.end());
        return words;
    }
};

TEST_F(Synonym, ADeletedSynonymComesBackWithItsViewAndGoesAgain)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(3, 2, 240, 120, 50), 0);
    EXPECT_EQ(awDeleteSynonymWin(3), 1);  // not attached: nothing done
    EXPECT_TRUE(exists(3));
    EXPECT_TRUE(gSteps.empty());

    gParent = 1;
    table().parentWin[2] = 1;
    const kvui::Hwnd ownFrame = table().frameWnd[2];
    const double scale = table().viewScale[2];
    const int32_t func = table().func[2];
    ASSERT_EQ(awDeleteSynonymWin(3), 0);
    EXPECT_FALSE(exists(3));
    kvui::destroyWindow(ownFrame);
    EXPECT_EQ(gSteps, std::vector<std::string>{"シノニムウィンドウ削除"});
    std::vector<int32_t> words = journal();
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], 5);
    EXPECT_EQ(words[2], 3);

    awundo(1, words.data(), static_cast<int32_t>(words.size()));  // undo
    ASSERT_TRUE(exists(3));
    EXPECT_EQ(table().func[2], func);
    EXPECT_DOUBLE_EQ(table().viewScale[2], scale);
    EXPECT_EQ(table().parentWin[2], 1);
    awundo(2, words.data(), static_cast<int32_t>(words.size()));  // redo
    EXPECT_FALSE(exists(3));
    // The replay journals nothing and opens no step.
    EXPECT_EQ(gSteps.size(), 1u);
    EXPECT_EQ(creation_fixture::seen().journal.size(), 1u);
}

TEST_F(Synonym, TheBackgroundListsAreFreedAndCleared)
{
    ASSERT_EQ(make(2, 1), 0);
    table().backList[1] = 900;
    table().backTex[1] = -901;
    awFreeWinLists(2);
    EXPECT_EQ(table().backList[1], 0);
    EXPECT_EQ(table().backTex[1], 0);
    // A registered texture is a record id, not a list: cleared as well.
    table().backTex[1] = 55;
    awFreeWinLists(2);
    EXPECT_EQ(table().backTex[1], 0);
    awFreeWinLists(0);  // no such window: nothing
}

TEST_F(Synonym, DeletingTheCurrentWindowHandsItOn)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 2), 0);
    ASSERT_EQ(make(3, 6), 0);
    ASSERT_EQ(awActivateWin(2), 0);
    ASSERT_EQ(awCurWin, 2);
    ASSERT_EQ(awDeleteWin(2), 0);
    EXPECT_EQ(gClosed, std::vector<int32_t>{2});
    EXPECT_TRUE(awCurWin == 1 || awCurWin == 3) << awCurWin;
    // While windows are rebuilt the current window is left to the rebuild.
    const int32_t current = awCurWin;
    viewBusy = 2;
    ASSERT_EQ(awDeleteWin(current), 0);
    viewBusy = 0;
    EXPECT_EQ(awCurWin, 0);
    // Deleting another window leaves the current one alone.
    const int32_t last = current == 1 ? 3 : 1;
    ASSERT_EQ(awActivateWin(last), 0);
    ASSERT_EQ(make(5, 1), 0);
    ASSERT_EQ(awDeleteWin(5), 0);
    EXPECT_EQ(awCurWin, last);
}

// A deleted window's element index goes with it. Left behind, the next
// window opened under the same number found its entries and took their
// sets, whose display lists had gone with the old context, as built: a
// sheet window opened again showed neither its paper frame nor its views'
// range frames.
TEST_F(Synonym, ADeletedWindowLeavesNoElementIndexToItsNumber)
{
    auto show = [](int32_t w, int32_t key) {
        float depth = 0.65f;
        int32_t in[4] = {key, 4, 6, 0}, set = 0;
        std::memcpy(&in[3], &depth, sizeof depth);
        aoOwnSetsForAll(1);
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        EXPECT_NE(set, 0);
    };
    auto shown = [](int32_t w, int32_t key) {
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(w, key, rec, &found);
        return found != 0;
    };
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 2), 0);
    show(1, 47);
    show(2, 61);
    ASSERT_TRUE(shown(2, 61));
    ASSERT_EQ(awDeleteWin(2), 0);
    EXPECT_EQ(aoIdxWinSet(2), 0);
    ASSERT_EQ(make(2, 1), 0);
    EXPECT_FALSE(shown(2, 61));
    EXPECT_TRUE(shown(1, 47));  // another window keeps its own

    // A synonym window's deletion releases it too.
    ASSERT_EQ(make(3, 2, 240, 120, 50), 0);
    table().parentWin[2] = 1;
    show(3, 62);
    const kvui::Hwnd ownFrame = table().frameWnd[2];
    ASSERT_EQ(awDeleteSynonymWin(3), 0);
    kvui::destroyWindow(ownFrame);
    EXPECT_EQ(aoIdxWinSet(3), 0);
    EXPECT_TRUE(shown(1, 47));
}

}  // namespace synonym_test
