// Program stack, command lookup down the stack, argument bases.
//
// Invariants
//  - Every index on the stack named a program that existed when it was pushed.
//  - Lookups never read outside a program's range or a group's range.
#include <cstring>
#include "cmdlang/exttable.h"
#include "cmdlang/host.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "cmdlang/varstore.h"
#include "hlwaz/status.h"
#include "state.h"

namespace kv::cl {
namespace {

ProgramState& P() { return clState().programs; }

// The four bases are set together, so a null intBase stands for none being set, and the library's
// own areas then become all four bases. A caller of acSetArgumentBases that passes a null intBase
// gets its other three replaced here too.
void ownBases()
{
    if (P().intBase == nullptr) {
        P().intBase = acNumericArea();
        P().real4Base = reinterpret_cast<float*>(acNumericArea());
        P().real8Base = reinterpret_cast<double*>(acNumericArea());
        P().textBase = acTextArea();
    }
}

// The key: up to the first NUL or 8 bytes, trailing blanks dropped, padded.
void key8(const char* name, char out[8])
{
    // A name that fills 8 bytes needs no terminator. "AB " becomes AB and six blanks, and an empty
    // or blank name becomes eight blanks.
    size_t n = strnlen(name, 8);
    while (n > 0 && name[n - 1] == ' ') --n;
    std::memset(out, ' ', 8);
    std::memcpy(out, name, n);
}

// Unique hit of key in entries first .. last of an 8-byte table.
bool findUnique(const char* table, int32_t first, int32_t last, const char* key, int32_t& position)
{
    // An empty range is simply no hit. Entries count from 1, so a lower start would read in front
    // of the table.
    if (first > last || first < 1) return false;
    // acFindName writes azerr even when it finds the name, so the caller's value is put back after
    // the probe.
    const int32_t saved = azerr;
    int32_t p = 0;
    const int32_t r = acFindName(table, 8, first, last, key, 8, &p);
    azerr = saved;
    // A result of 1 means several entries share the key, which counts as not found just as a miss
    // does.
    if (r != 0) return false;
    position = p;
    return true;
}

// Views the name arrays as one flat table of 8-byte entries. The table must not be empty, which
// findInGroup checks before it calls.
const char* externalNames() { return externalCommandTable().commandNames.data()->data(); }

// Looks name up in group g of the external table.
bool findInGroup(int32_t g, const char* name, int32_t& position, int32_t& number)
{
    const ExternalCommandTable& t = externalCommandTable();
    if (t.commandNames.empty()) return false;
    int32_t first, last;
    t.groupRange(g, first, last);
    if (!findUnique(externalNames(), first, last, name, position)) return false;
    // The position counts from 1 over the whole external table, not within the group, so it
    // indexes commandValues directly.
    number = t.commandValues[static_cast<size_t>(position - 1)];
    return true;
}

void showTitle(int32_t index)
{
    const ClHostServices* services = acHostServices();
    // Outside programs have negative indexes and no title in the store, so pushing one leaves the
    // last title standing.
    if (index <= 0 || index > acProgramStore()->programCount || services->guideSetTag == nullptr) return;
    const char* title = acProgramStore()->titles[index - 1];
    if (title[0] == ' ') return;
    char text[21] = {};
    std::memcpy(text, title, 20);
    services->guideSetTag(0, text);
}

}  // namespace

ExternalCommandTable& externalCommandTable() { return clState().programs.table; }

}  // namespace kv::cl

using namespace kv::cl;

KV_BEGIN_C

int32_t findProgram(const char* name, int32_t* index)
{
    char key[8];
    key8(name, key);
    *index = 0;
    const ClProgramStore* store = acProgramStore();
    int32_t position = 0;
    // The store is searched first, so a store program hides an outside program of the same name.
    if (findUnique(&store->programNames[0][0], 1, store->programCount, key, position)) {
        *index = position;
        return 0;
    }
    const ExternalCommandTable& t = externalCommandTable();
    // The sign tells the two tables apart: the third outside name gives index -3, the third store
    // program 3.
    if (!t.outsideNames.empty() &&
        findUnique(t.outsideNames.data()->data(), 1, static_cast<int32_t>(t.outsideNames.size()), key, position)) {
        *index = -position;
        return 0;
    }
    return kv::fail(1);
}

int32_t pushProgram(int32_t index)
{
    if (P().depth >= kClProgramStackCapacity) return kv::fail(1);
    // Index 0 belongs to neither table and is refused. acFindCommand later indexes the group table
    // with stack entries unchecked, so a bad index must not get past this point.
    const bool known = index > 0 ? index <= acProgramStore()->programCount
                                 : index < 0 && -index <= static_cast<int32_t>(externalCommandTable().outsideNames.size());
    if (!known) return kv::fail(2);
    P().stack[P().depth++] = index;
    showTitle(index);
    return 0;
}

int32_t pullProgram(void)
{
    if (P().depth == 0) return kv::fail(1);
    --P().depth;
    // The program uncovered by the pull gets its title back; when the stack empties, the title is
    // left alone.
    if (P().depth > 0) showTitle(P().stack[P().depth - 1]);
    return 0;
}

int32_t acProgramStackDepth(void) { return P().depth; }

int32_t acProgramStackEntry(int32_t level) { return level >= 1 && level <= P().depth ? P().stack[level - 1] : 0; }

void acResetProgramStack(void)
{
    // The argument bases are not part of this reset and keep their values.
    P().depth = 0;
    P().pending = ClPendingCommand{};
}

// Searches from the top of the stack down, so the nearest program wins. name8 must already be 8
// bytes padded with blanks, since it does not pass through key8. A positive position counts in the
// store's command table, a negative one in the external table.
int32_t acFindCommand(const char* name8, int32_t* position, int32_t* number)
{
    *position = 0;
    *number = 0;
    const ClProgramStore* store = acProgramStore();
    const ExternalCommandTable& t = externalCommandTable();
    for (int32_t level = P().depth; level >= 1; --level) {
        const int32_t index = P().stack[level - 1];
        int32_t p = 0, n = 0;
        bool hit = false;
        if (index > 0) {
            int32_t first, last;
            acProgramCommandRange(index, &first, &last);
            // The program's own commands come first; its external group is tried only when they
            // miss.
            if (findUnique(&store->commandNames[0][0], first, last, name8, p)) {
                n = store->commandNumbers[p - 1];
                hit = true;
            } else if (t.storeProgramGroup[index - 1] > 0 && findInGroup(t.storeProgramGroup[index - 1], name8, p, n)) {
                p = -p;
                hit = true;
            }
        } else if (index < 0 && -index <= static_cast<int32_t>(t.outsideGroups.size())) {
            if (findInGroup(t.outsideGroups[static_cast<size_t>(-index - 1)], name8, p, n)) {
                p = -p;
                hit = true;
            }
        }
        if (hit) {
            *position = p;
            *number = n;
            // A hit below the top still fills both outputs but is reported through its level: with
            // three programs stacked, a command of the bottom one gives 1.
            return level == P().depth ? 0 : kv::fail(level);
        }
    }
    return kv::fail(-1);
}

int32_t acPendingCommandNumber(int32_t level, int32_t position, int32_t* number)
{
    *number = 0;
    // A position means something only for the program it was found in, so any level but the
    // current top leaves the number at 0.
    if (P().depth == 0 || P().depth != level || position == 0) return 0;
    const int32_t index = P().stack[P().depth - 1];
    const ExternalCommandTable& t = externalCommandTable();
    auto groupEntry = [&](int32_t g, int32_t p) {
        int32_t first, last;
        t.groupRange(g, first, last);
        if (p >= first && p <= last) *number = t.commandValues[static_cast<size_t>(p - 1)];
    };
    if (index < 0) {
        if (position < 0 && -index <= static_cast<int32_t>(t.outsideGroups.size()))
            groupEntry(t.outsideGroups[static_cast<size_t>(-index - 1)], -position);
        return 0;
    }
    if (position > 0) {
        int32_t first, last;
        acProgramCommandRange(index, &first, &last);
        // The range check keeps a position of another program from yielding that program's number.
        if (position >= first && position <= last) *number = acProgramStore()->commandNumbers[position - 1];
    } else if (t.storeProgramGroup[index - 1] > 0) {
        groupEntry(t.storeProgramGroup[index - 1], -position);
    }
    return 0;
}

int32_t acSetArgumentBases(int32_t* intBase, float* real4Base, double* real8Base, char* textBase)
{
    P().intBase = intBase;
    P().real4Base = real4Base;
    P().real8Base = real8Base;
    P().textBase = textBase;
    return 0;
}

// Rewrites positions counted from the library's own areas so that they count from the current
// bases. The shift is made in place, so a second call on the same positions would shift them
// again.
int32_t acRelocateArguments(int32_t* positions, const int32_t* kinds, int32_t count)
{
    ownBases();
    int32_t* own = acNumericArea();
    char* ownText = acTextArea();
    if (P().intBase == own && reinterpret_cast<int32_t*>(P().real4Base) == own &&
        reinterpret_cast<int32_t*>(P().real8Base) == own && P().textBase == ownText)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = kinds[i];
        // With the own area 100 words past intBase, position 5 becomes 105, and intBase + 105 is
        // again own + 5.
        if (k == 1) positions[i] += static_cast<int32_t>(own - P().intBase);
        else if (k == 2) positions[i] += static_cast<int32_t>(reinterpret_cast<float*>(own) - P().real4Base);
        else if (k == 3) positions[i] += static_cast<int32_t>(reinterpret_cast<double*>(own) - P().real8Base);
        else positions[i] += static_cast<int32_t>(ownText - P().textBase);
    }
    return 0;
}

// Expects positions that already count from the current bases, as acRelocateArguments leaves them.
// Negative kinds are texts and kind 0 yields a null address.
int32_t acArgumentAddresses(int32_t count, const int32_t* positions, const int32_t* kinds, void** addresses)
{
    ownBases();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = kinds[i], p = positions[i];
        if (k == 1) addresses[i] = P().intBase + p;
        else if (k == 2) addresses[i] = P().real4Base + p;
        else if (k == 3) addresses[i] = P().real8Base + p;
        else if (k < 0) addresses[i] = P().textBase + p;
        else if (k == 0) addresses[i] = nullptr;
    }
    return 0;
}

// The pointer leads into the shared state, so acResetProgramStack empties the command a caller
// still holds.
struct ClPendingCommand* acPendingCommand(void) { return &P().pending; }

KV_END_C
