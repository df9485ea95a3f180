// Helpers the driver's filter and its row pass share.
#pragma once
#include <cstdint>

#include "graphics/agoptions.h"
#include "hlwa4/database.h"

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

// Frozen measured values recomputed, so that a copy shows what the model shows.
void recomputeDimension(double* element);
// True when the element does not face the view (normal check flag 8
// against (0, 0, 1)) and must be expanded.
bool turnedAway(const double* element, int32_t words);

}  // namespace kv::drawgen
