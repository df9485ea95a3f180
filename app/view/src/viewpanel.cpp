// The recorded-view panel and the camera dialog's accessors.
//
// Invariants
//  - awViewPanelWin is not 0 only while the panel is shown for that window.
//  - A slot's bitmap is empty, or a whole device-independent bitmap checked
//    by bitmapIsWhole; it stays with its slot across showings until the slot
//    is written again.
//  - Nothing of a picture is read before its header was checked against the
//    bytes it came in.
#include "view/hooks.h"
#include "view/viewpanel.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "output/api.h"
#include "kvui/gdi.h"
#include "kvui/window.h"
#include "view/strip2.h"
#include "window/modal.h"
#include "view/rotate.h"

// Keeps recorded views with their pictures and shows those belonging to a window's function in a
// panel's grid. awPutRecordedView stores the raw picture bytes; awrhop opens the panel and passes
// each matching record to showSlot, which has the picture converted on first need and falls back
// to the record's name. The close, toggle and reshow calls work on the same panel and on
// awViewPanelWin. The camera flag and marker are separate state, sharing only the reset.
int32_t awViewPanelWin = 0;
int32_t awViewPanelState[3] = {};
int32_t awCameraFlag = 0;

namespace kv::view {
namespace {

constexpr int32_t kPanel = 112;
constexpr int32_t kGridField = 8, kRows = 5, kColumns = 8;
constexpr int32_t kMaxSide = 8192;  // pixels; larger pictures are refused as damaged

std::array<RecordedView, kRecordedViews> gViews;
// Zero in either means that no marker is set.
int32_t gCameraWin = 0, gCameraMarker = 0;

// Copied byte by byte because the record need not be aligned for an integer.
int32_t readInt(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Depths above 8 bits carry their colours in the pixels, so they count no table.
int32_t colourEntries(int32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

void cellText(int32_t field, int32_t row, int32_t column, const char* text, int32_t length)
{
    kv::view::panelHooks().panelCell(kPanel, 1, field, row, column, 0, text, length);
}

void nameInto(const RecordedView& v, int32_t row, int32_t column)
{
    // A name of four characters has no closing zero; the search stops at the fourth.
    const int32_t length = static_cast<int32_t>(std::find(v.name, v.name + 4, '\0') - v.name);
    cellText(kGridField, row, column, v.name, length);
}

enum class Slot { Drawn, Named, NoMemory };

// A converted bitmap is reused on later showings. A picture that failed to convert is tried again
// each time and its name shown meanwhile.
Slot showSlot(RecordedView& v)
{
    if (!v.picture.empty() && v.bitmap.empty()) {
        try {
            if (!convertPicture(v)) v.bitmap.clear();
        } catch (const std::bad_alloc&) {
            v.bitmap.clear();
            return Slot::NoMemory;
        }
    }
    if (!v.bitmap.empty() && kv::view::panelHooks().panelBitmap(kPanel, 1, kGridField, v.row, v.column, v.bitmap.data(),
                                                                static_cast<int32_t>(v.bitmap.size())) == 0) {
        kv::view::panelHooks().panelFrameCell(kPanel, 1, kGridField, v.row, v.column);
        return Slot::Drawn;
    }
    nameInto(v, v.row, v.column);
    return Slot::Named;
}

// The panel's top-left corner on the screen: its bottom on the bottom of
// n's drawing child, its left at the popup toolbar's anchor.
void placeFor(int32_t n, int32_t* x, int32_t* y)
{
    int32_t width = 0, height = 0;
    kv::view::panelHooks().panelSize(kPanel, &width, &height);
    // Only x is kept from here; y is worked out anew from the client height.
    awStripItemPos(n, x, y);
    *y = clientHeight(n) - height;
    kvui::Hwnd canvas = T().canvasWnd[dcOwner(n) - 1];
    kvui::Point p{*x, *y};
    // Without a canvas the position stays in client coordinates.
    if (canvas && kvui::clientToScreen(canvas, &p)) {
        *x = p.x;
        *y = p.y;
    }
}

}  // namespace

std::array<RecordedView, kRecordedViews>& recordedViews() { return gViews; }

// A record is three 4-byte integers (byte count, width, height) followed by the picture. The
// outputs are written only when the checks pass.
bool readPictureHeader(const uint8_t* record, size_t bytes, int32_t* width, int32_t* height, int32_t* size)
{
    if (!record || bytes < 12) return false;
    const int32_t s = readInt(record), w = readInt(record + 4), h = readInt(record + 8);
    // The order matters: bytes is known to be at least 12, so the subtraction cannot wrap, and a
    // negative size is refused before the cast would make it huge. A record of 112 bytes may claim
    // up to 100.
    if (s < 0 || static_cast<size_t>(s) > bytes - 12) return false;
    if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) return false;
    *size = s;
    *width = w;
    *height = h;
    return true;
}

bool bitmapIsWhole(const uint8_t* dib, size_t bytes)
{
    if (!dib || bytes < sizeof(kvui::BITMAPINFOHEADER)) return false;
    kvui::BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    if (h.biSize < sizeof h || h.biSize > bytes) return false;
    // A negative height is valid and means that the rows run from the top down.
    if (h.biWidth < 1 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide || h.biHeight > kMaxSide)
        return false;
    if (h.biPlanes != 1 || h.biCompression != 0) return false;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    const int64_t rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits take 30 bytes and are stored in 32. Ten
    // such rows and a 40-byte header need 360. The sums are 64-bit so that they cannot overflow.
    const int64_t stride = (int64_t{h.biWidth} * h.biBitCount + 31) / 32 * 4;
    const int64_t need = int64_t{h.biSize} + 4 * int64_t{colourEntries(h.biBitCount)} + stride * rows;
    return need <= static_cast<int64_t>(bytes);
}

// Sets v.bitmap only after the result was checked. Running out of memory is left to the caller as
// an exception, which showSlot turns into NoMemory.
bool convertPicture(RecordedView& v)
{
    int32_t width = 0, height = 0, size = 0;
    if (!readPictureHeader(v.picture.data(), v.picture.size(), &width, &height, &size)) return false;
    // (height x width rounded up to 8) / 2 + 11 eight-byte words: 32-bit pixels and a header.
    const int64_t words = int64_t{height} * ((int64_t{width} + 7) / 8 * 8) / 2 + 11;
    // The converter takes and gives elements in 8-byte words: the record goes
    // in whole, and the bitmap comes back behind the element's first word.
    std::vector<double> record((static_cast<size_t>(12 + size) + 7) / 8);
    std::memcpy(record.data(), v.picture.data(), static_cast<size_t>(12 + size));
    std::vector<double> buffer(static_cast<size_t>(words));
    int32_t written = 0;
    if (kv::output::api().biJpegToBmp2(record.data(), static_cast<int32_t>(record.size()), buffer.data(),
                                       static_cast<int32_t>(words), &written) != 0)
        return false;
    // The count includes the word in front of the bitmap, so 1 means an empty result: 46 words
    // carry 360 bytes. A count beyond the buffer is refused before anything is read.
    if (written <= 1 || int64_t{written} > words) return false;
    const int32_t bytes = (written - 1) * 8;
    const auto* dib = reinterpret_cast<const uint8_t*>(buffer.data() + 1);
    if (!bitmapIsWhole(dib, static_cast<size_t>(bytes))) return false;
    v.bitmap.assign(dib, dib + bytes);
    return true;
}

void resetViewPanel()
{
    for (RecordedView& v : gViews) v = RecordedView{};
    awViewPanelWin = 0;
    std::fill(awViewPanelState, awViewPanelState + 3, 0);
    awCameraFlag = gCameraWin = gCameraMarker = 0;
}

}  // namespace kv::view

using namespace kv::view;

// Shows the panel for window n, or moves and refills it when it is open for another window. Does
// nothing while a rotation runs.
int32_t awrhop(int32_t n)
{
    if (rotateRunning != 0) return 0;
    if (!exists(n)) return kv::fail(1);
    kv::WorkLevel level("awrhop");
    // The destructor puts the former cursor back on each way out, including the early returns.
    struct WaitCursor {
        int32_t before = 0;
        WaitCursor()
        {
            myGetCursorShape(&before);
            if (before != 1) mySetCursorShape(1);
        }
        ~WaitCursor()
        {
            if (before != 1) mySetCursorShape(before);
        }
    } cursor;

    int32_t x = 0, y = 0;
    placeFor(n, &x, &y);
    if (kv::view::panelHooks().panelState(kPanel) == 1) {
        if (awViewPanelWin == n) return 0;
        kv::view::panelHooks().panelMove(kPanel, x, y);
    } else {
        kv::view::panelHooks().panelMove(kPanel, x, y);
        if (kv::view::panelHooks().panelOpen(kPanel) != 0) {
            kv::view::panelHooks().panelClose(kPanel);
            awViewPanelWin = 0;
            return kv::fail(1);
        }
    }

    // Cells are emptied first, because an open panel may still show the views of another window.
    for (int32_t r = 1; r <= kRows; ++r)
        for (int32_t c = 1; c <= kColumns; ++c) {
            cellText(kGridField, r, c, "", 0);
            kv::view::panelHooks().panelFrameCell(kPanel, 1, kGridField, r, c);
        }
    // Records are tied to a function, not to a window: function 2 shows those tagged 102. Tag 0
    // marks an unused slot.
    const int32_t tag = T().func[n - 1] + 100;
    for (RecordedView& v : gViews) {
        if (v.tag == 0 || v.tag != tag) continue;
        if (v.row < 1 || v.row > kRows || v.column < 1 || v.column > kColumns) continue;
        if (showSlot(v) == Slot::NoMemory) {
            // Without memory for a bitmap the panel is not shown half filled.
            kv::view::panelHooks().panelClose(kPanel);
            awViewPanelWin = 0;
            return kv::fail(1);
        }
    }

    cellText(3, 1, 1, "初期", 4);
    kv::view::panelHooks().panelPicture(kPanel, 1, 4, 1, 1, "XPLAYR");
    kv::view::panelHooks().panelPicture(kPanel, 1, 5, 1, 1, "XPLAY");
    cellText(9, 1, 1, "ﾌｨｯﾄ", 4);
    cellText(7, 1, 1, "削除", 4);

    if (kv::view::panelHooks().panelShow(kPanel) != 0) {
        kv::view::panelHooks().panelClose(kPanel);
        awViewPanelWin = 0;
        return kv::fail(1);
    }
    // Set only after the panel was shown; the failure paths above leave it 0.
    awViewPanelWin = n;
    awViewPanelState[0] = 0;
    awViewPanelState[1] = 1;
    awViewPanelState[2] = 1;
    return 0;
}

int32_t awToggleViewPanel(void)
{
    if (kv::view::panelHooks().panelState(kPanel) == 1) {
        awCloseViewPanel(0);
        return 0;
    }
    return awrhop(awCurWin);
}

void awReshowViewPanel(void)
{
    if (kv::view::panelHooks().panelState(kPanel) != 1) return;
    // Closing first is needed: for the same window awrhop would otherwise return without refilling
    // the grid.
    awCloseViewPanel(0);
    awrhop(awCurWin);
}

void awCloseViewPanel(int32_t n)
{
    // A window number means "close unless shown for this window": with the panel on window 3,
    // passing 3 leaves it open and passing 5 closes it. Zero closes it in any case.
    if (n != 0 && n == awViewPanelWin) return;
    kv::view::panelHooks().panelClose(kPanel);
    awViewPanelWin = 0;
}

int32_t awIsCameraMarker(int32_t n, int32_t element)
{
    return gCameraWin != 0 && gCameraMarker != 0 && n == gCameraWin && element == gCameraMarker ? 1 : 0;
}

void awSetCameraFlag(int32_t value) { awCameraFlag = value; }

void awSetCameraMarker(int32_t n, int32_t element)
{
    gCameraWin = n;
    gCameraMarker = element;
}

// Replaces slot k completely, including its converted bitmap, so the next showing converts the new
// picture. The picture's header is not examined here but at conversion.
int32_t awPutRecordedView(int32_t k, const char* name, int32_t tag, int32_t column, int32_t row,
                          const void* picture, int32_t bytes)
{
    if (k < 0 || k >= kRecordedViews || bytes < 0 || (bytes > 0 && !picture)) return kv::fail(2);
    RecordedView& v = gViews[static_cast<size_t>(k)];
    v = RecordedView{};
    if (name) std::memcpy(v.name, name, strnlen(name, 4));
    v.tag = tag;
    v.column = column;
    v.row = row;
    const auto* p = static_cast<const uint8_t*>(picture);
    try {
        if (bytes > 0) v.picture.assign(p, p + bytes);
    } catch (const std::bad_alloc&) {
        // Leaves the slot unused instead of keeping a name and tag without their picture.
        v = RecordedView{};
        return kv::fail(1);
    }
    return 0;
}
