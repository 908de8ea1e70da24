#pragma once

// What a device's single undo slot holds: one record that can take the last edit back.
class CUndoRecord {
  public:
    virtual ~CUndoRecord() = default;
    virtual void Undo() {}
};
