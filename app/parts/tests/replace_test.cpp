// What kind of part a placement places: parametric, figure-parameter or
// plain, and whether each placement draws its own values.
#include "parts/replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "content_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "parts/copy.h"
#include "parts/names.h"
#include "window/events.h"

namespace replace_test {

// Builds placements from bare records: a figure with its code and words, a point member naming a
// part, and an element that owns figures through relation 5.
class PartKinds : public partstest::PartContent {
protected:
    // A figure of the code, its data words 1-6 given.
    static int32_t figure(int32_t code, const std::vector<int32_t>& words)
    {
        int32_t f = 0;
        EXPECT_EQ(m_a4cd(&f), 0);
        m_a4pci2(f, code);
        // Data words count from 1 and the vector from 0, so `words[4]` becomes word 5.
        for (size_t i = 0; i < words.size(); ++i) m_a4pd(f, int32_t(i + 1), words[i]);
        return f;
    }
    // Word 5 names the part placed and word 6 the member's own values, 0 for none. Code 100 is the
    // usual point member and 10100 its 2D form; both leave 100 modulo 10000.
    static int32_t pointMember(int32_t part, int32_t values = 0, int32_t code = 100)
    {
        return figure(code, {0, 0, 0, 0, part, values});
    }
    // An element placing its figures.
    static int32_t element(const std::vector<int32_t>& figures)
    {
        int32_t e = 0;
        EXPECT_EQ(m_a4ck(&e), 0);
        // The links are made in the order given, and this order matters: the last figure decides
        // which part an element is taken to place.
        for (const int32_t f : figures) m_a4l(e, 5, f, 0);
        return e;
    }
    static void giveParams(int32_t part) { partstest::intParamRecord(part, {"A"}, {1}); }
};

// A placement draws its own values for any of these reasons: the part has a parameter record, bit
// 0 of its field 2 is set, or the member's word 6 is nonzero. Only a part with parameters that is
// not a figure-parameter part counts as parametric.
TEST_F(PartKinds, EachKindByThePartAndTheMemberThatPlacesIt)
{
    const int32_t plain = newPart("plain"), parametric = newPart("param"), figureParams = newPart("fig"),
                  own = newPart("own");
    giveParams(parametric);
    giveParams(figureParams);
    // Field 3 set to 1 turns a part with parameters into a figure-parameter part. It has the same
    // record as `parametric`, so the field alone makes the difference.
    m_a4pci3(figureParams, 1);
    // The bit is added to the field's present value so that the other bits survive.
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
        // An option member, code 115, holds the point member in its word 2. The remainder by 10000
        // lets the 2D form of the code be unwrapped the same way.
        const int32_t member = m_a4gci2(last) % 10000 == 115 ? m_a4gd(last, 2) : last;
        // With -1 the last figure is no member at all, so its word 5 names no part to ask about.
        if (c.placed >= 0) {
            EXPECT_EQ(abIsParametricPart(m_a4gd(member, 5)), c.parametric);
        }
    }
    EXPECT_EQ(abIsParametricPart(plain), 0);
    EXPECT_EQ(abIsParametricPart(parametric), 1);
    EXPECT_EQ(abIsParametricPart(figureParams), 0);
}

// The argument may be a point member instead of an element. For a member its own part decides, and
// a figure of another code gives 0 rather than an error.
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
    // Starts at -1 so that the 0 expected for a part without parameters is seen to be written by
    // the call.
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
    // The header reaches up to word 8. Seven words cut it short, and the answer is 2, distinct
    // from the 1 for no record at all.
    m_a4pdsz(r, 7);
    EXPECT_EQ(abGetParamHeader(part_, &record, w, w + 1, w + 2, w + 3, w + 4, w + 5), 2);
}

// `ABBUFU(a, b)` tells whether `b` may take the place of `a`, with 0 for yes. Two parametric parts
// must agree in the number and the definitions of their parameters, while values may differ: A=1,
// B=2 accepts A=7, B=8. Answers 2 and 3 name a mix of kinds, and 4 two ordinary parts, which have
// no definitions to compare.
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
    // Ten words leave the header, up to word 8, whole but cut into the definitions, which start at
    // word 9. The answer is 1, as for definitions that differ.
    m_a4pdsz(r, 10);
    EXPECT_EQ(ABBUFU(ab, ab2), 1);
}

// A scripted pick loop: each step one event with the figures picked and
// whether Shift is held.
struct Step {
    int32_t source, event;
    std::vector<int32_t> figures;
    int32_t shift = 0;
    int32_t key = 0;
};
std::deque<Step>& script()
{
    static std::deque<Step> steps;
    return steps;
}
// Shift is asked for through a hook of its own, not delivered with the event, so the pick stores
// the step's state here for `scriptedShift` to return.
int32_t gShift = 0;
// The capacity of the latest pick call, which shows how much room the selection believes is left.
int32_t gOfferedRoom = -1;
int32_t scriptedPick(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    gOfferedRoom = capacity;
    // A script that has run out answers event 999, which ends the selection with 1 instead of
    // leaving the loop waiting.
    if (script().empty()) {
        *window = 0;
        *event = 999;
        return 0;
    }
    // Copied before the pop, since `pop_front` destroys the step and a reference to it would
    // dangle.
    const Step s = script().front();
    script().pop_front();
    *window = s.source;
    *event = s.event;
    gShift = s.shift;
    // The hook has no argument for a key, so the code travels in the shared event state, where the
    // selection looks for it.
    myEventState().keyCode = s.key;
    for (const int32_t f : s.figures) buffer[(*count)++] = f;
    return 0;
}
int32_t scriptedShift() { return gShift; }
// Window 1 a sheet, every other a model window.
int32_t scriptedKind(int32_t window) { return window == 1 ? 1 : 3; }

// Runs `abysen` against the script above. A test lists its steps, calls `select` and compares the
// list; each script has to contain the event that ends it or fill the list.
class PartPicks : public PartKinds {
protected:
    void SetUp() override
    {
        PartKinds::SetUp();
        script().clear();
        static const kv::parts::PickHooks hooks{&scriptedPick, &scriptedShift, &scriptedKind};
        kv::parts::setPickHooks(&hooks);
    }
    void TearDown() override
    {
        kv::parts::setPickHooks(nullptr);
        script().clear();
        PartKinds::TearDown();
    }
    // The selection the script leaves: the result, and the list.
    int32_t select(int32_t flags, std::vector<int32_t>* list, int32_t capacity = 100)
    {
        // The list gets the full capacity before the call and is cut to the reported count after
        // it, so a comparison covers exactly what was selected.
        list->assign(static_cast<size_t>(capacity), 0);
        int32_t source = 0, event = 0, n = 0;
        const int32_t r = abysen(&source, &event, flags, list->data(), capacity, &n);
        list->resize(static_cast<size_t>(n));
        return r;
    }
    static constexpr int32_t kClick = kEvLeftDown, kBox = kEvLeftUp;
    static Step click(std::vector<int32_t> figures, int32_t shift = 0, int32_t window = 2)
    {
        // Picks in a drawing window carry the window number negated. A positive source, like the 9
        // used further down, means an event from elsewhere and ends the selection.
        return {-window, kClick, std::move(figures), shift};
    }
    static Step enter() { return {-2, kEvKey, {}, 0, kKeyEnter}; }
};

// The flags are bits and can be added: 2 plain, 4 parametric, 8 line and 16 pitch members, so 6
// takes plain and parametric ones together. Bit 7 matches none of the figures offered.
TEST_F(PartPicks, TheFlagsChooseWhichPlacementsCount)
{
    const int32_t plain = newPart("plain"), parametric = newPart("param");
    giveParams(parametric);
    // The option member wraps a point member of its own, which is not clicked. It is the option
    // member itself that gets into the list.
    const int32_t a = pointMember(plain), b = pointMember(parametric), option = figure(115, {0, pointMember(plain)});
    const int32_t line = figure(159, {0, 0, 0, 0, 0, 0, pointMember(plain)}), pitch = figure(132, {});
    const int32_t other = figure(6, {});
    struct Case {
        const char* what;
        int32_t flags;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"plain members and their option members", 2, {a, option}},
        {"parametric members", 4, {b}},
        {"both, as the replace command's first mode", 6, {a, b, option}},
        {"line members", 8, {line}},
        {"pitch members", 16, {pitch}},
        {"nothing another figure is", 1 << 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script() = {click({other, option, line, b, pitch, a}), enter()};
        std::vector<int32_t> list;
        EXPECT_EQ(select(c.flags, &list), 0);
        std::vector<int32_t> expected = c.expected;
        // The selection comes back in ascending order of id, not in the order of the click, which
        // is mixed on purpose.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(list, expected);
    }
}

TEST_F(PartPicks, AClickStartsAfreshShiftTogglesAndAShiftBoxOnlyAdds)
{
    const int32_t a = pointMember(part_), b = pointMember(part_), c = pointMember(part_);
    std::vector<int32_t> list;
    script() = {click({a, b}), click({c}), enter()};
    EXPECT_EQ(select(2, &list), 0);
    EXPECT_EQ(list, std::vector<int32_t>{c}) << "a click without Shift is a new selection";

    script() = {click({a, b}), click({a, c}, 1), enter()};
    EXPECT_EQ(select(2, &list), 0);
    EXPECT_EQ(list, (std::vector<int32_t>{b, c})) << "Shift takes a picked one out and puts a new one in";

    // If a box toggled as a Shift click does, meeting `a` again would take it out and leave only
    // `b`.
    script() = {click({a}), {-2, kBox, {a, b}, 1}, enter()};
    EXPECT_EQ(select(2, &list), 0);
    EXPECT_EQ(list, (std::vector<int32_t>{a, b})) << "a box with Shift keeps what it meets again";

    // The release of a plain click boxes nothing: it emptied the selection.
    script() = {click({b}), {-2, kBox, {}, 0}, enter()};
    EXPECT_EQ(select(2, &list), 0);
    EXPECT_EQ(list, std::vector<int32_t>{b});
}

TEST_F(PartPicks, APlacementFiledFromAStreamIsPickedAndReplaced)
{
    const int32_t old = newPart("old"), fresh = newPart("new");
    // The store's form: a composite whose first element is the point member,
    // its header at word 5 and its part at word 7.
    const int32_t filed = figure(48, {0, 0, 0, 0, 100, 9, old, 0}), e = element({filed});
    m_a4l(e, 21, old, 20);
    std::vector<int32_t> list;
    script() = {click({filed}), enter()};
    EXPECT_EQ(select(2, &list), 0);
    EXPECT_EQ(list, std::vector<int32_t>{filed}) << "accepted as a plain part's placement";
    EXPECT_EQ(abPlacedPartParametric(e), 0);
    std::vector<int32_t> touched;
    // The return value counts the placements changed.
    EXPECT_EQ(kv::parts::replacePlacements(0, fresh, &filed, 1, &touched), 1);
    EXPECT_EQ(m_a4gd(filed, 7), fresh);
    EXPECT_EQ(m_a4gd(filed, 5), 100) << "the header stays";
    EXPECT_EQ(related(e, 21), std::vector<int32_t>{fresh});
}

// Result 0 accepts the list, 2 is a cancel and 1 answers event 999. A right click or Esc works in
// two stages: with something selected it only empties the list, and on an empty list it cancels.
TEST_F(PartPicks, HowTheSelectionEnds)
{
    const int32_t a = pointMember(part_), flat = pointMember(part_, 0, 10100);
    std::vector<int32_t> list;
    script() = {click({a}), {-2, 7, {}}};
    EXPECT_EQ(select(2, &list), 0) << "a double click";
    EXPECT_EQ(list.size(), 1u);

    script() = {click({a}), {-2, 3, {}}, {-2, 3, {}}};
    EXPECT_EQ(select(2, &list), 2) << "a right click empties, a second cancels";
    EXPECT_TRUE(list.empty());

    script() = {click({a}), {-2, 30, {}, 0, 27}, {-2, 30, {}, 0, 27}};
    EXPECT_EQ(select(2, &list), 2) << "Esc is a cancel";

    script() = {click({a}), {0, 999, {}}};
    EXPECT_EQ(select(2, &list), 1);

    script() = {click({a}), {9, 16, {}}};
    // Called without the `select` helper, which drops the source and event. Both must come back
    // unchanged so that the caller can act on the other window's event.
    int32_t source = 0, event = 0, n = 0;
    std::vector<int32_t> room(10);
    EXPECT_EQ(abysen(&source, &event, 2, room.data(), 10, &n), 0) << "another window's event ends it";
    EXPECT_EQ(source, 9);
    EXPECT_EQ(event, 16);
    EXPECT_EQ(n, 1);

    // The click is in window 1, which `scriptedKind` reports as a sheet. The member of code 100 is
    // passed over there and the one of code 10100 kept.
    script() = {click({a, flat}, 0, 1), enter()};
    EXPECT_EQ(select(2, &list), 0);
    EXPECT_EQ(list, std::vector<int32_t>{flat}) << "a sheet window picks only 2D figures";
}

TEST_F(PartPicks, AFullListIsReportedAndThePickIsOfferedOnlyTheRoomLeft)
{
    const int32_t a = pointMember(part_), b = pointMember(part_), c = pointMember(part_);
    std::vector<int32_t> list;
    // Two members fill the capacity of 2, so the next pick is offered no room. The third member
    // then ends the call with 99, which is why no Enter is needed.
    script() = {click({a, b}), click({c}, 1)};
    EXPECT_EQ(select(2, &list, 2), 99);
    EXPECT_EQ(gOfferedRoom, 0);

    script() = {click({a}), enter()};
    // Flag 3 is 2 plus bit 0. The bit turns each picked member into the element that owns it, and
    // a member without an owner is dropped quietly.
    EXPECT_EQ(select(3, &list), 0);
    EXPECT_TRUE(list.empty()) << "element mode: a member without an element gives nothing";
    const int32_t e = element({b});
    script() = {click({b}), enter()};
    EXPECT_EQ(select(3, &list), 0);
    EXPECT_EQ(list, std::vector<int32_t>{e});
}

TEST_F(PartPicks, AnElementPickedBringsTheElementsItCarries)
{
    const int32_t a = pointMember(part_), b = pointMember(part_), c = pointMember(part_);
    const int32_t owner = element({a}), carried = element({b}), alone = element({c});
    // Relations 8 and 7 tie an element to those it carries: 8 leads down from the owner, 7 back
    // up.
    m_a4l(owner, 8, carried, 7);
    std::vector<int32_t> list;
    script() = {click({a}), enter()};
    EXPECT_EQ(select(3, &list), 0);
    EXPECT_EQ(list, (std::vector<int32_t>{owner, carried}));
    script() = {click({c}), enter()};
    EXPECT_EQ(select(3, &list), 0);
    EXPECT_EQ(list, std::vector<int32_t>{alone});
    // No room for what it carries: the picked element alone.
    script() = {click({a}), enter()};
    // Unlike a pick that does not fit, carried elements left out for lack of room do not give 99;
    // the result is still 0.
    EXPECT_EQ(select(3, &list, 1), 0);
    EXPECT_EQ(list, std::vector<int32_t>{owner});
}

// Finds which figure of a record refers to a given part. Relation 0 searches all of them, a
// positive number just that one. The status is 0 when found and 1 when not.
TEST_F(PartPicks, TheFigureReferringToANestedPartIsFoundThroughTheRecordsRelations)
{
    const int32_t other = newPart("other");
    const int32_t before = pointMember(other), placing = pointMember(part_);
    // `before` comes first in the element and refers to another part, so finding `placing` shows
    // that figures are compared and not simply the first one taken.
    const int32_t e = element({before, placing});
    struct Case {
        int32_t relation, referenced, status, found;
    } const cases[] = {
        {0, part_, 0, placing},  // every relation searched
        {5, part_, 0, placing},  // the figures' relation
        {0, other, 0, before},   // the first figure that refers
        {6, part_, 1, 0},        // nothing through another relation
        {0, e, 1, 0},            // a record no figure refers to
        {-1, part_, 1, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1, so the 0 expected for a miss proves that the call clears its output.
        int32_t found = -1;
        EXPECT_EQ(abFindKeyedRef(e, c.relation, c.referenced, &found), c.status) << c.relation;
        EXPECT_EQ(found, c.found) << c.relation;
    }
    int32_t found = -1;
    EXPECT_EQ(abFindKeyedRef(0, 0, part_, &found), 1) << "no record";
    EXPECT_EQ(found, 0);
}

// Deletion follows relation 8 all the way down, from the part to `contained` and on to `inner`.
// Relation 21 is treated differently: the nested part may be placed elsewhere, so only the link
// goes, at both of its ends. The part keeps its record and name, and an id of 0 gives 2.
TEST_F(PartPicks, ClearingAPartDeletesItsContentAndKeepsItsNestedPartsAndEntry)
{
    const int32_t nested = newPart("nested");
    int32_t contained = 0, inner = 0;
    ASSERT_EQ(m_a4ck(&contained), 0);
    ASSERT_EQ(m_a4ck(&inner), 0);
    m_a4l(part_, 8, contained, 7);
    m_a4l(contained, 8, inner, 7);
    m_a4l(part_, 21, nested, 20);
    EXPECT_EQ(abClearPart(part_), 0);
    EXPECT_EQ(m_a4vc(contained), 0);
    EXPECT_EQ(m_a4vc(inner), 0) << "with what it contains";
    EXPECT_EQ(m_a4sfn(part_, 8), 0);
    EXPECT_EQ(m_a4sfn(part_, 21), 0);
    EXPECT_EQ(m_a4vc(nested), 1) << "a nested part is only unlinked";
    EXPECT_EQ(m_a4sfn(nested, 20), 0);
    int32_t found = 0;
    EXPECT_EQ(abFindName("P1", 2, &found), 0);
    EXPECT_EQ(found, part_);
    EXPECT_EQ(abClearPart(0), 2);
}

// Mode 0 replaces point members, mode 1 those held by line members. The new part goes into the
// member, the element's links move from the old part to the new, and the elements met are reported
// in `touched`.
TEST_F(PartPicks, AReplacementGivesTheMemberTheNewPartAndLeavesOptionMembers)
{
    const int32_t old = newPart("old"), fresh = newPart("new"), parametric = newPart("param");
    giveParams(parametric);
    const int32_t point = pointMember(old), e = element({point});
    m_a4l(e, 21, old, 20);
    // The third word, 7, is no part of the wrapping; word 2 names the member.
    const int32_t wrapped = pointMember(old), option = figure(115, {0, wrapped, 7}), eo = element({option});
    const int32_t inner = pointMember(old);
    const int32_t line = figure(159, {1, 2, 3, 4, 5, 6, inner}), el = element({line});
    const int32_t refused = pointMember(old), er = element({refused});

    std::vector<int32_t> touched;
    // Two picks but a count of 1: the option member is skipped, and its element is not reported in
    // `touched` either.
    const int32_t picks[] = {point, option};
    EXPECT_EQ(kv::parts::replacePlacements(0, fresh, picks, 2, &touched), 1);
    EXPECT_EQ(m_a4gd(point, 5), fresh);
    EXPECT_EQ(related(e, 21), std::vector<int32_t>{fresh});
    const std::vector<int32_t> placements = related(fresh, 20);
    // Counted instead of only searched for, so a link made twice would fail.
    EXPECT_EQ(std::count(placements.begin(), placements.end(), e), 1);
    EXPECT_TRUE(related(old, 20).empty()) << "the old part no longer lists the element";
    EXPECT_EQ(m_a4gd(wrapped, 5), old) << "an option member is left as it is";
    EXPECT_EQ(touched, std::vector<int32_t>{e});

    // The line member's point member gets the part; the line member's words stay.
    touched.clear();
    // The line member names its point member in word 7. Following that reference, the call changes
    // word 5 of `inner`; writing to the line member's own word 5 would destroy its data.
    EXPECT_EQ(kv::parts::replacePlacements(1, fresh, &line, 1, &touched), 1);
    EXPECT_EQ(m_a4gd(inner, 5), fresh);
    for (int32_t w = 1; w <= 6; ++w) EXPECT_EQ(m_a4gd(line, w), w);
    EXPECT_EQ(m_a4gd(line, 7), inner);
    EXPECT_EQ(touched, std::vector<int32_t>{el});

    // An ordinary part is not replaced by a parametric one; its element is still noticed.
    touched.clear();
    // The same rule as in `ABBUFU`: an ordinary part replaced by a parametric one is refused, so
    // the count is 0 and word 5 stays. A caller must therefore not read `touched` as a list of
    // changed elements.
    EXPECT_EQ(kv::parts::replacePlacements(0, parametric, &refused, 1, &touched), 0);
    EXPECT_EQ(m_a4gd(refused, 5), old);
    EXPECT_EQ(touched, std::vector<int32_t>{er});
    (void)eo;
}

}  // namespace replace_test
