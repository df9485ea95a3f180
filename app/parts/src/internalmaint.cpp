// Renaming, reclassifying and deleting the drawing's internal parts and
// classes: commands 103 to 106 and 113 of the parts command loop, each
// change one undo step, each dialogue going on until the user ends it.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "db/delete.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/command.h"
#include "parts/current.h"
#include "parts/keys.h"
#include "parts/listwindow.h"
#include "parts/maintain.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/inputbox.h"
#include "shell/undo.h"

namespace {

using kv::parts::entryName;
using kv::parts::kContains;
using kv::parts::kInstances;
using kv::parts::kMembers;
using kv::parts::recordType;
using kv::parts::relatedAll;

// A renamed part with at least one record on this relation has the first of them deleted as a
// tree, within the step that changes the name.
constexpr int32_t kDerived = 40;
// The typing buffer holds 80 bytes, but the box is given 24 as its capacity, so 24 bytes is the
// limit it is told for a new name.
constexpr int32_t kNameBytes = 80, kKeyBytes = 24;
// Placements handed to one b0ceDeleted call at most: 120,000 of them go as 50,000, 50,000 and
// 20,000.
constexpr int32_t kBatch = 50000;
// The commands take an answer of 0 as a box that failed, kOk as consent and any other value as a
// refusal.
constexpr int32_t kOk = 1, kCancel = 2;
constexpr char k2dGroup[] = "２ＤＣＡＤ群";

int32_t showList(int32_t kind) { return abShowPartsList(3, kind); }

int32_t askBox(int32_t number)
{
    // Starts at 0, so a box that sets no answer reaches the commands as a failed box and never as
    // consent.
    int32_t answer = 0;
    messageBoxByNumber(number, 3, 2, 1, &answer);
    return answer;
}

// The old name is offered in a blank-filled field of 80 bytes. The clamp keeps a negative or
// overlong length from running past that field, and since the field has no terminator its full
// width is passed along.
int32_t inputBox(const char* old, int32_t oldLength, char* out, int32_t capacity, int32_t* length)
{
    char start[kNameBytes];
    std::memset(start, ' ', sizeof start);
    std::memcpy(start, old, size_t(std::clamp(oldLength, 0, kNameBytes)));
    return b1InputTextBoxMsg(-1, -1, 700, ">", start, kNameBytes, out, capacity, length);
}

const kv::parts::InternalHooks kReal{&showList, &ABYINH, &ABYINH, &askBox, &inputBox};
// The commands reach their lists and boxes through this table, so a replaced entry drives the same
// code without a window.
kv::parts::InternalHooks gHooks = kReal;
void resetHooks() { gHooks = kReal; }

int32_t readName(const char* routine, bool cls, std::string* out)
{
    return kv::parts::readListName(routine, cls ? gHooks.className : gHooks.name, out);
}

// The name is filled with blanks, not zeros, and carries no terminator. The loops call this at the
// end of a round so that the next one does not start from a part just renamed, moved or deleted;
// ABTDSP comes last and so meets the cleared values.
void clearCurrentPart()
{
    std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    abCurrentPart = 0;
    abCurrentPartKind = 0;
    ABTDSP(2);
}

// The parts directory of the slot's internal parts and its classes.
std::vector<int32_t> classes(int32_t slot)
{
    // Without a cache entry or a directory the list is empty, which callers cannot tell from a
    // directory without classes. Members of a record type other than 2 are dropped, and the
    // database scope ends with the return.
    const PartsDirCache* c = kv::parts::dirCache(1, slot);
    if (c == nullptr || c->directory == 0) return {};
    kv::parts::DbScope in(c->database);
    std::vector<int32_t> out = relatedAll(c->directory, kMembers);
    std::erase_if(out, [](int32_t r) { return recordType(r) != 2; });
    return out;
}

bool reserved(int32_t cls)
{
    const std::string n = entryName(cls);
    return abIsReservedClass(n.data(), int32_t(n.size())) != 0;
}

// Whether a class other than the reserved ones is left (with a part: parts).
bool anythingLeft(int32_t slot, bool parts)
{
    // With `parts` set, a class without members does not count, so deleting parts can end while
    // empty classes remain. The member count is read after the scope inside classes() has closed,
    // so the caller must have the drawing current.
    for (const int32_t cls : classes(slot))
        if (!reserved(cls) && (!parts || m_a4sfn(cls, kMembers) > 0)) return true;
    return false;
}

// A placement whose set owner is the 2D CAD group's set.
bool in2dGroup(int32_t placement)
{
    // The set is looked up by name at each call. A drawing without that set answers false, so
    // nothing in it is held back on this ground.
    int32_t set = 0, owner = 0;
    if (m_a5iqsi(k2dGroup, int32_t(sizeof k2dGroup - 1), &set) != 0 || set == 0) return false;
    m_a4ss(placement, &owner);
    return owner == set;
}

// One command's frame: the slot's drawing current around each step, the
// open undo step rolled back and the windows closed on every way out.
class Command {
public:
    // A kind of 0 opens no list, and the destructor then closes no window. Any other kind shows
    // its list here; a non-zero result is reported and kept, and the command must test shown()
    // before going on.
    Command(const char* routine, int32_t kind) : routine_(routine), slot_(abGetDbSlot()), windows_(kind != 0)
    {
        // The database current on entry is noted before anything switches it, as the destructor
        // goes back to it.
        m_a2qvcb(&saved_);
        const PartsDirCache* c = kv::parts::dirCache(1, slot_);
        drawing_ = c ? c->database : 0;
        current();
        shown_ = kind != 0 ? gHooks.showList(kind) : 0;
        if (shown_ != 0) b1Report(routine_, 10001, shown_);
        // Made current a second time because the list ran in between and may have left another
        // database current.
        current();
    }
    ~Command()
    {
        // The rollback comes before the saved database is made current again, so it does not run
        // against the caller's database.
        if (open_) undo_abort();
        // Run from the list itself (the popup), the list stays.
        if (windows_) {
            abCloseInputWindows();
            bxCloseWindow(33);
        }
        kv::parts::makeCurrent(saved_);
    }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    bool shown() const { return shown_ == 0; }
    int32_t status() const { return shown_; }
    int32_t slot() const { return slot_; }
    const char* routine() const { return routine_; }
    // To be called after each dialogue that may switch databases, before a name is looked up or a
    // record read.
    void current() const { kv::parts::makeCurrent(drawing_); }
    void begin(const char* caption)
    {
        undo_begin(caption);
        // From here until end(), any return makes the destructor roll the step back, so the error
        // paths need no cleanup of their own.
        open_ = true;
    }
    void end()
    {
        undo_end_plain();
        open_ = false;
    }
    // A failed step: its message, the step rolled back, the status.
    int32_t fail(int32_t message, int32_t value, int32_t status)
    {
        // Reports and sets the status but does not roll back itself: that happens when the Command
        // goes out of scope. The status is stored after the message, so the report cannot
        // overwrite it.
        b1Report(routine_, message, value);
        return azerr = status;
    }
    int32_t done(int32_t status) const { return azerr = status; }
    // Asks for a part of the list under guidance `guide`: the part, with its
    // name; 0 when the command ends, with *status (an empty name ends it, a
    // name of no part is reported).
    int32_t askPart(int32_t guide, std::string* name, int32_t* status) const
    {
        azmGuideSet(guide);
        // A non-zero result of the list is passed on unchanged as the command's status. When a
        // part is returned, *status is left untouched, so callers look at it just when they get 0.
        if (const int32_t r = readName(routine_, false, name); r != 0) {
            *status = done(r);
            return 0;
        }
        current();
        int32_t part = 0;
        if (!name->empty()) {
            if (abFindName(name->data(), int32_t(name->size()), &part) == 0 && part != 0) return part;
            b1Report(routine_, 2, 0);
        }
        *status = done(0);
        return 0;
    }

private:
    const char* routine_;
    int32_t slot_, saved_ = 0, drawing_ = 0, shown_ = 0;
    bool windows_, open_ = false;
};

// Deletes a part's placements, batch after batch, then the part. 0; 150;
// 107.
int32_t deleteWithPlacements(int32_t part, int32_t* value)
{
    // The first placement, then the rest from the back: the part's list moves
    // its last entry into a freed place, so the next one is always found at
    // its front and a part placed 50,000 times is not searched 50,000 times.
    const std::vector<int32_t> all = relatedAll(part, kInstances);
    // With placements 1 2 3 4 5 the order is 1 5 4 3 2. Freeing 1 moves 5 to the front, freeing 5
    // moves 4 there, and so on.
    std::vector<int32_t> order;
    order.reserve(all.size());
    if (!all.empty()) order.push_back(all.front());
    // Stops at i = 2, which takes all[1]; the front entry was already pushed and must not be
    // deleted twice.
    for (size_t i = all.size(); i > 1; --i) order.push_back(all[i - 1]);
    for (size_t at = 0; at < order.size(); at += kBatch) {
        const int32_t n = int32_t(std::min<size_t>(kBatch, order.size() - at));
        if (const int32_t r = b0ceDeleted(&order[at], n); r != 0) {
            *value = r;
            return 150;
        }
    }
    // A part that still has a placement after the batches is kept. *value is not set here, so the
    // message carries the caller's 0.
    if (m_a4sfn(part, kInstances) > 0) return 150;
    if (const int32_t r = abDeleteKey(part); r != 0) {
        *value = r;
        return 107;
    }
    return 0;
}

}  // namespace

KV_LIBRARY_RESET(kvparts_internalmaint, 10, resetHooks)

namespace kv::parts {
void setInternalHooks(const InternalHooks* hooks)
{
    // Each call starts again from the real dialogues, so a hook left null here does not keep a
    // replacement from an earlier call. A null table restores them all.
    gHooks = kReal;
    if (hooks == nullptr) return;
    if (hooks->showList) gHooks.showList = hooks->showList;
    if (hooks->name) gHooks.name = hooks->name;
    if (hooks->className) gHooks.className = hooks->className;
    if (hooks->ask) gHooks.ask = hooks->ask;
    if (hooks->newName) gHooks.newName = hooks->newName;
}
}  // namespace kv::parts

extern "C" {

// Renames parts, one undo step for each. A cancelled box, an empty name or the old name again
// changes nothing and leads back to the list; the command ends when askPart gives no part.
int32_t ABYNMM(void)
{
    Command c("ABYNMM", 2);
    if (!c.shown()) return c.done(c.status());
    for (;;) {
        std::string old;
        int32_t status = 0;
        const int32_t part = c.askPart(801, &old, &status);
        if (part == 0) return status;
        char typed[kNameBytes] = {};
        int32_t length = 0;
        const int32_t box = gHooks.newName(old.data(), int32_t(old.size()), typed, kKeyBytes, &length);
        // The length comes from the box and is capped at the buffer size before the name is cut
        // out. A box that did not return 0 counts as an empty name.
        const std::string name =
            box == 0 ? std::string(kv::parts::trimmedName(typed, std::min(length, kNameBytes))) : std::string();
        int32_t other = 0;
        if (!name.empty() && name != old) {
            // The new name must not belong to any part found under it. This is checked before the
            // step opens, so a refusal leaves no empty undo step behind.
            if (abFindName(name.data(), int32_t(name.size()), &other) == 0 && other != 0) {
                b1Report(c.routine(), 4, 0);
            } else {
                c.begin("部品名変更");
                // The old name leaves the index before the new one enters. If the second call
                // fails, the part has no index entry until the open step is rolled back; 106 and
                // 104 tell the caller which half failed.
                if (const int32_t r = abRemoveCurrentName(old.data(), int32_t(old.size())); r != 0)
                    return c.fail(10004, r, 106);
                int32_t same = part;
                if (const int32_t r = abRegisterName(name.data(), int32_t(name.size()), &same); r != 0)
                    return c.fail(10004, r, 104);
                m_a5pnam(part, name.data(), int32_t(name.size()));
                if (m_a4sfn(part, kDerived) >= 1) {
                    int32_t derived = m_a4sf1(part, kDerived);
                    if (b4DeleteTree(&derived, 1) != 0) return c.fail(10004, azerr, 150);
                }
                c.end();
            }
        }
        clearCurrentPart();
    }
}

// Takes the part's name out of one class and files it in the other. It opens no undo step, and
// after a 104 the name is already gone from the old class, so the caller must hold a step open and
// roll it back.
int32_t abMovePartToClass(int32_t part, int32_t oldClass, int32_t newClass)
{
    if (oldClass == newClass) return azerr = 0;
    const int32_t slot = abGetDbSlot();
    const PartsDirCache* c = kv::parts::dirCache(1, slot);
    if (c == nullptr || c->database == 0) return kv::fail(106);
    kv::parts::DbScope in(c->database);
    const std::string name = entryName(part);
    // The name is the key the part is filed under, so a part without one cannot be moved. The old
    // class is opened first because the removal is given no class of its own; the new one is
    // opened likewise before registering.
    if (name.empty() || abOpenDrawingItemInSlot(oldClass, slot) != 0) return kv::fail(106);
    if (abRemoveCurrentName(name.data(), int32_t(name.size())) != 0) return kv::fail(106);
    if (abOpenDrawingItemInSlot(newClass, slot) != 0) return kv::fail(104);
    int32_t same = part;
    if (abRegisterName(name.data(), int32_t(name.size()), &same) != 0) return kv::fail(104);
    return azerr = 0;
}

// Asks for a part, then for the class to move it to, and repeats. An empty or unknown name ends
// the command with status 0, while the part's present class or a name clash leads back to the part
// list.
int32_t ABYBUM(void)
{
    Command c("ABYBUM", 3);
    if (!c.shown()) return c.done(c.status());
    for (;;) {
        azmGuideSet(802);
        std::string name;
        if (const int32_t r = readName(c.routine(), false, &name); r != 0) return c.done(r);
        c.current();
        if (name.empty()) {
            azmGuideSet(785);
            return c.done(0);
        }
        int32_t part = 0;
        if (abFindName(name.data(), int32_t(name.size()), &part) != 0 || part == 0) {
            b1Report(c.routine(), 1, 0);
            azmGuideSet(785);
            return c.done(0);
        }
        // Exactly one class on the relation is taken as the part's own. With none or several, the
        // class open in the directory cache stands in, and if that is 0 too the command ends with
        // message 10013.
        int32_t oldClass = m_a4sfn(part, kContains) == 1 ? m_a4sf1(part, kContains) : 0;
        if (oldClass == 0) {
            const PartsDirCache* cache = kv::parts::dirCache(1, c.slot());
            oldClass = cache ? cache->openItem : 0;
        }
        if (oldClass == 0) {
            b1Report(c.routine(), 10013, 0);
            azmGuideSet(785);
            return c.done(0);
        }
        azmGuideSet(803);
        std::string clsName;
        if (const int32_t r = readName(c.routine(), true, &clsName); r != 0) {
            azmGuideClear();
            return c.done(r);
        }
        c.current();
        if (clsName.empty()) {
            azmGuideSet(785);
            return c.done(0);
        }
        bxCloseWindow(179);
        bxCloseWindow(208);
        int32_t newClass = 0;
        if (abFindInList(clsName.data(), int32_t(clsName.size()), c.slot(), &newClass) != 0 || newClass == 0) {
            b1Report(c.routine(), 5, 0);
            azmGuideSet(785);
            return c.done(0);
        }
        if (newClass != oldClass) {
            if (kv::parts::inOpenClass(1, name)) {
                b1Report(c.routine(), 10014, 0);
            } else {
                c.begin("分類変更");
                // The status of the move, 106 or 104, serves as the message value and as the
                // command's result.
                if (const int32_t r = abMovePartToClass(part, oldClass, newClass); r != 0) return c.fail(10015, r, r);
                c.end();
            }
        }
        clearCurrentPart();
    }
}

// Deletes parts chosen from the list. A placement inside another part refuses this one part and
// the loop goes on; a placement in the 2D group ends the command, and that test runs after the
// user has agreed.
int32_t ABYDLM(void)
{
    Command c("ABYDLM", 2);
    if (!c.shown()) return c.done(c.status());
    for (;;) {
        std::string name;
        int32_t status = 0;
        const int32_t part = c.askPart(804, &name, &status);
        if (part == 0) return status;
        const std::vector<int32_t> placements = relatedAll(part, kInstances);
        if (std::any_of(placements.begin(), placements.end(), [](int32_t p) { return abInPartsDb(p) == 1; })) {
            // Placed inside another part: that part would lose it.
            b1Report(c.routine(), 18, 0);
            clearCurrentPart();
            continue;
        }
        // The question differs by whether placements will go with the part: 723 for an unplaced
        // part, 788 for a placed one.
        const int32_t answer = gHooks.ask(placements.empty() ? 723 : 788);
        if (answer == 0) return c.fail(10001, 0, 200);
        if (answer != kOk) {
            azmGuideSet(782);
            clearCurrentPart();
            continue;
        }
        if (std::any_of(placements.begin(), placements.end(), in2dGroup)) {
            b1Report(c.routine(), 7, 0);
            return c.done(0);
        }
        c.begin("部品削除");
        int32_t value = 0;
        if (const int32_t st = deleteWithPlacements(part, &value); st != 0) return c.fail(10004, value, st);
        c.end();
        b0LayerCellsRefresh();
        // Ends by itself once no unreserved class holds a part, even if reserved classes still do.
        if (!anythingLeft(c.slot(), true)) return c.done(0);
        clearCurrentPart();
    }
}

// Deletes the current part, with no list of its own. Results: 0 deleted, 1 declined, 2 refused
// because of a placement, 3 no answer from the box, 4 placements not removed, 5 the part itself
// not removed, 9 no current part.
int32_t abmhyo_del(void)
{
    if (abCurrentPart <= 0) return azerr = 9;
    Command c("ABMHYO", 0);
    const int32_t part = abCurrentPart;
    const std::vector<int32_t> placements = relatedAll(part, kInstances);
    if (std::any_of(placements.begin(), placements.end(), [](int32_t p) { return abInPartsDb(p) == 1; })) {
        b1Report(c.routine(), 18, 0);
        return c.done(2);
    }
    const int32_t answer = gHooks.ask(placements.empty() ? 723 : 788);
    if (answer == 0) return c.fail(10001, 0, 3);
    if (answer != kOk) {
        azmGuideSet(782);
        return c.done(1);
    }
    if (std::any_of(placements.begin(), placements.end(), in2dGroup)) {
        b1Report(c.routine(), 7, 0);
        return c.done(2);
    }
    c.begin("部品削除");
    int32_t value = 0;
    if (const int32_t st = deleteWithPlacements(part, &value); st != 0) return c.fail(10004, value, st == 150 ? 4 : 5);
    c.end();
    b0LayerCellsRefresh();
    clearCurrentPart();
    return c.done(0);
}

// Deletes a whole class with its parts, judged on all placements of all its parts together.
// Leaving through finish closes windows 179 and 208 and sets or clears the guidance; a failed step
// leaves through fail without that.
int32_t ABYDBM(void)
{
    Command c("ABYDBM", 4);
    auto finish = [&](int32_t status, bool normal) {
        bxCloseWindow(179);
        bxCloseWindow(208);
        if (normal) azmGuideSet(787);
        else azmGuideClear();
        return c.done(status);
    };
    if (!c.shown()) return c.done(c.status());
    for (;;) {
        azmGuideSet(805);
        std::string name;
        if (const int32_t r = readName(c.routine(), true, &name); r != 0) return finish(r, false);
        c.current();
        if (name.empty()) return finish(0, true);
        int32_t cls = 0;
        if (abFindInList(name.data(), int32_t(name.size()), c.slot(), &cls) != 0 || cls == 0) {
            b1Report(c.routine(), 5, 0);
            return finish(0, true);
        }
        // One placement inside another part is enough to refuse the class, whatever the rest are.
        // For example, 200 placements in the drawing and one inside a part give message 18 and no
        // question.
        bool inside = false, outside = false, flat = false;
        for (const int32_t part : relatedAll(cls, kMembers))
            for (const int32_t p : relatedAll(part, kInstances)) {
                (abInPartsDb(p) == 1 ? inside : outside) = true;
                flat = flat || in2dGroup(p);
            }
        // Preset to a refusal, so a class held back by message 18 takes the same way back to the
        // list as one the user declined.
        int32_t answer = kCancel;
        if (inside) {
            b1Report(c.routine(), 18, 0);
        } else {
            answer = gHooks.ask(outside ? 788 : 723);
            if (answer == 0) return c.fail(10001, 0, 200);
        }
        if (answer != kOk) {
            azmGuideSet(782);
            // Back to the class level without closing the class's index.
            if (PartsDirCache* cache = kv::parts::dirCache(1, c.slot())) cache->openItem = 0;
            continue;
        }
        if (flat) {
            b1Report(c.routine(), 7, 0);
            return finish(0, true);
        }
        azmGuideSet(786);
        c.begin("分類削除");
        if (const int32_t r = ABYDMN(cls); r != 0) return c.fail(10016, r, 115);
        c.end();
        b0LayerCellsRefresh();
        // Here an empty class still counts as left, since it can be deleted too; the loop ends
        // when the reserved classes are all that remain.
        if (!anythingLeft(c.slot(), false)) return finish(0, true);
    }
}

// Renames classes until an empty name is read from the list. A refused new name gives its message
// and returns to the list, whereas an unknown old name ends the command.
int32_t abRenameClass(void)
{
    Command c("ABYNMM", 4);
    if (!c.shown()) return c.done(c.status());
    for (;;) {
        azmGuideSet(823);
        std::string old;
        if (const int32_t r = readName(c.routine(), true, &old); r != 0) return c.done(r);
        c.current();
        if (old.empty()) {
            bxCloseWindow(179);
            bxCloseWindow(208);
            return c.done(0);
        }
        int32_t cls = 0;
        if (abFindClass(old.data(), int32_t(old.size()), &cls) != 0 || cls == 0) {
            b1Report(c.routine(), 5, 0);
            return c.done(0);
        }
        char typed[kNameBytes] = {};
        int32_t length = 0;
        const int32_t box = gHooks.newName(old.data(), int32_t(old.size()), typed, kKeyBytes, &length);
        const std::string name =
            box == 0 ? std::string(kv::parts::trimmedName(typed, std::min(length, kNameBytes))) : std::string();
        if (name.empty() || name == old) continue;
        int32_t other = 0;
        // A reserved name may not be taken, nor one that begins with a blank. The full-width blank
        // takes several bytes, so it is compared as a string and not as one character.
        if (abIsReservedClass(name.data(), int32_t(name.size())) != 0 || name.starts_with(' ') ||
            name.starts_with("　")) {
            b1Report(c.routine(), 17, 0);
        } else if (abFindClass(name.data(), int32_t(name.size()), &other) == 0 && other != 0) {
            b1Report(c.routine(), 4, 0);
        } else {
            c.begin("分類名変更");
            if (const int32_t r = abRenameClassIn(1, c.slot(), cls, name.data(), int32_t(name.size())); r != 0)
                return c.fail(10004, r, 106);
            c.end();
        }
    }
}

}  // extern "C"
