// What a click in the parts list or the class list makes instead of picking:
// a new part name with its content, a new class, and the import of a picked
// part of the parts-database file into the drawing's parts.
#pragma once
#include <cstdint>

namespace kv::parts {

// 0 when the name may name a new part; 3704 (reported) when it is empty,
// begins with a blank or a full-width blank, or names a part already.
int32_t checkNewPartName(const char* name, int32_t length);
// The class of the name among the slot's classes, made in an undo step
// "分類生成" when missing. 0 with *klass; 17 (reported) a reserved name or
// one beginning with a blank; else the creation's status.
int32_t newListClass(const char* name, int32_t length, int32_t* klass);
// The picked part of the file (dbPart) copied into the drawing's parts in
// one undo step "汎用部品取込", the name shown with guidance 810, then 818,
// or 811 when the user kept the drawing's part of that name. *internal the
// drawing's part, made current. 0; else the copy's status (message 10002,
// the step rolled back).
int32_t importPickedPart(int32_t dbPart, int32_t* internal);
// A new part name typed into a text box near (x, y) of the screen: list
// kind 1 hands it back (*result 1, the name current); other kinds register
// it in an undo step "部品登録" and give it content from picked elements.
// 0; 1 the user ended; else status * 1000 + step.
int32_t typeNewPartName(int32_t x, int32_t y, int32_t* result);
// New content for an internal part from elements the user picks, placed
// where the elements were when parts are made of them. Runs in the caller's
// open undo step. An existing part loses its picture, menu and box records
// first and refuses content that places it (10017) or, already placed,
// more than one element or one without collectable points (21017). 0; 1
// ended; 2 cancelled or refused (the step to be rolled back); else status
// * 1000 + step.
int32_t newPartContent(int32_t part, bool existing);
// A new class name keyed into the class list's cell (row, column).
int32_t typeNewClassName(int32_t row, int32_t column, int32_t* result);

// What the flows ask the user with; null: the text box, the parts
// selection and the base-frame pick.
struct ListFlowHooks {
    int32_t (*textBox)(int32_t x, int32_t y, char* name, int32_t capacity, int32_t* length);
    int32_t (*select)(int32_t* keys, int32_t capacity, int32_t* count);
    int32_t (*baseFrame)(double* frame, int32_t* window, int32_t* event);
};
void setListFlowHooks(const ListFlowHooks* hooks);

}  // namespace kv::parts
