// The POV-Ray texture browser of sub-window 240: the pictures of the POVTEX
// folder in a scrollable grid, a click giving the definition text beside
// the picture.
//
// Invariants
//  - Every way out closes sub-window 240; nothing is written past the
//    caller's buffer, and a definition that does not fit is not copied.
//  - The first shown picture and the folder request live for the run; a new
//    folder starts from the first picture.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/imageread.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwaz/sjis.h"
#include "../framearea.h"
#include "hlwaz/status.h"
#include "kvimage/pixels.h"
#include "materials/pickers.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "window/backbuffer.h"
#include "window/events.h"

namespace kv::materials {
namespace {

constexpr int32_t kBrowser = 240, kHeader = 15, kBar = 15;
constexpr int32_t kPitchX = 186, kPitchY = 80, kCellW = 180, kCellH = 76, kInset = 3;
constexpr int32_t kPictureH = 65, kNameY = 64, kNameBytes = 30;
constexpr int32_t kFill = 125, kText = 116;
constexpr size_t kMaxDefinition = 64 * 1024;

// Kept between calls of BCPOVT. askFolder starts at 1, so the first call asks for a folder; rows,
// columns and scroll are set anew by each layOut that finds room.
struct State {
    int32_t first = 0, askFolder = 1;
    int32_t rows = 0, columns = 0, scroll = 0;
};
State gState;
PovBrowserIo gIo;

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// Looks at the last four characters only, so ".jpeg" and ".tiff" are turned down and askFolder
// asks again.
bool offeredKind(const std::string& name)
{
    if (name.size() < 4) return false;
    const std::string ext = lower(name.substr(name.size() - 4));
    return ext == ".bmp" || ext == ".jpg" || ext == ".tif";
}

// Returns the POVTEX folder with trailing blanks cut and a closing separator added, which
// bcCountImages and bcListImages need to see the whole folder. Empty when the setting cannot be
// read.
std::string povtex()
{
    char buffer[260] = {};
    int32_t length = 0;
    if (system_file_path("POVTEX", 6, buffer, 259, &length) != 0 || length <= 0) return {};
    std::string f(buffer, static_cast<size_t>(std::min(length, 259)));
    while (!f.empty() && f.back() == ' ') f.pop_back();
    if (!f.empty() && f.back() != '/' && f.back() != '\\') f += '/';
    return f;
}

// Counts first to size the name table, then lists into it. An empty folder string lists the
// working directory.
std::vector<std::string> pictures(const std::string& folder)
{
    int32_t count = 0;
    if (bcCountImages(folder.c_str(), -1, &count) != 0 || count <= 0) return {};
    std::vector<char> names(static_cast<size_t>(count) * kImageNameBytes);
    int32_t got = 0;
    // The folder can change between the two calls, or hold a path too long to list. The entries
    // written before such a failure are still shown, and restoring azerr keeps the failure from
    // reaching the caller.
    const int32_t saved = azerr;
    bcListImages(folder.c_str(), -1, names.data(), count, &got);
    azerr = saved;
    std::vector<std::string> out;
    // The entries end in a zero inside their fixed size, so each can be read as a plain string.
    for (int32_t i = 0; i < got; ++i) out.emplace_back(names.data() + static_cast<size_t>(i) * kImageNameBytes);
    return out;
}

int32_t windowState()
{
    int32_t s = 0;
    bxWindowOpenState(kBrowser, &s);
    return s;
}

// The window laid out over its rectangle: header, grid and, while needed,
// the scroll bar. False when it has no room.
bool layOut(int32_t count)
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kBrowser, &x, &y, &w, &h);
    // A window no taller than the header leaves no line for the grid.
    if (w <= 0 || h <= kHeader) return false;
    bxDefineWindow(kBrowser, x, y, w, h);
    // Comes first because the grid field and the scroll bar test below use the new rows and
    // columns.
    povGridSize(w, h, &gState.columns, &gState.rows);
    bxDefinePane(kBrowser, 3, 1, 0, 0, w, kHeader);
    bxSetPanePalette(kBrowser, 3, "NORIXCOL", 8);
    bxDefineField(kBrowser, 3, 1, 0, 0, w, kHeader, 1, 1, 0, 0, w, kHeader, 3);
    bxDefinePane(kBrowser, 1, 1, 0, kHeader, w, h - kHeader);
    bxSetPanePalette(kBrowser, 1, "NORIXCOL", 8);
    bxDefineField(kBrowser, 1, 1, 0, 0, gState.columns * kPitchX, gState.rows * kPitchY, gState.rows, gState.columns,
                  kInset, kInset, kCellW, kCellH, 3);
    // The bar is also kept when all pictures would fit but first is not 0, since without it the
    // earlier ones could not be reached: with 5 pictures, 6 cells and first at 3, it stays.
    if (gState.first != 0 || gState.rows * gState.columns < count) {
        gState.scroll = 1;
        bxDefinePane(kBrowser, 2, 2, w - kBar, kHeader, kBar, h - kHeader);
        bxDefineControl(kBrowser, 2, 1, 0, 0, kBar, h - kHeader, 11 | 1 << 8, 3);
    } else {
        gState.scroll = 0;
        // Removes the bar pane that an earlier, smaller layout may have defined.
        bxDeletePane(kBrowser, 2);
    }
    return true;
}

// One cell's picture and name; false when the picture does not read.
bool drawCell(int32_t row, int32_t column, const std::string& path)
{
    bxFillCell(kBrowser, 1, 1, row, column, kFill);
    int32_t w = 0, h = 0, bits = 0, rowBytes = 0, dibBytes = 0;
    if (biImageInfo(path.c_str(), nullptr, &w, &h, &bits, &rowBytes, &dibBytes) != 0 || dibBytes <= 0) return false;
    std::vector<double> element;
    try {
        // The leading double, the bitmap rounded up and eight doubles to spare: 1000 bytes give
        // 125 + 1 + 8 = 134. A failed allocation counts as a picture that does not read.
        element.assign(static_cast<size_t>((int64_t{dibBytes} + 7) / 8 + 1 + 8), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int32_t words = 0;
    if (biReadImage(path.c_str(), element.data(), static_cast<int32_t>(element.size()), &words) != 0 || words < 2)
        return false;
    kvimage::DibLayout l;
    const auto* dib = reinterpret_cast<const uint8_t*>(element.data() + 1);
    // The bitmap size comes from the words reported as read, capped at the buffer, less the
    // leading double.
    if (!kvimage::dibLayout(dib, (static_cast<size_t>(std::min<int64_t>(words, element.size())) - 1) * 8, &l))
        return false;
    kvui::Hwnd canvas{};
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font{};
    // The picture is stretched to 180 by 65 whatever its proportions, unlike the thumbnails of the
    // texture picker. If the cell has no usable rectangle, only the name is drawn.
    if (bxCellRectChecked(kBrowser, 1, 1, row, column, &canvas, &left, &top, &right, &bottom, &font) == 0)
        myStretchDib(canvas, left, top, kCellW, kPictureH, 0, 0, l.width, l.height, dib, 0);
    const size_t cut = path.find_last_of("\\/");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    const int32_t bytes = kv::sjis::wholeCharacters(name, kNameBytes);
    bxCellTextAligned(kBrowser, 1, 1, row, column, 0, kNameY, name.data(), std::max(bytes, 0), kText, -1);
    return true;
}

// The header, the scroll bar and the cells; false when a picture does not read.
bool paint(const std::string& folder, const std::vector<std::string>& files)
{
    const int32_t count = static_cast<int32_t>(files.size());
    if (gState.scroll != 0) {
        const int32_t record[3] = {count, std::max(gState.rows * gState.columns, 1), gState.first};
        bxSetScrollBar(kBrowser, 2, 1, record);
    }
    bxFillCell(kBrowser, 3, 1, 1, 1, kFill);
    bxCellTextAligned(kBrowser, 3, 1, 1, 1, 2, 1, folder.data(), static_cast<int32_t>(folder.size()), kText, -1);
    // Runs on through the cells row by row, and cells beyond the last picture are filled blank.
    int32_t at = gState.first;
    for (int32_t row = 1; row <= gState.rows; ++row)
        for (int32_t column = 1; column <= gState.columns; ++column, ++at) {
            if (at >= 0 && at < count) {
                // One unreadable picture ends the painting, and BCPOVT then leaves with status 3.
                // The file is not skipped as in the picker grid.
                if (!drawCell(row, column, files[static_cast<size_t>(at)])) return false;
            } else {
                bxFillCell(kBrowser, 1, 1, row, column, kFill);
            }
        }
    return true;
}

// The folder asked for: a picture of it chosen (another kind: 3001 and
// again). True when a new folder was set.
bool askFolder(const std::string& folder)
{
    for (;;) {
        char path[260] = {};
        int32_t length = 0;
        // A cancelled or failed choice keeps the current folder.
        if (gIo.choose(folder.c_str(), path, 259, &length) != 0 || length <= 0) return false;
        const std::string chosen(path, static_cast<size_t>(std::min(length, 259)));
        if (!offeredKind(chosen)) {
            gIo.message(3001, 0);
            continue;
        }
        const size_t cut = chosen.find_last_of("\\/");
        // Without a separator there is no folder to take, so the dialog comes up again without a
        // message.
        if (cut == std::string::npos) continue;
        const std::string dir = chosen.substr(0, cut + 1);
        // Only the setting is changed here. BCPOVT reads it back through povtex after a true
        // result.
        b1SetConfigValue("POVTEX", 6, dir.data(), static_cast<int32_t>(dir.size()));
        return true;
    }
}

void defaultWait(int32_t* n, int32_t* code) { bxWaitEvent(n, code); }
void defaultCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    bxEventCell(n, p, f, row, column);
}
int32_t defaultChoose(const char* folder, char* path, int32_t capacity, int32_t* length)
{
    return openFileDialogDefault(4, 0, folder, path, capacity, length);
}
void defaultMessage(int32_t number, int32_t value) { azmShowError("BCPOVT", number, value); }

// The shared way out without a definition: closes the window, sets the event code to -1 and fails
// with the status. BCPOVT passes 1 for an ended dialog or a buffer too small, 2 for a window that
// cannot be shown and 3 for an unreadable picture.
int32_t leave(int32_t status, int32_t* code)
{
    bxCloseWindow(kBrowser);
    *code = -1;
    return kv::fail(status);
}

}  // namespace

// A cut-off column counts when more than 62 pixels of it show, a cut-off row when more than 16 do.
// Width 820 gives 4 columns and 76 left over, so 5; height 600 leaves 585 under the header, 7 rows
// and 25 over, so 8.
void povGridSize(int32_t width, int32_t height, int32_t* columns, int32_t* rows)
{
    const int32_t pane = std::max(height - kHeader, 0), w = std::max(width, 0);
    *columns = w / kPitchX + (w % kPitchX > 62 ? 1 : 0);
    *rows = pane / kPitchY + (pane % kPitchY > 16 ? 1 : 0);
}

// Turns a 1-based cell into an index of the picture list, or -1 for a cell without a picture. With
// first 8 and 4 columns, row 2, column 3 is 8 + 4 + 3 - 1 = 14. The row needs no upper limit
// because count bounds the result.
int32_t povCellPicture(int32_t first, int32_t row, int32_t column, int32_t columns, int32_t count)
{
    if (row < 1 || column < 1 || column > columns) return -1;
    const int64_t at = int64_t{first} + int64_t{row - 1} * columns + column - 1;
    return at >= 0 && at < count ? static_cast<int32_t>(at) : -1;
}

// Swaps the ending: "C:/pov/oak.bmp" gives "C:/pov/oak.txt". A dot that belongs to a folder, as in
// "C:/v1.2/oak", is no ending; the result is then empty, which povReadDefinition reports as a
// failure.
std::string povDefinitionPath(const std::string& picture)
{
    const size_t slash = picture.find_last_of("\\/");
    const size_t dot = picture.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return picture.substr(0, dot + 1) + "txt";
}

// The text is cleared first and filled only after the whole file has been read, so a false result
// leaves it empty.
bool povReadDefinition(const std::string& path, std::string* text)
{
    text->clear();
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string raw;
    char buffer[4096];
    size_t n = 0;
    bool ok = true;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        raw.append(buffer, n);
        // The limit applies to the bytes of the file: 65536 pass, one more fails. The text can
        // come out longer, as a lone LF or CR grows to two characters.
        if (raw.size() > kMaxDefinition) {
            ok = false;
            break;
        }
    }
    // A read error ends the loop just as the end of the file does, so it has to be told apart
    // before the file is closed.
    if (std::ferror(f)) ok = false;
    std::fclose(f);
    if (!ok) return false;
    // Every line end, LF, CR or CR LF, becomes CR LF.
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            *text += "\r\n";
            // The LF of a CR LF pair is passed over, or the pair would give two line ends.
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            *text += "\r\n";
        } else {
            *text += c;
        }
    }
    return true;
}

void povBrowserState(int32_t* first, int32_t* ask)
{
    *first = gState.first;
    *ask = gState.askFolder;
}

// Fills only the empty hooks and keeps those already set. BCPOVT calls it on entry because it uses
// all four without testing them.
PovBrowserIo& povBrowserIo()
{
    if (!gIo.wait) gIo.wait = defaultWait;
    if (!gIo.cell) gIo.cell = defaultCell;
    if (!gIo.choose) gIo.choose = defaultChoose;
    if (!gIo.message) gIo.message = defaultMessage;
    return gIo;
}

// Also sets the folder request again, so the next BCPOVT asks as on a first run.
void resetPovBrowser()
{
    gState = State{};
    gIo = PovBrowserIo{};
    povBrowserIo();
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

// The outer loop reads the folder, lays out the window and paints; the inner one handles events
// until one needs that done again. Returns 0 with a terminated text, its length without the
// terminator, and the clicked event left in code.
int32_t BCPOVT(int32_t* window, int32_t* code, char* text, int32_t capacity, int32_t* length)
{
    povBrowserIo();
    *length = 0;
    for (;;) {
        std::string folder = povtex();
        if (gState.askFolder != 0) {
            // Cleared before the dialog opens, so cancelling shows the current folder and later
            // calls do not ask again.
            gState.askFolder = 0;
            if (askFolder(folder)) {
                // Closing makes the new folder start with a freshly opened window, and first
                // returns to 0 because the old position means nothing in another list.
                bxCloseWindow(kBrowser);
                gState.first = 0;
                folder = povtex();
            }
        }
        const std::vector<std::string> files = pictures(folder);
        const int32_t count = static_cast<int32_t>(files.size());
        // The list may have shrunk since the last call: with 20 pictures left, a first of 25
        // becomes 19. An empty list gives 0.
        gState.first = std::clamp(gState.first, 0, std::max(count - 1, 0));
        if (!layOut(count)) return leave(2, code);
        // A window still open, as after a cancelled folder choice, is laid out and painted again
        // without being opened twice.
        if (windowState() == 0 && bxOpenWindow(kBrowser) != 0) return leave(2, code);
        if (bxhdsp(kBrowser) != 0) return leave(2, code);
        if (!paint(folder, files)) return leave(3, code);
        bool again = false;
        while (!again) {
            int32_t n = 0, e = kEvNone;
            gIo.wait(&n, &e);
            *window = n;
            *code = e;
            if (e == kEvNone) continue;
            // Tested before the window number, so a right click or a close in another window also
            // ends the browser.
            if (e == kEvRightDown || e == kEvClose || e == 999) return leave(1, code);
            if (n != kBrowser) continue;
            if (e == kEvResized) {
                // Runs while the window is still open. The close that follows makes the outer loop
                // lay it out and open it anew.
                takeFrameArea(kBrowser);
                bxCloseWindow(kBrowser);
                again = true;
                continue;
            }
            if (e == kEvScroll) {
                int32_t sn = 0, sp = 0, sf = 0, sc = 0;
                bxScrollEvent(&sn, &sp, &sf, &sc);
                const int32_t page = std::max(gState.rows * gState.columns, 1);
                // The record goes in as count, page and first, and its third value comes back as
                // the new position. It is held within the list, so the last picture can be the
                // first one shown.
                int32_t record[3] = {count, page, gState.first};
                bxApplyScroll(kBrowser, 2, 1, sc, record);
                gState.first = std::clamp(record[2], 0, std::max(count - 1, 0));
                // Scrolling back to 0 ends the case where layOut kept the bar only because first
                // was not 0: with 10 pictures and a page of 12 it is no longer needed.
                if (count - page < 1 && gState.first == 0 && gState.scroll != 0) {
                    // Everything fits again: the scroll bar goes.
                    bxCloseWindow(kBrowser);
                    again = true;
                    continue;
                }
                if (!paint(folder, files)) return leave(3, code);
                continue;
            }
            if (e != kEvLeftDown && e != kEvLeftDouble) continue;
            int32_t cn = 0, p = 0, f = 0, row = 0, column = 0;
            gIo.cell(&cn, &p, &f, &row, &column);
            if (cn != kBrowser) continue;
            // Pane 3 is the header showing the folder. The window stays open during the dialog and
            // is closed only if a new folder is set.
            if (p == 3) {
                gState.askFolder = 1;
                again = true;
                continue;
            }
            if (p != 1) continue;
            const int32_t at = povCellPicture(gState.first, row, column, gState.columns, count);
            if (at < 0) continue;
            std::string definition;
            // A missing, unreadable or too large definition gives a message, and the browser stays
            // open for another click.
            if (!povReadDefinition(povDefinitionPath(files[static_cast<size_t>(at)]), &definition)) {
                gIo.message(13007, 0);
                continue;
            }
            // The terminator needs a byte of its own, so 100 characters take a capacity of 101. If
            // it does not fit, nothing is copied and length stays 0.
            if (!text || capacity < 1 || definition.size() + 1 > static_cast<size_t>(capacity)) return leave(1, code);
            std::memcpy(text, definition.data(), definition.size());
            text[definition.size()] = '\0';
            *length = static_cast<int32_t>(definition.size());
            // first and the folder are kept, so the next call opens at the same place.
            bxCloseWindow(kBrowser);
            return 0;
        }
    }
}

}  // extern "C"
