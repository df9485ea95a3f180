// klvmenuc: builds the menu database from the menu source.
//
//     klvmenuc <B1MAIN.SRC> <A7TBL.DAT> <MENU.KLV> <picture folder> <source>...
//
// The program store is compiled from its source (item scripts are compiled
// against it to check them) and the element-kind tables are read (faces are
// figures). The database is written beside its name and renamed over it, so
// a failed build leaves an earlier one as it was; any fault fails the build.
#include <iostream>
#include <string>
#include <vector>

#include "buildsupport/builtdb.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/source.h"

int main(int argc, char** argv)
{
    if (argc < 6) {
        std::cerr << "usage: klvmenuc <B1MAIN.SRC> <A7TBL.DAT> <MENU.KLV> <picture folder> <source>...\n";
        return 2;
    }
    m_adinit();
    if (actset(argv[1], -1) != 0) {
        std::cerr << "klvmenuc: the program store cannot be compiled from " << argv[1] << "\n";
        return 2;
    }
    if (a7ReadTypeTables(argv[2], -1) != 0) {
        std::cerr << "klvmenuc: the element-kind tables cannot be read from " << argv[2] << "\n";
        return 2;
    }
    std::vector<std::string> sources;
    for (int i = 5; i < argc; ++i) sources.push_back(argv[i]);

    kv::buildsupport::BuiltDatabase built("klvmenuc", argv[3]);
    int status = built.open() ? 0 : 4;
    if (status == 0) {
        if (const int32_t st = bnOpenMenuDb(built.id()); st != 0) {
            std::cerr << "klvmenuc: the menu database cannot be attached (" << st << ")\n";
            status = 4;
        }
    }
    if (status == 0) {
        MenuSourceError error;
        if (!bnBuildMenuSource(sources, argv[4], &error)) {
            std::cerr << error.file << ":" << error.line << ": " << error.message << "\n";
            status = 5;
        }
        bnCloseMenuDb();
    }
    return built.finish(status);
}
