// SXF sub-figures: each becomes the main drawing placed on the sheet, a
// raster image, the background colour, an ignored attribute holder, or a
// part of the main parts database in one of the import's three classes.
// The assembly table keeps every registered name with the part name of at
// most 24 bytes that later placements refer to.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kv::sxf {

struct AssemblyEntry {
    std::string fullName;
    std::string partName;    // at most 24 bytes; the full name when it fits
    int32_t figureRef = -1;  // -1, or the negated element id of a raster image
    int32_t partId = 0;
};
struct AssemblyTable {
    static constexpr size_t kGrowth = 100;
    std::vector<AssemblyEntry> entries;
};

struct SxfBackground {
    int32_t found = 0;
    int32_t red = 0, green = 0, blue = 0;
};

inline constexpr int32_t kPartNameWidth = 24;

// The table and the background colour of the current (or last) import.
AssemblyTable& bkiAssemblies();
SxfBackground& bkiBackground();
// Empties the table (the sub-figure pass starts with an empty one).
void bkiAssemblyTableClear();

}  // namespace kv::sxf

extern "C" {

// Reads every sub-figure of the open file (after the curves) and stores
// what each becomes. 0, or 1 no stream buffer, 2 a name or part not
// registered, 3 a figure not stored. The drawing's database, the target
// frame and the parts slot are given back on every way out.
int32_t bkiSubFigures(void);

// Enters a sub-figure name of kind (1 to 4, -1 an image) in the assembly
// table and gives its part name (*partLength bytes, at most width) in
// part. 0, or 1 (azerr 1) out of memory.
int32_t bkiAddSubFigureName(int32_t kind, const char* name, char* part, int32_t width, int32_t* partLength);

// Registers a part name in the import's class for kind (the classes made
// on first use with the smallest free number of the import). 0 with *key,
// or 2 the class not made, 3 its part file not opened, 4 the name not
// registered.
int32_t bkiRegisterPart(int32_t kind, const char* name, int32_t length, int32_t* key);

// Removes the classes this import made, with their parts, from the parts
// database, so that a failed import leaves none behind. 0.
int32_t bkiDropPartClasses(void);

// The textured picture of an image file framed by the first figure of
// frameStream (its first, second and fourth points) into stream. 0 with
// *written words, or 22 when the picture cannot be made.
int32_t bkiRasterImage(const double* frameStream, int32_t words, const char* imagePath, double* stream,
                       int32_t capacity, int32_t* written);
}
