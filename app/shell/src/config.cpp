// Configuration table and settings files.
//
// Invariants
//  - Built-in names and values end in NUL bytes; names and values stored by
//    the setters are blank-padded; both read back the same through fieldLength.
//  - A settings file is read line by line; no line, however damaged, makes
//    the reader read past its buffers or store a key outside 1 .. 16 bytes.
#include "shell/config.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "db/intfile.h"
#include "db/relations.h"
#include "hlwa4/namedset.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/recordlayer.h"
#include "hlwaz/status.h"
#include "shell/envrec.h"
#include "shell/services.h"

namespace {

// Keeps one table, gTable, that maps short keys to a value, a work value and two file numbers. It
// is filled from kBuiltIns during static initialisation and changed later by the setters or by a
// settings file, whose lines pass through the command language in nextStatement and end in
// setValue. Lookups by key go through b1ConfigKeyIndex, and the index it gives also serves the
// calls that take an index. b1Sysdef finds its file through the same table, while b1CloseDb does
// not use it and shuts a database and its files in a fixed order.
struct BuiltIn {
    const char* key;
    const char* value;
    const char* workValue;
    int32_t fileNo, workFileNo;
};

// Row order is the entry index after a reset, so index 0 is CONFIG and 18 is ZAISITU. The count 19
// is repeated in b1ResetConfigTable as keyCount and as loop bound; a new row means changing all
// three.
constexpr BuiltIn kBuiltIns[19] = {
    {"CONFIG", "CONFIG.KLV", "..\\TMP\\CONFIGWK.TMP", 15, 16},
    {"MENUE", "MENU.KLV", "..\\TMP\\MENUWK.TMP", 17, 18},
    {"BUHIN", "..\\BUHIN\\植栽.KLV", "..\\TMP\\BUHINWK.TMP", 30, 31},
    {"BUHIN2", "MADO.KLV", "..\\TMP\\BUHIN2WK.TMP", 30, 31},
    {"BUHINDIR", "..\\BUHIN\\", " ", 22, 0},
    {"MESSAGE", "MESSAGE.KLV", "..\\TMP\\MESWK.TMP", 35, 23},
    {"INIT", "COMMAND", "", 36, 0},
    {"COMMAND.SRC", "B1MAIN.SRC", "", 25, 0},
    {"COMMAND.DAT", "B1MAIN.DAT", "", 26, 0},
    {"ZUKEI.SRC", "A7TBL.SRC", "", 27, 0},
    {"ZUKEI.DAT", "A7TBL.DAT", "", 0, 0},
    {"DBSERVER", "..\\DB\\", "", 0, 0},
    {"SHORTCUT", "..\\DB\\", "", 0, 0},
    {"DXSERVER", "..\\DX\\", "", 0, 0},
    {"TEMPORARY", "..\\TMP\\", "", 0, 0},
    {"WORKDB", " ", "", 0, 0},
    {"DISPLAY", " ", "", 0, 0},
    {"TEXBMP", "..\\TEXBMP\\", "", 0, 0},
    {"ZAISITU", "..\\ZAISITU\\", "", 0, 0},
};

ConfigKeyTable gTable;
int32_t gOpenCounter = 0;
// Nonzero just while b1Sysdef runs b1svld2, so that code called from there can ask for the mode.
int32_t gSysdefMode = 0;

// Stops at the first NUL or at N, so a field filled to its last byte needs no terminator, then
// drops trailing blanks. A value stored as one blank therefore reads as length 0, like an empty
// one.
template <size_t N>
int32_t fieldLength(const char (&field)[N])
{
    int32_t n = 0;
    while (n < static_cast<int32_t>(N) && field[n] != '\0') ++n;
    while (n > 0 && field[n - 1] == ' ') --n;
    return n;
}

template <size_t N>
void storeNul(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N);
}

// Does not check length against N; the callers must have done so. Length 0 leaves the whole field
// blank, which is how setValue clears a new entry.
template <size_t N>
void storeBlank(char (&field)[N], const char* text, int32_t length)
{
    std::memset(field, ' ', N);
    if (length > 0) std::memcpy(field, text, static_cast<size_t>(length));
}

template <size_t N>
int32_t copyOut(const char (&field)[N], char* buffer, int32_t capacity, int32_t* length)
{
    const int32_t n = fieldLength(field);
    // A value that does not fit is refused whole, not cut, and the length stays 0. On success no
    // NUL is added; a caller that needs one writes it, as b1Sysdef does.
    if (n > capacity) {
        *length = 0;
        return kv::fail(5);
    }
    if (n > 0) std::memcpy(buffer, field, static_cast<size_t>(n));
    *length = n;
    return 0;
}

bool validIndex(int32_t index) { return index >= 0 && index < gTable.keyCount; }

bool startsWithSet(const char* name8)
{
    return (name8[0] == 's' || name8[0] == 'S') && (name8[1] == 'e' || name8[1] == 'E') &&
           (name8[2] == 't' || name8[2] == 'T');
}

// The full path of a text argument into out (260 bytes with the NUL); false
// when it cannot be made.
bool fullPathOf(const char* text, int32_t length, char* out, int32_t* outLength)
{
    int32_t full = 0;
    if (length <= 0 || length > 259) return false;
    // The 261 passed as the size of out matches the buffer in b1RunSettingsFile, and the result is
    // held to 260 bytes, the longest value setValue accepts.
    if (m_aifull(text, length, out, 261, &full) != 0 || full <= 0 || full > 260) return false;
    *outLength = full;
    return true;
}

struct SetStatement {
    std::string key, path, workPath;
    int32_t fileNo = 0, workFileNo = 0;
    bool hasWork = false;
};

// Runs one line as command text: built-in statements run in the language;
// the first statement handed back is taken when it is a well-formed set
// statement. The line's levels go in every case.
bool nextStatement(const char* line, int32_t length, SetStatement& set)
{
    // Noted so that the loop at the end drops the levels this line added and leaves the caller's
    // own. When queuing adds no level there is nothing to run.
    const int32_t base = acLevelCount();
    if (acQueueCommandText(line, length) != 0 || acLevelCount() == base) return false;
    int32_t previous = 0;
    acSwapCommandValue(1, &previous);
    char name[8];
    int32_t count = 0, slots[56] = {}, kinds[56] = {};
    bool taken = false;
    // A negative kind marks text of that many bytes, kind 1 a number. Kinds {-7, -12, 1} give a
    // 7-byte key, a 12-byte path and a file number. With five arguments the last two must be a
    // work path and its number, or the whole statement is refused.
    if (acRunText(name, &count, slots, kinds) == 0 && startsWithSet(name) && count >= 3 && kinds[0] < 0 &&
        kinds[1] < 0 && kinds[2] == 1 && (count != 5 || (kinds[3] < 0 && kinds[4] == 1))) {
        // Slots count from 1, hence the - 1. The bytes are copied into strings here, before the
        // levels that produced them are dropped.
        auto text = [&](int i) { return std::string(acTextArea() + slots[i] - 1, static_cast<size_t>(-kinds[i])); };
        set.key = text(0);
        set.path = text(1);
        set.fileNo = acNumericArea()[slots[2] - 1];
        if (count == 5) {
            set.hasWork = true;
            set.workPath = text(3);
            set.workFileNo = acNumericArea()[slots[4] - 1];
        }
        taken = true;
    }
    while (acLevelCount() > base) acDropLevel();
    acSwapCommandValue(0, &previous);
    return taken;
}

// A key's length as it is stored and compared: up to its first NUL, trailing
// blanks not counted, so 'LOGFILE ' is LOGFILE; -1 for no name. Store and
// lookup both go through this, or a padded key is added but never found.
int32_t significantKeyLength(const char* name, int32_t length)
{
    if (!name || length < 0) return -1;
    int32_t n = 0;
    while (n < length && name[n] != '\0') ++n;
    while (n > 0 && name[n - 1] == ' ') --n;
    return n;
}

// b1SetConfigValue that also gives the entry it stored into (-1 when none).
int32_t setValue(const char* key, int32_t keyLength, const char* value, int32_t length, int32_t* index)
{
    *index = -1;
    keyLength = significantKeyLength(key, keyLength);
    // Tested after trimming: LOGFILE followed by twelve blanks is 19 bytes long but counts as 7
    // and passes.
    if (keyLength < 1 || keyLength > 16) return kv::fail(2);
    // A known key is overwritten in place, so this path adds no duplicates. A new key goes to the
    // end, which keeps the indexes of the other entries unchanged.
    int32_t i = b1ConfigKeyIndex(key, keyLength);
    if (i < 0) {
        if (gTable.keyCount >= gTable.capacity) return kv::fail(3);
        i = gTable.keyCount++;
        ConfigKey& e = gTable.entries[i];
        e = ConfigKey{};
        storeBlank(e.key, key, keyLength);
        storeBlank(e.value, "", 0);
        storeBlank(e.workValue, "", 0);
    }
    if (length > 260 || length < 0) return kv::fail(2);
    storeBlank(gTable.entries[i].value, value, length);
    *index = i;
    return 0;
}

}  // namespace

ConfigKeyTable& b1ConfigTable() { return gTable; }
int32_t& b1OpenCounter() { return gOpenCounter; }

void b1ResetConfigTable()
{
    // Drops the keys added since the last reset too, so an index above 18 obtained earlier no
    // longer names an entry.
    gTable = ConfigKeyTable{};
    gTable.capacity = 50;
    gTable.keyCount = 19;
    storeNul(gTable.settingsFile, "KLV.SYS");
    gTable.menuMode = 1;
    for (int i = 0; i < 19; ++i) {
        ConfigKey& e = gTable.entries[i];
        storeNul(e.key, kBuiltIns[i].key);
        storeNul(e.value, kBuiltIns[i].value);
        storeNul(e.workValue, kBuiltIns[i].workValue);
        e.fileNo = kBuiltIns[i].fileNo;
        e.workFileNo = kBuiltIns[i].workFileNo;
    }
    gOpenCounter = 0;
    gSysdefMode = 0;
}

namespace {
// The table starts with its built-ins before anything reads it.
const bool gTableReady = (b1ResetConfigTable(), true);
}  // namespace

extern "C" {

int32_t b1ConfigKeyIndex(const char* name, int32_t length)
{
    length = significantKeyLength(name, length);
    if (length < 1 || length > 16) return -1;
    for (int32_t i = gTable.keyCount - 1; i >= 0; --i) {
        const ConfigKey& e = gTable.entries[i];
        // Lengths are compared before bytes, so BUHIN does not match BUHIN2. The comparison is
        // case-sensitive.
        if (fieldLength(e.key) == length && std::memcmp(e.key, name, static_cast<size_t>(length)) == 0) return i;
    }
    return -1;
}

int32_t system_file_path(const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    const int32_t i = b1ConfigKeyIndex(key, keyLength);
    // An unknown key is not an error: the answer is 0 with length 0, the same as for a blank
    // value. Callers have to test the length.
    if (i < 0) return 0;
    return copyOut(gTable.entries[i].value, buffer, capacity, length);
}

int32_t b1ConfigValueAt(int32_t index, int32_t which, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (!validIndex(index)) return kv::fail(5);
    const ConfigKey& e = gTable.entries[index];
    return which == 0 ? copyOut(e.value, buffer, capacity, length) : copyOut(e.workValue, buffer, capacity, length);
}

int32_t b1SetConfigValue(const char* key, int32_t keyLength, const char* value, int32_t length)
{
    int32_t ignored = -1;
    return setValue(key, keyLength, value, length, &ignored);
}

int32_t b1SetConfigValueAt(int32_t index, int32_t which, const char* text, int32_t length)
{
    if (!validIndex(index) || length > 260 || length < 0) return kv::fail(2);
    ConfigKey& e = gTable.entries[index];
    if (which == 0)
        storeBlank(e.value, text, length);
    else
        storeBlank(e.workValue, text, length);
    return 0;
}

int32_t b1RunSettingsFile(const char* name, int32_t length)
{
    char path[260] = {};
    // Clamping to 259 leaves at least one NUL at the end of the zeroed 260-byte path. Setting n
    // inside the loop below also ends that loop.
    int32_t n = std::clamp(length, 0, 259);
    if (name) {
        for (int32_t i = 0; i < n; ++i)
            if (name[i] == '\0') n = i;
        while (n > 0 && name[n - 1] == ' ') --n;
        std::memcpy(path, name, static_cast<size_t>(n));
    }
    FILE* stream = nullptr;
    if (n == 0 || m_aifopn(&stream, path, "r") != 0 || !stream) return kv::fail(1);
    // Closes the stream on every return below, including the failure in the middle of the loop.
    struct Closer {
        FILE* s;
        ~Closer() { m_aifcls(s); }
    } closer{stream};
    char line[601];
    int32_t lineLength = 0;
    while (m_aifgetsNCR(stream, line, sizeof line, &lineLength) == 0) {
        if (lineLength <= 0) continue;
        SetStatement set;
        if (!nextStatement(line, lineLength, set)) continue;
        char full[261];
        int32_t fullLength = 0;
        if (!fullPathOf(set.path.data(), static_cast<int32_t>(set.path.size()), full, &fullLength)) continue;
        int32_t index = -1;
        // A path that cannot be expanded skips just its line, but a bad key or a full table ends
        // the run. Entries set by earlier lines stay changed.
        if (setValue(set.key.data(), static_cast<int32_t>(set.key.size()), full, fullLength, &index) != 0 ||
            !validIndex(index))
            return kv::fail(2);
        ConfigKey& e = gTable.entries[index];
        e.fileNo = set.fileNo;
        // Without a work part the entry keeps its earlier work path and number. The same happens
        // when the work path cannot be expanded, although the main value and file number are
        // stored by then.
        if (!set.hasWork) continue;
        if (!fullPathOf(set.workPath.data(), static_cast<int32_t>(set.workPath.size()), full, &fullLength)) continue;
        storeBlank(e.workValue, full, fullLength);
        e.workFileNo = set.workFileNo;
    }
    return 0;
}

int32_t b1RunSystemFile(void)
{
    return b1RunSettingsFile(gTable.settingsFile, fieldLength(gTable.settingsFile));
}

int32_t b1Sysdef(int32_t mode)
{
    char name[5001] = {};
    int32_t length = 0;
    // SYSDEF.DAT is not a built-in key, so it has to be set first; otherwise length is 0, size is
    // -1 and a nonzero mode answers 4. The capacity of 5000 leaves the last byte of name for the
    // NUL.
    if (system_file_path("SYSDEF.DAT", 10, name, 5000, &length) != 0) return kv::fail(1);
    name[length] = '\0';
    const int32_t size = length > 0 ? m_aiqfsz(name) : -1;
    if (mode == 0) return b1svsv(name) == 0 && length > 0 ? 0 : kv::fail(3);
    if (size <= 0) return kv::fail(4);
    gSysdefMode = mode;
    b1svld2(name);
    gSysdefMode = 0;
    // Control that comes back from b1svld2 is reported as failure 2, with the mode already
    // cleared.
    return kv::fail(2);
}

int32_t b1SysdefMode(void) { return gSysdefMode; }
int32_t b1SysDefFile(int32_t mode) { return b1Sysdef(mode); }
int32_t b1SysDefLoading(void) { return b1SysdefMode(); }

int32_t b1CloseDb(int32_t fileNo, int32_t workFileNo, int32_t* openDb, const char* disposition, const char* text,
                  int32_t textLength)
{
    if (!openDb || *openDb == 0) return 0;
    const int32_t db = *openDb;
    int32_t previous = 0;
    // The closing calls that follow mostly take no database number, so db is made current first;
    // the one it replaces is put back at the end.
    m_a5xvcb(db, &previous);
    b4DbTerm();
    int32_t generation = 0;
    m_a4clos(disposition ? disposition : "CANCEL", text, std::clamp(textLength, 0, 40), &generation);
    // The internal-file store is committed behind the pages and dropped.
    b4IntFileCommit();
    m_a4term(db);
    int32_t failure = 0;
    // Both files are closed even if one fails. If the work file gives 3 and the main file 7, 7 is
    // reported. The handle is zeroed either way, so a second call returns 0 at once.
    if (workFileNo > 0)
        if (const int32_t r = m_aiccls(workFileNo); r != 0) failure = r;
    if (fileNo > 0)
        if (const int32_t r = m_aiccls(fileNo); r != 0) failure = r;
    if (previous != 0 && previous != db) {
        int32_t ignored = 0;
        m_a5xvcb(previous, &ignored);
    }
    *openDb = 0;
    return failure != 0 ? kv::fail(failure) : 0;
}

int32_t b1CloseDbEntry(int32_t fileNo, int32_t workFileNo, int32_t* openDb, const char* disposition,
                       const char* text, int32_t textLength)
{
    return b1CloseDb(fileNo, workFileNo, openDb, disposition, text, textLength);
}

}  // extern "C"
