// klvhatchset: compiles the text form of the hatch patterns into
// HATCHING.DAT. Usage: klvhatchset patterns.txt HATCHING.DAT
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "figset/hatching.h"

// Reads the whole source, parses it into a table and encodes that to bytes before the output is
// opened, so a source error leaves an existing output file alone; the exit status is 2 for a wrong
// argument count, 1 for a failure and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: klvhatchset patterns.txt HATCHING.DAT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "klvhatchset: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HatchPatternTable table;
    int32_t bad = 0;
    std::string why;
    if (apHatchSourceParse(text.data(), text.size(), &table, &bad, &why) != 0) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], bad, why.c_str());
        return 1;
    }
    std::vector<unsigned char> bytes;
    apHatchTableEncode(table, &bytes);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write error that shows up only then is still caught by the
    // stream test below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "klvhatchset: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
