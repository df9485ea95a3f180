// Element-set conversions: one layout-driven copying walker, which hands the
// elements of the converted kind to a per-element routine and rewrites the
// counts (and nested lengths) of every element that holds one.
//
// Invariants
//  - Output goes through OutStream (bounded by the capacity); an in-place
//    call builds in work memory and touches the caller's stream only once
//    the whole result is there.
//  - Elements inside attribute brackets are copied with the brackets, never
//    converted.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "db/conversions.h"
#include "db/kindtables.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwaz/status.h"
#include "layoutwalk.h"
#include "nested_internal.h"
#include "output_internal.h"
#include "rebuild_internal.h"

namespace kv::db {
namespace {

constexpr int32_t kMaxLevels = 20;

// One element of the converted kind into out (status as the conversions').
using ConvertOne = int32_t (*)(const double* element, OutStream& out);

double distance(const double* a, const double* b, int32_t dim)
{
    double s = 0;
    for (int32_t i = 0; i < dim; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

int32_t boxedText(const double* e, OutStream& out)
{
    const int32_t code = headerCode32(e);
    const bool flat = is2DCode(code);
    const int32_t dim = flat ? 2 : 3;
    const int64_t count = headerCount(e);
    if (!out.fits(count + 3)) return 1;
    if (count < 1 || kindOf(headerCode16(e + 1)) != EC::TextAttribute) return 3;
    const int64_t attrWords = int64_t{headerCount(e + 1)} + 1;
    const int64_t frameWords = flat ? 6 : 12;
    if (headerCount(e + 1) < 1 || 1 + attrWords + frameWords > count + 1) return 3;
    const int64_t start = out.size();
    out.put(makeHeader(flat ? to2DCode(EC::BoxedText) : EC::BoxedText, static_cast<int32_t>(count + 2)));
    out.put(e + 1, attrWords);
    unsigned char* form = reinterpret_cast<unsigned char*>(out.at(start + 2));
    if (form[1] == 1) form[1] = 0;
    else if (form[1] == 2) form[1] = 3;
    out.put(e + 1 + attrWords, frameWords);
    const int64_t box = out.size();
    out.put(0.0);
    out.put(0.0);
    const int64_t rest = 1 + attrWords + frameWords;
    out.put(e + rest, count + 1 - rest);
    if (count + 1 > rest) {
        unsigned char* first = reinterpret_cast<unsigned char*>(out.at(box + 2));
        first[0] = 0;
        first[1] = 0;
        first[2] = 1;
        first[3] = 0;
    }
    double corners[12] = {};
    if (serviceTextCorners(out.at(start), corners) != 0) return 4;
    *out.at(box) = distance(corners, corners + dim, dim);
    *out.at(box + 1) = distance(corners + dim, corners + 2 * dim, dim);
    return 0;
}

int32_t wrappedDimension(const double* e, OutStream& out)
{
    const int32_t code = headerCode32(e);
    const int32_t kind = kindOf(code);
    const int64_t words = elementWords(e);
    if (!out.fits(words + 3)) return 1;
    out.put(makeHeader(is2DCode(code) ? to2DCode(EC::DimExtension) : EC::DimExtension, static_cast<int32_t>(words + 2)));
    out.put(e, words);
    int32_t option31 = 0, option32 = 0;
    if (serviceIntOption(31, &option31) != 0) option31 = 0;
    if (serviceIntOption(32, &option32) != 0) option32 = 0;
    const char* text = "%f";
    switch (kind) {
    case EC::AngularDim: text = "%f°"; break;
    case EC::DiameterDim: text = "φ%f"; break;
    case EC::RadiusDim: text = "ｒ%f"; break;
    default: break;
    }
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    unsigned char format[8] = {0, 0, static_cast<unsigned char>(option32 & 0xFF),
                               static_cast<unsigned char>(option31 & 0xFF)};
    std::memcpy(format + 4, &length, 4);
    double w;
    std::memcpy(&w, format, 8);
    out.put(w);
    char padded[8] = {};
    std::memcpy(padded, text, static_cast<size_t>(length));
    std::memcpy(&w, padded, 8);
    out.put(w);
    return 0;
}

bool isText(int32_t code) { return code == EC::Text || code == to2DCode(EC::Text); }
bool isDimensionLine(int32_t code)
{
    const int32_t k = kindOf(code);
    return k >= EC::LinearDim && k <= EC::RadiusDim && (code == k || code == to2DCode(k));
}
bool isDimExtension(int32_t code) { return code == EC::DimExtension || code == to2DCode(EC::DimExtension); }

class Converter {
public:
    Converter(bool (*selects)(int32_t), ConvertOne convert, bool keepWrapped, const double* src, int64_t n,
              OutStream& out)
        : selects_(selects), convert_(convert), keepWrapped_(keepWrapped), src_(src), n_(n), out_(out),
          t_(*a7KindTables())
    {
    }

    int32_t run()
    {
        int64_t p = 0;
        for (;;) {
            if (depth_ == 0) {
                if (p >= n_) return converted_ == 0 ? 2 : 0;
                if (const int32_t r = element(p, n_)) return r;
                continue;
            }
            Level& l = stack_[depth_ - 1];
            if (l.item > l.last || p >= l.end) {
                if (p < l.end && !out_.put(src_ + p, l.end - p)) return 1;  // words the layout does not name
                p = l.end;
                *out_.at(l.outStart) = makeHeaderKeepingTag(out_.at(l.outStart), l.code,
                                                           static_cast<int32_t>(out_.size() - l.outStart - 1));
                --depth_;
                if (depth_ > 0) nestedDone(stack_[depth_ - 1]);
                continue;
            }
            if (const int32_t r = step(l, p)) return r;
        }
    }

private:
    struct Level {
        int32_t code, dim, item, first, last, headForm;
        int64_t end, outStart, lastRepeatAt;
        NestedLengths nested;
        int32_t pendingType;
    };

    void nestedDone(Level& l)
    {
        l.nested.done(out_, l.outStart, l.headForm);
        if (l.pendingType == 3) ++l.item;
    }

    int32_t afterInline()
    {
        if (depth_ > 0) nestedDone(stack_[depth_ - 1]);
        return 0;
    }

    int32_t element(int64_t& p, int64_t limit)
    {
        if (!elementFits(src_, limit, p)) return 3;
        const double* h = src_ + p;
        const int32_t code = headerCode32(h);
        if (isBracketCode(code)) {
            const int64_t span = bracketSpan(h, limit - p);
            if (span < 1 || span > limit - p) return 3;
            if (!out_.put(h, span)) return 1;
            p += span;
            return afterInline();
        }
        const int64_t words = elementWords(h);
        if (isAttributeCode(code) || (keepWrapped_ && isDimExtension(code))) {
            if (!out_.put(h, words)) return 1;
            p += words;
            return afterInline();
        }
        if (selects_(code)) {
            if (const int32_t r = convert_(h, out_)) return r;
            ++converted_;
            p += words;
            return afterInline();
        }
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return 3;
        if (depth_ >= kMaxLevels) return 3;
        const int64_t outStart = out_.size();
        if (!out_.put(*h)) return 1;
        int64_t q = p + 1;
        if (k.headForm != 1) {
            if (words < 2 || !out_.put(src_[q])) return words < 2 ? 3 : 1;
            ++q;
        }
        stack_[depth_++] = Level{code, dimOf(code), k.first, k.first, k.last, k.headForm, p + words, outStart, -1,
                                 NestedLengths{}, 0};
        p = q;
        return 0;
    }

    int32_t step(Level& l, int64_t& p)
    {
        const int32_t type = t_.layoutType[l.item - 1];
        const int64_t left = l.end - p;
        auto take = [&](int64_t n) -> int32_t {
            n = std::min(n, left);
            if (!out_.put(src_ + p, n)) return 1;
            p += n;
            return 0;
        };
        switch (type) {
        case 1: case 2: case 12: case 13: ++l.item; return 0;
        case 3: case 15:
            l.pendingType = type;
            return element(p, l.end);
        case 4: case 5: case 8: case 14: ++l.item; return take(l.dim);
        case 10: ++l.item; return take(2 * l.dim);
        case 9: ++l.item; return take(12);
        case 7: case 18: ++l.item; return take(1);
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25: {
            ++l.item;
            if (const int32_t r = take(1)) return r;
            if (l.item <= l.last) {
                const int32_t next = t_.layoutType[l.item - 1];
                if (halfWordType(next)) {
                    ++l.item;
                } else if (next == 25) {
                    ++l.item;
                    return take(1);
                }
            }
            return 0;
        }
        case 16: case 24:
            l.item = l.last + 1;
            return take(left);
        case 26: {
            if (!elementFits(src_, l.end, p) || headerCode16(src_ + p) != EC::LineType) return 3;
            ++l.item;
            return take(elementWords(src_ + p));
        }
        default:
            if (type < 0) return takeRepeat(l.item, l.first, type, p, l.lastRepeatAt) ? 0 : 3;
            return 3;
        }
    }

    bool (*selects_)(int32_t);
    ConvertOne convert_;
    bool keepWrapped_;
    const double* src_;
    int64_t n_;
    OutStream& out_;
    const ElementKindTables& t_;
    Level stack_[kMaxLevels] = {};
    int32_t depth_ = 0;
    int32_t converted_ = 0;
};

int32_t convertStream(const char* routine, bool (*selects)(int32_t), ConvertOne convert, bool keepWrapped,
                      const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                      int32_t* outWords)
{
    *outWords = 0;
    if (sourceWords < 0 || capacity < 0) return kv::fail(3);
    RebuildTarget target(routine, source, sourceWords, destination, capacity);
    if (!target.ready()) return kv::fail(10);
    OutStream out(target.words(), capacity);
    Converter walk(selects, convert, keepWrapped, source, sourceWords, out);
    if (const int32_t r = walk.run()) return kv::fail(r);
    target.finish(out.size());
    *outWords = static_cast<int32_t>(out.size());
    return 0;
}

// The per-element routines over a flat range of whole elements.
int32_t convertRange(bool (*selects)(int32_t), ConvertOne convert, const double* e, int32_t words, double* d,
                     int32_t room, int32_t* outWords)
{
    *outWords = 0;
    OutStream out(d, room);
    int64_t p = 0;
    int32_t converted = 0;
    while (p < words) {
        if (!elementFits(e, words, p)) return kv::fail(3);
        const double* h = e + p;
        const int64_t n = elementWords(h);
        if (selects(headerCode32(h))) {
            if (const int32_t r = convert(h, out)) return kv::fail(r);
            ++converted;
        } else if (!out.put(h, n)) {
            return kv::fail(1);
        }
        p += n;
    }
    if (converted == 0) return kv::fail(2);
    *outWords = static_cast<int32_t>(out.size());
    return 0;
}

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7Conv47to44(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                     int32_t* outWords)
{
    return convertStream("a7Conv47to44", isText, boxedText, false, source, sourceWords, destination, capacity,
                         outWords);
}

int32_t a7Conv140to149(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                       int32_t* outWords)
{
    return convertStream("a7Conv140to149", isDimensionLine, wrappedDimension, true, source, sourceWords,
                         destination, capacity, outWords);
}

int32_t a7TextToBoxedText(const double* elements, int32_t elementWords, double* destination, int32_t room,
                          int32_t* outWords)
{
    return convertRange(isText, boxedText, elements, elementWords, destination, room, outWords);
}

int32_t a7WrapDimension(const double* elements, int32_t elementWords, double* destination, int32_t room,
                        int32_t* outWords)
{
    return convertRange(isDimensionLine, wrappedDimension, elements, elementWords, destination, room, outWords);
}

KV_END_C
