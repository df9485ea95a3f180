// The material page over the shipped sub-window 54: its numeric key-ins
// and what they hand out, the deferred mode, the defaults switched off at a
// redraw, the POV-Ray text and material files saved and loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "hlwaz/status.h"
#include "materials/attrsets.h"
#include "materials/colours.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/panelsvc.h"
#include "materials/texlib.h"
#include "materials/texmap.h"
#include "shell/config.h"
#include "forms/lists.h"
#include "kvui/controls.h"
#include "kvui/gdi.h"
#include "window/controls.h"
#include "window/winops.h"

namespace {

using namespace kv::materials;

// Runs the material page without a user: the page's input and message callbacks are replaced by
// functions that answer from a Script and record what the page asked. A test calls press, which
// sets the field and the queue of typed texts and sends one event through bcPanelDispatch; the
// page then calls back for the cell, the key-in, the list or the text. The callbacks capture
// nothing, so they reach the current Script through gS, which SetUp sets before the panel opens.
// What press returns is the list of attribute records handed out, as int32 pairs of kind and word
// count, with the payload behind them.
struct Script {
    std::deque<std::string> typed;
    std::vector<std::string> initials;
    std::vector<int32_t> messages;
    int32_t f = 0;
    int32_t choice = 0;
    int32_t answer = 1;
    std::string pov;
};
Script* gS = nullptr;

class MaterialPage : public materialstest::DialogTest {
protected:
    Script script;
    std::filesystem::path folder;

    void SetUp() override
    {
        DialogTest::SetUp();
        bcInitTables();
        resetAttrSets();
        bcAttrSetsInit();
        resetToolPanels();
        resetMaterialPage();
        clearChangedSlots();
        gS = &script;
        folder = dbs.dir().path() / "ZAISITU";
        std::filesystem::create_directories(folder);
        const std::string f = folder.string() + "/";
        // The folder is stored with its trailing slash; the 7 is the length of the key. Material
        // files of these tests thus land in the scratch directory.
        b1SetConfigValue("ZAISITU", 7, f.data(), static_cast<int32_t>(f.size()));
        // The callbacks are written into the page's own table through this reference, so they must
        // be in place before the panel is opened and events are sent.
        MaterialPageIo& io = materialPageIo();
        io.cell = [](int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column) {
            *n = 54, *p = 1, *f = gS->f, *row = 1, *column = 1;
        };
        io.keyIn = [](int32_t, int32_t, const char* initial, int32_t capacity, char* buffer, int32_t* length,
                      int32_t* outN, int32_t* outCode) -> int32_t {
            // The initial text is recorded even when nothing is left to type, so a press with an
            // empty queue shows what the page would display.
            gS->initials.push_back(initial);
            *outN = 54, *outCode = -1;
            // A refused entry makes the page ask again, so an exhausted queue has to end the
            // key-in with 1 instead of handing over more text.
            if (gS->typed.empty()) return 1;
            // Cut to the capacity given by the page, so the copy below stays inside its buffer.
            // The text goes over with a length and without a terminator.
            const std::string t = gS->typed.front().substr(0, static_cast<size_t>(capacity));
            gS->typed.pop_front();
            std::memcpy(buffer, t.data(), t.size());
            *length = static_cast<int32_t>(t.size());
            return 0;
        };
        io.message = [](int32_t number, int32_t) { gS->messages.push_back(number); };
        io.question = [](int32_t) { return gS->answer; };
        io.dropList = [](int32_t, const char* const*, int32_t count, int32_t* index, int32_t* outN,
                         int32_t* outCode) -> int32_t {
            *outN = 54, *outCode = -1;
            *index = gS->choice;
            // A choice past the end of the list gives 1, the same result as a key-in without text.
            return gS->choice < count ? 0 : 1;
        };
        io.textEdit = [](char* buffer, int32_t maximum, int32_t* length) -> int32_t {
            const auto l = std::min<int32_t>(static_cast<int32_t>(gS->pov.size()), maximum);
            std::memcpy(buffer, gS->pov.data(), static_cast<size_t>(l));
            *length = l;
            return 0;
        };
        // Opened last, when the sets, the folder and the callbacks are ready.
        ASSERT_EQ(bcOpenMaterialPanel(), 0);
    }
    void TearDown() override
    {
        bcCloseMaterialPanel();
        resetMaterialPage();
        resetToolPanels();
        DialogTest::TearDown();
    }
    // A press on field f of the page with what is typed; the words handed out.
    std::vector<int32_t> press(int32_t f, std::initializer_list<std::string> typed = {}, int32_t* result = nullptr)
    {
        script.f = f;
        script.typed.assign(typed.begin(), typed.end());
        // 800 ints are the 400 words of capacity passed below. The filler -7 makes an entry that
        // was counted but not written stand out in a comparison.
        std::vector<int32_t> buffer(800, -7);
        int32_t window = 54, event = 1, count = 0;
        const int32_t r = bcPanelDispatch(&window, &event, buffer.data(), 400, &count);
        if (result) *result = r;
        // count is in 8-byte words, so a single header gives 2 ints and a header with one payload
        // word gives 4.
        buffer.resize(2 * static_cast<size_t>(count));
        return buffer;
    }
    static double value(int32_t kind)
    {
        double d = 0;
        bcGetAttrDouble(kind, &d);
        return d;
    }
};

TEST_F(MaterialPage, ReflectionAndTransparencyAreTypedInPercent)
{
    // 35 stores 0.35 and hands out the reflection record.
    std::vector<int32_t> out = press(13, {"35"});
    // Four ints: the header pair and one word of payload for the value.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], 85);
    EXPECT_DOUBLE_EQ(value(85), 0.35);
    // 0 hands out the header alone, which takes the reflection away.
    out = press(13, {"0"});
    EXPECT_EQ(out, (std::vector<int32_t>{85, 0}));
    // Transparency 100 is 1.0 and shows as 100 at the next key-in.
    out = press(11, {"100"});
    EXPECT_EQ(out[0], 75);
    EXPECT_DOUBLE_EQ(value(75), 1.0);
    // With nothing typed the key-in ends at once and the value stays; the press serves to capture
    // the initial text.
    press(11, {});
    EXPECT_EQ(script.initials.back(), "100");
    // Out of range and not a number: message 32 and the key-in again.
    script.messages.clear();
    // 101 is out of range and x is no number, so each brings message 32 and takes the next text
    // from the queue, until 40 is stored as 0.4.
    out = press(11, {"101", "x", "40"});
    EXPECT_EQ(script.messages, (std::vector<int32_t>{32, 32}));
    EXPECT_DOUBLE_EQ(value(75), 0.4);
}

TEST_F(MaterialPage, LineWidthsAndArrowAnglesHaveTheirRanges)
{
    struct Case {
        const char* typed;
        bool stored;
    };
    // Both ends are excluded: 0 and 100 are refused and 99.99 is taken. After a refusal the queue
    // is empty, so the second key-in ends the press with nothing handed out.
    for (const Case c : {Case{"0", false}, Case{"100", false}, Case{"99.99", true}}) {
        script.messages.clear();
        const std::vector<int32_t> out = press(14, {c.typed});
        EXPECT_EQ(script.messages.empty(), c.stored) << c.typed;
        int32_t id = 0;
        float width = 0;
        bcGetLineTypeWidthOf(1, &id, &width);
        if (c.stored) {
            EXPECT_FLOAT_EQ(width, 99.99f);
            ASSERT_FALSE(out.empty());
            EXPECT_EQ(out[0], 76);
        } else {
            EXPECT_TRUE(out.empty()) << c.typed;
        }
    }
    // An arrow of kind 13 shows its angle in degrees and stores radians.
    const int32_t kinds[2] = {13, 0};
    // 0.2617994 radians are 15 degrees, the angle expected as the initial text 15.0.
    const float s1[2] = {2.0f, 0}, s2[2] = {0.2617994f, 0};
    bcSetArrows(kinds, s1, s2);
    script.messages.clear();
    const std::vector<int32_t> out = press(16, {"1000", "20"});
    // The refused 1000 causes a second key-in, so the first one of this press is the last but one
    // recorded.
    EXPECT_EQ(script.initials[script.initials.size() - 2], "15.0");
    EXPECT_EQ(script.messages, std::vector<int32_t>{32});
    int32_t k[2] = {};
    float a[2] = {}, b[2] = {};
    bcGetArrows(k, a, b);
    // 20 degrees come to about 0.349 radians. Index 0 is the start arrow, the one given kind 13
    // above.
    EXPECT_NEAR(b[0], 20 * M_PI / 180, 1e-6);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], 87);
}

TEST_F(MaterialPage, DeferredChangesGoOutTogetherAtApply)
{
    bcSetDeferredApply(1);
    EXPECT_TRUE(press(14, {"0.6"}).empty());
    EXPECT_TRUE(press(11, {"50"}).empty()) << "transparency is refused while deferred";
    EXPECT_DOUBLE_EQ(value(75), 0.0);
    EXPECT_TRUE(press(14, {"0.9"}).empty());
    // Field 1 is the apply button. The widths 0.6 and 0.9 were both held back, and the later one
    // replaces the earlier, so a single record of 4 ints goes out.
    const std::vector<int32_t> out = press(1);
    ASSERT_EQ(out.size(), 4u) << "one list with the width once";
    EXPECT_EQ(out[0], 76);
    float w = 0;
    std::memcpy(&w, &out[2], 4);
    EXPECT_FLOAT_EQ(w, 0.9f);
    // Applying sends the held changes but leaves the mode on, so it is switched off by hand before
    // the last check.
    EXPECT_EQ(bcMaterialDeferred(), 1);
    bcSetDeferredApply(0);
    EXPECT_TRUE(press(1).empty()) << "apply acts while deferred only";
}

TEST_F(MaterialPage, MaterialColoursAtTheirDefaultsGoOffAtTheRedraw)
{
    // All five kinds are switched on first, so that an off state afterwards can come from the
    // redraw alone. Kind 78 is then moved away from its default to show that such a colour
    // survives.
    for (int32_t k : {77, 78, 79, 80, 81}) bcAttrSwitch(k, 1);
    const float red[3] = {1, 0, 0};
    bcSetAttrColour(0, 78, red);
    bcDrawMaterialPage();
    EXPECT_EQ(bcAttrIsOn(77), 0);
    EXPECT_EQ(bcAttrIsOn(78), 1) << "not at its default";
    EXPECT_EQ(bcAttrIsOn(79), 0);
    EXPECT_EQ(bcAttrIsOn(80), 0);
    EXPECT_EQ(bcAttrIsOn(81), 0);
}

TEST_F(MaterialPage, APovRayTextShowsFifteenBytesAndGoesOutWhole)
{
    script.pov = "declare_texture_T01";
    script.pov += "X";  // 20 bytes
    const std::vector<int32_t> out = press(24);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], 86);
    // The payload is a 4-byte length and 20 bytes of text, 24 bytes or 3 words. With the header
    // that makes the 8 ints checked above.
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(out[2], 20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[3]), 20), script.pov);
    script.pov.clear();
    // An empty text goes out as a bare header of count 0, as a reflection of 0 does.
    EXPECT_EQ(press(24), (std::vector<int32_t>{86, 0}));
}

TEST_F(MaterialPage, ASetWithoutTextureIsSavedWithoutNameAndLoadsBackOff)
{
    bcAttrSwitch(75, 1);
    bcSetAttrDouble(75, 0.25);
    EXPECT_TRUE(press(4, {"glass"}).empty());
    const std::filesystem::path file = folder / "glass.zai";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 24u);
    int32_t n = 0, code = 0, k = -1;
    // The file keeps its number of 8-byte words n at byte 12 and the words themselves from byte
    // 16. Two more ints follow them, so the size is 24 + 8n; for n = 2 it would be 40 bytes.
    std::memcpy(&n, bytes.data() + 12, 4);
    ASSERT_EQ(bytes.size(), 24u + 8u * static_cast<size_t>(n));
    std::memcpy(&code, bytes.data() + 16 + 8 * n, 4);
    std::memcpy(&k, bytes.data() + 20 + 8 * n, 4);
    EXPECT_EQ(code, 35);
    // The last int is 0 because the set has no texture, and no name follows it.
    EXPECT_EQ(k, 0);
    // A name with a path separator is refused and asked again.
    script.messages.clear();
    // The separator brings message 3001 and a second key-in; the empty text then ends the press
    // without a further message.
    press(4, {"a/b", ""});
    EXPECT_EQ(script.messages, std::vector<int32_t>{3001});
    // Changed, then loaded back: the file's transparency, texture off, and
    // the material colours that are off go out as headers.
    bcSetAttrDouble(75, 0.75);
    // Entry 0 of the drop list is the one file in the folder. The page's own file box has なし in
    // front, which is why materialFileChoice gives 1 for it.
    script.choice = 0;
    const std::vector<int32_t> out = press(3);
    EXPECT_DOUBLE_EQ(value(75), 0.25);
    EXPECT_EQ(bcAttrIsOn(82), 0);
    EXPECT_EQ(materialFileChoice(), 1) << "after なし";
    for (int32_t kind : {77, 78, 79, 80, 81}) {
        bool header = false;
        // Steps from record to record by the count in the header, so payload ints are never taken
        // for a kind. A header of count 0 moves on 2 ints, one of count 1 moves on 4, and a
        // negative count is treated as no payload.
        for (size_t at = 0; at + 1 < out.size();) {
            if (out[at] == kind && out[at + 1] == 0) header = true;
            at += 2 * (1 + static_cast<size_t>(std::max(out[at + 1], 0)));
        }
        EXPECT_TRUE(header) << kind;
    }
    // Overwriting asks first; answer 2 keeps the file.
    script.answer = 2;
    // 0.5 marks the set that must not reach the file: the load below would bring it back if the
    // save had gone through, but it gives the 0.25 stored earlier.
    bcSetAttrDouble(75, 0.5);
    press(4, {"glass"});
    press(3);
    EXPECT_DOUBLE_EQ(value(75), 0.25);
}

TEST_F(MaterialPage, TextureFitSwitchesOrWaitsForTheChangeOfTheSelection)
{
    // The mode is read and written through a pointer to shared state, so the test sets it to 0 at
    // the start and again at the end.
    int32_t* fit = bcTexFitMode();
    *fit = 0;
    EXPECT_TRUE(press(10).empty());
    EXPECT_EQ(*fit, 0) << "nothing while the texture is off";
    bcSetTextureId(5);
    bcAttrSwitch(82, 1);
    press(10);
    EXPECT_EQ(*fit, 1);
    press(10);
    EXPECT_EQ(*fit, 0);
    // Editing a selection: lowered by 100 and the coordinates handed out.
    bcSetPanelMode(2);
    bcSetTextureId(5);
    bcAttrSwitch(82, 1);
    bcAttrSwitch(83, 1);
    // In panel mode 2 the press does not toggle: it takes 100 from the mode, here 0 - 100 = -100,
    // and hands out kind 83.
    const std::vector<int32_t> out = press(10);
    EXPECT_EQ(*fit, -100);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], 83);
    *fit = 0;
    // Back to the panel mode in which the earlier presses toggled the fit.
    bcSetPanelMode(1);
}

TEST_F(MaterialPage, TheCheckBoxesSwitchTexturesAndLightingColours)
{
    // Lighting colours on, then cleared: the five headers of count 0.
    std::vector<int32_t> out = press(33);
    EXPECT_EQ(bcAttrIsOn(77), 1);
    EXPECT_FALSE(out.empty());
    out = press(33);
    EXPECT_EQ(out, (std::vector<int32_t>{77, 0, 78, 0, 79, 0, 80, 0, 81, 0}));
    // A texture switched on goes out behind the fill record it turns on;
    // switched off, its three kinds go out as headers.
    bcSetTextureId(7);
    bcAttrSwitch(82, 0);
    out = press(32);
    ASSERT_GE(out.size(), 6u);
    // The fill record takes 6 ints, a header and two words, so the texture's header is at index 6
    // and its id at index 8.
    EXPECT_EQ(out[0], 72);
    EXPECT_EQ(out[6], 82);
    EXPECT_EQ(out[8], 7);
    out = press(32);
    EXPECT_EQ(out, (std::vector<int32_t>{82, 0, 83, 0, 84, 0}));
    // No material file counts as chosen after the set has been altered by hand.
    EXPECT_EQ(materialFileChoice(), -1);
}

TEST_F(MaterialPage, KindsChosenInTheComboBoxesTakeTheirDefaults)
{
    // Static, because the control callback below captures nothing and can still read them. choose
    // sets both before it sends the event.
    static int32_t pane = 0, control = 0;
    materialPageIo().control = [](int32_t* p, int32_t* f) { *p = pane, *f = control; };
    auto choose = [&](int32_t p, int32_t f, int32_t entry) {
        kvui::Hwnd h = nullptr;
        bxControlHandle(54, p, f, &h);
        EXPECT_NE(h, nullptr);
        // The entry is selected first, then event 309 is dispatched by hand; the page asks the
        // control callback which box it came from and reads the selection there.
        myComboSetSel(h, entry);
        pane = p, control = f;
        std::vector<int32_t> buffer(800);
        int32_t window = 54, event = 309, count = 0;
        EXPECT_EQ(bcPanelDispatch(&window, &event, buffer.data(), 400, &count), 0);
        buffer.resize(2 * static_cast<size_t>(count));
        return buffer;
    };
    // The end arrow of kind 13: width 2.0 and an angle of 15 degrees.
    std::vector<int32_t> out = choose(11, 2, 13);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], 87);
    int32_t kinds[2] = {};
    float s1[2] = {}, s2[2] = {};
    bcGetArrows(kinds, s1, s2);
    // Index 1 is the end arrow, matching field 2 of pane 11.
    EXPECT_EQ(kinds[1], 13);
    EXPECT_FLOAT_EQ(s1[1], 2.0f);
    EXPECT_FLOAT_EQ(s2[1], 0.2617994f);
    // A marker kind keeps the size.
    out = choose(3, 1, 5);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], 71);
    int32_t marker = 0;
    float size = 0;
    bcGetMarker(&marker, &size);
    EXPECT_EQ(marker, 5);
    EXPECT_FLOAT_EQ(size, 0.3f);
    // The material-file box hands nothing out.
    EXPECT_TRUE(choose(2, 1, 0).empty());
}

TEST_F(MaterialPage, ADamagedFileIsRefusedAndTheSetKept)
{
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the page reads it.
    std::ofstream(folder / "broken.zai", std::ios::binary) << "not a material file";
    bcAttrSwitch(75, 1);
    bcSetAttrDouble(75, 0.5);
    script.messages.clear();
    // The broken file is the only one in the folder, so it is entry 0.
    script.choice = 0;
    EXPECT_TRUE(press(3).empty());
    EXPECT_EQ(script.messages, std::vector<int32_t>{13004});
    EXPECT_DOUBLE_EQ(value(75), 0.5);
    EXPECT_EQ(materialFileChoice(), -1);
}

// The kind boxes show the pictures of their kinds: entry k shows image k
// of its list, made from the window database's pictures at the list's size.
// 拡 張 (field 12) and ﾃｸｽﾁｬ (field 19) open their windows and close them
// again; in the deferred mode they do nothing.
TEST_F(MaterialPage, TheLightAndTextureButtonsOpenAndCloseTheirWindows)
{
    // Each pair is a button's field and the window it toggles: 12 goes with window 55 and 19 with
    // window 246.
    for (const auto& [f, n] : {std::pair{12, 55}, {19, 246}}) {
        ASSERT_FALSE(isOpen(n)) << n;
        press(f);
        EXPECT_TRUE(isOpen(n)) << n;
        press(f);
        EXPECT_FALSE(isOpen(n)) << n;
    }
    bcSetDeferredApply(1);
    for (const auto& [f, n] : {std::pair{12, 55}, {19, 246}}) {
        press(f);
        EXPECT_FALSE(isOpen(n)) << "deferred " << n;
    }
    bcSetDeferredApply(0);
}

TEST_F(MaterialPage, TheKindBoxesShowTheirPicturesEntryByEntry)
{
    struct Box {
        int32_t pane, field, entries;
        PanelImages list;
        int32_t width, height;
    };
    // Marker pictures are 13 by 12 and arrow pictures 50 by 15. The entries count kind 0 as well,
    // so 15 markers are kinds 0 to 14.
    for (const Box& b : {Box{3, 1, 15, PanelImages::Markers, 13, 12}, Box{11, 1, 14, PanelImages::StartArrows, 50, 15},
                         Box{11, 2, 14, PanelImages::EndArrows, 50, 15}}) {
        kvui::Hwnd h = nullptr;
        bxControlHandle(54, b.pane, b.field, &h);
        ASSERT_NE(h, nullptr) << b.pane << " " << b.field;
        const ImageListHandle list = panelImageList(b.list);
        // The box must hold the panel's own list and not a copy, or a later refill would not show
        // in it.
        EXPECT_EQ(static_cast<ImageListHandle>(kvui::sendMessage(h, kvui::CBEM_GETIMAGELIST, 0, 0)), list);
        ASSERT_EQ(kvui::sendMessage(h, kvui::CB_GETCOUNT, 0, 0), b.entries);
        EXPECT_EQ(myImageListCount(list), b.entries) << "a picture for every kind";
        for (int32_t k = 0; k < b.entries; ++k) {
            char text[32] = {};
            kvui::ComboBoxExItemA item;
            item.mask = kvui::CBEIF_IMAGE | kvui::CBEIF_TEXT;
            item.item = k;
            // The control copies the entry's text into this buffer, so its size has to be given
            // with it. A new zeroed buffer for each entry keeps the text of the one before from
            // passing the check.
            item.text = text;
            item.textMax = sizeof text;
            ASSERT_NE(kvui::sendMessage(h, kvui::CBEM_GETITEMA, 0, reinterpret_cast<kvui::LParam>(&item)), 0);
            EXPECT_EQ(item.image, k);
            EXPECT_NE(text[0], '\0') << "the closed box shows the entry's text";
        }
        kvui::BITMAP info{};
        ASSERT_NE(kvui::GetObject(myImageListImage(list, 1), sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, b.width);
        EXPECT_EQ(info.bmHeight, b.height);
    }
    // An arrow at the start has its head at the left, one at the end at the
    // right; marker kind 14 shows kind 1's picture.
    const auto dark = [](ImageListHandle list, int32_t image, int32_t x, int32_t y) {
        kvui::HDC dc = kvui::CreateCompatibleDC(nullptr);
        kvui::HGDIOBJ old = kvui::SelectObject(dc, myImageListImage(list, image));
        const uint32_t c = kvui::GetPixel(dc, x, y);
        // The old bitmap goes back before the context is deleted, so the list's image is not left
        // selected and the next call can select it.
        kvui::SelectObject(dc, old);
        kvui::DeleteDC(dc);
        // The mask drops the top byte, so only pure black counts as dark. A failed GetPixel gives
        // all bits set and reads as not dark.
        return (c & 0xFFFFFF) == 0;
    };
    // Columns 12 and 37 mirror each other in a picture 50 wide, 49 - 12 = 37. At row 4, above the
    // middle row, a dark pixel belongs to the arrow's head and not to its shaft.
    EXPECT_TRUE(dark(panelImageList(PanelImages::StartArrows), 1, 12, 4));
    EXPECT_FALSE(dark(panelImageList(PanelImages::StartArrows), 1, 37, 4));
    EXPECT_TRUE(dark(panelImageList(PanelImages::EndArrows), 1, 37, 4));
    EXPECT_FALSE(dark(panelImageList(PanelImages::EndArrows), 1, 12, 4));
    const ImageListHandle markers = panelImageList(PanelImages::Markers);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 13; ++x) EXPECT_EQ(dark(markers, 14, x, y), dark(markers, 1, x, y)) << x << " " << y;
    // Filling again keeps one picture an entry.
    bcFillMarkerList();
    EXPECT_EQ(myImageListCount(markers), 15);
}

// The tables' set-up makes the five image lists of the panels; the
// shutdown destroys all five.
TEST_F(MaterialPage, TheTablesMakeFiveImageListsAndTheShutdownDestroysThemAll)
{
    // The handles are kept here so that the old lists can still be asked for after the shutdown.
    std::vector<ImageListHandle> made;
    for (const PanelImages l : {PanelImages::Markers, PanelImages::AllLineTypes, PanelImages::LineTypes,
                                PanelImages::StartArrows, PanelImages::EndArrows})
        made.push_back(panelImageList(l));
    for (ImageListHandle h : made) EXPECT_GE(myImageListCount(h), 0);
    bcFreePanelImageLists();
    // A destroyed list answers -1, while an existing empty one answers 0, so the two states cannot
    // be confused.
    for (ImageListHandle h : made) EXPECT_EQ(myImageListCount(h), -1) << "destroyed";
    // Sets the tables up again so that new lists exist when TearDown closes the panel. They start
    // empty and stay so until the boxes are filled.
    bcInitTables();
    for (const PanelImages l : {PanelImages::Markers, PanelImages::AllLineTypes, PanelImages::LineTypes,
                                PanelImages::StartArrows, PanelImages::EndArrows})
        EXPECT_EQ(myImageListCount(panelImageList(l)), 0);
}

}  // namespace
