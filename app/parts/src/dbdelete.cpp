// Deleting parts and classes of the slot's parts-database file. The file has
// no undo: each deletion marks the file changed, and the write session of
// the command loop writes it back when the command ends.
#include <algorithm>
#include <string>
#include <vector>

#include "db/delete.h"
#include "db/setcopy.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "parts/command.h"
#include "parts/dbdelete.h"
#include "parts/listwindow.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "shell/driver.h"
#include "window/modal.h"

namespace {

// Two commands loop over the same steps: take a name from the shown list, ask for confirmation,
// delete, and go round again until an empty name, an unknown one or a failure ends them.
// abDeleteDbPart removes a part itself, while abDeleteDbClass hands the class to ABYDHN, which
// empties it before removing it. In both paths a part's placements go before the part. Records are
// deleted with the file's database made current by a DbScope. The list, name and question steps
// run through gHooks, so they can be replaced without touching the deletion.
constexpr int32_t kPlacements = 20;  // "部品ＤＢ親": the part's side
constexpr int32_t kOk = 1;

// The answer starts at 0, which is not kOk, so a box that sets no answer does not lead to a
// deletion.
int32_t realAsk(int32_t number)
{
    int32_t answer = 0;
    messageBoxByNumber(number, 3, 2, 1, &answer);
    return answer;
}

// Both a file name and an open database are required. ABYDHN refuses with 110 when either is
// lacking, while showFileList then asks for a file.
bool slotHasFile(int32_t slot)
{
    char name[261];
    int32_t length = 0;
    return abSlotFileName(slot, name, 260, &length) == 1 && abGetDbSlotDb(slot) != 0;
}

// The file's list in the kind, a file asked for and opened when the slot
// has none. 0, else the failing step's status.
int32_t showFileList(int32_t slot, int32_t kind)
{
    if (!slotHasFile(slot)) {
        char path[261];
        int32_t length = 0;
        if (const int32_t r = abfinp(path, 260, &length); r != 0) return r;
        if (const int32_t r = abOpenDbSlot(slot, path, length, 2); r != 0) return r;
    }
    return abShowPartsList(3, kind);
}

// The part name and the class name come from the same routine, but have separate hooks so that
// each command can be fed on its own.
const kv::parts::DbDeleteHooks kRealHooks{&showFileList, &ABYINH, &ABYINH, &realAsk};
kv::parts::DbDeleteHooks gHooks = kRealHooks;
void resetHooks() { gHooks = kRealHooks; }

// Deletes the records reached through the relation, the first remaining one
// each time, until none is left. 0, 1 a deletion failed or made no progress.
int32_t deleteAllLinked(int32_t record, int32_t relation)
{
    // The count is read again after each deletion, so no list of records can go stale: with three
    // linked records the counts seen are 3, 2, 1 and 0.
    while (m_a4sfn(record, relation) > 0) {
        const int32_t first = m_a4sf1(record, relation);
        if (first <= 0 || b4DeleteTree(&first, 1) != 0) return 1;
        // If the same record still comes first, the deletion changed nothing and the loop would
        // run forever.
        if (m_a4sfn(record, relation) > 0 && m_a4sf1(record, relation) == first) return 1;
    }
    return 0;
}

// Collects the whole list before the caller deletes anything, so deletions cannot disturb the
// cursor. Blocks hold up to 1000 members, and a block with no members ends the walk even if the
// cursor is not 0.
std::vector<int32_t> membersOf(int32_t cls)
{
    std::vector<int32_t> out;
    std::vector<int32_t> block(1000);
    int32_t got = 0, cursor = 0;
    do {
        abListLibraryMembers(cls, block.data(), 1000, &got, &cursor);
        // A negative count is taken as 0; otherwise the range would end before it begins.
        out.insert(out.end(), block.begin(), block.begin() + std::max(got, 0));
    } while (cursor != 0 && got > 0);
    return out;
}

void endCommand()
{
    bxCloseWindow(179);
    bxCloseWindow(208);
    abCloseInputWindows();
}

}  // namespace

KV_LIBRARY_RESET(kvparts_dbdelete, 10, resetHooks)

namespace kv::parts {
// The set replaces all hooks at once, so a caller must fill every member it expects to be called.
// Null brings the real ones back.
void setDbDeleteHooks(const DbDeleteHooks* hooks) { gHooks = hooks ? *hooks : kRealHooks; }
}  // namespace kv::parts

extern "C" {

// Deletes a class with all its parts: placements, then part keys, then the class key. Returns 0,
// or 110 when the slot has no file or the record is not of type 2, 150 for a failing part step,
// 113 for closing the class and 111 for the class key.
int32_t ABYDHN(int32_t cls)
{
    const int32_t slot = abGetDbSlot();
    if (!slotHasFile(slot)) return kv::fail(110);
    const PartsDirCache* c = kv::parts::dirCache(2, slot);
    if (c == nullptr || c->database == 0) return kv::fail(110);
    kv::parts::DbScope scope(c->database);
    if (kv::parts::recordType(cls) != 2) return kv::fail(110);
    // The file's own sets take the deleted records out of their sets.
    const bool opened = b5SessionBegin() == 0;
    if (opened) b5SessionSetMode(1);
    // The value is passed in before the report and the session end run, so neither can change the
    // azerr that is reported.
    auto failed = [&](int32_t status, int32_t value) {
        b1Report("ABYDHN", 10004, value);
        b5SessionEnd(2);
        return kv::fail(status);
    };
    const std::vector<int32_t> parts = membersOf(cls);
    // Placements first: a part placed by another part of the class must
    // still be there while its placement goes.
    for (const int32_t part : parts)
        if (deleteAllLinked(part, kPlacements) != 0) return failed(150, azerr);
    kv::parts::markLibraryChanged();
    // The part keys are deleted with this class as the slot's open item; it is closed again before
    // its own key goes.
    if (abOpenLibraryItemInSlot(cls, slot) != 0) return failed(150, azerr);
    for (const int32_t part : parts)
        if (abDeleteLibraryKey(part) != 0) return failed(150, azerr);
    // Status 2 is accepted here like 0; any other one stops before the class key is touched.
    if (const int32_t r = abCloseOpenItem(2, slot); r != 0 && r != 2) return failed(113, r);
    abSetKeepGlobalIndex(1);
    const int32_t r = abDeleteLibraryKey(cls);
    // Switched back before the result is tested, so a failed deletion does not leave the setting
    // on.
    abSetKeepGlobalIndex(0);
    if (r != 0) return failed(111, r);
    if (opened) b5SessionEnd(3);
    return azerr = 0;
}

// Deletes parts one after another. A name that finds no part is reported but ends the command with
// status 0, as an empty name does.
int32_t abDeleteDbPart(void)
{
    constexpr const char* kRoutine = "abDeleteDbPart";
    const int32_t slot = abGetDbSlot();
    // The status is stored after the windows are closed, so closing them cannot overwrite it.
    auto finish = [&](int32_t status) {
        endCommand();
        azerr = status;
        return status;
    };
    if (const int32_t r = gHooks.showList(slot, 2); r != 0) {
        b1Report(kRoutine, 10001, r);
        return finish(r);
    }
    for (;;) {
        std::string name;
        const int32_t r = kv::parts::readListName(kRoutine, gHooks.partName, &name);
        // Only values above 100 are passed on as failures; a value from 1 to 100 ends the command
        // normally, like an empty name.
        if (r > 100) return finish(r);
        if (r != 0 || name.empty()) return finish(0);
        int32_t part = 0;
        if (abFindLibraryName(name.data(), int32_t(name.size()), &part) != 0 || part == 0) {
            b1Report(kRoutine, 1, 0);
            return finish(0);
        }
        const PartsDirCache* c = kv::parts::dirCache(2, slot);
        const int32_t db = c ? c->database : 0;
        {
            kv::parts::DbScope scope(db);
            // A part that is still placed gets question 788 instead of 723. Any answer but kOk
            // goes back to the name without a change.
            if (gHooks.ask(m_a4sfn(part, kPlacements) > 0 ? 788 : 723) != kOk) continue;
            if (deleteAllLinked(part, kPlacements) != 0) {
                // Some placements may already be gone when a later one fails, so the file is
                // marked changed on this way out too.
                kv::parts::markLibraryChanged();
                b1Report(kRoutine, 10004, azerr);
                return finish(150);
            }
            kv::parts::markLibraryChanged();
            if (abDeleteLibraryKey(part) != 0) {
                b1Report(kRoutine, 10004, azerr);
                return finish(110);
            }
        }
        ABTDSP(0);
    }
}

int32_t abDeleteDbClass(void)
{
    constexpr const char* kRoutine = "abDeleteDbClass";
    const int32_t slot = abGetDbSlot();
    // Set only when the user ends the command by giving no name; finish then shows guidance 787,
    // and clears the guidance line on all other ways out.
    bool normal = false;
    auto finish = [&](int32_t status) {
        endCommand();
        if (normal) azmGuideSet(787);
        else azmGuideClear();
        azerr = status;
        return status;
    };
    if (const int32_t r = gHooks.showList(slot, 4); r != 0) {
        b1Report(kRoutine, 10001, r);
        return finish(r);
    }
    for (;;) {
        std::string name;
        const int32_t r = kv::parts::readListName(kRoutine, gHooks.className, &name);
        if (r > 100) return finish(r);
        if (r != 0 || name.empty()) {
            normal = true;
            return finish(0);
        }
        int32_t cls = 0;
        if (abFindOrAddLibraryClass(name.data(), int32_t(name.size()), slot, &cls) != 0 || cls == 0) {
            b1Report(kRoutine, 5, 0);
            return finish(0);
        }
        const int32_t answer = gHooks.ask(723);
        // A question that could not be shown must be told from a refusal: it ends the command with
        // 200, while a refusal asks for the next class.
        if (answer == kNoBoxAnswer) {
            b1Report(kRoutine, 10001, answer);
            return finish(200);
        }
        if (answer != kOk) continue;
        azmGuideSet(786);
        // The detailed status goes into the report; the caller sees 114 whichever step of ABYDHN
        // failed.
        if (const int32_t d = ABYDHN(cls); d != 0) {
            b1Report(kRoutine, 10016, d);
            return finish(114);
        }
        kv::parts::markLibraryChanged();
        ABTDSP(0);
    }
}

}  // extern "C"
