// Fuzz entry point: the readers of stored line, pitch and set members on
// arbitrary words, as a drawing brings them back to be edited: the set's
// member walk, a member taken out (templates, every member, offsets
// anywhere), a member removed, a standalone member checked and merged
// into the set (appended and in place of each member). Damage gives a
// status; nothing is read or written outside the records.
//
// Input: two bytes (little end first), the set's words; the set's words,
// 8 bytes each; the rest is the standalone member's words.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hlwad/stacks.h"
#include "parts/members.h"

namespace {

std::vector<double> words(const uint8_t* data, size_t size, size_t from, size_t count)
{
    std::vector<double> w(count, 0.0);
    for (size_t i = 0; i < count && from + i * 8 + 8 <= size; ++i) std::memcpy(&w[i], data + from + i * 8, 8);
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        m_adinit();
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    const size_t body = (size - 2) / 8;
    const size_t setWords = std::min<size_t>(size_t(data[0]) | size_t(data[1]) << 8, body);
    std::vector<double> set = words(data, size, 2, setWords);
    const std::vector<double> member = words(data, size, 2 + setWords * 8, body - setWords);
    const int32_t n = int32_t(set.size()), m = int32_t(member.size());

    int32_t offsets[100] = {}, count = 0;
    abSetMembers(set.data(), n, offsets, 100, &count);
    count = std::clamp(count, 0, 100);
    std::vector<double> out(size_t(n + 16), 0.0);
    int32_t outWords = 0;
    for (int32_t which : {-1, -2, 0, 1, n - 1, n, n + 5})
        abSetMemberExtract(set.data(), n, which, out.data(), int32_t(out.size()), &outWords);
    for (int32_t i = 0; i < count; ++i)
        abSetMemberExtract(set.data(), n, offsets[i], out.data(), int32_t(out.size()), &outWords);

    int32_t at = 0, pathWords = 0;
    kv::parts::memberLayout(member.data(), m, &at, &pathWords);

    // Merging: the set's buffer holds its words and room for one more member of this size.
    const int32_t capacity = n + m + 32;
    for (int32_t position : {-1, 0, 1, count > 0 ? offsets[0] : 1, count > 1 ? offsets[count - 1] : n - 1}) {
        std::vector<double> grown(size_t(capacity), 0.0);
        std::copy(set.begin(), set.end(), grown.begin());
        int32_t length = n;
        abstzrep(grown.data(), capacity, &length, position, member.data(), m);
    }
    {
        std::vector<double> fresh(size_t(capacity), 0.0);
        int32_t length = 0;
        abstzrep(fresh.data(), capacity, &length, -1, member.data(), m);
    }
    for (int32_t offset : {count > 0 ? offsets[0] : 1, 1, n - 1, n}) {
        std::vector<double> copy = set;
        int32_t length = n;
        abSetMemberRemove(copy.data(), &length, offset);
    }
    return 0;
}
