/*
 * Clones a function when an edit starts and can hand that clone to the device as an undo record.
 */
#include "model/FunctionEdit.h"

#include "bus/Device.h"
#include "model/FunctionUndo.h"

CFunctionEdit::CFunctionEdit(CDSPFunction* function)
    : function_(function),
      device_(function->GetDevice()),
      hold_(device_),
      snapshot_(function->Clone()) {}

CFunctionEdit::~CFunctionEdit() = default;

void CFunctionEdit::StoreUndo() {
    // The move below empties snapshot_, so a second call stops here.
    if (!snapshot_ || !device_) return;
    device_->SetUndo(std::make_unique<CFunctionUndo>(function_, std::move(snapshot_)));
}
