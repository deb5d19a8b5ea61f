// Readers of the mold size tables and the launch of their editor.
#include "MoldSizeTable.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoxRound.h"
#include "platform/paths.h"
#include "win32.h"

namespace {

const char kCoreCavFile[] = "CORECAVSIZEDB.dat";
const char kSmallBaseFile[] = "FMSS.dat";
const char kLargeBaseFile[] = "YSMSS.dat";
// Plates from this size on take the large mold base table.
constexpr double kLargePlate = 500.0;
constexpr int kLineBuffer = 2024;
constexpr size_t kCoreCavFields = 9;
constexpr size_t kMoldBaseFields = 31;

std::string DbPath(const char* name) {
  char install[256] = {};
  cvxPathInstall(install);
  return std::string(install) + "\\Vemra\\db\\" + name;
}

// A table's rows one by one, each line split at every TAB. A line longer than the buffer is
// read as far as the buffer holds; the rest of it is passed over rather than taken for a row
// of its own.
class TableReader {
 public:
  explicit TableReader(const char* name) : file_(PlatformFopen(DbPath(name).c_str(), "r")) {}
  ~TableReader() {
    if (file_) std::fclose(file_);
  }
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  // The next line without its line end; false at the end of the file.
  bool Next(std::string& line) {
    char buf[kLineBuffer];
    if (!file_ || !std::fgets(buf, sizeof buf, file_)) return false;
    size_t n = std::strlen(buf);
    const bool whole = n > 0 && buf[n - 1] == '\n';
    if (!whole) SkipRestOfLine();
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) --n;
    line.assign(buf, n);
    return true;
  }

 private:
  void SkipRestOfLine() {
    int c;
    while ((c = std::fgetc(file_)) != EOF && c != '\n') {
    }
  }
  FILE* file_;
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

std::vector<double> Values(const std::vector<std::string>& fields) {
  std::vector<double> out;
  for (size_t i = 1; i < fields.size(); ++i) out.push_back(std::atof(fields[i].c_str()));
  return out;
}

const char* SectionTitle(int type) {
  switch (type) {
    case 0: return "[CORECAVITY]";
    case 3: return "[PLATE]";
    case 1:
    case 2: return "[CAVITY+PLATE]";
    default: return nullptr;
  }
}

// Calls row(fields) for every row of the type's section until it returns false.
template <class F>
void ForEachCoreCavRow(int type, F&& row) {
  TableReader table(kCoreCavFile);
  const char* title = SectionTitle(type);
  bool inSection = title == nullptr;  // without a title, the rows before the first section
  std::string line;
  while (table.Next(line)) {
    if (line.empty() || line[0] == '!') continue;
    if (!inSection) {
      inSection = line.find(title) != std::string::npos;
      continue;
    }
    if (line[0] == '[') return;
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < kCoreCavFields) continue;
    if (!row(fields)) return;
  }
}

}  // namespace

extern "C" void ReadCoreCavKeys(int type, std::vector<double>& keys) {
  ForEachCoreCavRow(type, [&](const std::vector<std::string>& fields) {
    keys.push_back(std::atof(fields[0].c_str()));
    return true;
  });
}

extern "C" void LookupCoreCavRow(double size, int type, std::vector<double>& row) {
  row.clear();
  ForEachCoreCavRow(type, [&](const std::vector<std::string>& fields) {
    if (std::atof(fields[0].c_str()) != size) return true;
    row = Values(fields);
    return false;
  });
}

extern "C" void ReadMoldBaseTable(double x, double y, std::vector<double>& row) {
  row.clear();
  // Nearest multiple of 50, halves away from zero.
  const double x50 = RoundToStep(x, 50.0), y50 = RoundToStep(y, 50.0);
  TableReader table(y < kLargePlate ? kSmallBaseFile : kLargeBaseFile);
  if (!table.IsOpen()) return;
  char key[64];
  std::snprintf(key, sizeof key, "%d%d", static_cast<int>(y50 * 0.1), static_cast<int>(x50 * 0.1));
  const size_t keyLength = std::strlen(key);
  double best = 10000.0;
  bool haveCandidate = false;
  std::vector<double> candidate, fallback;
  std::string line;
  while (table.Next(line)) {
    if (line.empty() || line[0] == '!' || line[0] == '*') continue;
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < kMoldBaseFields) continue;
    if (fields[0].compare(0, keyLength, key) == 0) {
      row = Values(fields);
      return;
    }
    const double a = std::atof(fields[2].c_str()), b = std::atof(fields[5].c_str());
    bool taken = false;
    if (b == y50 || a > x50) {
      const double distance = b == y50 ? std::fabs(a - x50) : std::fabs(a - y50);
      if (distance < best) {
        best = distance;
        candidate = Values(fields);
        haveCandidate = taken = true;
      }
    }
    if (!taken && !haveCandidate && b != y50) fallback = Values(fields);
  }
  row = haveCandidate ? candidate : fallback;
}

extern "C" int OpenMoldBaseEditor() {
  double plate[4];
  const char* names[4] = {"PX1", "PX2", "PY1", "PY2"};
  for (int i = 0; i < 4; ++i) {
    svxPartVar var;
    std::memset(&var, 0, sizeof var);
    if (cvxPartVarGet(names[i], &var) != 0) return 0;
    plate[i] = var.value;
  }
  const char* table = std::fabs(plate[0]) + std::fabs(plate[1]) < kLargePlate ? kSmallBaseFile : kLargeBaseFile;
  char install[256] = {};
  cvxPathInstall(install);
  // The line as the editor has always been given it, the last quote without its partner.
  const std::string line = std::string(install) + "\\Vemra\\Tabrek.exe" + " " + "-db=" + "\"" + DbPath(table) +
                           "\"" + " " + "-title=" + "\"" + "DB" + "\"" + " " +
                           "-sort=disable -width=600 -height=800 -lang=" + "K" + "\"";
  WinExec(line.c_str(), 5);
  return 0;
}
