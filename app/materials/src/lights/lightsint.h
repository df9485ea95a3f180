// What the light sources share inside the library.
#pragma once
#include <cstdint>

namespace kv::materials {

// The work frame as the reading target of the figure store while it lives.
class ReadInWorkFrame {
public:
    ReadInWorkFrame();
    ~ReadInWorkFrame();
    ReadInWorkFrame(const ReadInWorkFrame&) = delete;
    ReadInWorkFrame& operator=(const ReadInWorkFrame&) = delete;
    int32_t work() const { return work_; }

private:
    int32_t target_ = 0, attributes_ = 0, work_ = 0;
    bool changed_ = false;
};

// The figure a member record links to through relation 5; 0 none.
int32_t lightFigureOf(int32_t record);
// A light's figure read in the work frame (a reference figure followed to
// the figure it wraps); the store's status, *length 0 on a failure.
int32_t readLightFigure(int32_t figure, double* words, int32_t room, int32_t* length);
// The figure rewritten for a stored figure: the wrapped one of a reference.
int32_t storedFigureOf(int32_t figure);
// The words of an element from its header (at least 1).
int32_t elementWords(const double* element);
// Kind, state, position and direction of light index from an element.
void takeElement(int32_t index, const double* element);
// The set "@@光源" attached to the owner of the light group; 0 none.
int32_t attachedLightSet(int32_t group);
// A member record of "@@光源" in the group's chain linked to the figure; 0
// when it cannot be made.
int32_t newLightMember(int32_t figure);

}  // namespace kv::materials
