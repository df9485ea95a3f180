// Shared set-up of the store tests: a private folder with master and work
// files, a small page cache, and every database closed and released at the end.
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
#include "hlwaz/status.h"
#include "kvsys/debugout.h"
#include "kvsys/prompt.h"
#include "kvtest/tempdir.h"
#include "store/kernel.h"

namespace storetest {

using namespace kv::store;

struct Files {
    int32_t master = 0;
    int32_t work = 0;
    std::string masterPath;
    std::string workPath;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        azerr = 0;
        m_a1SetSlotCount(cacheSlots);
        m_a2sdbver(1);
    }
    void TearDown() override {
        for (int32_t id : ids) {
            if (blockInUse(slotOf(id))) {
                if (cbWord(slotOf(id), 3) != 0) m_a2clos(id, "CANCEL", nullptr, 0, nullptr);
                m_a2term(id);
            }
        }
        m_aiterm();
        m_a1term();
        m_a1SetSlotCount(0);
        kvsys::setDebugSink({});
        kvsys::clearScriptedAnswers();
    }

    std::string path(const std::string& name) const { return dir.file(name); }

    Files openFiles(const std::string& stem) {
        Files f;
        f.masterPath = path(stem + ".mst");
        f.workPath = path(stem + ".wrk");
        EXPECT_EQ(m_aicopn0(f.masterPath.c_str(), "OI", "INTO", &f.master), 0);
        EXPECT_EQ(m_aicopn0(f.workPath.c_str(), "OI", "INTO", &f.work), 0);
        return f;
    }
    void closeFiles(const Files& f) {
        m_aiccls0(f.master);
        m_aiccls0(f.work);
    }

    // A database with an id for the two files, not yet open.
    int32_t makeDb(const Files& f, int32_t cellSize = 32) {
        int32_t id = 0;
        EXPECT_EQ(m_a2init(&id, f.master, f.work), 0);
        if (cellSize != 32) {
            EXPECT_EQ(m_a2ccsz(id, 2, cellSize), 0);
        }
        ids.push_back(id);
        return id;
    }
    // Opened from the master (generation g) and made current.
    int32_t openDb(const Files& f, int32_t generation = 0, int32_t cellSize = 32) {
        int32_t id = makeDb(f, cellSize);
        EXPECT_EQ(m_a2open(id, "M", generation), 0);
        select(id);
        return id;
    }
    static void select(int32_t id) {
        int32_t previous = 0;
        m_a2xvcb(id, &previous);
    }

    // Word k (1-based) of page p of a file on disk.
    std::vector<int32_t> pageOnDisk(const std::string& file, int32_t page) const {
        std::string bytes = kvtest::readFile(file);
        std::vector<int32_t> words(kPageWords, 0);
        const size_t at = size_t(page - 1) * kPageBytes;
        if (bytes.size() >= at + kPageBytes) std::memcpy(words.data(), bytes.data() + at, kPageBytes);
        return words;
    }
    static int32_t pagesOnDisk(const std::string& file) {
        return static_cast<int32_t>(kvtest::readFile(file).size() / kPageBytes);
    }

    // A record of n words filled with value(i) = seed * 1000 + i.
    static int32_t makeRecord(int32_t n, int32_t seed) {
        int32_t cell = 0;
        EXPECT_EQ(m_a2ga(&cell), 0);
        std::vector<int32_t> words(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) words[size_t(i)] = seed * 1000 + i;
        EXPECT_EQ(m_a2putn(cell, 1, n, words.data()), 0);
        return cell;
    }
    static std::vector<int32_t> readRecord(int32_t cell, int32_t n) {
        std::vector<int32_t> words(size_t(n), -1);
        int32_t got = 0;
        m_a2getn(cell, 1, n, words.data(), &got);
        words.resize(size_t(got));
        return words;
    }

    int32_t cacheSlots = 200;
    std::vector<int32_t> ids;
    kvtest::TempDir dir;
};

// Collects what goes to the debugger output while it lives.
class DebugCapture {
public:
    DebugCapture() {
        kvsys::setDebugSink([this](std::string_view text) { text_ += text; });
    }
    ~DebugCapture() { kvsys::setDebugSink({}); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace storetest
