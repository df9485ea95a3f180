// Menu records: on-lists and twins, the item action, creation of pages and
// items, faces, texts and names, the current page, and deletion that keeps
// what another owner still holds.
//
// Invariants
//  - An item's state is 1 or -2 exactly while it stands on its menu's
//    on-list; a kind-0 menu holds at most one item there.
//  - A shared record (face, text, compiled code, tip) is deleted only when
//    its last owner lets go; picture faces are never deleted with an item.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "forms/pictures.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "state.h"

namespace kv::menus {
namespace {

// Added on both sides of a cell extent when it is stored and taken off when it is read, so 20 per
// dimension.
constexpr int32_t kMargin = 10;

// The state record holds the current page in word 1 and the items that are on from word 2.
int32_t stateRecord(int32_t menu) { return first(menu, kRelState); }


void writeOnList(int32_t rec, const std::vector<int32_t>& items)
{
    // The page shares the record with the list, so it is read first and written back in front of
    // the items.
    const int32_t page = m_a4gd(rec, 1);
    std::vector<int32_t> words{page};
    words.insert(words.end(), items.begin(), items.end());
    m_a4pdn(rec, 1, static_cast<int32_t>(words.size()), words.data());
    // Setting the size cuts off what a longer list left behind; onList reads up to this size. Two
    // items make a record of 3 words.
    m_a4pdsz(rec, static_cast<int32_t>(words.size()));
}

bool isShown(int32_t menu)
{
    int32_t window = 0;
    bnMenuWindowOf(menu, &window);
    return window > 0;
}

int32_t runScript(int32_t item, int32_t mode)
{
    const int32_t r = bnicnd(item, mode);
    // Results 0 and 1 of a script both count as success here, and negative ones are dropped too;
    // larger ones are passed on as errors.
    return r > 1 ? r : 0;
}

// Shifts an error out of the range of the small status codes used elsewhere in these functions: 5
// becomes 100000005.
int32_t failed(int32_t r) { return kv::fail(r + 100000000); }

// Deletes a record the menus made: data records plainly, figures with what
// they own.
void dropRecord(int32_t record)
{
    // A record that no longer exists is passed over, so dropping one twice does no harm.
    if (record <= 0 || m_a4vc(record) != 1) return;
    if (m_a4gcc(record) == kDataRecordType) {
        m_a4finf(record);
        return;
    }
    // The status is put back, so trouble while deleting a tree does not show up as the caller's
    // error.
    const int32_t saved = azerr;
    b4DeleteTree(&record, 1);
    azerr = saved;
}

bool isTextFace(int32_t face)
{
    if (face <= 0) return false;
    // Eight words are enough, because the code in the first one decides. The read status is
    // ignored for that reason, and an empty read counts as no text face.
    double buffer[8];
    int32_t length = 0, cursor = 0;
    const int32_t saved = azerr;
    a7ReadFigure(face, buffer, 8, &length, &cursor);
    azerr = saved;
    int32_t head[2] = {};
    if (length < 1) return false;
    std::memcpy(head, buffer, sizeof head);
    return head[0] == 43;
}

}  // namespace

// Counts the records linked to this one, fetched in batches of 8 until the cursor returns to 0. An
// empty batch ends the loop as well, so a cursor that stays set cannot keep it running.
int32_t ownerCount(int32_t record)
{
    int32_t ids[8], n = 0, cursor = 0, total = 0;
    do {
        m_a4sf(record, 0, ids, 8, &n, &cursor);
        total += n;
    } while (cursor != 0 && n > 0);
    return total;
}

// Existence is tested before the type is asked for. Stored numbers go through here because the
// record they name may have been deleted since.
bool isNamedRecord(int32_t record)
{
    return record > 0 && m_a4vc(record) == 1 && m_a4gcc(record) == kNamedRecordType;
}

std::vector<int32_t> onList(int32_t menu)
{
    std::vector<int32_t> out;
    const int32_t rec = stateRecord(menu);
    if (rec == 0) return out;
    const int32_t n = m_a4gdsz(rec);
    // Word 1 is the page, so the items start at word 2. Numbers that no longer name a proper
    // record are left out, and so vanish from the record with the next writeOnList.
    for (int32_t i = 2; i <= n; ++i)
        if (const int32_t item = m_a4gd(rec, i); isNamedRecord(item)) out.push_back(item);
    return out;
}

bool sharable(int32_t record) { return record > 0 && m_a4vc(record) == 1 && m_a4gcc(record) == kDataRecordType; }

bool linkShared(int32_t record, int32_t relation, int32_t partner)
{
    // Only data records (faces, texts, codes) take several owners through
    // their default relation; the kernel stops on a second owner of any
    // other record, and a damaged database or a command may name one.
    if (!sharable(partner) || record <= 0 || m_a4vc(record) != 1 || m_a4gcc(record) != kNamedRecordType)
        return false;
    // The modes are changed for this one link and put back afterwards. The refusals above return
    // before the change, so no path leaves the modes altered.
    int32_t lookupMode = 0, linkMode = 1;
    m_a4qmod(&lookupMode, &linkMode);
    m_a4smod(0, 2);
    m_a4l(record, relation, partner, 0);
    m_a4smod(lookupMode, linkMode);
    return true;
}

// With deleteWhenFree the partners left without an owner are deleted too. The link is cut before
// the owners are counted, as this record would otherwise still count as one and the partner would
// stay.
void unlinkAll(int32_t record, int32_t relation, int32_t back, bool deleteWhenFree)
{
    for (int32_t p : all(record, relation)) {
        m_a4d(record, relation, p, back);
        if (deleteWhenFree && ownerCount(p) == 0) dropRecord(p);
    }
}

void resetRecordsState()
{
    menusState().records.cellWidth = kStripCellWidth;
    menusState().records.cellHeight = kStripCellHeight;
    // Zero in both marks the outer size as not yet set; bnGetCellExtent then derives it from the
    // cell size.
    menusState().records.outerWidth = menusState().records.outerHeight = 0;
}

// A data record hanging off record through relation, made when missing.
int32_t dataRecord(int32_t record, int32_t relation, bool make)
{
    // Gives 0 when the record is missing and make is false, or when it cannot be created. A new
    // record is linked at once, so the next call finds it.
    int32_t rec = first(record, relation);
    if (rec != 0 || !make) return rec;
    if (m_a4cd(&rec) != 0) return 0;
    m_a4l(record, relation, rec, 0);
    return rec;
}

// Writes a text record (length in word 1, bytes from word 2).
int32_t putText(int32_t record, int32_t relation, const char* text, int32_t length)
{
    const int32_t rec = dataRecord(record, relation, true);
    if (rec == 0) return 1;
    // The length word alone is written for an empty text, which keeps its record with a length of
    // 0.
    if (m_a4pd(rec, 1, length) != 0) return 1;
    if (length > 0 && m_a4pdcn(rec, 2, length, text) != 0) return 1;
    // The size is set last and in 4-byte words, which also trims a longer earlier text. Five bytes
    // need 1 + 2 = 3 words.
    m_a4pdsz(rec, 1 + (length + 3) / 4);
    return 0;
}

int32_t readText(int32_t record, int32_t relation, char* buffer, int32_t size, int32_t* length)
{
    *length = 0;
    const int32_t rec = first(record, relation);
    // A missing text is no error: the result is 0 with a length of 0.
    if (rec == 0) return 0;
    const int32_t n = std::max(0, m_a4gd(rec, 1));
    *length = n;
    // The full length is already stored for the caller, who can learn from a failed call how large
    // the buffer must be. The bytes are copied without a closing zero.
    if (n > size) return kv::fail(1);
    if (n > 0) m_a4gdcn(rec, 2, n, buffer);
    return 0;
}

}  // namespace kv::menus

using namespace kv::menus;

extern "C" {

// ---- names and styles ----

KV_EXPORT void bnConditionName(int32_t record, char* buffer, int32_t length)
{
    // The name goes into a fixed field padded with blanks and without a closing zero. The blanks
    // alone are the answer when there is no name.
    if (length <= 0) return;
    std::memset(buffer, ' ', static_cast<size_t>(length));
    if (record <= 0) return;
    MenuDbScope scope;
    const int32_t rec = first(record, kRelCondition);
    // Reads no more than the record holds, 4 bytes per word, even if the field is longer.
    if (rec != 0) m_a4gdcn(rec, 1, std::min(length, 4 * m_a4gdsz(rec)), buffer);
}

KV_EXPORT int32_t bnSetConditionName(int32_t record, const char* name, int32_t length)
{
    MenuDbScope scope;
    // The old name goes first, so a name that is empty or blank amounts to removing it. At most 8
    // bytes are kept, without trailing blanks.
    unlinkAll(record, kRelCondition, 0, true);
    int32_t n = std::min(std::max(length, 0), 8);
    while (n > 0 && name[n - 1] == ' ') --n;
    if (n == 0) return 0;
    const int32_t rec = dataRecord(record, kRelCondition, true);
    if (rec == 0 || m_a4pdcn(rec, 1, n, name) != 0) return kv::fail(1);
    return 0;
}

// Replaces the name by up to 20 bytes; a length of zero or less removes it. Trailing blanks are
// kept, unlike in a condition name.
KV_EXPORT int32_t bnSetPaletteName(int32_t menu, const char* name, int32_t length)
{
    MenuDbScope scope;
    unlinkAll(menu, kRelPalette, 0, true);
    const int32_t n = std::min(std::max(length, 0), 20);
    if (n == 0) return 0;
    const int32_t rec = dataRecord(menu, kRelPalette, true);
    if (rec == 0 || m_a4pdcn(rec, 1, n, name) != 0) return kv::fail(1);
    return 0;
}

KV_EXPORT int32_t bnSetStyle(int32_t record, const int32_t* words, int32_t count)
{
    MenuDbScope scope;
    const int32_t rec = dataRecord(record, kRelStyle, true);
    if (rec == 0) return kv::fail(1);
    // Words the caller leaves out take these defaults. A colour of -1 reads as not set, so it is
    // inherited when drawing. A count of 2 changes the first two and keeps the other five; seven
    // are written in either case.
    int32_t all7[7] = {0, -1, -1, -1, -1, 0, 0};
    std::copy(words, words + std::clamp(count, 0, 7), all7);
    if (m_a4pdn(rec, 1, 7, all7) != 0) return kv::fail(1);
    return 0;
}

// ---- switching on and off ----

KV_EXPORT int32_t bnsuat(int32_t menu, int32_t item)
{
    if (menu <= 0 || item <= 0) return 0;
    MenuDbScope scope;
    // An item whose state is not 0 is left as it is, so a second call neither lists it twice nor
    // changes a state of -2.
    if (m_a4gci1(item) != 0) return 0;
    m_a4pci1(item, 1);
    int32_t rec = stateRecord(menu);
    if (rec == 0) {
        if (m_a4cd(&rec) != 0) return kv::fail(1);
        // A new record starts with page 0, meaning that no current page has been chosen.
        const int32_t words[2] = {0, item};
        if (m_a4pdn(rec, 1, 2, words) != 0) {
            // The record is not linked to the menu yet, so nothing else would ever find and free
            // it.
            m_a4finf(rec);
            return kv::fail(1);
        }
        m_a4l(menu, kRelState, rec, 0);
        return 0;
    }
    std::vector<int32_t> on = onList(menu);
    // In a kind-0 menu the new item replaces the whole list. The one that was on has its state
    // reset here, which keeps state and list in step.
    if (bnKind(menu) == 0) {
        if (!on.empty() && on[0] != item && m_a4vc(on[0]) == 1) m_a4pci1(on[0], 0);
        writeOnList(rec, {item});
        return 0;
    }
    if (std::find(on.begin(), on.end(), item) != on.end()) return 0;
    on.push_back(item);
    writeOnList(rec, on);
    return 0;
}

KV_EXPORT void bnsuatTwin(int32_t menu, int32_t item)
{
    if (menu <= 0 || item <= 0) return;
    MenuDbScope scope;
    // Only state 1 is switched off; -2 is left alone. State and list entry are removed together,
    // and the rest of the list keeps its order.
    if (m_a4gci1(item) != 1) return;
    m_a4pci1(item, 0);
    const int32_t rec = stateRecord(menu);
    if (rec == 0) return;
    std::vector<int32_t> on = onList(menu);
    const auto at = std::find(on.begin(), on.end(), item);
    if (at == on.end()) return;
    on.erase(at);
    writeOnList(rec, on);
}

// Switches on the item and its twins, each in its own menu. The first failure is returned, but the
// remaining twins are still switched on.
KV_EXPORT int32_t bnAttachTree(int32_t menu, int32_t item)
{
    MenuDbScope scope;
    int32_t result = bnsuat(menu, item);
    for (int32_t t : twinsOf(item)) {
        const int32_t r = bnsuat(menuOfItem(t), t);
        if (result == 0) result = r;
    }
    return result;
}

// ---- the item action ----

KV_EXPORT int32_t bnItemAction(int32_t menu, int32_t item) { return bnItemActionMode(0, menu, item); }
// Mode 1 brings the item to its on state without running its script.
KV_EXPORT int32_t bnItemSetOn(int32_t menu, int32_t item) { return bnItemActionMode(1, menu, item); }

// Mode 0 is a press and runs scripts, other modes just switch on. A negative id is the alternative
// press, which hands mode 2 to the script. The result is 0 or an error shifted by failed.
KV_EXPORT int32_t bnItemActionMode(int32_t mode, int32_t menu, int32_t id)
{
    MenuDbScope scope;
    const int32_t item = std::abs(id);
    const bool alternative = id < 0;
    const int32_t pressMode = alternative ? 2 : 1;
    if (item == 0 || menu <= 0) return 0;
    const int32_t kind = bnKind(menu);
    enum class B { Toggle, Push, Exclusive, Group } behaviour;
    int32_t group = 0;
    // Kinds 0, 1 and 2 fix the behaviour for the whole menu. In the others the item's group
    // decides: -1 toggles, -2 pushes, 0 excludes the other items of the menu, and the rest are
    // groups with a current item.
    if (kind == 1) behaviour = B::Toggle;
    else if (kind == 2) behaviour = B::Push;
    else if (kind == 0) behaviour = B::Exclusive;
    else {
        group = bnItemGroup(item);
        behaviour = group == -1 ? B::Toggle : group == -2 ? B::Push : group == 0 ? B::Exclusive : B::Group;
    }
    if (behaviour == B::Toggle) {
        const int32_t state = m_a4gci1(item);
        int32_t newState = state;
        if (state == 0) {
            // Outside mode 0 an item already on stays on, because the request is to switch on and
            // not to toggle.
            newState = 1;
            if (const int32_t r = bnAttachTree(menu, item); r != 0) return failed(r);
        } else if (mode == 0) {
            newState = 0;
            bnReleaseItem(menu, item);
        }
        // The script gets the state just reached, 1 or 0, and it runs after the switch. A failing
        // script returns early, leaving the new state in place and no repaint queued.
        if (mode == 0)
            if (const int32_t r = runScript(item, alternative ? 2 : newState); r != 0) return failed(r);
        bnQueueItemRepaint(menu, item);
        return 0;
    }
    if (behaviour == B::Push) {
        // A press runs the script and leaves the state alone. Unlike in runScript, negative
        // results are reported here too.
        if (mode == 0) {
            if (const int32_t r = bnicnd(item, pressMode); r != 0 && r != 1) return failed(r);
            return 0;
        }
        if (const int32_t r = bnAttachTree(menu, item); r != 0) return failed(r);
        bnQueueItemRepaint(menu, item);
        return 0;
    }
    if (behaviour == B::Group && group >= 1 && group <= 100) {
        int32_t gm = 0, gi = 0;
        bnGroupCurrent(group, &gm, &gi);
        // Pressing the item that is already current runs its script again, and nothing is switched
        // or repainted.
        if (gi == item) {
            if (mode == 0)
                if (const int32_t r = runScript(item, pressMode); r != 0) return failed(r);
            return 0;
        }
    }
    int32_t previous = 0;
    if (behaviour == B::Exclusive) {
        const std::vector<int32_t> on = onList(menu);
        previous = on.empty() ? 0 : on[0];
        if (previous == item) {
            if (mode == 0)
                if (const int32_t r = runScript(item, pressMode); r != 0) return failed(r);
            return 0;
        }
    }
    // Release comes before attach. Outside kind 0 bnsuat adds to the list, so two items would
    // otherwise be on together.
    if (previous != 0) bnReleaseItem(menu, previous);
    if (const int32_t r = bnAttachTree(menu, item); r != 0) return failed(r);
    if (isShown(menu)) {
        if (previous > 0) bnQueueItemRepaint(menu, previous);
        bnQueueItemRepaint(menu, item);
    }
    // Repaint upward: the items that open this menu, and those opening theirs.
    std::vector<int32_t> fan = all(menu, kRelOpeners);
    // The list grows while it is walked, so it is read by index. The limit of 20 ends the climb
    // when menus open each other in a ring.
    for (size_t i = 0; i < fan.size() && i < 20; ++i) {
        const int32_t owner = menuOfItem(fan[i]);
        if (owner != 0) bnPaintItem(owner, fan[i]);
        for (int32_t more : all(owner, kRelOpeners))
            if (fan.size() < 20) fan.push_back(more);
    }
    if (mode == 0) {
        // The new item's script runs before the one of the item switched off, which gets mode 0.
        // If the first fails, the second is not run.
        if (const int32_t r = runScript(item, pressMode); r != 0) return failed(r);
        if (previous != 0) {
            if (const int32_t r = runScript(previous, 0); r != 0) return failed(r);
            return 0;
        }
    }
    // Reached after the script succeeded, so a failing press does not change the group's current
    // item.
    if (behaviour == B::Group && group > 0) bnSetGroupCurrent(menu, item, 1);
    return 0;
}

// ---- creation and data ----

KV_EXPORT int32_t bnAddPage(int32_t menu, int32_t number, int32_t* page)
{
    *page = 0;
    MenuDbScope scope;
    // A button strip has a single page, which must carry number 1.
    if (bnKind(menu) == 5 && number != 1) return kv::fail(4);
    int32_t rec = 0;
    if (m_a4ck(&rec) != 0) return kv::fail(4);
    // The number is kept in the page's own integer, where bnSetCurrentPage looks for the lowest.
    m_a4pci1(rec, number);
    m_a4l(menu, kRelPages, rec, kRelPageMenu);
    m_a4psof2(rec, kRelItems);
    *page = rec;
    return 0;
}

KV_EXPORT int32_t bnAddNamedItem(int32_t page, const char* name, int32_t length, int32_t* item)
{
    *item = 0;
    MenuDbScope scope;
    int32_t rec = 0;
    if (m_a4ck(&rec) != 0) return kv::fail(4);
    // Names are cut to 100 bytes, and a length of 0 makes an item without a name.
    if (length > 0) m_a5pnam(rec, name, std::min(length, 100));
    m_a4l(page, kRelItems, rec, kRelItemPage);
    *item = rec;
    return 0;
}

KV_EXPORT int32_t bnFindPicture(const char* name, int32_t length, int32_t* picture)
{
    *picture = 0;
    if (menuDb() == 0) return 0;
    MenuDbScope scope;
    return bxFindPicture(name, length, picture);
}

KV_EXPORT int32_t bncdpr(const char* text, int32_t length, int32_t type, int32_t font, int32_t* face)
{
    MenuDbScope scope;
    const int32_t n = std::max(length, 0);
    // Two words for the four header integers plus the text rounded up to whole words: 10 bytes
    // give 2 + 2 = 4 words, of which 3 follow the header word.
    const int32_t words = (n + 7) / 8 + 2;
    std::vector<double> stream(static_cast<size_t>(words));
    // Filled with blanks, so the unused tail of the last word is defined when the stream is
    // stored.
    std::vector<char> bytes(static_cast<size_t>(words) * 8, ' ');
    const int32_t head[4] = {43, words - 1, font, n};
    std::memcpy(bytes.data(), head, sizeof head);
    if (n > 0) std::memcpy(bytes.data() + 16, text, static_cast<size_t>(n));
    std::memcpy(stream.data(), bytes.data(), bytes.size());
    // A face number of 0 makes a new figure and returns its number. Otherwise the existing figure
    // is rewritten, which changes it for its other owners too.
    const int32_t st = *face == 0 ? a7CheckStream(face, stream.data(), words) : A7CPU(*face, stream.data(), words);
    if (st != 0) return kv::fail(4);
    if (type == 3 || type == 4) m_a4pci3(*face, 1);
    return 0;
}

KV_EXPORT void bnLinkItem(int32_t item, int32_t which, int32_t face)
{
    MenuDbScope scope;
    const int32_t rel = which == 0 ? kRelOffFace : kRelOnFace;
    // The old face is unlinked but not deleted, even if nobody else holds it. A face of 0 or less
    // therefore just takes the present one away.
    for (int32_t p : all(item, rel)) m_a4d(item, rel, p, 0);
    if (face > 0) linkShared(item, rel, face);
}

KV_EXPORT int32_t bcSetItemPicture(int32_t item, int32_t kind, const double* image, int32_t length)
{
    if (item <= 0 || !image || length < 1) return kv::fail(4);
    MenuDbScope scope;
    const int32_t rel = kind == 0 ? kRelOffFace : kRelOnFace;
    // A face another item shares stays with it: this item gets its own.
    int32_t face = first(item, rel);
    // A face held by this item alone is rewritten in place and keeps its number. With no face, or
    // a shared one, a new figure is made and linked instead.
    const bool own = face != 0 && ownerCount(face) <= 1;
    std::vector<double> copy(image, image + length);
    int32_t made = own ? face : 0;
    const int32_t st = own ? A7CPU(made, copy.data(), length) : a7CheckStream(&made, copy.data(), length);
    if (st != 0 || made <= 0) return kv::fail(4);
    if (!own) bnLinkItem(item, kind == 0 ? 0 : 1, made);
    return 0;
}

KV_EXPORT int32_t bnSetItemData(int32_t item, int32_t mode, const char* data, int32_t length)
{
    MenuDbScope scope;
    // Modes other than 0 and 1 share the third text and its code.
    const int32_t m = mode == 0 || mode == 1 ? mode : 2;
    // A text another item still shares stays with it; this item gets its own.
    const int32_t old = first(item, textRelation(m));
    // Cutting the link first makes putText create a new record, where it would otherwise overwrite
    // the text for the other owners.
    if (old != 0 && ownerCount(old) > 1) m_a4d(item, textRelation(m), old, 0);
    if (putText(item, textRelation(m), data, std::max(length, 0)) != 0) return kv::fail(1);
    // The compiled code belongs to the old text and would otherwise go on running. It goes once
    // the new text is written, so a failed write leaves it alone.
    unlinkAll(item, codeRelation(m), 0, true);
    return 0;
}

KV_EXPORT int32_t bnReadItemText(int32_t item, int32_t mode, char* buffer, int32_t size, int32_t* length)
{
    MenuDbScope scope;
    const int32_t m = mode == 0 || mode == 1 ? mode : 2;
    return readText(item, textRelation(m), buffer, size, length);
}

KV_EXPORT int32_t bnReadItemTip(int32_t item, char* buffer, int32_t size, int32_t* length)
{
    MenuDbScope scope;
    return readText(item, kRelTip, buffer, size, length);
}

KV_EXPORT int32_t bnSetItemTip(int32_t item, const char* text, int32_t length)
{
    MenuDbScope scope;
    return putText(item, kRelTip, text, std::max(length, 0)) != 0 ? kv::fail(1) : 0;
}

KV_EXPORT void bnReadItemFace(int32_t item, int32_t which, double* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    MenuDbScope scope;
    const int32_t face = first(item, which == 0 ? kRelOffFace : kRelOnFace);
    if (face == 0) return;
    int32_t cursor = 0;
    const int32_t saved = azerr;
    // A cursor that is still set counts as an unfinished read. The caller gets the whole face or a
    // count of 0, not a part.
    if (a7ReadFigure(face, buffer, capacity, count, &cursor) != 0 || cursor != 0) *count = 0;
    azerr = saved;
}

KV_EXPORT int32_t bnItemCaptionRecord(int32_t item)
{
    MenuDbScope scope;
    return first(item, kRelOffFace);
}

KV_EXPORT int32_t bnSetCurrentPage(int32_t menu, int32_t page)
{
    MenuDbScope scope;
    // Page 0 asks for the default, the page with the lowest number rather than the first listed:
    // of pages 3, 1 and 2 it is 1.
    if (page == 0) {
        int32_t best = 0, bestNumber = 0;
        for (int32_t p : all(menu, kRelPages)) {
            const int32_t number = m_a4gci1(p);
            if (best == 0 || number < bestNumber) {
                best = p;
                bestNumber = number;
            }
        }
        if (best == 0) return kv::fail(1);
        page = best;
    }
    int32_t rec = stateRecord(menu);
    if (rec == 0) {
        if (m_a4cd(&rec) != 0) return kv::fail(1);
        m_a4l(menu, kRelState, rec, 0);
    }
    // Writes word 1 alone, so the items that are on stay listed behind it.
    if (m_a4pd(rec, 1, page) != 0) return kv::fail(1);
    return 0;
}

KV_EXPORT void bnGetCurrentPage(int32_t menu, int32_t* page)
{
    *page = 0;
    if (menu <= 0) return;
    MenuDbScope scope;
    const int32_t rec = stateRecord(menu);
    if (rec == 0) return;
    const int32_t stored = m_a4gd(rec, 1);
    // The stored page may have been deleted since; it then reads as 0, as if none had been chosen.
    if (isNamedRecord(stored)) *page = stored;
}

KV_EXPORT void bnLinkSubmenu(int32_t item, int32_t submenu)
{
    MenuDbScope scope;
    // Linked in both directions: drawing follows the submenu down, and the item action follows the
    // openers up to repaint them.
    m_a4l(item, kRelSubmenu, submenu, kRelOpeners);
}

KV_EXPORT void bnLinkTwins(int32_t item, int32_t twin)
{
    MenuDbScope scope;
    m_a4l(twin, kRelTwinB, item, kRelTwinA);
}

// ---- deletion ----

KV_EXPORT void bnDeleteRecord(int32_t mode, int32_t item)
{
    // Mode 0 removes the item altogether. Other modes strip its data and name but keep the record,
    // and its place on the page.
    if (item <= 0) return;
    MenuDbScope scope;
    // Page and menu are looked up now, since both are found through the link that is cut below.
    const int32_t page = pageOf(item);
    const int32_t menu = first(page, kRelPageMenu);
    if (mode == 0) {
        // Released while it still hangs on its page, so the menu's on-list does not keep an item
        // that is gone.
        if (menu != 0) bnReleaseItem(menu, item);
        if (page != 0) m_a4d(page, kRelItems, item, kRelItemPage);
        bnDropPending(menu, item);
    }
    int32_t named = 0;
    const int32_t kind = menu != 0 ? bnKind(menu) : 0;
    if (menu != 0 && (kind == -1 || kind == -2)) {
        const std::string name = nameOf(item);
        // In menus of kind -1 and -2 the item's name may lead to a command record. It is looked up
        // here because the name is removed further down, and deleted at the end in mode 0.
        bnFindCommand(name.data(), static_cast<int32_t>(name.size()), &named);
    }
    // Submenus are unlinked and live on, as other items may open them.
    for (int32_t sub : all(item, kRelSubmenu)) m_a4d(item, kRelSubmenu, sub, kRelOpeners);
    unlinkAll(item, kRelGeometry, 0, true);
    for (int32_t rel : {kRelCondition, kRelState, kRelPalette, kRelStyle}) unlinkAll(item, rel, 0, true);
    for (int32_t rel : {kRelOffFace, kRelOnFace})
        for (int32_t face : all(item, rel)) {
            m_a4d(item, rel, face, 0);
            // A text face without further owners is deleted; a picture stays in the database even
            // when this was its last use.
            if (ownerCount(face) == 0 && isTextFace(face)) dropRecord(face);
        }
    for (int32_t rel : {kRelText0, kRelText1, kRelText2, kRelCode0, kRelCode1, kRelCode2, kRelTip})
        unlinkAll(item, rel, 0, true);
    for (int32_t t : all(item, kRelTreeRef)) m_a4d(item, kRelTreeRef, t, kRelTreeOf);
    // Twins are linked in a direction, so both relations have to be cleared. The twins themselves
    // stay.
    for (int32_t t : all(item, kRelTwinA)) m_a4d(item, kRelTwinA, t, kRelTwinB);
    for (int32_t t : all(item, kRelTwinB)) m_a4d(item, kRelTwinB, t, kRelTwinA);
    m_a5dnam(item);
    m_a4pci1(item, 0);
    if (mode == 0) {
        m_a4finf(item);
        if (named != 0) bnDeleteMenu(named);
    }
}

KV_EXPORT void bnClearItem(int32_t mode, int32_t item) { bnDeleteRecord(mode, item); }
// The first argument is ignored: the item is removed altogether, as in mode 0.
KV_EXPORT void bnRemoveItem(int32_t, int32_t item) { bnDeleteRecord(0, item); }

KV_EXPORT void bnDeletePage(int32_t page)
{
    if (page <= 0) return;
    MenuDbScope scope;
    // The first item is asked for anew each round, since the deletion takes it off the page. That
    // needs mode 0; another mode would leave the item there and the loop would not end.
    for (int32_t item = first(page, kRelItems); item != 0; item = first(page, kRelItems)) bnDeleteRecord(0, item);
    const int32_t menu = first(page, kRelPageMenu);
    if (menu != 0) m_a4d(menu, kRelPages, page, kRelPageMenu);
    m_a4finf(page);
}

KV_EXPORT void bnDeleteMenu(int32_t menu)
{
    if (menu <= 0) return;
    MenuDbScope scope;
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    // The window is closed while the menu's pages and items still exist. Menus with a negative
    // kind go through BNEWMN instead.
    if (index > 0 && bnKind(menu) >= 0) bnCloseMenuWindow(index);
    if (bnKind(menu) < 0) BNEWMN(menu);
    bnDropPending(menu, 0);
    forgetName(menu);
    // Deleting the items of a page can delete further menus through bnDeleteRecord, so the first
    // page is read again each time.
    for (int32_t page = first(menu, kRelPages); page != 0; page = first(menu, kRelPages)) bnDeletePage(page);
    // The items that opened this menu remain and merely lose their submenu.
    for (int32_t opener : all(menu, kRelOpeners)) m_a4d(menu, kRelOpeners, opener, kRelSubmenu);
    if (const int32_t tree = first(menu, kRelTreeOf); tree != 0) m_a4d(menu, kRelTreeOf, tree, kRelTreeRef);
    for (int32_t rel : {kRelGeometry, kRelCondition, kRelState, kRelPalette, kRelStyle}) unlinkAll(menu, rel, 0, true);
    m_a5dnam(menu);
    m_a4finf(menu);
}

// ---- button-strip cells ----

KV_EXPORT void bnGetCellSize(int32_t* width, int32_t* height)
{
    *width = menusState().records.cellWidth;
    *height = menusState().records.cellHeight;
}

namespace {
// True when the window table holds a button strip that is marked as shown. Table indexes start at
// 1, and entries without a menu are skipped.
bool stripShown()
{
    for (int32_t i = 1; i <= bnMenuWindowCount(); ++i) {
        const MenuWindowEntry* e = bnMenuWindowEntry(i);
        if (e && e->menu != 0 && (e->flags & kMenuShown) && bnKind(e->menu) == 5) return true;
    }
    return false;
}
}  // namespace

KV_EXPORT int32_t bnSetCellSize(int32_t width, int32_t height)
{
    // The size cannot change while a strip is on view; the call then fails with 1 and keeps the
    // old values.
    if (stripShown()) return kv::fail(1);
    menusState().records.cellWidth = width;
    menusState().records.cellHeight = height;
    return 0;
}

KV_EXPORT void bnGetCellExtent(int32_t* width, int32_t* height)
{
    // The first call without a set extent derives it from the cell size and stores it. A cell of
    // 24 is stored as 44 and returned as 24. Later changes by bnSetCellSize do not alter it.
    if (menusState().records.outerWidth == 0 && menusState().records.outerHeight == 0) {
        menusState().records.outerWidth = menusState().records.cellWidth + 2 * kMargin;
        menusState().records.outerHeight = menusState().records.cellHeight + 2 * kMargin;
    }
    *width = menusState().records.outerWidth - 2 * kMargin;
    *height = menusState().records.outerHeight - 2 * kMargin;
}

KV_EXPORT int32_t bnSetCellExtent(int32_t width, int32_t height)
{
    if (stripShown()) return kv::fail(1);
    // Stored with the margins, so a width of 30 is kept as 50 and comes back as 30. The plain cell
    // size is a separate value and is not touched.
    menusState().records.outerWidth = width + 2 * kMargin;
    menusState().records.outerHeight = height + 2 * kMargin;
    return 0;
}

}  // extern "C"
