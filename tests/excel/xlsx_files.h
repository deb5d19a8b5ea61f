// Workbook files for the Excel tests and the benchmark: templates packed from folders of
// parts, bitmaps, and the independent reader (openpyxl) run on a saved workbook.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace xlsxtest {

namespace fs = std::filesystem;

using Parts = std::map<std::string, std::string>;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// The parts of a template folder ("name" → bytes).
inline Parts FolderParts(const fs::path& dir) {
  Parts parts;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) parts[fs::relative(e.path(), dir).generic_string()] = ReadFile(e.path());
  return parts;
}

inline void Zip(const fs::path& out, const Parts& parts) {
  int err = 0;
  zip_t* z = zip_open(out.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
}

// One entry of a workbook file, nullopt when it has none.
inline std::optional<std::string> ZipEntry(const fs::path& file, const std::string& name) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (!z) return std::nullopt;
  std::optional<std::string> out;
  zip_stat_t st;
  if (zip_stat(z, name.c_str(), 0, &st) == 0) {
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    out = bytes;
  }
  zip_discard(z);
  return out;
}

// Width and height of a PNG from its header; 0 x 0 for anything shorter.
inline std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
  auto be = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
    return v;
  };
  return png.size() < 24 ? std::pair<uint32_t, uint32_t>{0, 0} : std::pair{be(16), be(20)};
}

inline fs::path TemplateFolder() { return fs::path(VEMRA_SOURCE_DIR) / "tests/excel/data/Fill.xlsx.d"; }

// A workbook of one sheet with the given sheet XML body (the part inside <worksheet>).
inline Parts OneSheetParts(const std::string& sheetBody) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  Parts p;
  p["[Content_Types].xml"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
      "package/2006/content-types\"><Default Extension=\"rels\" ContentType=\"application/"
      "vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>";
  p["_rels/.rels"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
                     "schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                     "Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                     "</Relationships>";
  p["xl/workbook.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main +
                         "\" xmlns:r=\"" + rel + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                         "r:id=\"rId1\"/></sheets></workbook>";
  p["xl/_rels/workbook.xml.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
      "schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
      rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
  p["xl/worksheets/sheet1.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" +
                                  main + "\">" + sheetBody + "</worksheet>";
  return p;
}

// An uncompressed 24-bit bitmap of one colour.
inline void WriteBmp(const fs::path& p, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  int stride = (w * 3 + 3) / 4 * 4;
  std::string bytes(54 + static_cast<size_t>(stride) * h, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<uint32_t>(bytes.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t at = 54 + static_cast<size_t>(y) * stride + 3 * x;
      bytes[at] = static_cast<char>(b);
      bytes[at + 1] = static_cast<char>(g);
      bytes[at + 2] = static_cast<char>(r);
    }
  WriteFile(p, bytes);
}

// The rows and columns of a captured 24-bit bitmap that hold anything but the capture's
// background (236, 240, 245).
struct Drawn {
  int width = 0, height = 0;
  int left = -1, right = -1, top = -1, bottom = -1;
};
inline Drawn DrawnArea(const fs::path& bmp) {
  const std::string b = ReadFile(bmp);
  Drawn d;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return d;
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  const uint32_t offset = u32(10);
  d.width = static_cast<int>(u32(18));
  d.height = static_cast<int>(u32(22));
  const size_t stride = (static_cast<size_t>(d.width) * 3 + 3) / 4 * 4;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const size_t at = offset + static_cast<size_t>(d.height - 1 - y) * stride + 3 * static_cast<size_t>(x);
      if (at + 2 >= b.size()) return d;
      const int bl = static_cast<unsigned char>(b[at]), g = static_cast<unsigned char>(b[at + 1]),
                r = static_cast<unsigned char>(b[at + 2]);
      if (r == 236 && g == 240 && bl == 245) continue;
      if (d.left < 0 || x < d.left) d.left = x;
      if (x > d.right) d.right = x;
      if (d.top < 0 || y < d.top) d.top = y;
      if (y > d.bottom) d.bottom = y;
    }
  return d;
}

// Runs the openpyxl reader on a workbook; {"error": ...} when it refuses the file.
inline nlohmann::json ReadBack(const fs::path& workbook) {
  std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  std::string script = (fs::path(VEMRA_SOURCE_DIR) / "tests/excel/read_xlsx.py").string();
  int pipefd[2];
  if (pipe(pipefd) != 0) return {{"error", "no pipe"}};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipefd[0]);
  std::string path = workbook.string();
  char* argv[] = {python.data(), script.data(), path.data(), nullptr};
  pid_t pid;
  int rc = posix_spawnp(&pid, python.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipefd[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  if (rc != 0) return {{"error", "the reader did not start"}};
  waitpid(pid, nullptr, 0);
  nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
  if (j.is_discarded()) return {{"error", "the reader printed no JSON: " + out}};
  return j;
}

// The text of a cell as the reader gave it ("" for an empty cell, numbers as written).
inline std::string CellText(const nlohmann::json& sheet, const std::string& address) {
  const nlohmann::json& cells = sheet["cells"];
  if (!cells.contains(address)) return "";
  return cells[address].is_string() ? cells[address].get<std::string>() : cells[address].dump();
}

// The local date as the sheets print it: year/month/day without leading zeros.
inline std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return std::to_string(t.tm_year + 1900) + "/" + std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday);
}

// Runs a program found on PATH with its output discarded; its exit code, -1 when it did not
// start or ended by a signal.
inline int RunQuietly(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The spreadsheet program the project installs (LibreOffice, headless); "" when there is none.
inline std::string SpreadsheetProgram() {
  for (const char* c : {"/usr/bin/soffice", "/usr/bin/libreoffice", "/usr/local/bin/soffice"})
    if (fs::exists(c)) return c;
  return "";
}

// One run of the spreadsheet program converting every workbook to `format` ("xlsx", "pdf")
// in scratch/converted, with a profile of its own and a time limit. The converted file of each
// input (same name, the format's extension), or an empty path for one it could not load.
inline std::vector<fs::path> ConvertWithSpreadsheetProgram(const std::vector<fs::path>& workbooks,
                                                           const std::string& format, const fs::path& scratch) {
  const std::string program = SpreadsheetProgram();
  std::vector<fs::path> out(workbooks.size());
  if (program.empty() || workbooks.empty()) return out;
  const fs::path outDir = scratch / "converted";
  fs::create_directories(outDir);
  std::vector<std::string> args = {"timeout", "240", program, "--headless", "--norestore", "--nolockcheck",
                                   "-env:UserInstallation=file://" + (scratch / "profile").string(),
                                   "--convert-to", format, "--outdir", outDir.string()};
  for (const fs::path& w : workbooks) args.push_back(w.string());
  RunQuietly(args);
  for (size_t i = 0; i < workbooks.size(); ++i) {
    fs::path converted = outDir / workbooks[i].filename();
    converted.replace_extension("." + format);
    if (fs::exists(converted)) out[i] = converted;
  }
  return out;
}

// A spreadsheet program's own reading: LibreOffice loads the workbook and saves it again as
// .xlsx in `scratch`, which the reader above then reads. nullopt when no such program is
// installed; {"error": ...} when it could not load the workbook.
inline std::optional<nlohmann::json> ReadBackThroughSpreadsheetProgram(const fs::path& workbook,
                                                                        const fs::path& scratch) {
  if (SpreadsheetProgram().empty()) return std::nullopt;
  const fs::path converted = ConvertWithSpreadsheetProgram({workbook}, "xlsx", scratch)[0];
  if (converted.empty()) return nlohmann::json{{"error", "the spreadsheet program could not load it"}};
  return ReadBack(converted);
}

// The pages of a PDF file: pdfinfo's count, else its page objects; -1 when unreadable.
inline int PdfPages(const fs::path& pdf) {
  const std::string bytes = ReadFile(pdf);
  if (bytes.compare(0, 5, "%PDF-") != 0) return -1;
  int pages = 0;
  for (size_t at = bytes.find("/Type"); at != std::string::npos; at = bytes.find("/Type", at + 5)) {
    size_t v = bytes.find_first_not_of(" \r\n", at + 5);
    if (v != std::string::npos && bytes.compare(v, 5, "/Page") == 0 && bytes.compare(v, 6, "/Pages") != 0) ++pages;
  }
  return pages;
}

// A fresh folder per test, removed afterwards.
// Rewrites the sizes that a zip file's headers give for one entry, as a damaged or hostile
// archive would claim them; the data stays as it is. compressed < 0 keeps that size.
inline void ClaimSizes(const fs::path& file, const std::string& entry, uint32_t size, int64_t compressed = -1) {
  std::string z = ReadFile(file);
  auto get16 = [&](size_t at) { return size_t(uint8_t(z[at])) | size_t(uint8_t(z[at + 1])) << 8; };
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) z[at + i] = static_cast<char>(v >> (8 * i));
  };
  // Local headers ("PK\3\4": sizes at 18 and 22, name at 30) and central ones ("PK\1\2": 20,
  // 24, name at 46).
  for (const auto& [sig, sizeAt, nameLenAt, nameAt] :
       {std::tuple<const char*, size_t, size_t, size_t>{"PK\x03\x04", 18, 26, 30}, {"PK\x01\x02", 20, 28, 46}}) {
    for (size_t at = z.find(sig); at != std::string::npos; at = z.find(sig, at + 4)) {
      if (at + nameAt > z.size() || z.compare(at + nameAt, get16(at + nameLenAt), entry) != 0 ||
          get16(at + nameLenAt) != entry.size())
        continue;
      if (compressed >= 0) put32(at + sizeAt, static_cast<uint32_t>(compressed));
      put32(at + sizeAt + 4, size);
    }
  }
  WriteFile(file, z);
}

struct TempDir {
  fs::path path;
  TempDir() {
    std::string tpl = (fs::temp_directory_path() / "excel-XXXXXX").string();
    path = mkdtemp(tpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace xlsxtest
