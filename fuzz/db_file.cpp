// Fuzz entry point: a drawing database as it comes from disk, its master file
// and its work file. Every generation the master names is opened from the
// master, the work file's save is opened, and each open that succeeds walks
// every cell and every record chain through the status-returning look-up;
// chains whose links all lead to allocated cells are then read whole through
// the record read. The work/master check and the size queries run on the
// files as they are. Then the latest generation is opened as a drawing is,
// through the record layer, and every record is read through the record
// routines: its type, its data words, the members of every named set.
// Nothing here may end the process: a damaged file gives a status (at the
// open, or as the database's damage).
//
// Input: a little-endian 32-bit length L, then L bytes of master file, then
// the work file.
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
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"

namespace {


const std::string& folder()
{
    static const std::string dir = fuzzsupport::scratchFolder("kvfuzz-db-XXXXXX");
    return dir;
}

int32_t wordAt(const std::vector<uint8_t>& file, size_t page, size_t word)
{
    const size_t at = (page - 1) * 8192 + (word - 1) * 4;
    if (page < 1 || word < 1 || at + 4 > file.size()) return 0;
    int32_t v;
    std::memcpy(&v, file.data() + at, 4);
    return v;
}

// The cell kind a generation header records (pool block 1 word 5).
int32_t kindIn(const std::vector<uint8_t>& file, int32_t headerPage)
{
    return headerPage > 0 ? wordAt(file, size_t(headerPage), 17) : 0;
}

// Walks the open, current database: every cell through the look-up that
// reports instead of stopping, then every record's chain.
void walk(int32_t kind)
{
    const int32_t cells = m_a2qpcn();
    const int32_t size = m_a2qcsz();
    std::vector<int32_t> words(size_t(size) + 2);
    for (int32_t c = 1; c <= cells && c <= 20000; ++c) {
        azerr = 0;
        if (m_a1vc(c) == 0) continue;
        int32_t got = 0;
        m_a2bgn(c, 1, size, words.data(), &got);
        if (got != size || words[1] >= 0) continue;
        // A record: follow its links while they name allocated cells that
        // name the cell before them.
        int32_t at = c, length = 1;
        bool whole = true;
        for (int32_t link = words[0]; link >= 1; ++length) {
            if (length > cells || m_a1vc(link) == 0) {
                whole = false;
                break;
            }
            std::vector<int32_t> next(static_cast<size_t>(size));
            m_a2bgn(link, 1, size, next.data(), &got);
            if (next[1] != at) {
                whole = false;
                break;
            }
            at = link;
            link = next[0];
        }
        if (whole && kind == 2 && size > 2) {
            std::vector<int32_t> data(size_t(length) * size_t(size - 2));
            m_a2getn(c, 1, static_cast<int32_t>(data.size()), data.data(), &got);
        }
    }
    m_a2qfsz();
    m_a2qmfsz();
}

// Opens the latest generation through the record layer, as a drawing is
// opened, and reads every record and every named set's members.
void readRecords(int32_t masterFile, int32_t workFile)
{
    int32_t id = 0;
    if (m_a4init(&id, masterFile, workFile) != 0) abort();
    if (m_a4open(0) == 0) {
        std::vector<int32_t> sets(64), ids(100), words(256);
        int32_t count = 0;
        m_a5gsa(sets.data(), int32_t(sets.size()), &count);
        for (int32_t s = 0; s < count && s < int32_t(sets.size()); ++s) {
            int32_t n = 0, cursor = 0, read = 0;
            do {
                m_a4sgf(sets[size_t(s)], ids.data(), int32_t(ids.size()), &n, &cursor);
                read += n;
            } while (cursor != 0 && n > 0 && read < 40000);
        }
        const int32_t cells = m_a2qpcn();
        for (int32_t c = 1; c <= cells && c <= 20000; ++c) {
            if (m_a4vc(c) != 1) continue;
            m_a4gcc(c);
            m_a4gcsz(c);
            const int32_t size = m_a4gdsz(c);
            int32_t got = 0;
            if (size >= 1) m_a4gdn(c, 1, size < 256 ? size : 256, words.data(), &got);
        }
        m_a2qdmg(id);
        // A damaged database refuses to be written; an undamaged one is not.
        m_a4clos("CANCEL", nullptr, 0, nullptr);
    }
    m_a4term(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::quietDebugOutput();
    if (size < 4 || size > (1u << 20)) return 0;
    uint32_t masterSize;
    std::memcpy(&masterSize, data, 4);
    data += 4;
    size -= 4;
    masterSize = masterSize > size ? uint32_t(size) : masterSize;
    const std::vector<uint8_t> master(data, data + masterSize);
    const std::vector<uint8_t> work(data + masterSize, data + size);
    const std::string masterPath = folder() + "/DRAWING.MST", workPath = folder() + "/DRAWING.WRK";
    fuzzsupport::writeFile(masterPath, master.data(), master.size());
    fuzzsupport::writeFile(workPath, work.data(), work.size());

    m_a1SetSlotCount(60);   // a small cache, so that pages come and go
    m_a2sdbver(1);
    azerr = 0;
    m_a2mwchk(masterPath.c_str(), workPath.c_str());

    int32_t masterFile = 0, workFile = 0, id = 0;
    if (m_aicopn0(masterPath.c_str(), "IO", "TO", &masterFile) != 0) abort();
    if (m_aicopn0(workPath.c_str(), "IO", "TO", &workFile) != 0) abort();
    if (m_a2init(&id, masterFile, workFile) != 0) abort();
    int32_t previous = 0;
    m_a2xvcb(id, &previous);

    // The work file first: a walk of the master may write evicted pages there.
    if (m_a2open(id, "W", 0) == 0) {
        walk(kindIn(work, wordAt(work, 1, 16)));
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    }
    // Generation 0 is the latest; a few named ones besides.
    const int32_t generations = wordAt(master, 1, 15);
    for (int32_t g = 0; g <= 3 && (g == 0 || g <= generations); ++g) {
        if (m_a2open(id, "M", g) != 0) continue;
        const int32_t opened = g == 0 ? generations : g;
        walk(opened >= 1 && opened <= 2033 ? kindIn(master, wordAt(master, 1, 15 + size_t(opened))) : 0);
        m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
    }
    // A save of the latest generation with one word changed: the close reads
    // the free list and the index pages it finds, compares the changed page
    // with the master's and writes the pages it frees into a new list.
    if (m_a2open(id, "M", 0) == 0) {
        const bool chained = generations >= 1 && generations <= 2033 &&
                             kindIn(master, wordAt(master, 1, 15 + size_t(generations))) == 2;
        int32_t value = 0, got = 0;
        if (chained && m_a2qpcn() >= 1 && m_a1vc(1) != 0) {
            m_a2get(1, 1, &value, &got);
            if (got == 1) m_a2put(1, 1, value ^ 1);
        }
        int32_t written = 0;
        if (m_a2clos(id, "OVER", nullptr, 0, &written) != 0) m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        if (m_a2open(id, "M", 0) == 0) {
            walk(0);
            m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
        }
    }
    m_a2term(id);
    static const bool keyFiles = [] {
        m_k4init();
        return true;
    }();
    (void)keyFiles;
    readRecords(masterFile, workFile);
    m_aiccls0(masterFile);
    m_aiccls0(workFile);
    m_a1term();
    return 0;
}
