// The keyword sub-commands B0SUB: layers, groups and cells of the model,
// figures made from streams, moves by notice and material files. Typed in
// the key-in window or sent by command-language programs.
//
// Invariants
//  - Every way out pulls the program "B0SUB" when it was pushed.
//  - A material path is built only when it fits in 255 bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "edit/editcmd.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "layers/current.h"
#include "materials/api.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "shell/config.h"
#include "shell/undo.h"

namespace {

// Turns numbered commands of the command interpreter into calls on layers, groups, cells, figures
// and material files. B0SUB pushes its program, fetches one command at a time and hands it to
// runCommand as an Args view; results are written back into the same arguments. When no command is
// waiting, it asks for a point or a typed line and lets the queued text come round through the
// next fetch. A known command that fails does not end the loop, but an unknown number does.
// gProgram keeps the program's number between calls until resetKeywordCommands clears it.
int32_t gProgram = 0;
constexpr int32_t kMaterialRoom = 200;

// A view over the interpreter's argument addresses that owns nothing. Kind 1 is an int32, 2 a
// float, 3 a double, and a negative kind is a text of that many bytes, so -5 means five bytes.
struct Args {
    int32_t count;
    void** addresses;
    const int32_t* kinds;
    bool has(int32_t i) const { return i < count && addresses[i] != nullptr; }
    // A missing argument or a text reads as 0, so a command sent with too few arguments still
    // runs, with zeros. Fractions are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
    int32_t integer(int32_t i) const
    {
        if (!has(i)) return 0;
        switch (kinds[i]) {
        case 1: return *static_cast<const int32_t*>(addresses[i]);
        case 2: return static_cast<int32_t>(*static_cast<const float*>(addresses[i]));
        case 3: return static_cast<int32_t>(*static_cast<const double*>(addresses[i]));
        default: return 0;
        }
    }
    double real(int32_t i) const
    {
        if (!has(i)) return 0;
        switch (kinds[i]) {
        case 1: return *static_cast<const int32_t*>(addresses[i]);
        case 2: return *static_cast<const float*>(addresses[i]);
        case 3: return *static_cast<const double*>(addresses[i]);
        default: return 0;
        }
    }
    // The length must travel with the pointer, because nothing here ends the text with a null
    // byte. Missing or numeric arguments give an empty text of length 0.
    const char* text(int32_t i, int32_t* length) const
    {
        *length = 0;
        if (!has(i) || kinds[i] >= 0) return "";
        *length = -kinds[i];
        return static_cast<const char*>(addresses[i]);
    }
    // An integer result written back into argument i (when it is a number).
    void put(int32_t i, int32_t value) const
    {
        // A sender may leave out the result arguments; the result is then dropped without an
        // error.
        if (!has(i)) return;
        if (kinds[i] == 1) *static_cast<int32_t*>(addresses[i]) = value;
        else if (kinds[i] == 2) *static_cast<float*>(addresses[i]) = static_cast<float>(value);
        else if (kinds[i] == 3) *static_cast<double*>(addresses[i]) = value;
    }
};

void report(int32_t number, int32_t value) { kv::edit::commandHooks().showError("B0SUB", number, value); }

// The material path (folder of ZAISITU, the name, ".zai"); false when it
// does not fit in 255 bytes.
bool materialPath(const char* name, int32_t length, char* path)
{
    char folder[300] = {};
    int32_t n = 0;
    // A failed lookup may have touched n, so it is forced to 0. Failure and an empty answer then
    // share the relative folder below.
    if (system_file_path("ZAISITU", 7, folder, 260, &n) != 0) n = 0;
    if (n == 0) {
        std::strcpy(folder, "..\\ZAISITU\\");
        n = static_cast<int32_t>(std::strlen(folder));
    }
    while (length > 0 && name[length - 1] == ' ') --length;
    // The limit counts folder, trimmed name and extension but not the null byte, so path needs 256
    // bytes. The relative folder has 11 characters, which leaves 240 for the name.
    if (length < 0 || n + length + 4 > 255) return false;
    std::memcpy(path, folder, static_cast<size_t>(n));
    std::memcpy(path + n, name, static_cast<size_t>(length));
    // Five bytes, because the null that ends the path is copied with the extension.
    std::memcpy(path + n + length, ".zai", 5);
    return true;
}

// The record must have room for kMaterialRoom words, as that is the size passed on. The box text
// is used as a format and must hold exactly one %s, for the path.
bool readMaterial(const char* path, const char* box, int32_t* record, int32_t* length)
{
    if (kv::materials::api().bcmget(path, record, kMaterialRoom, length) == 0) return true;
    char text[340];  // the longest box text and a path of 300 bytes
    std::snprintf(text, sizeof text, box, path);
    kv::edit::commandHooks().errorBox(text);
    return false;
}

// DEGK (group) and DELS (layer) of the model.
int32_t deleteGroupOrLayer(bool group, int32_t id)
{
    // Redraw is suspended here only when it was not suspended already, and resumed at the end only
    // in that case. A caller's own suspension therefore survives the deletion.
    const bool suspend = b0RedrawSuspended() == 0;
    if (suspend) b0SetRedrawSuspend(1);
    int32_t layerId = 0, groupId = 0, layerN = 0, groupN = 0;
    b0GetCurLayerId(3, &layerId);
    b0GetCurGroupId(3, &groupId);
    // List numbers are kept rather than ids, because b0SetCurrent takes numbers and the id of the
    // deleted item is of no use afterwards.
    if (layerId > 0) b0glsi(3, layerId, &layerN);
    if (groupId > 0) b0ggki(3, groupId, &groupN);
    const bool current = group ? id == groupId : id == layerId;
    // The current pair is cleared first so that it does not refer to the item while it is being
    // deleted. Both ways out below set it again.
    if (current) b0SetCurrent(3, 0, 0);
    // Deleting a group, layer or cell is undoable like any other change.
    undo_begin("削除");
    const int32_t st = group ? b0dgk(3, 0, id) : b0dls(3, 0, id);
    if (st != 0) undo_abort();
    else undo_end_plain();
    if (st == 0 && current) {
        // Counts the remaining items up to the first number without a positive id, then holds the
        // old number within that count. If number 5 of 5 was deleted, 4 becomes current; if it was
        // 3 of 5, the number stays 3; if the list is now empty, it becomes 0.
        int32_t count = 0;
        for (int32_t i = 1; (group ? b0GetGroupId(3, i) : b0GetLayerId(3, i)) > 0; ++i) count = i;
        if (group) groupN = std::min(groupN, count);
        else layerN = std::min(layerN, count);
        b0SetCurrent(3, layerN, groupN);
    } else if (st != 0 && current) {
        // The deletion failed and was aborted, so the earlier numbers go back as they were.
        b0SetCurrent(3, layerN, groupN);
    }
    if (st == 0) b0LayerCellsRefresh();
    if (suspend) b0SetRedrawSuspend(0);
    return st;
}

// One command of the table; false ends the command (unknown number).
bool runCommand(int32_t number, const Args& a)
{
    // Arguments count from 0, with results placed after the inputs. In 101 the name and two values
    // arrive in 0 to 2, the new id goes out in 3 and the status in 4; on failure the id is written
    // as 0.
    int32_t length = 0;
    switch (number) {
    case 101: {
        const char* name = a.text(0, &length);
        const double values[2] = {a.real(1), a.real(2)};
        int32_t id = 0;
        const int32_t st = b0NewGroup(3, 1, name, length, values, &id);
        a.put(3, st == 0 ? id : 0);
        a.put(4, st);
        return true;
    }
    case 102: {
        const char* name = a.text(0, &length);
        int32_t id = 0;
        const int32_t st = b0NewLayer(3, 1, name, length, &id);
        a.put(1, st == 0 ? id : 0);
        a.put(2, st);
        return true;
    }
    case 103: {
        int32_t cell = 0;
        const int32_t st = b0ModelCellNew(a.integer(0), a.integer(1), &cell);
        a.put(2, st == 0 ? cell : 0);
        a.put(3, st);
        return true;
    }
    case 104: a.put(1, b0SetCurGroup(3, a.integer(0))); return true;
    case 105: a.put(1, b0SetCurLayer(3, a.integer(0))); return true;
    case 106: return true;
    case 107: {
        int32_t id = 0;
        b0CurModelGroupId(&id);
        a.put(0, id);
        return true;
    }
    case 108: {
        int32_t id = 0;
        b0GetModelLayerId(&id);
        a.put(0, id);
        return true;
    }
    case 109: {
        int32_t cell = 0;
        b0CurModelCell(&cell);
        a.put(0, cell);
        return true;
    }
    case 110: {
        const char* name = a.text(0, &length);
        int32_t id = 0;
        // The search sees at most 38 bytes, so names that differ only after the 38th are not told
        // apart here.
        b0ModelGroupByName(name, std::min(length, 38), &id);
        a.put(1, id);
        return true;
    }
    case 111: {
        const char* name = a.text(0, &length);
        int32_t set = 0;
        // A name without a set is an ordinary answer here, written as 0. The error status from
        // before the lookup is put back so that the miss does not look like a failure.
        const int32_t saved = azerr;
        if (m_a5iqsi(name, length, &set) != 0) set = 0;
        azerr = saved;
        a.put(1, set);
        return true;
    }
    case 112: a.put(1, deleteGroupOrLayer(true, a.integer(0))); return true;
    case 113: a.put(1, deleteGroupOrLayer(false, a.integer(0))); return true;
    case 114: {
        undo_begin("削除");
        const int32_t st = b0DeleteCell(3, 0, a.integer(0));
        if (st != 0) undo_abort();
        else undo_end_plain();
        if (st == 0) b0LayerCellsRefresh();
        a.put(1, st);
        return true;
    }
    case 201: {
        const int32_t words = a.integer(1);
        int32_t cell = 0, key = 0;
        b0CurModelCell(&cell);
        // The array is passed on in place, without conversion, so only doubles are accepted. A
        // missing stream, a word count of 0 or less, or no current cell gives status 1 and creates
        // nothing.
        double* stream = a.has(0) && a.kinds[0] == 3 ? static_cast<double*>(a.addresses[0]) : nullptr;
        int32_t st = stream && words > 0 && cell > 0 ? b0cokl(cell, stream, words, &key) : 1;
        // The notice runs only once b0cokl has made the figure. If either step fails, the sender
        // gets key 0 and a usable stream goes to the diagnostic output.
        if (st == 0) st = b0ceCreated(&key, 1);
        if (st == 0) {
            b0LayerCellsRefresh();
        } else {
            if (stream && words > 0) m_azzout("z", stream, words);
            key = 0;
        }
        a.put(2, key);
        return true;
    }
    case 202:
    case 203: {
        const int32_t count = a.integer(1);
        const int32_t* keys = a.has(0) && a.kinds[0] == 1 ? static_cast<const int32_t*>(a.addresses[0]) : nullptr;
        const double* t = a.has(2) && a.kinds[2] == 3 ? static_cast<const double*>(a.addresses[2]) : nullptr;
        // Number 202 moves with operation 1 and 203 with operation 2. Status 1 comes back without
        // a notice when the keys, the transform or a positive count is missing.
        const int32_t st = keys && t && count > 0 ? b0ceMoved(keys, count, number == 202 ? 1 : 2, t) : 1;
        a.put(3, st);
        return true;
    }
    case 301: {
        const char* name = a.text(2, &length);
        const int32_t* keys = a.has(0) && a.kinds[0] == 1 ? static_cast<const int32_t*>(a.addresses[0]) : nullptr;
        if (keys) b0smat(keys, a.integer(1), name, length);
        return true;
    }
    case 302: {
        const char* name = a.text(0, &length);
        b0slmat(name, length);
        return true;
    }
    // Accepted without effect, so the loop goes on; in the default branch it would end with 200.
    case 999: return true;
    default: return false;
    }
}

}  // namespace

extern "C" {

// Gives one material to the figures behind the keys. A count of 0 or less, or a path that does not
// fit, returns 0 with nothing changed; a file that cannot be read returns 1 after its message.
int32_t b0smat(const int32_t* keys, int32_t count, const char* name, int32_t length)
{
    if (count <= 0) return 0;
    char path[300];
    if (!materialPath(name, length, path)) return 0;
    int32_t record[kMaterialRoom] = {}, words = 0;
    if (!readMaterial(path, "ARC B0SMAT File %s not found", record, &words)) return 1;
    kv::materials::api().bcSetPanelMaterial(record, words);
    kv::WorkLevel level("b0smat");
    int32_t* figures = nullptr;
    if (m_adgwbi(count, &figures) != 0) {
        kv::edit::commandHooks().fatalStop("b0smat", 999);
        return azerr = 10;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        int32_t ids[2] = {}, got = 0, cursor = 0;
        // Only the first id found for a key is used. Keys that are not positive, or that yield no
        // id, are passed over, so n can end up below count.
        if (keys[i] > 0) m_a4sf(keys[i], 5, ids, 2, &got, &cursor);
        if (got > 0) figures[n++] = ids[0];
    }
    return kv::materials::api().BCZCHG(figures, n, record, words);
}

// Sets the panel material without touching any figure. bcSelectTexDb comes before the path check,
// so it takes effect even when the name is too long or the file cannot be read.
int32_t b0slmat(const char* name, int32_t length)
{
    kv::materials::api().bcSelectTexDb();
    char path[300];
    if (!materialPath(name, length, path)) return 0;
    int32_t record[kMaterialRoom] = {}, words = 0;
    if (!readMaterial(path, "ARC B0SLMAT File %s not found", record, &words)) return 1;
    kv::materials::api().bcSetPanelMaterial(record, words);
    return 0;
}

int32_t B0SUB(int32_t* window, int32_t* event)
{
    const kv::edit::CommandHooks& h = kv::edit::commandHooks();
    // The lookup is repeated on each call until it succeeds. Returns before the push leave
    // directly, since there is nothing to pull yet.
    if (gProgram == 0) h.findProgram("B0SUB", &gProgram);
    if (gProgram == 0) {
        report(10018, 0);
        return azerr = 200;
    }
    if (const int32_t r = h.pushProgram(gProgram); r != 0) {
        report(10023, r);
        return azerr = 200 + r;
    }
    // Each return after the push must go through end, which pulls the program. A failed pull is
    // reported but does not replace the result, and azerr is set only for a non-zero result.
    auto end = [&](int32_t result) {
        if (const int32_t r = h.pullProgram(); r != 0) report(10023, r);
        if (result != 0) azerr = result;
        return result;
    };
    double point[3] = {};
    for (;;) {
        // Declared inside the loop so that each fetch starts with cleared arrays and no address of
        // the previous command remains.
        int32_t number = 0, count = 0, kinds[64] = {};
        void* addresses[64] = {};
        const int32_t status = h.nextCommand(&number, &count, addresses, kinds);
        if (count > 20) {
            // A typed line can carry them: reported, the process goes on.
            report(10024, count);
            return end(9999);
        }
        // Status 0 carries a command, 1 is the normal end, 5 asks for another fetch and 3 means
        // that input must come from the user. Statuses 2 and 4 end with 202 and 204.
        if (status == 1) return end(0);
        if (status == 2 || status == 4) {
            report(status == 2 ? 10018 : 10019, status);
            return end(status + 200);
        }
        if (status == 5) continue;
        if (status == 3) {
            if (h.menuInputMode() == 1) {
                // Event 999 goes back to fetch the next command; a different event or a failed
                // point input ends normally with 0.
                if (h.aqPoint(window, event, point) != 0 || *event != 999) return end(0);
                continue;
            }
            h.guideSet(316);
            char line[96] = {};
            int32_t length = 0;
            const int32_t r = h.keyinLine("b0SUB  Key in WINDOW", "COMMAND>", line, 80, &length);
            h.guideClear();
            if (r != 0 || length <= 0 || line[0] == ' ') return end(0);
            // The line is not run here but queued, and the next fetch delivers it. Queue statuses
            // 1 to 3 are reported as 10020 to 10022, and the loop goes on in either case.
            if (const int32_t q = h.queueText(line, length); q >= 1 && q <= 3) report(10019 + q, q);
            continue;
        }
        if (status != 0) {
            report(10025, status);
            return end(status + 200);
        }
        if (!runCommand(number, Args{count, addresses, kinds})) {
            report(10025, number);
            return end(200);
        }
    }
}

}  // extern "C"

namespace kv::edit {
void resetKeywordCommands() { gProgram = 0; }
}  // namespace kv::edit
