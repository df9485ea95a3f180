// The layer drawing of kvtest/layerfixture.h made ready for part creation:
// the element-kind tables, the change notices' program store, the undo
// journal open on the drawing, slot 1 selected and a part "P1" registered.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdlang/programs.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "parts/names.h"
#include "parts/slots.h"
#include "parts_fixture.h"
#include "shell/config.h"
#include "shell/slots.h"
#include <unistd.h>
#include "shell/undo.h"

namespace partstest {

class PartContent : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        keepProgramStore();
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        useTemporaryFolder(dir_);
        b1SlotTable().slotCount = 1;
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        ASSERT_EQ(abSelectDbSlot(1), 0);
        part_ = newPart("P1");
    }
    void TearDown() override
    {
        undo_off();
        b1ResetSlots();
        undo_on();
        undo_release_state_blocks();
        restoreProgramStore();
        kvtest::LayerDrawing::TearDown();
    }

    // The program store is the process's: the next test finds it as this one did.
    void keepProgramStore()
    {
        storeFile_ = ::testing::TempDir() + "parts_store_" + std::to_string(::getpid()) + ".bin";
        hadPrograms_ = acProgramStore()->programCount > 0;
        if (hadPrograms_) {
            ASSERT_EQ(acSaveProgramStore(storeFile_.c_str(), -1), 0);
        }
    }
    void restoreProgramStore()
    {
        if (hadPrograms_) {
            EXPECT_EQ(acLoadProgramStore(storeFile_.c_str(), -1), 0);
        } else {
            // An empty source empties the store.
            std::FILE* f = std::fopen(storeFile_.c_str(), "w");
            if (f != nullptr) std::fclose(f);
            EXPECT_EQ(actset(storeFile_.c_str(), -1), 0);
        }
        std::remove(storeFile_.c_str());
    }

    static int32_t newPart(const std::string& name)
    {
        int32_t cls = 0, p = 0;
        EXPECT_EQ(abFindOrAddEntry(1, 1, "分類1", -1, 1, &cls), 0);
        EXPECT_EQ(abRegisterName(name.data(), int32_t(name.size()), &p), 0);
        return p;
    }
    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
        std::vector<int32_t> out(1000);
        int32_t n = 0, cursor = 0;
        m_a4sf(record, relation, out.data(), 1000, &n, &cursor);
        out.resize(size_t(std::max(n, 0)));
        return out;
    }
    static int32_t cellOf(int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        return cell;
    }
    // The elements filed in a cell, oldest first.
    static std::vector<int32_t> elements(int32_t cell)
    {
        std::vector<int32_t> out(1000);
        int32_t n = 0, cursor = 0;
        if (cell > 0) m_a4sfh(cell, 4, out.data(), 1000, 1, &n, &cursor);
        out.resize(size_t(std::max(n, 0)));
        return out;
    }
    static std::vector<int32_t> elements(int32_t layer, int32_t group) { return elements(cellOf(layer, group)); }
    static int32_t figureOf(int32_t element)
    {
        const auto f = related(element, 5);
        return f.empty() ? 0 : f.front();
    }
    // A figure's stream in its own system.
    static std::vector<double> stream(int32_t figure)
    {
        kv::db::ReadSettingsScope settings;
        a7SetReadFrame(0, 0);
        std::vector<double> out(10000);
        int32_t n = 0, cursor = 0;
        if (a7ReadFigure(figure, out.data(), 10000, &n, &cursor) != 0) n = 0;
        out.resize(size_t(std::max(n, 0)));
        return out;
    }
    // The first word's int32 halves.
    static std::pair<int32_t, int32_t> halves(double w)
    {
        int32_t h[2];
        std::memcpy(h, &w, 8);
        return {h[0], h[1]};
    }
    // The start x of the first segment (header 5, 6) in a stream.
    static double segmentX(const std::vector<double>& s)
    {
        for (size_t i = 0; i + 1 < s.size(); ++i)
            if (halves(s[i]) == std::pair<int32_t, int32_t>{5, 6}) return s[i + 1];
        return -1e300;
    }
    // Whether a stream holds an element of the code.
    static bool holdsCode(const std::vector<double>& s, int32_t code)
    {
        return std::any_of(s.begin(), s.end(), [&](double w) { return halves(w).first == code; });
    }

    int32_t part_ = 0;
    std::string storeFile_;
    bool hadPrograms_ = false;
};

}  // namespace partstest
