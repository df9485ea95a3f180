// The display-attribute optimiser of a cell, on a cell whose members reach
// structured line figures, with a double for the store of its defaults.
#include "db/attrchange.h"
#include "db/cellopt.h"
#include "attrtext.h"
#include "figurestore.h"

namespace cellopttest {

using dbtest::parse;
using dbtest::Words;
using Ints = std::vector<int32_t>;

// Runs the optimiser on small cells and checks which default it stores and which colour or
// material records remain on the figures. The fixture swaps the service that stores a cell's
// defaults for putDouble, which records the call in gStored and can be told to fail. A test builds
// a cell with its defaults, places figures in it and calls b0optilz once they are in place. The
// figures must look as before, whether their values come from a record or from the default.
const char* const kRed = "(74 i:0:1 i:0:0)";
const char* const kBlue = "(74 i:0:4 i:0:0)";
const char* const kMaterial = "(77 i:0:1 i:0:0)";
const char* const kMaterial2 = "(77 i:0:2 i:0:0)";

using attrtext::ints;
using attrtext::kLine;

struct Stored {
    int32_t calls = 0;
    Ints words;
    bool fail = false;
};
// The service is a plain function without a context argument, so it reports through this global,
// which SetUp clears for each test.
Stored gStored;

int32_t putDouble(int32_t, const int32_t* elements, int32_t words)
{
    ++gStored.calls;
    // The list is kept even when a failure is to be returned, so calls and words tell what was
    // tried.
    gStored.words.assign(elements, elements + words);
    return gStored.fail ? 1 : 0;
}

class CellOptimiser : public dbtest::FigureStore {
protected:
    void SetUp() override
    {
        FigureStore::SetUp();
        gStored = Stored{};
        FigureServices s = kv::db::figureServices();
        // Only this entry of the current table is replaced, and the base SetUp has to run first so
        // that its services are the ones copied.
        s.putCellAttributes = putDouble;
        kv::db::setFigureServices(&s);
    }
    // A cell with its display attributes.
    int32_t cell(const std::string& defaults)
    {
        const int32_t c = figure(0, std::vector<int32_t>(20, 0));
        const Ints d = ints(defaults);
        const int32_t disp = figure(70, d);
        link(c, 17, disp, 0);
        return c;
    }
    // A structured figure placed in the cell through a member of its own.
    int32_t place(int32_t c, const std::string& stream)
    {
        a7SetSkipCheck(0);
        const int32_t f = write(parse(stream));
        a7SetSkipCheck(1);
        const int32_t member = figure(0, std::vector<int32_t>(8, 0));
        chain(c, 4, member, 1);
        // The figure hangs on a member of the cell, not on the cell itself, so the optimiser has
        // to go from cell to member to figure.
        link(member, 5, f, 0);
        return f;
    }
    static Ints attrs(int32_t f) { return relatedData(f, 4); }
};

TEST_F(CellOptimiser, TheMostShownValueBecomesTheDefault)
{
    const int32_t c = cell(kRed);
    std::vector<int32_t> blue, plain;
    for (int i = 0; i < 6; ++i) blue.push_back(place(c, std::string(kBlue) + kLine));
    for (int i = 0; i < 4; ++i) plain.push_back(place(c, kLine));
    ASSERT_EQ(b0optilz(c), 0);
    // Six figures show blue and four show the red default, so blue wins 6 to 4.
    EXPECT_EQ(gStored.words, ints(kBlue));
    for (const int32_t f : blue) EXPECT_EQ(attrs(f), Ints{});       // equal to the new default
    for (const int32_t f : plain) EXPECT_EQ(attrs(f), ints(kRed));  // the old default made explicit
}

TEST_F(CellOptimiser, ATieKeepsTheDefault)
{
    const int32_t c = cell(kRed);
    std::vector<int32_t> red;
    for (int i = 0; i < 5; ++i) place(c, std::string(kBlue) + kLine);
    for (int i = 0; i < 4; ++i) red.push_back(place(c, std::string(kRed) + kLine));
    // This plain line shows the default and counts as red: 4 + 1 = 5 against five blue. A new
    // default must be shown more often than the old one, so red stays.
    place(c, kLine);
    ASSERT_EQ(b0optilz(c), 0);
    // No new default is stored, yet the figures are still cleaned up: an explicit red that equals
    // the default is dropped.
    EXPECT_EQ(gStored.calls, 0);
    for (const int32_t f : red) EXPECT_EQ(attrs(f), Ints{});  // equal to the kept default
}

TEST_F(CellOptimiser, AMaterialDefaultTheCellCannotStoreStays)
{
    const int32_t c = cell(kMaterial);
    std::vector<int32_t> figs;
    // Faces are used because a line does not show material. All three show the second material,
    // but the default stays and they keep their records.
    for (int i = 0; i < 3; ++i) figs.push_back(place(c, std::string(kMaterial2) + "(25 (8 0 0 0 1 0 0 1 1 0) 0 0 1)"));
    ASSERT_EQ(b0optilz(c), 0);
    EXPECT_EQ(gStored.calls, 0);
    for (const int32_t f : figs) EXPECT_EQ(attrs(f), ints(kMaterial2));
}

TEST_F(CellOptimiser, RefusedCells)
{
    EXPECT_EQ(b0optilz(-1), 2);
    const int32_t bare = figure(0, std::vector<int32_t>(20, 0));
    EXPECT_EQ(b0optilz(bare), 2);
    // Two colours in one list of defaults are ambiguous, and the cell is refused with status 3
    // before its figure is touched.
    const int32_t twice = cell(std::string(kRed) + kBlue);
    const int32_t f = place(twice, std::string(kBlue) + kLine);
    EXPECT_EQ(b0optilz(twice), 3);
    EXPECT_EQ(attrs(f), ints(kBlue));
    const int32_t c = cell(kRed);
    const int32_t g = place(c, std::string(kBlue) + kLine);
    gStored.fail = true;
    EXPECT_EQ(b0optilz(c), 4);
    // Blue would have become the default and this record been dropped. It is still there, so the
    // default is stored before figures are changed, and a failed store leaves them as they were.
    EXPECT_EQ(attrs(g), ints(kBlue));
}

}  // namespace cellopttest
