// A Boolean result stored back: its first element into the target figure,
// every further element as a new figure, each with the attributes in force
// where it stands.
#include <algorithm>
#include <vector>

#include "booleans/commands.h"
#include "db/attrchange.h"
#include "db/attrstack.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"

namespace {

// A size in 32-bit words, not doubles: 396 words fill 198 doubles of a stream. Both state buffers
// below use it, and the same number is passed to a7AttrCurrent as the limit.
constexpr int32_t kStateWords = 396;

// Joins the status left in azerr with the number of the step that failed: azerr 5 at step 3 gives
// 5003. The sum is formed in 64 bits and capped, so a large azerr cannot overflow the int32_t
// result.
int32_t times1000(int32_t step) { return int32_t(std::min<int64_t>(int64_t{azerr} * 1000 + step, 2147483006)); }

}  // namespace

extern "C" KV_EXPORT int32_t avStoreResult(int32_t target, const double* stream, int32_t words, int32_t* keys,
                                           int32_t capacity, int32_t* made)
{
    using kv::db::headerCode16;
    using kv::db::headerCount;
    // A target of 0 or less skips the kind lookup and takes the composite path, as do kinds 48 and
    // 10048. Other targets are written element by element, with the attributes added in a separate
    // call.
    const int32_t kind = target > 0 ? m_a4gci2(target) : 0;
    const bool plain = target > 0 && kind != 48 && kind != 10048;
    int32_t atEntry[kStateWords], state[kStateWords];
    int32_t entryWords = 0;
    if (a7AttrCurrent(atEntry, kStateWords, &entryWords) != 0) return kv::fail(times1000(2));
    int32_t current = target, count = 0, depth = 0;
    std::vector<double> element;
    for (int64_t p = 0; p < words;) {
        const double* e = stream + p;
        const int32_t code = headerCode16(e), n = headerCount(e);
        if (n < 0 || p + n + 1 > words) break;
        const int64_t size = int64_t{n} + 1;
        if (code >= 70 && code <= 99) {
            p += size;
            continue;
        }
        if (code == 137) {
            const int32_t enclosed = n == 1 ? kv::db::lowInt(e + 1) : 0;
            // The low half of the payload word counts the doubles enclosed behind the push, while
            // the stack counts 32-bit words. With 3 enclosed, 6 words are pushed and p moves on by
            // 5.
            if (enclosed > 0 && p + 2 + enclosed <= words) {
                if (a7AttrPush(reinterpret_cast<const int32_t*>(e + 2), 2 * enclosed) != 0)
                    return kv::fail(times1000(6));
                ++depth;
                p += 2 + enclosed;
            } else {
                p += size;
            }
            continue;
        }
        if (code == 138) {
            int32_t got = 0;
            // The pop's own status is not looked at, so azerr is put back to keep a refused pop
            // from showing up in a later status.
            const int32_t saved = azerr;
            a7AttrPop(state, kStateWords, &got);
            azerr = saved;
            --depth;
            p += size;
            continue;
        }
        // No room for its key: refused before the element is stored, so that
        // no figure is left that the caller does not hear of.
        if (count >= capacity) return kv::fail(1);
        const bool attributes = depth > 0 || entryWords > 0;
        int32_t stateWords = 0;
        if (attributes && a7AttrCurrent(state, kStateWords, &stateWords) != 0) return kv::fail(times1000(2));
        if (plain) {
            element.assign(e, e + size);
            if (current != 0) {
                if (A7CPU(current, element.data(), static_cast<int32_t>(size)) != 0) return kv::fail(times1000(3));
            } else if (a7CheckStream(&current, element.data(), static_cast<int32_t>(size)) != 0) {
                return kv::fail(times1000(3));
            }
            if (attributes && stateWords > 0 && a7zadd(current, state, stateWords) != 0) return kv::fail(times1000(4));
        } else {
            // A composite: the element behind the push of the state in
            // force, then an empty pull.
            element.clear();
            // Rounds up to whole doubles: 5 state words need 3, and the zero fill in resize leaves
            // the unused last half defined.
            const int32_t stateDoubles = (stateWords + 1) / 2;
            if (attributes && stateDoubles > 0) {
                element.push_back(kv::db::makeHeader(kv::db::EC::AttrPush, 1));
                element.push_back(kv::db::intPair(stateDoubles, 0));
                const size_t at = element.size();
                element.resize(at + size_t(stateDoubles), 0.0);
                std::copy(state, state + stateWords, reinterpret_cast<int32_t*>(element.data() + at));
            }
            element.insert(element.end(), e, e + size);
            if (attributes && stateDoubles > 0) {
                element.push_back(kv::db::makeHeader(kv::db::EC::AttrPull, 1));
                element.push_back(kv::db::intPair(0, 0));
            }
            int32_t position = 0;
            if (a7WriteFigure(&current, element.data(), static_cast<int32_t>(element.size()), &position) != 0)
                return kv::fail(times1000(5));
        }
        keys[count++] = current;
        // The target is used up by the first stored element. With current at 0, the next element
        // goes through the call that hands back a new key in current.
        current = 0;
        p += size;
    }
    *made = count;
    return 0;
}
