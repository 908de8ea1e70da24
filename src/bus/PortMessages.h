#pragma once

#include <string>

#include "platform/SerialPort.h"

// What the user is told when a port cannot be had, by whoever tried to open it.
std::string OpenFailureText(const std::string& name, const SerialOpenResult& result);
std::string ConfigureFailureText(const std::string& name, int code);
