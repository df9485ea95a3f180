// One change notice in progress: its arguments, its three sorted work lists
// and the helpers its steps share.
#pragma once
#include <cstdint>
#include <vector>

namespace kv::edit {

// A sorted key set of the notice (b0KeySetAdd's layout).
struct KeyList {
    int32_t* keys = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    bool contains(int32_t key) const;
};

struct Notice {
    int32_t type = 0, subType = 0;
    int32_t* keys = nullptr;
    int32_t count = 0;
    int32_t* journal = nullptr;
    const double* transform = nullptr;
    const int32_t* originals = nullptr;
    int32_t collect = 0;
    int32_t* collectList = nullptr;
    int32_t* collectCount = nullptr;
    int32_t system = 0;  // the current coordinate system at entry
    KeyList created, redraw, undisplay;
    int32_t* scratch = nullptr;  // 200000 words for related-record batches
    // A behaviour program's action level is open.
    bool levelOpen = false;
    // Set by the step that fails: the message to report and its value.
    int32_t message = 0, messageValue = 0;
    // The keys as a sorted set for membership tests.
    std::vector<int32_t> sortedKeys;
    bool isKey(int32_t id) const;
    // Adds to a list; false (status 9, message 10042 noted) when full.
    bool add(KeyList& list, const int32_t* ids, int32_t n);
    bool add(KeyList& list, int32_t id) { return add(list, &id, 1); }
    int32_t failWith(int32_t status, int32_t message);
};

// The capacity of a work list and of a related-record batch (200000; tests
// may lower it).
int32_t listCapacity();
// The creation command's link commands (3, 6, 8-11) for new element keys:
// the linked records not among the keys go into the redraw set. 0, or a
// status with *message the message to report.
int32_t creationLink(const int32_t* keys, int32_t count, int32_t command, int32_t argc, void** addresses,
                     const int32_t* kinds, int32_t* redraw, int32_t capacity, int32_t* redrawCount,
                     int32_t* message);
void setListCapacityForTest(int32_t capacity);

// The per-type record work of a notice (0 or its status).
int32_t typeWork(Notice& n);
// The layer behaviour programs of a notice: 0, 1 a pending command ended
// the notice, else its status.
int32_t behaviourWork(Notice& n);

// Every partner of a through r, read in batches with a cursor.
std::vector<int32_t> partners(int32_t a, int32_t r);
// The element's cell when it has exactly one (relation 1 as a pair list).
int32_t soleCell(int32_t element);
// The figure child of an element in the current scope (b4ksfFirst), 0 none.
int32_t scopedFigure(int32_t element);
// The first figure child (b4FirstRelated on relation 5), 0 none.
int32_t firstFigure(int32_t element);

}  // namespace kv::edit
