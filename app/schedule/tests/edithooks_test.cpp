// The schedule's side of the figure edits and the guide-line lookups, on
// element records holding stored lines, as a drawing has them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/keyededit.h"
#include "fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "schedule/api.h"
#include "schedule/edithooks.h"
#include "schedule/guideline.h"
#include "schedule/options.h"
#include "schedule/records.h"
#include "schedule/taskops.h"

namespace edithooks {

// The helpers build on lineElement from the base fixture. They use EXPECT rather than ASSERT
// because gtest's ASSERT macros can only be used in functions that return void.
class EditHooks : public scheduletest::ScheduleDrawing {
protected:
    // Wraps figure in an option element following guide (a figure) between
    // the fractions; the option record.
    static int32_t follow(int32_t figure, int32_t guide, float from = 0.25f, float to = 0.75f)
    {
        // guide takes the record of a figure, not of its element, and 0 gives an option that
        // follows no guide line. The fractions may run downwards, such as 0.75 to 0.25.
        ckOptionParams p;
        p.guide = guide;
        p.fraction[0] = from;
        p.fraction[1] = to;
        int32_t written = 0;
        EXPECT_EQ(ckPutOption(figure, &p, &written), 0);
        return written;
    }
    // Gives a braced list a data() pointer inside a call. The vector is a temporary that dies at
    // the end of the full expression, so the pointer must not be kept.
    static std::vector<int32_t> list(std::initializer_list<int32_t> ids) { return ids; }
};

TEST_F(EditHooks, AGuideLineInUseIsKeptFromDeletionAndFromMovingItsFollowersAlone)
{
    int32_t guideFigure = 0, chairFigure = 0, otherFigure = 0;
    const int32_t guide = lineElement(&guideFigure);
    const int32_t chair = lineElement(&chairFigure);
    const int32_t other = lineElement(&otherFigure);
    follow(chairFigure, guideFigure);
    // follow was given two figures, yet the link is found between their elements. The guards below
    // therefore take element ids, not figure ids.
    ASSERT_EQ(m_a4sf1(chair, kCkRelGuide), guide);

    struct Case {
        std::vector<int32_t> ids;
        std::vector<int32_t> refused;  // what the delete guard lists
    };
    // A guide line is refused only while a follower stays behind. Deleting guide and chair
    // together leaves nobody without a guide line, and in {other, guide} only guide is listed, not
    // the whole selection.
    const Case deletes[] = {
        {{guide}, {guide}},
        {{guide, chair}, {}},
        {{chair}, {}},
        {{other, guide}, {guide}},
    };
    for (const Case& c : deletes) {
        // The buffer has room for four ids and is then cut to the reported count, so the vector
        // comparison checks both length and content. If n stayed at -1, the resize would throw
        // instead of passing unnoticed.
        std::vector<int32_t> out(4);
        int32_t n = -1;
        EXPECT_EQ(ckDeleteGuard(c.ids.data(), static_cast<int32_t>(c.ids.size()), out.data(), 4, &n), 0);
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, c.refused) << c.ids.size();
        // The edit commands' entry refuses exactly then.
        EXPECT_EQ(kv::schedule::api().ckDeleteGuard(c.ids.data(), static_cast<int32_t>(c.ids.size())),
                  c.refused.empty() ? 0 : 1);
    }
    // A full list refuses too.
    int32_t none = 0;
    // The one refused id does not fit a list of capacity 0, and the status reports that, unlike
    // the 0 returned above when the guard merely lists refusals.
    EXPECT_EQ(ckDeleteGuard(list({guide}).data(), 1, nullptr, 0, &none), 1);

    // Moving the follower alone strands it; moving the guide line reports its follower.
    int32_t users[4] = {}, nUsers = -1, stranded[4] = {}, nStranded = -1;
    // The guard fills two lists: followers left behind by a moved guide line, and moved elements
    // whose guide line stays. Here chair moves without guide, so it is stranded and nothing is
    // left behind.
    EXPECT_EQ(ckMoveGuard(&chair, 1, users, 4, &nUsers, stranded, 4, &nStranded), 0);
    EXPECT_EQ(nUsers, 0);
    ASSERT_EQ(nStranded, 1);
    EXPECT_EQ(stranded[0], chair);
    EXPECT_EQ(ckMoveGuard(&guide, 1, users, 4, &nUsers, stranded, 4, &nStranded), 0);
    EXPECT_EQ(nStranded, 0);
    ASSERT_EQ(nUsers, 1);
    EXPECT_EQ(users[0], chair);
    const int32_t both[2] = {guide, chair};
    // With both ends of the link in the selection neither list gets an entry, because the follower
    // and its guide line keep their relative position.
    EXPECT_EQ(ckMoveGuard(both, 2, users, 4, &nUsers, stranded, 4, &nStranded), 0);
    EXPECT_EQ(nUsers + nStranded, 0);
    EXPECT_EQ(ckMoveGuard(&guide, 1, users, 0, &nUsers, stranded, 4, &nStranded), 1) << "users overflow";

    const ScheduleApi& api = kv::schedule::api();
    int32_t parents[2] = {}, n = 0;
    // The entry in the api table has one list instead of two. A stranded follower shows only as
    // status 1, while the followers of a moved guide line come back in the list with status 0.
    EXPECT_EQ(api.ckMoveGuard(&chair, 1, parents, 2, &n), 1);
    EXPECT_EQ(api.ckMoveGuard(&guide, 1, parents, 2, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(parents[0], chair);
}

TEST_F(EditHooks, ACopyWhoseFirstVersionIsAnOptionKeepsThePlainFigureAndNoGuideLink)
{
    int32_t guideFigure = 0, figure = 0;
    const int32_t guide = lineElement(&guideFigure);
    const int32_t copy = lineElement(&figure);
    // Linked to a task whose version of the figure follows the guide line.
    const int32_t task = child(ckFindRoot(1), "タスク1", {100, 200});
    ASSERT_EQ(ckLinkFigures(task, &figure, 1), 0);
    const int32_t option = follow(figure, guideFigure);
    // The option has to be among the copy's figures before stripping can be tested. The search
    // below checks that it comes first, since a copy whose first figure is plain is left alone.
    ASSERT_EQ(ckPointTaskAt(task, copy, option), 0);
    int32_t first[1] = {}, count = 0, cursor = 0;
    // A capacity of 1 with a cursor starting at 0 fetches just the first figure related to the
    // copy.
    b4SearchRel(copy, kCkRelFigure, first, 1, &count, &cursor);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(first[0], option) << "the copy shows the option first";
    ASSERT_EQ(m_a4sf1(copy, kCkRelGuide), guide);

    kv::schedule::api().ckStripCopies(&copy, 1);
    EXPECT_EQ(m_a4sf1(copy, kCkRelFigure), figure) << "the version list goes, the wrapped figure stays";
    EXPECT_EQ(m_a4sf1(copy, kCkRelGuide), 0);
    // The link is checked from both ends. The copy was the only follower, so the guide line's
    // follower relation must be empty too, or the delete guard could still see a user.
    EXPECT_EQ(m_a4sf1(guide, kCkRelFollowers), 0);

    // A copy holding a plain figure is left as it is.
    int32_t plainFigure = 0;
    const int32_t plain = lineElement(&plainFigure);
    ckStripCopies(&plain, 1);
    EXPECT_EQ(m_a4sf1(plain, kCkRelFigure), plainFigure);
}

TEST_F(EditHooks, TheTaskOfAFigureIsFoundThroughItsOption)
{
    int32_t figure = 0, plainFigure = 0;
    const int32_t e = lineElement(&figure);
    const int32_t plain = lineElement(&plainFigure);
    const int32_t task = child(ckFindRoot(1), "タスク1", {100, 200});
    ASSERT_EQ(ckLinkFigures(task, &figure, 1), 0);
    // With guide 0 the option still wraps the figure, so this test depends on the wrapping alone
    // and not on any guide link.
    const int32_t option = follow(figure, 0);
    // An option resolves to the figure it wraps and a plain figure to itself, so callers may pass
    // either kind of record.
    EXPECT_EQ(ckResolveFigure(option), figure);
    EXPECT_EQ(ckResolveFigure(figure), figure);
    const ScheduleApi& api = kv::schedule::api();
    for (const int32_t r : {e, figure, option}) EXPECT_EQ(api.ckHasTask(r), 1) << r;
    EXPECT_EQ(api.ckHasTask(plain), 0);
    EXPECT_EQ(api.ckHasTask(plainFigure), 0);
    // An element linked to no task opens nothing.
    int32_t window = -5, event = -5;
    // Both outputs start at -5, so the zeros below show that the hook writes them even when there
    // is nothing to open.
    EXPECT_EQ(api.ckEditHook(plain, plainFigure, &window, &event), 0);
    EXPECT_EQ(window, 0);
    EXPECT_EQ(event, 0);
}

TEST_F(EditHooks, AnOptionsGuideLineIsReadWithItsFractionsAndSharedWhenItGuidesTwo)
{
    int32_t guideFigure = 0, a = 0, b = 0;
    lineElement(&guideFigure);
    lineElement(&a);
    lineElement(&b);
    int32_t guide = -1;
    // guide starts at -1 to show that it is cleared to 0 along with the status 1 for a record that
    // is no option.
    EXPECT_EQ(ckGetGuideLine(a, &guide), 1) << "a plain figure is no option";
    EXPECT_EQ(guide, 0);
    const int32_t optionA = follow(a, guideFigure, 0.75f, 0.25f);
    ScheduleApi api = kv::schedule::api();
    ASSERT_EQ(api.ckGetGuideLine(optionA, &guide), 0);
    EXPECT_EQ(guide, guideFigure);

    float fractions[2] = {};
    std::array<double, 16> stream{};
    int32_t words = 0;
    ASSERT_EQ(api.ckReadGuideLine(optionA, fractions, stream.data(), 16, &words), 0);
    // Seven words are the header and two points of three coordinates: words 1 to 3 are the start,
    // 4 to 6 the end. That puts the end's x, 1000, in word 4.
    EXPECT_EQ(words, 7);
    EXPECT_EQ(stream[4], 1000.0);
    EXPECT_FLOAT_EQ(fractions[0], 0.75f) << "a guide line may run backwards";
    EXPECT_FLOAT_EQ(fractions[1], 0.25f);
    // An option without a guide line reads no words.
    const int32_t optionB = follow(b, 0);
    // A missing guide line is a success with a count of 0, so callers must look at words and not
    // only at the status.
    ASSERT_EQ(ckReadGuideLine(optionB, fractions, stream.data(), 16, &words), 0);
    EXPECT_EQ(words, 0);

    // The same guide line named by the option's words, as the light windows read them.
    std::array<double, 40> element{};
    int32_t n = 0, cursor = 0;
    ASSERT_EQ(a7ReadFigure(optionA, element.data(), 40, &n, &cursor), 0);
    EXPECT_EQ(api.ckLightOptionGuide(element.data(), n), guideFigure);
    EXPECT_EQ(api.ckLightOptionGuide(element.data(), 1), 0) << "too few words";
    EXPECT_EQ(ckOptionWordsGuide(stream.data(), 7), 0) << "a line is no option";

    EXPECT_EQ(ckGuideLineShared(guideFigure), 0);
    // An option is passed here instead of a plain figure, giving b a guide line as well.
    // guideFigure now guides a and b, which turns the shared answer from 0 to 1.
    follow(optionB, guideFigure);
    EXPECT_EQ(ckGuideLineShared(guideFigure), 1);
}

TEST(GuideMode, IsKeptAndRefusesAModeOutsideTheFour)
{
    EXPECT_EQ(ckSetGuideMode(kCkGuideArc), 0);
    EXPECT_EQ(ckGuideMode(), kCkGuideArc);
    // The valid modes are 0 to 3, so 4 and -1 lie just outside each end. A refused value returns 2
    // and leaves the arc mode in force.
    EXPECT_EQ(ckSetGuideMode(4), 2);
    EXPECT_EQ(ckSetGuideMode(-1), 2);
    EXPECT_EQ(ckGuideMode(), kCkGuideArc);
    // The mode outlives the calls that set it, so the test ends by putting the reference mode
    // back.
    EXPECT_EQ(ckSetGuideMode(kCkGuideReference), 0);
}

}  // namespace edithooks
