// Test helper: a scratch drawing of the layer model, made through the real
// routines of app/layers and set up by B0INIT as the program does:
//
//   model layers L1-L4 (numbers 2-5, "LAYER1" is number 1) x groups G1-G3
//   (numbers 2-4, "GROUP1" is number 1; floor heights 3000, FL 0, 3000,
//   6000), cells and figures (segments) as kCells says;
//   drawing root "図面ルート" with two groups made as type-2 records;
//   a sheet root with the layers "ST.用紙枠", "ST.図面枠" and one sheet
//   group "SHEET1".
//
// Everything is reset before and after (kvtest::resetAll); the layer
// model's entries of the figure store are bound as klv binds them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "db/modelinit.h"
#include "db/services.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/fresh.h"
#include "kvtest/layerstore.h"
#include "kvtest/tempdir.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace kvtest {

class LayerDrawing : public ::testing::Test {
public:
    // Figures filed per cell: (layer number, group number, figures).
    struct CellSpec {
        int32_t layer, group, figures;
    };
    static constexpr std::array<CellSpec, 5> kCells = {CellSpec{2, 2, 2}, CellSpec{2, 3, 1}, CellSpec{3, 2, 0},
                                                       CellSpec{4, 4, 3}, CellSpec{5, 3, 1}};

protected:
    void SetUp() override
    {
        resetAll();
        m_adinit();
        azerr = 0;
        db_ = std::make_unique<ScratchDatabase>(dir_.file("d"));
        bindFigureStore();
        B0INIT();
        if (withContent()) build();
    }
    void TearDown() override
    {
        db_.reset();
        resetAll();
    }
    // false: only what B0INIT makes of an empty drawing.
    virtual bool withContent() const { return true; }

    static void bindFigureStore()
    {
        FigureServices f = kvtest::layerFigureServices();
        f.attributeRecord = attributeRecord;
        // The scratch drawing is slot 1's, whatever drawing slot the shell
        // of an earlier test in the same binary left current (none once it
        // closed its drawing, where no coordinate system can be made).
        f.currentDrawingSlot = nullptr;
        kv::db::setFigureServices(&f);
    }

    // A double of the attributes' maker of attribute records (kind 3 in
    // relation 6 of a key record), which these libraries sit below: made
    // and linked, filed in no attribute set.
    static int32_t attributeRecord(int32_t element, int32_t* record)
    {
        *record = 0;
        if (element <= 0 || m_a4vc(element) == 0 || m_a4gcc(element) != 2) return 1;
        int32_t ids[50] = {}, n = 0, cursor = 0;
        m_a4sf(element, 6, ids, 50, &n, &cursor);
        for (int32_t i = 0; i < std::min(n, 50); ++i)
            if (m_a4vc(ids[i]) && m_a4gcc(ids[i]) == 10 && m_a4gci1(ids[i]) == 3) {
                *record = ids[i];
                return 0;
            }
        if (n >= 1 && m_a4vc(ids[0]) && m_a4gcc(ids[0]) == 10 && m_a4gci1(ids[0]) == 2) return 2;
        if (m_a4cd(record) != 0 || *record <= 0) return *record = 0, 1;
        m_a4pci1(*record, 3);
        m_a4l(element, 6, *record, 0);
        return 0;
    }

    // A segment stream of 7 words.
    static std::array<double, 7> segment(double x)
    {
        std::array<double, 7> s{};
        const int32_t header[2] = {5, 6};
        std::memcpy(&s[0], header, 8);
        const double points[6] = {x, 0, 0, x + 100, 50, 0};
        std::memcpy(&s[1], points, sizeof points);
        return s;
    }

    // One segment filed in the cell of model layer 2 and group 2: its element.
    static int32_t fileSegment()
    {
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        auto s = segment(0);
        int32_t element = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &element), 0);
        return element;
    }

    // Files n segments in the cell of model layer and group numbers.
    static void file(int32_t layer, int32_t group, int32_t n)
    {
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        ASSERT_TRUE(r == 0 || r == 10) << r;
        for (int32_t i = 0; i < n; ++i) {
            auto s = segment(100.0 * i);
            int32_t entry = 0;
            ASSERT_EQ(b0cokl(cell, s.data(), 7, &entry), 0);
        }
    }

    static int32_t record1Variable(const char* key8)
    {
        int32_t key[2], id = 0, length = 0;
        std::memcpy(key, key8, 8);
        const int32_t saved = azerr;
        m_a4gvlp(1, 0, key, 2, &id, 1, &length);
        azerr = saved;
        return length >= 1 ? id : 0;
    }

    void build()
    {
        for (const char* name : {"L1", "L2", "L3", "L4"}) {
            int32_t id = 0;
            ASSERT_EQ(b0NewLayer(3, 0, name, -1, &id), 0) << name;
        }
        const double values[3][2] = {{3000, 0}, {3000, 3000}, {3000, 6000}};
        const char* groups[3] = {"G1", "G2", "G3"};
        for (int i = 0; i < 3; ++i) {
            int32_t id = 0;
            ASSERT_EQ(b0NewGroup(3, 0, groups[i], -1, values[i], &id), 0) << groups[i];
        }
        for (const CellSpec& c : kCells) file(c.layer, c.group, c.figures);

        // Drawing kind: a root and two groups made as records under it.
        int32_t root = 0;
        ASSERT_EQ(m_a4ck(&root), 0);
        m_a5pnam(root, "図面ルート", 10);
        int32_t key[2];
        std::memcpy(key, "ZUMEN   ", 8);
        m_a4pvlp(1, 0, key, 2, &root, 1);
        for (const char* name : {"ZUMEN1", "ZUMEN2"}) {
            int32_t g = 0;
            ASSERT_EQ(m_a4ck(&g), 0);
            m_a5pnam(g, name, static_cast<int32_t>(std::strlen(name)));
            m_a4l(root, 8, g, 7);
        }
        ASSERT_EQ(B0INITTwin(), 0);

        // Sheet kind: its layers and one group.
        for (const char* name : {"ST.用紙枠", "ST.図面枠"}) {
            int32_t id = 0;
            ASSERT_EQ(b0NewLayer(1, 0, name, -1, &id), 0) << name;
        }
        const double none[2] = {0, 0};
        int32_t sheet = 0;
        ASSERT_EQ(b0NewGroup(1, 0, "SHEET1", -1, none, &sheet), 0);
        ASSERT_EQ(b0SetCurrent(3, 1, 1), 0);
    }

    TempDir dir_;
    std::unique_ptr<ScratchDatabase> db_;
};

}  // namespace kvtest
