// Fuzz entry point: a key file as a database brings it, its control-block
// record and the cells of its tree. A key file is built from the input's
// geometry and keys, closed, and then damaged as the input says: words of
// the stored block and words of the tree's cells, links included. Opening it
// must either refuse with a status or give a key file that can be walked,
// searched, written and closed; nothing may end the process.
//
// Input: key type, key length, entry length, node size factor, entry count
// (two bytes), then damage records of 9 bytes: what (even: a stored word,
// odd: a cell word), a 32-bit place and a 32-bit value.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbkernel_support.h"
#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "keys/tree.h"
#include "store/kernel.h"

namespace {

const std::string& folder()
{
    static const std::string dir = fuzzsupport::scratchFolder("kvfuzz-key-XXXXXX");
    return dir;
}

uint32_t word32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The full key of entry i, in the key's own units (a type the kernel does not
// name is taken as bytes, as the kernel does).
void keyOf(int32_t type, int32_t units, int32_t i, std::vector<uint8_t>& key)
{
    key.assign(size_t(units) * (type == 3 ? 8 : type == 1 || type == 2 ? 4 : 1), 0);
    for (int32_t u = 0; u < units; ++u) {
        const int32_t v = (i * 7919 + u * 31) % 1000;
        switch (type) {
        case 1: std::memcpy(key.data() + 4 * u, &v, 4); break;
        case 2: { const float f = float(v); std::memcpy(key.data() + 4 * u, &f, 4); break; }
        case 3: { const double d = double(v); std::memcpy(key.data() + 8 * u, &d, 8); break; }
        default: key[size_t(u)] = uint8_t('A' + v % 26);
        }
    }
}

// Reads everything a caller can read from an open key file, then writes.
// Keys are made as the file now says they are: the damage may have changed
// the stored key type and length, and a caller passes keys of the file's own.
void walk(int32_t id, int32_t entries)
{
    int32_t keyWords = 0, type = 0, length = 0, count = 0, moved = 0;
    m_k4qsiz(id, &keyWords, &type, &length);
    m_k4qrn(id, &count);
    std::vector<int32_t> entry(size_t(length > 0 ? length : 1) + 4);
    if (m_k4spos(id) == 0) {
        for (int32_t i = 0; i <= count + 1 && m_k4fget(id, nullptr, 0, entry.data()) == 0; ++i) {
        }
    }
    const bool keyed = keyWords >= 1 && keyWords <= 4096;
    const int32_t units = keyed ? kv::keys::fullUnits(type, keyWords) : 0;
    std::vector<uint8_t> key;
    for (int32_t i = 0; keyed && i < entries + 2; i += 3) {
        keyOf(type, units, i, key);
        m_k4fget(id, key.data(), units, entry.data());
        m_k4fget(id, key.data(), 1, entry.data());
    }
    m_k4pos(id, -5, &moved);
    m_k4pos(id, 3, &moved);
    m_k4kchk(id);
    m_k4nchk(id, 0);
    for (int32_t i = 0; keyed && i < 6; ++i) {
        keyOf(type, units, 5000 + i, key);
        std::fill(entry.begin(), entry.end(), i);
        m_k4fput(id, key.data(), units, entry.data(), "INTO");
        keyOf(type, units, i * 11, key);
        m_k4fdel(id, key.data(), units, entry.data());
    }
    m_k4fget(id, nullptr, 0, entry.data());
    m_k4fdel(id, nullptr, 0, entry.data());
    m_k4nchk(id, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::quietDebugOutput();
    if (size < 6 || size > 6 + 9 * 64) return 0;
    const int32_t type = data[0] % 4 + 1;
    const int32_t units = type == 4 ? data[1] % 24 + 1 : data[1] % 6 + 1;
    const int32_t K = type == 3 ? 2 * units : type == 4 ? (units + 3) / 4 : units;
    const int32_t E = K + 1 + data[2] % 4;
    const int32_t N = E * (data[3] % 9 + 1);
    const int32_t entries = int32_t((data[4] | data[5] << 8) % 400);

    m_a1SetSlotCount(80);
    m_a2sdbver(1);
    m_k4init();
    const std::string stem = folder() + "/KEYS";
    int32_t master = 0, work = 0, db = 0, previous = 0;
    if (m_aicopn0((stem + ".MST").c_str(), "OI", "OVER", &master) != 0) abort();
    if (m_aicopn0((stem + ".WRK").c_str(), "OI", "OVER", &work) != 0) abort();
    if (m_a2init(&db, master, work) != 0 || m_a2open(db, "M", 0) != 0) abort();
    m_a2xvcb(db, &previous);

    int32_t record = 0, id = 0;
    if (m_a4ckcb(&record) != 0) abort();
    if (m_k4open(&id, record, 0, 0, 0, "DIRECT", "OUTIN", units, type, E, N) == 0) {
        std::vector<uint8_t> key;
        std::vector<int32_t> entry(static_cast<size_t>(E));
        for (int32_t i = 0; i < entries; ++i) {
            keyOf(type, units, i, key);
            for (int32_t w = 0; w < E; ++w) entry[size_t(w)] = i + w;
            m_k4fput(id, key.data(), units, entry.data(), "INTO");
        }
        m_k4clos(id);

        // The damage: the control-block record's own cell is left whole, so
        // that its stored words are what is read.
        const int32_t cells = m_a2qpcn(), cellSize = m_a2qcsz();
        for (size_t at = 6; at + 9 <= size; at += 9) {
            const uint32_t place = word32(data + at + 1);
            const int32_t value = static_cast<int32_t>(word32(data + at + 5));
            if (data[at] % 2 == 0) {
                m_a4pd(record, int32_t(place % 16) + 1, value);
            } else {
                const int32_t cell = int32_t(place % uint32_t(cells)) + 1;
                if (cell == record) continue;
                kv::store::a2bpnu(cell, int32_t(place / uint32_t(cells) % uint32_t(cellSize)) + 1, 1, &value);
            }
        }
        azerr = 0;
        if (m_k4open(&id, record, 0, 0, 0, "DIRECT", "INOUT", 0, 0, 0, 0) == 0) {
            walk(id, entries);
            m_k4clos(id);
        }
    }
    m_k4init();
    m_a2clos(db, "CANCEL", nullptr, 0, nullptr);
    m_a2term(db);
    m_aiccls0(master);
    m_aiccls0(work);
    m_a1term();
    return 0;
}
