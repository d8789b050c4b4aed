// The plan of a PNG's work, for pictures from one cell to the widest at the largest
// scale: its bands cover every row once, in order, each within the lines it holds; it
// takes no more memory than the budget leaves; its bands do not depend on the threads;
// and a budget that cannot hold even one row's band is said to be too small.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "xb2png/png_plan.h"

namespace {

struct PlanCase {
  const char* name;
  PngShape shape;
};

// Shapes as the renderer gives them: row bytes for the pixels at 8 or 9 dots and the
// scale, rows of a line for the character height and the scale.
const PlanCase Cases[] = {
    {"OneCell", {4, 16, 1, 1, 64}},
    {"ScreenOf80x25", {320, 16, 25, 80, 2048}},
    {"TallNarrow", {320, 16, 65535, 80, 2048}},
    {"WideLinesTriedWithUp", {3040, 16, 282, 760, 16384}},
    {"WidestAtScale16", {4718520, 512, 30, 65535, 9437040}},
    {"ThinLinesOfOneRow", {12000, 1, 5000, 3000, 32768}},
};

// The plan's spans, checked against the shape; the failure as text, else empty.
std::string CheckSpans(const PngPlan& plan, const PngShape& shape) {
  int64_t next_row = 0;
  for (int64_t band = 0; band < plan.bands; ++band) {
    const BandSpan span = BandSpanOf(plan, shape, band);
    if (span.first_row != next_row) return "band " + std::to_string(band) + " skips or repeats";
    if (span.rows < 1 || span.rows > plan.band_rows) return "band " + std::to_string(band);
    if (span.lines > plan.band_lines || span.first_row < span.first_line * shape.line_rows ||
        span.first_row + span.rows > (span.first_line + span.lines) * shape.line_rows) {
      return "band " + std::to_string(band) + " outside its lines";
    }
    next_row += span.rows;
  }
  if (next_row != shape.lines * shape.line_rows)
    return "the bands end at row " + std::to_string(next_row);
  return {};
}

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTest, BandsCoverEveryRowWithinTheBudget) {
  const PngShape& shape = GetParam().shape;
  for (const int64_t budget : {int64_t{256} << 20, int64_t{48} << 20, int64_t{12} << 20}) {
    for (const int jobs : {1, 2, 15}) {
      SCOPED_TRACE(std::to_string(budget) + " bytes, " + std::to_string(jobs) + " jobs");
      PngPlan plan;
      const std::string problem = PlanPng(shape, false, jobs, budget, int64_t{1} << 20, plan);
      if (!problem.empty()) {
        // Only the widest picture at the largest scale outgrows the smallest budget.
        EXPECT_EQ(std::string(GetParam().name), "WidestAtScale16");
        EXPECT_EQ(budget, int64_t{12} << 20);
        EXPECT_EQ(problem.rfind("Insufficient memory: the picture needs ", 0), 0u) << problem;
        EXPECT_EQ(plan.band_rows, 1);
        continue;
      }
      EXPECT_LE(plan.bytes + (int64_t{1} << 20), budget);
      EXPECT_LE(plan.workers, jobs);
      EXPECT_NE(plan.workers, 1);
      EXPECT_GE(plan.ring, 1);
      EXPECT_LE(plan.ring, plan.bands);
      EXPECT_EQ(CheckSpans(plan, shape), "");
      // A band aims at a megabyte of rows, or one row when a row is larger.
      EXPECT_LE((plan.band_rows - 1) * (shape.row_bytes + 1), int64_t{1} << 20);
    }
  }
}

// The bytes of a PNG do not depend on the threads it was made with: only a budget that
// leaves no room for the bands' size changes them, once no thread is left to give up.
TEST_P(PlanTest, TheThreadsLeaveTheBandsAsTheyAre) {
  const PngShape& shape = GetParam().shape;
  PngPlan one;
  ASSERT_EQ(PlanPng(shape, false, 1, int64_t{256} << 20, 0, one), "");
  for (const int jobs : {2, 4, 15, 256}) {
    PngPlan many;
    ASSERT_EQ(PlanPng(shape, false, jobs, int64_t{256} << 20, 0, many), "");
    EXPECT_EQ(many.band_rows, one.band_rows) << jobs;
    EXPECT_EQ(many.filters, one.filters) << jobs;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlanTest, ::testing::ValuesIn(Cases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// A small picture is the main thread's alone; lines whose rows reach past half the
// window are tried with the up filter as well, unless --fast.
TEST(Plan, ThreadsAndFiltersWhereTheyPay) {
  PngPlan plan;
  ASSERT_EQ(PlanPng(Cases[1].shape, false, 15, int64_t{256} << 20, 0, plan), "");
  EXPECT_EQ(plan.bands, 1);
  EXPECT_EQ(plan.workers, 0);
  EXPECT_EQ(plan.filters, 1);
  ASSERT_EQ(PlanPng(Cases[3].shape, false, 15, int64_t{256} << 20, 0, plan), "");
  EXPECT_EQ(plan.filters, 2);
  EXPECT_EQ(plan.workers, 15);
  ASSERT_EQ(PlanPng(Cases[3].shape, true, 15, int64_t{256} << 20, 0, plan), "");
  EXPECT_EQ(plan.filters, 1);
}

// The budget counts what the picture's source already holds.
TEST(Plan, TheSourceCountsAgainstTheBudget) {
  PngPlan plan;
  EXPECT_EQ(PlanPng(Cases[1].shape, false, 1, int64_t{8} << 20, int64_t{4} << 20, plan), "");
  const std::string problem =
      PlanPng(Cases[1].shape, false, 1, int64_t{8} << 20, int64_t{8} << 20, plan);
  EXPECT_EQ(problem.rfind("Insufficient memory: the picture needs ", 0), 0u) << problem;
  EXPECT_NE(problem.find(" to render, more than --memory=8M gives"), std::string::npos) << problem;
}

}  // namespace
