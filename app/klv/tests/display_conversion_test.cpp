// The display conversion bound at start-up: its entries leave their
// defaults, and the solids read an element's record by view through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "view/start.h"
#include "viewshell.h"
#include "db/services.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwad/stacks.h"
#include "hlwaz/latebound.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "solid/services.h"
#include "view/services.h"

namespace {

TEST(ConversionBinding, EntriesLeaveTheirDefaults)
{
    kv::view::start();
    klvstart::bindViewShell();
    const auto view = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* name : {"dispGetZukei"})
        EXPECT_EQ(std::find(view.begin(), view.end(), std::string(name)), view.end()) << name;
    const auto solid = kv::lateNames(kv::unboundEntries(*a8GetSolidServices()));
    EXPECT_EQ(std::find(solid.begin(), solid.end(), std::string("aoElemRecordByView")), solid.end());
    EXPECT_EQ(std::find(solid.begin(), solid.end(), std::string("aoElemGeomByView")), solid.end());
    EXPECT_NE(kv::db::figureServices().setNoJournal, nullptr);
    awSetViewServices(nullptr);
    a8SetSolidServices(nullptr);
    kv::db::setFigureServices(nullptr);
}

TEST(ConversionBinding, SolidsReadTheRecordThatRepresentsAnElement)
{
    m_adinit();
    kvtest::TempDir dir;
    auto db = std::make_unique<kvtest::ScratchDatabase>(dir.file("d"));
    kv::view::start();
    klvstart::bindViewShell();
    // A line kept as a composite figure, the display record of an element
    // through relation 5 (the relation of view function 4).
    const double line[7] = {0, 1, 2, 3, 4, 5, 6};
    std::vector<int32_t> data(4 + 14);
    std::memcpy(data.data() + 4, line, sizeof line);
    const int32_t header[2] = {5, 6};
    std::memcpy(data.data() + 4, header, 8);
    int32_t shape = 0, elem = 0;
    ASSERT_EQ(m_a4cd(&shape), 0);
    m_a4pci1(shape, 1);
    m_a4pci2(shape, 48);
    m_a4pdn(shape, 1, int32_t(data.size()), data.data());
    ASSERT_EQ(m_a4cd(&elem), 0);
    m_a4pci1(elem, 1);
    m_a4pci2(elem, 48);
    int32_t lookup = 0, mode = 0;
    m_a4qmod(&lookup, &mode);
    m_a4smod(0, 2);
    m_a4l(elem, 5, shape, 0);
    m_a4smod(lookup, mode);
    double record[7] = {};
    ASSERT_EQ(a8GetSolidServices()->aoElemRecordByView(0, elem, 4, record, 7), 0);
    int32_t code[2];
    std::memcpy(code, record, 8);
    EXPECT_EQ(code[0], 5);
    EXPECT_EQ(record[6], 6.0);
    // An element without a representing record.
    EXPECT_EQ(a8GetSolidServices()->aoElemRecordByView(0, shape, 4, record, 7), 2);
    // The structural grid reads the element's display geometry by view: the
    // line whole, nothing for an element without representation, 1 when the
    // buffer is short.
    double geometry[64] = {};
    int32_t words = -1;
    ASSERT_EQ(a8GetSolidServices()->aoElemGeomByView(elem, 4, geometry, 64, &words), 0);
    ASSERT_EQ(words, 7);
    std::memcpy(code, geometry, 8);
    EXPECT_EQ(code[0], 5);
    EXPECT_EQ(geometry[6], 6.0);
    EXPECT_EQ(a8GetSolidServices()->aoElemGeomByView(shape, 4, geometry, 64, &words), 0);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(a8GetSolidServices()->aoElemGeomByView(elem, 4, geometry, 3, &words), 1);
    awSetViewServices(nullptr);
    a8SetSolidServices(nullptr);
    kv::db::setFigureServices(nullptr);
    db.reset();
}

}  // namespace
