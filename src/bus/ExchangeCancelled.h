#pragma once

#include <exception>

// Thrown out of a transaction when the port's I/O was cancelled because the worker is being
// stopped: the turn ends at once, and nothing about the devices is concluded from it.
class ExchangeCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "exchange cancelled"; }
};
