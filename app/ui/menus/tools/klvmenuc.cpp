// klvmenuc: builds the menu database from the menu source.
//
//     klvmenuc <B1MAIN.SRC> <A7TBL.DAT> <MENU.KLV> <picture folder> <source>...
//
// The program store is compiled from its source (item scripts are compiled
// against it to check them) and the element-kind tables are read (faces are
// figures). The database is written beside its name and renamed over it, so
// a failed build leaves an earlier one as it was; any fault fails the build.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/source.h"

namespace fs = std::filesystem;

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
    acForgetAcgcmd();
    if (a7ReadTypeTables(argv[2], -1) != 0) {
        std::cerr << "klvmenuc: the element-kind tables cannot be read from " << argv[2] << "\n";
        return 2;
    }
    const fs::path output = fs::absolute(argv[3]);
    std::vector<std::string> sources;
    for (int i = 5; i < argc; ++i) sources.push_back(argv[i]);

    const std::string partial = output.string() + ".part", work = output.string() + ".work";
    std::error_code ec;
    fs::remove(partial, ec);
    fs::remove(work, ec);
    int32_t master = 0, workFile = 0, database = 0;
    int status = 0;
    if (m_aicopn0(partial.c_str(), "OI", "OVER", &master) != 0 ||
        m_aicopn0(work.c_str(), "OI", "OVER", &workFile) != 0 || m_a4init(&database, master, workFile) != 0 ||
        m_a4open(0) != 0) {
        std::cerr << "klvmenuc: the database " << partial << " cannot be made\n";
        status = 4;
    }
    if (status == 0) {
        if (const int32_t st = bnOpenMenuDb(database); st != 0) {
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
    if (database) {
        m_a4svcb(database);
        int32_t generation = 0;
        if (status == 0 && m_a4clos("TO", nullptr, 0, &generation) != 0) status = 7;
        if (status != 0) m_a4clos("CANCEL", nullptr, 0, nullptr);
        m_a4term(database);
    }
    if (master) m_aiccls0(master);
    if (workFile) m_aiccls0(workFile);
    fs::remove(work, ec);
    if (status == 0) {
        fs::rename(partial, output, ec);
        if (ec) {
            std::cerr << "klvmenuc: cannot rename " << partial << "\n";
            status = 8;
        }
    }
    if (status != 0) fs::remove(partial, ec);
    return status;
}
