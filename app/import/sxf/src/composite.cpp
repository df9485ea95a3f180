// SXF composite curves kept in the work database and drawn where used.
#include <cstring>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "frame.h"
#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/libreset.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "sfc/records.h"
#include "sfc/sxflib.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "sxf/curves.h"
#include "sxf/features.h"
#include "sxf/sheet.h"
#include "sxf/state.h"
#include "sxf/tables.h"

using namespace kv::sxf::frame;

namespace kv::sxf {

namespace {

// Stores SXF composite curves as figures in the work database and later draws those that are both
// shown and used. bkiCurveStore reads the curves and enters each one in a keyed index as number,
// figure and record. bkiCurveOutline fetches a curve as a closed outline and, when asked by
// number, marks its record as used. bkoScv runs after that, walking the index and drawing the
// marked curves on the sheet or into an assembly target. The index is shared static state tied to
// one work database, and each entry point puts back the current database and read frame through
// Kept.
SxfCurveIndex g_index;

constexpr int32_t kStreamWords = 20000;
constexpr int32_t kComposite = 23 + kPlane;
constexpr int32_t kFace = 26 + kPlane;
constexpr int32_t kOpenPolyline = 6 + kPlane, kClosedPolyline = 8 + kPlane;
constexpr int32_t kOpenBezier = 16 + kPlane, kClosedBezier = 17 + kPlane;
// An index entry is the curve number, which is also the key, then the figure and the attribute
// record.
constexpr int32_t kEntryWords = 3;

void closeIndex()
{
    if (g_index.id != 0) m_k4clos(g_index.id);
    g_index = SxfCurveIndex{};
}

// The index of this import's work database, 0 when none is open.
int32_t openIndex()
{
    // An index made for another work database is forgotten, so that its id is not used for lookups
    // in the present one.
    if (g_index.id != 0 && g_index.database != bkiState().workDatabase) g_index = SxfCurveIndex{};
    return g_index.id;
}

// Codes from kPlane upwards are reduced first, so an attribute is recognised with or without that
// offset.
bool isAttribute(int32_t code)
{
    const int32_t c = code >= kPlane ? code - kPlane : code;
    return (c >= 70 && c <= 99) || c == kAttrPush || c == kAttrPull;
}

// The top-level elements of a stream other than attributes, and where the
// first of them starts; false when an element runs past the stream.
bool figures(const double* s, int32_t words, int32_t* count, int32_t* first)
{
    *count = 0;
    *first = -1;
    for (int32_t k = 0; k < words;) {
        const int32_t n = kv::db::headerCount(&s[k]);
        // A header is followed by n words, so an element with a count of 4 takes 5 words. The test
        // stops a bad count from leading the walk outside the stream; count and first then keep
        // what was found so far.
        if (n < 0 || k + 1 + n > words) return false;
        if (!isAttribute(kv::db::headerCode16(&s[k]))) {
            if (*first < 0) *first = k;
            ++*count;
        }
        k += 1 + n;
    }
    return true;
}

// The drawing's database and the target frame, given back on every way out.
class Kept {
public:
    // Declared after the WorkLevel in its users, so it is destroyed first and restores the
    // database and frame while that level still exists.
    Kept()
    {
        m_a2qvcb(&database_);
        a7GetReadFrame(&target_, &attr_);
    }
    ~Kept()
    {
        a7SetReadFrame(target_, attr_);
        m_a4svcb(database_);
    }
    int32_t database() const { return database_; }
    int32_t target() const { return target_; }

private:
    int32_t database_ = 0, target_ = 0, attr_ = 0;
};

// Reads and deletes the remaining features of an assembly that could not be opened, so that the
// next assembly read does not start among them.
void drainFeatures()
{
    int32_t end = 0;
    while (!end) {
        char kind[SXF_TEXT_FIELD] = {};
        void* record = nullptr;
        SXFread_next_feature(kind, &record, &end);
        if (record) SXFdelete_feature(kind, record);
    }
}

// Stores one curve's features as one figure, indexed under number.
int32_t storeCurve(int32_t number, const ::SxfCurveRecord& a, double* stream)
{
    SxfImportState& s = bkiState();
    // The six record slots are layer, colour, line type, line width, shown and use. Use starts at
    // 0, so a curve that no one asks for is not drawn by bkoScv.
    int32_t words[6] = {0, a.colour, a.lineType, a.lineWidth, a.shown, 0};
    int32_t figure = 0, position = 0, result = 0;
    int32_t end = 0;
    // The loop runs to the end even after a failure: the remaining features are still read and
    // deleted, but no longer converted.
    while (!end) {
        char kind[SXF_TEXT_FIELD] = {};
        void* feature = nullptr;
        bkiNextFeature(kind, &feature, &end);
        if (!feature) continue;
        int32_t cell = 0, n = 0;
        const int32_t c = result == 0 ? bkiFeature(kind, feature, &cell, stream, kStreamWords, &n) : 1;
        SXFdelete_feature(kind, feature);
        // A feature that cannot be converted is left out, and the curve is stored from the others.
        if (c != 0 || n <= 0) continue;
        const bool first = figure == 0;
        // figure and position carry over between turns, which puts the later features into the
        // same figure as the first.
        if (a7WriteFigure(&figure, stream, n, &position) != 0 || figure <= 0) {
            result = 3;
            continue;
        }
        // The record and the index entry are made once, with the first feature written; its cell
        // goes into slot 1.
        if (!first) continue;
        // The index is created when the first curve needs it, so an import without composite
        // curves has none and bkoScv returns at once.
        if (openIndex() == 0) {
            int32_t control = 0, id = 0;
            if (m_a4ckcb(&control) != 0 || control <= 0 ||
                m_k4open(&id, control, 0, 0, 0, "DIRECT", "OUTIN", 1, 1, kEntryWords, 39) != 0 || id <= 0) {
                result = 2;
                continue;
            }
            g_index = {id, control, s.workDatabase};
        }
        words[0] = cell;
        int32_t record = 0;
        if (m_a4cwk(&record) != 0 || record <= 0 || m_a4pdn(record, 1, 6, words) != 0) {
            result = 3;
            continue;
        }
        int32_t entry[kEntryWords] = {number, figure, record};
        if (m_k4fput(g_index.id, &number, 1, entry, "INTO") != 0) {
            // An index that refused an entry is not trusted any further.
            closeIndex();
            result = 2;
        }
    }
    return result;
}

// The cell of the SXF layer numbered n, 0 when none.
int32_t layerOfNumber(int32_t n)
{
    for (const SxfLayerEntry& e : bkiTables().layers.entries)
        if (e.number == n) return e.cell;
    return 0;
}

}  // namespace

SxfCurveIndex& bkiCurveIndex() { return g_index; }
void bkiCurveIndexClose() { closeIndex(); }

}  // namespace kv::sxf

using namespace kv::sxf;

extern "C" {

int32_t bkiCurveStore(void)
{
    kv::WorkLevel level("bkiSSc");
    SxfImportState& s = bkiState();
    s.stage = 30;
    const Kept kept;
    const int32_t keptCode = s.codes.FeatureFailureCode;
    double* stream = nullptr;
    if (m_adgwbd(kStreamWords, &stream) != 0) return 1;
    a7SetReadFrame(0, 0);
    m_a4svcb(s.workDatabase);
    int32_t result = 0;
    int32_t end = 0;
    while (!end && result == 0) {
        void* assembly = nullptr;
        const int32_t r = SXFread_assembly_name(3, &assembly, &end);
        // Either code ends the loop without setting a failure code.
        if (r == SXF_NO_ASSEMBLY || r == SXF_OUT_OF_ORDER) break;
        // A failed assembly is noted and skipped, and the loop goes on with the next one. A
        // failure in storeCurve, in contrast, ends the loop.
        if (r < 0) {
            s.codes.FeatureFailureCode = 41;
            SXF_Error();
            if (assembly) SXFdelete_assembly(3, assembly);
            drainFeatures();
            continue;
        }
        // Copied before the assembly is deleted, because storeCurve still needs the values. The
        // result r is the curve's number and becomes its key.
        const ::SxfCurveRecord a = *static_cast<const ::SxfCurveRecord*>(assembly);
        SXFdelete_assembly(3, assembly);
        result = storeCurve(r, a, stream);
    }
    if (result != 0) s.codes.FeatureFailureCode = 41;
    if (s.codes.FeatureFailureCode != keptCode) s.codes.passChange = 1;
    return result;
}

// A positive reference is a curve number, looked up and returned as a face turned to match sign.
// Otherwise it is a negated figure, so -12 reads figure 12 and returns the bare outline, with sign
// and layer unused and no record marked. Results: 1 no room, 2 unknown number, 3 unreadable, 4 not
// usable as an outline, 5 not measured or turned, 6 no index.
int32_t bkiCurveOutline(int32_t sign, int32_t reference, int32_t layer, double* stream, int32_t capacity,
                        int32_t* written)
{
    kv::WorkLevel level("bkiSSc");
    *written = 0;
    SxfImportState& s = bkiState();
    if (openIndex() == 0) return 6;
    const Kept kept;
    int32_t figure = 0, record = 0;
    const bool numbered = reference > 0;
    if (numbered) {
        int32_t entry[kEntryWords] = {};
        // A number that is not found is an ordinary answer here, so the lookup must not leave its
        // mark in azerr.
        const int32_t saved = azerr;
        const bool found = m_k4fget(g_index.id, &reference, 1, entry) == 0 && entry[0] == reference;
        azerr = saved;
        if (!found) return 2;
        figure = entry[1];
        record = entry[2];
    } else {
        figure = -reference;
    }
    a7SetReadFrame(0, 0);
    m_a4svcb(s.workDatabase);
    // One word is kept in front for the face header, which is written last.
    const int32_t room = numbered ? capacity - 1 : capacity;
    if (room < 1 || figure <= 0 || m_a4gdsz(figure) - 4 > 2 * room) return 1;
    double* at = numbered ? stream + 1 : stream;
    int32_t mode = 0;
    if (numbered) {
        a7GetAttrMode(&mode);
        a7SetAttrMode(1);
    }
    int32_t words = 0, cursor = 0;
    const int32_t read = a7ReadFigure(figure, at, room, &words, &cursor);
    // Put back before the result is tested, so that no return leaves the changed mode behind.
    if (numbered) a7SetAttrMode(mode);
    if (read == 1 || cursor != 0) return 1;
    if (read != 0) return 3;
    int32_t count = 0, first = -1;
    // A stream without a figure gives 4; one that breaks off after a figure gives 3.
    if (!figures(at, words, &count, &first) || count == 0) return count == 0 ? 4 : 3;
    double* outline = at;
    int32_t outlineWords = words;
    // Several elements become members of one composite, moved up a word to make way for its
    // header. With 20 words read, the composite takes 21 and the finished face 22.
    if (count > 1) {
        if (words + 1 > room) return 1;
        std::memmove(at + 1, at, sizeof(double) * static_cast<size_t>(words));
        putPair(at, kComposite, words);
        outlineWords = words + 1;
    } else {
        const int32_t code = kv::db::headerCode16(&at[first]);
        // An open curve is closed by changing its code alone; the points and the count stay as
        // they are. Single elements other than polylines and Beziers are refused below.
        if (code == kOpenPolyline) putPair(at + first, kClosedPolyline, kv::db::headerCount(&at[first]));
        else if (code == kOpenBezier) putPair(at + first, kClosedBezier, kv::db::headerCount(&at[first]));
        else if (code != kClosedPolyline && code != kClosedBezier) return 4;
    }
    if (numbered) {
        // The members of a composite are measured and turned without its header.
        double* members = count > 1 ? outline + 1 : outline;
        const int32_t memberWords = count > 1 ? outlineWords - 1 : outlineWords;
        double area = 0.0;
        if (a6lgs2(members, memberWords, &area) != 0) return 5;
        // The area is signed: sign 1 with area -6 reverses the members, while an area of 0 leaves
        // them alone.
        if (sign * area < 0.0) {
            double* turned = nullptr;
            if (m_adgwbd(memberWords, &turned) != 0) return 1;
            if (a8rvce(members, memberWords, turned) != 0) return 5;
            std::memcpy(members, turned, sizeof(double) * static_cast<size_t>(memberWords));
        }
        putPair(stream, kFace, outlineWords);
        *written = outlineWords + 1;
        // Marks the curve for bkoScv: in stage 31 with the assembly's target, otherwise with 1 for
        // the sheet. This must happen while the work database is still current.
        const int32_t use = s.stage == 31 ? s.assemblyTarget : 1;
        m_a4pdn(record, 6, 1, &use);
        if (layer != 0) m_a4pdn(record, 1, 1, &layer);
    } else {
        *written = outlineWords;
    }
    return 0;
}

int32_t bkoScv(void)
{
    if (openIndex() == 0) return 0;
    kv::WorkLevel level("bkoScv");
    SxfImportState& s = bkiState();
    s.stage = 33;
    const Kept kept;
    double* stream = nullptr;
    if (m_adgwbd(kStreamWords, &stream) != 0) return 2;
    m_a4svcb(s.workDatabase);
    int32_t result = 0;
    auto fail = [&](int32_t r) {
        s.codes.FeatureFailureCode = 45;
        return r;
    };
    if (m_k4spos(g_index.id) != 0) return fail(3);
    const SxfSheetPlacement& placement = bkiPlacement();
    for (;;) {
        int32_t entry[kEntryWords] = {};
        const int32_t saved = azerr;
        // With a null key the entries come one after another from the start position set above.
        // Any nonzero result ends the walk.
        const int32_t r = m_k4fget(g_index.id, nullptr, 0, entry);
        azerr = saved;
        if (r != 0) break;
        int32_t w[6] = {}, got = 0;
        // Needed on each turn, since drawing a curve leaves the drawing's database current.
        m_a4svcb(s.workDatabase);
        m_a4gdn(entry[2], 1, 6, w, &got);
        // Skips curves that are hidden or that no one has used.
        if (got < 6 || w[4] == 0 || w[5] == 0) continue;
        const int32_t layerCell = layerOfNumber(w[0]);
        int32_t h = 0;
        if (bkiAttr(w[1], w[2], w[3], stream + 2, kStreamWords - 2, &h) != 0) return fail(4);
        int32_t at = 0;
        if (h > 0) {
            putPair(stream, kAttrPush, 1);
            putPair(stream + 1, h, 0);
            at = 2 + h;
        }
        // Room for the closing pull is held back beforehand. With h = 5 the outline starts at word
        // 7 and may take 19991 words.
        const int32_t tail = h > 0 ? 2 : 0;
        int32_t n = 0;
        // The negated figure skips the lookup and the marking, so the use slot is only read here.
        if (const int32_t o = bkiCurveOutline(1, -entry[1], 0, stream + at, kStreamWords - at - tail, &n))
            return fail(o);
        at += n;
        if (h > 0) {
            putPair(stream + at, kAttrPull, 1);
            putPair(stream + at + 1, 0, 0);
            at += 2;
        }
        m_a4svcb(kept.database());
        // Use 1 means the sheet, where a missing cell simply leaves the curve undrawn. Other
        // values name an assembly target, negative when the curve has to be mirrored.
        if (w[5] == 1) {
            a7SetReadFrame(bkiSheetFrame(), 0);
            if (placement.mode == 1) a7TransformMatrix(placement.frame, stream, at, stream);
            const int32_t cell = bkiTargetCell(0, layerCell);
            int32_t element = 0;
            if (cell != 0 && b0cokl(cell, stream, at, &element) != 0) result = 5;
        } else {
            a7SetReadFrame(0, 0);
            int32_t element = 0, figure = 0, position = 0;
            const int32_t set = bkiTargetCell(1, layerCell);
            if (set <= 0 || m_a4ci(set, &element) != 0 || element <= 0) {
                result = 5;
            } else {
                if (w[5] < 0) {
                    // Taken as an origin followed by three axes, this flips y: (3, 2) becomes (3,
                    // -2).
                    static constexpr double kMirror[12] = {0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0, 1};
                    a7TransformMatrix(kMirror, stream, at, stream);
                }
                if (a7WriteFigure(&figure, stream, at, &position) != 0 || figure <= 0 ||
                    b0FileInCell(element, figure) != 0)
                    result = 5;
                else m_a4l(w[5] < 0 ? -w[5] : w[5], 8, element, 7);
            }
        }
        if (result != 0) return fail(result);
    }
    return 0;
}
}

// The index outlives single calls, so a library reset has to close it as well.
KV_LIBRARY_RESET(kvsxf_curves, 2, kv::sxf::bkiCurveIndexClose)
