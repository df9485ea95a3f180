// What kind of part a placement places: parametric, figure-parameter or
// plain, and whether each placement draws its own values.
#include "parts/replace.h"

#include <gtest/gtest.h>

#include <vector>

#include "content_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace replace_test {

class PartKinds : public partstest::PartContent {
protected:
    // A figure of the code, its data words 1-6 given.
    static int32_t figure(int32_t code, const std::vector<int32_t>& words)
    {
        int32_t f = 0;
        EXPECT_EQ(m_a4cd(&f), 0);
        m_a4pci2(f, code);
        for (size_t i = 0; i < words.size(); ++i) m_a4pd(f, int32_t(i + 1), words[i]);
        return f;
    }
    static int32_t pointMember(int32_t part, int32_t values = 0, int32_t code = 100)
    {
        return figure(code, {0, 0, 0, 0, part, values});
    }
    // An element placing its figures.
    static int32_t element(const std::vector<int32_t>& figures)
    {
        int32_t e = 0;
        EXPECT_EQ(m_a4ck(&e), 0);
        for (const int32_t f : figures) m_a4l(e, 5, f, 0);
        return e;
    }
    static void giveParams(int32_t part) { partstest::intParamRecord(part, {"A"}, {1}); }
};

TEST_F(PartKinds, EachKindByThePartAndTheMemberThatPlacesIt)
{
    const int32_t plain = newPart("plain"), parametric = newPart("param"), figureParams = newPart("fig"),
                  own = newPart("own");
    giveParams(parametric);
    giveParams(figureParams);
    m_a4pci3(figureParams, 1);
    m_a4pci2(own, m_a4gci2(own) | 1);
    const int32_t line = figure(6, {});
    struct Case {
        const char* what;
        int32_t element;
        int32_t placed, parametric, ownDisplay;
    };
    const Case cases[] = {
        {"a plain part", element({pointMember(plain)}), 0, 0, 0},
        {"a plain part whose member carries its values", element({pointMember(plain, 1)}), 0, 0, 1},
        {"a parametric part", element({pointMember(parametric)}), 1, 1, 1},
        {"a figure-parameter part is not parametric", element({pointMember(figureParams)}), 0, 0, 1},
        {"field 2 bit 0", element({pointMember(own)}), 0, 0, 1},
        {"a 2D point member", element({pointMember(parametric, 0, 10100)}), 1, 1, 1},
        {"an option member wrapping the member", element({figure(115, {0, pointMember(parametric)})}), 1, 1, 1},
        {"the last member gives the part", element({pointMember(plain), pointMember(parametric)}), 1, 1, 1},
        {"another figure beside the member", element({pointMember(parametric), line}), -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(abPlacedPartParametric(c.element), c.placed);
        EXPECT_EQ(abPlacementNeedsOwnDisplay(c.element), c.ownDisplay);
        const std::vector<int32_t> figures = related(c.element, 5);
        const int32_t last = figures.back();
        const int32_t member = m_a4gci2(last) % 10000 == 115 ? m_a4gd(last, 2) : last;
        if (c.placed >= 0) EXPECT_EQ(abIsParametricPart(m_a4gd(member, 5)), c.parametric);
    }
    EXPECT_EQ(abIsParametricPart(plain), 0);
    EXPECT_EQ(abIsParametricPart(parametric), 1);
    EXPECT_EQ(abIsParametricPart(figureParams), 0);
}

TEST_F(PartKinds, TheGroupDisplayAsksByThePointMemberItself)
{
    const int32_t parametric = newPart("param"), plain = newPart("plain");
    giveParams(parametric);
    // The display of part groups hands over the member, not its element.
    EXPECT_EQ(abPlacementNeedsOwnDisplay(pointMember(parametric)), 1);
    EXPECT_EQ(abPlacementNeedsOwnDisplay(pointMember(plain)), 0);
    EXPECT_EQ(abPlacementNeedsOwnDisplay(figure(6, {})), 0);
}

TEST_F(PartKinds, TheParameterHeaderOrWhyThereIsNone)
{
    int32_t record = -1, w[6] = {};
    EXPECT_EQ(abGetParamHeader(part_, &record, w, w + 1, w + 2, w + 3, w + 4, w + 5), 1);
    EXPECT_EQ(record, 0);
    const int32_t r = partstest::intParamRecord(part_, {"A", "B"}, {4, 5});
    ASSERT_EQ(abGetParamHeader(part_, &record, w, w + 1, w + 2, w + 3, w + 4, w + 5), 0);
    EXPECT_EQ(record, r);
    EXPECT_EQ(w[0], 9) << "where the definitions start";
    EXPECT_EQ(w[1], 2) << "two parameters";
    EXPECT_EQ(w[2], m_a4gd(r, 3));
    EXPECT_EQ(w[5], m_a4gd(r, 8));
    m_a4pdsz(r, 7);
    EXPECT_EQ(abGetParamHeader(part_, &record, w, w + 1, w + 2, w + 3, w + 4, w + 5), 2);
}

TEST_F(PartKinds, APartReplacesAnotherOfItsOwnKindWithTheSameParameters)
{
    const int32_t plain = newPart("plain"), other = newPart("other"), ab = newPart("AB"), ab2 = newPart("AB2"),
                  ac = newPart("AC"), abc = newPart("ABC");
    partstest::intParamRecord(ab, {"A", "B"}, {1, 2});
    partstest::intParamRecord(ab2, {"A", "B"}, {7, 8});
    partstest::intParamRecord(ac, {"A", "C"}, {1, 2});
    partstest::intParamRecord(abc, {"A", "B", "C"}, {1, 2, 3});
    struct Case {
        const char* what;
        int32_t a, b, answer;
    };
    const Case cases[] = {
        {"ordinary by parametric", plain, ab, 2},  {"parametric by ordinary", ab, plain, 3},
        {"ordinary by ordinary", plain, other, 4}, {"the same definitions, other values", ab, ab2, 0},
        {"another definition", ab, ac, 1},         {"another count", ab, abc, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ABBUFU(c.a, c.b), c.answer) << c.what;
    // A parameter record cut short of its definitions is not read past.
    int32_t r = 0, w[6];
    ASSERT_EQ(abGetParamHeader(ab2, &r, w, w + 1, w + 2, w + 3, w + 4, w + 5), 0);
    m_a4pdsz(r, 10);
    EXPECT_EQ(ABBUFU(ab, ab2), 1);
}

}  // namespace replace_test
