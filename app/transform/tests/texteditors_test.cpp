// The text editors on a headless plan view: boxed and plain texts pressed,
// dragged and released through the scripted input, the text panels and the
// attribute services answered by doubles that record their calls, the box
// corners measured from the element's own box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "db/figurewrite.h"
#include "graphics/api.h"
#include "graphics/services.h"
#include "hlwaz/codepage.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/providerapi.h"
#include "kvtest/database.h"
#include "kvtest/elementtext.h"
#include "kvtest/tempdir.h"
#include "mode_fixture.h"
#include "transform/classwalk.h"
#include "transform/state.h"
#include "transform/texteditors.h"
#include "window/events.h"

namespace texteditor_cases {

using transformtest::Event;
using transformtest::Words;
using P = std::vector<double>;

// Where a box lies from its origin by the anchor (left, centre, right
// column; top, middle, bottom row): its lower-left corner's offsets.
P lowerLeft(int32_t anchor, double w, double h)
{
    const int32_t column = (anchor - 1) / 3, row = (anchor - 1) % 3;
    return {column == 0 ? 0 : column == 1 ? -w / 2 : -w, row == 0 ? -h : row == 1 ? -h / 2 : 0};
}

// The corners of a boxed text's box as its frame, box words and anchor
// place them, lower-left first.
int32_t boxCorners(const double* e, double* corners)
{
    int32_t c = 0;
    std::memcpy(&c, reinterpret_cast<const char*>(e + 1) + 4, 4);
    const int32_t anchor = reinterpret_cast<const unsigned char*>(e + 2)[2];
    const double* o = e + 2 + c;
    const double *x = o + 3, *y = o + 6;
    const double w = o[12], h = o[13];
    const P ll = lowerLeft(anchor, w, h);
    const double at[4][2] = {{ll[0], ll[1]}, {ll[0] + w, ll[1]}, {ll[0] + w, ll[1] + h}, {ll[0], ll[1] + h}};
    for (int32_t n = 0; n < 4; ++n)
        for (int k = 0; k < 3; ++k) corners[3 * n + k] = o[k] + at[n][0] * x[k] + at[n][1] * y[k];
    return 0;
}

struct Seen {
    std::vector<std::string> calls;
    std::function<int32_t(int32_t*, int32_t*)> panelEvent, dialogEvent;
    int32_t failOpen = 0;
    std::vector<std::vector<int32_t>> selects;
    std::string argidat = "ROOM 12";
};
Seen* seen = nullptr;

const BqTextPanels kPanels{
    [] { return seen->calls.push_back("open"), seen->failOpen; },
    [](int32_t* w, int32_t* e) {
        return seen->calls.push_back("event"), seen->panelEvent ? seen->panelEvent(w, e) : 0;
    },
    [] { return seen->calls.push_back("fill"), int32_t{0}; },
    [] { seen->calls.push_back("box"); },
    [] { seen->calls.push_back("close"); },
    [] { return seen->calls.push_back("dialog"), seen->failOpen; },
    [](int32_t* w, int32_t* e) { return seen->dialogEvent ? seen->dialogEvent(w, e) : 0; },
};

// A boxed text: anchor, format byte 2 and flags as given; origin
// (1000, 2000, 0) on the world axes, box 400 x 100; tail: the high half of
// the format word and the words after it (the text "KLV").
std::string boxed(int32_t anchor = 5, int32_t autoBox = 0, int32_t flags = 0, const std::string& tail = "3 s:KLV")
{
    const int32_t low = flags | (anchor << 16);
    return "( 44 ( 46 if:" + std::to_string(low) +
           ":100 f:100:0 f:0:0 i:0:0 ) 1000 2000 0 1 0 0 0 1 0 0 0 1 400 100 i:" + std::to_string(autoBox << 16) + ":" +
           tail + " )";
}
constexpr int32_t kOrigin = 6, kX = 9, kY = 12, kZ = 15, kW = 18, kH = 19, kFormat = 20;

class TextEditors : public transformtest::ModeTest {
protected:
    void SetUp() override
    {
        ModeTest::SetUp();
        seen = &state;
        GraphicsServices g = graphicsServices();
        savedGraphics_ = g;
        kv::setLateEntry(&GraphicsApi::agmojnR, boxCorners);
        setGraphicsServices(&g);
        savedFigSet_ = *apGetFigSetServices();
        FigSetServices f = savedFigSet_;
        kv::setLateEntry(&GraphicsApi::agmojnR, boxCorners);
        apSetFigSetServices(&f);
        attributes = AttributesApi{};
        attributes.ARGIDAT = [](int32_t element, int32_t item, int32_t, void* buffer, int32_t bytes, int32_t* length) {
            seen->calls.push_back("argidat " + std::to_string(element) + " " + std::to_string(item));
            const std::string& t = seen->argidat;
            if (static_cast<int32_t>(t.size()) > bytes) return int32_t{1};
            std::memcpy(buffer, t.data(), t.size());
            *length = static_cast<int32_t>(t.size());
            return int32_t{0};
        };
        attributes.arPanelSelect = [](int32_t e, int32_t i, int32_t k) { seen->selects.push_back({e, i, k}); };
        kv::lateTable<AttributesApi>().install(&attributes);
        bqSetTextPanels(&kPanels);
        TextSettings.textCapacity = 1024;
        TextSettings.boxWidthMode = TextSettings.boxHeightMode = 0;
        entry_ = TextSettings;
    }
    void TearDown() override
    {
        bqSetTextPanels(nullptr);
        kv::lateTable<AttributesApi>().install(nullptr);
        apSetFigSetServices(&savedFigSet_);
        setGraphicsServices(&savedGraphics_);
        seen = nullptr;
        ModeTest::TearDown();
    }
    static Event at(int32_t ev, const P& p, int32_t row = -1)
    {
        Event e{-1, ev, p[0], p[1], p.size() > 2 ? p[2] : 0.0};
        e.row = row;
        e.button = ev == kEvMouseMove ? 1 : 0;
        return e;
    }
    void drag(const P& a, const P& b, bool pressed = true)
    {
        if (pressed) s.events.push_back(at(kEvLeftDown, a, 0));
        s.events.push_back(at(kEvMouseMove, {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0}));
        s.events.push_back(at(kEvLeftUp, b));
    }
    // The editor entered by a press at p (or waiting first); the settings
    // are checked against their entry values after it ends.
    int32_t run(BqEditorFn editor, const P* entering)
    {
        source = entering ? -1 : 0, event = entering ? kEvLeftDown : -1;
        if (entering) std::memcpy(point, entering->data(), sizeof point);
        picked = bqClassTable.pickIds[0];
        const int32_t r = editor(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                                 bqClassTable.pickIds[0], &source, &event, point, &picked);
        EXPECT_EQ(std::memcmp(&TextSettings, &entry_, sizeof entry_), 0) << "the text settings were not put back";
        EXPECT_FALSE(isOpen(295));
        return r;
    }
    P word3(int32_t at) const
    {
        const Words w = edited();
        return {w[size_t(at)], w[size_t(at) + 1], w[size_t(at) + 2]};
    }
    static void expectNear(const P& got, const P& want)
    {
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "component " << k;
    }

    Seen state;
    AttributesApi attributes{};
    GraphicsServices savedGraphics_{};
    FigSetServices savedFigSet_{};
    TextSettingsRecord entry_{};
    int32_t source = 0, event = 0, picked = 0;
    double point[3] = {};
};

// Anchor 5 grows both ways: a corner dragged by (dx, dy) changes the box
// by twice that, and the origin stays.
TEST_F(TextEditors, AMiddleAnchoredBoxGrowsBothWays)
{
    editing(boxed(5));
    const P corner{1200, 2050, 0};
    drag(corner, {1250, 2080, 0}, false);
    EXPECT_EQ(run(bqh044, &corner), 0);
    const Words w = edited();
    EXPECT_NEAR(w[kW], 500, 1e-9);
    EXPECT_NEAR(w[kH], 160, 1e-9);
    expectNear(word3(kOrigin), {1000, 2000, 0});
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_NE(std::find(state.calls.begin(), state.calls.end(), "box"), state.calls.end());
}

// Every box handle of every anchor dragged so far across the box that it
// closes: width and height 0, the origin moved as the anchor says with the
// whole width and height. (A corner on the origin is the origin's handle.)
TEST_F(TextEditors, ABoxDraggedClosedMovesTheOriginByTheAnchor)
{
    // Per anchor, handles 19-26: "X", "Y", "XY" or "-".
    const char* moves[9][8] = {
        {"X", "-", "Y", "XY", "-", "-", "Y", "X"}, {"X", "-", "-", "X", "-", "-", "-", "X"},
        {"XY", "Y", "-", "X", "Y", "-", "-", "X"}, {"-", "-", "Y", "Y", "-", "-", "Y", "-"},
        {"-", "-", "-", "-", "-", "-", "-", "-"},  {"Y", "Y", "-", "-", "Y", "-", "-", "-"},
        {"-", "X", "XY", "Y", "-", "X", "Y", "-"}, {"-", "X", "X", "-", "-", "X", "-", "-"},
        {"Y", "XY", "X", "-", "Y", "X", "-", "-"},
    };
    // Each handle's place in the box (fractions of width and height) and
    // the direction that closes the box.
    const struct {
        double u, v, sx, sy;
    } handles[8] = {
        {0, 0, 1, 1},    {1, 0, -1, 1},    {1, 1, -1, -1},   {0, 1, 1, -1},
        {0.25, 0, 0, 1}, {1, 0.25, -1, 0}, {0.25, 1, 0, -1}, {0, 0.25, 1, 0},
    };
    for (int32_t anchor = 1; anchor <= 9; ++anchor) {
        const P ll = lowerLeft(anchor, 400, 100);
        for (int32_t h = 0; h < 8; ++h) {
            const P a{1000 + ll[0] + handles[h].u * 400, 2000 + ll[1] + handles[h].v * 100, 0};
            if (a[0] == 1000 && a[1] == 2000) continue;
            SCOPED_TRACE("anchor " + std::to_string(anchor) + ", handle " + std::to_string(19 + h));
            editing(boxed(anchor));
            s.events.clear();
            drag(a, {a[0] + handles[h].sx * 3000, a[1] + handles[h].sy * 3000, 0}, false);
            EXPECT_EQ(run(bqh044, &a), 0);
            const Words w = edited();
            const std::string m = moves[anchor - 1][h];
            EXPECT_EQ(w[kW], handles[h].sx == 0 ? 400 : 0);
            EXPECT_EQ(w[kH], handles[h].sy == 0 ? 100 : 0);
            const double dx = m.find('X') != std::string::npos ? handles[h].sx * 400 : 0;
            const double dy = m.find('Y') != std::string::npos ? handles[h].sy * 100 : 0;
            expectNear(word3(kOrigin), {1000 + dx, 2000 + dy, 0});
        }
    }
}

// A locked width keeps the width and the origin's place along X; a box that
// follows its text offers no box handles.
TEST_F(TextEditors, ALockedWidthAndAnOwnBoxKeepTheBox)
{
    TextSettings.boxWidthMode = 3;
    entry_ = TextSettings;
    editing(boxed(1));
    const P corner{1000, 1900, 0};
    drag(corner, {1100, 1850, 0}, false);
    EXPECT_EQ(run(bqh044, &corner), 0);
    Words w = edited();
    EXPECT_EQ(w[kW], 400);
    EXPECT_NEAR(w[kH], 150, 1e-9);
    EXPECT_EQ(w[kOrigin], 1000);

    TextSettings.boxWidthMode = 0;
    entry_ = TextSettings;
    editing(boxed(1, 1));
    const Words before = edited();
    s.events.clear();
    const P far{1400, 2100, 0};
    drag(far, {1500, 2200, 0}, false);
    EXPECT_EQ(run(bqh044, &far), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// The X axis dragged: X the unit vector to the pointer, Y = Z x X, Z kept;
// the -Y end turns Y away from the pointer; onto the origin: 10106, nothing.
TEST_F(TextEditors, AnAxisDraggedTurnsTheFrameSquare)
{
    const double r = std::sqrt(0.5);
    editing(boxed(5, 1));
    const P xAxis{3000, 2000, 0};
    drag(xAxis, {2000, 3000, 0}, false);
    EXPECT_EQ(run(bqh044, &xAxis), 0);
    expectNear(word3(kX), {r, r, 0});
    expectNear(word3(kY), {-r, r, 0});
    expectNear(word3(kZ), {0, 0, 1});
    expectNear(word3(kOrigin), {1000, 2000, 0});

    editing(boxed(5, 1));
    s.events.clear();
    // The -Y end dragged in the plane square to X: Y turns about X.
    const P yNeg{1000, 0, 0};
    drag(yNeg, {1000, 1000, 1000}, false);
    EXPECT_EQ(run(bqh044, &yNeg), 0);
    expectNear(word3(kY), {0, r, -r});
    expectNear(word3(kZ), {0, r, r});
    expectNear(word3(kX), {1, 0, 0});

    editing(boxed(5, 1));
    const Words before = edited();
    s.events.clear();
    drag(xAxis, {1000, 2000, 0}, false);
    EXPECT_EQ(run(bqh044, &xAxis), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// Link mode switched on and off again in the panel with the 16-bit flag
// switched: the text comes back converted; one that does not convert (600
// kanji are more than the 1024 bytes of a Shift-JIS text) keeps its text
// and its old flag (10106).
TEST_F(TextEditors, LeavingLinkModeConvertsTheTextToTheNewForm)
{
    struct Case {
        const char* what;
        std::string text;
        int32_t flags;
        bool converts;
    };
    const std::string kana = kv::codepage::utf8ToSjis("テキスト");
    std::u16string kanji(600, u'漢');
    const std::string wide(reinterpret_cast<const char*>(kanji.data()), kanji.size() * 2);
    const Case cases[] = {{"Shift-JIS to UTF-16", kana, 0, true}, {"UTF-16 too long for Shift-JIS", wide, 8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t n = static_cast<int32_t>(c.text.size());
        std::string words(static_cast<size_t>((n + 7) / 8 * 8), '\0');
        std::memcpy(words.data(), c.text.data(), c.text.size());
        std::string tail = std::to_string(n);
        for (size_t k = 0; k < words.size(); k += 8) {
            int32_t lo = 0, hi = 0;
            std::memcpy(&lo, words.data() + k, 4);
            std::memcpy(&hi, words.data() + k + 4, 4);
            tail += " i:" + std::to_string(lo) + ":" + std::to_string(hi);
        }
        editing(boxed(5, 1, c.flags, tail));
        int32_t step = 0;
        state.panelEvent = [&step](int32_t*, int32_t* e) {
            *e = -1;
            if (step++ == 0) TextSettings.attrText = 1;
            else TextSettings.attrText = 0, TextSettings.flags ^= 8;
            return int32_t{0};
        };
        s.events.clear();
        s.events.push_back({283, 1});
        s.events.push_back({283, 1});
        boxes.clear();
        EXPECT_EQ(run(bqh044, nullptr), 0);
        const Words w = edited();
        const int32_t flags = static_cast<int32_t>(reinterpret_cast<const unsigned char*>(&w[2])[0]);
        int32_t length = 0;
        std::memcpy(&length, reinterpret_cast<const char*>(&w[kFormat]) + 4, 4);
        if (c.converts) {
            EXPECT_EQ(flags & 8, 8);
            const std::u16string wide = kv::codepage::sjisToUtf16(c.text);
            ASSERT_EQ(length, static_cast<int32_t>(wide.size() * 2));
            EXPECT_EQ(std::memcmp(&w[kFormat + 1], wide.data(), wide.size() * 2), 0);
        } else {
            EXPECT_EQ(flags & 8, 8);
            ASSERT_EQ(length, n);
            EXPECT_EQ(std::memcmp(&w[kFormat + 1], c.text.data(), c.text.size()), 0);
            EXPECT_FALSE(boxes.empty());
        }
    }
}

// A link text shows the composed item texts while edited and stores its
// link pairs when rebuilt; the list shows the linked figure's row.
TEST_F(TextEditors, ARebuiltLinkTextStoresItsLinks)
{
    editing(boxed(5, 1, 0, "-1 i:77:5"));
    state.panelEvent = [](int32_t*, int32_t* e) {
        *e = -1;
        EXPECT_EQ(std::string(TextSettings.textBuffer, size_t(TextSettings.textLength)), "ROOM 12");
        TextSettings.charHeight = 250;
        return int32_t{0};
    };
    s.events.push_back({283, 1});
    EXPECT_EQ(run(bqh044, nullptr), 0);
    const Words w = edited();
    int32_t v[2];
    std::memcpy(v, &w[kFormat], 8);
    EXPECT_EQ(v[1], -1);
    std::memcpy(v, &w[kFormat + 1], 8);
    EXPECT_EQ(v[0], 77);
    EXPECT_EQ(v[1], 5);
    float height = 0;
    std::memcpy(&height, reinterpret_cast<const char*>(&w[2]) + 4, 4);
    EXPECT_EQ(height, 250.0f);
    ASSERT_EQ(state.selects.size(), 1u);
    EXPECT_EQ(state.selects[0], (std::vector<int32_t>{77, 5, 1}));
    EXPECT_EQ(bqEditState.undoCount, 1);

    // An item without a text ends the editor at its start.
    state.argidat = std::string(2000, 'x');
    editing(boxed(5, 1, 0, "-1 i:77:5"));
    EXPECT_EQ(run(bqh044, nullptr), 1);
}

// A link pair names the element's attribute record, which the record's
// users are found by: a link made from the attribute list stores it, and a
// text stored with the element's own key is read as its record and stored
// anew in that form; the list shows the record's element either way.
TEST_F(TextEditors, ALinkNamesTheAttributeRecordAndAnOlderTextIsReadAsOne)
{
    kvtest::TempDir dir;
    kvtest::ScratchDatabase drawing(dir.file("links"));
    static int32_t element = 0, record = 0;
    ASSERT_EQ(m_a4ck(&element), 0);
    ASSERT_EQ(m_a4cd(&record), 0);
    m_a4pci1(record, 3);
    m_a4l(element, 6, record, 0);
    std::vector<double> segment = kvtest::ElementText::parse("( 5 0 0 0 100 50 0 )");
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, segment.data(), int32_t(segment.size()), &position), 0);
    m_a4l(element, 5, figure, 0);
    attributes.arFigureAttrRecord = [](int32_t e, int32_t* r) {
        *r = e == element || m_a4gokk(e) == element ? record : 0;
        return int32_t{0};
    };
    attributes.arElemAttrRecord = [](int32_t e) { return e == element ? int32_t{0} : int32_t{1}; };
    attributes.arItemTextable = [](int32_t) { return int32_t{1}; };
    attributes.AR1PNTZ = [](int32_t*, int32_t*, int32_t* item, int32_t* index) {
        *item = -7;
        *index = 1;
        return int32_t{0};
    };
    kv::lateTable<AttributesApi>().install(&attributes);
    auto storedPair = [this] {
        const Words w = edited();
        int32_t v[2] = {};
        std::memcpy(v, &w[kFormat + 1], 8);
        return std::vector<int32_t>{v[0], v[1]};
    };
    auto heightChange = [](int32_t*, int32_t* e) {
        *e = -1;
        TextSettings.charHeight = 250;
        return int32_t{0};
    };

    struct Case {
        const char* what;
        int32_t key;
    };
    const Case cases[] = {{"the record", record}, {"an older text's element", element}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.calls.clear();
        state.selects.clear();
        editing(boxed(5, 1, 0, "-1 i:" + std::to_string(c.key) + ":5"));
        state.panelEvent = heightChange;
        s.events.clear();
        s.events.push_back({283, 1});
        EXPECT_EQ(run(bqh044, nullptr), 0);
        EXPECT_EQ(storedPair(), (std::vector<int32_t>{record, 5}));
        ASSERT_EQ(state.selects.size(), 1u);
        EXPECT_EQ(state.selects[0], (std::vector<int32_t>{element, 5, 1}));
        EXPECT_NE(std::find(state.calls.begin(), state.calls.end(), "argidat " + std::to_string(record) + " 5"),
                  state.calls.end());
    }

    // Link mode on, the segment's figure picked, item 7 chosen in the list.
    editing(boxed(5, 1));
    int32_t step = 0;
    state.panelEvent = [&step](int32_t*, int32_t* e) {
        *e = -1;
        if (step++ == 0) TextSettings.attrText = 1;
        return int32_t{0};
    };
    s.events.clear();
    s.events.push_back({283, 1});
    Event pick{-1, kEvLeftDown, 5000, 5000, 0};
    pick.picked = figure;
    s.events.push_back(pick);
    s.events.push_back({9, 1});
    EXPECT_EQ(run(bqh044, nullptr), 0);
    const Words w = edited();
    int32_t length[2] = {};
    std::memcpy(length, &w[kFormat], 8);
    EXPECT_EQ(length[1], -1);
    EXPECT_EQ(storedPair(), (std::vector<int32_t>{record, 7}));
}

// A rebuild without room in the stream: 10105, the stream as it was, no
// undo step; the settings loaded again from the element.
TEST_F(TextEditors, ARebuildThatDoesNotFitChangesNothing)
{
    editing(kvtest::ElementText::parse(boxed(5, 1)), 0);
    const Words before = edited();
    state.panelEvent = [](int32_t*, int32_t* e) {
        *e = -1;
        const std::string longer(200, 'A');
        std::memcpy(TextSettings.textBuffer, longer.data(), longer.size());
        TextSettings.textLength = 200;
        return int32_t{0};
    };
    s.events.push_back({283, 1});
    boxes.clear();
    EXPECT_EQ(run(bqh044, nullptr), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
    EXPECT_FALSE(boxes.empty());
}

// A plain text: a 2D text turns in its plane, Y following X at +90
// degrees; an emptied text is refused and the dialog opened again; a font
// change keeps the frame word for word.
TEST_F(TextEditors, APlainTextTurnsKeepsItsTextAndItsFrame)
{
    const std::string attr = "( 10046 if:0:100 f:100:0 f:0:0 i:0:0 ) ";
    editing("( 10047 " + attr + "1000 2000 1 0 0 1 i:0:3 s:KLV )");
    const P xAxis{3000, 2000, 0};
    drag(xAxis, {1000, 4000, 0}, false);
    EXPECT_EQ(run(bqh047, &xAxis), 0);
    Words w = edited();
    EXPECT_NEAR(w[8], 0, 1e-9);
    EXPECT_NEAR(w[9], 1, 1e-9);
    EXPECT_NEAR(w[10], -1, 1e-9);
    EXPECT_NEAR(w[11], 0, 1e-9);

    const std::string text3 =
        "( 47 ( 46 if:0:100 f:100:0 f:0:0 i:0:0 ) 1000 2000 0 0.6 0.8 0 -0.8 0.6 0 0 0 1 i:0:3 s:KLV )";
    editing(text3);
    const Words before = edited();
    state.dialogEvent = [](int32_t*, int32_t* e) {
        *e = -1;
        TextSettings.textLength = 0;
        return int32_t{0};
    };
    s.events.clear();
    s.events.push_back({281, 1});
    state.calls.clear();
    EXPECT_EQ(run(bqh047, nullptr), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(std::count(state.calls.begin(), state.calls.end(), "dialog"), 2);

    state.dialogEvent = [](int32_t*, int32_t* e) {
        *e = -1;
        std::memcpy(TextSettings.fontName, "MINCHO", 7);
        TextSettings.fontNameLength = 6;
        TextSettings.flags |= 1;
        return int32_t{0};
    };
    s.events.clear();
    s.events.push_back({281, 1});
    EXPECT_EQ(run(bqh047, nullptr), 0);
    w = edited();
    ASSERT_EQ(w.size(), before.size() + 1);  // the font name's word
    EXPECT_EQ(std::memcmp(&w[7], &before[6], 12 * sizeof(double)), 0);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

}  // namespace texteditor_cases
