// Dimension records built by hand in a stream of the transform mode's
// capacity, walked into its class table so that the change buffer accepts
// replacements; the extension settings of the tests (gap 2, lines on) and a
// window of a chosen drawing scale.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dimedit/records.h"
#include "figset/settings.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "kvtest/streambuilder.h"
#include "transform/classwalk.h"
#include "transform/state.h"
#include "view/table.h"

namespace dimtest {

using kvtest::StreamBuilder;
using Point = StreamBuilder::Point;
using Slot = StreamBuilder::DimSlot;
constexpr double kEps = 0.001;

// Slots of points x at height y, each with extension length ext; modes and
// values from the optional lists.
inline std::vector<Slot> slotsAt(std::initializer_list<double> xs, double y, double ext,
                                 std::vector<std::pair<int32_t, double>> modes = {})
{
    std::vector<Slot> out;
    size_t i = 0;
    for (double x : xs) {
        Slot s;
        s.point = {x, y, 0};
        s.extension = ext;
        if (i < modes.size()) s.mode = modes[i].first, s.value = modes[i].second;
        out.push_back(s);
        ++i;
    }
    return out;
}

// A linear dimension on the x axis (B origin, D +x, E +y), overshoot 1.
inline StreamBuilder linear(bool twoD, const std::vector<Slot>& slots, const Point& e = {0, 1, 0})
{
    StreamBuilder b;
    b.dimLinear(twoD, {0, 0, 0}, {1, 0, 0}, e, slots, 1);
    return b;
}

class Dim : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        azerr = 0;
        DimSettings.extGap = 2;
        DimSettings.extLines = 3;
    }
    void TearDown() override
    {
        awCurWin = 0;
        kvtest::Fresh::TearDown();
    }

    // The stream: a segment (7 words) in front when lead, then the record;
    // capacity words in all, walked into the class table.
    void load(const StreamBuilder& record, bool lead = true, int32_t capacity = kBqStreamCapacity)
    {
        StreamBuilder s;
        if (lead) s.seg({1, 2, 3}, {4, 5, 6});
        index = s.size();
        s.append(record);
        const std::vector<double> words = s.build();
        buffer.assign(static_cast<size_t>(capacity), 0.0);
        std::copy(words.begin(), words.end(), buffer.begin());
        length = static_cast<int32_t>(words.size());
        BqClassTable& t = bqClassTable;
        ASSERT_EQ(bqClassWalk(buffer.data(), length, t.levels, t.words, t.kinds, kClassTableEntries, &t.count), 0);
    }
    // A window of drawing scale m made current.
    void scale(double m)
    {
        ViewWinDesc desc;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        awCurWin = 1;
        kv::view::table().drawScale[0] = m;
        ASSERT_DOUBLE_EQ(awGetDrawScale(), m);
    }

    kv::dimedit::DimRecordView view() const { return {buffer.data(), length, index}; }
    int32_t points() const { return view().points(); }
    int32_t modeOf(int32_t i) const { return kv::dimedit::wordLow(view().at(view().slotModes(i))); }
    int32_t flagOf(int32_t i) const { return kv::dimedit::wordHigh(view().at(view().slotModes(i))); }
    double valueOf(int32_t i) const { return *view().at(view().slotValue(i)); }
    double extOf(int32_t i) const { return *view().at(view().slotLength(i)); }
    double xOf(int32_t i) const { return *view().at(view().slot(i)); }
    int32_t countAt(int32_t word) const { return kv::dimedit::wordHigh(&buffer[static_cast<size_t>(word)]); }
    // The words in use, bit for bit.
    std::vector<uint64_t> used() const
    {
        std::vector<uint64_t> out(static_cast<size_t>(length));
        std::memcpy(out.data(), buffer.data(), out.size() * 8);
        return out;
    }

    std::vector<double> buffer;
    int32_t length = 0;
    int32_t index = 0;
};

}  // namespace dimtest
