#pragma once

#include "app/ChildView.h"
#include "bus/BusConstants.h"
#include "graph/EQGraphCtrl.h"
#include "graph/TrellGraphCtrl.h"

// The client window's response graph of each family, as the family registered it; null when
// the window has none of that class.
inline CEQGraphCtrl* EQGraphOf(const CChildView& view) {
    return dynamic_cast<CEQGraphCtrl*>(view.GetGraph(DEVICE_CLASS_EQ));
}

inline CTrellGraphCtrl* TrellGraphOf(const CChildView& view) {
    return dynamic_cast<CTrellGraphCtrl*>(view.GetGraph(DEVICE_CLASS_XO));
}
