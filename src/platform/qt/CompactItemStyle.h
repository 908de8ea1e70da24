#pragma once

class QAbstractItemView;

// Report-style lists are laid out for narrow columns ("P01" beside its icon in 45 pixels): the
// toolkit's item margins (three pixels on each side of the icon and of the text) would elide
// such a cell. The view gets margins of two pixels, as a report list draws them; the rest of
// its look stays the application style's. GUI thread only.
void UseCompactItemMargins(QAbstractItemView& view);
