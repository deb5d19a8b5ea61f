// Words, numbered names, the active file's name and sorting.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "StringSort.h"
#include "test_geom_support.h"

// Runs the splitting, counting and sorting helpers over tables of inputs and expected results,
// then sorts and names real entities in the host's part. Outputs are often filled with a marker
// before the call, so the checks can tell a helper that appends, overwrites or leaves its output
// alone. The loops stream the input of a failing row, as the rows carry no names of their own.
struct SplitCase {
  std::string text, delimiters;
  std::vector<std::string> words;
};

TEST(Strings, SplitStringTable) {
  const SplitCase cases[] = {
      {",,a,,b,", ",", {"a", "b"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"a b\tc", " \t", {"a", "b", "c"}},
      {"  E01  10.5 ", " ", {"E01", "10.5"}},
      {"abc", ",", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.words, SplitString(c.text, c.delimiters)) << "'" << c.text << "'";
}

// A result of 1 does not mean out is untouched: "E01." returns 1 and still hands out "E01", with
// the last character cut and nothing counted.
struct NumberCase {
  std::string name;
  int result;
  std::string out;
};

TEST(Strings, IncrementTrailingNumberKeepsTheWidth) {
  const NumberCase cases[] = {
      {"E01", 0, "E02"},     {"E09", 0, "E10"},   {"E99", 0, "E100"}, {"E009", 0, "E010"},
      {"E1", 0, "E2"},       {"7", 0, "8"},       {"9", 0, "10"},     {"A", 0, "B"},
      {"Box", 0, "Boy"},     {"E01.", 1, "E01"},  {"E1,", 1, "E1"},   {"Elec_3", 0, "Elec_4"},
      // more digits than a 32-bit number holds: counting goes on instead of overflowing
      {"N99999999999", 0, "N100000000000"}, {"N0004294967295", 0, "N0004294967296"},
  };
  for (const auto& c : cases) {
    // Set afresh for each row, so a call that writes nothing cannot pass on the value left by the
    // row before.
    std::string out = "unchanged";
    EXPECT_EQ(c.result, IncrementTrailingNumber(c.name, out)) << c.name;
    EXPECT_EQ(c.out, out) << c.name;
  }
  std::string out = "kept";
  // An empty name also returns 1 but leaves out alone, so the return value by itself does not tell
  // whether out was written.
  EXPECT_EQ(1, IncrementTrailingNumber("", out));
  EXPECT_EQ("kept", out);
}

// Order 1 sorts ascending, while 0 and 2 both give descending. indexes can be shorter than values:
// in the NaN row index 1 is left out altogether.
struct SortCase {
  int order;
  std::vector<double> values;
  std::vector<int> indexes;
};

// For 3, 1, 3, 2 ascending, 1.0 gives index 1 and 2.0 gives index 3; the two 3.0 values tie and
// follow as 0, 2. The descending rows keep 0 before 2 as well, so descending is not the ascending
// result reversed. -0.0 and 0.0 count as a tie.
TEST(Sorting, SortIndexByValueKeepsInputOrderOnTies) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SortCase cases[] = {
      {1, {3.0, 1.0, 3.0, 2.0}, {1, 3, 0, 2}},
      {0, {3.0, 1.0, 3.0, 2.0}, {0, 2, 3, 1}},
      {2, {3.0, 1.0, 3.0, 2.0}, {0, 2, 3, 1}},
      {1, {5.0, 5.0, 5.0}, {0, 1, 2}},
      {-1, {5.0, 5.0, 5.0}, {0, 1, 2}},
      {1, {}, {}},
      {1, {2.0, nan, 1.0}, {2, 0}},
      {1, {-0.0, 0.0, -1.0}, {2, 0, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int> out;
    SortIndexByValue(c.order, c.values, out);
    EXPECT_EQ(c.indexes, out) << "order " << c.order << " size " << c.values.size();
  }
  std::vector<int> out{7};
  SortIndexByValue(1, {2.0, 1.0}, out);
  EXPECT_EQ((std::vector<int>{7, 1, 0}), out) << "appends";
}

TEST(Sorting, QsortComparisons) {
  double v[] = {3.0, -1.0, 2.5, 2.5, 0.0};
  std::qsort(v, 5, sizeof(double), CompareDoubleAsc);
  EXPECT_EQ((std::vector<double>{-1.0, 0.0, 2.5, 2.5, 3.0}), std::vector<double>(v, v + 5));
  std::qsort(v, 5, sizeof(double), CompareDoubleDesc);
  EXPECT_EQ((std::vector<double>{3.0, 2.5, 2.5, 0.0, -1.0}), std::vector<double>(v, v + 5));
  const double a = 1.0, b = 1.0;
  // qsort needs 0 for equal elements; a comparison that answered only less or greater would
  // contradict itself when the arguments are swapped.
  EXPECT_EQ(0, CompareDoubleAsc(&a, &b));
}

class NamedEntities : public GeomTest {
 protected:
  int Named(const char* name) {
    // All the points lie at the origin, so their names and ids are all that tells them apart.
    const int id = Point({0, 0, 0});
    EXPECT_EQ(0, cvxEntSetNameTag(id, name));
    return id;
  }
};

TEST_F(NamedEntities, SortEntsByNameShorterNumbersFirst) {
  const int e10 = Named("E10"), e2 = Named("E2"), e1 = Named("E1");
  IdList ids{e10, e2, e1};
  // Plain text order would put E10 before E2; comparing the length first gives E1, E2, E10.
  EXPECT_EQ(1, SortEntsByName(ids));
  EXPECT_EQ((IdList{e1, e2, e10}), ids);

  const int b = Named("B"), a1 = Named("A1"), a2 = Named("A1"), a = Named("A");
  ids = {b, a1, a2, a};
  SortEntsByName(ids);
  EXPECT_EQ((IdList{a, b, a1, a2}), ids) << "shorter names first; equal names keep their order";
}

TEST_F(NamedEntities, ActiveFileNameWithoutItsExtension) {
  const std::filesystem::path file = tmp / "gear.rev.o7";
  std::string err;
  Box({0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(0, ostrel::SavePart(file.string(), &err)) << err;
  // The marker shows that the name is really written. Only the last extension goes, so
  // "gear.rev.o7" becomes "gear.rev", and the folder is dropped too.
  char name[256] = "junk";
  GetActiveFileName(name);
  EXPECT_STREQ("gear.rev", name);
}
