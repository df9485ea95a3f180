// Test helper: element streams built by hand, the one builder every test of
// the figure, graphics and solid subsystems uses. A stream is an array of
// 8-byte words; an element is a header word (int32 code, int32 count of the
// words that follow) and its payload; 10000 + c is the 2D form of kind c.
// Containers are opened with open() and closed with close(), which writes
// their count, or built in one call with a filler (set, group, push,
// frame102) that receives the builder.
//
//     kvtest::StreamBuilder s;
//     s.colourRgb(1, 0, 0).face({{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}});
//     ajdcrt(s.data(), s.size(), &flags);
//
//     auto region = kvtest::StreamBuilder()
//                       .poly(10008, {0, 0, 10, 0, 10, 10, 0, 10})
//                       .set2([](auto& b) { b.seg(1, 1, 2, 2).arc3({0, 0}, {1, 1}, {2, 0}); })
//                       .build();  // std::vector<double>
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvtest {

class StreamBuilder {
public:
    using Word = uint64_t;
    using Point = std::array<double, 3>;
    using Point2 = std::array<double, 2>;
    static constexpr int32_t k2D = 10000;  // added to a kind for its 2D form

    static Word ints(int32_t lo, int32_t hi = 0) {
        Word w;
        const int32_t v[2] = {lo, hi};
        std::memcpy(&w, v, 8);
        return w;
    }
    static Word intFloat(int32_t lo, float hi) {
        Word w;
        std::memcpy(&w, &lo, 4);
        std::memcpy(reinterpret_cast<char*>(&w) + 4, &hi, 4);
        return w;
    }
    static Word floats(float lo, float hi = 0) {
        Word w;
        const float v[2] = {lo, hi};
        std::memcpy(&w, v, 8);
        return w;
    }
    static Word real(double v) {
        Word w;
        std::memcpy(&w, &v, 8);
        return w;
    }

    // Any element: header and payload words.
    StreamBuilder& element(int32_t code, std::initializer_list<Word> payload) {
        return element(code, std::vector<Word>(payload));
    }
    StreamBuilder& element(int32_t code, const std::vector<Word>& payload) {
        words_.push_back(ints(code, static_cast<int32_t>(payload.size())));
        words_.insert(words_.end(), payload.begin(), payload.end());
        return *this;
    }
    // A container: header (count written by close) and its head words.
    StreamBuilder& open(int32_t code, std::initializer_list<Word> head = {}) {
        open_.push_back(words_.size());
        words_.push_back(ints(code, 0));
        words_.insert(words_.end(), head.begin(), head.end());
        return *this;
    }
    StreamBuilder& close() {
        const size_t at = open_.back();
        open_.pop_back();
        int32_t code;
        std::memcpy(&code, &words_[at], 4);
        words_[at] = ints(code, static_cast<int32_t>(words_.size() - at - 1));
        return *this;
    }
    StreamBuilder& append(const StreamBuilder& other) {
        words_.insert(words_.end(), other.words_.begin(), other.words_.end());
        return *this;
    }

    // ---- attribute records ----
    StreamBuilder& colourRgb(float r, float g, float b) { return element(74, {intFloat(0, r), floats(g, b)}); }
    StreamBuilder& colourNo(int32_t number) { return element(74, {ints(1, number), ints(0)}); }
    StreamBuilder& transparency(double t) { return element(75, {real(t)}); }
    StreamBuilder& lineWidth(float mm) { return element(76, {floats(mm)}); }
    StreamBuilder& lineType(int32_t type) { return element(73, {ints(type)}); }
    StreamBuilder& fill(int32_t mode, int32_t pattern = 0, int32_t aux = 0) {
        return element(72, {ints(mode, pattern), ints(aux)});
    }
    StreamBuilder& texture(int32_t number) { return element(82, {ints(number)}); }
    // Line-end marks: start kind and size, end kind and size.
    StreamBuilder& lineEnds(int32_t startKind, float startSize, int32_t endKind, float endSize) {
        return element(87, {intFloat(startKind, startSize), floats(0), intFloat(endKind, endSize), floats(0)});
    }

    // ---- drawables ----
    // A face without normal (26): point kind 8, three values a point.
    StreamBuilder& face(std::initializer_list<Point> points, int32_t code = 26) {
        std::vector<Word> payload{ints(8, static_cast<int32_t>(3 * points.size()))};
        for (const Point& p : points)
            for (double v : p) payload.push_back(real(v));
        return element(code, payload);
    }
    // A square face (26) from (x0, y0) to (x1, y1) at z.
    StreamBuilder& square(double x0, double y0, double x1, double y1, double z = 0) {
        return face({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    }
    // A polyline (8) through the points.
    StreamBuilder& polyline(std::initializer_list<Point> points) {
        std::vector<Word> payload{ints(8, static_cast<int32_t>(3 * points.size()))};
        for (const Point& p : points)
            for (double v : p) payload.push_back(real(v));
        return element(8, payload);
    }

    // ---- records by kind ----
    // Any record whose payload is doubles.
    StreamBuilder& record(int32_t code, std::initializer_list<double> values) {
        return record(code, std::vector<double>(values));
    }
    StreamBuilder& record(int32_t code, const std::vector<double>& values) {
        std::vector<Word> payload;
        for (double v : values) payload.push_back(real(v));
        return element(code, payload);
    }
    // Segments: 2D (10005) from four coordinates, 3D (5) from two points.
    StreamBuilder& seg(double x1, double y1, double x2, double y2) { return record(k2D + 5, {x1, y1, x2, y2}); }
    StreamBuilder& seg(const Point& a, const Point& b) { return record(5, {a[0], a[1], a[2], b[0], b[1], b[2]}); }
    // Any point-list record (2-9, 14, 15 and their 2D forms) from its values.
    StreamBuilder& poly(int32_t code, std::initializer_list<double> values) { return record(code, values); }
    StreamBuilder& poly(int32_t code, const std::vector<double>& values) { return record(code, values); }
    // 2D circle (10010): a point on it, centre, signed radius, roughness.
    StreamBuilder& circle(double px, double py, double cx, double cy, double r, double rough = 0.01) {
        return record(k2D + 10, {px, py, cx, cy, r, rough});
    }
    // 2D arc (10011): start, end, centre, signed radius (negative clockwise).
    StreamBuilder& arc(double sx, double sy, double ex, double ey, double cx, double cy, double r,
                       double rough = 0.01) {
        return record(k2D + 11, {sx, sy, ex, ey, cx, cy, r, rough});
    }
    // 2D arc (10011) from its start through a middle point to its end; the
    // radius is negative when the three turn clockwise.
    StreamBuilder& arc3(const Point2& s, const Point2& m, const Point2& e, double rough = 0.01) {
        const double ax = m[0] - s[0], ay = m[1] - s[1], bx = e[0] - s[0], by = e[1] - s[1];
        const double d = 2 * (ax * by - ay * bx);
        const double ux = (by * (ax * ax + ay * ay) - ay * (bx * bx + by * by)) / d;
        const double uy = (ax * (bx * bx + by * by) - bx * (ax * ax + ay * ay)) / d;
        const double r = std::hypot(ux, uy);
        return arc(s[0], s[1], e[0], e[1], s[0] + ux, s[1] + uy, d > 0 ? r : -r, rough);
    }
    // 3D arc (11): start, end, centre, radius, unit normal.
    StreamBuilder& arc(const Point& s, const Point& e, const Point& c, double r, const Point& normal,
                       double rough = 0.01) {
        return record(11, {s[0], s[1], s[2], e[0], e[1], e[2], c[0], c[1], c[2], r, normal[0], normal[1],
                           normal[2], rough});
    }
    // 3D circle (10): a point on it, centre, radius, unit normal.
    StreamBuilder& circle(const Point& p, const Point& c, double r, const Point& normal, double rough = 0.01) {
        return record(10, {p[0], p[1], p[2], c[0], c[1], c[2], r, normal[0], normal[1], normal[2], rough});
    }
    // 2D ellipse (10012) and elliptic arc (10013): centre, major radius (its
    // sign the direction), minor radius, unit major-axis direction.
    StreamBuilder& ellipse(double px, double py, double cx, double cy, double major, double minor, double ux,
                           double uy, double rough = 0.01) {
        return record(k2D + 12, {px, py, cx, cy, major, minor, ux, uy, rough});
    }
    StreamBuilder& ellarc(double sx, double sy, double ex, double ey, double cx, double cy, double major,
                          double minor, double ux, double uy, double rough = 0.01) {
        return record(k2D + 13, {sx, sy, ex, ey, cx, cy, major, minor, ux, uy, rough});
    }
    // Bezier curve (16, 17 or their 2D forms): roughness, the number of
    // cubic spans, then the control points.
    StreamBuilder& bez(int32_t code, std::initializer_list<double> control, double rough = 0.01) {
        const int32_t dim = code > k2D ? 2 : 3;
        const int32_t points = static_cast<int32_t>(control.size()) / dim;
        std::vector<Word> payload{real(rough), ints(points > 1 ? (points - 1) / 3 : 0)};
        for (double v : control) payload.push_back(real(v));
        return element(code, payload);
    }
    // 2D face without normal (10026) holding one closed polyline (10008).
    StreamBuilder& face2(std::initializer_list<double> xy) {
        return group(k2D + 26, [&](StreamBuilder& b) { b.poly(k2D + 8, xy); });
    }
    // Face with normal (25) or convex face (65): vertex block then normal.
    StreamBuilder& faceN(int32_t code, int32_t vertexKind, const std::vector<double>& values, const Point& n) {
        open(code);
        poly(vertexKind, values);
        return raw({n[0], n[1], n[2]}).close();
    }
    // Bare doubles appended (inside an open container: words after its members).
    StreamBuilder& raw(std::initializer_list<double> values) {
        for (double v : values) words_.push_back(real(v));
        return *this;
    }

    // ---- brackets ----
    // A container of any code: its head words, then what fill adds.
    template <class Fill>
    StreamBuilder& group(int32_t code, Fill&& fill, std::initializer_list<Word> head = {}) {
        open(code, head);
        fill(*this);
        return close();
    }
    // Sets: 35 and its 2D form 10035.
    template <class Fill>
    StreamBuilder& set(Fill&& fill) { return group(35, fill); }
    template <class Fill>
    StreamBuilder& set2(Fill&& fill) { return group(k2D + 35, fill); }
    // An attribute bracket (k: 137 push or 138 pull) of count 1: its word 1
    // holds the number of attribute words that fill adds after it.
    template <class Fill>
    StreamBuilder& push(int32_t k, Fill&& fill) {
        const size_t at = words_.size();
        words_.push_back(ints(k, 1));
        words_.push_back(ints(0));
        fill(*this);
        words_[at + 1] = ints(static_cast<int32_t>(words_.size() - at - 2));
        return *this;
    }
    // A framed figure (102): the members that fill adds, then the frame's 12
    // doubles (origin, X, Y, Z).
    template <class Fill>
    StreamBuilder& frame102(const std::array<double, 12>& frame, Fill&& fill) {
        open(102);
        fill(*this);
        for (double v : frame) words_.push_back(real(v));
        return close();
    }

    // ---- dimension records: 140 to 143 and the wrapper 149 ----
    // 2D forms (code + 10000) when twoD: two coordinates a point and frames
    // of 6 words. fontBytes > 0 names a font of that many bytes (flag bit 0).
    struct DimSlot {
        Point point{};
        double extension = 0;  // signed extension length
        int32_t mode = 1;      // value mode of the segment to the next point
        int32_t moved = 0;     // moved-text flag
        double value = 0;      // fixed value
        Point text{};          // value-text position
    };
    // The text attribute (46) every dimension record starts with.
    StreamBuilder& dimText(bool twoD, int32_t fontBytes = 0)
    {
        std::vector<Word> payload{intFloat(fontBytes > 0 ? 1 : 2, 3.5f), floats(3.0f, 0.5f), floats(90.0f, 0.0f),
                                  ints(0, fontBytes)};
        for (int32_t i = 0; i < (fontBytes + 7) / 8; ++i) payload.push_back(ints(0x20202020, 0x20202020));
        return element(twoD ? k2D + 46 : 46, payload);
    }
    // A linear dimension: base point B, direction D, extension direction E,
    // extension overshoot, the point slots.
    StreamBuilder& dimLinear(bool twoD, const Point& b, const Point& d, const Point& e,
                             const std::vector<DimSlot>& slots, double overshoot = 1, int32_t fontBytes = 0)
    {
        open(twoD ? k2D + 140 : 140);
        dimText(twoD, fontBytes);
        dimFrame(twoD, {0, 0, 0});
        words_.push_back(real(overshoot));
        dimMarkers();
        dimPoint(twoD, b).dimPoint(twoD, d).dimPoint(twoD, e);
        for (const DimSlot& s : slots) {
            dimPoint(twoD, s.point);
            words_.push_back(real(s.extension));
            words_.push_back(ints(s.mode, s.moved));
            words_.push_back(real(s.value));
            dimPoint(twoD, s.text);
        }
        return close();
    }
    // An angular dimension: the arc point, the side flags, two lines (first
    // point, second point each), the value's mode pair, fixed value and text
    // position.
    StreamBuilder& dimAngle(bool twoD, const Point& arcPoint, int32_t side1, int32_t side2,
                            const std::array<Point, 2>& line1, const std::array<Point, 2>& line2, int32_t mode = 1,
                            int32_t moved = 0, double value = 0, const Point& text = {}, int32_t fontBytes = 0)
    {
        open(twoD ? k2D + 141 : 141);
        dimText(twoD, fontBytes);
        dimFrame(twoD, text);
        words_.push_back(real(10));
        dimMarkers();
        dimPoint(twoD, arcPoint);
        words_.push_back(ints(side1, side2));
        for (const auto* line : {&line1, &line2}) {
            words_.push_back(ints(twoD ? k2D + 5 : 5, twoD ? 4 : 6));
            dimPoint(twoD, (*line)[0]).dimPoint(twoD, (*line)[1]);
        }
        words_.push_back(ints(mode, moved));
        words_.push_back(real(value));
        return close();
    }
    // A diameter (142) or radius (143) dimension: the unit direction U and
    // the measured element (curve, head included) embedded whole.
    StreamBuilder& dimRadial(int32_t code, bool twoD, const Point& u, const StreamBuilder& curve, int32_t mode = 1,
                             int32_t moved = 0, double value = 0, const Point& text = {}, int32_t fontBytes = 0)
    {
        open(twoD ? k2D + code : code);
        dimText(twoD, fontBytes);
        dimFrame(twoD, text);
        dimMarkers();
        dimPoint(twoD, u);
        append(curve);
        words_.push_back(ints(mode, moved));
        words_.push_back(real(value));
        return close();
    }
    // The dimension extension (149) around inner, with its format text.
    StreamBuilder& dimExt(bool twoD, const StreamBuilder& inner, const std::string& format, int32_t rounding = 0,
                          int32_t display = 0)
    {
        open(twoD ? k2D + 149 : 149);
        append(inner);
        words_.push_back(ints((rounding << 16) | (display << 24), static_cast<int32_t>(format.size())));
        for (size_t i = 0; i < format.size(); i += 8) {
            Word w = 0;
            std::memcpy(&w, format.data() + i, format.size() - i < 8 ? format.size() - i : 8);
            words_.push_back(w);
        }
        return close();
    }

    // The words as doubles, the form the stream routines take.
    std::vector<double> build() const {
        std::vector<double> out(words_.size());
        if (!words_.empty()) std::memcpy(out.data(), words_.data(), words_.size() * sizeof(double));
        return out;
    }

    const Word* data() const { return words_.data(); }
    int32_t size() const { return static_cast<int32_t>(words_.size()); }
    const std::vector<Word>& words() const { return words_; }

private:
    StreamBuilder& dimPoint(bool twoD, const Point& p)
    {
        for (int32_t k = 0; k < (twoD ? 2 : 3); ++k) words_.push_back(real(p[static_cast<size_t>(k)]));
        return *this;
    }
    // A frame of origin o and the world axes.
    StreamBuilder& dimFrame(bool twoD, const Point& o)
    {
        dimPoint(twoD, o);
        dimPoint(twoD, {1, 0, 0}).dimPoint(twoD, {0, 1, 0});
        if (!twoD) dimPoint(twoD, {0, 0, 1});
        return *this;
    }
    // Value-text offset 0, marker kind with first size, second size with
    // decimals.
    StreamBuilder& dimMarkers()
    {
        words_.push_back(real(0));
        words_.push_back(intFloat(1, 2.0f));
        words_.push_back(ints(0, 2));
        return *this;
    }

    std::vector<Word> words_;
    std::vector<size_t> open_;
};

}  // namespace kvtest
