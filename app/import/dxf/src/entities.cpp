// The entity dispatcher: the name table, one entity at a time into an
// element stream, and the entity loop of the ENTITIES section.
#include "dxf/entities.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "db/delete.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/locate.h"
#include "db/stream.h"
#include "db/transform.h"
#include "dxf/attributes.h"
#include "dxf/blocks.h"
#include "dxf/curves.h"
#include "dxf/dimensions.h"
#include "dxf/groups.h"
#include "dxf/hatches.h"
#include "dxf/images.h"
#include "dxf/multilines.h"
#include "dxf/polylines.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf/texts.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/relation.h"
#include "hlwa4/record.h"
#include "hlwa6/matrix.h"
#include "hlwaz/status.h"
#include "importfig/dxfhelpers.h"
#include "internal.h"
#include "solid/outline.h"
#include "view/geometry.h"
#include "view/members.h"

namespace {

using kv::dxf::equalsText;
using kv::dxf::kValueSize;

// How a position is read: a converter of its own, over without a trace, or
// over with the run's warning (no converter for it yet).
enum class Kind { Convert, Nothing, EndBlock, Vertex, Insert, Attdef, Hatch, Image, Pending };

struct NameRow {
    const char* name;
    Kind kind;
    DxfConverter converter;
    bool mergeTail;  // the call may go on gathering faces after it
};

constexpr NameRow kNames[30] = {
    {"LINE", Kind::Convert, bdiLINE, true},
    {"POINT", Kind::Convert, bdiPOINT, true},
    {"CIRCLE", Kind::Convert, bdConvCircle, true},
    {"ARC", Kind::Convert, bdConvArc, true},
    {"TRACE", Kind::Convert, bdiTRACE, true},
    {"SOLID", Kind::Convert, bdiSOLID, false},
    {"TEXT", Kind::Convert, bdiTEXT, true},
    {"SHAPE", Kind::Pending, nullptr, true},
    {"INSERT", Kind::Insert, nullptr, false},
    {"ATTDEF", Kind::Attdef, bdConvAttdef, true},
    {"ATTRIB", Kind::Convert, bdConvAttrib, true},
    {"POLYLINE", Kind::Convert, bdiPOLY, true},
    {"VERTEX", Kind::Vertex, nullptr, true},
    {"SEQEND", Kind::Nothing, nullptr, true},
    {"3DFACE", Kind::Convert, bdConv3dFace, true},
    {"DIMENSION", Kind::Convert, bdiDim, true},
    {"ENDSEC", Kind::Nothing, nullptr, true},
    {"ENDBLK", Kind::EndBlock, nullptr, true},
    {"MTEXT", Kind::Convert, bdiMTEXT, true},
    {"LWPOLYLINE", Kind::Convert, bdiLPOL, true},
    {"ELLIPSE", Kind::Convert, bdConvEllipse, true},
    {"HATCH", Kind::Hatch, nullptr, false},
    {"", Kind::Convert, bdiHalfLine, true},
    {"", Kind::Nothing, nullptr, true},
    {"LEADER", Kind::Convert, bdiLEADER, true},
    {"MLINE", Kind::Convert, bdiMLN, true},
    {"", Kind::Nothing, nullptr, true},
    {"IMAGE", Kind::Image, nullptr, false},
    {"WIPEOUT", Kind::Image, nullptr, false},
    {"MESH", Kind::Convert, bdiMESH, true},
};

constexpr int32_t kFirstConverterCode = 510;
constexpr int32_t kSet = 35;

// Names the reader passes over knowingly, without a warning: a viewport
// is no drawing, and solids, regions, splines and tables are left to the
// programs that can take them.
bool quietName(const char* name)
{
    for (const char* quiet : {"VIEWPORT", "3DSOLID", "REGION", "SPLINE", "ACAD_TABLE"})
        if (equalsText(name, quiet)) return true;
    return false;
}

// The faces gathered by one call while faces are merged.
struct Gathering {
    int32_t count = 0;
    int32_t start = 0;     // the first face's word in the stream
    int32_t previous = 0;  // the last face's word and words
    int32_t previousWords = 0;
    int32_t resume = 0;  // the file position after the last face
    std::vector<int32_t> attrs;
    int32_t layer = 0;
    char name[256] = {};
};

bool isFace(const double* element) { return kv::db::headerCode32(element) == static_cast<int32_t>(kv::db::EC::Face); }

// The gathered faces as the call's entity: the entity read after them back
// out of the stream and the file, the first face's attributes, layer and
// name again, and two faces or more under one polyface header.
int32_t endGathering(FILE* file, Gathering& g, double* stream, int32_t* length, int32_t* attrs, int32_t* attrCount,
                     int32_t* layer)
{
    DxfImportState* st = bdImportState();
    m_aifsek(file, g.resume, SEEK_SET);
    *length = g.previous + g.previousWords;
    if (!g.attrs.empty()) std::memcpy(attrs, g.attrs.data(), sizeof(int32_t) * g.attrs.size());
    *attrCount = static_cast<int32_t>(g.attrs.size());
    *layer = g.layer;
    std::memcpy(st->entityName, g.name, sizeof g.name);
    if (g.count < 2) return 0;
    const int32_t words = *length - g.start;
    double* faces = stream + g.start;
    std::memmove(faces + 1, faces, sizeof(double) * static_cast<size_t>(words));
    faces[0] = kv::db::makeHeader(kv::db::EC::Polyface, words);
    // No room for an outline: it succeeds only when no edge is left open.
    int32_t outline = 0;
    double none[1];
    const int32_t saved = azerr;
    if (a8gtl(faces, words + 1, none, 0, &outline) == 0 && outline == 0)
        faces[0] = kv::db::makeHeader(kv::db::EC::Polyhedron, words);
    azerr = saved;
    *length += 1;
    return 0;
}

// The display geometry of a record appended to the stream at *at. false:
// it cannot be read whole.
bool appendDisplay(int32_t record, double* stream, int32_t capacity, int32_t* at)
{
    int32_t state = 0;
    do {
        int32_t viewFunc = 0, key = 0, written = 0;
        if (aoElemGeom(record, 5, &viewFunc, &key, stream + *at, capacity - *at, &written, &state) != 0 ||
            written < 0 || written > capacity - *at || (state != 0 && written == 0))
            return false;
        *at += written;
    } while (state != 0);
    return true;
}

// The placement's part in its display form at the placement, as one set of
// plain figures with its faces gathered under their attributes. false: it
// cannot be read or gathered (the display's temporary records released).
bool explode(int32_t placement, double* stream, int32_t capacity, int32_t* length)
{
    *length = 0;
    if (capacity < 2) return false;
    int32_t at = 1;
    if (!appendDisplay(placement, stream, capacity, &at)) {
        aoReleaseTempRecs();
        return false;
    }
    const int32_t first = a7FirstElement(stream + 1, at - 1);
    stream[0] = kv::db::makeHeader(first > kv::db::EC::Plane2D ? kv::db::to2DCode(kSet) : kSet, at - 1);
    int32_t gathered = 0;
    if (a8zord(stream, at, stream, &gathered) != 0) {
        aoReleaseTempRecs();
        return false;
    }
    *length = gathered;
    return true;
}

}  // namespace

KV_EXPORT const char* bdEntityName(int32_t position)
{
    return position >= 0 && position < 30 ? kNames[position].name : "";
}

KV_EXPORT int32_t bdEntityPosition(const char* name)
{
    for (int32_t i = 0; i < 30; ++i)
        if (equalsText(kNames[i].name, name)) return i;
    return -1;
}

KV_EXPORT int32_t bdBlockLayerAttrs(int32_t layer, int32_t* attrs, int32_t attrCapacity, int32_t* attrCount)
{
    DxfImportState* st = bdImportState();
    if (st->inBlocks != 1 || layer < 0) return 0;
    if (st->options.explodeInserts != 1 && equalsText(st->entityLayer, "0")) return 0;
    int32_t base[200];
    int32_t count = 0;
    if (bdLayerAttrSet(layer, base, 200, &count) != 0) return kv::fail(5);
    if (bdMergeAttrSet(base, 200, &count, attrs, *attrCount) != 0) return kv::fail(5);
    if (count > attrCapacity) return kv::fail(5);
    std::memcpy(attrs, base, sizeof(int32_t) * static_cast<size_t>(count));
    *attrCount = count;
    return 0;
}

KV_EXPORT int32_t bdReadEntity(FILE* file, double* stream, int32_t capacity, int32_t* length, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    DxfImportState* st = bdImportState();
    *attrCount = 0;
    *layer = 0;
    char value[kValueSize];
    const bool merging = st->options.mergeFaces == 1;
    // Merged faces take one word more: their polyface header.
    if (merging && capacity > 0) --capacity;
    Gathering g;
    for (;;) {
        int32_t code = 0;
        const int32_t groupAt = m_aiftel(file);
        if (kv::dxf::nextGroup(file, &code, value, kValueSize) != 0) {
            if (g.count > 0) return endGathering(file, g, stream, length, attrs, attrCount, layer);
            return kv::fail(4);
        }
        if (code != 0) continue;
        if (g.count > 0) {
            // Only a converted entity that may follow a face can go on with them.
            const int32_t p = bdEntityPosition(value);
            if (p < 0 || kNames[p].kind != Kind::Convert || !kNames[p].mergeTail)
                return endGathering(file, g, stream, length, attrs, attrCount, layer);
        }
        if (std::strncmp(value, "EOF", 3) == 0) return -1;
        if (equalsText(value, "SECTION")) {
            const int32_t at = m_aiftel(file);
            if (kv::dxf::nextGroup(file, &code, value, kValueSize) != 0) return kv::fail(4);
            st->outsideEntities = code == 2 && equalsText(value, "ENTITIES") ? 0 : 1;
            m_aifsek(file, at, SEEK_SET);
            continue;
        }
        kv::dxf::copyCut(st->entityName, value, 255);
        const int32_t pos = bdEntityPosition(value);
        const NameRow* row = pos >= 0 ? &kNames[pos] : nullptr;
        Kind kind = row ? row->kind : Kind::Pending;
        if (kind == Kind::Attdef) kind = st->inBlocks == 1 ? Kind::Nothing : Kind::Convert;
        if (kind == Kind::Insert) {
            int32_t id = 0;
            const int32_t r =
                bdConvInsert(file, stream + *length, capacity, &id, attrs, attrCapacity, attrCount, layer);
            if (r == 999) {
                *length = id;
                return 999;
            }
            *attrCount = 0;
            if (r == 10) return kv::fail(4);
            if (r == 11) return kv::fail(11);
            if (bdSkipEntity(file) != 0) return kv::fail(4);
            if (r == 5) return kv::fail(1);
            if (r == 29) return kv::fail(29);
            return kv::fail(kFirstConverterCode + pos);
        }
        if (kind == Kind::Hatch) {
            // Each pass one boundary path: while paths are left the same
            // HATCH is read again by the next call.
            int32_t written = 0;
            const int32_t r = bdiHAT(file, stream + *length, capacity, &written, attrs, attrCapacity, attrCount, layer,
                                     &st->hatchPass);
            if (r == 0) {
                if (st->hatchPass != 0) m_aifsek(file, groupAt, SEEK_SET);
                if (bdBlockLayerAttrs(*layer, attrs, attrCapacity, attrCount) != 0) return kv::fail(1);
                *length += written;
                return 0;
            }
            st->hatchPass = 0;
            *attrCount = 0;
            if (r == 10) return kv::fail(4);
            if (bdSkipEntity(file) != 0) return kv::fail(4);
            if (r == 5) return kv::fail(*length > 0 ? 1 : 29);
            if (r == 29) return kv::fail(29);
            return kv::fail(kFirstConverterCode + pos);
        }
        if (kind == Kind::Image) {
            const bool wipeout = equalsText(value, "WIPEOUT");
            int32_t written = 0;
            const int32_t r = m_bicmen2(file, wipeout ? 1 : 0, stream + *length, capacity, &written, attrs,
                                        attrCapacity, attrCount, layer);
            if (r == 0) {
                if (wipeout && st->options.wipeOutOwnLayer == 0) {
                    // Wipeouts gather on their own layer, without attributes.
                    st->wipeOutLayer = std::abs(st->wipeOutLayer);
                    *layer = st->wipeOutLayer;
                    *attrCount = 0;
                } else if (bdBlockLayerAttrs(*layer, attrs, attrCapacity, attrCount) != 0) {
                    return kv::fail(1);
                }
                *length += written;
                return 0;
            }
            *attrCount = 0;
            if (r == 10) return kv::fail(4);
            if (bdSkipEntity(file) != 0) return kv::fail(4);
            if (r == 5) return kv::fail(*length > 0 ? 1 : 29);
            if (r == 29) return kv::fail(29);
            return kv::fail(kFirstConverterCode + pos);
        }
        switch (kind) {
        case Kind::Vertex: return kv::fail(6);
        case Kind::EndBlock:
            if (bdSkipEntity(file) != 0) return kv::fail(4);
            return 100;
        case Kind::Pending:
        case Kind::Nothing:
        case Kind::Insert:
        case Kind::Attdef:
        case Kind::Hatch:
        case Kind::Image:
            if (bdSkipEntity(file) != 0) return kv::fail(5);
            if (equalsText(value, "ENDSEC")) st->outsideEntities = 1;
            if (kind == Kind::Pending && st->outsideEntities == 0 && !quietName(value)) bdSetWarning(1);
            if (kind == Kind::Nothing && pos >= 0 && !equalsText(value, "ATTDEF")) return 0;
            continue;
        case Kind::Convert: break;
        }
        int32_t written = 0;
        const int32_t r =
            row->converter(file, stream + *length, capacity, &written, attrs, attrCapacity, attrCount, layer);
        if (r == 0) {
            if (bdBlockLayerAttrs(*layer, attrs, attrCapacity, attrCount) != 0) return kv::fail(1);
            kv::dxf::copyCut(st->entityName, value, 255);
            if (!merging || !row->mergeTail) {
                *length += written;
                return 0;
            }
            double* element = stream + *length;
            const bool face = written > 0 && isFace(element);
            if (g.count > 0) {
                int32_t touch = 0;
                if (face && *layer == g.layer)
                    a8FacesTouch(stream + g.previous, g.previousWords, element, written, &touch);
                if (!touch) return endGathering(file, g, stream, length, attrs, attrCount, layer);
            } else if (!face) {
                *length += written;
                return 0;
            } else {
                g.start = *length;
                g.attrs.assign(attrs, attrs + *attrCount);
                g.layer = *layer;
                std::memcpy(g.name, st->entityName, sizeof g.name);
            }
            ++g.count;
            g.previous = *length;
            g.previousWords = written;
            g.resume = m_aiftel(file);
            *length += written;
            capacity -= written;
            continue;
        }
        if (g.count > 0) return endGathering(file, g, stream, length, attrs, attrCount, layer);
        *attrCount = 0;
        if (r == 10) return kv::fail(4);
        if (bdSkipEntity(file) != 0) return kv::fail(4);
        // No room: with words already held the caller must empty the stream
        // first; an entity that alone exceeds it is dropped.
        if (r == 5) return kv::fail(*length > 0 ? 1 : 29);
        if (r == 29 || r == 11) return kv::fail(r);
        return kv::fail(kFirstConverterCode + pos);
    }
}

KV_EXPORT int32_t bdNextEntity(FILE* file, double* stream, int32_t capacity, int32_t* length, int32_t* attrs,
                               int32_t attrCapacity, int32_t* attrCount, int32_t* layer, int32_t* state)
{
    DxfImportState* st = bdImportState();
    for (;;) {
        *length = 0;
        const int32_t r = bdReadEntity(file, stream, capacity, length, attrs, attrCapacity, attrCount, layer);
        if (r == -1) {
            *state = 0;
            return -1;
        }
        // Dropped entities only cost a warning; the import goes on.
        if (r == 29 || r == 11 || (r >= kFirstConverterCode && r != 999)) {
            bdSetWarning(1);
            continue;
        }
        if (r == 999) {
            int32_t placement = *length;
            *length = 0;
            if (placement <= 0) continue;
            if (st->options.explodeInserts == 1) {
                // The run's class leaves with exploded references: a placement
                // kept would name a part that is gone, so it goes either way.
                const bool exploded = explode(placement, stream, capacity, length);
                b4DeleteTree(&placement, 1);
                // A placement that shows nothing is as lost as one that fails.
                if (!exploded || *length <= 1) {
                    *length = 0;
                    bdSetWarning(1);
                    continue;
                }
                if (st->noTables == 1) *layer = 0;
                if (*layer < 0) {
                    bdSetWarning(1);
                    continue;
                }
                if (st->layers && *layer < st->layerCount && st->layers[*layer].excluded) continue;
                if (st->applyOffset == 1) a7Translate(st->options.offset, stream, *length, stream);
                *state = 1;
                return 0;
            }
            if (st->noTables == 1) *layer = 0;
            if (*layer < 0 || (st->layers && *layer < st->layerCount && st->layers[*layer].excluded)) {
                // A layer the drawing could not take loses the placement.
                if (*layer < 0) bdSetWarning(1);
                b4DeleteTree(&placement, 1);
                continue;
            }
            if (st->applyOffset == 1) {
                std::vector<double> words(64);
                int32_t n = 0, cursor = 0;
                if (a7ReadFigure(placement, words.data(), 64, &n, &cursor) != 0 || cursor != 0) return kv::fail(5);
                if (n <= 1) return kv::fail(13);
                a7Translate(st->options.offset, words.data(), n, words.data());
                int32_t position = 0;
                if (a7WriteFigure(&placement, words.data(), n, &position) != 0) return kv::fail(2);
            }
            *length = placement;
            *state = 1;
            return 999;
        }
        if (r != 0) {
            *state = 0;
            return kv::fail(1);
        }
        if (st->noTables == 1) *layer = 0;
        if (*length <= 1) continue;
        if (*layer < 0) {
            bdSetWarning(1);
            continue;
        }
        if (st->layers && *layer < st->layerCount && st->layers[*layer].excluded) continue;
        if (st->applyOffset == 1) a7Translate(st->options.offset, stream, *length, stream);
        *state = 1;
        return 0;
    }
}
