// The schedule commands through the program store: each a step of its own
// with its caption, failed ones rolled back, the rows and tasks they make,
// move, copy, link and delete.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/altsets.h"
#include "db/keyededit.h"
#include "fixture.h"
#include "hlwaz/status.h"
#include "schedule/chart.h"
#include "schedule/ckmain.h"
#include "schedule/options.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/slots.h"
#include "shell/undo.h"

namespace {

// Queues command text, lets CKMAIN interpret it, and checks the drawing afterwards: the rows and
// tasks by relation, the figure entries, the selection and the undo steps. SetUp loads the program
// store and opens a schedule and an undo step, so a test starts from an empty schedule whose id is
// in schedule_. Messages sent to the sink collect in gMessages, where a test compares them or
// expects none. Some tests skip the interpreter and call the linking and copying functions
// directly.
struct Message {
    int32_t number, value;
    bool operator==(const Message&) const = default;
};
// Global because the message sink is a lambda without captures; it outlives a test, so SetUp
// clears it.
std::vector<Message> gMessages;

class Commands : public scheduletest::ScheduleDrawing {
protected:
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        useSlot();
        gMessages.clear();
        // The sink goes in before the schedule is opened, so a message from the opening would be
        // caught too. A message from a routine other than CKMAIN fails the test.
        b1SetMessageSink([](const char* routine, int32_t number, int32_t value) {
            EXPECT_STREQ(routine, "CKMAIN");
            gMessages.push_back({number, value});
        });
        ASSERT_EQ(ckOpenSchedule(0), 0);
        schedule_ = ckCurrentSchedule();
        ASSERT_EQ(undo_open(), 0);
        // No schedule window is open here, so the two fields get their rectangle by hand. The x
        // values the tests click at, 200 and 120, are read against it.
        ckView().field[4] = ckView().field[6] = ckField{100, 0, 400, 200};
    }
    void TearDown() override
    {
        b1SetMessageSink(nullptr);
        releaseSlot();
        ScheduleDrawing::TearDown();
    }
    // The command text run by CKMAIN; the program is pulled again.
    int32_t run(const std::string& text)
    {
        // CKMAIN is called with null pointers and takes its command from this queue, so the text
        // must be queued first. The result is the interpreter's status: a command that is refused
        // and rolled back still gives 0, and a test of a refusal has to look at the records or the
        // step.
        EXPECT_EQ(acQueueCommandText(text.data(), static_cast<int32_t>(text.size())), 0);
        const int32_t depth = acProgramStackDepth();
        const int32_t r = CKMAIN(nullptr, nullptr);
        EXPECT_EQ(acProgramStackDepth(), depth);
        return r;
    }
    // Identifies the current step. The tests compare it for equality only: a changed value means
    // that a command closed a step of its own, an equal one that nothing was kept.
    static int32_t steps() { return undo_current_step(); }
    std::vector<std::string> rows() const { return childNames(schedule_); }
    // Rows named in order, each a single-task row [start, end].
    std::vector<int32_t> makeRows(const std::vector<std::string>& names)
    {
        std::vector<int32_t> ids;
        for (const std::string& n : names) ids.push_back(child(schedule_, n, {0, 1440}));
        // child writes the records directly; the view's row lists are rebuilt here so that a
        // command can address the new rows by number. Element i of the result is the record of row
        // i.
        ckhset();
        return ids;
    }
    void select(int32_t kind, std::vector<std::pair<int32_t, int32_t>> entries)
    {
        // Fills the selection state as a mouse selection would. Kind 1 goes with rows and kind 2
        // with tasks; rows and ids are parallel, the row number beside the record id.
        ckSelectionState& s = ckSelection();
        s.kind = kind;
        s.count = static_cast<int32_t>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            s.rows[i] = entries[i].first;
            s.ids[i] = entries[i].second;
        }
    }
    // An element record holding a figure through +5, as a drawing has them.
    static int32_t element(int32_t* figure)
    {
        int32_t e = 0, f = 0;
        m_a4ck(&e);
        m_a4cd(&f);
        // The figure hangs on relation 5 of the element, the same relation under which a task's
        // range entry is kept later.
        m_a4l(e, 5, f, 0);
        *figure = f;
        return e;
    }
    static std::vector<int32_t> entryOf(int32_t e, int32_t task)
    {
        int32_t shown = 0, w[5] = {};
        // The five words are start, end, shown from, hidden from and the task. {100, 200, 100, 0,
        // task} shows the figure from 100 on and never hides it. An empty vector means the task
        // has no entry on this element.
        b4RangeFind(e, 5, task, &shown, w);
        if (shown == 0) return {};
        return {w[0], w[1], w[2], w[3], w[4]};
    }
    int32_t schedule_ = 0;
};

// A delete without a selection still closes a step with its caption; the rows must be the same
// before and after it.
TEST_F(Commands, DeletingWithNothingSelectedIsAnEmptyStep)
{
    const std::vector<std::string> before = rows();
    const int32_t step = steps();
    EXPECT_EQ(run("CKDT;"), 0);
    EXPECT_NE(steps(), step);
    EXPECT_EQ(caption(), "工程表タスク削除");
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(Commands, AWrongArgumentCountIsSkippedWithoutAStep)
{
    const int32_t step = steps();
    // A wrong count is no error for the interpreter: the status is 0, no message is sent and the
    // step stays. CKCHT, for example, takes three numbers and gets two here.
    EXPECT_EQ(run("CKLTZ 5 6;"), 0);
    EXPECT_EQ(run("CKCHT 5 6;"), 0);
    EXPECT_EQ(steps(), step);
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(Commands, RowsAreMadeAndATaskInTheOnlySingleTaskRowWrapsIt)
{
    EXPECT_EQ(run("CKCTL 5 1;"), 0);
    EXPECT_EQ(caption(), "工程表タスク生成（行）");
    ASSERT_EQ(rows(), std::vector<std::string>{"タスク1"});
    const int32_t old = related(schedule_, kCkRelChildren)[0];
    // On the day scale a column is 1440 minutes, so column 1 runs from 1440 to 2880.
    EXPECT_EQ(data(old), (std::vector<int32_t>{1440, 2880})) << "the times of the column after the first";

    // Row 1 is a single-task row whose record carries the times itself. To hold a second task a
    // new record takes its place and its name タスク1, and the old record becomes the first child
    // under the next free name, タスク2.
    EXPECT_EQ(run("CKCT 6 1 200;"), 0);
    EXPECT_EQ(caption(), "工程表タスク生成");
    ASSERT_EQ(rows(), std::vector<std::string>{"タスク1"});
    const int32_t row = related(schedule_, kCkRelChildren)[0];
    EXPECT_NE(row, old);
    // A row that holds tasks has no task data of its own; this is how it differs from a
    // single-task row.
    EXPECT_EQ(ckTaskData(row), 0);
    EXPECT_EQ(childNames(row), (std::vector<std::string>{"タスク2", "タスク3"}));
    EXPECT_EQ(related(row, kCkRelChildren)[0], old) << "the old record is the first task";
    // x 200 lies in column 2 of the day scale.
    EXPECT_EQ(data(related(row, kCkRelChildren)[1]), (std::vector<int32_t>{2 * 1440, 3 * 1440}));
    EXPECT_EQ(ckSelection().kind, 2);

    // A click below the last row makes a row holding the task.
    EXPECT_EQ(run("CKCT 6 2 120;"), 0);
    // Names are numbered over rows and tasks together: after タスク3 the new row takes タスク4 and its
    // task タスク5.
    ASSERT_EQ(rows(), (std::vector<std::string>{"タスク1", "タスク4"}));
    const int32_t below = related(schedule_, kCkRelChildren)[1];
    EXPECT_EQ(ckTaskData(below), 0);
    EXPECT_EQ(childNames(below), std::vector<std::string>{"タスク5"});

    // Undo takes the steps back one at a time.
    undo_back(1);
    // The first step back removed the row below; this one undoes the wrapping, so the old record
    // is a row with times of its own again.
    undo_back(1);
    EXPECT_EQ(rows(), std::vector<std::string>{"タスク1"});
    EXPECT_EQ(related(schedule_, kCkRelChildren)[0], old);
    EXPECT_EQ(ckTaskData(old) != 0, true);
}

TEST_F(Commands, SpecialRowsAreMadeUntilEveryKindHasOne)
{
    // With several kinds missing the user chooses over the name cell; without
    // a schedule window no list opens and nothing is made.
    EXPECT_EQ(run("CKCTL 7 1;"), 0);
    EXPECT_TRUE(rows().empty());
    // The one kind missing is made without asking.
    for (const char* kind : {"視点", "AVI出力", "音声"}) child(schedule_, kind, {0, 60});
    // Three of the four kinds exist, which leaves 光源 as the one to make.
    EXPECT_EQ(run("CKCTL 7 1;"), 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"視点", "AVI出力", "音声", "光源"}));
    EXPECT_EQ(ckSelection().kind, 3);
    const int32_t step = steps();
    EXPECT_EQ(run("CKCTL 7 1;"), 0);
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_NE(steps(), step) << "the operation still ends";
}

TEST_F(Commands, SelectedRowsMoveToTheirNewPlace)
{
    struct Case {
        std::vector<int32_t> selected;
        int32_t to;
        std::vector<std::string> order;
    };
    // The selected rows move as one block in their old order. The block lands after row `to` when
    // its first row comes from above it and before it when it comes from below: rows 0 and 1 to 3
    // give C D A B, row 3 to 0 gives D A B C, and rows 0 and 2 to 1 close up as A C behind B.
    const Case cases[] = {
        {{0, 1}, 3, {"C", "D", "A", "B"}},
        {{3}, 0, {"D", "A", "B", "C"}},
        {{0, 2}, 1, {"B", "A", "C", "D"}},
        {{1}, 1, {"A", "B", "C", "D"}},  // onto itself: nothing, rolled back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        for (const int32_t r : related(schedule_, kCkRelChildren)) {
            // The cases share one drawing, so the rows of the case before are unlinked first;
            // otherwise the row numbers would not start at A.
            m_a4d(schedule_, kCkRelChildren, r, kCkRelParent);
        }
        const std::vector<int32_t> ids = makeRows({"A", "B", "C", "D"});
        std::vector<std::pair<int32_t, int32_t>> entries;
        for (const int32_t i : c.selected) entries.push_back({i, ids[static_cast<size_t>(i)]});
        select(1, entries);
        EXPECT_EQ(run("CKMVTL 5 " + std::to_string(c.to) + ";"), 0);
        EXPECT_EQ(rows(), c.order);
        const ckViewState& v = ckView();
        // The view's list must follow the relation order without a rebuild by the test.
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(name(v.general[i]), c.order[static_cast<size_t>(i)]);
        // The selection follows its rows.
        for (int32_t i = 0; i < ckSelection().count; ++i)
            EXPECT_EQ(v.general[ckSelection().rows[i]], ckSelection().ids[i]);
    }
}

TEST_F(Commands, ChangingATasksTimesMovesItsFigureEntries)
{
    const int32_t task = child(schedule_, "タスク1", {100, 200});
    int32_t figure = 0;
    const int32_t e = element(&figure);
    ASSERT_EQ(ckLinkFigures(task, &figure, 1), 0);
    // Linking the same figure again must leave a single link and a single entry.
    ASSERT_EQ(ckLinkFigures(task, &figure, 1), 0);
    EXPECT_EQ(related(task, kCkRelElements), std::vector<int32_t>{e}) << "one link for two calls";
    EXPECT_EQ(related(e, kCkRelTasks), std::vector<int32_t>{task});
    EXPECT_EQ(entryOf(e, task), (std::vector<int32_t>{100, 200, 100, 0, task}));
    // The figure is hidden from the task's end.
    int32_t w[5] = {100, 200, 100, 200, task};
    ASSERT_EQ(b4RangePut(e, 5, w, figure, 0), 0);

    const int32_t step = steps();
    const std::string id = std::to_string(task);
    EXPECT_EQ(run("CKCHT " + id + " 150 260;"), 0);
    EXPECT_NE(steps(), step);
    EXPECT_EQ(caption(), "工程表タスク時間変更");
    EXPECT_EQ(data(task), (std::vector<int32_t>{150, 260}));
    // Both words that stood at the old times follow: shown from 100 goes with the start to 150,
    // hidden from 200 goes with the end to 260.
    EXPECT_EQ(entryOf(e, task), (std::vector<int32_t>{150, 260, 150, 260, task}));
    undo_back(1);
    EXPECT_EQ(data(task), (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(entryOf(e, task), (std::vector<int32_t>{100, 200, 100, 200, task}));

    // Refused: start not before end, a record that is no task of the schedule.
    int32_t foreign = 0;
    m_a4ck(&foreign);
    const int32_t d = ckTaskData(task);
    for (const std::string& text :
         std::vector<std::string>{"CKCHT " + id + " 300 200;", "CKCHT " + id + " 300 300;",
                                  "CKCHT " + std::to_string(foreign) + " 1 2;", std::string("CKCHT 1 1 2;")}) {
        SCOPED_TRACE(text);
        // A refusal shows in the unchanged times, not in the status. Equal start and end are
        // refused as well, as 300 300 shows.
        EXPECT_EQ(run(text), 0);
        EXPECT_EQ(data(task), (std::vector<int32_t>{100, 200}));
        EXPECT_EQ(m_a4gdsz(1) > 0, true);
    }
    EXPECT_EQ(ckTaskData(task), d);
    EXPECT_EQ(ckTaskData(foreign), 0) << "nothing written into the foreign record";
}

TEST_F(Commands, OtherValuesOfTheEntryStayWhenTheTimesMove)
{
    const int32_t task = child(schedule_, "タスク1", {0, 200});
    int32_t figure = 0;
    const int32_t e = element(&figure);
    ASSERT_EQ(ckLinkFigures(task, &figure, 1), 0);
    int32_t w[5] = {0, 200, 50, 0, task};
    ASSERT_EQ(b4RangePut(e, 5, w, figure, 0), 0);
    // The shown-from word 50 is neither the old start 0 nor the old end 200, so it stays at 50
    // while start and end become 10 and 300.
    ckMoveFigureTimes(task, 10, 300);
    // A hidden-from of 0 is none, even when the old start was 0.
    EXPECT_EQ(entryOf(e, task), (std::vector<int32_t>{10, 300, 50, 0, task}));
}

TEST_F(Commands, DeletingARowsOnlyTaskDeletesTheRowAndItsLinks)
{
    const int32_t row = child(schedule_, "タスク1");
    const int32_t task = child(row, "タスク2", {0, 10});
    const int32_t keep = child(schedule_, "タスク3", {0, 10});
    int32_t figure = 0;
    const int32_t e = element(&figure);
    ASSERT_EQ(ckLinkFigures(task, &figure, 1), 0);
    ckhset();
    // The selected task is the only child of its row, so the empty row must go with it, along with
    // the link from the element back to the task.
    select(2, {{0, task}});
    EXPECT_EQ(run("CKDT;"), 0);
    EXPECT_EQ(related(schedule_, kCkRelChildren), std::vector<int32_t>{keep});
    EXPECT_TRUE(related(e, kCkRelTasks).empty());
    EXPECT_EQ(m_a4sf1(e, 5), figure) << "the figure is its element's own again";
    EXPECT_EQ(ckSelection().kind, 0);
    EXPECT_EQ(ckView().generalCount, 1);
}

TEST_F(Commands, TasksMoveAndCopyIntoOtherRowsWithTheirNewTimes)
{
    const std::vector<int32_t> ids = makeRows({"タスク1", "タスク2"});
    const std::string second = std::to_string(ids[1]);
    // The number after the task's id is the target row, followed by the new start and end. Row 0
    // is a single-task row and gets wrapped, and the emptied source row disappears; both records
    // keep their ids and become tasks of the new row.
    EXPECT_EQ(run("CKMVT 6 1 " + second + " 0 30 90;"), 0);
    EXPECT_EQ(caption(), "工程表タスク移動");
    ASSERT_EQ(rows(), std::vector<std::string>{"タスク1"});
    const int32_t row = related(schedule_, kCkRelChildren)[0];
    EXPECT_EQ(related(row, kCkRelChildren), (std::vector<int32_t>{ids[0], ids[1]}));
    EXPECT_EQ(data(ids[1]), (std::vector<int32_t>{30, 90}));

    // One row is left, so target row 1 lies below the last one and a new row is made for the copy.
    EXPECT_EQ(run("CKCPT 6 0 " + second + " 1 500 700;"), 0);
    EXPECT_EQ(caption(), "工程表タスク複写");
    ASSERT_EQ(rows().size(), 2u);
    const int32_t copyRow = related(schedule_, kCkRelChildren)[1];
    ASSERT_EQ(related(copyRow, kCkRelChildren).size(), 1u);
    const int32_t copy = related(copyRow, kCkRelChildren)[0];
    EXPECT_EQ(data(copy), (std::vector<int32_t>{500, 700}));
    EXPECT_EQ(data(ids[1]), (std::vector<int32_t>{30, 90})) << "the source keeps its times";

    // Special tasks copied to another row, and moved at all, are refused.
    const int32_t step = steps();
    const int32_t special = child(child(schedule_, "視点"), "視点1", {0, 10});
    ckhset();
    const std::vector<std::string> before = rows();
    EXPECT_EQ(run("CKCPT 8 0 " + std::to_string(special) + " 1 0 10;"), 0);
    EXPECT_EQ(run("CKMVT 8 0 " + std::to_string(special) + " 0 0 10;"), 0);
    EXPECT_EQ(steps(), step) << "both rolled back";
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(data(special), (std::vector<int32_t>{0, 10}));
}

TEST_F(Commands, ACopiedViewpointTaskTakesTheNextNameItsDataAndItsOwnOption)
{
    const int32_t row = child(schedule_, "視点");
    const int32_t source = child(row, "視点2", {10, 20});
    const double list[7] = {0, 1, 2, 3, 4, 5, 6};
    // The length is in bytes: seven doubles are 56.
    ASSERT_EQ(ckPutEntry(source, kCkEntryViewpoints, list, 56), 0);
    int32_t figure = 0;
    const int32_t e = element(&figure);
    ASSERT_EQ(ckLinkFigures(source, &figure, 1), 0);

    int32_t copy = 0;
    ASSERT_EQ(ckcpts(source, row, &copy), 0);
    // The number is counted up within the prefix, so the copy of 視点2 becomes 視点3. The copy is
    // linked to the same element as the source, with an entry of its own.
    EXPECT_EQ(name(copy), "視点3");
    EXPECT_EQ(data(copy), data(source));
    EXPECT_EQ(related(copy, kCkRelElements), std::vector<int32_t>{e});
    EXPECT_EQ(entryOf(e, copy), (std::vector<int32_t>{10, 20, 10, 0, copy}));

    // A name of no known prefix keeps the whole name.
    const int32_t plain = child(child(schedule_, "計画"), "計画", {1, 2});
    ASSERT_EQ(ckcpts(plain, row, &copy), 0);
    EXPECT_EQ(name(copy), "計画1");
    EXPECT_TRUE(related(copy, kCkRelElements).empty());
    EXPECT_EQ(ckcpts(row, row, &copy), 1) << "a row holding tasks has no data of its own";
}

// Option elements are stored as composite figures (their stream opens with
// the element): the motion lookup, the linking of a picked figure and the
// task copy know them by that stream, not by the record's kind word.
TEST_F(Commands, AStoredOptionElementIsFoundLinkedThroughAndDuplicatedByTheCopy)
{
    const int32_t row = child(schedule_, "タスク1");
    const int32_t source = child(row, "タスク2", {10, 20});
    int32_t figure = 0;
    const int32_t e = lineElement(&figure);
    ASSERT_EQ(ckLinkFigures(source, &figure, 1), 0);
    ckOptionParams p;
    p.flash[0] = p.flash[1] = 2;
    int32_t option = 0;
    ASSERT_EQ(ckPutOption(figure, &p, &option), 0);
    ASSERT_NE(m_a4gci2(option), 103) << "the case needs the composite form";
    // From here on the source's entry names the option element instead of the plain figure.
    ASSERT_EQ(ckPointTaskAt(source, e, option), 0);

    // The option element picked in a view links the figure it wraps.
    const int32_t other = child(row, "タスク3", {30, 40});
    // The picked record is the option, yet the link must go to the element of the line inside it,
    // and the new task's entry must show the plain line, not the other task's option.
    ASSERT_EQ(ckLinkFigures(other, &option, 1), 0);
    EXPECT_EQ(related(other, kCkRelElements), std::vector<int32_t>{e});
    int32_t shown = 0, w[5] = {};
    b4RangeFind(e, 5, other, &shown, w);
    EXPECT_EQ(shown, figure);
    // Where the figure shows, the option of the task running at the time
    // moves it.
    int32_t motion = 0, range[2] = {};
    EXPECT_EQ(b4MotionRecordAt(figure, 15, 1, &motion, range), option);
    EXPECT_EQ(motion, option);
    EXPECT_EQ(range[0], 10) << "shown from the task's start, never hidden";
    EXPECT_EQ(b4MotionRecordAt(figure, 15, 0, &motion, range), 0) << "no scope, no motion";

    int32_t copy = 0;
    ASSERT_EQ(ckcpts(source, row, &copy), 0);
    b4RangeFind(e, 5, copy, &shown, w);
    // If both entries named one option, editing the motion of the copy would change the source
    // too. The new option wraps the same figure and carries the same parameters.
    EXPECT_NE(shown, option) << "the copy moves an option of its own";
    EXPECT_NE(ckIsOptionRecord(shown), 0);
    EXPECT_EQ(ckOptionFigure(shown), figure);
    ckOptionParams back;
    ASSERT_EQ(ckGetOption(shown, &back), 0);
    EXPECT_EQ(back.flash[0], 2);
    b4RangeFind(e, 5, source, &shown, w);
    EXPECT_EQ(shown, option) << "the source keeps its own";
}

TEST_F(Commands, AnOptionThatCannotBeDuplicatedLeavesNoCopy)
{
    const int32_t row = child(schedule_, "タスク1");
    const int32_t source = child(row, "タスク2", {10, 20});
    int32_t figure = 0;
    const int32_t e = element(&figure);
    ASSERT_EQ(ckLinkFigures(source, &figure, 1), 0);
    // An option element without a stream to read.
    int32_t option = 0;
    m_a4cd(&option);
    m_a4pci2(option, 103);
    int32_t w[5] = {10, 20, 10, 0, source};
    ASSERT_EQ(b4RangePut(e, 5, w, option, 0), 0);
    // Starts at -1 so that the 0 expected below proves that the failed copy wrote its result.
    int32_t copy = -1;
    EXPECT_EQ(ckcpts(source, row, &copy), 2);
    EXPECT_EQ(copy, 0);
    EXPECT_EQ(childNames(row), std::vector<std::string>{"タスク2"});
}

TEST_F(Commands, StatusesOfTheInterpreter)
{
    // Twenty-one arguments are too many: status 200, with the count as the message's value.
    EXPECT_EQ(run("CKDT 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21;"), 200);
    EXPECT_EQ(gMessages, (std::vector<Message>{{10024, 21}}));
    gMessages.clear();
    // Unknown words belong to no program on the stack.
    EXPECT_EQ(run("NOSUCHWD 1;"), 202);
    EXPECT_EQ(gMessages, (std::vector<Message>{{10018, 2}}));
    // The tool commands run inside and return.
    EXPECT_EQ(run("CKCOMD;"), 0);
    // A full program stack: the push is refused and nothing is pulled.
    gMessages.clear();
    int32_t program = 0;
    ASSERT_EQ(findProgram("CKMAIN", &program), 0);
    while (acProgramStackDepth() < kClProgramStackCapacity) ASSERT_EQ(pushProgram(program), 0);
    EXPECT_EQ(CKMAIN(nullptr, nullptr), 200);
    EXPECT_EQ(gMessages, (std::vector<Message>{{10023, 0}}));
    EXPECT_EQ(acProgramStackDepth(), kClProgramStackCapacity);
    // The stack outlives the test, so it is emptied for the next one.
    acResetProgramStack();
}

TEST_F(Commands, AStoreWithoutTheProgramIsReported)
{
    const std::string source = dir_.file("OTHER.SRC");
    // The temporary stream is closed at the end of the statement, so the source is complete on
    // disk before actset reads it.
    std::ofstream(source) << "OTHER    NOP      1     OTHER PROGRAM\n";
    ASSERT_EQ(actset(source.data(), static_cast<int32_t>(source.size())), 0);
    EXPECT_EQ(CKMAIN(nullptr, nullptr), 200);
    EXPECT_EQ(gMessages, (std::vector<Message>{{10018, 0}}));
    EXPECT_EQ(acProgramStackDepth(), 0);
}

}  // namespace
