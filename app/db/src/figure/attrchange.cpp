// Attribute changes of stored figures: set (a7zchg) or add (a7zadd) the
// kinds of a list, on ordinary figures through their attribute records and
// on composites through their stored streams.
//
// Invariants
//  - The attribute stack is as the caller left it when a change returns.
//  - An attribute record longer than 200 words is never rewritten from a
//    part of it: the change stops with 8 and leaves it as it was.
//  - A composite's stream is rewritten whole or not at all, and its integer
//    field 3 follows the push count of what was written.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/attrchange.h"
#include "db/attrfilter.h"
#include "db/attrstack.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "attrrecords_internal.h"
#include "db/attrdrop.h"

namespace kv::db {
namespace {

constexpr int32_t kMaxNested = 46;

// The list cut to the kinds a stream's class accepts (classes 1 and 2; a
// stream without a class leaves it whole; empty: nothing applies).
void filterForStream(const double* stream, int32_t n, std::vector<int32_t>& list)
{
    // The class lookup is only a question here, so whatever error it sets is undone at the end; a
    // failed lookup leaves the list whole and does not reach the caller through azerr.
    const int32_t saved = azerr;
    int32_t cls = -1;
    if (a7StreamAttrClass(stream, n, &cls) == 0 && (cls == 1 || cls == 2)) {
        // The output gets as many words as the list has, since filtering only takes records out,
        // and is then cut to the m words reported.
        std::vector<int32_t> out(list.size());
        int32_t m = 0;
        if (a7FilterAttrs(list.data(), static_cast<int32_t>(list.size()), cls, out.data(), &m) == 0) {
            out.resize(static_cast<size_t>(m));
            list = out;
        }
    }
    azerr = saved;
}

// The same for a stored figure, read through a buffer of `room` words. 10
// no work memory, else 0.
int32_t filterByClass(int32_t figure, int32_t room, std::vector<int32_t>& list)
{
    double* buffer = nullptr;
    if (m_adgwbd(room, &buffer) != 0) return 10;
    const int32_t saved = azerr;
    int32_t length = 0, cursor = 0;
    // A cursor other than 0 means that the figure did not fit into room words. Its class is then
    // not judged from a part: the list stays whole and the function still answers 0.
    if (a7ReadFigure(figure, buffer, room, &length, &cursor) == 0 && cursor == 0) filterForStream(buffer, length, list);
    azerr = saved;
    return 0;
}

// The records of `old` whose kinds the list does not name.
std::vector<int32_t> withoutListed(const std::vector<int32_t>& old, const std::vector<int32_t>& list)
{
    std::vector<int32_t> out;
    // Records are copied with their full width w, not just their kind. With old kinds 1, 2, 3 and
    // a list naming 2, the result holds the records of 1 and 3 in their old order.
    eachRecord32(old.data(), static_cast<int64_t>(old.size()), [&](const int32_t* r, int64_t w) {
        if (!listHasCode(list.data(), static_cast<int64_t>(list.size()), r[0])) out.insert(out.end(), r, r + w);
    });
    return out;
}

int32_t storeAndRelate(int32_t figure, int32_t pos, const std::vector<int32_t>& list)
{
    const std::vector<double> words = asWords(list.data(), static_cast<int32_t>(list.size()));
    int32_t id = 0;
    // The record has to be stored first, because linking needs the id it gets. The integers are
    // packed into doubles beforehand, since the store takes 8-byte words.
    if (a7StoreAttrRecord(&id, words.data(), static_cast<int32_t>(words.size())) != 0) return 1;
    FigureSchemaMode schema;
    m_a4l(figure, pos, id, 0);
    return 0;
}

// The walk of a7zchg over a figure and its nested records.
class ChangeWalk {
public:
    // drop: the listed kinds taken out of every attribute record, none put in.
    explicit ChangeWalk(const std::vector<int32_t>& list, bool drop = false) : list_(list), drop_(drop) {}

    int32_t run(int32_t figure)
    {
        // The start record is visited first and normally opens the stack; a composite or attribute
        // record is dealt with entirely in visit, so the loop then has nothing to do.
        if (const int32_t r = visit(figure)) return r;
        while (!stack_.empty()) {
            Open& o = stack_.back();
            LayoutStep s{};
            // A record is finished when its layout has no further step or when the step lies
            // outside the stored size, which lets records shorter than their layout end early.
            if (!o.walk.next(s) || s.position < 1 || s.position > o.size) {
                stack_.pop_back();
                continue;
            }
            if (s.type == 16 || s.type == 24) {
                stack_.pop_back();
                continue;
            }
            if (s.type < 1 || s.type > 26) return 3;
            // Only the outermost record, at stack size 1, takes the new values. Nested records
            // merely lose the listed kinds, so that none of them overrides what the figure now
            // carries. In drop mode the figure itself is treated like a nested record.
            if (s.type == 2) {
                if (const int32_t r = attributeSlot(o.record, s.position, stack_.size() == 1 && !drop_)) return r;
            } else if (s.type == 3 || s.type == 19) {
                FigureSchemaMode schema;
                const int32_t child = soleRelated(o.record, s.position);
                if (child <= 0) continue;
                // The figure counts as one of the open records: with 46 on the stack a child may
                // still make 47, and the next level down stops with 6. This also ends a walk
                // through records that refer to each other in a circle.
                if (static_cast<int32_t>(stack_.size()) > kMaxNested) return 6;
                // visit may push onto stack_ and so move its entries, which makes the reference o
                // invalid. Nothing may use o after this call in the same round.
                if (const int32_t r = visit(child)) return r;
            }
        }
        return 0;
    }

private:
    struct Open {
        int32_t record, size;
        LayoutPositionWalk walk;
    };

    int32_t visit(int32_t record)
    {
        const int32_t code = m_a4gci2(record);
        const int32_t slot = a7CodeIndex(code);
        if (slot == 0) return 2;
        if (kindOf(code) == EC::Composite && drop_) {
            std::vector<int32_t> kinds;
            // The composite routine for dropping takes bare kinds, so the kind is picked from the
            // front of each record and the rest left behind.
            eachRecord32(list_.data(), static_cast<int64_t>(list_.size()),
                         [&](const int32_t* r, int64_t) { kinds.push_back(r[0]); });
            return a7zdez(record, kinds.data(), static_cast<int32_t>(kinds.size())) == 0 ? 0 : 7;
        }
        if (kindOf(code) == EC::Composite)
            return a7zchz(record, list_.data(), static_cast<int32_t>(list_.size())) == 0 ? 0 : 7;
        if (isAttributeCode(kindOf(code))) {
            std::vector<int32_t> old;
            if (const int32_t r = readAttrData(record, old)) return r;
            // The listed records come first and the remaining old ones after them. Old kinds 4 and
            // 7 with a list for 7 give the new 7 and then the old 4; in drop mode only the 4 is
            // left.
            std::vector<int32_t> next = drop_ ? std::vector<int32_t>{} : list_;
            const std::vector<int32_t> rest = withoutListed(old, list_);
            next.insert(next.end(), rest.begin(), rest.end());
            writeAttrData(record, next);
            return 0;
        }
        const ElementKindTables& t = *a7KindTables();
        // The slot counts from 1 while the table counts from 0. A kind without a layout range
        // cannot be walked and gives 2, like an unknown code.
        if (t.layoutRange[slot - 1][0] <= 0) return 2;
        stack_.push_back(Open{record, m_a4gdsz(record), LayoutPositionWalk(t, slot)});
        return 0;
    }

    int32_t attributeSlot(int32_t record, int32_t pos, bool atFigure)
    {
        FigureSchemaMode schema;
        const int32_t attr = m_a4sf1(record, pos);
        // A missing attribute record is created only for the figure itself, with 4 when that
        // fails. A nested record without one has nothing to lose and is passed over with 0.
        if (attr <= 0) return atFigure && storeAndRelate(record, pos, list_) != 0 ? 4 : 0;
        std::vector<int32_t> old;
        if (const int32_t r = readAttrData(attr, old)) return r;
        std::vector<int32_t> next;
        if (atFigure) {
            int32_t state[kAttrRecordWords];
            int32_t n = 0;
            // The old record is pushed first and the list on top, so where both name a kind the
            // listed value is the one in force, and the current state becomes the new record. The
            // stack must be empty on entry, or foreign attributes would be mixed in; the reset
            // keeps it so for the next slot.
            const bool merged = a7AttrPush(old.data(), static_cast<int32_t>(old.size())) == 0 &&
                                a7AttrPush(list_.data(), static_cast<int32_t>(list_.size())) == 0 &&
                                a7AttrCurrent(state, kAttrRecordWords, &n) == 0;
            a7AttrReset();
            if (!merged) return 5;
            next.assign(state, state + n);
        } else {
            next = withoutListed(old, list_);
        }
        // An empty result is not stored as an empty record: the link at this position is dealt
        // with first and the record after it, so the slot does not go on naming a record that is
        // gone.
        if (next.empty()) {
            m_a4d(record, pos, attr, 0);
            m_a4finf(attr);
        } else {
            writeAttrData(attr, next);
        }
        return 0;
    }

    // Held by reference, so the list passed to the constructor must outlive the walk and a
    // temporary must not be given.
    const std::vector<int32_t>& list_;
    bool drop_ = false;
    std::vector<Open> stack_;
};

// Whether the stream's leading bracket stops enclosing it before its end.
bool leadingBracketSplits(const std::vector<double>& s)
{
    const int64_t n = static_cast<int64_t>(s.size());
    int32_t depth = 0;
    for (int64_t p = 0; p < n;) {
        // The code is read before stepElement moves p on, so p already points behind the element
        // when the bracket closes. Push, line, pull, line closes with words left and gives true;
        // push, line, pull closes at n and gives false. A damaged element counts as split.
        const int32_t code = headerCode16(&s[static_cast<size_t>(p)]);
        if (!stepElement(s.data(), n, p)) return true;
        if (code == EC::AttrPush) ++depth;
        else if (code == EC::AttrPull && --depth <= 0) return p < n;
    }
    return false;
}

bool beginsWithPush(const std::vector<double>& s)
{
    // The low integer of the second word is the number of attribute words that follow, and it must
    // fit: a count of 3 needs at least 5 words. The sum is made in 64 bit so that a wild count
    // cannot overflow.
    return s.size() >= 2 && headerCode16(s.data()) == EC::AttrPush && headerCount(s.data()) == 1 &&
           lowInt(&s[1]) >= 0 && 2 + int64_t{lowInt(&s[1])} <= static_cast<int64_t>(s.size());
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7zchg(int32_t figure, const int32_t* list, int32_t n)
{
    if (!isFigureRecord(figure) || n <= 0 || !list) return kv::fail(1);
    kv::WorkLevel level("a7zchg");
    std::vector<int32_t> l(list, list + n);
    // The empty callback makes this a pure check that the list divides into whole records, done
    // before anything is changed.
    if (!eachRecord32(l.data(), n, [](const int32_t*, int64_t) {})) return kv::fail(1);
    // Composites get the caller's list unfiltered, because a7zchz filters it against the stream it
    // rewrites.
    if (kindOf(m_a4gci2(figure)) == EC::Composite) return a7zchz(figure, list, n);
    if (const int32_t r = filterByClass(figure, 80000, l)) return kv::fail(r);
    if (l.empty()) return 0;
    int32_t* saved = nullptr;
    int32_t savedWords = 0;
    if (m_adgwbl(20000, &saved) != 0) return kv::fail(10);
    if (a7AttrSave(saved, 20000, &savedWords) != 0) return kv::fail(9);
    // The walk needs an empty stack for its merges, so the caller's state is saved before this
    // reset. From here on every path must reach the restore below.
    a7AttrReset();
    ChangeWalk walk(l);
    int32_t r = walk.run(figure);
    // The restore runs even after a failed walk, and its own failure becomes 9 only when the walk
    // has no error to report.
    if (a7AttrRestore(saved, savedWords) != 0 && r == 0) r = 9;
    return r ? kv::fail(r) : 0;
}

int32_t b4DropAttrCodes(int32_t figure, const int32_t* kinds, int32_t n)
{
    if (!isFigureRecord(figure) || n < 0 || (n > 0 && !kinds)) return kv::fail(1);
    if (n == 0) return 0;
    kv::WorkLevel level("b4DropAttrCodes");
    std::vector<int32_t> l;
    // The walk expects records, so each kind becomes one with a zero second word: kinds 5 and 9
    // give 5, 0, 9, 0. Only the kinds matter in drop mode, since the list is never written.
    for (int32_t i = 0; i < n; ++i) l.insert(l.end(), {kinds[i], 0});
    ChangeWalk walk(l, true);
    const int32_t r = walk.run(figure);
    return r ? kv::fail(r) : 0;
}

// Kinds that the figure already has keep their values; this is the difference from a7zchg, which
// replaces them. Nested records are not visited.
int32_t a7zadd(int32_t figure, const int32_t* list, int32_t n)
{
    if (!isFigureRecord(figure) || n <= 0 || !list) return kv::fail(1);
    kv::WorkLevel level("a7zadd");
    std::vector<int32_t> l(list, list + n);
    if (!eachRecord32(l.data(), n, [](const int32_t*, int64_t) {})) return kv::fail(1);
    if (a7CodeIndex(m_a4gci2(figure)) == 0) return kv::fail(2);
    if (kindOf(m_a4gci2(figure)) == EC::Composite) return A7ZADZ(figure, list, n) == 0 ? 0 : kv::fail(4);
    if (const int32_t r = filterByClass(figure, 300000, l)) return kv::fail(r);
    if (l.empty()) return 0;
    int32_t pos = 0;
    if (const int32_t r = attributeSlotOf(figure, pos)) return kv::fail(r == 3 ? 2 : r);
    // A figure whose layout has no place for attributes is no error: nothing is added and the
    // answer is 0.
    if (pos == 0) return 0;
    FigureSchemaMode schema;
    const int32_t attr = m_a4sf1(figure, pos);
    if (attr <= 0) return storeAndRelate(figure, pos, l) == 0 ? 0 : kv::fail(3);
    std::vector<int32_t> old;
    if (const int32_t r = readAttrData(attr, old)) return kv::fail(r);
    std::vector<int32_t> next = old;
    eachRecord32(l.data(), n, [&](const int32_t* r, int64_t w) {
        if (!listHasCode(old.data(), static_cast<int64_t>(old.size()), r[0])) next.insert(next.end(), r, r + w);
    });
    // Records are only ever appended, so an equal size means that nothing was missing and the
    // stored record need not be written.
    if (next.size() != old.size()) writeAttrData(attr, next);
    return 0;
}

int32_t a7zchz(int32_t figure, const int32_t* list, int32_t n)
{
    if (!isCompositeRecord(figure) || n <= 0 || !list) return kv::fail(1);
    kv::WorkLevel level("a7zchz");
    std::vector<int32_t> l(list, list + n);
    if (!eachRecord32(l.data(), n, [](const int32_t*, int64_t) {})) return kv::fail(1);
    std::vector<double> s = compositeStream(figure);
    // Judged on the stream as it was, before stripping, because only a bracket that enclosed the
    // whole figure may take the new attributes in.
    const bool split = !beginsWithPush(s) || leadingBracketSplits(s);
    filterForStream(s.data(), static_cast<int32_t>(s.size()), l);
    if (l.empty()) return 0;
    std::vector<double> w(s.size() + 1);
    int32_t m = 0;
    // The listed kinds are taken out of the whole stream first, or an inner push would still
    // override the values put at the front.
    if (const int32_t r =
            a7StripAttrKinds(s.data(), static_cast<int32_t>(s.size()), w.data(), static_cast<int32_t>(w.size()), &m,
                             l.data(), static_cast<int32_t>(l.size())))
        return r;
    w.resize(static_cast<size_t>(m));
    const std::vector<double> head = asWords(l.data(), static_cast<int32_t>(l.size()));
    const int32_t headWords = static_cast<int32_t>(head.size());
    std::vector<double> next;
    next.reserve(w.size() + head.size() + 4);
    if (!split && beginsWithPush(w)) {
        next.push_back(makeHeader(EC::AttrPush, 1));
        // The count grows by the words put in front: 4 left in the bracket and 3 new ones give 7.
        // The closing pull is already at the end of w.
        next.push_back(intPair(lowInt(&w[1]) + headWords, 0));
        next.insert(next.end(), head.begin(), head.end());
        next.insert(next.end(), w.begin() + 2, w.end());
    } else {
        // Without an enclosing bracket the whole stream gets a new one, two words of push, the
        // attributes, the old content and two words of pull, which is why the reserve adds 4.
        next.push_back(makeHeader(EC::AttrPush, 1));
        next.push_back(intPair(headWords, 0));
        next.insert(next.end(), head.begin(), head.end());
        next.insert(next.end(), w.begin(), w.end());
        next.push_back(makeHeader(EC::AttrPull, 1));
        next.push_back(intPair(0, 0));
    }
    if (const int32_t r = writeCompositeStream(figure, next)) return r;
    FigureSchemaMode schema;
    const int32_t attr = m_a4sf1(figure, 4);
    // The related attribute record goes only after the stream is written, so a failed write leaves
    // the figure with its old attributes.
    if (attr > 0) {
        m_a4d(figure, 4, attr, 0);
        m_a4finf(attr);
    }
    return 0;
}

int32_t A7ZADZ(int32_t figure, const int32_t* list, int32_t n)
{
    if (n > 96 || n <= 0 || !list || !isCompositeRecord(figure)) return kv::fail(1);
    if (!eachRecord32(list, n, [](const int32_t*, int64_t) {})) return kv::fail(1);
    std::vector<double> s = compositeStream(figure);
    const std::vector<double> head = asWords(list, n);
    std::vector<double> next;
    if (beginsWithPush(s)) {
        const int32_t enclosed = lowInt(&s[1]);
        // The count is in 8-byte words with two integers each, so 3 enclosed words give 6
        // integers.
        std::vector<int32_t> content(static_cast<size_t>(2 * enclosed));
        if (enclosed > 0) std::memcpy(content.data(), &s[2], static_cast<size_t>(enclosed) * 8);
        if (!eachRecord32(content.data(), 2 * enclosed, [](const int32_t*, int64_t) {})) return kv::fail(1);
        // The test runs against a copy made beforehand because content grows during the loop; two
        // listed records of one new kind are thus both added.
        const std::vector<int32_t> own = content;
        eachRecord32(list, n, [&](const int32_t* r, int64_t w) {
            if (!listHasCode(own.data(), static_cast<int64_t>(own.size()), r[0]))
                content.insert(content.end(), r, r + w);
        });
        const std::vector<double> words = asWords(content.data(), static_cast<int32_t>(content.size()));
        next.push_back(makeHeader(EC::AttrPush, 1));
        next.push_back(intPair(static_cast<int32_t>(words.size()), 0));
        next.insert(next.end(), words.begin(), words.end());
        // The remainder starts behind the old attributes and still holds the matching pull, so no
        // new one is written in this branch.
        next.insert(next.end(), s.begin() + 2 + enclosed, s.end());
    } else {
        next.push_back(makeHeader(EC::AttrPush, 1));
        next.push_back(intPair(static_cast<int32_t>(head.size()), 0));
        next.insert(next.end(), head.begin(), head.end());
        next.insert(next.end(), s.begin(), s.end());
        next.push_back(makeHeader(EC::AttrPull, 1));
        next.push_back(intPair(0, 0));
    }
    return writeCompositeStream(figure, next);
}

KV_END_C
