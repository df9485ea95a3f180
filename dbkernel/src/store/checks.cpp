// Consistency checks of the current database and cell dumps to the debug
// channel. The checks report; they change nothing that reaches a file.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "store/kernel.h"

namespace kv::store {
namespace {

// Up to 16 words from a page-memory position, never past its page buffer.
int32_t wordsToShow(int32_t pos) {
    // Positions count from 1, so pos - 1 is the offset. With pages of 2048 words, position 2041
    // has offset 2040 and leaves 8 words to show.
    const int32_t inPage = (pos - 1) % kPageWords;
    return std::min(16, kPageWords - inPage);
}

// Words past the end of the page stay zero in the local copy, so the dump is 16 words long
// wherever the cell lies.
void showCell(const char* name, int32_t pos) {
    std::array<int32_t, 16> words{};
    std::copy_n(pageWord(pos), wordsToShow(pos), words.begin());
    m_aziout(name, words.data(), 16);
}

class Bits {
public:
    // The extra word makes room for the bit of `ids` itself: 64 ids take 3 words, and bits 0 to 64
    // all fit.
    explicit Bits(int32_t ids) : bits_(size_t(ids) / 32 + 1, 0) {}
    bool test(int32_t id) const { return bits_[size_t(id) / 32] >> (id % 32) & 1u; }
    void set(int32_t id) { bits_[size_t(id) / 32] |= 1u << (id % 32); }

private:
    std::vector<uint32_t> bits_;
};

// Words 1 and 2, the link and the mark, are left out. Only the first 16 words of a longer cell are
// looked at, and a cell of one or two words passes.
bool dataCleared(const int32_t* w) {
    const int32_t last = std::min(16, cur().cellSize);
    for (int32_t k = 3; k <= last; ++k)
        if (w[k - 1] != 0) return false;
    return true;
}

}  // namespace

// Returns 0 when nothing is found, also with no database open. 3 is a failed read, 4 a page number
// out of range or named twice, 5 an index page that cannot be loaded, 6 a page that the walk did
// not reach. 1 and 2 come from the cache slots.
int32_t a2FileCheck() {
    if (!currentOpen()) return 0;
    std::array<int32_t, 12> words{};
    int32_t got = 0;
    Io io = readAt(cur().master, 16, words.data(), 48, &got, true);
    if (io.failed == 1) return 3;
    // An empty master yields fewer than 48 bytes: the walk is skipped, but the cache slots below
    // are still checked.
    if (!io && got == 48) {
        const int32_t n = words[5];
        // Pages the file claims but does not hold lie beyond its end.
        struct stat st {};
        const aiFileHandle fd = m_aicGetFileHandle(cur().master);
        if (fd < 0 || ::fstat(static_cast<int>(fd), &st) != 0) return 3;
        // n is the next page number to hand out, so n = 5 needs four whole pages on disk. The
        // product is 64-bit because n comes from the file, and this test also bounds the size of
        // `used`.
        if (n < 1 || int64_t{n - 1} * kPageBytes > st.st_size) return 4;
        std::vector<char> used(size_t(std::max(n, 1)), 0);
        auto mark = [&](int32_t page) {
            if (page >= n || page < 1 || used[size_t(page)]) return false;
            used[size_t(page)] = 1;
            return true;
        };
        // Page 1 is marked beforehand because no entry names it; an entry that does then fails as
        // a duplicate.
        if (n > 1) used[1] = 1;
        if (const int32_t header = words[11]; header != 0) {
            if (!mark(header)) return 4;
            std::array<int32_t, 12> head{};
            if (readAt(cur().master, int64_t{header - 1} * kPageBytes, head.data(), 48)) return 3;
            if (head[5] != 0 && !mark(head[5])) return 4;
        }
        // Word 6 of a pool is the next number to hand out, so one less is the count in use.
        const int32_t levels2 = pool(4, 6) - 1, levels1 = pool(3, 6) - 1, cellPages = pool(2, 6) - 1;
        for (int32_t r = 1; r <= levels2; ++r) {
            const int32_t masterPage = pageWord(slots().pmp[cur().root] + r - 1)[kEntries];
            if (masterPage != 0 && !mark(masterPage)) return 4;
            int32_t h = 0;
            if (pageHandle(kLevel2, r, &h) != 0) return 5;
            // Children are numbered across all parents: page r covers (r - 1) * kEntries + 1 to r
            // * kEntries, and the last one stops at the count in use.
            for (int32_t q = (r - 1) * kEntries + 1; q <= std::min(r * kEntries, levels1); ++q) {
                int32_t pos = 0, parent = 0;
                if (entryPos(kLevel1, q, &pos, &parent) != 0) return 5;
                const int32_t l1Page = pageWord(pos)[kEntries];
                if (l1Page != 0 && !mark(l1Page)) return 4;
                if (pageHandle(kLevel1, q, &h) != 0) return 5;
                for (int32_t p = (q - 1) * kEntries + 1; p <= std::min(q * kEntries, cellPages); ++p) {
                    if (entryPos(kCellPage, p, &pos, &parent) != 0) return 5;
                    const int32_t cpPage = pageWord(pos)[kEntries];
                    if (cpPage != 0 && !mark(cpPage)) return 4;
                }
            }
        }
        for (int32_t page = 1; page < n; ++page)
            if (!used[size_t(page)]) return 6;
    }
    const auto& t = slots();
    for (int32_t s = 1; s <= t.n; ++s) {
        // A negative number marks a changed page, which this test passes over.
        if (t.pmv[s] != cur().slot || t.pmt[s] != kCellPage || t.pml[s] < 0) continue;
        if (t.pml[s] == 0) return 1;
        if (t.pml[s] >= pool(2, 6)) return 2;
    }
    return 0;
}

// Links are negated cell numbers, so -5 leads to cell 5 and 0 ends the list. The walk stops at the
// first fault and returns its code.
int32_t a2FreeListCheck() {
    if (!currentOpen()) return 0;
    const int32_t highWater = pool(1, 6);
    Bits seen(highWater);
    int32_t count = 0;
    for (int32_t link = pool(1, 7); link != 0;) {
        if (link > 0) return 13;
        const int32_t cell = -link;
        // Must come before the bit test, since `seen` has room only for cells up to the high-water
        // mark.
        if (cell >= highWater) return 18;
        if (seen.test(cell)) return 17;
        seen.set(cell);
        const int32_t* w = pageWord(a1vp(cell));
        if (w[1] != 0) return 14;
        if (!dataCleared(w)) return 15;
        ++count;
        link = w[0];
    }
    return count != pool(1, 3) ? 16 : 0;
}

void a2CellDump(int32_t cell) {
    m_aziout("LOGICAL  INDEX", &cell, 1);
    const int32_t pos = cur().slot != 0 ? m_a1vc(cell) : 0;
    m_aziout("PHIGICAL INDEX", &pos, 1);
    if (pos != 0) showCell(" A1P TABLE ", pos);
}

int32_t a2ChainDump(int32_t cell) {
    m_aziout("LOGICAL  INDEX", &cell, 1);
    int32_t pos = cur().slot != 0 ? m_a1vc(cell) : 0;
    m_aziout("PHIGICAL INDEX", &pos, 1);
    // The guard allows as many steps as there are cell numbers, so a chain that loops still ends.
    for (int32_t guard = cur().slot != 0 ? pool(1, 6) : 0; pos >= 1 && guard > 0; --guard) {
        showCell(" A1P TABLE ", pos);
        pos = m_a1vc(pageWord(pos)[0]);
    }
    return -1;
}

}  // namespace kv::store

using namespace kv::store;

KV_BEGIN_C

int32_t m_a2wchk(void) {
    // Walks the same list as a2FreeListCheck but reports and goes on where it can. The result adds
    // up 1 for a bad link, 2 for a nonzero mark, 4 for data not cleared, 8 for a wrong count and
    // 16 for a loop.
    if (!currentOpen()) return 0;
    const int32_t highWater = pool(1, 6);
    Bits seen(highWater);
    int32_t bits = 0, count = 0;
    for (int32_t link = pool(1, 7); link != 0;) {
        int32_t cell = -link;
        // A positive link is reported and then followed by its absolute value: link 7 gives cell
        // -7, which becomes 7.
        if (cell < 0) {
            m_aziout1("Wcellチェーンエラー", -link);
            bits |= 1;
            cell = link;
        }
        if (cell >= highWater) {
            bits |= 1;
            break;
        }
        if (seen.test(cell)) {
            m_aziout1("WcellチェーンLOOP", count);
            bits |= 16;
            break;
        }
        seen.set(cell);
        ++count;
        const int32_t pos = a1vw(cell);
        const int32_t* w = pageWord(pos);
        if (w[1] != 0) {
            m_aziout1("WCELL-id", cell);
            m_aziout1("WCELL??", w[1]);
            bits |= 2;
        }
        link = w[0];
        if (!dataCleared(w)) {
            m_aziout1("WCELL-id", cell);
            showCell("WCELLクリア不正！！", pos);
            bits |= 4;
        }
    }
    if (count != pool(1, 3)) {
        m_aziout1("Wcell個数エラー", pool(1, 3));
        m_aziout1("Wcell個数エラー", count);
        bits |= 8;
    }
    // After a fault the chain cannot be relied on, so this pass visits each cell by number and
    // takes a zero mark as free.
    if (bits != 0) {
        int32_t free = 0, followed = 0;
        for (int32_t cell = 1; cell < highWater; ++cell) {
            const int32_t pos = a1vp(cell);
            const int32_t* w = pageWord(pos);
            if (w[1] != 0) continue;
            ++free;
            // The last cell of an intact list has link 0 and is reported here too, so one such
            // line is normal.
            if (w[0] >= 0) {
                m_aziout1("Wcell終端？？", cell);
                showCell("WCELL", pos);
                continue;
            }
            const int32_t next = -w[0];
            // Only a free cell that leads to a cell in use is followed further.
            if (next >= highWater || pageWord(a1vp(next))[1] == 0) continue;
            int32_t guard = highWater;
            // From here the links are taken as positive numbers, and 0 or a negative one ends the
            // walk. A cell reached from two free cells is counted twice in `followed`.
            for (int32_t d = next; d > 0 && d < highWater && guard-- > 0;) {
                ++followed;
                const int32_t dp = a1vp(d);
                m_aziout1("不正Wcell", d);
                showCell("WCELL", dp);
                d = pageWord(dp)[0];
            }
        }
        m_aziout1("Wcell個数エラー", pool(1, 3));
        m_aziout1("Wcell個数エラー", free);
        m_aziout1("不正Wcell個数エラー", followed);
    }
    return bits;
}

KV_END_C
