// The view records of sheet views and their display-limit boxes, on the
// layer fixture's sheet, with a screen pixel of 0.25 mm and sheet units in
// paper millimetres (SheetUnitMode 0).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "db/sheetunits.h"
#include "kvtest/layerfixture.h"
#include "layers/limitbox.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "layers/viewrecord.h"
#include "shell/viewrecord.h"
#include "view/limits.h"
#include "view/table.h"
#include "window/tables.h"

namespace viewrecords_test {
namespace {

using namespace kv::layers;

// Fixture that makes views on the sheet, has the library write their records and reads these back
// as plain 64-bit words for checking. A test makes a view with newView, fills its record through
// cwsysav or cwsysavTwin and takes a copy with recordOf. It compares that copy with expected words
// or alters it and stores it again with putRecord. Offsets come in two units: doubles counts from
// a word, ints from a byte, so word 81 is 81 for the one and 8 * 81 for the other. Neither checks
// the offset against the record's length, so a test has to assert the size first.
class ViewRecords : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        SheetUnitMode = 0;
        // The pixel size sets the pixel frames expected below: a view of 100 x 50 mm gives 100 /
        // 0.25 = 400 by 50 / 0.25 = 200 pixels.
        mySetPixelSize(0.25, 0.25);
    }
    int32_t sheet() const { return b0GetSheetGroupId(1); }
    // A view element on the sheet, its range frame at rect.
    int32_t newView(double x1 = 0, double y1 = 0, double x2 = 100, double y2 = 50)
    {
        const double rect[4] = {x1, y1, x2, y2};
        int32_t view = 0;
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not
        // compile in a method that returns one. After a failure the caller gets whatever the call
        // left in view, 0 if nothing.
        EXPECT_EQ(cwcslyr(sheet(), rect, 4, &view), 0);
        return view;
    }
    // Reads the record in two steps: the first call offers room for 4 words and, when it answers
    // 1, has put the needed length in words; the second call reads with exactly that room. A
    // record of 100 words therefore takes both calls. If words stays 0 the result is an empty
    // vector, which the size checks of the tests catch.
    static std::vector<int64_t> recordOf(int32_t view)
    {
        std::vector<double> buffer(4);
        int32_t words = 0;
        if (cwGetViewInfo(view, buffer.data(), 4, &words) == 1) {
            buffer.resize(static_cast<size_t>(words));
            EXPECT_EQ(cwGetViewInfo(view, buffer.data(), words, &words), 0);
        }
        std::vector<int64_t> r(static_cast<size_t>(words));
        // The words are copied bit by bit, not converted: many of them hold two 32-bit integers,
        // and a numeric conversion from double would destroy these.
        std::memcpy(r.data(), buffer.data(), 8 * r.size());
        return r;
    }
    // Stores the words as they stand, damaged ones included, which the tests of refused records
    // depend on. The length is in 8-byte words. The ASSERT leaves this helper but not the test
    // that called it, so the test goes on after a failed write.
    static void putRecord(int32_t view, const std::vector<int64_t>& r)
    {
        ASSERT_EQ(cwPutViewInfo(view, reinterpret_cast<const double*>(r.data()), static_cast<int32_t>(r.size())), 0);
    }
    // Takes n doubles starting at word at; the range must lie inside r.
    static std::vector<double> doubles(const std::vector<int64_t>& r, size_t at, size_t n)
    {
        std::vector<double> out;
        for (size_t k = 0; k < n; ++k) out.push_back(vrDouble(r, at + k));
        return out;
    }
    // Takes n 32-bit integers starting at a byte offset, so a run may begin in the middle of a
    // word: byte 12 is the second half of word 1. The bytes must lie inside r.
    static std::vector<int32_t> ints(const std::vector<int64_t>& r, size_t byte, size_t n)
    {
        std::vector<int32_t> out(n);
        std::memcpy(out.data(), reinterpret_cast<const char*>(r.data()) + byte, 4 * n);
        return out;
    }
};

// Checks the record twice, first word by word and then through b1DecodeViewRecord, so that a
// writer and a decoder that agree on a wrong place are still caught. Two view functions are run
// because the grid words and the decoded kind depend on the function.
TEST_F(ViewRecords, TheDefaultRecordOfAFunctionHoldsItsWords)
{
    const double rect[4] = {0, 0, 100, 50};
    struct Case {
        int32_t function;
        std::vector<double> grid;  // x max, y max, x min, y min, pitch
    };
    const Case cases[] = {{1, {24000, 24000, -24000, -24000, 2000}}, {12, {41000, 30000, -1000, -1000, 1000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        const int32_t view = newView();
        ASSERT_EQ(cwsysav(sheet(), rect, c.function, 0.01, view), 0);
        const std::vector<int64_t> r = recordOf(view);
        // Fatal, since the reads below go up to word 92 without a bounds check of their own.
        ASSERT_EQ(r.size(), 100u);
        EXPECT_EQ(vrHalf(r, 0, 0), 20036);
        // The second half of word 0 counts the words after the first: 100 words give 99.
        EXPECT_EQ(vrHalf(r, 0, 1), 99);
        EXPECT_EQ(vrHalf(r, 1, 0), c.function);
        // 100 x 50 mm at 0.25 mm a pixel: left, bottom, right, top.
        EXPECT_EQ(ints(r, 64, 4), (std::vector<int32_t>{0, 200, 400, 0}));
        // The paper size divided by the scale, centred on the origin: 100 / 0.01 = 10000 gives
        // -5000 to 5000 in x, and 50 / 0.01 = 5000 gives -2500 to 2500 in y.
        const std::vector<double> range{-5000, -2500, 5000, 2500};
        EXPECT_EQ(doubles(r, 10, 4), range);
        EXPECT_EQ(doubles(r, 89, 4), range);  // the sub-view box
        EXPECT_EQ(vrHalf(r, 7, 1), 0);
        EXPECT_EQ(ints(r, 8 * 81, 4), (std::vector<int32_t>{0, -1, -2, 1}));
        // The view's place on the sheet stays in paper millimetres, unlike the range above, which
        // is divided by the scale.
        EXPECT_EQ(doubles(r, 83, 4), (std::vector<double>{0, 0, 100, 50}));
        EXPECT_EQ(doubles(r, 72, 5), c.grid);

        ViewRecordFields f;
        ASSERT_TRUE(b1DecodeViewRecord(r.data(), static_cast<int32_t>(r.size()), f));
        EXPECT_EQ(f.func, c.function);
        EXPECT_EQ(f.extents, (std::array<double, 4>{-5000, -2500, 5000, 2500}));
        EXPECT_EQ(f.subPlace, (std::array<double, 4>{0, 0, 100, 50}));
        EXPECT_EQ(f.sheetRect, (std::array<double, 4>{-5000, -2500, 5000, 2500}));
        // The decoded kind follows from the function: 1 for function 12 and 3 for function 1.
        EXPECT_EQ(f.kind, c.function == 12 ? 1 : 3);
        EXPECT_EQ(f.scale, 0.01);
        // The tolerance is compared to within a few units in the last place, while the scale above
        // has to match exactly.
        EXPECT_DOUBLE_EQ(f.tolerance, 0.01);
        EXPECT_EQ(f.drawScale, 1.0);
        EXPECT_TRUE(f.limitBoxes.empty());
        EXPECT_FALSE(f.sheetNamed);
    }
}

// A perspective view (function 4) does not keep the scale it is given: the stored one is
// multiplied by the ratio between the distance at which the range fills sixty degrees and the
// distance of 1000 held in word 31.
TEST_F(ViewRecords, APerspectiveIsScaledToItsSixtyDegreeDistance)
{
    const double rect[4] = {0, 0, 100, 50};
    const int32_t view = newView();
    ASSERT_EQ(cwsysav(sheet(), rect, 4, 0.01, view), 0);
    const std::vector<int64_t> r = recordOf(view);
    ASSERT_EQ(r.size(), 100u);
    // The range is 100 / 0.01 = 10000 wide, so sixty degrees take it in from 5000 * tan 60 =
    // 8660.25. The ratio is 1000 / 8660.25 = 0.11547, and 0.01 / 0.11547 = 0.0866025.
    const double ratio = 1000 / (10000 * std::tan(std::numbers::pi / 3) / 2);
    EXPECT_EQ(vrDouble(r, 31), -1000);
    EXPECT_NEAR(vrDouble(r, 35), 0.01 / ratio, 1e-12);
    // The literal value checks the formula above as well, which would otherwise be compared with
    // itself if both sides shared a mistake.
    EXPECT_NEAR(vrDouble(r, 35), 0.0866025, 1e-7);
    // Byte 12 is the second half of word 1, so this pair covers that half and the first half of
    // word 2.
    EXPECT_EQ(ints(r, 12, 2), (std::vector<int32_t>{2, 2}));
}

// Registers a window with limit boxes, saves a view from it with cwsysavTwin and compares the
// boxes in the record with those given to the window. The count of 30 shows that the copy does not
// stop at some small number of boxes.
TEST_F(ViewRecords, ASourceWindowsBoxesAreCopiedEveryOne)
{
    const double rect[4] = {10, 10, 110, 60};
    // The pool has to be set up before the first awAddLimitBox.
    ASSERT_EQ(awInitLimitBoxPool(), 0);
    struct Case {
        int32_t boxes;
        size_t blockWords;
    };
    // A block is one count word and 28 bytes a box, rounded up to whole words: one box takes 1 +
    // 28 / 8 rounded up = 5, two take 1 + 7 = 8, and thirty take 1 + 105 = 106.
    for (const Case c : {Case{1, 5}, Case{2, 8}, Case{30, 106}}) {
        SCOPED_TRACE(c.boxes);
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 1;
        desc.width = 400;
        desc.height = 200;
        // A fixed number stands for the frame handle; no window is created for it.
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x4000));
        ASSERT_EQ(awRegisterWin(5, &desc), 0);
        for (int32_t k = 0; k < c.boxes; ++k) {
            // A box is seven 32-bit cells: its kind, here 1 for a user box, then the six floats of
            // its lower and upper corner. The floats are copied in as bits, because assigning them
            // to the int32 cells would convert them.
            int32_t box[7] = {1};
            // Box k runs from k to k + 1 in x, so that a box can be told from its neighbours when
            // it is read back.
            const float v[6] = {float(k), 0, 0, float(k + 1), 1, 1};
            std::memcpy(box + 1, v, sizeof v);
            ASSERT_EQ(awAddLimitBox(1, 5, box), 0);
        }
        const int32_t view = newView(10, 10, 110, 60);
        ASSERT_EQ(cwsysavTwin(sheet(), rect, 5, 0.01, view), 0);
        const std::vector<int64_t> r = recordOf(view);
        ViewRecordBlocks b;
        ASSERT_EQ(viewRecordBlocks(r, b), 0);
        // The block's start is a word index, and 0 means that the record has no box block; word 0
        // is the record's head.
        ASSERT_NE(b.boxes, 0u);
        EXPECT_EQ(b.boxesEnd - b.boxes, c.blockWords);
        // Room for 40 boxes, more than the largest case needs.
        std::vector<int32_t> read(7 * 40);
        int32_t n = 0;
        ASSERT_EQ(cwgboxRead(1, view, read.data(), 40, &n), 0);
        ASSERT_EQ(n, c.boxes);
        float last[6];
        // Skips the kind cell of the last entry: with 30 boxes the entry starts at cell 203 and
        // its floats at 204. The fourth float is the upper x, which is k + 1 for the last k and so
        // equals the number of boxes.
        std::memcpy(last, &read[7 * (n - 1) + 1], sizeof last);
        EXPECT_EQ(last[3], float(c.boxes));
        ViewRecordFields f;
        ASSERT_TRUE(b1DecodeViewRecord(r.data(), static_cast<int32_t>(r.size()), f));
        EXPECT_EQ(static_cast<int32_t>(f.limitBoxes.size()), c.boxes);
        EXPECT_EQ(f.subPlace, (std::array<double, 4>{10, 10, 110, 60}));
        // The same window number is used again in the next case; boxes left over would be added to
        // that case's count, giving 3 where 2 are expected.
        awClearLimitBoxes(5);
        awUnregisterWin(5);
    }
}

// Starts each test with a view of function 1 whose record is saved and still has no limit box. The
// tests then add, read and delete boxes through view_ and look at the kinds in their stored order.
class LimitBoxes : public ViewRecords {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as newView needs the drawing, its sheet and the pixel size.
        ViewRecords::SetUp();
        view_ = newView();
        const double rect[4] = {0, 0, 100, 50};
        // A fatal failure here makes gtest skip the test body, so the tests can count on a saved
        // record.
        ASSERT_EQ(cwsysav(sheet(), rect, 1, 0.01, view_), 0);
    }
    // A unit cube with its lower corner at (x, 0, 0), as six floats: lower corner, then upper
    // corner.
    static std::array<float, 6> box(float x) { return {x, 0, 0, x + 1, 1, 1}; }
    // Gives the kinds of the boxes in stored order, 1 for a user box and 2 for an automatic one.
    // The type goes on to cwgboxRead: with 1 the stored kinds come back, with 0 an automatic box
    // is reported as 1. There is room for 20 boxes.
    std::vector<int32_t> kinds(int32_t type = 1) const
    {
        std::vector<int32_t> out(7 * 20), k;
        int32_t n = 0;
        EXPECT_EQ(cwgboxRead(type, view_, out.data(), 20, &n), 0);
        for (int32_t i = 0; i < n; ++i) k.push_back(out[static_cast<size_t>(7 * i)]);
        return k;
    }
    // The view whose record the tests change, set in SetUp.
    int32_t view_ = 0;
};

TEST_F(LimitBoxes, EachBoxGrowsTheRecordByItsPackedWords)
{
    // The block has 5, 8 and 12 words for one, two and three boxes: 84 bytes make 10.5 words,
    // rounded up to 11, and the count word makes 12. The growth is thus 5, then 8 - 5 = 3, then 12
    // - 8 = 4.
    const size_t growth[] = {5, 3, 4};
    size_t before = recordOf(view_).size();
    for (int i = 0; i < 3; ++i) {
        const auto b = box(float(i));
        ASSERT_EQ(cwsbox(view_, 1, b.data()), 0);
        const std::vector<int64_t> r = recordOf(view_);
        EXPECT_EQ(r.size(), before + growth[i]);
        // The count in word 0 has to follow the growth, or the record would no longer agree with
        // its own length.
        EXPECT_EQ(static_cast<size_t>(vrHalf(r, 0, 1)) + 1, r.size());
        before = r.size();
    }
    EXPECT_EQ(kinds(), (std::vector<int32_t>{1, 1, 1}));
    // An automatic box only goes into a record without boxes.
    const auto b = box(9);
    // The refusal is status 1, and the size check after it shows that the record did not grow.
    EXPECT_EQ(cwsbox(view_, 2, b.data()), 1);
    EXPECT_EQ(recordOf(view_).size(), before);
}

TEST_F(LimitBoxes, AUserBoxTakesTheAutomaticBoxsPlace)
{
    ASSERT_EQ(cwAutoLimitBox(view_), 0);
    ASSERT_EQ(kinds(), (std::vector<int32_t>{2}));
    // Plan view (-5000, -2500)-(5000, 2500) seen from z 100000 down 400000.
    int32_t kind[2];
    // Room for two boxes of six doubles; cwgbox0 gives kinds and corners in separate arrays, where
    // cwgboxRead packs them together.
    double values[12];
    int32_t n = 0;
    ASSERT_EQ(cwgbox0(view_, kind, values, 2, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::vector<double>(values, values + 6), (std::vector<double>{-5000, -2500, -300000, 5000, 2500, 100000}));
    // Type 0 never reports an automatic box.
    EXPECT_EQ(kinds(0), (std::vector<int32_t>{1}));
    const auto b = box(1);
    ASSERT_EQ(cwsbox(view_, 1, b.data()), 0);
    // One entry of kind 1, not the pair 2 and 1: the automatic box has gone from the record.
    EXPECT_EQ(kinds(), (std::vector<int32_t>{1}));
}

// Follows the box block through deletes by region, deletes of the whole block and the change
// between automatic and user boxes. The last part builds by hand a record with both kinds, since
// the calls used here do not leave the two side by side.
TEST_F(LimitBoxes, RegionDeletesKeepWhatLiesOutside)
{
    const auto inner = box(0);
    ASSERT_EQ(cwsbox(view_, 1, inner.data()), 0);
    const std::vector<int64_t> before = recordOf(view_);
    const float empty[6] = {50, 50, 50, 60, 60, 60};
    // The region from 50 to 60 does not touch the box from 0 to 1; status 3 reports that nothing
    // was deleted, and the record has to stay the same word for word.
    EXPECT_EQ(cwdboxIn(view_, empty), 3);
    EXPECT_EQ(recordOf(view_), before);

    // A user box removes the automatic one; the automatic one does not come
    // back into a record with boxes.
    ASSERT_EQ(cwcbox(view_), 0);
    ASSERT_EQ(cwAutoLimitBox(view_), 0);
    ASSERT_EQ(kinds(), (std::vector<int32_t>{2}));
    ASSERT_EQ(cwsbox(view_, 1, inner.data()), 0);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{1}));
    // Status 1 is the refusal: a user box is present, so the automatic one is not added.
    EXPECT_EQ(cwAutoLimitBox(view_), 1);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{1}));

    // An automatic box beside a user box (as an older record may hold), left
    // outside the region, comes back as a user box.
    ASSERT_EQ(cwcbox(view_), 0);
    ASSERT_EQ(cwAutoLimitBox(view_), 0);
    {
        std::vector<int64_t> w = recordOf(view_);
        ViewRecordBlocks b;
        ASSERT_EQ(viewRecordBlocks(w, b), 0);
        ASSERT_EQ(b.boxCount, 1);
        // A block of one box has 5 words and one of two has 8, so three zero words go in at its
        // end. The insertion lies behind b.boxes, which therefore still points at the count word.
        w.insert(w.begin() + static_cast<std::ptrdiff_t>(b.boxesEnd), 3, 0);
        vrSetPair(w, b.boxes, 2, 0);
        int32_t entries[14];
        // Takes the 28 bytes of the automatic box from just after the count word; the second entry
        // is then filled in as cells 7 to 13 with kind 1 and the box from -2 to -1 in x.
        std::memcpy(entries, reinterpret_cast<const char*>(w.data()) + 8 * (b.boxes + 1), 28);
        entries[7] = 1;
        const auto outer = box(-2);
        std::memcpy(entries + 8, outer.data(), 24);
        // Two entries are 56 bytes, the seven words after the count word.
        std::memcpy(reinterpret_cast<char*>(w.data()) + 8 * (b.boxes + 1), entries, 56);
        // Done after the insertion, so that the count in word 0 covers the three new words.
        vrSetPair(w, 0, 20036, static_cast<int32_t>(w.size() - 1));
        putRecord(view_, w);
    }
    ASSERT_EQ(kinds(), (std::vector<int32_t>{2, 1}));
    // The region holds the whole user box (-2, 0, 0)-(-1, 1, 1), which is deleted. The automatic
    // box reaches from -5000 to 5000 in x and so far beyond the region, and is kept.
    const float region[6] = {-3, -3, -3, 0, 2, 2};
    ASSERT_EQ(cwdboxIn(view_, region), 0);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{1}));

    ASSERT_EQ(cwcbox(view_), 0);
    // n starts at 5, so that the 0 expected below must have been written by the call.
    int32_t out[7], n = 5;
    EXPECT_EQ(cwgboxAll(view_, out, 1, &n), 0);
    EXPECT_EQ(n, 0);
}

// Writes one damage at a time into a sound record and checks that the readers and writers of the
// box block answer with a failure and leave the stored words as they were. A call that tried to
// repair or extend the record would fail the last comparison.
TEST_F(LimitBoxes, DamagedRecordsAreRefusedAndNotWrittenOver)
{
    const auto b = box(0);
    ASSERT_EQ(cwsbox(view_, 1, b.data()), 0);
    const std::vector<int64_t> good = recordOf(view_);
    ViewRecordBlocks blocks;
    // The block positions are measured on the sound record; the damages use them as indexes into
    // their own copy of it, where they still fit.
    ASSERT_EQ(viewRecordBlocks(good, blocks), 0);
    struct Damage {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing; what they
        // need is passed in.
        void (*apply)(std::vector<int64_t>&, const ViewRecordBlocks&);
    };
    const Damage damages[] = {
        {"count past the record", [](std::vector<int64_t>& w, const ViewRecordBlocks&) { vrSetPair(w, 0, 20036, 5000); }},
        {"a name block past the record",
         [](std::vector<int64_t>& w, const ViewRecordBlocks&) {
             // The 7 in word 81 makes the record claim a name block, whose length is read from
             // word 87. The length given here reaches far past the roughly hundred words there
             // are.
             vrSetPair(w, 81, 7, -1);
             vrSetPair(w, 87, 0, 100000);
         }},
        {"a negative name length",
         [](std::vector<int64_t>& w, const ViewRecordBlocks&) {
             // The same claim of a name with a length below zero, which a check against the upper
             // end alone would let through.
             vrSetPair(w, 81, 7, -1);
             vrSetPair(w, 87, 0, -8);
         }},
        {"a sub-view box past the record",
         [](std::vector<int64_t>& w, const ViewRecordBlocks&) {
             // The sub-view box takes words 89 to 92, so a record of 91 words ends in the middle
             // of it.
             w.resize(91);
             // The count in word 0 is made to agree with the shortened record, so that the refusal
             // has to come from the box and not from the count.
             vrSetPair(w, 0, 20036, 90);
         }},
        {"a box count past the record",
         [](std::vector<int64_t>& w, const ViewRecordBlocks& b) { vrSetPair(w, b.boxes, 400, 0); }},
        {"a negative box count", [](std::vector<int64_t>& w, const ViewRecordBlocks& b) { vrSetPair(w, b.boxes, -1, 0); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // A new copy of the sound record for each case, so that damages do not add up.
        std::vector<int64_t> bad = good;
        d.apply(bad, blocks);
        putRecord(view_, bad);
        int32_t out[7 * 4], n = 0;
        // Reading answers 2 for a damaged record, while the calls that would change it answer 1.
        EXPECT_EQ(cwgboxRead(0, view_, out, 4, &n), 2);
        EXPECT_EQ(cwsbox(view_, 1, b.data()), 1);
        EXPECT_EQ(cwcbox(view_), 1);
        const double move[2] = {1, 1};
        // Moving the view rewrites its record too, so it has to refuse as the box calls do.
        EXPECT_EQ(cwsyupd(view_, move, 0), 1);
        EXPECT_EQ(recordOf(view_), bad);
    }
}

}  // namespace
}  // namespace viewrecords_test
