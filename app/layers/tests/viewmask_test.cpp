// View masks: the mask faces, masks made from faces and linked to their
// view, found under a point, reshaped and deleted; the three sheet commands
// with scripted events; the figure picking of b0select.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <deque>
#include <string>
#include <vector>

#include "edit/api.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/delete.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/sheetunits.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "kvui/winconst.h"
#include "layers/lists.h"
#include "layers/manager.h"
#include "layers/model.h"
#include "layers/selectex.h"
#include "layers/services.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "layers/table.h"
#include "layers/viewedit.h"
#include "layers/viewmask.h"
#include "view/sheetbind.h"
#include "view/table.h"
#include "window/tables.h"

namespace viewmask_cases {

// Packs two 32-bit integers into the eight bytes of one double, the code in the first four and the
// count in the last four. Only the bits matter; the number they happen to form as a double means
// nothing, so the bytes are copied rather than converted.
double word(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w = 0;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// A rectangular 2D face: the face head, then its closed outline.
std::vector<double> face(double x1, double y1, double x2, double y2)
{
    // Ten words in all. The count in a head is the number of words after it that belong to it: 9
    // for the face (the outline's head and 8 coordinates) and 8 for the outline (four corners).
    // The first corner is not repeated at the end.
    return {word(10026, 9), word(10008, 8), x1, y1, x2, y1, x2, y2, x1, y2};
}

TEST(MaskFace, OutlinesOnlyInsideTheirCounts)
{
    struct Case {
        std::vector<double> stream;
        int32_t words;
        bool ok;
    };
    std::vector<double> good = face(0, 0, 10, 10);
    std::vector<double> line = {word(10026, 5), word(10005, 4), 0, 0, 10, 10};
    std::vector<double> pastFace = good;
    // Claims 40 words after the head where the stream holds 9.
    pastFace[0] = word(10026, 40);
    std::vector<double> pastOutline = good;
    // The outline's 12 coordinates would run past the 9 words its face head allows.
    pastOutline[1] = word(10008, 12);
    std::vector<double> twoPoints = {word(10026, 5), word(10008, 4), 0, 0, 1, 1};
    // Seven coordinates leave the last x without a y.
    std::vector<double> odd = {word(10026, 8), word(10008, 7), 0, 0, 1, 0, 1, 1, 0};
    std::vector<double> solid = good;
    // The counts are right here; only the code of the head differs, so this case shows that the
    // code is checked as well.
    solid[0] = word(26, 9);
    // The second case passes the good stream with 9 words: its head needs 1 + 9 = 10, so it is
    // refused although the vector itself holds them all.
    const Case cases[] = {
        {good, 10, true},      {good, 9, false},       {line, 6, false},     {pastFace, 10, false},
        {pastOutline, 10, false}, {twoPoints, 6, false}, {odd, 9, false},     {solid, 10, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        int32_t first = -1, length = -1;
        EXPECT_EQ(kv::layers::maskFaceOutline(cases[i].stream.data(), cases[i].words, &first, &length), cases[i].ok)
            << i;
        if (cases[i].ok) {
            // Index 1 is the outline's own head, just behind the face head, and the length counts
            // that head: 1 + 8 = 9.
            EXPECT_EQ(first, 1);
            EXPECT_EQ(length, 9);
        }
    }
}

// A read figure's outline is taken only inside its head's count and the
// words read; the range rectangle needs four points.
TEST(FrameOutline, InsideTheHeadAndTheWords)
{
    const std::vector<double> plain = {word(10008, 8), 0, 0, 10, 0, 10, 5, 0, 5};
    std::vector<double> headed = face(0, 0, 10, 5);
    std::vector<double> pastHead = headed;
    // The head's count now ends the face at word 5, while the outline runs to word 9, so it is
    // refused even with all 10 words read.
    pastHead[0] = word(10026, 5);
    // A segment stands before the outline and has to be stepped over: face head at 0, segment at 1
    // to 5, outline head at 6, last coordinate at 14. The face count is therefore 14 and the
    // stream 15 words long.
    std::vector<double> afterSegment = {word(10026, 14), word(10005, 4), 0, 0, 5, 5};
    afterSegment.insert(afterSegment.end(), plain.begin(), plain.end());
    // Three points are an outline but no rectangle: frameOutline finds it at 0 while frameRect
    // refuses it.
    const std::vector<double> triangle = {word(10008, 6), 0, 0, 10, 0, 10, 5};
    struct Case {
        const std::vector<double>* words;
        int32_t n, first;
        bool rect;
    };
    const Case cases[] = {{&plain, 9, 0, true},        {&headed, 10, 1, true},     {&pastHead, 10, -1, false},
                          {&afterSegment, 15, 6, true}, {&plain, 8, -1, false},     {&triangle, 7, 0, false}};
    for (const Case& c : cases) {
        int32_t first = -1, length = 0;
        const bool found = kv::layers::frameOutline(c.words->data(), c.n, &first, &length);
        // On failure the value left in first is not looked at; -1 in the table stands for "not
        // found".
        EXPECT_EQ(found ? first : -1, c.first) << c.n;
        ViewRect r{};
        EXPECT_EQ(kv::layers::frameRect(c.words->data(), c.n, &r), c.rect) << c.n;
        if (c.rect) {
            EXPECT_DOUBLE_EQ(r.x2, 10);
            EXPECT_DOUBLE_EQ(r.y2, 5);
        }
    }
}

// The keys passed to the edit notices, in the order they came. The hooks set in SetUp append to it
// and the tests compare whole lists, so an extra or missing notice fails too.
struct Calls {
    std::vector<int32_t> deleted, created, modified;
};
// At namespace scope because the hooks capture nothing and cannot reach the fixture. SetUp
// replaces it with an empty one for each test.
Calls gCalls;

std::deque<kv::layers::ManagerEvent>& script()
{
    static std::deque<kv::layers::ManagerEvent> s;
    return s;
}
// Stands in for the reader of the mask commands' events. Once the script is used up it keeps
// giving code 3, a right click, so a command that reads on gets an ending event instead of
// waiting.
void scripted(kv::layers::ManagerEvent* e)
{
    if (script().empty()) {
        e->code = 3;
        return;
    }
    *e = script().front();
    script().pop_front();
}
std::deque<kv::layers::SelectEvent>& picks()
{
    static std::deque<kv::layers::SelectEvent> s;
    return s;
}
// The same for b0select, which reads its own event type from its own queue. The first argument is
// not used.
int32_t pickScripted(int32_t, kv::layers::SelectEvent* e)
{
    if (picks().empty()) {
        e->window = -3;
        e->code = 3;
        return 0;
    }
    *e = picks().front();
    picks().pop_front();
    return 0;
}

// Window -3 belongs to sheet window 3, which openSheetWindow registers.
kv::layers::ManagerEvent at(int32_t code, double x, double y)
{
    kv::layers::ManagerEvent e;
    e.window = -3;
    e.code = code;
    e.point[0] = x;
    e.point[1] = y;
    return e;
}
// With no keys the count is 0: a pick that hit nothing, which the list test uses for the corners
// of a window.
kv::layers::SelectEvent pickOf(std::vector<int32_t> keys, bool shift = false)
{
    kv::layers::SelectEvent e;
    e.window = -3;
    e.code = 1;
    e.shift = shift;
    e.count = static_cast<int32_t>(keys.size());
    for (size_t i = 0; i < keys.size() && i < 20; ++i) e.keys[i] = keys[i];
    return e;
}
// A key press is event code 30 with the character code as its value: 13 is Enter, 27 is Esc.
kv::layers::SelectEvent keyOf(int32_t value)
{
    kv::layers::SelectEvent e;
    e.window = -3;
    e.code = 30;
    e.value = value;
    return e;
}

// Runs the mask commands without a user: events come from the two queues, message boxes are
// answered with OK by the idle handler, and the edit notices are recorded in gCalls. A test fills
// the queues first and then calls the command, which reads them until it ends.
class Masks : public kvtest::LayerDrawing {
protected:
    // The text of each message box in the order shown, recorded by the idle handler before it
    // answers.
    std::vector<std::string> boxTexts;
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        gCalls = Calls{};
        SheetUnitMode = 0;
        mySetPixelSize(0.25, 0.25);
        // Both tables are taken as copies, so the entries not replaced below keep their functions.
        // The changes count only once the copies are set again further down.
        LayerServices l = b0LayerServices();
        EditApi edit = kv::edit::api();
        l.b0ceCreated = [](const int32_t* keys, int32_t n) {
            gCalls.created.insert(gCalls.created.end(), keys, keys + n);
            return int32_t{0};
        };
        l.b0ceModified = [](const int32_t* keys, int32_t n) {
            gCalls.modified.insert(gCalls.modified.end(), keys, keys + n);
            return int32_t{0};
        };
        l.b0ceRelinkD = l.b0ceRelinkS = [](const int32_t*, int32_t) { return int32_t{0}; };
        // Records the keys and also really deletes the entries, so that masksOf afterwards no
        // longer lists a deleted mask.
        edit.b0ceDeleted = [](const int32_t* keys, int32_t n) {
            gCalls.deleted.insert(gCalls.deleted.end(), keys, keys + n);
            return b4DeleteTree(keys, n);
        };
        // Goes in two steps, from the entry up to its cell and from the cell to its group. If
        // either step finds nothing the group is 0, and the result is still 0.
        l.b0EntryGroup = [](int32_t entry, int32_t* group) {
            int32_t cell = 0, got = 0, cursor = 0;
            *group = 0;
            m_a4sfp(entry, 1, &cell, 1, &got, &cursor);
            if (got < 1) return int32_t{0};
            m_a4sf(cell, 7, group, 1, &got, &cursor);
            if (got < 1) *group = 0;
            return int32_t{0};
        };
        b0SetLayerServices(&l);
        kv::lateTable<EditApi>().install(&edit);
        const int32_t p[7] = {100, 3, 2, 0, 0, 0, 0};
        ASSERT_EQ(cwPutSheetRecord(sheet(), p, 7), 0);
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(actset(KV_LAYERS_PROGRAM_SOURCE, -1), 0);
        script().clear();
        picks().clear();
        kv::layers::setManagerReader(scripted);
        kv::layers::setSelectReader(pickScripted);
        // Answers one message box per call. The command is only posted, so the box can still be
        // listed at the next call; renaming it to "answered" keeps its text from being recorded
        // and answered twice. Returns false when there was no box to answer.
        kvui::headless::setIdleHandler([this] {
            for (const auto& w : kvui::headless::listWindows()) {
                if (w.className != "KvMessageBox" || w.text == "answered") continue;
                boxTexts.push_back(boxText(w.hwnd));
                kvui::setWindowText(w.hwnd, "answered");
                kvui::postMessage(w.hwnd, kvui::WM_COMMAND, static_cast<kvui::WParam>(kvui::IDOK), 0);
                return true;
            }
            return false;
        });
    }
    // The idle handler holds this fixture's address and must be gone before the fixture is. The
    // base fixture is taken down last, after everything that was set on top of it.
    void TearDown() override
    {
        kvui::headless::setIdleHandler({});
        kv::layers::setManagerReader(nullptr);
        kv::layers::setSelectReader(nullptr);
        acResetLevels();
        acResetProgramStack();
        // openSheetWindow makes window 3 current; left so, a later test that expects no sheet
        // window would find one.
        awCurWin = 0;
        kvtest::LayerDrawing::TearDown();
    }
    // The text is held by a child window of the box, found by its parent and class. Empty when the
    // box has no such child.
    static std::string boxText(kvui::Hwnd box)
    {
        for (const auto& w : kvui::headless::listWindows())
            if (w.parent == box && w.className == "KvMessageBoxText") return w.text;
        return {};
    }
    int32_t sheet() const { return b0GetSheetGroupId(1); }
    int32_t place(double x1, double x2)
    {
        const double rect[4] = {x1, 0, x2, 50};
        int32_t view = 0;
        // EXPECT and not ASSERT, since a gtest ASSERT can only stand in a function returning void.
        // After a failure the caller goes on with the view as it was left, 0 at the start.
        EXPECT_EQ(cwPlaceViewFunc(sheet(), 1, rect, &view), 0);
        return view;
    }
    // Registers window 3, binds the sheet to it and makes it current. A test calls it only when
    // its command needs a sheet window; the others work on the drawing alone.
    void openSheetWindow()
    {
        ViewWinDesc s;
        s.kind = 1;
        s.func = 12;
        s.width = 800;
        s.height = 600;
        // A made-up handle with no window created for it here.
        s.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x3000));
        ASSERT_EQ(awRegisterWin(3, &s), 0);
        int32_t params[7];
        ASSERT_EQ(cwReadSheetView(sheet(), params), 0);
        ASSERT_EQ(awBindSheetView(3, params, sheet()), 0);
        // The table counts from 0, so index 2 is window 3.
        kv::view::table().sheetNo[2] = sheet();
        awCurWin = 3;
    }
    int32_t mask(int32_t view, double x1, double y1, double x2, double y2)
    {
        const std::vector<double> f = face(x1, y1, x2, y2);
        int32_t m = 0;
        EXPECT_EQ(cwMaskFromFace(view, f.data(), static_cast<int32_t>(f.size()), &m), 0);
        return m;
    }
    // An entry on a drawing layer of the sheet holding the stream.
    int32_t drawn(std::vector<double> stream)
    {
        int32_t layer = 0, cell = 0, entry = 0;
        const int32_t made = b0NewLayer(1, 0, "ST.面", -1, &layer);
        // 0 and 10 are both accepted, here and for the cell, because a test may call this more
        // than once with the same layer name.
        EXPECT_TRUE(made == 0 || made == 10);
        const int32_t c = b0FindOrNewCell(1, 0, layer, sheet(), &cell);
        EXPECT_TRUE(c == 0 || c == 10);
        int32_t target = 0, attributes = 0, cs = 0;
        b0GroupCoordSys(1, sheet(), &cs);
        // The read frame is shared state: it is saved, set to the sheet's coordinate system for
        // the write, and put back. The write is checked with EXPECT so that the frame is restored
        // even when it fails.
        a7GetReadFrame(&target, &attributes);
        a7SetReadFrame(cs, attributes);
        EXPECT_EQ(b0cokl(cell, stream.data(), static_cast<int32_t>(stream.size()), &entry), 0);
        a7SetReadFrame(target, attributes);
        return entry;
    }
    // Follows the view's link 8 to its masks, up to 20 of them; link 7 leads from a mask back to
    // its view.
    std::vector<int32_t> masksOf(int32_t view)
    {
        std::vector<int32_t> ids(20);
        int32_t n = 0, cursor = 0;
        m_a4sf(view, 8, ids.data(), 20, &n, &cursor);
        ids.resize(static_cast<size_t>(std::max(n, 0)));
        return ids;
    }
    // Asks for the index only, with no buffer for the outline. The index starts at 9, which no
    // case expects, so a call that leaves it untouched is noticed.
    int32_t at1(const int32_t* masks, int32_t n, double x, double y)
    {
        const double p[3] = {x, y, 0};
        int32_t index = 9, words = 0;
        EXPECT_EQ(cwMaskAtPoint(masks, n, p, &index, nullptr, 0, &words), 0);
        return index;
    }
};

// A face becomes a mask on "ST.非表示枠", made with its fill, linked both
// ways to its view; a stream that is no mask face is refused.
TEST_F(Masks, AFaceBecomesALinkedMaskOfTheView)
{
    const int32_t view = place(0, 100);
    const int32_t m = mask(view, 10, 10, 40, 30);
    ASSERT_NE(m, 0);
    EXPECT_EQ(masksOf(view), std::vector<int32_t>{m});
    EXPECT_EQ(m_a4sf1(m, 7), view);
    int32_t layer = 0, cell = 0;
    ASSERT_EQ(b0FindSheetLayer("ST.非表示枠", -1, &layer), 0);
    b0FindCell(1, layer, sheet(), &cell);
    ASSERT_NE(cell, 0);
    int32_t attrs[16] = {}, count = 0;
    b0GetItemData(cell, attrs, 16, &count);
    bool fill = false;
    // The attributes are records of a type, a number of pairs and then the pairs, so the step is 2
    // + 2 * pairs: a record with one pair takes 4 words. Testing i + 1 keeps the pair count inside
    // the words returned.
    for (int32_t i = 0; i + 1 < count; i += 2 + 2 * attrs[i + 1])
        if (attrs[i] == 72) fill = true;
    EXPECT_TRUE(fill) << "the new mask cell's fill";
    EXPECT_TRUE(gCalls.created.empty()) << "no window open: nothing announced";

    const std::vector<double> line = {word(10026, 5), word(10005, 4), 0, 0, 10, 10};
    // Starts at 5 to show that a refused face sets the result to 0.
    int32_t none = 5;
    EXPECT_EQ(cwMaskFromFace(view, line.data(), 6, &none), 2);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(masksOf(view).size(), 1u);
}

// The first listed mask under the point wins, edges count, outside is -1,
// and the outline is handed out when it fits.
TEST_F(Masks, TheFirstMaskUnderThePoint)
{
    const int32_t view = place(0, 100);
    const int32_t masks[2] = {mask(view, 0, 0, 20, 20), mask(view, 10, 10, 30, 30)};
    struct Case {
        double x, y;
        int32_t index;
    };
    // The masks overlap from 10 to 20, so (15, 15) lies in both and gives 0. (20, 5) is on the
    // right edge of the first and (30, 20) on that of the second. (5, 25) is above the first and
    // left of the second.
    const Case cases[] = {{15, 15, 0}, {25, 25, 1}, {20, 5, 0}, {30, 20, 1}, {50, 50, -1}, {5, 25, -1}};
    for (const Case& c : cases) EXPECT_EQ(at1(masks, 2, c.x, c.y), c.index) << c.x << "," << c.y;
    // A mask whose figure holds no outline is never found.
    const std::vector<double> line = {word(10005, 4), 0, 0, 10, 10};
    const int32_t broken = drawn(line);
    const int32_t list[2] = {broken, masks[1]};
    // The entry without an outline is passed over and the search goes on to index 1, instead of
    // failing the whole call.
    EXPECT_EQ(at1(list, 2, 15, 15), 1);

    const double p[3] = {15, 15, 0};
    double out[9] = {};
    int32_t index = -1, words = 0;
    EXPECT_EQ(cwMaskAtPoint(masks, 2, p, &index, out, 9, &words), 0);
    EXPECT_EQ(words, 9);
    // Word 0 is the outline's head and the points follow from word 1, so word 5 is the x of the
    // third corner, (20, 20).
    EXPECT_DOUBLE_EQ(out[5], 20);
    EXPECT_EQ(cwMaskAtPoint(masks, 2, p, &index, out, 5, &words), 1) << "too small for the outline";
}

TEST_F(Masks, ReshapedAndDeletedMasks)
{
    const int32_t view = place(0, 100);
    const int32_t m = mask(view, 0, 0, 20, 20);
    const std::vector<double> bigger = face(0, 0, 60, 40);
    ASSERT_EQ(cwMaskReshape(m, bigger.data(), static_cast<int32_t>(bigger.size())), 0);
    // (50, 30) lies outside the old 20 by 20 outline and inside the new 60 by 40 one.
    EXPECT_EQ(at1(&m, 1, 50, 30), 0) << "the new outline";
    EXPECT_EQ(cwMaskReshape(m, bigger.data(), 9), 2) << "cut short";
    // The transform mode hands the mask's figure back as the bare outline.
    const std::vector<double> outline(bigger.begin() + 1, bigger.end());
    // Begins with the outline's head and has no face head: 9 words instead of 10.
    const std::vector<double> wider = {word(10008, 8), 0, 0, 80, 0, 80, 40, 0, 40};
    ASSERT_EQ(cwMaskReshape(m, wider.data(), static_cast<int32_t>(wider.size())), 0);
    EXPECT_EQ(at1(&m, 1, 70, 30), 0) << "the outline alone";
    EXPECT_EQ(cwMaskReshape(m, outline.data(), 8), 2) << "an outline cut short";
    const std::vector<double> open = {word(10008, 4), 0, 0, 80, 0};
    EXPECT_EQ(cwMaskReshape(m, open.data(), 5), 2) << "two points are no outline";
    EXPECT_EQ(cwMaskReshape(view, bigger.data(), 10), 2) << "a view is no mask";
    EXPECT_EQ(cwMaskDelete(view), 2);
    ASSERT_EQ(cwMaskDelete(m), 0);
    EXPECT_EQ(gCalls.deleted, std::vector<int32_t>{m});
    EXPECT_TRUE(masksOf(view).empty());
}

// Shift with a single pick takes a listed figure off, with a window keeps
// it; Enter confirms with -1; Esc with an empty list leaves.
TEST_F(Masks, PickingFiguresIntoAList)
{
    b0SelectExSet(1);
    aqInputExtSet(1, 0);
    LayerServices l = b0LayerServices();
    // Ignores the box and always finds 11 and 12, or nothing when there is no room for both.
    l.b0PickInBox = [](int32_t, const double*, int32_t* keys, int32_t capacity, int32_t* count) {
        *count = capacity >= 2 ? 2 : 0;
        if (*count) keys[0] = 11, keys[1] = 12;
        return int32_t{0};
    };
    b0SetLayerServices(&l);
    // Two Shift picks on nothing, one after the other, span the window from x = 0 to x = 100.
    kv::layers::SelectEvent corner1 = pickOf({}, true), corner2 = pickOf({}, true);
    corner1.point[0] = 0, corner2.point[0] = 100, corner2.point[1] = 100;
    picks() = {pickOf({11}), pickOf({12}, true), corner1, corner2, pickOf({12}, true), keyOf(13)};
    int32_t list[10] = {}, count = 0, window = 0, event = 0;
    ASSERT_EQ(b0select(&window, &event, list, 10, &count), 0);
    EXPECT_EQ(event, -1);
    // 11, then 12 added; the window keeps both; the single Shift pick of 12
    // takes it off.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], 11);

    picks() = {keyOf(27)};
    count = 0;
    ASSERT_EQ(b0select(&window, &event, list, 10, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(event, 30);
    // The count goes in as well as out: it says how many figures are listed already. With 10 of 10
    // places taken the call returns 1.
    count = 10;
    EXPECT_EQ(b0select(&window, &event, list, 10, &count), 1) << "already full";
}

// On a sheet with one view: a picked line makes nothing and says so; a line
// and a face make a mask of the face, which leaves the sheet.
TEST_F(Masks, CreatingMasksFromPickedFaces)
{
    const int32_t view = place(0, 100);
    openSheetWindow();
    b0SelectExSet(1);
    aqInputExtSet(1, 0);
    const int32_t line = drawn({word(10005, 4), 0, 0, 10, 10});
    const int32_t rect = drawn(face(10, 10, 40, 30));
    picks() = {pickOf({line}), keyOf(13)};
    int32_t window = 0, event = 0;
    EXPECT_EQ(cwSynMskCreate(&window, &event), 0);
    EXPECT_EQ(boxTexts, std::vector<std::string>{"マスク領域が生成できません"});
    EXPECT_TRUE(masksOf(view).empty());

    // Shift adds a figure that is not listed yet, so the line and the face both reach the command.
    picks() = {pickOf({line}), pickOf({rect}, true), keyOf(13)};
    EXPECT_EQ(cwSynMskCreate(&window, &event), 0);
    // Must hold before the first mask is read from the list below.
    ASSERT_EQ(masksOf(view).size(), 1u);
    EXPECT_EQ(gCalls.deleted, std::vector<int32_t>{rect}) << "the face used is deleted, the line kept";
    const int32_t m = masksOf(view)[0];
    EXPECT_EQ(at1(&m, 1, 20, 20), 0);
}

// Masks are deleted one by one under the pointer; the last one gone ends
// the mode with the message and 2.
TEST_F(Masks, DeletingMasksUntilNoneIsLeft)
{
    const int32_t view = place(0, 100);
    openSheetWindow();
    const int32_t first = mask(view, 0, 0, 20, 20);
    const int32_t second = mask(view, 10, 10, 30, 30);
    // The move deletes nothing. The first press at (15, 15) lies in both masks and takes the
    // first; (60, 60) hits none; the second press at (15, 15) then finds the other mask.
    script() = {at(10, 15, 15), at(1, 15, 15), at(1, 60, 60), at(1, 15, 15)};
    int32_t window = 0, event = 0;
    EXPECT_EQ(cwSynMskDelete(&window, &event), 2);
    EXPECT_EQ(gCalls.deleted, (std::vector<int32_t>{first, second})) << "the earlier in the list first";
    // Compared before the second call, so a box shown by that call does not count here.
    EXPECT_EQ(boxTexts, std::vector<std::string>{"MASK領域が見つかりません。"});
    EXPECT_EQ(cwSynMskDelete(&window, &event), 2) << "nothing left";
}

TEST_F(Masks, CommandsNeedASheetWindow)
{
    // Both start at 5 to show that a refused command still sets them, to 0 and -1.
    int32_t window = 5, event = 5;
    EXPECT_EQ(cwSynMskCreate(&window, &event), 2);
    EXPECT_EQ(window, 0);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(cwSynMskEdit(&window, &event), 2);
    // The refusal is silent: the result 2 is the only sign of it.
    EXPECT_TRUE(boxTexts.empty());
}

}  // namespace viewmask_cases
