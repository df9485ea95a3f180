// Test helper: element streams built by hand. A stream is an array of 8-byte
// words; an element is a header word (int32 code, int32 count of the words
// that follow) and its payload. Containers are opened with open() and closed
// with close(), which writes their count.
//
//     kvtest::StreamBuilder s;
//     s.colourRgb(1, 0, 0).face({{10, 10, 0}, {30, 10, 0}, {30, 30, 0}, {10, 30, 0}});
//     ajdcrt(s.data(), s.size(), &flags);
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace kvtest {

class StreamBuilder {
public:
    using Word = uint64_t;
    using Point = std::array<double, 3>;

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

    const Word* data() const { return words_.data(); }
    int32_t size() const { return static_cast<int32_t>(words_.size()); }
    const std::vector<Word>& words() const { return words_; }

private:
    std::vector<Word> words_;
    std::vector<size_t> open_;
};

}  // namespace kvtest
