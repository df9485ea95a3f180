// The MLINE, LEADER and MESH converters.
#include "dxf/multilines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converters.h"
#include "db/stream.h"
#include "db/transform.h"
#include "dxf/tables.h"
#include "hlwa6/matrix.h"
#include "hlwa6/transform.h"

namespace {

using namespace kv::dxf::convert;
using kv::db::EC;
using kv::db::makeHeader;

// Header codes of the record bdiMESH writes: the first covers the whole record, the second the
// coordinate block inside it.
constexpr int32_t kPolyfaceByVertices = 213;
constexpr int32_t kVertexList = 214;

// A count of outside data: below 0 or beyond what the file could hold is
// refused.
bool readCount(const char* value, int32_t room, int32_t* count)
{
    // Text without digits reads as 0 and is accepted as a count of zero. The range is tested on
    // the long, before narrowing, and *count keeps its old value on refusal, so callers can start
    // it at -1 or 0 and rely on that.
    const long n = std::strtol(value, nullptr, 10);
    if (n < 0 || n > room) return false;
    *count = static_cast<int32_t>(n);
    return true;
}

// One vertex with its parameter lists. In a list q, q[0] is the distance from position along miter
// to the element's own line. q[1] and later are distances from there along direction, where
// drawing starts, stops, starts again and so on.
struct MlineVertex {
    double position[3] = {}, direction[3] = {}, miter[3] = {};
    std::vector<std::vector<double>> params;  // per line element
};

// The runs of one line element, appended to out as polylines.
class Runs {
public:
    // Keeps a reference to out, so the vector has to outlive this object. The caller adds points,
    // closes at each gap and calls finish once at the end; without that the last run is never
    // written.
    Runs(std::vector<double>& out) : out_(out) {}
    void add(const double* p) { points_.insert(points_.end(), p, p + 3); }
    // The run so far as an open polyline, when it has points.
    void close()
    {
        // Closing with no points does nothing, so several gaps in a row write no empty polylines
        // and do not disturb the run count.
        if (points_.empty()) return;
        write(EC::OpenPolyline);
        ++runs_;
    }
    // After the last vertex: the last run closed when it is the element's
    // only one and the MLINE is closed.
    void finish(bool closed)
    {
        // A closed polyline would draw a line across any gap, so it is used only when no run was
        // written before this one. Four vertices joined without a gap give one closed polyline of
        // 12 values; a single earlier close() makes the last run open.
        if (points_.empty()) return;
        write(closed && runs_ == 0 ? EC::ClosedPolyline : EC::OpenPolyline);
        ++runs_;
    }

private:
    // The header counts coordinates, not points: two points give a length of 6. Clearing points_
    // lets the next run start empty.
    void write(int32_t code)
    {
        out_.push_back(makeHeader(code, static_cast<int32_t>(points_.size())));
        out_.insert(out_.end(), points_.begin(), points_.end());
        points_.clear();
    }
    std::vector<double>& out_;
    std::vector<double> points_;
    int32_t runs_ = 0;
};

// P(v) + direction(v) x t.
void along(const MlineVertex& v, const double* at, double t, double* out)
{
    for (int k = 0; k < 3; ++k) out[k] = at[k] + v.direction[k] * t;
}

// Walks one element through all vertices. The list length tells how a segment ends: {0, 0, 3}
// draws from 0 to 3 and stops, {0, 0} draws from 0 on to the next vertex, and {0, 0, 3, 5} draws 0
// to 3, leaves a gap, then draws from 5 on to the next vertex.
void elementRuns(const std::vector<MlineVertex>& vs, size_t e, bool closed, std::vector<double>& out)
{
    Runs runs(out);
    // True when the previous segment ran up to this vertex and has already added this vertex's
    // starting point.
    bool goesOn = false;
    auto base = [&](size_t v, double* p) {
        const std::vector<double>& q = vs[v].params[e];
        const double t = q.empty() ? 0 : q[0];
        for (int k = 0; k < 3; ++k) p[k] = vs[v].position[k] + vs[v].miter[k] * t;
    };
    for (size_t v = 0; v < vs.size(); ++v) {
        const std::vector<double>& q = vs[v].params[e];
        const size_t c = q.size();
        // Fewer than two parameters means there is no starting distance, so the run ends here and
        // the next drawn segment adds its own start.
        if (c < 2) {
            // Nothing drawn along this segment.
            runs.close();
            goesOn = false;
            continue;
        }
        double p[3], point[3];
        base(v, p);
        // Skipped while the run goes on, otherwise the joint between two segments would be in the
        // polyline twice.
        if (!goesOn) {
            along(vs[v], p, q[1], point);
            runs.add(point);
        }
        for (size_t k = 2; k < c; ++k) {
            along(vs[v], p, q[k], point);
            runs.add(point);
            // Even positions are ends and odd ones starts, because q[0] is the miter offset and
            // not a distance along the segment.
            if (k % 2 == 0) runs.close();
        }
        // An even length leaves a start without an end, so the line continues to the next vertex.
        // The last vertex has no next one to index; its open run is left for finish.
        goesOn = c % 2 == 0 && v + 1 < vs.size();
        if (goesOn) {
            double next[3];
            base(v + 1, next);
            // The next vertex may have a short or empty list. The missing values then count as 0,
            // and with an empty list the line runs to the vertex position itself.
            const std::vector<double>& r = vs[v + 1].params[e];
            along(vs[v + 1], next, r.size() >= 2 ? r[1] : 0, point);
            runs.add(point);
        }
    }
    runs.finish(closed);
}

// The object frame's points to world coordinates in place.
int32_t toWorld(const double* extrusion, double* stream, int32_t words)
{
    double ocs[12], back[12];
    // Both matrices must succeed before the stream is touched. The transformation then reads and
    // writes the same buffer, so the record keeps its length.
    if (objectFrame(extrusion, ocs) != 0 || m_a6tim3(ocs, back) != 0) return kv::fail(29);
    a7TransformMatrix(back, stream, words, stream);
    return 0;
}

}  // namespace

// The three converters work alike. readGroups passes each group to a lambda that only collects
// values and sets flags, since it cannot return an error itself; the flags are judged after the
// reading. *written is 0 from the start and set last, so each failure leaves it 0. A hidden entity
// also returns 0 with *written at 0, though its stream has been filled.
KV_BEGIN_C

KV_EXPORT int32_t bdiMLN(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    // Refused before a group is read, and before *attrCount is changed.
    if (attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const double unit = bdImportState()->unitScale;
    // Taken before reading, as the upper bound for each count the entity announces.
    const int32_t room = groupsLeft(file);
    Entity e;
    double scale = 1;
    // -1 marks a count that never came, which is refused below, while an announced 0 is valid.
    int32_t flags = 0, vertexCount = -1, elementCount = -1;
    // refused fails the entity after reading; extra only raises a warning, and the surplus data is
    // dropped.
    bool refused = false, extra = false;
    std::vector<MlineVertex> vs;
    bool overflow = false;   // the groups of a vertex beyond the count
    int32_t element = -1;    // the element whose parameters follow
    int32_t paramsLeft = 0;  // of its list
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) {
                                     const double x = number(value);
                                     switch (code) {
                                     case 40: scale = x; return;
                                     case 71: flags = std::atoi(value); return;
                                     case 72:
                                         if (!readCount(value, room, &vertexCount)) refused = true;
                                         return;
                                     case 73:
                                         if (!readCount(value, room, &elementCount)) refused = true;
                                         return;
                                     case 11:
                                         // A vertex is taken only while the announced count has
                                         // room, so one that comes before group 72 is dropped too.
                                         // The flag holds until the next group 11: with a count of
                                         // 2, the third vertex's other groups are skipped instead
                                         // of overwriting the second vertex.
                                         overflow = vertexCount < 0 || static_cast<int32_t>(vs.size()) >= vertexCount;
                                         // Group 74 counts the elements anew for each vertex.
                                         element = -1;
                                         if (overflow) {
                                             extra = true;
                                             return;
                                         }
                                         vs.emplace_back();
                                         // One list per element announced so far. A list that
                                         // receives no values stays empty and draws nothing.
                                         vs.back().params.resize(static_cast<size_t>(std::max(elementCount, 0)));
                                         vs.back().position[0] = x * unit;
                                         return;
                                     default: break;
                                     }
                                     // The remaining groups belong to the latest accepted vertex,
                                     // so there has to be one.
                                     if (overflow || vs.empty()) return;
                                     MlineVertex& v = vs.back();
                                     // The tens digit gives the axis: 21 / 10 - 1 is 1 for y, 32 /
                                     // 10 - 1 is 2 for z. The x of the position is absent here
                                     // because group 11 creates the vertex.
                                     if (code == 21 || code == 31) v.position[code / 10 - 1] = x * unit;
                                     else if (code == 12 || code == 22 || code == 32)
                                         v.direction[code / 10 - 1] = x * unit;
                                     else if (code == 13 || code == 23 || code == 33) v.miter[code / 10 - 1] = x * unit;
                                     else if (code == 74) {
                                         // Each 74 starts the next element's list. paramsLeft is
                                         // cleared first, so a refused count leaves no room from
                                         // the list before.
                                         ++element;
                                         paramsLeft = 0;
                                         if (element >= static_cast<int32_t>(v.params.size())) {
                                             extra = true;
                                             return;
                                         }
                                         if (!readCount(value, room, &paramsLeft)) refused = true;
                                     } else if (code == 41) {
                                         // Values before the first 74, or after one beyond the
                                         // element count, have no list to go to.
                                         if (element < 0 || element >= static_cast<int32_t>(v.params.size())) return;
                                         // With an announced length of 2, a third value is dropped
                                         // and noted as extra.
                                         if (paramsLeft <= 0) {
                                             extra = true;
                                             return;
                                         }
                                         v.params[static_cast<size_t>(element)].push_back(x);
                                         --paramsLeft;
                                     }
                                 });
    if (r != 0) return r;
    // Too few vertices fail the entity, whereas too many were already dropped and only lead to the
    // warning below.
    if (refused || vertexCount < 0 || elementCount < 0 || static_cast<int32_t>(vs.size()) < vertexCount) {
        bdSetWarning(1);
        return kv::fail(29);
    }
    if (extra) bdSetWarning(1);
    // With a scale of 0 only the first element is drawn; min keeps the number at 0 when there are
    // no elements.
    const int32_t lines = scale == 0 ? std::min(elementCount, 1) : elementCount;
    // The first word is held free for the set's header, whose length is known only once all runs
    // are appended. That length leaves out the header itself, hence the - 1.
    std::vector<double> out(1);
    for (int32_t k = 0; k < lines; ++k) elementRuns(vs, static_cast<size_t>(k), flags == 3, out);
    out[0] = makeHeader(EC::Set, static_cast<int32_t>(out.size()) - 1);
    if (static_cast<int32_t>(out.size()) > capacity) return kv::fail(5);
    std::memcpy(stream, out.data(), sizeof(double) * out.size());
    const int32_t words = static_cast<int32_t>(out.size());
    if (const int32_t t = toWorld(e.extrusion, stream, words); t != 0) return t;
    *written = hidden(e.visible) ? 0 : words;
    return 0;
}

// Turns the vertices into one open polyline, with the hook line as an extra last point when it
// applies.
KV_EXPORT int32_t bdiLEADER(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                            int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const DxfImportState& st = *bdImportState();
    const double unit = st.unitScale;
    Entity e;
    std::vector<double> points;
    // The hook runs along the x axis unless groups 211, 221 and 231 say otherwise.
    double hook = 0, horizontal[3] = {1, 0, 0};
    int32_t hookDirection = 1, hookFlag = 1;
    bool noRoom = false;
    // The extended data: the last string, whether a list is open, and the
    // dimension variable of a pair waiting for its value.
    std::string string;
    bool inList = false;
    int32_t variable = -1;
    bool noHook = false;
    char style[256] = {};
    const int32_t r = readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                                 [&](int32_t code, const char* value) {
                                     const double x = number(value);
                                     switch (code) {
                                     case 10:
                                         // One word is counted for the header: a capacity of 7
                                         // takes two points, and the third sets noRoom.
                                         if (1 + static_cast<int32_t>(points.size()) + 3 > capacity) {
                                             noRoom = true;
                                             return;
                                         }
                                         // y and z stand at 0 until groups 20 and 30 fill them in,
                                         // so a point always has three values.
                                         points.insert(points.end(), {x * unit, 0.0, 0.0});
                                         return;
                                     case 20:
                                     case 30:
                                         if (!points.empty()) points[points.size() - (code == 20 ? 2 : 1)] = x * unit;
                                         return;
                                     case 41: hook = x * unit; return;
                                     case 74: hookDirection = std::atoi(value); return;
                                     case 75: hookFlag = std::atoi(value); return;
                                     case 211:
                                     case 221:
                                     case 231: horizontal[(code - 211) / 10] = x; return;
                                     case 7: kv::dxf::copyCut(style, value, 255); return;
                                     case 1000: string = value; return;
                                     case 1002:
                                         // A text without an opening brace ends the list. Either
                                         // way a variable still waiting for its value is
                                         // forgotten.
                                         inList = std::strchr(value, '{') != nullptr;
                                         variable = -1;
                                         return;
                                     case 1070:
                                         if (!inList) return;
                                         // Integers in the list are taken in pairs, variable first
                                         // and value second. After the string DSTYLE and an
                                         // opening brace, 77 followed by 0 switches the hook off.
                                         if (variable < 0) {
                                             variable = std::atoi(value);
                                             return;
                                         }
                                         if (string == "DSTYLE" && variable == 77 && std::atoi(value) == 0)
                                             noHook = true;
                                         variable = -1;
                                         return;
                                     default: return;
                                     }
                                 });
    if (r != 0) return r;
    if (noRoom) return kv::fail(5);
    // Applied after the reading, so it holds wherever group 41 stood in the entity.
    if (noHook) hook = 0;
    // The style name is looked up among the text styles.
    if (style[0] != '\0' && st.styles)
        for (int32_t i = 0; i < st.counts.style; ++i)
            if (std::strcmp(st.styles[i].name, style) == 0 && st.styles[i].flags == 0) hookFlag = 0;
    // The hook needs a positive length, a flag of 1 that no matching text style has cleared, and a
    // point to start from.
    if (hook > 0 && hookFlag == 1 && !points.empty()) {
        // From a last point (10, 5, 0) with a hook of 2 along x, direction 1 adds (8, 5, 0) and
        // other directions add (12, 5, 0).
        const double sign = hookDirection == 1 ? -1 : 1;
        // Fixed before the loop, because the pushes make points grow. An index also stays valid
        // when the vector reallocates.
        const size_t last = points.size() - 3;
        for (int k = 0; k < 3; ++k)
            points.push_back(points[last + static_cast<size_t>(k)] + sign * hook * horizontal[k]);
    }
    const int32_t n = static_cast<int32_t>(points.size()) / 3;
    // The hook's point was not part of the check made for each vertex.
    if (1 + 3 * n > capacity) return kv::fail(5);
    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    stream[0] = makeHeader(EC::OpenPolyline, 3 * n);
    // The points go through the object frame straight into the stream behind the header.
    if (n > 0) m_a6tri3(ocs, points.data(), n, stream + 1);
    *written = hidden(e.visible) ? 0 : 1 + 3 * n;
    return 0;
}

// Writes a header, the vertices, then the face list packed two integers to a word. The vertices
// are only scaled by the unit; the extrusion is read but not applied.
KV_EXPORT int32_t bdiMESH(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                          int32_t attrCapacity, int32_t* attrCount, int32_t* layer)
{
    *written = 0;
    if (attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    const double unit = bdImportState()->unitScale;
    const int32_t room = groupsLeft(file);
    Entity e;
    int32_t vertexCount = -1, listCount = -1;
    bool refused = false, extra = false, inList = false, listDone = false, overflow = false;
    std::vector<double> vertices;
    std::vector<int32_t> list;
    const int32_t r = readGroups(
        file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible, [&](int32_t code, const char* value) {
            const double x = number(value);
            // The groups after the face list reuse codes such as 90, which would otherwise be
            // taken for face values.
            if (listDone) return;  // edges and creases
            switch (code) {
            case 92:
                // Only the first valid 92 ahead of the face list sets the vertex count.
                if (!inList && vertexCount < 0 && !readCount(value, room, &vertexCount)) refused = true;
                return;
            case 10:
                // Without a count no vertex is accepted. While the flag is set, the y and z of a
                // dropped vertex are skipped as well.
                overflow = static_cast<int32_t>(vertices.size()) / 3 >= std::max(vertexCount, 0);
                if (overflow) {
                    extra = true;
                    return;
                }
                vertices.insert(vertices.end(), {x * unit, 0.0, 0.0});
                return;
            case 20:
            case 30:
                if (!overflow && !vertices.empty()) vertices[vertices.size() - (code == 20 ? 2 : 1)] = x * unit;
                return;
            case 93:
                // Only the first 93 opens the list. Its count is the number of integers, not of
                // faces: one quadrilateral takes 5, its corner count and four indices.
                if (inList) return;
                if (!readCount(value, room, &listCount)) refused = true;
                inList = true;
                return;
            case 90:
                if (!inList) return;
                if (static_cast<int32_t>(list.size()) >= listCount) {
                    extra = true;
                    return;
                }
                list.push_back(std::atoi(value));
                return;
            case 94:
            case 95:
                if (inList) listDone = true;
                return;
            default: return;
            }
        });
    if (r != 0) return r;
    const int32_t n = static_cast<int32_t>(vertices.size()) / 3;
    // A missing face list is allowed, since max turns its -1 into 0; a missing vertex count is
    // not.
    if (refused || vertexCount < 0 || n < vertexCount || static_cast<int32_t>(list.size()) < std::max(listCount, 0)) {
        bdSetWarning(1);
        return kv::fail(29);
    }
    if (extra) bdSetWarning(1);
    // Faces that name a vertex the mesh lacks are left out.
    std::vector<int32_t> faces;
    for (size_t i = 0; i < list.size();) {
        const int32_t k = list[i];
        // A corner count below 1 or past the end of the list hides where the next face starts, so
        // the walk stops there and keeps the faces found before.
        if (k < 1 || i + 1 + static_cast<size_t>(k) > list.size()) {
            bdSetWarning(1);
            break;
        }
        // A bad index spoils only its own face, as the corner count still leads to the next one.
        const bool inside =
            std::all_of(list.begin() + static_cast<long>(i) + 1, list.begin() + static_cast<long>(i) + 1 + k,
                        [&](int32_t v) { return v >= 0 && v < n; });
        if (inside)
            faces.insert(faces.end(), list.begin() + static_cast<long>(i), list.begin() + static_cast<long>(i) + 1 + k);
        else bdSetWarning(1);
        i += 1 + static_cast<size_t>(k);
    }
    const int32_t values = static_cast<int32_t>(faces.size());
    // Two headers, the word with the list length, 3 words per vertex and half a word per list
    // value, rounded up. Four vertices and one quadrilateral give 12 + 3 + 3 = 18.
    const int32_t words = 3 * n + 3 + (values + 1) / 2;
    if (words > capacity) return kv::fail(5);
    stream[0] = makeHeader(kPolyfaceByVertices, words - 1);
    stream[1] = makeHeader(kVertexList, 3 * n);
    if (n > 0) std::memcpy(stream + 2, vertices.data(), sizeof(double) * static_cast<size_t>(3 * n));
    double* tail = stream + 2 + 3 * n;
    // The number of values is stored because the last pair may be padded: {4, 0, 1, 2, 3} becomes
    // (4, 0), (1, 2), (3, 0), and the length 5 shows that the final 0 is no index.
    tail[0] = kv::db::intPair(values, 0);
    for (int32_t i = 0; i < values; i += 2)
        tail[1 + i / 2] =
            kv::db::intPair(faces[static_cast<size_t>(i)], i + 1 < values ? faces[static_cast<size_t>(i + 1)] : 0);
    *written = hidden(e.visible) ? 0 : words;
    return 0;
}

KV_END_C
