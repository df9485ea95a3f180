// Words that end early or hold nonsense: the renderer reads nothing outside
// them, and every block it opens gets its end line.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hlwcn/qvf.h"
#include "kvtest/tempdir.h"
#include "qvfwords.h"

namespace {

using qvftest::render;
using qvftest::Words;

// Head lines minus end lines; 0 when the blocks are balanced.
int openBlocks(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    int open = 0;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of('\t');
        if (start == std::string::npos) continue;
        const std::string body = line.substr(start);
        if (body.rfind("PMT ", 0) == 0) ++open;
        else if (body == "}\r") --open;
    }
    return open;
}

Words fromBytes(const std::string& bytes, size_t words)
{
    Words w;
    w.w.resize(words);
    std::memcpy(w.w.data(), bytes.data(), words * 8);
    return w;
}

TEST(QvtRobust, StreamCutAtEveryWordStaysBalanced)
{
    std::string path = KV_TEST_DATA;
    path.append("/control-records.qvb");
    const std::string stream = kvtest::readFile(path);
    const size_t total = stream.size() / 8;
    ASSERT_GT(total, 100u);
    // Top-level record boundaries of the stream.
    std::vector<bool> boundary(total + 1, false);
    for (size_t pos = 0; pos < total;) {
        boundary[pos] = true;
        int32_t count;
        std::memcpy(&count, stream.data() + pos * 8 + 4, 4);
        pos += 1 + static_cast<size_t>(count > 0 ? count : 0);
    }
    boundary[total] = true;
    for (size_t cut = 1; cut <= total; ++cut) {
        SCOPED_TRACE(cut);
        const auto out = render(fromBytes(stream, cut), 1, 1);
        EXPECT_EQ(out.result, boundary[cut] ? 0 : 9);
        EXPECT_EQ(openBlocks(out.text), 0);
    }
}

TEST(QvtRobust, RandomWordsNeverReadOutsideAndCloseWhatTheyOpen)
{
    // Codes the renderer knows, so that random payloads reach their layouts.
    std::vector<int32_t> codes;
    for (int32_t c = 0; c <= 217; ++c) {
        codes.push_back(c);
        codes.push_back(c + 10000);
    }
    for (int32_t c = 30001; c <= 30035; ++c) codes.push_back(c);
    for (int32_t c = 30101; c <= 30109; ++c) codes.push_back(c);
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        const size_t n = 1 + random() % 40;
        Words w;
        for (size_t i = 0; i < n; ++i) {
            switch (random() % 4) {
            case 0:  // a plausible head
                w.head(codes[random() % codes.size()], static_cast<int32_t>(random() % 12) - 1);
                break;
            case 1:  // small integers (counts, lengths, kinds)
                w.pair(static_cast<int32_t>(random() % 40) - 2, static_cast<int32_t>(random() % 40) - 2);
                break;
            case 2:
                w.reals({static_cast<double>(random() % 1000) / 8});
                break;
            default:
                w.w.push_back((static_cast<uint64_t>(random()) << 32) | random());
            }
        }
        // Exactly n words: the renderer gets no slack to read past.
        const auto out = render(w, round % 2, round % 3 == 0);
        ASSERT_TRUE(out.result == 0 || out.result == 9) << round;
        if (out.result == 0) {
            EXPECT_EQ(openBlocks(out.text), 0) << round;
        }
    }
}

}  // namespace
