// Helpers shared by the sheet routines: a record's data words, the
// attribute set of a view with its items, and the view record read whole.
#pragma once
#include <cstdint>
#include <vector>

#include "db/readsettings.h"
#include "edit/api.h"
#include "hlwaz/status.h"
#include "layers/model.h"
#include "layers/services.h"

namespace kv::layers {

// Sets the figure-writing target to the sheet's system while alive.
class SheetFrame {
public:
    explicit SheetFrame(int32_t sheet)
    {
        a7GetReadFrame(&target_, &attr_);
        int32_t cs = 0;
        const int32_t saved = azerr;
        if (b0GroupCoordSys(1, sheet, &cs) != 0) cs = 0;
        azerr = saved;
        ok_ = cs > 0;
        if (ok_ && cs != target_) {
            a7SetReadFrame(cs, attr_);
            switched_ = true;
        }
    }
    ~SheetFrame()
    {
        if (switched_) a7SetReadFrame(target_, attr_);
    }
    SheetFrame(const SheetFrame&) = delete;
    SheetFrame& operator=(const SheetFrame&) = delete;
    bool ok() const { return ok_; }

private:
    int32_t target_ = 0, attr_ = 0;
    bool ok_ = false, switched_ = false;
};

// Redraws suspended for a scope, the switch given back.
struct RedrawHold {
    int32_t saved = b0LayerServices().b0GetRedrawSuspend();
    RedrawHold() { kv::edit::api().b0SetRedrawSuspend(1); }
    ~RedrawHold() { kv::edit::api().b0SetRedrawSuspend(saved); }
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;
};

// The cell of a sheet system layer and the sheet, both made when missing;
// 0 when either cannot be made. *existed: the cell was there.
int32_t systemCell(const char* layerName, int32_t sheet, bool* existed = nullptr);

// The data words of a record (empty for none), and the words written back
// whole (the record sized to them); false when the write fails.
std::vector<int32_t> recordWords(int32_t record);
bool putWords(int32_t record, const std::vector<int32_t>& words);

// The attribute set of a record (relation 6, class 3); 0 when it has none.
int32_t attributeSet(int32_t record);
// The first value of an item in the record's attribute set: 0 found, 1 no
// set or no value, 2 the set's entries are damaged.
int32_t viewItemRead(int32_t record, int32_t item, std::vector<char>& value);
// Writes the value into the set, made when missing: 0; 1 no set can be
// made; 2 the set's entries are damaged or the write failed.
int32_t viewItemWrite(int32_t record, int32_t item, const void* value, int32_t bytes);

// The view record of a sheet view (item 49007) in 8-byte words, read whole:
// 0; 1 none; 2 unreadable. writeViewRecord: 0, or 1 not written.
int32_t readViewRecord(int32_t view, std::vector<int64_t>& record);
int32_t writeViewRecord(int32_t view, const std::vector<int64_t>& record);

// The function of a view: its synonym window's, else its record's; 0 when
// neither can be read.
int32_t viewFunctionOf(int32_t view);
// The open synonym window of a view, 0 none.
int32_t synonymWindow(int32_t view);

// A sheet record's item written (the record made when missing): 0; 1 no
// record can be made; 2 damaged entries or not written.
int32_t sheetItemPut(int32_t sheet, int32_t item, const void* value, int32_t bytes);
// The clip part of item 49011 (kind 0 none, 1 four doubles, 2 four int32
// in 32 bytes), the drawing scale kept: 0, 1, 2 as above.
int32_t storeSheetClip(int32_t sheet, int32_t kind, const void* data);

// The pixel size of the screen in millimetres (0.25 when unknown).
double screenPixel();

// The sheet commands' state back to the start: the frame database lent,
// the view chooser, the program index of CWMAIN.
void resetFrameDb();
void resetSheetLists();
void resetSheetCommand();

}  // namespace kv::layers
