// What the sources of the parts library share and no caller needs.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/figurewrite.h"
#include "db/readsettings.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"

namespace kv::parts {

// Makes db the kernel's current database unless it is already or is 0.
inline void makeCurrent(int32_t db)
{
    int32_t now = 0;
    m_a2qvcb(&now);
    if (db != 0 && now != db) {
        int32_t previous = 0;
        m_a5xvcb(db, &previous);
    }
}

// The kernel's current database for a scope: the given one (0 keeps the
// current) made current, the previous one given back at the end.
class DbScope {
public:
    explicit DbScope(int32_t db = 0)
    {
        m_a2qvcb(&saved_);
        makeCurrent(db);
    }
    ~DbScope() { makeCurrent(saved_); }
    DbScope(const DbScope&) = delete;
    DbScope& operator=(const DbScope&) = delete;

private:
    int32_t saved_ = 0;
};

// The current slot for a scope, given back at its end.
class SlotScope {
public:
    explicit SlotScope(int32_t slot);
    ~SlotScope();
    SlotScope(const SlotScope&) = delete;
    SlotScope& operator=(const SlotScope&) = delete;

private:
    int32_t saved_;
};

// The figure read frame and skip check as they were, given back at the end
// of a scope (or earlier by restore).
class ReadFrameScope {
public:
    ReadFrameScope()
    {
        a7GetReadFrame(&target_, &attrs_);
        a7GetSkipCheck(&skip_);
    }
    ~ReadFrameScope() { restore(); }
    void restore() const
    {
        a7SetSkipCheck(skip_);
        a7SetReadFrame(target_, attrs_);
    }
    ReadFrameScope(const ReadFrameScope&) = delete;
    ReadFrameScope& operator=(const ReadFrameScope&) = delete;

private:
    int32_t target_ = 0, attrs_ = 0, skip_ = 0;
};

// Whether a window is open; closing one only when it is.
bool windowOpen(int32_t window);
void closeIfOpen(int32_t window);

// A record that is there: a positive id the kernel knows.
inline bool live(int32_t record) { return record > 0 && m_a4vc(record) != 0; }

// Figure codes: a 2D figure's less the 10000 it stands above its 3D twin.
// A figure filed from a stream (a composite) has the code and words of its
// first member: its stored code is that member's, and a member's data word
// lies memberWord words into the figure.
int32_t plainCode(int32_t code);
bool filedFigure(int32_t figure);
int32_t storedCode(int32_t figure);
inline int32_t placementCode(int32_t figure) { return plainCode(storedCode(figure)); }
int32_t memberWord(int32_t figure, int32_t word);

// The pointer events and the overlay, height and attribute modes that the
// commands placing a part or an opening change: saved when made, put back by
// restore (height alone by heightBack).
class PlacingModes {
public:
    PlacingModes();
    void restore() const;
    void heightBack() const;
    int32_t buttonUp() const { return buttonUp_; }

private:
    int32_t motion_ = 0, buttonUp_ = 0, overlay_ = 0, heightMode_ = 1, heightState_ = 1, attr_ = 0;
    double heightRecord_[64] = {};
};

// Every record a relation of record names, batch after batch.
std::vector<int32_t> relatedAll(int32_t record, int32_t relation);

// The length of a name in a fixed field of `length` bytes without its
// trailing blanks and NULs; a length below 1 as it is.
int32_t trimmedLength(const char* text, int32_t length);
// The name itself (empty for a length below 1).
inline std::string_view trimmedName(const char* text, int32_t length)
{
    if (text == nullptr || length <= 0) return {};
    return {text, static_cast<size_t>(trimmedLength(text, length))};
}

// What the maintenance dialogues share: the name of a record of the current
// database (80 bytes at most, trimmed), whether the open class of parts
// directory `kind` (1 internal, 2 the slot's file) holds a name in its own
// index (the global one would find it in any class), and one name read with
// the list's input (a typed name or a pick): 0 with the name (empty: ended),
// or the input's status, one over 100 reported for routine.
using NameInput = int32_t (*)(char* name, int32_t size, int32_t* flag, int32_t* length);
std::string entryName(int32_t record);
bool inOpenClass(int32_t kind, const std::string& name);
int32_t readListName(const char* routine, NameInput input, std::string* out);

// The index form every parts index is opened with.
constexpr int32_t kKeyWords = 6;
constexpr int32_t kKeyType = 1;
constexpr int32_t kEntryWords = 7;
constexpr int32_t kNodeWords = 140;
constexpr int32_t kKeyBytes = 24;
constexpr int32_t kContains = 15;  // "包含親": the owner
constexpr int32_t kMembers = 16;   // "包含子": the members
constexpr int32_t kInstances = 20;
constexpr int32_t kControlSlot = -8;

// Opens the index of a control block, or finds it open; 0 or the keyed-file status.
int32_t openIndex(int32_t control, const char* order, int32_t* id);
// Closes a kind's keyed file unless another of slots 1-3 still holds it.
void releaseIndex(int32_t kind, int32_t slot, int32_t id);
// A record that exists in the current database.
bool validRecord(int32_t record);
// Links the control block at prefix slot -8 when the record has that slot free.
bool linkControl(int32_t record, int32_t control);
// The control block linked at prefix slot -8, 0 when none.
int32_t controlOf(int32_t record);
// The first 24 bytes of a name, blank padded, as the 6 key words.
void nameKey(const char* name, int32_t length, int32_t key[kKeyWords]);
// Whether a name record lies in the current database (the part set's member or a class).
int32_t recordType(int32_t record);
void resetNames();
// Drops the copy in memory of a name index that is closed (index > 0).
void forgetIndexCopy(int32_t index);
// Makes the current slot's indexes of the kind those of its current
// directory; the slot's open item of that kind.
int32_t activateKind(int32_t kind);

}  // namespace kv::parts
