// Bookkeeping shared by the converters that rebuild elements: the nested
// lengths of head forms 2 and 4, and the memo text that becomes a text.
#pragma once
#include <cstdint>
#include "db/stream.h"
#include "hlwa6/transform.h"
#include "layoutwalk.h"
#include "output_internal.h"

namespace kv::db {

// Head word of forms 2 and 4: the low half counts the words from the head
// word to the end of the first nested element, the high half the words of
// the second nested element (form 2) or 0 (form 4).
struct NestedLengths {
    int32_t count = 0;
    int64_t firstEnd = 0;

    void done(OutStream& out, int64_t elementStart, int32_t headForm)
    {
        ++count;
        if (headForm != 2 && headForm != 4) return;
        double* head = out.at(elementStart + 1);
        if (count == 1) {
            firstEnd = out.size();
            setLowInt(head, static_cast<int32_t>(out.size() - (elementStart + 1)));
            setHighInt(head, 0);
        } else if (count == 2 && headForm == 2) {
            setHighInt(head, static_cast<int32_t>(out.size() - firstEnd));
        }
    }
};

// A rebuilt memo text (header at `start`) becomes the text it carries: its
// two memo words go, the header takes the text's code and a count two less.
inline void relabelMemo(OutStream& out, int64_t start, int32_t textCode)
{
    const int64_t count = out.size() - start - 1;
    if (count < 2) return;
    out.erase(start + 1, 2);
    *out.at(start) = makeHeader(textCode, static_cast<int32_t>(count - 2));
}

// Attribute records and brackets pass both conversions between the forms
// whole; texture coordinates of more than 12 words stay 3D, their point
// re-expressed by `system` and their directions turned by `axes`. 0; 1 no room.
inline int32_t copyAttribute(const double* h, int64_t words, OutStream& out, const double* system,
                             const double* axes)
{
    const int64_t at = out.size();
    if (!out.put(h, words)) return 1;
    if (headerCode32(h) != ElementCodeTable::TextureCoords || words <= 12) return 0;
    double* e = out.at(at);
    m_a6tr3(system, e + 4, e + 4);
    for (int64_t w = 7; w + 3 <= words; w += 3) m_a6tr3v(axes, e + w, 1, e + w);
    return 0;
}

// A type-26 item met in both layouts of a rebuilt element: the embedded
// line-type element at p (inside [p, end)) copied whole and both item
// indexes advanced. 0; 5 not a line-type element; 1 no room.
inline int32_t copyLineType(const double* src, int64_t end, int64_t& p, OutStream& out, int32_t& s, int32_t& t)
{
    if (!elementFits(src, end, p) || headerCode16(src + p) != ElementCodeTable::LineType) return 5;
    const int64_t w = elementWords(src + p);
    if (!out.put(src + p, w)) return 1;
    p += w;
    ++s;
    ++t;
    return 0;
}

// Repeat items met together in the two layouts of a rebuilt element: each
// index moves back by its own amount. The leading walk's repeat is guarded
// against repeating without progress. 0, or 4 for a step before a layout.
inline int32_t repeatBoth(int32_t& lead, int32_t leadFirst, int32_t leadType, int32_t& other, int32_t otherFirst,
                          int32_t otherType, int64_t position, int64_t& lastRepeatAt)
{
    int32_t l = lead;
    if (!takeRepeat(l, leadFirst, leadType, position, lastRepeatAt)) return 4;
    const int32_t o = other + otherType;
    if (o < otherFirst || o < 1) return 4;
    lead = l;
    other = o;
    return 0;
}

}  // namespace kv::db
