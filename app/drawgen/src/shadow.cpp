// The shadow offset setting and the shadow pass: the box buffer of a view
// whose z axis points to the light, every lit face of a receiving element
// clipped by the faces of the casting elements, and what the light does not
// reach left as the element's shadow figure, lifted off its face.
#include "drawgen/shadows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "db/attrchange.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "drawgen/clipping.h"
#include "driver_internal.h"
#include "graphics/boxes.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "solid/facebool.h"
#include "solid/kinds.h"
#include "solid/outline.h"
#include "view/boxcache.h"

// Distance by which lift moves each shadow face along its stored normal. The Get, Set, Save and
// Load functions below work on this one global, and store reads it for each piece, so a change
// applies to the next shadow pieces written, not to figures already stored.
double ShadowOffset = 5.0;

namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::makeHeader;
using EC = kv::db::EC;
using Words = std::vector<double>;

constexpr int32_t kTag = 20027;
// Group entries have five words. Those read here are [1], the 1-based start of the group's element
// records, [3], the role, and [4], the record length in words.
constexpr int32_t kGroupWords = 5;
// Words per element record: the figure id at [0], six floats of box at [1] to [6], and the rest
// not touched by this pass.
constexpr int32_t kRecordWords = 11;
constexpr int32_t kFigureChild = 5;
constexpr int32_t kInterrupted = 9999;
constexpr int32_t kElementsFailed = 9990;
constexpr int32_t kDifference = 2;
constexpr int32_t kNormalsKind = 9;
constexpr double kPassEps = 1e-5;
constexpr double kCasterEps2 = 1e-10;

// Repeats the initial value of ShadowOffset, so the two literals have to change together.
void resetState() { ShadowOffset = 5.0; }
const kv::LibraryResetRegistration kReset("kvdrawgen shadows", 6, &resetState);

// Reads the k-th four bytes of a 64-bit word in memory order. The copy avoids an aliasing
// violation and matches the way bhShadowOffsetSave lays down its pair of 32-bit values.
int32_t half(const int64_t* unit, int k)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(unit) + 4 * k, 4);
    return v;
}

// Black diffuse (78) and specular (79) material, two zero words each.
const int32_t kShadowMaterial[12] = {EC::MaterialDiffuse, 2, 0, 0, 0, 0, EC::MaterialSpecular, 2, 0, 0, 0, 0};

bool isFace(int32_t code) { return code == EC::Face || code == EC::ConvexFace; }
bool isMaterial(int32_t code) { return code == EC::MaterialDiffuse || code == EC::MaterialSpecular; }
bool isAttribute(int32_t code) { return kv::db::isAttributeCode(code) || kv::db::isBracketCode(code); }

// Moves every top-level face of the words by d along its stored normal.
void lift(double* s, int32_t n, double d)
{
    for (int64_t p = 0; p < n;) {
        double* f = s + p;
        const int64_t w = kv::db::elementWords(f);
        if (w < 1 || p + w > n) return;
        const int32_t count = headerCount(f);
        if (isFace(headerCode16(f)) && count >= 5) {
            const int32_t values = headerCount(f + 1);
            int32_t dim = 0, stride = 0;
            // The face is header, values header, coordinates from f[2], then the normal in its
            // last three words. The test values + 4 <= count keeps the two from overlapping: a
            // triangle has values = 9 and count = 13, so coordinates fill f[2] to f[10] and the
            // normal f[11] to f[13].
            if (values >= 3 && values + 4 <= count && a8StrideOf(headerCode16(f + 1), &dim, &stride) == 0 && dim == 3 &&
                stride >= 3) {
                const double* normal = f + count - 2;
                // Stepping by stride moves x, y and z of each vertex and leaves further per-vertex
                // values, when stride exceeds 3, as they are.
                for (int32_t v = 0; v + stride <= values; v += stride)
                    for (int k = 0; k < 3; ++k) f[2 + v + k] += d * normal[k];
            }
        }
        p += w;
    }
}

// A view into the shared box buffer, not a copy. The sign of rec[0] carries the state of the pass:
// positive is still open, negative means the figure itself is kept, zero means it has been given
// up for deletion. The box is x, y, z minimum followed by x, y, z maximum.
struct Element {
    int32_t* rec;
    const int32_t* group;
    int32_t role() const { return group[3]; }
    const float* box() const { return reinterpret_cast<const float*>(rec + 1); }
};

// Together with casts this splits the roles: 0 does neither, 1 casts without receiving, 2 receives
// without casting, 3 and above do both.
bool receives(int32_t role) { return role > 1; }
bool casts(int32_t role) { return role != 0 && role != 2; }

// The casters' x-y boxes bucketed on a grid, so that a receiver meets only
// the casters near it; candidates come back in buffer order.
class CasterGrid {
public:
    // Needs two passes, because the cell of a box depends on the bounds of all finite caster
    // boxes. The grid stores indices into elements, so that vector must keep its order and size
    // afterwards.
    void build(const std::vector<Element>& elements)
    {
        std::vector<int32_t> casters;
        lo_[0] = lo_[1] = std::numeric_limits<double>::max();
        hi_[0] = hi_[1] = std::numeric_limits<double>::lowest();
        for (size_t i = 0; i < elements.size(); ++i) {
            if (!casts(elements[i].role())) continue;
            casters.push_back(static_cast<int32_t>(i));
            const float* b = elements[i].box();
            if (!finite(b)) continue;
            for (int k = 0; k < 2; ++k) {
                lo_[k] = std::min(lo_[k], static_cast<double>(b[k]));
                hi_[k] = std::max(hi_[k], static_cast<double>(b[3 + k]));
            }
        }
        // The side is the rounded-up square root of the caster count, giving at least one cell per
        // caster until the limit of 512: 10 casters make a 4 by 4 grid. With no casters the side
        // is still 1, which keeps the cell lookup valid.
        side_ = static_cast<int32_t>(std::clamp(std::ceil(std::sqrt(static_cast<double>(casters.size()))), 1.0, 512.0));
        cells_.assign(static_cast<size_t>(side_) * side_, {});
        everywhere_.clear();
        for (const int32_t i : casters) {
            const float* b = elements[static_cast<size_t>(i)].box();
            if (!finite(b)) {
                // A box with an infinite or NaN bound has no usable cell range and would spoil the
                // bounds, so it is offered to each receiver instead.
                everywhere_.push_back(i);
                continue;
            }
            const Range r = range(b[0], b[1], b[3], b[4]);
            for (int32_t y = r.y0; y <= r.y1; ++y)
                for (int32_t x = r.x0; x <= r.x1; ++x) cells_[static_cast<size_t>(y) * side_ + x].push_back(i);
        }
        seen_.assign(elements.size(), 0);
    }

    // The casters whose cells the box meets, each once, in buffer order.
    void near(const float* b, std::vector<int32_t>& out)
    {
        out = everywhere_;
        // A fresh stamp makes all earlier marks in seen_ stale without clearing the vector. It is
        // raised before use, so the initial zeros count as not taken.
        ++stamp_;
        if (!finite(b)) {
            for (const auto& cell : cells_) take(cell, out);
        } else if (!cells_.empty()) {
            const Range r = range(b[0], b[1], b[3], b[4]);
            for (int32_t y = r.y0; y <= r.y1; ++y)
                for (int32_t x = r.x0; x <= r.x1; ++x) take(cells_[static_cast<size_t>(y) * side_ + x], out);
        }
        // Cells are visited row by row, which mixes the indices. Sorting brings back the order in
        // which the elements were collected, so the clipping order does not depend on the grid.
        std::sort(out.begin(), out.end());
    }

private:
    struct Range {
        int32_t x0, y0, x1, y1;
    };
    static bool finite(const float* b)
    {
        return std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[3]) && std::isfinite(b[4]);
    }
    int32_t cell(double v, int k) const
    {
        const double span = hi_[k] - lo_[k];
        // Zero span, or the negative span left when no finite caster box exists, puts everything
        // in cell 0 and avoids a division by zero.
        if (!(span > 0)) return 0;
        const double at = std::floor((v - lo_[k]) / span * side_);
        // Clamping keeps the mapping monotonic, so two overlapping boxes share a cell even when
        // one reaches beyond the bounds. With bounds 0 to 10 and side 4, v = 10 gives 4 and
        // becomes 3, and v = -2 gives -1 and becomes 0.
        return static_cast<int32_t>(std::clamp(at, 0.0, static_cast<double>(side_ - 1)));
    }
    Range range(double x0, double y0, double x1, double y1) const
    {
        return {cell(x0, 0), cell(y0, 1), cell(x1, 0), cell(y1, 1)};
    }
    void take(const std::vector<int32_t>& cell, std::vector<int32_t>& out)
    {
        for (const int32_t i : cell)
            if (seen_[static_cast<size_t>(i)] != stamp_) {
                seen_[static_cast<size_t>(i)] = stamp_;
                out.push_back(i);
            }
    }

    double lo_[2] = {}, hi_[2] = {};
    int32_t side_ = 1;
    std::vector<std::vector<int32_t>> cells_;
    std::vector<int32_t> everywhere_;
    std::vector<uint32_t> seen_;
    uint32_t stamp_ = 0;
};

// Runs in a fixed order: collect the elements, build the grid, clip each receiver and store its
// shadow, then clean up in finish. Original figures are deleted at the end because a later
// receiver may still have to read them as casters. The lists and buffers are members so that their
// memory is reused from one receiver to the next.
class ShadowPass {
public:
    // Returns 0, 3 when memory runs out, 9999 on interruption, 9990 when single elements failed
    // but the pass completed, or a database code from store or finish. Leaving before finish means
    // no original has been deleted, while shadows already stored and signs already changed remain.
    int32_t run()
    {
        if (aoBoxBuf == nullptr) return 0;
        if (const int32_t r = collect()) return r;
        try {
            grid_.build(elements_);
        } catch (const std::bad_alloc&) {
            return 3;
        }
        int32_t groupNo = 0;
        const int32_t* lastGroup = nullptr;
        for (Element& e : elements_) {
            if (!receives(e.role())) continue;
            // Elements of a group were collected one after another, so a changed group pointer
            // marks a new group. The number counts groups with at least one receiver, not entries
            // of the group list.
            if (e.group != lastGroup) {
                lastGroup = e.group;
                if (bhPollInterrupt(++groupNo) != 0) return kInterrupted;
            }
            // An earlier receiver may have marked this element negative while using it as a
            // caster; it then gets no shadow figure of its own.
            if (e.rec[0] <= 0) continue;
            if (bhPollInterrupt(groupNo) != 0) return kInterrupted;
            const int32_t r = receive(e, groupNo);
            if (r != 0) return r;
        }
        if (const int32_t r = finish()) return r;
        return failed_ ? kElementsFailed : 0;
    }

private:
    int32_t collect()
    {
        const int32_t capacity = aoBoxCtl[0];
        const int32_t start = aoBoxCtl[1];
        const int32_t listWords = std::max(aoBoxCtl[2], aoBoxCtl[3]);
        // Offsets in the buffer are 1-based, and the sum is taken in 64 bits so that large values
        // cannot wrap past the capacity test. A control block that does not fit leaves the element
        // list empty, and the pass then ends with 0.
        if (start < 1 || listWords < 0 || start - 1 + int64_t{listWords} > capacity) return 0;
        for (int32_t g = 0; g + kGroupWords <= listWords; g += kGroupWords) {
            const int32_t* group = aoBoxBuf + start - 1 + g;
            const int32_t first = group[1], words = group[4];
            if (first < 1 || words < 0 || first - 1 + int64_t{words} > capacity) continue;
            // With first = 6 and words = 22 the records start at buffer indices 5 and 16. A
            // trailing part shorter than a full record is ignored.
            for (int32_t k = 0; k + kRecordWords <= words; k += kRecordWords) {
                try {
                    elements_.push_back(Element{aoBoxBuf + first - 1 + k, group});
                } catch (const std::bad_alloc&) {
                    return 3;
                }
            }
        }
        return 0;
    }

    void fail(Element& e)
    {
        // The absolute value makes the mark negative whatever the sign was. It keeps finish from
        // deleting the figure and stops the element from casting on later receivers.
        e.rec[0] = -std::abs(e.rec[0]);
        failed_ = true;
    }

    // The top-level elements of the receiver's figure: lit faces as pieces,
    // faces turned away or seen edge-on and everything else held back.
    int32_t pieces(const double* s, int32_t n)
    {
        // Room for the top-level elements, counted first: a figure of many
        // words may hold few elements.
        size_t top = 1;
        for (int64_t p = 0; p < n && kv::db::stepElement(s, n, p);) ++top;
        try {
            // The cap is 1048576 entries. A figure with more elements runs out of slots in the
            // loop below, which returns 2, and receive then marks the element as failed.
            address_.assign(std::min<size_t>(top, 1 << 20), nullptr);
            length_.assign(address_.size(), 0);
            handle_.assign(address_.size(), 0);
            box_.assign(6 * address_.size(), 0.0);
        } catch (const std::bad_alloc&) {
            return 3;
        }
        int32_t count = 0;
        for (int64_t p = 0; p < n;) {
            if (!kv::db::elementFits(s, n, p) || static_cast<size_t>(count) >= address_.size()) return 2;
            const double* h = s + p;
            const int32_t code = headerCode16(h), words = static_cast<int32_t>(kv::db::elementWords(h));
            double* b = box_.data() + 6 * count;
            address_[count] = h;
            // Default for entries without a face box; attributes, non-faces and faces whose plane
            // or box cannot be found keep this value as their first bound.
            b[0] = static_cast<double>(azrmax);
            if (isAttribute(code)) {
                // The length encodes the kind of entry: negative for an attribute, zero for
                // something held back, positive for a lit face, and azimin for a face turned from
                // the light.
                length_[count] = -words;
            } else if (isFace(code)) {
                double plane[6] = {};
                double fb[7] = {};
                length_[count] = 0;
                if (bhFacePlane(h, plane) == 0 && aggboxInit(h, words, fb) == 0) {
                    std::copy(fb + 1, fb + 7, b);
                    const double nz = plane[5];
                    // The plane normal's z component decides. Below -1e-5 the face looks away; a
                    // magnitude under 1e-7 is edge-on, since 1e-8 squared times 10000 is 1e-12 and
                    // less than 1e-10. A value of 0.5 is lit, and so is -1e-6, which lies between
                    // the two limits.
                    if (nz < -1e-5) length_[count] = azimin;
                    else if (!(nz * nz * 10000 < 1e-10)) length_[count] = words;
                }
            } else {
                length_[count] = 0;
            }
            ++count;
            p += words;
        }
        // The list holds bare pointers into these vectors, and its addresses point into figure_.
        // None of them may be resized until store has finished with this receiver.
        list_ = BhPieceList{address_.data(),
                            length_.data(),
                            handle_.data(),
                            box_.data(),
                            static_cast<int32_t>(address_.size()),
                            count,
                            0};
        return 0;
    }

    // A nonzero return ends the whole pass, so it is kept for interruption, lack of memory and
    // database errors. Trouble confined to this element goes through fail and returns 0.
    int32_t receive(Element& e, int32_t groupNo)
    {
        kv::WorkLevel level("bhshel");
        int32_t words = 0;
        const int32_t read = kv::drawgen::readWhole(e.rec[0], figure_, &words);
        if (read == -3) return 3;
        if (read != 0) {
            e.rec[0] = -e.rec[0];
            return 0;
        }
        const int32_t owner = m_a4gokk(e.rec[0]);
        if (const int32_t r = pieces(figure_.data(), words)) {
            if (r == 3) return 3;
            fail(e);
            return 0;
        }
        BhRemainderArea area{};
        if (bhRemainderTake(&area, words) != 0) return 3;
        bool shadowed = false;
        // Role 2 does not cast, so it does not shade itself either.
        if (owner > 0 && m_a4gci1(owner) == 0 && e.role() != 2) {
            int32_t changed = 0;
            const int32_t r = bhSelfHide(&list_, &area, &changed);
            if (r == kInterrupted) return kInterrupted;
            if (r == 3) return 3;
            if (r != 0) {
                fail(e);
                return 0;
            }
            shadowed = changed != 0;
        }
        const float* rb = e.box();
        try {
            grid_.near(rb, near_);
        } catch (const std::bad_alloc&) {
            return 3;
        }
        for (const int32_t k : near_) {
            Element& c = elements_[static_cast<size_t>(k)];
            // The element's effect on itself was handled by bhSelfHide. A caster already marked or
            // given up no longer takes part.
            if (&c == &e || c.rec[0] <= 0) continue;
            if (bhPollInterrupt(groupNo) != 0) return kInterrupted;
            const float* cb = c.box();
            // Sharing a grid cell does not mean overlapping, so the x-y boxes are compared here
            // before the caster's figure is read. Touching edges count as overlap; depth is left
            // to bhin3.
            if (!(rb[0] <= cb[3] && cb[0] <= rb[3] && rb[1] <= cb[4] && cb[1] <= rb[4])) continue;
            if (bhRemainderReserve(&area) != 0) return 3;
            int32_t cw = 0;
            const int32_t cr = kv::drawgen::readWhole(c.rec[0], caster_, &cw);
            if (cr == -3) return 3;
            // An unreadable caster is passed over without failing the receiver.
            if (cr != 0) continue;
            int32_t state = 0, behind = 0;
            const int32_t r = bhin3(groupNo, kCasterEps2, &list_, &area, caster_.data(), cw, cb, &state, &behind);
            if (r == kInterrupted) return kInterrupted;
            if (r == 3) return 3;
            if (r != 0) {
                fail(e);
                return 0;
            }
            // The id was checked to be positive above, so this makes it negative: the caster drops
            // out for later receivers and finish keeps its own figure.
            if (behind != 0) c.rec[0] = -c.rec[0];
            // The receiver is wholly in shadow. Its own figure becomes the shadow, so no new one
            // is stored and the remaining casters need no test.
            if (state == 2) {
                e.rec[0] = -e.rec[0];
                return 0;
            }
            if (state == 1) shadowed = true;
        }
        // An unshadowed receiver keeps its positive id, and finish therefore deletes its figure.
        if (!shadowed) return 0;
        return store(e, owner, &area);
    }

    // The shadow stream of the receiver's pieces behind one reserved word,
    // wrapped and stored as a new figure of the owner.
    int32_t store(Element& e, int32_t owner, BhRemainderArea* area)
    {
        Words out(1, 0.0), lit, diff, values;
        int32_t faces = 0, others = 0, pushes = 0;
        bool material = false;
        try {
            for (int32_t i = 0; i < list_.count; ++i) {
                const double* h = list_.address[i];
                const int32_t len = list_.length[i];
                const int32_t words = static_cast<int32_t>(kv::db::elementWords(h));
                // This test has to come before the one for negative lengths, since azimin is
                // itself negative and would otherwise be copied as an attribute.
                if (len == azimin) continue;
                if (len < 0) {
                    const int32_t code = headerCode16(h);
                    if (isMaterial(code)) material = true;
                    if (code == EC::AttrPush) ++pushes;
                    out.insert(out.end(), h, h + words);
                    continue;
                }
                // A lit face without a remainder handle was not cut by anything and has no shadow
                // to show.
                if (len > 0 && list_.handle[i] == 0) continue;
                size_t from = out.size();
                if (len == 0) {
                    out.insert(out.end(), h, h + words);
                } else {
                    // By now len is the size of the lit remainder, while words is the size of the
                    // untouched face from its header; difference needs both.
                    lit.resize(static_cast<size_t>(len));
                    if (bhReadPiece(area, &list_, i, lit.data(), len) != 0) {
                        fail(e);
                        return 0;
                    }
                    if (!difference(h, words, lit, diff, values)) {
                        fail(e);
                        return 0;
                    }
                    const Words& piece = headerCode16(h + 1) == kNormalsKind ? values : diff;
                    out.insert(out.end(), piece.begin(), piece.end());
                }
                lift(out.data() + from, static_cast<int32_t>(out.size() - from), ShadowOffset);
                // One clipped face can come back as several, so the new elements are counted from
                // the output rather than from the list.
                for (int64_t p = static_cast<int64_t>(from); p < static_cast<int64_t>(out.size());
                     p += kv::db::elementWords(out.data() + p))
                    ++(isFace(headerCode16(out.data() + p)) ? faces : others);
            }
        } catch (const std::bad_alloc&) {
            return 3;
        }
        const int32_t written = static_cast<int32_t>(out.size()) - 1;
        if (written <= 0) return 0;
        double* s = out.data() + 1;
        int32_t n = written;
        // A single face needs no Set around it and is written from the second word on, leaving the
        // reserved word unused.
        if (!(faces == 1 && others == 0)) {
            if (pushes == 1 && headerCode16(s) == EC::AttrPush && headerCount(s) == 1) {
                // The head is the push header, a count word and the attribute words. With a count
                // of 4, head is 6: six words move down by one, out[6] becomes the Set header, and
                // the content from out[7] on stays where it is. The Set then closes just before
                // the pull.
                const int32_t head = std::min<int32_t>(2 + std::max(0, kv::db::lowInt(s + 1)), written);
                int32_t end = head;
                while (end < written && headerCode16(s + end) != EC::AttrPull)
                    end += static_cast<int32_t>(kv::db::elementWords(s + end));
                // The last step can run past the end when no pull is found.
                end = std::min(end, written);
                // The reserved word moves behind the push and its attribute words.
                std::memmove(out.data(), s, sizeof(double) * static_cast<size_t>(head));
                out[static_cast<size_t>(head)] = makeHeader(EC::Set, end - head);
                s = out.data();
                n = written + 1;
            } else {
                out[0] = makeHeader(EC::Set, written);
                s = out.data();
                n = written + 1;
            }
        }
        int32_t figure = 0, position = 0;
        // The library code goes into the thousands and the place into the units, so a result of 2
        // is returned as 2004.
        if (const int32_t r = a7WriteFigure(&figure, s, n, &position)) return r * 1000 + 4;
        // Blackens the new figure when its copied attributes include a material.
        if (material)
            if (const int32_t r = a7zchg(figure, kShadowMaterial, 12)) return r * 1000 + 4;
        // The owner now has both the original and the shadow figure as children, which is what
        // finish checks before it chooses what to delete.
        m_a4l(owner, kFigureChild, figure, 0);
        return 0;
    }

    // The face less its lit remainder; with per-vertex values carried onto
    // the pieces for a face of points with normals.
    static bool difference(const double* face, int32_t words, const Words& lit, Words& diff, Words& values)
    {
        size_t room = static_cast<size_t>(std::max<int64_t>(4 * (int64_t{words} + int64_t(lit.size())), 1000));
        // Result 1 means the output did not fit, and the call is repeated with four times the
        // room. Starting from the minimum of 1000 words, the sixth and last attempt has 1024000.
        // Other errors give up at once.
        for (int attempt = 0; attempt < 6; ++attempt, room *= 4) {
            diff.resize(room);
            int32_t got = 0;
            const int32_t r = a8llop(kDifference, face, lit.data(), static_cast<int32_t>(lit.size()), diff.data(),
                                     static_cast<int32_t>(room), &got);
            if (r == 1) continue;
            if (r != 0 || got < 0) return false;
            diff.resize(static_cast<size_t>(got));
            if (headerCode16(face + 1) != kNormalsKind) return true;
            values.resize(2 * diff.size() + 1000);
            int32_t vw = 0;
            if (a8ampvv(face, diff.data(), got, values.data(), static_cast<int32_t>(values.size()), &vw) != 0)
                return false;
            values.resize(static_cast<size_t>(vw));
            return true;
        }
        return false;
    }

    // Four slots are enough, as finish asks no more than whether there are two or more figures.
    static int32_t figureChildren(int32_t owner)
    {
        int32_t ids[4] = {}, n = 0, cursor = 0;
        m_a4sf(owner, kFigureChild, ids, 4, &n, &cursor);
        return n;
    }

    // Settles each element by the sign of its id: zero is skipped, negative keeps its figure,
    // positive has it deleted. It has to follow the last receive, which may still read these
    // figures.
    int32_t finish()
    {
        for (Element& e : elements_) {
            int32_t id = e.rec[0];
            if (id == 0) continue;
            if (id < 0) {
                // Puts the positive id back into the box buffer before anything else can fail.
                id = e.rec[0] = -id;
                int32_t words = 0;
                if (const int32_t r = kv::drawgen::readWhole(id, figure_, &words)) return (r == -3 ? 3 : r) * 1000 + 4;
                // Attribute records and brackets are no elements of their own.
                int64_t elements = 0;
                for (int64_t p = 0; p < words;) {
                    const int32_t c = headerCode16(figure_.data() + p);
                    if (!kv::db::stepElement(figure_.data(), words, p)) break;
                    if (!isAttribute(c)) ++elements;
                }
                // A figure with at most one drawn element stays as it is, without a Set and
                // without the black material.
                if (elements <= 1) continue;
                try {
                    figure_.insert(figure_.begin(), makeHeader(EC::Set, words));
                } catch (const std::bad_alloc&) {
                    return 3;
                }
                if (const int32_t r = A7CPU(id, figure_.data(), words + 1)) return r * 1000 + 4;
                if (const int32_t r = a7zchg(id, kShadowMaterial, 12)) return r * 1000 + 4;
                continue;
            }
            // An owner deleted before took this figure with it.
            if (m_a4vc(id) == 0) continue;
            const int32_t owner = m_a4gokk(id);
            if (owner <= 0) continue;
            // Two or more figures mean a shadow was stored beside the original, so the original
            // alone goes. If the original is the owner's single figure, nothing of the owner
            // remains to be shown and the owner is deleted with it.
            int32_t target = figureChildren(owner) >= 2 ? id : owner;
            // Cleared before the deletion, so the buffer does not go on naming a figure that no
            // longer exists.
            e.rec[0] = 0;
            if (const int32_t r = b4DeleteTree(&target, 1)) return r * 1000 + 6;
        }
        return 0;
    }

    std::vector<Element> elements_;
    CasterGrid grid_;
    std::vector<int32_t> near_;
    std::vector<const double*> address_;
    std::vector<int32_t> length_, handle_;
    std::vector<double> box_;
    BhPieceList list_{};
    // Two buffers are needed: the piece list points into figure_ while the casters are read one
    // after another into caster_.
    Words figure_, caster_;
    bool failed_ = false;
};

}  // namespace

KV_BEGIN_C

void bhShadowOffsetGet(double* value) { *value = ShadowOffset; }
void bhShadowOffsetSet(double value) { ShadowOffset = value; }

// Writes a two-word record: tag and payload count share the first word, the offset fills the
// second. With too little room nothing is written, used stays 0 and azerr is set.
int32_t bhShadowOffsetSave(int64_t* buffer, int32_t capacity, int32_t* used)
{
    *used = 0;
    if (capacity < 2) {
        azerr = 1;
        return 1;
    }
    const int32_t head[2] = {kTag, 1};
    std::memcpy(buffer, head, sizeof head);
    std::memcpy(buffer + 1, &ShadowOffset, sizeof ShadowOffset);
    *used = 2;
    return 0;
}

// Walks a chain of tagged records, stepping over foreign tags by their count. If several records
// match, the last one wins.
void bhShadowOffsetLoad(const int64_t* records, int32_t words)
{
    for (int32_t at = 0; at < words;) {
        const int32_t n = half(records + at, 1);
        // The count must fit in what follows the header word: with words = 2 and at = 0, at most
        // 1. A bad count ends the walk, and an offset loaded before it stays in force.
        if (n < 0 || n > words - at - 1) return;
        if (half(records + at, 0) == kTag && n >= 1) std::memcpy(&ShadowOffset, records + at + 1, sizeof(double));
        at += n + 1;
    }
}

int32_t bhShadowPass(void)
{
    int32_t r = 0;
    {
        // The guards are created before the tolerance is changed, so that they enclose the whole
        // pass.
        kv::drawgen::EpsGuard eps;
        kv::drawgen::DeleteFollowGuard follow;
        m_a6z7es(kPassEps);
        kv::WorkLevel level("bhin0");
        ShadowPass pass;
        r = pass.run();
    }
    // Set after the inner block has closed, so that neither the calls of the pass nor the
    // destructors can overwrite the result.
    azerr = r;
    return r;
}

KV_END_C
