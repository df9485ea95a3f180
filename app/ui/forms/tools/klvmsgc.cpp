// klvmsgc: builds the message catalogue from its text source.
//
//     klvmsgc <source.txt> <MESSAGE.KLV>
//
// The source is UTF-8 (forms/catalogue.h); texts are stored in Shift-JIS.
// A fault in the source names its line and fails the build; the catalogue
// is written beside its name and renamed over it, so a failed build leaves
// an earlier catalogue as it was.
#include <fstream>
#include <iostream>
#include <sstream>

#include "forms/catalogue.h"
#include "hlwad/stacks.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: klvmsgc <source.txt> <catalogue>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "klvmsgc: cannot read " << argv[1] << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<CatalogueEntry> entries;
    std::string error;
    if (!parseCatalogueSource(text.str(), &entries, &error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::vector<StoredEntry> stored;
    for (const CatalogueEntry& e : entries) stored.push_back({e.guidance, e.key(), e.stored()});
    m_adinit();
    if (writeCatalogue(argv[2], stored, &error) != 0) {
        std::cerr << "klvmsgc: " << error << "\n";
        return 3;
    }
    return 0;
}
