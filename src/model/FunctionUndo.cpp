/*
 * Restores a function from its stored clone through ApplyFrom, which also sends the restored
 * values to the device.
 */
#include "model/FunctionUndo.h"

#include "model/DSPFunction.h"

CFunctionUndo::CFunctionUndo(CDSPFunction* function, std::unique_ptr<CDSPFunction> clone)
    : function_(function), clone_(std::move(clone)) {}

CFunctionUndo::~CFunctionUndo() = default;

void CFunctionUndo::Undo() {
    if (function_ != nullptr && clone_ != nullptr) function_->ApplyFrom(*clone_);
}
