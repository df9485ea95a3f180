// Sheet units and the sheet-window defaults of the first drawing slot.
#include "accessdb.h"
#include "db/sheetunits.h"

namespace sheetunits_cases {

using namespace accesstest;

// Holds what the service doubles below report and record. An empty box means that
// setSheetWindowDefaults has not been called yet.
struct Defaults {
    std::vector<double> box;
    double extent = 0;
    int32_t slotDb = 0;
};
// The service lambdas capture nothing, so they reach the running fixture through this pointer. It
// is valid between SetUp and TearDown.
Defaults* gDefaults = nullptr;

class SheetUnits : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        gDefaults = &defaults_;
        FigureServices s = shellServices();
        s.slotDatabase = [](int32_t slot) { return int32_t{slot == 1 ? gDefaults->slotDb : 0}; };
        s.setSheetWindowDefaults = [](const double* box, double extent) {
            // Copies the four values, so the test can compare them after the call has returned.
            gDefaults->box.assign(box, box + 4);
            gDefaults->extent = extent;
        };
        kv::db::setFigureServices(&s);
    }
    void TearDown() override
    {
        // The mode outlives a test, so it goes back to 1, the value the test expects at its start.
        SheetUnitMode = 1;
        gDefaults = nullptr;
        AccessDatabase::TearDown();
    }
    Defaults defaults_;
};

TEST_F(SheetUnits, ModeAndTheDefaultsOfTheFirstSlotsDrawing)
{
    EXPECT_EQ(cwGetSheetUnits(), 1);
    EXPECT_EQ(cwSetSheetUnits(2), 1);   // nothing changes
    EXPECT_EQ(cwGetSheetUnits(), 1);
    EXPECT_TRUE(defaults_.box.empty());
    // Another drawing in slot 1: the mode only.
    defaults_.slotDb = scratch();
    EXPECT_EQ(cwSetSheetUnits(0), 0);
    EXPECT_EQ(cwGetSheetUnits(), 0);
    EXPECT_TRUE(defaults_.box.empty());
    defaults_.slotDb = drawing();
    EXPECT_EQ(cwSetSheetUnits(0), 0);
    EXPECT_EQ(defaults_.box, (std::vector<double>{-10, -10, 410, 300}));
    EXPECT_EQ(defaults_.extent, 10);
    EXPECT_EQ(cwSetSheetUnits(1), 0);
    // Each value is 100 times that of mode 0: -10 becomes -1000, 410 becomes 41000 and the extent
    // 10 becomes 1000.
    EXPECT_EQ(defaults_.box, (std::vector<double>{-1000, -1000, 41000, 30000}));
    EXPECT_EQ(defaults_.extent, 1000);
    EXPECT_EQ(SheetUnitMode, 1);
}

}  // namespace sheetunits_cases
