// The JWW import command on scratch drawings: files made by the test
// writer, imported silently into the model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/kindstate.h"
#include "db/kindtables.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/jwwimport.h"
#include "jww/options.h"
#include "jww/raise.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"
#include "parts/content.h"
#include "writer/jwwwriter.h"

namespace {

using jwwtest::Base;
using jwwtest::Drawing;
using jwwtest::Records;

class JwwImport : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        m_aiinit();
        gMessages.clear();
        gNames.clear();
        gClass = 0;
        gSlot = 1;
        kv::jww::setMessageSink([](const char* t) { gMessages.push_back(t); });
        bjwInteractiveSet(0);
        PartsApi api = kv::parts::api();
        api.abSetDbSlot = [](int32_t slot) { gSlot = slot; };
        api.abGetDbSlot = [] { return gSlot; };
        api.abFindInList = [](const char*, int32_t, int32_t, int32_t* id) {
            *id = gClass;
            return gClass != 0 ? 0 : 3;
        };
        api.abFindOrAddClass = [](const char* name, int32_t length, int32_t, int32_t* id) {
            gClassName.assign(name, size_t(length));
            if (gClass == 0 && m_a4ck(&gClass) != 0) return 1;
            *id = gClass;
            return 0;
        };
        api.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
            const std::string n(name, size_t(length));
            if (gNames.count(n)) return *id = gNames[n], 2;
            if (m_a4ck(id) != 0) return 4;
            gNames[n] = *id;
            return 0;
        };
        api.abFindName = [](const char* name, int32_t length, int32_t* id) {
            const auto it = gNames.find(std::string(name, size_t(length)));
            *id = it != gNames.end() ? it->second : 0;
            return 0;
        };
        api.abWritePartInstance = abWritePartInstance;
        kv::lateTable<PartsApi>().install(&api);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        kv::jww::setMessageSink(nullptr);
        bjwInteractiveSet(1);
        bjwOptionsReset();
        kvtest::LayerDrawing::TearDown();
    }

    int32_t import(const std::vector<unsigned char>& bytes)
    {
        const std::string path = dir_.file("in.jww");
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return BJWIMPJW(path.c_str(), -1);
    }
    // A file of one figure list (records written by fill, count n) and no
    // definitions.
    template <class F>
    static std::vector<unsigned char> file(const Drawing& d, uint32_t n, F fill, uint32_t definitions = 0)
    {
        Records r(d.version);
        r.out.count(n);
        fill(r);
        r.out.count(definitions);
        return jwwtest::file(d, r);
    }
    static int32_t cellOf(const std::string& group, const std::string& layer)
    {
        int32_t g = 0, l = 0, cell = 0;
        b0ModelGroupByName(group.data(), int32_t(group.size()), &g);
        b0FindLayerByName(3, layer.data(), int32_t(layer.size()), &l);
        if (g == 0 || l == 0) return 0;
        b0FindCell(3, l, g, &cell);
        return cell;
    }
    static std::vector<int32_t> figures(int32_t cell)
    {
        std::vector<int32_t> out;
        int32_t ids[100], n = 0, cursor = 0;
        do {
            m_a4sfh(cell, 4, ids, 100, 1, &n, &cursor);
            for (int32_t i = 0; i < n; ++i) {
                int32_t f = 0;
                b4FirstRelated(ids[i], 5, &f);
                if (f) out.push_back(f);
            }
        } while (cursor != 0 && n > 0);
        return out;
    }
    static std::vector<double> read(int32_t figure)
    {
        std::vector<double> s(65536);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, s.data(), 65536, &length, &cursor), 0);
        s.resize(size_t(std::max(length, 0)));
        return s;
    }
    static int32_t code(double w)
    {
        int32_t h[2];
        std::memcpy(h, &w, 8);
        return h[0];
    }
    static int32_t count(double w)
    {
        int32_t h[2];
        std::memcpy(h, &w, 8);
        return h[1];
    }
    // The top-level element codes other than attributes.
    static std::vector<int32_t> codes(const std::vector<double>& s)
    {
        std::vector<int32_t> out;
        for (size_t at = 0; at < s.size();) {
            const int32_t c = code(s[at]) % 10000;
            if (c != 137 && c != 138 && c != 74 && c != 73 && c != 76 && c != 71) out.push_back(code(s[at]));
            at += 1 + size_t(std::max(count(s[at]), 0));
        }
        return out;
    }
    static size_t at(const std::vector<double>& s, int32_t wanted)
    {
        for (size_t k = 0; k < s.size();) {
            if (code(s[k]) == wanted) return k;
            k += 1 + size_t(std::max(count(s[k]), 0));
        }
        return s.size();
    }
    static bool said(const std::string& text)
    {
        for (const std::string& m : gMessages)
            if (m.find(text) != std::string::npos) return true;
        return false;
    }
    static int32_t groupCount() { return b0ModelGroupCount(); }

    static inline std::vector<std::string> gMessages;
    static inline std::map<std::string, int32_t> gNames;
    static inline std::string gClassName;
    static inline int32_t gClass = 0, gSlot = 1;
};

TEST_F(JwwImport, EmptyFileImportsNothingAndReportsCompletion)
{
    const int32_t before = groupCount();
    EXPECT_EQ(import(file(Drawing{}, 0, [](Records&) {})), 0);
    EXPECT_TRUE(said("ＪＷＷファイルの取り込みが完了しました。"));
    EXPECT_EQ(groupCount(), before);
}

TEST_F(JwwImport, OneLineMakesGroupLayerAndFigure)
{
    Drawing d;
    d.groupNames[0] = "1F#lv1";
    d.layerNames[0] = "壁";
    ASSERT_EQ(import(file(d, 1, [](Records& r) { r.line(Base{}, 0, 0, 1000, 0); })), 0);
    const int32_t cell = cellOf("JWW1_0-1F#lv1", "0_壁");
    ASSERT_NE(cell, 0);
    const auto f = figures(cell);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(codes(read(f[0])), std::vector<int32_t>{6});
}
}  // namespace
