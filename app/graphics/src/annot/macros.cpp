// Text macros: $, & or % followed by a letter become the date, the time or
// the drawing's file name.
#include <cstring>
#include <vector>

#include "annot.h"
#include "graphics/text.h"
#include "hlwaz/date.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"

namespace {

// Each letter here needs its handling in the switch of agTextMacros; one without a case of its own
// would come out as the file name.
constexpr const char* kLetters = "yYmdhHMSnNfF";

struct Out {
    char* out;
    int32_t cap, n = 0;
    // Copies all k bytes or none, so a two-byte character is not split at the end of the output.
    bool put(const char* s, int32_t k) {
        if (n + k > cap) return false;
        std::memcpy(out + n, s, static_cast<size_t>(k));
        n += k;
        return true;
    }
};

}  // namespace

// Copies the text from left to right and replaces each macro on the way. outLength is set only at
// the end, so it stays 0 on failure even though out may hold some bytes. No terminating zero is
// written.
extern "C" KV_EXPORT int32_t agTextMacros(const char* text, int32_t length, char* out, int32_t capacity,
                                          int32_t* outLength) {
    Out o{out, capacity};
    if (outLength) *outLength = 0;
    int32_t date[3] = {}, time[3] = {};
    // The clock is read at the first macro and then kept, so all fields of one text show the same
    // moment.
    bool clockRead = false;
    for (int32_t i = 0; i < length;) {
        const char c = text[i];
        // Two-byte characters are copied whole, since the second byte could otherwise be taken for
        // a character of its own.
        if (i + 1 < length && m_aaachk(text + i) == 3) {
            if (!o.put(text + i, 2)) return kv::fail(1);
            i += 2;
            continue;
        }
        const bool intro = c == '$' || c == '&' || c == '%';
        const char letter = i + 1 < length ? text[i + 1] : 0;
        // The zero test has to come before strchr, which also finds the terminating zero of
        // kLetters. An introducer without a known letter is copied as plain text.
        if (!intro || letter == 0 || !std::strchr(kLetters, letter)) {
            if (!o.put(text + i, 1)) return kv::fail(1);
            ++i;
            continue;
        }
        if (!clockRead) {
            m_aadate(date);
            m_aatime(time);
            clockRead = true;
        }
        int32_t value = -1;
        switch (letter) {
        // A date[0] of 124 gives 24 for y and 36 for Y.
        case 'y': value = date[0] - 100; break;
        case 'Y': value = date[0] - 88; break;
        case 'm': value = date[1]; break;
        case 'd': value = date[2]; break;
        // 13 becomes 1, while 0 and 12 stay as they are.
        case 'h': value = time[0] > 12 ? time[0] - 12 : time[0]; break;
        case 'H': value = time[0]; break;
        case 'M': value = time[1]; break;
        case 'S': value = time[2]; break;
        case 'n':
            if (!o.put(time[0] <= 11 ? "AM" : "PM", 2)) return kv::fail(1);
            break;
        case 'N':
            if (!o.put(time[0] <= 11 ? "\x91\x4f" : "\x8c\xe3", 2)) return kv::fail(1);
            break;
        default: {
            char name[262] = {};
            int32_t n = agTextServices().drawingFileName(name, 261);
            if (n < 0) n = 0;
            if (n > 260) n = 260;
            int32_t k = 0;
            while (k < n && name[k] != 0) ++k;
            while (k > 0 && name[k - 1] == ' ') --k;
            // f cuts at the last dot and F keeps the full name: PLAN.A.DWG becomes PLAN.A with f.
            if (letter == 'f') {
                int32_t dot = -1;
                for (int32_t j = 0; j < k; ++j)
                    if (name[j] == '.') dot = j;
                if (dot >= 0) k = dot;
            }
            if (!o.put(name, k)) return kv::fail(1);
        }
        }
        if (std::strchr("yYmdhHMS", letter)) {
            char field[4] = {};
            int32_t n = 0;
            m_aaitoa(value, 2, field, &n);
            if (n == 1) {
                // The introducer decides how a single digit is filled. A month of 7 is "7" with $,
                // " 7" with & and "07" with %.
                const char fill = c == '&' ? ' ' : c == '%' ? '0' : 0;
                if (fill && !o.put(&fill, 1)) return kv::fail(1);
            }
            if (n > 0 && !o.put(field, n > 2 ? 2 : n)) return kv::fail(1);
        }
        i += 2;
    }
    if (outLength) *outLength = o.n;
    return 0;
}

namespace kv::annot {

// Gives back either the element's own text or the expanded copy in area, so area must outlive the
// use of text. Without option 24 set to 1, nothing is expanded.
int32_t macroText(const TextElem& t, int32_t extraInts, int32_t extraBytes, std::vector<int32_t>& area,
                  const char** text, int32_t* length) {
    *text = t.text;
    *length = t.textLength < 0 ? 0 : t.textLength;
    if (intOpt(24) != 1 || *length == 0) return 0;
    area.assign(static_cast<size_t>(*length) + static_cast<size_t>(extraInts), 0);
    int32_t n = 0;
    // cap counts bytes and area holds 4-byte integers, so extraBytes must not exceed 4 *
    // extraInts. With 100 and 400, a text of 10 bytes has 110 integers, which is 440 bytes, and
    // cap is 440.
    const int32_t cap = 4 * *length + extraBytes;
    if (agTextMacros(t.text, *length, reinterpret_cast<char*>(area.data()), cap, &n) != 0) return 1;
    *text = reinterpret_cast<const char*>(area.data());
    *length = n;
    return 0;
}

}  // namespace kv::annot
