// The picture index of the current database and the pictures it names.
#include "forms/pictures.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "forms/figurehooks.h"
#include "forms/imageread.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "state.h"

namespace {

using kv::forms::PictureIndex;

// Keeps an index in the current database that maps 16-byte names to picture records, and loads
// image files into it. The exported routines go through openIndex, which finds or creates the
// index and caches its ids in formsState().pictures for the calls that follow. BIKFC3 joins the
// parts: it reads a file into a work area, then replaces the stream of the record already under
// that name or makes a record and registers it with bxNamePicture. Many failure codes are a
// lower-level status times 1000 plus a digit for the step that failed.
constexpr int32_t kNameBytes = 16;
constexpr int32_t kWorkWords = 650000;

// Codes of a damaged index.
enum : int32_t { kCannotMake = 1, kListMissing = 2, kCannotOpen = 3 };

// The 16-byte key of a name: its first 16 bytes, blank-padded.
struct NameKey {
    int32_t words[4];
    int32_t length = 0;  // bytes of the name taken
};
// "AB" becomes those two bytes and 14 blanks, with length 2. Names that agree in their first 16
// bytes share one key.
NameKey keyOf(const char* name, int32_t length) {
    NameKey k;
    std::memset(k.words, ' ', sizeof k.words);
    k.length = std::clamp(length, 0, kNameBytes);
    if (name && k.length) std::memcpy(k.words, name, static_cast<size_t>(k.length));
    return k;
}

int32_t openIndex() {
    int32_t database = 0;
    m_a4qvcb(&database);
    // The cached ids count only while the same database is current and the list record is still
    // open under the same id. Otherwise the index is looked up afresh.
    if (database != 0 && database == kv::forms::formsState().pictures.database && kv::forms::formsState().pictures.list != 0) {
        int32_t open = 0;
        m_k4qkid(database, kv::forms::formsState().pictures.listRecord, &open);
        if (open == kv::forms::formsState().pictures.list) return 0;
    }
    const int32_t saved = azerr;
    int32_t key[2];
    std::memcpy(key, "IMAGE   ", 8);
    int32_t set = 0, length = 0, list = 0;
    const char* mode = "INOUT";
    // A failure here is taken as no index yet, so the list and the set that holds it are made and
    // the set is registered under the key. The new list is opened with mode OUTIN, an existing one
    // with INOUT.
    if (m_a4gvlp(1, 0, key, 2, &set, 1, &length) != 0) {
        azerr = saved;
        if (m_a4ckcb(&list) != 0) return kv::fail(kCannotMake);
        m_a5cs("IMAGEDPR", 8, 10, &set);
        if (set == 0) {
            m_a4finf(list);
            return kv::fail(kCannotMake);
        }
        m_a4l(set, 1, list, 0);
        m_a4pvlp(1, 0, key, 2, &set, 1);
        mode = "OUTIN";
    } else {
        if (set <= 0 || m_a4vc(set) != 1 || m_a4gcc(set) != 10000010) return kv::fail(kListMissing);
        // The list is the first member of the set; room for one id is enough.
        int32_t ids[1] = {}, n = 0, cursor = 0;
        m_a4sf(set, 1, ids, 1, &n, &cursor);
        list = n > 0 ? ids[0] : 0;
        if (list <= 0 || m_a4vc(list) != 1 || m_a4gcc(list) != 8) return kv::fail(kListMissing);
    }
    int32_t id = 0;
    m_k4qkid(database, list, &id);
    if (id == 0 && m_k4open(&id, list, 0, 1, 1, "DIRECT", mode, kNameBytes, 4, 5, 40) != 0) return kv::fail(kCannotOpen);
    int32_t keyWords = 0, keyType = 0, entryWords = 0;
    m_k4qsiz(id, &keyWords, &keyType, &entryWords);
    // The code here relies on this layout: four key words, then the record number as the fifth
    // word.
    if (keyWords != 4 || keyType != 4 || entryWords != 5) return kv::fail(kCannotOpen);
    azerr = saved;
    // Stored after the checks have passed, so a failed attempt puts no half-opened index in the
    // cache.
    kv::forms::formsState().pictures = {database, id, set, list};
    return 0;
}

// The record registered under the key; 0 not found. Status of a failed
// lookup other than "no such key" in *failure.
int32_t lookup(const NameKey& key, int32_t* failure) {
    int32_t entry[5] = {};
    *failure = 0;
    const int32_t saved = azerr;
    if (m_k4fget(kv::forms::formsState().pictures.list, key.words, kNameBytes, entry) == 0) return entry[4];
    const int32_t status = m_k4sts(kv::forms::formsState().pictures.list);
    azerr = saved;
    // Status 11 is "no such key" and counts as a normal miss.
    if (status != 11) *failure = status;
    return 0;
}

}  // namespace

// Closes nothing. openIndex treats a cache with a zero database or list as empty.
void bxResetPictureIndex() { kv::forms::formsState().pictures = PictureIndex{}; }

extern "C" {

// Status 0 doesn't mean found: callers must test *record, which is 0 for a miss or an empty name.
// The index is opened first, so its failure is reported even without a name.
KV_EXPORT int32_t bxFindPicture(const char* name, int32_t length, int32_t* record) {
    if (record) *record = 0;
    if (const int32_t st = openIndex(); st != 0) return st;
    if (length < 1 || !name) return 0;
    int32_t failure = 0;
    const int32_t found = lookup(keyOf(name, length), &failure);
    if (record) *record = found;
    return 0;
}

KV_EXPORT int32_t bxNamePicture(const char* name, int32_t length, int32_t record, const char* mode) {
    if (const int32_t st = openIndex(); st != 0) return st;
    if (length < 1 || !name) return kv::fail(1);
    const NameKey key = keyOf(name, length);
    // A mode starting with T refuses a name already in use, with code 1. A lookup status of 7
    // would come back as 7002.
    const bool test = mode && mode[0] == 'T';
    if (test) {
        int32_t failure = 0;
        if (lookup(key, &failure) != 0) return kv::fail(1);
        if (failure != 0) return kv::fail(failure * 1000 + 2);
    }
    const int32_t saved = azerr;
    m_a5pnam(record, name, key.length);
    int32_t entry[5];
    // The entry repeats the key in words 0 to 3 and has the record in word 4, where lookup reads
    // it.
    std::memcpy(entry, key.words, sizeof key.words);
    entry[4] = record;
    if (m_k4fput(kv::forms::formsState().pictures.list, key.words, kNameBytes, entry, test ? "TO" : (mode ? mode : "INTO")) != 0)
        return kv::fail(m_k4sts(kv::forms::formsState().pictures.list) * 1000 + 2);
    if (m_a4gsop(record) == 0) m_a4ls(kv::forms::formsState().pictures.set, record);
    azerr = saved;
    return 0;
}

// Removes the name from the index, not the picture record, whose number goes back to the caller. A
// name that isn't there gives status 0 and record 0.
KV_EXPORT int32_t bxDeletePicture(const char* name, int32_t* record) {
    if (record) *record = 0;
    if (const int32_t st = openIndex(); st != 0) return st;
    if (!name) return 0;
    const NameKey key = keyOf(name, static_cast<int32_t>(strnlen(name, kNameBytes)));
    int32_t entry[5] = {};
    const int32_t saved = azerr;
    if (m_k4fdel(kv::forms::formsState().pictures.list, key.words, kNameBytes, entry) == 0) {
        if (record) *record = entry[4];
    }
    azerr = saved;
    return 0;
}

KV_EXPORT int32_t BIKFC3(const char* path, int32_t pathLength, const char* name, int32_t nameLength,
                         int32_t* record) {
    kv::WorkLevel level("BIKFC3");
    if (record) *record = 0;
    double* stream = nullptr;
    if (const int32_t st = m_adgwbd(kWorkWords, &stream); st != 0) return kv::fail(st * 1000 + 5);
    if (pathLength > 255) return kv::fail(3003);
    // The path needs no terminator within pathLength; it ends at the first null byte or at that
    // length.
    const std::string file(path ? path : "", path ? strnlen(path, static_cast<size_t>(std::max(pathLength, 0))) : 0);
    const kv::forms::FormsFigureHooks& s = kv::forms::figureHooks();
    int32_t words = 0;
    // The file is read before the index is touched, so an unreadable one changes nothing there. A
    // read status of 2 returns 2003.
    const int32_t read = biReadImage(file.c_str(), stream, kWorkWords, &words);
    if (read != 0) return kv::fail(read * 1000 + 3);
    int32_t existing = 0;
    if (const int32_t st = bxFindPicture(name, nameLength, &existing); st != 0) return st;
    if (existing != 0) {
        // Replacing the stream in place keeps the record number, so the index entry stays valid.
        const int32_t st = s.replaceStream(existing, stream, words);
        if (st != 0) return kv::fail(st * 1000 + 4);
        if (record) *record = existing;
        return 0;
    }
    int32_t made = 0;
    const int32_t st = s.checkStream(&made, stream, words);
    if (st != 0) return kv::fail(st * 1000 + 4);
    // Set before naming, so the caller gets the new record's number even if bxNamePicture fails.
    if (record) *record = made;
    return bxNamePicture(name, nameLength, made, "OVER");
}

}  // extern "C"
