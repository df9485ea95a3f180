// Splitting a stream into single drawable elements with the attributes in
// force at each, one piece a call.
//
// Invariants
//  - The caller's attribute state is put back on every return.
//  - Between the calls of one stream the state reached lives in one saved
//    copy, empty when no level is open.
#include <array>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "db/split.h"
#include "db/stream.h"
#include "hlwaz/status.h"

namespace kv::db {
namespace {

// Belongs to the one stream being split; a call that starts at 0 ignores it.
std::vector<int32_t> gCarried;  // the saved state between calls; empty: none

bool drawable(int32_t code)
{
    return !isBracketCode(code) && !isAttributeCode(code) && kindOf(code) != EC::Set;
}

// Drawable elements of a stream, at most `stop`; -1 for a damaged stream.
int32_t countDrawables(const double* in, int64_t n, int32_t stop)
{
    // Stopping early is enough for the caller, which asks just whether there are two. A Set is
    // passed by its header word alone, so its members are counted one by one.
    int32_t count = 0;
    for (int64_t p = 0; p < n && count < stop;) {
        const int32_t code = headerCode16(in + p);
        if (kindOf(code) == EC::Set) {
            ++p;
            continue;
        }
        if (!stepElement(in, n, p, StepRule::SkipBrackets)) return -1;
        if (drawable(code)) ++count;
    }
    return count;
}

class CallerState {
public:
    CallerState() : ok_(a7AttrSave(words_.data(), kA7AttrSavedWords, &n_) == 0) {}
    ~CallerState()
    {
        if (ok_) a7AttrRestore(words_.data(), n_);
    }

private:
    std::array<int32_t, kA7AttrSavedWords> words_{};
    int32_t n_ = 0;
    // Declared last on purpose: its initializer runs the save, which fills words_ and n_, and
    // their own initializers would wipe the result if they ran later.
    bool ok_;
};

// Returns 0 with a piece, -1 when a stream has fewer than two drawables and needs no splitting, 1
// for lack of room, 2 for a damaged stream and 3 when the attribute state fails. resume is 0 to
// start and is 0 again after the last piece.
int32_t split(const double* in, int64_t n, double* out, int64_t cap, int32_t* words, int32_t* resume)
{
    int64_t p = *resume;
    if (p == 0) {
        const int32_t c = countDrawables(in, n, 2);
        if (c < 0) return 2;
        if (c < 2) return -1;
    }
    if (p < 0 || p > n) return 2;
    // Must stand before the reset or restore below, which overwrite the caller's state.
    CallerState caller;
    if (p == 0 || gCarried.empty()) a7AttrReset();
    else if (a7AttrRestore(gCarried.data(), static_cast<int32_t>(gCarried.size())) != 0) return 3;
    int64_t k = 0;
    while (p < n) {
        const double* h = in + p;
        const int32_t code = headerCode16(h);
        if (kindOf(code) == EC::Set) {
            ++p;
            continue;
        }
        const int64_t at = p;
        if (!stepElement(in, n, p, StepRule::SkipBrackets)) return 2;
        if (code == EC::AttrPush) {
            // The attribute calls count 32-bit words, two to a stream word, hence the doubling.
            if (a7AttrPush(reinterpret_cast<const int32_t*>(h), static_cast<int32_t>(2 * (p - at))) != 0) return 3;
        } else if (code == EC::AttrPull) {
            // A pull with no level open is passed over.
            if (a7AttrDepth() > 0) {
                int32_t restore[2 * kA7AttrStoreWords];
                int32_t m = 0;
                a7AttrPop(restore, 2 * kA7AttrStoreWords, &m);
            }
        } else if (isAttributeCode(code)) {
            // Adjacent attribute elements are pushed together as one level.
            while (p < n && isAttributeCode(headerCode16(in + p)))
                if (!stepElement(in, n, p)) return 2;
            if (a7AttrPush(reinterpret_cast<const int32_t*>(h), static_cast<int32_t>(2 * (p - at))) != 0) return 3;
        } else {
            // A second drawable ends the piece. p goes back to its header, while attributes and
            // brackets met on the way are already applied and travel on in gCarried.
            if (k > 0) {
                p = at;
                break;
            }
            // With attributes in force the piece is bracketed to stand alone. If m is 6, the push
            // takes 2 + 3 words; an element of 8 and the two-word pull make 15.
            const bool bracket = a7AttrDepth() > 0;
            if (bracket) {
                if (cap <= 2) return 1;
                int32_t m = 0;
                if (a7AttrCurrent(reinterpret_cast<int32_t*>(out + 2), static_cast<int32_t>(2 * (cap - 2)), &m) != 0)
                    return 1;
                out[0] = makeHeader(EC::AttrPush, 1);
                out[1] = intPair(m / 2, 0);
                k = 2 + m / 2;
            }
            const int64_t w = p - at;
            if (w > cap - k) return 1;
            std::memcpy(out + k, h, static_cast<size_t>(w) * 8);
            k += w;
            if (bracket) {
                if (cap - k < 2) return 1;
                out[k++] = makeHeader(EC::AttrPull, 1);
                out[k++] = intPair(0, 0);
            }
        }
    }
    *words = static_cast<int32_t>(k);
    if (p < n) {
        *resume = static_cast<int32_t>(p);
        gCarried.clear();
        if (a7AttrDepth() > 0) {
            gCarried.resize(kA7AttrSavedWords);
            int32_t m = 0;
            // Saved before the guard's destructor puts the caller's state back.
            if (a7AttrSave(gCarried.data(), kA7AttrSavedWords, &m) != 0) return 3;
            gCarried.resize(static_cast<size_t>(m));
        }
    } else {
        *resume = 0;
        gCarried.clear();
    }
    return 0;
}

}  // namespace
}  // namespace kv::db

extern "C" KV_EXPORT int32_t a7SplitStream(const double* input, int32_t n, double* output, int32_t capacity,
                                           int32_t* words, int32_t* resume)
{
    const int32_t r = kv::db::split(input, n, output, capacity, words, resume);
    // The answer -1 is no failure, so it is returned without going through kv::fail.
    if (r > 0) return kv::fail(r);
    return r;
}
