// The MPX entity reader and its geometric converters.
//
// Invariants
//  - Nothing is written past a stream's or an attribute list's capacity.
//  - A converter reads exactly its entity's records, so the next head
//    record follows; every read stops at the end of the file.
#include "jww/mpxentities.h"

#include "jww/mpxhatch.h"
#include "jww/mpxtexts.h"
#include "jww/mpximport.h"

#include <cmath>
#include <cstring>

#include "hlwa4/fileio.h"
#include "hlwa6/tolerance.h"
#include "mpxinternal.h"

namespace kv::jww::mpx {
namespace {
// Borrowed from the caller, who must keep the tables alive for the whole import. While it is null,
// layers come out as -1 and no attributes are made.
const MpxTables* gTables = nullptr;
const MpxFontMap* gFonts = nullptr;
// Stays set until bjmUseTables or bjmIncompleteSet clears it.
int32_t gIncomplete = 0;
// Position taken just before the last head record was read, so it names that record and not the
// place where its converter stopped.
int32_t gCurrent = 0;
}  // namespace

const MpxTables* tables() { return gTables; }
const MpxFontMap* fonts() { return gFonts; }
void markIncomplete() { gIncomplete = 1; }

// The layer byte indexes the map directly. A negative result makes bjmReadEntity drop the entity.
int32_t layerOf(const MpxRecord* head)
{
    if (!gTables) return -1;
    return gTables->layerMap[head->bytes[2]];
}

// Common ending of the converters: hands out the stream length, layer and attributes. An empty
// stream gets no attributes, and a full attribute list comes back as kNoRoom.
int32_t finish(const MpxRecord* head, const Out& out, int32_t* words, int32_t* attrs, int32_t attrCapacity,
               int32_t* attrUnits, int32_t* layerIndex)
{
    *words = out.used;
    *layerIndex = layerOf(head);
    *attrUnits = 0;
    if (out.used == 0) return 0;
    return bjmEntityAttrs(head, attrs, attrCapacity, attrUnits) == 0 ? 0 : kNoRoom;
}

}  // namespace kv::jww::mpx

using namespace kv::jww::mpx;

namespace {

double radians(double degrees) { return m_a6fdr(degrees); }

// Writes 15 words without testing for room, so callers check first. Angles are in degrees: centre
// (0, 0), radius 10, from 0 to 90 gives start (10, 0) and end (0, 10).
void arcWords(Out& o, double cx, double cy, double r, double a, double b)
{
    o.header(11, 14);
    o.point(cx + r * std::cos(radians(a)), cy + r * std::sin(radians(a)));
    o.point(cx + r * std::cos(radians(b)), cy + r * std::sin(radians(b)));
    o.point(cx, cy);
    o.put(r);
    o.point(0, 0, 1);
    o.put(1.0);
}

}  // namespace

// Starts an import afresh. It also drops the fonts, so bjmUseFonts has to come after it.
void bjmUseTables(const MpxTables* tables)
{
    gTables = tables;
    gFonts = nullptr;
    gIncomplete = 0;
    gCurrent = 0;
}
int32_t bjmIncomplete(void) { return gIncomplete; }
int32_t bjmCurrentRecord(void) { return gCurrent; }

int32_t bjmReadRecord(int32_t file, MpxRecord* record)
{
    int32_t got = 0;
    if (m_aicrd(file, record->bytes, kMpxRecordBytes, &got) != 0 || got != kMpxRecordBytes) return kShortRead;
    return 0;
}

// An attribute is a code, a count of integer pairs and the pairs themselves, here 74, 2 and four
// integers. Pens count from 1; a pen outside the table gives 1 and leaves out untouched. A colour
// value of 51 becomes 0.2.
int32_t bjmColourAttr(int32_t pen, int32_t* out)
{
    if (!gTables || pen < 1 || pen > gTables->penCount) return 1;
    const MpxPen& p = gTables->pens[pen - 1];
    out[0] = 74, out[1] = 2, out[2] = 0;
    out[3] = floatBits(float(p.red) / 255.0f);
    out[4] = floatBits(float(p.green) / 255.0f);
    out[5] = floatBits(float(p.blue) / 255.0f);
    return 0;
}

int32_t bjmLineTypeAttr(int32_t lineType, int32_t* out)
{
    if (!gTables || lineType < 1 || lineType > gTables->lineTypeCount) return 1;
    out[0] = 73, out[1] = 1, out[2] = gTables->lineTypes[lineType - 1].lineType, out[3] = 0;
    return 0;
}

// A positive width picks from the width table; a negative one borrows the width of that pen, so -3
// reads pens[2]. 0 and numbers past either table give no attribute.
int32_t bjmWidthAttr(int32_t width, int32_t* out)
{
    if (!gTables) return 1;
    float w = 0;
    if (width >= 1 && width <= gTables->widthCount) w = gTables->widths[width - 1].width;
    else if (width <= -1 && -width <= gTables->penCount) w = gTables->pens[-width - 1].width;
    else return 1;
    out[0] = 76, out[1] = 1, out[2] = floatBits(w), out[3] = 0;
    return 0;
}

int32_t bjmEntityAttrs(const MpxRecord* head, int32_t* attrs, int32_t capacity, int32_t* units)
{
    *units = 0;
    if (!gTables) return 0;
    const int32_t p = head->bytes[4];
    int32_t w = head->bytes[6];
    // With this header switch the width follows the pen: pen 3 becomes width -3. A pen outside the
    // table becomes 0, which yields no width attribute.
    if (gTables->header.bWidthcolor == 1) w = p >= 1 && p <= gTables->penCount ? -p : 0;
    int32_t element[6];
    const auto append = [&](int32_t r, int32_t n) {
        // An attribute that could not be made is left out and is no error; a full list is what
        // stops the entity.
        if (r != 0) return true;
        if (*units + n > capacity) return false;
        std::memcpy(attrs + *units, element, size_t(n) * 4);
        *units += n;
        return true;
    };
    if (!append(bjmColourAttr(p, element), 6)) return 1;
    if (!append(bjmLineTypeAttr(head->bytes[5], element), 4)) return 1;
    if (!append(bjmWidthAttr(w, element), 4)) return 1;
    return 0;
}

int32_t bjmPoint(int32_t, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                 int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    Out o{stream, capacity};
    *words = 0;
    if (!o.fits(4)) return kNoRoom;
    o.header(2, 3);
    o.point(at(*head, 16), at(*head, 24));
    // finish sets *attrUnits, so the marker has to be appended after it.
    if (const int32_t r = finish(head, o, words, attrs, attrCapacity, attrUnits, layerIndex); r != 0) return r;
    static constexpr int32_t kMarkers[] = {1, 1, 2, 5, 4, 0, 4, 0, 3, 7};
    const int32_t style = head->bytes[32];
    // The record holds one size factor; the second factor is 1.
    const float size = float(at(*head, 48)) * 1.0f * 200.0f;
    if (*attrUnits + 4 > attrCapacity) return kNoRoom;
    int32_t* m = attrs + *attrUnits;
    // Style 3 gives marker 5; styles above 9 get marker 1.
    m[0] = 71, m[1] = 1, m[2] = style <= 9 ? kMarkers[style] : 1, m[3] = floatBits(size);
    *attrUnits += 4;
    return 0;
}

int32_t bjmLine(int32_t, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    Out o{stream, capacity};
    *words = 0;
    if (!o.fits(7)) return kNoRoom;
    o.header(5, 6);
    o.point(at(*head, 16), at(*head, 24));
    o.point(at(*head, 32), at(*head, 40));
    return finish(head, o, words, attrs, attrCapacity, attrUnits, layerIndex);
}

int32_t bjmLine3D(int32_t, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                  int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    Out o{stream, capacity};
    *words = 0;
    if (!o.fits(7)) return kNoRoom;
    o.header(5, 6);
    for (int32_t i = 0; i < 6; ++i) o.put(at(*head, 16 + 8 * i));
    return finish(head, o, words, attrs, attrCapacity, attrUnits, layerIndex);
}

// Kinds 3 and 4 share this: the head holds the centre, and a second record holds the radius and,
// for an arc, the two angles.
int32_t bjmCircle(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                  int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    *words = 0;
    MpxRecord more;
    if (bjmReadRecord(file, &more) != 0) return kShortRead;
    const bool arc = head->bytes[0] == 4;
    if (capacity <= (arc ? 18 : 15)) return kNoRoom;
    Out o{stream, capacity};
    const double cx = at(*head, 16), cy = at(*head, 24), r = at(more, 16);
    if (arc) {
        arcWords(o, cx, cy, r, at(more, 24), at(more, 32));
    } else {
        o.header(10, 11);
        o.point(cx + r, cy);
        o.point(cx, cy);
        o.put(r);
        o.point(0, 0, 1);
        o.put(1.0);
    }
    return finish(head, o, words, attrs, attrCapacity, attrUnits, layerIndex);
}

// As with circles, a second record belongs to the entity. It holds the rotation and an arc's two
// angles, while the head holds the centre and semi-axes.
int32_t bjmEllipse(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                   int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    *words = 0;
    MpxRecord more;
    if (bjmReadRecord(file, &more) != 0) return kShortRead;
    const bool arc = head->bytes[0] == 8;
    if (capacity <= (arc ? 22 : 19)) return kNoRoom;
    Out o{stream, capacity};
    const double cx = at(*head, 16), cy = at(*head, 24), a = at(*head, 32), b = at(*head, 40);
    const double q = radians(at(more, 16)), cq = std::cos(q), sq = std::sin(q);
    // The angle is the ellipse's parameter: the axes scale first, then the rotation applies. With
    // axes 4 and 2, rotation 90 and angle 0, the point is (cx, cy + 4).
    const auto point = [&](double degrees) {
        const double t = radians(degrees), ct = std::cos(t), st = std::sin(t);
        o.point(cx + a * ct * cq - b * st * sq, cy + a * ct * sq + b * st * cq);
    };
    if (arc) {
        o.header(13, 18);
        point(at(more, 24));
        point(at(more, 32));
    } else {
        o.header(12, 15);
        o.point(cx + a, cy);
    }
    o.point(cx, cy);
    o.put(a), o.put(b);
    o.point(cq, sq);
    o.point(0, 0, 1);
    o.put(1.0);
    return finish(head, o, words, attrs, attrCapacity, attrUnits, layerIndex);
}

namespace {

// The members of a polyline group: take(member, out) adds a member's words
// (5 no room, 10 short, -1 nothing); the group is then one composite.
template <class Take>
int32_t composite(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                  int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head, Take take)
{
    *words = 0;
    Out o{stream, capacity};
    if (!o.fits(1)) return kNoRoom;
    // Word 0 is held back because its length is known once the members have been added.
    o.used = 1;  // the composite's header
    // The group count includes the head, which has been read already.
    int32_t left = groupCount(head) - 1;
    MpxRecord member;
    while (left > 0) {
        if (bjmReadRecord(file, &member) != 0) return kShortRead;
        --left;
        // A member that is passed over returns -1 and the loop goes on. take may lower left when
        // it reads a further record itself.
        if (const int32_t r = take(member, o, left); r > 0) return r;
    }
    // No usable member: *words stays 0 and the group counts as read without a figure.
    if (o.used == 1) {
        *layerIndex = layerOf(head);
        *attrUnits = 0;
        return 0;
    }
    const bool closed = (head->bytes[17] & 1) != 0;
    // The length leaves out the header: three lines take 1 + 3 * 7 = 22 words, so 21 is stored.
    stream[0] = pair(closed ? 23 : 22, o.used - 1);
    return finish(head, o, words, attrs, attrCapacity, attrUnits, layerIndex);
}

}  // namespace

// Lines (kind 2) and, unless byte 16 rules them out, arcs (kind 4) become parts of one composite;
// other kinds add nothing.
int32_t bjmPolyline(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs,
                    int32_t attrCapacity, int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    const bool linesOnly = head->bytes[16] != 0;
    return composite(file, stream, capacity, words, attrs, attrCapacity, attrUnits, layerIndex, head,
                     [&](const MpxRecord& m, Out& o, int32_t& left) {
                         const int32_t kind = m.bytes[0];
                         if (kind == 2) {
                             if (!o.fits(7)) return kNoRoom;
                             o.header(5, 6);
                             o.point(at(m, 16), at(m, 24));
                             o.point(at(m, 32), at(m, 40));
                             return 0;
                         }
                         // An arc needs a second record inside the group; with none left it is
                         // passed over, so the next entity's head is not taken.
                         if (kind != 4 || linesOnly || left <= 0) return -1;
                         MpxRecord more;
                         if (bjmReadRecord(file, &more) != 0) return kShortRead;
                         // Counted here because composite does not see this read; otherwise its
                         // loop would run into the next entity.
                         --left;
                         if (!o.fits(15)) return kNoRoom;
                         arcWords(o, at(m, 16), at(m, 24), at(more, 16), at(more, 24), at(more, 32));
                         return 0;
                     });
}

int32_t bjmPolyline3D(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs,
                      int32_t attrCapacity, int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    // Byte 16 decides which member kind counts, 2 or 19; both are read as six doubles from offset
    // 16.
    const int32_t taken = head->bytes[16] != 0 ? 2 : 19;
    return composite(file, stream, capacity, words, attrs, attrCapacity, attrUnits, layerIndex, head,
                     [&](const MpxRecord& m, Out& o, int32_t&) {
                         if (m.bytes[0] != taken) return -1;
                         if (!o.fits(7)) return kNoRoom;
                         o.header(5, 6);
                         for (int32_t i = 0; i < 6; ++i) o.put(at(m, 16 + 8 * i));
                         return 0;
                     });
}

// Starts at 1 because the head is already read. A count of 1 or less reads nothing.
int32_t bjmSkipGroup(int32_t file, const MpxRecord* head)
{
    MpxRecord r;
    for (int32_t i = 1; i < groupCount(head); ++i)
        if (bjmReadRecord(file, &r) != 0) return kShortRead;
    return 0;
}

namespace {

using Converter = int32_t (*)(int32_t, double*, int32_t, int32_t*, int32_t*, int32_t, int32_t*, int32_t*,
                              const MpxRecord*);
struct Dispatch {
    int32_t kind;
    Converter convert;
};
constexpr Dispatch kDispatch[] = {
    {1, bjmPoint},   {2, bjmLine},       {3, bjmCircle},      {4, bjmCircle},  {7, bjmEllipse},
    {8, bjmEllipse}, {10, bjmPolyline},  {18, bjmPolyline3D}, {19, bjmLine3D}, {5, bjmText},
    {20, bjmText},   {26, bjmDimension}, {48, bjmpackage},
};

}  // namespace

// Reads on until a record gives a result. Returns 0 for an entity, -1 at the end mark, 1 for no
// room, 11 as the converter gave it, and 5 for a short read or other failure. After 0, *words may
// still be 0, for an empty group or a dropped layer, so that is not the end of the file.
int32_t bjmReadEntity(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs,
                      int32_t attrCapacity, int32_t* attrUnits, int32_t* layerIndex)
{
    *words = 0;
    *attrUnits = 0;
    *layerIndex = -1;
    for (;;) {
        gCurrent = m_aicqcur(file);
        MpxRecord head;
        if (bjmReadRecord(file, &head) != 0) return 5;
        const int32_t kind = head.bytes[0];
        if (kind == kMpxEndKind) return -1;
        // Passed over without marking the import incomplete, unlike the unknown kinds below.
        if (kind == 51) {
            if (bjmSkipGroup(file, &head) != 0) return 5;
            continue;
        }
        if (kind == 12 || kind == 13) {
            const int32_t noted = kind == 12 ? bjmNoteBoundary(file, &head) : bjmNoteHatch(file, &head);
            if (noted != 0) return 5;
            continue;
        }
        Converter convert = nullptr;
        for (const Dispatch& d : kDispatch)
            if (d.kind == kind) convert = d.convert;
        if (!convert) {
            // Unknown kinds are passed over by their record count, and the
            // import is then incomplete.
            gIncomplete = 1;
            if (bjmSkipGroup(file, &head) != 0) return 5;
            continue;
        }
        const int32_t r = convert(file, stream, capacity, words, attrs, attrCapacity, attrUnits, layerIndex, &head);
        if (r == kNoRoom) return 1;
        if (r == 11) return 11;
        if (r != 0) return 5;
        // A package that gives no figure: its members are what follows.
        if (kind == 48 && *words == 0) continue;
        if (*words > 0 && *layerIndex < 0) {
            // A layer past the layer table: the entity is dropped.
            gIncomplete = 1;
            *words = 0;
            *attrUnits = 0;
        }
        return 0;
    }
}

void bjmUseFonts(const MpxFontMap* fonts) { gFonts = fonts; }

void bjmIncompleteGet(int32_t* on) { *on = gIncomplete; }
// Lets a caller put back a flag value, stored as 0 or 1.
void bjmIncompleteSet(int32_t on) { gIncomplete = on != 0 ? 1 : 0; }
