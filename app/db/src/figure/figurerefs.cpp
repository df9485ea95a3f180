// References held inside stored figures: listing, wrapping, moving anchors
// and translating ids after a copy or an import.
//
// Invariants
//  - Stored streams are outside data: every element is checked against the
//    element holding it before it is read, lists against their element, and
//    the walks keep at most 20 open elements.
//  - Nothing is written back unless the whole operation succeeded.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/figurerefs.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "db/treehooks.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "layoutwalk.h"
#include "records_internal.h"

namespace kv::db {
namespace {

// Depth counts from 0 for an element of the outermost region, and entering one at depth 20 is
// refused. Walks started for screen unions are handed depth + 1, so they count towards the same
// bound.
constexpr int32_t kMaxOpen = 20;
// Room, in doubles, for one figure read by refStream; a figure whose stream the record reader
// cannot fit makes that read fail.
constexpr int32_t kReadWords = 300000;

// True for a kind in either of its forms, so callers test the 2D and 3D code in one step.
bool is(int32_t code, int32_t kind) { return code == kind || code == to2DCode(kind); }

// The stream starts at int32 position 5 of the record, after four other values, and each double
// takes two int32: 3 words fill positions 5 to 10. The record's size is not set here, so a caller
// that shortens a stream has to do that itself.
void writeStream(int32_t id, const std::vector<double>& s)
{
    if (s.empty()) return;
    std::vector<int32_t> raw(2 * s.size());
    std::memcpy(raw.data(), s.data(), s.size() * 8);
    m_a4pdn(id, 5, static_cast<int32_t>(raw.size()), raw.data());
    m_a4aclr();
}

// A figure of code 103 stands for the record in its relation 5: the record
// meant, 0 when it has none (the figure itself otherwise).
int32_t resolved(int32_t figure)
{
    if (kindOf(m_a4gci2(figure)) != EC::MemberLink) return figure;
    const int32_t r = m_a4sf1(figure, 5);
    // A relation that leads to something other than a figure record counts as none. Callers take 0
    // as "nothing to do" and not as an error.
    return isFigureRecord(r) ? r : 0;
}

// int32 half i (0-based) of a word region.
int32_t halfAt(const double* w, int64_t i) { return i % 2 == 0 ? lowInt(w + i / 2) : highInt(w + i / 2); }
// Counterpart of halfAt: half 3 is the high half of word 1. The other half of the word is kept.
void setHalfAt(double* w, int64_t i, int32_t v)
{
    if (i % 2 == 0) setLowInt(w + i / 2, v);
    else setHighInt(w + i / 2, v);
}

// The list of a figure reference e (count + 1 words); false when it is not
// one of that shape or its list does not fit.
bool refList(const double* e, int64_t* listWord)
{
    // The shape accepted is the header, any number of push brackets, exactly one element, as many
    // pull brackets as there were pushes, then the list: a count in the first half and the ids in
    // the halves after it.
    const int32_t code = headerCode16(e);
    if (!is(code, EC::FigureRef) || headerCount(e) < 1) return false;
    const int64_t end = int64_t{headerCount(e)} + 1;
    int64_t p = 1;
    int32_t pushes = 0;
    auto skipBracket = [&]() {
        // A span below 1 would keep p from advancing and one beyond the end would read outside the
        // element, so both refuse the reference.
        const int64_t span = bracketSpan(e + p, end - p);
        if (span < 1 || span > end - p) return false;
        p += span;
        return true;
    };
    while (p < end && headerCode16(e + p) == EC::AttrPush) {
        if (!skipBracket()) return false;
        ++pushes;
    }
    if (p >= end) return false;
    const int32_t shape = headerCode16(e + p);
    // What the pushes enclose has to be a real element; a pull or an attribute record in its place
    // means this is not a reference of the expected shape.
    if (shape == EC::AttrPull || isAttributeCode(shape)) return false;
    if (!stepElement(e, end, p)) return false;
    for (int32_t i = 0; i < pushes; ++i) {
        if (p >= end || headerCode16(e + p) != EC::AttrPull || !skipBracket()) return false;
    }
    if (p >= end) return false;
    const int32_t n = lowInt(e + p);
    // Count and ids together take n + 1 halves, rounded up to whole words: n = 3 needs 2 words, n
    // = 4 needs 3. The sum is done in 64 bits so that a huge stored count cannot overflow.
    if (n < 0 || (int64_t{n} + 2) / 2 > end - p) return false;
    *listWord = p;
    return true;
}

// A memo box (text or bitmap) of the shape whose last word names the
// attribute record and the packed item it shows.
bool memoBoxReference(const double* e, int32_t code)
{
    // For a text box the high half of word 3 is taken off the count before the limit applies: a 2D
    // text of count 30 with 22 there leaves 8, within 10, and qualifies. A bitmap box is judged by
    // its count alone. The count of at least 4 also makes sure word 3 belongs to the element.
    const int32_t count = headerCount(e);
    const bool flat = is2DCode(code);
    return is(code, EC::MemoText) ? count >= 4 && count - int64_t{highInt(e + 3)} <= (flat ? 10 : 16)
                                  : count >= 1 && count <= (flat ? 8 : 14);
}

// ---- the layout-driven reference walk ----

enum class Step { Whole, Bracket, Enter, Stop };

// Walks the elements of [from, to); the visitor decides for each element
// whether it is passed whole, as a bracket, entered through its layout, or
// ends the walk.
template <class Visitor>
class RefWalk {
public:
    // The caller chooses the codes for a broken layout and for too deep a nesting, because listing
    // tells the two apart (1 and 2) while translating returns 1 for both.
    RefWalk(const double* s, Visitor& v, int32_t layoutFault, int32_t tooDeep)
        : s_(s), v_(v), fault_(layoutFault), tooDeep_(tooDeep), t_(*a7KindTables())
    {
    }

    // 0, a failure, or kStopped when the visitor ended the walk.
    int32_t region(int64_t from, int64_t to, int32_t depth)
    {
        // There is no step in the loop header because element() moves p itself. A failure and
        // kStopped both end the loop at once.
        for (int64_t p = from; p < to;)
            if (const int32_t r = element(p, to, depth)) return r;
        return 0;
    }

    // Negative, so that it cannot be mistaken for a failure code; streamRefs treats only positive
    // results as errors.
    static constexpr int32_t kStopped = -1;

private:
    // Handles the one element at p and leaves p behind it. The visitor chooses the step; only
    // Enter goes on to the kind's layout, calling this method again for the elements nested there.
    int32_t element(int64_t& p, int64_t limit, int32_t depth)
    {
        // Has to come before the header is used, since the element's length is taken from the
        // stored data.
        if (!elementFits(s_, limit, p)) return fault_;
        const double* h = s_ + p;
        const int64_t end = p + elementWords(h);
        Step step = Step::Whole;
        // A result other than 0 goes straight up, including kStopped from an inner walk that the
        // visitor ran itself.
        if (const int32_t r = v_.element(p, end, headerCode16(h), depth, step)) return r;
        switch (step) {
        case Step::Stop: return kStopped;
        case Step::Whole: p = end; return 0;
        case Step::Bracket: {
            // A bracket can reach beyond its first element, so it is checked against the enclosing
            // limit and not against end.
            const int64_t span = bracketSpan(h, limit - p);
            if (span < 1 || span > limit - p) return fault_;
            p += span;
            return 0;
        }
        case Step::Enter: break;
        }
        if (depth >= kMaxOpen) return tooDeep_;
        const int32_t code = headerCode16(h);
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return fault_;
        const int32_t dim = dimOf(code);
        // Data starts after the header, and one word later still for each head form other than 1.
        int64_t q = p + 1 + (k.headForm != 1 ? 1 : 0);
        int64_t lastRepeatAt = -1;
        // i is a 1-based index into the layout table, hence layoutType[i - 1] for the current item
        // and layoutType[i] for the next. The walk also ends when the element's words run out
        // before its layout does.
        for (int32_t i = k.first; i <= k.last && q < end;) {
            const int32_t type = t_.layoutType[i - 1];
            int64_t take = 0;
            switch (type) {
            case 1: case 2: case 12: case 13: break;
            case 3: case 15:
                // Type 3 is one nested element, so the layout moves on. Type 15 keeps i where it
                // is and therefore takes nested elements until the data ends.
                if (type == 3) ++i;
                if (const int32_t r = element(q, end, depth + 1)) return r;
                continue;
            case 4: case 5: case 8: case 14: take = dim; break;
            case 7: case 18: take = 1; break;
            case 9: take = 12; break;
            case 10: take = 2 * dim; break;
            // Half-word items share words: two in a row use one word together and both are
            // consumed here. One followed by type 25 takes 2 words for the pair, and one on its
            // own takes a full word.
            case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25: {
                take = 1;
                const int32_t next = i < k.last ? t_.layoutType[i] : 0;
                if (type != 25 && halfWordType(next)) ++i;
                else if (type != 25 && next == 25) {
                    ++i;
                    take = 2;
                }
                break;
            }
            case 16: case 24: take = end - q; break;
            case 26:
                // A type 26 item is an element that is passed over without being shown to the
                // visitor, but its length still has to be checked before it is used.
                if (!elementFits(s_, end, q)) return fault_;
                take = elementWords(s_ + q);
                break;
            default:
                if (type < 0) {
                    // Negative types are repeats. The next layout index is left to takeRepeat, so
                    // the common advance below must not run as well.
                    if (!takeRepeat(i, k.first, type, q, lastRepeatAt)) return fault_;
                    continue;
                }
                return fault_;
            }
            ++i;
            // A fixed-size item cut short by the end of the element is clamped, so q stops at end
            // and the loop finishes there.
            q += std::min(take, end - q);
        }
        // Words the layout did not account for are passed over; the parent goes on after the
        // element as its header gives it.
        p = end;
        return 0;
    }

    const double* s_;
    Visitor& v_;
    int32_t fault_, tooDeep_;
    const ElementKindTables& t_;
};

// ---- listing references ----

class RefLister {
public:
    // resume is the word position at which an earlier call ran out of room, 0 for a fresh start.
    // The output array stays the caller's.
    RefLister(const double* s, int32_t mode, int64_t resume, int32_t* ints, int32_t capacity)
        : s_(s), mode_(mode), r_(resume), ints_(ints), cap_(capacity)
    {
    }

    int32_t element(int64_t p, int64_t end, int32_t code, int32_t depth, Step& step)
    {
        const double* e = s_ + p;
        step = Step::Whole;
        // Elements that end at or before the resume position were dealt with by an earlier call.
        // The one containing it is looked at again, since its list may be only partly given out.
        if (end <= r_ || isAttributeCode(code)) return 0;
        if (isBracketCode(code)) return (step = Step::Bracket), 0;
        if (mode_ == kMemoBoxes) return memoBoxes(p, end, code, depth, step);
        if (mode_ == 1 && is(code, EC::BoxedText)) {
            if (headerCount(e) < 1) return 0;
            // The marker word follows a run whose length is in the high half of word 1: for a 2D
            // text at word 0 with 6 there, it is word 6 + 2 + 8 = 16. Only a negative high half in
            // it announces id pairs, which then fill the rest of the element.
            const int64_t marker = p + highInt(e + 1) + 2 + (is2DCode(code) ? 8 : 14);
            if (marker <= p || marker >= end || highInt(s_ + marker) >= 0) return 0;
            // When resuming inside this list, the pairs before r_ are left out. A pair is not
            // split between calls, so mode 1 needs a capacity of at least 2 to get anywhere.
            for (int64_t w = std::max(marker + 1, r_); w < end; ++w) {
                if (count_ + 2 > cap_) return stop(w, step);
                ints_[count_++] = lowInt(s_ + w);
                ints_[count_++] = highInt(s_ + w);
            }
        } else if (mode_ == 2 && is(code, EC::DistanceText)) {
            const int32_t v = headerCount(e) >= 1 ? lowInt(e + 1) : 0;
            if (v == 0) return 0;
            // p + 1 still lies inside this element, so the next call comes back to it. It is also
            // non-zero when the element stands at word 0, which matters because a resume of 0
            // tells the caller that the listing is complete.
            if (count_ + 1 > cap_) return stop(p + 1, step);
            ints_[count_++] = v;
        } else if (mode_ == 3 && is(code, EC::FigureRef)) {
            int64_t list = 0;
            if (!refList(e, &list)) return 3;
            const double* l = e + list;
            const int32_t n = lowInt(l);
            // A reference's list is given whole or not at all, so the capacity must be at least
            // the length of the longest list for the walk to get past it.
            if (count_ + int64_t{n} > cap_) return stop(p + list, step);
            for (int32_t j = 0; j < n; ++j) ints_[count_++] = halfAt(l, j + 1);
        } else {
            // Kinds the current mode does not list may still hold such elements, so their layout
            // is searched. Matched kinds are passed whole and nothing inside them is listed.
            step = Step::Enter;
        }
        return 0;
    }

    int32_t count() const { return count_; }
    int64_t resume() const { return resume_; }

    // Not a mode of a7arzg: the boxes of memo unions (a7MemoBoxRefs).
    static constexpr int32_t kMemoBoxes = 4;

private:
    // A memo's boxes stand in its union's payload, a stream of its own;
    // nothing else holds them.
    int32_t memoBoxes(int64_t p, int64_t end, int32_t code, int32_t depth, Step& step)
    {
        const double* e = s_ + p;
        if (is(code, EC::ScreenUnion)) {
            if (depth >= kMaxOpen) return 2;
            // The inner walk uses this same lister, so ids, count and resume position carry on
            // across the union. If it runs out of room, its kStopped travels out through the outer
            // walk.
            RefWalk<RefLister> inner(s_, *this, 1, 2);
            return inner.region(p + 1, end, depth + 1);
        }
        // Depth 0 means the box is not inside a union, so it is passed over. Boxes met in the
        // inner walk have a depth of at least 1, which also keeps the resume position p above 0.
        const bool box = depth > 0 && (is(code, EC::MemoText) || is(code, EC::MemoBitmap));
        if (!box || !memoBoxReference(e, code)) return 0;
        if (count_ + 2 > cap_) return stop(p, step);
        const double* last = e + headerCount(e);
        ints_[count_++] = lowInt(last);
        ints_[count_++] = highInt(last);
        return 0;
    }

    int32_t stop(int64_t at, Step& step)
    {
        // Returns 0 because running out of room is no failure; the walk turns the Stop step into
        // kStopped.
        resume_ = at;
        step = Step::Stop;
        return 0;
    }

    const double* s_;
    int32_t mode_;
    int64_t r_;
    int32_t* ints_;
    int32_t cap_;
    int32_t count_ = 0;
    int64_t resume_ = 0;
};

// ---- translating ids ----

class Translator {
public:
    // Works in place on the caller's words. Mode 0 takes new ids from the tree hooks, mode 1 from
    // the import map; with other modes no id changes.
    Translator(double* s, int32_t mode) : s_(s), mode_(mode) {}

    bool changed() const { return changed_; }

    int32_t element(int64_t p, int64_t end, int32_t code, int32_t depth, Step& step)
    {
        double* e = s_ + p;
        const int32_t count = headerCount(e);
        step = Step::Whole;
        if (is(code, EC::ScreenUnion)) {
            // Its payload is a stream of its own; a union without ids to
            // translate does not end the walk.
            if (depth >= kMaxOpen) return 1;
            // Nested walk with this same translator, so a change inside the union sets the shared
            // changed flag.
            RefWalk<Translator> inner(s_, *this, 1, 1);
            return inner.region(p + 1, end, depth + 1);
        }
        if (is(code, EC::MemoText) || is(code, EC::MemoBitmap)) {
            if (!memoBoxReference(e, code)) return 0;
            if (mode_ == 1) changed_ = true;
            else translateLow(e + count);
            return 0;
        }
        if (is(code, EC::BoxedText)) {
            if (count < 1) return 0;
            // Same marker rule as in RefLister: without a negative high half at that word the text
            // carries no pairs and stays untouched.
            const int64_t marker = p + highInt(e + 1) + 2 + (is2DCode(code) ? 8 : 14);
            if (marker <= p || marker >= end || highInt(s_ + marker) >= 0) return 0;
            for (int64_t w = marker + 1; w < end; ++w) translatePair(s_ + w);
            return 0;
        }
        if (is(code, EC::DistanceText)) {
            if (count >= 1 && lowInt(e + 1) != 0) translateLow(e + 1);
            return 0;
        }
        if (is(code, EC::FigureRef)) {
            int64_t list = 0;
            // A reference of another shape is left alone and the walk goes on, whereas listing
            // fails with 3 on it.
            if (!refList(e, &list)) return 0;
            double* l = e + list;
            for (int32_t j = 0; j < lowInt(l); ++j) translateHalf(l, j + 1);
            return 0;
        }
        // In mode 0 a bracket is passed only by its own element length, so the elements after it
        // are still visited and textures among them get translated. The other modes skip the full
        // bracket span and look at nothing within it.
        if (mode_ == 0) {
            if (code == EC::Texture && count >= 1) translateLow(e + 1);
            if (isBracketCode(code) || isAttributeCode(code)) return 0;
        } else {
            if (isBracketCode(code)) return (step = Step::Bracket), 0;
            if (isAttributeCode(code)) return 0;
        }
        step = Step::Enter;
        return 0;
    }

    // The translation of an id, 0 when it stays.
    int32_t id(int32_t v) const
    {
        switch (mode_) {
        case 0: return treeHooks().markedOwner(v);
        case 1: return serviceImportMapId(v);
        default: return 0;
        }
    }

    void translateHalf(double* w, int64_t half)
    {
        const int32_t v = halfAt(w, half);
        // 0 stands for no reference and is not looked up.
        if (v == 0) return;
        if (const int32_t t = id(v)) {
            setHalfAt(w, half, t);
            changed_ = true;
        }
    }
    void translateLow(double* w) { translateHalf(w, 0); }
    void translatePair(double* w)
    {
        // The low half is an id and the high half a packed item. Packed items are looked up only
        // in mode 1, so mode 0 leaves them as they are.
        translateLow(w);
        if (mode_ == 1)
            if (const int32_t t = serviceImportMapPacked(highInt(w))) {
                setHighInt(w, t);
                changed_ = true;
            }
    }

private:
    double* s_;
    int32_t mode_;
    bool changed_ = false;
};

// The data word of a structured kind's first rest item (16 or 24), 0 when
// it has none.
int32_t restWord(int32_t code) { return firstItemPosition(code, {16, 24}); }

int32_t streamRefs(int32_t mode, const double* stream, int32_t words, int32_t* ints, int32_t capacity, int32_t* count,
                   int32_t* resume)
{
    // resume is both input and output, so it has to be read before it is cleared. On a failure
    // both outputs stay 0, even if some ids were already stored in ints.
    const int64_t r = *resume;
    *count = 0;
    *resume = 0;
    if (words < 1 || capacity < 1) return 0;
    // A negative resume position starts from the beginning.
    RefLister lister(stream, mode, std::max<int64_t>(0, r), ints, capacity);
    RefWalk<RefLister> walk(stream, lister, 1, 2);
    const int32_t st = walk.region(0, words, 0);
    if (st > 0) return kv::fail(st);
    *count = lister.count();
    *resume = st == RefWalk<RefLister>::kStopped ? static_cast<int32_t>(lister.resume()) : 0;
    return 0;
}

// The stream a figure's references are read from (empty when it stands for
// nothing); false when the figure is no figure record or cannot be read.
bool refStream(int32_t figure, std::vector<double>& stream)
{
    stream.clear();
    if (figure < 1 || !isFigureRecord(figure)) return false;
    FigureSchemaMode schema;
    const int32_t rec = resolved(figure);
    // Succeeds with an empty stream. a7arzg turns that into failure 10, while a7MemoBoxRefs
    // reports no references and returns 0.
    if (rec == 0) return true;
    if (kindOf(m_a4gci2(rec)) == EC::Composite) {
        stream = compositeStream(rec);
        return true;
    }
    stream.resize(kReadWords);
    ReadSettingsScope scope;
    a7SetReadFrame(0, readSettings().attributeRecord);
    a7SetAttrMode(1);
    int32_t length = 0;
    const int32_t saved = azerr;
    if (a7ReadRecords(rec, stream.data(), kReadWords, &length) != 0) {
        // The reader's error is undone here because the calling entry points report their own
        // failure, 10, for this case.
        azerr = saved;
        stream.clear();
        return false;
    }
    stream.resize(static_cast<size_t>(length));
    return true;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7RefListStart(const double* element, const double** list)
{
    // The checks are bounded by the count in the element's header, so the caller must have that
    // many words in memory. The list returned points into the element and is not a copy; on
    // failure it is not set.
    int64_t at = 0;
    if (!refList(element, &at)) return kv::fail(1);
    *list = element + at;
    return 0;
}

int32_t a7RefListOfElement(const double* element, const double** list) { return a7RefListStart(element, list); }

int32_t a7StreamRefs(int32_t mode, const double* stream, int32_t words, int32_t* ints, int32_t capacity,
                     int32_t* count, int32_t* resume)
{
    // A wrong mode is an error only when there is something to read and room for results;
    // otherwise streamRefs returns 0 with nothing listed. Mode 4 is refused here and is reached
    // only through a7MemoBoxRefs.
    if (words >= 1 && capacity >= 1 && (mode < 1 || mode > 3)) {
        *count = 0;
        *resume = 0;
        return kv::fail(2);
    }
    return streamRefs(mode, stream, words, ints, capacity, count, resume);
}

// Call with resume 0 first, then again with the value returned until it is 0. The figure is read
// anew in each call, so a position holds only while the figure stays unchanged in between.
int32_t a7arzg(int32_t mode, int32_t figure, int32_t* ints, int32_t capacity, int32_t* count, int32_t* resume)
{
    kv::WorkLevel level("a7arzg");
    std::vector<double> stream;
    if (capacity < 1 || !refStream(figure, stream) || stream.empty()) {
        *count = 0;
        *resume = 0;
        return kv::fail(10);
    }
    return a7StreamRefs(mode, stream.data(), static_cast<int32_t>(stream.size()), ints, capacity, count, resume);
}

int32_t a7MemoBoxRefs(int32_t figure, int32_t* ints, int32_t capacity, int32_t* count, int32_t* resume)
{
    kv::WorkLevel level("a7MemoBoxRefs");
    std::vector<double> stream;
    // Unlike in a7arzg, an empty stream is accepted here and gives a count of 0.
    if (capacity < 1 || !refStream(figure, stream)) {
        *count = 0;
        *resume = 0;
        return kv::fail(10);
    }
    return streamRefs(RefLister::kMemoBoxes, stream.data(), static_cast<int32_t>(stream.size()), ints, capacity, count,
                      resume);
}

// With insert non-zero the figure's single element is wrapped into a reference holding the n ids;
// with 0 the reference is replaced by the element inside it and its list is dropped. Pushes, pulls
// and attribute records around the element are copied unchanged, and all checks come before the
// write.
int32_t a7ceschg(int32_t figure, int32_t insert, const int32_t* ints, int32_t n)
{
    kv::WorkLevel level("a7ceschg");
    if (figure < 1 || !isFigureRecord(figure) || n < 0) return kv::fail(1);
    FigureSchemaMode schema;
    const int32_t rec = resolved(figure);
    if (rec == 0) return 0;
    if (kindOf(m_a4gci2(rec)) != EC::Composite) return kv::fail(1);
    const std::vector<double> s = compositeStream(rec);
    const int64_t words = static_cast<int64_t>(s.size());
    // The element: the first that is not a push or an attribute record.
    int64_t p = 0;
    while (p < words) {
        const int32_t code = headerCode16(&s[static_cast<size_t>(p)]);
        // A pull before any element leaves nothing to wrap or unwrap.
        if (code == EC::AttrPull) return kv::fail(1);
        if (code != EC::AttrPush && !isAttributeCode(code)) break;
        if (!stepElement(s.data(), words, p, code == EC::AttrPush ? StepRule::SkipBrackets : StepRule::Element))
            return kv::fail(1);
    }
    if (p >= words || !elementFits(s.data(), words, p)) return kv::fail(1);
    const double* e = &s[static_cast<size_t>(p)];
    const int64_t after = p + elementWords(e);
    // Only pulls and attribute records may follow it.
    for (int64_t q = after; q < words;) {
        const int32_t code = headerCode16(&s[static_cast<size_t>(q)]);
        if (code != EC::AttrPull && !isAttributeCode(code)) return kv::fail(1);
        if (!stepElement(s.data(), words, q, code == EC::AttrPull ? StepRule::SkipBrackets : StepRule::Element))
            return kv::fail(1);
    }
    std::vector<double> out(s.begin(), s.begin() + p);
    const int32_t code = headerCode16(e);
    if (insert != 0) {
        const int64_t listWords = n / 2 + 1;
        // The new header's count leaves out the header itself: an element of 5 words with 3 ids
        // gives 5 + 2 = 7, and the reference takes 8 words.
        const int64_t count = elementWords(e) + listWords;
        if (count > INT32_MAX) return kv::fail(1);
        out.push_back(makeHeader(code >= EC::Plane2D ? to2DCode(EC::FigureRef) : EC::FigureRef,
                                 static_cast<int32_t>(count)));
        out.insert(out.end(), e, e + elementWords(e));
        // Zero-filled because an even n leaves the last half unused: 4 ids and their count take 5
        // of 6 halves.
        std::vector<double> list(static_cast<size_t>(listWords), 0.0);
        setHalfAt(list.data(), 0, n);
        for (int32_t j = 0; j < n; ++j) setHalfAt(list.data(), j + 1, ints[j]);
        out.insert(out.end(), list.begin(), list.end());
    } else {
        if (!is(code, EC::FigureRef) || headerCount(e) < 1) return kv::fail(1);
        int64_t q = 1;
        if (!stepElement(e, elementWords(e), q)) return kv::fail(1);
        // Copies from after the reference's header to the end of the first element within, which
        // leaves the list behind.
        out.insert(out.end(), e + 1, e + q);
    }
    out.insert(out.end(), s.begin() + after, s.end());
    writeStream(rec, out);
    // Unwrapping makes the stream shorter, so the record is cut to match: the four leading values
    // plus two int32 per word, such as 24 for 10 words.
    if (insert == 0) m_a4pdsz(rec, static_cast<int32_t>(2 * out.size() + 4));
    return 0;
}

// Moves the first anchor of a linear dimension (mode 1), the second (2) or both (3). The
// displacement is given in the current coordinate system, and its third component is read only for
// a 3D dimension.
int32_t a7cesmnt(int32_t figure, int32_t mode, const double* displacement)
{
    kv::WorkLevel level("a7cesmnt");
    if (figure < 1 || mode < 1 || mode > 3 || !isFigureRecord(figure)) return kv::fail(1);
    FigureSchemaMode schema;
    const int32_t rec = resolved(figure);
    if (rec == 0) return 0;
    if (kindOf(m_a4gci2(rec)) != EC::Composite) return kv::fail(1);
    std::vector<double> s = compositeStream(rec);
    const int64_t words = static_cast<int64_t>(s.size());
    int64_t p = 0;
    bool entered = false, found = false;
    while (p < words) {
        if (!elementFits(s.data(), words, p)) return kv::fail(1);
        const int32_t code = headerCode16(&s[static_cast<size_t>(p)]);
        if (is(code, EC::LinearDim)) {
            found = true;
            break;
        }
        // Moving on by one word steps past the header only, so the next element examined is the
        // first one inside. From then on only further wrappers or the dimension itself are
        // accepted.
        if (is(code, EC::FigureRef) || is(code, EC::DimExtension)) {
            entered = true;
            ++p;
            continue;
        }
        if (entered) return kv::fail(1);
        stepElement(s.data(), words, p);
    }
    if (!found) return kv::fail(1);
    double* e = &s[static_cast<size_t>(p)];
    const int32_t dim = is2DCode(headerCode16(e)) ? 2 : 3;
    const int64_t end = elementWords(e);
    if (end < 3) return kv::fail(1);
    // The dimension begins with a nested text element of varying length, so the offsets after it
    // depend on that element's count.
    const int64_t textWords = int64_t{headerCount(e + 1)} + 1;
    if (textWords < 1) return kv::fail(1);
    // Offsets from the dimension's header: a 2D one with a text of 10 words gives a = 1 + 10 + 6 +
    // 4 + 2 = 23, d = 25 and first = 27; a 3D one gives 30, 33 and 36. The second anchor is found
    // from the end instead, 7 words before it in 2D and 9 in 3D.
    const int64_t a = 1 + textWords + 3 * dim + (dim == 3 ? 3 : 0) + 4 + dim;
    const int64_t d = a + dim;
    const int64_t first = d + dim;
    const int64_t second = end - (2 * dim + 3);
    // A move changes dim + 1 words from an anchor on, and both runs must lie inside the element.
    // The vectors at a and d come before the first anchor, so this covers them too.
    if (first + dim >= end || second < 1 || second + dim >= end) return kv::fail(1);
    // The displacement in the figure's own system.
    int32_t own = soleRelated(rec, 1, true);
    if (own <= 0) own = -1;
    const int32_t current = a7CurrentCoordSystem();
    double v[3] = {displacement[0], displacement[1], dim == 3 ? displacement[2] : 0};
    if (current != own) {
        if (dim == 3) a7NormalsBetween(current, v, 1, own, v);
        else a7VectorsBetween2d(current, v, 1, own, v);
    }
    if (dim == 3) {
        const double* A = e + a;
        const double* D = e + d;
        // Cross product of the vectors at a and d. The displacement may leave their plane only
        // within the tolerance; squares are compared so that the direction does not matter.
        const double n[3] = {A[1] * D[2] - A[2] * D[1], A[2] * D[0] - A[0] * D[2], A[0] * D[1] - A[1] * D[0]};
        const double along = n[0] * v[0] + n[1] * v[1] + n[2] * v[2];
        double t = 0;
        m_a6z7eg(&t);
        if (along * along > t * t) return kv::fail(1);
    }
    auto move = [&](int64_t at) {
        double dot = 0;
        for (int32_t i = 0; i < dim; ++i) {
            e[at + i] += v[i];
            dot += v[i] * e[d + i];
        }
        // The word after an anchor drops by the displacement's part along the vector at d, so
        // anchor · D plus that word stays the same. With D = (1, 0), moving by (3, 0) lowers it by
        // 3, while moving by (0, 3) leaves it.
        e[at + dim] -= dot;
    };
    if (mode == 1 || mode == 3) move(first);
    if (mode == 2 || mode == 3) move(second);
    writeStream(rec, s);
    return 0;
}

// Returns 0 only when the walk succeeded and something was marked as changed; an empty stream, a
// fault and no change all give 1. After a fault some ids may already be replaced, so the caller
// must then discard the buffer.
int32_t a7arzrStream(int32_t mode, double* words, int32_t n)
{
    if (n < 1) return 1;
    Translator translator(words, mode);
    RefWalk<Translator> walk(words, translator, 1, 1);
    if (walk.region(0, n, 0) != 0) return 1;
    return translator.changed() ? 0 : 1;
}

int32_t a7arzr(int32_t mode, int32_t id)
{
    if (id < 1 || !isFigureRecord(id)) return 1;
    kv::WorkLevel level("a7arzr");
    FigureSchemaMode schema;
    const int32_t code = m_a4gci2(id);
    // Used only for id() on the record forms below, which touches no stream, hence the null
    // pointer.
    Translator t(nullptr, mode);
    if (kindOf(code) == EC::Composite || (mode == 0 && isAttributeCode(code))) {
        std::vector<double> s = kindOf(code) == EC::Composite ? compositeStream(id) : std::vector<double>();
        if (isAttributeCode(code)) {
            const std::vector<int32_t> data = recordData(id, 1);
            // An attribute record's data starts at position 1. Two int32 make one word, so an odd
            // last value is left out: 7 values give 3 words, and 6 values are written back.
            s.resize(data.size() / 2);
            std::memcpy(s.data(), data.data(), s.size() * 8);
        }
        if (a7arzrStream(mode, s.data(), static_cast<int32_t>(s.size())) != 0) return 1;
        if (isAttributeCode(code)) {
            std::vector<int32_t> raw(2 * s.size());
            std::memcpy(raw.data(), s.data(), s.size() * 8);
            if (!raw.empty()) m_a4pdn(id, 1, static_cast<int32_t>(raw.size()), raw.data());
            m_a4aclr();
        } else {
            writeStream(id, s);
        }
        return 0;
    }
    if (is(code, EC::BoxedText)) {
        // In the record form the value just before the rest item plays the marker's part: it must
        // be negative, and the id and packed item pairs follow it.
        const int32_t marker = restWord(code) - 1;
        if (marker < 1) return 1;
        std::vector<int32_t> w = recordData(id, marker);
        if (w.empty() || w[0] >= 0) return 1;
        bool changed = false;
        // Stepping by pairs leaves out a last value that has no partner.
        for (size_t i = 1; i + 1 < w.size(); i += 2) {
            if (const int32_t v = t.id(w[i])) {
                w[i] = v;
                changed = true;
            }
            if (mode == 1)
                if (const int32_t v = serviceImportMapPacked(w[i + 1])) {
                    w[i + 1] = v;
                    changed = true;
                }
        }
        if (!changed) return 1;
        m_a4pdn(id, marker, static_cast<int32_t>(w.size()), w.data());
        return 0;
    }
    if (is(code, EC::DistanceText)) {
        const int32_t v = m_a4gd(id, 5);
        if (v != 0)
            if (const int32_t nv = t.id(v)) m_a4pd(id, 5, nv);
        return 0;
    }
    if (is(code, EC::FigureRef)) {
        const int32_t at = restWord(code);
        if (at < 1) return 1;
        std::vector<int32_t> w = recordData(id, at);
        if (w.empty() || w[0] < 0) return 1;
        bool changed = false;
        // Bounded by the stored count and also by the data actually read, since the count may
        // claim more ids than the record holds.
        for (int64_t i = 1; i <= w[0] && i < static_cast<int64_t>(w.size()); ++i)
            if (w[static_cast<size_t>(i)] != 0)
                if (const int32_t v = t.id(w[static_cast<size_t>(i)])) {
                    w[static_cast<size_t>(i)] = v;
                    changed = true;
                }
        if (!changed) return 1;
        m_a4pdn(id, at, static_cast<int32_t>(w.size()), w.data());
        return 0;
    }
    // Kinds not handled above have nothing translated and give the same result as a record in
    // which nothing changed.
    return 1;
}

KV_END_C
