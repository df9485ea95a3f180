// Shared set-up of the record tests: a fresh database in a private folder,
// made current, whose record 1 is the work record; modes back to their
// defaults at the end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "kvtest/tempdir.h"

namespace recordtest {

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        azerr = 0;
        m_a1SetSlotCount(200);
        m_a2sdbver(1);
        db = openDb("main");
        int32_t work = 0;
        ASSERT_EQ(m_a4cwk(&work), 0);
        ASSERT_EQ(work, 1);
    }
    void TearDown() override {
        m_a4sdmod(0);
        m_a4smod(0, 1);
        m_a4aclr();
        for (int32_t id : ids) {
            int32_t previous = 0;
            m_a2xvcb(id, &previous);
            m_a4rtrm();
            m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
            m_a4term(id);   // the record layer forgets the id's modes too
        }
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        kvsys::setDebugSink({});
    }

    // A new database for two new files, open and current.
    int32_t openDb(const std::string& stem) {
        int32_t master = 0, work = 0, id = 0;
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".mst").c_str(), "OI", "INTO", &master), 0);
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".wrk").c_str(), "OI", "INTO", &work), 0);
        EXPECT_EQ(m_a2init(&id, master, work), 0);
        EXPECT_EQ(m_a2open(id, "M", 0), 0);
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
        ids.push_back(id);
        return id;
    }

    static int32_t make(int32_t type) {
        int32_t r = 0;
        EXPECT_EQ(m_a4cinf(type, &r), 0);
        return r;
    }
    // A named-set record of type 10000000 + member type, made by hand.
    static int32_t makeSet(int32_t memberType, int32_t bytes = 36) {
        int32_t r = 0;
        EXPECT_EQ(m_a2ga(&r), 0);
        const int32_t head[3] = {10000000 + memberType, bytes, bytes};
        m_a2putn(r, 1, 3, head);
        return r;
    }
    // Words 1..n of a record as the cell layer holds them.
    static std::vector<int32_t> raw(int32_t rec, int32_t from, int32_t n) {
        std::vector<int32_t> w(size_t(n), -1);
        int32_t got = 0;
        m_a2getn(rec, from, n, w.data(), &got);
        w.resize(size_t(got));
        return w;
    }
    static int32_t word(int32_t rec, int32_t k) { return raw(rec, k, 1).at(0); }
    static int32_t total(int32_t rec) { return (word(rec, 2) + 3) / 4; }
    // Named-slot modes of the current database, as the variable "SCHEMER "
    // of record 1 holds them; the per-database state is read again.
    static void setSlotModes(int32_t type2, int32_t sets) {
        int32_t key[2];
        std::memcpy(key, "SCHEMER ", 8);
        const uint8_t bytes[4] = {3, 0, uint8_t(sets), uint8_t(type2)};
        int32_t value[2] = {0, 0};
        std::memcpy(&value[1], bytes, 4);
        m_a4pvlp(1, 0, key, 2, value, 2);
        m_a4rtrm();
    }
    // Every word of a record.
    static std::vector<int32_t> whole(int32_t rec) { return raw(rec, 1, total(rec)); }
    // Whether a call was refused as damage: azerr holds code, the database
    // is marked damaged and the records' words are as they were.
    template <class F>
    ::testing::AssertionResult refused(F&& call, int32_t code, const std::vector<int32_t>& records)
    {
        std::vector<std::vector<int32_t>> before;
        for (const int32_t r : records) before.push_back(whole(r));
        azerr = 0;
        call();
        if (azerr != code) return ::testing::AssertionFailure() << "azerr " << azerr << ", not " << code;
        if (m_a2qdmg(db) == 0) return ::testing::AssertionFailure() << "the database is not marked damaged";
        for (size_t i = 0; i < records.size(); ++i)
            if (whole(records[i]) != before[i])
                return ::testing::AssertionFailure() << "record " << records[i] << " changed";
        return ::testing::AssertionSuccess();
    }
    static std::vector<int32_t> partners(int32_t a, int32_t rel) {
        std::vector<int32_t> out;
        int32_t cursor = 0;
        do {
            int32_t ids[4], n = 0;
            m_a4sf(a, rel, ids, 4, &n, &cursor);
            out.insert(out.end(), ids, ids + n);
        } while (cursor != 0);
        return out;
    }

    int32_t db = 0;
    std::vector<int32_t> ids;
    kvtest::TempDir dir;
};

using Ids = std::vector<int32_t>;

}  // namespace recordtest
