// One work-buffer stack: a reserved range committed page by page from its
// start, a top, and up to 100 nested named levels.
//
// Invariants
//  - base is null exactly while the range is not reserved; then committed,
//    top and count are 0.
//  - 0 <= top <= committed <= reserved; committed is a whole number of
//    granules and only grows until the range is released, so areas never move
//    and reusing a depth costs no system call.
//  - starts[0..count) rise strictly; while level i is open the unit at
//    starts[i] should hold the guard. It is checked, not trusted: when the
//    level closes and when a level is opened above it.
//  - The top never moves until a request is known to fit, so a refused take
//    leaves the stack exactly as it was.
//
// Opening a level, taking areas and closing are index arithmetic on the top;
// the only system call is the commit when the top first passes the committed
// size.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "kvsys/memory.h"
#include "report.h"

namespace kv::workbuf {

inline constexpr int32_t kMaxLevels = 100;
inline constexpr int kNameSlot = 8;

// The texts a stack writes in its reports.
struct StackLabels {
    const char* open;           // routine label of an open
    const char* close;          // routine label of a close
    const char* guardAtOpen;    // the value found in a broken guard, at an open
    const char* guardAtClose;   // the same at a close
    const char* top;            // the requested top in a no-room report
};

inline constexpr char kLevelOverflow[] = "レベルオーバーフロー";
inline constexpr char kStackOverflow[] = "ワークバッファオーバーフロー";
inline constexpr char kGuardBroken[] = "カレントレベルのバッファが壊されました。";
inline constexpr char kLevelUnderflow[] = "レベルアンダーフロー";
inline constexpr char kWrongName[] = "カレントレベルの名称が違います。";
inline constexpr char kNoRoom[] = "バッファオバーフロー";

inline int32_t clampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

template <typename Unit>
class Stack {
public:
    constexpr Stack(int64_t reserved, int64_t granule, Unit guard, StackLabels labels)
        : reserved_(reserved), granule_(granule), guard_(guard), labels_(labels) {}

    static constexpr int64_t kUnitBytes = sizeof(Unit);

    bool reserved() const { return base_ != nullptr; }
    int64_t reservedUnits() const { return reserved_; }
    int64_t reservedBytes() const { return reserved_ * kUnitBytes; }
    Unit* base() const { return base_; }
    int32_t top() const { return top_; }
    int32_t count() const { return count_; }
    int64_t committed() const { return committed_; }
    int32_t levelStart(int32_t level) const { return starts_[level]; }
    const char* levelName(int32_t level) const { return names_[level]; }

    bool reserve() {
        base_ = static_cast<Unit*>(kvsys::reserveAddressSpace(static_cast<std::size_t>(reservedBytes())));
        return base_ != nullptr;
    }

    void release() {
        if (base_ != nullptr) {
            if (committed_ > 0) kvsys::decommitPages(base_, static_cast<std::size_t>(committed_ * kUnitBytes));
            kvsys::releaseAddressSpace(base_, static_cast<std::size_t>(reservedBytes()));
        }
        base_ = nullptr;
        committed_ = 0;
        top_ = 0;
        count_ = 0;
    }

    // Opens a level named name; every failure stops the process.
    void open(const char* name) {
        if (count_ >= kMaxLevels) stop(labels_.open, kLevelOverflow, name);
        if (count_ > 0) {
            const Unit found = base_[starts_[count_ - 1]];
            if (found != guard_) stopWithGuard(labels_.open, labels_.guardAtOpen, found, name);
        }
        if (!commitThrough(int64_t{top_} + 1)) stop(labels_.open, kStackOverflow, name);

        storeName(names_[count_], name);
        starts_[count_] = top_;
        ++count_;
        base_[top_] = guard_;
        ++top_;
    }

    // Closes the innermost level, which must bear name; every failure stops
    // the process.
    void close(const char* name) {
        --count_;
        if (count_ < 0) {
            count_ = 0;
            stop(labels_.close, kLevelUnderflow, name);
        }
        if (std::strncmp(name, names_[count_], kNameSlot) != 0) stop(labels_.close, kWrongName, name);
        top_ = starts_[count_];
        const Unit found = base_[top_];
        if (found != guard_) stopWithGuard(labels_.close, labels_.guardAtClose, found, name);
    }

    // Moves the top to newTop for a take of n units, committing what is
    // needed. When n is negative or the units do not fit, writes the no-room
    // report under label (with the line "size" when withSize) and returns
    // false with nothing changed.
    bool advance(const char* label, int32_t n, int64_t newTop, bool withSize) {
        if (n >= 0 && commitThrough(newTop)) {
            top_ = static_cast<int32_t>(newTop);
            return true;
        }
        reportText(label, kNoRoom);
        reportValue(labels_.top, clampToInt32(newTop));
        if (withSize) reportValue("size", n);
        reportValue("cur level", count_);
        reportLevels();
        return false;
    }

    // Index just after an area of n units of unit units whose distance from
    // origin is a multiple of unit units, placed at or above the top; *area
    // receives its address. Computed on addresses, so origin may lie anywhere.
    int64_t placeRelative(const void* origin, int32_t unit, int32_t n, void** area) const {
        const auto from = static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(origin));
        const auto stackStart = static_cast<int64_t>(reinterpret_cast<std::uintptr_t>(base_));
        const int64_t distance = (stackStart + int64_t{top_} * kUnitBytes - from) / kUnitBytes;
        const int64_t k = (distance + unit - 1) / unit;  // truncates toward zero, as the units do
        *area = reinterpret_cast<void*>(static_cast<std::uintptr_t>(from + k * unit * kUnitBytes));
        const int64_t newTop = (k + n) * unit - (stackStart - from) / kUnitBytes;
        // An origin off the unit grid could round an empty area one unit
        // below the top; the top never goes down in a take.
        return n >= 0 ? std::max<int64_t>(newTop, top_) : newTop;
    }

    // Lowers the top to newTop inside the innermost level.
    void lowerTop(int32_t newTop) { top_ = newTop; }

private:
    // Keeps the first 8 characters; a shorter name is padded with NULs so that
    // no part of an earlier name survives in the slot.
    static void storeName(char (&slot)[kNameSlot], const char* name) {
        int i = 0;
        for (; i < kNameSlot && name[i] != '\0'; ++i) slot[i] = name[i];
        for (; i < kNameSlot; ++i) slot[i] = '\0';
    }

    // Commits whole granules after the committed part until the first units
    // units are backed. False when that passes the reservation or the system
    // refuses.
    bool commitThrough(int64_t units) {
        if (units <= committed_) return true;
        if (units > reserved_ || base_ == nullptr) return false;
        const int64_t granules = (units - committed_ + granule_ - 1) / granule_;
        const int64_t extra = granules * granule_;
        if (!kvsys::commitPages(base_ + committed_, static_cast<std::size_t>(extra * kUnitBytes))) return false;
        committed_ += extra;
        return true;
    }

    void reportLevels() const {
        reportValues("level idx", starts_, count_);
        reportNames("level nam", &names_[0][0], kNameSlot, count_);
    }

    [[noreturn]] void stop(const char* label, const char* message, const char* name) const {
        reportText(label, message);
        reportState(name);
    }

    [[noreturn]] void stopWithGuard(const char* label, const char* foundLabel, Unit found, const char* name) const {
        reportText(label, kGuardBroken);
        // Bytes are shown as the signed characters the program always used.
        if constexpr (sizeof(Unit) == 1) {
            reportValue(foundLabel, static_cast<signed char>(found));
        } else {
            reportValue(foundLabel, found);
        }
        reportState(name);
    }

    [[noreturn]] void reportState(const char* name) const {
        reportText("sname", name);
        reportValue("cur level", count_);
        reportValue("cur size", top_);
        reportLevels();
        stopProcess();
    }

    const int64_t reserved_;
    const int64_t granule_;
    const Unit guard_;
    const StackLabels labels_;

    Unit* base_ = nullptr;
    int64_t committed_ = 0;
    int32_t top_ = 0;
    int32_t count_ = 0;
    int32_t starts_[kMaxLevels] = {};
    char names_[kMaxLevels][kNameSlot] = {};
};

using WordStack = Stack<int32_t>;
using ByteStack = Stack<char>;

// The two stacks of the process.
extern WordStack words;
extern ByteStack bytes;

}  // namespace kv::workbuf
