// The start of the figure command line: its generators fill the command
// line's slots, and what they take from the text geometry, the view
// commands, the model display and the loop kernel is bound beside them; the
// edit commands and the figure settings get the command line, its parameter
// table and panel.
#include "figgen/start.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/stream.h"
#include "db/transform.h"
#include "edit/inputservices.h"
#include "edit/services.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/figgen.h"
#include "figgen/generators.h"
#include "figgen/loops.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figgen/solids.h"
#include "figset/services.h"
#include "materials/api.h"
#include "graphics/annotation.h"
#include "graphics/expand.h"
#include "graphics/outline2d.h"
#include "graphics/text.h"
#include "hlwa4/relation.h"
#include "hlwa6/arc.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "solid/dimension.h"
#include "solid/services.h"
#include "view/geometry.h"
#include "view/outline.h"
#include "view/planeinput.h"
#include "view/rectquery.h"
#include "view/transform.h"
#include "view/workplane.h"

namespace kv::figgen {
namespace {

constexpr int32_t kRecordWords = 11;

float floatAt(const int32_t* rec, int i)
{
    float f;
    std::memcpy(&f, rec + i, sizeof f);
    return f;
}

// The figure of an element record read and expanded into primitives in
// model coordinates; false when it cannot be read.
bool figurePrimitives(int32_t element, std::vector<double>& out)
{
    int32_t figure[2] = {}, got = 0, cursor = 0;
    m_a4sf(element, 5, figure, 2, &got, &cursor);
    if (got == 0) return false;
    std::vector<double> stream(4096);
    for (;;) {
        int32_t length = 0, at = 0;
        const int32_t st = a7ReadFigure(figure[0], stream.data(), int32_t(stream.size()), &length, &at);
        if (st != 0) return false;
        if (at == 0 || stream.size() >= (size_t(1) << 22)) {
            stream.resize(size_t(std::clamp(length, 0, int32_t(stream.size()))));
            break;
        }
        stream.resize(stream.size() * 4);
    }
    out.resize(std::max<size_t>(stream.size() * 4, 4096));
    for (;;) {
        int32_t written = 0;
        const int32_t st = agExpand(stream.data(), int32_t(stream.size()), out.data(), int32_t(out.size()), &written);
        if (st == 0) {
            out.resize(size_t(std::clamp(written, 0, int32_t(out.size()))));
            return true;
        }
        if (st != 1 || out.size() >= (size_t(1) << 24)) return false;
        out.resize(out.size() * 4);
    }
}

// An element's display records in the window's view coordinates: from the
// model display, or, while the display holds none for it, from its figure.
int32_t expandForWindow(int32_t window, int32_t number, double* buffer, int32_t capacity, int32_t* words,
                        int32_t* state)
{
    int32_t func = 0, key = 0;
    *words = 0;
    const int32_t saved = azerr;
    int32_t st = aoElemGeom(number, 10000 + window, &func, &key, buffer, capacity, words, state);
    if (st != 0 || *words <= 0) {
        azerr = saved;
        std::vector<double> prims;
        *state = 0;
        *words = 0;
        if (!figurePrimitives(number, prims)) return 2;
        if (int64_t(prims.size()) > capacity) return 1;
        std::copy(prims.begin(), prims.end(), buffer);
        *words = int32_t(prims.size());
        st = 0;
    }
    double view[12];
    awViewTransformFor(window, a7CurrentCoordSystem(), view);
    if (*words > 0) a7StreamTransform(1, view, buffer, *words, buffer);
    return 0;
}

// The elements of a window met by a box, found once per scan (each with
// its view box) and handed out one a call while they still meet the
// (shrinking) box.
struct BoxScan {
    std::vector<int32_t> keys;
    std::vector<double> boxes;  // x0, y0, x1, y1 per key
};
BoxScan& boxScan()
{
    static BoxScan s;
    return s;
}

// The view box of an element's expansion for the window; false when empty.
bool viewBox(int32_t window, int32_t element, double* box)
{
    std::vector<double> g(4096);
    int32_t words = 0, state = 0, st = 0;
    while ((st = expandForWindow(window, element, g.data(), int32_t(g.size()), &words, &state)) == 1 &&
           g.size() < (size_t(1) << 24))
        g.resize(g.size() * 4);
    if (st != 0 || words <= 0) return false;
    double b[6] = {1e300, 1e300, 0, -1e300, -1e300, 0};
    int32_t flat = 0;
    std::vector<double> work(size_t(words) * 4 + 64);
    while (bgPolFlatten(g.data(), words, work.data(), int32_t(work.size()), &flat) == 1) work.resize(work.size() * 2);
    for (int32_t pos = 0; pos + 5 <= flat;) {
        const double* e = work.data() + pos;
        const bool arc = kv::db::headerCode16(e) == 10011;
        const int32_t n = arc ? 9 : 5;
        if (pos + n > flat) break;
        double eb[4];
        if (arc) {
            m_a6abox(e + 1, eb, 0);
        } else {
            eb[0] = std::min(e[1], e[3]), eb[1] = std::min(e[2], e[4]);
            eb[2] = std::max(e[1], e[3]), eb[3] = std::max(e[2], e[4]);
        }
        b[0] = std::min(b[0], eb[0]), b[1] = std::min(b[1], eb[1]);
        b[3] = std::max(b[3], eb[2]), b[4] = std::max(b[4], eb[3]);
        pos += n;
    }
    if (!(b[0] <= b[3] && b[1] <= b[4])) return false;
    box[0] = b[0], box[1] = b[1], box[2] = b[3], box[3] = b[4];
    return true;
}

void collect(int32_t window, const double* box, BoxScan& s)
{
    s.keys.clear();
    s.boxes.clear();
    const float rect[4] = {float(box[0]), float(box[1]), float(box[3]), float(box[4])};
    for (int32_t capacity = 256;; capacity *= 4) {
        std::vector<int32_t> entries(size_t(capacity) * kRecordWords);
        std::vector<int32_t> owners(static_cast<size_t>(capacity));
        std::vector<int32_t> flags(static_cast<size_t>(capacity));
        int32_t found = 0;
        const int32_t st =
            aoqdpr(window, rect, 4, nullptr, 0, entries.data(), owners.data(), flags.data(), capacity, &found);
        if (st == 1 && capacity < (1 << 22)) continue;
        for (int32_t i = 0; i < std::clamp(found, 0, capacity); ++i) {
            const int32_t* rec = entries.data() + size_t(i) * kRecordWords;
            s.keys.push_back(rec[0]);
            s.boxes.insert(s.boxes.end(), {floatAt(rec, 1), floatAt(rec, 2), floatAt(rec, 4), floatAt(rec, 5)});
        }
        break;
    }
    if (!s.keys.empty()) return;
    // Figures of the current cell that the display does not list yet.
    int32_t cell = 0;
    if (b0CurModelCell(&cell) != 0 || cell == 0) return;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            double b[4];
            if (!viewBox(window, ids[i], b)) continue;
            s.keys.push_back(ids[i]);
            s.boxes.insert(s.boxes.end(), b, b + 4);
        }
    } while (cursor != 0 && n > 0);
}

int32_t scanByBox(int32_t window, const double* box, int32_t* keys, int32_t max, int32_t* n, int32_t* cursor)
{
    *n = 0;
    BoxScan& s = boxScan();
    if (*cursor == 0) collect(window, box, s);
    int32_t at = *cursor;
    const int32_t total = int32_t(s.keys.size());
    while (at < total && *n < max) {
        const double* b = s.boxes.data() + size_t(at) * 4;
        const int32_t key = s.keys[size_t(at)];
        ++at;
        if (b[0] > box[3] || b[2] < box[0] || b[1] > box[4] || b[3] < box[1]) continue;
        keys[(*n)++] = key;
    }
    *cursor = at < total ? at : 0;
    return 0;
}

}  // namespace

void start()
{
    FigGenServices table = apFigGenServices();
    fillGeneratorSlots(table);
    KV_BIND(table, agmojnR, agmojnR);
    KV_BIND(table, agDimSegLengths2d, agDimSegLengths2d);
    KV_BIND(table, awGetViewScale, awGetViewScale);
    KV_BIND(table, bwGetGuideTrack, [] {
        int32_t value = 0;
        bwGetGuideTrack(&value);
        return value;
    });
    KV_BIND(table, bwSetGuideTrack, bwSetGuideTrack);
    KV_BIND(table, awWorkPlaneVecToCoordSys, awPlaneToModelVecs);
    KV_BIND(table, aoIdxBoxScan, scanByBox);
    // The curve, annotation and solid commands (4-15, 18, 19, 59, 60, 66,
    // 67) and the offset bands' builder the band command uses.
    fillCurveSlots(table);
    fillAnnotationSlots(table);
    fillSolidSlots(table);
    KV_BIND(table, agblbv, &agblbv);
    apSetFigGenServices(&table);

    EditServices e = b0EditServices();
    KV_BIND(e, apip, apip);
    KV_BIND(e, apParamPanel, apParamPanelShow);
    b0SetEditServices(&e);

    FigSetServices f = *apGetFigSetServices();
    KV_BIND(f, ParamTable, [] {
        return ParamTableRecord{kApParamEntries, apParamValuesD, apParamValuesI, apParamKeyStates, apParamKinds};
    });
    KV_BIND(f, APPMNT, APPMNT);
    apSetFigSetServices(&f);

    // The figure-input heights follow the floor height the layers change.
    MaterialsApi m = kv::materials::api();
    KV_BIND(m, bcFollowFloorHeight, apParamFollowValue);
    KV_BIND(m, apcpts, apcpts);
    KV_BIND(m, apRefreshPreviews, [](int32_t) { apRestorePreviews(); });
    kv::lateTable<MaterialsApi>().install(&m);

    // The solid constructions take points as curves while a figure command
    // admits them.
    SolidServices solid = kv::solid::services();
    KV_BIND(solid, figPointsAdmitted, [] { return PointPickAllowed == 1 ? int32_t{1} : int32_t{0}; });
    a8SetSolidServices(&solid);
}

}  // namespace kv::figgen
