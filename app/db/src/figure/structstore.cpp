// The structured store: an element stream turned into one database record
// per element, laid out by the element-kind tables.
//
// Invariants
//  - The integers and doubles of an element are collected in layout order
//    and handed to its kind's field and real-field walks, which place them;
//    a nested element's values leave the areas once its record exists.
//  - Nothing is read beyond the element holding an item, nor the stream.
//  - Schema mode (0, 2) for the call; the attribute stack is cut back to
//    its depth at entry on every exit.
//  - Layout type 9 keeps each (point, frame) run as a point-record relation
//    followed by the frame's 12 doubles (25 data words); type 26 keeps the id
//    of an attribute record holding the line-type record. The reader follows
//    both.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "db/attrstack.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "db/treehooks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"
#include "kindtables_internal.h"
#include "layoutwalk.h"
#include "records_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kMaxNesting = 40;
constexpr int32_t kMergedAttrs = 200;
constexpr int32_t kRestoreWords = 200;
constexpr int32_t kFrameRun = 15;

// The areas values are collected in, from the work stack.
struct Areas {
    int32_t* ints = nullptr;
    int64_t intCap = 0, intUsed = 0;
    double* dbls = nullptr;
    int64_t dblCap = 0, dblUsed = 0;

    bool putInt(int32_t v)
    {
        if (intUsed >= intCap) return false;
        ints[intUsed++] = v;
        return true;
    }
    bool putDoubles(const double* v, int64_t n)
    {
        if (n > dblCap - dblUsed) return false;
        // A few doubles at a time: a plain loop, where the copy inlined for
        // any length starts slowly.
        for (int64_t i = 0; i < n; ++i) dbls[dblUsed + i] = v[i];
        dblUsed += n;
        return true;
    }
};

// Integer and real counts of a kind's shape, with whether each list runs on.
struct KindShape {
    int32_t status = 0;
    int32_t ints = 0, dbls = 0;
    bool intsVary = false, dblsVary = false;
};

KindShape shapeOfSlot(int32_t slot)
{
    KindShape s;
    const ElementKindTables& t = *a7KindTables();
    const int32_t* fr = t.fieldRange[slot - 1];
    const int32_t* rr = t.realRange[slot - 1];
    const bool hasInts = fr[0] > 0 && fr[1] >= fr[0];
    const bool hasDbls = rr[0] > 0 && rr[1] >= rr[0];
    if (hasInts)
        for (int32_t i = fr[0]; i <= fr[1]; ++i) {
            if (t.fieldKind[i - 1] < 0 || t.fieldKind[i - 1] == 99) {
                s.intsVary = true;
                break;
            }
            ++s.ints;
        }
    if (hasDbls)
        for (int32_t i = rr[0]; i <= rr[1]; ++i) {
            const int32_t type = t.realType[i - 1];
            if (type < 0 || type == 4) {
                s.dblsVary = true;
                break;
            }
            s.dbls += type == 3 ? 12 : 1;
        }
    if (!hasInts && !hasDbls) s.status = 5;
    else if (s.intsVary && s.dblsVary) s.status = 4;
    else if (s.dblsVary) s.status = 3;
    else if (s.intsVary) s.status = 2;
    return s;
}

// What a kind's tables say about its records, worked out once per slot
// while the tables stay the same: the shape, the number of fields before a
// rest field, and the field and real-field walks as far as a fill has
// taken them (each step depends on the tables alone, never on the values).
class SlotPlan {
public:
    KindShape shape;
    int32_t fields = 0;

    void reset(int32_t slot)
    {
        const ElementKindTables& t = *a7KindTables();
        shape = shapeOfSlot(slot);
        fields = 0;
        const int32_t* fr = t.fieldRange[slot - 1];
        if (fr[0] > 0)
            for (int32_t i = fr[0]; i <= fr[1]; ++i) fields += t.fieldKind[i - 1] >= 0 && t.fieldKind[i - 1] != 99 ? 1 : 0;
        fieldSteps_.clear();
        realSteps_.clear();
        fieldWalk_.emplace(t, slot);
        realWalk_.emplace(t, slot);
        fieldsEnd_ = realsEnd_ = false;
    }
    // Step k (from 0) of the field walk, or of the real-field walk; false
    // where the walk ends.
    bool field(size_t k, FieldStep& f) { return step(k, fieldSteps_, fieldWalk_, fieldsEnd_, f); }
    bool real(size_t k, RealStep& r) { return step(k, realSteps_, realWalk_, realsEnd_, r); }

private:
    // The walk taken on from the steps kept as far as step k.
    template <class Step, class Walk>
    [[gnu::always_inline]] static bool step(size_t k, std::vector<Step>& steps, std::optional<Walk>& walk, bool& ended,
                                            Step& out)
    {
        while (k >= steps.size() && !ended) {
            Step next{};
            if (walk->next(next)) steps.push_back(next);
            else ended = true;
        }
        if (k >= steps.size()) return false;
        out = steps[k];
        return true;
    }

    std::vector<FieldStep> fieldSteps_;
    std::vector<RealStep> realSteps_;
    std::optional<FieldWalk> fieldWalk_;
    std::optional<RealFieldWalk> realWalk_;
    bool fieldsEnd_ = false, realsEnd_ = false;
};

// The plan of a slot (1 to kA7Slots) for the live tables.
SlotPlan& planOf(int32_t slot)
{
    static std::vector<SlotPlan> plans(kA7Slots);
    static std::vector<uint64_t> madeFor(kA7Slots, 0);
    const uint64_t now = kindTablesGeneration();
    const auto at = static_cast<size_t>(slot - 1);
    if (madeFor[at] != now) {
        plans[at].reset(slot);
        madeFor[at] = now;
    }
    return plans[at];
}

KindShape kindShape(int32_t code)
{
    const int32_t slot = a7CodeIndex(code);
    if (slot == 0) {
        KindShape s;
        s.status = 1;
        return s;
    }
    return planOf(slot).shape;
}

// Whether value names a record a relation may be made with.
bool linkable(int32_t value) { return value > 0 && m_a4vc(value) != 0; }

// Data words written as one run while their positions follow on. A link
// may lengthen this record or its partner: the run is written first, so
// that every cell is taken in the order a word-by-word fill takes it.
class DataRun {
public:
    explicit DataRun(int32_t rec) : rec_(rec), buf_(buffer()) {}
    ~DataRun() { flush(); }
    DataRun(const DataRun&) = delete;
    DataRun& operator=(const DataRun&) = delete;
    void add(int32_t pos, const int32_t* words, int32_t n)
    {
        follow(pos);
        if (n > 0) std::memcpy(room(static_cast<size_t>(n)), words, static_cast<size_t>(n) * 4);
    }
    void add(int32_t pos, int32_t word) { add(pos, &word, 1); }
    // n doubles, two data words each.
    void addDoubles(int32_t pos, const double* values, int32_t n)
    {
        follow(pos);
        if (n > 0) std::memcpy(room(2 * static_cast<size_t>(n)), values, static_cast<size_t>(n) * 8);
    }
    void flush()
    {
        if (used_ != 0) m_a4pdn(rec_, start_, static_cast<int32_t>(used_), buf_.words.get());
        used_ = 0;
    }

private:
    // One fill runs at a time: its words live in one buffer kept between
    // records, grown without clearing (every word is written before use).
    struct Buffer {
        std::unique_ptr<int32_t[]> words;
        size_t capacity = 0;
    };
    static Buffer& buffer()
    {
        static Buffer b;
        return b;
    }
    // The place for n more words at the end of the run.
    int32_t* room(size_t n)
    {
        if (used_ + n > buf_.capacity) {
            const size_t capacity = std::max(2 * buf_.capacity, std::max<size_t>(used_ + n, 256));
            auto grown = std::make_unique_for_overwrite<int32_t[]>(capacity);
            if (used_ != 0) std::memcpy(grown.get(), buf_.words.get(), used_ * 4);
            buf_.words = std::move(grown);
            buf_.capacity = capacity;
        }
        int32_t* at = buf_.words.get() + used_;
        used_ += n;
        return at;
    }
    // The run written first when pos does not follow on.
    void follow(int32_t pos)
    {
        if (used_ != 0 && pos != start_ + static_cast<int32_t>(used_)) flush();
        if (used_ == 0) start_ = pos;
    }

    int32_t rec_;
    int32_t start_ = 0;
    size_t used_ = 0;
    Buffer& buf_;
};

// Places the values in a record of the kind (steps 3-5 of filling): 0, or 3
// when the kind has more fields than values (nothing written). classWords:
// whether the class words are still to be written.
int32_t fillRecord(int32_t rec, SlotPlan& plan, int32_t code, const int32_t* ints, int32_t ni, const double* dbls,
                   int32_t nd, bool classWords)
{
    // A rest field takes whatever values remain, none included.
    if (plan.fields > ni) return 3;
    if (classWords) writeClassWords(rec, 1, code, 0);
    DataRun run(rec);
    FieldStep f{};
    size_t step = 0;
    for (int32_t v = 0; v < ni && plan.field(step++, f);) {
        const int32_t value = ints[v];
        if (f.kind == 99) {
            run.add(f.position, ints + v, ni - v);
            break;
        }
        ++v;
        if (f.kind == 2 && value == -1) {
            run.add(f.position, 0);
        } else if (value == 0 || f.kind == 0 || !linkable(value)) {
            run.add(f.position, value);
        } else if (f.kind == 1) {
            run.flush();
            m_a4l(rec, f.position, value, f.partner);
        } else if (f.kind == 2) {
            run.flush();
            m_a4lh(value, f.partner, rec, f.position);
        } else if (f.kind == 3) {
            run.flush();
            m_a4lh(rec, f.position, value, f.partner);
        }
    }
    RealStep r{};
    step = 0;
    for (int32_t d = 0; d < nd && plan.real(step++, r);) {
        const int32_t take = r.type == 4 ? nd - d : r.type == 3 ? std::min(12, nd - d) : 1;
        run.addDoubles(r.position, dbls + d, take);
        d += take;
    }
    return 0;
}

int32_t fillRecord(int32_t rec, int32_t code, const int32_t* ints, int32_t ni, const double* dbls, int32_t nd)
{
    return fillRecord(rec, planOf(a7CodeIndex(code)), code, ints, ni, dbls, nd, true);
}

// Checks the counts against the kind's shape (step 1).
int32_t checkShape(const KindShape& s, int32_t ni, int32_t nd)
{
    if (s.status == 1 || s.status == 5) return 1;
    if (s.ints == 0 && !s.intsVary) return 1;
    if (ni < s.ints) return 1;
    if (s.dblsVary ? nd < s.dbls : nd != s.dbls) return 1;
    return 0;
}

int32_t checkShape(int32_t code, int32_t ni, int32_t nd) { return checkShape(kindShape(code), ni, nd); }

// Undoes the relations a record holds as its kind says, deleting partners
// left without a link (unless among keep), and empties its data.
void undoRecord(int32_t rec, const int32_t* keep, int32_t nkeep)
{
    const int32_t code = m_a4gci2(rec);
    const int32_t slot = a7CodeIndex(code);
    auto kept = [&](int32_t id) { return std::find(keep, keep + nkeep, id) != keep + nkeep; };
    std::vector<int32_t> doomed;
    if (slot != 0) {
        const int32_t dataWords = m_a4gdsz(rec);
        FieldWalk walk(*a7KindTables(), slot);
        FieldStep f{};
        while (walk.next(f) && f.kind != 99 && f.position <= dataWords) {
            const int32_t word = f.position >= 1 ? m_a4gd(rec, f.position) : 0;
            if (word <= 0 || m_a4vc(word) == 0) continue;
            if (f.kind == 1) {
                for (const int32_t c : relatedRecords(rec, f.position)) {
                    m_a4d(rec, f.position, c, f.partner);
                    if (!kept(c) && m_a4sfn(c, f.partner) == 0) doomed.push_back(c);
                }
            } else if (f.kind == 3) {
                int32_t ids[64], n = 0, cursor = 0;
                std::vector<int32_t> members;
                do {
                    m_a4sfh(rec, f.position, ids, 64, f.partner, &n, &cursor);
                    members.insert(members.end(), ids, ids + n);
                } while (cursor != 0 && n > 0);
                for (const int32_t m : members) {
                    m_a4dh(rec, f.position, m, f.partner);
                    if (!kept(m) && m_a4sfpn(m, f.partner) == 0) doomed.push_back(m);
                }
            } else if (f.kind == 2) {
                for (const int32_t owner : relatedRecords(rec, f.position, true)) m_a4dh(owner, f.partner, rec, f.position);
            }
        }
    }
    m_a4pdsz(rec, 0);
    if (!doomed.empty()) treeHooks().deleteTree(doomed.data(), static_cast<int32_t>(doomed.size()));
}

// The element store behind a7StreamToRecords.
class Store {
public:
    Store(int32_t mode, const double* s, int64_t n, Areas& areas) : mode_(mode), s_(s), n_(n), a_(areas)
    {
        const ReadSettings& r = readSettings();
        target_ = r.target == -1 ? 0 : r.target;
        workFrame_ = r.workFrame == -1 ? 0 : r.workFrame;
    }

    // Stores the element (with its prelude and restore records) at p inside
    // [p, limit); *id its record.
    int32_t element(int64_t& p, int64_t limit, int32_t depth, bool top, int32_t rewriteId, int32_t* id)
    {
        if (depth >= kMaxNesting) return 6;
        // The attribute prelude.
        std::vector<double> attrs;
        bool pushMode = false;
        while (p < limit) {
            const double* h = s_ + p;
            const int32_t code = headerCode16(h);
            if (code == EC::AttrPush) {
                const int64_t span = bracketSpan(h, limit - p);
                if (span < 1 || span > limit - p) return 7;
                attrs.insert(attrs.end(), h + std::min<int64_t>(span, 2), h + span);
                pushMode = true;
                p += span;
            } else if (isAttributeCode(code)) {
                int64_t q = p;
                if (!stepElement(s_, limit, q)) return 7;
                attrs.insert(attrs.end(), h, s_ + q);
                p = q;
            } else {
                break;
            }
        }
        int32_t attrId = 0;
        if (!attrs.empty() && a7StoreAttrRecord(&attrId, attrs.data(), static_cast<int32_t>(attrs.size())) != 0)
            return 2;
        bool pushed = false;
        if (!attrs.empty() && !pushMode) {
            if (a7AttrPush(reinterpret_cast<const int32_t*>(attrs.data()), static_cast<int32_t>(2 * attrs.size())) != 0)
                return 2;
            pushed = true;
        }
        if (p >= limit) return 7;
        const double* h = s_ + p;
        const int32_t code = headerCode16(h);
        if (code <= 0) return 7;
        if (!elementFits(s_, limit, p)) return 7;
        const int64_t end = p + elementWords(h);
        if (const int32_t r = items(code, p, end, depth, attrId)) return r;
        // The record.
        const int32_t ni = static_cast<int32_t>(a_.intUsed - intStart_), nd = static_cast<int32_t>(a_.dblUsed - dblStart_);
        int32_t r;
        if (top && mode_ == 3) {
            r = a7RewriteKindRecord(rewriteId, code, a_.ints + intStart_, ni, a_.dbls + dblStart_, nd);
            *id = rewriteId;
        } else {
            r = a7NewKindRecord(id, code, a_.ints + intStart_, ni, a_.dbls + dblStart_, nd);
        }
        if (r != 0) return r == 3 ? 3 : 1;
        p = end;
        // What follows the element: the restore records of its attributes.
        if (pushed) {
            int32_t restore[kRestoreWords];
            int32_t words = 0;
            if (a7AttrPop(restore, kRestoreWords, &words) != 0) return 2;
            std::vector<bool> matched(static_cast<size_t>(words), false);
            while (p < limit && isAttributeCode(headerCode16(s_ + p))) {
                const int32_t rc = headerCode16(s_ + p);
                bool found = false;
                for (int32_t i = 0; i + 1 < words; i += 2 * restore[i + 1] + 2) {
                    if (restore[i] == rc && !matched[static_cast<size_t>(i)]) {
                        matched[static_cast<size_t>(i)] = found = true;
                        break;
                    }
                }
                int64_t q = p;
                if (!found || !stepElement(s_, limit, q)) break;
                p = q;
            }
        } else if (pushMode && p < limit && headerCode16(s_ + p) == EC::AttrPull) {
            const int64_t span = bracketSpan(s_ + p, limit - p);
            if (span >= 1 && span <= limit - p) p += span;
        }
        return 0;
    }

private:
    // Collects the element's values item by item; nested elements are
    // stored on the way.
    int32_t items(int32_t code, int64_t p, int64_t end, int32_t depth, int32_t attrId)
    {
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return 5;
        const ElementKindTables& t = *a7KindTables();
        const int32_t dim = dimOf(code);
        int64_t q = p + 1 + (k.headForm != 1 ? 1 : 0);
        if (q > end) return 7;
        int64_t lastRepeatAt = -1;
        auto doubles = [&](int64_t n) -> int32_t {
            if (n > end - q) return 7;
            if (!a_.putDoubles(s_ + q, n)) return 6;
            q += n;
            return 0;
        };
        auto pointRecord = [&](int32_t pointCode, int64_t values, int32_t* id) -> int32_t {
            if (values > end - q) return 7;
            const int32_t ints[2] = {target_, 0};
            if (a7NewKindRecord(id, pointCode, ints, 2, s_ + q, static_cast<int32_t>(values)) != 0) return 1;
            q += values;
            return 0;
        };
        for (int32_t i = k.first; i <= k.last;) {
            const int32_t type = t.layoutType[i - 1];
            const bool takesNoWords = type == 1 || type == 2 || type == 12 || type == 13;
            if (q >= end && !takesNoWords) break;
            int32_t r = 0;
            switch (type) {
            case 1: r = a_.putInt(target_) ? 0 : 6; ++i; break;
            case 2: r = a_.putInt(attrId) ? 0 : 6; ++i; break;
            case 12: r = a_.putInt(workFrame_) ? 0 : 6; ++i; break;
            case 13: r = a_.putInt(0) ? 0 : 6; ++i; break;
            case 3: {
                // The nested element keeps the areas from here on for itself.
                const int64_t savedInt = intStart_, savedDbl = dblStart_;
                intStart_ = a_.intUsed;
                dblStart_ = a_.dblUsed;
                int32_t id = 0;
                r = element(q, end, depth + 1, false, 0, &id);
                a_.intUsed = intStart_;
                a_.dblUsed = dblStart_;
                intStart_ = savedInt;
                dblStart_ = savedDbl;
                if (r == 0) r = a_.putInt(id) ? 0 : 6;
                ++i;
                break;
            }
            case 4: case 5: case 14: r = doubles(dim); ++i; break;
            case 7: case 18: r = doubles(1); ++i; break;
            case 15: r = doubles(end - q); ++i; break;
            case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: {
                const double* w = s_ + q;
                ++q;
                ++i;
                if (!a_.putInt(lowInt(w))) return 6;
                const int32_t next = i <= k.last ? t.layoutType[i - 1] : 0;
                if (halfWordType(next) || next == -1 || next == 25) {
                    if (!a_.putInt(highInt(w))) return 6;
                    if (halfWordType(next)) ++i;
                }
                if (next == 25) {
                    ++i;
                    if (q >= end) break;  // a palette colour: the element ends here
                    if (!a_.putInt(lowInt(s_ + q)) || !a_.putInt(highInt(s_ + q))) return 6;
                    ++q;
                }
                break;
            }
            case 8: case 10: {
                int32_t id = 0;
                const int32_t pointKind = type == 8 ? EC::Point : EC::PointVec;
                r = pointRecord(dim == 2 ? pointKind + EC::Plane2D : pointKind, type == 8 ? dim : 2 * dim, &id);
                if (r == 0) r = a_.putInt(id) ? 0 : 6;
                ++i;
                break;
            }
            case 9:
                if ((end - q) % kFrameRun != 0) return 7;
                while (r == 0 && q < end) {
                    int32_t id = 0;
                    r = pointRecord(EC::Point, 3, &id);
                    if (r == 0) r = a_.putInt(id) ? 0 : 6;
                    if (r == 0) r = doubles(12);
                }
                i = k.last + 1;
                break;
            case 16: case 24:
                for (; q < end; ++q)
                    if (!a_.putInt(lowInt(s_ + q)) || !a_.putInt(highInt(s_ + q))) return 6;
                i = k.last + 1;
                break;
            case 26: {
                if (!elementFits(s_, end, q) || headerCode16(s_ + q) != EC::LineType) return 7;
                int32_t id = 0;
                const int64_t w = elementWords(s_ + q);
                if (a7StoreAttrRecord(&id, s_ + q, static_cast<int32_t>(w)) != 0) return 1;
                q += w;
                r = a_.putInt(id) ? 0 : 6;
                ++i;
                break;
            }
            default:
                if (type < 0) {
                    if (i + type < k.first) return 4;
                    if (!takeRepeat(i, k.first, type, q, lastRepeatAt)) return 4;
                    break;
                }
                return 3;
            }
            if (r != 0) return r;
        }
        return 0;
    }

    int32_t mode_;
    const double* s_;
    int64_t n_;
    Areas& a_;
    int32_t target_ = 0, workFrame_ = 0;
    int64_t intStart_ = 0, dblStart_ = 0;
};

// The figure's first attribute-record slot (the position of its kind's first
// type-2 item), 0 when it has none.
int32_t attributeSlot(int32_t code) { return firstItemPosition(code, {2}); }

// Attaches the reading settings' attribute record for new figures.
int32_t attachNewFigureAttributes(int32_t figure, int32_t attrRecord)
{
    if (!isFigureRecord(attrRecord)) return 0;
    const int32_t pos = attributeSlot(m_a4gci2(figure));
    if (pos == 0) return 0;
    const int32_t own = m_a4sf1(figure, pos);
    if (own == 0) {
        m_a4l(figure, pos, attrRecord, 0);
        return 0;
    }
    const std::vector<int32_t> shared = recordData(attrRecord), mine = recordData(own);
    std::vector<int32_t> merged = shared;
    auto codes = [](const std::vector<int32_t>& w) {
        std::vector<int32_t> c;
        for (size_t i = 0; i + 1 < w.size() && w[i + 1] >= 0; i += 2 * static_cast<size_t>(w[i + 1]) + 2) c.push_back(w[i]);
        return c;
    };
    const std::vector<int32_t> sharedCodes = codes(shared);
    for (size_t i = 0; i + 1 < mine.size() && mine[i + 1] >= 0;) {
        const size_t len = 2 * static_cast<size_t>(mine[i + 1]) + 2;
        if (i + len > mine.size()) break;
        if (std::find(sharedCodes.begin(), sharedCodes.end(), mine[i]) == sharedCodes.end())
            merged.insert(merged.end(), mine.begin() + static_cast<long>(i), mine.begin() + static_cast<long>(i + len));
        i += len;
    }
    if (merged.size() > static_cast<size_t>(kMergedAttrs)) return 6;
    m_a4pdsz(own, 0);
    if (!merged.empty()) m_a4pdn(own, 1, static_cast<int32_t>(merged.size()), merged.data());
    return 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7StreamToRecords(int32_t mode, int32_t* figure, const double* stream, int32_t n)
{
    if (mode == 3 && (figure == nullptr || *figure < 1)) return kv::fail(1);
    if (n < 1) return kv::fail(7);
    const ReadSettings& settings = readSettings();
    if (settings.target > 1 && !isSystemFigure(settings.target)) return kv::fail(1);
    FigureSchemaMode schema;
    const int32_t depth = a7AttrDepth();
    kv::WorkLevel level("a7strec");
    Areas areas;
    areas.intCap = std::max<int64_t>(2 * int64_t{n}, 20000);
    areas.dblCap = std::max<int64_t>(n, 300000);
    if (m_adgwbl(static_cast<int32_t>(areas.intCap), &areas.ints) != 0 ||
        m_adgwbd(static_cast<int32_t>(areas.dblCap), &areas.dbls) != 0)
        m_azxxx();
    Store store(mode, stream, n, areas);
    int64_t p = 0;
    int32_t id = 0;
    int32_t r = store.element(p, n, 0, true, mode == 3 ? *figure : 0, &id);
    if (r == 0 && mode != 3) r = attachNewFigureAttributes(id, settings.attributeRecord);
    if (a7AttrDepth() != depth) a7AttrTruncate(depth);
    if (r != 0) return kv::fail(r);
    *figure = id;
    return 0;
}

int32_t a7StoreStructured(int32_t* figure, const double* stream, int32_t n)
{
    return a7StreamToRecords(1, figure, stream, n);
}

int32_t a7RewriteStructured(const int32_t* figure, const double* stream, int32_t n)
{
    if (figure == nullptr) return kv::fail(1);
    int32_t id = *figure;
    return a7StreamToRecords(3, &id, stream, n);
}

int32_t a7KindRecordShape(int32_t code, int32_t* integerCount, int32_t* doubleCount)
{
    const KindShape s = kindShape(code);
    *integerCount = s.ints;
    *doubleCount = s.dbls;
    return s.status != 0 ? kv::fail(s.status) : 0;
}

int32_t a7NewKindRecord(int32_t* id, int32_t code, const int32_t* integers, int32_t integerCount, const double* doubles,
                        int32_t doubleCount)
{
    const int32_t slot = a7CodeIndex(code);
    if (slot == 0) return kv::fail(1);
    SlotPlan& plan = planOf(slot);
    if (const int32_t r = checkShape(plan.shape, integerCount, doubleCount)) return kv::fail(r);
    FigureSchemaMode schema;
    int32_t rec = 0;
    // A record that will be filled is made with its class words at once.
    const bool fills = plan.fields <= integerCount;
    const int32_t classWords[3] = {1, code, 0};
    if ((fills ? m_a4cinfw(10, kClassWord, 3, classWords, &rec) : m_a4cd(&rec)) != 0) return kv::fail(2);
    if (fillRecord(rec, plan, code, integers, integerCount, doubles, doubleCount, !fills) != 0) {
        m_a4finf(rec);
        return kv::fail(3);
    }
    *id = rec;
    return 0;
}

int32_t a7RewriteKindRecord(int32_t id, int32_t code, const int32_t* integers, int32_t integerCount,
                            const double* doubles, int32_t doubleCount)
{
    if (id < 1 || !isFigureRecord(id)) return kv::fail(2);
    FigureSchemaMode schema;
    undoRecord(id, integers, std::max(0, integerCount));
    if (const int32_t r = checkShape(code, integerCount, doubleCount)) return kv::fail(r);
    if (fillRecord(id, code, integers, integerCount, doubles, doubleCount) != 0) {
        m_a4finf(id);
        return kv::fail(3);
    }
    return 0;
}

int32_t a7StoreAttrRecord(int32_t* id, const double* records, int32_t n)
{
    if (n <= 0 || !isAttributeCode(headerCode16(records))) return kv::fail(1);
    FigureSchemaMode schema;
    int32_t rec = 0;
    if (m_a4cd(&rec) != 0) return kv::fail(1);
    m_a4pci1(rec, 1);
    m_a4pci2(rec, headerCode16(records));
    m_a4pci3(rec, 0);
    std::vector<int32_t> raw(static_cast<size_t>(2 * n));
    std::memcpy(raw.data(), records, static_cast<size_t>(n) * 8);
    if (m_a4pdn(rec, 1, 2 * n, raw.data()) != 0) {
        m_a4finf(rec);
        return kv::fail(1);
    }
    *id = rec;
    return 0;
}

KV_END_C
