// What the drawing-generation and shadow panels share: the input they read
// (the program's own or a test's), the page of layer rows with their two
// marks, a row mark's text and a typed name without its padding.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "drawgen/commands.h"

namespace kv::drawgen {

// The input in force; its keyNumber is never null.
const PanelInput& panelInput();

inline const char* markText(int32_t mark) { return mark == 1 ? "○" : mark == 0 ? "×" : "－"; }

inline std::string trimmed(const char* text, size_t length)
{
    std::string s(text, length);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// The layer rows of a panel: field 4 the names (stride bytes a row, 40
// shown), field 5 two marks a row (1 ○, 0 ×, -1 － fixed), a page of field
// 4's lines scrolled by pane 2's control 1 over rows + 1 positions.
class MarkRows {
public:
    MarkRows(int32_t window, const char* names, int32_t stride, int32_t* column1, int32_t* column2, int32_t rows)
        : window_(window), names_(names), stride_(stride), marks_{column1, column2}, rows_(rows)
    {
    }
    // The page's lines read from the window, the scroll bar set, the page drawn.
    void start();
    void drawPage() const;
    void showMark(int32_t line, int32_t column) const;
    // A scroll event's code applied to the page.
    void scroll(int32_t code);
    // A heading press: the first switchable mark of the column decides, all
    // switchable ones take the other value.
    void heading(int32_t column);
    // A row's name pressed: the first mark switches and the second follows it
    // when it stood where the first did.
    void switchRow(int32_t line);
    // A mark pressed: switched unless fixed.
    void toggle(int32_t line, int32_t column);
    // The rows on the page.
    int32_t shown() const { return std::min(lines_, rows_ - top_); }
    int32_t rows() const { return rows_; }
    const char* name(int32_t i) const { return names_ + static_cast<size_t>(i) * static_cast<size_t>(stride_); }
    int32_t* column(int32_t c) const { return marks_[c - 1]; }

private:
    int32_t window_;
    const char* names_;
    int32_t stride_;
    int32_t* marks_[2];
    int32_t rows_;
    int32_t top_ = 0, lines_ = 1;
};

}  // namespace kv::drawgen
