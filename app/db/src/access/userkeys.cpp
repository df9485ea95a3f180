// User key files and their registry.
#include <algorithm>
#include <new>
#include <vector>

#include "db/userkeys.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "access_internal.h"

namespace {

constexpr int32_t kWorkRecord = 1;
constexpr int32_t kCharKeys = 4;
const auto kRegistryKey = kv::db::variableKey("B0KY");

// Sets azerr only for a nonzero code, so a success does not wipe an earlier status.
int32_t status(int32_t code)
{
    if (code != 0) azerr = code;
    return code;
}

// The registry record, 0 when none (or when the variable names no work
// record: a damaged registry is ignored, not written through).
int32_t registry()
{
    int32_t id = 0, length = 0;
    const int32_t saved = azerr;
    if (!kv::db::validRecord(kWorkRecord) ||
        m_a4gvlp(kWorkRecord, 0, kRegistryKey.data(), 1, &id, 1, &length) != 0 || length < 1) {
        azerr = saved;
        return 0;
    }
    return kv::db::recordType(id) == 11 ? id : 0;
}

}  // namespace

extern "C" {

int32_t b0kyNew(int32_t n, int32_t* control)
{
    *control = 0;
    if (n < 1) return status(1);
    const int32_t keyWords = (n + 3) / 4;
    const int32_t entry = keyWords + 1;
    // Key characters are rounded up to words of four, plus one word per entry. For n = 10 that is
    // 3 key words, an entry of 4 and a node of 17 * 4 = 68; for n = 200 the minimum of two entries
    // applies, 2 * 51 = 102.
    const int32_t node = std::max(2, 70 / entry) * entry;
    int32_t c = 0;
    if (m_a4ckcb(&c) != 0 || c == 0) return status(1);
    int32_t handle = 0;
    if (const int32_t s = m_k4open(&handle, c, 0, 0, 0, "DIRECT", "OUTIN", n, kCharKeys, entry, node); s != 0) {
        m_a4finf(c);
        return status(s + 1000);
    }
    // The registry record is made with the first key file. From here on, every failure closes the
    // handle and then gives up record c, so no half-registered file remains.
    int32_t reg = registry();
    if (reg == 0) {
        if (m_a4cwk(&reg) != 0 || reg == 0) {
            m_k4clos(handle);
            m_a4finf(c);
            return status(1);
        }
        m_a4pvlp(kWorkRecord, 0, kRegistryKey.data(), 1, &reg, 1);
    }
    const int32_t pair[2] = {c, n};
    // Pairs of record and key length are appended at size + 1, since word positions count from 1.
    // b0kyop relies on this layout when it steps by two.
    if (m_a4pdn(reg, m_a4gdsz(reg) + 1, 2, pair) != 0) {
        m_k4clos(handle);
        m_a4finf(c);
        return status(1);
    }
    *control = c;
    return 0;
}

int32_t b0kyop(int32_t c, int32_t* handle, int32_t* keyLength, int32_t* entryWords)
{
    *handle = 0;
    *keyLength = 0;
    *entryWords = 0;
    if (kv::db::recordType(c) != 8) return status(1);
    int32_t db = 0, open = 0;
    m_a4qvcb(&db);
    m_k4qkid(db, c, &open);
    // A file that is already open is reused through its present handle; only otherwise is it
    // opened here.
    if (open == 0) {
        if (const int32_t s = m_k4open(&open, c, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0); s != 0)
            return status(s + 1000);
    }
    *handle = open;
    int32_t length = 0;
    if (const int32_t reg = registry()) {
        std::vector<int32_t> pairs;
        try {
            pairs = kv::db::recordWords(reg);
        } catch (const std::bad_alloc&) {
            return status(10);
        }
        for (size_t i = 0; i + 1 < pairs.size(); i += 2)
            if (pairs[i] == c) {
                length = pairs[i + 1];
                break;
            }
    }
    // The registry holds the exact key length, while the file itself knows only whole words. A key
    // made with length 10 but missing from the registry is therefore reported as 4 * 3 = 12.
    int32_t keyWords = 0, keyType = 0, entry = 0;
    m_k4qsiz(open, &keyWords, &keyType, &entry);
    *entryWords = entry;
    *keyLength = length > 0 ? length : 4 * keyWords;
    return 0;
}

}  // extern "C"
