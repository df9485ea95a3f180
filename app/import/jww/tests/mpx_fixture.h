// A test of the MPX converters: a writer-made file whose tables are read,
// then entities read one by one, with the stream's words taken apart.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "jww/mpxentities.h"
#include "jww/mpxhatch.h"
#include "jww/mpxread.h"
#include "jww/mpxtexts.h"
#include "writer/mpxwriter.h"

namespace mpxtest {

inline int32_t low32(double w)
{
    int32_t v;
    std::memcpy(&v, &w, 4);
    return v;
}
inline int32_t high32(double w)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4, 4);
    return v;
}
inline float floatOf(double w, int half)
{
    float f;
    std::memcpy(&f, reinterpret_cast<const char*>(&w) + 4 * half, 4);
    return f;
}
inline int byteOf(double w, int i) { return reinterpret_cast<const unsigned char*>(&w)[i]; }
inline std::string bytesOf(const double* words, int32_t length)
{
    return std::string(reinterpret_cast<const char*>(words), size_t(length));
}

class ConverterTest : public jwwtest::FileTest {
protected:
    void TearDown() override
    {
        bjmUseTables(nullptr);
        bjmUseHatchLinks(nullptr, 0);
        jwwtest::FileTest::TearDown();
    }
    // The drawing's tables read (a line of layer 1 added last, so that the
    // layer holds an entity), the hatch-link table made, then one entity.
    int32_t first(Drawing d, int32_t capacity = kMpxStreamWords)
    {
        if (d.layers.empty()) d.layers.resize(3);
        d.entities.push_back(head(2, 1));
        file_number_ = open(mpxtest::file(d), "t.mpx");
        EXPECT_EQ(bjmReadTables(file_number_, 3, "ST1", tables_.get()), 0);
        bjmUseTables(tables_.get());
        links_.assign(size_t(tables_->kindCounts[13]) + 1, MpxHatchLink{});
        bjmUseHatchLinks(links_.data(), tables_->kindCounts[13]);
        stream_.assign(size_t(capacity), 0.0);
        return next();
    }
    int32_t next()
    {
        return bjmReadEntity(file_number_, stream_.data(), int32_t(stream_.size()), &words_, attrs_, kMpxAttrUnits,
                             &units_, &layer_);
    }
    static Drawing with(std::vector<Record> records)
    {
        Drawing d;
        d.entities = std::move(records);
        return d;
    }
    static void add(std::vector<Record>& to, const std::vector<Record>& more)
    {
        to.insert(to.end(), more.begin(), more.end());
    }
    std::unique_ptr<MpxTables> tables_ = std::make_unique<MpxTables>();
    std::vector<MpxHatchLink> links_;
    std::vector<double> stream_;
    int32_t file_number_ = 0, words_ = 0, units_ = 0, layer_ = 0;
    int32_t attrs_[kMpxAttrUnits] = {};
};

}  // namespace mpxtest
