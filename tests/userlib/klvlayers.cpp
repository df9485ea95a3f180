// A user library for the end-to-end layer tests: commands that make layers
// and groups, make a pair current, file a segment in the current cell and
// report the model's lists, delete layers and groups and move a cell's
// contents, put a polyline, split it and measure along it, and take an
// undo step back, make sheets, place views on them and open their windows,
// and highlight figures, file a segment of a colour number and read the
// colour table, put and read an attribute value on a drawn figure, through the program's own exported routines.
// Every argument comes by address, texts NUL-terminated.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attributes/editors.h"
#include "attributes/itemlist.h"
#include "attributes/listtables.h"
#include "attributes/items.h"
#include "attributes/memos.h"
#include "attributes/panel.h"
#include "attributes/subitems.h"
#include "attributes/valueeditors.h"
#include "attributes/values.h"
#include "db/altsets.h"
#include "db/coordsys.h"
#include "input/driver.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "db/locate.h"
#include "db/modelinit.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "edit/cells.h"
#include "layers/attrusers.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/limitbox.h"
#include "layers/refile.h"
#include "layers/sheet.h"
#include "layers/sheetview.h"
#include "layers/viewedit.h"
#include "materials/colours.h"
#include "view/transform.h"
#include "shape/curve.h"
#include "solid/measure.h"
#include "shape/cut.h"
#include "shell/undo.h"
#include "view/highlight.h"
#include "view/keyset.h"
#include "view/table.h"
#include "view/targets.h"
#include "window/clipboard.h"
#include "window/events.h"
#include "view/sheetmenu.h"
#include "view/projection.h"
#include "view/sheetbind.h"
#include "view/transform.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int32_t trimmed(const char* text)
{
    auto n = static_cast<int32_t>(std::strlen(text));
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
}

}  // namespace

// LAYNEW kind, name: a listed layer of the kind; 0, or the status.
EXPORT int kvlayNew(int* kind, const char* name)
{
    int32_t id = 0;
    return b0NewLayer(*kind, 0, name, trimmed(name), &id);
}

// GRPNEW name, floor height, FL (whole millimetres): a model group.
EXPORT int kvgrpNew(const char* name, int* height, int* level)
{
    const double values[2] = {static_cast<double>(*height), static_cast<double>(*level)};
    int32_t id = 0;
    return b0NewGroup(3, 0, name, trimmed(name), values, &id);
}

// LAYCUR layer, group: the numbers made current in the current kind.
EXPORT int kvlayCur(int* layer, int* group) { return b0SetCurrent(0, *layer, *group); }

// FILESEG: a segment from (0, 0, 0) to (1000, 500, 0) filed in the current cell.
EXPORT int kvfileSeg()
{
    double stream[7] = {};
    const int32_t header[2] = {5, 6};
    std::memcpy(&stream[0], header, 8);
    const double points[6] = {0, 0, 0, 1000, 500, 0};
    std::memcpy(&stream[1], points, sizeof points);
    int32_t figure = 0;
    return b0AddCurCellFigure(stream, 7, &figure);
}

// FILENAN: FILESEG's segment filed, then its start's y written as NaN past
// the check that refuses such values at filing, as a damaged drawing holds it.
EXPORT int kvfileNaN()
{
    double stream[7] = {};
    const int32_t header[2] = {5, 6};
    std::memcpy(&stream[0], header, 8);
    const double points[6] = {0, 0, 0, 1000, 500, 0};
    std::memcpy(&stream[1], points, sizeof points);
    int32_t figure = 0;
    if (const int32_t r = b0AddCurCellFigure(stream, 7, &figure); r != 0) return r;
    stream[2] = std::nan("");
    int32_t skip = 0, position = 0;
    a7GetSkipCheck(&skip);
    a7SetSkipCheck(1);
    const int32_t r = a7WriteFigure(&figure, stream, 7, &position);
    a7SetSkipCheck(skip);
    return r;
}

// COLSEG N: FILESEG's segment drawn in colour number N (a colour record by number before it).
EXPORT int kvcolSeg(int* number)
{
    double stream[10] = {};
    const int32_t colour[6] = {74, 2, 1, *number, 0, 0};
    std::memcpy(&stream[0], colour, sizeof colour);
    const int32_t header[2] = {5, 6};
    std::memcpy(&stream[3], header, 8);
    const double points[6] = {0, 0, 0, 1000, 500, 0};
    std::memcpy(&stream[4], points, sizeof points);
    int32_t figure = 0;
    return b0AddCurCellFigure(stream, 10, &figure);
}

// COLRECT N, X0, Y0, X1, Y1: the outline of the rectangle as four segments
// in colour number N (a colour record by number before them).
EXPORT int kvcolRect(int* number, int* x0, int* y0, int* x1, int* y1)
{
    double stream[3 + 4 * 7] = {};
    const int32_t colour[6] = {74, 2, 1, *number, 0, 0};
    std::memcpy(&stream[0], colour, sizeof colour);
    const double corner[4][2] = {
        {double(*x0), double(*y0)}, {double(*x1), double(*y0)}, {double(*x1), double(*y1)}, {double(*x0), double(*y1)}};
    for (int k = 0; k < 4; ++k) {
        double* s = stream + 3 + 7 * k;
        const int32_t header[2] = {5, 6};
        std::memcpy(&s[0], header, 8);
        const double points[6] = {corner[k][0], corner[k][1], 0, corner[(k + 1) % 4][0], corner[(k + 1) % 4][1], 0};
        std::memcpy(&s[1], points, sizeof points);
    }
    int32_t figure = 0;
    return b0AddCurCellFigure(stream, 3 + 4 * 7, &figure);
}

// COLGET N, R, G, B: entry N of the drawing's colour table NORIXCOL; its status.
EXPORT int kvcolGet(int* number, int* red, int* green, int* blue)
{
    int32_t rgb[3] = {-1, -1, -1};
    const int32_t r = bcGetPaletteColors("NORIXCOL", *number, 1, rgb);
    *red = rgb[0];
    *green = rgb[1];
    *blue = rgb[2];
    return r;
}

// LAYINFO layer, group, layers, groups, current layer, current group,
// figures: the model's counts and current numbers, and the figures filed in
// the cell of layer and group (numbers).
EXPORT int kvlayInfo(int* layer, int* group, int* layers, int* groups, int* curLayer, int* curGroup, int* figures)
{
    const LayerGroupBlock* b = b0KindBlock(3);
    *layers = b->layerCount;
    *groups = b->groupCount;
    *curLayer = b->curLayer;
    *curGroup = b->curGroup;
    *figures = 0;
    int32_t cell = 0;
    b0FindCell(3, b0GetLayerId(3, *layer), b0GetGroupId(3, *group), &cell);
    if (cell == 0) return 0;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        *figures += n;
    } while (cursor != 0 && n > 0);
    return 0;
}

// LAYDEL layer: the model layer of that number deleted with its cells.
EXPORT int kvlayDel(int* layer) { return b0dlsModel(b0GetLayerId(3, *layer)); }

// GRPDEL group: the model group of that number deleted with its cells.
EXPORT int kvgrpDel(int* group) { return b0dgkModel(b0GetGroupId(3, *group)); }

// CELLMOVE layer, group, layer, group (numbers): the first cell's contents
// moved into the second, which is made from the first when missing.
EXPORT int kvcellMove(int* fromLayer, int* fromGroup, int* toLayer, int* toGroup)
{
    const int32_t layer = b0GetLayerId(3, *toLayer), group = b0GetGroupId(3, *toGroup);
    int32_t source = 0, target = 0;
    b0FindCell(3, b0GetLayerId(3, *fromLayer), b0GetGroupId(3, *fromGroup), &source);
    if (source == 0) return 1;
    b0FindCell(3, layer, group, &target);
    if (target == 0) {
        if (const int32_t r = b0NewCellFromReg(3, layer, group, source, &target); r != 0) return r;
    }
    return b0plk0Move(source, target);
}

namespace {
int32_t gLastFigure = 0;
}  // namespace

// POLYPUT x1, y1, x2, y2, x3, y3, x4, y4: an open polyline through the four
// points (z 0) filed in the current cell; it becomes the last figure.
EXPORT int kvpolyPut(int* x1, int* y1, int* x2, int* y2, int* x3, int* y3, int* x4, int* y4)
{
    double stream[13] = {};
    const int32_t header[2] = {6, 12};
    std::memcpy(&stream[0], header, 8);
    const int* xy[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    for (int i = 0; i < 4; ++i) {
        stream[1 + 3 * i] = *xy[2 * i];
        stream[2 + 3 * i] = *xy[2 * i + 1];
    }
    return b0AddCurCellFigure(stream, 13, &gLastFigure);
}

// PARTS: the last figure split into its parts as one undo step "分割".
EXPORT int kvparts()
{
    int32_t r = undo_begin("分割");
    if (r != 0) return r;
    r = B0CUT1(&gLastFigure, 1);
    if (r != 0) {
        undo_abort();
        return r;
    }
    return undo_end("分割");
}

// PARTSN count: the records of the drawing's parts set (its classes and
// parts), -1 without one.
EXPORT int kvpartsN(int* count)
{
    *count = -1;
    int32_t set = 0;
    if (m_a5iqsi("部品ＤＢ            ", 20, &set) != 0 || set == 0) return 0;
    *count = 0;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sg(set, ids, 100, &n, &cursor);
        *count += n > 0 ? n : 0;
    } while (cursor != 0 && n > 0);
    return 0;
}

// NEAREST x, y, measure, kind, length: the nearest point of the last
// figure's curve to (x, y, 0), its measure and position kind, and the
// length along the curve up to it (whole model units).
EXPORT int kvnearest(int* x, int* y, int* measure, int* kind, int* length)
{
    static double stream[300000];
    int32_t n = 0, cursor = 0;
    int32_t r = a7ReadFigure(gLastFigure, stream, 300000, &n, &cursor);
    if (r != 0) return r;
    int32_t main = 0, lead = 0, curve = 0;
    a7LocateMainElements(stream, n, 0, &main, &lead, &curve);
    if (curve < 1) return 1;
    const double q[3] = {static_cast<double>(*x), static_cast<double>(*y), 0};
    int32_t element = 0, vertex = 0;
    double point[3] = {}, m = 0, l = 0;
    b0CurveNearestPoint(stream + curve - 1, q, &element, &vertex, point, &m, kind);
    r = b0gsll(stream + curve - 1, vertex - 1, point, &l);
    *measure = static_cast<int>(m + 0.5);
    *length = static_cast<int>(l + 0.5);
    return r;
}

// SEGS n: n segments filed in the current cell, the i-th from (0, 100 i, 0)
// to (1000, 100 i, 0).
EXPORT int kvsegs(int* n)
{
    for (int i = 0; i < *n; ++i) {
        double stream[7] = {};
        const int32_t header[2] = {5, 6};
        std::memcpy(&stream[0], header, 8);
        const double points[6] = {0, 100.0 * i, 0, 1000, 100.0 * i, 0};
        std::memcpy(&stream[1], points, sizeof points);
        int32_t figure = 0;
        if (const int32_t r = b0AddCurCellFigure(stream, 7, &figure); r != 0) return r;
    }
    return 0;
}

// WINSHOWN windows, full: the view windows open, and how many of them hold
// every figure of the current model cell in the cell's sub-index of their
// element index (a window that does not list the cell holds none); written
// to standard error as "WINSHOWN windows full" too, as a command after
// MESSAGE would no longer reach the view input loop's commands.
EXPORT int kvwinShown(int* windows, int* full)
{
    *windows = *full = 0;
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    int32_t list[10], count = 0, at = 0;
    do {
        awEnumWins13(list, 10, &count, &at);
        for (int32_t k = 0; k < count; ++k) {
            const int32_t w = list[k];
            ++*windows;
            int32_t entry[5] = {}, found = 0;
            if (cell != 0) aoIdxLookup(w, cell, entry, &found);
            if (found != 1 || entry[4] == 0) continue;
            bool all = true;
            int32_t ids[100], n = 0, cursor = 0;
            do {
                m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
                for (int32_t i = 0; i < n && all; ++i) {
                    int32_t figure[2] = {}, got = 0, c = 0;
                    m_a4sf(ids[i], 5, figure, 2, &got, &c);
                    int32_t held = 0;
                    if (got > 0) aoIsIdxEntry(entry[4], figure[0], &held);
                    all = held != 0;
                }
            } while (all && cursor != 0 && n > 0);
            if (all) ++*full;
        }
    } while (at != 0 && count > 0);
    std::fprintf(stderr, "WINSHOWN %d %d\n", *windows, *full);
    return 0;
}

// WINOPEN window, state: whether the screen toolkit's sub-window is open
// (its open state, 0 closed).
EXPORT int kvwinOpen(int* window, int* state)
{
    *state = 0;
    bxWindowOpenState(*window, state);
    return 0;
}

// UNDOBACK: the last undo step taken back.
EXPORT int kvundoBack() { return undo_back(1); }

// FIGCOUNT code, count: the figures of the current model cell whose first
// element has the code (3D or 2D form).
EXPORT int kvfigCount(int* code, int* count)
{
    *count = 0;
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    if (cell == 0) return 0;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            int32_t figure[2] = {}, got = 0, c = 0;
            m_a4sf(ids[i], 5, figure, 2, &got, &c);
            if (got == 0) continue;
            double stream[512];
            int32_t length = 0, at = 0;
            if (a7ReadFigure(figure[0], stream, 512, &length, &at) != 0) continue;
            const int32_t first = a7FirstElement(stream, length);
            if (first == *code || first == *code + 10000) ++*count;
        }
    } while (cursor != 0 && n > 0);
    return 0;
}

// FIGTEXT code, text, found: found 1 when a figure of the current model
// cell whose first element has the code (3D or 2D form) holds the text's
// bytes in its stream, else 0.
EXPORT int kvfigText(int* code, const char* text, int* found)
{
    *found = 0;
    const std::string wanted(text, static_cast<size_t>(std::max(trimmed(text), 0)));
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    if (cell == 0 || wanted.empty()) return 0;
    std::vector<double> stream(8192);
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            int32_t figure[2] = {}, got = 0, c = 0;
            m_a4sf(ids[i], 5, figure, 2, &got, &c);
            if (got == 0) continue;
            int32_t length = 0, at = 0;
            if (a7ReadFigure(figure[0], stream.data(), int32_t(stream.size()), &length, &at) != 0) continue;
            const int32_t first = a7FirstElement(stream.data(), length);
            if (first != *code && first != *code + 10000) continue;
            const std::string bytes(reinterpret_cast<const char*>(stream.data()),
                                    static_cast<size_t>(std::clamp(length, 0, int32_t(stream.size()))) * 8);
            if (bytes.find(wanted) != std::string::npos) *found = 1;
        }
    } while (cursor != 0 && n > 0);
    return 0;
}

namespace {

// The newest object of the current model cell, 0 none.
int32_t newestObject()
{
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    if (cell == 0) return 0;
    int32_t ids[1] = {}, n = 0, cursor = 0;
    m_a4sbh(cell, 4, ids, 1, 1, &n, &cursor);
    return n >= 1 ? ids[0] : 0;
}

}  // namespace

// FIGATTRPUT name, type, value: the user item of that name (registered when
// new) takes the value as the first of its values on the attribute record
// of the newest object of the current model cell: for type 1 the text read
// as an integer, else the text. 0; 1 no object, 2 the item cannot be had, 3
// no attribute record, 4 the value not written.
EXPORT int kvfigAttrPut(const char* name, int* type, const char* value)
{
    const int32_t object = newestObject();
    if (object == 0) return 1;
    int32_t id = 0;
    if (artpvl(name, trimmed(name), *type, &id) != 0 || id == 0) return 2;
    id = std::abs(id);
    int32_t record = 0;
    if (arGetOrMakeAttrRecord(object, &record) != 0 || record == 0) return 3;
    const int32_t n = trimmed(value);
    if (*type == 1) {
        const int32_t number = std::atoi(std::string(value, static_cast<size_t>(n)).c_str());
        return arpvlp(record, 1, id, 1, &number, 4) == 0 ? 0 : 4;
    }
    return arpvlp(record, 1, id, 1, value, n) == 0 ? 0 : 4;
}

// FIGATTRGET name, id, type, length, value: the id and type of the item of
// that name, the byte length of its first value on the attribute record of
// the newest object of the current model cell and the value (type 1) or
// the sum of its bytes (other types); all 0 for an unknown item, length and
// value 0 without a value.
EXPORT int kvfigAttrGet(const char* name, int* id, int* type, int* length, int* value)
{
    *id = *type = *length = *value = 0;
    if (arFindItemByName(name, trimmed(name), id, type) != 0 || *id == 0) return 0;
    const int32_t object = newestObject();
    const int32_t record = object != 0 ? arAttrRecordOf(object) : 0;
    int32_t position = 0, bytes = 0;
    if (record == 0 || arFindValue(record, *id, 1, &position, &bytes) != 0 || position == 0) return 0;
    std::vector<int32_t> words(static_cast<size_t>((bytes + 3) / 4 + 1), 0);
    int32_t got = 0;
    if (bytes > 0) m_a4gdn(record, position, (bytes + 3) / 4, words.data(), &got);
    *length = bytes;
    if (*type == 1) {
        *value = words[0];
        return 0;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(words.data());
    for (int32_t i = 0; i < bytes; ++i) *value += b[i];
    return 0;
}

// ITEMDLG structure, number, length, type: the item dialog at (500, 200),
// in its sub-item mode for structure 1 (number the text size in and out):
// the name's length it gave (0 cancelled) and its type.
EXPORT int kvitemDialog(int* structure, int* number, int* length, int* type)
{
    char name[260] = {};
    int32_t window = 0, event = 0;
    *length = *type = 0;
    AR3SEL(*structure, 500, 200, name, 255, length, type, number, &window, &event);
    return 0;
}

// SUBEDIT name, status: the sub-item panel edits the first value of the
// structure item of that name on the newest object of the current model
// cell until the user ends it; status its result.
EXPORT int kvsubEdit(const char* name, int* status)
{
    int32_t id = 0, type = 0;
    *status = -1;
    if (arFindItemByName(name, trimmed(name), &id, &type) != 0 || id == 0) return 0;
    const int32_t object = newestObject();
    const int32_t record = object != 0 ? arAttrRecordOf(object) : 0;
    int32_t window = 0, event = 0, keys[4] = {};
    double point[3] = {};
    *status = arSubEdit(&window, &event, point, keys, 4, id, 1, record);
    return 0;
}

// FIGATTRFILE name, type, path: the item of that name (registered when
// new) takes the bytes of the file as the first of its values on the
// attribute record of the newest object of the current model cell. 0; 1
// no object, 2 the item cannot be had, 3 no attribute record, 4 the value
// not written, 5 the file cannot be read.
EXPORT int kvfigAttrFile(const char* name, int* type, const char* path)
{
    const int32_t object = newestObject();
    if (object == 0) return 1;
    int32_t id = 0;
    if (artpvl(name, trimmed(name), *type, &id) != 0 || id == 0) return 2;
    id = std::abs(id);
    int32_t record = 0;
    if (arGetOrMakeAttrRecord(object, &record) != 0 || record == 0) return 3;
    std::FILE* f = std::fopen(std::string(path, static_cast<size_t>(trimmed(path))).c_str(), "rb");
    if (!f) return 5;
    std::vector<char> bytes;
    char chunk[4096];
    for (size_t n = 0; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return arpvlp(record, 1, id, 1, bytes.data(), static_cast<int32_t>(bytes.size())) == 0 ? 0 : 4;
}

// ATTRTEXT name, status: the text editor on the first value of the item of
// that name on the newest object of the current model cell, as the
// attribute command opens it; status its result.
EXPORT int kvattrText(const char* name, int* status)
{
    int32_t id = 0, type = 0;
    *status = -1;
    if (arFindItemByName(name, trimmed(name), &id, &type) != 0 || id == 0) return 0;
    const int32_t object = newestObject();
    const int32_t record = object != 0 ? arAttrRecordOf(object) : 0;
    int32_t window = 0, event = 0, keys[4] = {}, count = 0;
    double point[3] = {};
    *status = ARMTXT(&window, &event, point, keys, 4, &count, id, 1, &record, 1);
    return 0;
}

// ATTRNUM name, type, status, window: the number editor on the first
// value of the item of that name (registered with the type when new) on
// the newest object of the current model cell, as the attribute command
// opens it; status its result, window the event window it left.
EXPORT int kvattrNumber(const char* name, int* type, int* status, int* window)
{
    int32_t id = 0;
    *status = -2;
    *window = 0;
    const int32_t object = newestObject();
    int32_t record = 0;
    if (object == 0 || artpvl(name, trimmed(name), *type, &id) != 0 || id == 0) return 0;
    id = std::abs(id);
    if (arGetOrMakeAttrRecord(object, &record) != 0 || record == 0) return 0;
    int32_t position = 0, bytes = 0;
    const int32_t occurrence = arFindValue(record, id, 1, &position, &bytes) == 0 && position != 0 ? 1 : 0;
    int32_t event = 0, keys[10] = {}, count = 0;
    double point[3] = {};
    *status = arEditNumber(window, &event, point, keys, 10, &count, id, occurrence, &record, 1);
    return 0;
}

// ATTRDATE name, type, status, window: the date editor on the newest
// object's entry of the item (made with the type when missing).
EXPORT int kvattrDate(const char* name, int* type, int* status, int* window)
{
    int32_t id = 0;
    *status = -2;
    *window = 0;
    const int32_t object = newestObject();
    int32_t record = 0;
    if (object == 0 || artpvl(name, trimmed(name), *type, &id) != 0 || id == 0) return 0;
    id = std::abs(id);
    if (arGetOrMakeAttrRecord(object, &record) != 0 || record == 0) return 0;
    int32_t position = 0, bytes = 0;
    const int32_t occurrence = arFindValue(record, id, 1, &position, &bytes) == 0 && position != 0 ? 1 : 0;
    int32_t event = 0, keys[10] = {}, count = 0;
    double point[3] = {};
    *status = ARMDATE(window, &event, point, keys, 10, &count, id, occurrence, &record, 1);
    return 0;
}

// CLIPDIB width, height: a packed 24-bit bitmap of that size on the
// clipboard, its pixels striped by column (width 0: a text instead, so the
// clipboard holds no bitmap); status 0 put, 1 not.
EXPORT int kvclipDib(int* width, int* height, int* status)
{
    *status = 1;
    if (*width <= 0 || *height <= 0) {
        *status = ajwClipboardPut(1, "text", 5);
        return 0;
    }
    if (*width > 1024 || *height > 1024) return 0;
    const int32_t row = (*width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> dib(static_cast<size_t>(40 + row * *height), 0);
    const int32_t header[10] = {40, *width, *height, 1 | (24 << 16), 0, row * *height, 0, 0, 0, 0};
    std::memcpy(dib.data(), header, sizeof header);
    for (int32_t y = 0; y < *height; ++y)
        for (int32_t x = 0; x < *width; ++x) {
            uint8_t* px = dib.data() + 40 + y * row + 3 * x;
            px[x % 3] = 0xFF;  // blue, green, red columns
        }
    *status = ajwClipboardPut(8, dib.data(), static_cast<int32_t>(dib.size()));
    return 0;
}

// ATTRBMP name, type, status, window: the picture editor on the first value
// of the item of that name and type (made when missing) on the newest
// object of the current model cell; status its result, window the event
// window it left.
EXPORT int kvattrPicture(const char* name, int* type, int* status, int* window)
{
    int32_t id = 0;
    *status = -2;
    *window = 0;
    const int32_t object = newestObject();
    int32_t record = 0;
    if (object == 0 || artpvl(name, trimmed(name), *type, &id) != 0 || id == 0) return 0;
    id = std::abs(id);
    if (arGetOrMakeAttrRecord(object, &record) != 0 || record == 0) return 0;
    int32_t position = 0, bytes = 0;
    const int32_t occurrence = arFindValue(record, id, 1, &position, &bytes) == 0 && position != 0 ? 1 : 0;
    int32_t event = 0, keys[10] = {}, count = 0;
    double point[3] = {};
    *status = ARMBMP(window, &event, point, keys, 10, &count, id, occurrence, &record, 1);
    return 0;
}

// ATTRWORD name, k, value: the k-th 32-bit word (from 1) of the first value
// of the item of that name on the newest object of the current model cell;
// 0 past its end or without one.
EXPORT int kvattrWord(const char* name, int* k, int* value)
{
    *value = 0;
    int32_t id = 0, type = 0;
    if (*k < 1 || arFindItemByName(name, trimmed(name), &id, &type) != 0 || id == 0) return 0;
    const int32_t object = newestObject();
    const int32_t record = object != 0 ? arAttrRecordOf(object) : 0;
    int32_t position = 0, bytes = 0;
    if (record == 0 || arFindValue(record, id, 1, &position, &bytes) != 0 || position == 0) return 0;
    if (*k > (bytes + 3) / 4) return 0;
    int32_t got = 0;
    m_a4gdn(record, position + *k - 1, 1, value, &got);
    return 0;
}

// SOUNDPLAYS count: the plays of the sound editors so far.
EXPORT int kvsoundPlays(int* count)
{
    *count = arSoundPlayCount();
    return 0;
}

// MEMOLINKS count: the objects of every model cell that carry a memo
// attached to them (relation 8).
EXPORT int kvmemoLinks(int* count)
{
    *count = 0;
    for (int32_t l = 1; const int32_t layer = b0GetLayerId(3, l); ++l) {
        for (int32_t g = 1; const int32_t group = b0GetGroupId(3, g); ++g) {
            int32_t cell = 0;
            b0FindCell(3, layer, group, &cell);
            if (cell == 0) continue;
            int32_t ids[100], n = 0, cursor = 0;
            do {
                m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
                for (int32_t i = 0; i < n && i < 100; ++i) {
                    int32_t child = 0;
                    b4FirstRelated(ids[i], 8, &child);
                    if (child > 0) ++*count;
                }
            } while (cursor != 0 && n > 0);
        }
    }
    return 0;
}

// MEMOBOXES count: the display boxes of the memos attached to the objects
// of every model cell (the items their memo figures list).
EXPORT int kvmemoBoxes(int* count)
{
    *count = 0;
    for (int32_t l = 1; const int32_t layer = b0GetLayerId(3, l); ++l) {
        for (int32_t g = 1; const int32_t group = b0GetGroupId(3, g); ++g) {
            int32_t cell = 0;
            b0FindCell(3, layer, group, &cell);
            if (cell == 0) continue;
            int32_t ids[100], n = 0, cursor = 0;
            do {
                m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
                for (int32_t i = 0; i < n && i < 100; ++i) {
                    int32_t memo = 0, figure = 0, items[100] = {}, k = 0;
                    b4FirstRelated(ids[i], 8, &memo);
                    if (memo > 0) b4FirstRelated(memo, 5, &figure);
                    if (figure > 0 && artgls(figure, items, 100, &k) == 0) *count += k;
                }
            } while (cursor != 0 && n > 0);
        }
    }
    return 0;
}

// MEMOANCHOR d: how many coordinates the anchor of the first memo attached
// to an object of a model cell has (3 or 2; 0 when there is none).
EXPORT int kvmemoAnchor(int* d)
{
    *d = 0;
    for (int32_t l = 1; const int32_t layer = b0GetLayerId(3, l); ++l) {
        for (int32_t g = 1; const int32_t group = b0GetGroupId(3, g); ++g) {
            int32_t cell = 0;
            b0FindCell(3, layer, group, &cell);
            if (cell == 0) continue;
            int32_t ids[100], n = 0, cursor = 0;
            m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
            for (int32_t i = 0; i < n && i < 100; ++i) {
                int32_t memo = 0, figure = 0;
                b4FirstRelated(ids[i], 8, &memo);
                if (memo > 0) b4FirstRelated(memo, 5, &figure);
                if (figure <= 0) continue;
                std::vector<double> s(10000);
                int32_t words = 0, at = 0, mode = 0;
                a7GetNoAttrText(&mode);
                a7SetNoAttrText(1);
                const int32_t st = a7ReadFigure(figure, s.data(), 10000, &words, &at);
                a7SetNoAttrText(mode);
                if (st != 0 || words < 2) continue;
                int32_t head[2];
                std::memcpy(head, &s[0], sizeof head);
                // A memo group opens with its anchor point element.
                if (head[0] % 10000 == 49) std::memcpy(head, &s[1], sizeof head);
                *d = head[0] % 10000 == 2 ? head[1] : 0;
                return 0;
            }
        }
    }
    return 0;
}

// ITEMDEF name, type, id: the user item of that name and type, registered
// when new (no value put anywhere); id 0 when it cannot be.
EXPORT int kvitemDef(const char* name, int* type, int* id)
{
    *id = 0;
    if (artpvl(name, trimmed(name), *type, id) != 0) *id = 0;
    *id = std::abs(*id);
    return 0;
}

// FREEWIN number: the sub-window number the next popup takes.
EXPORT int kvfreeWindow(int* number)
{
    *number = bxFreeWindowNumber();
    return 0;
}

// SETCHOOSE chosen: the chooser of the attribute records of the newest
// object of the current model cell; chosen 1 when it gave the object's
// attribute record with the event consumed, 0 when it ended without one,
// -1 on a failure.
EXPORT int kvsetChoose(int* chosen)
{
    const int32_t object = newestObject();
    int32_t window = 0, event = 0, record = 0;
    *chosen = -1;
    if (object == 0 || arSetChoose(&window, &event, object, &record) != 0) return 0;
    *chosen = record != 0 && record == arAttrRecordOf(object) && event == kEvNone ? 1 : 0;
    return 0;
}

// ITEMLIST picked: the item list (sub-window 10) at work until a right
// press or its close box: a press on 新規 or below the last name defines an
// item through the item dialog, a press on a name picks it; picked the
// item picked last (0 none).
EXPORT int kvitemList(int* picked)
{
    *picked = 0;
    if (arItemListFill() != 0) return 0;
    for (;;) {
        int32_t window = 0, event = 0, item = 0;
        double point[3] = {};
        if (aqPoint(&window, &event, point) != 0 || event == 999 || event == kEvRightDown) break;
        if (event == kEvNone || event == kEvMouseMove) continue;
        if (window == 10 && event == kEvClose) break;
        AR2PNT(window, event, &item);
        if (item != 0) *picked = item;
    }
    arItemListClose();
    return 0;
}

// KINDNOW kind: the kind of drawing current (1 sheet, 2 drawing, 3 model).
EXPORT int kvkindNow(int* kind)
{
    *kind = b0CurKind();
    return 0;
}

// FIGCOUNTIN kind, layer, group, code, count: the figures of the cell of
// the named layer and group of a kind (1 sheet, 3 model) whose first
// element has the code (3D or 2D form); count -1 when there is no cell.
EXPORT int kvfigCountIn(int* kind, const char* layerName, const char* groupName, int* code, int* count)
{
    *count = -1;
    int32_t layer = 0, group = 0, cell = 0;
    b0FindLayerByName(*kind, layerName, trimmed(layerName), &layer);
    if (*kind == 3) b0ModelGroupByName(groupName, trimmed(groupName), &group);
    else b0ggni(*kind, groupName, trimmed(groupName), &group);
    if (layer == 0 || group == 0) return 0;
    b0FindCell(*kind, layer, group, &cell);
    if (cell == 0) return 0;
    *count = 0;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            int32_t figure[2] = {}, got = 0, c = 0;
            m_a4sf(ids[i], 5, figure, 2, &got, &c);
            if (got == 0) continue;
            std::vector<double> stream(65536);
            int32_t length = 0, at = 0;
            if (a7ReadFigure(figure[0], stream.data(), 65536, &length, &at) != 0) continue;
            const int32_t first = a7FirstElement(stream.data(), length);
            if (first == *code || first == *code + 10000) ++*count;
        }
    } while (cursor != 0 && n > 0);
    return 0;
}

// LAYFIGS name, count: the figures filed on the named model layer, in all
// its cells; count -1 and 1 when the layer is not there.
EXPORT int kvlayFigs(const char* name, int* count)
{
    *count = 0;
    int32_t layer = 0;
    b0FindLayerByName(3, name, trimmed(name), &layer);
    if (layer == 0) {
        *count = -1;
        return 1;
    }
    for (int32_t g = 1; const int32_t group = b0GetGroupId(3, g); ++g) {
        int32_t cell = 0;
        b0FindCell(3, layer, group, &cell);
        if (cell == 0) continue;
        int32_t ids[100], n = 0, cursor = 0;
        do {
            m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
            for (int32_t i = 0; i < n && i < 100; ++i)
                if (m_a4sf1(ids[i], 5) > 0) ++*count;
        } while (cursor != 0 && n > 0);
    }
    return 0;
}

// SOLIDS code, count, kilo: the figures of every model cell whose first
// element has the code (3D or 2D form), and their volumes summed in
// 1000 mm3 (rounded).
EXPORT int kvsolids(int* code, int* count, int* kilo)
{
    *count = 0;
    *kilo = 0;
    double total = 0;
    std::vector<double> stream(400000);
    for (int32_t l = 1; const int32_t layer = b0GetLayerId(3, l); ++l) {
        for (int32_t g = 1; const int32_t group = b0GetGroupId(3, g); ++g) {
            int32_t cell = 0;
            b0FindCell(3, layer, group, &cell);
            if (cell == 0) continue;
            int32_t ids[100], n = 0, cursor = 0;
            do {
                m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
                for (int32_t i = 0; i < n && i < 100; ++i) {
                    const int32_t figure = m_a4sf1(ids[i], 5);
                    if (figure <= 0) continue;
                    int32_t length = 0, at = 0;
                    if (a7ReadFigure(figure, stream.data(), int32_t(stream.size()), &length, &at) != 0) continue;
                    const int32_t first = a7FirstElement(stream.data(), length);
                    if (first != *code && first != *code + 10000) continue;
                    ++*count;
                    double volume = 0, centroid[3] = {};
                    if (a8clvoVolume(stream.data(), length, &volume, centroid) == 0) total += volume;
                }
            } while (cursor != 0 && n > 0);
        }
    }
    *kilo = static_cast<int>(std::lround(total / 1000.0));
    return 0;
}

// ATTRSHOW name, shown: a boxed text that shows the newest object's first
// entry of the item as an attribute text does (its item pair names the
// object's attribute record), on an element of its own linked to the object
// by the figure link check (relations 37 and 36); filed in no cell, so the
// newest object stays the newest. shown 1 made, 0 not.
EXPORT int kvattrShow(const char* name, int* shown)
{
    *shown = 0;
    int32_t id = 0, type = 0;
    const int32_t object = newestObject();
    const int32_t record = object != 0 ? arAttrRecordOf(object) : 0;
    if (record == 0 || arFindItemByName(name, trimmed(name), &id, &type) != 0 || id == 0) return 0;
    const auto word = [](int32_t low, int32_t high) {
        double w = 0;
        std::memcpy(&w, &low, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
        return w;
    };
    const auto floatBits = [](float f) {
        int32_t v = 0;
        std::memcpy(&v, &f, 4);
        return v;
    };
    // ( 44 ( 46 text attributes ) frame box-size head pair ): the text
    // attributes' font GOTH, height 2.5; the head's -1 marks an attribute text.
    std::vector<double> s;
    s.push_back(0);
    s.push_back(word(46, 5));
    s.push_back(word(0, floatBits(2.5f)));
    s.push_back(word(floatBits(2.5f), floatBits(0.5f)));
    s.push_back(word(floatBits(0), floatBits(0)));
    s.push_back(word(0, 4));
    char font[8] = {'G', 'O', 'T', 'H'};
    double f = 0;
    std::memcpy(&f, font, 8);
    s.push_back(f);
    for (const double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 10.0, 2.5}) s.push_back(v);
    s.push_back(word(0, -1));
    s.push_back(word(record, id));
    s[0] = word(44, int32_t(s.size()) - 1);
    int32_t figure = 0, position = 0, text = 0;
    if (a7WriteFigure(&figure, s.data(), int32_t(s.size()), &position) != 0 || figure <= 0) return 0;
    if (m_a4ck(&text) != 0 || text <= 0) return 0;
    m_a4l(text, 5, figure, 0);
    *shown = b0lkzx(0, text, figure) == 0 ? 1 : 0;
    return 0;
}

// LAYHOLDS name, text, found: found 1 when an element filed on the named
// model layer has an attribute record whose words hold the text's bytes.
EXPORT int kvlayHolds(const char* name, const char* text, int* found)
{
    *found = 0;
    const std::string wanted(text, static_cast<size_t>(std::max(trimmed(text), 0)));
    int32_t layer = 0;
    b0FindLayerByName(3, name, trimmed(name), &layer);
    if (layer == 0 || wanted.empty()) return 0;
    for (int32_t g = 1; const int32_t group = b0GetGroupId(3, g); ++g) {
        int32_t cell = 0;
        b0FindCell(3, layer, group, &cell);
        if (cell == 0) continue;
        int32_t ids[100], n = 0, cursor = 0;
        do {
            m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
            for (int32_t i = 0; i < n && i < 100; ++i) {
                const int32_t record = arAttrRecordOf(ids[i]);
                const int32_t size = record > 0 ? m_a4gdsz(record) : 0;
                if (size <= 0) continue;
                std::vector<int32_t> words(static_cast<size_t>(size));
                int32_t got = 0;
                m_a4gdn(record, 1, size, words.data(), &got);
                const std::string bytes(reinterpret_cast<const char*>(words.data()),
                                        static_cast<size_t>(std::clamp(got, 0, size)) * 4);
                if (bytes.find(wanted) != std::string::npos) *found = 1;
            }
        } while (cursor != 0 && n > 0);
    }
    return 0;
}

// ATTRUSED name, users: the figures found as showing the item of the
// attribute records of the current model cell's elements (b0FindAttrUsers),
// summed; -1 when a search fails, which the attribute command counts as
// shown.
EXPORT int kvattrUsed(const char* name, int* users)
{
    *users = 0;
    int32_t id = 0, type = 0;
    if (arFindItemByName(name, trimmed(name), &id, &type) != 0 || id == 0) return 0;
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    if (cell == 0) return 0;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n && i < 100; ++i) {
            const int32_t record = arAttrRecordOf(ids[i]);
            if (record <= 0) continue;
            int32_t list[100], count = 0, at = 0;
            do {
                if (b0FindAttrUsers(record, id, 0, list, 100, &count, &at) != 0) {
                    *users = -1;
                    return 0;
                }
                *users += count;
            } while (at != 0);
        }
    } while (cursor != 0 && n > 0);
    return 0;
}

// UNDOCAP text, same: 1 when the current undo step's caption is the text.
EXPORT int kvundoCap(const char* text, int* same)
{
    char caption[128] = {};
    const int32_t n = undo_step_caption(caption, 128);
    const int32_t length = trimmed(text);
    *same = n == length && std::memcmp(caption, text, static_cast<size_t>(n)) == 0 ? 1 : 0;
    return 0;
}

// HILITE code, count: the figures of the current model cell whose first
// element has the code are highlighted in every view window; count of them.
EXPORT int kvhilite(int* code, int* count)
{
    *count = 0;
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    if (cell == 0) return 0;
    int32_t ids[100], n = 0, cursor = 0, figures[100];
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        int32_t k = 0;
        for (int32_t i = 0; i < n; ++i) {
            int32_t figure[2] = {}, got = 0, c = 0;
            m_a4sf(ids[i], 5, figure, 2, &got, &c);
            if (got == 0) continue;
            double stream[512];
            int32_t length = 0, at = 0;
            if (a7ReadFigure(figure[0], stream, 512, &length, &at) != 0) continue;
            const int32_t first = a7FirstElement(stream, length);
            if (first == *code || first == *code + 10000) figures[k++] = figure[0];
        }
        if (k > 0) aohlsd(figures, k);
        *count += k;
    } while (cursor != 0 && n > 0);
    return 0;
}

// HLCOUNT count: the pairs of the every-window highlight list.
EXPORT int kvhlCount(int* count)
{
    int32_t words[256], n = 0;
    *count = 0;
    if (aoHighlightList(0, words, 256, &n) != 0) return 1;
    *count = n / 2;
    return 0;
}

// SHEETNEW name, paper, orientation, scale, top, left, bottom, right: a
// sheet made by the sheet kernel, with no drawing frame.
EXPORT int kvsheetNew(const char* name, int* paper, int* orientation, int* scale, int* top, int* left, int* bottom,
                      int* right)
{
    const int32_t params[7] = {*scale, *paper, *orientation, *top, *left, *bottom, *right};
    int32_t sheet = 0;
    return cwCreateSheet(name, trimmed(name), params, 7, &sheet, 0);
}

// VIEWPUT sheet, function, x1, y1, x2, y2: a view of the function placed
// on the named sheet at the rectangle (sheet coordinates).
EXPORT int kvviewPut(const char* name, int* function, int* x1, int* y1, int* x2, int* y2)
{
    int32_t sheet = 0;
    if (cwgSheetNametoKer(name, trimmed(name), &sheet) != 0 || sheet == 0) return 1;
    const double rect[4] = {double(*x1), double(*y1), double(*x2), double(*y2)};
    int32_t view = 0;
    return cwPlaceViewFunc(sheet, *function, rect, &view);
}

// SHEETOPEN sheet, window, shown: the named sheet's window opened with its
// views; its number and how many of the sheet's views a synonym window of
// it shows.
EXPORT int kvsheetOpen(const char* name, int* window, int* shown)
{
    *window = *shown = 0;
    int32_t sheet = 0;
    if (cwgSheetNametoKer(name, trimmed(name), &sheet) != 0 || sheet == 0) return 1;
    const int32_t r = awOpenSheetViewWin(sheet, window);
    int32_t views[100], n = 0, cursor = 0;
    cwSheetViews(sheet, views, 100, &n, &cursor);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t w = awFindWinByTag(views[i]);
        if (w != 0 && awGetParentWin(w) == *window) ++*shown;
    }
    return r;
}

// SHEETINFO sheet, sheets, views, boxes, words: the number of sheets, of
// the named sheet's views and of the first view's boxes (automatic ones as
// kind 2 counted as -1 each), and the sheet's seven parameter words as one
// number each (scale, paper, orientation, margins).
EXPORT int kvsheetInfo(const char* name, int* sheets, int* views, int* boxes, int* scale, int* paper, int* orientation,
                       int* top, int* left, int* bottom, int* right)
{
    *sheets = b0KindBlock(1)->groupCount;
    *views = *boxes = 0;
    int32_t sheet = 0;
    if (cwgSheetNametoKer(name, trimmed(name), &sheet) != 0 || sheet == 0) return 1;
    int32_t list[100], n = 0, cursor = 0;
    cwSheetViews(sheet, list, 100, &n, &cursor);
    *views = n;
    if (n > 0) {
        int32_t read[7 * 50], count = 0;
        cwgboxRead(1, list[0], read, 50, &count);
        for (int32_t i = 0; i < count; ++i) *boxes += read[7 * i] == 2 ? -1 : 1;
    }
    int32_t p[7] = {};
    const int32_t r = cwReadSheetView(sheet, p);
    int* out[7] = {scale, paper, orientation, top, left, bottom, right};
    for (int i = 0; i < 7; ++i) *out[i] = p[i];
    return r;
}

// VIEWRECT sheet, n, x1, y1, x2, y2: the range rectangle of the named
// sheet's n-th view (sheet coordinates, rounded); 1 without one.
EXPORT int kvviewRect(const char* name, int* n, int* x1, int* y1, int* x2, int* y2)
{
    *x1 = *y1 = *x2 = *y2 = 0;
    int32_t sheet = 0;
    if (cwgSheetNametoKer(name, trimmed(name), &sheet) != 0 || sheet == 0) return 1;
    int32_t list[100], count = 0, cursor = 0;
    cwSheetViews(sheet, list, 100, &count, &cursor);
    if (*n < 1 || *n > count) return 1;
    ViewRect r{};
    if (cwViewRangeRect(list[*n - 1], &r) != 0) return 1;
    *x1 = static_cast<int>(std::lround(r.x1));
    *y1 = static_cast<int>(std::lround(r.y1));
    *x2 = static_cast<int>(std::lround(r.x2));
    *y2 = static_cast<int>(std::lround(r.y2));
    return 0;
}

// SHEETPIX window, x, y, px, py: the pixel of window's drawing area that
// shows the point (x, y) of the current coordinate system.
EXPORT int kvsheetPix(int* window, int* x, int* y, int* px, int* py)
{
    const double model[3] = {double(*x), double(*y), 0};
    double view[3] = {};
    int32_t cs = 0;
    a7GetWorkFrame(&cs);
    int32_t target = 0, attributes = 0;
    a7GetReadFrame(&target, &attributes);
    if (target != 0) cs = target;
    if (awModelToView(cs, model, 1, *window, view) != 0) return 1;
    int32_t pixel[2] = {};
    awViewToPixels(*window, view, 1, pixel);
    *px = pixel[0];
    *py = pixel[1];
    return 0;
}

// LVTABLE name, item, table: a list table of that name with the
// column of the item of that name (its width the heading's) and the count
// column, searching the item, filed in the drawing's directory; table its
// id, 0 when the item is unknown or the table cannot be written.
EXPORT int kvlistTable(const char* name, const char* item, int* table)
{
    *table = 0;
    int32_t id = 0, type = 0;
    if (arFindItemByName(item, trimmed(item), &id, &type) != 0 || id == 0) return 0;
    const std::string heading(item, static_cast<size_t>(trimmed(item)));
    const std::string count = "個数";
    const std::string headings = heading + count;
    const int32_t items[2] = {id, -1}, lengths[2] = {int32_t(heading.size()), int32_t(count.size())};
    const int32_t widths[2] = {lengths[0], lengths[1]}, decimals[2] = {0, 0}, search[1] = {0};
    const std::string title(name, static_cast<size_t>(trimmed(name)));
    int32_t made = 0, dir = 0;
    if (arListTableWrite(&made, title.c_str(), 2, items, 320, 352, 2, 5, lengths, headings.data(), widths, decimals,
                         search, 1, 0, 0) != 0)
        return 0;
    if (arListTableDir(1, &dir) == 0) arListTableDirAdd(dir, made);
    *table = made;
    return 0;
}

// LVLINK name: the newest object of the current model cell holds, under the
// item of that name (an integer item, registered when new), the keys of the
// cell's other objects, one value each.
EXPORT int kvlistLink(const char* name)
{
    int32_t layer = 0, group = 0, cell = 0;
    b0GetCurLayerId(3, &layer);
    b0GetCurGroupId(3, &group);
    b0FindCell(3, layer, group, &cell);
    const int32_t hub = newestObject();
    int32_t id = 0, record = 0;
    if (cell == 0 || hub == 0 || artpvl(name, trimmed(name), 1, &id) != 0 || id == 0) return 1;
    id = std::abs(id);
    if (arGetOrMakeAttrRecord(hub, &record) != 0 || record == 0) return 1;
    int32_t ids[100], n = 0, cursor = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        for (int32_t i = 0; i < n; ++i)
            if (ids[i] != hub) arpvlp(record, 1, id, 0, &ids[i], 4);
    } while (cursor != 0 && n > 0);
    return 0;
}

// LVTABLE2 name, first, second, table: as LVTABLE with the columns of the
// two items of those names before the count column, searching the first.
EXPORT int kvlistTable2(const char* name, const char* first, const char* second, int* table)
{
    *table = 0;
    int32_t a = 0, b = 0, type = 0;
    if (arFindItemByName(first, trimmed(first), &a, &type) != 0 || a == 0) return 0;
    if (arFindItemByName(second, trimmed(second), &b, &type) != 0 || b == 0) return 0;
    const std::string h1(first, static_cast<size_t>(trimmed(first))), h2(second, static_cast<size_t>(trimmed(second)));
    const std::string count = "個数", headings = h1 + h2 + count;
    const int32_t items[3] = {a, b, -1};
    const int32_t lengths[3] = {int32_t(h1.size()), int32_t(h2.size()), int32_t(count.size())};
    const int32_t decimals[3] = {0, 0, 0}, search[1] = {0};
    const std::string title(name, static_cast<size_t>(trimmed(name)));
    int32_t made = 0, dir = 0;
    if (arListTableWrite(&made, title.c_str(), 3, items, 320, 352, 3, 5, lengths, headings.data(), lengths, decimals,
                         search, 1, 0, 0) != 0)
        return 0;
    if (arListTableDir(1, &dir) == 0) arListTableDirAdd(dir, made);
    *table = made;
    return 0;
}
