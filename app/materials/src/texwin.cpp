// The texture browser (244) and the registration window (243) with the
// library maintenance behind them: the in-use checks, renaming, deletion,
// the reload after an image change and making a texture current.
#include "internal.h"
#include "materials/texwin.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programstack.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/keyin.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwa4/relation.h"
#include "hlwaz/sjis.h"
#include "framearea.h"
#include "hlwaz/status.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "materials/attrsets.h"
#include "materials/glresources.h"
#include "materials/matpage.h"
#include "materials/panels.h"
#include "materials/pickers.h"
#include "materials/teximage.h"
#include "materials/teximagedialog.h"
#include "materials/texlib.h"
#include "materials/texmap.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "shell/config.h"
#include "shell/undo.h"
#include "texscope.h"
#include "view/sessionrec.h"
#include "window/events.h"

namespace kv::materials {
namespace {

constexpr int32_t kBrowser = 244, kRegister = 243, kParams = 246;
constexpr int32_t kSlotWidth = 70, kSlotHeight = 80, kCellWidth = 64, kCellHeight = 76, kInset = 3;
constexpr int32_t kBarWidth = 15, kHeader = 15, kThumbSide = 64;
constexpr int32_t kCellFill = 125, kNameColour = 116;
constexpr int32_t kEvPopupPick = 19;
constexpr int32_t kNameBytes = 24, kShownBytes = 10;
constexpr int32_t kUsers = 20, kClass = 15;
constexpr int32_t kViewWindows = 100;
constexpr int32_t kCellScanWords = 200;
constexpr char kRenameCaption[] = "テクスチャー名称変更";
constexpr char kDeleteCaption[] = "テクスチャー削除";
constexpr char kRegisterCaption[] = "テクスチャー登録";

// The browser's grid is the picker's kind; the registration window's is the picker's own.
using Grid = TexturePickerGrid;

// The last three numbers are set by a press on a cell in BCZBPT and read by popupCommand when the
// pick arrives as a later event. They must therefore outlive the call that set them.
struct State {
    Grid browser;
    int32_t program = 0;  // "BCCOMD", looked up once
    int32_t menu = 0;     // "POPZOK1"
    int32_t texture = 0, row = 0, column = 0;
};
State gS;
Grid& reg() { return *bcTexturePickerGrid(); }
const std::vector<std::string>& files() { return texturePickerFiles(); }
TexWindowsIo gIo;

// Callers rely on two values: 0, at which a window has to be opened, and 1, at which it is shown.
// Anything else counts as open but not shown.
int32_t windowState(int32_t n)
{
    int32_t s = 0;
    bxWindowOpenState(n, &s);
    return s;
}
bool shown(int32_t n) { return windowState(n) == 1; }

// At most max bytes of name, a double-byte character never split.
int32_t cutBytes(const char* name, int32_t length, int32_t max)
{
    return kv::sjis::wholeCharacters(std::string_view(name, static_cast<size_t>(std::max(length, 0))), max);
}

// Trailing blanks are cut so that names can be compared by length and bytes. A texture without a
// name gives an empty string, which bctdelTwin and bcTexIsBackground test for.
std::string texName(int32_t texture)
{
    char b[kNameBytes + 1] = {};
    int32_t n = 0;
    bcTexName(1, texture, b, kNameBytes, &n);
    n = std::clamp(n, 0, kNameBytes);
    while (n > 0 && b[n - 1] == ' ') --n;
    return std::string(b, static_cast<size_t>(n));
}

int32_t topCount()
{
    int32_t n = 0;
    bcTexCountTop(1, &n);
    return std::max(n, 0);
}

std::vector<int32_t> topList()
{
    std::vector<int32_t> ids(static_cast<size_t>(topCount()));
    int32_t got = 0, skip = 0;
    if (!ids.empty()) bcTexListTop(1, ids.data(), static_cast<int32_t>(ids.size()), &got, &skip);
    // The list is cut to the number really delivered, so a count that differs from the listing
    // leaves no zero ids at the end.
    ids.resize(static_cast<size_t>(std::clamp(got, 0, static_cast<int32_t>(ids.size()))));
    return ids;
}

void setScrollBar(int32_t n, int32_t total, int32_t page, int32_t first)
{
    const int32_t record[3] = {total, std::max(page, 1), first};
    bxSetScrollBar(n, 2, 1, record);
}

// Pane 1 over the area (below a header in 243), the grid, and the scroll
// pane while the cells do not hold every entry or the list is scrolled.
bool layOut(int32_t n, int32_t top, int32_t total, Grid& g)
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(n, &x, &y, &w, &h);
    // A window no taller than its header has no room for cells. The caller then fails before
    // opening it.
    if (w <= 0 || h <= top) return false;
    bxDefineWindow(n, x, y, w, h);
    const int32_t height = h - top;
    bxDefinePane(n, 1, 1, 0, top, w, height);
    bxSetPanePalette(n, 1, "NORIXCOL", 8);
    texGridSize(w, height, &g.rows, &g.columns);
    // A list scrolled away from its start keeps the bar even when all entries would fit, as the
    // first ones could not be reached otherwise.
    if (g.first != 0 || g.rows * g.columns < total) {
        g.scroll = 1;
        bxDefinePane(n, 2, 2, w - kBarWidth, top, kBarWidth, height);
        bxDefineControl(n, 2, 1, 0, 0, kBarWidth, height, 11 | 1 << 8, 3);
    } else {
        g.scroll = 0;
        bxDeletePane(n, 2);
    }
    bxDefineField(n, 1, 1, 0, 0, g.columns * kSlotWidth, g.rows * kSlotHeight, g.rows, g.columns, kInset, kInset,
                  kCellWidth, kCellHeight, 3);
    return true;
}

// The scroll pane made or dropped as the entries now need it.
void fitScrollPane(int32_t n, int32_t top, int32_t total, Grid& g)
{
    const int32_t page = g.rows * g.columns;
    if (total > page) {
        if (g.scroll == 0) {
            int32_t x = 0, y = 0, w = 0, h = 0;
            bxWindowRect(n, &x, &y, &w, &h);
            bxDefinePane(n, 2, 2, w - kBarWidth, top, kBarWidth, h - top);
            bxDefineControl(n, 2, 1, 0, 0, kBarWidth, h - top, 11 | 1 << 8, 3);
            // Unlike layOut, which works on definitions before the window opens, this runs on an
            // open window, so the pane's own window has to be created here.
            bxCreatePaneWindow(n, 2);
            g.scroll = 1;
        }
        setScrollBar(n, total, page, g.first);
    } else if (g.scroll == 1 && g.first == 0) {
        // The bar goes only once the list stands at its start again. While first is above 0 the
        // branch below keeps it and just updates its numbers.
        bxscls(n, 2);
        bxDeletePane(n, 2);
        g.scroll = 0;
    } else if (g.scroll == 1) {
        setScrollBar(n, total, page, g.first);
    }
}

// A scroll event applied to the grid's first index.
void scrollGrid(int32_t n, int32_t total, Grid& g)
{
    int32_t sn = 0, sp = 0, sf = 0, code = 0;
    bxScrollEvent(&sn, &sp, &sf, &code);
    const int32_t page = std::max(g.rows * g.columns, 1);
    int32_t record[3] = {total, page, g.first};
    bxApplyScroll(n, 2, 1, code, record);
    // The first index may run up to the last entry, not just to the last full page: with 30
    // entries it lies between 0 and 29. An empty list gives 0.
    g.first = std::clamp(record[2], 0, std::max(total - 1, 0));
    if (std::max(total - page, g.first) < 1) g.scroll = 0;
}

// The list position of a cell, -1 past the entries.
int32_t positionOf(const Grid& g, int32_t row, int32_t column, int32_t total)
{
    if (row < 1 || column < 1 || column > g.columns || row > g.rows) return -1;
    // Rows and columns count from 1, list positions from 0. With first 8 and 4 columns, row 2,
    // column 3 is 8 + 4 + 3 - 1 = 14.
    const int32_t at = g.first + (row - 1) * g.columns + column - 1;
    return at >= 0 && at < total ? at : -1;
}

void message(int32_t number, int32_t value) { gIo.message(number, value); }

// ---- the attribute sets' texture records, kept for undo ----

constexpr int32_t kTexKinds[3] = {82, 83, 84};

// [set, kind, n, n words of the slot] for each texture slot of sets 1 and 2.
std::vector<int32_t> snapshotSets()
{
    std::vector<int32_t> out;
    for (int32_t set : {1, 2})
        for (int32_t kind : kTexKinds) {
            const int64_t* s = attrSlot(set, kind);
            // Room is counted in 8-byte words, while the snapshot holds 4-byte ones, hence the
            // doubling below. A slot with room 4 has 5 words with its header and is kept as 3 + 10
            // numbers.
            const int32_t room = attrSlotRoom(kind) + 1;  // the header too
            if (!s || room <= 1) continue;
            out.push_back(set);
            out.push_back(kind);
            out.push_back(2 * room);
            // An offset is kept rather than a pointer, because the resize may move the vector's
            // storage.
            const size_t at = out.size();
            out.resize(at + static_cast<size_t>(2 * room));
            std::memcpy(out.data() + at, s, static_cast<size_t>(room) * 8);
        }
    return out;
}

void applySnapshot(const int32_t* words, int32_t count)
{
    for (int32_t i = 0; i + 3 <= count;) {
        const int32_t set = words[i], kind = words[i + 1], n = words[i + 2];
        // A negative length or one reaching past the end stops the walk, as the start of the next
        // record could no longer be found. A record whose length merely differs from its slot's is
        // skipped below and the walk goes on.
        if (n < 0 || i + 3 + n > count) return;
        int64_t* s = attrSlot(set, kind);
        if (s && n == 2 * (attrSlotRoom(kind) + 1)) {
            std::memcpy(s, words + i + 3, static_cast<size_t>(n) * 4);
            // The change marks are numbered 70 below the kinds, so kinds 82, 83 and 84 mark 12, 13
            // and 14.
            bcAttrMarkChanged(kind - 70);
        }
        i += 3 + n;
    }
}

// Undo and redo swap the sets' texture records with those kept.
int32_t swapSetsHook(const int32_t* words, int32_t count)
{
    if (!words || count < 3) return 1;
    // The present state must be taken before the kept one overwrites it. It is then registered
    // with this same hook, so each undo leaves behind what the redo needs, and the other way
    // round.
    const std::vector<int32_t> now = snapshotSets();
    applySnapshot(words, count);
    undo_add_restore_callback(swapSetsHook, nullptr, now.data(), static_cast<int32_t>(now.size()));
    return 0;
}

bool setNames(int32_t set, int32_t texture)
{
    const int64_t* s = attrSlot(set, 82);
    if (!s) return false;
    int32_t h[2] = {}, id[2] = {};
    std::memcpy(h, s, sizeof h);
    std::memcpy(id, s + 1, sizeof id);
    // The second half of the header is the slot's count, negative while the slot is switched off.
    // Testing for non-zero means that a set whose texture is off but still named is found too, and
    // is cleared at deletion.
    return h[1] != 0 && id[0] == texture;
}

// The set's texture, texture coordinates and parameters off, its id 0.
void clearSetTexture(int32_t set)
{
    for (int32_t kind : kTexKinds) {
        int64_t* s = attrSlot(set, kind);
        if (!s) continue;
        int32_t h[2] = {};
        std::memcpy(h, s, sizeof h);
        // The sign alone switches the slot off and the count survives in it: 5 becomes -5. A count
        // already negative is left, since turning it again would switch the slot on.
        if (h[1] > 0) h[1] = -h[1];
        std::memcpy(s, h, sizeof h);
        // Only the texture slot loses its id. The contents of the other two stay in place behind
        // their negative counts.
        if (kind == 82) s[1] = 0;
        bcAttrMarkChanged(kind - 70);
    }
}

int32_t currentSet() { return bcPanelMode() == 2 ? 2 : 1; }

// The id stays stored while the attribute is off, so it counts as current only when 82 is on.
// Otherwise the result is 0, which equals no valid texture.
int32_t currentTexture()
{
    int32_t id = 0;
    bcGetTextureId(&id);
    return bcAttrIsOn(82) ? id : 0;
}

// ---- the browser's popup ----

void openPopup(int32_t texture)
{
    // The menu number is looked up once and kept. After a failed search it is still 0, so the next
    // right press tries again.
    if (gS.menu == 0) bnFindCommand("POPZOK1", 7, &gS.menu);
    if (gS.menu == 0) return;
    // A source of tiles keeps its image: its tiles would no longer match it.
    const std::vector<int32_t> users = related(texture, kUsers);
    const bool source = !users.empty() && bcIsTexRecord(users.front()) != 0;
    int32_t ids[4] = {}, n = 0, more = 0;
    const char* item = "画像";
    bnFindItemsByName(gS.menu, item, static_cast<int32_t>(std::strlen(item)), ids, 4, &n, &more);
    // The items are set both ways at each opening, because the menu keeps the state left by the
    // texture it was last opened for.
    for (int32_t i = 0; i < n; ++i) bnSetItemDisabled(gS.menu, ids[i], source ? 1 : 0);
    gIo.popup(gS.menu);
}

// Command 4: the texture's image through the edit dialog and back.
int32_t editImage(int32_t mode, int32_t texture, int32_t* buffer, int32_t capacity, int32_t* count)
{
    int32_t words = 0;
    bcTexImageSizeTurned(1, texture, &words);
    if (words < 2) return 1;
    std::vector<double> image;
    try {
        // One word more than the reported size is allocated, and the dialog is told of this full
        // capacity as it edits the image in place.
        image.assign(static_cast<size_t>(words) + 1, 0.0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    int32_t got = 0;
    if (bcGetTexImage(1, texture, image.data(), static_cast<int32_t>(image.size()), &got) != 0 || got < 2) return 1;
    int32_t result = 0;
    if (bcEditTexImage(image.data(), static_cast<int32_t>(image.size()), &result) != 0 || result <= 0) return 1;
    // When no undo step can be begun the edit still goes on, only without undo. Every later undo
    // call therefore depends on step.
    const bool step = undo_begin(kRegisterCaption) == 0;
    if (bcPutTexImage(1, texture, image.data(), result) != 0) {
        if (step) undo_abort();
        return 1;
    }
    // The image and the tiles cut from it are marked as changed before the browser is redrawn, so
    // that the thumbnails are not drawn ahead of that.
    bcrtdl(texture);
    if (step) undo_add_restore_callback(bcTexBrowserUndoHook, nullptr, nullptr, 0);
    BCZBDP();
    // A texture that is not the current one changes nothing in the attribute sets, so there is
    // nothing to hand out and the edit ends here. The caller does not use this result.
    if (currentTexture() != texture) {
        if (step) undo_end(kRegisterCaption);
        return 1;
    }
    bcShowTexture(texture);
    if (step) undo_end(kRegisterCaption);
    if (mode == 1) {
        *count = texture;
    } else if (bcMaterialDeferred() != 0) {
        *count = 0;
    } else {
        // Capacity and count are in units of two int32 words. The fill record takes 3 of them,
        // which is why the hand-out starts at buffer + 6 with capacity - 3; a hand-out of 5 units
        // gives a count of 8.
        bcTextureFillOn(1, buffer);
        int32_t rest = 0;
        bcHandOutChanges(buffer + 6, capacity - 3, &rest);
        *count = 3 + rest;
    }
    return 0;
}

int32_t popupCommand(int32_t mode, int32_t* buffer, int32_t capacity, int32_t* count)
{
    int32_t command = 0;
    // The pick was the browser's whatever it names: no other window takes it.
    if (gIo.command(&command) != 0) return 0;
    // The texture is the one under the right press that opened the popup, not the current one.
    // With none remembered the pick is taken without effect.
    const int32_t texture = gS.texture;
    if (texture <= 0) return 0;
    switch (command) {
    case 2: {
        const std::string old = texName(texture);
        char typed[kNameBytes + 8] = {};
        int32_t length = 0;
        // The waiting command's guidance comes back after the name.
        const bool pushed = azmGuidePush() == 0;
        azmGuideSetShow(4000);
        const int32_t entered =
            gIo.keyIn(gS.row, gS.column, old.data(), static_cast<int32_t>(old.size()), typed, kNameBytes, &length);
        if (pushed) azmGuidePop();
        else azmGuideClear();
        azmGuideRefresh();
        // Cancelled or empty input leaves the name alone. The result is not needed here, since
        // texRenameCommand shows its own message when the name is taken.
        if (entered == 0 && length > 0) texRenameCommand(texture, typed, length);
        return 0;
    }
    case 3: texDeleteCommand(texture); return 0;
    case 4: editImage(mode, texture, buffer, capacity, count); return 0;
    default: return 0;
    }
}

// ---- the registration window ----

void drawRegister()
{
    if (!shown(kRegister)) return;
    fitScrollPane(kRegister, kHeader, static_cast<int32_t>(files().size()), reg());
    BCZADP();
}

int32_t registerFile(const std::string& path, int32_t* buffer, int32_t capacity, int32_t* count)
{
    // The array holds exactly kNameBytes, so a name of full length has no NUL behind it. The
    // length has to go along wherever the name does.
    char name[kNameBytes] = {};
    const int32_t length = bcTexNameFromPath(path.c_str(), name);
    if (length <= 0) {
        message(3001, 0);
        return 0;
    }
    int32_t existing = 0;
    bcFindTexName(1, name, length, &existing);
    if (existing != 0) {
        message(13001, 0);
        return 0;
    }
    int32_t id = 0;
    // Cleared first, so that a non-zero value after a failure comes from this registration and not
    // from an earlier call. The choice of message below depends on it.
    azerr = 0;
    if (BCZAPTTwin(path.c_str(), &id) != 0 || id <= 0) {
        // Too large an image has said so; any other failure is the file's.
        if (azerr != 0) message(3001, 0);
        return 1;
    }
    bcShowTexture(id);
    if (bcMaterialDeferred() != 0) {
        *count = 0;
        return 0;
    }
    bcTextureFillOn(1, buffer);
    int32_t rest = 0;
    bcHandOutChanges(buffer + 6, capacity - 3, &rest);
    *count = 3 + rest;
    return 0;
}

// ---- defaults of the io ----

void defaultCell(int32_t* n, int32_t* p, int32_t* f, int32_t* row, int32_t* column)
{
    bxEventCell(n, p, f, row, column);
}
int32_t defaultKeyIn(int32_t row, int32_t column, const char* initial, int32_t initialLength, char* buffer,
                     int32_t capacity, int32_t* length)
{
    int32_t n = 0, code = 0;
    return bxKeyInCell(kBrowser, 1, 1, row, column, initial, initialLength, buffer, capacity, length, &n, &code);
}
void defaultPopup(int32_t menu) { bnPopupMenu(menu, kBrowser); }
int32_t defaultCommand(int32_t* command)
{
    // The item's text runs through the menu program, which hands the words
    // it does not know down to the program pushed here.
    bnPopupItemAtCursor();
    BNACMD();
    bnRefreshCycle();
    int32_t count = 0, kinds[50] = {};
    void* addresses[50] = {};
    // The numbers and addresses that come with the command are dropped, as popupCommand needs only
    // the command itself. Any failure to get one becomes 1, which ends the pick without action.
    return nextCommand(command, &count, addresses, kinds) == 0 ? 0 : 1;
}
void defaultMessage(int32_t number, int32_t value) { azmShowError("BCZBPT", number, value); }

}  // namespace

// Only entries still unset get their default, so replacements put in beforehand stay. The
// functions that handle events or show messages call this first, because an unset entry cannot be
// called.
TexWindowsIo& texWindowsIo()
{
    if (!gIo.cell) gIo.cell = defaultCell;
    if (!gIo.keyIn) gIo.keyIn = defaultKeyIn;
    if (!gIo.popup) gIo.popup = defaultPopup;
    if (!gIo.command) gIo.command = defaultCommand;
    if (!gIo.message) gIo.message = defaultMessage;
    return gIo;
}

// The remembered program, menu and pressed cell are dropped with both grids, so the next use looks
// the numbers up again. Replaced io entries go back to the defaults.
void resetTexWindows()
{
    gS = State{};
    resetPicker();
    gIo = TexWindowsIo{};
    texWindowsIo();
}

// A partial slot counts as a further column when more than 20 pixels of it show, and as a further
// row from 11 pixels on. So 300 x 200 gives 4 columns (20 left over) and 3 rows (40 left over),
// while a width of 301 gives 5 columns.
void texGridSize(int32_t width, int32_t height, int32_t* rows, int32_t* columns)
{
    *columns = std::max(width, 0) / kSlotWidth + (std::max(width, 0) % kSlotWidth > 20 ? 1 : 0);
    *rows = std::max(height, 0) / kSlotHeight + (std::max(height, 0) % kSlotHeight > 10 ? 1 : 0);
}

void texBrowserGrid(int32_t* rows, int32_t* columns, int32_t* scroll, int32_t* first)
{
    *rows = gS.browser.rows, *columns = gS.browser.columns, *scroll = gS.browser.scroll, *first = gS.browser.first;
}
// Only the lower end is limited here. An index past the entries shows empty cells, because
// positionOf then gives -1.
void setTexBrowserFirst(int32_t first) { gS.browser.first = std::max(first, 0); }

void texRegisterGrid(int32_t* rows, int32_t* columns, int32_t* scroll, int32_t* first)
{
    *rows = reg().rows, *columns = reg().columns, *scroll = reg().scroll, *first = reg().first;
}
const std::vector<std::string>& texRegisterFiles() { return files(); }

// Returns 0 when renamed, 1 when there is nothing to do, 2 when another texture has the name and 3
// when the library refuses.
int32_t texRenameCommand(int32_t texture, const char* name, int32_t length)
{
    texWindowsIo();
    if (!name || length <= 0 || texture <= 0) return 1;
    // The cut comes before the trimming, as it can leave a blank at the new end. A name of blanks
    // only ends up empty and is refused.
    length = cutBytes(name, length, kNameBytes);
    while (length > 0 && name[length - 1] == ' ') --length;
    if (length <= 0) return 1;
    const std::string old = texName(texture);
    // An unchanged name must leave before the search below, which would find this very texture and
    // report its name as taken.
    if (old.size() == static_cast<size_t>(length) && old.compare(0, old.size(), name, old.size()) == 0) return 1;
    int32_t other = 0;
    // Finding nothing is the wanted outcome here, so the status the search may set is put back.
    const int32_t saved = azerr;
    bcFindTexName(1, name, length, &other);
    azerr = saved;
    if (other != 0) {
        message(13002, 0);
        return 2;
    }
    const bool step = undo_begin(kRenameCaption) == 0;
    if (bcRenameTex(1, texture, name, length) != 0) {
        if (step) undo_abort();
        return 3;
    }
    if (step) undo_add_restore_callback(bcTexBrowserUndoHook, nullptr, nullptr, 0);
    if (step) undo_end(kRenameCaption);
    // The parameter panel's thumbnail carries the name below the image, so it is redrawn along
    // with the browser.
    if (currentTexture() == texture && shown(kParams)) bcDrawTexThumb(kParams, 1, 1, 1, 1, texture);
    BCZBDP();
    return 0;
}

// Returns 0 when deleted, 1 when the texture is in use and 3 when it is invalid or the library
// refuses. The attribute sets are cleared before the library is touched and put back if that
// fails.
int32_t texDeleteCommand(int32_t texture)
{
    texWindowsIo();
    if (texture <= 0) return 3;
    if (bcTexIsLinked(texture) != 0 || BCTDCKL(texture) != 0 || bcTexIsBackground(texture) != 0) {
        message(13006, 0);
        return 1;
    }
    const std::vector<int32_t> before = snapshotSets();
    const bool step = undo_begin(kDeleteCaption) == 0;
    // Kept first, so that undo puts the sets back after the library.
    if (step) undo_add_restore_callback(swapSetsHook, nullptr, before.data(), static_cast<int32_t>(before.size()));
    const int32_t current = currentSet();
    // The current set comes last, so that the redraw of the colours finds both sets already
    // cleared.
    for (int32_t set : {current == 1 ? 2 : 1, current})
        if (setNames(set, texture)) {
            clearSetTexture(set);
            if (set == current) {
                if (shown(kParams)) bxFillCell(kParams, 1, 1, 1, 1, kCellFill);
                setMaterialFileChoice(-1);
                bcDrawMaterialColours();
            }
        }
    if (bctdelTwin(1, texture) != 0) {
        if (step) undo_abort();
        // The sets are put back by hand from the snapshot, which also covers the case where no
        // undo step was open.
        applySnapshot(before.data(), static_cast<int32_t>(before.size()));
        bcDrawMaterialColours();
        return 3;
    }
    if (step) undo_add_restore_callback(bcTexBrowserUndoHook, nullptr, nullptr, 0);
    if (step) undo_end(kDeleteCaption);
    BCZBDP();
    return 0;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bcOpenTexBrowser(void)
{
    texWindowsIo();
    if (!shown(kBrowser)) {
        // The texture database has to be selected before topCount reads it for the layout, which
        // decides on the scroll pane by the number of entries.
        if (bcSelectTexDb() != 0) return kv::fail(1);
        if (!layOut(kBrowser, 0, topCount(), gS.browser)) return kv::fail(1);
        if (windowState(kBrowser) == 0 && bxOpenWindow(kBrowser) != 0) return kv::fail(1);
    }
    const int32_t r = BCZBDP();
    bcSyncToolbars();
    return r;
}

int32_t BCZBDP(void)
{
    // A browser that is not open is no failure. Renaming, deletion and the undo hook can thus call
    // this without asking first.
    if (!shown(kBrowser) && windowState(kBrowser) == 0) return 0;
    const std::vector<int32_t> ids = topList();
    const auto total = static_cast<int32_t>(ids.size());
    fitScrollPane(kBrowser, 0, total, gS.browser);
    for (int32_t row = 1; row <= gS.browser.rows; ++row)
        for (int32_t column = 1; column <= gS.browser.columns; ++column) {
            const int32_t at = positionOf(gS.browser, row, column, total);
            if (at < 0) {
                // Cells past the last entry are filled, or the thumbnail of a deleted texture
                // would stay visible there.
                bxFillCell(kBrowser, 1, 1, row, column, kCellFill);
                continue;
            }
            // One image that cannot be drawn must not stop the others or leave its error behind as
            // the browser's.
            const int32_t saved = azerr;
            bcDrawTexThumb(kBrowser, 1, 1, row, column, ids[static_cast<size_t>(at)]);
            azerr = saved;
        }
    if (bxhdsp(kBrowser) != 0) return kv::fail(1);
    return 0;
}

int32_t bcTexBrowserUndoHook(const int32_t*, int32_t)
{
    // The hook registers itself again while it runs, so that the opposite step, redo after undo,
    // redraws the browser as well.
    undo_add_restore_callback(bcTexBrowserUndoHook, nullptr, nullptr, 0);
    BCZBDP();
    return 0;
}

void bcTexBrowserRefresh(void)
{
    if (shown(54)) bcDrawMaterialColours();
    if (shown(kParams)) {
        const int32_t t = currentTexture();
        if (t > 0) bcDrawTexThumb(kParams, 1, 1, 1, 1, t);
        else bxFillCell(kParams, 1, 1, 1, 1, kCellFill);
    }
    BCZBDP();
}

// Returns 0 for an event that was the browser's and 1 for one left to others. In mode 1 count
// carries the chosen texture's id; otherwise it is the size of what was put in the buffer, 0 for
// nothing.
int32_t BCZBPT(int32_t mode, int32_t*, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    texWindowsIo();
    *count = 0;
    if (gS.program == 0) findProgram("BCCOMD", &gS.program);
    const bool pushed = gS.program != 0 && pushProgram(gS.program) == 0;
    // A number that can no longer be pushed is forgotten, so the next event searches for the
    // program anew.
    if (gS.program != 0 && !pushed) gS.program = 0;
    // The destructor takes the program off again on every return below, but only if the push
    // succeeded; otherwise it would remove somebody else's.
    struct Pull {
        bool on;
        ~Pull()
        {
            if (on) pullProgram();
        }
    } pull{pushed};
    const int32_t e = *event;
    if (e == kEvClose) {
        bcCloseTexBrowser();
        // The parameter panel's list button reads the way back.
        bcDrawTexParamPanel();
        return 0;
    }
    if (e == kEvResized) {
        takeFrameArea(kBrowser);
        // The area is read while the window still exists and defined again after closing, so that
        // bcOpenTexBrowser lays out the grid for the new size.
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(kBrowser, &x, &y, &w, &h);
        bxCloseWindow(kBrowser);
        bxDefineWindow(kBrowser, x, y, w, h);
        bcOpenTexBrowser();
        return 0;
    }
    if (e == kEvScroll) {
        scrollGrid(kBrowser, topCount(), gS.browser);
        BCZBDP();
        return 0;
    }
    if (e == kEvPopupPick) return popupCommand(mode, buffer, capacity, count);
    if (e != kEvLeftDown && e != kEvRightDown) return 1;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    gIo.cell(&n, &p, &f, &row, &column);
    if (n != kBrowser || p != 1 || f != 1) return 1;
    const std::vector<int32_t> ids = topList();
    const int32_t at = positionOf(gS.browser, row, column, static_cast<int32_t>(ids.size()));
    if (at < 0) return 1;
    const int32_t texture = ids[static_cast<size_t>(at)];
    // Kept for the popup's pick, which comes as an event of its own and no longer tells the cell.
    gS.texture = texture, gS.row = row, gS.column = column;
    if (e == kEvRightDown) {
        // Taken: the press is the popup's, no cancel of a waiting command.
        openPopup(texture);
        return 0;
    }
    if (mode == 1) {
        *count = texture;
        return 0;
    }
    bcShowTexture(texture);
    if (bcMaterialDeferred() != 0) return 0;
    // The fill record goes out with the hand-out behind it.
    bcTextureFillOn(1, buffer);
    int32_t rest = 0;
    bcHandOutChanges(buffer + 6, capacity - 3, &rest);
    *count = 3 + rest;
    return 0;
}

int32_t bcOpenTexRegister(void)
{
    texWindowsIo();
    BCZAIN(0);
    if (!shown(kRegister)) {
        if (!layOut(kRegister, kHeader, static_cast<int32_t>(files().size()), reg())) return kv::fail(1);
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(kRegister, &x, &y, &w, &h);
        // The header strip fills the 15 pixels that layOut left free above the cells. Its single
        // field is pane 3, by which BCZAPT recognises a press on the folder line.
        bxDefinePane(kRegister, 3, 1, 0, 0, w, kHeader);
        bxSetPanePalette(kRegister, 3, "NORIXCOL", 8);
        bxDefineField(kRegister, 3, 1, 0, 0, w, kHeader, 1, 1, 0, 0, w, kHeader, 3);
        if (windowState(kRegister) == 0 && bxOpenWindow(kRegister) != 0) return kv::fail(1);
        if (bxhdsp(kRegister) != 0) return kv::fail(1);
    }
    drawRegister();
    bcSyncToolbars();
    return 0;
}

int32_t BCZAPT(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    texWindowsIo();
    *count = 0;
    const int32_t e = *event;
    if (e == kEvClose) {
        bcCloseTexRegister();
        return 0;
    }
    if (e == kEvResized) {
        takeFrameArea(kRegister);
        int32_t x = 0, y = 0, w = 0, h = 0;
        bxWindowRect(kRegister, &x, &y, &w, &h);
        bxCloseWindow(kRegister);
        bxDefineWindow(kRegister, x, y, w, h);
        bcOpenTexRegister();
        return 0;
    }
    if (e == kEvScroll) {
        scrollGrid(kRegister, static_cast<int32_t>(files().size()), reg());
        drawRegister();
        return 0;
    }
    // A double click registers just like a single one. If the first click has already registered
    // the file, the second finds the name taken and gets the message from registerFile.
    if (e != kEvLeftDown && e != kEvLeftDouble) return 1;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    gIo.cell(&n, &p, &f, &row, &column);
    if (n != kRegister) return 1;
    if (p == 3) {
        // The folder line: a picture of another folder chosen.
        if (BCZAIN(1) == 0) {
            // Another folder may hold another number of files, so the window is closed and opened
            // again to work out grid and scroll pane afresh.
            bcCloseTexRegister();
            bcOpenTexRegister();
        }
        return 0;
    }
    if (p != 1 || f != 1) return 1;
    const int32_t at = positionOf(reg(), row, column, static_cast<int32_t>(files().size()));
    if (at < 0) return 1;
    (void)window;
    return registerFile(files()[static_cast<size_t>(at)], buffer, capacity, count);
}

int32_t bcTexIsLinked(int32_t texture)
{
    if (texture <= 0 || bcSelectTexDb() != 0) return 0;
    TexScope scope(bcTexDatabase());
    // The number of entries is asked before the first is read. A record without a class cannot be
    // compared with its users and counts as not linked.
    const int32_t cls = m_a4sfn(texture, kClass) > 0 ? m_a4sf1(texture, kClass) : 0;
    if (cls <= 0) return 0;
    for (int32_t r : related(texture, kUsers)) {
        const int32_t owner = m_a4sfn(r, kClass) > 0 ? m_a4sf1(r, kClass) : 0;
        // A user of another class is a link at once. One of the texture's own class counts only if
        // it has users itself, so an unused one does not block the deletion.
        if (owner != cls) return 1;
        if (m_a4sfn(r, kUsers) > 0) return 1;
    }
    return 0;
}

int32_t BCTDCKL(int32_t texture)
{
    if (texture <= 0) return 0;
    std::vector<int32_t> words(kCellScanWords);
    for (int32_t kind = 1; kind <= 3; ++kind)
        for (int32_t l = 1;; ++l) {
            // Layers and groups are numbered from 1 without a known end; the first id of 0 ends
            // each loop. Every pair of layer and group may have a cell, and pairs without one are
            // passed over.
            const int32_t layer = b0GetLayerId(kind, l);
            if (layer == 0) break;
            for (int32_t g = 1;; ++g) {
                const int32_t group = b0GetGroupId(kind, g);
                if (group == 0) break;
                int32_t cell = 0;
                b0FindCell(kind, layer, group, &cell);
                if (cell <= 0) continue;
                int32_t n = 0;
                if (b0GetItemData(cell, words.data(), kCellScanWords, &n) != 0) continue;
                n = std::clamp(n, 0, kCellScanWords);
                for (int32_t i = 0; i + 2 < n;) {
                    const int32_t code = words[static_cast<size_t>(i)];
                    const int32_t c = words[static_cast<size_t>(i) + 1];
                    if (code == 82 && words[static_cast<size_t>(i) + 2] == texture) return 1;
                    // An entry is a code, a count and twice that many words, so a count of 3 or -3
                    // moves on by 8. The sign is ignored, which finds switched-off textures too.
                    // Doubling in 64 bits cannot overflow, and a step longer than the data ends
                    // the cell.
                    const int64_t step = 2 * int64_t{c < 0 ? -c : c} + 2;
                    if (step <= 0 || step > n) break;
                    i += static_cast<int32_t>(step);
                }
            }
        }
    return 0;
}

int32_t bcTexIsBackground(int32_t texture)
{
    if (texture <= 0) return 0;
    const std::string name = texName(texture);
    if (name.empty()) return 0;
    for (int32_t n = 1; n <= kViewWindows; ++n) {
        char b[261] = {};
        int32_t kind = 0, length = 0;
        // All window numbers are tried whether in use or not, so the status of a failed query is
        // put back each time.
        const int32_t saved = azerr;
        const int32_t r = awGetBackImage(n, &kind, b, 260, &length);
        azerr = saved;
        if (r != 0 || kind != 2) continue;
        length = std::clamp(length, 0, 260);
        while (length > 0 && b[length - 1] == ' ') --length;
        // Both names are without trailing blanks and compared over their full length, so a name
        // that is only the beginning of another does not match.
        if (name.compare(0, std::string::npos, b, static_cast<size_t>(length)) == 0) return 1;
    }
    return 0;
}

int32_t bctdelTwin(int32_t level, int32_t texture)
{
    if (level != 1 || texture <= 0) return kv::fail(1);
    const std::string name = texName(texture);
    if (name.empty()) return kv::fail(1);
    // The library deletes by name, so the id is turned into its name first. Whatever goes wrong is
    // reported as the single status 1.
    if (bctdel(name.data(), static_cast<int32_t>(name.size()), 1) != 0) return kv::fail(1);
    return 0;
}

void bcrtdl(int32_t texture)
{
    if (texture <= 0) return;
    bcTexImageChanged(texture);
    bcTexListRequest(texture);
    if (bcSelectTexDb() != 0) return;
    // The tiles are gathered inside the scope and handled after it has closed, so the previous
    // database is current again before they are marked and requested.
    std::vector<int32_t> tiles;
    {
        TexScope scope(bcTexDatabase());
        for (int32_t r : related(texture, kUsers))
            if (bcIsTexRecord(r) != 0) tiles.push_back(r);
    }
    // Tiles take their pixels from this image.
    for (int32_t t : tiles) {
        bcTexImageChanged(t);
        bcTexListRequest(t);
    }
    markTextureAlpha(texture);
}

void bcShowTexture(int32_t texture)
{
    if (texture <= 0) return;
    if (shown(kParams)) bcDrawTexThumb(kParams, 1, 1, 1, 1, texture);
    bcSetTextureId(texture);
    for (int32_t k : kTexKinds) bcAttrSwitch(k, 1);
    int32_t mode = 0, axis = 0;
    double frame[12] = {}, sx = 0, sy = 0;
    // The present setting is read first so that mode, axis and frame go back unchanged; only the
    // two sizes are replaced.
    bcGetTexCoords(&mode, &axis, frame, &sx, &sy);
    int32_t w = 0, h = 0;
    const int32_t saved = azerr;
    if (bcTexImagePixelSize(texture, &w, &h) == 0 && w > 0 && h > 0) {
        // The size follows the pixels at 5000 per 6400, so an image of 512 x 256 gets 400 x 200.
        // If the pixel size cannot be read, the former sizes stay.
        sx = 5000.0 * w / 6400.0;
        sy = 5000.0 * h / 6400.0;
    }
    azerr = saved;
    bcSetTexCoords(mode, axis, frame, sx, sy);
    setMaterialFileChoice(-1);
    bcDrawMaterialColours();
    // The preview and the new sizes (greyed while fitting) in the panel.
    bcDrawTexParamPanel();
}

}  // extern "C"
