// A fresh drawing database current, the parts state at its start.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"
#include "hlwad/stacks.h"
#include "parts/params.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "shell/config.h"
#include <unistd.h>

namespace partstest {

class Drawing : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        stem_ = ::testing::TempDir() + "parts_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        db_ = std::make_unique<kvtest::ScratchDatabase>(stem_);
    }
    void TearDown() override
    {
        kvtest::Fresh::TearDown();
        db_.reset();
        std::remove((stem_ + ".mst").c_str());
        std::remove((stem_ + ".wrk").c_str());
    }
    int32_t db() const { return db_->id(); }

private:
    std::string stem_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

// The folder TMP of dir, made, as the temporary folder the slot files and
// the undo journal use.
inline void useTemporaryFolder(const kvtest::TempDir& dir)
{
    const std::string temp = dir.file("TMP") + "/";
    std::filesystem::create_directory(dir.file("TMP"));
    b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
}

// The 3 words of a variable name: its first 12 bytes, blank padded.
inline std::vector<int32_t> nameWords(const std::string& name)
{
    char b[12];
    std::memset(b, ' ', sizeof b);
    std::memcpy(b, name.data(), std::min<size_t>(name.size(), 12));
    std::vector<int32_t> w(3);
    std::memcpy(w.data(), b, 12);
    return w;
}

// An INT parameter record of part p laid out as its header says: the names
// as given, a descriptor each, the values and the words after them.
inline int32_t intParamRecord(int32_t p, const std::vector<std::string>& names, const std::vector<int32_t>& values,
                              const std::vector<int32_t>& tail = {})
{
    const int32_t n = int32_t(names.size());
    std::vector<int32_t> data(8);
    data[0] = 9;
    data[1] = n;
    for (const std::string& s : names) {
        const std::vector<int32_t> w = nameWords(s);
        data.insert(data.end(), w.begin(), w.end());
    }
    data[2] = int32_t(data.size()) + 1;
    data[3] = 2 * n;
    for (int32_t i = 0; i < n; ++i) data.insert(data.end(), {1, 0});
    data[4] = int32_t(data.size()) + 1;
    data[5] = int32_t(values.size());
    data.insert(data.end(), values.begin(), values.end());
    data[6] = int32_t(data.size()) + 1;
    data[7] = 0;
    data.insert(data.end(), tail.begin(), tail.end());
    int32_t r = 0;
    EXPECT_EQ(m_a4cd(&r), 0);
    m_a4pdn(r, 1, int32_t(data.size()), data.data());
    m_a4pdsz(r, int32_t(data.size()));
    m_a4l(p, kv::parts::kParamRelation, r, 0);
    return r;
}

// The scripted user's next step, taken off the front of its queue; false
// when none is left.
template <class T>
bool takeNext(std::vector<T>& queue, T* out)
{
    if (queue.empty()) return false;
    *out = std::move(queue.front());
    queue.erase(queue.begin());
    return true;
}

// The next scripted name typed into a field of `size` bytes (cut to it): 0,
// or `none` with no text when none is left.
inline int32_t typeNext(std::vector<std::string>& names, char* out, int32_t size, int32_t* length, int32_t none = 0)
{
    *length = 0;
    std::string next;
    if (!takeNext(names, &next)) return none;
    *length = std::min(static_cast<int32_t>(next.size()), size);
    std::memcpy(out, next.data(), static_cast<size_t>(*length));
    return 0;
}

// The next scripted pick of record keys (at most capacity): 0, or 2 (ended)
// when none is left or it is empty.
inline int32_t pickNext(std::vector<std::vector<int32_t>>& picks, int32_t* keys, int32_t capacity, int32_t* count)
{
    *count = 0;
    std::vector<int32_t> next;
    if (!takeNext(picks, &next) || next.empty()) return 2;
    for (const int32_t k : next)
        if (*count < capacity) keys[(*count)++] = k;
    return 0;
}

}  // namespace partstest
