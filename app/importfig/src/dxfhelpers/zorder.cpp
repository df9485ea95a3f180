// A block's figure regrouped by attribute context, so that a figure an
// importer built with a bracket around each small record keeps one bracket
// per distinct context.
//
// Invariants
//  - The attribute stack is saved at entry and put back on every exit after
//    that, error exits included; the work level closes likewise.
//  - Nothing is written past the output's words (the input's length), and
//    *written is set only on success.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "db/attrstack.h"
#include "db/stream.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "importfig/dxfhelpers.h"
#include "solid/solidtables.h"

namespace {

using kv::db::EC;
using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::kindOf;
using kv::db::makeHeader;

constexpr int32_t kContextWords = 200;  // context store per gathered record
constexpr int32_t kSavedStackWords = 2000;

// The attribute stack saved for the call and put back as found.
class SavedStack {
public:
    explicit SavedStack(int32_t* buffer) : buffer_(buffer)
    {
        ok_ = a7AttrSave(buffer_, 2 * kSavedStackWords, &n_) == 0;
        if (ok_) a7AttrReset();
    }
    ~SavedStack()
    {
        if (ok_) a7AttrRestore(buffer_, n_);
    }
    bool ok() const { return ok_; }

private:
    int32_t* buffer_;
    int32_t n_ = 0;
    bool ok_ = false;
};

int32_t regroup(const double* in, int32_t words, double* out, int32_t* written)
{
    // The drawable records, in stream order.
    const int32_t capacity = std::max(words / 3, 1);
    void** tableArea = nullptr;
    if (m_adgwba(capacity, &tableArea) != 0) return kv::fail(2);
    auto** records = static_cast<const double**>(static_cast<void*>(tableArea));
    int32_t n = 0;
    const int32_t saved = azerr;
    if (a8RecordTable(in, words, records, capacity, &n) != 0 || n < 0 || n > capacity) return kv::fail(4);
    azerr = saved;
    m_adfwb(2 * (capacity - n));
    if (n == 0) {
        if (out != in && words > 0) std::memmove(out, in, size_t(words) * sizeof(double));
        *written = words;
        return 0;
    }
    void** contextArea = nullptr;
    if (m_adgwba(n, &contextArea) != 0) return kv::fail(2);
    auto** context = static_cast<const double**>(static_cast<void*>(contextArea));
    // Contexts at most 200 words a record, fewer when the stack has less room.
    int32_t free = 0;
    m_adlwb(2, &free);
    const int32_t storeWords = static_cast<int32_t>(std::min<int64_t>(int64_t{kContextWords} * n, free - 8));
    double* store = nullptr;
    if (storeWords < 2 || m_adgwbd(storeWords, &store) != 0) return kv::fail(2);
    int32_t used = 0;
    if (a8atgt(2, 0, in, words, context, n, store, storeWords, &used) != 0 || used < 0 || used > storeWords)
        return kv::fail(3);
    azerr = saved;
    m_adfwb(2 * (storeWords - used));

    int64_t w = 0;
    const auto put = [&](const double* from, int64_t len) {
        if (len < 0 || w + len > words) return false;
        std::memmove(out + w, from, size_t(len) * sizeof(double));
        w += len;
        return true;
    };
    const auto recordWords = [](const double* r) { return int64_t{headerCount(r)} + 1; };
    // A leading set or figure-information composite keeps its header first.
    const int32_t leadKind = kindOf(headerCode16(in));
    const bool lead = leadKind == 35 || leadKind == 48;
    const double leadHeader = in[0];
    if (lead) ++w;
    // The records of each context in stream order, the contexts in the order
    // of their first record.
    std::vector<const double*> order;
    std::unordered_map<const double*, std::vector<int32_t>> members;
    for (int32_t i = 0; i < n; ++i) {
        if (!context[i]) {
            if (!put(records[i], recordWords(records[i]))) return kv::fail(1);
            continue;
        }
        auto [at, added] = members.try_emplace(context[i]);
        if (added) order.push_back(context[i]);
        at->second.push_back(i);
    }
    std::vector<int32_t> restore(kA7AttrSavedWords + 16);
    for (const double* ctx : order) {
        const int32_t inner = kv::db::lowInt(ctx + 1);
        if (inner < 0 || !put(ctx, int64_t{inner} + 2)) return kv::fail(1);
        if (a7AttrPush(reinterpret_cast<const int32_t*>(ctx), 2 * (inner + 2)) != 0) return kv::fail(1);
        for (int32_t j : members[ctx])
            if (!put(records[j], recordWords(records[j]))) return kv::fail(1);
        int32_t restored = 0;
        if (a7AttrPop(restore.data(), int32_t(restore.size()), &restored) != 0) return kv::fail(1);
        if (restored > 0) {
            if (w + 2 > words) return kv::fail(1);
            out[w] = makeHeader(EC::AttrPull, 1);
            out[w + 1] = kv::db::intPair(0, 0);
            w += 2;
        }
    }
    if (lead) out[0] = kv::db::makeHeaderKeepingTag(&leadHeader, headerCode16(&leadHeader), int32_t(w - 1));
    *written = static_cast<int32_t>(w);
    return 0;
}

}  // namespace

extern "C" int32_t a8zord(const double* stream, int32_t words, double* out, int32_t* written)
{
    if (!stream || !out || !written || words < 1) return kv::fail(4);
    kv::WorkLevel level("a8zord");
    const double* in = stream;
    if (out == stream) {
        double* copy = nullptr;
        if (m_adgwbd(words, &copy) != 0) return kv::fail(2);
        std::memcpy(copy, stream, size_t(words) * sizeof(double));
        in = copy;
    }
    int32_t* savedStack = nullptr;
    if (m_adgwbi(2 * kSavedStackWords, &savedStack) != 0) return kv::fail(2);
    SavedStack stack(savedStack);
    if (!stack.ok()) return kv::fail(5);
    const int32_t r = regroup(in, words, out, written);
    return r == 0 ? (azerr = 0) : r;
}
