#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// A parameterised case's description as a test name: letters and digits are kept and each run
// of anything else becomes one '_', since a test name may hold nothing else.
inline std::string ParamName(std::string_view description) {
    std::string name;
    bool gap = false;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !name.empty()) name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// Names each case after its `what` field, for INSTANTIATE_TEST_SUITE_P.
struct NameByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return ParamName(info.param.what);
    }
};
