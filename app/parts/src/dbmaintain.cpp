// Renaming, reclassifying and copying parts of the slot's parts-database
// file: commands 201, 202 and 205 of the parts command loop.
#include "parts/dbmaintain.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "db/delete.h"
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
#include "parts/copy.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/driver.h"

namespace {

using kv::parts::entryName;

// Three commands change or fill the parts file by name, each within a Command object that shows
// the list, keeps the drawing's database current and restores the earlier one at the end. ABYNMH
// gives a part a new name, ABYBUH moves a part's name from one class to another through
// abMoveDbPartToClass, and ABYCMH copies a part of the drawing into the file. Steps that read or
// change the file's own records switch to its database for a short scope. Before a new name or a
// copy goes in, fileHolds looks through all classes of the file for a part of that name.
constexpr int32_t kDerived = 40;  // "メニューIMG": rebuilt under the new name
constexpr int32_t kNameWindow = 33;
constexpr int32_t kNameBytes = 80, kGuideBytes = 256;

int32_t showList(int32_t, int32_t kind) { return abShowPartsList(3, kind); }

// A failed opening must not look like success, so 1 is returned when azerr holds 0.
int32_t keyIn()
{
    if (bxOpenWindow(kNameWindow) != 0) return azerr != 0 ? azerr : 1;
    return bxhdsp(kNameWindow);
}

const kv::parts::DbFileHooks kReal{&showList, &ABYINH, &keyIn, &abRemoveLibraryName};
kv::parts::DbFileHooks gHooks = kReal;
void resetHooks() { gHooks = kReal; }

// The name followed by a guidance text on the guidance line.
void guideWithName(std::string_view name, int32_t number)
{
    // If the text cannot be read, the name is shown alone. The length is held to 0 to 255, so the
    // append stays within the buffer whatever length comes back.
    std::string line(name);
    char text[kGuideBytes] = {};
    int32_t length = 0;
    if (azmsrd2(number, text, kGuideBytes - 1, &length) == 0)
        line.append(text, size_t(std::clamp(length, 0, kGuideBytes - 1)));
    azmGuideText(line.c_str());
}

// The part of the name in any class of the slot's file, 0 when none (the
// file's name index, when it has none, holds only the open class's names).
int32_t fileHolds(int32_t slot, const std::string& name)
{
    const PartsDirCache* c = kv::parts::dirCache(2, slot);
    if (c == nullptr || c->database == 0 || c->directory == 0) return 0;
    kv::parts::DbScope inFile(c->database);
    for (const int32_t cls : kv::parts::relatedAll(c->directory, kv::parts::kMembers))
        for (const int32_t part : kv::parts::relatedAll(cls, kv::parts::kMembers))
            if (kv::parts::recordType(part) == 2 && entryName(part) == name) return part;
    return 0;
}

int32_t readName(const char* routine, std::string* out) { return kv::parts::readListName(routine, gHooks.name, out); }

// The frame of the three commands: the drawing's database current around
// each step, the list in its kind, and the windows closed on every way out.
class Command {
public:
    // The database current at the start is saved before anything can switch it. A failed list is
    // reported here, but a constructor returns no status, so each command must test shown() before
    // going on.
    Command(const char* routine, int32_t kind) : routine_(routine), slot_(abGetDbSlot())
    {
        m_a2qvcb(&saved_);
        drawing_ = kv::parts::dirCache(1, slot_) ? kv::parts::dirCache(1, slot_)->database : 0;
        current();
        shown_ = gHooks.showList(slot_, kind);
        if (shown_ != 0) b1Report(routine_, 10001, shown_);
        current();
    }
    // Runs on every return of a command. A DbScope opened later in the command ends first, so the
    // database saved at the start is the one left current.
    ~Command()
    {
        abCloseInputWindows();
        bxCloseWindow(kNameWindow);
        kv::parts::makeCurrent(saved_);
    }
    // A copy would close the windows and restore the database a second time.
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    bool shown() const { return shown_ == 0; }
    int32_t status() const { return shown_; }
    int32_t slot() const { return slot_; }
    // Looked up at each call, unlike the drawing's database, which is fixed when the command
    // starts. 0 when the slot has no file.
    int32_t file() const
    {
        const PartsDirCache* c = kv::parts::dirCache(2, slot_);
        return c ? c->database : 0;
    }
    // The drawing's database current again (the list may have switched it).
    void current() const { kv::parts::makeCurrent(drawing_); }
    // Sets azerr and gives the same value back, so a command can return both in one statement.
    int32_t end(int32_t status) const { return azerr = status; }
    const char* routine() const { return routine_; }

private:
    const char* routine_;
    int32_t slot_, saved_ = 0, drawing_ = 0, shown_ = 0;
};

}  // namespace

KV_LIBRARY_RESET(kvparts_dbmaintain, 10, resetHooks)

namespace kv::parts {
// Starts from the real hooks and replaces only those given, so a caller may fill in just one. Null
// restores them all.
void setDbFileHooks(const DbFileHooks* hooks)
{
    gHooks = kReal;
    if (hooks == nullptr) return;
    if (hooks->showList) gHooks.showList = hooks->showList;
    if (hooks->name) gHooks.name = hooks->name;
    if (hooks->keyIn) gHooks.keyIn = hooks->keyIn;
    if (hooks->removeName) gHooks.removeName = hooks->removeName;
}
}  // namespace kv::parts

extern "C" {

// Renames a part: the old name is picked from the list, the new one keyed in. An empty name, an
// unknown part or a name already taken ends with status 0 and no change. Failures give 104 for
// entering the new name, 106 for removing the old one and 150 for the derived record.
int32_t ABYNMH(void)
{
    Command c("ABYNMH", 2);
    if (!c.shown()) return c.end(c.status());
    std::string old;
    if (const int32_t r = readName(c.routine(), &old); r != 0) return c.end(r);
    // Reading a name may have switched databases, and the search that follows expects the
    // drawing's.
    c.current();
    if (old.empty()) {
        azmGuideSet(782);
        return c.end(0);
    }
    int32_t part = 0;
    if (abFindLibraryName(old.data(), int32_t(old.size()), &part) != 0 || part == 0) {
        b1Report(c.routine(), 1, 0);
        return c.end(0);
    }
    if (const int32_t r = gHooks.keyIn(); r != 0) {
        b1Report(c.routine(), 10001, r);
        return c.end(r);
    }
    std::string name;
    if (const int32_t r = readName(c.routine(), &name); r != 0) return c.end(r);
    c.current();
    if (name.empty()) {
        azmGuideSet(782);
        return c.end(0);
    }
    // The part being renamed is not left out of the search, so giving it the name it already has
    // in its class also ends here with message 4.
    if (fileHolds(c.slot(), name) != 0) {
        b1Report(c.routine(), 4, 0);
        return c.end(0);
    }
    // The new name first: whatever fails after it, the old one still finds the part.
    int32_t same = part;
    if (const int32_t r = abRegisterLibraryName(name.data(), int32_t(name.size()), &same); r != 0) {
        b1Report(c.routine(), 10004, r);
        return c.end(104);
    }
    if (const int32_t r = gHooks.removeName(old.data(), int32_t(old.size())); r != 0) {
        b1Report(c.routine(), 10004, r);
        return c.end(106);
    }
    // Up to here the names were changed with the drawing's database current; the part's own record
    // lies in the file and needs the file's.
    kv::parts::DbScope inFile(c.file());
    m_a5pnam(part, name.data(), int32_t(name.size()));
    // Marked before the derived record is deleted, so the rename stays marked even if that
    // deletion fails.
    kv::parts::markLibraryChanged();
    if (m_a4sfn(part, kDerived) >= 1) {
        int32_t derived = m_a4sf1(part, kDerived);
        if (b4DeleteTree(&derived, 1) != 0) {
            b1Report(c.routine(), 10004, azerr);
            return c.end(150);
        }
    }
    return c.end(0);
}

// Moves the part by its name: out of the old class, then into the new one. Each class must be the
// open item while its names are changed, hence the two openings. 109 covers everything up to the
// removal; 108 covers the new class, and by then the old class has given the name up.
int32_t abMoveDbPartToClass(int32_t part, int32_t oldClass, int32_t newClass)
{
    const int32_t slot = abGetDbSlot();
    const PartsDirCache* cache = kv::parts::dirCache(2, slot);
    if (cache == nullptr || cache->database == 0) return kv::fail(109);
    std::string name;
    {
        // Only reading the name needs the file's database, so the scope ends before the classes
        // are opened.
        kv::parts::DbScope inFile(cache->database);
        name = entryName(part);
    }
    if (name.empty() || abOpenLibraryItemInSlot(oldClass, slot) != 0) return kv::fail(109);
    if (gHooks.removeName(name.data(), int32_t(name.size())) != 0) return kv::fail(109);
    if (abOpenLibraryItemInSlot(newClass, slot) != 0) return kv::fail(108);
    int32_t same = part;
    if (abRegisterLibraryName(name.data(), int32_t(name.size()), &same) != 0) return kv::fail(108);
    return azerr = 0;
}

// Puts a part into another class: the first name picked is the part, the second the class. Status
// 0 also covers the ways out where nothing was moved, such as an unknown part or an empty class
// name; a failure of the move passes its 108 or 109 on.
int32_t ABYBUH(void)
{
    Command c("ABYBUH", 2);
    if (!c.shown()) return c.end(c.status());
    std::string name;
    if (const int32_t r = readName(c.routine(), &name); r != 0) return c.end(r);
    c.current();
    int32_t part = 0;
    if (name.empty() || abFindLibraryName(name.data(), int32_t(name.size()), &part) != 0 || part == 0) {
        b1Report(c.routine(), 1, 0);
        azmGuideSet(785);
        return c.end(0);
    }
    int32_t oldClass = 0;
    {
        kv::parts::DbScope inFile(c.file());
        // The class is taken from the part only when exactly one contains it. With none, or with
        // two or more, the slot's open class is used instead.
        oldClass = m_a4sfn(part, kv::parts::kContains) == 1 ? m_a4sf1(part, kv::parts::kContains) : 0;
    }
    if (oldClass == 0) {
        const PartsDirCache* cache = kv::parts::dirCache(2, c.slot());
        oldClass = cache ? cache->openItem : 0;
    }
    // Without a known old class the name could not be taken out of it, so the command stops before
    // asking for the new one.
    if (oldClass == 0) {
        b1Report(c.routine(), 10013, 0);
        azmGuideSet(785);
        return c.end(0);
    }
    std::string clsName;
    if (const int32_t r = readName(c.routine(), &clsName); r != 0) {
        azmGuideClear();
        return c.end(r);
    }
    c.current();
    if (clsName.empty()) {
        azmGuideSet(785);
        return c.end(0);
    }
    bxCloseWindow(179);
    bxCloseWindow(208);
    int32_t newClass = 0;
    // A zero class counts as a failure even when the status is 0, since the move needs a record to
    // open.
    if (const int32_t r = abFindOrAddLibraryClass(clsName.data(), int32_t(clsName.size()), c.slot(), &newClass);
        r != 0 || newClass == 0) {
        b1Report(c.routine(), 10015, r);
        azmGuideClear();
        return c.end(108);
    }
    if (kv::parts::inOpenClass(2, name)) {
        // Its own class holds it too.
        b1Report(c.routine(), 10014, 0);
        azmGuideSet(785);
        return c.end(0);
    }
    if (const int32_t r = abMoveDbPartToClass(part, oldClass, newClass); r != 0) {
        b1Report(c.routine(), 10015, r);
        azmGuideClear();
        bxCloseWindow(179);
        bxCloseWindow(208);
        return c.end(r);
    }
    azmGuideSet(785);
    return c.end(0);
}

// Copies a part from the drawing to the file. The list is of kind 1 and the part is looked up with
// abFindName, where the other two commands use kind 2 and abFindLibraryName.
int32_t ABYCMH(void)
{
    Command c("ABYCMH", 1);
    if (!c.shown()) return c.end(c.status());
    std::string name;
    if (const int32_t r = readName(c.routine(), &name); r != 0) return c.end(r);
    c.current();
    int32_t part = 0;
    if (name.empty() || abFindName(name.data(), int32_t(name.size()), &part) != 0 || part == 0) {
        b1Report(c.routine(), 2, 0);
        return c.end(0);
    }
    // The part belongs to the drawing, whose database is already current, so no scope is needed.
    // As in ABYBUH, a part without exactly one class falls back on the open class, here the
    // drawing's.
    int32_t cls = m_a4sfn(part, kv::parts::kContains) == 1 ? m_a4sf1(part, kv::parts::kContains) : 0;
    if (cls == 0) {
        const PartsDirCache* cache = kv::parts::dirCache(1, c.slot());
        cls = cache ? cache->openItem : 0;
    }
    // Skipped when there is no class or the class has no name. The returned status is not tested,
    // so the copy goes on either way.
    if (const std::string clsName = cls != 0 ? entryName(cls) : std::string(); !clsName.empty()) {
        int32_t found = 0;
        abFindOrAddClass(clsName.data(), int32_t(clsName.size()), c.slot(), &found);
    }
    // An existing part is not overwritten: the command shows guidance 819 with the name and ends
    // with status 0.
    if (fileHolds(c.slot(), name) != 0) {
        guideWithName(name, 819);
        return c.end(0);
    }
    // Guidance 810 stands while the copy runs; 812 replaces it on success, and a failure clears
    // the line.
    guideWithName(name, 810);
    int32_t copy = 0;
    if (const int32_t r = abCopyToDb(part, &copy); r != 0) {
        b1Report(c.routine(), 10002, r);
        azmGuideClear();
        return c.end(r);
    }
    guideWithName(name, 812);
    return c.end(0);
}

}  // extern "C"
