// Stroke-font store: one font database open per process, its glyph index held
// whole in memory.
//
// Invariants
//  - db != 0 exactly while a font database is open; then fontFile and
//    workFile are its open files. After any failed open nothing is open.
//  - The index block, once taken, lives until a close asks to free it; it
//    alone does not make a font open.
//  - Every routine gives the caller's current database back before it returns.
//  - A close that saves reports each kernel failure of the index write and of
//    the close itself and then leaves the font open, so nothing is lost
//    silently; the caller may close again, with save or without.
//
// States: closed --m_befopn--> open --m_befcls--> closed (a new m_befopn
// closes an open font first without saving).
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_set>

#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "hlwcn/vecfont.h"

namespace {

constexpr int32_t kSlots = 65535;
constexpr int32_t kGlyphType = 10;   // swept at open when unreferenced

struct Store {
    int32_t fontFile = 0;
    int32_t workFile = 0;
    int32_t db = 0;
    int32_t indexRecord = 0;
    std::unique_ptr<int32_t[]> index;
};

Store& store()
{
    static Store s;
    return s;
}

// The variable of record 1 that names the index record: "VecFont ".
const int32_t* indexKey()
{
    static const auto key = [] {
        std::array<int32_t, 2> k{};
        std::memcpy(k.data(), "VecFont ", 8);
        return k;
    }();
    return key.data();
}

bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

int32_t characterCode(const char* character)
{
    const auto first = static_cast<unsigned char>(character[0]);
    if (!isLeadByte(first)) return first;
    return first | (static_cast<unsigned char>(character[1]) << 8);
}

// Makes a database current for the rest of the scope; the caller's comes back.
class CurrentDb {
public:
    CurrentDb() { m_a4qvcb(&saved_); }
    explicit CurrentDb(int32_t db) : CurrentDb() { m_a4svcb(db); }
    ~CurrentDb() { m_a4svcb(saved_); }
    CurrentDb(const CurrentDb&) = delete;
    CurrentDb& operator=(const CurrentDb&) = delete;

private:
    int32_t saved_ = 0;
};

void closeFiles(int32_t font, int32_t work)
{
    if (font != 0) m_aiccls(font);
    if (work != 0) m_aiccls(work);
}

void forgetFont(Store& s)
{
    m_a4term(s.db);
    closeFiles(s.fontFile, s.workFile);
    s = Store{0, 0, 0, 0, std::move(s.index)};
}

// Loads the index of the current (font) database and deletes glyph records
// that no slot names.
void loadIndex(Store& s)
{
    int32_t* index = s.index.get();
    std::fill_n(index, kSlots, 0);
    const int32_t savedErr = azerr;
    int32_t record = 0, length = 0;
    const int32_t found = m_a4gvlp(1, 0, indexKey(), 2, &record, 1, &length);
    if (found != 0 && found != 2) {
        azerr = savedErr;   // no index yet is not a failure
        s.indexRecord = 0;
        return;
    }
    azerr = savedErr;
    s.indexRecord = record;
    int32_t got = 0;
    m_a4gdn(record, 1, kSlots, index, &got);

    // The kernel counts the numbers it has handed out, so the highest record
    // number equals the count and is a candidate too.
    const std::unordered_set<int32_t> named(index, index + kSlots);
    const int32_t highest = m_a2qpcn();
    for (int32_t r = 1; r <= highest; ++r) {
        if (m_a4vc(r) == 1 && m_a4gcc(r) == kGlyphType && m_a4gci1(r) == 1 && !named.contains(r))
            m_a4finf(r);
    }
}

int32_t closeFont(Store& s, int32_t save)
{
    CurrentDb current(s.db);
    if (save == 1) {
        if (s.indexRecord == 0) {
            int32_t record = 0;
            if (m_a4cwk(&record) != 0) return kv::fail(2);
            s.indexRecord = record;
        }
        int32_t value = 0, length = 0;
        const int32_t savedErr = azerr;
        m_a4pvlp(1, 0, indexKey(), 2, &s.indexRecord, 1);
        const bool registered = m_a4gvlp(1, 0, indexKey(), 2, &value, 1, &length) == 0 &&
                                value == s.indexRecord;
        azerr = savedErr;
        if (!registered) return kv::fail(6);
        if (m_a4pdn(s.indexRecord, 1, kSlots, s.index.get()) != 0) return kv::fail(6);
    }
    int32_t generation = 0;
    if (int32_t st = m_a4clos(save == 1 ? "OVER" : "CANCEL", nullptr, 0, &generation); st != 0)
        return kv::failFrom(st, 7);
    forgetFont(s);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t m_befopn(const char* fontName, const char* workName, const char* mode,
                                      const char* disposition)
{
    Store& s = store();
    CurrentDb current;
    if (s.db != 0) closeFont(s, 0);

    int32_t work = 0, font = 0, db = 0;
    if (int32_t st = m_aicopn(workName, "IO", "OVER", &work); st != 0) return kv::failFrom(st, 3);
    if (int32_t st = m_aicopn(fontName, mode, disposition, &font); st != 0) {
        closeFiles(0, work);
        return kv::failFrom(st, 4);
    }
    if (int32_t st = m_a4init(&db, font, work); st != 0) {
        closeFiles(font, work);
        return kv::failFrom(st, 5);
    }
    if (int32_t st = m_a4open(0); st != 0) {
        m_a4term(db);
        closeFiles(font, work);
        return kv::failFrom(st, 5);
    }
    if (!s.index) {
        try {
            s.index = std::make_unique_for_overwrite<int32_t[]>(kSlots);
        } catch (const std::bad_alloc&) {
        }
        if (!s.index) {
            int32_t generation = 0;
            m_a4clos("CANCEL", nullptr, 0, &generation);
            m_a4term(db);
            closeFiles(font, work);
            return kv::fail(1);
        }
    }
    s.fontFile = font;
    s.workFile = work;
    s.db = db;
    m_a4svcb(db);
    loadIndex(s);
    return 0;
}

extern "C" KV_EXPORT int32_t m_befcls(int32_t save, int32_t free)
{
    Store& s = store();
    if (s.db != 0) {
        if (int32_t st = closeFont(s, save); st != 0) return st;
    }
    if (free == 1) s.index.reset();
    return 0;
}

extern "C" KV_EXPORT int32_t m_bemget(const char* character, double* buffer, int32_t capacity,
                                      int32_t* count)
{
    Store& s = store();
    if (s.db == 0 || !s.index) return kv::fail(3);
    const int32_t record = s.index[characterCode(character)];
    if (record == 0) {
        *count = 0;
        return 0;
    }
    CurrentDb current(s.db);
    const int32_t words = m_a4gdsz(record) / 2;
    *count = words;
    if (words > capacity) return kv::fail(1);
    if (words > 0) {
        int32_t got = 0;
        m_a4gdn(record, 1, 2 * words, reinterpret_cast<int32_t*>(buffer), &got);
    }
    return 0;
}

extern "C" KV_EXPORT int32_t m_bemput(const char* character, const double* data, int32_t n)
{
    Store& s = store();
    if (s.db == 0 || !s.index) return kv::fail(3);
    int32_t& slot = s.index[characterCode(character)];
    CurrentDb current(s.db);
    if (slot == 0 && n == 0) return 0;

    int32_t before = 0;
    if (slot == 0) {
        int32_t record = 0;
        if (m_a4cwk(&record) != 0) return kv::fail(4);
        slot = record;
    } else {
        before = m_a4gdsz(slot);
    }
    if (n == 0) {
        m_a4pdsz(slot, 0);
        return 0;
    }
    if (m_a4pdn(slot, 1, 2 * n, reinterpret_cast<const int32_t*>(data)) != 0) return kv::fail(5);
    if (before > 2 * n) m_a4pdsz(slot, 2 * n);
    return 0;
}
