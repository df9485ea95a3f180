// The composite reader: a stored composite's stream delivered into the
// caller's buffer with its own attribute record in front, part parameters
// filled in, attribute records filtered by the attribute mode, brackets
// turned into levels of the attribute stack, old elements converted and the
// texts of attribute items fetched; in pieces when the buffer or the compose
// mode asks for it.
//
// Invariants
//  - The stored stream is outside data: every element is checked against
//    the element holding it and the stream's end before it is used, the
//    nesting never goes beyond 20 levels, and every copy into the caller's
//    buffer is bounded by its capacity.
//  - A call ends at a boundary (no level and no bracket open); the result
//    never holds words written after the last boundary, and the attribute
//    stack is cut back to its depth at that boundary.
//  - The work array is released on every path (the kept one is marked
//    free again).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "db/attrstack.h"
#include "db/figureread.h"
#include "db/helpers.h"
#include "db/partparams.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwad/heap.h"
#include "hlwaz/status.h"
#include "plainread_internal.h"
#include "records_internal.h"
#include "storedform_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kMaxLevels = 20;
constexpr int32_t kOwnAttrSlot = 4;
constexpr int32_t kParamBytes = 16;

// Bytes of a word region.
char* bytesOf(double* w) { return reinterpret_cast<char*>(w); }

// The work array, not initialised. Reads follow each other closely with
// arrays of about one size, so one array is kept for the next read instead
// of a heap block taken and given back each time; a read that finds it in
// use, or needs more than it keeps, takes a block from the global heap,
// given back on every path.
class WorkArray {
public:
    explicit WorkArray(int64_t n)
    {
        if (n <= 0 || n >= INT32_MAX) return;
        Kept& k = kept();
        if (!k.busy && n <= kKeptLimit) {
            if (n > k.size) {
                k.words.reset(new (std::nothrow) double[static_cast<size_t>(n)]);
                k.size = k.words ? n : 0;
            }
            if (k.words) {
                k.busy = true;
                words_ = k.words.get();
                kept_ = true;
                return;
            }
        }
        if (m_adallocd(static_cast<int32_t>(n), &words_) != 0) words_ = nullptr;
    }
    ~WorkArray()
    {
        if (kept_) kept().busy = false;
        else if (words_) m_adfree(words_);
    }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    double* get() { return words_; }

private:
    // Larger arrays are not held on to between reads.
    static constexpr int64_t kKeptLimit = int64_t{1} << 20;
    struct Kept {
        std::unique_ptr<double[]> words;
        int64_t size = 0;
        bool busy = false;
    };
    static Kept& kept()
    {
        static Kept k;
        return k;
    }
    double* words_ = nullptr;
    bool kept_ = false;
};

bool gPlainShortcut = true;

// Larger single elements go the general way: the shortcut reads the words
// before it knows it applies, and reads them again when it does not.
constexpr int64_t kPlainWords = 64;

// A figure of one whole element with no attribute record of its own (a
// filed segment, most figures of a drawing) is its stored words with the
// header's tag cleared, as the reader delivers it: read straight into the
// caller's buffer without the work array and the walk. False when the
// figure is not such a one (out may then hold its words).
bool readPlain(int32_t figure, int64_t stored, double* out, int32_t capacity, int32_t* length, int32_t* cursor)
{
    if (!gPlainShortcut || *cursor != 0 || stored < 1 || stored > kPlainWords || stored > capacity) return false;
    int32_t got = 0;
    m_a4gdn(figure, 5, static_cast<int32_t>(2 * stored), reinterpret_cast<int32_t*>(out), &got);
    if (got < 2 * stored) return false;
    const int32_t code = headerCode16(out), count = headerCount(out);
    if (int64_t{count} + 1 != stored || code == EC::PartParamPatch) return false;
    const int32_t kind = kindOf(code);
    if (kind == EC::Set || kind == EC::Polyface || kind == EC::Polyhedron) return false;
    const StoredShape shape = storedShape(code);
    if (shape.form != StoredForm::Whole || shape.role != StoredRole::None) return false;
    out[0] = makeHeader(code, count);
    *length = static_cast<int32_t>(stored);
    *cursor = 0;
    return true;
}

bool dropped(int32_t code, const StoredShape& s, const double* h, const ReadSettings& r)
{
    switch (r.attrMode) {
    case 1: return true;
    case 2: return s.role == StoredRole::Display;
    case 3: {
        if (code == EC::Fill && headerCount(h) >= 1 && lowInt(h + 1) == 3) return false;
        const int32_t bit = ((code - 71) % 32 + 32) % 32;
        return (static_cast<uint32_t>(r.attrMask) >> bit) & 1u;
    }
    default: return false;
    }
}

class CompositeReader {
public:
    CompositeReader(const double* work, int64_t n, int64_t ownEnd, double* out, int64_t cap, const ReadSettings& r)
        : w_(work), n_(n), ownEnd_(ownEnd), out_(out), cap_(cap), r_(r)
    {
    }

    int32_t run(int64_t start, int32_t* length, int32_t* cursor)
    {
        s_ = start;
        lastCursor_ = start;
        attrDepth_ = a7AttrDepth();
        for (;;) {
            if (const int32_t st = closeLevels()) return finish(st, length, cursor);
            if (s_ >= n_) {
                *length = static_cast<int32_t>(p_);
                *cursor = 0;
                return 0;
            }
            if (depth_ == 0 && brackets_ == 0 && delivered_) {
                record();
                if (r_.composeMode == 2 || r_.composeMode == 3) return finish(kDone, length, cursor);
            }
            const double* h = w_ + s_;
            const int64_t limit = depth_ > 0 ? levels_[depth_ - 1].nestedEnd : n_;
            const int32_t count = headerCount(h);
            if (count < 0 || count >= limit - s_) return kv::fail(2);
            // Compose mode 3 delivers the parts of sets, polyfaces and
            // polyhedra as top-level parts, however large the whole is.
            if (r_.composeMode == 3 && depth_ == 0 && brackets_ == 0 && opened(headerCode16(h))) {
                ++s_;
                continue;
            }
            if (depth_ == 0 && brackets_ == 0 && p_ + count + 1 > cap_) {
                record();
                if (lastCursor_ == 0 && lastLength_ == 0) return kv::fail(1);
                return finish(kDone, length, cursor);
            }
            if (const int32_t st = element(limit)) return finish(st, length, cursor);
        }
    }

private:
    static constexpr int32_t kDone = -1;
    static constexpr int32_t kOverflow = -2;

    struct Level {
        int64_t headerOut, nestedEnd, elementEnd;
        int32_t code;
        bool push, counted;
    };

    static bool opened(int32_t code)
    {
        const int32_t kind = kindOf(code);
        return kind == EC::Set || kind == EC::Polyface || kind == EC::Polyhedron;
    }

    void record()
    {
        lastCursor_ = s_;
        lastLength_ = p_;
        attrDepth_ = a7AttrDepth();
    }

    // The end of a call: kDone at the current position, kOverflow back to the
    // last boundary, other values failures.
    int32_t finish(int32_t st, int32_t* length, int32_t* cursor)
    {
        if (st == kOverflow) {
            if (lastLength_ <= 0) return kv::fail(1);
            if (a7AttrDepth() > attrDepth_) a7AttrTruncate(attrDepth_);
            *length = static_cast<int32_t>(lastLength_);
            *cursor = lastCursor_ < n_ ? static_cast<int32_t>(lastCursor_) : 0;
            return 0;
        }
        if (st != kDone) return st;
        *length = static_cast<int32_t>(p_);
        *cursor = s_ < n_ ? static_cast<int32_t>(s_) : 0;
        return 0;
    }

    bool fits(int64_t n) const { return n >= 0 && n <= cap_ - p_; }
    bool copy(const double* from, int64_t n)
    {
        if (!fits(n)) return false;
        std::memmove(out_ + p_, from, static_cast<size_t>(n) * 8);
        p_ += n;
        return true;
    }
    bool put(double word) { return copy(&word, 1); }
    // A header taken from the work stream: its tag cleared.
    static double cleared(const double* h) { return makeHeader(headerCode16(h), headerCount(h)); }

    int32_t closeLevels()
    {
        while (depth_ > 0 && s_ >= levels_[depth_ - 1].nestedEnd) {
            const Level& l = levels_[depth_ - 1];
            if (l.push) {
                const int64_t at = l.headerOut + (l.counted ? 2 : 1);
                const int64_t inside = p_ - at;
                if (l.counted) out_[l.headerOut + 1] = intPair(static_cast<int32_t>(inside), 0);
                if (a7AttrPush(reinterpret_cast<const int32_t*>(out_ + at), static_cast<int32_t>(2 * inside)) != 0)
                    return kv::fail(3);
                --depth_;
                continue;
            }
            if (!copy(w_ + s_, l.elementEnd - s_)) return kOverflow;
            s_ = l.elementEnd;
            out_[l.headerOut] = makeHeader(l.code, static_cast<int32_t>(p_ - l.headerOut - 1));
            --depth_;
        }
        return 0;
    }

    int32_t open(const Level& l)
    {
        if (depth_ >= kMaxLevels) return kv::fail(2);
        levels_[depth_++] = l;
        return 0;
    }

    int32_t element(int64_t limit)
    {
        const double* h = w_ + s_;
        const int32_t code = headerCode16(h);
        const int32_t count = headerCount(h);
        const int64_t end = s_ + count + 1;
        const StoredShape shape = storedShape(code);
        if (shape.form == StoredForm::Bad) return kv::fail(2);
        if (shape.form != StoredForm::Attribute && shape.form != StoredForm::Push && shape.form != StoredForm::Pull)
            delivered_ = true;
        if (shape.role == StoredRole::OldText || shape.role == StoredRole::OldDimension) return special(shape, end);
        switch (shape.form) {
        case StoredForm::Attribute:
            if (r_.attrMode != -1 && r_.attrMode != 0 && dropped(code, shape, h, r_)) {
                s_ = end;
                return 0;
            }
            return whole(end);
        case StoredForm::Push:
        case StoredForm::Pull: return bracket(shape.form == StoredForm::Push, limit);
        case StoredForm::Whole: return special(shape, end);
        default: break;
        }
        const NestedPart part = nestedPart(shape, w_, s_, end);
        if (!part.ok) return kv::fail(2);
        const int64_t headOut = p_;
        if (!put(cleared(h)) || !copy(w_ + s_ + 1, part.first - s_ - 1)) return kOverflow;
        if (const int32_t st = open(Level{headOut, part.end, end, code, false, false})) return st;
        s_ = part.first;
        return 0;
    }

    int32_t whole(int64_t end)
    {
        if (!put(cleared(w_ + s_)) || !copy(w_ + s_ + 1, end - s_ - 1)) return kOverflow;
        s_ = end;
        return 0;
    }

    int32_t bracket(bool push, int64_t limit)
    {
        const double* h = w_ + s_;
        const int32_t count = headerCount(h);
        if (count > 1) return kv::fail(2);
        const int64_t span = bracketSpan(h, limit - s_);
        if (span < 1 || span > limit - s_) return kv::fail(2);
        const bool own = push && s_ == 0 && ownEnd_ > 0;
        if (r_.attrMode == -1) {
            if (!copy(h, span)) return kOverflow;
            s_ += span;
            return 0;
        }
        if (r_.attrMode == 1) {
            s_ += span;
            if (!own) brackets_ += push ? 1 : -1;
            return 0;
        }
        if (push) {
            if (!own) ++brackets_;
            const int64_t headOut = p_;
            const bool counted = count == 1;
            if (!put(makeHeader(EC::AttrPush, count)) || (counted && !put(h[1]))) return kOverflow;
            if (const int32_t st = open(Level{headOut, s_ + span, s_ + span, EC::AttrPush, true, counted})) return st;
            s_ += counted ? 2 : 1;
            return 0;
        }
        if (!fits(3)) return kOverflow;
        int32_t words = 0;
        const int64_t room = 2 * (cap_ - p_ - 2);
        const int32_t st = a7AttrPop(reinterpret_cast<int32_t*>(out_ + p_ + 2),
                                     static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)), &words);
        if (st == 2) return kOverflow;
        if (st != 0) return kv::fail(1000 + st);
        out_[p_] = makeHeader(EC::AttrPull, 1);
        out_[p_ + 1] = intPair(words / 2, 0);
        p_ += 2 + words / 2;
        s_ += span;
        --brackets_;
        return 0;
    }

    // Whole elements, with the conversions and attribute texts of their role.
    int32_t special(const StoredShape& shape, int64_t end)
    {
        const double* h = w_ + s_;
        switch (shape.role) {
        case StoredRole::OldText:
            if (a7GetSkipOldTextConversion() != 0) return whole(end);
            return convert(serviceConvertOldText, end);
        case StoredRole::OldDimension: return convert(serviceConvertOldDimension, end);
        case StoredRole::MemoText: return r_.noAttrText ? whole(end) : memoText(h, end);
        case StoredRole::MemoBitmap: return r_.noAttrText ? whole(end) : memoBitmap(h, end);
        case StoredRole::BoxedText: return r_.noAttrText ? whole(end) : boxedText(h, end);
        default: return whole(end);
        }
    }

    int32_t convert(int32_t (*converter)(const double*, double*, int32_t, int32_t*), int64_t end)
    {
        std::vector<double> element(w_ + s_, w_ + end);
        element[0] = cleared(w_ + s_);
        int32_t words = 0;
        const int64_t room = std::min<int64_t>(cap_ - p_, INT32_MAX);
        const int32_t st = converter(element.data(), out_ + p_, static_cast<int32_t>(room), &words);
        if (st == 2) return kOverflow;
        if (st != 0) return kv::fail(6);
        if (words < 0 || words > room) return kOverflow;
        p_ += words;
        s_ = end;
        return 0;
    }

    // Fetches the text of an attribute item into the output from byte `at`
    // of word `from`; *length its bytes. 0, kOverflow, or the lookup's code.
    int32_t fetch(double ref, int64_t from, int64_t at, int32_t* length)
    {
        const int64_t room = (cap_ - from) * 8 - at;
        if (room <= 0) return kOverflow;
        *length = 0;
        const int32_t st = serviceAttributeText(lowInt(&ref), highInt(&ref), bytesOf(out_ + from) + at,
                                                static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)), length);
        if (st != 0) return st;
        if (*length < 0 || *length > room) return kOverflow;
        return 0;
    }

    // Zero-fills the bytes of the last word of a text of `bytes` from word w.
    void padText(int64_t w, int64_t bytes)
    {
        const int64_t words = (bytes + 7) / 8;
        if (words > 0) std::memset(bytesOf(out_ + w) + bytes, 0, static_cast<size_t>(words * 8 - bytes));
    }

    int32_t memoText(const double* h, int64_t end)
    {
        const int32_t count = headerCount(h);
        const bool flat = is2DCode(headerCode16(h));
        // Word 3 is stored data: compared in 64 bits, whatever it holds.
        if (count < 4 || count - int64_t{highInt(h + 3)} > (flat ? 10 : 16)) return whole(end);
        const int64_t at = p_;
        const double ref = h[count];
        if (const int32_t st = whole(end)) return st;
        int32_t length = 0;
        const int32_t st = fetch(ref, at + count + 1, 0, &length);
        if (st != 0) return st == kOverflow ? kOverflow : kv::fail(st);
        padText(at + count + 1, length);
        const int64_t grown = count + (int64_t{length} + 7) / 8;
        if (grown > INT32_MAX) return kOverflow;
        out_[at + count] = intPair(0, length);
        out_[at] = makeHeader(headerCode16(h), static_cast<int32_t>(grown));
        out_[at + 2] = makeHeader(flat ? to2DCode(EC::Text) : EC::Text, static_cast<int32_t>(grown - 2));
        p_ = at + grown + 1;
        return 0;
    }

    int32_t memoBitmap(const double* h, int64_t end)
    {
        const int32_t count = headerCount(h);
        const bool flat = is2DCode(headerCode16(h));
        if (count < 1 || count > (flat ? 8 : 14)) return whole(end);
        const int64_t at = p_;
        const double ref = h[count];
        if (const int32_t st = whole(end)) return st;
        int32_t length = 0;
        const int32_t saved = azerr;
        const int32_t st = fetch(ref, at + count + 1, 0, &length);
        if (st == kOverflow) return kOverflow;
        if (st != 0) {
            azerr = saved;
            return 0;
        }
        padText(at + count + 1, length);
        const int64_t words = (int64_t{length} + 7) / 8;
        if (count + words > INT32_MAX) return kOverflow;
        out_[at + count] = makeHeader(flat ? to2DCode(EC::Bitmap) : EC::Bitmap, static_cast<int32_t>(words));
        out_[at] = makeHeader(headerCode16(h), static_cast<int32_t>(count + words));
        p_ = at + count + words + 1;
        return 0;
    }

    int32_t boxedText(const double* h, int64_t end)
    {
        const int32_t count = headerCount(h);
        const bool flat = is2DCode(headerCode16(h));
        if (count < 1) return whole(end);
        const int64_t k = (flat ? 10 : 16) + int64_t{highInt(h + 1)};
        if (k < 1 || k > count || highInt(h + k) >= 0) return whole(end);
        const int64_t at = p_;
        if (!copy(h, k + 1)) return kOverflow;
        out_[at] = cleared(h);
        const int64_t textAt = at + k + 1;
        int64_t bytes = 0;
        for (int64_t i = k + 1; i <= count; ++i) {
            if (i > k + 1) {
                if ((cap_ - textAt) * 8 - bytes < 2) return kOverflow;
                bytesOf(out_ + textAt)[bytes] = 13;
                bytesOf(out_ + textAt)[bytes + 1] = 10;
                bytes += 2;
            }
            int32_t length = 0;
            const int32_t st = fetch(h[i], textAt, bytes, &length);
            if (st != 0) return st == kOverflow ? kOverflow : kv::fail(st);
            bytes += length;
        }
        if (bytes > INT32_MAX) return kOverflow;
        padText(textAt, bytes);
        setHighInt(out_ + at + k, static_cast<int32_t>(bytes));
        const int64_t grown = k + (bytes + 7) / 8;
        out_[at] = makeHeader(headerCode16(h), static_cast<int32_t>(grown));
        p_ = at + grown + 1;
        s_ = end;
        return 0;
    }

    const double* w_;
    int64_t n_, ownEnd_;
    double* out_;
    int64_t cap_;
    const ReadSettings& r_;
    int64_t s_ = 0, p_ = 0;
    Level levels_[kMaxLevels] = {};
    int32_t depth_ = 0, brackets_ = 0;
    bool delivered_ = false;
    int64_t lastCursor_ = 0, lastLength_ = 0;
    int32_t attrDepth_ = 0;
};

}  // namespace
}  // namespace kv::db

using namespace kv::db;

void kv::db::setPlainCompositeShortcut(bool on) { gPlainShortcut = on; }

KV_BEGIN_C

int32_t a7ApplyPartParams(double* stream, int32_t length, int32_t* outLength)
{
    struct Open {
        int64_t nestedEnd, elementEnd, header;
    };
    Open open[kMaxLevels];
    int32_t depth = 0;
    int64_t n = length, p = 0;
    const int32_t saved = azerr;
    for (;;) {
        while (depth > 0 && p >= open[depth - 1].nestedEnd) p = open[--depth].elementEnd;
        const int64_t limit = depth > 0 ? open[depth - 1].nestedEnd : n;
        if (p >= limit) break;
        double* h = stream + p;
        if (!elementFits(stream, limit, p)) break;
        const int64_t words = elementWords(h);
        const int32_t code = headerCode16(h);
        if (code == EC::PartParamPatch) {
            const int64_t next = p + words;
            const bool hasNext = next < limit && elementFits(stream, limit, next);
            const int64_t nextBytes = hasNext ? elementWords(stream + next) * 8 : 0;
            for (int64_t i = 1; i < words; ++i) {
                const int32_t key = lowInt(h + i), offset = highInt(h + i);
                unsigned char value[kParamBytes];
                int32_t kind = 0, size = 0;
                if (!hasNext || a7PartParamLookup(key, &kind, value, kParamBytes, &size) != 0 || size <= 0) continue;
                if (offset < 0 || offset + int64_t{size} > nextBytes) continue;
                std::memcpy(bytesOf(stream + next) + offset, value, static_cast<size_t>(size));
            }
            std::memmove(h, h + words, static_cast<size_t>(n - p - words) * 8);
            n -= words;
            for (int32_t d = 0; d < depth; ++d) {
                open[d].nestedEnd -= words;
                open[d].elementEnd -= words;
                setHeaderCount(stream + open[d].header,
                               headerCount(stream + open[d].header) - static_cast<int32_t>(words));
            }
            continue;
        }
        const StoredShape shape = storedShape(code);
        if (nests(shape.form) && depth < kMaxLevels) {
            const NestedPart part = nestedPart(shape, stream, p, p + words);
            if (part.ok) {
                open[depth++] = {part.end, p + words, p};
                p = part.first;
                continue;
            }
        }
        p += words;
    }
    azerr = saved;
    *outLength = static_cast<int32_t>(n);
    return 0;
}

int32_t a7ReadComposite(int32_t figure, double* out, int32_t capacity, int32_t* length, int32_t* cursor)
{
    *length = 0;
    if (!isFigureRecord(figure)) return kv::fail(2);
    const ReadSettings& settings = readSettings();
    if (capacity <= 0) return 0;
    // The figure's own attribute record, read into the caller's buffer.
    int64_t own = 0;
    if (settings.attrMode != 1) {
        FigureSchemaMode schema;
        const int32_t record = soleRelated(figure, kOwnAttrSlot);
        if (record > 0 && isFigureRecord(record)) {
            const int32_t words = std::min<int64_t>(m_a4gdsz(record), 2 * int64_t{capacity});
            if (words >= 2) {
                int32_t got = 0;
                m_a4gdn(record, 1, words, reinterpret_cast<int32_t*>(out), &got);
                own = got / 2;
            }
        }
    }
    const int64_t stored = std::max<int32_t>(0, (m_a4gdsz(figure) - 4) / 2);
    if (stored + own == 0) {
        *cursor = 0;
        return 0;
    }
    if (own == 0 && readPlain(figure, stored, out, capacity, length, cursor)) return 0;
    const int64_t prefix = own > 0 ? own + 2 : 0;
    WorkArray work(prefix + stored + 2);
    double* w = work.get();
    if (!w) return kv::fail(5);
    if (own > 0) {
        w[0] = makeHeader(EC::AttrPush, 1);
        w[1] = intPair(static_cast<int32_t>(own), 0);
        std::memcpy(w + 2, out, static_cast<size_t>(own) * 8);
    }
    if (stored > 0) {
        int32_t got = 0;
        m_a4gdn(figure, 5, static_cast<int32_t>(2 * stored), reinterpret_cast<int32_t*>(w + prefix), &got);
        if (got < 2 * stored) return kv::fail(2);
    }
    int32_t n = static_cast<int32_t>(prefix + stored);
    a7ApplyPartParams(w + prefix, static_cast<int32_t>(stored), &n);
    n += static_cast<int32_t>(prefix);
    const int64_t start = *cursor;
    if (start < 0 || start > n) return kv::fail(2);
    CompositeReader reader(w, n, prefix, out, capacity, settings);
    return reader.run(start, length, cursor);
}

KV_END_C
