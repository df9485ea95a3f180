// What the expansion engine's files share: word access, the options by
// name, the generator table, and small helpers over the running box.
//
// Words of an element: word(e, k) counts from the header (word 0),
// payload(e, k) from the first word after it. Each table or routine says
// which one it uses.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "hlwaz/status.h"

namespace kv::engine {

using kv::db::highInt;
using kv::db::lowInt;

inline const double* word(const double* e, int64_t k) { return e + k; }
inline const double* payload(const double* e, int64_t k) { return e + 1 + k; }
inline int32_t codeOf(const double* h) { return kv::db::headerCode16(h); }
inline int32_t countOf(const double* h) { return kv::db::headerCount(h); }
inline double header(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }

inline int32_t& opt(int32_t n) { return agOptions.ints[n]; }
inline double& real(int32_t n) { return agOptions.reals[n - 100]; }

// The element at pos lies inside [0, end): count >= 0 and pos + count + 1 <= end.
inline bool fits(const double* in, int64_t pos, int64_t end)
{
    if (pos < 0 || pos >= end) return false;
    const int32_t count = countOf(in + pos);
    return count >= 0 && pos + int64_t{count} + 1 <= end;
}

inline const AgGenerators& gen() { return agGenerators(); }
// The engine's own table, which its callers reach too.
inline const GraphicsApi& own() { return kv::graphics::api(); }

// The empty box: azdmax minima, azdmin maxima.
void setEmptyBox(double* box);
inline bool boxEmpty(const double* box) { return box[0] > box[3]; }
// Widens box by another (x, y and z).
void uniteBox(double* box, const double* other);

// Saves an integer option and puts it back on every path.
class KeepOption {
public:
    explicit KeepOption(int32_t n) : n_(n), v_(opt(n)) {}
    KeepOption(int32_t n, int32_t set) : KeepOption(n) { opt(n) = set; }
    ~KeepOption() { opt(n_) = v_; }
    KeepOption(const KeepOption&) = delete;
    KeepOption& operator=(const KeepOption&) = delete;
    int32_t saved() const { return v_; }

private:
    int32_t n_, v_;
};

// The view clipping of arrays (agSetArrayViewClip).
struct ArrayClip {
    int32_t on = 0;
    double cx = 0, cy = 0, r = 0;
};
ArrayClip& arrayClip();

// The attribute value the interpreter pushed for the expansion level open
// now; outside any expansion attributes are not in force.
bool attributesInForce();
// The attribute stack's depth, a push (false when 100 levels are open)
// and the depth put back.
int32_t attributeDepth();
bool pushAttribute(int32_t value);
void restoreAttributeDepth(int32_t depth);

// The n + 1 corners of a regular polygon (dim 2 or 3) from its first
// vertex about the centre, clockwise for a negative radius; the last is
// the first, bit for bit.
void polygonPoints(int dim, const double* first, const double* centre, const double* normal, double radius,
                   int64_t n, double* out);

// Appends an arc centre to the collected-point record.
void collectCentre(double x, double y, double z);
// Readies the collected-point record at a top-level call (count 0).
void resetCentres();

}  // namespace kv::engine
