// The shipped programs, kind tables and menu database as klv starts with
// them, for the tests of what klv binds to the menus.
#pragma once
#include <gtest/gtest.h>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "db/kindtables.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/services.h"

namespace klvtest {

// A clean command language with the shipped program store and kind tables,
// and the menus' tables emptied.
inline void loadShippedPrograms()
{
    azerr = 0;
    m_adinit();
    acResetLevels();
    acResetProgramStack();
    ASSERT_EQ(actset(KV_PROGRAM_SOURCE_SHIPPED, -1), 0);
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    bnResetMenuState();
}

// A scratch copy of the shipped MENU.KLV attached as the menu database.
inline void attachShippedMenus(kvtest::ScratchDatabases& dbs)
{
    const int32_t database = dbs.openCopy(KV_MENUS_SHIPPED, "MENU.KLV").id;
    ASSERT_NE(database, 0);
    ASSERT_EQ(bnOpenMenuDb(database), 0);
}

inline void releaseShippedMenus()
{
    bnCloseMenuDb();
    bnResetMenuState();
    acResetLevels();
    acResetProgramStack();
}

}  // namespace klvtest
