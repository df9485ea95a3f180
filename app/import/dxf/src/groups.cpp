// The group reader: the one place where the two lines of a group are read and
// where a file's values are brought to Shift-JIS.
#include "dxf/groups.h"

#include <cstring>
#include <vector>

#include "dxf/state.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/codepage.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "internal.h"

namespace {

// The 22 bytes that open a binary DXF file.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // and a NUL: 22 with the terminator
constexpr size_t kBinarySentinelSize = 22;

// cp1252 bytes 0x80-0x9F; 0 for the five bytes the code page leaves unset.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Below 0x80 and from 0xA0 up a byte already equals its Unicode value, so only the 32 bytes
// between go through the table: 0x80 gives index 0 and so 0x20AC. A result of 0 means no
// character, which cp1252ToSjis writes as "?".
char16_t cp1252Unit(unsigned char b)
{
    if (b < 0x80) return b;
    if (b < 0xA0) return kCp1252High[b - 0x80];
    return b;
}

// The bytes of the group read last as they stand in the file, line ends
// included, so that a reader can give the group back without a seek (each
// seek asks the system where the file is); not whole when it was longer.
struct LastGroup {
    // Room for both lines of a group together with their line ends. A longer group sets overflow
    // and cannot be given back by unreadGroup.
    static constexpr int32_t kRoom = 512;
    char raw[kRoom] = {};
    int32_t length = 0;
    bool overflow = false;
    bool whole = false;  // both lines read and kept
    void keep(int c)
    {
        if (length < kRoom) raw[length++] = static_cast<char>(c);
        else overflow = true;
    }
};

// One record serves the whole process, not one per stream. unreadGroup must therefore be given the
// stream that bdReadGroup read last, before anything else moves its position.
LastGroup& lastGroup()
{
    static LastGroup g;
    return g;
}

// Reads one line ended by CR LF, LF or CR into buf (at most limit bytes);
// the rest of a longer line is skipped. Returns false when the stream was
// already at its end before the read.
bool readLine(FILE* f, char* buf, int32_t limit, int32_t* got, bool* cut)
{
    *got = 0;
    *cut = false;
    // The end flag is set only by a read that runs into the end. After the file's closing line
    // end, one more call still returns true with an empty line, and only the call after that
    // returns false.
    if (feof_unlocked(f)) return false;
    LastGroup& last = lastGroup();
    int32_t n = 0;
    for (;;) {
        // The unlocked calls take no stream lock, so no other thread may use the file during the
        // read.
        int c = getc_unlocked(f);
        if (c == EOF) break;
        last.keep(c);
        if (c == '\n') break;
        if (c == '\r') {
            // Only the next byte tells a lone CR from CR LF. An LF belongs to this line end and is
            // kept; any other byte opens the next line and goes back unkept, so raw holds exactly
            // the bytes consumed.
            int d = getc_unlocked(f);
            if (d == '\n') last.keep(d);
            else if (d != EOF) ungetc(d, f);
            break;
        }
        if (n < limit) buf[n++] = static_cast<char>(c);
        else *cut = true;
    }
    // n may equal limit here, so buf needs limit + 1 bytes.
    buf[n] = '\0';
    *got = n;
    return true;
}

// A code line: blanks, an optional sign, digits, trailing blanks.
bool parseCode(const char* s, int32_t n, int32_t* code)
{
    int32_t i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    int32_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i++] - '0');
        // Nine digits at most keep the value inside int32_t for the cast below; leading zeros
        // count towards the nine.
        if (++digits > 9) return false;
    }
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    // At least one digit is needed and only blanks may follow: " 10 " gives 10, while "1 2" stops
    // at the 2 and "-" has no digit, so both are refused.
    if (digits == 0 || i != n) return false;
    *code = static_cast<int32_t>(negative ? -v : v);
    return true;
}

// Plain ASCII values need no conversion, which lets bdReadGroup return them just as read.
bool hasHighByte(const char* s, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return true;
    return false;
}

// A cp1252 value to Shift-JIS in place: characters without a Shift-JIS form
// become "?", and so does what no longer fits; both set the run's warning.
int32_t cp1252ToSjis(char* value, int32_t n, int32_t room)
{
    std::vector<char> out;
    out.reserve(static_cast<size_t>(n) * 2);
    bool lost = false;
    for (int32_t i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(value[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        char16_t unit = cp1252Unit(b);
        char sjis[4] = {};
        int32_t count = 0;
        // The length 2 is the size in bytes of the single unit. No cp1252 byte from 0x80 up means
        // "?", so a lone "?" coming back is a replacement and counts as lost.
        if (unit == 0 || m_aaConvUTF16toSJIS(&unit, 2, sjis, sizeof sjis, &count) != 0 || count < 1 ||
            (count == 1 && sjis[0] == '?')) {
            out.push_back('?');
            lost = true;
            continue;
        }
        out.insert(out.end(), sjis, sjis + count);
    }
    int32_t m = static_cast<int32_t>(out.size());
    // One cp1252 byte can become two Shift-JIS bytes, so the result can outgrow the buffer it came
    // from. The limit may then fall inside a two-byte character, hence a cut through m_aambcut and
    // not simply at room.
    if (m > room) {
        int32_t cut = 0;
        m_aambcut(out.data(), m, room, &cut);
        m = cut;
        lost = true;
    }
    std::memcpy(value, out.data(), static_cast<size_t>(m));
    // The buffer must have one byte beyond room for this; bdReadGroup passes size - 1.
    value[m] = '\0';
    if (lost) bdSetWarning(1);
    return m;
}

// Well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool wellFormedUtf8(const char* s, int32_t n)
{
    for (int32_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the length; the least code point of each
        // length refuses the overlong forms.
        const int32_t more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        // i + more is the index of the sequence's last byte, so one that runs past n is refused,
        // as is a byte that cannot lead.
        if (more == 0 || i + more >= n) return false;
        constexpr uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. E3 81 82 starts with 3, becomes 0xC1 after 81 and 0x3042 after 82.
        uint32_t cp = b & (0x7Fu >> (more + 1));
        for (int32_t k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // E0 80 80 decodes to 0, below the 0x800 its length requires, and F4 90 80 80 to 0x110000,
        // above the top; both are refused.
        if (cp < kLeast[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += 1 + more;
    }
    return true;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdIsBinaryDxf(FILE* file)
{
    if (!file) return 0;
    // The test reads from the current position, not from the start of the file, and puts that
    // position back, so the caller can go on reading as if nothing had happened.
    long at = std::ftell(file);
    if (at < 0) return 0;
    char head[kBinarySentinelSize] = {};
    size_t got = std::fread(head, 1, sizeof head, file);
    std::clearerr(file);
    std::fseek(file, at, SEEK_SET);
    return got == kBinarySentinelSize && std::memcmp(head, kBinarySentinel, kBinarySentinelSize) == 0 ? 1 : 0;
}

KV_EXPORT int32_t bdOpenDxfFile(const char* name, FILE** file)
{
    *file = nullptr;
    DxfImportState* st = bdImportState();
    int32_t encoding = m_aiGetFileEncoding(name, -1);
    // The encoding is held in the import state, not with the FILE, and bdReadGroup goes by it for
    // whatever stream it is given.
    st->fileEncoding = encoding < 0 ? AZ_TEXT_UNKNOWN : encoding;
    st->codePage1252 = 0;
    FILE* f = nullptr;
    // A file that cannot be opened and a binary one both give 12, with *file left null. On success
    // the caller owns the stream.
    if (m_aifopn(&f, name, "rb") != 0 || !f) return kv::fail(12);
    if (bdIsBinaryDxf(f)) {
        m_aifcls(f);
        return kv::fail(12);
    }
    // The mark must be passed over, or the first code line would begin with EF BB BF and parseCode
    // would refuse it. If the three bytes are not there, reading starts again at byte 0.
    if (st->fileEncoding == AZ_TEXT_UTF8_BOM) {
        unsigned char bom[3] = {};
        if (std::fread(bom, 1, 3, f) != 3 || bom[0] != 0xEF || bom[1] != 0xBB || bom[2] != 0xBF) {
            std::clearerr(f);
            std::fseek(f, 0, SEEK_SET);
        }
    }
    *file = f;
    return 0;
}

KV_EXPORT int32_t bdReadGroup(FILE* file, int32_t* code, char* value, int32_t size)
{
    // The record is emptied before any early return, so after a failed read unreadGroup has
    // nothing to give back.
    LastGroup& last = lastGroup();
    last.length = 0;
    last.overflow = last.whole = false;
    *code = 0;
    if (size < 3) {
        if (size > 0) value[0] = '\0';
        return 10;
    }
    const int32_t limit = size - 2;
    int32_t got = 0;
    bool cut = false;
    if (!readLine(file, value, limit, &got, &cut)) {
        value[0] = '\0';
        return 10;
    }
    // Both lines share the value buffer, so the code has to be parsed before the second read
    // overwrites it.
    int32_t parsed = 0;
    const bool numeric = parseCode(value, got, &parsed);
    if (!readLine(file, value, limit, &got, &cut)) {
        value[0] = '\0';
        return 10;
    }
    // A bad code is reported only once the second line has been read. The empty line found after
    // the file's last line end is no number either, but there the second read fails first and
    // gives 10, the end, instead of 12.
    if (!numeric) {
        value[0] = '\0';
        return kv::fail(12);
    }
    last.whole = !last.overflow;
    *code = parsed;
    // Each readLine resets cut, so only a shortened value line costs the warning, not a shortened
    // code line.
    if (cut) bdSetWarning(1);
    DxfImportState* st = bdImportState();
    if (st->convertValues != 1 || !hasHighByte(value, got)) return 0;
    if (st->fileEncoding == AZ_TEXT_UTF8 || st->fileEncoding == AZ_TEXT_UTF8_BOM) {
        // Shift-JIS never takes more bytes than the UTF-8 it comes from.
        int32_t count = 0;
        if (m_aaConvUTF8toSJIS(value, got, value, size - 1, &count) == 0 && count >= 0 && count < size) {
            value[count] = '\0';
        } else {
            bdSetWarning(1);
        }
    } else if (st->codePage1252) {
        cp1252ToSjis(value, got, size - 1);
    }
    return 0;
}

KV_EXPORT int32_t bdCopyName(const char* text, char* field, int32_t* length)
{
    // No terminator is written and no size is checked: the field must have room for the whole
    // text, and its end is known only from *length.
    size_t n = std::strlen(text);
    std::memcpy(field, text, n);
    *length = static_cast<int32_t>(n);
    return 0;
}

KV_EXPORT int32_t bdHasUnicodeEscape(const char* text, int32_t length, int32_t* found)
{
    *found = 0;
    int32_t i = 0;
    while (i < length && text[i] != '\0') {
        // The second byte of a Shift-JIS character can be 0x5C, the backslash. Stepping over both
        // bytes keeps it from being taken for the start of an escape.
        if (m_aaachk(text + i) == 3) {
            i += 2;
            continue;
        }
        if (text[i] == '\\' && i + 7 <= length && text[i + 1] == 'U' && text[i + 2] == '+' && isHex(text[i + 3]) &&
            isHex(text[i + 4]) && isHex(text[i + 5]) && isHex(text[i + 6])) {
            *found = 1;
            return 0;
        }
        ++i;
    }
    return 0;
}

KV_EXPORT int32_t bdDxfTextToUtf16Ex(int32_t keepParagraphs, const char* text, int32_t length, void* area,
                                     int32_t areaSize, int32_t* outLength)
{
    *outLength = 0;
    if (areaSize < length || areaSize < 1) return 1;
    // Built aside first so that nothing reaches the area unless it all fits.
    std::vector<char16_t> units;
    units.reserve(static_cast<size_t>(length > 0 ? length : 0));
    // count is in bytes, so 2 means exactly one UTF-16 unit; a character that converts to anything
    // else adds nothing.
    auto appendSjis = [&units](const char* bytes, int32_t n) {
        char16_t u[4] = {};
        int32_t count = 0;
        if (m_aaConvSJIStoUTF16(bytes, n, u, sizeof u, &count) == 0 && count == 2) units.push_back(u[0]);
    };
    int32_t i = 0;
    while (i < length && text[i] != '\0') {
        if (m_aaachk(text + i) == 3 && i + 1 < length && text[i + 1] != '\0') {
            appendSjis(text + i, 2);
            i += 2;
            continue;
        }
        if (text[i] == '\\') {
            // With keepParagraphs set, the backslash and the P pass through as two ordinary
            // characters.
            if (!keepParagraphs && i + 1 < length && text[i + 1] == 'P') {
                units.push_back(u'\r');
                units.push_back(u'\n');
                i += 2;
                continue;
            }
            if (i + 2 < length && text[i + 1] == 'U' && text[i + 2] == '+') {
                // A full escape takes seven characters: \U+0041 becomes the single unit 0x0041.
                // When the text ends sooner, only the backslash is taken here and the rest follows
                // as ordinary characters.
                if (i + 7 <= length) {
                    char16_t cp = 0;
                    for (int k = 3; k < 7; ++k) cp = static_cast<char16_t>(cp * 16 + hexValue(text[i + k]));
                    units.push_back(cp);
                    i += 7;
                } else {
                    units.push_back(u'\\');
                    i += 1;
                }
                continue;
            }
            appendSjis(text + i, 1);
            i += 1;
            continue;
        }
        units.push_back(static_cast<unsigned char>(text[i]));
        ++i;
    }
    const size_t bytes = units.size() * 2;
    // The terminator is a single byte and is not counted in *outLength: two units need an area of
    // 5 bytes and report 4.
    if (bytes + 1 > static_cast<size_t>(areaSize)) return 1;
    auto* out = static_cast<char*>(area);
    std::memcpy(out, units.data(), bytes);
    out[bytes] = '\0';
    *outLength = static_cast<int32_t>(bytes);
    return 0;
}

KV_EXPORT int32_t bdDxfTextToUtf16(const char* text, int32_t length, void* area, int32_t areaSize, int32_t* outLength)
{
    return bdDxfTextToUtf16Ex(0, text, length, area, areaSize, outLength);
}

KV_EXPORT int32_t bdDecodeUnicodeEscapes(char* text, int32_t size, int32_t* length)
{
    auto n = static_cast<int32_t>(strnlen(text, static_cast<size_t>(size)));
    *length = n;
    int32_t found = 0;
    bdHasUnicodeEscape(text, n, &found);
    // Text without an escape stays as it is, \P included. Once one escape is found the whole text
    // is converted, and each \P in it becomes CR LF.
    if (!found) return 0;
    // No input byte yields more than one unit (\P gives two for two bytes, an escape one for
    // seven), so 2n bytes and the terminator fit.
    std::vector<char> utf16(static_cast<size_t>(n) * 2 + 2);
    int32_t bytes = 0;
    if (bdDxfTextToUtf16(text, n, utf16.data(), static_cast<int32_t>(utf16.size()), &bytes) != 0) return 1;
    if (bytes == 0) {
        text[0] = '\0';
        *length = 0;
        return 0;
    }
    // A UTF-16 unit takes at most two bytes in Shift-JIS, so the result is no longer than its
    // source. The text is overwritten only after this conversion has succeeded.
    std::vector<char> sjis(static_cast<size_t>(bytes) + 2);
    int32_t count = 0;
    if (m_aaConvUTF16toSJIS(utf16.data(), bytes, sjis.data(), static_cast<int32_t>(sjis.size()), &count) != 0) return 1;
    if (count > size - 1) m_aambcut(sjis.data(), count, size - 1, &count);
    std::memcpy(text, sjis.data(), static_cast<size_t>(count));
    text[count] = '\0';
    *length = count;
    return 0;
}

KV_END_C

namespace kv::dxf {

bool utf8Throughout(FILE* file)
{
    const long at = std::ftell(file);
    if (at < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    std::vector<char> chunk(1 << 16);
    size_t carried = 0;
    bool sound = true;
    for (;;) {
        const size_t got = std::fread(chunk.data() + carried, 1, chunk.size() - carried, file);
        const size_t n = carried + got;
        // A sequence the chunk cuts goes on in the next one.
        size_t cut = n;
        // If the chunk ends in E3 81, the first step back meets a continuation byte and the second
        // the lead, so cut is n - 2 and both bytes are carried over. On the last pass, with
        // nothing read, cut stays at n and an unfinished sequence makes the check fail.
        if (got > 0)
            for (size_t back = 1; back <= 3 && back <= n; ++back) {
                const auto b = static_cast<unsigned char>(chunk[n - back]);
                if ((b & 0xC0) == 0x80) continue;
                if (b >= 0xC0) cut = n - back;
                break;
            }
        if (!wellFormedUtf8(chunk.data(), static_cast<int32_t>(cut))) {
            sound = false;
            break;
        }
        carried = n - cut;
        std::memmove(chunk.data(), chunk.data() + cut, carried);
        if (got == 0) break;
    }
    // The end flag and the position are both restored, since readLine tests that flag before it
    // reads.
    std::clearerr(file);
    std::fseek(file, at, SEEK_SET);
    return sound;
}

bool unreadGroup(FILE* file)
{
    LastGroup& last = lastGroup();
    if (!last.whole || last.length < 1) return false;
    // A group can be given back once; another call returns false until bdReadGroup has read a new
    // one. The bytes go back last first, so that they are read again in file order.
    last.whole = false;
    // Bytes still in the buffer only step its position back.
    for (int32_t i = last.length - 1; i >= 0; --i)
        if (ungetc(static_cast<unsigned char>(last.raw[i]), file) == EOF) return false;
    return true;
}

int32_t nextGroup(FILE* file, int32_t* code, char* value, int32_t size)
{
    constexpr int32_t kComment = 999;
    for (;;) {
        // On failure *code is 0, which is also a real group code, so callers must test the result
        // before the code. After skipped comments unreadGroup gives back only the group returned
        // here.
        const int32_t r = bdReadGroup(file, code, value, size);
        if (r != 0 || *code != kComment) return r;
    }
}

}  // namespace kv::dxf
