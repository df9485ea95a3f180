// The schedule date field, the redraw of 3D windows and the selection
// update.
#include <string>

#include "accessdb.h"
#include "db/editstate.h"
#include "db/schedule.h"
#include "schedule/api.h"

namespace schedule_cases {

// Replaces the figure services with doubles that answer from one Seen record and log what the code
// under test asks for. The doubles are captureless lambdas, so they reach the record through
// gSeen, which must point at the fixture's Seen before a service is called. The tests set the
// record's inputs, call the date, redraw or selection function, and compare the logs with the
// expected ids. SelectionList and azerr are shared globals, so they are cleared before each test.
struct Seen {
    int32_t flag = 0;
    int32_t ymdt[4] = {2020, 1, 31, 0};
    bool hasReference = true;
    int changed = 0;
    std::vector<int32_t> redrawn, highlighted, unhighlighted;
    std::vector<int32_t> windows;   // id * 10 + 3D flag * 2 + option-5 flag
    int temporary = 0;
    int overlayDepth = 0;
};
Seen* gSeen = nullptr;

class Helpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSeen = &seen_;
        FigureServices s{};
        s.referenceTime = [](int32_t* flag, int32_t* ymdt) {
            // A result of 1 means there is no reference time, and the outputs stay untouched.
            if (!gSeen->hasReference) return int32_t{1};
            *flag = gSeen->flag;
            std::copy(gSeen->ymdt, gSeen->ymdt + 4, ymdt);
            return int32_t{0};
        };
        // Walks the windows in list order: 0 asks for the first, an id for the one after it, and
        // the answer 0 ends the walk.
        s.nextViewWindow = [](int32_t after) {
            const auto& w = gSeen->windows;
            if (after == 0) return w.empty() ? int32_t{0} : w[0] / 10;
            for (size_t i = 0; i + 1 < w.size(); ++i)
                if (w[i] / 10 == after) return w[i + 1] / 10;
            return int32_t{0};
        };
        s.windowIs3D = [](int32_t win) { return int32_t{find(win) / 2 % 2}; };
        s.windowViewOption = [](int32_t win, int32_t option) { return int32_t{option == 5 ? find(win) % 2 : 0}; };
        s.redrawWindow = [](int32_t win) { gSeen->redrawn.push_back(win); };
        s.highlight = [](const int32_t* ids, int32_t n, int32_t on) {
            // Highlight changes are accepted only inside one overlayGraphics on/off pair, which is
            // depth 1.
            EXPECT_EQ(gSeen->overlayDepth, 1);
            (on ? gSeen->highlighted : gSeen->unhighlighted).insert((on ? gSeen->highlighted : gSeen->unhighlighted).end(), ids, ids + n);
        };
        s.overlayGraphics = [](int32_t on) { gSeen->overlayDepth += on ? 1 : -1; };
        s.clearTemporarySelection = [] { return int32_t{gSeen->temporary}; };
        kv::db::setFigureServices(&s);
        // Starts from a copy of the module's own table, so only the change notice is replaced and
        // the other entries keep working.
        ScheduleApi schedule = kv::schedule::api();
        schedule.scheduleDateChanged = [] { ++gSeen->changed; };
        kv::lateTable<ScheduleApi>().install(&schedule);
        SelectionList.count = 0;
        azerr = 0;
    }
    void TearDown() override
    {
        kv::db::setFigureServices(nullptr);
        SelectionList.count = 0;
        gSeen = nullptr;
    }
    // Returns the flag digit of a window, 0 if it is unknown. For 13 that is window 1 with 3: 3 /
    // 2 % 2 = 1 for 3D and 3 % 2 = 1 for option 5.
    static int32_t find(int32_t win)
    {
        for (const int32_t w : gSeen->windows)
            if (w / 10 == win) return w % 10;
        return 0;
    }
    static std::vector<int32_t> selection() { return {SelectionList.ids, SelectionList.ids + SelectionList.count}; }
    Seen seen_;
};

TEST_F(Helpers, DateTextFollowsTheReferenceDateAndItsUnit)
{
    struct Case {
        int32_t flag, offset;
        const char* text;
    };
    // Flag 0 counts the offset in minutes, so 1440 is one day; flag 1 counts seconds. Thirty days
    // after 2020/01/31 is 2020/03/01 because that February has 29 days.
    for (const Case c : {Case{0, 1440, "2020/02/01"}, Case{0, 0, "2020/01/31"}, Case{1, 86400 * 30, "2020/03/01"},
                         Case{0, -1440 * 31, "2019/12/31"}}) {
        seen_.flag = c.flag;
        ckDateText(c.offset);
        EXPECT_STREQ(ScheduleDateText, c.text) << c.offset;
    }
    EXPECT_EQ(seen_.changed, 4);
    // No reference time: the field stays.
    seen_.hasReference = false;
    // The text left by the last case remains, and no change notice is sent.
    b4SetScheduleDate(1440);
    EXPECT_STREQ(ScheduleDateText, "2019/12/31");
    EXPECT_EQ(seen_.changed, 4);
}

TEST_F(Helpers, OnlyThreeDimensionalWindowsWithOptionFiveAreRedrawn)
{
    // Only 13 and 43 carry both flags; 21 lacks the 3D one and 32 lacks option 5.
    seen_.windows = {1 * 10 + 3, 2 * 10 + 1, 3 * 10 + 2, 4 * 10 + 3};   // 2: 2D; 3: no option 5
    awRedraw3DWins();
    EXPECT_EQ(seen_.redrawn, (std::vector<int32_t>{1, 4}));
}

TEST_F(Helpers, SelectionUpdateByMode)
{
    const int32_t first[3] = {5, 6, 7};
    // Mode 2 adds, 1 toggles and 0 replaces the selection.
    ASSERT_EQ(b0ech2(first, 3, 2), 0);
    const int32_t more[2] = {6, 8};
    ASSERT_EQ(b0ech2(more, 2, 2), 0);   // 6 is selected already
    EXPECT_EQ(selection(), (std::vector<int32_t>{5, 6, 7, 8}));
    ASSERT_EQ(b0ech2(more, 2, 1), 0);   // toggle: 6 and 8 leave
    EXPECT_EQ(selection(), (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(seen_.unhighlighted, (std::vector<int32_t>{6, 8}));
    const int32_t fresh[1] = {9};
    ASSERT_EQ(b0ech2(fresh, 1, 0), 0);  // emptied first
    EXPECT_EQ(selection(), std::vector<int32_t>{9});
    // Replacing takes the highlight off the old members 5 and 7, logged after the 6 and 8 of the
    // toggle.
    EXPECT_EQ(seen_.unhighlighted, (std::vector<int32_t>{6, 8, 5, 7}));
    // With a temporary selection shown, its elements go instead of a highlight.
    seen_.temporary = 1;
    ASSERT_EQ(b0ech2(first, 1, 0), 0);
    // Still the four from before: 9 left the list without a highlight call.
    EXPECT_EQ(seen_.unhighlighted.size(), 4u);
    EXPECT_EQ(selection(), std::vector<int32_t>{5});
    EXPECT_EQ(seen_.overlayDepth, 0);

    // Full: the ids that fit stay, 1.
    std::vector<int32_t> many(kSelectionRoom + 1);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<int32_t>(100 + i);
    EXPECT_EQ(b0ech2(many.data(), static_cast<int32_t>(many.size()), 0), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(SelectionList.count, kSelectionRoom);
    int32_t* ids = nullptr;
    int32_t* count = nullptr;
    b0SelectionList(&ids, &count);
    // The caller gets the live list, not a copy, so writing through these pointers changes the
    // selection.
    EXPECT_EQ(ids, SelectionList.ids);
    EXPECT_EQ(*count, kSelectionRoom);
}

}  // namespace schedule_cases
