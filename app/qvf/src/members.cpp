// The member references of an element stream (see members.h). The stream
// comes from outside on import: every count is checked against the words
// left before it is followed.
#include "members.h"

#include <utility>

#include "db/stream.h"

namespace kv::qvf {
namespace {

using kv::db::highInt;
using kv::db::lowInt;

constexpr int32_t kArray = 158;  // a placement repeated in rows and columns

struct Member {
    int32_t code, word;  // the payload word whose low half names a record
};
constexpr Member kMembers[] = {{100, 1}, {115, 2}, {159, 3}, {132, 3}, {134, 1}};

bool isContainer(int32_t code) { return code == 35 || code == 38 || code == 39 || code == 139; }

int32_t fold(int32_t code) { return code > 10000 ? code - 10000 : code; }

// The positions, from the element's head, of the member entries of a set
// member: the line (159) and pitch (132) members after its common block
// (base figure and normal). false for a malformed element.
bool setMemberEntries(const double* e, int32_t count, std::vector<int32_t>* at)
{
    if (count < 1) return false;
    const int32_t common = highInt(e + 1);
    if (common < 0 || int64_t{common} + 4 > count) return false;
    for (int32_t q = common + 5; q <= count;) {
        const int32_t n = highInt(e + q);
        if (n < 0 || n > count - q) return false;
        const int32_t code = fold(lowInt(e + q));
        if (code == 159 || code == 132) {
            if (n < 3) return false;
            at->push_back(q);
        }
        q += 1 + n;
    }
    return true;
}

}  // namespace

int32_t walkElements(double* s, int32_t n, const std::function<int32_t(double*, int32_t, int32_t)>& visit)
{
    // The arrays being walked: where each one's placement ends and where
    // the array itself does.
    std::vector<std::pair<int32_t, int32_t>> arrays;
    for (int32_t pos = 0; pos < n;) {
        if (!arrays.empty() && pos >= arrays.back().first) {
            // An element that runs past its array's placement is damage.
            if (pos > arrays.back().first) return 1;
            pos = arrays.back().second;
            arrays.pop_back();
            continue;
        }
        const int32_t code = fold(lowInt(s + pos)), count = highInt(s + pos);
        if (count < 0 || count > n - pos - 1) return 1;
        if (isContainer(code)) {
            ++pos;
            continue;
        }
        if (code == kArray && count >= 1) {
            const int32_t inner = highInt(s + pos + 1);
            if (inner < 0 || inner > count - 1) return 1;
            arrays.emplace_back(pos + inner + 2, pos + count + 1);
            ++pos;
            continue;
        }
        if (const int32_t r = visit(s + pos, code, count); r != 0) return r;
        pos += count + 1;
    }
    return 0;
}

int32_t memberWords(double* e, int32_t code, int32_t count, std::vector<double*>* words)
{
    if (code == 133) {
        std::vector<int32_t> entries;
        if (!setMemberEntries(e, count, &entries)) return 4;
        for (const int32_t q : entries) words->push_back(e + q + 3);
    }
    for (const Member& m : kMembers) {
        if (m.code != code) continue;
        if (m.word > count) return 3;
        words->push_back(e + m.word);
    }
    return 0;
}

}  // namespace kv::qvf
