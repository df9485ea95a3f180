// Keyed files of a database and keyed text entries.
//
// Invariants
//  - A listed name names a key-file control record (type 8) of the same
//    database; a file made here is listed only once its control record
//    exists, and a failed make takes both back.
//  - Nothing is cleared or created before the kind and the disposition have
//    been accepted.
//  - Every entry's data record belongs to that entry alone: clearing a file
//    deletes the records its entries name, replacing an entry deletes the
//    record it named.
//  - A text read never writes beyond the caller's buffer, whatever the entry
//    or its data record say.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "db/keyedfile.h"
#include "hlwa4/database.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kWorkRecord = 1;
constexpr int32_t kMaxNameBytes = 256;   // 64 key words of the variable list
constexpr int32_t kEndOfFile = 9;
constexpr int32_t kNoSuchKey = 11;

struct KeyKind {
    int32_t keyWords = 0;
    int32_t keyType = 0;
};

// The kind text compared on as many characters as its name has.
bool kindFromText(const char* kind, int32_t n, KeyKind& out)
{
    if (kind == nullptr) return false;
    auto is = [&](std::string_view name) { return std::strncmp(kind, name.data(), name.size()) == 0; };
    if (is("CHAR")) out = {(n + 3) / 4, 4};
    else if (is("INT")) out = {n, 1};
    else if (is("REAL4")) out = {n, 2};
    else if (is("REAL8")) out = {2 * n, 3};
    else return false;
    return true;
}

// The name as (len + 3) / 4 key words, zero-padded.
std::vector<int32_t> nameKey(const char* name, int32_t length)
{
    std::vector<int32_t> key(static_cast<size_t>((length + 3) / 4), 0);
    std::memcpy(key.data(), name, static_cast<size_t>(length));
    return key;
}

// The list record named by "KEYEDFIL", made when missing and make is set;
// 0 when there is none.
int32_t listRecord(bool make)
{
    const auto key = variableKey("KEYEDFIL");
    int32_t list = 0, got = 0;
    if (m_a4gvlp(kWorkRecord, 0, key.data(), 2, &list, 1, &got) == 0 && got == 1 && validRecord(list))
        return list;
    if (!make) return 0;
    list = 0;
    if (m_a4cwk(&list) != 0) return 0;
    m_a4pvlp(kWorkRecord, 0, key.data(), 2, &list, 1);
    return list;
}

// Texts live in data records of their own (type 10 of kind 0; work records
// in files made by earlier builds); an entry that names anything else (a
// damaged file) never makes a delete reach another record.
bool isTextRecord(int32_t id)
{
    if (id == kWorkRecord) return false;
    const int32_t type = recordType(id);
    return type == 11 || (type == 10 && m_a4gci1(id) == 0);
}

// Deletes the data record of every entry, then every entry. 0, or the key
// file's status when the read did not end at the end of the file.
int32_t clearEntries(int32_t handle)
{
    int32_t keyWords = 0, keyType = 0, entryWords = 0;
    m_k4qsiz(handle, &keyWords, &keyType, &entryWords);
    int32_t count = 0;
    m_k4qrn(handle, &count);
    if (count > 0) {
        std::vector<int32_t> entry(static_cast<size_t>(std::max(entryWords, keyWords + 2)));
        m_k4spos(handle);
        for (;;) {
            const int32_t status = m_k4fget(handle, nullptr, 0, entry.data());
            if (status != 0) {
                if (status != kEndOfFile) return status;
                break;
            }
            const int32_t data = entry[static_cast<size_t>(keyWords)];
            if (isTextRecord(data)) m_a4finf(data);
        }
    }
    m_k4adel(handle);
    return 0;
}

// Search key of the file's full length, blank-padded or cut; the count in
// the file's key units.
struct SearchKey {
    std::vector<int32_t> words;
    int32_t units = 0;
    int32_t keyWords = 0;
    int32_t entryWords = 0;
};
SearchKey searchKey(int32_t handle, const void* key, int32_t keyLength)
{
    SearchKey k;
    int32_t keyType = 0;
    m_k4qsiz(handle, &k.keyWords, &keyType, &k.entryWords);
    k.words.assign(static_cast<size_t>(k.keyWords), 0);
    const size_t full = 4 * static_cast<size_t>(k.keyWords);
    const size_t unit = keyType == 4 ? 1 : keyType == 3 ? 8 : 4;
    const size_t given = std::min(full, unit * static_cast<size_t>(std::max(keyLength, 0)));
    auto* bytes = reinterpret_cast<unsigned char*>(k.words.data());
    if (given > 0) std::memcpy(bytes, key, given);
    std::fill(bytes + given, bytes + full, static_cast<unsigned char>(' '));
    k.units = static_cast<int32_t>(full / unit);
    return k;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t b4KeyedFileOpen(int32_t* handle, const char* name, int32_t nameLength, const char* kind, int32_t keyLength,
                        const char* disposition)
{
    *handle = 0;
    if (name == nullptr || nameLength < 1 || nameLength > kMaxNameBytes) return kv::fail(2);
    const int32_t list = listRecord(true);
    if (list == 0) return kv::fail(5);
    const auto key = nameKey(name, nameLength);
    const auto keyWords = static_cast<int32_t>(key.size());
    int32_t control = 0, got = 0;
    const bool listed = m_a4gvlp(list, 0, key.data(), keyWords, &control, 1, &got) == 0 && got == 1;

    const char* mode = "OUTIN";
    KeyKind k;
    // A list entry that names no key-file control record is damage: the file
    // cannot be opened, and nothing is made over it.
    if (listed && recordType(control) != 8) return kv::fail(4);
    if (listed) {
        const std::string_view d = disposition ? disposition : "";
        if (d.substr(0, 4) == "INTO") {
            mode = "INOUT";
        } else if (d.substr(0, 4) == "OVER") {
            if (!kindFromText(kind, keyLength, k)) return kv::fail(1);
            int32_t db = 0, open = 0;
            m_a4qvcb(&db);
            m_k4qkid(db, control, &open);
            if (open != 0) {
                // Clearing a file under a second handle would leave the open
                // one with a stale tree.
                *handle = open;
                return kv::fail(8);
            }
            int32_t old = 0;
            if (const int32_t s = m_k4open(&old, control, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0); s != 0)
                return kv::failFrom(s, 6);
            const int32_t s = clearEntries(old);
            m_k4clos(old);
            if (s != 0) return kv::failFrom(s, 7);
        } else if (d.substr(0, 2) == "TO") {
            return kv::fail(3);
        } else {
            return kv::fail(2);
        }
    } else if (!kindFromText(kind, keyLength, k)) {
        return kv::fail(1);
    }

    const bool making = std::strcmp(mode, "OUTIN") == 0;
    if (!listed) {
        if (m_a4ckcb(&control) != 0 || control == 0) return kv::failFrom(azerr, 4);
        m_a4pvlp(list, 0, key.data(), keyWords, &control, 1);
    }
    int32_t db = 0, open = 0;
    m_a4qvcb(&db);
    m_k4qkid(db, control, &open);
    if (open != 0) {
        *handle = open;
        return kv::fail(8);
    }
    const int32_t entry = k.keyWords + 2;
    const int32_t node = entry > 0 ? (40 / entry) * entry : 0;
    const int32_t s = making ? m_k4open(handle, control, 0, 0, 0, "DIRECT", "OUTIN", keyLength, k.keyType, entry, node)
                             : m_k4open(handle, control, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0);
    if (s == 0) return 0;
    *handle = 0;
    if (!listed) {
        m_a4dvlp(list, 0, key.data(), keyWords);
        m_a4finf(control);
    }
    return kv::failFrom(s, 4);
}

int32_t b4KeyedFileClose(int32_t handle, const char* disposition)
{
    const std::string_view d = disposition ? disposition : "";
    if (d.substr(0, 4) == "KEEP") {
        m_k4clos(handle);
        return 0;
    }
    if (d.substr(0, 6) != "DELETE") return kv::fail(1);
    if (const int32_t s = clearEntries(handle); s != 0) return kv::failFrom(s, 2);
    int32_t db = 0, control = 0;
    m_k4qkcb(handle, &db, &control);
    m_k4clos(handle);
    const int32_t list = listRecord(false);
    if (list == 0) return kv::fail(3);
    std::array<int32_t, 64> key{};
    int32_t cursor = 0;
    do {
        int32_t keyLength = 0, value[10] = {}, valueLength = 0;
        m_a4gsvl(list, 0, key.data(), static_cast<int32_t>(key.size()), &keyLength, value, 10, &valueLength, &cursor);
        if (keyLength == 0) break;
        if (valueLength >= 1 && value[0] == control) {
            m_a4dvlp(list, 0, key.data(), keyLength);
            if (validRecord(control)) m_a4finf(control);
            return 0;
        }
    } while (cursor != 0);
    return kv::fail(3);
}

int32_t b4KeyedTextGet(int32_t handle, const void* key, int32_t keyLength, void* out, int32_t size,
                       int32_t* length)
{
    int32_t ignored = 0;
    if (length == nullptr) length = &ignored;
    *length = 0;
    auto* buffer = static_cast<char*>(out);
    const SearchKey k = searchKey(handle, key, keyLength);
    std::vector<int32_t> entry(static_cast<size_t>(std::max(k.entryWords, k.keyWords + 2)));
    if (const int32_t s = m_k4fget(handle, k.words.data(), k.units, entry.data()); s != 0)
        return s == kNoSuchKey ? kv::fail(1) : kv::failFrom(s, 2);
    const int32_t data = entry[static_cast<size_t>(k.keyWords)];
    const int32_t bytes = entry[static_cast<size_t>(k.keyWords) + 1];
    if (bytes < 0 || !validRecord(data)) return kv::fail(2);
    *length = bytes;
    const int32_t take = buffer != nullptr ? std::min(bytes, std::max(size, 0)) : 0;
    // Whole words in chunks, then the bytes of a last partial word; a
    // record shorter than its entry says ends the copy early.
    constexpr int32_t kChunk = 1024;
    std::array<int32_t, kChunk> words{};
    int32_t copied = 0, word = 1;
    while (copied < take) {
        const int32_t want = std::min(kChunk, (take - copied + 3) / 4);
        int32_t got = 0;
        m_a4gdn(data, word, want, words.data(), &got);
        if (got <= 0) break;
        const int32_t n = std::min(4 * got, take - copied);
        std::memcpy(buffer + copied, words.data(), static_cast<size_t>(n));
        copied += n;
        word += got;
        if (got < want) break;
    }
    return bytes > size ? kv::fail(4) : 0;
}

int32_t b4KeyedTextGetBytes(int32_t handle, const void* key, int32_t keyLength, void* buffer, int32_t size,
                            int32_t* length)
{
    return b4KeyedTextGet(handle, key, keyLength, buffer, size, length);
}

int32_t b4KeyedTextGetWords(int32_t handle, const void* key, int32_t keyLength, void* buffer, int32_t sizeWords,
                            int32_t* lengthWords)
{
    int32_t bytes = 0;
    // Room past 2^31 bytes is never needed and must not wrap.
    const int32_t room = std::min(std::max(sizeWords, 0), std::numeric_limits<int32_t>::max() / 4) * 4;
    const int32_t r = b4KeyedTextGet(handle, key, keyLength, buffer, room, &bytes);
    if (lengthWords != nullptr) *lengthWords = (bytes + 3) / 4;
    return r;
}

int32_t b4KeyedTextGetWords2(int32_t handle, const void* key, int32_t keyLength, void* buffer, int32_t sizeWords,
                             int32_t* lengthWords)
{
    return b4KeyedTextGetWords(handle, key, keyLength, buffer, sizeWords, lengthWords);
}

int32_t b4KeyedTextPut(int32_t handle, const void* key, int32_t keyLength, const void* text, int32_t length)
{
    if (length < 0 || (length > 0 && text == nullptr)) return kv::fail(5);
    const SearchKey k = searchKey(handle, key, keyLength);
    std::vector<int32_t> entry(static_cast<size_t>(std::max(k.entryWords, k.keyWords + 2)));
    const bool replacing = m_k4fget(handle, k.words.data(), k.units, entry.data()) == 0;
    const int32_t old = replacing ? entry[static_cast<size_t>(k.keyWords)] : 0;
    int32_t data = 0;
    if (m_a4cd(&data) != 0 || data == 0) return kv::fail(3);
    if (length > 0 && m_a4pdcn(data, 1, length, static_cast<const char*>(text)) != 0) {
        m_a4finf(data);
        return kv::fail(3);
    }
    std::fill(entry.begin(), entry.end(), 0);
    entry[static_cast<size_t>(k.keyWords)] = data;
    entry[static_cast<size_t>(k.keyWords) + 1] = length;
    if (m_k4fput(handle, k.words.data(), k.units, entry.data(), replacing ? "OVER" : "INTO") != 0) {
        const int32_t s = m_k4sts(handle);
        m_a4finf(data);
        return kv::failFrom(s, 2);
    }
    if (old != data && isTextRecord(old)) m_a4finf(old);
    return 0;
}

KV_END_C
