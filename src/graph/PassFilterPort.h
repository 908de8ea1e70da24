#pragma once

#include "graph/ResponseTables.h"

class CDSPFunction;

// A high- or low-pass filter's values as its curve edits them.
struct PassFilterValues {
    int slope;
    int type;
    double frequency;
    bool operator==(const PassFilterValues&) const = default;
};

// What a pass-filter curve needs of the function it is bound to. Each family implements it
// once for its own filter class (the families cascade different numbers of sections). Read,
// Write and Response throw CorvanixError for a function of another kind. Called on the curve
// engine's thread and the GUI thread.
class PassFilterPort {
  public:
    virtual ~PassFilterPort() = default;
    virtual void Read(const CDSPFunction& function, PassFilterValues& values) const = 0;
    virtual void Write(CDSPFunction& function, const PassFilterValues& values) const = 0;
    // The filter's response at the table frequencies from its current coefficients.
    virtual void Response(const CDSPFunction& function, ResponseArray& response) const = 0;
};
