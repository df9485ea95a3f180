// The memo commands: a text or a linked file placed in the drawing as a
// memo element of its own (layer "メモ", 2D "STメモ") whose figure is the
// anchor and one display box naming the attribute record that holds the
// content; each memo one undo step.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/display.h"
#include "attributes/editors.h"
#include "attributes/items.h"
#include "attributes/links.h"
#include "attributes/memos.h"
#include "attributes/values.h"
#include "state.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "edit/redraw.h"
#include "edit/refmaint.h"
#include "edit/register.h"
#include "figset/settings.h"
#include "forms/events.h"
#include "forms/figurehooks.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "kvui/controls.h"
#include "kvui/window.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/dialogs.h"
#include "shell/undo.h"
#include "view/dispoverlay.h"
#include "view/table.h"
#include "window/events.h"
#include "window/tables.h"

namespace {

using kv::db::EC;
using kv::db::makeHeader;

// The toolkit number of the text window; events are told apart by comparing their source with it.
constexpr int32_t kTextWindow = 8;
constexpr int32_t kTextBytes = 79760;
constexpr int32_t kSheetKind = 1, kModelKind = 3;
constexpr int32_t kEventEnd = 999;
// The guidance of the memo tools: the text typed, the place picked, the file chosen.
constexpr int32_t kGuideText = 3505, kGuidePlace = 3506, kGuideFile = 3507;
// A point typed in the key-in table.
constexpr int32_t kKeyinPoint = 31;
// Room for a link picture: 488 words in 2D, 481 in 3D.
constexpr int32_t kPictureWords = 488;

// What figureOf and make need to know of one memo. bitmap selects the form of the box, and value
// is the content stored in the attribute record under item.
struct Memo {
    int32_t d = 3;  // 2 in 2D drawing mode
    int32_t item = 0;
    bool bitmap = false;
    float width = 100, height = 100;
    std::string value;
};

int32_t dimension() { return bcGetFigMode() == 2 ? 2 : 3; }

// Lays out the group header, the anchor with its d coordinates and one box. The group header is
// written last because arMemoBox returns the box's length: in 2D a box of b words starts at index
// 4 and gives a count of 3 + b. The preview passes record 0.
std::vector<double> figureOf(const Memo& m, const double* anchor, int32_t record)
{
    // Added to both codes to get their 2D form.
    const int32_t t = m.d == 2 ? 10000 : 0;
    std::vector<double> s(size_t(3 + m.d + 24));
    s[1] = makeHeader(EC::Point + t, m.d);
    std::copy(anchor, anchor + m.d, s.begin() + 2);
    const int32_t box = arMemoBox(m.d, m.bitmap ? 1 : 0, m.width, m.height, record, m.item, s.data() + 2 + m.d);
    s.resize(size_t(2 + m.d + box));
    s[0] = makeHeader(EC::ScreenUnion + t, int32_t(s.size()) - 1);
    return s;
}

// The memo item of the id, made on first use; another type is refused.
int32_t ensureItem(int32_t id)
{
    const auto it = std::find_if(kv::attributes::arMemoItems.begin(), kv::attributes::arMemoItems.end(),
                                 [&](const kv::attributes::arBuiltinItem& b) { return b.id == id; });
    if (it == kv::attributes::arMemoItems.end()) return kv::fail(2);
    char name[64];
    int32_t length = 0, type = 0;
    const int32_t saved = azerr;
    arItemName(id, name, int32_t(sizeof name), &length, &type);
    // A length of 0 means the item does not exist yet. It is made with its built-in name and type,
    // and must come back under the requested id, because memos store that id.
    if (length == 0) {
        int32_t made = id;
        if (artpvl(it->name.data(), int32_t(it->name.size()), it->type, &made) != 0 || made != id) {
            azerr = saved;
            return kv::fail(2);
        }
        type = it->type;
    }
    azerr = saved;
    return type == it->type ? 0 : kv::fail(2);
}

// Makes the memo at the anchor inside one undo step.
int32_t make(const Memo& m, const double* anchor, const char* caption, int32_t* element)
{
    *element = 0;
    // From here on the step is closed by undo_end_plain on success or by undo_abort on failure, so
    // a memo is made completely or not at all. Codes 2 to 6 tell which stage failed.
    undo_begin(caption);
    auto fail = [](int32_t code) {
        undo_abort();
        return kv::fail(code);
    };
    if (ensureItem(m.item) != 0) return fail(2);
    // 2D memos belong to the sheets, whose layer names begin "ST".
    const int32_t kind = m.d == 2 ? kSheetKind : kModelKind;
    int32_t group = 0, layer = 0, cell = 0;
    b0GetCurGroupId(kind, &group);
    if (group == 0) group = b0GetGroupId(kind, 1);  // no current sheet yet: the first
    const char* name = m.d == 2 ? "STメモ" : "メモ";
    const int32_t saved = azerr;
    const int32_t l = b0NewLayer(kind, 0, name, -1, &layer);
    // Statuses 0 and 10 both let the work go on. Without a layer or a group, c becomes 1 and the
    // next test fails.
    const int32_t c = (l == 0 || l == 10) && layer > 0 && group > 0 ? b0FindOrNewCell(kind, 0, layer, group, &cell) : 1;
    azerr = saved;
    if ((c != 0 && c != 10) || cell <= 0) return fail(3);
    int32_t made = 0, record = 0;
    // The order is fixed by what each step needs: the element before its record, the record before
    // its value and the box that names it, the figure before its relation, and that before the
    // element is announced.
    if (arMemoNewElement(0, cell, &made) != 0 || made <= 0) return fail(4);
    if (arGetOrMakeAttrRecord(made, &record) != 0 || record <= 0) return fail(4);
    if (b0CellSetOp(record, m.item, 1, m.value.data(), int32_t(m.value.size())) != 0) return fail(4);
    std::vector<double> s = figureOf(m, anchor, record);
    int32_t figure = 0, position = 0;
    if (a7WriteFigure(&figure, s.data(), int32_t(s.size()), &position) != 0 || figure <= 0) return fail(5);
    m_a4l(made, 5, figure, 0);
    int32_t announced = 0;
    b0hcre0(&made, 1, &announced);
    azerr = saved;
    if (announced != 0) return fail(6);
    b0LayerCellsRefresh();
    undo_end_plain();
    *element = made;
    return 0;
}

// Views arrive as negative sources, so window 3 is reported as -3. Sources of 0 or more are no
// view.
bool isView(int32_t source)
{
    if (source >= 0) return false;
    int32_t kind = 0;
    awGetWinKind(-source, &kind);
    return kind > 0;
}

// Waits for the memo's place: 0 placed; 1 back to the content (events 3
// and 9); 2 ended; else the failure code.
int32_t place(Memo& m, const char* caption)
{
    azmGuideSet(kGuidePlace);
    int32_t overlay = 0;
    double anchor[3] = {};
    const double none[3] = {};
    // The exits go through here so that neither the preview nor the guidance stays on the screen.
    auto done = [&](int32_t r) {
        if (overlay) aoOverlayErase(overlay);
        azmGuideClear();
        return r;
    };
    for (;;) {
        int32_t source = 0, code = 0;
        double point[3] = {};
        // A failed pick is tried again, except when it brings the end event, which has to get
        // through.
        if (aqPointSnap(&source, &code, point) != 0 && code != kEventEnd) continue;
        if (code == kEventEnd) return done(2);
        if (code == kEvRightDown || code == kEvRightDouble) return done(1);
        if (code == kEvKey) continue;
        if (!isView(source)) {
            // Moving the mouse across something that is no view is harmless; another event there
            // ends the placing.
            if (code == kEvMouseMove) continue;
            return done(2);
        }
        if (code != kEvLeftDown && code != kEvMouseMove && code != kKeyinPoint) continue;
        std::copy(point, point + 3, anchor);
        if (code == kEvLeftDown) {
            int32_t element = 0;
            // The preview goes before the memo is drawn, and overlay is set to 0 so that done does
            // not erase it a second time.
            if (overlay) aoOverlayErase(overlay), overlay = 0;
            const int32_t r = make(m, anchor, caption, &element);
            return done(r == 0 ? 0 : azerr);
        }
        // A mouse move or a typed point just shifts the preview. It is built with record 0, as the
        // attribute record doesn't exist until make runs.
        const std::vector<double> s = figureOf(m, anchor, 0);
        if (overlay) aoOverlayErase(overlay), overlay = 0;
        aoOverlayAdd(s.data(), int32_t(s.size()), &overlay);
        (void)none;
    }
}

// May be null, which arMemoFile tests before it looks the picture up.
const char* pictureOf(int32_t item)
{
    int32_t type = 0;
    arItemTypeGet(item, &type);
    return arLinkKind(type);
}

}  // namespace

// Runs the text window until something closes it. 0 means a button of the window was pressed, 1
// cancelled or ended, 5 an event in another window, passed on in window and event, and -1 a failed
// pick. If the window can't be opened, 1 comes back with window and event unset.
int32_t kv::attributes::textEditWindow(const char* title, int32_t* window, int32_t* event, double* point, int32_t* keys,
                                       int32_t capacity, int32_t* count, char* text, int32_t textCapacity,
                                       int32_t* length, bool readOnly)
{
    if (arTextWindowOpen() != 0) return 1;
    // One byte of the capacity is held back, and the edit gets at most 65535: a capacity of 79760
    // gives a limit of 65535.
    const int32_t limit = std::min(std::max(textCapacity - 1, 0), 65535);
    const int32_t shown = std::clamp(*length, 0, limit);
    Hwnd edit = nullptr;
    bxControlHandle(kTextWindow, 1, 1, &edit);
    // The whole text, not the toolkit fields' first 2048 bytes: OK stores
    // what the edit holds.
    if (edit) {
        // text comes with a length and need not end in a zero byte, which WM_SETTEXT requires, so
        // a terminated copy is sent.
        const std::string whole(text, size_t(shown));
        // Holds typing to the number of bytes that can be read back later.
        kvui::sendMessage(edit, kvui::EM_SETLIMITTEXT, static_cast<kvui::WParam>(limit), 0);
        kvui::sendMessage(edit, kvui::WM_SETTEXT, 0, reinterpret_cast<kvui::LParam>(whole.c_str()));
        kvui::updateWindow(edit);
    }
    if (title && *title) bxSetWindowTitle(kTextWindow, title);
    if (readOnly && edit) kvui::sendMessage(edit, kvui::EM_SETREADONLY, 1, 0);
    auto close = [](int32_t r) {
        bxCloseWindow(kTextWindow);
        return r;
    };
    for (;;) {
        int32_t source = 0, code = 0, n = 0;
        if (aqPick(&source, &code, point, keys, capacity, &n) != 0 && code != kEventEnd) return close(-1);
        *count = n;
        if (code == kEventEnd) {
            *window = source;
            *event = code;
            return close(1);
        }
        if (code == kEvRightDown || code == kEvClose) {
            *window = 0;
            *event = -1;
            return close(1);
        }
        // An event in another toolkit window closes this one and is handed to the caller to act
        // on.
        if (source > 0 && source != kTextWindow) {
            *window = source;
            *event = code;
            return close(5);
        }
        if (source != kTextWindow || (code != kEvButton && code != kEvLeftDown)) continue;
        Hwnd control = nullptr;
        myEventControl(&control);
        int32_t w = 0, p = 0, f = 0;
        if (control) bxFindControl(control, &w, &p, &f);
        // Field 2 of part 2 cancels, and so does a control outside that part or one that can't be
        // found, since w, p and f then keep their zeros.
        if (w != kTextWindow || p != 2 || f == 2) {
            *window = 0;
            *event = -1;
            return close(1);
        }
        if (f == 1) {
            int32_t got = 0;
            std::vector<char> read(size_t(limit) + 1);
            bxGetControlText(kTextWindow, 1, 1, read.data(), limit + 1, &got);
            got = std::clamp(got, 0, limit);
            // text and length change just here, after field 1 was pressed. The bytes are copied
            // without a terminator, so length is the one measure of the text.
            std::memcpy(text, read.data(), size_t(got));
            *length = got;
        }
        return close(0);
    }
}

extern "C" {

// Compares the last four characters without regard to case: "A.TXT" gives 48005, while a name
// ending in ".jpeg" falls through to 48017.
int32_t arMemoItemOf(const char* path, int32_t length)
{
    const std::string p(path ? path : "", size_t(std::max(length, 0)));
    const auto ends = [&](const char* e) { return p.size() >= 4 && strcasecmp(p.c_str() + p.size() - 4, e) == 0; };
    if (ends(".txt")) return 48005;
    if (ends(".bmp") || ends(".jpg") || ends(".png") || ends(".tif")) return 48007;
    if (ends(".wav")) return 48009;
    if (ends(".exe")) return 48010;
    return 48017;
}

// Makes a memo at a given anchor without asking for a place. A d other than 2 means 3D, and items
// other than 48004 get a picture box.
int32_t arMemoPlace(int32_t d, int32_t item, const char* value, int32_t length, float width, float height,
                    const double* anchor, int32_t* element)
{
    Memo m;
    m.d = d == 2 ? 2 : 3;
    m.item = item;
    m.bitmap = item != 48004;
    m.width = width;
    m.height = height;
    m.value.assign(value, size_t(std::max(length, 0)));
    return make(m, anchor, item == 48004 ? "メモ（テキスト）貼り付け" : "メモ（ファイル）貼り付け", element);
}

int32_t arTextWindowOpen(void)
{
    // A window still open is closed first, so the text window starts afresh on each call.
    bxCloseWindow(kTextWindow);
    if (bxOpenWindow(kTextWindow) != 0 || bxhdsp(kTextWindow) != 0) return 1;
    bxFocusControl(kTextWindow, 1, 1, 0);
    return 0;
}

int32_t arTextEditWindow(const char* title, int32_t* window, int32_t* event, double* point, int32_t* keys,
                         int32_t capacity, int32_t* count, char* text, int32_t textCapacity, int32_t* length)
{
    return kv::attributes::textEditWindow(title, window, event, point, keys, capacity, count, text, textCapacity,
                                          length, false);
}

int32_t arMemoText(int32_t* window, int32_t* event)
{
    std::vector<char> text(kTextBytes + 1);
    // After a memo is placed, or after a step back from the placing, the loop asks for text again.
    // length starts at 0 in each round, so the window opens empty.
    for (;;) {
        azmGuideSet(kGuideText);
        int32_t length = 0, keys[1] = {}, n = 0;
        double point[3] = {};
        const int32_t r =
            arTextEditWindow("メモ_文字列", window, event, point, keys, 0, &n, text.data(), kTextBytes, &length);
        azmGuideClear();
        if (r == 1 && *event == kEventEnd) return 0;
        if (r == 1 || r == 5) return 0;
        if (r != 0) return kv::fail(1);
        // Pressing the button with no text brings the window up again instead of making an empty
        // memo.
        if (length <= 0) continue;
        Memo m;
        m.d = dimension();
        m.item = 48004;
        m.value.assign(text.data(), size_t(length));
        arMemoTextSize(m.value.data(), length, &m.width, &m.height);
        const int32_t placed = place(m, "メモ（テキスト）貼り付け");
        if (placed == 2) return 0;
        if (placed > 2) return kv::fail(placed);
    }
}

int32_t arMemoFile(int32_t* window, int32_t* event)
{
    (void)window;
    (void)event;
    for (;;) {
        char folder[262] = {}, chosen[260] = {};
        int32_t folderLength = 0, length = 0;
        // The folder gets 261 of the 262 bytes, which leaves one for the terminator set below.
        arFileFolder(folder, 261, &folderLength);
        folder[folderLength] = '\0';
        azmGuideSet(kGuideFile);
        const int32_t r = openFileDialogDefault(0, 0, folder, chosen, 259, &length);
        azmGuideClear();
        if (r != 0) return 0;
        arSetFileFolder(chosen, length);
        Memo m;
        m.d = dimension();
        m.item = arMemoItemOf(chosen, length);
        m.bitmap = true;
        m.value.assign(chosen, size_t(length));
        // make checks the item again, but doing it here refuses the file before the user is asked
        // for a place.
        if (ensureItem(m.item) != 0) return kv::fail(2);
        // The box is the link picture at its size on the screen.
        const char* picture = pictureOf(m.item);
        std::vector<double> s(static_cast<size_t>(kPictureWords));
        int32_t words = 0;
        {
            BxWindowDbScope scope;
            int32_t record = 0, status = 0;
            const int32_t saved = azerr;
            // A missing picture name, a failed search and a failed read all end with words at 0,
            // so the one test below covers them.
            if (!picture || bxFindPicture(picture, int32_t(std::strlen(picture)), &record) != 0 || record <= 0 ||
                kv::forms::figureHooks().readFigure(record, s.data(), kPictureWords, &words, &status) != 0)
                words = 0;
            azerr = saved;
        }
        // The size fields end at byte 20, which takes three words of 8 bytes.
        if (words < 3) return kv::fail(1);
        int32_t pw = 0, ph = 0;
        // Width and height are 32-bit integers at bytes 12 and 16, across the border between two
        // doubles, so they are copied out as bytes.
        std::memcpy(&pw, reinterpret_cast<const char*>(s.data()) + 12, 4);
        std::memcpy(&ph, reinterpret_cast<const char*>(s.data()) + 16, 4);
        double px = 0, py = 0;
        myPixelSize(&px, &py);
        // The size in pixels times the size of a pixel: 32 pixels of 0.25 give a width of 8.
        m.width = float(pw * px);
        m.height = float(ph * py);
        const int32_t placed = place(m, "メモ（ファイル）貼り付け");
        if (placed == 2) return 0;
        if (placed > 2) return kv::fail(placed);
    }
}

}  // extern "C"
