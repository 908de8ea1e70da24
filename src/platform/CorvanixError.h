#pragma once

#include <stdexcept>
#include <string>

// The one exception type of the core. Lookups, transport failures and model checks throw it
// with the text the caller may show or log; callers catch everything and carry on.
class CorvanixError : public std::runtime_error {
  public:
    explicit CorvanixError(const std::string& text) : std::runtime_error(text) {}
};
