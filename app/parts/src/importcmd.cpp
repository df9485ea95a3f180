// Importing parts of the slot's parts-database file into the drawing: the
// command that asks for them one after the other, one part at a time with
// its question before an internal part is overwritten, and the lookup that
// imports a part placed by name.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "forms/guidance.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/command.h"
#include "parts/copy.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "forms/opening.h"
#include "window/modal.h"

namespace kv::parts {
namespace {

constexpr const char* kRoutine = "ABYCHM";
constexpr char kQuestion[] = "ミニ部品が存在します。上書きしますか";
constexpr int32_t kQuestionIcon = 3, kYesNo = 4, kNoDefault = 2, kYes = 1;
// The name field serves both as the input size and as the padding width, so the message text gets
// 160 - 80 - 1 = 79 bytes.
constexpr int32_t kNameField = 80, kGuideBytes = 160;

// Anything but kYes counts as a refusal. The answer starts at 0, so a box that sets nothing also
// leaves the part as it is.
int32_t askOverwrite()
{
    if (const CopyHooks* h = copyHooks(); h && h->overwrite) return h->overwrite();
    int32_t answer = 0;
    myMessageBox(kQuestion, -1, kQuestionIcon, kYesNo, kNoDefault, &answer);
    return answer;
}

int32_t askName(char* name, int32_t size, int32_t* flag, int32_t* length)
{
    if (const CopyHooks* h = copyHooks(); h && h->input) return h->input(name, size, flag, length);
    return ABYINH(name, size, flag, length);
}

// The name padded to 80 bytes and the text of the guidance message.
void guideWithName(std::string_view name, int32_t number)
{
    // Cut and padded in bytes, so the message text starts at byte 80 whatever the length of the
    // name.
    std::string line(name.substr(0, kNameField));
    line.resize(kNameField, ' ');
    char text[kGuideBytes] = {};
    int32_t length = 0;
    // If the message can't be read, the line stays the padded name alone. The clamp keeps a
    // reported length outside 0 to 79 from reading past the buffer.
    if (azmsrd2(number, text, kGuideBytes - kNameField - 1, &length) == 0)
        line.append(text, static_cast<size_t>(std::clamp(length, 0, kGuideBytes - kNameField - 1)));
    azmGuideText(line.c_str());
}

}  // namespace

}  // namespace kv::parts

using namespace kv::parts;

extern "C" {

// On success result is the id of the internal part, or minus the id of the one kept when the user
// declines: keeping part 37 gives -37 with status 0. On failure it stays 0. Undo is left to the
// caller.
int32_t abImportOnePart(int32_t dbPart, int32_t* result)
{
    *result = 0;
    // Made without a database, it switches nothing; it only puts the caller's database back on
    // every return.
    DbScope home;
    const int32_t slot = abGetDbSlot();
    const PartsDirCache* file = dirCache(2, slot);
    if (!file || file->database == 0) return kv::fail(11);
    char name[101] = {}, cls[101] = {};
    int32_t nameLength = 0, clsLength = 0;
    {
        // dbPart is an id of the slot's file, so its type and names must be read while that
        // database is current. The names are copied out before the scope ends.
        DbScope scope(file->database);
        if (recordType(dbPart) != 2) return kv::fail(11);
        m_a5gnamx(dbPart, 1, name, 100, &nameLength);
        // The class is the part's owner, or the file's open item when it has none. If neither is a
        // class record the name stays empty, and the part is copied without looking for an
        // existing one.
        int32_t c = m_a4sf1(dbPart, kContains);
        if (c <= 0) c = file->openItem;
        if (c > 0 && recordType(c) == 2) m_a5gnamx(c, 1, cls, 100, &clsLength);
    }
    const std::string_view partName = kv::parts::trimmedName(name, std::clamp(nameLength, 0, 100));
    const std::string_view className = kv::parts::trimmedName(cls, std::clamp(clsLength, 0, 100));
    if (!className.empty()) {
        int32_t id = 0;
        abFindOrAddLibraryClass(className.data(), static_cast<int32_t>(className.size()), slot, &id);
    }
    int32_t existing = 0;
    if (!className.empty()) {
        int32_t internalClass = 0;
        // A name that isn't found is a normal outcome here, so the searches must not leave their
        // error behind.
        const int32_t saved = azerr;
        if (abFindInList(className.data(), static_cast<int32_t>(className.size()), slot, &internalClass) == 0 &&
            internalClass != 0)
            abFindNameIn(1, partName.data(), static_cast<int32_t>(partName.size()), &existing);
        azerr = saved;
    }
    if (existing > 0) {
        if (askOverwrite() != kYes) {
            *result = -existing;
            return azerr = 0;
        }
        // Goes in as the part to overwrite and is read back afterwards, so result takes the id the
        // call leaves in it.
        int32_t target = existing;
        const int32_t r = abOverwriteInternal(dbPart, &target);
        if (r == 0) *result = target;
        return r == 0 ? (azerr = 0) : kv::fail(r);
    }
    int32_t target = 0;
    const int32_t r = abCopyToInternal(dbPart, &target);
    if (r == 0) *result = target;
    return r == 0 ? (azerr = 0) : kv::fail(r);
}

// An internal part of that name wins and is returned without copying, so no overwrite question is
// needed. Fails with 1 when the name is in neither place, 3 when the copy fails.
int32_t abFindOrImportPart(const char* name, int32_t length, int32_t* part)
{
    *part = 0;
    int32_t found = 0;
    const int32_t saved = azerr;
    abFindNameIn(1, name, length, &found);
    if (found > 0) {
        azerr = saved;
        *part = found;
        return azerr = 0;
    }
    found = 0;
    if (const PartsDirCache* c = dirCache(2, abGetDbSlot()); c && c->database != 0)
        abFindLibraryName(name, length, &found);
    azerr = saved;
    if (found <= 0) return kv::fail(1);
    int32_t copy = 0;
    if (abCopyToInternal(found, &copy) != 0 || copy == 0) return kv::fail(3);
    *part = copy;
    return azerr = 0;
}

int32_t ABYCHM(void)
{
    DbScope home;
    const int32_t slot = abGetDbSlot();
    // Run again after each name input, so that the steps after it don't depend on the database the
    // input left current.
    auto internalDb = [&] {
        const PartsDirCache* c = dirCache(1, slot);
        int32_t db = c ? c->database : 0;
        if (db != 0) {
            int32_t previous = 0;
            m_a5xvcb(db, &previous);
        }
    };
    internalDb();
    // The common way out on errors. It doesn't touch undo, so a caller with an open undo step must
    // abort it first.
    auto failed = [&](int32_t number, int32_t status) {
        b1Report(kRoutine, number, status);
        azmGuideClear();
        bxCloseWindow(5);
        abResetSelection();
        return kv::fail(status);
    };
    const CopyHooks* h = copyHooks();
    if (const int32_t r = h && h->showList ? h->showList(2) : abShowSideList(2); r != 0) return failed(10001, r);
    for (;;) {
        char name[kNameField + 1] = {};
        int32_t flag = 0, length = 0;
        const int32_t r = askName(name, kNameField, &flag, &length);
        internalDb();
        // Only a status above 100 is an error; 1 to 100, like an empty name, ends the command
        // normally.
        if (r > 100) return failed(10001, r);
        if (r != 0) break;
        const std::string_view n = kv::parts::trimmedName(name, std::clamp(length, 0, kNameField));
        if (n.empty()) break;
        int32_t dbPart = 0;
        {
            const int32_t saved = azerr;
            abFindLibraryName(n.data(), static_cast<int32_t>(n.size()), &dbPart);
            azerr = saved;
        }
        if (dbPart <= 0) return failed(1, 0);
        guideWithName(n, 810);
        // Each part is its own undo step, so a failure takes back only the current part and keeps
        // those imported in earlier rounds.
        undo_begin("汎用部品取込");
        int32_t result = 0;
        if (const int32_t st = abImportOnePart(dbPart, &result); st != 0) {
            undo_abort();
            return failed(10002, st);
        }
        undo_end_plain();
        // A negative result means the existing part was kept, which has its own message.
        guideWithName(n, result < 0 ? 811 : 818);
    }
    bxCloseWindow(5);
    abResetSelection();
    return azerr = 0;
}

}  // extern "C"
