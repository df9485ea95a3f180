// Bookkeeping shared by the converters that rebuild elements: the nested
// lengths of head forms 2 and 4, and the memo text that becomes a text.
#pragma once
#include <cstdint>
#include "db/stream.h"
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

}  // namespace kv::db
