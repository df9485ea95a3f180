// Resets on close, slot range and frames, default attributes, the window
// entries of a screen-information copy, the work database, and record ids
// of copies between databases.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "attributes/api.h"
#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/kindstate.h"
#include "db/relations.h"
#include "db/setstore.h"
#include "drawfiles_internal.h"
#include "drawgen/api.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "materials/api.h"
#include "parts/api.h"
#include "schedule/api.h"
#include "shell/captions.h"
#include "shell/config.h"
#include "shell/drawfiles.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/sessionparts.h"
#include "shell/slots.h"
#include "shell/undo.h"

using namespace kvdraw;

namespace {

int32_t floatWord(float f) { return std::bit_cast<int32_t>(f); }

// The id of the work database's key entry, adding the key when missing; -1 when the table is full.
int32_t workDbIndex(bool add)
{
    int32_t index = b1ConfigKeyIndex("WORKDB", 6);
    if (index >= 0 || !add) return index;
    ConfigKeyTable& t = b1ConfigTable();
    if (t.keyCount >= t.capacity) return -1;
    if (b1SetConfigValue("WORKDB", 6, "", 0) != 0) return -1;
    return b1ConfigKeyIndex("WORKDB", 6);
}

std::string entryValue(int32_t index, int32_t which)
{
    char buffer[261];
    int32_t length = 0;
    if (b1ConfigValueAt(index, which, buffer, 260, &length) != 0) return {};
    return std::string(buffer, static_cast<size_t>(std::clamp(length, 0, 260)));
}

}  // namespace

extern "C" {

int32_t b1CloseResets(int32_t slot)
{
    const ShellServices& s = shellServices();
    if (kv::shell::undoJournalState().database != 0) undo_close();
    kv::schedule::api().ckResetSchedule();
    b1SetCaptionText(2, "", 0);
    // The kinds' current layer and group go with the drawing, and with them
    // the layer toolbars' texts (else the caption kept the closed layer).
    b0KindStateReset();
    b1DropTitleOf(slot);
    b1UpdateTitle();
    kv::materials::api().bcResetPanels();
    cwSheetMenus();
    s.bwCloseSlotWindows(slot);
    if (slot == 1) {
        for (int32_t n = 1; n <= 4; ++n) kv::parts::api().abReleaseDirCache(1, n);
        kv::drawgen::api().bzCloseWorkKeyFiles();
        // The layer table shows the drawing's layers and groups: left open,
        // it stood empty over a screen with no drawing.
        s.b0LayerTableToolbar();
    }
    s.aleadt(1);
    s.aoReleaseTempRecs();
    s.cwResetSheetState();
    s.bwResetInputSettings();
    s.awFreeNamedPlanes();
    s.bwFreeCaptureBlocks();
    b5term(2);
    s.alSubstSave(1);
    s.awEnableSheetMenu();
    kv::attributes::api().arCloseKeyFiles(1);
    s.b0FreeEditBuffer();
    return 0;
}

int32_t b1SlotInRange(int32_t slot)
{
    if (slot >= 1 && slot <= b1SlotTable().capacity) return 0;
    return kv::fail(1);
}

int32_t b1ResetSlotFrames(int32_t slot)
{
    if (b1SlotInRange(slot) != 0) return 1;
    int32_t previous = 0;
    b1SwitchSlot(slot, &previous);
    a7ResetDocFrames();
    int32_t ignored = 0;
    b1SwitchSlot(previous, &ignored);
    return 0;
}

void b1DefaultAttributeStream(int32_t* w)
{
    // Each record: its header word pair (code, word count), then its words as two halves.
    const int32_t stream[28] = {
        71, 1, 1, floatWord(0.3f),                                            // marker
        72, 2, 1, 0, 0, 0,                                                    // fill
        73, 1, 1, 0,                                                          // line type
        74, 2, 0, floatWord(0.5f), floatWord(0.5f), floatWord(0.5f),          // colour: direct, grey
        75, 1, 0, 0,                                                          // transparency 0.0
        76, 1, floatWord(0.3f), 0,                                            // line width
    };
    std::memcpy(w, stream, sizeof stream);
}

int32_t B1ZOKU(void)
{
    int32_t words[28];
    b1DefaultAttributeStream(words);
    return a7AttrPush(words, 28);
}

int32_t b1CopyTargetId(int32_t record, int32_t target)
{
    // Ids kept as data may name deleted records: those have no copy.
    if (record <= 0 || target <= 0 || m_a4vc(record) != 1) return 0;
    if (m_a4gcc(record) < 10000000) {
        const int32_t mark = m_a4gc(record, 4);
        return mark <= 0 ? -mark : 0;
    }
    char name[51] = {};
    int32_t length = 0;
    if (m_a5gnam(record, name, 50, &length) != 0 || length <= 0) return 0;
    int32_t previous = 0, found = 0;
    m_a5xvcb(target, &previous);
    m_a5iqsi(name, length, &found);
    int32_t ignored = 0;
    m_a5xvcb(previous, &ignored);
    return found;
}

int32_t b1CopyKeyFile(int32_t source, int32_t target, int32_t* newFile, int32_t mode)
{
    *newFile = 0;
    int32_t caller = 0;
    m_a4qvcb(&caller);
    auto select = [](int32_t db) {
        int32_t ignored = 0;
        m_a5xvcb(db, &ignored);
    };
    if (source <= 0) return kv::fail(1);
    // An open source keeps its latest control block in the key-file cache until written back.
    int32_t in = 0;
    m_k4qkid(caller, source, &in);
    const bool openedHere = in == 0;
    if (!openedHere) m_k4writ(caller);
    if (m_a4gdsz(source) < 16) return kv::fail(1);
    int32_t block[16] = {}, got = 0;
    m_a4gdn(source, 1, 16, block, &got);
    if (got < 16) return kv::fail(1);
    const int32_t keyType = block[4], keyWords = block[5], entryWords = block[6], nodeWords = block[8];
    // The open takes the key length in the key type's own unit.
    const int32_t keyCount = keyType == 3 ? keyWords / 2 : keyType == 4 ? 4 * keyWords : keyWords;
    if (keyWords < 1 || entryWords <= keyWords || entryWords > 100) return kv::fail(1);
    std::vector<int32_t> entry(static_cast<size_t>(entryWords), 0);

    select(target);
    int32_t record = 0, copy = 0;
    if (m_a4ckcb(&record) != 0 || record == 0) {
        select(caller);
        return kv::fail(2);
    }
    if (m_k4open(&copy, record, 0, 0, 0, "DIRECT", "OUT", keyCount, keyType, entryWords, nodeWords) != 0) {
        m_a4finf(record);
        select(caller);
        return kv::fail(2);
    }
    // Nothing half-made stays in the target: the entries put so far, the file and its record go.
    auto dropCopy = [&] {
        select(target);
        m_k4adel(copy);
        m_k4clos(copy);
        m_a4finf(record);
        select(caller);
    };
    select(caller);
    if (openedHere && m_k4open(&in, source, 0, 0, 0, "DIRECT", "IN", keyCount, keyType, entryWords, nodeWords) != 0) {
        dropCopy();
        return kv::fail(3);
    }
    auto finish = [&](int32_t code) {
        if (code != 0)
            dropCopy();
        else {
            select(target);
            m_k4clos(copy);
            select(caller);
            *newFile = record;
        }
        if (openedHere) m_k4clos(in);
        return code == 0 ? 0 : kv::fail(code);
    };
    if (m_k4spos(in) != 0) return finish(0);  // empty
    const char* disposition = mode == 1 ? "INTO" : "OVER";
    for (;;) {
        const int32_t r = m_k4fget(in, nullptr, 0, entry.data());
        if (r == 9 || r == 10) break;  // the end
        if (r != 0) return finish(3);
        int32_t& id = entry[static_cast<size_t>(keyWords)];
        id = b1CopyTargetId(id, target);
        if (id == 0) return finish(5);
        select(target);
        const int32_t put = m_k4fput(copy, entry.data(), keyCount, entry.data(), disposition);
        select(caller);
        if (put != 0) return finish(4);
    }
    return finish(0);
}

int32_t b1CopyKeyFileOver(int32_t source, int32_t target, int32_t* newFile)
{
    return b1CopyKeyFile(source, target, newFile, 0);
}

void b1OpenStartWindows(void)
{
    const ShellServices& s = shellServices();
    s.bwOpenCoordPanel();
    kv::shell::shellStartWindowHooks().openGuidance();
    // Caption text 1 is left to the drawing's path: a copy of the title there
    // would show the program's name twice in the caption.
    s.aoSetHlSwitch(1);
}

int32_t b1CSAL(int32_t* entries, int32_t n, int32_t* tail, int32_t tailLength, int32_t target)
{
    if (n < 0 || tailLength < 0) return kv::fail(1);
    auto mapped = [&](int32_t id) { return b1CopyTargetId(id, target); };
    std::vector<int32_t> words(entries, entries + 5 * static_cast<size_t>(n));
    std::vector<std::vector<int32_t>> lists(static_cast<size_t>(n));
    size_t at = 0;
    // Keys -100 .. 1 are the display's own entries (temporaries, grid, axes),
    // which every window has: they name no record and stay as they are.
    auto pseudo = [](int32_t key) { return key >= -100 && key <= 1; };
    for (int32_t k = 0; k < n; ++k) {
        int32_t* e = &words[5 * static_cast<size_t>(k)];
        if (!pseudo(e[0]) && (e[0] = mapped(e[0])) == 0) return kv::fail(2);
        e[2] &= 0xFFFF;
        e[4] = 0;
        if (tailLength == 0) continue;
        if (at >= static_cast<size_t>(tailLength)) return kv::fail(2);
        const int32_t count = tail[at];
        if (count < 0 || at + 1 + static_cast<size_t>(count) > static_cast<size_t>(tailLength)) return kv::fail(2);
        std::vector<int32_t>& list = lists[static_cast<size_t>(k)];
        for (int32_t i = 0; i < count; ++i) {
            const int32_t stored = tail[at + 1 + static_cast<size_t>(i)];
            // A list may still name an element deleted since (the restore
            // prunes those): it has no copy and becomes 0, which the restore
            // prunes the same way. The list keeps its length, so the items
            // behind the lists stay in place.
            const int32_t id = mapped(std::abs(stored));
            list.push_back(stored < 0 ? -id : id);
        }
        std::stable_sort(list.begin(), list.end(), [](int32_t a, int32_t b) { return std::abs(a) < std::abs(b); });
        at += 1 + static_cast<size_t>(count);
    }
    // Highlight items behind the lists: [record][m][2m words].
    for (size_t h = at; h + 1 < static_cast<size_t>(tailLength);) {
        tail[h] = mapped(tail[h]);
        const int32_t m = tail[h + 1];
        if (m < 0) break;
        h += 2 + 2 * static_cast<size_t>(m);
    }
    std::vector<int32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return words[5 * static_cast<size_t>(a)] < words[5 * static_cast<size_t>(b)]; });
    size_t out = 0;
    for (int32_t k = 0; k < n; ++k) {
        const size_t from = static_cast<size_t>(order[static_cast<size_t>(k)]);
        if (tailLength > 0) {
            const std::vector<int32_t>& list = lists[from];
            tail[out++] = static_cast<int32_t>(list.size());
            for (const int32_t id : list) tail[out++] = id;
        }
        std::memcpy(entries + 5 * k, &words[5 * from], 4 * sizeof(int32_t));
        entries[5 * k + 4] = 0;
    }
    return 0;
}

int32_t b1WorkDb(int32_t* db)
{
    *db = 0;
    const int32_t index = workDbIndex(true);
    if (index < 0) return kv::fail(1);
    ConfigKey& e = b1ConfigTable().entries[index];
    if (e.openDb != 0) {
        *db = e.openDb;
        return 0;
    }
    std::string folder;
    if (!keyValue("TEMPORARY", folder) || folder.empty()) return kv::fail(2);
    char master[261] = {}, work[261] = {};
    if (m_aigtmp(folder.c_str(), master) != 0) return kv::fail((azerr ? azerr : 1) * 1000 + 3);
    if (m_aigtmp(folder.c_str(), work) != 0) {
        m_aicdel(master);
        return kv::fail((azerr ? azerr : 1) * 1000 + 3);
    }
    b1SetConfigValueAt(index, 0, master, static_cast<int32_t>(std::strlen(master)));
    b1SetConfigValueAt(index, 1, work, static_cast<int32_t>(std::strlen(work)));
    int32_t previous = 0;
    m_a4qvcb(&previous);
    int32_t id = 0;
    const int32_t r = b1OpenDb(&e.fileNo, &e.workFileNo, master, work, &id, "OI", "INTO", 0);
    if (previous != 0) {
        int32_t ignored = 0;
        m_a5xvcb(previous, &ignored);
    }
    if (r != 0) {
        m_aicdel(master);
        return kv::fail(r * 1000 + 4);
    }
    e.openDb = id;
    *db = id;
    return 0;
}

void B1WDBO(void)
{
    const int32_t index = workDbIndex(false);
    if (index < 0) return;
    ConfigKey& e = b1ConfigTable().entries[index];
    if (e.openDb == 0) return;
    const int32_t r = b1CloseDb(e.fileNo, e.workFileNo, &e.openDb, "CANCEL", " ", 0);
    m_aicdel(entryValue(index, 0).c_str());
    if (r != 0) b1Report("B1WDBO", 10050, r);
    m_aicdel(entryValue(index, 1).c_str());
}

int32_t b1CommentSet(void)
{
    static const char kComments[] = "@@コメント";
    int32_t set = 0;
    if (m_a5iqsi(kComments, static_cast<int32_t>(sizeof kComments - 1), &set) != 0) return 0;
    return set;
}

int32_t b1IsCommentFigIn(int32_t commentSet, int32_t figure)
{
    if (figure <= 0 || commentSet == 0) return 2;
    if (m_a4gsop(figure) != commentSet) return 2;
    int32_t owners[2] = {}, n = 0, cursor = 0;
    m_a4sf(figure, 7, owners, 2, &n, &cursor);
    if (n != 1 || cursor != 0) return 2;
    int32_t last = 0;
    n = cursor = 0;
    m_a4sb(owners[0], 8, &last, 1, &n, &cursor);
    if (n < 1) return 2;
    return last == figure ? 1 : 0;
}

int32_t b1IsCommentFig(int32_t figure) { return figure <= 0 ? 2 : b1IsCommentFigIn(b1CommentSet(), figure); }

}  // extern "C"
