// The toolbar contents editor's working state and the actions on it.
#include "menus/stripedit.h"

#include <algorithm>

namespace kv::menus {

StripEdit::StripEdit(const int32_t* contents, int32_t length, int32_t capacity, int32_t onView)
    : original_(contents, contents + std::max(length, 0)),
      entries_(original_),
      capacity_(capacity),
      onView_(std::max(onView, 1))
{
}

int32_t StripEdit::lastFirst() const
{
    return std::max(static_cast<int32_t>(entries_.size()) - onView_ + 1, 0);
}

void StripEdit::showSelected()
{
    if (selected_ < 0) return;
    if (selected_ < first_) first_ = selected_;
    if (selected_ >= first_ + onView_) first_ = selected_ - onView_ + 1;
    first_ = std::clamp(first_, 0, lastFirst());
}

StripEdit::Added StripEdit::add(const std::vector<int32_t>& rows)
{
    std::vector<int32_t> fresh;
    for (const int32_t r : rows) {
        if (std::find(entries_.begin(), entries_.end(), r) == entries_.end() &&
            std::find(fresh.begin(), fresh.end(), r) == fresh.end())
            fresh.push_back(r);
    }
    if (fresh.empty()) return Added::Nothing;
    if (static_cast<int32_t>(entries_.size() + fresh.size()) > capacity_) return Added::Overflow;
    if (selected_ >= 0) {
        entries_.insert(entries_.begin() + selected_, fresh.begin(), fresh.end());
    } else {
        entries_.insert(entries_.end(), fresh.begin(), fresh.end());
        selected_ = static_cast<int32_t>(entries_.size()) - 1;
    }
    showSelected();
    return Added::Added;
}

bool StripEdit::remove()
{
    if (selected_ < 0) return false;
    entries_.erase(entries_.begin() + selected_);
    selected_ = -1;
    first_ = std::clamp(first_, 0, lastFirst());
    return true;
}

bool StripEdit::up()
{
    if (selected_ <= 0) return false;
    std::swap(entries_[static_cast<size_t>(selected_)], entries_[static_cast<size_t>(selected_ - 1)]);
    --selected_;
    if (selected_ < first_) first_ = selected_;
    return true;
}

bool StripEdit::down()
{
    if (selected_ < 0 || selected_ + 1 >= static_cast<int32_t>(entries_.size())) return false;
    std::swap(entries_[static_cast<size_t>(selected_)], entries_[static_cast<size_t>(selected_ + 1)]);
    ++selected_;
    if (selected_ >= first_ + onView_) ++first_;
    return true;
}

bool StripEdit::click(int32_t line)
{
    const bool had = selected_ >= 0;
    const int32_t at = first_ + line;
    selected_ = line >= 0 && at < static_cast<int32_t>(entries_.size()) ? at : -1;
    return had != (selected_ >= 0);
}

bool StripEdit::wheel(int32_t rotation)
{
    if (static_cast<int32_t>(entries_.size()) + 1 <= onView_) return false;
    const int32_t before = first_;
    first_ = std::clamp(first_ - rotation / 120, 0, lastFirst());
    return first_ != before;
}

void StripEdit::scrollTo(int32_t first) { first_ = std::clamp(first, 0, lastFirst()); }

void StripEdit::setOnView(int32_t onView)
{
    onView_ = std::max(onView, 1);
    first_ = std::clamp(first_, 0, lastFirst());
    showSelected();
}

StripEdit::Take StripEdit::take(int32_t* contents, int32_t* length) const
{
    if (entries_.empty()) return Take::Empty;
    if (entries_ == original_) return Take::Unchanged;
    std::copy(entries_.begin(), entries_.end(), contents);
    *length = static_cast<int32_t>(entries_.size());
    return Take::Changed;
}

}  // namespace kv::menus
