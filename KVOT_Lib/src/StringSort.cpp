#include "StringSort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> words;
  std::string::size_type pos = text.find_first_not_of(delimiters);
  while (pos != std::string::npos) {
    const std::string::size_type end = text.find_first_of(delimiters, pos);
    words.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    if (end == std::string::npos) break;
    pos = text.find_first_not_of(delimiters, end);
  }
  return words;
}

int IncrementTrailingNumber(const std::string& name, std::string& out) {
  if (name.empty()) return 1;
  const char last = name.back();
  if (last == ',' || last == '.') {
    out = name.substr(0, name.size() - 1);
    return 1;
  }
  size_t k = 0;
  while (k < name.size() && name[name.size() - 1 - k] >= '0' && name[name.size() - 1 - k] <= '9') ++k;
  if (k == 0) {
    out = name.substr(0, name.size() - 1);
    out.push_back(static_cast<char>(static_cast<unsigned char>(last) + 1));
    return 0;
  }
  // Counted on as decimal text, so a number of any length keeps counting instead of
  // overflowing; the width of the digits is kept and grows only on a carry.
  std::string digits = name.substr(name.size() - k);
  size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0)
    digits.insert(digits.begin(), '1');
  else
    ++digits[i - 1];
  out = name.substr(0, name.size() - k) + digits;
  return 0;
}

void GetActiveFileName(char* out) {
  char name[256] = {0};
  cvxFileInqActive(name);
  name[sizeof name - 1] = '\0';
  char* dot = std::strrchr(name, '.');
  if (dot) *dot = '\0';
  std::strcpy(out, name);
}

int CompareDoubleAsc(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  return x > y ? 1 : (x < y ? -1 : 0);
}

int CompareDoubleDesc(const void* a, const void* b) { return -CompareDoubleAsc(a, b); }

void SortIndexByValue(int order, const std::vector<double>& values, std::vector<int>& out) {
  // A stable sort of the indexes is the same as taking, for each sorted value, the lowest
  // unused index holding it, without the quadratic look-up.
  std::vector<int> idx;
  idx.reserve(values.size());
  for (int i = 0; i < static_cast<int>(values.size()); ++i)
    if (!std::isnan(values[i])) idx.push_back(i);
  if (order == 1)
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return values[a] < values[b]; });
  else
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return values[a] > values[b]; });
  out.insert(out.end(), idx.begin(), idx.end());
}

namespace {
// The exchange rule of the name sort: shorter numbers first, equal lengths by bytes.
bool NameGoesAfter(const std::string& a, const std::string& b) {
  if (a.size() == b.size()) return std::memcmp(a.data(), b.data(), a.size()) > 0;
  if (a.size() < b.size()) return false;
  return std::memcmp(a.data(), b.data(), b.size()) <= 0;
}
}  // namespace

int SortEntsByName(IdList& ids) {
  std::vector<std::string> names;
  names.reserve(ids.size());
  for (int id : ids) {
    char buf[32] = {0};
    cvxEntName(id, buf);
    buf[31] = '\0';
    names.emplace_back(buf);
  }
  // The rule is no total order, so the result is that of this very exchange sort.
  std::vector<std::string> sorted = names;
  for (size_t i = 0; i + 1 < sorted.size(); ++i)
    for (size_t j = i + 1; j < sorted.size(); ++j)
      if (NameGoesAfter(sorted[i], sorted[j])) std::swap(sorted[i], sorted[j]);
  std::unordered_map<std::string, int> firstPos;
  for (int i = static_cast<int>(sorted.size()) - 1; i >= 0; --i) firstPos[sorted[i]] = i;
  std::vector<double> pos;
  pos.reserve(ids.size());
  for (const std::string& n : names) pos.push_back(firstPos[n]);
  std::vector<int> order;
  SortIndexByValue(1, pos, order);
  IdList out;
  out.reserve(ids.size());
  for (int i : order) out.push_back(ids[i]);
  ids = out;
  return 1;
}
