// Shared set-up of the display conversion tests: a scratch drawing database
// for records and relations, stream words built by hand, and the view
// services reset around each test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "hlwad/stacks.h"
#include "db/readsettings.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "view/dispswitch.h"
#include "view/services.h"

namespace convert_fixture {

using Words = std::vector<double>;

inline double ints(int32_t a, int32_t b = 0)
{
    double w = 0;
    const int32_t v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
inline double floats(float a, float b = 0)
{
    double w = 0;
    const float v[2] = {a, b};
    std::memcpy(&w, v, 8);
    return w;
}
inline int32_t lo(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[0];
}
inline int32_t hi(double w)
{
    int32_t v[2];
    std::memcpy(v, &w, 8);
    return v[1];
}
inline float flo(double w)
{
    float v[2];
    std::memcpy(v, &w, 8);
    return v[0];
}
inline float fhi(double w)
{
    float v[2];
    std::memcpy(v, &w, 8);
    return v[1];
}
inline Words line3(double x0, double y0, double x1, double y1) { return {ints(5, 6), x0, y0, 0, x1, y1, 0}; }
inline Words cat(std::initializer_list<Words> parts)
{
    Words out;
    for (const Words& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class Drawing : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        awSetViewServices(nullptr);
        a7AttrReset();
        a7SetAttrMode(0);
        a7SetAttrMask(0);
        azerr = 0;
    }
    void TearDown() override
    {
        awSetViewServices(nullptr);
        a7AttrReset();
        aoSetHatchConv(1);
        aoSetConvMode(0);
        aoSetStoredForm(0);
        aoSetEditPreview(0);
        aoSetPartPlace(0);
        db_.reset();
        kvtest::ViewWindows::TearDown();
    }
    // A figure record of the code with its data words.
    static int32_t figure(int32_t code, const std::vector<int32_t>& data = {})
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, code);
        if (!data.empty()) m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
        return id;
    }
    // Links a's relation ra with c's relation rc in the figure store's mode.
    static void link(int32_t a, int32_t ra, int32_t c, int32_t rc)
    {
        int32_t lookup = 0, mode = 0;
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        m_a4l(a, ra, c, rc);
        m_a4smod(lookup, mode);
    }
    // The shipped element-kind tables, for the routines that walk by them.
    static void kindTables()
    {
#ifdef KV_KIND_TABLES_SHIPPED
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agResetEngine();
#else
        GTEST_SKIP() << "no shipped kind tables";
#endif
    }
    // A composite figure holding the stream from data word 5.
    static int32_t composite(const Words& stream)
    {
        std::vector<int32_t> data(4 + 2 * stream.size());
        std::memcpy(data.data() + 4, stream.data(), stream.size() * 8);
        return figure(48, data);
    }
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

}  // namespace convert_fixture
