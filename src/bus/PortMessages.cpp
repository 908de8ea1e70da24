/*
 * Words the texts for a port that cannot be opened or configured. Two open failures get a plain
 * sentence; the others show the error number, followed by the reason if there is one.
 */
#include "bus/PortMessages.h"

#include <cstdio>

namespace {
std::string Format(const char* pattern, const std::string& name, int code) {
    // snprintf cuts what does not fit and still terminates it, so a very long name costs the code
    // at the end.
    char text[512];
    std::snprintf(text, sizeof text, pattern, name.c_str(), code);
    return text;
}
}  // namespace

std::string OpenFailureText(const std::string& name, const SerialOpenResult& result) {
    switch (result.status) {
        case SerialOpenResult::Status::NotFound:
            return "Failed to open " + name + "\nPort does not exist.";
        case SerialOpenResult::Status::InUse:
            return "Failed to open " + name + "\nPort is in use by another program.";
        default: {
            std::string text = Format("Failed to open %s\nErrorcode : %d", name, result.code);
            // The number alone tells a user nothing.
            if (!result.reason.empty()) text += "\n" + result.reason;
            return text;
        }
    }
}

std::string ConfigureFailureText(const std::string& name, int code) {
    return Format("Failed configure serial port : %s\nErrorcode : %d", name, code);
}
