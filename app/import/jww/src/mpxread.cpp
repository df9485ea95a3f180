// The MPX reader: the header, the pre-scan of the entity area and the four
// tables turned into the in-memory tables of one import.
//
// Invariants
//  - Nothing is written past the in-memory tables: a header whose counts
//    exceed them is refused before any table is touched.
//  - Every walk stops at the end of the file; a record count of 0 counts
//    as 1, so a scan always moves on.
#include "jww/mpxread.h"

#include <cstdio>
#include <cstring>

#include "hlwa4/fileio.h"
#include "materials/api.h"

namespace {

// Turns an open MPX file into the in-memory tables of one import. bjmReadTables drives it: the
// header gives offsets and counts, the pre-scan walks the entity records to learn which layers
// hold anything, and the layer, pen, line type and width tables are then read from their offsets.
// The scan has to run before the layer table, since its counts decide which layers get an entry.
// On success the file is left at the start of the entity area.
constexpr int32_t kShort = 1;

int32_t i32(const unsigned char* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
double f64(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}
uint16_t u16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
int16_t i16(const unsigned char* p) { return int16_t(u16(p)); }

// Rounded once, so that 35 reads as 0.35f.
float hundredths(uint16_t v) { return float(double(v) * 0.01); }

// A short read counts as a failure, so a caller that gets true has the whole buffer filled.
bool readExact(int32_t file, void* buffer, int32_t length)
{
    int32_t got = 0;
    return m_aicrd(file, buffer, length, &got) == 0 && got == length;
}

bool seek(int32_t file, int32_t offset) { return offset >= 0 && m_aiclsk(file, offset, 0) == 0; }

// After one of these kinds the pre-scan steps a single record, so the records that follow are
// scanned as heads in their own right; after other kinds the rest of the group is skipped.
bool isContainer(int32_t kind)
{
    switch (kind) {
    case 13:
    case 26:
    case 27:
    case 48:
    case 65:
    case 66:
    case 67:
    case 68:
    case 70:
    case 71:
    case 72:
    case 75:
    case 79: return true;
    default: return false;
    }
}

// A table of count records from offset, each handed to take.
template <class Take>
bool readTable(int32_t file, int32_t offset, int32_t count, Take take)
{
    // An empty table succeeds without a seek, so its offset may hold anything.
    if (count <= 0) return true;
    if (!seek(file, offset)) return false;
    MpxRecord r;
    for (int32_t i = 0; i < count; ++i) {
        if (!readExact(file, r.bytes, kMpxRecordBytes)) return false;
        take(i, r.bytes);
    }
    return true;
}

}  // namespace

int32_t bjmRecordKind(const MpxRecord* r) { return r->bytes[0]; }

int32_t bjmRecordCount(const MpxRecord* r)
{
    const int32_t n = u16(r->bytes + 8);
    return n == 0 ? 1 : n;
}

// The fields are filled in before the counts are checked, so after a failure h may hold refused
// values. Offsets are not judged here; a negative one fails at the seek that uses it.
int32_t bjmReadHeader(int32_t file, MpxHeader* h)
{
    if (!seek(file, 0) || !readExact(file, h->bytes, kMpxHeaderBytes)) return kShort;
    const unsigned char* b = h->bytes;
    h->Minor = u16(b + 32);
    h->Major = u16(b + 34);
    h->entityOffset = i32(b + 36);
    h->layerOffset = i32(b + 40);
    h->penOffset = i32(b + 44);
    h->lineTypeOffset = i32(b + 48);
    h->widthOffset = i32(b + 52);
    h->Micro = i32(b + 84);
    h->layerCount = i32(b + 92);
    h->penCount = i32(b + 96);
    h->lineTypeCount = i32(b + 100);
    h->widthCount = i32(b + 104);
    h->PlotScale = f64(b + 376);
    h->habaHankaku = f64(b + 440);
    h->bWidthcolor = i32(b + 512);
    // Layer numbers are one byte, so a layer table past 255 records holds
    // nothing an entity can name; the other tables are held whole.
    if (h->layerCount < 0 || h->layerCount > 65535 || h->penCount < 0 || h->penCount > kMpxMaxPens ||
        h->lineTypeCount < 0 || h->lineTypeCount > kMpxMaxLineTypes || h->widthCount < 0 ||
        h->widthCount > kMpxMaxWidths)
        return kShort;
    return 0;
}

// Adds to both arrays, which the caller must have zeroed. Kinds and layers are single bytes, so
// 256 elements cover any index. An entity area without its end record runs into the end of the
// file and fails.
int32_t bjmPrescan(int32_t file, const MpxHeader* h, int32_t* kindCounts, int32_t* layerEntities)
{
    if (!seek(file, h->entityOffset)) return kShort;
    MpxRecord r;
    for (;;) {
        if (!readExact(file, r.bytes, kMpxRecordBytes)) return kShort;
        const int32_t kind = bjmRecordKind(&r);
        if (kind == kMpxEndKind) return 0;
        if (kind >= 1) {
            ++kindCounts[kind];
            const int32_t layer = r.bytes[2];
            if (layer >= 1 && layer <= h->layerCount) ++layerEntities[layer];
        }
        if (kind == 0 || isContainer(kind)) continue;
        // The head is already read, so a group of 5 records moves on by 4.
        const int32_t skip = bjmRecordCount(&r) - 1;
        if (skip > 0 && m_aiclsk(file, skip * kMpxRecordBytes, 1) != 0) return kShort;
    }
}

int32_t bjmLineTypeOf(int32_t kind, const float* lengths, int32_t n)
{
    if (kind == 0) return 1;
    float v[14];
    if (n > 14) n = 14;
    for (int32_t i = 0; i < n; ++i) v[i] = lengths[i];
    // A pattern runs in a cycle, so with an odd count the last length meets the first and the two
    // are joined: 2 1 4 1 2 becomes 4 1 4 1. That is one pair twice over, so it is cut to 4 1
    // before matching.
    if (n % 2 == 1 && n > 1) {
        v[0] += v[n - 1];
        --n;
        bool repeats = true;
        for (int32_t i = 2; i < n; ++i)
            if (v[i] != v[i % 2]) repeats = false;
        if (repeats) n = 2;
    }
    int32_t matched = 0;
    if (n >= 1) kv::materials::api().bcLineTypeMatch(n, v, &matched);
    if (matched != 0) return matched;
    // Fallback when no type matched; kind 0 has already left above, and a kind outside the table
    // gives 1.
    static constexpr int32_t kByKind[] = {1, 2, 3, 4, 7};
    return kind >= 0 && kind <= 4 ? kByKind[kind] : 1;
}

int32_t bjmReadTables(int32_t file, int32_t targetKind, const char* sheetPrefix, MpxTables* t)
{
    MpxHeader& h = t->header;
    if (bjmReadHeader(file, &h) != 0) return kShort;
    t->layerEntries = 0;
    // These stay 0 until every table is read, so a failure on the way leaves the three tables
    // empty to a reader.
    t->penCount = t->lineTypeCount = t->widthCount = 0;
    std::memset(t->kindCounts, 0, sizeof t->kindCounts);
    int32_t entities[256] = {};
    if (bjmPrescan(file, &h, t->kindCounts, entities) != 0) return kShort;

    for (int32_t& m : t->layerMap) m = -1;
    t->layerMap[0] = 0;
    int32_t holding = 0;
    for (int32_t n = 1; n <= 255 && n <= h.layerCount; ++n)
        if (entities[n] > 0) ++holding;
    // Bounds layerEntries in the reader below, which adds one entry for each layer holding
    // entities. A drawing with no entity on a listed layer is refused too.
    if (holding == 0 || holding > kMpxMaxLayers) return kShort;
    if (!readTable(file, h.layerOffset, h.layerCount, [&](int32_t i, const unsigned char* b) {
            const int32_t n = i + 1;
            // Layers without entities keep -1 in layerMap, so entry and layer numbers differ: with
            // entities on layers 2 and 5 alone, layerMap[2] is 0 and layerMap[5] is 1.
            if (n > 255 || entities[n] == 0) return;
            MpxLayerEntry& e = t->layers[t->layerEntries];
            e = MpxLayerEntry{};
            e.pen = i16(b + 4);
            e.lineType = i16(b + 6);
            e.width = i16(b + 8);
            e.entities = entities[n];
            e.number = n;
            e.kept = b[1];
            if (targetKind == 1) std::snprintf(e.name, sizeof e.name, "%s_%03d", sheetPrefix ? sheetPrefix : "", n);
            else std::snprintf(e.name, sizeof e.name, "%03d", n);
            t->layerMap[n] = t->layerEntries++;
        }))
        return kShort;
    if (!readTable(file, h.penOffset, h.penCount, [&](int32_t i, const unsigned char* b) {
            t->pens[i] = MpxPen{hundredths(u16(b + 2)), b[8], b[9], b[10]};
        }))
        return kShort;
    if (!readTable(file, h.lineTypeOffset, h.lineTypeCount, [&](int32_t i, const unsigned char* b) {
            const int32_t kind = i16(b + 2);
            float lengths[14];
            int32_t n = 0;
            while (n < 14 && u16(b + 4 + 2 * n) != 0) {
                lengths[n] = hundredths(u16(b + 4 + 2 * n));
                ++n;
            }
            t->lineTypes[i] = MpxLineType{kind, bjmLineTypeOf(kind, lengths, n)};
        }))
        return kShort;
    if (!readTable(file, h.widthOffset, h.widthCount, [&](int32_t i, const unsigned char* b) {
            t->widths[i] = MpxWidth{i + 1, hundredths(u16(b + 2))};
        }))
        return kShort;
    t->penCount = h.penCount;
    t->lineTypeCount = h.lineTypeCount;
    t->widthCount = h.widthCount;
    return seek(file, h.entityOffset) ? 0 : kShort;
}
