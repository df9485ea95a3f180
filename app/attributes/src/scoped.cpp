// Figures read under a selection scope for the light, part and sheet code.
#include "attributes/scoped.h"

#include <algorithm>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "view/checks.h"
#include "view/scope.h"

namespace {

constexpr int32_t kMotion = 103;
constexpr int32_t kMotionWords = 1000;
constexpr int32_t kStateWord = 23;

// Keeps the selection keys and, when the caller gives keys, the scope of the
// first open window, which every open window gets back.
class KeysBack {
public:
    explicit KeysBack(bool windows) : windows_(windows)
    {
        b4GetSelectKeys(keys_, 10, &count_);
        count_ = std::clamp(count_, 0, 10);
        if (windows_) awGetWinDbScope(0, scope_, &scopeCount_);
    }
    ~KeysBack()
    {
        if (windows_) awSetWinDbScope(0, scope_, std::clamp(scopeCount_, 0, 2));
        b4SetSelectKeys(keys_, count_);
    }
    KeysBack(const KeysBack&) = delete;
    KeysBack& operator=(const KeysBack&) = delete;

private:
    bool windows_;
    int32_t keys_[10] = {}, count_ = 0;
    int32_t scope_[2] = {}, scopeCount_ = 0;
};

int32_t readDirect(int32_t figure, bool outOfScope, double* out, int32_t capacity, int32_t* length)
{
    int32_t cursor = 0;
    const int32_t st = a7ReadFigure(figure, out, capacity, length, &cursor);
    if (st != 0) {
        *length = 0;
        return azerr == 1 || st == 1 ? kv::fail(1) : kv::fail(azerr + 2000);
    }
    if (outOfScope && *length > kStateWord) kv::db::setHighInt(out + kStateWord, 0);
    return 0;
}

}  // namespace

extern "C" {

int32_t b0ReadFigScoped(int32_t element, const int32_t* keys, int32_t count, double* out, int32_t capacity,
                        int32_t* length)
{
    *length = 0;
    if (count > 2) count = 2;
    if (count > 0 && !keys) count = 0;
    const KeysBack back(count >= 0);
    const int32_t key = element > 0 && m_a4vc(element) == 1 ? m_a4gokk(element) : 0;
    const int32_t figure = key > 0 ? m_a4sf1(key, 5) : 0;
    if (figure <= 0) return kv::fail(2 + 2000);
    if (m_a4gci1(figure) == 1) return readDirect(figure, false, out, capacity, length);

    int32_t scope[2] = {}, scopeCount = 0;
    if (count >= 0) {
        std::copy(keys, keys + count, scope);
        scopeCount = count;
        awSetWinDbScope(0, scope, scopeCount);
    } else {
        awGetWinDbScope(0, scope, &scopeCount);
        scopeCount = std::clamp(scopeCount, 0, 2);
    }
    b4SetSelectKeys(scope, scopeCount);

    int32_t range[2] = {}, chosenKeys[2] = {}, chosen = 0;
    b4ksfFirst(key, 5, range, chosenKeys, &chosen);
    if (chosen <= 0) {
        int32_t fallback = 0;
        b4FirstRelated(key, 5, &fallback);
        return readDirect(fallback > 0 ? fallback : figure, true, out, capacity, length);
    }
    int32_t ranged[2] = {}, status = 0;
    // Only a ranged set (subkind 1) gives the figure a range.
    const bool hasRange = b4RangeOfRecord(chosen, ranged, &status) == 1;
    const bool within = count == 0 || scopeCount == 0 || !hasRange || (ranged[0] <= scope[0] && scope[0] <= ranged[1]);
    // A motion record is filed with its code in field 2; one stored as a
    // plain stream shows it in its first element.
    std::vector<double> motion;
    if (m_a4gci2(chosen) == kMotion) {
        motion.resize(kMotionWords);
        int32_t words = 0, cursor = 0;
        if (a7ReadFigure(chosen, motion.data(), kMotionWords, &words, &cursor) != 0 || words < 1)
            return kv::fail(azerr + 2000);
        motion.resize(size_t(words));
    } else {
        // A plain light of a task is off outside its range as a moved one is.
        if (const int32_t r = readDirect(chosen, !within, out, capacity, length); r != 0) return r;
        if (*length < 1 || kv::db::headerCode16(out) != kMotion) return 0;
        motion.assign(out, out + *length);
    }
    if (!within || kv::db::headerCode16(motion.data()) != kMotion) {
        if (int32_t(motion.size()) > capacity) return kv::fail(1);
        std::copy(motion.begin(), motion.end(), out);
        *length = int32_t(motion.size());
        if (!within && *length > kStateWord) kv::db::setHighInt(out + kStateWord, 0);
        return 0;
    }
    if (aoPlaceByScope(chosen, motion.data(), out, capacity, length) != 0) {
        *length = 0;
        return kv::fail(azerr + 3000);
    }
    return 0;
}

int32_t b0ReadFigScopedKey(int32_t element, int32_t key, int32_t count, double* out, int32_t capacity, int32_t* length)
{
    return b0ReadFigScoped(element, &key, std::min(count, 1), out, capacity, length);
}

}  // extern "C"
