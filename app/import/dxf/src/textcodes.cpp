// The fonts of DXF texts and the conversion of their control sequences, in a
// Shift-JIS and a UTF-16 form sharing one pass.
#include "dxf/textcodes.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "dxf/state.h"
#include "dxf/tables.h"

namespace {

// The Shift-JIS symbols: φ ° ± ％.
constexpr char kPhi[] = "\x83\xd3";
// The adjoining literals hold two bytes each, so in the Shift-JIS form a "%%" code of three bytes
// shrinks to two.
constexpr char kDegree[] = "\x81\x8b";
constexpr char kPlusMinus[] = "\x81\x7d";
constexpr char kPercent[] = "\x81\x93";

// The Shift-JIS half of what Pass needs from an encoding: its unit, its lead test and its two
// symbol lookups.
struct Sjis {
    using Unit = char;
    // Bytes 0xA1 to 0xDF lie between the two ranges on purpose: they are half-width katakana, one
    // byte each.
    static bool lead(Unit c)
    {
        // A plain char may be signed, and 0x81 would then compare as a negative number and never
        // reach the ranges.
        const auto b = static_cast<unsigned char>(c);
        return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc);
    }
    // The symbol of a "%%" code's letter; null: no code.
    static const char* percent(Unit c)
    {
        switch (c) {
        case 'c':
        case 'C': return kPhi;
        case 'd':
        case 'D': return kDegree;
        case 'p':
        case 'P': return kPlusMinus;
        case '%': return kPercent;
        default: return nullptr;
        }
    }
    // The symbol of a backslash-U+ code; null: the code is copied.
    static const char* unicode(const char* hex)
    {
        // Only four characters are compared, because the text usually runs on after the digits.
        // Pass::unicodeAt has checked that they exist.
        if (std::strncmp(hex, "2205", 4) == 0) return kPhi;
        if (std::strncmp(hex, "00B0", 4) == 0) return kDegree;
        if (std::strncmp(hex, "00B1", 4) == 0) return kPlusMinus;
        return nullptr;
    }
};

// The UTF-16 half, with the same member names as Sjis so that Pass can take either.
struct Utf16 {
    using Unit = char16_t;
    // No unit needs pairing: a surrogate pair passes as two plain units, neither of which can
    // equal an ASCII code character.
    static bool lead(Unit) { return false; }
    static const char16_t* percent(Unit c)
    {
        // Static, because the caller reads the returned symbol after this function has ended.
        static const char16_t phi[] = {0x03c6, 0}, degree[] = {0x00b0, 0}, plusMinus[] = {0x00b1, 0},
                              percentSign[] = {0xff05, 0};
        switch (c) {
        case u'c':
        case u'C': return phi;
        case u'd':
        case u'D': return degree;
        case u'p':
        case u'P': return plusMinus;
        case u'%': return percentSign;
        default: return nullptr;
        }
    }
    // Unlike the Shift-JIS lookup this never returns null: a code outside the six listed becomes
    // the full-width question mark, so the copying branch in Pass::shared is not taken for UTF-16.
    static const char16_t* unicode(const char16_t* hex)
    {
        static const char16_t phi[] = {0x03c6, 0}, degree[] = {0x00b0, 0}, plusMinus[] = {0x00b1, 0},
                              identical[] = {0x2261, 0}, notEqual[] = {0x2260, 0}, omega[] = {0x03a9, 0},
                              unknown[] = {0xff1f, 0};
        const auto is = [hex](const char* code) {
            for (int i = 0; i < 4; ++i)
                if (hex[i] != static_cast<char16_t>(code[i])) return false;
            return true;
        };
        if (is("2205")) return phi;
        if (is("00B0")) return degree;
        if (is("00B1")) return plusMinus;
        if (is("2261")) return identical;
        if (is("2260")) return notEqual;
        if (is("03A9")) return omega;
        return unknown;
    }
};

template <typename U>
bool hexDigit(U c)
{
    return (c >= U('0') && c <= U('9')) || (c >= U('A') && c <= U('F')) || (c >= U('a') && c <= U('f'));
}

// Reads the source once from left to right and appends to the output. No code yields more units
// than it takes, so w_ never passes the number of units read, and put needs no bounds check of its
// own once convert has compared the lengths.
template <typename T>
class Pass {
public:
    using U = typename T::Unit;
    Pass(const U* source, int32_t units, U* out) : s_(source), out_(out)
    {
        // The text ends at the first zero unit or after the given units, whichever comes first, so
        // the source needs no terminator.
        n_ = 0;
        while (n_ < units && s_[n_] != U(0)) ++n_;
    }
    int32_t size() const { return n_; }
    int32_t written() const { return w_; }
    void end() { out_[w_] = U(0); }

    // The codes every text shares at i: a double-byte character, a caret
    // and blank, a backslash-U+ code, a "%%" code. false: none at i.
    bool shared(int32_t& i, int32_t* unknown)
    {
        // The index moves only when true is returned. On false the caller must consume the unit
        // itself, or its loop would stand still.
        const U c = s_[i];
        // This test comes first because a trail byte can look like a code: 表 is 0x95 0x5C, and
        // 0x5C is the backslash. A lead byte that ends the text has no partner and is copied
        // alone.
        if (T::lead(c) && i + 1 < n_) {
            put(c);
            put(s_[i + 1]);
            i += 2;
            return true;
        }
        if (c == U('^') && i + 1 < n_ && s_[i + 1] == U(' ')) {
            // The caret stays and the blank goes: "A^ B" becomes "A^B".
            put(c);
            i += 2;
            return true;
        }
        if (c == U('\\') && unicodeAt(i)) {
            if (const U* symbol = T::unicode(s_ + i + 3)) {
                puts(symbol);
            } else {
                // The seven units are the backslash, "U+" and the four digits, copied unchanged
                // and reported through the flag if the caller gave one.
                for (int32_t k = 0; k < 7; ++k) put(s_[i + k]);
                if (unknown) *unknown = 1;
            }
            i += 7;
            return true;
        }
        // An unlisted letter falls through to false, so "%%x" comes out as it went in. "%%c50"
        // becomes φ50: five units turn into four bytes of Shift-JIS or three units of UTF-16.
        if (c == U('%') && i + 2 < n_ && s_[i + 1] == U('%')) {
            if (const U* symbol = T::percent(s_[i + 2])) {
                puts(symbol);
                i += 3;
                return true;
            }
        }
        return false;
    }

    // For plain texts: braces and backslash codes such as "\P" are ordinary characters here.
    void single()
    {
        for (int32_t i = 0; i < n_;)
            if (!shared(i, nullptr)) put(s_[i++]);
    }

    // Adds the formatting codes to the shared ones. "{\fArial;x}" gives "x": the brace is dropped,
    // the font argument is skipped up to its semicolon, and the closing brace is dropped too.
    void mtext(int32_t* unknown)
    {
        for (int32_t i = 0; i < n_;) {
            // Must run before the switch below, which has no case for 'U' and would leave a
            // backslash-U+ code standing as text.
            if (shared(i, unknown)) continue;
            const U c = s_[i];
            if (c == U('{') || c == U('}')) {
                ++i;
                continue;
            }
            // A backslash that ends the text has no code letter and is copied.
            if (c != U('\\') || i + 1 >= n_) {
                put(c);
                ++i;
                continue;
            }
            const U code = s_[i + 1];
            switch (code) {
            case U('\\'):
            case U('{'):
            case U('}'):
                put(code);
                i += 2;
                continue;
            case U('~'):
                put(U(' '));
                i += 2;
                continue;
            case U('P'):
                put(U('\r'));
                put(U('\n'));
                i += 2;
                continue;
            // Switches without an argument: two units are dropped and the text they enclose stays.
            case U('O'):
            case U('o'):
            case U('L'):
            case U('l'): i += 2; continue;
            case U('S'): i = stacked(i + 2); continue;
            case U('C'):
            case U('f'):
            case U('H'):
            case U('T'):
            case U('Q'):
            case U('W'):
            case U('A'): i = pastArgument(i + 2); continue;
            default:
                // No code: the backslash stays and what follows is text.
                put(c);
                // Only the backslash is consumed, so a "%%" code or a double-byte character right
                // after it is still recognised.
                ++i;
                continue;
            }
        }
    }

private:
    // The caller has already seen the backslash at i. The length test covers all seven units, so
    // the digits can be read here and in the symbol lookups.
    bool unicodeAt(int32_t i) const
    {
        if (i + 6 >= n_ || s_[i + 1] != U('U') || s_[i + 2] != U('+')) return false;
        for (int32_t k = 3; k < 7; ++k)
            if (!hexDigit(s_[i + k])) return false;
        return true;
    }
    // A stacked text flat: up to its semicolon, carets dropped.
    int32_t stacked(int32_t i)
    {
        while (i < n_ && s_[i] != U(';')) {
            // Pairs are copied whole because a trail byte can equal the caret: タ is 0x83 0x5E.
            if (T::lead(s_[i]) && i + 1 < n_) {
                put(s_[i]);
                put(s_[i + 1]);
                i += 2;
                continue;
            }
            // "\S+0.1^-0.2;" comes out as "+0.1-0.2", while a slash as in "1/2" stays.
            if (s_[i] != U('^')) put(s_[i]);
            ++i;
        }
        // Steps over the semicolon; without one the code runs to the end of the text.
        return i < n_ ? i + 1 : i;
    }
    int32_t pastArgument(int32_t i) const
    {
        while (i < n_ && s_[i] != U(';')) i += T::lead(s_[i]) && i + 1 < n_ ? 2 : 1;
        return i < n_ ? i + 1 : i;
    }
    void put(U c) { out_[w_++] = c; }
    void puts(const U* text)
    {
        while (*text != U(0)) put(*text++);
    }

    const U* s_;
    U* out_;
    int32_t n_ = 0;
    int32_t w_ = 0;
};

// One pass of the source into the destination; refused before a unit is
// written when the capacity is below the source length.
template <typename T, typename Run>
int32_t convert(const typename T::Unit* source, int32_t sourceBytes, typename T::Unit* destination,
                int32_t capacityBytes, int32_t* length, Run run)
{
    using U = typename T::Unit;
    // Both sizes are in bytes, for UTF-16 too. A refusal leaves the destination and the length
    // untouched.
    if (!source || !destination || sourceBytes < 0 || capacityBytes < sourceBytes) return 1;
    const int32_t units = sourceBytes / static_cast<int32_t>(sizeof(U));
    Pass<T> pass(source, units, destination);
    run(pass);
    // The terminator follows the last unit and is not counted in the length, so a text that does
    // not shrink needs one unit beyond its own size.
    pass.end();
    *length = pass.written() * static_cast<int32_t>(sizeof(U));
    return 0;
}

bool endsWithTtf(const std::string& name)
{
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".ttf") == 0;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdStyleFont(const char* style, DxfStyleEntry** entry, char* font, int32_t capacity, int32_t* length)
{
    DxfImportState& st = *bdImportState();
    // Without a style table the import's default style stands first.
    const int32_t count = st.counts.style < 1 ? 1 : st.counts.style;
    DxfStyleEntry* found = nullptr;
    // Names match without regard to case and the first match wins. A null style looks for an empty
    // name.
    for (int32_t i = 0; st.styles && i < count && !found; ++i)
        if (strcasecmp(st.styles[i].name, style ? style : "") == 0) found = &st.styles[i];
    if (!found) {
        // The font, its length and the entry stay as the caller left them.
        bdSetWarning(1);
        return 1;
    }
    // Set before the font is chosen, so the caller gets the style for vertical ones as well.
    if (entry) *entry = found;
    const auto give = [&](const std::string& name) {
        // A longer name is cut to the capacity. The terminator comes after it, so the buffer must
        // hold capacity + 1 bytes.
        const size_t n = capacity > 0 ? std::min(name.size(), static_cast<size_t>(capacity)) : 0;
        std::memcpy(font, name.data(), n);
        font[n] = '\0';
        *length = static_cast<int32_t>(n);
    };
    // A vertical style keeps the font its caller chose.
    if ((found->flags & 4) != 0) {
        *length = static_cast<int32_t>(strnlen(font, static_cast<size_t>(capacity > 0 ? capacity : 0)));
        return 0;
    }
    const std::string file = found->font;
    // A replacement table with rows decides alone: a file it does not list gives an empty name,
    // and the built-in names below are not tried. File names are compared with case here.
    if (st.fonts && st.fonts->count > 0) {
        for (int32_t i = 0; i < st.fonts->count && i < 256; ++i)
            if (file == st.fonts->rows[i].font) {
                give(st.fonts->rows[i].replacement);
                return 0;
            }
        give("");
        return 0;
    }
    // ＭＳ ゴシック and ＭＳ 明朝 in Shift-JIS.
    const std::string gothic = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    const std::string mincho = "\x82\x6c\x82\x72 \x96\xbe\x92\xa9";
    // The exact names must precede the ending test, which would turn "MS Mincho.ttf" into the
    // gothic face. "arial.ttf" gives the gothic face, "@arial.ttf" the same with its "@" kept, and
    // "romans.shx" stays as it is.
    if (strcasecmp(file.c_str(), "MS Gothic.ttf") == 0) give(gothic);
    else if (strcasecmp(file.c_str(), "MS Mincho.ttf") == 0) give(mincho);
    else if (strcasecmp(file.c_str(), "@MS Gothic.ttf") == 0) give("@" + gothic);
    else if (strcasecmp(file.c_str(), "@MS Mincho.ttf") == 0) give("@" + mincho);
    else if (strcasecmp(file.c_str(), "txt") == 0) give("");
    else if (endsWithTtf(file)) give(file[0] == '@' ? "@" + gothic : gothic);
    else give(file);
    return 0;
}

KV_EXPORT int32_t bdTextCodeConv(const char* source, int32_t sourceLength, char* destination, int32_t capacity,
                                 int32_t* length)
{
    return convert<Sjis>(source, sourceLength, destination, capacity, length, [](Pass<Sjis>& p) { p.single(); });
}

KV_EXPORT int32_t bdTextCodeConvW(const char16_t* source, int32_t sourceLength, char16_t* destination, int32_t capacity,
                                  int32_t* length)
{
    return convert<Utf16>(source, sourceLength, destination, capacity, length, [](Pass<Utf16>& p) { p.single(); });
}

KV_EXPORT int32_t bdMTextConv(const char* source, int32_t sourceLength, char* destination, int32_t capacity,
                              int32_t* length, int32_t* unknown)
{
    int32_t flag = 0;
    const int32_t r =
        convert<Sjis>(source, sourceLength, destination, capacity, length, [&](Pass<Sjis>& p) { p.mtext(&flag); });
    // Written only on success: 1 if a backslash-U+ code was copied for want of a symbol, otherwise
    // 0.
    if (r == 0 && unknown) *unknown = flag;
    return r;
}

KV_EXPORT int32_t bdMTextConvW(const char16_t* source, int32_t sourceLength, char16_t* destination, int32_t capacity,
                               int32_t* length)
{
    // No flag is passed, since Utf16::unicode has an answer for each code.
    return convert<Utf16>(source, sourceLength, destination, capacity, length,
                          [](Pass<Utf16>& p) { p.mtext(nullptr); });
}

KV_END_C
