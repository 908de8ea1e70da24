#pragma once

#include <QStringList>
#include <string>

// The name filters of a QFileDialog for a filter list of description and pattern pairs, each
// followed by '|' ("Presets (*.r40sp)|*.r40sp|All Files (*.*)|*.*||"): one entry per pair, the
// description with its own bracketed patterns replaced by the pair's patterns. "*.*" becomes
// "*", so that names without a dot are listed too.
QStringList ToNameFilters(const std::string& filter);
