#pragma once

#include <memory>

#include "bus/UndoRecord.h"

class CDSPFunction;

// Takes one function back to a snapshot made before an edit. The function belongs to its
// channel (the device outlives its undo record); the snapshot belongs to the record. A record
// without a snapshot (a block that is never copied) or without a function does nothing.
class CFunctionUndo : public CUndoRecord {
  public:
    CFunctionUndo(CDSPFunction* function, std::unique_ptr<CDSPFunction> clone);
    ~CFunctionUndo() override;

    void Undo() override;

  private:
    CDSPFunction* function_;
    std::unique_ptr<CDSPFunction> clone_;
};
