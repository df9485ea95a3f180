// A drawing exported into memory and read into a fresh drawing of the same
// kind: the layers, groups, cells, figures, item definitions and values
// arrive, and the copy exported again gives the same records up to ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "attributes/values.h"
#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/services.h"
#include "graphics/api.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/diag.h"
#include "hlwaz/lateentry.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvfbuild.h"
#include "hlwcn/qvt.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "graphics/expand.h"
#include "layers/model.h"
#include "materials/api.h"
#include "parts/api.h"
#include "materials/teximage.h"
#include "materials/texlib.h"
#include "materials/start.h"
#include "parts/start.h"
#include "qvf/export.h"
#include "solid/measure.h"
#include "solid/solidtables.h"
#include "qvf/import.h"
#include "qvf/qvtread.h"
#include "qvf/worklists.h"
#include "qvf_fixture.h"
#include "kvtest/streambuilder.h"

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
    void makeFresh(const std::string& name = "fresh")
    {
        fresh_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file(name));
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

namespace roundtrip_test {

// A 2 x 2 picture of 24 bits as the texture library keeps it: an image
// element (110) holding the bitmap's 40-byte header and its rows, each
// padded to 4 bytes.
std::vector<double> picture()
{
    std::vector<uint8_t> dib(56, 0);
    const int32_t head[10] = {40, 2, 2, (24 << 16) | 1, 0, 16, 0, 0, 0, 0};
    std::memcpy(dib.data(), head, sizeof head);
    const uint8_t rows[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    std::memcpy(dib.data() + 40, rows, sizeof rows);
    std::vector<double> e(8, 0.0);
    const int32_t header[2] = {110, 7};
    std::memcpy(&e[0], header, 8);
    std::memcpy(&e[1], dib.data(), dib.size());
    return e;
}

std::vector<double> textureImage(int32_t texture)
{
    int32_t size = 0, got = 0;
    bcTexImageSize(1, texture, &size);
    std::vector<double> out(static_cast<size_t>(std::max(size, 1)));
    if (bcGetTexImage(1, texture, out.data(), static_cast<int32_t>(out.size()), &got) != 0) return {};
    out.resize(static_cast<size_t>(std::max(got, 0)));
    return out;
}

int32_t textureNamed(const char* name)
{
    int32_t id = 0;
    if (bcSelectTexDb() != 0) return 0;
    bcFindTexName(1, name, len(name), &id);
    return id;
}

// The texture a figure's texture attribute (82) names, 0 none.
int32_t textureOf(const std::vector<double>& words)
{
    for (size_t pos = 0; pos < words.size();) {
        int32_t head[2];
        std::memcpy(head, &words[pos], 8);
        if (head[1] < 0) break;
        if (head[0] == 82 && head[1] == 1 && pos + 1 < words.size()) {
            int32_t value[2];
            std::memcpy(value, &words[pos + 1], 8);
            return value[0];
        }
        // A face's points follow its header within its own count.
        pos += 1 + static_cast<size_t>(head[1]);
    }
    return 0;
}

// A face showing a texture of the drawing's library: read into a fresh
// drawing, the library there gains the texture under its name with the same
// picture, and the face names the new texture.
TEST_F(RoundTrip, ATexturedFaceBringsItsTextureAndPictureIntoTheFreshDrawing)
{
    kv::parts::start();
    kv::materials::start();
    // The real libraries leave their tables to this test alone.
    struct Tables {
        ~Tables()
        {
            kv::lateTable<PartsApi>().install(nullptr);
            kv::lateTable<MaterialsApi>().install(nullptr);
        }
    } tables;
    // A face read from a stream is checked as a face: planar, enclosing an
    // area, as the program's geometry measures it.
    FigureServices f = kv::db::figureServices();
    kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    f.planeCheck = a8PlChk;
    f.outlineArea2d = a6lgs2;
    f.outlineArea3d = a6lgs3;
    kv::db::setFigureServices(&f);
    ASSERT_EQ(bcSelectTexDb(), 0);
    int32_t brick = 0;
    ASSERT_EQ(bcAddTexName(1, "brick", len("brick"), &brick), 0);
    const std::vector<double> image = picture();
    ASSERT_EQ(bcPutTexImage(1, brick, image.data(), static_cast<int32_t>(image.size())), 0);
    const std::vector<double> stored = textureImage(brick);
    ASSERT_FALSE(stored.empty());

    std::vector<double> face = kvtest::StreamBuilder().texture(brick).square(0, 0, 1000, 1000, 0).build();
    int32_t l = 0, g = 0, cell = 0, entry = 0;
    b0FindLayerByName(3, "L1", 2, &l);
    b0ModelGroupByName("G1", 2, &g);
    ASSERT_GT(l, 0);
    ASSERT_GT(g, 0);
    const int32_t made = b0FindOrNewCell(3, 2, l, g, &cell);
    ASSERT_TRUE(made == 0 || made == 10) << made;
    ASSERT_EQ(b0cokl(cell, face.data(), static_cast<int32_t>(face.size()), &entry), 0);
    const int32_t figure = m_a4sf1(entry, 5);
    ASSERT_EQ(textureOf(figureWords(figure)), brick);
    const std::vector<double> stream = emit({figure});
    ASSERT_FALSE(stream.empty());

    makeFresh();
    ASSERT_EQ(textureNamed("brick"), 0);
    ceRefreshFrameIds();
    ASSERT_EQ(ceImportBlock(stream.data(), static_cast<int32_t>(stream.size())), 0);
    EXPECT_EQ(ceImportFailures(), 0);
    int32_t copy = 0;
    ASSERT_EQ(ceWorkListGet(2, figure, &copy), 0);
    ceKeySetsDrop();
    ASSERT_GT(copy, 0);
    const int32_t arrived = textureNamed("brick");
    ASSERT_GT(arrived, 0);
    EXPECT_EQ(textureImage(arrived), stored);
    EXPECT_EQ(textureOf(figureWords(copy)), arrived);
}

}  // namespace roundtrip_test

namespace roundtrip_test {

// What an import made of a drawing: per layer and group, the objects of
// their cell with their figure's words and their values.
struct Filed {
    std::string layer, group;
    std::vector<std::vector<double>> figures;
    std::vector<std::vector<Value>> values;
};

class ImportForms : public RoundTrip {
protected:
    void SetUp() override
    {
        RoundTrip::SetUp();
        m_adinit();
        acResetLevels();
        acResetProgramStack();
        ASSERT_EQ(acLoadProgramStore(KV_CL_SHIPPED_STORE, -1), 0);
        channel_ = m_azsoflg(9);
    }
    void TearDown() override
    {
        m_azsoflg(channel_);
        kv::qvf::qvtSetEncoding(0);
        m_adterm();
        RoundTrip::TearDown();
    }
    // The file read into a fresh drawing by the import command; what it filed.
    std::vector<Filed> importFresh(const std::string& path)
    {
        if (fresh_) {
            select(fresh_->id());
            fresh_.reset();
            select(drawing_);
        }
        makeFresh("fresh" + std::to_string(++imports_));
        testing::internal::CaptureStdout();
        const int32_t r = ceifil(path.c_str(), static_cast<int32_t>(path.size()));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, 0) << path;
        std::vector<Filed> out;
        for (const auto& [layer, group] : {std::pair{"L1", "G1"}, std::pair{"L2", "G2"}}) {
            Filed f{layer, group, {}, {}};
            int32_t l = 0, g = 0, cell = 0;
            b0FindLayerByName(3, layer, -1, &l);
            b0ModelGroupByName(group, len(group), &g);
            if (l > 0 && g > 0) b0FindCell(3, l, g, &cell);
            EXPECT_GT(cell, 0) << layer << " " << group;
            int32_t ids[16] = {}, n = 0, cursor = 0;
            if (cell > 0) m_a4sfh(cell, 4, ids, 16, 1, &n, &cursor);
            for (int32_t i = 0; i < n; ++i) {
                f.figures.push_back(figureWords(m_a4sf1(ids[i], 5)));
                f.values.push_back(values(ids[i]));
            }
            out.push_back(std::move(f));
        }
        return out;
    }
    // The definition of an item: its type and its sub-items.
    static std::string definition(const char* name)
    {
        int32_t id = 0, type = 0;
        if (arFindItemByName(name, len(name), &id, &type) != 0) return "none";
        std::string out = std::to_string(type);
        for (int32_t k = 1; k <= 8; ++k) {
            char sub[32];
            int32_t length = 0, subType = 0, subSize = 0;
            if (arSubItemGet(id, k, sub, 32, &length, &subType, &subSize) != 0) break;
            out += "|" + std::string(sub, static_cast<size_t>(std::max(length, 0))) + ":" + std::to_string(subType) +
                   ":" + std::to_string(subSize);
        }
        return out;
    }
    int32_t channel_ = 0;
    int imports_ = 0;
};

// Figure words equal bit for bit or as printed doubles read back.
bool sameFigure(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], 8) != 0 && !(std::fabs(a[i] - b[i]) <= 1e-15 * std::fabs(a[i]))) return false;
    return true;
}

// The same drawing written as a QVB file and as a QVT file (Shift-JIS with
// tabs and names, and UTF-8 plain) imports into fresh drawings alike: the
// same layers, groups and cells, figure words within the rounding of the
// text, item definitions and values.
TEST_F(ImportForms, TheSameDrawingAsBinaryAndAsTextImportsAlike)
{
    int32_t count = 0, size = 0, n = 0;
    ASSERT_EQ(arDefineNew("数量", len("数量"), 3, &count), 0);
    ASSERT_EQ(arDefineNew("寸法", len("寸法"), 21, &size), 0);
    ASSERT_EQ(arstpv(size, "幅", len("幅"), 1, 4, &n), 0);
    ASSERT_EQ(arstpv(size, "名前", len("名前"), 4, 8, &n), 0);
    const int32_t a = draw("L1", "G1", 1.0 / 3.0), b = draw("L2", "G2", 700.1), c = draw("L1", "G1", 1e-7);
    int32_t record = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(m_a4gokk(a), &record), 0);
    const int32_t seven = 7;
    ASSERT_EQ(arpvlp(record, 1, count, 0, &seven, 4), 0);
    char dims[12] = {};
    const int32_t width = 1200;
    std::memcpy(dims, &width, 4);
    std::memcpy(dims + 4, "door", 4);
    ASSERT_EQ(arpvlp(record, 1, size, 0, dims, 12), 0);
    const std::vector<double> words = emit({a, b, c});
    ASSERT_FALSE(words.empty());

    const std::string binary = dir_.file("drawing.qvb");
    {
        std::ofstream out(binary, std::ios::binary);
        out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 8));
    }
    auto text = [&](const char* name, int utf8, int tabs) {
        const std::string path = dir_.file(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        m_cdosparam(1, utf8);
        m_cdtini(tabs, tabs);
        EXPECT_EQ(m_cdtout(f, words.data(), static_cast<int32_t>(words.size())), 0);
        m_cdtini(0, 0);
        m_cdosparam(1, 0);
        std::fclose(f);
        return path;
    };
    const std::string sjis = text("drawing.qvt", 0, 1), utf8 = text("utf8.qvt", 1, 0);

    const std::vector<Filed> fromBinary = importFresh(binary);
    const std::string defined[2] = {definition("数量"), definition("寸法")};
    EXPECT_EQ(defined[1], "21|幅:1:4|名前:4:8");
    ASSERT_EQ(fromBinary.size(), 2u);
    EXPECT_EQ(fromBinary[0].figures.size(), 2u);
    EXPECT_EQ(fromBinary[1].figures.size(), 1u);
    for (const std::string& path : {sjis, utf8}) {
        SCOPED_TRACE(path);
        const std::vector<Filed> fromText = importFresh(path);
        EXPECT_EQ(definition("数量"), defined[0]);
        EXPECT_EQ(definition("寸法"), defined[1]);
        ASSERT_EQ(fromText.size(), fromBinary.size());
        for (size_t i = 0; i < fromText.size(); ++i) {
            SCOPED_TRACE(fromText[i].layer + " " + fromText[i].group);
            ASSERT_EQ(fromText[i].figures.size(), fromBinary[i].figures.size());
            for (size_t k = 0; k < fromText[i].figures.size(); ++k)
                EXPECT_TRUE(sameFigure(fromText[i].figures[k], fromBinary[i].figures[k])) << k;
            EXPECT_EQ(fromText[i].values, fromBinary[i].values);
        }
    }
}

}  // namespace roundtrip_test

namespace roundtrip_test {

// The hatch table's loader reads its source, Shift-JIS QVT text of
// hatchings without boundary points, a record a call into a 2000-word area
// and takes the kind from W1.hi and the line families from W10 on. After
// the import of a UTF-8 file the source is still read as Shift-JIS.
TEST_F(ImportForms, TheHatchTableSourceReadsAsItsLoaderTakesItAfterAUtf8Import)
{
    const std::vector<double> words = emit({draw("L1", "G1", 0), draw("L2", "G2", 700)});
    const std::string utf8 = dir_.file("utf8.qvt");
    FILE* f = std::fopen(utf8.c_str(), "wb");
    m_cdosparam(1, 1);
    EXPECT_EQ(m_cdtout(f, words.data(), static_cast<int32_t>(words.size())), 0);
    m_cdosparam(1, 0);
    std::fclose(f);
    ASSERT_EQ(importFresh(utf8).size(), 2u);
    const std::string family = "角度 45\n原点 0,0.5\n間隔 0,3\n線幅 0.13\n";
    // Narrow literals are Shift-JIS here.
    const std::string source =
        std::string("PMT 130{\n単位系 0\nPMT 8{\n}\n座標原点 0,0,0\n座標X軸v 1,0,0\n拡大率 1,1\n" + family + "}\n" +
                    "PMT 136{\nコード 4\n単位系 3\nPMT 8{\n}\n座標原点 0,0,0\n座標X軸v 1,0,0\n拡大率 1,1\n" + family +
                    family + "}\n");
    const std::string path = dir_.file("hatching.src");
    std::ofstream(path, std::ios::binary) << source;
    FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<std::vector<double>> records;
    std::vector<double> area(2000);
    for (int guard = 0; guard < 10; ++guard) {
        int32_t got = -1;
        ASSERT_EQ(CETIN(in, area.data(), 2000, &got), 0);
        if (got == 0) break;
        records.emplace_back(area.begin(), area.begin() + got);
    }
    std::fclose(in);
    ASSERT_EQ(records.size(), 2u);
    const struct {
        int32_t kind;
        size_t lines;
    } want[] = {{0, 1}, {3, 2}};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const std::vector<double>& r = records[k];
        int32_t h[2];
        std::memcpy(h, &r[1], 8);
        EXPECT_EQ(h[1], want[k].kind);
        // The loader's block: the words from W9, the first holding the
        // serial and kind, then six words a line family.
        ASSERT_EQ((r.size() - 9 - 1) % 6, 0u);
        EXPECT_EQ((r.size() - 9 - 1) / 6, want[k].lines);
        for (size_t line = 0; line < want[k].lines; ++line) {
            const double* family = &r[10 + 6 * line];
            EXPECT_EQ(family[0], 45.0);
            EXPECT_EQ(family[2], 0.5);
            EXPECT_EQ(family[4], 3.0);
            float width = 0;
            std::memcpy(&width, &family[5], 4);
            EXPECT_EQ(width, 0.13f);
        }
    }
}

}  // namespace roundtrip_test
