// The working state of the toolbar contents editor: the toolbar's entries
// (row indexes of the command tree) being edited, the selected entry, the
// part of the list on view, and the actions of its arrow buttons and keys.
// The editor window drives it; it knows nothing of windows.
//
// Invariants
//  - The working copy never holds a tree row twice and never more than the
//    capacity; selected is -1 or an index of it.
//  - first stays within [0, max(0, length - onView + 1)].
#pragma once
#include <cstdint>
#include <vector>

namespace kv::menus {

class StripEdit {
public:
    StripEdit(const int32_t* contents, int32_t length, int32_t capacity, int32_t onView);

    const std::vector<int32_t>& entries() const { return entries_; }
    int32_t selected() const { return selected_; }
    int32_t first() const { return first_; }
    int32_t onView() const { return onView_; }

    // "→" while tree rows are selected; "←", "↑", "↓" while an entry is.
    static bool addEnabled(int32_t selectedRows) { return selectedRows > 0; }
    bool entryArrowsEnabled() const { return selected_ >= 0; }

    enum class Added { Nothing, Added, Overflow };
    // The selected tree rows, in tree order.
    Added add(const std::vector<int32_t>& rows);
    bool remove();
    bool up();
    bool down();
    // A click on line `line` of the view: selects the entry there, or none
    // below the last one. True when the selection appeared or went.
    bool click(int32_t line);
    // Wheel rotation (120 a notch); true when the view moved.
    bool wheel(int32_t rotation);
    // A new first entry from the scroll bar, limited.
    void scrollTo(int32_t first);
    // The number of entries on view after the editor was resized.
    void setOnView(int32_t onView);

    enum class Take { Empty, Unchanged, Changed };
    // Empty: the toolbar cannot be emptied (the editor stays); Unchanged:
    // the same entries as given; Changed: contents and *length rewritten.
    Take take(int32_t* contents, int32_t* length) const;

private:
    int32_t lastFirst() const;
    void showSelected();

    std::vector<int32_t> original_;
    std::vector<int32_t> entries_;
    int32_t capacity_;
    int32_t onView_;
    int32_t selected_ = -1;
    int32_t first_ = 0;
};

}  // namespace kv::menus
