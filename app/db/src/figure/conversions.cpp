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
#include "copywalk_internal.h"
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

// Builds the result at the end of out in the order header, attribute element, frame, two size
// words, source tail. The sizes can only be measured on a complete element, so they go in as zeros
// and are filled in last. Returns 1 for lack of room, 3 for a malformed source and 4 when the
// corners cannot be obtained.
int32_t boxedText(const double* e, OutStream& out)
{
    const int32_t code = headerCode32(e);
    const bool flat = is2DCode(code);
    const int32_t dim = flat ? 2 : 3;
    const int64_t count = headerCount(e);
    // The source takes count + 1 words and two are added, so this single test covers all the puts
    // below. A flat text of count 20 whose attribute has count 8 gives 1 + 9 + 6 + 2 + 5 = 23
    // words.
    if (!out.fits(count + 3)) return 1;
    if (count < 1 || kindOf(headerCode16(e + 1)) != EC::TextAttribute) return 3;
    const int64_t attrWords = int64_t{headerCount(e + 1)} + 1;
    const int64_t frameWords = flat ? 6 : 12;
    // The attribute must have at least one data word, because its bytes are patched below. The
    // second test keeps attribute and frame inside the element, so the tail length cannot go
    // negative.
    if (headerCount(e + 1) < 1 || 1 + attrWords + frameWords > count + 1) return 3;
    const int64_t start = out.size();
    out.put(makeHeader(flat ? to2DCode(EC::BoxedText) : EC::BoxedText, static_cast<int32_t>(count + 2)));
    out.put(e + 1, attrWords);
    // The new header sits at start and the attribute's own header at start + 1, so this is the
    // attribute's first data word. It is changed in the copy, leaving the source as it was; values
    // other than 1 and 2 pass through.
    unsigned char* form = reinterpret_cast<unsigned char*>(out.at(start + 2));
    if (form[1] == 1) form[1] = 0;
    else if (form[1] == 2) form[1] = 3;
    out.put(e + 1 + attrWords, frameWords);
    const int64_t box = out.size();
    out.put(0.0);
    out.put(0.0);
    const int64_t rest = 1 + attrWords + frameWords;
    out.put(e + rest, count + 1 - rest);
    // Without a tail there is no word after the sizes to patch. With one, only the first four
    // bytes of its first word are replaced and the other four keep their source values.
    if (count + 1 > rest) {
        unsigned char* first = reinterpret_cast<unsigned char*>(out.at(box + 2));
        first[0] = 0;
        first[1] = 0;
        first[2] = 1;
        first[3] = 0;
    }
    double corners[12] = {};
    // Corners are packed by dimension: the second starts at index 2 for a flat text and at 3
    // otherwise. The first size is the distance from corner one to corner two, the next from
    // corner two to corner three.
    if (serviceTextCorners(out.at(start), corners) != 0) return 4;
    *out.at(box) = distance(corners, corners + dim, dim);
    *out.at(box + 1) = distance(corners + dim, corners + 2 * dim, dim);
    return 0;
}

// Nests the complete dimension line, header included, in a new element and appends a format word
// and a text word. A line of 40 words becomes 43, and the new header counts 42 because it leaves
// itself out.
int32_t wrappedDimension(const double* e, OutStream& out)
{
    const int32_t code = headerCode32(e);
    const int32_t kind = kindOf(code);
    const int64_t words = elementWords(e);
    if (!out.fits(words + 3)) return 1;
    out.put(makeHeader(is2DCode(code) ? to2DCode(EC::DimExtension) : EC::DimExtension, static_cast<int32_t>(words + 2)));
    out.put(e, words);
    int32_t option31 = 0, option32 = 0;
    // An option that cannot be read counts as 0, so a failing service does not stop the
    // conversion.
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
    // Bytes 0 and 1 stay zero, bytes 2 and 3 take the low bytes of options 32 and 31, and the last
    // four hold the text length in bytes.
    unsigned char format[8] = {0, 0, static_cast<unsigned char>(option32 & 0xFF),
                               static_cast<unsigned char>(option31 & 0xFF)};
    std::memcpy(format + 4, &length, 4);
    double w;
    std::memcpy(&w, format, 8);
    out.put(w);
    // The text must fit in this one word, since the copy uses its full length. No terminator is
    // needed because the length is stored in the format word.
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
    // The range test relies on the dimension kinds being numbered consecutively. Comparing the
    // full code as well rejects codes that reduce to such a kind but are neither its plain nor its
    // 2D form.
    return k >= EC::LinearDim && k <= EC::RadiusDim && (code == k || code == to2DCode(k));
}
bool isDimExtension(int32_t code) { return code == EC::DimExtension || code == to2DCode(EC::DimExtension); }

// Takes the elements of the converted kind (and keeps wrapped dimension
// lines as they are).
struct ConvertPolicy {
    bool (*selects)(int32_t);
    ConvertOne convert;
    bool keepWrapped;
    int32_t converted = 0;

    // Leaving handled unset hands the element back to the walker; setting it means that out
    // already has the result or that an error code is returned.
    int32_t special(const double* h, int64_t words, OutStream& out, bool& handled)
    {
        const int32_t code = headerCode32(h);
        // Copying the wrapper whole keeps the walker from meeting the dimension line inside it,
        // which would otherwise be wrapped a second time. Such copies do not count as converted.
        if (keepWrapped && isDimExtension(code)) {
            handled = true;
            return out.put(h, words) ? 0 : 1;
        }
        if (!selects(code)) return 0;
        handled = true;
        ++converted;
        return convert(h, out);
    }
    // A stream with nothing to convert ends with status 2, even if it was copied without trouble.
    int32_t atEnd() { return converted == 0 ? 2 : 0; }
};

constexpr CopyRules kConversionRules{2, kMaxLevels, 3, 0, false};

int32_t convertStream(const char* routine, bool (*selects)(int32_t), ConvertOne convert, bool keepWrapped,
                      const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                      int32_t* outWords)
{
    *outWords = 0;
    if (sourceWords < 0 || capacity < 0) return kv::fail(3);
    RebuildTarget target(routine, source, sourceWords, destination, capacity);
    if (!target.ready()) return kv::fail(10);
    OutStream out(target.words(), capacity);
    ConvertPolicy policy{selects, convert, keepWrapped};
    CopyWalker<ConvertPolicy> walk(policy, kConversionRules, source, sourceWords, out);
    if (const int32_t r = walk.run()) return kv::fail(r);
    // Reached only after a complete walk, so a failed conversion returns with outWords still 0 and
    // no result handed over.
    target.finish(out.size());
    *outWords = static_cast<int32_t>(out.size());
    return 0;
}

// The per-element routines over a flat range of whole elements.
int32_t convertRange(bool (*selects)(int32_t), ConvertOne convert, const double* e, int32_t words, double* d,
                     int32_t room, int32_t* outWords)
{
    *outWords = 0;
    // Output goes straight to d with no work memory between. Converted elements grow, so d must
    // not overlap e, or unread elements would be overwritten.
    OutStream out(d, room);
    int64_t p = 0;
    int32_t converted = 0;
    while (p < words) {
        // Checked before the element is used, since its length comes from its own header and a bad
        // count would lead past the range.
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
    // An empty range ends here too, with status 2.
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

// Looks only at the top level of the range: a dimension line nested in another element is copied
// along with it, unlike in a7Conv140to149, which walks the nesting.
int32_t a7WrapDimension(const double* elements, int32_t elementWords, double* destination, int32_t room,
                        int32_t* outWords)
{
    return convertRange(isDimensionLine, wrappedDimension, elements, elementWords, destination, room, outWords);
}

KV_END_C
