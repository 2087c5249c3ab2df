// The name of each case of a parameterised test, as test listings and CI
// show it: the case's own `name`.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace support {

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
    return test.param.name;
  }
};

}  // namespace support
