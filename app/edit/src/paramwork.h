// What the parameter display and the parameter change share: the element
// analysis of the figure under edit and the reading of a figure with the
// dialog's switches.
#pragma once
#include <cstdint>
#include <vector>

namespace kv::edit {

struct ParamWork {
    std::vector<int32_t> levels, positions, codes, firstRow;
    int32_t count = 0;
    int32_t figure = 0;
};
ParamWork& paramWork();

// The first word after the stream's leading attribute data (brackets 137
// and 138 with what they enclose, attribute records 70-99).
int32_t leadingAttributesEnd(const double* stream, int32_t words);
// The element list of the converted stream after its leading attribute
// data, positions from the stream's start. 0, else the lister's status.
int32_t listElements(const double* stream, int32_t words, ParamWork& w);
// Reads the figure into buffer (capacity words) with the attribute mode,
// edit preview 1 and attribute texts without display texts, the settings
// put back afterwards. 0 with *words; 1 the figure does not fit; else the
// reader's status.
int32_t readForEdit(int32_t figure, int32_t attributeMode, double* buffer, int32_t capacity, int32_t* words);
// Empties the parameter rows.
void clearRows();

}  // namespace kv::edit
