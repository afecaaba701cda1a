// Whole generated texts compared line by line, so that a failure names the
// first line that differs.
#ifndef TRELLEX_TESTS_QBM_QBM_TEXT_COMPARE_H
#define TRELLEX_TESTS_QBM_QBM_TEXT_COMPARE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qbm_support.h"

inline void expect_same_text(const std::string& expected, const std::string& actual)
{
  const std::vector<std::string> e = split_lines(expected), a = split_lines(actual);
  for (size_t k = 0; k < e.size() && k < a.size(); k++) ASSERT_EQ(e[k], a[k]) << "line " << (k + 1);
  EXPECT_EQ(e.size(), a.size());
  EXPECT_EQ(expected, actual);
}

#endif
