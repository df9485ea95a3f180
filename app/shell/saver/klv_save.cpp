// klv_save TARGET STAGED WORKCOPY: completes a background save (see save.h).
// Exit code 0, or the failing status.
#include <cstdio>

#include "hlwa4/database.h"
#include "hlwa4/keyfile.h"
#include "hlwad/stacks.h"
#include "save.h"

int main(int argc, char** argv)
{
    if (argc != 4 || !argv[1][0] || !argv[2][0] || !argv[3][0]) {
        std::fprintf(stderr, "usage: klv_save TARGET STAGED WORKCOPY\n");
        return 2;
    }
    m_adinit();
    m_k4init();
    // The database version klv's start-up sets: drawings it writes are refused by a kernel left at 0.
    m_a2sdbver(1);
    return kvsaver::completeSave(argv[1], argv[2], argv[3]);
}
