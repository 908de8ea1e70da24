#pragma once

#include <string>

// A progress bar as the core sees it. Implementations are safe to call from any thread.
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetPos(int position) = 0;
    virtual void SetStep(int step) = 0;
    virtual void StepIt() = 0;
    virtual void SetText(const std::string& text) = 0;
};
