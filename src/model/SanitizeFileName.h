#pragma once

#include <string>

// A text made fit to be part of a proposed file name: each of " * / < > ? \ | becomes a blank,
// and blanks at the right end are dropped.
std::string SanitizeFileName(std::string text);
