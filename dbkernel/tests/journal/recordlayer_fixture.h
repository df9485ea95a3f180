// Set-up of the record-layer tests: databases created and opened through the
// record layer on private files, key-file tables reset, everything released
// at the end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/journal.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"
#include "journal/journal.h"
#include "record/internal.h"
#include "store/kernel.h"

namespace recordlayertest {

class RecordLayerTest : public ::testing::Test {
protected:
    struct Db {
        int32_t id = 0;
        int32_t master = 0;
        int32_t work = 0;
    };

    void SetUp() override {
        azerr = 0;
        m_a1SetSlotCount(300);
        m_a2sdbver(1);
        m_k4init();
    }
    void TearDown() override {
        for (const Db& d : dbs) {
            if (!kv::store::blockInUse(kv::store::slotOf(d.id))) continue;
            m_a4svcb(d.id);
            if (kv::store::cbWord(kv::store::slotOf(d.id), 3) != 0) m_a4clos("CANCEL", nullptr, 0, nullptr);
            m_a4term(d.id);
        }
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }

    // A database on files stem.mst / stem.wrk, opened at the latest generation.
    Db open(const std::string& stem) {
        Db d;
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".mst").c_str(), "OI", "INTO", &d.master), 0);
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".wrk").c_str(), "OI", "INTO", &d.work), 0);
        EXPECT_EQ(m_a4init(&d.id, d.master, d.work), 0);
        EXPECT_EQ(m_a4open(0), 0);
        dbs.push_back(d);
        return d;
    }
    // Closed "TO" a new generation and opened again under the same id.
    static void reopen(const Db& d) {
        m_a4svcb(d.id);
        int32_t generation = 0;
        ASSERT_EQ(m_a4clos("TO", nullptr, 0, &generation), 0);
        ASSERT_EQ(m_a4open(0), 0);
    }

    // "SCHEMER " of record 1: found, and its two words.
    static bool schemer(int32_t value[2]) {
        int32_t key[2];
        std::memcpy(key, "SCHEMER ", 8);
        int32_t length = 0;
        const int32_t saved = azerr;
        const bool found = m_a4gvlp(1, 0, key, 2, value, 2, &length) == 0;
        azerr = saved;
        return found;
    }

    std::vector<Db> dbs;
    kvtest::TempDir dir;
};

}  // namespace recordlayertest
