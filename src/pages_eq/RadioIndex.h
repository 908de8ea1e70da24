#pragma once

class QButtonGroup;

// A radio group's index as the filter pages hold it: the radio with that id is checked; an
// index without a radio (a value the device holds that the page does not offer) checks none.
void SetRadioIndex(QButtonGroup* group, int index);
