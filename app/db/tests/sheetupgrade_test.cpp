// Sheet upgrade steps on drawings built in the old sheet layout.
#include <array>
#include <cstring>

#include "accessdb.h"
#include "db/coordsys.h"
#include "db/sheetupgrade.h"
#include "figuredb.h"
#include "hlwa4/namedset.h"
#include "hlwa4/variable.h"

namespace sheetupgrade_cases {

using namespace accesstest;

// Reads exactly 8 bytes of key8 as two 32-bit words, so a shorter name must be padded with blanks,
// as in "SHEET   " with three of them.
void setVariable(const char* key8, int32_t value)
{
    int32_t key[2];
    std::memcpy(key, key8, 8);
    m_a4pvlp(1, 0, key, 2, &value, 1);
}

int32_t newRecord(int32_t type)
{
    int32_t id = 0;
    EXPECT_EQ(m_a4cinf(type, &id), 0);
    return id;
}

// The sheet root with n sheets; the sheets.
std::vector<int32_t> sheets(int32_t n)
{
    const int32_t root = newRecord(2);
    setVariable("SHEET   ", root);
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n; ++i) {
        // The returned order is the order of linking, so tests can address a sheet by its index.
        out.push_back(newRecord(2));
        m_a4l(root, 8, out.back(), 7);
    }
    return out;
}

// A cell of the layer set on the sheet, with n members; the members.
std::vector<int32_t> cell(int32_t sheet, int32_t layer, int32_t n)
{
    // With n of 0 the cell is still created and linked to the sheet, which gives the empty cell
    // one test needs.
    int32_t c = 0;
    EXPECT_EQ(m_a4ci(layer, &c), 0);
    m_a4l(sheet, 8, c, 7);
    std::vector<int32_t> members;
    for (int32_t i = 0; i < n; ++i) {
        members.push_back(newRecord(2));
        m_a4lh(c, 4, members.back(), 1);
    }
    return members;
}

int32_t layer(const char* name)
{
    int32_t s = 0;
    m_a5cs(name, -1, 2, &s);
    EXPECT_NE(s, 0) << name;
    return s;
}

class SheetUpgrade : public AccessDatabase {};

TEST_F(SheetUpgrade, DataWordNineIsMultipliedByFourWherePositive)
{
    const std::vector<int32_t> s = sheets(4);
    std::vector<int32_t> records;
    // One value above zero, one at zero and one below it, so both sides of the condition are
    // covered.
    for (const int32_t w : {3, 0, -2}) {
        records.push_back(newRecord(10));
        m_a4pd(records.back(), 9, w);
        // The record was just pushed, so size() - 1 is its own index: the first record goes to
        // s[0], the third to s[2].
        m_a4l(s[records.size() - 1], 6, records.back(), 0);
    }
    // s[3] has no data record.
    EXPECT_EQ(B0SheetVar12(), 0);
    EXPECT_EQ((std::vector<int32_t>{m_a4gd(records[0], 9), m_a4gd(records[1], 9), m_a4gd(records[2], 9)}),
              (std::vector<int32_t>{12, 0, -2}));
    int32_t result = -1;
    B0SheetVar12Ex(&result);
    EXPECT_EQ(result, 0);
    // The step leaves no sign that it has run: the first call made 3 into 12, the second makes 12
    // into 48. Running it twice on a drawing changes the data twice.
    EXPECT_EQ(m_a4gd(records[0], 9), 48);
}

TEST_F(SheetUpgrade, EverySheetKeepsThePaperFrameListedLast)
{
    const int32_t paper = layer("ST.用紙枠"), other = layer("PLAN");
    const std::vector<int32_t> s = sheets(3);
    const std::vector<int32_t> two = cell(s[0], paper, 2);
    const std::vector<int32_t> many = cell(s[1], paper, 130);
    // Sheet 3: an empty paper-frame cell, listed first, ends the sheet.
    cell(s[2], paper, 0);
    const std::vector<int32_t> later = cell(s[2], paper, 2);
    const std::vector<int32_t> plain = cell(s[0], other, 3);
    EXPECT_EQ(cwcnv15(), 0);
    EXPECT_FALSE(m_a4vc(two[0]));
    EXPECT_TRUE(m_a4vc(two[1]));
    // Together with the next check this proves that of 130 members the last one is the survivor,
    // not just that one is left.
    EXPECT_EQ(std::count_if(many.begin(), many.end(), [](int32_t m) { return m_a4vc(m) != 0; }), 1);
    EXPECT_TRUE(m_a4vc(many.back()));
    // These lie on the same sheet as the first paper-frame cell, so the layer decides, not the
    // sheet.
    for (const int32_t m : plain) EXPECT_TRUE(m_a4vc(m));
    for (const int32_t m : later) EXPECT_TRUE(m_a4vc(m));
}

class SheetFrames : public dbtest::FigureDatabase {
protected:
    // An origin followed by three axis vectors. The axes are those of kIdentity, so the two
    // systems differ by a shift of 10 in x.
    static constexpr std::array<double, 12> kAt10 = {10, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    static constexpr std::array<double, 12> kIdentity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    void SetUp() override
    {
        FigureDatabase::SetUp();
        // Comes before the two systems are created, and again in TearDown, so that frames set up
        // by one test do not reach the next.
        a7ResetDocFrames();
        ASSERT_EQ(a7NewCoordSystem(1, kIdentity.data(), &root_), 0);
        ASSERT_EQ(a7NewCoordSystem(root_, kAt10.data(), &sheetCs_), 0);
    }
    void TearDown() override
    {
        a7ResetDocFrames();
        FigureDatabase::TearDown();
    }
    // A point figure at x in the root system.
    int32_t point(double x)
    {
        // Four leading words and three doubles of two words each make 10. The coordinates start at
        // index 4, which storedDoubles addresses as word 5 in the test below.
        std::vector<int32_t> data(10, 0);
        const double p[3] = {x, 0, 0};
        std::memcpy(&data[4], p, sizeof p);
        const int32_t id = figure(2, data);
        chain(root_, 5, id, 1);
        return id;
    }
    // A sheet whose coordinate-system figure is cs.
    int32_t sheet(int32_t root, int32_t cs)
    {
        // The sheet does not hold its coordinate system directly: it links to an entry record,
        // which links to the figure. With cs of 0 the entry exists but leads nowhere.
        const int32_t s = newRecord(2), entry = newRecord(2);
        m_a4l(root, 8, s, 7);
        m_a4l(s, 10, entry, 9);
        if (cs) m_a4l(entry, 5, cs, 0);
        return s;
    }
    int32_t member(int32_t sheet, int32_t layerSet, int32_t f)
    {
        int32_t c = 0;
        // A layerSet of 0 gives a plain record as the cell, one that belongs to no layer set.
        if (layerSet) EXPECT_EQ(m_a4ci(layerSet, &c), 0);
        else c = newRecord(2);
        m_a4l(sheet, 8, c, 7);
        const int32_t m = newRecord(2);
        m_a4lh(c, 4, m, 1);
        // The member is a record of its own that refers to the figure, so a figure's owner stays
        // root_ until the upgrade moves it.
        m_a4l(m, 5, f, 0);
        return m;
    }
    int32_t root_ = 0, sheetCs_ = 0;
};

TEST_F(SheetFrames, FrameFiguresMoveIntoTheSheetsSystemAndOthersStay)
{
    const int32_t root = newRecord(2), groups = newRecord(11);
    setVariable("SHEET   ", root);
    setVariable("SGROUP  ", groups);
    const int32_t s = sheet(root, sheetCs_);
    const int32_t frame = point(11), range = point(12), noLayer = point(13), plan = point(14);
    member(s, layer("ST.用紙枠"), frame);
    member(s, layer("ST.範囲枠"), range);
    member(s, 0, noLayer);
    member(s, layer("PLAN"), plan);
    // A sheet without a coordinate system keeps its frames where they are.
    const int32_t bare = sheet(root, 0), kept = point(15);
    member(bare, layer("ST.図面枠"), kept);

    B0SheetFrames18();   // no "SGROUP  " data: nothing
    EXPECT_EQ(owner(frame), root_);
    // Data word 1 of the groups record is what lets the step run; the same sheets were left alone
    // a moment ago.
    m_a4pd(groups, 1, 1);
    B0SheetFrames18Ex();
    EXPECT_EQ(owner(frame), sheetCs_);
    // The point keeps its place while its stored x changes: 11 in the root system is 11 - 10 = 1
    // in the sheet's system.
    EXPECT_EQ(storedDoubles(frame, 5, 1), std::vector<double>{1});
    EXPECT_EQ(owner(range), sheetCs_);
    // A member whose cell has no layer set is moved just like a frame.
    EXPECT_EQ(owner(noLayer), sheetCs_);
    EXPECT_EQ(owner(plan), root_);
    EXPECT_EQ(owner(kept), root_);
}

}  // namespace sheetupgrade_cases
