// The member references of an element stream: the words through which
// point, option, line, pitch and set members and user hatchings name the
// records they place, as the import translates them and the export writes
// what they name first.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace kv::qvf {

// Every element of the stream that is not a container, whole: sets,
// polyfaces, polyhedra and leaders are entered, and an array's placement
// (its first element) is walked before the array's own words are stepped
// over. visit gets the element, its code in 3D form and its count. 0; 1 an
// element that leaves the stream or its array's placement; else the first
// non-zero result of visit.
int32_t walkElements(double* s, int32_t n, const std::function<int32_t(double*, int32_t, int32_t)>& visit);

// The words of an element whose low half names a placed record. 0; 3 a
// member too short for its reference; 4 a malformed set member.
int32_t memberWords(double* e, int32_t code, int32_t count, std::vector<double*>* words);

}  // namespace kv::qvf
