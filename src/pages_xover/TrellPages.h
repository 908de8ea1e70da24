#pragma once

#include "app/ShellServices.h"

class CSystem;
class CSystemClientForm;
class QWidget;

// The crossover block-diagram page, made for the client window with the device manager set.
// The page is 824 x 393; the caller places and shows it and gives it its initial update with
// the other pages of the main window.
CSystemClientForm* CreateTrellSynopticForm(CSystem* system, QWidget* parent);

// The same page with the commands it answers, as the client window's factory gives it.
ShellPage MakeTrellSynopticPage(CSystem* system, QWidget* parent);
