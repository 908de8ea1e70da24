/*
 * Checks the radio with the given id, or clears the group by lifting its exclusivity briefly,
 * since an exclusive group does not let its checked button be unchecked.
 */
#include "pages_eq/RadioIndex.h"

#include <QAbstractButton>
#include <QButtonGroup>

void SetRadioIndex(QButtonGroup* group, int index) {
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}
