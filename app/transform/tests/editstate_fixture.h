// The stream under edit for the transform editor's tests: a stream written
// in the element-text notation (kvtest/elementtext.h) is put into the edit
// state with room to grow and walked into the class table, its rows given
// pick ids and parameter slots; tableMatchesStream() checks that the table
// still is the walk of the stream, pick ids, slots and kind signs aside.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/api.h"
#include "hlwaz/lateentry.h"
#include "kvtest/elementtext.h"
#include "db/kindtables.h"
#include "graphics/coordsys.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "graphics/shapes.h"
#include "hlwad/stacks.h"
#include "kvtest/fresh.h"
#include "transform/classwalk.h"
#include "transform/state.h"

namespace transformtest {

// The engine's own outline converters, as the program binds them.
inline void bindEngineGenerators()
{
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
    kv::setLateEntry(&GraphicsApi::agstol2d, agstol2d);
    g.agCoordSysAxes3 = agCoordSysAxes3;
    g.agCoordSysAxes2 = agCoordSysAxes2;
    g.agHatchRegion = agHatchRegion;
    g.agPolygonToPoints = [](const double* e, int32_t n, double* out, int32_t room, int32_t* written) {
        int32_t width = 0;
        return agPolygonToPoints(e, n, &width, out, room, written);
    };
    agSetGenerators(&g);
    agStartSolidGenerators();
}

// The two 32-bit halves of a stream word.
inline int32_t lowOf(const double* w)
{
    int32_t v;
    std::memcpy(&v, w, 4);
    return v;
}
inline int32_t highOf(const double* w)
{
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4, 4);
    return v;
}

struct Row {
    int32_t level, word, kind, pickId, slot;
    bool operator==(const Row&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Row& r)
{
    return o << "{" << r.level << ", " << r.word << ", " << r.kind << ", " << r.pickId << ", " << r.slot << "}";
}

class EditState : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        // The expansions of faces and curves read the element-kind tables.
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        bindEngineGenerators();
    }

    // The stream of text under edit in a buffer of capacity words; rows
    // get pick ids 100 + row and slots -1.
    void load(const std::string& text, int32_t capacity = 2000)
    {
        words = kvtest::ElementText::parse(text);
        buffer.assign(static_cast<size_t>(std::max<int32_t>(capacity, static_cast<int32_t>(words.size()))), 0.0);
        std::copy(words.begin(), words.end(), buffer.begin());
        bqEditState.stream = buffer.data();
        bqEditState.streamLength = static_cast<int32_t>(words.size());
        bqEditState.streamCapacity = static_cast<int32_t>(buffer.size());
        BqClassTable& t = bqClassTable;
        ASSERT_EQ(bqClassWalk(buffer.data(), length(), t.levels, t.words, t.kinds, kClassTableEntries, &t.count), 0);
        for (int32_t i = 0; i < t.count; ++i) t.pickIds[i] = 100 + i, t.slots[i] = -1;
    }

    int32_t& length() { return bqEditState.streamLength; }
    std::vector<double> stream() const { return {buffer.begin(), buffer.begin() + bqEditState.streamLength}; }

    static std::vector<Row> rows()
    {
        const BqClassTable& t = bqClassTable;
        std::vector<Row> r;
        for (int32_t i = 0; i < t.count; ++i)
            r.push_back({t.levels[i], t.words[i], t.kinds[i], t.pickIds[i], t.slots[i]});
        return r;
    }

    // The table against a fresh walk of the stream.
    ::testing::AssertionResult tableMatchesStream()
    {
        std::vector<int32_t> levels(kClassTableEntries), words(kClassTableEntries), kinds(kClassTableEntries);
        int32_t count = 0;
        if (bqClassWalk(buffer.data(), length(), levels.data(), words.data(), kinds.data(), kClassTableEntries,
                        &count) != 0)
            return ::testing::AssertionFailure() << "the stream no longer walks";
        const BqClassTable& t = bqClassTable;
        if (count != t.count) return ::testing::AssertionFailure() << t.count << " rows, the walk gives " << count;
        for (int32_t i = 0; i < count; ++i)
            if (levels[size_t(i)] != t.levels[i] || words[size_t(i)] != t.words[i] ||
                kinds[size_t(i)] != std::abs(t.kinds[i]))
                return ::testing::AssertionFailure() << "row " << i << ": {" << t.levels[i] << ", " << t.words[i]
                                                     << ", " << t.kinds[i] << "}, the walk gives {" << levels[size_t(i)]
                                                     << ", " << words[size_t(i)] << ", " << kinds[size_t(i)] << "}";
        return ::testing::AssertionSuccess();
    }

    std::vector<double> words;
    std::vector<double> buffer;
};

}  // namespace transformtest
