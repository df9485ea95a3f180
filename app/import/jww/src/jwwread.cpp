// Reading a JWW drawing file: archive strings, counts, tagged records, line
// types and the header.
#include "jww/jwwread.h"

#include <cstring>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "materials/api.h"
#include "reader.h"

namespace {

// An index holding this on entry starts a new archive list, so bjwReadRecord forgets the class
// tags of the previous one.
constexpr uint32_t kFirstIndex = 0x7FFF;
constexpr uint32_t kToWide = 0x7FFF8000u;

// One state serves the whole process, so two files cannot be read in turns without mixing their
// tags. bjwReadHeader sets the version, and bjwReadRecord uses it to choose the record layout.
struct ReaderState {
    uint32_t version = kJwwMaxVersion;
    // Indexed by kind 1 to 8; slot 0 is unused. A tag of 0 means the class has not been named in
    // this list.
    uint32_t classTag[9] = {};
    int32_t lastKind = 0;
};
ReaderState gReader;

const char kReadFailed[] = "ファイルの読込に失敗しました。";
const char kUnexpected[] = "想定外の図形データを読み込みました。";
const char kNoType[] = "該当するデータタイプが存在しません。";
const char kWideString[] =
    "ファイルの読込に失敗しました。（Ｂ）文字列がUnicodeで書かれています。この形式のJWWファイルには対応していません。";
const char kLongString[] = "ファイルの読込に失敗しました。（Ｂ）65535バイト以上の文字列には対応していません。";

void say(const char* text) { kv::jww::report(kBjJww, text); }

// 0 all read; 1 short or failed.
int32_t readExact(int32_t file, void* buffer, int32_t length)
{
    int32_t got = 0;
    if (length == 0) return 0;
    if (m_aicrd(file, buffer, length, &got) != 0 || got != length) return 1;
    return 0;
}

int32_t skip(int32_t file, int32_t length)
{
    unsigned char scratch[512];
    while (length > 0) {
        const int32_t n = length < 512 ? length : 512;
        if (readExact(file, scratch, n) != 0) return 1;
        length -= n;
    }
    return 0;
}

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
double f64(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

bool readU16(int32_t file, uint16_t* v)
{
    unsigned char b[2];
    if (readExact(file, b, 2) != 0) return false;
    *v = u16(b);
    return true;
}

bool readU32(int32_t file, uint32_t* v)
{
    unsigned char b[4];
    if (readExact(file, b, 4) != 0) return false;
    *v = u32(b);
    return true;
}

int32_t fail(const char* text)
{
    say(text);
    return -1;
}

// Offsets are those of the widened record, so this must run after bjwReadRecord has inserted the
// width. For kind 2, 1.0 at offset 63 with a nonzero word at 71 gives 3.
int32_t subKindOf(int32_t kind, const unsigned char* body)
{
    if (kind == 2) {
        const bool flat = f64(body + 63) == 1.0;
        if (u32(body + 71) == 0) return flat ? 1 : 2;
        return flat ? 3 : 4;
    }
    if (kind == 6) {
        const int32_t lineType = body[4];
        if (lineType <= 100) return 0;
        const bool one = f64(body + 39) == 1.0;
        // Type 105 with 1.0 at offset 39 and 0.0 at 71 gives 1; type 111 with the same values
        // gives 11.
        const int32_t sub = f64(body + 71) == 0.0 ? (one ? 1 : 2) : (one ? 3 : 4);
        return lineType > 110 ? sub + 10 : sub;
    }
    return 0;
}

// A name into a fixed field, longer names cut to room - 1 bytes.
int32_t readName(int32_t file, char* field, int32_t room, std::vector<char>& scratch)
{
    int32_t length = 0;
    // The whole string is taken from the file even when the field is shorter, so the next read
    // starts at the right byte.
    if (bjwReadString(file, scratch.data(), static_cast<int32_t>(scratch.size()), &length) != 0) return 1;
    const int32_t n = length < room - 1 ? length : room - 1;
    std::memcpy(field, scratch.data(), static_cast<size_t>(n));
    field[n] = 0;
    return 0;
}

}  // namespace

void kv::jww::resetReader() { gReader = ReaderState{}; }

extern "C" {

void bjwSetVersion(uint32_t version) { gReader.version = version; }
uint32_t bjwVersion(void) { return gReader.version; }

JwwRecordBase bjwRecordBase(const unsigned char* body)
{
    JwwRecordBase b{};
    b.attribute = u32(body);
    b.lineType = body[4];
    b.colour = u16(body + 5);
    b.width = u16(body + 7);
    b.layer = u16(body + 9);
    b.group = u16(body + 11);
    b.flags = u16(body + 13);
    return b;
}

// Returns 0 with the text ended by a zero byte and its length, or 1 after telling the user. On
// failure the file may stand inside the string, so the caller must give up on it.
int32_t bjwReadString(int32_t file, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    unsigned char first = 0;
    if (readExact(file, &first, 1) != 0) return say("ファイルの読込に失敗しました。（Ａ）"), 1;
    uint32_t n = first;
    // Lengths up to 254 take one byte. 0xFF says that a 16-bit length follows: 300 is stored as FF
    // 2C 01.
    if (first == 0xFF) {
        uint16_t wide = 0;
        if (!readU16(file, &wide)) return say("ファイルの読込に失敗しました。（Ｂ）"), 1;
        // The 32-bit length form and wide-character strings are not read:
        // the user is told which of them the file holds.
        if (wide == 0xFFFE) return say(kWideString), 1;
        if (wide == 0xFFFF) return say(kLongString), 1;
        n = wide;
    }
    if (n == 0) {
        if (capacity > 0) buffer[0] = 0;
        return 0;
    }
    const int32_t want = static_cast<int32_t>(n) < capacity ? static_cast<int32_t>(n) : capacity;
    if (readExact(file, buffer, want) != 0) return say("ファイルの読込に失敗しました。（Ｃ）"), 1;
    if (static_cast<int32_t>(n) >= capacity) return say("ファイル読込用バッファのサイズが不足しています。"), 1;
    buffer[n] = 0;
    *length = static_cast<int32_t>(n);
    return 0;
}

// Returns the bytes taken: 2, or 6 when 0xFFFF announces a 32-bit count. 65534 fits in two bytes,
// while 70000 is FF FF 70 11 01 00.
int32_t bjwReadCount(int32_t file, uint32_t* count)
{
    unsigned char b[4];
    int32_t got = 0;
    if (m_aicrd(file, b, 2, &got) != 0) return kv::fail(-1);
    if (got != 2) return kv::fail(-2);
    const uint16_t small = u16(b);
    if (small != 0xFFFF) {
        *count = small;
        return 2;
    }
    if (m_aicrd(file, b, 4, &got) != 0) return kv::fail(-1);
    if (got != 4) return kv::fail(-2);
    *count = u32(b);
    return 6;
}

// With *kind 0 the class is worked out from the tag in the file; with 1 to 8 the body is taken to
// follow at once and *index stays as it is. The buffer receives the base and fixed part in the
// wide layout. Strings and other variable parts are left in the file for the caller.
int32_t bjwReadRecord(int32_t file, int32_t* kind, int32_t* subKind, uint32_t* index, unsigned char* buffer,
                      int32_t capacity)
{
    *subKind = 0;
    if (capacity < kJwwMinRecordRoom) return fail("読み込みバッファは32k以上を用意してください。");
    if (*index == kFirstIndex) {
        std::memset(gReader.classTag, 0, sizeof gReader.classTag);
        gReader.lastKind = 0;
    }
    if (*kind < 0 || *kind > 8) return fail(kNoType);
    if (*kind == 0) {
        uint16_t small = 0;
        if (!readU16(file, &small)) return fail(kReadFailed);
        uint32_t tag = small;
        if (small == 0x7FFF && !readU32(file, &tag)) return fail(kReadFailed);
        // 0xFFFF introduces a class by name: schema, name length and name come before the body.
        // The schema is read past and not used.
        if (small == 0xFFFF) {
            uint16_t schema = 0, nameLength = 0;
            if (!readU16(file, &schema) || !readU16(file, &nameLength)) return fail(kReadFailed);
            char name[64] = {};
            if (nameLength >= sizeof name) return fail(kUnexpected);
            if (readExact(file, name, nameLength) != 0) return fail(kReadFailed);
            int32_t found = 0;
            // Agreement in the first k.compared bytes is enough, and the last matching entry wins.
            for (const JwwRecordKind& k : kJwwKinds)
                if (nameLength >= k.compared && std::memcmp(name, k.className, static_cast<size_t>(k.compared)) == 0)
                    found = k.kind;
            if (found == 0) return fail(kUnexpected);
            if (*index >= 0xFFFFFFFEu) return fail("図形数が上限に達しました。(2)");
            // The jump comes before the step, so the index cannot become 0xFFFF, the new-class
            // mark: 0xFFFD turns into 0x80007FFD and then, two further, 0x80007FFF.
            if (*index == 0xFFFD || *index == 0xFFFE) *index += kToWide;
            *index += 2;
            // A new class moves the index by 2 and its tag is the index reached; a known class
            // moves it by 1. From 0x7FFF the first class gets 0x8001, one more record of it gives
            // 0x8002, and the next class gets 0x8004.
            gReader.classTag[found] = *index;
            *kind = found;
        } else {
            int32_t found = 0;
            if (gReader.lastKind != 0 && gReader.classTag[gReader.lastKind] == tag) found = gReader.lastKind;
            for (int32_t k = 1; k <= 8 && found == 0; ++k)
                if (gReader.classTag[k] != 0 && gReader.classTag[k] == tag) found = k;
            if (found == 0) return fail(kNoType);
            if (*index == 0xFFFD || *index == 0xFFFE) *index += kToWide;
            if (*index >= 0xFFFFFFFFu) return fail("図形数が上限に達しました。(1)");
            *index += 1;
            *kind = found;
        }
        gReader.lastKind = *kind;
    }
    // Taken by position, so kJwwKinds must be sorted by kind with no gaps, starting at 1.
    const JwwRecordKind& k = kJwwKinds[*kind - 1];
    const bool narrow = gReader.version <= 350;
    const int32_t base = narrow ? 13 : kJwwBaseSize;
    if (readExact(file, buffer, base + k.fixedSize) != 0) return fail(kReadFailed);
    // Files up to version 350 store no width. Everything from offset 7 moves up two bytes, so the
    // layer goes from 7 to 9 and the group from 9 to 11, and the width reads as 0. memmove is
    // needed because the ranges overlap.
    if (narrow) {
        std::memmove(buffer + 9, buffer + 7, static_cast<size_t>(6 + k.fixedSize));
        buffer[7] = buffer[8] = 0;
    }
    // Layers and groups index tables of 16: a number past them is damage.
    if (u16(buffer + 9) > 15 || u16(buffer + 11) > 15) return fail(kUnexpected);
    *subKind = subKindOf(*kind, buffer);
    return 0;
}

// Turns each 16-byte definition into a line type number, or 0 when that fails. One bad definition
// makes the result 1 but does not stop the others.
int32_t bjwLineTypes(const unsigned char* definitions, int32_t n, int32_t* numbers)
{
    const MaterialsApi& materials = kv::materials::api();
    int32_t result = 0;
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char* d = definitions + 16 * i;
        const uint32_t bits = u32(d);
        const auto count = static_cast<int32_t>(u32(d + 4));
        const auto pitch = static_cast<int32_t>(u32(d + 12));
        const float unit = static_cast<float>(pitch) * 0.0423f;
        numbers[i] = 0;
        if (count < 1 || count > 32) {
            result = 1;
            continue;
        }
        int32_t found = 0;
        if (materials.bcMatchLineBits(bits, count, unit, &found) == 0 && found != 0) {
            numbers[i] = found;
            continue;
        }
        // Runs of the pattern from bit 31: dashes of 1 bits, gaps of 0 bits.
        int32_t runs[33];
        bool dash[33];
        int32_t nRuns = 0;
        for (int32_t b = 0; b < count; ++b) {
            const bool on = (bits >> (31 - b) & 1u) != 0;
            if (nRuns > 0 && dash[nRuns - 1] == on) ++runs[nRuns - 1];
            else {
                dash[nRuns] = on;
                runs[nRuns++] = 1;
            }
        }
        std::vector<float> list;
        int32_t leadingGap = 0, first = 0;
        // The list has to begin with a dash, so an opening gap is set aside and put at the end,
        // since the pattern repeats.
        if (!dash[0]) leadingGap = runs[first++];
        for (int32_t r = first; r < nRuns; ++r) list.push_back(static_cast<float>(runs[r]));
        if (list.empty()) {
            result = 1;
            continue;
        }
        const bool endsWithDash = dash[nRuns - 1];
        // 00111100 over 8 bits gives {4, 2} with 2 set aside. It ends in a gap, so the 2 joins it:
        // {4, 4}. A pattern ending in a dash gets the gap as a new entry.
        if (leadingGap > 0) {
            if (endsWithDash) list.push_back(static_cast<float>(leadingGap));
            else list.back() += static_cast<float>(leadingGap);
        }
        // An odd list starts and ends with a dash, and these touch when the pattern repeats:
        // 11100111 gives {3, 2, 3} and becomes {6, 2}. A single unbroken run stays as it is.
        if (list.size() > 1 && list.size() % 2 == 1) {
            list.front() += list.back();
            list.pop_back();
        }
        for (float& v : list) v *= unit;
        int32_t lineType = 0;
        if (materials.m_bclchk(0, static_cast<int32_t>(list.size()), list.data(), &lineType) != 0 || lineType == 0) {
            result = 1;
            continue;
        }
        numbers[i] = lineType;
    }
    return result;
}

// Returns 0, 1 for a short or damaged file, 2 for a wrong signature and 3 for a version above the
// supported one. Fields are found by position, so a wrong count in one skip shifts everything
// after it.
int32_t bjwReadHeader(int32_t file, JwwHeader* h)
{
    std::memset(h, 0, sizeof *h);
    for (int32_t& v : h->lineTypes.number) v = 1;
    std::vector<char> scratch(65536);
    unsigned char sig[8];
    if (readExact(file, sig, 8) != 0) return 1;
    if (std::memcmp(sig, "JwwData.", 8) != 0) return 2;
    if (!readU32(file, &h->version)) return 1;
    if (h->version > kJwwMaxVersion) return 3;
    const uint32_t v = h->version;
    bjwSetVersion(v);
    int32_t length = 0;
    if (bjwReadString(file, scratch.data(), static_cast<int32_t>(scratch.size()), &length) != 0) return 1;
    std::vector<unsigned char> a(2456);
    if (readExact(file, a.data(), 2456) != 0) return 1;
    h->paper = u32(a.data());
    h->group = u32(a.data() + 4) & 0xFFFF;
    // The group selects a 148-byte entry in the block: group 2 puts the scale at 8 + 296 + 8 =
    // 312. A number above 15 is refused before it is used.
    if (h->group > 15) return 1;
    h->scale = f64(a.data() + 8 + 148 * h->group + 8);
    uint32_t word = 0;
    if (!readU32(file, &word)) return 1;
    h->widthUnit = static_cast<int32_t>(word);
    if (skip(file, 72) != 0) return 1;
    for (auto& name : h->layerNames)
        if (readName(file, name, 256, scratch) != 0) return 1;
    for (auto& name : h->groupNames)
        if (readName(file, name, 256, scratch) != 0) return 1;
    if (skip(file, 28 + (v >= 300 ? 16 : 0)) != 0) return 1;
    if (!readU32(file, &word)) return 1;
    h->levelFactor = word == 0 ? 1000.0 : 1.0;
    if (skip(file, 48 + (v >= 300 ? 224 + 56 : 96) + 88) != 0) return 1;
    unsigned char block[160];
    if (readExact(file, block, 80) != 0) return 1;
    // words is filled in four stretches: 0 to 9 here, 267 to 276 next, and from version 420 also
    // 10 to 266 and 277 to 533.
    for (int i = 0; i < 10; ++i) h->settings.words[i] = u32(block + 8 * i);
    if (readExact(file, block, 160) != 0) return 1;
    for (int i = 0; i < 10; ++i) h->settings.words[267 + i] = u32(block + 16 * i + 4);
    unsigned char defs[128];
    int32_t numbers[8];
    if (readExact(file, defs, 128) != 0) return 1;
    bjwLineTypes(defs, 8, numbers);
    for (int i = 0; i < 8; ++i) h->lineTypes.number[2 + i] = numbers[i];
    if (skip(file, 100) != 0) return 1;
    if (readExact(file, defs, 64) != 0) return 1;
    bjwLineTypes(defs, 4, numbers);
    for (int i = 0; i < 4; ++i) h->lineTypes.number[16 + i] = numbers[i];
    if (skip(file, 40) != 0) return 1;
    if (!readU32(file, &word)) return 1;
    h->resolution = v >= 600 ? (static_cast<int32_t>(word) < 20 ? 300 : 600) : 600;
    if (v >= 223 && skip(file, 60) != 0) return 1;
    if (v >= 225 && skip(file, 40) != 0) return 1;
    if (v >= 420) {
        std::vector<unsigned char> colours(2056);
        if (readExact(file, colours.data(), 2056) != 0) return 1;
        for (int i = 0; i < 257; ++i) h->settings.words[10 + i] = u32(colours.data() + 8 * i);
        for (int i = 0; i < 257; ++i) {
            if (bjwReadString(file, scratch.data(), static_cast<int32_t>(scratch.size()), &length) != 0) return 1;
            if (readExact(file, block, 16) != 0) return 1;
            h->settings.words[277 + i] = u32(block + 4);
        }
        if (skip(file, 528) != 0) return 1;
        const MaterialsApi& materials = kv::materials::api();
        for (int m = 0; m < 33; ++m) {
            if (bjwReadString(file, scratch.data(), static_cast<int32_t>(scratch.size()), &length) != 0) return 1;
            unsigned char lengths[84];
            if (readExact(file, lengths, 84) != 0) return 1;
            const auto n = static_cast<int32_t>(u32(lengths));
            // The 84 bytes are already taken, so passing over a bad count keeps the file in step.
            // The slot then stays at 1.
            if (n < 2 || n > 10) continue;
            float values[10];
            for (int32_t j = 0; j < n; ++j) values[j] = static_cast<float>(f64(lengths + 4 + 8 * j));
            int32_t lineType = 0;
            materials.m_bclchk(0, n, values, &lineType);
            h->lineTypes.number[30 + m] = lineType;
        }
    }
    if (skip(file, 280 + 32 + 16 + 4 + 24 + 24) != 0) return 1;
    return 0;
}

}  // extern "C"
