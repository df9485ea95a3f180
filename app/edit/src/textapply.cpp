// One panel setting carried into a boxed text or a dimension in place.
//
// Invariants
//  - Every offset is checked against the element's count, and the count
//    against the stream, before it is read; a record too short for its
//    layout is refused before anything is written.
//  - A resize moves the tail of the stream and adjusts every count that
//    covers the resized part (element, settings record, extension) in one
//    step; it is refused when the stream would pass the capacity.
#include "edit/textapply.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "db/stream.h"
#include "figset/records.h"
#include "figset/services.h"
#include "figset/settings.h"
#include "graphics/api.h"
#include "hlwa6/distance.h"
#include "hlwa6/matrix.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "view/convert.h"

namespace {

// Carries the one setting named by MarkerPanelEvent from the panel's settings record into an
// element at the start of a word stream. The two exported functions check the stream, map the
// element to word offsets with textLayout or dimLayout, then let applyText or applyDim write in
// place. Parts of variable length, such as font names and texts, change size through Edit, which
// keeps the covering counts and the stream length in step. A changed text has its box measured
// again afterwards. Result 0 means changed and 10 means nothing changed; with any result but 0 the
// exported functions zero the length.
constexpr double kPi = 3.14159265358979323846;

unsigned char* bytesOf(double* w) { return reinterpret_cast<unsigned char*>(w); }
// Half 0 is bytes 0-3 of the word and half 1 is bytes 4-7. Going through memcpy lets integers and
// floats share a double's storage without breaking the aliasing rules.
void putInt(double* w, int half, int32_t v) { std::memcpy(bytesOf(w) + 4 * half, &v, 4); }
void putFloat(double* w, int half, float v) { std::memcpy(bytesOf(w) + 4 * half, &v, 4); }
// Rounds up to whole 8-byte words: 8 bytes take 1 word, 9 take 2. The 64-bit sum keeps the + 7
// from overflowing for large byte counts.
int32_t wordsOf(int32_t bytes) { return bytes <= 0 ? 0 : static_cast<int32_t>((int64_t{bytes} + 7) / 8); }

template <class T, class U>
bool assign(T& at, U value)
{
    // The cast comes before the comparison, so the value is compared as it would be stored. The
    // result reports a real change, which decides between 0 and 10 in the apply functions.
    const T v = static_cast<T>(value);
    if (at == v) return false;
    at = v;
    return true;
}
bool assignFloat(double* w, int half, float v)
{
    if (kv::db::halfOf<float>(w, 4 * half) == v) return false;
    putFloat(w, half, v);
    return true;
}
bool assignInt(double* w, int half, int32_t v)
{
    if (kv::db::halfOf<int32_t>(w, 4 * half) == v) return false;
    putInt(w, half, v);
    return true;
}

// The element inside its stream, and the words that may change size.
struct Edit {
    // First word of the element and also of the stream: resize counts the tail from here, so the
    // element must stand at the stream's start.
    double* e;
    int32_t capacity;
    // Words in use, held by the caller and updated by resize.
    int32_t* length;

    // Gives the words [at, at + old) of the element the size fresh, the
    // headers whose counts cover them adjusted; false when the stream
    // would pass the capacity.
    bool resize(int32_t at, int32_t old, int32_t fresh, std::initializer_list<int32_t> heads)
    {
        const int32_t delta = fresh - old;
        if (delta == 0) return true;
        // Refused before anything moves, so a false leaves stream and counts as they were. The sum
        // is taken in 64 bits so that it cannot wrap.
        if (static_cast<int64_t>(*length) + delta > capacity) return false;
        const int32_t tail = *length - (at + old);
        // Source and target may overlap, hence memmove. With length 20, at 6, old 2 and fresh 5,
        // the 12 words from word 8 move to word 11, words 8-10 are zeroed and the length becomes
        // 23.
        std::memmove(e + at + fresh, e + at + old, static_cast<size_t>(tail) * sizeof(double));
        if (delta > 0) std::fill(e + at + old, e + at + fresh, 0.0);
        *length += delta;
        // The heads are word offsets used after the move, so each must lie in front of the resized
        // words. Their high half holds a count in words.
        for (const int32_t h : heads) putInt(e + h, 1, kv::db::highInt(e + h) + delta);
        return true;
    }
    // Bytes into the words [at, at + wordsOf(n)) with zero padding.
    void put(int32_t at, const void* bytes, int32_t n)
    {
        // Clearing the last word in full keeps old bytes out of the padding. There is no check for
        // room here, so the words must have been sized with resize first.
        const int32_t w = wordsOf(n);
        std::memset(e + at, 0, static_cast<size_t>(w) * sizeof(double));
        if (n > 0) std::memcpy(e + at, bytes, static_cast<size_t>(n));
    }
};

// Whether an element of `words` words at e lies inside the stream.
bool fits(const double* e, int32_t capacity, const int32_t* length)
{
    if (!e || !length || *length < 1 || *length > capacity) return false;
    const int32_t n = kv::db::highInt(e);
    // The count leaves out the header word, so the element takes n + 1 words: n = 9 needs a length
    // of at least 10.
    return n >= 0 && n < *length;
}

// Converts n bytes of text; 0 with the result in out, else 3.
int32_t convertText(bool toUtf16, const unsigned char* text, int32_t n, std::vector<unsigned char>& out)
{
    if (n <= 0) {
        out.clear();
        return 0;
    }
    // Two output bytes for each input byte cover both directions, as a one-byte character becomes
    // one two-byte unit; 8 bytes are spare.
    out.assign(static_cast<size_t>(2 * n + 8), 0);
    int32_t count = 0;
    // The global status is put back after the call, so a failed conversion shows in the result 3
    // alone.
    const int32_t saved = azerr;
    const int32_t st = toUtf16 ? m_aaConvSJIStoUTF16(text, n, out.data(), static_cast<int32_t>(out.size()), &count)
                               : m_aaConvUTF16toSJIS(text, n, out.data(), static_cast<int32_t>(out.size()), &count);
    azerr = saved;
    if (st != 0 || count < 0 || count > static_cast<int32_t>(out.size())) return 3;
    out.resize(static_cast<size_t>(count));
    return 0;
}

double degrees(double radians) { return radians * 180.0 / kPi; }
// The same angle in degrees, taken modulo a full turn.
bool sameAngle(double a, double b)
{
    // Folds the difference to the shorter way round: 359 and 1 differ by 358, which becomes 2,
    // while 350 and -10 differ by 360, which becomes 0 and counts as the same.
    double d = std::fmod(std::fabs(a - b), 360.0);
    if (d > 180.0) d = 360.0 - d;
    return d < 1e-6;
}

// ---- boxed text ----

struct TextLayout {
    int32_t n = 0;         // element count
    int32_t D = 3;         // coordinates a point
    int32_t S = 0;         // settings record count
    int32_t place = 0;     // origin word
    int32_t box = 0;       // width word; height the next
    int32_t display = 0;   // display word (bytes 0-2, int32 text length)
    int32_t text = 0;      // first text word
    // Length in bytes. It may be negative: textLayout accepts that without a bounds check, and
    // applyText then leaves the text unconverted.
    int32_t textLength = 0;
};

bool textLayout(const double* e, TextLayout& l)
{
    const int32_t code = kv::db::lowInt(e);
    // 44 is the form with three coordinates a point, 10044 the one with two; the sizes of the
    // parts behind the settings record follow from this.
    if (code != 44 && code != 10044) return false;
    l.n = kv::db::highInt(e);
    l.D = code == 44 ? 3 : 2;
    if (l.n < 2) return false;
    l.S = kv::db::highInt(e + 1);
    // The settings record has its header at word 1, four fixed words at 2-5 and the font name from
    // word 6, so S cannot be below 4 and S - 4 words are left for the name.
    if (l.S < 4 || l.S > l.n - 1) return false;
    l.place = 2 + l.S;
    // The placement takes 12 words in 3D and 6 in 2D. With S = 6 it starts at word 8, so the 3D
    // box is at 20, the display word at 22 and the text at 23; in 2D they are at 14, 16 and 17.
    l.box = l.place + (l.D == 3 ? 12 : 6);
    l.display = l.box + 2;
    l.text = l.display + 1;
    if (l.display > l.n) return false;
    l.textLength = kv::db::highInt(e + l.display);
    // Word n is the element's last, which leaves n - display words for the text.
    if (l.textLength >= 0 && wordsOf(l.textLength) > l.n - l.display) return false;
    const int32_t name = kv::db::highInt(e + 5);
    return name >= 0 && wordsOf(name) <= l.S - 4;
}

// The text's frame angle in degrees about its own Z axis (2D: of X).
bool frameAngle(const double* e, const TextLayout& l, double* out)
{
    const int32_t saved = azerr;
    double a = 0;
    bool ok = true;
    if (l.D == 3) {
        // The 3D call reports failure through azerr alone, so the status is cleared first and the
        // caller's value put back below.
        azerr = 0;
        a = m_a6mtmagl(e + l.place);
        ok = azerr == 0;
    } else {
        ok = m_a6vax2(e + l.place + 2, &a) == 0;
    }
    azerr = saved;
    *out = degrees(a);
    return ok;
}

void turnFrame(double* e, const TextLayout& l, double deg)
{
    const double a = deg * kPi / 180.0;
    if (l.D == 3) {
        m_a6mtmsagl(e + l.place, a);
        return;
    }
    // The two words before this are the origin and stay untouched. The four from here are the X
    // axis and then the Y axis: 90 degrees gives about (0, 1) and (-1, 0).
    double* x = e + l.place + 2;
    x[0] = std::cos(a);
    x[1] = std::sin(a);
    x[2] = -std::sin(a);
    x[3] = std::cos(a);
}

// The font name of a settings record whose flag word is at `flagWord`
// (weight and name length at flagWord + 3, name from flagWord + 4) made
// the panel's; false when it did not change (or could not grow).
bool setFontName(Edit& x, int32_t flagWord, int32_t nameWords, const char* name, int32_t length,
                 std::initializer_list<int32_t> heads)
{
    length = std::clamp(length, 0, 64);
    // The stored length is limited to the room the record has, so a wrong one cannot take the
    // comparison past the name: with 2 words it counts as 16 at most.
    const int32_t old = std::clamp(kv::db::highInt(x.e + flagWord + 3), 0, 8 * nameWords);
    if (old == length && std::memcmp(x.e + flagWord + 4, name, static_cast<size_t>(length)) == 0) return false;
    // The words are resized before the name is written, since a longer name would otherwise run
    // over the placement behind it. A refused resize looks like no change to the caller.
    if (!x.resize(flagWord + 4, nameWords, wordsOf(length), heads)) return false;
    x.put(flagWord + 4, name, length);
    putInt(x.e + flagWord + 3, 1, length);
    return true;
}

int32_t applyText(Edit& x, TextLayout& l)
{
    const TextSettingsRecord& t = TextSettings;
    const MarkerPanelEventRecord& ev = MarkerPanelEvent;
    double* e = x.e;
    unsigned char* flags = bytesOf(e + 2);  // flag, attribute 1, attribute 2, italic
    unsigned char* display = bytesOf(e + l.display);
    const bool utf16 = (flags[0] & 8) != 0;
    // The low two bits are the text kind. Kind 2 is the vector form, for which the font name,
    // italic and weight changes below are skipped.
    const int32_t kind = flags[0] & 3;
    const int32_t f = ev.field;
    bool changed = false;
    // Field numbers are used twice: 11 is the horizontal alignment under code 309 and the frame
    // angle further down, so the code has to be tested first.
    if (ev.code == 309) {
        if (f == 10) changed = assign(display[1], t.alignV);
        else if (f == 11) changed = assign(display[0], t.alignH);
        else if (f == 12) changed = assign(flags[2], t.anchor);
    } else if (f == 5) {
        changed = assign(flags[1], t.direction);
    } else if (f == 9 || f == 19) {
        // Switching on leaves a nonzero mode as it is, so a stored 2 is not replaced by 1;
        // switching off clears any mode.
        if (t.autoBox && display[2] == 0) changed = assign(display[2], t.autoBox);
        else if (!t.autoBox) changed = assign(display[2], 0);
    } else if (TextPanelRatio != 0.0) {
        // With a ratio in force the sizes depend on each other, so four of them are carried
        // together whichever of the fields tested from here on raised the event.
        changed = assignFloat(e + 2, 1, t.charHeight);
        // The call stands left of the || so that it still runs when an earlier size has already
        // changed.
        changed = assignFloat(e + 3, 0, t.charWidth) || changed;
        changed = assignFloat(e + 3, 1, t.charSpacing) || changed;
        changed = assignFloat(e + 4, 0, t.lineGap) || changed;
    } else if (f == 1) {
        changed = assignFloat(e + 2, 1, t.charHeight);
    } else if (f == 2) {
        changed = assignFloat(e + 3, 0, t.charWidth);
    } else if (f == 3) {
        changed = assignFloat(e + 3, 1, t.charSpacing);
    } else if (f == 4) {
        changed = assignFloat(e + 4, 1, t.textAngle);
    } else if (f == 6) {
        changed = assignFloat(e + 4, 0, t.lineGap);
    } else if (f == 7) {
        if (display[2] == 0) changed = assign(e[l.box + 1], t.boxHeight);
    } else if (f == 8) {
        if (display[2] == 0) changed = assign(e[l.box], t.boxWidth);
    } else if (f == 11) {
        double now = 0;
        if (frameAngle(e, l, &now) && !sameAngle(now, t.boxAngle)) {
            turnFrame(e, l, t.boxAngle);
            changed = true;
        }
    } else if (f == 21 || f == 31) {
        const bool vector = (t.flags & 2) != 0;
        // The kind bits alone are replaced: flags 5 become 6 and go back to 5. A UTF-16 text is
        // not turned into the vector form.
        if (vector && !utf16 && kind != 2) changed = assign(flags[0], (flags[0] & ~3) | 2);
        else if (!vector && kind == 2) changed = assign(flags[0], (flags[0] & ~3) | 1);
    } else if (f == 22) {
        // The name lies inside the settings record, so the counts of both the element and that
        // record grow. A name going from 4 to 20 bytes takes 3 words instead of 1 and adds 2 to
        // each.
        if (kind != 2) changed = setFontName(x, 2, l.S - 4, t.fontName, t.fontNameLength, {0, 1});
    } else if (f == 23 || f == 33) {
        if (kind != 2) changed = assign(flags[3], t.italic);
    } else if (f == 24 || f == 34) {
        if (kind != 2) changed = assignInt(e + 5, 0, t.weight);
    } else if (f == 25 || f == 35) {
        const unsigned char want = t.frontToggle == 1 ? (flags[0] | 4) : (flags[0] & ~4);
        changed = assign(flags[0], want);
    } else if (f == 26 || f == 36) {
        const bool want = (t.flags & 8) != 0;
        if (l.textLength >= 0 && ((want && !utf16 && kind != 2) || (!want && utf16))) {
            // The conversion goes to a separate buffer, so a failure returns 3 with the element
            // still as it was.
            std::vector<unsigned char> out;
            const auto* bytes = reinterpret_cast<const unsigned char*>(e + l.text);
            if (convertText(want, bytes, l.textLength, out) != 0) return 3;
            const auto n = static_cast<int32_t>(out.size());
            // The text lies behind the settings record, so the element's count is the one count to
            // adjust.
            if (!x.resize(l.text, wordsOf(l.textLength), wordsOf(n), {0})) return 3;
            x.put(l.text, out.data(), n);
            putInt(e + l.display, 1, n);
            flags = bytesOf(e + 2);
            flags[0] = static_cast<unsigned char>(want ? (flags[0] | 8) : (flags[0] & ~8));
            changed = true;
        }
    }
    // 10 also makes mojSetApply return before it measures the box.
    return changed ? 0 : 10;
}

// The box measured on the display form of the text (or on the text).
int32_t measureBox(double* e, double* buffer, int32_t capacity)
{
    // The layout is read afresh because a new font name may have moved the box and display words
    // since the caller read them.
    TextLayout l;
    if (!textLayout(e, l)) return 2;
    int32_t converted = 0;
    const int32_t st = aoConvert(0, e, l.n + 1, buffer, capacity, &converted);
    const double* measured = e;
    // The converted copy serves for measuring alone, and the sizes go into the element itself.
    // Status -1 means measuring the element as it stands; any other failure is passed on.
    if (st == 0) measured = buffer;
    else if (st != -1) return st;
    double corners[12] = {};
    if (kv::graphics::api().agmojnR(measured, corners) != 0) return 2;
    double width = 0, height = 0;
    // Width runs from corner 0 to corner 1 and height from corner 1 to corner 2. Corners are
    // packed D values apart, so in 2D they start at entries 0, 2 and 4.
    m_a6bdpp(l.D, corners, corners + l.D, &width);
    m_a6bdpp(l.D, corners + l.D, corners + 2 * l.D, &height);
    e[l.box] = width;
    e[l.box + 1] = height;
    return 0;
}

int32_t mojSetApply(double* element, int32_t capacity, int32_t* length)
{
    kv::WorkLevel level("apmjbbf");
    double* buffer = nullptr;
    if (m_adgwbd(std::max(capacity, 1), &buffer) != 0 || !buffer) return 1;
    TextLayout l;
    // fits comes first because textLayout reads the header and trusts its count to lie inside the
    // stream.
    if (!fits(element, capacity, length) || !textLayout(element, l)) return 2;
    Edit x{element, capacity, length};
    if (const int32_t st = applyText(x, l); st != 0) return st;
    return measureBox(element, buffer, capacity);
}

// ---- dimensions ----

// A dimension D at word `at` of the element: its form, settings record
// and data block X.
struct DimLayout {
    int32_t at = 0;
    int32_t n = 0;     // D's count
    int32_t kind = 0;  // 140-143
    int32_t D = 3;
    int32_t S = 0;
    int32_t X = 0;     // first word of the data block, from the element
    // Word of the marker type (low 16 bits), the inward length in tenths (next 16 bits) and the
    // first size (high half). The word after it holds the second size and the decimals.
    int32_t marker = 0;
    // Stays -1 for a dimension that is not wrapped in a 149 element, and applyDim then skips the
    // changes to the value text.
    int32_t value = -1;   // the value-text record's header (extensions), from the element
    int32_t valueLength = 0;
};

bool dimLayout(const double* e, DimLayout& l)
{
    const int32_t outer = kv::db::lowInt(e) % 10000;
    const int32_t outerCount = kv::db::highInt(e);
    // A 149 element wraps the dimension: word 0 is the wrapper's header and the dimension starts
    // at word 1. Without a wrapper it starts at word 0.
    l.at = outer == 149 ? 1 : 0;
    if (outer == 149 && outerCount < 1) return false;
    const double* d = e + l.at;
    const int32_t code = kv::db::lowInt(d);
    l.kind = code % 10000;
    l.D = code > 10000 ? 2 : 3;
    l.n = kv::db::highInt(d);
    if (code < 0 || l.kind < 140 || l.kind > 143 || l.n < 2) return false;
    if (outer == 149 && int64_t{l.at} + l.n > outerCount) return false;
    l.S = kv::db::highInt(d + 1);
    if (l.S < 4 || l.S > l.n - 1) return false;
    const int32_t name = kv::db::highInt(d + 5);
    if (name < 0 || wordsOf(name) > l.S - 4) return false;
    l.X = l.at + 2 + l.S + (l.D == 3 ? 12 : 6);
    // Words the data block must have at least. The linear kind has 4 words and three D-tuples,
    // which makes 4 + 9 = 13 in 3D and 4 + 6 = 10 in 2D.
    const int32_t head = l.kind == 140 ? (l.D == 3 ? 13 : 10) : l.kind == 141 ? 4 : 3;
    if (l.X + head > l.at + l.n + 1) return false;
    // Kinds 140 and 141 have two words in front of the marker, the other two kinds one.
    l.marker = l.X + (l.kind <= 141 ? 2 : 1);
    if (outer == 149) {
        // The value record follows the dimension's last word, at + n, and must still lie within
        // the wrapper's count.
        l.value = l.at + l.n + 1;
        if (l.value > outerCount) return false;
        l.valueLength = kv::db::highInt(e + l.value);
        if (l.valueLength < 0 || wordsOf(l.valueLength) > outerCount - l.value) return false;
    }
    return true;
}

// The linear dimension's points: first word of each, and the word stride.
std::vector<int32_t> dimPoints(const DimLayout& l)
{
    std::vector<int32_t> at;
    if (l.kind != 140) return at;
    const int32_t stride = l.D == 3 ? 9 : 7;
    const int32_t end = l.at + l.n + 1;
    // A point counts when its D coordinates and the offset word behind them fit. In 3D with X = 20
    // and end = 52, points start at 33 and 42; 51 would need words up to 54 and is left out.
    for (int32_t p = l.X + (l.D == 3 ? 13 : 10); p + l.D + 1 <= end; p += stride) at.push_back(p);
    return at;
}

// Each point's extension offset from its distance to the dimension line,
// less the gap, as the dimension writers lay it.
void recomputeOffsets(double* e, const DimLayout& l, double gap)
{
    const int32_t D = l.D;
    const double* A = e + l.X + 4;
    const double* dir = e + l.X + 4 + D;
    const double* ref = e + l.X + 4 + 2 * D;
    double eps = 0, pi = 0;
    m_a6z7eg(&eps);
    m_a6z7pg(&pi);
    for (const int32_t p : dimPoints(l)) {
        const double* P = e + p;
        double F[3] = {}, d = 0, a = 0;
        const int32_t saved = azerr;
        // A point that cannot be projected or whose angle cannot be taken gets distance 0, and so
        // ends with an offset equal to the gap.
        if (m_a6bdf1vec(D, P, A, dir, F, &d) != 0) d = 0;
        double v[3] = {};
        for (int32_t i = 0; i < D; ++i) v[i] = F[i] - P[i];
        if (m_a6vagl(D, ref, v, &a) != 0) a = d = 0;
        azerr = saved;
        // Tells whether the way from the point to the line runs against the reference direction.
        // In 2D the angle may go round a full turn, so the opposite side is the range between 90
        // and 270 degrees.
        const bool far = D == 3 ? a > eps : (a > pi / 2 && a < 3 * pi / 2);
        const double s = far ? -d : d;
        // The gap shortens the offset on either side: distance 5 with gap 1 gives 4, or -4 on the
        // opposite side.
        e[p + D] = s > 0 ? s - gap : s + gap;
    }
}

// The panel rows of the marker panel (170) as the rows of the panel with
// value options (171), whose numbering the changes follow.
int32_t valueRow(int32_t window, int32_t row)
{
    // Rows of window 170 without a counterpart, such as 6, become 0, which applyDim answers with
    // no change. Other windows already use the common numbering.
    if (window != 170) return row;
    switch (row) {
    case 5: return 9;
    case 7: return 11;
    case 8: return 12;
    case 10: return 14;
    case 12: return 16;
    case 13: return 17;
    default: return row <= 4 ? row : 0;
    }
}

// The panel's value texts of a dimension kind.
void kindTexts(int32_t kind, const char** prefix, int32_t* pl, const char** suffix, int32_t* sl)
{
    const DimSettingsRecord& d = DimSettings;
    switch (kind) {
    case 140: *prefix = d.linearPrefix, *pl = d.linearPrefixLength, *suffix = d.linearSuffix, *sl = d.linearSuffixLength; break;
    case 141: *prefix = d.anglePrefix, *pl = d.anglePrefixLength, *suffix = d.angleSuffix, *sl = d.angleSuffixLength; break;
    case 142:
        *prefix = d.diameterPrefix, *pl = d.diameterPrefixLength, *suffix = d.diameterSuffix, *sl = d.diameterSuffixLength;
        break;
    // Takes kind 143, as dimLayout lets through 140 to 143. The lengths are limited to 256
    // afterwards, since they are used as byte counts for copying.
    default: *prefix = d.radiusPrefix, *pl = d.radiusPrefixLength, *suffix = d.radiusSuffix, *sl = d.radiusSuffixLength;
    }
    *pl = std::clamp(*pl, 0, 256);
    *sl = std::clamp(*sl, 0, 256);
}

// The value text rebuilt with the panel's prefix (row 7) or suffix (row 8).
int32_t setValueAffix(Edit& x, const DimLayout& l, bool utf16, int32_t row, bool* changed)
{
    const auto* text = reinterpret_cast<const char*>(x.e + l.value + 1);
    const int32_t n = l.valueLength;
    char prefix[256] = {}, suffix[256] = {};
    int32_t pl = 0, sl = 0, st = 0;
    if (n > 0 && utf16) {
        std::vector<char16_t> wide(static_cast<size_t>(n / 2) + 1);
        // Copied into 16-bit units because the split takes char16_t; an odd last byte is dropped,
        // so 7 bytes are handled as 6.
        std::memcpy(wide.data(), text, static_cast<size_t>(n & ~1));
        st = apDimValueTextSplit(wide.data(), n & ~1, reinterpret_cast<char16_t*>(prefix), 256, &pl,
                                 reinterpret_cast<char16_t*>(suffix), 256, &sl);
    } else if (n > 0) {
        st = apDimValueTextSplitSjis(text, n, prefix, 256, &pl, suffix, 256, &sl);
    }
    if (st != 0) return 0;  // a text the panel cannot split stays as it is
    const char *kp = nullptr, *ks = nullptr;
    int32_t kpl = 0, ksl = 0;
    kindTexts(l.kind, &kp, &kpl, &ks, &ksl);
    std::vector<unsigned char> fresh;
    const auto append = [&](const char* b, int32_t m) { fresh.insert(fresh.end(), b, b + m); };
    if (row == 7) {
        // An unchanged prefix returns 0 with changed left alone, so the caller ends with 10.
        if (kpl == pl && std::memcmp(kp, prefix, static_cast<size_t>(pl)) == 0) return 0;
        append(kp, kpl);
    } else {
        append(prefix, pl);
    }
    // The number's place is written in the encoding of the text around it. The UTF-16 form
    // contains zero bytes, so its length of 4 is given outright. Prefix "R" and suffix "mm" give
    // "R%fmm", 5 bytes in one word.
    if (utf16) append("%\0f\0", 4);
    else append("%f", 2);
    if (row == 8) {
        if (ksl == sl && std::memcmp(ks, suffix, static_cast<size_t>(sl)) == 0) return 0;
        append(ks, ksl);
    } else {
        append(suffix, sl);
    }
    const auto m = static_cast<int32_t>(fresh.size());
    // The value record lies behind the dimension, so the wrapper's count alone covers it. Its own
    // header holds bytes and is set after the text.
    if (!x.resize(l.value + 1, wordsOf(n), wordsOf(m), {0})) return 1;
    x.put(l.value + 1, fresh.data(), m);
    putInt(x.e + l.value, 1, m);
    *changed = true;
    return 0;
}

int32_t applyDim(Edit& x, DimLayout& l)
{
    const DimSettingsRecord& d = DimSettings;
    const MarkerPanelEventRecord& ev = MarkerPanelEvent;
    double* e = x.e;
    const int32_t flagWord = l.at + 2;
    unsigned char* flags = bytesOf(e + flagWord);
    const int32_t kind = flags[0] & 3;
    const bool utf16 = (flags[0] & 8) != 0;
    const bool extension = l.value >= 0;
    // Stays right when the value text is resized, since that lies behind it. A new font name moves
    // the marker, so this pointer must not be used after setFontName.
    double* mw = e + l.marker;
    const auto markerType = [&] { return static_cast<int32_t>(static_cast<int16_t>(kv::db::lowInt(mw) & 0xFFFF)); };
    const auto setMarkerType = [&](int32_t type) {
        // The upper 16 bits hold the inward length and must survive a change of type.
        const int32_t high = kv::db::lowInt(mw) & static_cast<int32_t>(0xFFFF0000u);
        putInt(mw, 0, high | (type & 0xFFFF));
    };
    bool changed = false;
    if (ev.code == 309) {
        if (ev.pane == 3 && ev.field == 1) {
            const int32_t type = markerType();
            // 128 added to the type marks an inward marker. A stored 130 has base 2, and choosing
            // kind 3 turns it into 131, so the direction is kept.
            const int32_t base = type >= 128 ? type - 128 : type;
            if (base != d.markerKind) {
                setMarkerType(d.markerKind + (type >= 128 ? 128 : 0));
                putFloat(mw, 1, d.markerSize1);
                putFloat(mw + 1, 0, d.markerSize2);
                changed = true;
            }
        } else if (ev.pane == 4 && ev.field == 1) {
            const int32_t type = markerType();
            if (d.inward == 1 && type < 128) setMarkerType(type + 128), changed = true;
            else if (d.inward != 1 && type >= 128) setMarkerType(type - 128), changed = true;
        } else if (ev.pane == 5 && ev.field == 1 && l.kind == 140) {
            const std::vector<int32_t> points = dimPoints(l);
            // The first point's offset answers for the whole dimension: zero means that no
            // extension offsets are set.
            const double first = points.empty() ? 0.0 : e[points[0] + l.D];
            if (d.extLines == 3 && first == 0.0) {
                recomputeOffsets(e, l, d.extGap);
                changed = true;
            } else if (d.extLines != 3 && first != 0.0) {
                // Switching off clears the extension length in the first data word together with
                // the offsets of the points.
                e[l.X] = 0.0;
                for (const int32_t p : points) e[p + l.D] = 0.0;
                changed = true;
            }
        } else if (ev.pane == 7 && ev.field == 1 && extension) {
            changed = assign(bytesOf(e + l.value)[3], d.valueDisplay);
        } else if (ev.pane == 8 && ev.field == 1 && extension) {
            changed = assign(bytesOf(e + l.value)[2], d.rounding);
        }
    } else if (ev.code == 301) {
        if (ev.field == 1) {
            const bool vector = (d.flags & 2) != 0;
            if (vector && !utf16 && kind != 2) changed = assign(flags[0], (flags[0] & ~3) | 2);
            else if (!vector && kind == 2) changed = assign(flags[0], (flags[0] & ~3) | 1);
        } else if (ev.field == 2) {
            if (kind != 2) {
                // Inside a wrapper three counts cover the name: wrapper, dimension and settings
                // record. Without one there are two.
                if (l.at == 1) changed = setFontName(x, flagWord, l.S - 4, d.fontName, d.fontNameLength, {0, 1, 2});
                else changed = setFontName(x, flagWord, l.S - 4, d.fontName, d.fontNameLength, {0, 1});
            }
        } else if (ev.field == 3) {
            if (kind != 2) changed = assign(flags[3], d.italic);
        } else if (ev.field == 4) {
            if (kind != 2) changed = assignInt(e + flagWord + 3, 0, d.weight);
        } else if (ev.field == 5 && extension) {
            const bool want = (d.flags & 8) != 0;
            if (want != utf16) {
                std::vector<unsigned char> out;
                const auto* bytes = reinterpret_cast<const unsigned char*>(e + l.value + 1);
                if (convertText(want, bytes, l.valueLength, out) != 0) return 3;
                const auto n = static_cast<int32_t>(out.size());
                // Resizing comes before the new bytes and the encoding flag, so a refusal leaves
                // text and flag in agreement.
                if (!x.resize(l.value + 1, wordsOf(l.valueLength), wordsOf(n), {0})) return 1;
                x.put(l.value + 1, out.data(), n);
                putInt(e + l.value, 1, n);
                flags = bytesOf(e + flagWord);
                flags[0] = static_cast<unsigned char>(want ? (flags[0] | 8) : (flags[0] & ~8));
                changed = true;
            }
        }
    } else if (ev.pane == 1 && ev.field == 1) {
        const int32_t row = valueRow(ev.window, ev.row);
        const int32_t base = markerType() >= 128 ? markerType() - 128 : markerType();
        switch (row) {
        case 1: changed = assignFloat(e + flagWord, 1, d.charHeight); break;
        case 2: changed = assignFloat(e + flagWord + 1, 0, d.charWidth); break;
        case 3: changed = assignFloat(e + flagWord + 1, 1, d.charSpacing); break;
        case 4: changed = assignInt(mw + 1, 1, d.decimals); break;
        case 7:
        case 8:
            // The panel's affix bytes are copied without conversion, so they are taken over when
            // panel and element use the same encoding and otherwise ignored.
            if (extension && utf16 == ((d.flags & 8) != 0))
                if (const int32_t st = setValueAffix(x, l, utf16, row, &changed); st != 0) return st;
            break;
        // Kinds 140 and 141 keep the extension length in the first data word and this value in the
        // second; the others have it first. Row 17 below is limited to the former for the same
        // reason.
        case 9: changed = assign(e[l.kind <= 141 ? l.X + 1 : l.X], d.dimParamLength); break;
        case 11:
            // The panel's sizes belong to its current marker kind, so a dimension with another
            // kind keeps its own.
            if (base == d.markerKind) changed = assignFloat(mw, 1, d.markerSize1);
            break;
        case 12:
            if (base == d.markerKind) changed = assignFloat(mw + 1, 0, d.markerSize2);
            break;
        case 14:
            if (markerType() >= 128) {
                const int32_t tenths = static_cast<int16_t>((kv::db::lowInt(mw) >> 16) & 0xFFFF);
                if (static_cast<float>(tenths / 10.0) != d.inwardLength) {
                    // Stored in whole tenths with further digits cut: 2.5 becomes 25 and 2.57 also
                    // becomes 25. The shift is done unsigned so that a negative length does not
                    // shift a signed value.
                    const auto fresh = static_cast<int32_t>(d.inwardLength * 10.0f);
                    putInt(mw, 0,
                           (kv::db::lowInt(mw) & 0xFFFF) | static_cast<int32_t>(static_cast<uint32_t>(fresh) << 16));
                    changed = true;
                }
            }
            break;
        case 16:
            if (l.kind == 140) {
                double gap = 0;
                if (apDimExtGap(e + l.at, &gap) == 0 && gap != d.extGap) {
                    recomputeOffsets(e, l, d.extGap);
                    changed = true;
                }
            }
            break;
        case 17:
            if (l.kind <= 141) changed = assign(e[l.X], d.extLength);
            break;
        default: break;
        }
    }
    return changed ? 0 : 10;
}

int32_t dimSetApply(double* element, int32_t capacity, int32_t* length)
{
    switch (MarkerPanelEvent.code) {
    // These event codes are answered before the element is looked at, so even a malformed element
    // gives 10 here and not 2.
    case 999: case -1: case 30: case 15: case 3: case 9: return 10;
    default: break;
    }
    if (!fits(element, capacity, length)) return 2;
    // The remainder drops the 10000 that marks the 2D form, so 10140 is accepted like 140.
    const int32_t code = kv::db::lowInt(element) % 10000;
    if (kv::db::lowInt(element) < 0 || (code != 149 && (code < 140 || code > 143))) return 2;
    DimLayout l;
    if (!dimLayout(element, l)) return 2;
    Edit x{element, capacity, length};
    return applyDim(x, l);
}

}  // namespace

extern "C" {

int32_t c7MojSetApply(double* element, int32_t capacity, int32_t* length)
{
    const int32_t st = mojSetApply(element, capacity, length);
    // The length is zeroed for 10 as well as for failures, so a caller that wants to go on using
    // an unchanged stream must keep its own copy of the length.
    if (st != 0 && length) *length = 0;
    return st;
}

int32_t c7DimSetApply(double* element, int32_t capacity, int32_t* length)
{
    const int32_t st = dimSetApply(element, capacity, length);
    // Holds for the ignored event codes too: they return 10, and the length becomes 0.
    if (st != 0 && length) *length = 0;
    return st;
}

}  // extern "C"
