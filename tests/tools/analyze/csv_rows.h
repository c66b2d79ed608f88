/*
 * Turns a CSV file into one map per line, keyed by the header's names, and reads whole numbers out
 * of such a map.
 */
#pragma once
// The rows of a CSV file the analysis wrote, by column name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace analyze_test {

inline std::vector<std::map<std::string, std::string>> ReadCsv(const std::filesystem::path& file,
                                                        std::vector<std::string>* header = nullptr) {
  std::ifstream f(file);
  std::string line;
  std::vector<std::string> names;
  std::vector<std::map<std::string, std::string>> rows;
  auto split = [](const std::string& l) {
    std::vector<std::string> cells;
    std::stringstream ss(l);
    // Splits at every comma, with no regard for quotes.
    for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
    return cells;
  };
  // A missing or empty file gives no rows and leaves the caller's header untouched.
  if (!std::getline(f, line)) return rows;
  names = split(line);
  if (header) *header = names;
  while (std::getline(f, line)) {
    const auto cells = split(line);
    EXPECT_EQ(cells.size(), names.size()) << line;
    std::map<std::string, std::string> row;
    // Stops at the shorter of the two, so a ragged line is reported above without reading out of
    // range.
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

// Throws on an unknown column or a cell that does not start with a number.
inline int Int(const std::map<std::string, std::string>& row, const std::string& key) { return std::stoi(row.at(key)); }

}  // namespace analyze_test
