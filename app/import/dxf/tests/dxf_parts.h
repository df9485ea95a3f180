// A drawing of the layer model with a parts library of its own records
// installed, for whole imports: each block name registered once as a part
// record, placements as the library stores them; and the walk that finds an
// element in a figure.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "dxf/import.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"

namespace dxftest {

// A parts library of the drawing's own records: each block name registered
// once as a part record, placements as the library stores them.
struct PartsDouble {
    std::map<std::string, int32_t> byName;    // the names still keyed
    std::map<std::string, int32_t> everyone;  // every part the run registered
};
inline PartsDouble gParts;

inline std::string trimmed(const char* name, int32_t length)
{
    std::string n(name, static_cast<size_t>(std::max(length, 0)));
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

inline PartsApi partsDouble()
{
    PartsApi p = kv::parts::api();
    p.abRegisterName = [](const char* name, int32_t length, int32_t* id) {
        const std::string n = trimmed(name, length);
        if (n.empty()) return int32_t{1};
        if (gParts.byName.count(n) != 0) return int32_t{2};
        if (*id == 0 && m_a4cd(id) != 0) return int32_t{4};
        gParts.byName[n] = gParts.everyone[n] = *id;
        return int32_t{0};
    };
    p.abFindName = [](const char* name, int32_t length, int32_t* id) {
        const auto it = gParts.byName.find(trimmed(name, length));
        *id = it == gParts.byName.end() ? 0 : it->second;
        return int32_t{0};
    };
    p.abFindOrAddClass = [](const char*, int32_t, int32_t, int32_t* id) {
        *id = 900;
        return int32_t{0};
    };
    p.abGetOwnerSet = [](int32_t cls, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
        *count = 0;
        if (cls != 900) return;
        for (const auto& [name, id] : gParts.byName)
            if (*count < capacity) ids[(*count)++] = id;
    };
    p.abGetItemName = [](int32_t id, char* text, int32_t capacity, int32_t* length) {
        for (const auto& [name, part] : gParts.everyone)
            if (part == id) {
                *length = static_cast<int32_t>(std::min<size_t>(name.size(), static_cast<size_t>(capacity)));
                std::memcpy(text, name.data(), static_cast<size_t>(*length));
                return int32_t{0};
            }
        return int32_t{1};
    };
    p.abDeleteKey = [](int32_t id) {
        for (auto it = gParts.byName.begin(); it != gParts.byName.end(); ++it)
            if (it->second == id) {
                gParts.byName.erase(it);
                break;
            }
        return int32_t{0};
    };
    // A part's keys are its contents, as the library lists them.
    p.abgetk = [](int32_t figure, int32_t* keys, int32_t capacity, int32_t* count, int32_t* cursor) {
        *count = 0;
        m_a4sf(figure, 8, keys, capacity, count, cursor);
        return int32_t{0};
    };
    p.abPlacePartModel = [](int32_t, const double* frame, int32_t part, int32_t* figure) {
        double w[17];
        w[0] = kv::db::makeHeader(kv::db::EC::PointMember, 16);
        w[1] = kv::db::intPair(part, 0);
        std::memcpy(w + 2, frame, sizeof(double) * 15);
        int32_t position = 0;
        *figure = 0;
        if (a7WriteFigure(figure, w, 17, &position) != 0) return int32_t{1};
        return int32_t{0};
    };
    return p;
}

// A drawing with the parts double installed, for whole imports.
class PartsDrawing : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
        bdSetShowDialog(0);
        gParts = PartsDouble{};
        parts_ = partsDouble();
        kv::lateTable<PartsApi>().install(&parts_);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        gParts = PartsDouble{};
        dxftest::freshState();
        kvtest::LayerDrawing::TearDown();
    }
    // The figures the run filed on a layer of the file.
    std::vector<std::vector<double>> figuresOn(const std::string& name)
    {
        std::vector<std::vector<double>> out;
        int32_t group = 0, layer = 0, cell = 0;
        b0ggni(3, "DXF1", -1, &group);
        b0FindLayerByName(3, name.c_str(), static_cast<int32_t>(name.size()), &layer);
        if (group <= 0 || layer <= 0) return out;
        b0FindCell(3, layer, group, &cell);
        if (cell <= 0) return out;
        int32_t ids[256] = {}, n = 0, cursor = 0;
        m_a4sf(cell, 4, ids, 256, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            std::vector<double> words(400000);
            int32_t length = 0, at = 0;
            if (a7ReadFigure(m_a4sf1(ids[i], 5), words.data(), 400000, &length, &at) != 0) continue;
            words.resize(static_cast<size_t>(length));
            out.push_back(words);
        }
        return out;
    }
    PartsApi parts_{};
};

// The first element of a code anywhere in a figure, sets and brackets
// walked into; -1 none.
inline int32_t findCode(const std::vector<double>& w, int32_t code)
{
    for (size_t p = 0; p < w.size();) {
        const int32_t c = kv::db::headerCode32(&w[p]), n = kv::db::headerCount(&w[p]);
        if (c == code) return static_cast<int32_t>(p);
        if (n < 0) return -1;
        if (kv::db::kindOf(c) == kv::db::EC::Set) ++p;
        else p += static_cast<size_t>(n) + 1;
    }
    return -1;
}

}  // namespace dxftest
