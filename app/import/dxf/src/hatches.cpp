// The HATCH converter: the boundary paths read into curve elements, one
// face a pass, and the fill or pattern written around it.
#include "dxf/hatches.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "converters.h"
#include "db/stream.h"
#include "hlwa6/transform.h"
#include "importfig/dxfhelpers.h"
#include "materials/api.h"
#include "solid/dimension.h"
#include "solid/measure.h"

namespace {

using namespace kv::dxf::convert;
using kv::db::EC;
using kv::db::makeHeader;

// Low half of the word that opens a path in the boundary stream. bdiHAT pushes one before a path
// and a last one after them all, and bdiHAT2 finds the paths by looking for it.
constexpr int32_t kSeparator = -130;
// Header code of a hatching that carries its own lines; bdiHAT swaps the record for one under
// kPatternHatching when the pattern is found in the program's list.
constexpr int32_t kHatching = 130;
constexpr int32_t kPatternHatching = 136;
// Ceiling for the boundary stream in doubles, 800000 bytes. pathElements makes a scratch buffer of
// what bdiHAT has left of it, so raising it raises the memory taken for each external path.
constexpr int32_t kBoundaryWords = 100000;
constexpr float kDefaultWidth = 0.3f;

// One edge of a path that is not a polyline, its fields read by type. x[1], y[1] are the end of a
// line but the axis vector of an ellipse; radius is a length for a circle and the unscaled ratio
// of the axes for an ellipse; start and end are degrees. ccw stays 1, counter-clockwise, when no
// group 73 comes.
struct Edge {
    int32_t type = 0;
    double x[2] = {}, y[2] = {};
    double radius = 0, start = 0, end = 0;
    int32_t ccw = 1;
};

// A polyline path fills x, y and bulge, which keep one length; another path fills edges. count
// stays -1 until group 93 is read, and a vertex or edge that comes before it is dropped as
// surplus, since 0 >= -1.
struct Path {
    int32_t flags = 1;
    bool polyline = false;
    int32_t count = -1;  // group 93
    int32_t closed = 0;
    bool overflow = false;  // the groups of a vertex beyond the count
    std::vector<double> x, y, bulge;
    std::vector<Edge> edges;
    // Paths without this bit are read and checked by filled, but bdiHAT makes no outline of them.
    bool external() const { return (flags & 1) != 0; }
};

// Base, offset and dashes are held with the import unit applied and the pattern scale still in
// them; bdiHAT divides the scale out. dashCount limits how many dashes are kept.
struct PatternLine {
    double angle = 0, base[2] = {}, offset[2] = {};
    int32_t dashCount = 0;
    std::vector<double> dashes;
};

// Where the groups of a HATCH stand.
enum class Part { Head, Path, Edge, Spline, AfterPaths, Seeds, Pattern };

// promised and patternCount start at -1 to tell a group that did not come from a count of 0, and
// the first value from 0 up holds. extra leads to a warning, refused to a failure.
struct Hatch {
    char name[256] = {};
    int32_t solid = 0, style = 0, promised = -1;
    double scale = 1, elevation = 0;
    std::vector<Path> paths;
    int32_t patternCount = -1;
    std::vector<PatternLine> lines;
    bool extra = false;    // values beyond a count
    bool refused = false;  // a count the groups do not fill, or below 0
};

// A point of the object frame at the elevation, in world coordinates.
void world(const double* ocs, double x, double y, double z, double* out)
{
    const double local[3] = {x, y, z};
    m_a6tri3(ocs, local, 1, out);
}

// These close on themselves, so bdiHAT2 can use one as a face outline without a composite around
// it.
bool isCurve(int32_t code) { return code == EC::Circle || code == EC::Ellipse; }

// room is the number of groups left in the file when the entity began. An item takes at least one
// group, so a larger count cannot be filled: with 40 groups left, a count of 5000 sets refused and
// gives 0.
int32_t hatchCount(const char* value, int32_t room, Hatch& h)
{
    const long n = std::strtol(value, nullptr, 10);
    if (n < 0 || n > room) {
        h.refused = true;
        return 0;
    }
    return static_cast<int32_t>(n);
}

// Reads the groups; 0 at the next group 0, or the reader's failure.
int32_t readHatch(FILE* file, int32_t* attrs, int32_t attrCapacity, int32_t* attrCount, int32_t* layer, Entity& e,
                  Hatch& h)
{
    const double unit = bdImportState()->unitScale;
    const int32_t room = groupsLeft(file);
    // One group code means different things by place: 10 is a vertex, an edge's first point or a
    // seed. part remembers the place from group to group, so the order of the groups in the file
    // matters.
    Part part = Part::Head;
    // Needs a path in the list. That holds wherever it is called, because part becomes Path, Edge
    // or Spline only after a group 92 has pushed one.
    auto path = [&]() -> Path& { return h.paths.back(); };
    // Codes taken as the end of a path's data. 97 is not among them because a spline edge has a 97
    // of its own; it is tested by part below.
    auto pathEnds = [&](int32_t code) {
        return code == 92 || code == 75 || code == 76 || code == 52 || code == 41 || code == 77 || code == 78 ||
               code == 98 || code == 47 || code >= 450;
    };
    return readGroups(file, attrs, attrCapacity, attrCount, layer, e.extrusion, &e.visible,
                      [&](int32_t code, const char* value) {
                          const double v = number(value);
                          if (part == Part::Path || part == Part::Edge || part == Part::Spline) {
                              // There is no return here: the group that ends the path still has
                              // its own meaning, so 75 goes on to set the style and 92 to open the
                              // next path.
                              if (pathEnds(code)) {
                                  part = Part::AfterPaths;
                              } else if (code == 97 && part != Part::Spline) {
                                  part = Part::AfterPaths;
                                  return;
                              } else if (path().polyline) {
                                  Path& p = path();
                                  if (code == 72) return;
                                  if (code == 73) p.closed = std::atoi(value);
                                  else if (code == 93) {
                                      if (p.count < 0) p.count = hatchCount(value, room, h);
                                  } else if (code == 10) {
                                      // The flag outlives this group, so the 20 and 42 that follow
                                      // a surplus 10 are dropped too. With a count of 2, the third
                                      // vertex's 20 would otherwise overwrite the y of the second.
                                      p.overflow = static_cast<int32_t>(p.x.size()) >= p.count;
                                      if (p.overflow) {
                                          h.extra = true;
                                          return;
                                      }
                                      // The three arrays grow together, so bdiHAT3 can index them
                                      // alike. A vertex without a 20 or 42 keeps y 0 or bulge 0,
                                      // the latter a straight span.
                                      p.x.push_back(v * unit);
                                      p.y.push_back(0);
                                      p.bulge.push_back(0);
                                  } else if (p.overflow) {
                                      return;
                                  } else if (code == 20 && !p.y.empty()) {
                                      p.y.back() = v * unit;
                                  } else if (code == 42 && !p.bulge.empty()) {
                                      p.bulge.back() = v;
                                  }
                                  return;
                              } else {
                                  Path& p = path();
                                  if (code == 93) {
                                      if (p.count < 0) p.count = hatchCount(value, room, h);
                                      return;
                                  }
                                  if (code == 72) {
                                      // Surplus edges go to Part::Spline, the state that stores no
                                      // edge groups, so their points cannot land in the last edge
                                      // kept.
                                      if (static_cast<int32_t>(p.edges.size()) >= p.count) {
                                          h.extra = true;
                                          part = Part::Spline;  // its groups passed over
                                          return;
                                      }
                                      Edge edge;
                                      edge.type = std::atoi(value);
                                      p.edges.push_back(edge);
                                      // A spline stays in the list, which lets the count be met,
                                      // but its groups are not stored and bdHatchEdge writes no
                                      // element for its type.
                                      part = edge.type == 4 ? Part::Spline : Part::Edge;
                                      return;
                                  }
                                  // Drops groups that come before the first 72 and those of a
                                  // spline or a surplus edge.
                                  if (part != Part::Edge || p.edges.empty()) return;
                                  Edge& d = p.edges.back();
                                  switch (code) {
                                  case 10: d.x[0] = v * unit; break;
                                  case 20: d.y[0] = v * unit; break;
                                  case 11: d.x[1] = v * unit; break;
                                  case 21: d.y[1] = v * unit; break;
                                  // For an ellipse 40 is the ratio of the axes and must not be
                                  // scaled by the unit. The type is known here because 72 opens
                                  // the edge.
                                  case 40: d.radius = d.type == 3 ? v : v * unit; break;
                                  case 50: d.start = v; break;
                                  case 51: d.end = v; break;
                                  case 73: d.ccw = std::atoi(value); break;
                                  default: break;
                                  }
                                  return;
                              }
                          }
                          if (code == 92) {
                              Path p;
                              p.flags = std::atoi(value);
                              // Flags of 0 are read as an external path; left at 0, external()
                              // would be false and the path would give no face.
                              if (p.flags == 0) p.flags = 1;
                              p.polyline = (p.flags & 2) != 0;
                              h.paths.push_back(p);
                              part = Part::Path;
                              return;
                          }
                          if (part == Part::Seeds && (code == 10 || code == 20)) return;
                          switch (code) {
                          case 2: kv::dxf::copyCut(h.name, value, 255); break;
                          case 30:
                              // Once 91 or 92 has been read the head is over, and a later 30
                              // leaves the elevation as it is.
                              if (part == Part::Head) h.elevation = v * unit;
                              break;
                          case 70: h.solid = std::atoi(value); break;
                          case 41: h.scale = v; break;
                          case 75: h.style = std::atoi(value); break;
                          case 91:
                              if (h.promised < 0) h.promised = std::atoi(value);
                              part = Part::AfterPaths;
                              break;
                          case 98: part = Part::Seeds; break;
                          case 78:
                              if (h.patternCount < 0) h.patternCount = hatchCount(value, room, h);
                              part = Part::Pattern;
                              break;
                          case 53:
                              // A 53 without a 78 before it also counts as surplus, the missing
                              // count being taken as 0. Part::Seeds keeps the groups of such a
                              // line from reaching the last line kept.
                              if (static_cast<int32_t>(h.lines.size()) >= std::max(h.patternCount, 0)) {
                                  h.extra = true;
                                  part = Part::Seeds;  // its groups passed over up to the next line
                                  return;
                              }
                              h.lines.emplace_back();
                              h.lines.back().angle = v;
                              part = Part::Pattern;
                              break;
                          default:
                              // These groups go to the line that the latest 53 opened; outside a
                              // pattern they are ignored.
                              if (part != Part::Pattern || h.lines.empty()) break;
                              PatternLine& l = h.lines.back();
                              if (code == 43) l.base[0] = v * unit;
                              else if (code == 44) l.base[1] = v * unit;
                              else if (code == 45) l.offset[0] = v * unit;
                              else if (code == 46) l.offset[1] = v * unit;
                              else if (code == 79) l.dashCount = hatchCount(value, room, h);
                              else if (code == 49) {
                                  // Dashes need their 79 first: dashCount is 0 until then, and a
                                  // 49 that comes early is dropped and sets extra.
                                  if (static_cast<int32_t>(l.dashes.size()) < l.dashCount) l.dashes.push_back(v * unit);
                                  else h.extra = true;
                              }
                              break;
                          }
                      });
}

// Whether every count found the values it promised.
bool filled(const Hatch& h)
{
    // Too few values fail the entity, where too many only set extra. A path with a 93 of 4 and
    // three vertices gives false, and bdiHAT returns 29. A count still at -1 promised nothing and
    // passes.
    if (h.refused) return false;
    for (const Path& p : h.paths) {
        const int32_t have = static_cast<int32_t>(p.polyline ? p.x.size() : p.edges.size());
        if (p.count >= 0 && have < p.count) return false;
    }
    if (h.patternCount >= 0 && static_cast<int32_t>(h.lines.size()) < h.patternCount) return false;
    for (const PatternLine& l : h.lines)
        if (static_cast<int32_t>(l.dashes.size()) < l.dashCount) return false;
    return true;
}

// The elements of one path appended to out. 0; 5; 29.
int32_t pathElements(const Path& p, const double* extrusion, double elevation, std::vector<double>& out, int32_t room)
{
    // bdiHAT3 and bdHatchEdge write from the start of the buffer they get, so the elements are
    // made here and the written part is then appended to out. On a failure out keeps the edges
    // appended so far, and bdiHAT gives up the entity.
    std::vector<double> words(static_cast<size_t>(room));
    int32_t written = 0;
    if (p.polyline) {
        const int32_t n = static_cast<int32_t>(p.x.size());
        if (const int32_t r = bdiHAT3(p.closed, p.x.data(), p.y.data(), p.bulge.data(), extrusion, elevation, n,
                                      words.data(), room, &written);
            r != 0)
            return r;
        out.insert(out.end(), words.begin(), words.begin() + written);
        return 0;
    }
    // The number of edges goes along because a lone circle or ellipse edge becomes a closed curve,
    // while among others it becomes an arc.
    const int32_t n = static_cast<int32_t>(p.edges.size());
    for (const Edge& d : p.edges) {
        const int32_t left = room - static_cast<int32_t>(out.size());
        if (const int32_t r = bdHatchEdge(d.start, d.end, d.type, d.ccw, n, d.radius, d.x, d.y, extrusion, elevation,
                                          words.data(), left, &written);
            r != 0)
            return r;
        out.insert(out.end(), words.begin(), words.begin() + written);
    }
    return 0;
}

// The line width of the attribute words, else the default.
float lineWidth(const int32_t* attrs, int32_t count)
{
    // The attributes are records of a code, a word count and that many 8-byte words, held as two
    // int32 each. A record with a count of 1 takes 4 entries, so the next one starts at i + 4.
    for (int32_t i = 0; i + 1 < count;) {
        const int32_t code = attrs[i], words = attrs[i + 1];
        // A count of -1 would hold the loop in place, and one that runs past count would read
        // outside the records; either ends the search with the default.
        if (words < 0 || i + 2 + 2 * words > count) break;
        if (code == EC::LineWidth && words >= 1) {
            float w = 0;
            // The width is a float in the first half of the word, copied by bytes because the
            // array is typed int32.
            std::memcpy(&w, attrs + i + 2, 4);
            return w;
        }
        i += 2 + 2 * words;
    }
    return kDefaultWidth;
}

}  // namespace

namespace {

// The composite outline of the face at faceAt of out (a hatching's face, or
// out itself) tidied in place; the element holding the face grows or shrinks
// with it. An outline that does not tidy into one curve stays as it was.
void tidyOutline(std::vector<double>& out, size_t faceAt)
{
    if (faceAt + 1 >= out.size()) return;
    // A header's count leaves out the header itself, hence the + 1. Taking off the face's header
    // and its three normal words leaves the outline: a square of four segments is a composite of 1
    // + 4 * 7 = 29 words in a face of 33.
    const int32_t faceWords = kv::db::headerCount(&out[faceAt]) + 1;
    const size_t inner = faceAt + 1;
    const int32_t innerWords = faceWords - 4;
    if (innerWords < 2 || faceAt + size_t(faceWords) > out.size()) return;
    // Goes on only when one composite fills the outline exactly; a lone circle or ellipse is left
    // as it is.
    if (kv::db::headerCode32(&out[inner]) != EC::ClosedCompositeCurve ||
        kv::db::headerCount(&out[inner]) != innerWords - 1)
        return;
    std::vector<double> tidy(size_t(innerWords) + 2);
    int32_t written = 0;
    // azerr is put back after the call, because a failed tidy is no failure of the converter.
    const int32_t saved = azerr;
    const int32_t r = a8AdjustMode0(&out[inner + 1], innerWords - 1, tidy.data(), int32_t(tidy.size()), &written);
    azerr = saved;
    // The result must be one element that fills the words written; two curves in a row would not
    // make a face outline.
    if (r != 0 || written < 2 || kv::db::headerCount(tidy.data()) + 1 != written) return;
    const int32_t kind = kv::db::kindOf(kv::db::headerCode32(tidy.data()));
    if (kind != EC::ClosedPolyline && kind != EC::ClosedCompositeCurve) return;
    const auto at = out.begin() + static_cast<long>(inner);
    out.erase(at, at + innerWords);
    // The position is taken from begin() again, as the erase makes the iterator at invalid.
    out.insert(out.begin() + static_cast<long>(inner), tidy.begin(), tidy.begin() + written);
    // The headers must follow the change in length, or a reader would step to the wrong word. If
    // 29 words become 13, change is -16 and the face's count goes from 32 to 16; the count of a
    // hatching around it drops by 16 as well.
    const int32_t change = written - innerWords;
    out[faceAt] = makeHeader(EC::Face, faceWords - 1 + change);
    if (faceAt > 0) out[0] = makeHeader(kv::db::headerCode32(out.data()), kv::db::headerCount(out.data()) + change);
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdiHAT3(int32_t closed, const double* x, const double* y, const double* bulge,
                          const double* extrusion, double elevation, int32_t n, double* out, int32_t capacity,
                          int32_t* written)
{
    *written = 0;
    // Makes one segment or arc per span, in world coordinates. The capacity is checked before an
    // element is written, and *written stays 0 on a failure even when earlier elements are already
    // in out.
    double ocs[12];
    if (objectFrame(extrusion, ocs) != 0) return kv::fail(29);
    // A closed path of 4 points has 4 spans, the last going from point 3 back to point 0 by the
    // modulo; an open one has 3. With n of 0 the loop does not run, so the modulo does not divide
    // by zero.
    const int32_t last = closed != 0 ? n : n - 1;
    int32_t at = 0;
    for (int32_t i = 0; i < last; ++i) {
        const int32_t j = (i + 1) % n;
        double a[3], b[3];
        world(ocs, x[i], y[i], elevation, a);
        world(ocs, x[j], y[j], elevation, b);
        // A bulge of 0 would lead to a division by sin(0) below, so it takes the straight form, as
        // does a value that is not finite.
        if (bulge[i] == 0 || !std::isfinite(bulge[i])) {
            if (at + 7 > capacity) return kv::fail(5);
            out[at] = makeHeader(EC::Segment, 6);
            std::memcpy(out + at + 1, a, sizeof a);
            std::memcpy(out + at + 4, b, sizeof b);
            at += 7;
            continue;
        }
        if (at + 15 > capacity) return kv::fail(5);
        // The chord's midpoint, half length and direction give the centre
        // on the side the bulge's sign names.
        const double theta = 4 * std::atan(bulge[i]);
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double h = std::hypot(dx, dy) / 2;
        // Two vertices on one spot have no chord direction, and u would divide by zero; the span
        // is left out.
        if (h == 0) continue;
        const double u[2] = {dx / (2 * h), dy / (2 * h)};
        const double r = h / std::sin(theta / 2);
        const double k = r * std::cos(theta / 2);
        const double centre[3] = {(a[0] + b[0]) / 2 - k * u[1], (a[1] + b[1]) / 2 + k * u[0], (a[2] + b[2]) / 2};
        out[at] = makeHeader(EC::Arc, 14);
        std::memcpy(out + at + 1, a, sizeof a);
        std::memcpy(out + at + 4, b, sizeof b);
        std::memcpy(out + at + 7, centre, sizeof centre);
        // The radius keeps its sign, negative for a negative bulge, as bdHatchEdge writes it for a
        // clockwise edge.
        out[at + 10] = r;
        std::memcpy(out + at + 11, extrusion, sizeof(double) * 3);
        out[at + 14] = 1.0;
        at += 15;
    }
    *written = at;
    return 0;
}

// Writes one edge as one element: 7 words for a line, 12 or 15 for a circle or its arc, 16 or 19
// for an ellipse or its arc. x[0], y[0] is the start of the line or the centre of the curve. With
// edges of 1 the angles are not looked at and the curve is made whole. Another type writes nothing
// and returns 0.
KV_EXPORT int32_t bdHatchEdge(double start, double end, int32_t type, int32_t counterClockwise, int32_t edges,
                              double radius, const double* x, const double* y, const double* extrusion,
                              double elevation, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    double ocs[12];
    if (objectFrame(extrusion, ocs) != 0) return kv::fail(29);
    double first[3], second[3];
    world(ocs, x[0], y[0], elevation, first);
    world(ocs, x[1], y[1], elevation, second);
    switch (type) {
    case 1:
        if (capacity < 7) return kv::fail(5);
        out[0] = makeHeader(EC::Segment, 6);
        std::memcpy(out + 1, first, sizeof first);
        std::memcpy(out + 4, second, sizeof second);
        *written = 7;
        return 0;
    case 2: {
        if (edges == 1) {
            if (capacity < 12) return kv::fail(5);
            out[0] = makeHeader(EC::Circle, 11);
            // The first three words are a point on the circle, taken at angle 0 of the object
            // frame.
            world(ocs, x[0] + radius, y[0], elevation, out + 1);
            std::memcpy(out + 4, first, sizeof first);
            out[7] = radius;
            std::memcpy(out + 8, extrusion, sizeof(double) * 3);
            out[11] = 1.0;
            *written = 12;
            return 0;
        }
        if (capacity < 15) return kv::fail(5);
        double r = radius, s = start, t = end;
        // The angles of a clockwise edge are measured the other way round, so they are mirrored,
        // and the radius is made negative to mark the turn. Start 30 and end 90 become 330 and
        // 270, which run clockwise through the same 60 degrees.
        if (counterClockwise != 1) {
            s = 360 - start;
            t = 360 - end;
            r = -radius;
        }
        // q places the two end points; with the sign of r they would land on the opposite side of
        // the centre.
        const double a = s * M_PI / 180, b = t * M_PI / 180, q = std::fabs(r);
        if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(q)) return kv::fail(29);
        out[0] = makeHeader(EC::Arc, 14);
        world(ocs, x[0] + q * std::cos(a), y[0] + q * std::sin(a), elevation, out + 1);
        world(ocs, x[0] + q * std::cos(b), y[0] + q * std::sin(b), elevation, out + 4);
        std::memcpy(out + 7, first, sizeof first);
        out[10] = r;
        std::memcpy(out + 11, extrusion, sizeof(double) * 3);
        out[14] = 1.0;
        *written = 15;
        return 0;
    }
    case 3: {
        double axis[3];
        // x[1], y[1] is a vector from the centre, so it gets no elevation and goes through
        // m_a6tri3v, as the pattern's direction does in bdiHAT.
        const double local[3] = {x[1], y[1], 0};
        m_a6tri3v(ocs, local, 1, axis);
        if (edges == 1) {
            if (capacity < 16) return kv::fail(5);
            a8DxfEllipseElement(first, axis, radius, extrusion, out);
            *written = 16;
            return 0;
        }
        if (capacity < 19) return kv::fail(5);
        const double s = counterClockwise == 1 ? start : 360 - start;
        const double t = counterClockwise == 1 ? end : 360 - end;
        a8DxfEllipseArcElement(first, axis, radius, extrusion, s * M_PI / 180, t * M_PI / 180, out);
        *written = 19;
        return 0;
    }
    default: return 0;
    }
}

// Picks the path numbered *pass, counted from 0, and turns it into a face: header, outline,
// normal. *length goes in as the words of the boundary stream and comes out as those of the face,
// and *pass moves on by one. A pass beyond the last path gives a length of 0 and no error.
KV_EXPORT int32_t bdiHAT2(int32_t* pass, const double* extrusion, int32_t style, double* stream, int32_t* length)
{
    (void)style;
    // The paths between the separators.
    std::vector<std::pair<int32_t, int32_t>> paths;
    // Stays -1 until the first separator, so words before it are not taken for a path.
    int32_t begin = -1;
    for (int32_t p = 0; p < *length;) {
        if (kv::db::lowInt(stream + p) == kSeparator) {
            // A path is closed by the separator after it, which is why bdiHAT adds a last one.
            // Four segments between separators at 0 and 29 give the pair (1, 29); two separators
            // in a row give none.
            if (begin >= 0 && p > begin) paths.emplace_back(begin, p);
            begin = ++p;
            continue;
        }
        // Steps over an element whole, so a coordinate inside it is not mistaken for a separator.
        // A count that runs past the stream ends the search with the paths found so far.
        const int32_t count = kv::db::headerCount(stream + p);
        if (count < 0 || p + 1 + count > *length) break;
        p += 1 + count;
    }
    if (*pass < 0 || *pass >= static_cast<int32_t>(paths.size())) {
        *length = 0;
        return 0;
    }
    const auto [from, to] = paths[static_cast<size_t>(*pass)];
    const int32_t words = to - from;
    std::vector<double> face;
    try {
        // A face header, a composite header and three normal words make 5 words beside the path;
        // one is spare.
        face.resize(static_cast<size_t>(words) + 6);
    } catch (...) {
        return kv::fail(14);
    }
    int32_t at = 1;
    // The length test makes sure the curve is the path's sole element; a circle followed by more
    // goes into a composite.
    if (isCurve(kv::db::headerCode32(stream + from)) && kv::db::headerCount(stream + from) + 1 == words) {
        std::memcpy(face.data() + at, stream + from, sizeof(double) * static_cast<size_t>(words));
        at += words;
    } else {
        face[static_cast<size_t>(at)] = makeHeader(EC::ClosedCompositeCurve, words);
        std::memcpy(face.data() + at + 1, stream + from, sizeof(double) * static_cast<size_t>(words));
        int32_t composite = words + 1;
        // The length goes in by pointer and may come back changed, so at moves on by composite and
        // not by words + 1.
        a8JoinCurveRuns(face.data() + at, &composite);
        at += composite;
    }
    std::memcpy(face.data() + at, extrusion, sizeof(double) * 3);
    at += 3;
    face[0] = makeHeader(EC::Face, at - 1);
    std::memcpy(stream, face.data(), sizeof(double) * static_cast<size_t>(at));
    *length = at;
    ++*pass;
    return 0;
}

// Gives one face per call and tells the caller through *pass whether to come again. With three
// external paths *pass goes in as 0, 1, 2 and comes out as 1, 2, 0. No hatch data is kept between
// calls: each reads the groups again from where the file stands and rebuilds the boundary, so the
// paths must be numbered alike each time.
KV_EXPORT int32_t bdiHAT(FILE* file, double* stream, int32_t capacity, int32_t* written, int32_t* attrs,
                         int32_t attrCapacity, int32_t* attrCount, int32_t* layer, int32_t* pass)
{
    *written = 0;
    // *pass is cleared at once, so a failure or an early return also ends the series of passes.
    const int32_t used = *pass;
    *pass = 0;
    if (attrCapacity < 14) return kv::fail(5);
    *attrCount = 0;
    Entity e;
    Hatch h;
    if (const int32_t r = readHatch(file, attrs, attrCapacity, attrCount, layer, e, h); r != 0) return r;
    if (!filled(h)) {
        bdSetWarning(1);
        return kv::fail(29);
    }
    if (h.extra) bdSetWarning(1);
    // The pattern lines are divided by the scale further down.
    if (!std::isfinite(h.scale) || h.scale == 0) h.scale = 1;

    // The boundary stream: each external path between separators.
    std::vector<double> boundary;
    int32_t externals = 0;
    for (const Path& p : h.paths) {
        if (!p.external()) continue;
        boundary.push_back(kv::db::intPair(kSeparator, -p.flags));
        const size_t before = boundary.size();
        if (const int32_t r = pathElements(p, e.extrusion, h.elevation, boundary,
                                           kBoundaryWords - static_cast<int32_t>(boundary.size()));
            r != 0)
            return r;
        // A path that gave no element takes its separator back. externals then matches the number
        // of paths bdiHAT2 can find, which the test for a further pass relies on.
        if (boundary.size() > before) ++externals;
        else boundary.pop_back();
    }
    boundary.push_back(kv::db::intPair(kSeparator, -1));
    // A promise of more paths than the entity holds ends with the paths made.
    if (h.promised > static_cast<int32_t>(h.paths.size()) && used == 0) bdSetWarning(1);
    int32_t next = used;
    int32_t length = static_cast<int32_t>(boundary.size());
    if (const int32_t r = bdiHAT2(&next, e.extrusion, h.style, boundary.data(), &length); r != 0) return r;
    if (length == 0) return 0;
    // next is already one past the path just made. After the last of three it is 3, the test fails
    // and *pass stays 0.
    if (next < externals) *pass = next;

    double ocs[12];
    if (objectFrame(e.extrusion, ocs) != 0) return kv::fail(29);
    std::vector<double> out;
    if (h.solid == 1) {
        out.assign(boundary.begin(), boundary.begin() + length);
    } else {
        // Holds the place of the header, which is written once the length is known.
        out.push_back(0);
        // The low half is the index in the program's hatch list, 0 for a pattern that brings its
        // own lines.
        out.push_back(kv::db::intPair(0, 1));
        out.insert(out.end(), boundary.begin(), boundary.begin() + length);
        double origin[3], direction[3];
        world(ocs, 0, 0, h.elevation, origin);
        const double x[3] = {1, 0, 0};
        m_a6tri3v(ocs, x, 1, direction);
        out.insert(out.end(), origin, origin + 3);
        out.insert(out.end(), direction, direction + 3);
        double scales = 0;
        kv::db::setLowFloat(&scales, static_cast<float>(h.scale));
        kv::db::setHighFloat(&scales, static_cast<float>(h.scale));
        out.push_back(scales);
        // Marks where the lines begin; the words from 2 up to here are the ones a named record
        // takes over.
        const size_t head = out.size();
        const float width = lineWidth(attrs, *attrCount);
        for (const PatternLine& l : h.lines) {
            const double a = l.angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
            // The scale is stored once above, so the lengths of a line are stored without it. The
            // offset is then turned into the line's own direction: at 90 degrees with scale 3, an
            // offset of (-3, 0) becomes (-1, 0), which is 0 along the line and 1 across it.
            const double dx = l.offset[0] / h.scale, dy = l.offset[1] / h.scale;
            out.push_back(a);
            out.push_back(l.base[0] / h.scale);
            out.push_back(l.base[1] / h.scale);
            out.push_back(dx * c + dy * s);
            out.push_back(-dx * s + dy * c);
            double w = 0;
            kv::db::setLowFloat(&w, width);
            out.push_back(w);
            const int32_t n = static_cast<int32_t>(l.dashes.size());
            if (n == 0) {
                out.push_back(makeHeader(EC::LineType, 1));
                out.push_back(kv::db::intPair(1, 0));
                continue;
            }
            // Dashes are packed as two floats in a word, after the word with their number. Three
            // dashes take 2 words, so the header's count is 3, and the high half of the last word
            // stays 0.
            out.push_back(makeHeader(EC::LineType, (n + 1) / 2 + 1));
            out.push_back(kv::db::intPair(-1, n));
            for (int32_t k = 0; k < n; k += 2) {
                double pair = 0;
                kv::db::setLowFloat(&pair, static_cast<float>(l.dashes[static_cast<size_t>(k)] / h.scale));
                if (k + 1 < n)
                    kv::db::setHighFloat(&pair, static_cast<float>(l.dashes[static_cast<size_t>(k + 1)] / h.scale));
                out.push_back(pair);
            }
        }
        (void)head;
        out[0] = makeHeader(kHatching, static_cast<int32_t>(out.size()) - 1);
        int32_t index = 0;
        // The list is asked with the finished record, so header and lines must be in place by now.
        // A failure or an index of 0 keeps the record as it is.
        if (kv::materials::api().bcHatchListIndex(out.data(), &index) == 0 && index > 0) {
            // The drawing's own pattern: named by its entry, without lines.
            std::vector<double> named;
            named.push_back(0);
            named.push_back(kv::db::intPair(index, 1));
            named.insert(named.end(), out.begin() + 2, out.begin() + static_cast<long>(head));
            named[0] = makeHeader(kPatternHatching, static_cast<int32_t>(named.size()) - 1);
            out = std::move(named);
        }
    }
    // The outline tidied: touching straight runs as one polyline, pieces of
    // one circle as one arc.
    tidyOutline(out, h.solid == 1 ? 0 : 2);
    // A face whose normal points against its outline's turn faces the other
    // way.
    const bool named = kv::db::headerCode32(out.data()) == kPatternHatching;
    // Taken after the tidy, which may move the vector's storage.
    double* face = h.solid == 1 ? out.data() : out.data() + 2;
    if (!named) {
        const int32_t faceWords = kv::db::headerCount(face) + 1;
        double area[3] = {};
        const int32_t saved = azerr;
        // The call gets the outline without the face's header and normal, and gives a vector whose
        // direction tells the outline's turn. A clockwise square under the normal (0, 0, 1) gives
        // a negative dot, and the normal becomes (0, 0, -1).
        if (a6lgs3(face + 1, faceWords - 4, area) != 0) return kv::fail(29);
        azerr = saved;
        double* normal = face + faceWords - 3;
        const double dot = area[0] * normal[0] + area[1] * normal[1] + area[2] * normal[2];
        const double size = std::sqrt(area[0] * area[0] + area[1] * area[1] + area[2] * area[2]);
        if (dot < 0 && size > 0)
            for (int k = 0; k < 3; ++k) normal[k] = area[k] / size;
    }
    if (static_cast<int32_t>(out.size()) > capacity) return kv::fail(5);
    // A hidden entity is still converted and copied but reports 0 words; *pass stands, so its
    // other paths are gone through too.
    std::memcpy(stream, out.data(), sizeof(double) * out.size());
    *written = hidden(e.visible) ? 0 : static_cast<int32_t>(out.size());
    return 0;
}

KV_END_C
