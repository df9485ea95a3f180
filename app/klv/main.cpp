// The program's entry. It grows as the subsystems land; for now it proves the
// libraries load together and reports its version.
#include <cstdio>
#include <cstring>

#include "hlwaz/status.h"
#include "hlwdc/hlwdc.h"

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("usage: klv [--version] [drawing...]\n");
            return 0;
        }
    }
    std::printf("Kelvane %s\n", KV_VERSION);
    return m_dcStart(azerr);
}
