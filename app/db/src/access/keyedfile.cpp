// Keyed files of a database and the texts filed in them.
//
// Invariants
//  - A listed name maps to the control record (type 8) of its key file; a
//    file made here is listed before it is opened, and taken off the list
//    again when the open fails.
//  - Every entry's data record belongs to that entry alone: clearing a file
//    deletes the records its entries name, replacing an entry deletes the
//    record it named.
//  - A read never copies more than the caller's buffer holds, nor more than
//    the data record holds, whatever the entry claims.
//  - Success leaves azerr as it was on entry.
#include "db/keyedfile.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"

namespace {

constexpr int32_t kMaxNameWords = 64;  // the longest key a variable list holds

// azerr as it was on entry comes back unless the routine fails.
class KeepStatus {
public:
    KeepStatus() : saved_(azerr) {}
    void restore() const { azerr = saved_; }

private:
    int32_t saved_;
};

bool startsWith(const char* text, std::string_view word, size_t n) {
    return text && std::strncmp(text, word.data(), n) == 0;
}

// The record holding the list of keyed files; 0 when there is none and
// create is false. 5 when it cannot be made.
int32_t listRecord(bool create, int32_t* record) {
    int32_t key[2];
    std::memcpy(key, "KEYEDFIL", 8);
    int32_t value = 0, length = 0;
    const KeepStatus keep;
    const bool found = m_a4gvlp(1, 0, key, 2, &value, 1, &length) == 0 && value > 0 && m_a4vc(value) == 1;
    keep.restore();
    if (found) {
        *record = value;
        return 0;
    }
    *record = 0;
    if (!create) return 1;
    if (m_a4cwk(record) != 0) return 5;
    m_a4pvlp(1, 0, key, 2, record, 1);
    return 0;
}

std::vector<int32_t> nameKey(const char* name, int32_t length) {
    std::vector<int32_t> key(static_cast<size_t>((length + 3) / 4), 0);
    std::memcpy(key.data(), name, static_cast<size_t>(length));
    return key;
}

struct Kind {
    int32_t type = 0;      // the kernel's key type
    int32_t keyWords = 0;
};
bool kindOf(const char* kind, int32_t n, Kind* out) {
    if (startsWith(kind, "CHAR", 4)) *out = {4, (n + 3) / 4};
    else if (startsWith(kind, "INT", 3)) *out = {1, n};
    else if (startsWith(kind, "REAL4", 5)) *out = {2, n};
    else if (startsWith(kind, "REAL8", 5)) *out = {3, 2 * n};
    else return false;
    return true;
}

// A data record an entry may own: never record 1 (the database's own work
// record), whatever a damaged entry names.
bool isTextRecord(int32_t record) { return record > 1 && m_a4vc(record) == 1 && m_a4gcc(record) == 10; }

// Deletes the data record of every entry and then the entries; the status
// of a read that did not end with end of file, else 0.
int32_t clearEntries(int32_t file) {
    int32_t count = 0;
    m_k4qrn(file, &count);
    if (count == 0) return 0;
    int32_t keyWords = 0, keyType = 0, entryWords = 0;
    m_k4qsiz(file, &keyWords, &keyType, &entryWords);
    std::vector<int32_t> entry(static_cast<size_t>(std::max(entryWords, keyWords + 1)), 0);
    const KeepStatus keep;
    m_k4spos(file);
    int32_t none = 0;
    while (m_k4fget(file, &none, 0, entry.data()) == 0) {
        const int32_t record = entry[static_cast<size_t>(keyWords)];
        if (isTextRecord(record)) m_a4finf(record);
    }
    const int32_t status = m_k4sts(file);
    if (status != 9) return status;
    keep.restore();
    m_k4adel(file);
    return 0;
}

// The search key of a file: the caller's key padded with blanks (or cut) to
// the file's key, and the count the kernel takes for it.
struct SearchKey {
    std::vector<int32_t> words;
    int32_t count = 0;
    int32_t keyWords = 0;
    int32_t entryWords = 0;
};
SearchKey searchKey(int32_t file, const void* key, int32_t keyLength) {
    SearchKey s;
    int32_t keyType = 0;
    m_k4qsiz(file, &s.keyWords, &keyType, &s.entryWords);
    s.words.assign(static_cast<size_t>(std::max(s.keyWords, 1)), 0x20202020);
    const int32_t unit = keyType == 4 ? 1 : keyType == 3 ? 8 : 4;
    const size_t bytes = std::min(static_cast<size_t>(std::max(keyLength, 0)) * static_cast<size_t>(unit),
                                  static_cast<size_t>(s.keyWords) * 4);
    if (key && bytes) std::memcpy(s.words.data(), key, bytes);
    s.count = keyType == 4 ? s.keyWords * 4 : keyType == 3 ? s.keyWords / 2 : s.keyWords;
    return s;
}

int32_t readText(int32_t file, const void* key, int32_t keyLength, char* buffer, int32_t size, int32_t* length) {
    if (length) *length = 0;
    const SearchKey s = searchKey(file, key, keyLength);
    std::vector<int32_t> entry(static_cast<size_t>(std::max(s.entryWords, s.keyWords + 2)), 0);
    if (m_k4fget(file, s.words.data(), s.count, entry.data()) != 0) {
        const int32_t status = m_k4sts(file);
        return kv::fail(status == 11 ? 1 : status * 1000 + 2);
    }
    const int32_t record = entry[static_cast<size_t>(s.keyWords)];
    const int32_t bytes = entry[static_cast<size_t>(s.keyWords) + 1];
    if (record <= 0 || bytes < 0 || m_a4vc(record) != 1) return kv::fail(2);
    if (length) *length = bytes;
    const int32_t wanted = std::min(bytes, std::max(size, 0));
    // Never more than the record holds, whatever the entry says.
    const int32_t held = std::min(wanted, m_a4gdsz(record) * 4);
    if (buffer && held > 0) {
        std::vector<int32_t> chunk(1024);
        int32_t done = 0;
        for (int32_t word = 1; done + 4 <= held;) {
            const int32_t n = std::min<int32_t>(1024, (held - done) / 4);
            int32_t got = 0;
            m_a4gdn(record, word, n, chunk.data(), &got);
            if (got <= 0) break;
            std::memcpy(buffer + done, chunk.data(), static_cast<size_t>(got) * 4);
            done += got * 4;
            word += got;
            if (got < n) break;
        }
        if (done < held) {
            const int32_t last = m_a4gd(record, done / 4 + 1);
            std::memcpy(buffer + done, &last, static_cast<size_t>(held - done));
        }
    }
    return bytes > size ? kv::fail(4) : 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t b4KeyedFileOpen(int32_t* handle, const char* name, int32_t nameLength, const char* kind,
                                  int32_t keyLength, const char* disposition) {
    if (!handle || !name || nameLength < 1 || (nameLength + 3) / 4 > kMaxNameWords) return kv::fail(4);
    const KeepStatus keep;
    int32_t list = 0;
    if (listRecord(true, &list) != 0) return kv::fail(5);
    std::vector<int32_t> key = nameKey(name, nameLength);
    const auto words = static_cast<int32_t>(key.size());
    int32_t control = 0, length = 0;
    const bool listed = m_a4gvlp(list, 0, key.data(), words, &control, 1, &length) == 0 && control > 0 &&
                        m_a4vc(control) == 1;
    keep.restore();

    const char* mode = "OUTIN";
    bool made = false;
    if (!listed) {
        if (m_a4ckcb(&control) != 0) return kv::fail(azerr * 1000 + 4);
        m_a4pvlp(list, 0, key.data(), words, &control, 1);
        made = true;
    } else if (startsWith(disposition, "OVER", 4)) {
        int32_t old = 0;
        if (m_k4open(&old, control, 0, 1, 1, "DIRECT", "INOUT", 0, 0, 0, 0) != 0) return kv::fail(azerr * 1000 + 6);
        if (const int32_t status = clearEntries(old); status != 0) return kv::fail(status * 1000 + 7);
        m_k4clos(old);
    } else if (startsWith(disposition, "INTO", 4)) {
        mode = "INOUT";
    } else if (startsWith(disposition, "TO", 2)) {
        return kv::fail(3);
    } else {
        return kv::fail(2);
    }

    Kind k;
    int32_t entryWords = 0, nodeWords = 0;
    if (std::strcmp(mode, "INOUT") != 0) {
        if (!kindOf(kind, keyLength, &k)) return kv::fail(1);
        entryWords = k.keyWords + 2;
        nodeWords = (40 / entryWords) * entryWords;
    }
    int32_t database = 0, open = 0;
    m_a4qvcb(&database);
    m_k4qkid(database, control, &open);
    if (open != 0) {
        *handle = open;
        return kv::fail(8);
    }
    if (m_k4open(handle, control, 0, 1, 1, "DIRECT", mode, keyLength, k.type, entryWords, nodeWords) != 0) {
        const int32_t status = azerr;
        if (std::strcmp(mode, "INOUT") != 0) {
            m_a4dvlp(list, 0, key.data(), words);
            if (made) m_a4finf(control);
        }
        return kv::fail(status * 1000 + 4);
    }
    keep.restore();
    return 0;
}

KV_EXPORT int32_t b4KeyedFileClose(int32_t handle, const char* disposition) {
    if (startsWith(disposition, "KEEP", 4)) {
        m_k4clos(handle);
        return 0;
    }
    if (!startsWith(disposition, "DELETE", 6)) return kv::fail(1);
    const KeepStatus keep;
    if (const int32_t status = clearEntries(handle); status != 0) return kv::fail(status * 1000 + 2);
    int32_t database = 0, control = 0;
    m_k4qkcb(handle, &database, &control);
    m_k4clos(handle);
    int32_t list = 0;
    if (listRecord(false, &list) != 0) return kv::fail(3);
    std::vector<int32_t> name(8);
    for (int32_t cursor = 0;;) {
        const int32_t at = cursor;
        int32_t nameWords = 0, value = 0, valueWords = 0;
        const int32_t r = m_a4gsvl(list, 0, name.data(), static_cast<int32_t>(name.size()), &nameWords, &value, 1,
                                   &valueWords, &cursor);
        if ((r & 1) && nameWords > static_cast<int32_t>(name.size())) {
            name.resize(static_cast<size_t>(nameWords));  // the name did not fit: the walk starts again
            cursor = 0;
            continue;
        }
        if (value == control && nameWords > 0) {
            m_a4dvlp(list, 0, name.data(), nameWords);
            if (control > 1 && m_a4vc(control) == 1 && m_a4gcc(control) == 8) m_a4finf(control);
            keep.restore();
            return 0;
        }
        if (cursor == 0 || cursor == at) break;
    }
    return kv::fail(3);
}

KV_EXPORT int32_t b4KeyedTextGet(int32_t handle, const void* key, int32_t keyLength, void* buffer, int32_t size,
                                 int32_t* length) {
    const KeepStatus keep;
    const int32_t r = readText(handle, key, keyLength, static_cast<char*>(buffer), size, length);
    if (r == 0) keep.restore();
    return r;
}

KV_EXPORT int32_t b4KeyedTextGetBytes(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                      int32_t size, int32_t* length) {
    return b4KeyedTextGet(handle, key, keyLength, buffer, size, length);
}

KV_EXPORT int32_t b4KeyedTextGetWords(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                      int32_t sizeWords, int32_t* lengthWords) {
    int32_t bytes = 0;
    const int32_t r = b4KeyedTextGet(handle, key, keyLength, buffer, std::max(sizeWords, 0) * 4, &bytes);
    if (lengthWords) *lengthWords = (bytes + 3) / 4;
    return r;
}

KV_EXPORT int32_t b4KeyedTextGetWords2(int32_t handle, const void* key, int32_t keyLength, void* buffer,
                                       int32_t sizeWords, int32_t* lengthWords) {
    return b4KeyedTextGetWords(handle, key, keyLength, buffer, sizeWords, lengthWords);
}

KV_EXPORT int32_t b4KeyedTextPut(int32_t handle, const void* key, int32_t keyLength, const void* text,
                                 int32_t length) {
    if (length < 0 || (length > 0 && !text)) return kv::fail(5);
    const KeepStatus keep;
    const SearchKey s = searchKey(handle, key, keyLength);
    int32_t record = 0;
    if (m_a4cd(&record) != 0) return kv::fail(3);
    if (length > 0 && m_a4pdcn(record, 1, length, static_cast<const char*>(text)) != 0) {
        m_a4finf(record);
        return kv::fail(3);
    }
    std::vector<int32_t> entry(static_cast<size_t>(std::max(s.entryWords, s.keyWords + 2)), 0);
    const bool replacing = m_k4fget(handle, s.words.data(), s.count, entry.data()) == 0;
    const int32_t old = replacing ? entry[static_cast<size_t>(s.keyWords)] : 0;
    std::copy(s.words.begin(), s.words.end(), entry.begin());
    entry[static_cast<size_t>(s.keyWords)] = record;
    entry[static_cast<size_t>(s.keyWords) + 1] = length;
    if (m_k4fput(handle, s.words.data(), s.count, entry.data(), replacing ? "OVER" : "INTO") != 0) {
        const int32_t status = m_k4sts(handle);
        m_a4finf(record);
        return kv::fail(status * 1000 + 2);
    }
    if (isTextRecord(old)) m_a4finf(old);
    keep.restore();
    return 0;
}

}  // extern "C"
