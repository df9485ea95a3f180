// Build-time tool: compiles the element-kind table source with the program
// "A7TSET" of the command-language program store into the compiled tables
// that ship beside klv.
//
//   klva7tset <program store source> <table source> <compiled tables>
//
// Exit status 0 when the tables were written; otherwise the status of the
// failing step is printed and the exit status is 1.
#include <cstdio>
#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "db/kindtables.h"
#include "hlwad/stacks.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: klva7tset <program store source> <table source> <compiled tables>\n");
        return 2;
    }
    m_adinit();
    if (const int32_t s = actset(argv[1], -1); s != 0) {
        std::fprintf(stderr, "klva7tset: %s: the program store cannot be compiled (status %d)\n", argv[1], s);
        return 1;
    }
    if (const int32_t s = A7TSET(argv[2], -1); s != 0) {
        std::fprintf(stderr, "klva7tset: %s: cannot be compiled (status %d)\n", argv[2], s);
        return 1;
    }
    if (const int32_t s = a7WriteTypeTables(argv[3], -1); s != 0) {
        std::fprintf(stderr, "klva7tset: %s: cannot be written (status %d)\n", argv[3], s);
        return 1;
    }
    const ElementKindTables* t = a7KindTables();
    std::printf("klva7tset: N3 %d, 2D top %d\n", t->n3, t->top2d);
    m_adterm();
    return 0;
}
