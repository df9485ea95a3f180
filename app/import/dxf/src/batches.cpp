// Figure batches read from the ENTITIES section and their filing as
// elements of the cells of their DXF layers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "db/attrchange.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "db/locate.h"
#include "db/streamcheck.h"
#include "db/projection.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "db/transform.h"
#include "dxf/entities.h"
#include "dxf/filing.h"
#include "dxf/state.h"
#include "edit/cells.h"
#include "db/figureread.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "graphics/boxes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/model.h"
#include "solid/measure.h"

namespace {

constexpr int32_t kStreamWords = 300000;
constexpr int32_t kAttrUnits = 200;
constexpr int32_t kAttrWords = kAttrUnits / 2;
constexpr int32_t kSet = 35;
constexpr int32_t kAttrPush = 137;
constexpr int32_t kAttrPull = 138;
// A composite's stream starts at database word 19, two words a stream word.
constexpr int32_t kStreamStart = 19;
constexpr int32_t kFigureOf = 5;      // 図形子
constexpr int32_t kLayerSide = 7;     // 付属親
constexpr int32_t kPlacedBy = 8;      // 付属子
constexpr int32_t kAttrsOfLayer = 9;  // 座標系親
constexpr double kUp[3] = {0, 0, 1};
// Origin and the three axes of the sheet.
constexpr double kSheetFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Buffers {
    std::vector<double> a, b;
    int32_t attrs[kAttrUnits] = {};
    bool take()
    {
        if (a.empty()) {
            a.assign(kStreamWords, 0.0);
            b.assign(kStreamWords, 0.0);
        }
        return true;
    }
};

Buffers& buffers()
{
    static Buffers* b = new Buffers();
    return *b;
}

// No read frame while a new part is filled: its figures are read and
// written as they stand. The frame is put back however the caller leaves.
class ReadFrameNone {
public:
    ReadFrameNone()
    {
        a7GetReadFrame(&target_, &attrs_);
        a7SetReadFrame(0, 0);
    }
    ~ReadFrameNone() { a7SetReadFrame(target_, attrs_); }
    ReadFrameNone(const ReadFrameNone&) = delete;
    ReadFrameNone& operator=(const ReadFrameNone&) = delete;

private:
    int32_t target_ = 0;
    int32_t attrs_ = 0;
};

// The entity loop's state, carried from one batch to the next.
int32_t gLoop = 0;
DxfPassHooks gHooks = {};

// The set enclosing a part figure, in the form of the run's target.
int32_t setCode() { return bdImportState()->targetKind == 1 ? kv::db::to2DCode(kSet) : kSet; }

void dump(const char* tag, int32_t condition)
{
    char line[32];
    std::snprintf(line, sizeof line, "%d", condition);
    m_azcout(tag, line);
}

// The sheet's form of an entity: planar to the sheet and in its 2D form.
// false: the entity is dropped.
bool onSheet(double* stream, int32_t* length, std::vector<double>& spare)
{
    int32_t across = 0;
    a8NormalCheck(0, kUp, stream, *length, &across);
    // Only an element whose plane stands across the sheet is refused.
    if ((across & 1) != 0) return false;
    const int32_t first = a7FirstElement(stream, *length);
    if (first <= 0 || first > 10000) return true;
    std::copy(stream, stream + *length, spare.begin());
    int32_t out = 0;
    if (a7StreamTo2D(kSheetFrame, spare.data(), *length, stream, kStreamWords, &out) != 0) return false;
    *length = out;
    return true;
}

// By slot of the batch, the figure bdtxfrx filed there when it names
// nothing, else 0.
std::vector<int32_t>& plainSlots()
{
    static std::vector<int32_t>* slots = new std::vector<int32_t>();
    return *slots;
}

}  // namespace

namespace kv::dxf {
void resetBatches()
{
    gLoop = 0;
    filedEntries().clear();
    plainSlots().clear();
}
std::vector<int32_t>& filedEntries()
{
    static std::vector<int32_t>* entries = new std::vector<int32_t>();
    return *entries;
}
}  // namespace kv::dxf

KV_BEGIN_C

// Only geometry, texts, faces, their containers and attributes other than
// a texture: the stream is walked as the filing's texture walk walks it,
// containers entered, and anything else names something.
KV_EXPORT int32_t bdNamesNothing(const double* stream, int32_t length, const int32_t* attrs, int32_t attrCount)
{
    using EC = kv::db::ElementCodeTable;
    for (int32_t at = 0; at < length;) {
        const int32_t code = kv::db::kindOf(kv::db::headerCode32(stream + at));
        const int32_t count = kv::db::headerCount(stream + at);
        if (count < 0 || count > length - at - 1) return 0;
        if (code == EC::Set || code == EC::Polyface || code == EC::Polyhedron || code == EC::Composite) {
            ++at;
            continue;
        }
        const bool plain = (code >= EC::Point && code <= EC::EllipticArc) || code == EC::OpenBezier ||
                           code == EC::ClosedBezier || code == EC::CompositeCurve || code == EC::ClosedCompositeCurve ||
                           code == EC::Face || code == EC::FaceNoNormal || code == EC::OldText ||
                           code == EC::TextContent || code == EC::TextAttribute || code == EC::Text ||
                           kv::db::isBracketCode(code) || (kv::db::isAttributeCode(code) && code != EC::Texture);
        if (!plain) return 0;
        at += 1 + count;
    }
    // The attribute list: records of 32-bit code, count and 2 x count words.
    for (int32_t at = 0; at + 2 <= attrCount;) {
        const int32_t code = attrs[at], count = attrs[at + 1];
        if (count < 0 || count > (attrCount - at - 2) / 2 || code == EC::Texture || !kv::db::isAttributeCode(code))
            return 0;
        at += 2 + 2 * count;
    }
    return 1;
}

KV_EXPORT void bdSetPassHooks(const DxfPassHooks* hooks) { gHooks = hooks ? *hooks : DxfPassHooks{}; }
KV_EXPORT const DxfPassHooks* bdPassHooks(void) { return &gHooks; }

KV_EXPORT void bdSheetImagePriority(int32_t figure)
{
    constexpr int32_t kPriorityWord = 8;
    int32_t word = 0, got = 0;
    if (figure <= 0 || m_a4gcn(figure, kPriorityWord, 1, &word, &got) != 0 || got != 1) return;
    const float lowest = 0.0f;
    std::memcpy(&word, &lowest, sizeof word);
    m_a4pc(figure, kPriorityWord, word);
}

KV_EXPORT int32_t bdJoinableCode(int32_t code)
{
    switch (code > 10000 ? code - 10000 : code) {
    case 5:
    case 6:
    case 11:
    case 13:
    case 16:
    case 18:
    case 22: return 1;
    default: return 0;
    }
}

KV_EXPORT int32_t bdtxfrx(FILE* file, int32_t* figures, int32_t capacity, int32_t* count, int32_t* layers,
                          int32_t* more)
{
    kv::WorkLevel level("bdtxfrx");
    DxfImportState& st = *bdImportState();
    std::optional<ReadFrameNone> frame;
    if (st.newPart != 0) frame.emplace();
    *count = 0;
    *more = 0;
    Buffers& buf = buffers();
    if (!buf.take()) return kv::fail(14);
    auto failed = [&](int32_t code) {
        *count = 0;
        *more = 0;
        gLoop = 0;
        return kv::fail(code);
    };
    // A placement stored by the reader takes no join.
    std::vector<int32_t> joinable(static_cast<size_t>(capacity > 0 ? capacity : 0), 0);
    std::vector<int32_t>& plain = plainSlots();
    plain.assign(joinable.size(), 0);
    int32_t i = 0;
    while (i < capacity) {
        int32_t length = 0, attrCount = 0, layer = 0;
        st.imageFlag = 0;
        const int32_t r =
            bdNextEntity(file, buf.a.data(), kStreamWords, &length, buf.attrs, kAttrUnits, &attrCount, &layer, &gLoop);
        if (r == -1) {
            gLoop = 0;
            *count = i;
            *more = 0;
            return 0;
        }
        if (r != 0 && r != 999) return failed(1);
        layers[i] = layer;
        joinable[i] = 0;
        if (r == 999) {
            figures[i++] = length;
            continue;
        }
        if (st.targetKind == 1 && !onSheet(buf.a.data(), &length, buf.b)) {
            st.warnings = 1;
            continue;
        }
        if (length <= 1) return failed(13);
        int32_t condition = 0, offset = 0;
        if (a7StreamCheck(buf.a.data(), length, &condition, &offset) != 0 || condition != 0) {
            dump("bdiCreateDpr - conda7", condition);
            // A degenerate entity costs the report its clean state, as
            // every dropped one does.
            st.warnings = 1;
            continue;
        }
        if (st.options.groupByArea) aggbox(buf.a.data(), length, st.extents);
        const int32_t first = a7FirstElement(buf.a.data(), length);
        const bool namesNone = bdNamesNothing(buf.a.data(), length, buf.attrs, attrCount) == 1;
        if (st.options.joinCurves == 1 && gHooks.joinOnto && i > 0 && joinable[i - 1] && layers[i - 1] == layer &&
            bdJoinableCode(first)) {
            DxfJoinSlots slots = {figures, layers, joinable.data(), &i};
            const int32_t joined = gHooks.joinOnto(&slots, buf.a.data(), length, buf.attrs, attrCount);
            if (joined == 0) {
                // The slot joined onto holds both.
                if (!namesNone && i > 0) plain[static_cast<size_t>(i - 1)] = 0;
                continue;
            }
            if (joined != 1) {
                st.warnings = 1;
                return failed(2);
            }
        }
        int32_t figure = 0, position = 0;
        if (a7WriteFigure(&figure, buf.a.data(), length, &position) != 0 || figure <= 0) {
            st.warnings = 1;
            return failed(2);
        }
        if (attrCount > 0 && a7zchg(figure, buf.attrs, attrCount) != 0) st.warnings = 1;
        if (st.targetKind == 1 && st.imageFlag) bdSheetImagePriority(figure);
        joinable[i] = bdJoinableCode(first);
        plain[static_cast<size_t>(i)] = namesNone ? figure : 0;
        figures[i++] = figure;
    }
    *count = i;
    *more = 1;
    return 0;
}

KV_EXPORT int32_t bdcdpr(int32_t layer, int32_t figure, int32_t* part, int32_t* position, double* buffer,
                         int32_t capacity)
{
    DxfImportState& st = *bdImportState();
    if (*part == 0) {
        // The set's count is fixed when the last figure has been merged.
        double head[2 + kAttrWords] = {};
        int32_t n = 1;
        head[0] = kv::db::makeHeader(setCode(), 0);
        if (st.newPart != 0) {
            int32_t raw[2 * kAttrWords] = {};
            int32_t got = 0;
            const int32_t record = m_a4sf1(layer, kAttrsOfLayer);
            if (record > 0) m_a4gdn(record, 1, 2 * kAttrWords, raw, &got);
            const int32_t words = std::clamp(got, 0, 2 * kAttrWords) / 2;
            head[n++] = kv::db::makeHeader(kAttrPush, 1);
            head[n++] = kv::db::intPair(words, 0);
            std::memcpy(head + n, raw, sizeof(int32_t) * 2 * static_cast<size_t>(words));
            n += words;
        }
        // The part figure is extended write after write: it must be a
        // composite whatever the store's switch says.
        int32_t composite = 0, made = 0, at = 0;
        a7GetSkipCheck(&composite);
        a7SetSkipCheck(1);
        const int32_t r = a7WriteFigure(&made, head, n, &at);
        a7SetSkipCheck(composite);
        if (r != 0 || made <= 0) {
            st.warnings = 1;
            return kv::fail(14);
        }
        *part = made;
        *position = at;
    }
    int32_t length = 0, cursor = 0;
    if (a7ReadFigure(figure, buffer, capacity, &length, &cursor) != 0 || cursor != 0) {
        st.warnings = 1;
        return kv::fail(14);
    }
    if (st.targetKind == 1) {
        std::vector<double>& spare = buffers().b;
        if (spare.size() < static_cast<size_t>(length)) spare.resize(static_cast<size_t>(length));
        if (!onSheet(buffer, &length, spare)) {
            st.warnings = 1;
            return kv::fail(14);
        }
    }
    if (length <= 1) {
        st.warnings = 1;
        return kv::fail(13);
    }
    if (a7WriteFigure(part, buffer, length, position) != 0) {
        st.warnings = 1;
        return kv::fail(14);
    }
    return 0;
}

KV_EXPORT int32_t bdcbkr(int32_t layer, int32_t figure, int32_t* element)
{
    (void)figure;
    *element = 0;
    const int32_t owner = layer > 0 ? m_a4sf1(layer, kLayerSide) : 0;
    int32_t made = 0;
    if (owner <= 0 || m_a4ci(owner, &made) != 0 || made <= 0) return kv::fail(14);
    m_a4l(bdImportState()->newPart, kPlacedBy, made, kLayerSide);
    *element = made;
    return 0;
}

KV_EXPORT void bdClosePartFigures(const int32_t* partFigures, int32_t* partPositions, int32_t layerCount)
{
    DxfImportState& st = *bdImportState();
    for (int32_t i = 0; i <= layerCount; ++i) {
        int32_t part = partFigures[i];
        if (part <= 0) continue;
        if (st.newPart != 0) {
            double pull[2] = {kv::db::makeHeader(kAttrPull, 1), 0};
            if (a7WriteFigure(&part, pull, 2, &partPositions[i]) != 0) st.warnings = 1;
        }
        // The set's header, its count now all the words behind it.
        const int32_t words = (partPositions[i] - (kStreamStart - 1)) / 2;
        const double header = kv::db::makeHeader(setCode(), words - 1);
        if (words < 1 || a7PutStreamWords(part, &header, 1, 0) != 0) st.warnings = 1;
    }
}

KV_EXPORT int32_t bdRelD(const int32_t* cells, int32_t* partFigures, int32_t* partPositions, int32_t layerCount,
                         const int32_t* figures, const int32_t* layers, int32_t count)
{
    kv::WorkLevel level("bdRelD");
    DxfImportState& st = *bdImportState();
    const bool merge = st.asPart != 0;
    Buffers& buf = buffers();
    if (merge && !buf.take()) return kv::fail(10);
    std::optional<ReadFrameNone> frame;
    if (st.newPart != 0) frame.emplace();
    // A figure that names nothing is filed without reading it back, unless
    // a read frame brings attributes of its own to what a read finds.
    int32_t frameTarget = 0, frameAttrs = 0;
    a7GetReadFrame(&frameTarget, &frameAttrs);
    const std::vector<int32_t>& plain = plainSlots();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t layer = layers[i];
        const bool known = layer >= 0 && layer <= layerCount;
        const int32_t cell = known ? std::abs(cells[layer]) : 0;
        int32_t figure = figures[i];
        if (cell == 0) {
            // No cell to take it: the figure would be left without owner.
            b4DeleteTree(&figure, 1);
            bdSetWarning(1);
            continue;
        }
        if (merge) {
            const bool made = partFigures[layer] == 0;
            if (bdcdpr(cell, figure, &partFigures[layer], &partPositions[layer], buf.a.data(), kStreamWords) != 0)
                return kv::fail(13);
            b4DeleteTree(&figure, 1);
            if (!made) continue;
            figure = partFigures[layer];
        }
        int32_t entry = 0;
        if (st.newPart != 0) {
            if (bdcbkr(cell, figure, &entry) != 0) return kv::fail(14);
            m_a4l(entry, kFigureOf, figure, 0);
            if (b0lkzx(0, entry, figure) != 0) return kv::fail(14);
            continue;
        }
        b0NewCellEntry(cell, &entry);
        const bool namesNone =
            frameAttrs == 0 && static_cast<size_t>(i) < plain.size() && plain[static_cast<size_t>(i)] == figure;
        if (entry <= 0 || (namesNone ? b0FileInCellPlain(entry, figure) : b0FileInCell(entry, figure)) != 0)
            return kv::fail(14);
        if (cells[layer] > 0) kv::dxf::filedEntries().push_back(entry);
    }
    return 0;
}

KV_END_C
