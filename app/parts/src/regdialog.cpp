// The registration dialog: class and part names with their defaults and
// checks, the new names typed over the combo boxes, the parts-database file
// of the slot, and the frame tool that drags the part's frame by its origin
// and half-axes.
#include "parts/regdialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "graphics/pointtest.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "input/height.h"
#include "internal.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "view/capture.h"
#include "view/dispoverlay.h"
#include "view/elembox.h"
#include "window/controls.h"
#include "window/events.h"
#include "window/modal.h"

// Runs the registration dialog and the frame tool behind it, from the placing of the default frame
// to the names handed back. abRegisterDialog computes the frame, opens and fills the window
// through abDialogFill, then gives control to abtipz, which passes events of the dialog to
// abDialogEvent and handles presses in a view itself. The return codes steer that loop: 0 accepts,
// 1 cancels, 2 goes on and 3 goes on after putting the combo selections back. The chosen names,
// the class id and the file name live in this one shared record, so abDialogResult has to come
// after the fill and the tool.
PartsRegDialog abRegDialog = {};

namespace {

constexpr int32_t kInternal = 23, kDatabase = 64;
constexpr int32_t kClassCombo = 1, kNameCombo = 2, kTypePane = 3;
constexpr int32_t kPress = kEvLeftDown, kRightPress = kEvRightDown, kRelease = kEvLeftUp, kDouble = kEvLeftDouble,
                  kMotion = kEvMouseMove, kClose = kEvClose, kKeyed = 31, kEnter = kEvEnter, kKey = kEvControlKey,
                  kFocusLost = kEvFocusLeft, kCombo = kEvComboSelect, kEnd = 999;
// Names are limited to 100 bytes, and store writes a zero after them, so a buffer given to it
// needs 101 bytes.
constexpr int32_t kNameBytes = 100, kTypedLimit = 24;
constexpr char kNew[] = "新規";
constexpr char kFirstClass[] = "分類1";
constexpr char kBadInput[] = "入力データが不正です。再度入力して下さい。";

// The two kinds of parts use two windows; pane and field numbers are shared, so the rest of the
// code differs only where it tests for the database window.
int32_t dialogWindow() { return abGetPartsKind() == 2 ? kDatabase : kInternal; }

kvui::Hwnd combo(int32_t f)
{
    kvui::Hwnd h = nullptr;
    bxControlHandle(dialogWindow(), 2, f, &h);
    return h;
}

// Packs two 32-bit integers into the eight bytes of one stream word. The result is a bit pattern,
// not a number to calculate with.
void putWord(double* w, int32_t low, int32_t high)
{
    const int32_t h[2] = {low, high};
    std::memcpy(w, h, sizeof h);
}

void box()
{
    int32_t answer = 0;
    myMessageBox(kBadInput, -1, 2, 1, 1, &answer);
}

// Cuts the text at 100 bytes and ends it with a zero; the length excludes that zero.
void store(char* to, int32_t* length, std::string_view text)
{
    const size_t n = std::min(text.size(), size_t(kNameBytes));
    std::memcpy(to, text.data(), n);
    to[n] = 0;
    *length = static_cast<int32_t>(n);
}

std::string entryText(kvui::Hwnd c, int32_t index)
{
    char text[kNameBytes + 2] = {};
    int32_t length = 0;
    if (myComboGetText(c, index, text, sizeof text, &length) != 0) return {};
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, kNameBytes)));
}

// Gives an empty string when nothing is selected, which dialogPress treats as invalid input.
std::string currentText(kvui::Hwnd c)
{
    int32_t index = -1;
    if (myComboGetSel(c, &index) != 0 || index < 0) return {};
    return entryText(c, index);
}

void add(kvui::Hwnd c, std::string_view text)
{
    const std::string s(text);
    int32_t index = 0;
    myComboAdd(c, s.c_str(), &index);
}

// The search starts at from so that leading entries, such as the one for a new name at index 0,
// are not taken for a real match. Returns -1 when nothing matches.
int32_t findEntry(kvui::Hwnd c, std::string_view text, int32_t from)
{
    const int32_t n = myComboCount(c);
    for (int32_t i = from; i < n; ++i)
        if (entryText(c, i) == text) return i;
    return -1;
}

// The name of a record, trailing blanks dropped.
std::string nameOf(int32_t kind, int32_t record)
{
    char text[257] = {};
    int32_t length = 0;
    if (abGetItemNameIn(kind, record, text, 256, &length) != 0) return {};
    std::string s(text, static_cast<size_t>(std::clamp(length, 0, 256)));
    while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
    return s;
}

// Sets classId to the record of the class name held in the dialog, or to 0 when there is no such
// class yet. A class that isn't found is an ordinary case here, so the global status is put back
// afterwards.
int32_t lookUpClass()
{
    abRegDialog.classId = 0;
    if (abRegDialog.classLength <= 0) return 0;
    const int32_t saved = azerr;
    int32_t id = 0;
    if (abFindClassIn(abGetPartsKind(), abGetDbSlot(), abRegDialog.className, abRegDialog.classLength, &id) == 0)
        abRegDialog.classId = id;
    azerr = saved;
    return 0;
}

void drawButtons(int32_t w)
{
    bxCellTextBoxed(w, 1, 1, 1, 1, 0, "  OK  ", 6, 1, 3, 4, 1);
    bxCellTextBoxed(w, 1, 1, 1, 2, 0, "CANCEL", 6, 1, 3, 4, 1);
}

// The file name cut at a whole character to the cell.
void drawFileName(int32_t w)
{
    int32_t x = 0, y = 0, width = 0, height = 0, rows = 0, columns = 0, insetX = 0, insetY = 0, cellWidth = 0,
            cellHeight = 0, font = 0;
    bxFieldGeometry(w, 1, 2, &x, &y, &width, &height, &rows, &columns, &insetX, &insetY, &cellWidth, &cellHeight,
                    &font);
    // Half the cell height serves as the width of a one-byte character. With a cell 200 wide, an
    // inset of 4 and a height of 16, the room is 196 / 8 = 24 bytes.
    const int32_t half = std::max(cellHeight / 2, 1);
    const int32_t room = std::max((cellWidth - insetX) / half, 0);
    int32_t n = 0;
    while (n < abRegDialog.fileLength && n < room) {
        const int32_t step = m_aaachk(abRegDialog.fileName + n) == 3 ? 2 : 1;
        // A two-byte character that would start in the last free column is left out whole: with
        // room for 24, one starting at byte 23 would need 25.
        if (n + step > room) break;
        n += step;
    }
    bxCellTextBoxed(w, 1, 2, 1, 1, 0, abRegDialog.fileName, n, 1, 3, 4, 1);
}

// Shows the file already attached to the slot. If the slot has none, the configured file under
// BUHIN is taken and opened into the slot at once, so the class list filled afterwards can come
// from it.
void fillFile(int32_t slot)
{
    PartsDbSlot* s = kv::parts::dbSlot(slot);
    abRegDialog.fileLength = 0;
    abRegDialog.fileName[0] = 0;
    if (s != nullptr && s->fileName[0] != ' ' && s->fileName[0] != 0) {
        store(abRegDialog.fileName, &abRegDialog.fileLength, std::string_view(s->fileName));
        abRegDialog.fileLength = std::min(abRegDialog.fileLength, 260);
    } else {
        const int32_t key = b1ConfigKeyIndex("BUHIN", 5);
        char name[261] = {};
        int32_t n = 0;
        if (key >= 0 && b1ConfigValueAt(key, 0, name, 260, &n) == 0 && n > 0) {
            std::memcpy(abRegDialog.fileName, name, size_t(n));
            abRegDialog.fileName[n] = 0;
            abRegDialog.fileLength = n;
            // The open is only an attempt to offer a default, so its outcome must not show in the
            // global status.
            const int32_t saved = azerr;
            abOpenDbSlot(slot, name, n, 1);
            azerr = saved;
        }
    }
}

}  // namespace

namespace kv::parts {

// Tries the numbers 1 to 999 and takes the first name that the lookup reports as unused. If 部品1
// and 部品2 exist, the result is 部品3. A lookup that fails counts as not free. The caller's buffer
// must hold 16 bytes; when no number is left, it gets an empty name and false.
bool freePartName(int32_t kind, char* name, int32_t* length)
{
    for (int32_t n = 1; n <= 999; ++n) {
        const int32_t k = std::snprintf(name, 16, "部品%d", n);
        int32_t id = 0;
        const int32_t saved = azerr;
        const int32_t r = abFindNameIn(kind, name, k, &id);
        azerr = saved;
        if (r == 0 && id == 0) {
            *length = k;
            return true;
        }
    }
    *length = 0;
    name[0] = 0;
    return false;
}

// Takes a name typed over a combo box and makes it the current choice. Returns 3 for an empty or
// reserved name, with the dialog's record unchanged, and 2 once the name is selected and stored.
int32_t dialogTypedName(int32_t which, const char* text, int32_t length)
{
    const std::string_view name(text, static_cast<size_t>(std::clamp(length, 0, kNameBytes)));
    if (name.empty()) {
        b1Report("部品名", 32, 0);
        return 3;
    }
    kvui::Hwnd c = combo(which);
    if (which == kClassCombo) {
        if (abIsReservedClass(name.data(), static_cast<int32_t>(name.size())) != 0) {
            b1Report("部品名", 17, 0);
            return 3;
        }
        // The search skips index 0. A class that is listed is just selected; an unlisted one
        // overwrites entry 0, so the list doesn't grow with each name typed.
        int32_t at = findEntry(c, name, 1);
        if (at < 0) {
            myComboReplace(c, std::string(name).c_str(), 0);
            at = 0;
        }
        myComboSetSel(c, at);
        store(abRegDialog.className, &abRegDialog.classLength, name);
        // The id must be renewed before the refill, because abDialogFill(2) lists the parts of
        // classId.
        lookUpClass();
        abDialogFill(2);
        return 2;
    }
    // Past "新規" and the free name the part names of the chosen class.
    int32_t at = -1;
    if (abRegDialog.classId != 0) {
        int32_t id = 0;
        const int32_t saved = azerr;
        // The lookup covers the whole kind, not just the chosen class, so a hit still has to be
        // found in the list before it counts as an existing part of this class.
        if (abFindNameIn(abGetPartsKind(), name.data(), static_cast<int32_t>(name.size()), &id) == 0 && id != 0)
            at = findEntry(c, name, 2);
        azerr = saved;
    }
    if (at < 0) {
        myComboReplace(c, std::string(name).c_str(), 0);
        at = 0;
    }
    myComboSetSel(c, at);
    store(abRegDialog.partName, &abRegDialog.partLength, entryText(c, at));
    return 2;
}

// Moves one handle of a frame held as origin followed by three unit axes. Handle 18 shifts the
// origin and leaves the axes alone; 12 to 17 turn the frame about one axis, which itself stays
// fixed. Returns false with the frame untouched for an unknown handle or a point too close to the
// turning axis.
bool frameFromHandle(double* frame, int32_t handle, const double* p, double eps)
{
    double* o = frame;
    if (handle == 18) {
        std::memcpy(o, p, 3 * sizeof(double));
        return true;
    }
    // The axis moved (0-2) and the one it turns about.
    int moved = 0, about = 0;
    double sign = 1;
    // Handles 15 to 17 sit on the positive ends and 12 to 14 on the negative ends, where the sign
    // flips the direction. The choice of turning axis must agree with the one abtipz makes for its
    // constraint and guide line.
    switch (handle) {
    case 15: moved = 0, about = 2; break;
    case 12: moved = 0, about = 2, sign = -1; break;
    case 16: moved = 1, about = 0; break;
    case 13: moved = 1, about = 0, sign = -1; break;
    case 17: moved = 2, about = 1; break;
    case 14: moved = 2, about = 1, sign = -1; break;
    default: return false;
    }
    const double* t = frame + 3 + 3 * about;
    // Example with an unturned frame at zero, handle 12 and the point (-3, -4, 5): the flipped
    // direction is (3, 4, -5). Removing the part along the third axis leaves (3, 4, 0), whose
    // length is 5, so the first axis becomes (0.6, 0.8, 0) and the second (-0.8, 0.6, 0).
    double d[3] = {sign * (p[0] - o[0]), sign * (p[1] - o[1]), sign * (p[2] - o[2])};
    // Within the plane square to the turning axis, so that the frame stays square.
    const double along = d[0] * t[0] + d[1] * t[1] + d[2] * t[2];
    for (int i = 0; i < 3; ++i) d[i] -= along * t[i];
    const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // On the turning axis there is no direction left to take, and the division below would blow
    // up.
    if (n <= eps) return false;
    double* a = frame + 3 + 3 * moved;
    for (int i = 0; i < 3; ++i) a[i] = d[i] / n;
    // The third axis: turning axis x moved axis in the right-handed order.
    const int third = 3 - moved - about;
    const double* u = frame + 3 + 3 * about;
    const double* v = a;
    double* w = frame + 3 + 3 * third;
    const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    std::memcpy(w, c, sizeof c);
    return true;
}

}  // namespace kv::parts

int32_t abClassOrPartName(int32_t kind, int32_t record, char* buffer, int32_t size, int32_t* length)
{
    return abGetItemNameIn(kind == 2 ? 2 : 1, record, buffer, size, length);
}

// Mode 0 opens the window and fills everything, 1 fills everything in the open window, and 2
// rebuilds only the part names for the current class. Returns 1 if the window can't be opened and
// 2 if no free part name is left.
int32_t abDialogFill(int32_t mode)
{
    const int32_t kind = abGetPartsKind(), slot = abGetDbSlot();
    const PartsDirCache* cache = kv::parts::dirCache(kind, slot);
    kv::parts::DbScope scope(cache != nullptr ? cache->database : 0);
    const int32_t w = dialogWindow();
    if (mode == 0 && bxOpenWindow(w) != 0) return 1;
    abRegDialog.window = w;
    if (mode == 0 || mode == 1) {
        abRegDialog.classLength = abRegDialog.partLength = 0;
        abRegDialog.className[0] = abRegDialog.partName[0] = 0;
        drawButtons(w);
        if (kind == 2) {
            fillFile(slot);
            drawFileName(w);
        }
        // The order is fixed: index 0 is the entry for a new name and index 1 the default class,
        // which is selected below. Other code relies on these positions.
        kvui::Hwnd c = combo(kClassCombo);
        myComboClear(c);
        add(c, kNew);
        add(c, kFirstClass);
        store(abRegDialog.className, &abRegDialog.classLength, kFirstClass);
        // Fetched again because fillFile may just have opened a database into this slot.
        cache = kv::parts::dirCache(kind, slot);
        const bool present = cache != nullptr && cache->directory != 0;
        if (present) {
            kv::parts::DbScope inner(cache->database);
            for (const int32_t cls : kv::parts::relatedAll(cache->directory, kv::parts::kMembers)) {
                const std::string name = nameOf(kind, cls);
                // The default class already stands at index 1, so it is skipped here to avoid a
                // second entry; unnamed and reserved classes are not offered.
                if (name.empty() || name == kFirstClass ||
                    abIsReservedClass(name.data(), static_cast<int32_t>(name.size())) != 0)
                    continue;
                add(c, name);
            }
        }
        myComboSetSel(c, 1);
        abRegDialog.classId = 0;
        if (present) lookUpClass();
    }
    int32_t status = 0;
    kvui::Hwnd names = combo(kNameCombo);
    myComboClear(names);
    add(names, kNew);
    abRegDialog.partLength = 0;
    abRegDialog.partName[0] = 0;
    // For an existing class, the list is the new entry, a free name, then its parts. With no class
    // record there is nothing to list, and the first default name is offered.
    if (abRegDialog.classId != 0) {
        char name[16];
        int32_t length = 0;
        if (kv::parts::freePartName(kind, name, &length)) {
            add(names, std::string_view(name, size_t(length)));
            store(abRegDialog.partName, &abRegDialog.partLength, std::string_view(name, size_t(length)));
            // A name found in another class leaves that class open: the chosen one again.
            abOpenItemInSlot(kind, abRegDialog.classId, slot);
            kv::parts::DbScope inner(cache != nullptr ? cache->database : 0);
            for (const int32_t part : kv::parts::relatedAll(abRegDialog.classId, kv::parts::kMembers)) {
                const std::string n = nameOf(kind, part);
                if (!n.empty()) add(names, n);
            }
        } else {
            status = 2;
        }
    } else {
        add(names, "部品1");
        store(abRegDialog.partName, &abRegDialog.partLength, "部品1");
    }
    // Without a free name, index 1 doesn't hold a suggestion, so the new entry is selected and the
    // stored name stays empty.
    myComboSetSel(names, status == 2 ? 0 : 1);
    if (status == 2) {
        abRegDialog.partLength = 0;
        abRegDialog.partName[0] = 0;
    }
    bxhdsp(w);
    return status;
}

namespace {

// A new name typed over the combo box f: pane 3 over it with one edit.
int32_t typeName(int32_t w, int32_t f)
{
    int32_t flags = 0, px = 0, py = 0, pw = 0, ph = 0;
    bxPaneFlags(w, 2, &flags, &px, &py, &pw, &ph);
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxItemRect(w, 2, f, &x, &y, &width, &height);
    // Deletes the pane on each way out, including the early returns when only part of it has been
    // set up.
    struct Pane {
        int32_t w;
        ~Pane() { bxDeletePane(w, kTypePane); }
    } pane{w};
    // Item positions are relative to their pane, so the origin of pane 2 is added to place the
    // edit exactly over the combo box.
    if (bxDefinePane(w, kTypePane, 2, px + x, py + y, width, 18) != 0 ||
        bxDefineControl(w, kTypePane, 1, 0, 0, width, 18, 1, 4) != 0)
        return 3;
    bxAddPaneLine(w, kTypePane, 0, 0, width - 1, 0, 1, 0, 0, 0, 0, 1);
    bxAddPaneLine(w, kTypePane, width - 1, 0, width - 1, 17, 1, 0, 0, 0, 0, 1);
    bxAddPaneLine(w, kTypePane, width - 1, 17, 0, 17, 1, 0, 0, 0, 0, 1);
    bxAddPaneLine(w, kTypePane, 0, 17, 0, 0, 1, 0, 0, 0, 0, 1);
    if (bxCreatePaneWindow(w, kTypePane) != 0) return 3;
    bxSetFieldText(w, kTypePane, 1, "", 0, kTypedLimit);
    bxFocusControl(w, kTypePane, 1, 0);
    for (;;) {
        int32_t n = 0, code = -1;
        bxWaitEvent(&n, &code);
        if (code == kEnd || code == kRightPress) return 1;
        if (code == -1) continue;
        if (n != w && n > 0 && n < 400) return 4;
        if (code == kMotion || code == 30) continue;
        if (code == kKey) {
            int32_t key = 0;
            bxEventValue(&key);
            if (key == kKeyEsc) return 1;
            continue;
        }
        // Enter, a loss of focus and a mouse press all finish the entry with whatever text is
        // there.
        if (code != kEnter && code != kFocusLost && code != kPress) continue;
        char text[kNameBytes + 2] = {};
        int32_t length = 0;
        bxGetControlText(w, kTypePane, 1, text, sizeof text, &length);
        return kv::parts::dialogTypedName(f, text, length);
    }
}

}  // namespace

// Handles one event of the dialog and returns the code for the tool's loop, or -1 when the window
// isn't the dialog's. An event of the dialog is consumed by setting it to -1, whatever the result.
int32_t abDialogEvent(int32_t window, int32_t* event)
{
    const int32_t w = dialogWindow();
    if (window != w) return -1;
    const int32_t e = *event;
    *event = -1;
    if (e == kClose || e == kRightPress) return 1;
    if (e == kCombo) {
        // The combo box that raised it, by its handle.
        kvui::Hwnd raised = nullptr;
        myEventControl(&raised);
        int32_t n = 0, p = 0, f = 0;
        bxFindControl(raised, &n, &p, &f);
        if (n != w || p != 2 || (f != kClassCombo && f != kNameCombo)) return 3;
        kvui::Hwnd c = combo(f);
        int32_t index = -1;
        myComboGetSel(c, &index);
        // Index 0 is the entry for a new name, or the name last typed in its place, so choosing it
        // opens the edit again.
        if (index == 0) return typeName(w, f);
        if (index < 0) return 3;
        const std::string text = entryText(c, index);
        if (f == kClassCombo) {
            store(abRegDialog.className, &abRegDialog.classLength, text);
            // A new class changes which parts can be listed, so the id is looked up first and the
            // part names are rebuilt from it.
            lookUpClass();
            abDialogFill(2);
        } else {
            store(abRegDialog.partName, &abRegDialog.partLength, text);
        }
        return 2;
    }
    if (e != kPress) return 2;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    bxEventCell(&n, &p, &f, &row, &column);
    return kv::parts::dialogPress(n, p, f, row, column);
}

namespace kv::parts {

// Acts on a press in pane 1: the file cell of the database window or one of the two buttons. OK
// returns 0 only when class and part name are filled and, for a database, a file is named.
int32_t dialogPress(int32_t n, int32_t p, int32_t f, int32_t row, int32_t column)
{
    const int32_t w = dialogWindow();
    if (n != w) return 1;
    if (p != 1) return 3;
    if (f == 2 && w == kDatabase) {
        char path[261] = {};
        int32_t length = 0;
        // A file choice that doesn't succeed hands its own code back to the tool's loop as the
        // result of the press.
        const int32_t r = abfinp(path, 260, &length);
        if (r != 0) return r;
        const int32_t saved = azerr;
        const int32_t opened = abOpenDbSlot(abGetDbSlot(), path, length, 2);
        azerr = saved;
        if (opened != 0) {
            box();
            return 2;
        }
        // Another file brings other classes, so both lists are filled anew while the window stays
        // open.
        abDialogFill(1);
        return 2;
    }
    if (f != 1 || row != 1) return 3;
    if (column == 2) return 1;
    if (column != 1) return 3;
    // OK reads the combo boxes themselves, so what is selected on screen is what gets registered.
    const std::string cls = currentText(combo(kClassCombo)), name = currentText(combo(kNameCombo));
    if (cls.empty() || name.empty() || (w == kDatabase && abRegDialog.fileLength <= 0)) {
        box();
        return 2;
    }
    store(abRegDialog.className, &abRegDialog.classLength, cls);
    store(abRegDialog.partName, &abRegDialog.partLength, name);
    return 0;
}

}  // namespace kv::parts

// Closes the window if it is open, then copies the names out. They are measured by their lengths
// and not ended with a zero; a blank follows if there is room. If either name doesn't fit, both
// lengths become 0 and the call fails with 32.
int32_t abDialogResult(char* className, int32_t classSize, int32_t* classLength, char* partName, int32_t partSize,
                       int32_t* partLength)
{
    int32_t state = 0;
    bxWindowOpenState(dialogWindow(), &state);
    if (state != 0) bxCloseWindow(dialogWindow());
    auto copy = [](const char* from, int32_t n, char* to, int32_t size, int32_t* length) {
        *length = 0;
        if (n > size) return false;
        std::memcpy(to, from, size_t(n));
        if (n < size) to[n] = ' ';
        *length = n;
        return true;
    };
    const bool fits = copy(abRegDialog.className, abRegDialog.classLength, className, classSize, classLength) &&
                      copy(abRegDialog.partName, abRegDialog.partLength, partName, partSize, partLength);
    if (fits) return 0;
    *classLength = *partLength = 0;
    b1Report("abDialogResult", 32, 0);
    return kv::fail(32);
}

namespace {

constexpr int32_t kFrameWords = 16, kGuideWords = 12;

// Four leading words, then the twelve numbers of the frame, which gives the 16 of kFrameWords.
// abtipz also hit-tests this stream from its fourth word.
void framePreview(const double* frame, double* s)
{
    putWord(s, 74, 2);
    putWord(s + 1, 1, 117);
    s[2] = 0;
    putWord(s + 3, 1, 12);
    std::copy(frame, frame + 12, s + 4);
}

// Builds a line through o reaching 8000 to either side along the axis. For o = (10, 0, 0) and the
// third axis it runs from (10, 0, -8000) to (10, 0, 8000).
void guideStream(const double* o, const double* axis, int32_t colour, double* s)
{
    putWord(s, 74, 2);
    putWord(s + 1, 1, colour);
    s[2] = 0;
    putWord(s + 3, 76, 1);
    s[4] = 0.6;
    putWord(s + 5, 5, 6);
    for (int i = 0; i < 3; ++i) {
        s[6 + i] = o[i] - 8000 * axis[i];
        s[9 + i] = o[i] + 8000 * axis[i];
    }
}

// Owns at most one overlay element, with id 0 meaning none. Showing a new one erases the previous
// one first, and the destructor removes the last, so early returns leave nothing on the display.
class Overlay {
public:
    ~Overlay() { erase(); }
    int32_t show(const double* s, int32_t words)
    {
        erase();
        return aoOverlayAdd(s, words, &id_);
    }
    void erase()
    {
        if (id_ != 0) aoOverlayErase(id_);
        id_ = 0;
    }

private:
    int32_t id_ = 0;
};

// What the tool changes and puts back on every exit.
class Switches {
public:
    Switches()
    {
        myGetMotionEvents(&motion_);
        myGetButtonUpEvents(&up_);
        aoGetOverlayMode(&overlay_);
        aqGetHeightMode(&mode_);
        aqGetHeightState(&state_, record_);
        aqGetHoldFlag(&hold_);
    }
    ~Switches()
    {
        restoreHeight();
        aosdmd(overlay_);
        mySetMotionEvents(motion_);
        mySetButtonUpEvents(up_);
    }
    // Also called between drags, since each drag sets its own height constraint and may set the
    // hold flag.
    void restoreHeight() const
    {
        aqSetHeightMode(mode_);
        aqSetHeightState(state_, record_);
        aqSetHoldFlag(hold_);
    }

private:
    int32_t motion_ = 0, up_ = 0, overlay_ = 0, mode_ = 1, state_ = 1, hold_ = 0;
    double record_[64] = {};
};

// Picking lets the tool start on a drawn handle; during a drag only a point is wanted. The picked
// keys are dropped, because abtipz tests the handles against its own stream.
int32_t pickOrPoint(bool pick, int32_t* source, int32_t* event, double* point)
{
    if (!pick) return aqPointSnap(source, event, point);
    int32_t keys[8] = {}, found = 0;
    return aqPick(source, event, point, keys, 8, &found);
}
kv::parts::ToolInput gToolInput = pickOrPoint;

}  // namespace

// A null pointer brings back the built-in input.
void kv::parts::setToolInput(ToolInput input) { gToolInput = input != nullptr ? input : pickOrPoint; }

// Lets the user drag the frame until it is accepted (0) or cancelled (1). Work goes on in a copy,
// and the caller's frame is written only on acceptance.
int32_t abtipz(double* frame, int32_t* window, int32_t* event)
{
    // Declared before the overlays, so it is destroyed after them: the overlays are erased first,
    // then the input and display settings go back.
    const Switches switches;
    aqSetHeightMode(1);
    aqSetHeightState(1, nullptr);
    double eps = 0.001;
    m_a6z7eg(&eps);
    double shown[12];
    std::copy(frame, frame + 12, shown);
    double stream[kFrameWords], guide[kGuideWords];
    Overlay preview, guideOverlay;
    framePreview(shown, stream);
    if (preview.show(stream, kFrameWords) != 0) return 1;
    int32_t classSel = -1, nameSel = -1;
    myComboGetSel(combo(kClassCombo), &classSel);
    myComboGetSel(combo(kNameCombo), &nameSel);
    auto restoreSelections = [&] {
        myComboSetSel(combo(kClassCombo), classSel);
        myComboSetSel(combo(kNameCombo), nameSel);
    };
    auto accept = [&] {
        std::copy(shown, shown + 12, frame);
        return 0;
    };
    int32_t source = 0;
    double point[3] = {};
    for (;;) {
        // Set on each pass because a finished drag leaves both kinds of event switched on.
        mySetMotionEvents(0);
        mySetButtonUpEvents(0);
        aosdmd(1);
        if (gToolInput(true, &source, event, point) != 0) continue;
        const int32_t e = *event;
        if (e == kEnd || e == kRightPress) return 1;
        if (e == -1 || e == 30 || e == 17) continue;
        // A positive source is a window and goes to the dialog; otherwise it is a view, whose
        // number is the source negated.
        if (source > 0) {
            *window = source;
            const int32_t r = abDialogEvent(source, event);
            if (r == 0) return accept();
            if (r == 2) continue;
            restoreSelections();
            if (r == 3) continue;
            return 1;
        }
        *window = source;
        if (e == kDouble) return accept();
        if (e != kPress) return 1;
        int32_t word = 0, hit = 0;
        // Only hits 12 to 18 are handles; a press elsewhere in the view is ignored.
        if (aeTestPointOnElement(point, stream + 3, &word, &hit) != 0 || hit < 12 || hit > 18) continue;

        // The drag of one handle.
        const int32_t view = -source;
        // Kept so that a drag broken off can return to where it began.
        double before[12];
        std::copy(shown, shown + 12, before);
        double constraint[6];
        const int32_t about = hit == 15 || hit == 12 ? 2 : hit == 16 || hit == 13 ? 0 : 1;
        // The origin moves in a plane through the pressed point, taken from the view's work plane.
        // An axis handle instead gets the origin and its turning axis as constraint, with a guide
        // line drawn along that axis.
        if (hit == 18) {
            double plane[12];
            awGetWorkPlane(view, plane);
            std::copy(point, point + 3, constraint);
            std::copy(plane + 9, plane + 12, constraint + 3);
            aqSetHoldFlag(1);
        } else {
            std::copy(shown, shown + 3, constraint);
            std::copy(shown + 3 + 3 * about, shown + 6 + 3 * about, constraint + 3);
            static constexpr int32_t kGuideColour[3] = {120, 104, 105};
            guideStream(shown, shown + 3 + 3 * about, kGuideColour[about], guide);
            guideOverlay.show(guide, kGuideWords);
        }
        aqSetHeightMode(2);
        aqSetHeightState(3, constraint);
        mySetMotionEvents(1);
        mySetButtonUpEvents(1);
        for (;;) {
            if (gToolInput(false, &source, event, point) != 0) continue;
            const int32_t d = *event;
            if (d == kEnd) return 1;
            // During a drag, an event from a window ends the tool as cancelled, unless it is typed
            // input or the release of the button.
            if (source > 0 && d != kKeyed && d != kRelease) return 1;
            int32_t down = 0;
            myEventLButton(&down);
            const bool held = down != 0;
            // Release, typed input and motion with the button down all apply the point, but only
            // the release ends the drag.
            if (d == kRelease || d == kKeyed || (d == kMotion && held)) {
                if (!kv::parts::frameFromHandle(shown, hit, point, eps)) {
                    if (d == kRelease) {
                        b1Report("abtipz", 10106, 0);
                        return accept();
                    }
                    continue;
                }
                // The stream is rebuilt with the preview because the next press is tested against
                // it; a stale one would put the handles in their old places.
                framePreview(shown, stream);
                preview.show(stream, kFrameWords);
                if (d == kRelease) break;
                continue;
            }
            // Motion without the button means its release was missed, and a new press breaks the
            // drag off. Both put back the frame from before the drag.
            if (d == kMotion || d == kPress || d == kRightPress) {
                std::copy(before, before + 12, shown);
                framePreview(shown, stream);
                preview.show(stream, kFrameWords);
                break;
            }
        }
        guideOverlay.erase();
        switches.restoreHeight();
        aqSetHeightMode(1);
        aqSetHeightState(1, nullptr);
    }
}

// Computes a default frame from the elements, runs the dialog and returns the names. A failed
// element box returns its status before any window is opened; a cancelled dialog fails with 140
// and leaves both lengths 0.
int32_t abRegisterDialog(const int32_t* keys, int32_t count, double* frame, char* className, int32_t classSize,
                         int32_t* classLength, char* partName, int32_t partSize, int32_t* partLength, int32_t* window,
                         int32_t* event)
{
    *classLength = *partLength = 0;
    // Starts inside out, so the first element's box replaces each limit.
    double box[6] = {1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (int32_t i = 0; i < count; ++i) {
        double b[6];
        if (const int32_t st = aqElemBoxA(keys[i], b); st != 0) return st;
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], b[k]);
            box[3 + k] = std::max(box[3 + k], b[3 + k]);
        }
    }
    std::fill(frame, frame + 12, 0.0);
    if (count > 0) {
        // The origin is the middle of the base. A box from (0, 0, 5) to (10, 20, 8) gives (5, 10,
        // 5); with no elements it stays at zero.
        frame[0] = (box[0] + box[3]) / 2;
        frame[1] = (box[1] + box[4]) / 2;
        frame[2] = box[2];
    }
    // These are the diagonal places of the three axes after the origin, so the frame starts
    // unturned.
    frame[3] = frame[7] = frame[11] = 1.0;
    int32_t r = 1;
    if (abSelectDbSlot(abGetDbSlot()) == 0) {
        abDialogFill(0);
        r = abtipz(frame, window, event);
    }
    if (r == 0) return abDialogResult(className, classSize, classLength, partName, partSize, partLength);
    char c[kNameBytes + 1], n[kNameBytes + 1];
    int32_t cl = 0, nl = 0;
    // Called here for its closing of the window; the names go into local buffers and are dropped.
    abDialogResult(c, kNameBytes, &cl, n, kNameBytes, &nl);
    return kv::fail(140);
}
