// Reordering the current part in its class.
//
// Invariants
//  - The database changes only by a move, one merged undo step each.
//  - The guidance line and the cursor shape are given back on every way out.
#include "parts/reorder.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "dxf/api.h"
#include "qvf/api.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/driver.h"
#include "parts/names.h"
#include "hlwa4/relation.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "internal.h"
#include "parts/current.h"
#include "parts/listwindow.h"
#include "parts/slots.h"
#include "shell/undo.h"
#include "window/events.h"
#include "window/modal.h"

namespace {

// Moves the current part to another place among its class's members, by a click in the parts list
// or by a given index, and imports a DXF file as a new part. The click loop in abReorderPart turns
// a list cell into an insertion index and hands it to abMovePartInClass, which works out the order
// afresh and writes one relation move under undo. Pointer input and the file dialog run through
// replaceable function pointers. Failures are returned and also left in azerr.
constexpr int32_t kList = 3;
constexpr int32_t kScroll = 306, kResized = 11, kActivated = 17, kMouseMove = 10, kKeyInPoint = 31;

int32_t realPoint(int32_t* window, int32_t* event)
{
    double point[3] = {};
    return aqPoint(window, event, point);
}
void realCell(int32_t* pane, int32_t* field, int32_t* row, int32_t* column)
{
    int32_t n = 0;
    bxEventCell(&n, pane, field, row, column);
}

const kv::parts::ReorderHooks kReal{&realPoint, &realCell};
kv::parts::ReorderHooks gHooks = kReal;

int32_t realDialog(const char* folder, char* name, int32_t capacity, int32_t* length)
{
    return openFileDialogDefault(3, 0, folder, name, capacity, length);
}
int32_t (*gDialog)(const char*, char*, int32_t, int32_t*) = &realDialog;

void resetHooks()
{
    gHooks = kReal;
    gDialog = &realDialog;
}

constexpr int32_t kNameBytes = 256;

// Lead byte ranges of Shift_JIS. The parameter must be unsigned, since a plain signed char would
// be negative here and match neither range.
bool leadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool dxfExtension(const std::string& file)
{
    // Without this test size() - 4 would wrap for a short name and substr would throw.
    if (file.size() < 4) return false;
    std::string tail = file.substr(file.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".dxf";
}

// The DXF reader's switches as they were, given back in the reverse order.
class DxfSwitches {
public:
    // The show flag and the insert option are read before they are overwritten. When there are no
    // import options, that part is left out.
    DxfSwitches()
    {
        const DxfApi& d = kv::dxf::api();
        d.bdGetShowDialog(&show_);
        DxfImportOptions* o = d.bdImportOptions();
        if (o != nullptr) block_ = o->explodeInserts;
        d.bdSetShowDialog(0);
        if (o != nullptr) o->explodeInserts = 1;
        d.bdSetOptionMode(1);
    }
    ~DxfSwitches()
    {
        const DxfApi& d = kv::dxf::api();
        d.bdSetOptionMode(0);
        if (DxfImportOptions* o = d.bdImportOptions(); o != nullptr) o->explodeInserts = block_;
        d.bdSetShowDialog(show_);
    }
    DxfSwitches(const DxfSwitches&) = delete;
    DxfSwitches& operator=(const DxfSwitches&) = delete;

private:
    int32_t show_ = 1, block_ = 0;
};

// The current class's parts in order, and the current part's place.
struct Order {
    int32_t klass = 0;
    std::vector<int32_t> parts;
    // Stays -1 when no class is open, there is no current part, or that part is not a member;
    // callers test this before they use the other fields.
    int32_t at = -1;
};
Order currentOrder()
{
    Order o;
    const PartsDirCache* c = kv::parts::dirCache(1, abGetDbSlot());
    if (c == nullptr || c->openItem <= 0 || abCurrentPart <= 0) return o;
    kv::parts::DbScope scope(c->database);
    o.klass = c->openItem;
    o.parts = kv::parts::relatedAll(o.klass, kv::parts::kMembers);
    const auto it = std::find(o.parts.begin(), o.parts.end(), abCurrentPart);
    if (it != o.parts.end()) o.at = int32_t(it - o.parts.begin());
    return o;
}

// The guidance and cursor as they were, given back at the end.
class Restore {
public:
    Restore()
    {
        azmGuidePush();
        myGetCursorShape(&cursor_);
        mySetCursorShape(3);
    }
    // The cursor shape read in the constructor goes back, and the line set during the command is
    // cleared before the pushed guidance is popped.
    ~Restore()
    {
        mySetCursorShape(cursor_);
        azmGuideClear();
        azmGuidePop();
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    int32_t cursor_ = 0;
};

}  // namespace

KV_LIBRARY_RESET(kvparts_reorder, 10, resetHooks)

namespace kv::parts {
void setReorderHooks(const ReorderHooks* hooks) { gHooks = hooks != nullptr ? *hooks : kReal; }
void setDxfDialogHook(int32_t (*dialog)(const char*, char*, int32_t, int32_t*))
{
    gDialog = dialog != nullptr ? dialog : &realDialog;
}

// Keeps what follows the last separator and cuts a .dxf ending in either case. In C:\表.dxf the
// character 表 is the bytes 95 5C; skipping the 5C leaves start at 3 and gives 表, while taking it
// for a backslash would leave an empty name.
std::string dxfPartName(const std::string& file)
{
    size_t start = 0;
    for (size_t i = 0; i < file.size(); ++i) {
        const auto c = static_cast<unsigned char>(file[i]);
        if (leadByte(c)) {
            ++i;  // a double-byte character's second byte is never a separator
            continue;
        }
        if (c == '\\' || c == '/') start = i + 1;
    }
    std::string base = file.substr(start);
    if (dxfExtension(base)) base.resize(base.size() - 4);
    return base;
}
}  // namespace kv::parts

extern "C" {

// The target is an insertion index from 0 to n, counted in the order before the move. With parts A
// B C D and B current (at 1), target 0 puts B first, target 3 puts it behind C, and targets 1 and
// 2 change nothing.
int32_t abMovePartInClass(int32_t target, int32_t* moved)
{
    *moved = 0;
    const Order o = currentOrder();
    if (o.at < 0) return azerr = 9;
    const int32_t n = int32_t(o.parts.size());
    const int32_t t = std::clamp(target, 0, n);
    // Both gaps beside the part mean its present place, so this succeeds with moved at 0 and opens
    // no undo step.
    if (t == o.at || t == o.at + 1) return 0;
    const PartsDirCache* c = kv::parts::dirCache(1, abGetDbSlot());
    kv::parts::DbScope scope(c->database);
    // 0 stands for the front. Otherwise this is the part to follow, which can't be the current
    // part itself because target at + 1 has already returned.
    const int32_t after = t == 0 ? 0 : o.parts[size_t(t - 1)];
    undo_begin("部品並び替え");
    if (m_a4bcho(o.klass, kv::parts::kMembers, abCurrentPart, kv::parts::kContains, after) != 0) {
        undo_abort();
        return azerr = 9;
    }
    undo_end_merge();
    *moved = 1;
    return 0;
}

// Returns 0 both after a move and when another event ends the command. Event -1 then means it was
// used up here; any other value is left for the caller to handle.
int32_t abReorderPart(int32_t* window, int32_t* event)
{
    if (abCurrentPart <= 0) return azerr = 9;
    const Order o = currentOrder();
    if (o.at < 0) return azerr = 9;
    const int32_t n = int32_t(o.parts.size());
    // A lone part has nowhere to go; returning before Restore is built leaves guidance and cursor
    // untouched.
    if (n <= 1) {
        *event = -1;
        return 0;
    }
    Restore restore;
    const int32_t columns = std::max(abListLayout.columns, 1);
    for (;;) {
        azmGuideSet(482);
        if (gHooks.point(window, event) != 0) return azerr = 2;
        const int32_t e = *event;
        if (e == 999) return 0;
        // These are passed over in whichever window they occur. Scrolling is tested after the
        // window check, so it keeps the loop going in the list but ends the command elsewhere.
        if (e == -1 || e == kActivated || e == kMouseMove || e == kKeyInPoint) continue;
        if (e == kEvRightDown) return azerr = 1;
        if (*window != kList) return 0;
        if (e == kScroll) continue;
        if (e == kResized) {
            *event = -1;
            return 0;
        }
        if (e != kEvLeftDown) return 0;
        int32_t pane = 0, field = 0, row = 0, column = 0;
        gHooks.cell(&pane, &field, &row, &column);
        if (pane != 1 || field != 2 || row < 1 || column < 1) continue;
        // With firstPart 8, 4 columns, row 2 and column 3 this is 8 + 4 + 3 - 1 = 14; in a class
        // of 12 parts it becomes 12, the end.
        const int32_t target = std::min(PartsListState.list.firstPart + (row - 1) * columns + column - 1, n);
        // The move would accept this target and do nothing, which would end the command; here the
        // user gets another click.
        if (target == o.at || target == o.at + 1) continue;
        int32_t moved = 0;
        if (const int32_t r = abMovePartInClass(target, &moved); r != 0) return r;
        *event = -1;
        int32_t open = 0;
        bxWindowOpenState(kList, &open);
        if (open != 0 && abShowPartsList(-3, abListKind) != 0) return azerr = 3;
        return 0;
    }
}

// Failure codes are reason * 1000 + step: 1 dialog, 2 class, 3 import target, 4 reading. A reader
// result of 7 gives 7004.
int32_t abcdxf(int32_t* part)
{
    *part = 0;
    const int32_t slot = abGetDbSlot();
    const PartsDirCache* c = kv::parts::dirCache(1, slot);
    int32_t klass = c != nullptr ? c->openItem : 0;
    if (klass <= 0) {
        static constexpr char kFirst[] = "分類1";
        if (abFindOrAddClass(kFirst, int32_t(sizeof kFirst - 1), 1, &klass) != 0 || klass <= 0)
            return azerr = (azerr != 0 ? azerr : 1) * 1000 + 2;
        int32_t open = 0;
        bxWindowOpenState(kList, &open);
        if (open != 0 && abShowPartsList(-3, abListKind) != 0) return azerr = (azerr != 0 ? azerr : 1) * 1000 + 2;
    }
    char className[kNameBytes + 1] = {};
    int32_t classLength = 0;
    abGetItemName(klass, className, kNameBytes, &classLength);
    while (classLength > 0 && (className[classLength - 1] == ' ' || className[classLength - 1] == 0)) --classLength;
    char folder[kNameBytes] = {};
    int32_t folderLength = 0;
    system_file_path("DXSERVER", 8, folder, kNameBytes - 1, &folderLength);
    // The reported length is held inside the buffer, so the terminator can't land outside it.
    folder[std::clamp(folderLength, 0, kNameBytes - 1)] = '\0';
    for (;;) {
        char chosen[kNameBytes + 1] = {};
        int32_t length = 0;
        if (const int32_t r = gDialog(folder, chosen, kNameBytes, &length); r != 0 || length <= 0)
            return azerr = (r > 0 ? r : 1) * 1000 + 1;
        const std::string file(chosen, size_t(std::min(length, kNameBytes)));
        if (!dxfExtension(file)) {
            b1Report("abcdxf", 2803, 0);
            continue;
        }
        std::string name = kv::parts::dxfPartName(file);
        // A taken name grows by one x a turn, plan to planx to planxx, until it is free or reaches
        // 256 bytes. azerr is put back after each lookup, so the search leaves no status behind.
        for (int32_t existing = 0;; name += 'x') {
            existing = 0;
            const int32_t saved = azerr;
            abFindName(name.data(), int32_t(name.size()), &existing);
            azerr = saved;
            if (existing == 0 || name.size() >= size_t(kNameBytes)) break;
        }
        if (const int32_t r =
                kv::qvf::api().ceImportPartTarget(className, classLength, name.data(), int32_t(name.size()));
            r != 0)
            return azerr = r * 1000 + 3;
        int32_t read = 0;
        {
            // The inner block ends the switches' life right after the read, so they are restored
            // before the result is tested.
            const DxfSwitches switches;
            read = kv::dxf::api().bdtxfi(file.data(), int32_t(file.size()));
        }
        if (read != 0) return azerr = read * 1000 + 4;
        abOpenDrawingItemInSlot(klass, slot);
        abFindName(name.data(), int32_t(name.size()), part);
        return azerr = 0;
    }
}

}  // extern "C"
