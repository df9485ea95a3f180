// The transform edit of one element: what is written and what is not, the
// extension hook's refusal, a failing write, the reference upkeep switch
// around the change notice of a figure reference, and the image planes
// handed to their own editor.
#include <gtest/gtest.h>

#include <string>

#include "dimedit/api.h"
#include "edit/refmaint.h"
#include "kvtest/debugcapture.h"
#include "mode_fixture.h"

namespace edit_cases {

using transformtest::Event;
using transformtest::key;
using transformtest::move;
using transformtest::Words;

// A drag of the point at (1, 2) to (5, 6), then Enter.
std::deque<Event> dragAndEnter()
{
    Event press{-1, 1, 1, 2};
    press.row = 0;
    return {press, move(3, 3), Event{-1, 4, 5, 6}, key(13)};
}

class EditOne : public transformtest::ModeTest {
protected:
    int32_t run(int32_t record)
    {
        source = 0, event = -1, next = -5;
        double point[3] = {};
        int32_t mode = 0, after = 0;
        a7GetAttrMode(&mode);
        const int32_t maintenance = b0GetRefMaint();
        const int32_t r = bqedit(record, &source, &event, point, &next);
        a7GetAttrMode(&after);
        EXPECT_EQ(after, mode);
        EXPECT_EQ(b0GetRefMaint(), maintenance);
        return r;
    }
    int32_t source = 0, event = 0, next = 0;
};

TEST_F(EditOne, APickInThePickStateWritesNothing)
{
    Event pick{-1, 1, 3, 3};
    pick.picked = 41;
    s.events = {pick};
    EXPECT_EQ(run(0), 1);
    EXPECT_EQ(next, 41);
    EXPECT_EQ(s.writes, 0);
}

TEST_F(EditOne, TheHooksRefusalAndAFailingWrite)
{
    figure(7, "( 2 1 2 0 )");
    s.events = dragAndEnter();
    s.hookAnswer = 7;
    EXPECT_EQ(run(7), 7);
    EXPECT_EQ(s.writes, 0);

    s.events = dragAndEnter();
    s.hookAnswer = 0;
    s.failWrite = true;
    kvtest::DebugCapture debug;
    EXPECT_EQ(run(7), 6);
    EXPECT_EQ(s.writes, 1);
    EXPECT_NE(debug.text().find("bq-new-err"), std::string::npos);
    EXPECT_TRUE(s.noticeMaintenance.empty());

    s.events = dragAndEnter();
    s.failWrite = false;
    EXPECT_EQ(run(7), 0);
    EXPECT_EQ(s.writes, 2);
    EXPECT_EQ(s.noticeMaintenance, std::vector<int32_t>{1});
}

// A figure stored unreadable since the mode took it: 10103 with value 5.
TEST_F(EditOne, AFigureNotReadBackIsNotWritten)
{
    figure(7, "( 2 1 2 0 )");
    s.events = dragAndEnter();
    s.failReadAt = 4;  // after the image-plane test, the take and the read again
    EXPECT_EQ(run(7), 5);
    EXPECT_EQ(s.writes, 0);
    EXPECT_TRUE(boxSays("10103"));
}

// A linear dimension of two points wrapped in a figure reference; the
// dimension's editor (a stand-in) changes its text offset or its first
// point and leaves Enter.
const std::string kReference =
    "( 146 ( 140 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 1 2.5 if:196609:0 fi:0:2 "
    "0 0 0 1 0 0 0 1 0 0 0 0 1 i:1:0 1000 0 1 0 1000 0 0 1 i:1:0 1000 0 1 0 ) i:2:11 i:12:0 )";
int32_t gChangedWord = 0;

int32_t changeWord(double* stream, int32_t, int32_t* length, int32_t wordIndex, int32_t, int32_t*, int32_t* event,
                   double*, int32_t*)
{
    BqEditState& st = bqEditState;
    std::copy(stream, stream + *length, st.undoCopy);
    st.undoLength = *length;
    ++st.undoCount;
    stream[wordIndex + gChangedWord] += 0.5;
    *event = 30;
    transformtest::script->lastKey = 13;
    return 0;
}

TEST_F(EditOne, AReferenceWhoseDimensionKeptItsPointsIsNotMaintained)
{
    DimEditApi api = kv::dimedit::api();
    api.bqh140 = changeWord;
    kv::lateTable<DimEditApi>().install(&api);
    figure(7, kReference);
    ASSERT_EQ(b0GetRefMaint(), 1);
    // Word 19 of the dimension: its text offset, no definition point.
    gChangedWord = 19;
    EXPECT_EQ(run(7), 0);
    // Word 32: the first point's x.
    gChangedWord = 32;
    EXPECT_EQ(run(7), 0);
    kv::lateTable<DimEditApi>().install(nullptr);
    EXPECT_EQ(s.noticeMaintenance, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(b0GetRefMaint(), 1);
}

const std::string kSquare = "( 38 ( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 ) ( 25 ( 8 0 0 0 1 1 0 0 1 0 ) 0 0 1 ) )";
const std::string kTexture = "( 137 i:3:0 ) ( 84 1 2 ) ";
const std::string kPull = " ( 138 i:0:0 )";

TEST_F(EditOne, ImagePlanesGoToTheirOwnEditor)
{
    struct Case {
        std::string text;
        int32_t answer;
    };
    const Case cases[] = {
        {kTexture + kSquare + kPull, 1},
        {kSquare, 0},
        {kTexture + "( 38 ( 25 ( 8 0 0 0 2 0 0 1 1 0 ) 0 0 1 ) )" + kPull, 0},  // a triangle
        {kTexture + "( 5 0 0 0 1 0 0 )" + kPull, 0},
    };
    for (const Case& c : cases) {
        const Words w = kvtest::ElementText::parse(c.text);
        EXPECT_EQ(bqIsTex038Stream(w.data(), static_cast<int32_t>(w.size())), c.answer) << c.text;
    }
    EXPECT_EQ(bqIsTex038(0), 0);
    figure(7, kTexture + kSquare + kPull);
    EXPECT_EQ(bqIsTex038(7), 1);
    EXPECT_EQ(run(7), 0);
    EXPECT_EQ(s.planes, 1);
    EXPECT_EQ(s.writes, 0);
}

}  // namespace edit_cases
