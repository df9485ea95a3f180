// Helpers shared by the database-access routines: record tests, variable
// keys and a guard that gives the caller's current database back.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace kv::db {

// A valid record of the current database.
inline bool validRecord(int32_t id) { return id > 0 && m_a4vc(id) != 0; }
// Type of a valid record, 0 for anything else.
inline int32_t recordType(int32_t id) { return validRecord(id) ? m_a4gcc(id) : 0; }

// The first record related through the default relation, 0 for a record
// whose type has none (asking the kernel would stop the program).
inline int32_t defaultRelated(int32_t id)
{
    switch (recordType(id)) {
    case 3: case 4: case 8: case 9: case 10: return m_a4sf1(id, 0);
    default: return 0;
    }
}

// The one record a reaches through rel; 0 unless there is exactly one (or
// a is not a valid record).
inline int32_t singleRelated(int32_t a, int32_t rel)
{
    if (!validRecord(a)) return 0;
    int32_t ids[2], n = 0, cursor = 0;
    m_a4sf(a, rel, ids, 2, &n, &cursor);
    return n == 1 && cursor == 0 ? ids[0] : 0;
}

// The coordinate-system figure of a group: through relation 10 to its one
// coordinate-system record, from there through relation 5 to its figure.
inline int32_t groupCsFigure(int32_t group) { return singleRelated(singleRelated(group, 10), 5); }

// The name of a record (its name record), at most room bytes; empty when it
// has none. azerr is left as it was.
std::string recordName(int32_t record, int32_t room);

// All data words of a valid record (none for anything else), in place of
// what w held.
inline void recordWordsInto(int32_t id, std::vector<int32_t>& w)
{
    w.clear();
    if (!validRecord(id)) return;
    w.resize(static_cast<size_t>(std::max(0, m_a4gdsz(id))));
    int32_t got = 0;
    if (!w.empty()) m_a4gdn(id, 1, static_cast<int32_t>(w.size()), w.data(), &got);
    w.resize(static_cast<size_t>(std::max(0, got)));
}
inline std::vector<int32_t> recordWords(int32_t id)
{
    std::vector<int32_t> w;
    recordWordsInto(id, w);
    return w;
}

// The key words of a named variable of record 1: the bytes, zero-padded to
// whole words ("OPTION  " two words, "集合" one).
template <size_t N>
std::array<int32_t, (N - 1 + 3) / 4> variableKey(const char (&text)[N])
{
    std::array<int32_t, (N - 1 + 3) / 4> key{};
    std::memcpy(key.data(), text, N - 1);
    return key;
}

// The current database, and a switch to db (0: no switch).
inline int32_t activeDatabase()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db;
}
inline void makeActive(int32_t db)
{
    int32_t previous = 0;
    if (db != 0) m_a2xvcb(db, &previous);
}

// Makes db current for its life (0 or the current one: no change) and the
// database current before it current again at the end.
class CurrentDb {
public:
    explicit CurrentDb(int32_t db) { m_a2xvcb(db, &previous_); }
    ~CurrentDb() { int32_t ignored = 0; m_a2xvcb(previous_, &ignored); }
    CurrentDb(const CurrentDb&) = delete;
    CurrentDb& operator=(const CurrentDb&) = delete;
    int32_t previous() const { return previous_; }

private:
    int32_t previous_ = 0;
};

}  // namespace kv::db
