// The structured store keeps the records it has always written: a seeded
// run of figures (every sample kind, attribute preludes, figures placed in a
// turned system, rewrites) is stored and read back, and the cells of every
// record chain and the streams read are compared with digests taken when
// the store wrote one field at a time. A faster store must not change a
// word of a drawing file, a cell id included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "db/treehooks.h"
#include "figurestore.h"
#include "hlwa4/cache.h"
#include "hlwa4/cell.h"

namespace kvdb_structdigest_test {

using dbtest::Words;

constexpr double kTurned[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

struct Digest {
    uint64_t h = 1469598103934665603ull;
    void add(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    void add(const Words& w)
    {
        add(static_cast<uint32_t>(w.size()));
        for (const double d : w) {
            uint32_t half[2];
            std::memcpy(half, &d, 8);
            add(half[0]);
            add(half[1]);
        }
    }
};

class StructDigest : public dbtest::FigureStore {
protected:
    // The fixture runs no library reset.
    void TearDown() override
    {
        kv::db::setTreeHooks(nullptr);
        FigureStore::TearDown();
    }
    // Every cell of every record chain, in id order, up to the last cell
    // the store has handed out.
    static uint64_t cellDigest()
    {
        Digest d;
        const int32_t size = m_a2qcsz();
        std::vector<int32_t> cell(static_cast<size_t>(size));
        const int32_t saved = azerr;
        for (int32_t id = 1;; ++id) {
            if (m_a1vc(id) == 0 && azerr == 2) break;
            if (m_a4vc(id) == 0) continue;
            d.add(static_cast<uint32_t>(id));
            for (int32_t c = id, guard = 0; c >= 1 && guard < 10000; ++guard) {
                int32_t got = 0;
                m_a2bgn(c, 1, size, cell.data(), &got);
                d.add(static_cast<uint32_t>(got));
                for (int32_t i = 0; i < got; ++i) d.add(static_cast<uint32_t>(cell[static_cast<size_t>(i)]));
                c = got > 0 ? cell[0] : 0;
            }
        }
        azerr = saved;
        return d.h;
    }
};

// The figure kinds the structured store takes as figures of their own.
bool storedKind(int32_t code)
{
    const int32_t kind = kv::db::kindOf(code);
    return !kv::db::isAttributeCode(kind) && !kv::db::isBracketCode(kind) && kind != kv::db::EC::PartParamPatch &&
           a7CodeIndex(code) != 0 && code != 1 && code != 10001;
}

TEST_F(StructDigest, SeededFiguresKeepTheirRecordsAndReadBackTheSame)
{
    std::vector<const Words*> kinds;
    for (const auto& s : dbtest::samples())
        if (storedKind(dbtest::sampleCode(s))) kinds.push_back(&s.words);
    ASSERT_GT(kinds.size(), 200u);
    const Words preludes[] = {
        {},
        dbtest::parse("( 74 i:0:5 i:0:0 )"),
        dbtest::parse("( 74 i:0:5 i:0:0 ) ( 73 i:2:0 )"),
        dbtest::parse("( 137 i:5:0 ) ( 74 i:0:3 i:0:0 ) ( 76 i:0:2 ) ( 138 i:0:0 )"),
    };
    int32_t work = 0, turned = 0;
    ASSERT_EQ(a7NewCoordSystem(0, kIdentity, &work), 0);
    ASSERT_EQ(a7NewCoordSystem(work, kTurned, &turned), 0);
    // Replaced records stay: the digests were taken of a store that frees no
    // id.
    const kv::db::DbTreeHooks keep = {[](const int32_t*, int32_t) { return int32_t{0}; }, nullptr};
    kv::db::setTreeHooks(&keep);
    a7SetSkipCheck(0);

    std::mt19937 pick(20261217u);
    Digest writes;
    std::vector<int32_t> ids;
    for (int32_t n = 0; n < 1500; ++n) {
        const uint32_t r = pick();
        const Words& body = *kinds[n < static_cast<int32_t>(kinds.size()) ? n : r % kinds.size()];
        Words stream = preludes[(r >> 12) % 4];
        stream.insert(stream.end(), body.begin(), body.end());
        a7SetReadFrame((r >> 16) % 5 == 0 ? turned : 0, 0);
        int32_t status = 0;
        const int32_t id = write(stream, &status);
        writes.add(static_cast<uint32_t>(status));
        writes.add(static_cast<uint32_t>(id));
        if (id == 0) continue;
        ids.push_back(id);
        if ((r >> 20) % 7 == 0) {
            // A rewrite with another figure's stream of the same kind.
            const Words again = body;
            writes.add(static_cast<uint32_t>(A7CPU(id, again.data(), static_cast<int32_t>(again.size()))));
        }
    }
    a7SetReadFrame(0, 0);
    EXPECT_EQ(ids.size(), 1500u);

    Digest reads;
    for (const int32_t mode : {1, 0}) {
        a7SetAttrMode(mode);
        for (size_t i = 0; i < ids.size(); ++i) {
            a7SetReadFrame(i % 3 == 0 ? turned : 0, 0);
            const Read r = read(ids[i]);
            reads.add(static_cast<uint32_t>(r.status));
            reads.add(r.words);
        }
    }
    a7SetReadFrame(0, 0);

    EXPECT_EQ(writes.h, 15098272918823022314ull);
    EXPECT_EQ(cellDigest(), 10977383622859024394ull);
    EXPECT_EQ(reads.h, 7042386758175559344ull);
}

}  // namespace kvdb_structdigest_test
