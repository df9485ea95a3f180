// The display boxes of memo figures: the boxes made for the items of an
// attribute record, the position below the last box and the boxes laid out
// again inside their unions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "attributes/cache.h"
#include "attributes/items.h"
#include "attributes/memos.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "cmdlang/programs.h"
#include "db/altsets.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "hlwa4/relation.h"
#include "hlwaz/latebound.h"
#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "layers/services.h"
#include "window/tables.h"

namespace memoboxes_test {

using kv::db::EC;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;
using kv::db::makeHeader;

// A box packs two floats into one stream word. Copying the bytes reads the first without breaking
// the aliasing rules.
float first(double w)
{
    float f = 0;
    std::memcpy(&f, &w, 4);
    return f;
}
// The float in the upper four bytes. In the word after a box's header this is the box's height,
// which the stacking checks subtract from y.
float second(double w)
{
    float f = 0;
    std::memcpy(&f, reinterpret_cast<const char*>(&w) + 4, 4);
    return f;
}

// Each test starts with one segment element in a cell and an attribute record for it. item()
// stores values in that record and boxes() builds from it; the tests on stored memo figures make
// an element and a record of their own instead.
class Boxes : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kv::attributes::refuseKeyFiles(true);
        kv::attributes::start();
        myPixelSize(&savedX_, &savedY_);
        // The pixel size is a global setting that box sizes are computed from. It is fixed here so
        // that the expected 4.5 holds on any display, and TearDown puts the saved size back.
        mySetPixelSize(0.25, 0.25);
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
        // Status 10 is accepted as well as 0; in both cases the test goes on with the cell it was
        // given.
        ASSERT_TRUE(r == 0 || r == 10) << r;
        auto s = segment(0);
        ASSERT_EQ(b0cokl(cell, s.data(), 7, &element_), 0);
        ASSERT_EQ(arGetOrMakeAttrRecord(element_, &record_), 0);
    }
    // Global settings are undone before the base class takes its drawing down, so that none of
    // them reaches the next test.
    void TearDown() override
    {
        mySetPixelSize(savedX_, savedY_);
        arCloseKeyFiles(0);
        kv::attributes::refuseKeyFiles(false);
        kv::lateTable<AttributesApi>().install(nullptr);
        b0SetLayerServices(nullptr);
        LayerDrawing::TearDown();
    }
    // Defines an item and, if a value is given, stores it in record_; an empty value leaves the
    // item defined but valueless. Lengths are in bytes, not characters. The ASSERT macros need a
    // void function, so a failure here is only an EXPECT and the id is returned all the same.
    int32_t item(const std::string& name, int32_t type, const std::string& value = "")
    {
        int32_t id = 0;
        EXPECT_EQ(artpvl(name.data(), int32_t(name.size()), type, &id), 0) << name;
        if (!value.empty()) {
            EXPECT_EQ(arpvlp(record_, 1, id, 0, value.data(), int32_t(value.size())), 0);
        }
        return id;
    }
    // Builds the boxes at (10, 20, 30) and returns just the words the call reports. A count left
    // at -1 is clamped to 0, so a call that fails without setting it yields an empty vector; pass
    // status to tell failure from having no boxes.
    std::vector<double> boxes(const std::vector<int32_t>& items, int32_t capacity = 200, int32_t* status = nullptr)
    {
        std::vector<double> out(size_t(capacity) + 1, 0.0);
        const double at[3] = {10, 20, 30};
        int32_t words = -1;
        const int32_t st = artzcr(record_, at, items.data(), int32_t(items.size()), out.data(), capacity, &words);
        if (status) *status = st;
        out.resize(size_t(std::max(words, 0)));
        return out;
    }
    double savedX_ = 0, savedY_ = 0;
    int32_t element_ = 0, record_ = 0;
};

TEST_F(Boxes, ATextAndAPictureItemGetTheirBoxesDownwards)
{
    const int32_t text = item("部屋名", 4, "会議室"), picture = item("写真", 6, "C:\\a.bmp");
    const std::vector<double> s = boxes({text, picture});
    // A header's count leaves out the header word itself: the text box is 1 + 22 words and the
    // picture box 1 + 14, so 23 + 15 = 38.
    ASSERT_EQ(s.size(), 38u);
    EXPECT_EQ(headerCode16(&s[0]), 50);
    EXPECT_EQ(headerCount(&s[0]), 22);
    // Word 3 of the text box starts a nested entry with a header of its own. Its count of 6 takes
    // it up to word 9, and the box's position follows at word 10.
    EXPECT_EQ(headerCode16(&s[3]), 46);
    EXPECT_EQ(headerCount(&s[3]), 6);
    // The font name takes 13 bytes, two double-byte letters, a space and four double-byte kana, so
    // it runs on from word 8 into word 9.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s[8]), 13), "ＭＳ ゴシック");
    EXPECT_EQ((std::vector<double>(s.begin() + 10, s.begin() + 13)), (std::vector<double>{10, 20, 30}));
    // The last word of a box ties it to its source: the attribute record in the low half, the item
    // in the high half.
    EXPECT_EQ(lowInt(&s[22]), record_);
    EXPECT_EQ(highInt(&s[22]), text);
    const float h = second(s[1]);
    EXPECT_GT(h, 0.0f);
    // The picture's box: 18 pixels of 0.25 mm, one text height lower.
    const double* b = &s[23];
    EXPECT_EQ(headerCode16(b), 51);
    EXPECT_EQ(headerCount(b), 14);
    EXPECT_EQ(first(b[1]), 4.5f);
    EXPECT_EQ(second(b[1]), 4.5f);
    // A picture box has its position at words 2 to 4, not at 10 to 12 as a text box does. Only y
    // moves down from box to box; x stays at 10.
    EXPECT_EQ(b[2], 10);
    EXPECT_DOUBLE_EQ(b[3], 20.0 - h);
    EXPECT_EQ(highInt(&b[14]), picture);
}

// The ten typed items all have a value, so only their type can keep them from getting a box. The
// last one added has type 4, which does get boxes, and fails only for want of a value.
TEST_F(Boxes, OtherTypesAndEmptyValuesGetNone)
{
    std::vector<int32_t> none;
    int32_t n = 0;
    for (const int32_t type : {8, 12, 13, 14, 15, 16, 18, 19, 20, 21})
        none.push_back(item("t" + std::to_string(++n), type, "abcd"));
    none.push_back(item("空", 4));  // no value
    EXPECT_TRUE(boxes(none).empty());
    // The boxes after an empty one move up.
    const int32_t picture = item("音", 9, "a.wav");
    none.push_back(picture);
    const std::vector<double> s = boxes(none);
    ASSERT_EQ(s.size(), 15u);
    // The item comes twelfth in the list, yet its y is the starting 20: items without a box take
    // up no height.
    EXPECT_EQ(s[3], 20);
}

// Both boxes are 15 words. A capacity of 15 would hold the first, but the call returns 1 and
// reports no words rather than a partial result; a capacity of exactly 30 is enough.
TEST_F(Boxes, ABufferTooSmallForTheSecondBoxGivesNothing)
{
    const int32_t a = item("a", 5, "x.txt"), b = item("b", 10, "y.exe");
    int32_t status = 0;
    EXPECT_EQ(boxes({a, b}, 15, &status).size(), 0u);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(boxes({a, b}, 30).size(), 30u);
}

// The memo figure: a union of its anchor point and the boxes.
std::vector<double> memo(const std::vector<double>& boxes)
{
    std::vector<double> s{makeHeader(EC::ScreenUnion, int32_t(4 + boxes.size())), makeHeader(EC::Point, 3), 1, 2, 3};
    s.insert(s.end(), boxes.begin(), boxes.end());
    return s;
}

TEST_F(Boxes, TheBottomAndTheRestackFollowTheBoxHeights)
{
    const int32_t text = item("名", 4, "abc"), file = item("f", 17, "readme");
    const std::vector<double> b = boxes({text, file, text});
    // The boxes start at words 0, 23 and 38, which is why the third one's height is read from word
    // 38 + 1 below.
    ASSERT_EQ(b.size(), 23u + 15 + 23);
    std::vector<double> s = memo(b);
    const float h1 = second(b[1]), h2 = 4.5f, h3 = second(b[38 + 1]);
    double at[3] = {-1, -1, -1};
    ASSERT_EQ(arMemoBoxBottom(s.data(), int32_t(s.size()), at), 0);
    EXPECT_EQ(at[0], 10);
    // The bottom is the top of the first box less all three heights, 20 - h1 - 4.5 - h3, while x
    // and z are those of the boxes.
    EXPECT_NEAR(at[1], 20.0 - h1 - h2 - h3, 1e-6);
    EXPECT_EQ(at[2], 30);

    ASSERT_EQ(arMemoBoxRestack(s.data(), int32_t(s.size())), 0);
    // The union's header and the four anchor words come before the first box, so it starts at word
    // 5.
    const double* first = &s[5];
    // Restacking drops the old start (10, 20, 30): the first box goes to the origin and the others
    // hang below it.
    EXPECT_EQ((std::vector<double>(first + 10, first + 13)), (std::vector<double>{0, 0, 0}));
    // The file box starts at 23 with its position at its word 2, hence 25. The third is a text
    // box, so its y is at 38 + 10 + 1.
    EXPECT_EQ((std::vector<double>(first + 25, first + 28)), (std::vector<double>{0, -h1, 0}));
    EXPECT_NEAR(first[38 + 10 + 1], -h1 - h2, 1e-6);
    const std::vector<double> before = memo(b);
    EXPECT_EQ((std::vector<double>(s.begin(), s.begin() + 5)),
              (std::vector<double>(before.begin(), before.begin() + 5)));

    // No boxes, or a damaged stream.
    const std::vector<double> anchor = memo({});
    EXPECT_EQ(arMemoBoxBottom(anchor.data(), int32_t(anchor.size()), at), 0);
    EXPECT_EQ((std::vector<double>(at, at + 3)), (std::vector<double>{0, 0, 0}));
    // The union's header still claims 4 + 61 words, but only 30 are passed. Both routines report
    // this as 2.
    std::vector<double> cut(s.begin(), s.begin() + 30);
    EXPECT_EQ(arMemoBoxRestack(cut.data(), int32_t(cut.size())), 2);
    EXPECT_EQ(arMemoBoxBottom(cut.data(), int32_t(cut.size()), at), 2);
}

// The stored figure, its memo texts unexpanded as the memo routines read it.
std::vector<double> figureOf(int32_t figure)
{
    std::vector<double> s(10000);
    int32_t words = 0, cursor = 0, mode = 0;
    // The switch is global to the figure reader, so the caller's mode is saved and put back, after
    // a failed read too. A failed read gives an empty vector.
    a7GetNoAttrText(&mode);
    a7SetNoAttrText(1);
    if (a7ReadFigure(figure, s.data(), 10000, &words, &cursor) != 0) words = 0;
    a7SetNoAttrText(mode);
    s.resize(size_t(std::max(words, 0)));
    return s;
}

TEST_F(Boxes, BoxesAreAddedRebuiltAndRemovedOnTheMemoFigure)
{
    int32_t cell = 0;
    const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
    ASSERT_TRUE(r == 0 || r == 10);
    std::vector<double> anchor{makeHeader(EC::Point, 3), 100, 200, 0};
    int32_t memo = 0;
    ASSERT_EQ(b0cokl(cell, anchor.data(), 4, &memo), 0);
    int32_t figure = 0;
    // The figure is a record of its own, reached from the element through relation 5.
    b4FirstRelated(memo, 5, &figure);
    ASSERT_GT(figure, 0);
    const std::vector<double> alone = figureOf(figure);
    ASSERT_EQ(alone.size(), 4u);
    int32_t record = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(memo, &record), 0);
    auto define = [&](const char* name, int32_t type, const std::string& value) {
        int32_t id = 0;
        EXPECT_EQ(artpvl(name, int32_t(std::strlen(name)), type, &id), 0);
        EXPECT_EQ(arpvlp(record, 1, id, 0, value.data(), int32_t(value.size())), 0);
        return id;
    };
    const int32_t text = define("メモ", 4, "会議室"), picture = define("図", 6, "PLAN.PNG");

    // The first box wraps the anchor and sits at it.
    ASSERT_EQ(artdad(0, memo, figure, nullptr, &text, 1), 0);
    std::vector<double> s = figureOf(figure);
    // One union header, the anchor's 4 words and a text box of 23 make 28, so the header's count
    // is 27.
    ASSERT_EQ(s.size(), 1u + 4 + 23);
    EXPECT_EQ(headerCode16(&s[0]), 49);
    EXPECT_EQ(headerCount(&s[0]), 27);
    EXPECT_EQ((std::vector<double>(s.begin() + 1, s.begin() + 5)), alone);
    EXPECT_EQ(headerCode16(&s[5]), 50);
    // The box starts at word 5 and its position at 5 + 10. It is stored as (0, 0, 0) although the
    // anchor is at (100, 200, 0), so box positions are relative to the anchor.
    EXPECT_EQ((std::vector<double>(s.begin() + 15, s.begin() + 18)), (std::vector<double>{0, 0, 0}));
    const float h = second(s[6]);

    // The second goes below it.
    ASSERT_EQ(artdad(0, memo, figure, nullptr, &picture, 1), 0);
    s = figureOf(figure);
    ASSERT_EQ(s.size(), 1u + 4 + 23 + 15);
    EXPECT_EQ(headerCount(&s[0]), 42);
    EXPECT_EQ(headerCode16(&s[28]), 51);
    // The picture box starts at word 28, which puts its y at 28 + 3.
    EXPECT_DOUBLE_EQ(s[31], -double(h));
    int32_t items[4] = {}, n = 0;
    ASSERT_EQ(artgls(figure, items, 4, &n), 0);
    // Items are listed in the order of their boxes in the figure.
    EXPECT_EQ((std::vector<int32_t>(items, items + n)), (std::vector<int32_t>{text, picture}));
    EXPECT_EQ(artchk(figure, picture), 1);
    EXPECT_EQ(artchk(figure, picture + 1), 0);

    // Rebuilt after its value changed, the text box keeps its place.
    ASSERT_EQ(arpvlp(record, 1, text, 1, "大会議室", 8), 0);
    ASSERT_EQ(artdch(0, memo, figure, nullptr, &text, 1), 0);
    s = figureOf(figure);
    ASSERT_EQ(s.size(), 1u + 4 + 23 + 15);
    EXPECT_EQ((std::vector<double>(s.begin() + 15, s.begin() + 18)), (std::vector<double>{0, 0, 0}));
    // The height is read again from the rebuilt box instead of reusing h, since the picture must
    // sit below the text as it is now.
    EXPECT_DOUBLE_EQ(s[31], -double(second(s[6])));

    // Nothing to build, or nothing to remove from.
    const int32_t sound = define("音", 8, "a.wav");
    // Type 8 gets no box, so there is nothing to add: the call returns 3 and the stored figure
    // stays word for word the same.
    EXPECT_EQ(artdad(0, memo, figure, nullptr, &sound, 1), 3);
    EXPECT_EQ(figureOf(figure), s);

    // Removing the boxes: the other moves up; the last gives the anchor back.
    ASSERT_EQ(artddl(memo, figure, &text, 1), 0);
    s = figureOf(figure);
    ASSERT_EQ(s.size(), 1u + 4 + 15);
    EXPECT_EQ(s[7], 0);
    ASSERT_EQ(artddl(memo, figure, &picture, 1), 0);
    // With the last box the union goes too, leaving the bare 4-word anchor. A further removal
    // returns 1, while listing the items still succeeds with a count of 0.
    EXPECT_EQ(figureOf(figure), alone);
    EXPECT_EQ(artddl(memo, figure, &picture, 1), 1);
    ASSERT_EQ(artgls(figure, items, 4, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(Boxes, TheMemoFigureIsMadeAnewWithItsAnchor)
{
    // The change notice runs the layers' behaviour programs of the store.
    ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
    int32_t cell = 0;
    const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
    ASSERT_TRUE(r == 0 || r == 10);
    std::vector<double> anchor{makeHeader(EC::Point, 3), 100, 200, 5};
    int32_t memo = 0;
    ASSERT_EQ(b0cokl(cell, anchor.data(), 4, &memo), 0);
    int32_t record = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(memo, &record), 0);
    int32_t text = 0;
    ASSERT_EQ(artpvl("メモ", 4, 4, &text), 0);
    ASSERT_EQ(arpvlp(record, 1, text, 0, "abc", 3), 0);
    // The existing anchor stays whatever points are given.
    const double p[3] = {7, 8, 9};
    int32_t figure = 0;
    ASSERT_EQ(artdcr(0, memo, p, p, &text, 1, &figure), 0);
    int32_t stored = 0;
    b4FirstRelated(memo, 5, &stored);
    EXPECT_EQ(figure, stored);
    std::vector<double> s = figureOf(figure);
    ASSERT_EQ(s.size(), 1u + 4 + 23);
    EXPECT_EQ(headerCode16(&s[0]), 49);
    // The anchor keeps its own (100, 200, 5); the (7, 8, 9) passed in is used only when there is
    // no figure yet, as for the bare record below.
    EXPECT_EQ((std::vector<double>(s.begin() + 1, s.begin() + 5)), anchor);
    EXPECT_EQ((std::vector<double>(s.begin() + 15, s.begin() + 18)), (std::vector<double>{0, 0, 0}));
    // Without items: the anchor alone.
    ASSERT_EQ(artdcr(0, memo, p, p, nullptr, 0, &figure), 0);
    EXPECT_EQ(figureOf(figure), anchor);
    // A key record without a figure outside a model window: a 2D anchor at p.
    int32_t bare = 0;
    ASSERT_EQ(m_a4ck(&bare), 0);
    ASSERT_EQ(artdcr(0, bare, p, p, nullptr, 0, &figure), 0);
    ASSERT_GT(figure, 0);
    EXPECT_EQ(figureOf(figure), (std::vector<double>{makeHeader(kv::db::to2DCode(EC::Point), 2), 7, 8}));
    EXPECT_EQ(artdcr(0, bare, p, p, &text, 1, &figure), 1);  // no attribute record

    // The memo's own element in a cell, attached to the picked one.
    int32_t made = 0;
    ASSERT_EQ(arMemoNewElement(memo, cell, &made), 0);
    ASSERT_GT(made, 0);
    EXPECT_NE(made, memo);
    // The link is kept on both sides: field 8 of the memo names the new element and field 7 of
    // that element names the memo.
    EXPECT_EQ(m_a4sf1(memo, 8), made);
    EXPECT_EQ(m_a4sf1(made, 7), memo);
    // With cell 0 no element is made, and the memo itself is handed back.
    EXPECT_EQ(arMemoNewElement(memo, 0, &made), 0);
    EXPECT_EQ(made, memo);
}

TEST_F(Boxes, AMemoWithA2DAnchorGets2DBoxesThatReadBackWhole)
{
    int32_t cell = 0;
    const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
    ASSERT_TRUE(r == 0 || r == 10);
    std::vector<double> anchor{makeHeader(kv::db::to2DCode(EC::Point), 2), 100, 200};
    int32_t memo = 0;
    ASSERT_EQ(b0cokl(cell, anchor.data(), 3, &memo), 0);
    int32_t figure = 0, record = 0;
    b4FirstRelated(memo, 5, &figure);
    ASSERT_GT(figure, 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(memo, &record), 0);
    int32_t text = 0, picture = 0;
    ASSERT_EQ(artpvl("幅", 2, 4, &text), 0);
    ASSERT_EQ(artpvl("図", 2, 6, &picture), 0);
    ASSERT_EQ(arpvlp(record, 1, text, 0, "1500", 4), 0);
    ASSERT_EQ(arpvlp(record, 1, picture, 0, "P.PNG", 5), 0);

    // The 2D group holds 2D boxes only: a memo text of 17 words with its 2D
    // text attribute, a memo bitmap of 9, each naming its item last.
    ASSERT_EQ(artdad(0, memo, figure, nullptr, &text, 1), 0);
    ASSERT_EQ(artdad(0, memo, figure, nullptr, &picture, 1), 0);
    // The text is rebuilt after the picture was added, so the checks below also show that a
    // rebuilt box goes back to its old place in the order.
    ASSERT_EQ(artdch(0, memo, figure, nullptr, &text, 1), 0);
    const std::vector<double> s = figureOf(figure);
    // A 2D anchor has no z and takes 3 words, so the text box starts at word 4, not 5, and the
    // bitmap box at 4 + 17 = 21.
    ASSERT_EQ(s.size(), 1u + 3 + 17 + 9);
    EXPECT_EQ(headerCode16(&s[0]), kv::db::to2DCode(EC::ScreenUnion));
    EXPECT_EQ(headerCount(&s[0]), 29);
    EXPECT_EQ(headerCode16(&s[4]), kv::db::to2DCode(EC::MemoText));
    EXPECT_EQ(headerCount(&s[4]), 16);
    EXPECT_EQ(headerCode16(&s[7]), kv::db::to2DCode(EC::TextAttribute));
    // The position has two coordinates here, 0 and 0, and is followed by the pairs (1, 0) and (0,
    // 1).
    EXPECT_EQ((std::vector<double>(s.begin() + 14, s.begin() + 20)), (std::vector<double>{0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(highInt(&s[20]), text);
    EXPECT_EQ(headerCode16(&s[21]), kv::db::to2DCode(EC::MemoBitmap));
    EXPECT_EQ(headerCount(&s[21]), 8);
    EXPECT_DOUBLE_EQ(s[24], -double(second(s[5])));  // below the text
    EXPECT_EQ(highInt(&s[29]), picture);
    int32_t items[4] = {}, n = 0;
    ASSERT_EQ(artgls(figure, items, 4, &n), 0);
    EXPECT_EQ((std::vector<int32_t>(items, items + n)), (std::vector<int32_t>{text, picture}));

    // Read for display, the text's value is appended and the group still
    // ends where the stream does.
    std::vector<double> shown(10000);
    int32_t words = 0, cursor = 0;
    ASSERT_EQ(a7ReadFigure(figure, shown.data(), 10000, &words, &cursor), 0);
    // The four bytes of "1500" fill one word, so the text box grows from 17 to 18. The group's
    // count must grow with it to 30, or a reader would stop one word short of the bitmap box's
    // end.
    ASSERT_EQ(words, 1 + 3 + 18 + 9);
    EXPECT_EQ(headerCount(&shown[0]), words - 1);
    EXPECT_EQ(headerCode16(&shown[6]), kv::db::to2DCode(EC::Text));
}

}  // namespace memoboxes_test
