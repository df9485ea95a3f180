// Shared access to figure records: the schema-mode bracket the figure store
// runs its record work in, record checks, relations read as lists, and
// doubles kept in data words.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/recmode.h"
#include "hlwa4/relation.h"

namespace kv::db {

// Schema mode (0, 2) for the life of the guard; the caller's words come back
// on every path.
class FigureSchemaMode {
public:
    FigureSchemaMode()
    {
        m_a4qmod(&lookup_, &link_);
        m_a4smod(0, 2);
    }
    ~FigureSchemaMode() { m_a4smod(lookup_, link_); }
    FigureSchemaMode(const FigureSchemaMode&) = delete;
    FigureSchemaMode& operator=(const FigureSchemaMode&) = delete;

private:
    int32_t lookup_ = 0, link_ = 1;
};

// The class words of a figure record (integer fields 1-3): prefix words
// 12-14 of type 10.
constexpr int32_t kClassWord = 12;

// Writes the three class words in one call.
inline void writeClassWords(int32_t record, int32_t i1, int32_t i2, int32_t i3)
{
    const int32_t words[3] = {i1, i2, i3};
    m_a4pcn(record, kClassWord, 3, words);
}

// An allocated record of type 10 (a figure or one of its records).
inline bool isFigureRecord(int32_t id) { return id >= 1 && m_a4vc(id) != 0 && m_a4gcc(id) == 10; }
// A coordinate-system figure: integer fields 1 and 2 both 1.
inline bool isSystemFigure(int32_t id) { return isFigureRecord(id) && m_a4gci1(id) == 1 && m_a4gci2(id) == 1; }

// The type word and class words of a record, read together.
struct RecordHead {
    bool figure = false;  // an allocated record of type 10
    int32_t i1 = 0, i2 = 0, i3 = 0;
};

// As isFigureRecord with m_a4gci1-3: one read of the prefix where it holds
// the class words, the single-field reads where it does not.
inline RecordHead recordHead(int32_t id)
{
    RecordHead h;
    if (id < 1 || m_a4vc(id) == 0) return h;
    int32_t w[kClassWord + 2] = {};
    int32_t got = 0;
    m_a4gcn(id, 1, kClassWord + 2, w, &got);
    if (got == kClassWord + 2) {
        h.figure = w[0] == 10;
        if (h.figure) {
            h.i1 = w[kClassWord - 1];
            h.i2 = w[kClassWord];
            h.i3 = w[kClassWord + 1];
        }
        return h;
    }
    h.figure = m_a4gcc(id) == 10;
    if (h.figure) {
        h.i1 = m_a4gci1(id);
        h.i2 = m_a4gci2(id);
        h.i3 = m_a4gci3(id);
    }
    return h;
}

// Visits the partners through a relation batch by batch until visit
// answers false; pairForm reads chain memberships (owners) instead of links.
template <class Visit>
void forEachRelated(int32_t record, int32_t rel, bool pairForm, Visit visit)
{
    int32_t ids[64];
    int32_t n = 0, cursor = 0;
    do {
        if (pairForm) m_a4sfp(record, rel, ids, 64, &n, &cursor);
        else m_a4sf(record, rel, ids, 64, &n, &cursor);
        for (int32_t i = 0; i < n; ++i)
            if (!visit(ids[i])) return;
    } while (cursor != 0 && n > 0);
}

// Partners through a relation, at most max of them (all when max < 0).
inline std::vector<int32_t> relatedRecords(int32_t record, int32_t rel, bool pairForm = false, int32_t max = -1)
{
    std::vector<int32_t> out;
    forEachRelated(record, rel, pairForm, [&](int32_t id) {
        if (max >= 0 && static_cast<int32_t>(out.size()) >= max) return false;
        out.push_back(id);
        return true;
    });
    return out;
}

// The one partner of a relation: 0 with none, -1 with more than one. Every
// figure read asks this, so no vector is made for its one or two ids.
inline int32_t soleRelated(int32_t record, int32_t rel, bool pairForm = false)
{
    int32_t seen = 0, first = 0;
    forEachRelated(record, rel, pairForm, [&](int32_t id) {
        if (seen == 0) first = id;
        return ++seen < 3;
    });
    return seen == 0 ? 0 : seen == 1 ? first : -1;
}

// n doubles from data word `word` (two data words each); false when the
// record holds fewer.
inline bool readDoubles(int32_t record, int32_t word, int32_t n, double* out)
{
    if (n <= 0) return true;
    std::vector<int32_t> raw(static_cast<size_t>(2 * n));
    int32_t got = 0;
    m_a4gdn(record, word, 2 * n, raw.data(), &got);
    if (got < 2 * n) return false;
    std::memcpy(out, raw.data(), static_cast<size_t>(n) * 8);
    return true;
}

// The data words of a record from data word `from` to its end.
inline std::vector<int32_t> recordData(int32_t record, int32_t from = 1)
{
    const int32_t n = m_a4gdsz(record) - from + 1;
    std::vector<int32_t> w(static_cast<size_t>(n > 0 ? n : 0));
    int32_t got = 0;
    if (n > 0) m_a4gdn(record, from, n, w.data(), &got);
    w.resize(static_cast<size_t>(got > 0 ? got : 0));
    return w;
}

// The stream of a stored composite: its data words from word 5, two a
// stream word.
inline std::vector<double> compositeStream(int32_t record)
{
    const std::vector<int32_t> raw = recordData(record, 5);
    std::vector<double> s(raw.size() / 2);
    if (!s.empty()) std::memcpy(s.data(), raw.data(), s.size() * 8);
    return s;
}

inline int32_t writeDoubles(int32_t record, int32_t word, int32_t n, const double* values)
{
    if (n <= 0) return 0;
    std::vector<int32_t> raw(static_cast<size_t>(2 * n));
    std::memcpy(raw.data(), values, static_cast<size_t>(n) * 8);
    return m_a4pdn(record, word, 2 * n, raw.data());
}

}  // namespace kv::db
