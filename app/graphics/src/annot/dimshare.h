// The rules the new-form dimension generators share, for the 3D forms
// (140-143) and the 2D forms (10140-10143) alike: the value text element
// built from the dimension's template, the attribute brackets around each
// part, box modes and the group wrapper. Where the two forms differ the
// difference is a row of DimForm, so both are drawn by one set of rules.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "annot.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/boxes.h"
#include "graphics/text.h"
#include "hlwaz/status.h"

namespace kv::annot::dimshare {

using kv::db::highInt;
using kv::db::intPair;
using kv::db::lowInt;
using kv::db::makeHeader;

// What sets the 3D and 2D forms apart.
struct DimForm {
    int32_t dim;           // doubles a point
    int32_t textCode;      // the value text element
    int32_t groupCode;     // the dimension group
    int32_t segmentCode;   // a line primitive
    // A linear value text for every mode but 0 (2D), or only modes above 0.
    bool linearTextNonZero;
    // Kinds 16 and 17 drawn in pairs along a linear chain like 1-3, 6, 7, 14, 15.
    bool pairedSixteen;
    // A terminator of an angle or circle dimension that does not fit is
    // left out and the rest goes on, rather than failing the call.
    bool skipUnfitTerminator;
    // A point whose extension line misses the dimension line fails with 9,
    // rather than keeping the previous point's foot.
    bool footRequired;
    int32_t frameDoubles() const { return 4 * dim - (dim == 2 ? 2 : 0); }  // 12 or 6
    int32_t segmentWords() const { return 1 + 2 * dim; }
    bool textShown(int32_t mode) const { return linearTextNonZero ? mode != 0 : mode > 0; }
};

inline constexpr DimForm kForm3d{3, 47, 68, 5, false, false, false, false};
inline constexpr DimForm kForm2d{2, 10047, 10068, 10005, true, true, true, true};

// The work area a value text element is assembled in.
inline constexpr int32_t kTextWorkWords = 128;

// The parts of a dimension and their option-36 bits.
enum class Part { Lines = 1, Texts = 2, Terminators = 4 };

// The output of one generator call, checked against its end.
class DimOut {
public:
    DimOut(double* out, int32_t capacity) : out_(out), capacity_(std::max(capacity, 0)) {}
    int32_t used() const { return used_; }
    double* at(int32_t k) { return out_ + k; }
    int32_t room() const { return capacity_ - used_; }
    bool put(double w)
    {
        if (used_ >= capacity_) return false;
        out_[used_++] = w;
        return true;
    }
    void advance(int32_t k) { used_ += k; }
    void rewind(int32_t to) { used_ = to; }

private:
    double* out_;
    int32_t capacity_;
    int32_t used_ = 0;
};

inline bool slotSet(const double* slot) { return lowInt(slot) != 0; }

// What a part's bracket holds: its colour and width records when they apply.
struct Bracket {
    const double* colour = nullptr;     // the colour record, when it applies
    const double* width = nullptr;      // the width record, when the push holds it
    const double* widthSlot = nullptr;  // the width record the pull restores (texts: whatever the font)
    bool written = false;
};

inline Bracket bracketOf(Part part, bool strokeFont)
{
    const int32_t index = part == Part::Lines ? 0 : part == Part::Texts ? 1 : 2;
    const double* c = AgDimAttributes.colour[index];
    const double* w = AgDimAttributes.width[index];
    const bool colour = slotSet(c) && intOpt(35) == 0;
    const bool widthFree = slotSet(w) && (intOpt(36) & static_cast<int32_t>(part)) == 0;
    const bool width = widthFree && (part != Part::Texts || strokeFont);
    Bracket b;
    b.colour = colour ? c : nullptr;
    b.width = width ? w : nullptr;
    b.widthSlot = widthFree ? w : nullptr;
    b.written = colour || width;
    return b;
}

inline bool pushBracket(DimOut& o, const Bracket& b)
{
    if (!b.written) return true;
    const int32_t n = (b.colour ? 3 : 0) + (b.width ? 2 : 0);
    if (o.room() < 2 + n) return false;
    o.put(makeHeader(137, 1));
    o.put(intPair(n, 0));
    if (b.colour) o.put(b.colour[0]), o.put(b.colour[1]), o.put(b.colour[2]);
    if (b.width) o.put(b.width[0]), o.put(b.width[1]);
    return true;
}

inline bool pullBracket(DimOut& o, const Bracket& b)
{
    if (!b.written) return true;
    const int32_t n = (b.colour ? 3 : 0) + (b.widthSlot ? 2 : 0);
    if (o.room() < 2 + n) return false;
    o.put(makeHeader(138, 1));
    o.put(intPair(n, 0));
    if (b.colour) o.put(b.colour[0]), o.put(agOptions.vector201[0]), o.put(agOptions.vector201[1]);
    if (b.widthSlot) {
        o.put(b.widthSlot[0]);
        double w;
        const float current = agOptions.value300;
        const int32_t zero = 0;
        std::memcpy(&w, &current, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, &zero, 4);
        o.put(w);
    }
    return true;
}

// In a box mode the running box grows by the output from word first on.
inline int32_t widenBox(const DimForm& f, DimOut& o, int32_t first)
{
    if (intOpt(12) <= 0 || o.used() <= first) return 0;
    double box[6];
    return f.dim == 2 ? agBoxElements2(o.at(first), o.used() - first, box, 1)
                      : agBoxElements3(o.at(first), o.used() - first, box, 1);
}

// The words a generator reports: none in box mode 2; in group mode the
// group header completed, and none when the group holds nothing.
inline int32_t finish(const DimForm& f, DimOut& o, bool group, bool box2, int32_t* written)
{
    if (box2) return 0;
    const int32_t words = o.used();
    if (group) {
        if (words <= 2) return 0;
        *o.at(0) = makeHeader(f.groupCode, words - 1);
    }
    *written = words;
    return 0;
}

// Box modes: widen the running box by a part's primitives; mode 2 drops them.
inline int32_t boxPart(const DimForm& f, DimOut& o, int32_t start)
{
    if (const int32_t st = widenBox(f, o, start)) return st;
    if (intOpt(12) == 2) o.rewind(start);
    return 0;
}

// The group's two words reserved, word 1 naming the dimension's code.
inline bool reserveGroup(DimOut& o, int32_t code)
{
    if (AgDimGroupMode <= 0) return true;
    if (o.room() < 2) return false;
    o.put(0), o.put(intPair(code, 0));
    return true;
}

// A dimension element's text template and shared fields.
struct Template {
    const double* e = nullptr;  // the element (header at 0)
    int32_t count = 0;          // words after the header that may be read
    int32_t a = 0;              // attribute words of the nested text attribute record
    int32_t F = 0;              // word of the text frame's origin
    bool stroke = false, utf16 = false;
};

// words: the element's words as the caller knows them (0: its count); the
// smaller of the two bounds every read.
inline bool readTemplate(const double* e, Template& t, int32_t words = 0)
{
    t.e = e;
    t.count = kv::db::headerCount(e);
    if (words > 0) t.count = std::min(t.count, words - 1);
    if (t.count < 2 || (kv::db::headerCode16(e + 1) != 46 && kv::db::headerCode16(e + 1) != 10046)) return false;
    t.a = kv::db::headerCount(e + 1);
    if (t.a < 1 || t.a > t.count) return false;
    t.F = t.a + 2;
    uint8_t flags = 0;
    std::memcpy(&flags, e + 2, 1);
    t.stroke = (flags & 2) != 0;
    t.utf16 = (flags & 8) != 0;
    return true;
}

// The value text element from the template with the frame given (12 or 6
// doubles), for a value or the ditto mark. 1 when the attribute record
// leaves no room for the text in the work area.
inline int32_t buildValueText(const DimForm& f, const Template& t, int32_t valueMode, double value, int32_t kind,
                              int32_t decimals, const double* frame, std::vector<double>& el)
{
    const int32_t fd = f.frameDoubles();
    const int32_t head = t.a + 2 + fd;  // the text word's index
    if (head + 1 > kTextWorkWords) return 1;
    el.assign(static_cast<size_t>(kTextWorkWords), 0.0);
    std::copy(t.e + 1, t.e + 2 + t.a, el.begin() + 1);
    std::copy(frame, frame + fd, el.data() + t.a + 2);
    double* textWord = el.data() + head;
    const int32_t units = 2 * (kTextWorkWords - head);  // 4-byte units left, the text word included
    int32_t length = 0;
    if (valueMode == 3) {
        length = 2;
        if (head + 2 > kTextWorkWords) return 1;
        *textWord = intPair(0, length);
        if (t.utf16) {
            const char16_t ditto = 0x3003;
            std::memcpy(textWord + 1, &ditto, 2);
        } else {
            const unsigned char ditto[2] = {0x81, 0x56};
            std::memcpy(textWord + 1, ditto, 2);
        }
    } else {
        const int32_t cap = std::min(units, 128);
        const int32_t st = t.utf16 ? agDimValueTextW(value, kind, decimals, textWord, cap, &length)
                                   : agDimValueText(value, kind, decimals, textWord, cap, &length);
        if (st != 0) return st;
        if (head + 1 + (length + 7) / 8 > kTextWorkWords) return 1;
    }
    el[0] = makeHeader(f.textCode, t.a + 1 + (length + 7) / 8 + fd + 1);
    el.resize(static_cast<size_t>(kv::db::headerCount(el.data())) + 1);
    return 0;
}

// A value text element handed to the text generator into o.
inline int32_t emitText(const std::vector<double>& el, DimOut& o)
{
    int32_t written = 0;
    if (const int32_t st = agmojn(el.data(), o.at(o.used()), o.room(), &written)) return st;
    if (written < 0 || written > o.room()) return kv::fail(1);
    o.advance(written);
    return 0;
}

// The value text at origin, the template's axes kept.
inline int32_t valueText(const DimForm& f, const Template& t, int32_t valueMode, double value, int32_t kind,
                         int32_t decimals, const double* origin, DimOut& o)
{
    double frame[12];
    std::copy(t.e + t.F, t.e + t.F + f.frameDoubles(), frame);
    std::copy(origin, origin + f.dim, frame);
    std::vector<double> el;
    if (const int32_t st = buildValueText(f, t, valueMode, value, kind, decimals, frame, el)) return st;
    return emitText(el, o);
}

// A line primitive from a to b (dim doubles each); false without room.
inline bool segment(const DimForm& f, DimOut& o, const double* a, const double* b)
{
    if (o.room() < f.segmentWords()) return false;
    o.put(makeHeader(f.segmentCode, 2 * f.dim));
    for (int k = 0; k < f.dim; ++k) o.put(a[k]);
    for (int k = 0; k < f.dim; ++k) o.put(b[k]);
    return true;
}

// Kinds 2 and 3 (single barbs), and 130 and 131, exchanged for a line's
// other end so that both barbs lie on one side.
inline void exchangeBarbs(ArrowMarker& m)
{
    const int32_t base = m.kind % 128;
    if (base == 2 || base == 3) m.kind = static_cast<int16_t>(m.kind - base + (base == 2 ? 3 : 2));
}

// An integer option of the engine given back as found on every exit.
class IntOptionKept {
public:
    explicit IntOptionKept(int32_t n) : n_(n), value_(intOpt(n)) {}
    ~IntOptionKept()
    {
        const int32_t status = azerr;  // the caller's failure stays readable
        setIntOpt(n_, value_);
        azerr = status;
    }
    IntOptionKept(const IntOptionKept&) = delete;
    IntOptionKept& operator=(const IntOptionKept&) = delete;
    int32_t value() const { return value_; }

private:
    int32_t n_, value_;
};

// Terminator kinds drawn in pairs along a linear chain.
inline bool pairedKind(const DimForm& f, int32_t kind)
{
    const int32_t base = kind % 128;
    return base == 1 || base == 2 || base == 3 || base == 6 || base == 7 || base == 14 || base == 15 ||
           (f.pairedSixteen && (base == 16 || base == 17));
}

}  // namespace kv::annot::dimshare
