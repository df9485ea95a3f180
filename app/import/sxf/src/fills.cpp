// The SXF fill areas: the region of a boundary less its holes, and the
// colour fill, hatching and tile converters over it.
#include "sxf/fills.h"

#include <cmath>
#include <cstring>

#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "frame.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "hlwa4/relation.h"
#include "hlwa6/loopbool.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "parts/api.h"
#include "sfc/records.h"
#include "solid/kinds.h"
#include "sxf/curves.h"
#include "sxf/state.h"
#include "sxf/symbols.h"
#include "sxf/tables.h"

using namespace kv::sxf::frame;

namespace {

constexpr int32_t kFace = 26 + kPlane;
constexpr int32_t kSet = 35 + kPlane;
constexpr int32_t kOpenPolyline = 6 + kPlane, kClosedPolyline = 8 + kPlane;
constexpr int32_t kHatching = 130 + kPlane;
constexpr int32_t kTileHatching = 150 + kPlane;
constexpr int32_t kSymbolWords = 5000;
constexpr int32_t kTilePlacementWords = 11;
// Upper bound for the families read from a hatch record, whose arrays are indexed up to it.
constexpr int32_t kFamilies = SXF_HATCH_FAMILIES;
// "ハッチング２" as the parts database holds it (Shift-JIS).
constexpr char kTileClass[] = "\x83\x6e\x83\x62\x83\x60\x83\x93\x83\x4f\x82\x51";

// The divisor the fill parameters are brought to drawing units by; 1 when
// it could not divide.
double divisor()
{
    const double d = kv::sxf::bkiState().ImportUnitDivisor;
    return d != 0.0 && std::isfinite(1.0 / d) ? d : 1.0;
}

// The figure store's attribute mode 1 for one converter, given back on
// every way out.
class AttrModeOne {
public:
    AttrModeOne()
    {
        a7GetAttrMode(&kept_);
        a7SetAttrMode(1);
    }
    ~AttrModeOne() { a7SetAttrMode(kept_); }

private:
    int32_t kept_ = 0;
};

// The inner ids of a record's list, or null when its count claims more than
// the list holds.
const int32_t* innerIds(const SxfArray& list, int32_t k)
{
    // Null also stands for a list without holes, so callers test innerCount > 0 together with null
    // to recognise a damaged record.
    if (k <= 0) return nullptr;
    if (!list.data || list.count < k) return nullptr;
    return static_cast<const int32_t*>(list.data);
}

// The points (x, y pairs) of the polyline inside a face record, and their count.
bool facePolyline(const double* face, const double** points, int32_t* count)
{
    const int32_t n = kv::db::headerCount(face);
    // A header's count leaves out the header itself, hence the step of 1 + m. The first polyline
    // found, open or closed, is taken.
    for (int32_t k = 1; k <= n;) {
        const int32_t code = kv::db::headerCode16(face + k), m = kv::db::headerCount(face + k);
        if (m < 0 || k + m > n) return false;
        if (code == kClosedPolyline || code == kOpenPolyline) {
            // Six words are three points, the least that can enclose an area.
            if (m < 6) return false;
            *points = face + k + 1;
            *count = m / 2;
            return true;
        }
        k += 1 + m;
    }
    return false;
}

// Gives back what a scratch array of room words did not fill.
void giveBack(int32_t room, int32_t used)
{
    // The count handed over is two per double: with room 1000 and 300 used it is 1400. Works only
    // on the scratch array taken last, so it has to be called before the next one is taken.
    if (used > 0 && room > used) m_adfwb(2 * (room - used));
}

// Takes words more adjoining a scratch array of *room words at base.
bool grow(double* base, int32_t* room, int32_t words)
{
    double* more = nullptr;
    // The new block extends the array only if it starts exactly at its end, which holds while no
    // other scratch memory was taken after it. A block elsewhere counts as failure, since the
    // callers keep using base.
    if (m_adgwbd(words, &more) != 0 || more != base + *room) return false;
    *room += words;
    return true;
}

// The faces of a region written by bkiSSc: itself, or the members of its set.
struct Faces {
    const double* first = nullptr;  // the first face
    int32_t firstWords = 0;
    const double* rest = nullptr;  // the further faces, one after the other
    int32_t restWords = 0;
};

// A region that is a set kept in a work copy (the caller's level holds it),
// so that its faces can be written one by one over the stream. false: no
// work memory or a damaged set.
bool splitSet(const double* region, int32_t words, Faces* f)
{
    double* copy = nullptr;
    if (m_adgwbd(words, &copy) != 0) return false;
    std::memcpy(copy, region, sizeof(double) * static_cast<size_t>(words));
    // The set header is word 0 and the first face starts at word 1. In a region of 30 words with a
    // first face of 12, the rest starts at word 13 and has 17 words.
    const int32_t firstWords = words > 1 ? 1 + kv::db::headerCount(copy + 1) : 0;
    if (firstWords < 2 || 1 + firstWords > words) return false;
    f->first = copy + 1;
    f->firstWords = firstWords;
    f->rest = copy + 1 + firstWords;
    f->restWords = words - 1 - firstWords;
    return true;
}

// Writes a further element of each face after the first one: header code,
// the head word, the face, the parameter block. *at moves on; false: no room.
bool furtherFaces(const Faces& f, int32_t code, const double* headWord, const double* params, int32_t paramWords,
                  double* stream, int32_t limit, int32_t* at)
{
    // Each face gets a complete element of its own with the same parameters. A face of 12 words
    // with 5 parameter words gives a header count of 18 and 19 words in all. The parameters are
    // read from the stream below *at, so writing forward does not disturb them.
    for (int32_t k = 0; k < f.restWords;) {
        const int32_t faceWords = 1 + kv::db::headerCount(f.rest + k);
        if (faceWords < 1 || k + faceWords > f.restWords) return false;
        if (*at + faceWords + paramWords + 2 > limit) return false;
        putPair(stream + *at, code, 1 + faceWords + paramWords);
        stream[*at + 1] = *headWord;
        std::memcpy(stream + *at + 2, f.rest + k, sizeof(double) * static_cast<size_t>(faceWords));
        std::memcpy(stream + *at + 2 + faceWords, params, sizeof(double) * static_cast<size_t>(paramWords));
        *at += 2 + faceWords + paramWords;
        k += faceWords;
    }
    return true;
}

// The element of one region: its head word at start + 1, the region from
// start + 2 written by bkiSSc; for a set the element moves one word on
// behind a set header and keeps only the first face. *elementAt the
// element's header, *at the word after its region.
int32_t regionElement(int32_t code, const double& headWord, const int32_t* ids, int32_t outer, int32_t k, int32_t layer,
                      double* stream, int32_t limit, Faces* faces, int32_t* elementAt, int32_t* at)
{
    if (*at + 2 > limit) return 1;
    const int32_t start = *at;
    // The count stays 0 for now; the caller fills it in once the parameters behind the region are
    // written.
    putPair(stream + start, code, 0);
    stream[start + 1] = headWord;
    int32_t w = 0;
    if (const int32_t e = bkiSSc(outer, ids, k, layer, stream + start + 2, limit - start - 2, &w)) return e;
    *elementAt = start;
    *at = start + 2 + w;
    if (w > 0 && kv::db::headerCode16(stream + start + 2) == kSet) {
        // The copy has to be made before the headers move, because the further faces are about to
        // be overwritten in the stream by the first element's parameters.
        if (!splitSet(stream + start + 2, w, faces)) return 2;
        putPair(stream + start, kSet, 0);
        putPair(stream + start + 1, code, 0);
        stream[start + 2] = headWord;
        // Set header, element header and head word now take three words, so the face lands where
        // it already stood behind the old set header. No new room check is needed: the element
        // ends no later than the region did.
        std::memcpy(stream + start + 3, faces->first, sizeof(double) * static_cast<size_t>(faces->firstWords));
        *elementAt = start + 1;
        *at = start + 3 + faces->firstWords;
    }
    return 0;
}

// The parts slot 1 for the tiles, given back on every way out.
class MainSlot {
public:
    MainSlot() : kept_(kv::parts::api().abGetDbSlot())
    {
        // The slot is switched only when it differs, and the destructor tests the same condition,
        // so both calls happen or neither does.
        if (kept_ != 1) kv::parts::api().abSetDbSlot(1);
    }
    ~MainSlot()
    {
        if (kept_ != 1) kv::parts::api().abSetDbSlot(kept_);
    }

private:
    int32_t kept_;
};

// The part of a tile symbol, built and registered on first use. 0, 3 the
// symbol not built, 4 not stored.
int32_t tilePart(const char* name, int32_t length, int32_t* part)
{
    const PartsApi& parts = kv::parts::api();
    *part = 0;
    int32_t cls = 0;
    const auto classLength = static_cast<int32_t>(sizeof kTileClass - 1);
    parts.abFindClass(kTileClass, classLength, &cls);
    // Class number 0 means not found; the class is then added, and a number still 0 after that
    // counts as failure.
    if (cls == 0 && (parts.abAddClassName(kTileClass, classLength, &cls) != 0 || cls == 0)) return 4;
    if (parts.abOpenPartFile(cls) != 0) return 4;
    int32_t found = 0;
    parts.abFindName(name, length, &found);
    // The comma expression stores the number and returns 0. Later fills with the same tile name
    // end here without building the symbol again.
    if (found != 0) return *part = found, 0;
    kv::WorkLevel level("bkiTiles");
    double* symbol = nullptr;
    if (m_adgwbd(kSymbolWords, &symbol) != 0) return 3;
    SxfSymbolRecord record{};
    // The record was zeroed and length is at most SXF_TEXT_FIELD - 1 as bkiTiles measures it, so
    // the name stays terminated.
    std::memcpy(record.name, name, static_cast<size_t>(length));
    int32_t words = 0;
    // The figure is built before the name is registered, so a symbol that cannot be built leaves
    // no name behind.
    if (bkiSymbolFig(&record, symbol, kSymbolWords, &words) != 0 || words <= 0) return 3;
    if (parts.abRegisterName(name, length, &found) != 0 || found == 0) return 4;
    // The symbol is a part's figure: stored in its own frame, not the sheet's.
    int32_t target = 0, attr = 0;
    a7GetReadFrame(&target, &attr);
    a7SetReadFrame(0, 0);
    int32_t figure = 0, box = 0, position = 0;
    double record7[7] = {};
    const bool stored = a7WriteFigure(&figure, symbol, words, &position) == 0 && figure > 0;
    if (stored) m_a4l(found, 5, figure, 0);
    int32_t boxPosition = 0;
    // Each step depends on the one before: the box is computed and written only for a figure that
    // was stored.
    const bool boxed = stored && aggboxInit(symbol, words, record7) == 0 &&
                       a7WriteFigure(&box, record7, 7, &boxPosition) == 0 && box > 0;
    if (boxed) m_a4l(found, 13, box, 0);
    // Restored before the result is tested, so that the failure return below does not leave the
    // read frame at 0, 0.
    a7SetReadFrame(target, attr);
    if (!boxed) return 4;
    *part = found;
    return 0;
}

}  // namespace

extern "C" {

// Writes one face, or a set of faces when the holes leave several loops. Without holes the outer
// outline is the region as it stands. Returns 1 for no room in the stream, 2 for no work memory, 3
// or 4 for outlines that yield no usable faces and 6 for an unusable loop result; errors of
// bkiCurveOutline are passed on.
int32_t bkiSSc(int32_t outer, const int32_t* inner, int32_t k, int32_t layer, double* stream, int32_t capacity,
               int32_t* written)
{
    *written = 0;
    int32_t n = 0;
    if (const int32_t e = bkiCurveOutline(1, outer, layer, stream, capacity, &n)) return e;
    if (k <= 0) return *written = n, 0;
    if (!inner) return 4;
    const int32_t c = capacity;
    kv::WorkLevel level("bkiSSc");
    double* outerExpanded = nullptr;
    // The outer boundary is expanded into work memory, which lets the loop result overwrite the
    // stream later while the outer points are still being read.
    if (m_adgwbd(c, &outerExpanded) != 0) return 2;
    int32_t outerWords = 0;
    if (agExpand(stream, n, outerExpanded, c, &outerWords) != 0 || outerWords <= 0) return 3;
    giveBack(c, outerWords);

    double* holes = nullptr;
    int32_t holesRoom = c, holesUsed = 0;
    if (m_adgwbd(c, &holes) != 0) return 2;
    for (int32_t i = 0; i < k;) {
        int32_t m = 0;
        // The holes are outlined with -1 where the outer boundary has 1, and are gathered one
        // after the other in a single array.
        const int32_t e = bkiCurveOutline(-1, inner[i], layer, holes + holesUsed, holesRoom - holesUsed, &m);
        if (e == 1) {
            // No room: the array grows by c words and the same hole is tried again, since i has
            // not moved. The loop ends at the latest when the work memory does.
            if (!grow(holes, &holesRoom, c)) return 2;
            continue;
        }
        if (e != 0) return e;
        holesUsed += m;
        ++i;
    }
    // Has to come before the next array is taken, while holes is still the last one.
    giveBack(holesRoom, holesUsed);
    holesRoom = holesUsed;

    double* expanded = nullptr;
    // Starts with twice the words of the holes when that is more than c: with c = 1000, 600 words
    // give 1200 and 400 words give 1000. If that is too little, the loop below adds c at a time.
    int32_t expandedRoom = holesUsed > c / 2 ? 2 * holesUsed : c;
    if (m_adgwbd(expandedRoom, &expanded) != 0) return 2;
    int32_t expandedWords = 0;
    for (;;) {
        const int32_t e = agExpand(holes, holesUsed, expanded, expandedRoom, &expandedWords);
        if (e == 0) break;
        if (e != 1) return 3;
        if (!grow(expanded, &expandedRoom, c)) return 2;
    }

    void** tableRoom = nullptr;
    void** loopsRoom = nullptr;
    int32_t* counts = nullptr;
    if (m_adgwba(k + 1, &tableRoom) != 0 || m_adgwba(k, &loopsRoom) != 0 || m_adgwbi(k, &counts) != 0) return 2;
    const auto table = static_cast<const double**>(static_cast<void*>(tableRoom));
    const auto loops = static_cast<const double**>(static_cast<void*>(loopsRoom));
    int32_t faces = 0;
    // Every hole must have given a face; with fewer than k the tables below would have entries
    // that were never filled.
    if (a8FaceTable(expanded, expandedWords, table, k, &faces) != 0 || faces < k) return 4;
    for (int32_t i = 0; i < k; ++i)
        if (!facePolyline(table[i], &loops[i], &counts[i])) return 4;
    const double* outerFace = nullptr;
    int32_t outerFaces = 0;
    if (a8FaceTable(outerExpanded, outerWords, &outerFace, 1, &outerFaces) != 0 || outerFaces < 1) return 3;
    const double* outerPoints = nullptr;
    int32_t outerCount = 0;
    if (!facePolyline(outerFace, &outerPoints, &outerCount)) return 3;

    int32_t loopWords = 0;
    // Takes the holes out of the outer polyline. The result starts at stream + 1 and may use c - 1
    // words, so that word 0 stays free for the face or set header.
    const int32_t r = m_a6llop(2, &outerPoints, &outerCount, 1, loops, counts, k,
                               reinterpret_cast<uint64_t*>(stream + 1), c - 1, &loopWords);
    if (r != 0) return r == 1 ? 1 : 6;
    // The loops, each re-coded as a closed polyline.
    int32_t loopCount = 0;
    // The loops fill words 1 to loopWords, each a header with m words behind it. The whole chain
    // is checked here, so the copying further down can follow the counts without testing them
    // again.
    for (int32_t at = 1; at <= loopWords;) {
        const int32_t m = kv::db::headerCount(stream + at);
        if (m < 0 || at + m > loopWords) return 6;
        putPair(stream + at, kClosedPolyline, m);
        ++loopCount;
        at += 1 + m;
    }
    if (loopCount == 0) return 6;
    if (loopCount == 1) {
        putPair(stream, kFace, loopWords);
        *written = loopWords + 1;
        return 0;
    }
    // One set header, one face header per loop and the loops themselves: two loops of 9 and 13
    // words make 1 + 2 + 22 = 25.
    const int32_t total = 1 + loopCount + loopWords;
    if (total > c) return 1;
    double* copy = nullptr;
    if (m_adgwbd(loopWords, &copy) != 0) return 2;
    // Every face header pushes the following loops further to the right, so copying within the
    // stream would overwrite loops not yet moved.
    std::memcpy(copy, stream + 1, sizeof(double) * static_cast<size_t>(loopWords));
    putPair(stream, kSet, total - 1);
    int32_t out = 1;
    for (int32_t at = 0; at < loopWords;) {
        const int32_t words = 1 + kv::db::headerCount(copy + at);
        putPair(stream + out, kFace, words);
        std::memcpy(stream + out + 1, copy + at, sizeof(double) * static_cast<size_t>(words));
        out += 1 + words;
        at += words;
    }
    *written = total;
    return 0;
}

int32_t bkiFillCol(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfFillColourRecord*>(record);
    const AttrModeOne mode;
    const int32_t* ids = innerIds(r.inner, r.innerCount);
    if (r.innerCount > 0 && !ids) return 4;
    Out out(stream, capacity);
    int32_t attrWords = 0;
    if (const int32_t e = open(out, r.layer, r.colour, 0, 0, cell, &attrWords)) return e;
    // Two words are held back for the pull element, so that a region filling the rest of the
    // stream still leaves room to close the attributes.
    const int32_t tail = attrWords > 0 ? 2 : 0;
    int32_t w = 0;
    if (const int32_t e = bkiSSc(r.outer, ids, r.innerCount, r.layer, out.at(), capacity - out.used() - tail, &w))
        return e;
    out.skip(w);
    if (close(out, attrWords) != 0) return 1;
    *written = out.used();
    return 0;
}

int32_t bkiHatch(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfFillHatchRecord*>(record);
    const AttrModeOne mode;
    const int32_t* ids = innerIds(r.inner, r.innerCount);
    if (r.innerCount > 0 && !ids) return 4;
    // Opened before regionElement, because the faces split off there live in this level until
    // furtherFaces has read them.
    kv::WorkLevel level("bkiHatch");
    Out out(stream, capacity);
    int32_t attrWords = 0;
    if (const int32_t e = open(out, r.layer, r.colour, 0, 0, cell, &attrWords)) return e;
    const int32_t limit = capacity - (attrWords > 0 ? 2 : 0);
    double headWord = 0.0;
    // A pair packed into one double; it is only copied as a word and never calculated with.
    putPair(&headWord, 0, 1);
    Faces faces;
    int32_t element = 0, at = out.used();
    if (const int32_t e = regionElement(kHatching, headWord, ids, r.outer, r.innerCount, r.layer, stream, limit, &faces,
                                        &element, &at))
        return e;
    const int32_t paramsAt = at;
    // The fixed part of the parameters: four doubles and one word holding two floats.
    if (at + 5 > limit) return 1;
    for (double v : {0.0, 0.0, 1.0, 0.0}) stream[at++] = v;
    putFloats(stream + at++, 1.0f, 1.0f);

    int32_t families = r.families < 0 ? 0 : r.families;
    if (families > kFamilies) {
        // The record holds four; the rest is noted as a feature not taken whole.
        families = kFamilies;
        kv::sxf::bkiState().codes.FeatureFailureCode = 22;
    }
    const double d = divisor();
    const kv::sxf::SxfTables& t = kv::sxf::bkiTables();
    for (int32_t i = 0; i < families; ++i) {
        // Six words for angle, origin, offset, spacing and width, and two for a solid line type. A
        // dashed type may need more and is checked again below.
        if (at + 8 > limit) return 1;
        const kv::sxf::SxfWidthEntry* width = nullptr;
        for (int32_t j = 0; j < t.widths.count && !width; ++j)
            if (t.widths.entries[j].number == r.lineWidth[i]) width = &t.widths.entries[j];
        if (!width) return 9;
        stream[at++] = m_a6fdr(r.angle[i]);
        stream[at++] = r.x[i] / d;
        stream[at++] = r.y[i] / d;
        stream[at++] = 0.0;
        stream[at++] = r.spacing[i] / d;
        putIntFloat(stream + at, 0, 0.0f);
        const float w = static_cast<float>(width->width);
        std::memcpy(stream + at++, &w, sizeof w);
        // Line type 1 is written directly, without asking the line type table.
        if (r.lineType[i] == 1) {
            putPair(stream + at++, kLineType, 1);
            putPair(stream + at++, 1, 0);
            continue;
        }
        const kv::sxf::SxfLineTypeEntry* type = nullptr;
        for (int32_t j = 0; j < t.lineTypes.count && !type; ++j)
            if (t.lineTypes.entries[j].number == r.lineType[i]) type = &t.lineTypes.entries[j];
        if (!type) return 9;
        const int32_t m = type->pitchCount;
        // All line types share one pitch array, so the range of this type is checked against its
        // size before any pitch is read.
        if (m < 0 || type->firstPitch < 0 ||
            static_cast<size_t>(type->firstPitch) + static_cast<size_t>(m) > t.lineTypes.pitches.size())
            return 9;
        // Pitches are packed two to a word behind the word that holds their number. Three pitches
        // give 1 + 2 = 3, and the last word is filled up with 0.
        const int32_t count = 1 + (m + 1) / 2;
        if (at + count + 1 > limit) return 1;
        putPair(stream + at++, kLineType, count);
        putPair(stream + at++, -1, m);
        const float* p = t.lineTypes.pitches.data() + type->firstPitch;
        for (int32_t j = 0; j < m; j += 2)
            putFloats(stream + at++, static_cast<float>(p[j] / d), j + 1 < m ? static_cast<float>(p[j + 1] / d) : 0.0f);
    }
    // Closes the first element, and has to happen before furtherFaces moves at on to the elements
    // of the other faces.
    putPair(stream + element, kHatching, at - element - 1);
    if (faces.first) {
        const int32_t paramWords = at - paramsAt;
        if (!furtherFaces(faces, kHatching, &headWord, stream + paramsAt, paramWords, stream, limit, &at)) return 1;
        // The set header sits one word before the element and covers everything from there to at,
        // so it is written last.
        putPair(stream + element - 1, kSet, at - element);
    }
    // The element was written straight into the stream; this brings the position of out level with
    // it, so that close writes the pull element behind it.
    out.skip(at - out.used());
    if (close(out, attrWords) != 0) return 1;
    *written = out.used();
    return 0;
}

int32_t bkiTiles(const void* record, int32_t* cell, double* stream, int32_t capacity, int32_t* written)
{
    *written = 0;
    const auto& r = *static_cast<const SxfFillTilesRecord*>(record);
    const int32_t* ids = innerIds(r.inner, r.innerCount);
    if (r.innerCount > 0 && !ids) return 4;
    // Constructed before tilePart, so that the tile's class, name and figures are looked up and
    // stored in slot 1. It stays selected until the converter returns.
    const MainSlot slot;
    // Stops at the field's last byte even if the name has no terminator; tilePart relies on this
    // bound.
    const auto nameLength = static_cast<int32_t>(strnlen(r.name, SXF_TEXT_FIELD - 1));
    int32_t part = 0;
    // The part has to exist first, because its number goes into the head word of every tile
    // element.
    if (const int32_t e = tilePart(r.name, nameLength, &part)) return e;
    kv::WorkLevel level("bkiTiles");
    Out out(stream, capacity);
    int32_t attrWords = 0;
    if (const int32_t e = open(out, r.layer, r.colour, 0, 0, cell, &attrWords)) return e;
    const int32_t limit = capacity - (attrWords > 0 ? 2 : 0);
    double headWord = 0.0;
    putPair(&headWord, part, 0);
    Faces faces;
    int32_t element = 0, at = out.used();
    if (const int32_t e = regionElement(kTileHatching, headWord, ids, r.outer, r.innerCount, r.layer, stream, limit,
                                        &faces, &element, &at))
        return e;
    // Checked once for the whole block: the writes that follow are exactly these 11 words and are
    // not tested one by one.
    if (at + kTilePlacementWords > limit) return 1;
    const double d = divisor();
    const int32_t paramsAt = at;
    const double angle = m_a6fdr(r.angle), first = m_a6fdr(r.direction1), second = m_a6fdr(r.direction2);
    stream[at++] = r.x / d;
    stream[at++] = r.y / d;
    stream[at++] = std::cos(angle);
    stream[at++] = std::sin(angle);
    putFloats(stream + at++, static_cast<float>(r.scaleX / d), static_cast<float>(r.scaleY / d));
    // The two repeat directions are stored as cosine and sine, and their lengths follow separately
    // in drawing units.
    stream[at++] = std::cos(first);
    stream[at++] = std::sin(first);
    stream[at++] = std::cos(second);
    stream[at++] = std::sin(second);
    stream[at++] = r.length1 / d;
    stream[at++] = r.length2 / d;
    putPair(stream + element, kTileHatching, at - element - 1);
    if (faces.first) {
        // The placement block is copied for each further face, so all faces of the region share
        // one tile origin and the pattern runs on across them.
        if (!furtherFaces(faces, kTileHatching, &headWord, stream + paramsAt, kTilePlacementWords, stream, limit, &at))
            return 1;
        putPair(stream + element - 1, kSet, at - element);
    }
    out.skip(at - out.used());
    if (close(out, attrWords) != 0) return 1;
    *written = out.used();
    return 0;
}
}
