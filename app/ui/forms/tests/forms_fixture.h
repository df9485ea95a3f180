// Set-up of the screen-toolkit tests: a headless window system with the
// window layer's classes, a scratch window database made current and known
// to the toolkit, the toolkit's tables at their start values, and builders
// of definitions written into the pool the way the defining operations do.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "kvtest/fresh.h"
#include "forms/fonts.h"
#include "forms/messages.h"
#include "forms/pictures.h"
#include "forms/pool.h"
#include "forms/services.h"
#include "hlwa4/area.h"
#include "hlwa4/record.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "kvui/headless.h"
#include "window/events.h"
#include "window/frames.h"
#include "window/services.h"
#include "window/tables.h"

namespace kvforms_test {

// A field or control of a pane in the fixture's definitions.
struct EntryDef {
    bool control = false;
    int32_t fieldKind = 1;                       // fields: 1 grid, 2 list
    std::vector<int32_t> option;                 // option record words (empty: none)
    std::vector<std::vector<int32_t>> listData;  // list fields: the data records (words 9..12)
    int32_t tag = 0;                             // a word to recognise it by (field word 13, control word 9)
};
struct PaneDef {
    int32_t kind = 1;  // 1 fields, 2 controls, 3 both
    std::vector<EntryDef> entries;
    std::vector<int32_t> drawList;  // words of the drawing list (empty: none)
};

class FormsTest : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db windowDb;

    void SetUp() override {
        azerr = 0;
        m_adinit();
        kvtest::resetAll();
        mySetWindowServices(nullptr);
        bxSetFormsServices(nullptr);
        windowDb = dbs.open("window");
        bxSetWindowDatabase(windowDb.id);
    }
    void TearDown() override {
        bxSetWindowDatabase(0);
        kvtest::resetAll();
        bxSetFormsServices(nullptr);
    }

    static WindowPool& pool() { return bxWindowPool(); }
    static int32_t take(const std::vector<int32_t>& words) {
        int32_t r = 0;
        EXPECT_EQ(m_a0ga(pool().descriptor.data(), pool().area.data(), &r), 0);
        if (!words.empty()) {
            EXPECT_EQ(bxPoolPutN(pool().descriptor.data(), pool().area.data(), r, 1, static_cast<int32_t>(words.size()),
                                 words.data()),
                      0);
        }
        return r;
    }
    static int32_t pooled(int32_t record, int32_t word) {
        int32_t v = 0, found = 0;
        m_a0get(pool().descriptor.data(), pool().area.data(), record, word, &v, &found);
        return found ? v : 0;
    }
    static int32_t freeBlocks() { return pool().descriptor[1] + pool().descriptor[2]; }

    // Defines n in the pool (edit state "changed"), as the defining operations leave it.
    static void definePooled(BxWindowNo n, const std::vector<PaneDef>& panes) {
        std::vector<int32_t> w(12 + panes.size(), 0);
        w[1] = n;
        w[2] = 10, w[3] = 20, w[4] = 300, w[5] = 200, w[6] = 3, w[8] = 1;
        w[11] = static_cast<int32_t>(panes.size());
        const int32_t window = take({});
        for (size_t p = 0; p < panes.size(); ++p) {
            const PaneDef& def = panes[p];
            std::vector<int32_t> pw(13 + def.entries.size(), 0);
            pw[1] = def.kind;
            pw[2] = window;
            pw[3] = static_cast<int32_t>(p + 1);
            pw[6] = 100, pw[7] = 80, pw[11] = 7;
            pw[12] = static_cast<int32_t>(def.entries.size());
            const int32_t pane = take({});
            if (!def.drawList.empty()) pw[8] = take(def.drawList);
            for (size_t f = 0; f < def.entries.size(); ++f) {
                const EntryDef& e = def.entries[f];
                int32_t id = 0;
                if (e.control) {
                    std::vector<int32_t> c(10, 0);
                    c[1] = pane, c[2] = static_cast<int32_t>(f + 1), c[7] = 1, c[8] = e.tag;
                    id = take(c);
                    pw[13 + f] = def.kind == 3 ? -id : id;
                } else {
                    std::vector<int32_t> fw(17, 0);
                    fw[0] = 1, fw[2] = 50, fw[3] = 20, fw[4] = pane, fw[5] = e.fieldKind, fw[6] = 2, fw[7] = 3;
                    fw[12] = e.tag;
                    if (!e.option.empty()) fw[16] = take(e.option);
                    for (size_t k = 0; k < e.listData.size() && k < 4; ++k) fw[8 + k] = take(e.listData[k]);
                    id = take(fw);
                    pw[13 + f] = id;
                }
            }
            EXPECT_EQ(bxPoolPutN(pool().descriptor.data(), pool().area.data(), pane, 1, static_cast<int32_t>(pw.size()),
                                 pw.data()),
                      0);
            w[12 + p] = pane;
        }
        EXPECT_EQ(bxPoolPutN(pool().descriptor.data(), pool().area.data(), window, 1, static_cast<int32_t>(w.size()),
                             w.data()),
                  0);
        pool().loaded[static_cast<size_t>(n - 1)] = window;
        pool().editState[static_cast<size_t>(n - 1)] = kBxChanged;
        m_a0an(pool().recency.data(), pool().older.data(), pool().newer.data(), n);
    }
    // Defines n and writes it to the window database (dropped from the pool).
    static void defineStored(BxWindowNo n, const std::vector<PaneDef>& panes) {
        definePooled(n, panes);
        ASSERT_EQ(bxReleaseWindowDef(n), 0);
    }
};

}  // namespace kvforms_test
