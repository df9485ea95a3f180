// Label series: a row of counted labels (1, 2, 3; A, B, C; X1, X2; 07, 08)
// between two points, built as text elements and expanded by the engine.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "annot.h"
#include "graphics/annotation.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwaz/status.h"

namespace kv::annot {
namespace {

// Expands an element with two points, a signed count and a start text into evenly spread labels.
// labels decides from the start text whether to count a number, a letter, a number behind a
// prefix, or to place one fixed text. It builds a text record per label in a scratch buffer and
// passes them all to agExpand at once, so a bad label fails the series before anything is
// expanded. agcsrb and agfcsrb run the same code for three and two coordinates. The letter tables
// serve both to recognise a start text and to write the labels.
constexpr const char* kUpper[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr const char* kLower[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
constexpr const char* kUpper2[26] = {"AA", "BB", "CC", "DD", "EE", "FF", "GG", "HH", "II", "JJ", "KK", "LL", "MM",
                                     "NN", "OO", "PP", "QQ", "RR", "SS", "TT", "UU", "VV", "WW", "XX", "YY", "ZZ"};
constexpr const char* kLower2[26] = {"aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk", "ll", "mm",
                                     "nn", "oo", "pp", "qq", "rr", "ss", "tt", "uu", "vv", "ww", "xx", "yy", "zz"};
// The index found here is kept for the whole series, so a start of "aa" goes on with "bb" and
// never changes style.
constexpr const char* const* kTables[4] = {kUpper, kLower, kUpper2, kLower2};

// An integer: optional blanks, optional sign, digits, optional blanks.
bool integerOf(const std::string& s, long long* v) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    const size_t digits = i;
    long long x = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        x = x * 10 + (s[i++] - '0');
        // Checked after each digit, so the next multiplication cannot overflow however long the
        // text is.
        if (x > 1000000000LL) return false;
    }
    if (i == digits) return false;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i != s.size()) return false;
    *v = neg ? -x : x;
    return true;
}

// d is the number of coordinates per point and decides the element code, word offsets and record
// layout. Returns 5 for a malformed element, 2 for a series that cannot be labelled, 1 for lack of
// room, or the status of agExpand.
int32_t labels(const double* e, double* out, int32_t room, int32_t* written, int32_t d) {
    *written = 0;
    if (!e || kv::db::headerCode16(e) != (d == 3 ? 186 : 10186)) return 5;
    const int64_t words = int64_t{kv::db::headerCount(e)} + 1;
    // Header, two points of d words and three sizes come first: 1 + 6 + 3 = 10 words in space, 1 +
    // 4 + 3 = 8 in the plane.
    const int32_t kw = d == 3 ? 10 : 8;  // the word of k and l
    if (words < kw + 1) return 5;
    const double* P1 = e + 1;
    const double* P2 = e + 1 + d;
    const double off = e[1 + 2 * d], h = e[2 + 2 * d], w = e[3 + 2 * d];
    int32_t k, l;
    std::memcpy(&k, e + kw, 4);
    std::memcpy(reinterpret_cast<char*>(&l), reinterpret_cast<const char*>(e + kw) + 4, 4);
    // The smallest 32-bit value has no positive counterpart, so negating it below would overflow.
    if (k == INT32_MIN || l == INT32_MIN) return 5;
    // The sign of k gives the direction and its size the number of labels. The sign of l asks for
    // a leading zero, and its size is the length of the start text in bytes.
    const int32_t n = k < 0 ? -k : k;
    const int32_t ll = l < 0 ? -l : l;
    if ((int64_t{ll} + 7) / 8 > words - kw - 1) return 5;
    const std::string start(reinterpret_cast<const char*>(e + kw + 1), static_cast<size_t>(ll));
    const bool up = k > 1;
    enum { Number, Letter, Prefix, Literal } kind;
    long long v = 0;
    int table = -1, at = -1;
    std::string prefix;
    if (integerOf(start, &v)) {
        kind = Number;
    } else {
        if (ll >= 8) return 2;
        for (int tb = 0; tb < 4 && table < 0; ++tb)
            for (int j = 0; j < 26; ++j)
                if (start == kTables[tb][j]) {
                    table = tb, at = j;
                    break;
                }
        if (table >= 0) {
            kind = Letter;
            // Tested once for the whole series, so every table index used later is in range: "Y"
            // with 3 labels would need 24 + 3 = 27 entries and fails, while "C" counting down 3
            // just reaches "A".
            if (up ? int64_t{at} + n > 26 : int64_t{at} - n + 1 < 0) return 2;
        } else {
            size_t tail = 0;
            // The first split that leaves a number wins, so the number takes as much of the text
            // as it can, sign included: "X12" becomes X and 12, "A-1" becomes A and -1.
            for (size_t s = 1; s < start.size(); ++s)
                if (integerOf(start.substr(s), &v)) {
                    tail = s;
                    break;
                }
            if (tail > 0) {
                kind = Prefix;
                prefix = start.substr(0, tail);
            } else if (n == 1) {
                kind = Literal;
            } else {
                return 2;
            }
        }
    }
    const size_t limit = d == 3 ? 3 : 7;
    const double dx = P2[0] - P1[0], dy = P2[1] - P1[1], len = std::hypot(dx, dy);
    // Coincident points have no direction, so the x axis stands in and a division by zero is
    // avoided.
    const double u[2] = {len > 0 ? dx / len : 1, len > 0 ? dy / len : 0};
    std::vector<double> scratch;
    for (int32_t j = 0; j < n; ++j) {
        std::string text;
        if (kind == Number) {
            char b[32];
            // The zero is added for 0 to 9 only, so a series from 08 runs 08, 09, 10.
            std::snprintf(b, sizeof b, (l < 0 && v >= 0 && v <= 9) ? "0%lld" : "%lld", v);
            text = b;
            if (text.size() > limit) return 2;
        } else if (kind == Letter) {
            text = kTables[table][at];
        } else if (kind == Prefix) {
            char b[32];
            std::snprintf(b, sizeof b, "%lld", v);
            std::string num = b;
            // Longer numbers are masked before the length test, so in the plane a prefix of up to
            // 3 characters still passes with the stars, while in space the limit of 3 refuses
            // them.
            if (num.size() > 4) num = "****";
            text = prefix + num;
            if (text.size() > limit) return 2;
        } else {
            text = start;
        }
        if (up) ++v, ++at;
        else --v, --at;
        const int32_t tw = (static_cast<int32_t>(text.size()) + 7) / 8;
        const int32_t frameWords = d == 3 ? 12 : 6;
        // One header word, an attribute header with 4 words, the frame, a length word and the
        // text. "A" in space takes 6 + 12 + 1 + 1 = 20 words.
        const int32_t rec = 6 + frameWords + 1 + tw;
        const size_t base = scratch.size();
        if (static_cast<int64_t>(base) + rec > room) return 1;
        scratch.resize(base + rec, 0.0);
        // Taken after the resize, which may move the buffer; the new words are zero, so the text
        // is padded with zeros.
        double* r = &scratch[base];
        putHeader(r, d == 3 ? 47 : 10047, rec - 1);
        putPair(r + 1, d == 3 ? 46 : 10046, 4);
        char* b2 = reinterpret_cast<char*>(r + 2);
        b2[0] = 2, b2[1] = 0, b2[2] = 6, b2[3] = 0;
        const float fh = static_cast<float>(h), fw = static_cast<float>(w), fs = static_cast<float>(w * 0.1);
        const float f90 = 90.0f, f0 = 0.0f;
        std::memcpy(b2 + 4, &fh, 4);
        std::memcpy(r + 3, &fw, 4);
        std::memcpy(reinterpret_cast<char*>(r + 3) + 4, &fs, 4);
        std::memcpy(r + 4, &f90, 4);
        std::memcpy(reinterpret_cast<char*>(r + 4) + 4, &f0, 4);
        putPair(r + 5, 0, 0);
        // Labels divide the distance evenly with one on each end: five labels stand at 0, 0.25,
        // 0.5, 0.75 and 1. A single label stays at the first point, which also avoids dividing by
        // zero.
        const double t = n > 1 ? static_cast<double>(j) / (n - 1) : 0;
        double* f = r + 6;
        // The offset shifts the whole row along its own direction, not sideways.
        f[0] = P1[0] + off * u[0] + t * dx;
        f[1] = P1[1] + off * u[1] + t * dy;
        if (d == 3) {
            f[2] = P1[2];
            // The text's y axis follows the row and its x axis lies a quarter turn clockwise from
            // it, so text beside a row running straight up stands upright.
            const double axes[9] = {u[1], -u[0], 0, u[0], u[1], 0, 0, 0, 1};
            std::memcpy(f + 3, axes, sizeof axes);
        } else {
            const double axes[4] = {u[1], -u[0], u[0], u[1]};
            std::memcpy(f + 2, axes, sizeof axes);
        }
        putPair(r + 6 + frameWords, 0, static_cast<int32_t>(text.size()));
        std::memcpy(r + 7 + frameWords, text.data(), text.size());
    }
    // A count of 0 is a valid, empty series.
    if (scratch.empty()) return 0;
    int32_t opt17 = 0;
    agGetIntOption(17, &opt17);
    // A setting of 2 is replaced by 1 for the expansion only. The old value is put back before the
    // status is looked at, so a failure does not leave the option changed; an early return must
    // not be added in between.
    if (opt17 == 2) agSetIntOption(17, 1);
    const int32_t s = agExpand(scratch.data(), static_cast<int32_t>(scratch.size()), out, room, written);
    agSetIntOption(17, opt17);
    if (s) *written = 0;
    return s;
}

}  // namespace
}  // namespace kv::annot

extern "C" {
KV_EXPORT int32_t agcsrb(const double* element, double* out, int32_t room, int32_t* written) {
    const int32_t s = kv::annot::labels(element, out, room, written, 3);
    return s ? kv::fail(s) : 0;
}
KV_EXPORT int32_t agfcsrb(const double* element, double* out, int32_t room, int32_t* written) {
    const int32_t s = kv::annot::labels(element, out, room, written, 2);
    return s ? kv::fail(s) : 0;
}
}
