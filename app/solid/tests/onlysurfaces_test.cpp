// Whether a stream holds only faces and surfaces, containers entered.
#include "solid/streamtools.h"

#include "solidtest.h"

namespace soltest {
namespace onlysurfaces_tests {

using Words = std::vector<double>;

// Packs a record code and its word count into the one double that opens a record. The count leaves
// out the header itself, so the cases can spell records word by word, broken ones included.
double head(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }

TEST(OnlySurfaces, FacesAndSurfacesInsideContainers)
{
    struct Case {
        const char* what;
        Words stream;
        int32_t status;
    };
    // A container's count covers the headers nested in it: in the set row, 35 spans 3 words, 38
    // the last 2 and 25 the final one. The group 39 row gives 3 although its face would pass
    // alone, so the container's own code decides.
    const Case cases[] = {
        {"empty", {}, 0},
        {"a face and a mesh", {head(26, 1), 0, head(53, 0)}, 0},
        {"a face inside a polyface inside a set", {head(35, 3), head(38, 2), head(25, 1), 0}, 0},
        {"every surface code", {head(27, 0), head(28, 0), head(29, 0), head(30, 0), head(36, 0), head(40, 0),
                                head(54, 0), head(64, 0), head(65, 0), head(104, 0), head(107, 0), head(156, 0),
                                head(157, 0), head(48, 0)}, 0},
        {"a polyline", {head(25, 0), head(6, 3), 0, 0, 0}, 3},
        {"an attribute", {head(72, 1), 0}, 3},
        {"a face inside a group of another kind", {head(39, 1), head(25, 0)}, 3},
        {"a face running past the end", {head(25, 5), 0}, 3},
        {"a negative count", {head(25, -1)}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a8OnlySurfaces(c.stream.data(), static_cast<int32_t>(c.stream.size())), c.status) << c.what;
}

}  // namespace onlysurfaces_tests
}  // namespace soltest
