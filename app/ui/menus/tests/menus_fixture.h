// Set-up of the menu tests: a scratch menu database attached as the menu
// database, the menus' tables at their start values, and builders of menus,
// pages and items.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kvtest/fresh.h"
#include "cmdlang/programs.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "menus/services.h"

namespace kvmenus_test {

class MenusTest : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db menuDb;

    void SetUp() override
    {
        azerr = 0;
        m_adinit();
        bnSetMenusServices(nullptr);
        kvtest::resetAll();
        menuDb = dbs.open("menu");
        ASSERT_EQ(bnOpenMenuDb(menuDb.id), 0);
    }
    void TearDown() override
    {
        bnCloseMenuDb();
        kvtest::resetAll();
        bnSetMenusServices(nullptr);
    }

    // Leaves the command language without programs, as a test that loaded
    // the shipped ones found it.
    void forgetPrograms()
    {
        const std::string empty = dbs.dir().file("EMPTY.SRC");
        FILE* f = std::fopen(empty.c_str(), "w");
        if (f) std::fclose(f);
        actset(empty.c_str(), -1);
    }
    int32_t menu(const std::string& name, int32_t kind)
    {
        int32_t id = 0;
        EXPECT_EQ(bnRegisterName(name.data(), static_cast<int32_t>(name.size()), &id), 0);
        bnSetKind(id, kind);
        return id;
    }
    int32_t page(int32_t menu, int32_t number)
    {
        int32_t p = 0;
        EXPECT_EQ(bnAddPage(menu, number, &p), 0);
        return p;
    }
    int32_t item(int32_t page, const std::string& name)
    {
        int32_t it = 0;
        EXPECT_EQ(bnAddNamedItem(page, name.data(), static_cast<int32_t>(name.size()), &it), 0);
        return it;
    }
};

}  // namespace kvmenus_test
