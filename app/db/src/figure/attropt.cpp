// The figure attribute optimiser: reading a figure's own attribute records,
// re-basing a figure on new default attributes so that what it shows stays
// the same, and stripping attribute kinds from a composite's stream.
//
// Invariants
//  - The merges work on copies: a failing merge leaves the figure's
//    attribute record (or stream) as it was.
//  - A composite's integer field 3 follows its push count whenever its
//    stream is rewritten, also when a head bracket is added or dropped.
#include <algorithm>
#include <cstring>
#include <vector>

#include "db/attrchange.h"
#include "db/attrfilter.h"
#include "db/figurewrite.h"
#include "hlwaz/status.h"
#include "attrrecords_internal.h"

namespace kv::db {
namespace {

using Words = std::vector<double>;

Words wordsOf(const double* w, int32_t n) { return n > 0 ? Words(w, w + n) : Words{}; }

// A list of 8-byte words cut to the kinds of class cls (unchanged when the
// filter refuses it).
Words filtered(const Words& list, int32_t cls)
{
    if (cls != 1 && cls != 2) return list;
    // One 8-byte word is two int32, and the filter never lengthens a list, so the output needs no
    // more room than the input.
    std::vector<int32_t> in(list.size() * 2), out(list.size() * 2);
    if (!list.empty()) std::memcpy(in.data(), list.data(), list.size() * 8);
    int32_t m = 0;
    // A refusal is no error for the caller here, so azerr goes back to its earlier value.
    const int32_t saved = azerr;
    if (a7FilterAttrs(in.data(), static_cast<int32_t>(in.size()), cls, out.data(), &m) != 0) {
        azerr = saved;
        return list;
    }
    Words r(static_cast<size_t>(m / 2));
    if (!r.empty()) std::memcpy(r.data(), out.data(), r.size() * 8);
    return r;
}

// Merges into a vector of its own, so out may be either input and stays as it was on failure. The
// extra element keeps the buffer non-empty when both lists are empty.
int32_t merge(int32_t mode, const Words& first, const Words& second, Words& out)
{
    Words result(first.size() + second.size() + 1);
    int32_t m = 0;
    if (const int32_t r = a7z0add(mode, first.data(), static_cast<int32_t>(first.size()), second.data(),
                                  static_cast<int32_t>(second.size()), result.data(),
                                  static_cast<int32_t>(result.size()), &m))
        return r;
    result.resize(static_cast<size_t>(m));
    out = result;
    return 0;
}

// The three merges of a re-basing on C.
int32_t rebase(Words& c, const Words& n, const Words& o, const Words& k)
{
    if (const int32_t r = merge(2, c, k, c)) return r;
    if (const int32_t r = merge(0, o, c, c)) return r;
    return merge(9, n, c, c);
}

// Judges a lone header without content. A text or dimension kind whose class hangs on its mode
// word therefore gets class 4, as that word is out of reach. A kind that cannot be judged gives
// -1, which filtered passes through uncut.
int32_t classOfCode(int32_t code)
{
    const double header = makeHeader(kindOf(code), 0);
    int32_t cls = -1;
    const int32_t saved = azerr;
    if (a7StreamAttrClass(&header, 1, &cls) != 0) cls = -1;
    azerr = saved;
    return cls;
}

// The figure's attribute slot and the one record related there (0 none):
// 0; 3 a kind or layout error; 4 more than one record.
int32_t slotRecord(int32_t figure, int32_t& pos, int32_t& attr)
{
    attr = 0;
    if (attributeSlotOf(figure, pos) != 0) return 3;
    if (pos == 0) return 0;
    FigureSchemaMode schema;
    const std::vector<int32_t> related = relatedRecords(figure, pos, false, 2);
    if (related.size() > 1) return 4;
    attr = related.empty() ? 0 : related[0];
    return 0;
}

// Bitwise, because headers and integer pairs are packed into doubles, and comparing them as
// numbers could call two different words equal or the same word unequal.
bool sameWords(const Words& a, const Words& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * 8) == 0);
}

bool pushAt(const double* s, int64_t n, int64_t p, int64_t& span)
{
    if (p >= n || headerCode16(s + p) != EC::AttrPush) return false;
    span = bracketSpan(s + p, n - p);
    return span >= 1 && span <= n - p;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7LeadingAttrs(const double* stream, int32_t n, double* out, int32_t cap, int32_t* m)
{
    *m = 0;
    int64_t from = 0, to = 0, span = 0;
    if (pushAt(stream, n, 0, span)) {
        // A bracket of more than one word holds its records after the header and the length word;
        // with span 7 the five words 2-6 are copied. A lone header gives an empty list.
        from = span > 1 ? 2 : 1;
        to = span;
    } else {
        // The condition itself moves to on, and the run ends quietly at the first element that is
        // no attribute record or does not fit.
        while (to < n && isAttributeCode(headerCode16(stream + to)) && stepElement(stream, n, to)) {
        }
    }
    if (to - from > cap) return kv::fail(1);
    if (to > from) std::memmove(out, stream + from, static_cast<size_t>(to - from) * 8);
    *m = static_cast<int32_t>(to - from);
    return 0;
}

int32_t A7Z2CHG(int32_t figure, double* out, int32_t cap, int32_t* n)
{
    *n = 0;
    if (cap <= 0) return kv::fail(2);
    if (!isFigureRecord(figure) || a7CodeIndex(m_a4gci2(figure)) == 0) return kv::fail(3);
    // Composites carry their attributes at the head of their stream, other figures in a separate
    // related record; having no such record is a success with n 0.
    if (isCompositeRecord(figure)) {
        const Words s = compositeStream(figure);
        return a7LeadingAttrs(s.data(), static_cast<int32_t>(s.size()), out, cap, n);
    }
    int32_t pos = 0, attr = 0;
    if (const int32_t r = slotRecord(figure, pos, attr)) return kv::fail(r);
    if (attr == 0) return 0;
    const std::vector<int32_t> data = recordData(attr);
    const int32_t words = static_cast<int32_t>(data.size() / 2);
    if (words > cap) return kv::fail(1);
    if (words > 0) std::memcpy(out, data.data(), static_cast<size_t>(words) * 8);
    *n = words;
    return 0;
}

// The stream may open with a push bracket, with bare attribute records or with neither, and each
// case is rebuilt into result. out is written only at the end, so it may be the input and stays
// untouched on failure. Returns 1 when cap is too small, 2 when the stream lacks the expected
// shape, or the result of a failing merge.
int32_t a7z2OptLz(const double* stream, int32_t n, const double* newDefaults, int32_t newCount,
                  const double* oldDefaults, int32_t oldCount, const double* keptDefaults, int32_t keptCount,
                  double* out, int32_t cap, int32_t* m)
{
    *m = 0;
    // The class of the first element that is neither a bracket nor an
    // attribute record.
    int32_t cls = -1;
    for (int64_t p = 0; p < n;) {
        const int32_t code = headerCode16(stream + p);
        if (!isBracketCode(code) && !isAttributeCode(code)) {
            if (elementFits(stream, n, p)) {
                const int32_t saved = azerr;
                // Only this one element is handed over, so later ones do not affect the class. If
                // it fails, cls is -1 and the defaults are used unfiltered.
                if (a7StreamAttrClass(stream + p, static_cast<int32_t>(elementWords(stream + p)), &cls) != 0) cls = -1;
                azerr = saved;
            }
            break;
        }
        if (!stepElement(stream, n, p, StepRule::SkipBrackets)) break;
    }
    const Words nw = filtered(wordsOf(newDefaults, newCount), cls);
    const Words ow = filtered(wordsOf(oldDefaults, oldCount), cls);
    // The kept defaults need no cut by class: the merge uses them only to remove equal records, so
    // further kinds do nothing.
    const Words kw = wordsOf(keptDefaults, keptCount);
    Words result;
    int64_t span = 0;
    if (pushAt(stream, n, 0, span) && headerCount(stream) == 1) {
        Words c(stream + 2, stream + span);
        if (const int32_t r = rebase(c, nw, ow, kw)) return kv::fail(r);
        if (!c.empty()) {
            result.push_back(makeHeader(EC::AttrPush, 1));
            result.push_back(intPair(static_cast<int32_t>(c.size()), 0));
            result.insert(result.end(), c.begin(), c.end());
            result.insert(result.end(), stream + span, stream + n);
        } else {
            // With no record left the push goes, and then its pull must go too. That is done only
            // for one single element followed by a pull or by the end of the stream; other shapes
            // are refused.
            int64_t p = span;
            const int64_t element = p;
            if (p >= n || isBracketCode(headerCode16(stream + p)) || !stepElement(stream, n, p)) return kv::fail(2);
            result.insert(result.end(), stream + element, stream + p);
            if (p < n) {
                int64_t pull = 0;
                if (headerCode16(stream + p) != EC::AttrPull) return kv::fail(2);
                pull = bracketSpan(stream + p, n - p);
                if (pull < 1 || pull > n - p) return kv::fail(2);
                result.insert(result.end(), stream + p + pull, stream + n);
            }
        }
    } else if (n > 0 && isAttributeCode(headerCode16(stream))) {
        int64_t run = 0;
        while (run < n && isAttributeCode(headerCode16(stream + run)) && stepElement(stream, n, run)) {
        }
        Words c(stream, stream + run);
        if (const int32_t r = rebase(c, nw, ow, kw)) return kv::fail(r);
        result = c;
        result.insert(result.end(), stream + run, stream + n);
    } else if (!ow.empty()) {
        // The elements relied wholly on the old defaults, so these are written out around them.
        // Five words of defaults make the stream 9 words longer: 2 for the push, 5 of records, 2
        // for the pull.
        result.push_back(makeHeader(EC::AttrPush, 1));
        result.push_back(intPair(static_cast<int32_t>(ow.size()), 0));
        result.insert(result.end(), ow.begin(), ow.end());
        result.insert(result.end(), stream, stream + n);
        result.push_back(makeHeader(EC::AttrPull, 1));
        result.push_back(intPair(0, 0));
    } else {
        result.assign(stream, stream + n);
    }
    if (static_cast<int64_t>(result.size()) > cap) return kv::fail(1);
    if (!result.empty()) std::memmove(out, result.data(), result.size() * 8);
    *m = static_cast<int32_t>(result.size());
    return 0;
}

int32_t a7z2OptL(int32_t figure, const double* newDefaults, int32_t newCount, const double* oldDefaults,
                 int32_t oldCount, const double* keptDefaults, int32_t keptCount)
{
    if (newCount <= 0 && oldCount <= 0 && keptCount <= 0) return kv::fail(2);
    if (!isFigureRecord(figure) || a7CodeIndex(m_a4gci2(figure)) == 0) return kv::fail(3);
    if (isCompositeRecord(figure)) {
        const Words s = compositeStream(figure);
        Words out(s.size() + 2 * static_cast<size_t>(std::max(newCount, 0)) + std::max(oldCount, 0) + 4);
        int32_t m = 0;
        if (const int32_t r = a7z2OptLz(s.data(), static_cast<int32_t>(s.size()), newDefaults, newCount, oldDefaults,
                                        oldCount, keptDefaults, keptCount, out.data(),
                                        static_cast<int32_t>(out.size()), &m))
            return r;
        out.resize(static_cast<size_t>(m));
        if (sameWords(out, s)) return 0;
        return writeCompositeStream(figure, out);
    }
    int32_t pos = 0, attr = 0;
    if (const int32_t r = slotRecord(figure, pos, attr)) return kv::fail(r);
    if (pos == 0) return 0;
    FigureSchemaMode schema;
    const int32_t cls = classOfCode(m_a4gci2(figure));
    const Words nw = filtered(wordsOf(newDefaults, newCount), cls);
    const Words ow = filtered(wordsOf(oldDefaults, oldCount), cls);
    const Words kw = wordsOf(keptDefaults, keptCount);
    if (attr == 0) {
        // Without a record the figure showed the old defaults, so these now become a record of its
        // own.
        if (ow.empty()) return 0;
        int32_t id = 0;
        if (a7StoreAttrRecord(&id, ow.data(), static_cast<int32_t>(ow.size())) != 0) return kv::fail(4);
        m_a4l(figure, pos, id, 0);
        return 0;
    }
    const std::vector<int32_t> data = recordData(attr);
    Words c(data.size() / 2);
    if (!c.empty()) std::memcpy(c.data(), data.data(), c.size() * 8);
    if (rebase(c, nw, ow, kw) != 0) return kv::fail(5);
    // An empty list is not written back as a record, so the copy below has at least one word.
    if (c.empty()) {
        m_a4d(figure, pos, attr, 0);
        m_a4finf(attr);
        return 0;
    }
    std::vector<int32_t> next(c.size() * 2);
    std::memcpy(next.data(), c.data(), c.size() * 8);
    writeAttrData(attr, next);
    return 0;
}

int32_t a7zdez(int32_t figure, const int32_t* kinds, int32_t n)
{
    if (!isCompositeRecord(figure)) return kv::fail(1);
    const Words s = compositeStream(figure);
    Words out(s.size() + 1);
    int32_t m = 0;
    // Every strip failure is reported as 1, with the strip's own azerr undone first.
    const int32_t saved = azerr;
    if (a7StripAttrKinds(s.data(), static_cast<int32_t>(s.size()), out.data(), static_cast<int32_t>(out.size()), &m,
                         kinds, n) != 0) {
        azerr = saved;
        return kv::fail(1);
    }
    out.resize(static_cast<size_t>(m));
    int32_t pushes = 0;
    // The brackets are checked before anything is written, so a result that does not scan leaves
    // the figure as it was.
    if (a7ScanLevels(out.data(), m, &pushes) != 0) return kv::fail(2);
    if (sameWords(out, s)) return 0;
    return writeCompositeStream(figure, out);
}

KV_END_C
