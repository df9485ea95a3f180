// Build-time tool: compiles a program-store source into the store file that
// ships beside klv.
//
//   klvcmdstore <source> <store file>
//
// Exit status 0 when the store was written; otherwise the status of the
// failing step is printed and the exit status is 1.
#include <cstdio>
#include <cstring>
#include "cmdlang/programs.h"
#include "hlwad/stacks.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: klvcmdstore <source> <store file>\n");
        return 2;
    }
    m_adinit();
    int32_t status = actset(argv[1], -1);
    if (status != 0) {
        std::fprintf(stderr, "klvcmdstore: %s: cannot be compiled (status %d)\n", argv[1], status);
        return 1;
    }
    const ClProgramStore* store = acProgramStore();
    status = acSaveProgramStore(argv[2], -1);
    if (status != 0) {
        std::fprintf(stderr, "klvcmdstore: %s: cannot be written (status %d)\n", argv[2], status);
        return 1;
    }
    std::printf("klvcmdstore: %d programs, %d commands\n", store->programCount, store->commandCount);
    m_adterm();
    return 0;
}
