// The JWC reader: the text header with its derived units, the first pass
// (layer switches and height texts) and the record layouts.
//
// Invariants
//  - The sizes the header gives are checked against the file before a
//    block is read: nothing is read outside the blocks, and a file that is
//    longer or shorter than its blocks is refused.
//  - A pass ends where it began, at the end of the text header.
#include "jww/jwcread.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"

namespace {

constexpr int32_t kBlock = 200;
constexpr int32_t kDefaultUnits = 518;
constexpr int32_t kReserved = 272, kFlagsReserved = 16, kLayerNames = 2048, kGroupNames = 256;

// Copied bytewise because record fields need not be aligned; the arc record, for one, has 32-bit
// values at offset 14. The value is taken in the byte order of the machine.
float f32(const unsigned char* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
int32_t i32(const unsigned char* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// The low byte comes first and the result is signed: FF FF gives -1. u16 reads the same bytes as
// 65535.
int32_t i16(const unsigned char* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
uint32_t u16(const unsigned char* p) { return uint32_t(p[0] | p[1] << 8); }

// Field k (from 1) of a block: up to the next comma or NUL or the block's end.
std::string field(const char* block, int32_t k)
{
    // Empty fields keep their number: in "12,,7" field 2 is empty and field 3 is "7". A NUL ends
    // the list, so each field after it is empty.
    int32_t at = 0;
    for (int32_t i = 1; i < k; ++i) {
        while (at < kBlock && block[at] != ',' && block[at] != '\0') ++at;
        if (at >= kBlock || block[at] == '\0') return {};
        ++at;
    }
    int32_t end = at;
    while (end < kBlock && block[end] != ',' && block[end] != '\0') ++end;
    return std::string(block + at, size_t(end - at));
}

// An integer field; false when it is not one (empty reads as 0).
bool integer(const std::string& f, int32_t* out)
{
    *out = 0;
    if (f.empty()) return true;
    // The conversion may leave its own status in azerr, and a field that is no number is for the
    // caller to judge, so the old value is put back.
    const int32_t saved = azerr;
    int32_t v = 0;
    const int32_t r = m_aaatoi(f.data(), int32_t(f.size()), &v);
    azerr = saved;
    if (r != 0) return false;
    *out = v;
    return true;
}

std::string trimmed(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

// "SEGMENT:OFFSET" in hexadecimal; a part that is not a hexadecimal number
// counts as 0.
uint32_t address(const std::string& f)
{
    // Segment times 16 plus offset: "1A2B:0010" gives 0x1A2B0 + 0x10 = 0x1A2C0. Without a colon
    // the whole field is one hexadecimal number.
    const size_t colon = f.find(':');
    const auto hex = [](const std::string& s) {
        const std::string t = trimmed(s);
        // More than 8 digits would not fit in 32 bits, so such a part counts as 0.
        if (t.empty() || t.size() > 8) return uint32_t(0);
        uint32_t v = 0;
        for (const char c : t) {
            const int32_t d = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (d < 0) return uint32_t(0);
            v = v * 16 + uint32_t(d);
        }
        return v;
    };
    if (colon == std::string::npos) return hex(f);
    return hex(f.substr(0, colon)) * 16u + hex(f.substr(colon + 1));
}

bool blank(const char* block, int32_t got)
{
    if (got <= 0) return true;
    return std::all_of(block, block + got, [](char c) { return c == '\0' || c == ' '; });
}

// A decimal number at the start of s (blanks first); 0 when none.
double leadingNumber(const char* s, int32_t n)
{
    // Only a sign, digits and one point are taken, and the rest is ignored: "3.5V" gives 3.5,
    // "12.3.4" gives 12.3 and "1e3" gives 1. A sign or point without digits gives 0.
    int32_t at = 0;
    while (at < n && s[at] == ' ') ++at;
    std::string t;
    if (at < n && (s[at] == '+' || s[at] == '-')) t += s[at++];
    bool digits = false, point = false;
    for (; at < n; ++at) {
        const char c = s[at];
        if (c >= '0' && c <= '9') t += c, digits = true;
        else if (c == '.' && !point) t += c, point = true;
        else break;
    }
    return digits ? std::strtod(t.c_str(), nullptr) : 0.0;
}

// Wraps the file number so that read, skip and seek return statuses a pass can hand straight on.
// It does not own the file: closing stays with the caller.
class File {
public:
    explicit File(int32_t number) : number_(number) {}
    // 0; 1 the read failed; 2 it came short.
    int32_t read(void* into, int64_t n)
    {
        auto* p = static_cast<unsigned char*>(into);
        while (n > 0) {
            // The read call takes a 32-bit count, so longer blocks are read in parts of at most
            // 1048576 bytes.
            const int32_t part = int32_t(std::min<int64_t>(n, 1 << 20));
            int32_t got = 0;
            if (m_aicrd(number_, p, part, &got) != 0) return 1;
            if (got != part) return 2;
            p += part;
            n -= part;
        }
        return 0;
    }
    // Moves on from the current position. Positions are 32-bit, so a target above 0x7FFFFFFF is
    // refused before it is narrowed.
    int32_t skip(int64_t n)
    {
        const int32_t at = m_aicqcur(number_);
        if (at < 0 || int64_t(at) + n > 0x7FFFFFFF) return 2;
        return m_aiclsk(number_, int32_t(at + n), 0) == 0 ? 0 : 1;
    }
    int32_t seek(int64_t at) { return m_aiclsk(number_, int32_t(at), 0) == 0 ? 0 : 1; }
    int32_t at() const { return m_aicqcur(number_); }

private:
    int32_t number_;
};

// Negative when the end lies before the start. bjcSizesFit refuses that, so it must have passed
// before this is used as a size.
int64_t textArea(const JwcHeader& h) { return int64_t(h.textEnd) - int64_t(h.textStart); }

// The bytes from the end of the text header to the end of the file.
int64_t bodyBytes(const JwcHeader& h)
{
    // Summed in 64 bits, because the counts come from the file and their products may exceed 32
    // bits. The terms follow the blocks bj1red walks through, so a change to one needs the same
    // change in the other.
    return int64_t(kJwcVirtualBlock) + kJwcStyleTable + (h.fLayout ? 64 : 32) + kReserved + 16 + 256 + kFlagsReserved +
           int64_t(kJwcLineSize) * h.lines + int64_t(kJwcArcSize) * h.arcs + int64_t(kJwcTextSize) * h.texts +
           textArea(h) + int64_t(kJwcPointSize) * h.points + kLayerNames + kGroupNames;
}

}  // namespace

extern "C" {

int32_t bjcPaperLength(int32_t code)
{
    // Code 0, which an empty field gives, falls to 1189 like each code without a case of its own.
    switch (code) {
    case 1: return 841;
    case 2: return 594;
    case 3: return 420;
    case 4: return 297;
    case 8: return 1682;
    case 9: return 2378;
    case 10: return 3364;
    case 11: return 4756;
    case 12: return 10000;
    case 13: return 50000;
    case 14: return 100000;
    default: return 1189;
    }
}

// Returns 0, 1 for a failed or short read, 2 to 5 for the first to fourth block being blank, and
// 11 for a number that cannot be used. The counts it accepts are not yet compared with the file;
// bjcSizesFit does that.
int32_t bjcReadHeader(int32_t file, JwcHeader* h)
{
    *h = JwcHeader{};
    h->heightUnit = 1000;
    h->units = kDefaultUnits;
    if (m_aiclsk(file, 0, 0) != 0) return 1;
    char blocks[4][kBlock];
    for (int32_t b = 0; b < 4; ++b) {
        int32_t got = 0;
        std::memset(blocks[b], 0, kBlock);
        if (m_aicrd(file, blocks[b], kBlock, &got) != 0) return 1;
        // Tested before the length, so a file that ends exactly before a block reports that block
        // as blank rather than as a short read.
        if (blank(blocks[b], got)) return 2 + b;
        if (got != kBlock) return 1;
    }
    h->fLayout = blocks[0][22] == 'f' ? 1 : 0;
    const char* b2 = blocks[1];
    // The first five fields in file order. A missing count reads as 0; letters or a negative
    // number refuse the header, since these counts later size the blocks.
    int32_t* counts[] = {&h->lines, &h->arcs, &h->texts, &h->points, &h->virtualPoints};
    for (int32_t k = 0; k < 5; ++k)
        if (!integer(field(b2, k + 1), counts[k]) || *counts[k] < 0) return 11;
    if (h->virtualPoints > kJwcMaxVirtualPoints) return 11;
    if (!integer(field(b2, 10), &h->scale) || !integer(field(b2, 12), &h->paper)) return 11;
    // Units across the paper: 0 would divide by 0, like letters it takes 518.
    if (int32_t units = 0; integer(field(b2, 31), &units) && units > 0) h->units = units;
    // Turns file units into lengths at full size. Paper code 3 with 518 units and scale 100 gives
    // 420 / 518 * 100, about 81.08 per unit.
    h->lengthUnit = float(bjcPaperLength(h->paper)) / float(h->units) * float(h->scale);
    const char* b4 = blocks[3];
    // Both ends are in the same address form as the text records, so bjcTextAt can subtract one
    // from the other.
    h->textStart = address(field(b4, 1));
    h->textEnd = address(field(b4, 2));
    // The height unit: 1 for a field of 0, 1000 otherwise (letters too).
    if (int32_t flag = 0; !trimmed(field(b4, 22)).empty() && integer(field(b4, 22), &flag) && flag == 0)
        h->heightUnit = 1;
    return 0;
}

// Returns 1 when the size cannot be had and 2 when the file does not match. The sum must equal the
// size exactly. The order of the addresses is tested first, so a negative text area cannot balance
// the sum.
int32_t bjcSizesFit(int32_t file, const JwcHeader* h)
{
    int32_t size = 0;
    if (m_aicGetFileSize(file, &size) != 0 || size < 0) return 1;
    return h->textEnd >= h->textStart && int64_t(kJwcTextHeader) + bodyBytes(*h) == size ? 0 : 2;
}

int32_t bjcLayerOn(const JwcLayerFlags* flags, int32_t layerState, int32_t layer)
{
    // With layerState 0 the switches are ignored and each number counts as on, even one outside 0
    // to 255. Otherwise both the group and the layer must be on: layer 43 needs groups[2] and
    // layers[43].
    if (layerState == 0) return 1;
    if (layer < 0 || layer > 255) return 0;
    return flags->groups[layer >> 4] != 0 && flags->layers[layer] != 0 ? 1 : 0;
}

int32_t bjcHeightText(const char* text, int32_t length, double unit, double* values, int32_t* fields, int32_t* vMark)
{
    *fields = 0;
    *vMark = 0;
    int32_t n = 0;
    while (n < length && text[n] != '\0') ++n;
    // Runs of commas count as one, so "3,,5" has two fields, unlike the header fields. Fields
    // beyond kJwcHeightFields are dropped, which keeps values within its room.
    for (int32_t at = 0; at < n && *fields < kJwcHeightFields;) {
        while (at < n && text[at] == ',') ++at;
        if (at >= n) break;
        int32_t end = at;
        while (end < n && text[end] != ',') ++end;
        const int32_t k = (*fields)++;
        // Fields 2, 7 and 10, counted from 0, are kept as written; the others are multiplied by
        // the unit. With unit 1000, "2.5V,3" gives 2500 and 3000 and sets the mark.
        const bool height = k != 2 && k != 7 && k != 10;
        values[k] = leadingNumber(text + at, end - at) * (height ? unit : 1.0);
        // Only the first two fields can carry the V. Blanks after it are passed over, and a field
        // here has at least one character, so text[last] is valid.
        if (k < 2) {
            int32_t last = end - 1;
            while (last > at && text[last] == ' ') --last;
            if (text[last] == 'V' || text[last] == 'v') *vMark = 1;
        }
        at = end;
    }
    return 0;
}

int32_t bjcTextAt(const JwcHeader* h, uint32_t address, const unsigned char* area, int32_t areaBytes, int32_t* offset,
                  int32_t* length)
{
    *offset = *length = 0;
    // The difference is taken in 64 bits and checked against the area before it is narrowed. With
    // textStart 0x1000, address 0x1010 gives offset 16.
    if (address < h->textStart || int64_t(address) - h->textStart >= areaBytes) return 1;
    const int32_t at = int32_t(address - h->textStart);
    // The text must end inside the area. One without a NUL is refused, so no caller reads past the
    // buffer.
    const void* nul = std::memchr(area + at, 0, size_t(areaBytes - at));
    if (!nul) return 1;
    *offset = at;
    *length = int32_t(static_cast<const unsigned char*>(nul) - (area + at));
    return 0;
}

void bjcLineRecord(const unsigned char* b, JwcLine* o)
{
    // The fields sit at fixed byte offsets; the caller must supply a whole record, as no length is
    // checked here.
    o->x1 = f32(b), o->y1 = f32(b + 4), o->x2 = f32(b + 8), o->y2 = f32(b + 12);
    o->lineType = b[16], o->pen = b[17], o->layer = b[18], o->flags = b[20];
}

void bjcArcRecord(const unsigned char* b, JwcArc* o)
{
    o->cx = f32(b), o->cy = f32(b + 4), o->radius = f32(b + 8);
    o->flatness = i16(b + 12);
    // These 32-bit values start at offset 14, straight after the 16-bit flatness, so the record
    // cannot be overlaid with an aligned struct.
    o->start = i32(b + 14), o->end = i32(b + 18), o->tilt = i32(b + 22);
    o->lineType = b[26], o->pen = b[27], o->layer = b[28];
}

void bjcTextRecord(const unsigned char* b, JwcText* o)
{
    o->x = f32(b), o->y = f32(b + 4), o->dx = f32(b + 8), o->dy = f32(b + 12);
    // The offset word comes first and the segment word second. They are joined as in the header:
    // segment 0x0100 and offset 0x0010 give 0x1010.
    o->address = u16(b + 18) * 16u + u16(b + 16);
    o->style = b[20], o->layer = b[21];
    o->vertical = (b[22] & 0x20) != 0 ? 1 : 0;
    o->hiddenIn25d = (b[23] & 0x80) != 0 ? 1 : 0;
}

void bjcPointRecord(const unsigned char* b, JwcPoint* o)
{
    o->x = f32(b), o->y = f32(b + 4);
    o->layer = b[8], o->pen = b[9];
}

int32_t bj1red(int32_t file, const JwcHeader* h, int32_t with25d, int32_t layerState, JwcLayerFlags* flags,
               JwcHeightTexts* heights)
{
    File f(file);
    if (heights) heights->count = heights->used = 0;
    // Cleared before the size check, so a refused file leaves no switches or names of an earlier
    // one.
    std::memset(flags, 0, sizeof *flags);
    // Must come first: the counts and the text area size the buffers below, and this ties them to
    // the real length of the file.
    if (const int32_t r = bjcSizesFit(file, h)) return r;
    int32_t size = 0;
    m_aicGetFileSize(file, &size);
    if (f.seek(kJwcTextHeader) != 0) return 1;
    // The steps are a lambda so that each early return still reaches the seek after it, and the
    // file is left at the end of the text header.
    const auto pass = [&]() -> int32_t {
        if (const int32_t r = f.skip(kJwcVirtualBlock + kJwcStyleTable + (h->fLayout ? 64 : 32) + kReserved)) return r;
        if (const int32_t r = f.read(flags->groups, 16)) return r;
        if (const int32_t r = f.read(flags->layers, 256)) return r;
        if (const int32_t r =
                f.skip(kFlagsReserved + int64_t(kJwcLineSize) * h->lines + int64_t(kJwcArcSize) * h->arcs))
            return r;
        std::vector<unsigned char> records, area;
        // Running out of memory gets its own status, 14, which the import reports differently from
        // an unreadable file.
        try {
            records.resize(size_t(kJwcTextSize) * size_t(h->texts));
            area.resize(size_t(textArea(*h)));
        } catch (const std::bad_alloc&) {
            return 14;
        }
        // The text area follows the records it serves.
        if (const int32_t r = f.read(records.data(), int64_t(records.size()))) return r;
        // Each record holds only an address, so its text can be resolved only once the whole area
        // is in memory.
        if (const int32_t r = f.read(area.data(), int64_t(area.size()))) return r;
        if (with25d == 1 && heights) {
            for (int32_t i = 0; i < h->texts; ++i) {
                JwcText t;
                bjcTextRecord(records.data() + size_t(kJwcTextSize) * size_t(i), &t);
                if (!bjcLayerOn(flags, layerState, t.layer)) continue;
                int32_t at = 0, length = 0;
                // A text whose address leads outside the area is passed over; it does not fail the
                // pass.
                if (bjcTextAt(h, t.address, area.data(), int32_t(area.size()), &at, &length) != 0) continue;
                // One usable text more than there is room for ends the pass with 5 rather than
                // dropping heights.
                if (heights->count >= kJwcHeightTexts) return 5;
                const int32_t k = heights->count++;
                int32_t fields = 0, mark = 0;
                // The values of all texts lie packed in one array. Texts of 3 and 2 fields get
                // first = 0 and 3 and leave used at 5, so first must be stored before used grows.
                bjcHeightText(reinterpret_cast<const char*>(area.data()) + at, length, h->heightUnit,
                              heights->values + heights->used, &fields, &mark);
                heights->layer[k] = t.layer;
                heights->x[k] = double(t.x) * double(h->lengthUnit);
                heights->y[k] = double(t.y) * double(h->lengthUnit);
                heights->fields[k] = fields;
                heights->vMark[k] = mark;
                heights->first[k] = heights->used;
                heights->used += fields;
            }
        }
        if (const int32_t r = f.skip(int64_t(kJwcPointSize) * h->points)) return r;
        if (const int32_t r = f.read(flags->layerNames, kLayerNames)) return r;
        if (const int32_t r = f.read(flags->groupNames, kGroupNames)) return r;
        // Last check that the walk ended exactly at the end of the file.
        return f.at() == size ? 0 : 2;
    };
    const int32_t r = pass();
    // The seek is done whatever the pass gave, but its failure is reported only when the pass
    // succeeded, so the first error is kept.
    if (f.seek(kJwcTextHeader) != 0 && r == 0) return 1;
    return r;
}

}  // extern "C"
