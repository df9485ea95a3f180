// What a batch build learns of an element's records that holds in every
// window: asked for each element in each window, it is read once a batch.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kvview {

struct ElementFacts {
    int32_t owner = 0, key = 0;
    int32_t figureCode = -1;  // the member display's code of key; -1 not read
    int8_t areaOnly = -1;     // a record of class (2, 3): an entry, no list; -1 not read
    int8_t noParts = -1;      // the owner places no part to build first; -1 not read
    bool rangeKnown = false;
    bool cutKnown = false;
    int32_t range[2] = {};
    int32_t cutRecord = 0, cutGroup = 0;  // aoOpeningCutGroup(cutRecord)
};

// Open while one batch build runs. A build nested in it, or a deletion
// (forget), drops what the batch learnt: the database may have changed.
class BatchFacts {
public:
    BatchFacts(const int32_t* owners, const int32_t* keys, int32_t n);
    ~BatchFacts();
    BatchFacts(const BatchFacts&) = delete;
    BatchFacts& operator=(const BatchFacts&) = delete;
    ElementFacts& at(int32_t k) { return facts_[static_cast<size_t>(k)]; }
    // The element whose build follows.
    void select(int32_t k) { selected_ = k; }
    void forget();
    // The element being built in the open batch, or null.
    static ElementFacts* current();
    // Whether an owner places no part to build first, as the open batch
    // learnt it of another element of the owner: -1 not known (or no batch).
    static int8_t ownerNoParts(int32_t owner);
    static void noteOwnerNoParts(int32_t owner, bool none);

private:
    // The slot of an owner of the batch's elements, or null.
    int8_t* noPartsOf(int32_t owner);

    std::vector<ElementFacts> facts_;
    std::vector<int32_t> owners_;  // the elements' owners, ascending, each once
    std::vector<int8_t> noParts_;  // by owners_: as ownerNoParts answers
    std::unordered_map<int32_t, int8_t> otherNoParts_;
    int32_t selected_ = -1;
    BatchFacts* outer_ = nullptr;
};

// A build took what shows the element from its window's function or grid
// (a hook's figure, a representation, grid axes, openings cut in plan): the
// count of such takes, so that a build can tell whether its list suits
// every window.
void noteWindowBound();
int32_t windowBoundTakes();

// Whether the element display just run played only what draws alike at
// every scale; aopdsp clears it before each element.
void noteBuildScaleFree(bool free);
bool lastBuildScaleFree();

// Whether the last aopdsp built the figure's own list and nothing else: no
// part shown first or in its place, no limit box, the list compiled by it.
bool lastBuildPlain();
// Whether the last aopdsp compiled the figure's own list and showed nothing
// else (no part first or in its place, no limit box), batch or not.
bool lastBuildOwnOnly();

}  // namespace kvview
