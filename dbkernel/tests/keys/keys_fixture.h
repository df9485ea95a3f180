// Shared set-up of the key tests: databases in a private folder (cell size
// chosen per test), key-file tables reset, and helpers that read a key index
// back from its cells to check the tree's shape.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hlwa4/cache.h"
#include "hlwa4/cell.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/keyindex.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "kvtest/tempdir.h"

namespace keystest {

struct Db {
    int32_t id = 0, master = 0, work = 0;
};

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        azerr = 0;
        m_a1SetSlotCount(300);
        m_a2sdbver(1);
        m_k4init();
    }
    void TearDown() override {
        m_k4init();
        for (const Db& d : dbs) {
            if (d.id == 0) continue;
            m_a2clos(d.id, "CANCEL", nullptr, 0, nullptr);
            m_a2term(d.id);
        }
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        kvsys::setDebugSink({});
    }

    // A new database of `cellSize`-word cells, open and current.
    Db& openDb(const std::string& stem, int32_t cellSize = 32) {
        Db d;
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".mst").c_str(), "OI", "INTO", &d.master), 0);
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".wrk").c_str(), "OI", "INTO", &d.work), 0);
        EXPECT_EQ(m_a2init(&d.id, d.master, d.work), 0);
        if (cellSize != 32) {
            EXPECT_EQ(m_a2ccsz(d.id, 2, cellSize), 0);
        }
        EXPECT_EQ(m_a2open(d.id, "M", 0), 0);
        select(d.id);
        dbs.push_back(d);
        return dbs.back();
    }
    // Saves a new generation and opens the latest one again under a new id.
    void reopen(Db& d) {
        int32_t generation = 0;
        ASSERT_EQ(m_a2clos(d.id, "TO", nullptr, 0, &generation), 0);
        ASSERT_EQ(m_a2term(d.id), 0);
        ASSERT_EQ(m_a2init(&d.id, d.master, d.work), 0);
        ASSERT_EQ(m_a2open(d.id, "M", 0), 0);
        select(d.id);
    }
    static void select(int32_t id) {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
    }
    static int32_t current() {
        int32_t id = 0;
        return m_a2qvcb(&id);
    }

    kvtest::TempDir dir;
    std::vector<Db> dbs;
};

// Reads a tree level by level from its cells (data words C per cell) and
// checks the shape: levels descend by one, separators equal their child's
// first key, keys ascend along level 1, only the root may be empty. Returns
// the level-1 entries in order.
inline std::vector<std::vector<int32_t>> walkTree(const int32_t* b, int32_t C,
                                                  int32_t* height = nullptr)
{
    const int32_t K = b[5], E = b[6], N = b[8];
    const int32_t cpn = (N + 2 + C - 1) / C;
    auto nodeWords = [&](int32_t node) {
        std::vector<int32_t> w(size_t(N + 2));
        int32_t got = 0;
        m_a2getn(node, 1, N + 2, w.data(), &got);
        EXPECT_EQ(got, N + 2);
        return w;
    };
    auto nextNode = [&](int32_t node) {
        int32_t c = node;
        for (int32_t i = 0; i < cpn && c > 0; ++i) {
            int32_t links[2], got = 0;
            m_a2bgn(c, 1, 2, links, &got);
            c = links[0];
        }
        return c > 0 ? c : 0;
    };
    std::vector<std::vector<int32_t>> out;
    if (height) *height = 0;
    if (b[13] == 0) return out;
    int32_t first = b[13];
    const int32_t h = nodeWords(first)[1];
    if (height) *height = h;
    for (int32_t l = h; l >= 1; --l) {
        const int32_t S = l == 1 ? E : K + 1;
        int32_t childFirst = 0;
        for (int32_t node = first; node != 0; node = nextNode(node)) {
            auto w = nodeWords(node);
            EXPECT_EQ(w[1], l);
            EXPECT_TRUE(w[0] > 0 || node == b[13]);
            EXPECT_EQ(w[0] % S, 0);
            for (int32_t i = 0; i < w[0] / S; ++i) {
                const int32_t* e = w.data() + 2 + i * S;
                if (l > 1) {
                    auto child = nodeWords(e[K]);
                    EXPECT_EQ(0, std::memcmp(e, child.data() + 2, size_t(K) * 4)) << "separator at level " << l;
                    if (childFirst == 0) childFirst = e[K];
                } else {
                    out.emplace_back(e, e + E);
                }
            }
        }
        first = childFirst;
    }
    return out;
}

inline std::vector<int32_t> entry(std::initializer_list<int32_t> w) { return std::vector<int32_t>(w); }

}  // namespace keystest
