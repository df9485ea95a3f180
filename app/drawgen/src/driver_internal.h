// Helpers the driver's filter and its row pass share.
#pragma once
#include <cstdint>
#include <new>
#include <vector>

#include "db/figureread.h"
#include "db/relations.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "hlwa4/database.h"
#include "hlwa6/tolerance.h"

namespace kv::drawgen {

inline bool isContainer(int32_t code) { return code == 35 || code == 48 || code == 22 || code == 23 || code == 49; }

// An integer expansion option set for a scope.
class IntOption {
public:
    IntOption(int32_t number, int32_t value) : number_(number)
    {
        agGetIntOption(number_, &saved_);
        agSetIntOption(number_, value);
    }
    ~IntOption() { agSetIntOption(number_, saved_); }
    IntOption(const IntOption&) = delete;
    IntOption& operator=(const IntOption&) = delete;

private:
    int32_t number_;
    int32_t saved_ = 0;
};

// A real expansion option set for a scope.
class RealOption {
public:
    RealOption(int32_t number, double value) : number_(number)
    {
        agGetRealOption(number_, &saved_);
        agSetRealOption(number_, value);
    }
    ~RealOption() { agSetRealOption(number_, saved_); }
    RealOption(const RealOption&) = delete;
    RealOption& operator=(const RealOption&) = delete;

private:
    int32_t number_;
    double saved_ = 0;
};

inline int32_t currentDb()
{
    int32_t db = 0;
    m_a2qvcb(&db);
    return db;
}
inline void selectDb(int32_t db)
{
    int32_t previous = 0;
    if (db != 0 && db != currentDb()) m_a2xvcb(db, &previous);
}

// A database selected for a scope; the caller's is given back only when the
// selection changed it.
class SelectDb {
public:
    explicit SelectDb(int32_t db) : previous_(currentDb())
    {
        if (db == 0 || db == previous_) return;
        int32_t p = 0;
        m_a2xvcb(db, &p);
        changed_ = true;
    }
    ~SelectDb()
    {
        if (!changed_) return;
        int32_t p = 0;
        m_a2xvcb(previous_, &p);
    }
    SelectDb(const SelectDb&) = delete;
    SelectDb& operator=(const SelectDb&) = delete;

private:
    int32_t previous_;
    bool changed_ = false;
};

// The kernel's length tolerance, put back on every exit.
class EpsGuard {
public:
    EpsGuard() { m_a6z7eg(&saved_); }
    ~EpsGuard() { m_a6z7es(saved_); }
    EpsGuard(const EpsGuard&) = delete;
    EpsGuard& operator=(const EpsGuard&) = delete;
    double eps() const { return saved_; }

private:
    double saved_ = 0;
};

// The delete-follow flag of relation 8 (attachment child) cleared for a
// scope: deleting an element's owner must not take the openings attached to
// it.
class DeleteFollowGuard {
public:
    DeleteFollowGuard()
    {
        b4RelFlagGet(kDeleteFollowFlag, kAttachmentRelation, &saved_);
        b4RelFlagSet(kDeleteFollowFlag, kAttachmentRelation, 0);
    }
    ~DeleteFollowGuard() { b4RelFlagSet(kDeleteFollowFlag, kAttachmentRelation, saved_); }
    DeleteFollowGuard(const DeleteFollowGuard&) = delete;
    DeleteFollowGuard& operator=(const DeleteFollowGuard&) = delete;

private:
    static constexpr int32_t kDeleteFollowFlag = 3, kAttachmentRelation = 8;
    int32_t saved_ = 0;
};

// A figure read whole: the buffer (at least start words) grows by growth
// while the store says it is too small; the parts of a composite are
// appended. 0; -3 no memory; the store's failure.
inline int32_t readWhole(int32_t figure, std::vector<double>& buf, int32_t* words, size_t start = 150000,
                         size_t growth = 50000)
{
    *words = 0;
    try {
        if (buf.size() < start) buf.resize(start);
        for (;;) {
            int32_t cursor = 0, total = 0, r = 0;
            do {
                int32_t got = 0;
                const int32_t room = static_cast<int32_t>(buf.size()) - total;
                r = room > 0 ? a7ReadFigure(figure, buf.data() + total, room, &got, &cursor) : 1;
                if (r == 0) total += got;
            } while (r == 0 && cursor != 0);
            if (r == 0) {
                *words = total;
                return 0;
            }
            if (r != 1) return r;
            buf.resize(buf.size() + growth);
        }
    } catch (const std::bad_alloc&) {
        return -3;
    }
}

// The drawable elements of a 2D set's content (n words), in order, each
// handed to write(piece, words) as a figure of its own: the attribute levels
// and records in force where it stands, the element, and a pull for each
// level opened. The first non-zero result of write ends the walk and is
// returned; an element running past the content ends it with 0.
template <class Write>
int32_t setElementPieces(const double* s, int32_t n, Write write)
{
    using kv::db::EC;
    std::vector<std::vector<double>> levels(1);  // levels[0]: the records outside any level
    std::vector<double> piece;
    for (int64_t p = 0; p < n;) {
        const double* h = s + p;
        const int32_t code = kv::db::headerCode16(h);
        if (code == EC::AttrPush) {
            const int64_t span = kv::db::bracketSpan(h, n - p);
            if (span < 1 || span > n - p) return 0;
            levels.emplace_back(h, h + span);
            p += span;
            continue;
        }
        if (!kv::db::elementFits(s, n, p)) return 0;
        const int64_t words = kv::db::elementWords(h);
        if (code == EC::AttrPull) {
            if (levels.size() > 1) levels.pop_back();
        } else if (kv::db::isAttributeCode(code)) {
            levels.back().insert(levels.back().end(), h, h + words);
        } else {
            piece.clear();
            for (const std::vector<double>& level : levels) piece.insert(piece.end(), level.begin(), level.end());
            piece.insert(piece.end(), h, h + words);
            for (size_t k = 1; k < levels.size(); ++k) {
                piece.push_back(kv::db::makeHeader(EC::AttrPull, 1));
                piece.push_back(0.0);
            }
            if (const int32_t r = write(piece.data(), static_cast<int32_t>(piece.size()))) return r;
        }
        p += words;
    }
    return 0;
}

// Frozen measured values recomputed, so that a copy shows what the model shows.
void recomputeDimension(double* element);
// True when the element does not face the view (normal check flag 8
// against (0, 0, 1)) and must be expanded.
bool turnedAway(const double* element, int32_t words);

}  // namespace kv::drawgen
