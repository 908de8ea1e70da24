#pragma once

#include "model/DSPFunction.h"
#include "platform/CorvanixError.h"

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

// The function as its kind T; a function of another kind is the caller's fault (a curve bound to
// the wrong function), not a lost device, and throws CorvanixError.
template <class T>
const T& ExpectKind(const CDSPFunction& function) {
    const T* typed = FunctionOfKind<T>(&function);
    if (typed == nullptr) throw CorvanixError("non-assigned DSP function for CHf_Graph");
    return *typed;
}

template <class T>
T& ExpectKind(CDSPFunction& function) {
    return const_cast<T&>(ExpectKind<T>(static_cast<const CDSPFunction&>(function)));
}
