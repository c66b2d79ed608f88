#pragma once
// Readable names for parameterised cases: gtest takes letters, digits and "_" only.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace cptest {

// A board piece's name as a case name: the pins and partitions spelled out, anything else
// but letters and digits as "_", the empty name as "Empty".
inline std::string PieceCaseName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    if (name.substr(i).starts_with("釘子")) {
      out += "Pin";
      i += std::string_view("釘子").size();
    } else if (name.substr(i).starts_with("隔板")) {
      out += "Partition";
      i += std::string_view("隔板").size();
    } else {
      const char c = name[i++];
      const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      out += plain ? c : '_';
    }
  }
  return out.empty() ? "Empty" : out;
}

// "At300_5x500" for the point (300.5, 500) of the board plane.
inline std::string PointCaseName(pf::Vec3 at) {
  auto num = [](float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    std::string s = buf;
    for (char& c : s)
      if (c == '.' || c == '-') c = '_';
    return s;
  };
  return "At" + num(at.x) + "x" + num(at.y);
}

}  // namespace cptest
