// The viewpoint editor: the figures it shows, selecting, dragging,
// inserting on a path and deleting viewpoints with the list stored as one
// undo step per change, the 3D window's camera taken or followed, and the
// ways the editor ends.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/stream.h"
#include "fixture.h"
#include "forms/messages.h"
#include "hlwaz/status.h"
#include "input/height.h"
#include "kvui/headless.h"
#include "schedule/records.h"
#include "schedule/taskprops.h"
#include "schedule/viewpointedit.h"
#include "shell/undo.h"
#include "view/orbit.h"
#include "view/pickscope.h"
#include "view/table.h"
#include "window/events.h"

namespace viewpointedit_test {
namespace {

using scheduletest::ScheduleDrawing;
using Point = std::array<double, 3>;
using kv::db::EC;

// Eye and target stand in the order of the six words of a stored element, so listWords can append
// both arrays as they are and keys() reads the eye from words 1 to 3 and the target from words 4
// to 6.
struct Key {
    Point eye, target;
};

// What the scripted input answers: an event, the point, and what it picked
// (a sight line k >= 0, kEye or kTarget for the paths, kNothing).
constexpr int32_t kNothing = -100, kEye = -1, kTarget = -2;
// One step of a script. picked defaults to kNothing, so an answer that gives just window, event
// and point counts as a miss. snap, key, pane and field do not travel with the event: the editor
// fetches them through separate callbacks, which read gLast.
struct Answer {
    int32_t window, event;
    Point point;
    int32_t picked = kNothing;
    int32_t key = 0;
    int32_t snap = 0;
    int32_t pane = 0, field = 0;
};
// Consumed from the front by next(), whichever of the two input callbacks asks, so a script
// describes one sequence of events across picking and dragging.
std::vector<Answer> gScript;
// The answer handed out last. scriptedSnap, cell and key report on it, so their values belong to
// the event the editor has just received.
Answer gLast;
int32_t gPicks = 0, gPoints = 0;

Answer next()
{
    // An exhausted script answers event 999 from window 0. No view or property window sends that,
    // so the editor hands it back and the call ends; a test that sees 999 knows the editor was
    // still running when its script ran out. gLast keeps the last real answer.
    if (gScript.empty()) return Answer{0, 999, {}};
    const Answer a = gScript.front();
    gScript.erase(gScript.begin());
    gLast = a;
    return a;
}

// Turns the symbolic pick of the script into the id of a display that is shown at this moment. The
// ids cannot be written into the script, because they are given out while the editor runs and the
// lines shown change with insertions and deletions.
int32_t scriptedPick(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t, int32_t* count)
{
    ++gPicks;
    const Answer a = next();
    *window = a.window, *event = a.event, *count = 0;
    // 24 bytes are the three doubles of the point.
    std::memcpy(point, a.point.data(), 24);
    CkEditorShown shown{};
    ckEditorShownNow(&shown);
    int32_t id = 0;
    // The lookup is made at the time of the pick, so an index counts the lines as they stand after
    // earlier changes in the same script. An index at or past shown.count leaves id at 0 and is
    // reported as a miss.
    if (a.picked == kEye) id = shown.eyePath;
    else if (a.picked == kTarget) id = shown.targetPath;
    else if (a.picked >= 0 && a.picked < shown.count) id = shown.lines[a.picked];
    if (id != 0) keys[(*count)++] = id;
    return 0;
}
int32_t scriptedPoint(int32_t* window, int32_t* event, double* point)
{
    ++gPoints;
    const Answer a = next();
    *window = a.window, *event = a.event;
    std::memcpy(point, a.point.data(), 24);
    return 0;
}
int32_t scriptedSnap() { return gLast.snap; }
int32_t held() { return 1; }
void cell(int32_t* pane, int32_t* field) { *pane = gLast.pane, *field = gLast.field; }
int32_t key() { return gLast.key; }

// The displays shown: id -> figure.
std::map<int32_t, std::vector<double>> gDisplays;
int32_t gNextId = 0;
// Stands in for the display of a figure. An id of 0 asks for a new one, and the id is passed back
// through the pointer; any other id keeps its number and gets its figure replaced. New ids have
// the top bit set, so the first, 0x80000001, is a negative int32_t. gNextId is not reset between
// tests, so ids do not repeat.
int32_t show(const double* s, int32_t n, int32_t* id)
{
    if (*id == 0) *id = static_cast<int32_t>(0x80000000u | uint32_t(++gNextId));
    gDisplays[*id] = std::vector<double>(s, s + n);
    return 0;
}
// Erasing an id the map does not hold has no effect, so removing a display twice passes silently
// here.
void removeDisplays(const int32_t* ids, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) gDisplays.erase(ids[i]);
}

// Builds the stored form of a list: seven words a viewpoint, a header with the code and the count
// 6, then eye and target. Four viewpoints give 28 words, with headers at 0, 7, 14 and 21.
std::vector<double> listWords(const std::vector<Key>& keys)
{
    std::vector<double> words;
    for (const Key& k : keys) {
        words.push_back(kv::db::makeHeader(EC::EyeTarget, 6));
        words.insert(words.end(), k.eye.begin(), k.eye.end());
        words.insert(words.end(), k.target.begin(), k.target.end());
    }
    return words;
}

class ViewpointEditor : public ScheduleDrawing {
protected:
    void SetUp() override
    {
        // The base fixture comes first and the task last, since the task is made under
        // ckCurrentSchedule(), which needs the schedule opened before it. A failed ASSERT here
        // makes gtest skip the test body, but TearDown still runs.
        ScheduleDrawing::SetUp();
        useSlot();
        ASSERT_EQ(undo_open(), 0);
        ASSERT_EQ(ckOpenSchedule(0), 0);
        window(1, 6);
        awCurWin = 1;
        task_ = child(child(ckCurrentSchedule(), "視点"), "視点1", {100, 200});
        // The callbacks are matched to the members by position, so this order has to follow the
        // declaration of CkEditorInput.
        const CkEditorInput input{scriptedPick, scriptedPoint, scriptedSnap, held, cell, key, show, removeDisplays};
        gDisplays.clear();
        ckSetEditorInput(&input);
        // These are globals that outlive a test. Without the reset, answers left over from a
        // failed test would be played into the next one.
        gScript.clear(), gPicks = gPoints = 0, gLast = Answer{};
        messages().clear();
        // CKEDVI does not return while a message box waits for its answer, so the box has to be
        // answered from the idle handler and not from the test body.
        kvui::headless::setIdleHandler(answerBoxes);
    }
    void TearDown() override
    {
        // The handler and the callbacks go first, so nothing scripted is called while the window
        // and the schedule are taken down. The view link is reset because one test switches it on.
        kvui::headless::setIdleHandler({});
        ckSetEditorInput(nullptr);
        ckSetViewLink(0);
        awCurWin = 0;
        awUnregisterWin(1);
        ckCloseSchedule();
        releaseSlot();
        ScheduleDrawing::TearDown();
    }
    // The texts of the message boxes shown, each answered.
    static std::vector<std::string>& messages()
    {
        // A function-local static, shared by all tests of the fixture; SetUp empties it so that
        // counts of messages start at zero.
        static std::vector<std::string> m;
        return m;
    }
    // Answers at most one box a call and returns true when it did, false when no unanswered box is
    // open.
    static bool answerBoxes()
    {
        using namespace kvui;
        for (const auto& w : headless::listWindows()) {
            // A box already answered may still be listed, because its IDOK is posted and handled
            // later. The changed window text marks it, so the same box is neither recorded nor
            // answered twice.
            if (w.className != "KvMessageBox" || w.text == "answered") continue;
            // The text is not on the box itself but on a child window, found by its parent handle
            // and class name.
            std::string shown;
            for (const auto& c : headless::listWindows())
                if (c.parent == w.hwnd && c.className == "KvMessageBoxText") shown = c.text;
            messages().push_back(shown);
            setWindowText(w.hwnd, "answered");
            postMessage(w.hwnd, WM_COMMAND, IDOK, 0);
            return true;
        }
        return false;
    }
    static void window(int32_t n, int32_t func)
    {
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = func;
        desc.width = 400, desc.height = 300;
        // A made-up handle, different for each window number; no real window stands behind it.
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x2400 + n));
        ASSERT_EQ(awRegisterWin(n, &desc), 0);
    }
    // Stores the list straight on the task, past the editor. The entry's length is in bytes, hence
    // the factor 8.
    void put(const std::vector<double>& words)
    {
        ASSERT_EQ(ckPutEntry(task_, kCkEntryViewpoints, words.data(), static_cast<int32_t>(words.size() * 8)), 0);
    }
    // Reads the stored words back. A failed read and an entry of length 0 both give an empty
    // vector, so a test cannot tell a missing list from an empty one by this.
    std::vector<double> list() const
    {
        std::vector<double> words(4096);
        int32_t length = 0;
        if (ckGetEntry(task_, kCkEntryViewpoints, words.data(), 4096 * 8, &length) < 0) length = 0;
        // The length comes back in bytes; the vector is cut from its 4096 words to the number
        // really stored, and a negative length counts as none.
        words.resize(size_t(std::max(length, 0)) / 8);
        return words;
    }
    // The viewpoints of the stored list (other elements skipped).
    std::vector<Key> keys() const
    {
        const std::vector<double> w = list();
        std::vector<Key> out;
        // Steps from header to header: one word for the header plus the count in its high half. A
        // viewpoint at 0 is followed by the next header at 7, a colour element of two words at 7
        // by one at 10.
        for (size_t at = 0; at < w.size(); at += 1 + size_t(kv::db::highInt(&w[at])))
            if (kv::db::lowInt(&w[at]) == EC::EyeTarget)
                out.push_back({{w[at + 1], w[at + 2], w[at + 3]}, {w[at + 4], w[at + 5], w[at + 6]}});
        return out;
    }
    int32_t edit()
    {
        int32_t window = 0, event = 0;
        const int32_t r = CKEDVI(task_, &window, &event);
        // The window and event that ended the call are kept in members, so a test can check how
        // the editing ended after checking the return value.
        window_ = window, event_ = event;
        return r;
    }
    static void expectPoint(const Point& got, const Point& want)
    {
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[size_t(a)], want[size_t(a)], 1e-6) << "axis " << a;
    }

    // Four viewpoints whose eyes lie on the x axis, so the eye path is the axis.
    const std::vector<Key> four_ = {{{0, 0, 0}, {0, 5000, 0}},
                                    {{1000, 0, 0}, {1000, 5000, 100}},
                                    {{2000, 0, 0}, {2000, 5000, 200}},
                                    {{3000, 0, 0}, {3000, 5000, 400}}};
    int32_t task_ = 0, window_ = 0, event_ = 0;
};

int32_t headerCode(const std::vector<double>& f, size_t at) { return kv::db::lowInt(&f[at]); }

TEST_F(ViewpointEditor, SightLinesAndPathsCarryTheirAttributesAndRefuseWhatDoesNotFit)
{
    const double line[6] = {0, 0, 0, 1000, 2000, 3000};
    std::vector<double> f(200);
    int32_t words = -1;
    ASSERT_EQ(ckViewpointFigure(kCkSightLine, 0, line, 2, f.data(), 200, &words), 0);
    EXPECT_EQ(words, 7) << "the bare segment";
    EXPECT_EQ(headerCode(f, 0), EC::Segment);
    // Word 0 is the header and words 1 to 3 the start, so f[4] is the x of the end point.
    EXPECT_EQ(f[4], 1000);

    struct Case {
        int32_t mode, words;
        std::vector<int32_t> codes;
    };
    // The totals follow from the element sizes: push 2, colour 3, marker 2, segment 7, point 4,
    // pull 2. Mode 2 makes 2 + 3 + 2 + 7 + 4 + 4 + 2 = 24; mode 1 puts a further colour before
    // both points, 6 words more, which gives 30.
    const Case cases[] = {
        {1,
         30,
         {EC::AttrPush, EC::Colour, EC::Marker, EC::Segment, EC::Colour, EC::Point, EC::Colour, EC::Point,
          EC::AttrPull}},
        {2, 24, {EC::AttrPush, EC::Colour, EC::Marker, EC::Segment, EC::Point, EC::Point, EC::AttrPull}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(ckViewpointFigure(kCkSightLine, c.mode, line, 2, f.data(), 200, &words), 0);
        EXPECT_EQ(words, c.words);
        std::vector<int32_t> codes;
        // Walks the figure by its own counts, so a wrong count in any header shows up as a wrong
        // sequence of codes.
        for (size_t at = 0; at < size_t(words); at += 1 + size_t(kv::db::highInt(&f[at])))
            codes.push_back(headerCode(f, at));
        EXPECT_EQ(codes, c.codes);
        // The colour takes 3 words and the marker 2, headers included, which makes the 5. The
        // marker's header is therefore at 5 and its size at 6, as read below.
        EXPECT_EQ(kv::db::lowInt(&f[1]), 5) << "the push counts the colour and the marker";
        // Magenta shown, red selected.
        EXPECT_EQ(kv::db::highFloat(&f[3]), 1.0f);
        // Red is in the high half of f[3], green in the low and blue in the high half of f[4].
        // Mode 1 gives 1, 0, 1 and mode 2 gives 1, 0, 0.
        EXPECT_EQ(kv::db::lowFloat(&f[4]), 0.0f);
        EXPECT_EQ(kv::db::highFloat(&f[4]), c.mode == 1 ? 1.0f : 0.0f);
        EXPECT_EQ(kv::db::highFloat(&f[6]), 2.0f) << "the marker's size";
    }

    const double eyes[9] = {0, 0, 0, 1000, 0, 0, 2000, 500, 0};
    ASSERT_EQ(ckViewpointFigure(kCkTargetPath, 1, eyes, 3, f.data(), 200, &words), 0);
    EXPECT_EQ(headerCode(f, 0), EC::AttrPush);
    // Here the push covers the colour alone, 3 words with its header, so the path element follows
    // at 2 + 3 = 5.
    EXPECT_EQ(kv::db::lowInt(&f[1]), 3);
    EXPECT_EQ(kv::db::lowFloat(&f[4]), 0.0f);
    EXPECT_EQ(kv::db::highFloat(&f[4]), 1.0f) << "blue";
    EXPECT_EQ(headerCode(f, 5), 16);
    EXPECT_EQ(f[6], 1.0);
    EXPECT_EQ(headerCode(f, size_t(words) - 2), EC::AttrPull);

    // A path through one point cannot be built; a buffer too small is azerr 1.
    EXPECT_EQ(ckViewpointFigure(kCkEyePath, 1, eyes, 1, f.data(), 200, &words) % 100, 2);
    EXPECT_EQ(words, 0);
    // Mode 1 needs 30 words and gets room for 20; the word count is set to 0, so a caller that
    // goes by it uses nothing of the buffer.
    EXPECT_EQ(ckViewpointFigure(kCkSightLine, 1, line, 2, f.data(), 20, &words), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(words, 0);
    // For a path the shortage comes back as 102, not as the plain 1 a sight line gives.
    EXPECT_EQ(ckViewpointFigure(kCkEyePath, 0, eyes, 3, f.data(), 10, &words), 102);
}

TEST_F(ViewpointEditor, APressOnTheEyePathInsertsAViewpointThatARightPressTakesBack)
{
    put(listWords(four_));
    // Between viewpoints 2 and 3: a right press before the release cancels.
    gScript = {{-1, kEvLeftDown, {2500, 0, 0}, kEye}, {-1, kEvMouseMove, {2500, 300, 0}}, {-1, kEvRightDown, {}}};
    EXPECT_EQ(edit(), 0);
    // The right press cancelled just the insertion. The editor went on asking and ended on the
    // empty script's 999, not on -1.
    EXPECT_EQ(event_, 999);
    EXPECT_EQ(keys().size(), 4u);
    EXPECT_EQ(caption(), "");

    gScript = {{-1, kEvLeftDown, {2500, 0, 0}, kEye}, {-1, kEvLeftUp, {2500, 0, 0}}};
    EXPECT_EQ(edit(), 0);
    const std::vector<Key> k = keys();
    ASSERT_EQ(k.size(), 5u);
    expectPoint(k[3].eye, {2500, 0, 0});
    // The new viewpoint lies halfway between the third and the fourth, so its target is the middle
    // of (2000, 5000, 200) and (3000, 5000, 400), that is (2500, 5000, 300).
    expectPoint(k[3].target, {2500, 5000, 300});
    expectPoint(k[4].eye, four_[3].eye);
    expectPoint(k[2].eye, four_[2].eye);
    EXPECT_EQ(caption(), "工程表視点タスク編集");

    // On the target path the target is the picked point, the eye the middle.
    gScript = {{-1, kEvLeftDown, {500, 5000, 50}, kTarget},
               {-1, kEvMouseMove, {500, 5000, 50}},
               {-1, kEvMouseMove, {500, 5600, 50}},
               {-1, kEvLeftUp, {500, 5600, 50}}};
    EXPECT_EQ(edit(), 0);
    const std::vector<Key> t = keys();
    ASSERT_EQ(t.size(), 6u);
    // The press at x = 500 falls between the first two viewpoints, so the new one gets index 1.
    // Its target ends where the button was released, not where it was pressed, while the eye stays
    // at the middle of the two neighbouring eyes.
    expectPoint(t[1].target, {500, 5600, 50});
    expectPoint(t[1].eye, {500, 0, 0});
    // The two insertions came from two edit() calls; going back one step takes the second away and
    // leaves the first.
    undo_back(1);
    EXPECT_EQ(keys().size(), 5u) << "one step per insertion";
}

TEST_F(ViewpointEditor, ASightLineIsSelectedDraggedWholeOrByItsNearerEndAndDeleted)
{
    put(listWords(four_));
    const std::vector<double> before = list();
    // A press and a release where it was: selected, stored unchanged.
    gScript = {{-1, kEvLeftDown, {1000, 2500, 50}, 1}, {-1, kEvLeftUp, {1000, 2500, 50}}};
    EXPECT_EQ(edit(), 0);
    EXPECT_EQ(list(), before);
    // A selection without a move still sets the caption, although the stored words are the same.
    EXPECT_EQ(caption(), "工程表視点タスク編集");
    undo_back(1);
    EXPECT_EQ(list(), before);

    struct Case {
        int32_t snap;
        Point press;
        bool eyeMoves, targetMoves;
    };
    const Case cases[] = {
        {0, {1000, 2500, 50}, true, true},   // not a defining point: the whole line
        {1, {1000, 100, 0}, true, false},    // nearer the eye
        {1, {1000, 4900, 100}, false, true}  // nearer the target
    };
    for (const Case& c : cases) {
        // The trace number tells the cases apart: 1, 11 and 10.
        SCOPED_TRACE(c.snap * 10 + c.eyeMoves);
        put(before);
        Answer press{-1, kEvLeftDown, c.press, 1};
        press.snap = c.snap;
        const Point to = {c.press[0] + 10, c.press[1] + 20, c.press[2] + 30};
        Answer move{-1, kEvMouseMove, to}, release{-1, kEvLeftUp, to};
        // The snap is read for the latest answer, so it is set on the move and the release as well
        // as on the press.
        move.snap = release.snap = c.snap;
        gScript = {press, move, release};
        EXPECT_EQ(edit(), 0);
        const Key k = keys()[1];
        const auto shifted = [](const Point& p, bool moves) {
            return moves ? Point{p[0] + 10, p[1] + 20, p[2] + 30} : p;
        };
        expectPoint(k.eye, shifted(four_[1].eye, c.eyeMoves));
        expectPoint(k.target, shifted(four_[1].target, c.targetMoves));
    }

    // Delete with nothing selected does nothing; with line 2 selected removes it.
    put(before);
    Answer del{-1, kEvKey, {}};
    del.key = kKeyDelete;
    // The first Delete meets no selection and has to leave all four; the second removes the line
    // just selected. What was the fourth viewpoint then stands at index 2.
    gScript = {del, {-1, kEvLeftDown, {2000, 2500, 0}, 2}, {-1, kEvLeftUp, {2000, 2500, 0}}, del};
    EXPECT_EQ(edit(), 0);
    const std::vector<Key> k = keys();
    ASSERT_EQ(k.size(), 3u);
    expectPoint(k[2].eye, four_[3].eye);
    // A right press clears the selection, a second ends the editing.
    gScript = {{-1, kEvLeftDown, {0, 2500, 0}, 0},
               {-1, kEvLeftUp, {0, 2500, 0}},
               {-1, kEvRightDown, {}},
               del,
               {-1, kEvRightDown, {}}};
    EXPECT_EQ(edit(), 0);
    // -1 marks an end by the right press, as against 999 from an exhausted script.
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(keys().size(), 3u) << "Delete after the selection was cleared";
}

TEST_F(ViewpointEditor, OtherElementsKeepTheirPlaceAndTheLastDeletionLeavesNothingToEdit)
{
    // A light element between the two viewpoints of a loaded file.
    std::vector<double> words = listWords({four_[0]});
    words.push_back(kv::db::makeHeader(EC::Colour, 2));
    words.push_back(kv::db::intPair(0, 7));
    words.push_back(0);
    const std::vector<double> second = listWords({four_[1]});
    words.insert(words.end(), second.begin(), second.end());
    put(words);
    Answer del{-1, kEvKey, {}};
    del.key = kKeyDelete;
    // Drag line 1 (after the light), insert on the eye path, then delete line 0.
    gScript = {{-1, kEvLeftDown, {1000, 2500, 50}, 1}, {-1, kEvMouseMove, {1000, 2600, 50}},
               {-1, kEvLeftUp, {1000, 2600, 50}},      {-1, kEvLeftDown, {500, 0, 0}, kEye},
               {-1, kEvLeftUp, {500, 0, 0}},           {-1, kEvLeftDown, {0, 2500, 0}, 0},
               {-1, kEvLeftUp, {0, 2500, 0}},          del};
    EXPECT_EQ(edit(), 0);
    const std::vector<double> w = list();
    // The three words of the light, then seven for the inserted viewpoint and seven for the
    // dragged one. One viewpoint came and one went, so the total is again 17, but the headers now
    // lie at 0, 3 and 10.
    ASSERT_EQ(w.size(), 17u);
    EXPECT_EQ(kv::db::lowInt(&w[0]), EC::Colour) << "the light element first now";
    EXPECT_EQ(kv::db::highInt(&w[1]), 7);
    EXPECT_EQ(kv::db::lowInt(&w[3]), EC::EyeTarget);
    EXPECT_EQ(w[4], 500) << "the inserted viewpoint before the one it preceded";
    EXPECT_EQ(kv::db::lowInt(&w[10]), EC::EyeTarget);
    // Header at 10, eye at 11 to 13, target at 14 to 16: this is the target's y, 5000 plus the 100
    // of the drag, so later changes in the same call kept the drag.
    EXPECT_EQ(w[15], 5100);
    undo_back(1);
    EXPECT_EQ(list(), words) << "the three changes of one call are one step";

    // The last viewpoint deleted: an empty list, and the next call has nothing.
    put(listWords({four_[2]}));
    gScript = {{-1, kEvLeftDown, {2000, 2500, 0}, 0}, {-1, kEvLeftUp, {2000, 2500, 0}}, del};
    // The return value is 1 as soon as the deletion empties the list, the same as for a call that
    // finds no list at the start.
    EXPECT_EQ(edit(), 1);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(edit(), 1);
    EXPECT_EQ(gScript.size(), 0u);
}

TEST_F(ViewpointEditor, TheViewLinkFollowsTheSelectionAndXCameraReplacesIt)
{
    put(listWords(four_));
    ckSetViewLink(1);
    gScript = {{-1, kEvLeftDown, {1000, 2500, 50}, 1}, {-1, kEvLeftUp, {1000, 2500, 50}}};
    EXPECT_EQ(edit(), 0);
    double eye[3], target[3];
    // Selecting a line with the link on gives window 1 the camera of that viewpoint, though no
    // viewpoint was changed.
    ASSERT_EQ(awGetEyeTarget(1, eye, target), 0);
    expectPoint({eye[0], eye[1], eye[2]}, four_[1].eye);
    expectPoint({target[0], target[1], target[2]}, four_[1].target);

    // The window moved elsewhere; XCAMERA with line 2 selected takes its view.
    ckSetViewLink(0);
    const double e[3] = {7000, -7000, 7000}, origin[3] = {0, 0, 0};
    ASSERT_EQ(awSetEyeTarget(1, e, origin), 0);
    // A press in the property window has no point in a view; which cell it hit comes from pane and
    // field through the cell callback.
    Answer camera{kCkTaskProps, kEvLeftDown, {}};
    camera.pane = 1, camera.field = 3;
    gScript = {{-1, kEvLeftDown, {2000, 2500, 100}, 2}, {-1, kEvLeftUp, {2000, 2500, 100}}, camera};
    EXPECT_EQ(edit(), 0);
    EXPECT_EQ(event_, 999) << "XCAMERA taken by the editor";
    const std::vector<Key> k = keys();
    ASSERT_EQ(k.size(), 4u);
    expectPoint(k[2].eye, {7000, -7000, 7000});
    expectPoint(k[2].target, {0, 0, 0});
    // Without a 3D window: 110 and the list kept; with nothing selected the
    // press is the property window's.
    awCurWin = 0;
    awUnregisterWin(1);
    const std::vector<double> kept = list();
    gScript = {{-1, kEvLeftDown, {1000, 2500, 50}, 1}, {-1, kEvLeftUp, {1000, 2500, 50}}, camera};
    EXPECT_EQ(edit(), 0);
    // One box was shown and answered by the idle handler while the call ran; its text carries the
    // status.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("110"), std::string::npos) << messages()[0];
    EXPECT_EQ(list().size(), kept.size());
    gScript = {camera};
    EXPECT_EQ(edit(), 0);
    EXPECT_EQ(window_, kCkTaskProps);
    EXPECT_EQ(event_, kEvLeftDown);
}

TEST_F(ViewpointEditor, EventsOfOtherWindowsAreHandedBackWithTheInputSettingsRestored)
{
    EXPECT_EQ(edit(), 1) << "no list";
    // Without a list the call returns before it asks for any input.
    EXPECT_EQ(gPicks, 0);
    put(listWords(four_));
    // Known values before the call; the checks at the end expect the same ones back.
    PickScope = 0;
    aqSetHoldFlag(0);
    mySetMotionEvents(1);
    // Moves and a miss in the views are waited through; a press in the
    // schedule window is the caller's.
    gScript = {{-1, kEvMouseMove, {0, 0, 0}},
               {-1, kEvLeftDown, {9000, 9000, 0}},
               {-1, kEvLeftDown, {1000, 2500, 50}, 1},
               {-1, kEvMouseMove, {1000, 2700, 50}},
               {202, kEvLeftDown, {}},
               {-1, kEvLeftUp, {1000, 2700, 50}},
               {202, kEvLeftDown, {}}};
    EXPECT_EQ(edit(), 0);
    EXPECT_EQ(window_, 202);
    EXPECT_EQ(event_, kEvLeftDown);
    EXPECT_TRUE(gScript.empty());
    // A drag waits through other windows' events.
    expectPoint(keys()[1].target, {1000, 5200, 100});
    EXPECT_EQ(PickScope, 0);
    int32_t hold = -1, motion = -1;
    aqGetHoldFlag(&hold);
    myGetMotionEvents(&motion);
    EXPECT_EQ(hold, 0);
    EXPECT_EQ(motion, 1);
    CkEditorShown shown{};
    ckEditorShownNow(&shown);
    EXPECT_EQ(shown.count, 0) << "the displays removed";
}

}  // namespace
}  // namespace viewpointedit_test
