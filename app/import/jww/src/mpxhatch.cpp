// The MPX hatch-link table and the hatching of a hatch package.
//
// Invariants
//  - The table never grows past the room it was given.
//  - A hatching reads back only positions noted from head records of this
//    file, and leaves the file past its package whatever it read.
#include "jww/mpxhatch.h"

#include <memory>
#include <new>

#include "hlwa4/fileio.h"
#include "hlwa6/tolerance.h"
#include "materials/api.h"
#include "mpxinternal.h"

using namespace kv::jww::mpx;

namespace {

// Collects the file positions of hatches and their boundaries as head records go by, then builds
// one hatch stream when a package names them. bjmUseHatchLinks lends the table first;
// bjmNoteBoundary and bjmNoteHatch fill it in either order, joined by the hatch key, and write no
// figure themselves. bjmpackage later finds the link by its package key, seeks back to the two
// noted groups, and then returns to the record after its own group. The table pointer and its
// counters are shared by the whole file, so it serves one import at a time.
constexpr int32_t kFailed = 2, kNoBuffer = 14;
// The program's solid line type, as the DXF hatchings write it.
constexpr int32_t kSolidLineType = 1;

MpxHatchLink* gLinks = nullptr;
int32_t gRoom = 0, gUsed = 0;

int32_t append(const MpxHatchLink& entry)
{
    if (!gLinks || gUsed >= gRoom) return kNoRoom;
    gLinks[gUsed++] = entry;
    return 0;
}

int32_t skipRest(int32_t file, const MpxRecord* head) { return bjmSkipGroup(file, head) == 0 ? 0 : kShortRead; }

}  // namespace

void bjmUseHatchLinks(MpxHatchLink* table, int32_t capacity)
{
    // The table stays the caller's and must outlive its use here. A null one leaves no room, so
    // append refuses every entry; a count of 0 hides old entries without clearing them.
    gLinks = table;
    gRoom = table ? capacity : 0;
    gUsed = 0;
}

int32_t bjmHatchLinkCount(void) { return gUsed; }

int32_t bjmFindHatchLink(int32_t kind, int32_t key)
{
    // The first match wins. Key 0 with kind 2 would match a hatch whose boundary has not come yet,
    // so bjmpackage rules out 0 before asking.
    if (kind != 1 && kind != 2) return -2;
    for (int32_t i = 0; i < gUsed; ++i)
        if ((kind == 1 ? gLinks[i].hatchKey : gLinks[i].packageKey) == key) return i;
    return -1;
}

int32_t bjmNoteBoundary(int32_t file, const MpxRecord* head)
{
    const int32_t h = u16(head->bytes + 28), k = u16(head->bytes + 20);
    if (h != 0 && k != 0) {
        // A boundary with hatch key 7 and package key 3 becomes the entry 7, 3, its position, 0; a
        // later hatch with key 7 fills in the last field.
        const int32_t i = bjmFindHatchLink(1, h);
        if (i >= 0) {
            gLinks[i].boundary = bjmCurrentRecord();
            // A hatch noted before its boundary has no package key yet.
            if (gLinks[i].packageKey == 0) gLinks[i].packageKey = k;
        } else if (append({h, k, bjmCurrentRecord(), 0}) != 0) {
            return kNoRoom;
        }
    }
    return skipRest(file, head);
}

int32_t bjmNoteHatch(int32_t file, const MpxRecord* head)
{
    const int32_t h = u16(head->bytes + 18);
    if (head->bytes[16] == 0 && h != 0) {
        const int32_t i = bjmFindHatchLink(1, h);
        if (i >= 0) gLinks[i].hatch = bjmCurrentRecord();
        else if (append({h, 0, 0, bjmCurrentRecord()}) != 0) return kNoRoom;
    }
    return skipRest(file, head);
}

namespace {

int32_t readAt(int32_t file, int32_t offset, MpxRecord* r)
{
    if (offset < 0 || m_aiclsk(file, offset, 0) != 0) return kShortRead;
    return bjmReadRecord(file, r);
}

// The hatching of a noted link into o.
int32_t hatching(int32_t file, Out& o, const MpxHatchLink& link, int32_t* attrs, int32_t attrCapacity,
                 int32_t* attrUnits, int32_t* layerIndex)
{
    std::unique_ptr<double[]> boundary(new (std::nothrow) double[kMpxStreamWords]);
    if (!boundary) return kNoBuffer;
    MpxRecord r;
    // The noted position is that of the boundary's head, so the polyline starts one record further
    // on.
    if (readAt(file, link.boundary + kMpxRecordBytes, &r) != 0) return kShortRead;
    int32_t b = 0, units = 0, layer = 0;
    // The boundary's own attributes land here and are dropped; the figure takes those of the hatch
    // record.
    int32_t scratch[kMpxAttrUnits];
    if (const int32_t p =
            bjmPolyline(file, boundary.get(), kMpxStreamWords, &b, scratch, kMpxAttrUnits, &units, &layer, &r);
        p != 0)
        return p == kShortRead ? kShortRead : kFailed;
    MpxRecord hatch;
    if (readAt(file, link.hatch, &hatch) != 0) return kShortRead;
    *layerIndex = layerOf(&hatch);
    if (bjmEntityAttrs(&hatch, attrs, attrCapacity, attrUnits) != 0) return kNoRoom;
    // A boundary without members encloses nothing.
    if (b == 0) return 0;
    // Besides the boundary there are three leading words, nine coordinates and one pair of floats:
    // b = 20 needs 33 words.
    if (!o.fits(b + 13)) return kNoRoom;
    o.header(130, 0);
    o.put(pair(0, 1));
    o.header(25, b + 3);
    for (int32_t i = 0; i < b; ++i) o.put(boundary[size_t(i)]);
    o.point(0, 0, 1);
    o.point(0, 0, 0);
    o.point(1, 0, 0);
    o.put(floats(1.0f, 1.0f));
    const MpxTables* t = tables();
    // The group count includes the head already read, so a count of 4 leaves 3 line records.
    const int32_t lines = groupCount(&hatch) - 1;
    for (int32_t i = 0; i < lines; ++i) {
        MpxRecord line;
        if (bjmReadRecord(file, &line) != 0) return kShortRead;
        const int32_t pen = line.bytes[4];
        // With bWidthcolor 1 the pen selects the width and goes in negated: pen 5 gives -5.
        const int32_t number = t && t->header.bWidthcolor == 1 ? (pen >= 1 ? -pen : 0) : line.bytes[6];
        int32_t element[6];
        float width = 0;
        if (bjmWidthAttr(number, element) == 0) std::memcpy(&width, element + 2, 4);
        else if (t && t->widthCount > 0) width = t->widths[0].width;
        // Every line of a hatching carries its line type: one out of the
        // table's range is drawn solid.
        if (bjmLineTypeAttr(line.bytes[5], element) != 0) element[2] = kSolidLineType, element[3] = 0;
        if (!o.fits(8)) return kNoRoom;
        o.put(m_a6fdr(at(line, 40)));
        o.put(at(line, 16)), o.put(at(line, 24));
        o.put(0.0);
        o.put(at(line, 32));
        o.put(pair(floatBits(width), 0));
        o.header(73, 1);
        o.put(pair(element[2], element[3]));
    }
    // The length is known only now. For b = 20 and two lines, 33 + 2 * 8 = 49 words are used and
    // the count is 48.
    o.words[0] = pair(130, o.used - 1);
    int32_t index = 0;
    if (kv::materials::api().bcHatchListIndex(o.words, &index) != 0) return kFailed;
    // A nonzero index replaces the written-out lines: the stream is cut back to 33 words for b =
    // 20, with a count of 32.
    if (index != 0) {
        o.words[0] = pair(136, b + 12);
        o.words[1] = pair(index, 1);
        o.used = b + 13;
    }
    return 0;
}

}  // namespace

int32_t bjmpackage(int32_t file, double* stream, int32_t capacity, int32_t* words, int32_t* attrs, int32_t attrCapacity,
                   int32_t* attrUnits, int32_t* layerIndex, const MpxRecord* head)
{
    *words = 0;
    *attrUnits = 0;
    *layerIndex = layerOf(head);
    const int32_t kind = head->bytes[16], key = u16(head->bytes + 20), count = groupCount(head);
    if (kind == 3) return skipRest(file, head);
    const int32_t i = kind == 5 && key != 0 ? bjmFindHatchLink(2, key) : -1;
    // Position 0 means that side was never noted; the package then yields no words and the file is
    // not moved.
    if (i < 0 || gLinks[i].hatch == 0 || gLinks[i].boundary == 0) return 0;
    // Taken before hatching, whose reads elsewhere in the file move the current record.
    const int32_t position = bjmCurrentRecord();
    Out o{stream, capacity};
    const int32_t r = hatching(file, o, gLinks[i], attrs, attrCapacity, attrUnits, layerIndex);
    if (r != 0) return r;
    if (m_aiclsk(file, position + count * kMpxRecordBytes, 0) != 0) return kShortRead;
    *words = o.used;
    return 0;
}
