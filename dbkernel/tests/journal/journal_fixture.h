// Shared set-up of the journal tests: a journaled database and its journal
// database on private files, a model of record contents, and every database
// released at the end.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/journal.h"
#include "hlwaz/status.h"
#include "journal/journal.h"
#include "kvsys/debugout.h"
#include "kvtest/tempdir.h"
#include "store/kernel.h"

namespace journaltest {

using namespace kv::store;
namespace jn = kv::journal;

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        azerr = 0;
        m_a1SetSlotCount(400);
        m_a2sdbver(1);
        db = openDb("data");
        jdb = openDb("journal");
        select(db);
    }
    void TearDown() override {
        jn::setKeyFileHooks({});
        for (int32_t id : ids) {
            if (blockInUse(slotOf(id))) {
                select(id);
                m_a2ucls(3);
                if (cbWord(slotOf(id), 3) != 0) m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
                m_a2term(id);
            }
        }
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
    }

    int32_t openDb(const std::string& stem) {
        int32_t master = 0, work = 0, id = 0;
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".mst").c_str(), "OI", "INTO", &master), 0);
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".wrk").c_str(), "OI", "INTO", &work), 0);
        EXPECT_EQ(m_a2init(&id, master, work), 0);
        EXPECT_EQ(m_a2open(id, "M", 0), 0);
        ids.push_back(id);
        return id;
    }
    static void select(int32_t id) {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
    }
    void journal() { ASSERT_EQ(m_a2usvcb(jdb), 0); }

    static int32_t W(int32_t k) { return jn::state()[k]; }

    static int32_t create(const std::vector<int32_t>& words) {
        int32_t cell = 0;
        EXPECT_EQ(m_a2ga(&cell), 0);
        if (!words.empty()) {
            EXPECT_EQ(m_a2putn(cell, 1, int32_t(words.size()), words.data()), 0);
        }
        return cell;
    }
    static std::vector<int32_t> read(int32_t cell, int32_t n) {
        std::vector<int32_t> words(size_t(n), -1);
        int32_t got = 0;
        m_a2getn(cell, 1, n, words.data(), &got);
        words.resize(size_t(got));
        return words;
    }
    // Every word the chain holds, slack of its last cell included.
    static std::vector<int32_t> chain(int32_t cell) {
        std::vector<int32_t> words(20000);
        int32_t got = 0;
        m_a2getn(cell, 1, int32_t(words.size()), words.data(), &got);
        words.resize(size_t(got));
        return words;
    }
    // Word k of a cell, read as it stands even when the cell is not in use.
    static int32_t raw(int32_t cell, int32_t k) {
        int32_t v = 0, got = 0;
        a2bgnu(cell, k, 1, &v, &got);
        return v;
    }
    // Cells on a parked list, walked through word 1.
    static int32_t listLength(int32_t head) {
        int32_t n = 0;
        for (int32_t c = -head; c > 0; ++n) c = std::abs(raw(c, 1));
        return n;
    }

    int32_t db = 0;
    int32_t jdb = 0;
    std::vector<int32_t> ids;
    kvtest::TempDir dir;
};

}  // namespace journaltest
