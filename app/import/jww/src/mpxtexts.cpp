// The MPX text and dimension converters.
//
// Invariants
//  - Nothing is written past the stream's capacity or a text buffer's size.
//  - A text group reads exactly its records (at least four), so a blank
//    text leaves the file at the next head record and reading goes on.
#include "jww/mpxtexts.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "hlwa6/tolerance.h"
#include "hlwaz/sjis.h"
#include "hlwaz/textfield.h"
#include "mpxinternal.h"

using namespace kv::jww::mpx;

namespace {

// Converts MPX text and dimension groups into figure words in the caller's stream. Both converters
// get a head record that is already read and take the rest of the group from the file. For a text,
// bjmTextRecords joins the string pieces, bjmTextAttr writes an attribute block at stream + 1, and
// the figure's header and values are then written around that block. A dimension first gathers its
// records in a Dimension and writes the figure once the group is used up, with the attribute block
// of its first text in the same place.
constexpr int32_t kBlank = 11, kOtherKind = 90;
// Widening may double a text.
constexpr int32_t kWideBytes = 2 * kMpxTextBytes;

double radians(double degrees) { return m_a6fdr(degrees); }

// The 32-byte font field of record 3: NUL-terminated or filling it.
std::string fontField(const MpxRecord& r3)
{
    const char* p = reinterpret_cast<const char*>(r3.bytes + 32);
    return std::string(p, strnlen(p, 32));
}

// A text that names no font is looked up as "txt", so the map can still give it one. Without a
// match a named font keeps its own name and an unnamed one stays empty, which bjmTextAttr marks
// differently in its first byte.
std::string fontName(const MpxRecord& r2, const MpxRecord& r3)
{
    const MpxFontMap* map = fonts();
    const bool given = r2.bytes[8] == 1;
    if (!map || map->count <= 0) return given ? fontField(r3) : std::string();
    const int32_t n = map->count < 256 ? map->count : 256;
    const std::string wanted = given ? fontField(r3) : std::string("txt");
    for (int32_t i = 0; i < n; ++i)
        if (wanted == map->from[i]) return std::string(map->to[i], strnlen(map->to[i], 255));
    return given ? wanted : std::string();
}

// The m words of a string, the last filled with blanks.
void putString(Out& o, const char* text, int32_t length)
{
    // A string of 10 bytes takes two words, the second ending in six blanks; length 0 writes no
    // word.
    for (int32_t i = 0; i < length; i += 8) {
        char w[8];
        std::memset(w, ' ', 8);
        std::memcpy(w, text + i, size_t(length - i < 8 ? length - i : 8));
        double d;
        std::memcpy(&d, w, 8);
        o.put(d);
    }
}

// The index counts bytes in memory order, so 0 to 3 lie in the half that floatAt and setFloat call
// 0.
void setByte(double& word, int32_t index, unsigned char value)
{
    reinterpret_cast<unsigned char*>(&word)[index] = value;
}
float floatAt(const double& word, int32_t index)
{
    float f;
    std::memcpy(&f, reinterpret_cast<const char*>(&word) + 4 * index, 4);
    return f;
}
void setFloat(double& word, int32_t index, float f) { std::memcpy(reinterpret_cast<char*>(&word) + 4 * index, &f, 4); }

bool habaWide()
{
    const MpxTables* t = tables();
    return t && t->header.habaHankaku == 1.0;
}

// One text group after its head: records 2 and 3, then the rest.
struct TextGroup {
    MpxRecord r2, r3;
    double point[2], x[2], y[2], box[2], number = 0;
    int32_t dimensionByte = 0, length = 0, records = 0;
    char text[kWideBytes];
};

// The caller has read the head, so records 2 and 3 come next and bjmTextRecords goes on from
// record 4. Both steps move the file, so the order is fixed.
int32_t readText(int32_t file, const MpxRecord& head, TextGroup& g)
{
    if (bjmReadRecord(file, &g.r2) != 0 || bjmReadRecord(file, &g.r3) != 0) return kShortRead;
    return bjmTextRecords(file, &head, &g.r2, &g.r3, g.point, g.x, g.y, g.box, &g.dimensionByte, g.text, kWideBytes,
                          &g.length, &g.records, &g.number);
}

}  // namespace

int32_t bjmTextRecords(int32_t file, const MpxRecord* head, const MpxRecord* r2, const MpxRecord* r3, double* point,
                       double* xDirection, double* yDirection, double* box, int32_t* dimensionByte, char* text,
                       int32_t size, int32_t* length, int32_t* records, double* number)
{
    *length = 0;
    *records = 0;
    MpxRecord piece;
    if (bjmReadRecord(file, &piece) != 0) return kShortRead;
    *records = 1;
    point[0] = at(*head, 16), point[1] = at(*head, 24);
    double angle = at(*r3, 16);
    // A vertical text runs a quarter turn further: at angle 0 its x direction becomes (0, 1) and
    // its y direction (-1, 0).
    if (r2->bytes[13] != 0) angle += 90.0;
    const double c = std::cos(radians(angle)), s = std::sin(radians(angle));
    xDirection[0] = c, xDirection[1] = s;
    yDirection[0] = -s, yDirection[1] = c;
    box[0] = at(*r2, 32), box[1] = at(*r2, 40);
    *dimensionByte = piece.bytes[5];
    *number = at(piece, 8);
    // This leaves before the further pieces are read, so the file then stands inside the group,
    // unlike after a blank text.
    if (u16(r2->bytes + 16) > kMpxTextBytes) return kNoRoom;
    // The joined string is held by its buffer whatever length record 2
    // declares: pieces past it are refused.
    char joined[kMpxTextBytes];
    int32_t used = 0;
    // Head, records 2 and 3 and the first piece make four; a group of 6 therefore has 2 further
    // pieces and ends with records at 3.
    const int32_t further = groupCount(head) > 4 ? groupCount(head) - 4 : 0;
    for (int32_t i = 0;; ++i) {
        const char* p = reinterpret_cast<const char*>(piece.bytes + 16);
        // Byte 63 is the last of the piece's 48 text bytes. When it is set the piece is full and
        // is taken whole; otherwise the text ends at the first NUL.
        const int32_t n = piece.bytes[63] != 0 ? 48 : int32_t(strnlen(p, 48));
        if (used + n > kMpxTextBytes) return kNoRoom;
        std::memcpy(joined + used, p, size_t(n));
        used += n;
        if (i == further) break;
        if (bjmReadRecord(file, &piece) != 0) return kShortRead;
        ++*records;
    }
    // Tested after the loop, when the whole group has been read, so that the caller can go on with
    // the next head.
    if (used == 0 || m_aaChkYuukou(joined, used) == 0) return kBlank;
    if (habaWide()) {
        int32_t count = 0;
        if (m_aaakkj(joined, used, text, size, &count) != 0) return kNoRoom;
        // Nothing left once the control bytes are dropped: blank too.
        if (count <= 0) return kBlank;
        *length = count;
        return 0;
    }
    if (used > size) return kNoRoom;
    // No terminator is added; the length alone tells where the text ends.
    std::memcpy(text, joined, size_t(used));
    *length = used;
    return 0;
}

int32_t bjmTextAttr(const MpxRecord* head, const MpxRecord* r2, const MpxRecord* r3, double* out, int32_t capacity,
                    int32_t* words)
{
    *words = 0;
    double s1 = at(*head, 40), s2 = at(*head, 48), s3 = at(*head, 56);
    const MpxTables* t = tables();
    // Paper sizes; a scale of 0 would make them infinite.
    if (r2->bytes[12] == 1 && t && t->header.PlotScale != 0.0) {
        s1 /= t->header.PlotScale, s2 /= t->header.PlotScale, s3 /= t->header.PlotScale;
    }
    const std::string font = fontName(*r2, *r3);
    const int32_t f = (int32_t(font.size()) + 7) / 8;
    // One header word, four value words and f font words. The header is given 4 + f because it
    // does not count itself.
    if (5 + f > capacity) return kNoRoom;
    // Selects one of nine positions through the two tables, with values past 10 treated as 0. A 4
    // gives 2 for a horizontal text and 4 for a vertical one.
    int32_t c = u16(r2->bytes + 18);
    if (c > 10) c = 0;
    static constexpr unsigned char kHorizontal[] = {3, 6, 9, 3, 2, 5, 8, 3, 1, 4, 7};
    static constexpr unsigned char kVertical[] = {1, 2, 3, 1, 4, 5, 6, 1, 7, 8, 9};
    const bool vertical = r2->bytes[13] != 0;
    Out o{out, capacity};
    o.header(46, 4 + f);
    // The first half starts as zero and is then filled byte by byte; the second half holds s2.
    // bjmDimension later changes byte 2 of this word in the stream, so its place matters.
    double w1 = floats(0.0f, float(s2));
    setByte(w1, 0, font.empty() ? 2 : 1);
    setByte(w1, 1, vertical ? 3 : 0);
    setByte(w1, 2, vertical ? kVertical[c] : kHorizontal[c]);
    setByte(w1, 3, r3->bytes[10]);
    o.put(w1);
    o.put(floats(float(s1), float(s3)));
    o.put(floats(0.0f, 0.0f));
    o.put(pair(floatBits(0.0f), int32_t(font.size())));
    putString(o, font.data(), int32_t(font.size()));
    *words = o.used;
    return 0;
}

int32_t bjmText(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    *words = 0;
    *attrUnits = 0;
    *layerIndex = layerOf(head);
    auto g = std::make_unique<TextGroup>();
    // The group is read before the capacity is looked at, so a stream that is too small does not
    // by itself leave the file inside the group.
    if (const int32_t r = readText(file, *head, *g); r != 0) return r;
    if (capacity < 1) return kNoRoom;
    int32_t t = 0;
    if (bjmTextAttr(head, &g->r2, &g->r3, stream + 1, capacity - 1, &t) != 0) return kNoRoom;
    const int32_t m = (g->length + 7) / 8;
    // The 15 are four points of three words, two box words and the length word. A 10-byte text
    // with no font has t = 5 and m = 2, so the header says 22 and the figure needs 23 words.
    if (t + 15 + m >= capacity) return kNoRoom;
    Out o{stream, capacity};
    o.header(44, t + 15 + m);
    // Steps over the attribute block that bjmTextAttr has already written behind the header.
    o.used += t;
    o.point(g->point[0], g->point[1]);
    o.point(g->x[0], g->x[1]);
    o.point(g->y[0], g->y[1]);
    o.point(0, 0, 1);
    o.put(g->box[0]), o.put(g->box[1]);
    double lengthWord = pair(0, g->length);
    setByte(lengthWord, 2, 1);
    o.put(lengthWord);
    putString(o, g->text, g->length);
    return finish(head, o, words, attrs, attrCapacity, attrUnits, layerIndex);
}

namespace {

// What the records of one dimension group say, gathered before anything but the text attributes is
// written. The defaults stand for records that do not occur.
struct Dimension {
    double a1[2] = {0, 0}, a2[2] = {0, 0};
    struct Extension {
        double x, y, gap, value;
    } ext[2] = {};
    int32_t extensions = 0;
    double d0 = 0, d1 = 0;
    bool arrows = false, text = false;
    double point[2] = {0, 0}, x[2] = {1, 0}, y[2] = {0, 1}, number = 0;
    int32_t dimensionByte = 0, attrWords = 0;
};

// A vector of length zero is left as it is, so there is no division by zero.
void unit(double v[2])
{
    const double n = std::hypot(v[0], v[1]);
    if (n > 0) v[0] /= n, v[1] /= n;
}
void turn(double v[2], double degrees)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    const double x = v[0] * c - v[1] * s, y = v[0] * s + v[1] * c;
    v[0] = x, v[1] = y;
}

// The arrow type and its two values.
void arrow(const MpxRecord& head, const Dimension& d, int32_t& type, float& v1, float& v2)
{
    type = 0, v1 = 0, v2 = 0;
    const int32_t kind = head.bytes[19], variant = head.bytes[20];
    // Without a 'D' record, with a kind outside 1 to 12 or with variant 0, the type and both
    // values stay 0.
    if (!d.arrows || kind < 1 || kind > 12 || variant == 0) return;
    static constexpr int32_t kTypes[] = {2, 8, 12, 4, 1, 7, 11, 5, 9, 15, 10, 10};
    type = kTypes[kind - 1];
    // Variant 2 changes the result for kinds 5 and 6, which both become 3, and for kind 7, which
    // becomes 13; other kinds keep their type.
    if (variant == 2) type = type == 1 || type == 7 ? 3 : type == 11 ? 13 : type;
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    if (kind <= 3 || (kind >= 8 && kind <= 10)) {
        v1 = float(d.d0);
    } else if (kind <= 7) {
        v1 = float(std::atan2(d.d1, d.d0) * kDegrees), v2 = float(d.d0);
    } else {
        // With d0 = 3 and d1 = 4 the angle is about 36.87 degrees and its cosine 0.8, so v2 is 4 /
        // 0.8 * 0.5 = 2.5, half the hypotenuse.
        const double u = std::atan2(d.d0, d.d1);
        v1 = float(u * kDegrees), v2 = float(d.d1 / std::cos(u) * 0.5);
    }
}

}  // namespace

int32_t bjmDimension(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs,
                     int32_t attrCapacity, int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    *words = 0;
    *attrUnits = 0;
    *layerIndex = layerOf(head);
    int32_t left = groupCount(head) - 1;
    MpxRecord r;
    // Other kinds are not converted, but their records are still read so that the file ends up at
    // the next head.
    if (head->bytes[16] != 1 && head->bytes[16] != 2) {
        for (; left > 0; --left)
            if (bjmReadRecord(file, &r) != 0) return kShortRead;
        return kOtherKind;
    }
    if (capacity < 1) return kNoRoom;
    Dimension d;
    auto g = std::make_unique<TextGroup>();
    // left counts the records of the group still to be read; every read has to be taken off it, or
    // the loop would run into the next entity.
    while (left > 0) {
        if (bjmReadRecord(file, &r) != 0) return kShortRead;
        --left;
        switch (r.bytes[0]) {
        case 'A': d.a1[0] = at(r, 16), d.a1[1] = at(r, 24), d.a2[0] = at(r, 32), d.a2[1] = at(r, 40); break;
        case 'C':
            // Extensions past the second are dropped, as ext holds two.
            if (d.extensions < 2) d.ext[d.extensions++] = {at(r, 16), at(r, 24), at(r, 32), at(r, 40)};
            break;
        case 'D': d.d0 = at(r, 16), d.d1 = at(r, 24), d.arrows = true; break;
        case 0x14: {
            const int32_t rt = readText(file, r, *g);
            // The text's head was counted by the loop; records 2 and 3 and the pieces are taken
            // off here. A text of four records takes off 3.
            left -= 2 + g->records;
            if (rt == kShortRead) return kShortRead;
            // Only the first text counts; later ones are read and dropped.
            if (d.text) break;
            // An empty or blank dimension text cannot be read on from.
            if (rt != 0) return kNoRoom;
            if (bjmTextAttr(&r, &g->r2, &g->r3, stream + 1, capacity - 1, &d.attrWords) != 0) return kNoRoom;
            d.text = true;
            // Copied out of g because a later text in the group is read into the same buffer.
            d.point[0] = g->point[0], d.point[1] = g->point[1];
            d.x[0] = g->x[0], d.x[1] = g->x[1], d.y[0] = g->y[0], d.y[1] = g->y[1];
            d.number = g->number;
            d.dimensionByte = g->dimensionByte;
            // The high half of the byte is the row and the low half the column. 0x24 gives
            // position 8 and moves the point to a2; columns 1 and 2 use a1, and column 3 keeps the
            // text's own point. The ends must already be known, so 'A' has to come before the
            // text.
            const int32_t row = head->bytes[23] >> 4, column = head->bytes[23] & 15;
            if (row >= 1 && row <= 3 && column >= 1 && column <= 5) {
                static constexpr unsigned char kRows[3][5] = {{7, 1, 4, 7, 1}, {8, 2, 5, 8, 2}, {9, 3, 6, 9, 3}};
                // stream[1] is the attribute block's header, so stream[2] is its first value word
                // and stream[3] the one with s1 and s3.
                setByte(stream[2], 2, kRows[row - 1][column - 1]);
                if (column <= 2) d.point[0] = d.a1[0], d.point[1] = d.a1[1];
                if (column >= 4) d.point[0] = d.a2[0], d.point[1] = d.a2[1];
            }
            if (habaWide()) {
                // The first value grows by half and the second is set so that first + 2 * second
                // stays 2 * s1: s1 = 4 gives 6 and 1.
                const float s1 = floatAt(stream[3], 0), wide = 1.5f * s1;
                setFloat(stream[3], 0, wide);
                setFloat(stream[3], 1, (2.0f * s1 - wide) * 0.5f);
            }
            break;
        }
        default: break;
        }
    }
    if (!d.text) {
        // Nothing to place the dimension's text by: dropped.
        markIncomplete();
        return 0;
    }
    const int32_t t = d.attrWords;
    // 43 words follow the header besides the attribute block, so 44 + t must fit. A change to the
    // words written below has to change this sum and the header's count together.
    if (43 + t >= capacity) return kNoRoom;
    const int32_t flags = head->bytes[17];
    // Bit 8 turns off the first extension and bit 16 the last. With a single extension record,
    // first and last are the same one.
    const bool usable = d.extensions > 0 && !((flags & 8) && (flags & 16));
    const Dimension::Extension& first = d.ext[0];
    const Dimension::Extension& last = d.ext[d.extensions > 0 ? d.extensions - 1 : 0];
    double along[2] = {d.a2[0] - d.a1[0], d.a2[1] - d.a1[1]};
    unit(along);
    double across[2] = {0, 1};
    if (usable) {
        // Points from the extension's origin towards the dimension line, taken from the first
        // extension unless it is turned off. With no usable extension the direction stays (0, 1).
        if (!(flags & 8)) across[0] = d.a1[0] - first.x, across[1] = d.a1[1] - first.y;
        else across[0] = d.a2[0] - last.x, across[1] = d.a2[1] - last.y;
        unit(across);
    }
    turn(along, at(*head, 48));
    turn(across, at(*head, 48));
    int32_t type = 0;
    float v1 = 0, v2 = 0;
    arrow(*head, d, type, v1, v2);
    Out o{stream, capacity};
    o.header(140, 43 + t);
    o.used += t;
    o.point(d.point[0], d.point[1]);
    o.point(d.x[0], d.x[1]);
    o.point(d.y[0], d.y[1]);
    o.point(0, 0, 1);
    o.put(usable ? first.value : 0.0);
    o.put(at(*head, 40));
    o.put(pair(type, floatBits(v1)));
    o.put(pair(floatBits(v2), d.dimensionByte));
    o.point(d.a1[0], d.a1[1]);
    o.point(along[0], along[1]);
    o.point(across[0], across[1]);
    // An extension that is off still fills its four words, as one of length 0 at the dimension's
    // end. Otherwise the length is the distance less the gap: 10 with a gap of 2 gives 8.
    if (usable && !(flags & 8)) {
        o.point(first.x, first.y);
        o.put(std::hypot(first.x - d.a1[0], first.y - d.a1[1]) - first.gap);
    } else {
        o.point(d.a1[0], d.a1[1]);
        o.put(0.0);
    }
    o.put(pair((flags & 4) ? 0 : 2, 1));
    o.put(d.number);
    o.point(d.point[0], d.point[1]);
    if (usable && !(flags & 16)) {
        o.point(last.x, last.y);
        o.put(std::hypot(last.x - d.a2[0], last.y - d.a2[1]) - last.gap);
    } else {
        o.point(d.a2[0], d.a2[1]);
        o.put(0.0);
    }
    o.put(pair(0, 0));
    // Fills the figure up to the 43 words its header promises.
    for (int32_t i = 0; i < 4; ++i) o.put(0.0);
    return finish(head, o, words, attrs, attrCapacity, attrUnits, layerIndex);
}
