// What the element pick measured of each element in a window, kept from one
// pick to the next: the geometry elements it measured, each with its words
// (the record's copy) and its primitives in the window's view, so that a
// later pick measures them without reading the element from the drawing,
// expanding and projecting it again.
//
// Invariants
//  - A window's shapes hold only while everything they were derived from
//    stays: the drawing (the databases' write stamp), the window's view
//    and draw mode, the current system, the display's switches and the
//    expansion engine's options; the first pick that finds any of them
//    moved drops them all. The box buffer may be filled again meanwhile
//    (another window's fill, the window opened again): what an element
//    shows does not change with it.
//  - A shape lists the measured elements in the order the pick meets them,
//    so a pick over it writes the snap records of a pick over the drawing
//    word for word.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv::input {

// The member an element was read as: its sub-id and frame (12 doubles),
// written into each of its records; none for an element read whole.
struct Member {
    int32_t subId = 0;
    double frame[12] = {};
};

// One element as the pick measured it: its geometry elements in order,
// each with its words and its view primitives. Filled by one pick, then
// kept.
struct PickShape {
    struct Unit {
        size_t element = 0, elementWords = 0;  // in words
        size_t prims = 0, primWords = 0;       // in words
        int32_t member = -1;                   // in members, -1 read whole
    };
    std::vector<double> words;
    std::vector<Unit> units;
    std::vector<Member> members;
    bool screenSize = false;  // read at the screen's scale
    // Record class 1 (a solid): its generating profile's words, none when
    // it has none.
    bool solidClass = false;
    std::vector<double> profile;

    // Adds one measured element and its view primitives.
    void add(const double* element, size_t elementWords, const double* prims, size_t primWords, const Member& member);
    void clear();
};

// A kept shape as a pick reads it; valid until the next keep.
struct KeptShape {
    const PickShape::Unit* units = nullptr;
    size_t unitCount = 0;
    const double* words = nullptr;  // what the units count in
    const Member* members = nullptr;
    const double* profile = nullptr;
    size_t profileWords = 0;
    bool screenSize = false, solidClass = false;
};

// The shapes kept for one window, packed: a table of keys over one run of
// units, members and words for them all, so that keeping one costs no
// allocation of its own and finding one no walk over the heap.
class PickShapes {
public:
    bool find(int32_t key, KeptShape* out) const;
    // Asks memory ahead for what find(key) will read, one link of its
    // chain per stage (0 the key's slot, 1 its entry, 2 its units, 3 their
    // words; an inline shape has all of it in its entry): each stage reads
    // only what the stage before it asked for.
    void prefetch(int32_t key, int stage) const;
    void keep(int32_t key, const PickShape& shape);
    void clear();
    size_t size() const { return entries_.size(); }

private:
    // Most shapes are one element read whole (a segment, a curve), small
    // enough to lie inside their entry with their unit: found, the entry
    // is all a pick reads, where a shape apart is read link by link (its
    // entry, its units, their words), each waiting for memory in turn.
    static constexpr size_t kInlineWords = 16;
    struct Entry {
        size_t units = 0, unitCount = 0;       // in units_, unless inline
        size_t profile = 0, profileWords = 0;  // in words_, or in own when inline
        bool screenSize = false, solidClass = false, inlined = false;
        PickShape::Unit unit;  // the only unit when inline, counting in own
        double own[kInlineWords];
    };
    size_t homeOf(int32_t key) const;  // where key's probe starts
    size_t slotOf(int32_t key) const;  // key's slot, else the empty one it would take
    void grow();

    // Open addressing; key 0 empty (keys are > 0). A slot holds its entry's
    // index beside its key: one line read, not two.
    struct Slot {
        int32_t key = 0;
        uint32_t at = 0;
    };
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::vector<PickShape::Unit> units_;  // element and prims count in words_
    std::vector<Member> members_;         // unit member counts in members_
    std::vector<double> words_;
};

// Window w's shapes for the pass of a pick that is about to start, those
// kept before when nothing they were derived from moved since, else none;
// null when the pass must read every element afresh (the pick's seam is not
// the display's own, the spatial indexes are off as the plain scans' oracle,
// or the display clips to a region).
PickShapes* pickShapesFor(int32_t w);
// Drops every window's shapes (the library's reset).
void resetPickShapes();

}  // namespace kv::input
