// The MPX entity reader and converters on files of the test writer: the
// streams word by word, the attribute elements and the room checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "file_fixture.h"
#include "jww/mpxentities.h"
#include "jww/mpxread.h"
#include "materials/api.h"
#include "writer/mpxwriter.h"

namespace {

using mpxtest::doubles;
using mpxtest::head;
using mpxtest::Record;

// The tests write a small MPX drawing to a scratch file, read its tables, take entities from it
// with bjmReadEntity and compare what comes out. The fixture's entity() runs that path and leaves
// the result in stream_, words_, attrs_, units_ and layer_ for the test to inspect. A stream
// element opens with one double whose low 32 bits hold its code and whose high 32 bits hold the
// number of words after it, so lowOf and highOf take such a word apart.
int32_t lowOf(double w)
{
    int32_t v;
    std::memcpy(&v, &w, 4);
    return v;
}
int32_t highOf(double w)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(&w) + 4, 4);
    return v;
}
// Copies the bits instead of converting the value: attribute units are int32_t, but some of them
// carry a float.
float asFloat(int32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

class MpxEntities : public jwwtest::FileTest {
protected:
    void TearDown() override
    {
        // The table pointer is withdrawn here because the fixture frees tables_ soon afterwards.
        bjmUseTables(nullptr);
        jwwtest::FileTest::TearDown();
    }
    // The drawing's tables read, then one entity.
    int32_t entity(mpxtest::Drawing d, int32_t capacity = kMpxStreamWords)
    {
        // A drawing that names no layers gets three, so the layer numbers used by most tests are
        // within the count.
        if (d.layers.empty()) d.layers.resize(3);
        d.entities.push_back(head(2, 1));  // so that layer 1 holds an entity
        const int32_t file = open(mpxtest::file(d), "t.mpx");
        EXPECT_EQ(bjmReadTables(file, 3, "ST1", tables_.get()), 0);
        bjmUseTables(tables_.get());
        // The stream starts zeroed at exactly the capacity passed on, so a test can make the room
        // too small. attrs_ is not cleared between calls; units_ tells how much of it belongs to
        // the latest entity.
        stream_.assign(size_t(capacity), 0.0);
        return bjmReadEntity(file, stream_.data(), capacity, &words_, attrs_, kMpxAttrUnits, &units_, &layer_);
    }
    static mpxtest::Drawing with(std::vector<Record> records)
    {
        mpxtest::Drawing d;
        d.entities = std::move(records);
        return d;
    }
    // want leaves out the opening word, hence the one extra in words_. The tolerance of 1e-7 is
    // for coordinates that come from sines and cosines.
    void expectWords(const std::vector<double>& want, int32_t code, int32_t count)
    {
        ASSERT_EQ(words_, int32_t(want.size()) + 1);
        EXPECT_EQ(lowOf(stream_[0]), code);
        EXPECT_EQ(highOf(stream_[0]), count);
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(stream_[i + 1], want[i], 1e-7) << "word " << i + 1;
    }
    std::unique_ptr<MpxTables> tables_ = std::make_unique<MpxTables>();
    std::vector<double> stream_;
    int32_t words_ = 0, units_ = 0, layer_ = 0;
    int32_t attrs_[kMpxAttrUnits] = {};
};

TEST_F(MpxEntities, CurvesBecomeTheirElements)
{
    // The centre is in the head record and the radius in the further one. The first point is the
    // centre moved by the radius along x: 1 + 2 = 3, at y 1.
    ASSERT_EQ(entity(with({doubles(head(3, 1, 0, 0, 0, 2), {1, 1}), doubles(mpxtest::plain(), {2})})), 0);
    expectWords({3, 1, 0, 1, 1, 0, 2, 0, 0, 1, 1.0}, 10, 11);
    EXPECT_EQ(layer_, 0);

    // Radius 1 from 0 to 90 degrees about the origin gives the start (1, 0, 0) and the end (0, 1,
    // 0), then the centre, the radius and the normal.
    ASSERT_EQ(entity(with({doubles(head(4, 1, 0, 0, 0, 2), {0, 0}), doubles(mpxtest::plain(), {1, 0, 90})})), 0);
    expectWords({1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1.0}, 11, 14);

    ASSERT_EQ(entity(with({doubles(head(7, 1, 0, 0, 0, 2), {0, 0, 4, 2}), doubles(mpxtest::plain(), {30})})), 0);
    expectWords({4, 0, 0, 0, 0, 0, 4, 2, 0.8660254, 0.5, 0, 0, 0, 1, 1.0}, 12, 15);

    // The axes 4 and 2 are turned by 30 degrees. The start at 0 degrees is 4 * (0.866, 0.5) =
    // (3.464, 2); the end at 90 degrees is 2 * (-0.5, 0.866) = (-1, 1.732).
    ASSERT_EQ(entity(with({doubles(head(8, 1, 0, 0, 0, 2), {0, 0, 4, 2}), doubles(mpxtest::plain(), {30, 0, 90})})), 0);
    expectWords({3.4641016, 2, 0, -1, 1.7320508, 0, 0, 0, 0, 4, 2, 0.8660254, 0.5, 0, 0, 0, 1, 1.0}, 13, 18);

    // A line of kind 2 has four coordinates and gets z = 0 at both ends; kind 19 brings its own z.
    // Both end up as element 5.
    ASSERT_EQ(entity(with({doubles(head(2, 1), {1, 2, 3, 4})})), 0);
    expectWords({1, 2, 0, 3, 4, 0}, 5, 6);
    ASSERT_EQ(entity(with({doubles(head(19, 1), {1, 2, 3, 4, 5, 6})})), 0);
    expectWords({1, 2, 3, 4, 5, 6}, 5, 6);
}

TEST_F(MpxEntities, PolylinesGatherTheirMembers)
{
    // The record count includes the head itself, so 300 stands for 299 members. Each line takes
    // seven words, its opening word and six coordinates.
    std::vector<Record> big = {head(10, 1, 0, 0, 0, 300)};
    for (int32_t i = 0; i < 299; ++i) big.push_back(doubles(head(2, 1), {double(i), 0, double(i + 1), 0}));
    ASSERT_EQ(entity(with(big)), 0);
    ASSERT_EQ(words_, 1 + 299 * 7);
    EXPECT_EQ(lowOf(stream_[0]), 22);
    EXPECT_EQ(highOf(stream_[0]), 299 * 7);
    EXPECT_EQ(stream_[1 + 298 * 7 + 4], 299.0);  // the last segment's end x

    // Lines-only: the arc member and its further record are passed over.
    Record linesOnly = head(10, 1, 0, 0, 0, 3);
    linesOnly[16] = 1;
    ASSERT_EQ(entity(with({linesOnly, head(4, 1), doubles(mpxtest::plain(), {1, 0, 90})})), 0);
    EXPECT_EQ(words_, 0);

    // A closed one of an arc (two records) and a line.
    Record closed = head(10, 1, 0, 0, 0, 4);
    // Byte 17 turns the code from 22 into 23. The arc counts as two records in the head's 4 but is
    // one element of 15 words, so the line's element starts at word 1 + 15 = 16.
    closed[17] = 1;
    ASSERT_EQ(entity(with({closed, doubles(head(4, 1), {0, 0}), doubles(mpxtest::plain(), {1, 0, 90}),
                           doubles(head(2, 1), {0, 1, 1, 0})})),
              0);
    ASSERT_EQ(words_, 1 + 15 + 7);
    EXPECT_EQ(lowOf(stream_[0]), 23);
    EXPECT_EQ(highOf(stream_[0]), 22);
    EXPECT_EQ(lowOf(stream_[1]), 11);
    EXPECT_EQ(lowOf(stream_[16]), 5);

    // Kind 18 gathers lines of kind 19 into the same layout as a plane polyline; the last
    // coordinate differs per member to prove their order.
    std::vector<Record> spatial = {head(18, 1, 0, 0, 0, 4)};
    for (int32_t i = 0; i < 3; ++i) spatial.push_back(doubles(head(19, 1), {1, 2, 3, 4, 5, double(i)}));
    ASSERT_EQ(entity(with(spatial)), 0);
    ASSERT_EQ(words_, 22);
    EXPECT_EQ(highOf(stream_[0]), 21);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lowOf(stream_[1 + 7 * i]), 5);
        EXPECT_EQ(stream_[1 + 7 * i + 6], double(i));
    }
}

TEST_F(MpxEntities, PointsCarryTheirMarker)
{
    // Pairs of the style in byte 32 and the marker type expected for it. Style 12 gives type 1,
    // the same as style 0.
    for (const auto& [style, type] : {std::pair{3, 5}, {0, 1}, {5, 0}, {9, 7}, {12, 1}}) {
        Record p = doubles(head(1, 1), {7, 8});
        p[32] = uint8_t(style);
        mpxtest::putDouble(p, 48, 0.5);
        ASSERT_EQ(entity(with({p})), 0);
        expectWords({7, 8, 0}, 2, 3);
        // The count in an attribute element is in 8-byte words while units_ counts 32-bit units: 2
        // for the opening pair and 2 * 1 for the content make 4.
        ASSERT_EQ(units_, 4);
        EXPECT_EQ(attrs_[0], 71);
        EXPECT_EQ(attrs_[1], 1);
        EXPECT_EQ(attrs_[2], type) << style;
        EXPECT_EQ(asFloat(attrs_[3]), 100.0f);
    }
}

TEST_F(MpxEntities, AttributesComeFromThePenLineTypeAndWidthTables)
{
    mpxtest::Drawing d;
    d.pens = {{10, 0, 0, 0}, {35, 200, 100, 50}};
    d.lineTypes = {{0, {}}};
    d.widths = {18, 20, 50};
    // Pen and width numbers count from 1: pen 2 is the entry {35, 200, 100, 50} and width 3 is the
    // entry 50, which becomes 0.5.
    d.entities = {doubles(head(2, 1, 2, 1, 3), {0, 0, 1, 1})};
    ASSERT_EQ(entity(d), 0);
    // Colour takes 2 + 2 * 2 = 6 units, line type and width 4 each, which puts their codes at
    // units 0, 6 and 10.
    ASSERT_EQ(units_, 14);
    const int32_t colour[] = {74, 2, 0};
    EXPECT_EQ(std::vector<int32_t>(attrs_, attrs_ + 3), std::vector<int32_t>(colour, colour + 3));
    EXPECT_EQ(asFloat(attrs_[3]), 200.0f / 255.0f);
    EXPECT_EQ(asFloat(attrs_[4]), 100.0f / 255.0f);
    EXPECT_EQ(asFloat(attrs_[5]), 50.0f / 255.0f);
    EXPECT_EQ(attrs_[6], 73);
    EXPECT_EQ(attrs_[8], 1);
    EXPECT_EQ(attrs_[10], 76);
    EXPECT_EQ(asFloat(attrs_[12]), 0.5f);

    // The width of the pen in place of the width number.
    d.bWidthcolor = 1;
    // Pen 2 has the width 35, so 0.35 replaces the 0.5 of width number 3.
    ASSERT_EQ(entity(d), 0);
    ASSERT_EQ(units_, 14);
    EXPECT_EQ(asFloat(attrs_[12]), 0.35f);

    // Pen 0 or past the table: no colour; with the pen's width, no width.
    for (const uint8_t pen : {0, 3}) {
        d.entities = {doubles(head(2, 1, pen, 0, 3), {0, 0, 1, 1})};
        d.bWidthcolor = 0;
        ASSERT_EQ(entity(d), 0);
        ASSERT_EQ(units_, 4);
        EXPECT_EQ(attrs_[0], 76);
        d.bWidthcolor = 1;
        ASSERT_EQ(entity(d), 0);
        EXPECT_EQ(units_, 0);
    }
}

TEST_F(MpxEntities, TheReaderSkipsDropsAndStops)
{
    mpxtest::Drawing d;
    d.layerCount = 2;
    d.layers.resize(2);
    // An unknown kind of two records hiding a line, a skipped group, then a
    // line past the layer count.
    d.entities = {head(99, 1, 0, 0, 0, 2), head(2, 1), head(51, 1, 0, 0, 0, 2), head(2, 1),
                  doubles(head(2, 5), {0, 0, 1, 1})};
    ASSERT_EQ(entity(d), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(bjmIncomplete(), 1);
    // The entities start at 8192 plus two layer entries of 64 bytes. Both groups, two records
    // each, have been passed, so the current record is the fifth, the line of layer 5.
    EXPECT_EQ(bjmCurrentRecord(), 8192 + 2 * 64 + 4 * 64);
    int32_t end = bjmReadEntity(file_->number, stream_.data(), int32_t(stream_.size()), &words_, attrs_, kMpxAttrUnits,
                                &units_, &layer_);
    EXPECT_EQ(end, 0);  // the line of layer 1 the writer adds
    EXPECT_EQ(layer_, 0);
    end = bjmReadEntity(file_->number, stream_.data(), int32_t(stream_.size()), &words_, attrs_, kMpxAttrUnits, &units_,
                        &layer_);
    // The end record answers -1, distinct from the 5 of a read that fails.
    EXPECT_EQ(end, -1);
    // Past the end of the file.
    EXPECT_EQ(bjmReadEntity(file_->number, stream_.data(), int32_t(stream_.size()), &words_, attrs_, kMpxAttrUnits,
                            &units_, &layer_),
              5);
}

TEST_F(MpxEntities, ConvertersRefuseWhatDoesNotFit)
{
    const Record circle[] = {doubles(head(3, 1, 0, 0, 0, 2), {1, 1}), doubles(mpxtest::plain(), {2})};
    // A circle needs 12 words, so 10 are too few; the line below needs 7 and gets 6.
    EXPECT_EQ(entity(with({circle[0], circle[1]}), 10), 1);
    EXPECT_EQ(entity(with({doubles(head(2, 1), {1, 2, 3, 4})}), 6), 1);
    std::vector<Record> poly = {head(10, 1, 0, 0, 0, 3), head(2, 1), head(2, 1)};
    // Two lines of seven words and the opening word make 15: one word less is refused, exactly 15
    // is enough.
    EXPECT_EQ(entity(with(poly), 14), 1);
    EXPECT_EQ(entity(with(poly), 15), 0);

    // The converter itself answers 5, and writes nothing past its room.
    const int32_t file = open(mpxtest::file(with({circle[1]})), "c.mpx");
    ASSERT_EQ(m_aiclsk(file, 8192, 0), 0);  // the further record, right after the empty tables
    MpxRecord h;
    // The converter gets the head record from memory and reads just the radius record from the
    // file, which is why the file was positioned on it.
    std::memcpy(h.bytes, circle[0].data(), 64);
    // The room is one word larger than the 10 passed on; the eleventh is a sentinel that must keep
    // its -7.
    std::vector<double> room(11, -7.0);
    EXPECT_EQ(bjmCircle(file, room.data(), 10, &words_, attrs_, kMpxAttrUnits, &units_, &layer_, &h), 5);
    EXPECT_EQ(room[10], -7.0);
}

}  // namespace
