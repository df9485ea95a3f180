// Line figures of a stream grouped by the attribute context they are drawn
// under, so that a stored pattern switches attributes as seldom as possible.
//
// Invariants
//  - The figure store's attribute stack is saved at entry and put back on
//    every exit, error exits included; the work level closes likewise.
//  - The output never passes `words` words (the input's length).
#include <cstring>
#include <vector>

#include "../common/solid_internal.h"
#include "db/attrstack.h"
#include "hlwad/worklevel.h"
#include "solid/hidden.h"
#include "solid/solidtables.h"

using namespace kv::solid;

namespace {

bool isLineFigure(int32_t code)
{
    const int32_t k = kindOf(code);
    return k >= 4 && k <= 21 && k != 22;
}
// Only the header of these kinds is stepped over, so the walk in regroup goes on to the records
// inside and collects their line figures.
bool entered(int32_t code)
{
    const int32_t k = kindOf(code);
    return k == 35 || k == 48 || k == 22 || k == 23;
}

// The attribute stack saved for the call and put back as found.
class AttrStateScope {
public:
    AttrStateScope() { ok_ = a7AttrSave(saved_.data(), int32_t(saved_.size()), &n_) == 0; }
    ~AttrStateScope()
    {
        if (ok_) a7AttrRestore(saved_.data(), n_);
    }
    bool ok() const { return ok_; }

private:
    std::vector<int32_t> saved_ = std::vector<int32_t>(kA7AttrSavedWords + 16);
    int32_t n_ = 0;
    bool ok_ = false;
};

// Collects the figures, looks up a context for each, then writes the figures without one, followed
// by one group per context. Fails with 4 for a damaged stream, 2 for no storage, 3 when the lookup
// fails and 1 when the output is full or a push or pop is refused. On failure *written is not set,
// though out may be partly filled.
int32_t regroup(const double* in, int32_t words, double* out, int32_t* written)
{
    // The figures, in stream order.
    std::vector<const double*> figures;
    for (int64_t pos = 0; pos < words;) {
        if (!fits(in, words, pos)) return kv::fail(4);
        const int32_t code = codeAt(in + pos);
        if (entered(code)) {
            pos += 1;
            continue;
        }
        // A bracket is passed over whole and not copied; the output takes its attribute records
        // from the contexts. A span of zero would keep the loop from advancing.
        if ((code == 137 || code == 138) && countAt(in + pos) == 1) {
            const int64_t span = bracketWords(in, words, pos);
            if (span <= 0) return kv::fail(4);
            pos += span;
            continue;
        }
        if (isLineFigure(code)) figures.push_back(in + pos);
        pos += recordWords(in + pos);
    }
    // With nothing to group, the stream goes out unchanged, other records included; otherwise only
    // figures and attribute records are written.
    if (figures.empty()) {
        if (out != in && words > 0) std::memmove(out, in, size_t(words) * sizeof(double));
        *written = words;
        return 0;
    }
    const int32_t n = static_cast<int32_t>(figures.size());
    const double** context = nullptr;
    double* table = nullptr;
    if (takeAddresses(n, &context) || takeDoubles(50 * int64_t(n), &table)) return kv::fail(2);
    int32_t used = 0;
    if (quiet([&] { return a8atgtTwin(0, in, words, figures.data(), context, n, table, 50 * n, &used); }) != 0)
        return kv::fail(3);
    int64_t w = 0;
    const auto copy = [&](const double* h, int64_t len) {
        if (w + len > words) return false;
        std::memcpy(out + w, h, size_t(len) * sizeof(double));
        w += len;
        return true;
    };
    std::vector<uint8_t> done(size_t(n), 0);
    // Figures without a context go before the first push, so no group's attributes can apply to
    // them.
    for (int32_t i = 0; i < n; ++i)
        if (!context[i]) {
            if (!copy(figures[size_t(i)], recordWords(figures[size_t(i)]))) return kv::fail(1);
            done[size_t(i)] = 1;
        }
    for (int32_t i = 0; i < n; ++i) {
        if (done[size_t(i)]) continue;
        const double* ctx = context[i];
        // The word after the context's header starts with the payload length, so the record spans
        // inner + 2 doubles; the push counts int32 words and gets twice that.
        const int32_t inner = reinterpret_cast<const int32_t*>(ctx + 1)[0];
        if (!copy(ctx, int64_t(inner) + 2)) return kv::fail(1);
        if (a7AttrPush(reinterpret_cast<const int32_t*>(ctx), 2 * (inner + 2)) != 0) return kv::fail(1);
        // Contexts are matched by address, not by content. An earlier figure with this context
        // would have formed the group already, so the scan can start at i.
        for (int32_t j = i; j < n; ++j)
            if (!done[size_t(j)] && context[j] == ctx) {
                if (!copy(figures[size_t(j)], recordWords(figures[size_t(j)]))) return kv::fail(1);
                done[size_t(j)] = 1;
            }
        int32_t restored = 0;  // int32 words
        // Two words stay free ahead of the popped data for a header and count, filled in once the
        // pop has told its length.
        const int64_t room = words - w - 2;
        if (room < 0) return kv::fail(1);
        if (a7AttrPop(reinterpret_cast<int32_t*>(out + w + 2), static_cast<int32_t>(2 * room), &restored) != 0)
            return kv::fail(1);
        if (restored > 0) {
            // Rounds int32 words up to doubles: restored = 5 gives m = 3, and w moves on by 5.
            // When nothing is restored, w stays and the next group reuses the spot.
            const int32_t m = (restored + 1) / 2;
            out[w] = header(138, 1);
            int32_t* count = reinterpret_cast<int32_t*>(out + w + 1);
            count[0] = m, count[1] = 0;
            w += 2 + m;
        }
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t a8zordTwin(const double* stream, int32_t words, double* out, int32_t* written)
{
    kv::WorkLevel level("a8zord");
    const double* in = stream;
    // Figures change places, so writing over the input would destroy some not yet read.
    if (out == stream && words > 0) {
        double* copy = nullptr;
        if (takeDoubles(words, &copy)) return kv::fail(2);
        std::memcpy(copy, stream, size_t(words) * sizeof(double));
        in = copy;
    }
    // Declared after level, so the attribute stack is put back before the level closes. The reset
    // has to follow the save, or the restore would bring back the reset state.
    AttrStateScope state;
    if (!state.ok()) return kv::fail(5);
    a7AttrReset();
    return regroup(in, words, out, written);
}
