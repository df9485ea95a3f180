// The recorded-view panel: thumbnails per function, showing, moving,
// toggling and closing, damaged pictures, and the camera accessors.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "kvui/gdi.h"
#include "output/api.h"
#include "view/hooks.h"
#include "view/viewpanel.h"
#include "view/rotate.h"

namespace viewpanel_test {

// The panel as the toolkit doubles see it.
struct Panel {
    int32_t state = 0;  // 1 shown, -1 open and hidden, 0 closed
    int32_t opens = 0, shows = 0, moves = 0, conversions = 0;
    int32_t openStatus = 0, showStatus = 0;
    std::map<std::pair<int32_t, int32_t>, std::string> grid;  // (row, column) -> "bitmap" or the text
    std::map<int32_t, std::string> buttons;                     // field -> text or picture name
};
// One record shared by the whole program, because the toolkit doubles are lambdas without captures
// and can reach test state only through a function like this.
Panel& panel()
{
    static Panel p;
    return p;
}

// Sentinel for "use the data's real length". It is INT32_MIN, not -1, so that a test can still
// store a small negative size such as -5 as it stands.
constexpr int32_t kOwnSize = INT32_MIN;

// A picture record: size, width, height, then the data.
std::vector<uint8_t> pictureRecord(const std::string& data, int32_t width = 2, int32_t height = 2,
                                   int32_t size = kOwnSize)
{
    std::vector<uint8_t> r(12 + data.size());
    // The size field can disagree with the data that follows, which is how the damaged records are
    // made; the vector's own length stays 12 plus the data.
    const int32_t head[3] = {size == kOwnSize ? static_cast<int32_t>(data.size()) : size, width, height};
    std::memcpy(r.data(), head, 12);
    std::memcpy(r.data() + 12, data.data(), data.size());
    return r;
}

// A 24-bit bitmap of the given size, rows padded to 4 bytes.
std::vector<uint8_t> dib(int32_t width, int32_t height, int32_t bits = 24)
{
    kvui::BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = static_cast<uint16_t>(bits);
    // Bits in a row rounded up to whole 32-bit words, then turned into bytes: 3 pixels of 24 bits
    // are 72 bits, (72 + 31) / 32 = 3 words, so 12 bytes.
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    const size_t colours = bits <= 8 ? (size_t{1} << bits) : 0;
    // Header, colour table (4 bytes an entry, only up to 8 bits a pixel), then the rows. A
    // negative height means top-down rows, so its absolute value counts. dib(3, 2) gives 40 + 0 +
    // 24 = 64 bytes.
    std::vector<uint8_t> out(40 + 4 * colours + stride * static_cast<size_t>(height < 0 ? -height : height));
    std::memcpy(out.data(), &h, 40);
    return out;
}

// Windows made by awCreateWin, with the panel's toolkit doubles.
class ViewPanel : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        // The record is static and keeps the previous test's counts and forced statuses, so it is
        // renewed before the windows are made.
        panel() = Panel{};
        Windows::SetUp();
        ASSERT_EQ(make(1, 1), 0);     // plan
        ASSERT_EQ(make(2, 2), 0);     // elevation
        ASSERT_EQ(make(3, 1001), 0);  // plan, alternative mode
    }
    void install() override
    {
        ViewServices s = services();
        kv::view::PanelHooks panels = kv::view::panelHooks();
        // The doubles keep the toolkit's three states: a successful open gives -1, a successful
        // show gives 1, close gives 0. A forced status returns before the state changes, but the
        // call is still counted.
        panels.panelState = [](int32_t) { return panel().state; };
        panels.panelOpen = [](int32_t) -> int32_t {
            ++panel().opens;
            if (panel().openStatus != 0) return panel().openStatus;
            panel().state = -1;
            return 0;
        };
        panels.panelShow = [](int32_t) -> int32_t {
            ++panel().shows;
            if (panel().showStatus != 0) return panel().showStatus;
            panel().state = 1;
            return 0;
        };
        panels.panelClose = [](int32_t) { panel().state = 0; };
        panels.panelMove = [](int32_t, int32_t, int32_t) -> int32_t {
            ++panel().moves;
            return 0;
        };
        panels.panelSize = [](int32_t, int32_t* w, int32_t* h) { *w = 332, *h = 226; };
        panels.panelCell = [](int32_t, int32_t, int32_t field, int32_t row, int32_t column, int32_t, const char* text,
                              int32_t length) {
            // Field 8 is the grid of thumbnails, keyed by row and then column; texts for other
            // fields are kept by field number alone. The text comes with a length, so it is copied
            // by that and not up to a NUL.
            if (field == 8) panel().grid[{row, column}] = std::string(text, size_t(length));
            else panel().buttons[field] = std::string(text, size_t(length));
        };
        panels.panelFrameCell = [](int32_t, int32_t, int32_t, int32_t, int32_t) {};
        panels.panelPicture = [](int32_t, int32_t, int32_t field, int32_t, int32_t, const char* name) -> int32_t {
            panel().buttons[field] = name;
            return 0;
        };
        panels.panelBitmap = [](int32_t, int32_t, int32_t, int32_t row, int32_t column, const void* bitmap,
                                int32_t bytes) -> int32_t {
            // The double applies the real check, so a cut bitmap is refused here with 1 and the
            // cell is not marked as a bitmap.
            if (!kv::view::bitmapIsWhole(static_cast<const uint8_t*>(bitmap), size_t(bytes))) return 1;
            panel().grid[{row, column}] = "bitmap";
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setPanelHooks(&panels);
        // The picture data names what the conversion gives: a bitmap element,
        // its bitmap behind the first word.
        OutputApi o = kv::output::api();
        o.biJpegToBmp2 = [](const double* record, int32_t words, double* out, int32_t capacity,
                            int32_t* outWords) -> int32_t {
            // Counted before any check, so refused conversions count too.
            ++panel().conversions;
            int32_t size = 0;
            std::memcpy(&size, record, 4);
            // The record length arrives in 8-byte words. The sum is made in 64 bits because a size
            // near INT32_MAX plus 12 would overflow 32. A size of 1000 in a 16-byte record is
            // refused here, as is -5.
            if (size < 0 || 12 + int64_t{size} > int64_t{words} * 8) return 1;
            const std::string data(reinterpret_cast<const char*>(record) + 12, size_t(size));
            std::vector<uint8_t> made;
            if (data == "JPEG") made = dib(2, 2);
            else if (data == "SHORT") made = dib(2, 2), made.resize(made.size() - 8);
            else if (data == "BIG") made = dib(400, 400);
            else return 1;
            // One leading word plus the bitmap rounded up to whole words: the 2 x 2 bitmap has 56
            // bytes and needs 1 + 7 = 8 words, the 400 x 400 one has 480040 bytes and needs 60006.
            const int32_t need = 1 + static_cast<int32_t>((made.size() + 7) / 8);
            // Checked before the copy, so nothing is written past the caller's room.
            if (need > capacity) return 1;
            std::memcpy(out + 1, made.data(), made.size());
            *outWords = need;
            return 0;
        };
        kv::lateTable<OutputApi>().install(&o);
    }
    // Takes column before row, the reverse of the grid's key. The assertion returns from this
    // helper only, so a failed put is reported while the test itself goes on.
    static void put(int32_t k, const char* name, int32_t tag, int32_t column, int32_t row, const std::string& data)
    {
        const std::vector<uint8_t> r = pictureRecord(data);
        ASSERT_EQ(awPutRecordedView(k, name, tag, column, row, r.data(), int32_t(r.size())), 0);
    }
    static int bitmaps()
    {
        int n = 0;
        for (const auto& [cell, text] : panel().grid) n += text == "bitmap";
        return n;
    }
};

// A view belongs to a window when its tag is the window's mode plus 100: mode 1 takes 101, mode 2
// takes 102 and mode 1001 takes 1101.
TEST_F(ViewPanel, ShowsTheViewsOfTheWindowsFunction)
{
    put(0, "P1", 101, 1, 1, "JPEG");
    put(5, "P2", 101, 2, 1, "JPEG");
    put(9, "E1", 102, 1, 2, "JPEG");
    put(12, "A1", 1101, 3, 1, "JPEG");
    struct Case {
        int32_t window;
        int bitmaps;
    };
    for (const Case c : {Case{1, 2}, Case{2, 1}, Case{3, 1}}) {
        SCOPED_TRACE(c.window);
        // Emptied before each window so that the count covers only what this call fills in.
        panel().grid.clear();
        ASSERT_EQ(awrhop(c.window), 0);
        EXPECT_EQ(panel().state, 1);
        EXPECT_EQ(awViewPanelWin, c.window);
        EXPECT_EQ(bitmaps(), c.bitmaps);
    }
    // The last window shown was 3, so the grid still holds its view from column 3, row 1. A
    // missing cell would read as an empty string and fail the comparison.
    EXPECT_EQ(panel().grid[std::make_pair(1, 3)], "bitmap") << "the alternative mode's own view";
    EXPECT_EQ(panel().opens, 1) << "moved and refilled, not opened again";
    EXPECT_EQ(panel().buttons[3], "初期");
    EXPECT_EQ(panel().buttons[4], "XPLAYR");
    EXPECT_EQ(panel().buttons[5], "XPLAY");
    EXPECT_EQ(panel().buttons[7], "削除");
    EXPECT_EQ(panel().buttons[9], "ﾌｨｯﾄ");
}

TEST_F(ViewPanel, ShowingTwiceForOneWindowChangesNothing)
{
    put(0, "P1", 101, 1, 1, "JPEG");
    ASSERT_EQ(awrhop(1), 0);
    const int32_t shows = panel().shows, moves = panel().moves;
    ASSERT_EQ(awrhop(1), 0);
    EXPECT_EQ(panel().shows, shows);
    EXPECT_EQ(panel().moves, moves);
    // The bitmap stays with its slot across showings.
    awCloseViewPanel(0);
    ASSERT_EQ(awrhop(1), 0);
    EXPECT_EQ(panel().conversions, 1);
}

// Each record fails at a different point, yet the result must be the same: the call succeeds and
// the cell shows the slot's name. CUT gets through the conversion with 48 of its 56 bytes and is
// refused only when the bitmap is handed to the cell.
TEST_F(ViewPanel, APictureThatCannotBeShownGivesTheSlotsName)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> record;
    };
    const Case cases[] = {
        {"RFSD", pictureRecord("NOPE")},              // the conversion refuses it
        {"CUT", pictureRecord("SHORT")},              // the bitmap lacks its last word
        {"SIZE", pictureRecord("JPEG", 2, 2, 1000)},  // data beyond the record
        {"NEG", pictureRecord("JPEG", 2, 2, -5)},
        {"WIDE", pictureRecord("JPEG", 0, 2)},  // no pixels
        {"HUGE", pictureRecord("JPEG", 1 << 20, 1 << 20)},
        {"BIG", pictureRecord("BIG", 2, 2)},      // more than the room for 2 x 2
        {"HEAD", std::vector<uint8_t>{1, 0, 0}},  // shorter than its header
    };
    int32_t k = 0;
    for (const Case& c : cases) {
        // Eight cells a row: cases 0 to 7 fill row 1, columns 1 to 8, and the slot after them, k =
        // 8, lands in row 2, column 1.
        ASSERT_EQ(awPutRecordedView(k, c.name, 101, 1 + k % 8, 1 + k / 8, c.record.data(), int32_t(c.record.size())),
                  0);
        ++k;
    }
    // A null picture of length 0 is a valid slot without a picture, which also shows its name.
    ASSERT_EQ(awPutRecordedView(k, "NONE", 101, 1 + k % 8, 1 + k / 8, nullptr, 0), 0);
    ASSERT_EQ(awrhop(1), 0);
    k = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(panel().grid[std::make_pair(1 + k / 8, 1 + k % 8)], std::string(c.name).substr(0, 4));
        ++k;
    }
    EXPECT_EQ(panel().grid[std::make_pair(1 + k / 8, 1 + k % 8)], "NONE");
    EXPECT_EQ(bitmaps(), 0);
}

TEST_F(ViewPanel, BadSlotsAndCellsAreRefusedOrSkipped)
{
    azerr = 0;
    EXPECT_EQ(awPutRecordedView(40, "X", 101, 1, 1, nullptr, 0), 2);
    EXPECT_EQ(awPutRecordedView(-1, "X", 101, 1, 1, nullptr, 0), 2);
    EXPECT_EQ(awPutRecordedView(0, "X", 101, 1, 1, nullptr, -1), 2);
    EXPECT_EQ(azerr, 2);
    // Storing accepts the cell, as put expects 0; it is the showing that skips it.
    put(1, "OUT", 101, 9, 1, "JPEG");  // no column 9
    ASSERT_EQ(awrhop(1), 0);
    EXPECT_EQ(bitmaps(), 0);
}

// Toggle and reshow act on awCurWin: the panel opens for window 1, follows to window 2 on reshow,
// and the next toggle closes it because it is already shown for the current window.
TEST_F(ViewPanel, ToggleReshowAndClose)
{
    awCurWin = 1;
    ASSERT_EQ(awToggleViewPanel(), 0);
    EXPECT_EQ(awViewPanelWin, 1);
    awCloseViewPanel(1);
    EXPECT_EQ(panel().state, 1) << "kept while shown for that window";
    awCurWin = 2;
    awReshowViewPanel();
    EXPECT_EQ(awViewPanelWin, 2);
    EXPECT_EQ(awToggleViewPanel(), 0);
    EXPECT_EQ(panel().state, 0);
    EXPECT_EQ(awViewPanelWin, 0);
    awReshowViewPanel();
    EXPECT_EQ(panel().state, 0) << "nothing to show again while closed";
}

TEST_F(ViewPanel, DeletingTheWindowClosesItsPanel)
{
    ASSERT_EQ(awrhop(2), 0);
    ASSERT_EQ(awDeleteWin(1), 0);
    EXPECT_EQ(panel().state, 1) << "shown for another window";
    EXPECT_EQ(awViewPanelWin, 2);
    ASSERT_EQ(awDeleteWin(2), 0);
    EXPECT_EQ(panel().state, 0);
    EXPECT_EQ(awViewPanelWin, 0);
}

// Whatever status the toolkit gives, here 3, the caller gets 1 and azerr is 1. In the second round
// the open succeeds and leaves the panel hidden at -1, so it has to be closed again to reach 0.
TEST_F(ViewPanel, AFailedOpenOrShowClosesThePanel)
{
    for (const bool openFails : {true, false}) {
        panel().state = 0;
        panel().openStatus = openFails ? 3 : 0;
        panel().showStatus = openFails ? 0 : 3;
        azerr = 0;
        EXPECT_EQ(awrhop(1), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(panel().state, 0);
        EXPECT_EQ(awViewPanelWin, 0);
    }
}

TEST_F(ViewPanel, NothingWhileTheRotationDisplayRuns)
{
    // The display's flag is a global that outlives the test, so it is put back right after the
    // call. The call counts as a success although nothing is opened.
    rotateRunning = 1;
    EXPECT_EQ(awrhop(1), 0);
    rotateRunning = 0;
    EXPECT_EQ(panel().opens, 0);
}

TEST_F(ViewPanel, BitmapChecks)
{
    struct Case {
        std::vector<uint8_t> bytes;
        bool whole;
    };
    auto withBits = [](int bits) { return dib(3, 2, bits); };
    // Takes the bytes by value and overwrites one 32-bit header field in the copy: offset 0 is the
    // header size, 4 the width, 8 the height, 16 the compression.
    auto patched = [](std::vector<uint8_t> d, size_t at, int32_t v) {
        std::memcpy(d.data() + at, &v, 4);
        return d;
    };
    std::vector<uint8_t> cut = dib(3, 2);
    // One byte short of the 64 that a 3 x 2 bitmap of 24 bits needs.
    cut.pop_back();
    std::vector<uint8_t> colourTableCut = withBits(8);
    // The whole bitmap has 40 + 1024 + 8 = 1072 bytes, so 1000 ends inside the colour table,
    // before any pixel.
    colourTableCut.resize(1000);
    const Case cases[] = {
        {dib(3, 2), true},
        {dib(3, -2), true},            // top-down rows
        {withBits(8), true},           // with its 256 colours
        {withBits(1), true},
        {cut, false},
        {patched(dib(3, 2), 0, 39), false},      // header too short
        {patched(dib(3, 2), 0, 4000), false},    // header beyond the bytes
        {patched(dib(3, 2), 8, 3), false},       // more rows than bytes
        {patched(dib(3, 2), 16, 1), false},      // compressed
        {patched(dib(3, 2), 4, 0), false},       // no columns
        {colourTableCut, false},
        {std::vector<uint8_t>(10), false},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(kv::view::bitmapIsWhole(cases[k].bytes.data(), cases[k].bytes.size()), cases[k].whole);
    }
    std::vector<uint8_t> bits = dib(3, 2);
    // Offset 14 is the low byte of the 16-bit depth; its high byte is already 0, so 24 becomes 3.
    bits[14] = 3;  // 3 bits a pixel
    EXPECT_FALSE(kv::view::bitmapIsWhole(bits.data(), bits.size()));
}

TEST_F(ViewPanel, CameraMarkerAndFlag)
{
    EXPECT_EQ(awIsCameraMarker(0, 0), 0) << "no dialog";
    // The marker is a pair, and both values must match: changing either one alone gives 0.
    awSetCameraMarker(2, 77);
    EXPECT_EQ(awIsCameraMarker(2, 77), 1);
    EXPECT_EQ(awIsCameraMarker(1, 77), 0);
    EXPECT_EQ(awIsCameraMarker(2, 78), 0);
    awSetCameraFlag(5);
    EXPECT_EQ(awCameraFlag, 5);
}

}  // namespace viewpanel_test
