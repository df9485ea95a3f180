// Test helper: QVF streams built in memory with the record builders, plus
// raw records for damage the builders refuse to lay out.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"

namespace qvftest {

// Lays out exchange records as one flat vector of 8-byte words for tests to hand to the importer.
// The methods named after records wrap a builder call in a lambda; add runs it into a buffer and
// appends what it reports, while raw appends words as given. Calls return the stream, so records
// stand in call order. words2 packs two 32-bit halves into one word by copying bytes, because the
// pair is not a numeric value: words2(5, 6) heads a segment, code 5 with six words after it.
inline double words2(int32_t a, int32_t b)
{
    const int32_t v[2] = {a, b};
    double d;
    std::memcpy(&d, v, 8);
    return d;
}

// A segment element (code 5) from (x, 0, 0) to (x + dx, 0, 0).
inline std::vector<double> segment(double x, double dx = 100) { return {words2(5, 6), x, 0, 0, x + dx, 0, 0}; }

class Stream {
public:
    // A builder error is a non-fatal failure, so the chain goes on; count starts at 0, and a
    // builder that leaves it so appends nothing. One record can take up to 512 words.
    template <typename Build>
    Stream& add(Build build)
    {
        std::array<double, 512> buffer{};
        int32_t count = 0;
        EXPECT_EQ(build(buffer.data(), 512, &count), 0);
        w_.insert(w_.end(), buffer.begin(), buffer.begin() + count);
        return *this;
    }
    // Nothing is checked here, so a head may claim more words than follow it.
    Stream& raw(const std::vector<double>& words)
    {
        w_.insert(w_.end(), words.begin(), words.end());
        return *this;
    }
    Stream& version(int32_t v)
    {
        return add([&](void* b, int32_t c, int32_t* n) { return m_cdmover(v, b, c, n); });
    }
    Stream& kind(int32_t k)
    {
        return add([&](void* b, int32_t c, int32_t* n) { return m_cdmodim(k, b, c, n); });
    }
    Stream& layerName(const std::string& name, int32_t id)
    {
        return add([&](void* b, int32_t c, int32_t* n) {
            return m_cdmoskc(name.data(), static_cast<int32_t>(name.size()), nullptr, 0, id, b, c, n);
        });
    }
    Stream& cell(int32_t id)
    {
        return add([&](void* b, int32_t c, int32_t* n) { return m_cdmolyc(nullptr, 0, id, b, c, n); });
    }
    Stream& currentCell(int32_t id)
    {
        return add([&](void* b, int32_t c, int32_t* n) { return m_cdmolys(id, b, c, n); });
    }
    Stream& object(const std::vector<double>& elements, int32_t id, int32_t figureId)
    {
        return add([&](void* b, int32_t c, int32_t* n) {
            return m_cdmodat(elements.data(), static_cast<int32_t>(elements.size()), id, figureId, b, c, n);
        });
    }
    Stream& inf(int32_t type, int32_t id)
    {
        return add([&](void* b, int32_t c, int32_t* n) { return m_cdmoinf(type, id, b, c, n); });
    }
    // The third parameter is c2 because c is the capacity inside the lambda.
    Stream& relate(int32_t a, int32_t ra, int32_t c2, int32_t rc)
    {
        return add([&](void* b, int32_t c, int32_t* n) { return m_cdmol(a, ra, c2, rc, b, c, n); });
    }
    Stream& identCode(int32_t id, int32_t field, int32_t value)
    {
        return add([&](void* b, int32_t c, int32_t* n) { return m_cdmoscd(id, field, value, b, c, n); });
    }
    Stream& drawingName(const std::string& name)
    {
        return add([&](void* b, int32_t c, int32_t* n) {
            return m_cdmodbs(name.data(), static_cast<int32_t>(name.size()), b, c, n);
        });
    }
    // The pointer holds only until the next record is appended, which may move the vector.
    const double* data() const { return w_.data(); }
    // Counted in 8-byte words, not bytes.
    int32_t size() const { return static_cast<int32_t>(w_.size()); }
    const std::vector<double>& words() const { return w_; }

private:
    std::vector<double> w_;
};

}  // namespace qvftest
