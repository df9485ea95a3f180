// Damaged copies of a drawing-sized database, opened and read through the
// record layer as the program opens a drawing: the open, the named set and
// its members, then every record of the store word by word. Whatever the
// damage, no copy ends the process: each either reads or is refused with a
// status (the open's, or the damage the reads found), and a damaged copy is
// never written back.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "hlwa4/relation.h"
#include "kvsys/debugout.h"
#include "kvtest/tempdir.h"
#include "recordlayer_fixture.h"

namespace recordlayertest {
namespace {

using kv::store::kPageBytes;

constexpr int32_t kRecords = 20000;
constexpr char kSetName[] = "PARTS";

// A fatal stop of the kernel writes "* name code" before it ends the
// process; here that line fails the copy instead.
struct FatalStop {
    std::string line;
};

std::vector<int32_t> wordsOf(const std::string& file) {
    std::vector<int32_t> w(file.size() / 4);
    std::memcpy(w.data(), file.data(), w.size() * 4);
    return w;
}

// Where the pages of the latest generation lie, by kind, as its index names them.
struct Layout {
    int32_t header = 0, root = 0;
    std::vector<int32_t> level2, level1, cells;
};

Layout layoutOf(const std::string& file) {
    const std::vector<int32_t> w = wordsOf(file);
    auto at = [&](int32_t page, int32_t word) {   // both 1-based
        const size_t i = size_t(page - 1) * 2048 + size_t(word - 1);
        return i < w.size() ? w[i] : 0;
    };
    Layout l;
    l.header = at(1, 15 + at(1, 15));
    l.root = at(l.header, 6);
    auto children = [&](int32_t page, std::vector<int32_t>& out) {
        for (int32_t e = 1; e <= 512; ++e)
            if (const int32_t child = at(page, 512 + e); child > 0) out.push_back(child);
    };
    children(l.root, l.level2);
    for (int32_t p : l.level2) children(p, l.level1);
    for (int32_t p : l.level1) children(p, l.cells);
    return l;
}

class DamagedCopies : public RecordLayerTest {
protected:
    void SetUp() override {
        RecordLayerTest::SetUp();
        m_a1SetSlotCount(1000);   // the drawing's pages stay in memory: each copy is read, not the disk
        kvsys::setDebugSink([](std::string_view text) {
            if (text.starts_with("* ")) throw FatalStop{std::string(text)};
        });
    }
    void TearDown() override {
        kvsys::setDebugSink({});
        RecordLayerTest::TearDown();
    }

    // 20,000 members of a named set, of 1 to 30 data words (one or two
    // cells), saved as the one generation of a master.
    std::string makeDrawing() {
        const Db d = open("drawing");
        int32_t set = 0;
        m_a5cs(kSetName, -1, 2, &set);
        EXPECT_GT(set, 0);
        std::vector<int32_t> words(30);
        for (int32_t r = 1; r <= kRecords; ++r) {
            int32_t record = 0;
            EXPECT_EQ(m_a4ci(set, &record), 0);
            const int32_t n = 1 + (r * 7) % 30;
            for (int32_t i = 0; i < n; ++i) words[size_t(i)] = r * 100 + i;
            EXPECT_EQ(m_a4pdn(record, 1, n, words.data()), 0);
        }
        EXPECT_EQ(m_a4clos("TO", nullptr, 0, nullptr), 0);
        m_a4term(d.id);
        m_aiccls0(d.master);
        m_aiccls0(d.work);
        dbs.clear();
        return kvtest::readFile(dir.file("drawing.mst"));
    }

    struct Outcome {
        int32_t open = 0;       // the open's status
        int32_t damage = 0;     // the damage the reads found
        int32_t members = 0;    // members of the set read
        int64_t sum = 0;        // of every data word of every record
        bool stopped = false;   // a fatal stop was reached
        std::string stop;
    };

    // The damage of a copy, made in place on the good file and undone
    // after: bytes put over the good ones, or the file cut short.
    struct Damage {
        std::string what;
        std::vector<std::pair<size_t, std::string>> patches;
        size_t keep = std::string::npos;
        bool mustRefuse = false;
    };

    static void writeAt(const std::string& path, size_t at, const std::string& bytes) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(at));
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }
    static std::string readAt(const std::string& path, size_t at, size_t size) {
        std::ifstream f(path, std::ios::binary);
        f.seekg(std::streamoff(at));
        std::string bytes(size, '\0');
        f.read(bytes.data(), std::streamsize(size));
        bytes.resize(size_t(f.gcount()));
        return bytes;
    }

    // Opens the copy as the program opens a drawing and reads it all; the
    // good file is back in place afterwards.
    Outcome openAndRead(const std::string& good, const Damage& damage) {
        const std::string path = dir.file("copy.mst"), work = dir.file("copy.wrk");
        if (damage.keep != std::string::npos) std::filesystem::resize_file(path, damage.keep);
        for (const auto& [at, bytes] : damage.patches) writeAt(path, at, bytes);
        kvtest::writeFile(work, "");
        Outcome o;
        Db d;
        EXPECT_EQ(m_aicopn0(path.c_str(), "IO", "INTO", &d.master), 0);
        EXPECT_EQ(m_aicopn0(work.c_str(), "IO", "OVER", &d.work), 0);
        EXPECT_EQ(m_a4init(&d.id, d.master, d.work), 0);
        try {
            o.open = m_a4open(0);
            if (o.open != 0) {
                EXPECT_EQ(azerr, o.open);
            }
            if (o.open == 0) {
                readAll(o);
                o.damage = m_a2qdmg(d.id);
                if (o.damage != 0) {
                    // What was read of a damaged copy is never written back.
                    EXPECT_EQ(m_a4clos("TO", nullptr, 0, nullptr), 11);
                }
                m_a4clos("CANCEL", nullptr, 0, nullptr);
            }
        } catch (const FatalStop& s) {
            o.stopped = true;
            o.stop = s.line;
            if (kv::store::cbWord(kv::store::slotOf(d.id), 3) != 0) m_a4clos("CANCEL", nullptr, 0, nullptr);
        }
        m_a4term(d.id);
        m_aiccls0(d.master);
        m_aiccls0(d.work);
        const size_t size = damage.keep != std::string::npos ? damage.keep : good.size();
        EXPECT_EQ(std::filesystem::file_size(path), size) << "the copy was written";
        for (const auto& [at, bytes] : damage.patches) {
            EXPECT_EQ(readAt(path, at, bytes.size()), bytes) << "the copy was written";
            writeAt(path, at, good.substr(at, bytes.size()));
        }
        if (damage.keep != std::string::npos) writeAt(path, damage.keep, good.substr(damage.keep));
        return o;
    }

    static void readAll(Outcome& o) {
        int32_t set = 0;
        m_a5iqsi(kSetName, -1, &set);
        if (set > 0) {
            std::vector<int32_t> ids(500);
            int32_t n = 0, cursor = 0;
            do {
                m_a4sgf(set, ids.data(), 500, &n, &cursor);
                o.members += n;
            } while (cursor != 0 && n > 0 && o.members <= kRecords + 1000);
        }
        std::vector<int32_t> words(256);
        const int32_t cells = m_a2qpcn();
        for (int32_t c = 1; c <= cells; ++c) {
            if (m_a4vc(c) != 1) continue;
            m_a4gcc(c);
            const int32_t size = std::min(m_a4gdsz(c), 256);
            int32_t got = 0;
            if (size >= 1) m_a4gdn(c, 1, size, words.data(), &got);
            for (int32_t i = 0; i < std::clamp(got, 0, size); ++i) o.sum += words[size_t(i)];
        }
    }
};

TEST_F(DamagedCopies, EveryCopyReadsOrIsRefusedWithAStatus) {
    const std::string good = makeDrawing();
    kvtest::writeFile(dir.file("copy.mst"), good);
    const int32_t pages = static_cast<int32_t>(good.size() / kPageBytes);
    const Layout layout = layoutOf(good);
    ASSERT_EQ(layout.level2.size(), 1u);
    ASSERT_GE(layout.cells.size(), 300u);

    const Outcome clean = openAndRead(good, {});
    ASSERT_FALSE(clean.stopped) << clean.stop;
    ASSERT_EQ(clean.open, 0);
    ASSERT_EQ(clean.damage, 0);
    ASSERT_EQ(clean.members, kRecords);

    std::vector<Damage> copies;
    std::mt19937 random(58);
    auto pick = [&](const std::vector<int32_t>& from) { return from[random() % from.size()]; };
    auto zeroed = [&](const char* kind, int32_t page) {
        copies.push_back({std::string("zeroed ") + kind + " page " + std::to_string(page),
                          {{size_t(page - 1) * kPageBytes, std::string(kPageBytes, '\0')}}, std::string::npos, true});
    };
    // 40 truncations: the generation header is the last page, so every cut
    // takes it or part of it.
    for (int32_t i = 0; i < 40; ++i) {
        const size_t keep = i < 8 ? size_t(i) * kPageBytes * size_t(pages) / 8 + 4 * size_t(i)
                                  : size_t(random() % good.size());
        copies.push_back({"cut to " + std::to_string(keep) + " bytes", {}, keep, keep > 0});
    }
    // 60 zeroed pages over every kind of page.
    zeroed("directory", 1);
    zeroed("generation header", layout.header);
    zeroed("root", layout.root);
    zeroed("level-2", layout.level2[0]);
    for (int32_t p : layout.level1) zeroed("level-1", p);
    zeroed("first cell", layout.cells.front());
    zeroed("last cell", layout.cells.back());
    while (copies.size() < 100) zeroed("cell", pick(layout.cells));
    // 100 copies with 1 to 8 flipped bits: half anywhere, half in the link
    // words of the cells of one cell page.
    for (int32_t i = 0; i < 100; ++i) {
        Damage d;
        const int32_t flips = 1 + int32_t(random() % 8);
        const int32_t page = pick(layout.cells);
        d.what = std::to_string(flips) + " bits flipped" + (i % 2 ? " in links" : "");
        std::string bytes = good;
        for (int32_t f = 0; f < flips; ++f) {
            size_t at = random() % bytes.size();
            if (i % 2 == 1) at = size_t(page - 1) * kPageBytes + size_t(random() % 64) * 128 + random() % 8;
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
            d.patches.push_back({at, std::string(1, bytes[at])});
        }
        copies.push_back(d);
    }
    ASSERT_EQ(copies.size(), 200u);

    int32_t read = 0, refusedAtOpen = 0, refusedOnRead = 0;
    for (const Damage& c : copies) {
        SCOPED_TRACE(c.what);
        const Outcome o = openAndRead(good, c);
        ASSERT_FALSE(o.stopped) << o.stop;
        if (o.open != 0) {
            ++refusedAtOpen;
        } else if (o.damage != 0) {
            ++refusedOnRead;
        } else {
            // Flipped data words read as they are: the format keeps no checksums.
            EXPECT_FALSE(c.mustRefuse);
            ++read;
        }
    }
    RecordProperty("read", read);
    RecordProperty("refusedAtOpen", refusedAtOpen);
    RecordProperty("refusedOnRead", refusedOnRead);
    EXPECT_EQ(read + refusedAtOpen + refusedOnRead, 200);
    EXPECT_GT(refusedOnRead, 0);
    std::printf("read %d, refused at open %d, refused on reading %d\n", read, refusedAtOpen, refusedOnRead);
}

}  // namespace
}  // namespace recordlayertest
