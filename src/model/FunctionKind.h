#pragma once

#include "model/DSPFunction.h"

// The function as its kind T (a function class both families share), or null when it is of
// another kind or null. A curve bound to a function by id checks what it was given before it
// reaches the kind's own members.
template <class T>
T* FunctionOfKind(CDSPFunction* function) {
    return dynamic_cast<T*>(function);
}

template <class T>
const T* FunctionOfKind(const CDSPFunction* function) {
    return dynamic_cast<const T*>(function);
}
