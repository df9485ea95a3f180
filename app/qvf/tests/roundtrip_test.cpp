// A drawing exported into memory and read into a fresh drawing of the same
// kind: the layers, groups, cells, figures, item definitions and values
// arrive, and the copy exported again gives the same records up to ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "attributes/values.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "qvf/export.h"
#include "qvf/import.h"
#include "qvf/worklists.h"
#include "qvf_fixture.h"

namespace roundtrip_test {

struct Record {
    int32_t code;
    std::vector<int32_t> halves;  // the words after the head, as 32-bit halves
};

std::vector<Record> records(const std::vector<double>& s)
{
    std::vector<Record> out;
    for (size_t pos = 0; pos < s.size();) {
        int32_t head[2];
        std::memcpy(head, &s[pos], 8);
        if (head[1] < 0 || pos + 1 + static_cast<size_t>(head[1]) > s.size()) {
            ADD_FAILURE() << "record " << head[0] << " runs past the stream";
            break;
        }
        Record r{head[0], std::vector<int32_t>(static_cast<size_t>(head[1]) * 2)};
        if (head[1] > 0) std::memcpy(r.halves.data(), &s[pos + 1], r.halves.size() * 4);
        out.push_back(std::move(r));
        pos += 1 + static_cast<size_t>(head[1]);
    }
    return out;
}

int32_t len(const char* s) { return static_cast<int32_t>(std::strlen(s)); }

struct Value {
    std::string item;
    std::string bytes;
    bool operator==(const Value&) const = default;
};

class RoundTrip : public qvftest::ExchangeDrawing {
protected:
    void SetUp() override
    {
        ExchangeDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        groups_ = ceExportOptionGet(3);
        ceExportOptionSet(3, 1);
    }
    void TearDown() override
    {
        ceExportOptionSet(3, groups_);
        if (fresh_) {
            select(fresh_->id());
            fresh_.reset();
            select(drawing_);
        }
        ExchangeDrawing::TearDown();
    }
    // A new segment from x in the cell of the model layer and group named.
    static int32_t draw(const char* layer, const char* group, double x)
    {
        int32_t l = 0, g = 0, cell = 0;
        b0FindLayerByName(3, layer, static_cast<int32_t>(std::strlen(layer)), &l);
        b0ModelGroupByName(group, static_cast<int32_t>(std::strlen(group)), &g);
        EXPECT_GT(l, 0) << layer;
        EXPECT_GT(g, 0) << group;
        const int32_t r = b0FindOrNewCell(3, 2, l, g, &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        auto s = segment(x);
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &entry), 0);
        return m_a4sf1(entry, 5);
    }
    // The records the emitters give for the figures, as the copy writes them.
    static std::vector<double> emit(const std::vector<int32_t>& figures)
    {
        std::vector<double> area(200000);
        ceRefreshFrameIds();
        kv::qvf::importState().kind = 3;
        EXPECT_EQ(m_cdoini2(area.data(), static_cast<int32_t>(area.size())), 0);
        EXPECT_EQ(m_cdover(QVF_STREAM_VERSION), 0);
        EXPECT_EQ(m_cdodim(3), 0);
        for (const int32_t f : figures) EXPECT_EQ(ceoker(0, m_a4gokk(f), f), 0);
        EXPECT_EQ(ceoUni(), 0);
        int32_t n = 0;
        m_cdotrm2(&n);
        ceKeySetsDrop();
        area.resize(static_cast<size_t>(n));
        return area;
    }
    static std::vector<double> figureWords(int32_t figure)
    {
        std::vector<double> out(256);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 256, &length, &cursor), 0);
        out.resize(static_cast<size_t>(std::max(length, 0)));
        return out;
    }
    // The values on the object's attribute record, by item name.
    static std::vector<Value> values(int32_t object)
    {
        std::vector<Value> out;
        const int32_t record = arAttrRecordOf(object);
        if (record == 0) return out;
        int32_t item = 0, length = 0, cursor = 0;
        char buffer[256];
        do {
            if (arNextValue(record, &item, buffer, 256, &length, &cursor) != 0 || item == 0) break;
            char name[64];
            int32_t n = 0, type = 0;
            arItemName(item, name, 64, &n, &type);
            out.push_back({std::string(name, static_cast<size_t>(std::max(n, 0))),
                           std::string(buffer, static_cast<size_t>(length))});
        } while (cursor != 0);
        return out;
    }
    // A fresh drawing of the layer model, made current.
    void makeFresh()
    {
        fresh_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("fresh"));
        // Each open drawing has its own slot of frames, as in the program.
        static int32_t freshDb = 0;
        freshDb = fresh_->id();
        FigureServices f = kv::db::figureServices();
        f.currentDrawingSlot = [] { return current() == freshDb ? 2 : 1; };
        kv::db::setFigureServices(&f);
        a7ResetDocFrames();
        B0INIT();
        ASSERT_EQ(current(), fresh_->id());
    }
    std::unique_ptr<kvtest::ScratchDatabase> fresh_;
    int32_t groups_ = 0;
};

TEST_F(RoundTrip, AnExportedDrawingReadsIntoAFreshOneAndExportsTheSameRecords)
{
    int32_t count = 0, size = 0;
    ASSERT_EQ(arDefineNew("数量", len("数量"), 3, &count), 0);
    ASSERT_EQ(arDefineNew("寸法", len("寸法"), 21, &size), 0);
    int32_t n = 0;
    ASSERT_EQ(arstpv(size, "幅", len("幅"), 1, 4, &n), 0);
    ASSERT_EQ(arstpv(size, "名前", len("名前"), 4, 8, &n), 0);

    const int32_t a = draw("L1", "G1", 0), b = draw("L2", "G2", 700), c = draw("L1", "G1", 1400);
    int32_t record = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(m_a4gokk(a), &record), 0);
    const int32_t seven = 7;
    ASSERT_EQ(arpvlp(record, 1, count, 0, &seven, 4), 0);
    char dims[12] = {};
    const int32_t width = 1200;
    std::memcpy(dims, &width, 4);
    std::memcpy(dims + 4, "door", 4);
    ASSERT_EQ(arpvlp(record, 1, size, 0, dims, 12), 0);
    const std::vector<Value> given = values(m_a4gokk(a));
    ASSERT_EQ(given.size(), 2u);

    const std::vector<int32_t> figures = {a, b, c};
    std::vector<std::vector<double>> words;
    for (const int32_t f : figures) words.push_back(figureWords(f));
    const std::vector<double> first = emit(figures);
    ASSERT_FALSE(first.empty());

    makeFresh();
    ceRefreshFrameIds();
    ASSERT_EQ(ceImportBlock(first.data(), static_cast<int32_t>(first.size())), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    std::vector<int32_t> copies;
    for (const int32_t f : figures) {
        int32_t copy = 0;
        ASSERT_EQ(ceWorkListGet(2, f, &copy), 0);
        ASSERT_GT(copy, 0) << f;
        copies.push_back(copy);
    }
    ceKeySetsDrop();

    for (size_t i = 0; i < copies.size(); ++i) EXPECT_EQ(figureWords(copies[i]), words[i]) << i;
    // The layers and groups by name; a and c share their cell, b has its own.
    const auto cellOf = [](const char* layer, const char* group) {
        int32_t l = 0, g = 0, cell = 0;
        b0FindLayerByName(3, layer, static_cast<int32_t>(std::strlen(layer)), &l);
        b0ModelGroupByName(group, static_cast<int32_t>(std::strlen(group)), &g);
        EXPECT_GT(l, 0) << layer;
        EXPECT_GT(g, 0) << group;
        b0FindCell(3, l, g, &cell);
        return cell;
    };
    const int32_t one = cellOf("L1", "G1"), two = cellOf("L2", "G2");
    ASSERT_GT(one, 0);
    ASSERT_GT(two, 0);
    EXPECT_NE(one, two);
    EXPECT_EQ(b0EntryCell(m_a4gokk(copies[0])), one);
    EXPECT_EQ(b0EntryCell(m_a4gokk(copies[1])), two);
    EXPECT_EQ(b0EntryCell(m_a4gokk(copies[2])), one);
    int32_t none = 0;
    b0FindCell(3, b0GetLayerId(3, 2), b0GetGroupId(3, 3), &none);
    EXPECT_EQ(none, 0);

    // The definitions and the values, by name.
    int32_t id = 0, type = 0;
    ASSERT_EQ(arFindItemByName("寸法", len("寸法"), &id, &type), 0);
    EXPECT_EQ(type, 21);
    char name[16];
    int32_t length = 0, subType = 0, subSize = 0;
    ASSERT_EQ(arSubItemGet(id, 2, name, 16, &length, &subType, &subSize), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), "名前");
    EXPECT_EQ(subType, 4);
    EXPECT_EQ(subSize, 8);
    EXPECT_EQ(values(m_a4gokk(copies[0])), given);
    EXPECT_TRUE(values(m_a4gokk(copies[1])).empty());

    // Exported again: record for record the same codes and sizes, and the
    // records that name no record the same words.
    const std::vector<Record> before = records(first), after = records(emit(copies));
    ASSERT_EQ(after.size(), before.size());
    const std::vector<int32_t> idFree = {QVF_VERSION, QVF_CURRENT_MODE, QVF_GROUP_CURRENT, QVF_ATTRIBUTE_ITEM_CREATE,
                                         QVF_ATTRIBUTE_SUB_ITEM_CREATE};
    std::vector<int32_t> compared;
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i << ", code " << before[i].code);
        EXPECT_EQ(after[i].code, before[i].code);
        EXPECT_EQ(after[i].halves.size(), before[i].halves.size());
        if (std::find(idFree.begin(), idFree.end(), before[i].code) == idFree.end()) continue;
        EXPECT_EQ(after[i].halves, before[i].halves);
        compared.push_back(before[i].code);
    }
    for (const int32_t code : idFree)
        EXPECT_NE(std::find(compared.begin(), compared.end(), code), compared.end()) << code;
}

}  // namespace roundtrip_test
