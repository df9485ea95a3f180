// Sheet-view binding, the windows of sheet and stored views and new-window
// defaults.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "kvtest/viewwindow.h"
#include "hlwaz/status.h"
#include "view/services.h"
#include "view/sheetbind.h"

namespace viewsheetbind_test {

using kv::view::table;

// Counts the attribute reads, so a test can tell whether an answer came from the window table or
// from the stored view's record.
int32_t attrCalls = 0;

class SheetBind : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        attrCalls = 0;
        mySetPixelSize(0.25, 0.25);
        ViewServices s = awViewServices();
        // Stored view 20 has a window record holding function 6; 21 has a
        // short one; others have none.
        s.arGetAttrValue = [](int32_t record, int32_t item, void* value, int32_t capacity, int32_t* length) -> int32_t {
            // Counted before the arguments are checked, so requests that are turned down count as
            // well.
            ++attrCalls;
            if (item != 49007 || capacity < 12) return 1;
            const int32_t words[3] = {0, 0, 6};
            // The words are written even for records that then report failure, so a caller that
            // ignored the status would wrongly find function 6.
            std::memcpy(value, words, 12);
            // The comma operator sets the length first and then returns 0. Three 32-bit words make
            // 12 bytes; record 21 reports 11, one short of reaching the function.
            if (record == 20) return *length = 12, 0;
            if (record == 21) return *length = 11, 0;
            return 1;
        };
        awSetViewServices(&s);
    }
};

TEST_F(SheetBind, FindsTheLowestWindowAndNeverIdZero)
{
    ASSERT_EQ(fake(3, 1, 13), 3);
    ASSERT_EQ(fake(5, 3, 1), 5);
    ASSERT_EQ(fake(7, 3, 1), 7);
    // An id of 0 means no view, so it must find nothing even though the open windows have no view
    // bound yet.
    EXPECT_EQ(awFindViewSlot(0), 0);
    EXPECT_EQ(awFindWinByTag(0), 0);
    const int32_t record[7] = {50, 2, 3, 10, 20, 30, 40};
    // Window 5 is bound before window 3, so finding 3 shows that the lowest number wins and not
    // the first one bound.
    ASSERT_EQ(awBindSheetView(5, record, 9), 0);
    ASSERT_EQ(awBindSheetView(3, record, 9), 0);
    EXPECT_EQ(awFindViewSlot(9), 3);
    EXPECT_EQ(awBindSheetView(101, record, 9), 1);

    int32_t out[7] = {}, id = 0;
    ASSERT_EQ(awGetSheetBinding(3, out, &id), 0);
    EXPECT_EQ(id, 9);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(out[k], record[k]) << k;
    EXPECT_EQ(awGetSheetScaleDen(3), 50);
    // A model window: status 1, outputs untouched.
    int32_t kept[7] = {-1, -1, -1, -1, -1, -1, -1}, keptId = -1;
    azerr = 0;
    EXPECT_EQ(awGetSheetBinding(5, kept, &keptId), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(keptId, -1);
    EXPECT_EQ(kept[0], -1);
    EXPECT_EQ(awGetSheetScaleDen(5), 0);

    table().viewRecord[6] = 33;
    EXPECT_EQ(awFindWinByTag(33), 7);
}

TEST_F(SheetBind, StoredViewFunctionOnlyReads)
{
    ASSERT_EQ(fake(4, 3, 2), 4);
    table().viewRecord[3] = 40;
    struct Case {
        int32_t view, function;
    };
    // View 40 is open in window 4 and takes function 2 from there. View 20 has a full record, 21 a
    // short one, 22 none. Only these last three ask the service; view 0 is answered without a
    // read.
    for (const Case c : {Case{40, 2}, Case{20, 6}, Case{21, 0}, Case{22, 0}, Case{0, 0}})
        EXPECT_EQ(awStoredViewFunction(c.view), c.function) << c.view;
    EXPECT_EQ(attrCalls, 3);  // the window's own view asks nothing
}

TEST_F(SheetBind, NewWindowDefaults)
{
    ASSERT_EQ(awInitWinDefaults(2, 1), 0);
    const auto& t = table();
    EXPECT_EQ(t.func[1], 6);
    EXPECT_EQ(t.kind[1], 4);
    EXPECT_EQ(t.clientRect[1], (std::array<int32_t, 4>{0, 100, 100, 0}));
    // At this scale a pixel of 0.25 covers 50 view units, so the client area of 100 pixels spans
    // 5000. Centred on the origin, that is the box from -2500 to 2500 checked below.
    EXPECT_DOUBLE_EQ(t.viewScale[1], 1.0 / 200);
    EXPECT_EQ(t.viewExtents[1], (std::array<double, 4>{-2500, -2500, 2500, 2500}));
    // The origin comes first, followed by the three unit axes, so the new work plane matches the
    // world axes.
    EXPECT_EQ(t.workPlane[1], (std::array<double, 12>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(awInitWinDefaults(0, 1), 1);
}

}  // namespace viewsheetbind_test
