// The registered work planes: a list of planes with owned names.
//
// Invariants
//  - 0 <= count <= capacity; both arrays hold capacity entries, and every
//    name slot from count to capacity is null.
//  - 0 <= selection <= count.
//  - Memory comes from malloc so that running out is a status, never a throw.
#include "view/planelist.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "hlwaz/status.h"

// Keeps registered work planes in two parallel arrays, one of name pointers and one of twelve
// doubles per plane. Numbers are 1-based, so plane n has its name at n - 1 and its values from 12
// * (n - 1). awPlaneListPut raises the capacity and lets awPlaneListGrow move the arrays to that
// size; deleting closes the gap and moves the selection along. The name strings belong to the list
// and are freed on renaming, deleting and emptying. The awPlaneRec functions at the end are a
// second set of names for the same list.
int32_t awPlaneListCap = 0;
int32_t awPlaneListCount = 0;
// 1-based like the plane numbers; 0 means that none is selected.
int32_t awPlaneListSel = 0;
char** awPlaneListNames = nullptr;
double* awPlaneListPlanes = nullptr;

namespace kv::view {
namespace {

constexpr int32_t kStep = 10;
constexpr char kPrefix[] = "任意";
// Length in bytes without the closing zero, as strncmp and the offset into a name need it.
constexpr int32_t kPrefixBytes = sizeof kPrefix - 1;
constexpr int32_t kMaxNumber = 999;

bool valid(int32_t n) { return n >= 1 && n <= awPlaneListCount; }

// The rest of a name as a whole number: blanks and commas skipped, a sign
// allowed; false when it does not read.
bool numberOf(const char* rest, int32_t* out)
{
    bool negative = false, signAllowed = true;
    int32_t v = 0, digits = 0;
    for (const char* p = rest; *p; ++p) {
        const char c = *p;
        if (c == ' ' || c == ',') continue;
        if (signAllowed && (c == '+' || c == '-')) {
            negative = c == '-';
            signAllowed = false;
            continue;
        }
        // Nine digits at most keep v at 999999999 or less, within int32_t. A sign is read only
        // before the first digit: " 1,2" reads as 12 and "-5" as -5, but "5-" fails.
        if (c < '0' || c > '9' || ++digits > 9) return false;
        signAllowed = false;
        v = v * 10 + (c - '0');
    }
    if (digits == 0) return false;
    *out = negative ? -v : v;
    return true;
}

}  // namespace

void resetPlaneList();

}  // namespace kv::view

using namespace kv::view;

int32_t awPlaneListSelect(int32_t n)
{
    // A number that is not in the list clears the selection and still reports 2, so passing 0
    // deselects with a failure status.
    if (!valid(n)) {
        awPlaneListSel = 0;
        return kv::fail(2);
    }
    awPlaneListSel = n;
    return 0;
}

// Moves both arrays into new ones of awPlaneListCap entries, so the caller sets the capacity first
// and puts it back on failure. The old arrays stay in place until both new ones exist. Only the
// name pointers are copied; the strings keep their owner.
int32_t awPlaneListGrow(void)
{
    const int32_t cap = awPlaneListCap;
    if (cap < awPlaneListCount || cap > INT32_MAX / 12 / static_cast<int32_t>(sizeof(double))) return kv::fail(2);
    // calloc leaves the slots past the count null. At least one entry is asked for because calloc
    // may return null for size 0, which would look like a failure.
    auto* names = static_cast<char**>(std::calloc(static_cast<size_t>(cap > 0 ? cap : 1), sizeof(char*)));
    auto* planes = static_cast<double*>(std::calloc(static_cast<size_t>(cap > 0 ? cap : 1) * 12, sizeof(double)));
    if (!names || !planes) {
        std::free(names);
        std::free(planes);
        return kv::fail(2);
    }
    const auto count = static_cast<size_t>(awPlaneListCount);
    // An empty list may have null arrays, which memcpy must not be given even for 0 bytes.
    if (count > 0) {
        std::memcpy(names, awPlaneListNames, count * sizeof(char*));
        std::memcpy(planes, awPlaneListPlanes, count * 12 * sizeof(double));
    }
    std::free(awPlaneListNames);
    std::free(awPlaneListPlanes);
    awPlaneListNames = names;
    awPlaneListPlanes = planes;
    return 0;
}

// *n = 0 appends and returns the new number in *n; a number in the list overwrites that plane and
// keeps its name. Starting empty, the first plane makes the capacity 10 and the eleventh makes it
// 20.
int32_t awPlaneListPut(int32_t* n, const double* plane)
{
    if (!n || !plane) return kv::fail(2);
    if (*n == 0) {
        if (awPlaneListCount >= awPlaneListCap || !awPlaneListNames) {
            const int32_t old = awPlaneListCap;
            if (awPlaneListCount >= awPlaneListCap) awPlaneListCap += kStep;
            if (awPlaneListGrow() != 0) {
                // awPlaneListGrow relies on the raised value, so a failed growth must restore it
                // to match the arrays still in use.
                awPlaneListCap = old;
                return kv::fail(2);
            }
        }
        *n = ++awPlaneListCount;
        awPlaneListNames[*n - 1] = nullptr;
    } else if (!valid(*n)) {
        return kv::fail(2);
    }
    std::memcpy(awPlaneListPlanes + 12 * (*n - 1), plane, 12 * sizeof(double));
    return 0;
}

// The old name goes first, so a null or empty text leaves the plane unnamed, and so does running
// out of memory. A negative length means that text ends with a zero byte.
int32_t awPlaneListSetName(int32_t n, const char* text, int32_t length)
{
    if (!valid(n)) return kv::fail(2);
    char*& slot = awPlaneListNames[n - 1];
    std::free(slot);
    slot = nullptr;
    if (!text) return 0;
    const size_t bytes = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (bytes == 0) return 0;
    auto* copy = static_cast<char*>(std::malloc(bytes + 1));
    if (!copy) return kv::fail(2);
    std::memcpy(copy, text, bytes);
    copy[bytes] = '\0';
    slot = copy;
    return 0;
}

int32_t awPlaneListGet(int32_t n, double* out)
{
    if (!valid(n) || !out) return kv::fail(2);
    std::memcpy(out, awPlaneListPlanes + 12 * (n - 1), 12 * sizeof(double));
    return 0;
}

// Copies the name without a closing zero; *length gives the bytes written. A 9-byte name into size
// 6 gives 6 bytes and status 1. An unnamed plane gives length 0 and status 0.
int32_t awPlaneListGetName(int32_t n, char* buffer, int32_t size, int32_t* length)
{
    if (length) *length = 0;
    if (!valid(n) || !length) return kv::fail(2);
    const char* name = awPlaneListNames[n - 1];
    if (!name) return 0;
    const auto bytes = static_cast<int32_t>(std::strlen(name));
    const int32_t copied = bytes <= size ? bytes : (size > 0 ? size : 0);
    if (copied > 0 && buffer) std::memcpy(buffer, name, static_cast<size_t>(copied));
    *length = buffer ? copied : 0;
    return copied < bytes ? kv::fail(1) : 0;
}

int32_t awPlaneListDelete(int32_t n)
{
    if (!valid(n)) return kv::fail(2);
    // Keeps the selection on the same plane while later numbers drop by one: with 4 selected,
    // deleting 2 makes it 3, and deleting 4 selects none.
    if (awPlaneListSel == n) awPlaneListSel = 0;
    else if (awPlaneListSel > n) --awPlaneListSel;
    std::free(awPlaneListNames[n - 1]);
    const int32_t later = awPlaneListCount - n;
    if (later > 0) {
        std::memmove(awPlaneListNames + n - 1, awPlaneListNames + n, static_cast<size_t>(later) * sizeof(char*));
        std::memmove(awPlaneListPlanes + 12 * (n - 1), awPlaneListPlanes + 12 * n,
                     static_cast<size_t>(later) * 12 * sizeof(double));
    }
    --awPlaneListCount;
    // After the move the last slot repeats the pointer before it; left there, awPlaneListFree
    // would free that string twice.
    awPlaneListNames[awPlaneListCount] = nullptr;
    std::memset(awPlaneListPlanes + 12 * awPlaneListCount, 0, 12 * sizeof(double));
    return 0;
}

void awPlaneListFree(void)
{
    if (awPlaneListCap == 0 && !awPlaneListNames && !awPlaneListPlanes) return;
    if (awPlaneListNames)
        for (int32_t k = 0; k < awPlaneListCap; ++k) std::free(awPlaneListNames[k]);
    std::free(awPlaneListNames);
    std::free(awPlaneListPlanes);
    awPlaneListNames = nullptr;
    awPlaneListPlanes = nullptr;
    awPlaneListCap = awPlaneListCount = awPlaneListSel = 0;
}

// The new number is one above the highest found behind the prefix: 任意3 and 任意7 lead to 任意8. Names
// with another start or an unreadable rest do not count. The result has no closing zero; *length
// gives its bytes.
int32_t awPlaneListNewName(char* buffer, int32_t size, int32_t* length)
{
    if (length) *length = 0;
    if (!buffer || !length || size < 7) return kv::fail(1);
    int32_t highest = 0;
    for (int32_t k = 0; k < awPlaneListCount; ++k) {
        const char* name = awPlaneListNames[k];
        if (!name || std::strncmp(name, kPrefix, kPrefixBytes) != 0 || name[kPrefixBytes] == '\0') continue;
        int32_t v = 0;
        if (kv::view::numberOf(name + kPrefixBytes, &v) && v > highest) highest = v;
    }
    int32_t next = highest + 1;
    // Past the last number the lowest free one is taken, so no name repeats.
    if (next > kMaxNumber || next < 0) {
        std::set<std::string> taken;
        for (int32_t k = 0; k < awPlaneListCount; ++k)
            if (awPlaneListNames[k]) taken.insert(awPlaneListNames[k]);
        next = 0;
        while (taken.count(std::string(kPrefix) + std::to_string(next)) != 0) ++next;
    }
    const std::string name = std::string(kPrefix) + std::to_string(next);
    if (static_cast<int32_t>(name.size()) > size) return kv::fail(1);
    std::memcpy(buffer, name.data(), name.size());
    *length = static_cast<int32_t>(name.size());
    return 0;
}

void kv::view::resetPlaneList() { awPlaneListFree(); }

// From here on each function passes straight to the list above, so both sets of names act on the
// same planes and selection.
int32_t awPlaneRecCount(void) { return awPlaneListCount; }
int32_t awPlaneRecCurrent(void) { return awPlaneListSel; }
int32_t awPlaneRecStore(int32_t* n, const double* plane) { return awPlaneListPut(n, plane); }
int32_t awPlaneRecSetCurrent(int32_t n) { return awPlaneListSelect(n); }
int32_t awPlaneRecNewName(char* buffer, int32_t size, int32_t* length)
{
    return awPlaneListNewName(buffer, size, length);
}
