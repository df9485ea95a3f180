// The record reader: a structured figure (one record per element) turned
// back into an element stream in the reading target's system, its attribute
// records delivered as levels around each element.
//
// Invariants
//  - Output goes in 4-byte halves so that half-word items can be written;
//    before a whole-word item and at the end of an element the position
//    moves to the next word, the skipped half set to 0. Nothing is written
//    beyond the capacity.
//  - Records are outside data: every item is read inside the record's data
//    words, every relation is followed only to an allocated figure record,
//    and at most 20 records are open at once.
//  - A delivered push bracket's count word holds the 8-byte words of the
//    records it encloses, as the stream format defines, and every bracket
//    delivered is closed by a pull.
//  - Schema mode (0, 2) for the call; the attribute stack is cut back to its
//    depth at the start on every exit.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/partparams.h"
#include "db/projection.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "db/transform.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "records_internal.h"

namespace kv::db {
namespace {

// A nested record is read by recursion, so this limit also stops a chain of relations that leads
// back to itself; it ends with status 3.
constexpr int32_t kMaxOpenRecords = 20;
// Counted in 4-byte integers, so 200 are 100 stream words. It bounds both the attribute record
// taken in and the buffers a level is popped into.
constexpr int32_t kAttrWords = 200;
// Position, counted from 1, of the first coordinate in a point record's data.
constexpr int32_t kPointWord = 5;
// One relation word plus 12 doubles of two data words each: 1 + 24 = 25.
constexpr int32_t kFrameRunWords = 25;
// Counted in 8-byte words, unlike kAttrWords.
constexpr int32_t kLiftWords = 3000;

// Whether an attribute record of the given code stays under the mode.
bool keptAttr(int32_t code, const int32_t* rec, const ReadSettings& r)
{
    // Mode 2 drops codes 77 to 84. Mode 3 drops a code whose mask bit is set, bit 0 standing for
    // code 71, so code 75 is tested with bit 4. Codes outside 71 to 99 are kept before the shift,
    // which therefore stays between 0 and 28. A Fill record whose first value is 3 is kept
    // whatever the mask says; its count is tested first because rec[2] exists only when the count
    // is at least 1.
    switch (r.attrMode) {
    case 2: return code < 77 || code > 84;
    case 3: {
        if (code < 71 || code > 99) return true;
        if (code == EC::Fill && rec[1] >= 1 && rec[2] == 3) return true;
        return ((static_cast<uint32_t>(r.attrMask) >> (code - 71)) & 1u) == 0;
    }
    default: return true;
    }
}

// Reads one figure record and, by recursion, its nested ones into a single output. The write
// position is shared by all depths, while everything belonging to one element lives in an Element
// on the call stack. Status 2 means the output is full, 1 mostly that a record or relation is not
// as expected, and 7 that a change of system failed.
class RecordReader {
public:
    // The settings are held by reference and must outlive the reader.
    RecordReader(double* out, int64_t capacity, const ReadSettings& r) : out_(out), cap_(capacity), r_(r) {}

    // A half-filled last word counts as whole: 5 halves give 3 words.
    int64_t words() const { return (half_ + 1) / 2; }

    // Writes the element of record rec (its nested records read in turn);
    // known: its head when the caller has read it.
    int32_t read(int32_t rec, int32_t depth, const RecordHead* known = nullptr)
    {
        if (depth > kMaxOpenRecords) return 3;
        const RecordHead head = known ? *known : recordHead(rec);
        // A record whose first class word is not 1 is refused here, nested or not; a7ReadRecords
        // filters that case out earlier for the outermost record.
        if (!head.figure || head.i1 != 1) return 1;
        const int32_t code = head.i2;
        const std::vector<int32_t> data = recordData(rec);
        // An attribute record already holds its stream form, header included, so it is copied
        // without a layout.
        if (isAttributeCode(code)) return rawWords(data, 0);
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return 1;
        Element e{rec, code, kindOf(code), dimOf(code), k.headForm, depth};
        const ElementKindTables& t = *a7KindTables();
        const int64_t dataWords = static_cast<int64_t>(data.size());
        int64_t shift = 0;
        // Walks the kind's layout items. A negative type is a jump back: with type -2 at item 12
        // the walk returns to item 10, and if the offsets are 9 and 5, shift grows by 4, so item
        // 10 is next read 4 data words further on. The repeat has no count of its own; it ends
        // when a position passes the data.
        for (int32_t i = k.first; i <= k.last;) {
            const int32_t type = t.layoutType[i - 1];
            if (type < 0) {
                const int32_t target = i + type;
                if (target < k.first) return 4;
                const int64_t stride = int64_t{t.layoutOffset[i - 1]} - t.layoutOffset[target - 1];
                // A stride of zero or less would read the same positions again and the loop might
                // never end.
                if (stride <= 0) return 4;
                shift += stride;
                i = target;
                continue;
            }
            const int64_t pos = t.layoutOffset[i - 1] + shift;
            // Running out of data is the normal end of a repeating or shortened record, not an
            // error.
            if (pos < 1 || pos > dataWords) break;
            ++i;
            // The header is held back until the first item that writes element content. Types 1,
            // 2, 12 and 13 come through without it, so that a push bracket from type 2 can still
            // go in front of the header.
            if (type >= 3 && type != 12 && type != 13 && !e.headerWritten)
                if (const int32_t r = header(e)) return r;
            const int32_t r = item(e, type, pos, data);
            if (r == kEndOfRecord) break;
            if (r != 0) return r;
        }
        return finish(e);
    }

private:
    // Negative so that it cannot be taken for a status; an item returns it when it has used up the
    // rest of the data.
    static constexpr int32_t kEndOfRecord = -1;

    // What must be remembered about one open element. cs is the system its values are stored in: 0
    // for none, -1 when no relation names one, otherwise a record id. firstNestedEnd is the word
    // after the first nested element, needed to measure the second.
    struct Element {
        int32_t rec, code, kind, dim, headForm, depth;
        int32_t cs = 0;
        bool headerWritten = false, levelEntered = false;
        int64_t headerAt = 0;  // word of the header
        int32_t nested = 0;
        int64_t firstNestedEnd = 0;
    };

    // ---- output ----
    bool align()
    {
        if (half_ % 2 == 0) return true;
        // An odd position means the low half of this word is already written and only the high
        // half needs filling.
        if (half_ / 2 >= cap_) return false;
        setHighInt(out_ + half_ / 2, 0);
        ++half_;
        return true;
    }
    // Does not align, so two successive integers share a word, the first in the low half and the
    // second in the high half.
    bool putInt(int32_t v)
    {
        if (half_ / 2 >= cap_) return false;
        if (half_ % 2 == 0) setLowInt(out_ + half_ / 2, v);
        else setHighInt(out_ + half_ / 2, v);
        ++half_;
        return true;
    }
    bool putWords(const double* w, int64_t n)
    {
        // Aligning comes first because the room left is counted in whole words from the new
        // position.
        if (!align() || n > cap_ - half_ / 2) return false;
        if (n > 0) std::memmove(out_ + half_ / 2, w, static_cast<size_t>(n) * 8);
        half_ += 2 * n;
        return true;
    }
    bool putWord(double w) { return putWords(&w, 1); }

    // ---- reading the record ----
    static bool doublesAt(const std::vector<int32_t>& data, int64_t pos, int64_t n, double* out)
    {
        // Positions count 4-byte words from 1, and n doubles take 2n of them: 3 doubles at
        // position 5 fill 5 to 10.
        if (pos < 1 || pos + 2 * n - 1 > static_cast<int64_t>(data.size())) return false;
        std::memcpy(out, data.data() + pos - 1, static_cast<size_t>(n) * 8);
        return true;
    }

    // Target 0 leaves values as stored and cs 0 means there is no system to move from. Target -1
    // never counts as the system the values are already in.
    bool moved(int32_t cs) const { return r_.target != 0 && cs != 0 && (r_.target == -1 || cs != r_.target); }

    // Works in place, and turns every failure of the conversion into status 7.
    int32_t movePoints(int32_t cs, int32_t dim, double* v, int32_t n)
    {
        const int32_t st = dim == 2 ? a7PointsBetween2d(cs, v, n, r_.target, v) : a7PointsBetween(cs, v, n, r_.target, v);
        return st == 0 ? 0 : 7;
    }
    int32_t moveVectors(int32_t cs, int32_t dim, double* v, int32_t n)
    {
        // Directions go through the vector routine in 2D but the normal routine in 3D.
        const int32_t st =
            dim == 2 ? a7VectorsBetween2d(cs, v, n, r_.target, v) : a7NormalsBetween(cs, v, n, r_.target, v);
        return st == 0 ? 0 : 7;
    }

    // The system a relation names: 0 none, -1 more than one.
    static int32_t systemOf(int32_t rec, int64_t pos, bool pairForm)
    {
        // Asking for two ids is enough to tell a single system from several.
        const std::vector<int32_t> ids = relatedRecords(rec, static_cast<int32_t>(pos), pairForm, 2);
        if (ids.empty()) return 0;
        return ids.size() == 1 ? ids[0] : -1;
    }

    // Writes the header with count 0, since the length is known only in finish. Head forms from 2
    // up get a further word, zeroed here and filled by nestedDone for forms 2 and 4. headerAt is
    // taken after aligning, because aligning can move the position.
    int32_t header(Element& e)
    {
        if (!align()) return 2;
        e.headerAt = half_ / 2;
        e.headerWritten = true;
        if (!putWord(makeHeader(e.code, 0))) return 2;
        if (e.headForm >= 2 && !putWord(intPair(0, 0))) return 2;
        return 0;
    }

    // Copies data from index from, counted from 0, to the end. It starts and ends on a word
    // boundary, so an odd number of integers is padded with a zero half.
    int32_t rawWords(const std::vector<int32_t>& data, int64_t from)
    {
        const int64_t ints = static_cast<int64_t>(data.size()) - from;
        if (ints <= 0) return align() ? 0 : 2;
        if (!align()) return 2;
        for (int64_t i = 0; i < ints; ++i)
            if (!putInt(data[static_cast<size_t>(from + i)])) return 2;
        return align() ? 0 : 2;
    }

    // A point record (type 8, 10 and the points of type 9): its doubles moved
    // into the target.
    int32_t pointRecord(int32_t rec, int64_t pos, int32_t values, bool withVector)
    {
        const std::vector<int32_t> ids = relatedRecords(rec, static_cast<int32_t>(pos), false, 2);
        if (ids.size() != 1) return 1;
        const int32_t point = ids[0];
        const RecordHead head = recordHead(point);
        if (!head.figure) return 1;
        const int32_t pdim = dimOf(head.i2);
        // A caller's count wins, as for the 3 coordinates of type 9. Otherwise the point's own
        // dimension decides: a 3D point with a vector has 6 doubles, the point in v[0] to v[2] and
        // the vector in v[3] to v[5].
        const int32_t n = values > 0 ? values : (withVector ? 2 * pdim : pdim);
        std::vector<int32_t> raw(static_cast<size_t>(2 * n));
        int32_t got = 0;
        m_a4gdn(point, kPointWord, 2 * n, raw.data(), &got);
        // A shorter record is refused, so that zeros left in raw are not delivered as coordinates.
        if (got < 2 * n) return 1;
        std::vector<double> v(static_cast<size_t>(n));
        std::memcpy(v.data(), raw.data(), static_cast<size_t>(n) * 8);
        int32_t cs = systemOf(point, 1, true);
        if (cs < 0) return 1;
        // A point that names no system is treated as being in system -1, as items of type 1 and 12
        // do for most elements.
        if (cs == 0) cs = -1;
        // Type 9 moves the 12 doubles after each point with this system, so it has to be set even
        // when the point itself is not moved.
        lastPointSystem_ = cs;
        if (r_.target != 0 && r_.target != cs) {
            if (const int32_t st = movePoints(cs, pdim, v.data(), 1)) return st;
            if (withVector)
                if (const int32_t st = moveVectors(cs, pdim, v.data() + pdim, 1)) return st;
        }
        return putWords(v.data(), n) ? 0 : 2;
    }

    int32_t attributes(Element& e, int64_t pos)
    {
        // Once the header is out, a bracket would land inside the element, so a later attribute
        // item is passed over.
        if (r_.attrMode == 1 || e.headerWritten) return 0;
        const std::vector<int32_t> ids = relatedRecords(e.rec, static_cast<int32_t>(pos), false, 1);
        if (ids.empty() || !isFigureRecord(ids[0])) return 0;
        const std::vector<int32_t> data = recordData(ids[0]);
        std::vector<int32_t> kept;
        const int64_t limit = std::min<int64_t>(static_cast<int64_t>(data.size()), kAttrWords);
        // Each attribute record is a code, a count and count pairs, 2 * count + 2 integers in all:
        // a count of 3 takes 8 integers, or 4 stream words. The walk stops at the first record
        // that does not fit within the limit and keeps what came before it.
        for (int64_t i = 0; i + 1 < limit;) {
            const int32_t code = data[static_cast<size_t>(i)], count = data[static_cast<size_t>(i + 1)];
            if (count < 0 || i + 2 * int64_t{count} + 2 > limit) break;
            const int64_t len = 2 * int64_t{count} + 2;
            if (keptAttr(code, data.data() + i, r_))
                kept.insert(kept.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + len));
            i += len;
        }
        // With nothing kept there is no bracket, and levelEntered stays false so that finish
        // writes no pull either.
        if (kept.empty()) return 0;
        // Mode -1 leaves the attribute stack alone; closeLevel makes the same distinction, and the
        // two must agree or the stack loses its balance.
        if (r_.attrMode != -1 && a7AttrPush(kept.data(), static_cast<int32_t>(kept.size())) != 0) return 3;
        e.levelEntered = true;
        // Exact, because every kept record has an even number of integers.
        const int32_t words = static_cast<int32_t>(kept.size() / 2);
        if (!putWord(makeHeader(EC::AttrPush, 1)) || !putWord(intPair(words, 0))) return 2;
        std::vector<double> w(static_cast<size_t>(words));
        std::memcpy(w.data(), kept.data(), static_cast<size_t>(words) * 8);
        return putWords(w.data(), words) ? 0 : 2;
    }

    // Handles one layout item at data position pos, which read has already checked against the
    // data. Returns 0 to go on, kEndOfRecord when the item took all the remaining data, or a
    // status.
    int32_t item(Element& e, int32_t type, int64_t pos, const std::vector<int32_t>& data)
    {
        const int64_t dataWords = static_cast<int64_t>(data.size());
        const int32_t word = data[static_cast<size_t>(pos - 1)];
        double v[24];
        switch (type) {
        case 1: {
            const int32_t cs = systemOf(e.rec, pos, true);
            if (cs < 0) return 1;
            // Without a relation an element counts as being in system -1, but a coordinate system
            // gets 0, which makes moved() false and leaves its own values as stored.
            e.cs = cs != 0 ? cs : (e.kind == EC::CoordSystem ? 0 : -1);
            return 0;
        }
        case 12: {
            const int32_t cs = systemOf(e.rec, pos, false);
            if (cs < 0) return 1;
            e.cs = cs != 0 ? cs : (e.kind == EC::CoordSystem ? 0 : -1);
            return 0;
        }
        case 2: return attributes(e, pos);
        case 13: return 0;
        case 3: {
            const std::vector<int32_t> ids = relatedRecords(e.rec, static_cast<int32_t>(pos), false, 1);
            if (ids.empty()) return 1;
            // The nested element, or the push bracket in front of it, must begin on a word of its
            // own.
            if (!align()) return 2;
            if (const int32_t r = read(ids[0], e.depth + 1)) return r;
            nestedDone(e);
            return 0;
        }
        case 4: case 5: case 14:
            if (!doublesAt(data, pos, e.dim, v)) return 1;
            // Type 4 is moved as a point and type 5 as a vector; type 14 is delivered as stored.
            if (type != 14 && moved(e.cs)) {
                const int32_t st = type == 4 ? movePoints(e.cs, e.dim, v, 1) : moveVectors(e.cs, e.dim, v, 1);
                if (st) return st;
            }
            return putWords(v, e.dim) ? 0 : 2;
        // No alignment here: neighbouring integer items are packed two to a word.
        case 6: case 11: case 17: case 20: case 21: case 22: case 23:
            return putInt(word) ? 0 : 2;
        case 7: case 18:
            if (!doublesAt(data, pos, 1, v)) return 1;
            return putWords(v, 1) ? 0 : 2;
        case 8: return pointRecord(e.rec, pos, 0, false);
        case 10: return pointRecord(e.rec, pos, 0, true);
        case 9:
            // Each run is a point relation at at and 12 doubles from at + 1 to at + 24. The
            // doubles are one point followed by three vectors, hence the two different moves. A
            // run cut short is refused with 1.
            for (int64_t at = pos; at <= dataWords; at += kFrameRunWords) {
                if (const int32_t r = pointRecord(e.rec, at, 3, false)) return r;
                if (!doublesAt(data, at + 1, 12, v)) return 1;
                if (r_.target != 0 && r_.target != lastPointSystem_) {
                    if (const int32_t st = movePoints(lastPointSystem_, 3, v, 1)) return st;
                    if (const int32_t st = moveVectors(lastPointSystem_, 3, v + 3, 3)) return st;
                }
                if (!putWords(v, 12)) return 2;
            }
            return kEndOfRecord;
        case 15:
        case 16: case 24:
            if (const int32_t r = rawWords(data, pos - 1)) return r;
            return kEndOfRecord;
        case 19: {
            const std::vector<int32_t> ids = relatedRecords(e.rec, static_cast<int32_t>(pos), false, 2);
            // Exactly one related record replaces the stored word by its id; in any other case the
            // word itself is delivered.
            return putInt(ids.size() == 1 ? ids[0] : word) ? 0 : 2;
        }
        case 25:
            if (pos + 2 > dataWords) return 1;
            for (int64_t k = 0; k < 3; ++k)
                if (!putInt(data[static_cast<size_t>(pos - 1 + k)])) return 2;
            return 0;
        case 26: {
            const std::vector<int32_t> ids = relatedRecords(e.rec, static_cast<int32_t>(pos), false, 2);
            if (ids.size() != 1 || !isFigureRecord(ids[0])) return 1;
            const std::vector<int32_t> line = recordData(ids[0]);
            // The record must start with a line type whose counted values all lie inside the data;
            // only that part is copied, and anything after it is left out.
            if (line.size() < 2 || line[0] != EC::LineType || line[1] < 0 ||
                2 * static_cast<int64_t>(line[1]) + 2 > static_cast<int64_t>(line.size()))
                return 1;
            return rawWords(std::vector<int32_t>(line.begin(), line.begin() + 2 * line[1] + 2), 0);
        }
        default:
            return 5;
        }
    }

    // A nested record is done: the head word of forms 2 and 4 learns the
    // nested lengths (the low half from the head word to the end of the
    // first nested element, the high half the second's words under form 2).
    void nestedDone(Element& e)
    {
        ++e.nested;
        if (e.headForm != 2 && e.headForm != 4) return;
        // With the header at word 10, the head word is 11. A first nested element filling words 12
        // to 17 gives now = 18 and a low half of 18 - 11 = 7, the head word itself counted. A
        // second one of 4 words ends at 22 and gives a high half of 4.
        double* head = out_ + e.headerAt + 1;
        const int64_t now = words();
        if (e.nested == 1) {
            e.firstNestedEnd = now;
            setLowInt(head, static_cast<int32_t>(now - (e.headerAt + 1)));
            setHighInt(head, 0);
        } else if (e.nested == 2 && e.headForm == 2) {
            setHighInt(head, static_cast<int32_t>(now - e.firstNestedEnd));
        }
    }

    // Completes an element: header count first, then the conversions that work on the finished
    // words, and the pull bracket last, so that it follows the final length.
    int32_t finish(Element& e)
    {
        // A record with no content items still yields a header.
        if (!e.headerWritten)
            if (const int32_t r = header(e)) return r;
        if (!align()) return 2;
        // Counts the words after the header. A push bracket lies before headerAt and is not
        // included.
        setHeaderCount(out_ + e.headerAt, static_cast<int32_t>(words() - e.headerAt - 1));
        if (e.kind == EC::OldText) {
            int32_t converted = 0;
            // Conversion happens in place and may change the length, so it may use everything from
            // the header to the end of the buffer, limited to what a 32-bit length can hold.
            const int64_t room = std::min<int64_t>(cap_ - e.headerAt, INT32_MAX);
            const int32_t st = serviceConvertOldText(out_ + e.headerAt, out_ + e.headerAt, static_cast<int32_t>(room),
                                                     &converted);
            if (st == 2) return 2;
            if (st != 0 || converted < 1 || converted > room) return 6;
            // The position is set from the converted length, whether the element shrank or grew.
            half_ = 2 * (e.headerAt + converted);
        }
        // A nested composite is moved as a whole, from its header to the current end, once its
        // parts are written.
        if (e.kind == EC::Composite && e.depth > 0 && moved(e.cs)) {
            double frame[12];
            if (a7FrameTransform(e.cs, r_.target, frame) != 0) return 7;
            const int32_t n = static_cast<int32_t>(words() - e.headerAt);
            a7TransformMatrix(frame, out_ + e.headerAt, n, out_ + e.headerAt);
        }
        if (e.levelEntered && r_.attrMode != 1 && e.kind != EC::CoordSystem && e.kind != EC::TextAttribute &&
            e.kind != EC::ProgramPrimitive)
            return closeLevel();
        return 0;
    }

    // Writes the pull bracket, holding the records that popping the attribute level returns. Runs
    // with the position on a word boundary, which finish has seen to.
    int32_t closeLevel()
    {
        // No level was pushed in this mode, so there is nothing to pop and the pull encloses
        // nothing.
        if (r_.attrMode == -1) return putWord(makeHeader(EC::AttrPull, 1)) && putWord(intPair(0, 0)) ? 0 : 2;
        const int64_t at = words();
        // Two words are needed for the header and the count. The level is popped even when they do
        // not fit, so that the stack matches the brackets.
        if (at + 2 > cap_) {
            int32_t scratch[kAttrWords], n = 0;
            a7AttrPop(scratch, kAttrWords, &n);
            return 2;
        }
        int32_t n = 0;
        int32_t st;
        if (r_.attrMode == 0) {
            // Pops straight into the output behind those two words. Room is in 4-byte integers: a
            // capacity of 100 and a pull at word 90 leave 2 * (100 - 90 - 2) = 16.
            const int64_t room = std::min<int64_t>(2 * (cap_ - at - 2), INT32_MAX);
            st = a7AttrPop(reinterpret_cast<int32_t*>(out_ + at + 2), static_cast<int32_t>(room), &n);
        } else {
            // The other modes filter the popped records, so these go through a buffer and n counts
            // only what is left.
            int32_t buffer[kAttrWords];
            int32_t got = 0;
            st = a7AttrPop(buffer, kAttrWords, &got);
            if (st == 0) {
                std::vector<int32_t> kept;
                for (int32_t i = 0; i + 1 < got; i += 2 * buffer[i + 1] + 2)
                    if (buffer[i] < 77 || buffer[i] > 84)
                        kept.insert(kept.end(), buffer + i, buffer + i + 2 * buffer[i + 1] + 2);
                n = static_cast<int32_t>(kept.size());
                if (n > 2 * (cap_ - at - 2)) return 2;
                if (n > 0) std::memcpy(out_ + at + 2, kept.data(), static_cast<size_t>(n) * 4);
            }
        }
        if (st == 2) return 2;
        if (st != 0) return 4;
        // Written after the pop, because the count word needs n.
        out_[at] = makeHeader(EC::AttrPull, 1);
        out_[at + 1] = intPair(n / 2, 0);
        // The records were stored without putWords, so the position is moved past them by hand: at
        // 40 with n = 8 gives 2 * (40 + 2 + 4) = 92.
        half_ = 2 * (at + 2 + n / 2);
        return 0;
    }

    double* out_;
    int64_t cap_;
    const ReadSettings& r_;
    // Position in 4-byte halves; even means at the start of a word.
    int64_t half_ = 0;
    // Set by each pointRecord call and meant only for the doubles directly after that point.
    int32_t lastPointSystem_ = -1;
};

// The placement view dimension applied to a whole read.
int32_t placeDimension(int32_t code, double* out, int32_t capacity, int32_t* length)
{
    int32_t want = 0;
    a7GetPlaceDim(&want);
    double identity[12];
    m_a6tmi3(identity);
    // Flattening is tried only where the kind has a 2D counterpart in the tables; otherwise the
    // element stays 3D.
    if (want == 2 && !is2DCode(code) && a7CodeIndex(to2DCode(code)) != 0) {
        int32_t n = 0;
        // The global error value is put back on failure, and the caller then reports status 6
        // through kv::fail.
        const int32_t saved = azerr;
        if (a7TransformStream(identity, out, *length, out, std::max(0, capacity / 2), &n) != 0) {
            azerr = saved;
            return 6;
        }
        *length = n;
    } else if (want == 3 && is2DCode(code)) {
        // The lifted stream is built apart from the source and copied only after its length has
        // been checked against the capacity.
        std::vector<double> lifted(kLiftWords);
        int32_t n = 0;
        const int32_t saved = azerr;
        if (a7Transform2d(identity, out, *length, lifted.data(), kLiftWords, &n) != 0) {
            azerr = saved;
            return 6;
        }
        if (n > capacity) return 2;
        std::memcpy(out, lifted.data(), static_cast<size_t>(n) * 8);
        *length = n;
    }
    return 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7ReadRecords(int32_t figure, double* out, int32_t capacity, int32_t* length)
{
    *length = 0;
    const RecordHead head = recordHead(figure);
    if (!head.figure) return kv::fail(1);
    // A figure that is not of this record class is no error: the call succeeds with length 0.
    if (head.i1 != 1) return 0;
    FigureSchemaMode schema;
    // Taken before reading, because a read that fails midway leaves the levels of its open
    // elements on the stack.
    const int32_t depth = a7AttrDepth();
    // A negative capacity becomes 0, so the first write fails with 2.
    RecordReader reader(out, std::max(0, capacity), readSettings());
    int32_t r = reader.read(figure, 0, &head);
    if (r == 0) {
        *length = static_cast<int32_t>(reader.words());
        r = placeDimension(head.i2, out, capacity, length);
    }
    if (a7AttrDepth() > depth) a7AttrTruncate(depth);
    // The buffer may hold part of the element by now; length 0 tells the caller to use none of it.
    if (r != 0) {
        *length = 0;
        return kv::fail(r);
    }
    return 0;
}

// A second entry point with the same arguments and results as a7ReadRecords.
int32_t a7gp_(int32_t figure, double* out, int32_t capacity, int32_t* length)
{
    return a7ReadRecords(figure, out, capacity, length);
}

KV_END_C
