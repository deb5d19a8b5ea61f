/*
 * Keeps an xlsx workbook in memory as package parts plus parsed pugixml trees, and edits those
 * trees in place so that markup it does not handle is carried through to the saved file. Load
 * parses the content types, the workbook, the shared strings and the sheets in turn, and
 * IndexSheet builds the tables of rows, cells, merges and columns that lookups use. Those tables
 * hold node handles into the trees, so an edit must change table and tree together. Edits set
 * dirty flags on sheets, strings, workbook and content types. Save checks the flagged trees and
 * the parsed drawings, serializes them into the package and then writes it to disk.
 */
#include "Book.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Image.h"
#include "platform/text.h"

namespace xlsx {
namespace {

const char* const kNsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kNsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kNsXdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const char* const kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
// Prefix of relationship types: "worksheet", "image", "drawing" and the like are appended to it.
const std::string kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const char* const kCtWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* const kCtStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
const char* const kCtDrawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
// A point is 1/72 inch and an inch is 914400 EMU, which gives 12700 EMU per point.
constexpr double kEmuPerPt = 12700.0;
// Excel's grid limits: the last column, XFD, is number 16384.
constexpr int kMaxCols = 16384;
constexpr int kMaxRows = 1048576;

// Elements that follow sheetData and drawing in a worksheet, in schema order.
const char* const kAfterSheetData[] = {
    "sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
    "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
    "dataValidations", "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter",
    "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
    "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
    "controls", "webPublishItems", "tableParts", "extLst"};

// Drops a namespace prefix, so "x:row" gives "row". The result points into the name passed in and
// lives as long as it does.
const char* Local(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}
bool Is(pugi::xml_node n, const char* local) { return std::strcmp(Local(n.name()), local) == 0; }
// The result keeps its colon ("x:worksheet" gives "x:") so it can be put straight before a local
// name. New elements need their root's prefix, or they would land outside the spreadsheet
// namespace in files that do not use a default one.
std::string Prefix(pugi::xml_node n) {
  const char* colon = std::strchr(n.name(), ':');
  return colon ? std::string(n.name(), static_cast<size_t>(colon - n.name()) + 1) : "";
}
// Gives a null node when nothing matches. pugixml accepts calls on null nodes, which is why
// callers nest Child(Child(...)) without checking each step.
pugi::xml_node Child(pugi::xml_node n, const char* local) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && Is(c, local)) return c;
  return {};
}
// The attribute "r:id" (whatever the prefix of the relationships namespace).
pugi::xml_attribute RelIdAttr(pugi::xml_node n) {
  // The colon is required, so a plain "id" attribute is not mistaken for the relationship
  // reference.
  for (pugi::xml_attribute a : n.attributes())
    if (std::strchr(a.name(), ':') && std::strcmp(Local(a.name()), "id") == 0) return a;
  return {};
}
// The prefix ("r:") bound to a namespace on the root, adding "<want>" when none is.
std::string NsPrefix(pugi::xml_node root, const char* ns, const char* want) {
  // Matches on the namespace URI, since a file may bind it to another prefix. A default xmlns
  // declaration does not count: attributes without a prefix are in no namespace, so a name such as
  // r:id needs a real prefix.
  for (pugi::xml_attribute a : root.attributes()) {
    if (std::strcmp(a.value(), ns) != 0) continue;
    if (std::strncmp(a.name(), "xmlns:", 6) == 0) return std::string(a.name() + 6) + ":";
  }
  root.append_attribute((std::string("xmlns:") + want).c_str()) = ns;
  return std::string(want) + ":";
}

// Element `local` placed before the first of its schema followers, as Excel requires.
pugi::xml_node InsertInOrder(pugi::xml_node root, const char* local) {
  std::string name = Prefix(root) + local;
  // Turns true once the walk reaches `local` in the table, so just the names listed after it are
  // tried. With pageMargins and tableParts present, a new "drawing" skips the first and goes
  // before the second.
  bool after = false;
  for (const char* follower : kAfterSheetData) {
    if (std::strcmp(follower, local) == 0) {
      after = true;
      continue;
    }
    if (!after) continue;
    if (pugi::xml_node next = Child(root, follower)) return root.insert_child_before(name.c_str(), next);
  }
  return root.append_child(name.c_str());
}

// Text in cells keeps control characters as _xHHHH_, the way spreadsheet files escape them.
std::string DecodeText(const std::string& s) {
  // Most text has no escape, and this returns it without the scan below.
  if (s.find("_x") == std::string::npos) return s;
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // An escape is exactly seven characters, an underscore, x, four hex digits and an underscore:
    // "_x000D_" becomes the single byte 13. The length test comes before the indexing so a short
    // tail is copied as it stands.
    if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_' &&
        std::all_of(s.begin() + static_cast<long>(i) + 2, s.begin() + static_cast<long>(i) + 6,
                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
      unsigned code = static_cast<unsigned>(std::strtoul(s.substr(i + 2, 4).c_str(), nullptr, 16));
      // Written out as UTF-8. Four hex digits reach at most FFFF, so three bytes are enough and no
      // four-byte case is needed.
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
      // Six here and one from the loop step over the whole escape. Decoded characters are not
      // scanned again, which lets an escaped underscore protect the text after it.
      i += 6;
    } else {
      out += s[i];
    }
  }
  return out;
}
std::string EncodeText(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // Text that already looks like an escape needs its first underscore escaped, or reading would
    // change it: "_x0041_" is stored as "_x005F_x0041_" and decodes back to itself instead of to
    // "A". The four middle characters are not tested for hex, which costs a longer form at times
    // but decodes the same.
    bool literal = s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_';
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || literal) {
      // Seven characters and the terminator fill the buffer exactly; one byte needs no more than
      // the four digits.
      char buf[8];
      std::snprintf(buf, sizeof buf, "_x%04X_", c);
      out += buf;
    } else {
      out += s[i];
    }
  }
  return out;
}
void SetT(pugi::xml_node t, const std::string& text) {
  // Without xml:space="preserve" a reader may strip blanks at the ends. The check on emptiness
  // comes first because front() and back() need a character.
  if (!text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                        std::isspace(static_cast<unsigned char>(text.back())) ||
                        text.find('\n') != std::string::npos))
    t.append_attribute("xml:space") = "preserve";
  t.text().set(EncodeText(text).c_str());
}
// The plain text of a string item: its <t>, or its runs' <t>, without phonetic runs.
std::string ItemText(pugi::xml_node si) {
  // Joins the runs of a rich item in order, so its formatting is lost but its words are whole.
  // Phonetic guides sit in elements that are neither t nor r and fall through.
  std::string out;
  for (pugi::xml_node c : si.children()) {
    if (Is(c, "t")) {
      out += c.text().get();
    } else if (Is(c, "r")) {
      if (pugi::xml_node t = Child(c, "t")) out += t.text().get();
    }
  }
  return DecodeText(out);
}

// Characters, not bytes, as Excel counts them: UTF-16 units (a character beyond the basic
// plane is two).
size_t NameLength(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) {
    // Continuation bytes of UTF-8 add nothing, so a character is counted at its first byte. A
    // first byte of F0 or more begins a four-byte character, which takes two UTF-16 units.
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

double ColPixels(double width) { return std::floor((256.0 * width + 18.0) / 256.0 * 7.0); }

std::string Lower(std::string s) {
  // The cast to unsigned char matters: tolower on a negative char is undefined, and UTF-8 bytes
  // can be negative.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Quoted(const std::string& sheet) {
  std::string out = "'";
  // A quote within a quoted sheet name is doubled, so Bob's becomes 'Bob''s'.
  for (char c : sheet) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}
// Sheet references inside a defined name ("'Old'!$A$1", "Old!$A$1") moved to another name.
std::string RenameRefs(const std::string& text, const std::string& from, const std::string& to) {
  std::string out = text;
  // Two passes, first for the quoted form and then for the bare one. Replacements are written
  // quoted, so "Old!$A$1" becomes "'New'!$A$1" even where the new name would not need it.
  for (const std::string& old : {Quoted(from) + "!", from + "!"}) {
    size_t at = 0;
    while ((at = out.find(old, at)) != std::string::npos) {
      // Tells the sheet "Old" from the end of a longer name: in "MyOld!$A$1" the letter before the
      // match shows that another sheet is meant. The quoted form brings its own opening quote and
      // is exempt.
      bool partOfWord = at > 0 && (std::isalnum(static_cast<unsigned char>(out[at - 1])) ||
                                   out[at - 1] == '_' || out[at - 1] == '\'' || out[at - 1] == '.');
      if (partOfWord && old[0] != '\'') {
        at += old.size();
        continue;
      }
      std::string repl = Quoted(to) + "!";
      out.replace(at, old.size(), repl);
      // Continues after the replacement, so a new name that contains the old one is not matched
      // again and the loop ends.
      at += repl.size();
    }
  }
  return out;
}

// Tab, line feed and carriage return are the control characters below 0x20 that XML 1.0 allows.
bool ForbiddenInXml(const char* text) {
  for (const char* c = text; *c; ++c)
    if (static_cast<unsigned char>(*c) < 0x20 && *c != '\t' && *c != '\n' && *c != '\r') return true;
  return false;
}

// What a namespace-aware reader refuses and pugixml writes anyway: a prefix bound nowhere in
// scope, a character XML does not allow. `bound` holds the prefixes declared around `node`.
bool CheckNode(pugi::xml_node node, std::vector<std::string>& bound, std::string* why) {
  // `bound` works as a stack: this size marks where the node's own declarations start, so they can
  // be taken off again on the way out.
  const size_t scope = bound.size();
  // Declarations are gathered before any name is checked, because an xmlns attribute applies to
  // its own element and to attributes written ahead of it.
  for (pugi::xml_attribute a : node.attributes())
    if (std::strncmp(a.name(), "xmlns:", 6) == 0) bound.emplace_back(a.name() + 6);
  auto known = [&](const char* name) {
    const char* colon = std::strchr(name, ':');
    if (!colon) return true;
    std::string prefix(name, static_cast<size_t>(colon - name));
    // "xml" is bound by the XML standard and "xmlns" is what makes declarations, so neither needs
    // declaring.
    return prefix == "xml" || prefix == "xmlns" || std::find(bound.begin(), bound.end(), prefix) != bound.end();
  };
  bool ok = true;
  if (!known(node.name())) {
    *why = "element <" + std::string(node.name()) + "> uses an undeclared prefix";
    ok = false;
  }
  for (pugi::xml_attribute a : node.attributes()) {
    // Stops at the first problem, which keeps its message in `why` from being overwritten.
    if (!ok) break;
    if (!known(a.name())) {
      *why = "attribute " + std::string(a.name()) + " of <" + node.name() + "> uses an undeclared prefix";
      ok = false;
    } else if (ForbiddenInXml(a.value())) {
      *why = "attribute " + std::string(a.name()) + " of <" + node.name() + "> holds a control character";
      ok = false;
    }
  }
  // Recurses into child elements with the same stack, so they see the prefixes of their ancestors.
  // Text and CDATA are checked here, under the element that names them in the message.
  for (pugi::xml_node c = node.first_child(); ok && c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element) {
      ok = CheckNode(c, bound, why);
    } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && ForbiddenInXml(c.value())) {
      *why = "the text of <" + std::string(node.name()) + "> holds a control character";
      ok = false;
    }
  }
  // Runs on failure too, so the caller's stack is back to its own scope and siblings do not
  // inherit this node's prefixes.
  bound.resize(scope);
  return ok;
}

}  // namespace

bool ReadableXml(const pugi::xml_document& doc, const std::string& part, std::string* err) {
  // Starts with no prefixes in scope. A document without a root has nothing to check and passes;
  // `err` is written just on failure.
  std::vector<std::string> bound;
  std::string why;
  if (!doc.document_element() || CheckNode(doc.document_element(), bound, &why)) return true;
  *err = "part " + part + " would not be valid XML: " + why;
  return false;
}

// Reads "B12" or "$B$12" as row 12, column 2. The whole string must be used up, and `row` and
// `col` are left alone on failure, so a caller can preset defaults.
bool ParseCell(const std::string& ref, int* row, int* col) {
  size_t i = 0;
  if (i < ref.size() && ref[i] == '$') ++i;
  long c = 0;
  size_t letters = 0;
  // The limits on letters here and digits below keep the sums small enough not to overflow.
  // Characters past the limit stay unread and fail the final length test.
  while (i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])) && letters < 4) {
    // Columns count in base 26 without a zero: A is 1, Z is 26 and AA is 1 * 26 + 1 = 27.
    c = c * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
    ++i;
    ++letters;
  }
  if (!letters) return false;
  if (i < ref.size() && ref[i] == '$') ++i;
  long r = 0;
  size_t digits = 0;
  while (i < ref.size() && std::isdigit(static_cast<unsigned char>(ref[i])) && digits < 8) {
    r = r * 10 + (ref[i] - '0');
    ++i;
    ++digits;
  }
  if (!digits || i != ref.size() || r < 1 || r > kMaxRows || c > kMaxCols) return false;
  *row = static_cast<int>(r);
  *col = static_cast<int>(c);
  return true;
}

bool ParseArea(const std::string& ref, Area* area) {
  // A single cell becomes an area of one. Both ends need a letter and a number, so whole columns
  // such as "A:C" are refused.
  size_t colon = ref.find(':');
  Area a;
  if (colon == std::string::npos) {
    if (!ParseCell(ref, &a.r1, &a.c1)) return false;
    a.r2 = a.r1;
    a.c2 = a.c1;
  } else if (!ParseCell(ref.substr(0, colon), &a.r1, &a.c1) ||
             !ParseCell(ref.substr(colon + 1), &a.r2, &a.c2)) {
    return false;
  }
  // Corners may come in any order: "C3:A1" becomes rows 1 to 3 and columns 1 to 3, and later code
  // relies on r1 <= r2 and c1 <= c2.
  if (a.r1 > a.r2) std::swap(a.r1, a.r2);
  if (a.c1 > a.c2) std::swap(a.c1, a.c2);
  *area = a;
  return true;
}

std::string CellName(int row, int col) {
  std::string letters;
  // The inverse of the letter sum in ParseCell, last letter first. For 28, 27 % 26 = 1 gives B,
  // then 27 / 26 = 1 gives A, so "AB". Taking one off each time makes up for the missing zero.
  for (int c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

bool Book::ParseXml(const std::string& part, pugi::xml_document* doc, std::string* err) const {
  const std::string* bytes = pkg_.Find(part);
  if (!bytes) {
    *err = "part " + part + " is missing";
    return false;
  }
  // The whitespace option keeps blank text that is an element's sole content, as in a cell holding
  // one space, while dropping indentation between elements. The declaration is kept as a node so
  // that it is written back on save.
  pugi::xml_parse_result r = doc->load_buffer(
      bytes->data(), bytes->size(),
      pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single);
  if (!r || !doc->document_element()) {
    *err = "part " + part + " is malformed XML (" + (r ? "no root element" : r.description()) +
           " at byte " + std::to_string(r.offset) + ")";
    return false;
  }
  return true;
}

std::string Book::SerializeXml(const pugi::xml_document& doc) const {
  std::ostringstream out;
  // Raw output adds no indentation. The flag stops pugixml from adding a declaration by itself;
  // one held as a node in the tree is still written.
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

// Parse errors are not reported from here, and a part with no relationships file gives an empty
// list.
Rels Book::LoadRels(const std::string& part) const {
  Rels rels;
  std::string ignored;
  if (const std::string* xml = pkg_.Find(Rels::PathFor(part))) rels.Parse(*xml, &ignored);
  return rels;
}

// Goes straight into the package, unlike the XML trees, which wait for Save.
void Book::PutRels(const std::string& part, const Rels& rels) {
  pkg_.Put(Rels::PathFor(part), rels.Serialize());
}

bool Book::Load(const std::string& localPath, std::string* err) {
  if (!pkg_.Load(localPath, err)) return false;
  if (!pkg_.Find("[Content_Types].xml")) {
    *err = "not a workbook (no [Content_Types].xml)";
    return false;
  }
  if (!ParseXml("[Content_Types].xml", &types_, err)) return false;
  Rels root;
  // The root relationships may be absent, but if present they must parse.
  if (const std::string* xml = pkg_.Find("_rels/.rels")) {
    if (!root.Parse(*xml, err)) return false;
  }
  const Rel* office = root.ByKind("officeDocument");
  // Without an officeDocument relationship the usual workbook path is tried, and the next check
  // decides whether it is there.
  wbPart_ = office ? ResolveTarget("", office->target) : "xl/workbook.xml";
  if (!pkg_.Find(wbPart_)) {
    *err = "not a workbook (no workbook part)";
    return false;
  }
  if (!ParseXml(wbPart_, &wb_, err)) return false;
  if (!Is(wb_.document_element(), "workbook")) {
    *err = "not a workbook (" + wbPart_ + " holds no workbook)";
    return false;
  }
  if (const std::string* xml = pkg_.Find(Rels::PathFor(wbPart_))) {
    if (!wbRels_.Parse(*xml, err)) return false;
  }
  if (const Rel* rel = wbRels_.ByKind("sharedStrings")) {
    sstPart_ = ResolveTarget(wbPart_, rel->target);
    // sstPart_ stays set even when the part is absent, so that SharedString later creates it under
    // the name the relationship already gives.
    if (pkg_.Find(sstPart_)) {
      if (!ParseXml(sstPart_, &sst_, err)) return false;
      for (pugi::xml_node si : sst_.document_element().children()) {
        // Cells refer to strings by the position of their <si>, so other elements in the table
        // must not be counted.
        if (si.type() != pugi::node_element || !Is(si, "si")) continue;
        std::string text = ItemText(si);
        // Only plain items are shared by new texts: a rich one would lend its formatting.
        if (Child(si, "t") && !Child(si, "r")) stringIndex_.emplace(text, static_cast<int>(strings_.size()));
        // Rich items and duplicates take a slot too, which keeps each index equal to the item's
        // position. For duplicates, stringIndex_ holds on to the first.
        strings_.push_back(std::move(text));
      }
    }
  }
  pugi::xml_node sheetsNode = Child(wb_.document_element(), "sheets");
  // The order of these entries is the tab order. activeTab and localSheetId are positions in it,
  // so sheets_ has to follow the same order.
  for (pugi::xml_node entry : sheetsNode.children()) {
    if (entry.type() != pugi::node_element || !Is(entry, "sheet")) continue;
    auto sheet = std::make_unique<Sheet>();
    sheet->name = entry.attribute("name").value();
    sheet->entry = entry;
    const Rel* rel = wbRels_.ById(RelIdAttr(entry).value());
    if (!rel) {
      *err = "sheet '" + sheet->name + "' has no part";
      return false;
    }
    sheet->part = ResolveTarget(wbPart_, rel->target);
    // Other kinds, such as chart sheets, are loaded and keep their tab, but the cell setters
    // ignore them and they cannot be copied or given pictures.
    sheet->isWorksheet = EndsWith(rel->type, "/worksheet");
    if (!ParseXml(sheet->part, &sheet->doc, err)) {
      *err = "sheet '" + sheet->name + "': " + *err;
      return false;
    }
    if (!IndexSheet(sheet.get(), err)) return false;
    sheets_.push_back(std::move(sheet));
  }
  // This also guards the clamp below, whose upper bound would be -1 without sheets; clamp is
  // undefined when the bounds are reversed.
  if (sheets_.empty()) {
    *err = "not a workbook (no sheets)";
    return false;
  }
  if (pugi::xml_node view = Child(Child(wb_.document_element(), "bookViews"), "workbookView"))
    activeSheet_ = std::clamp(view.attribute("activeTab").as_int(0), 0, SheetCount() - 1);
  return true;
}

bool Book::IndexSheet(Sheet* sheet, std::string* err) {
  pugi::xml_node root = sheet->doc.document_element();
  // The tables are cleared first, so indexing the same sheet again starts afresh.
  sheet->rows.clear();
  sheet->merges.clear();
  sheet->cols.clear();
  if (!Is(root, "worksheet")) {
    // A root other than worksheet is no error: the sheet is left with empty tables and marked as
    // not editable.
    sheet->isWorksheet = false;
    return true;
  }
  int lastRow = 0;
  for (pugi::xml_node row : Child(root, "sheetData").children()) {
    if (row.type() != pugi::node_element || !Is(row, "row")) continue;
    // The row number is optional in the format. A row without one follows the row before it, so
    // after row 5 it is row 6, and the first is row 1.
    int r = row.attribute("r") ? row.attribute("r").as_int() : lastRow + 1;
    if (r < 1 || r > kMaxRows) {
      *err = "sheet '" + sheet->name + "' has a row numbered " + row.attribute("r").value();
      return false;
    }
    lastRow = r;
    Sheet::Row& entry = sheet->rows[r];
    entry.node = row;
    int lastCol = 0;
    for (pugi::xml_node c : row.children()) {
      if (c.type() != pugi::node_element || !Is(c, "c")) continue;
      // Cells without a name are numbered in the same way, one past the cell before. The column
      // comes from the name when there is one, and the enclosing row element decides the row.
      int cr = r, cc = lastCol + 1;
      if (c.attribute("r") && !ParseCell(c.attribute("r").value(), &cr, &cc)) {
        *err = "sheet '" + sheet->name + "' has a cell named '" + c.attribute("r").value() + "'";
        return false;
      }
      lastCol = cc;
      entry.cells[cc] = c;
    }
  }
  // A merge whose reference cannot be read is skipped, whereas a bad row or cell name makes
  // loading fail.
  for (pugi::xml_node m : Child(root, "mergeCells").children()) {
    Area a;
    if (m.type() == pugi::node_element && ParseArea(m.attribute("ref").value(), &a)) sheet->merges.push_back(a);
  }
  for (pugi::xml_node col : Child(root, "cols").children()) {
    if (col.type() != pugi::node_element) continue;
    // A width of -1 marks one that is absent, and ColWidthPt then uses the sheet's default.
    sheet->cols.push_back({col.attribute("min").as_int(1), col.attribute("max").as_int(1),
                           col.attribute("width").as_double(-1), col.attribute("hidden").as_bool(),
                           col.attribute("style").as_int(0)});
  }
  pugi::xml_node fmt = Child(root, "sheetFormatPr");
  // An explicit default width wins over the base width in characters. A base width of 8 gives
  // floor(56 + 3.01) + 5 = 64 pixels.
  if (fmt.attribute("defaultColWidth")) {
    sheet->defaultColPx = ColPixels(fmt.attribute("defaultColWidth").as_double());
  } else if (fmt.attribute("baseColWidth")) {
    // The default font's digit is 7 pixels wide; Excel adds its 5 pixels of padding.
    sheet->defaultColPx = std::floor(fmt.attribute("baseColWidth").as_double() * 7 + 3.01) + 5;
  }
  if (fmt.attribute("defaultRowHeight")) sheet->defaultRowPt = fmt.attribute("defaultRowHeight").as_double();
  // Comes after the default height in order to override it: rows are hidden unless they say
  // otherwise. A row with its own height still reports that height.
  if (fmt.attribute("zeroHeight").as_bool()) sheet->defaultRowPt = 0;
  return true;
}

// Compares addresses, not names, and gives -1 for a sheet that is not in this book.
int Book::IndexOf(const Sheet* sheet) const {
  for (size_t i = 0; i < sheets_.size(); ++i)
    if (sheets_[i].get() == sheet) return static_cast<int>(i);
  return -1;
}

// Ignores case because Excel treats "Data" and "DATA" as the same sheet name.
Sheet* Book::FindSheet(const std::string& name) {
  for (auto& s : sheets_)
    if (Lower(s->name) == Lower(name)) return s.get();
  return nullptr;
}

Sheet::Row& Book::EnsureRow(Sheet* sheet, int row) {
  auto it = sheet->rows.find(row);
  if (it != sheet->rows.end()) return it->second;
  pugi::xml_node root = sheet->doc.document_element();
  pugi::xml_node data = Child(root, "sheetData");
  if (!data) data = InsertInOrder(root, "sheetData");
  std::string name = Prefix(root) + "row";
  // Excel expects rows in ascending order, so the new one goes before the first row with a higher
  // number, or at the end when there is none.
  auto next = sheet->rows.upper_bound(row);
  pugi::xml_node node = next == sheet->rows.end() ? data.append_child(name.c_str())
                                                  : data.insert_child_before(name.c_str(), next->second.node);
  node.append_attribute("r") = row;
  // The table learns of the node right away; otherwise the next call would add a second row with
  // the same number.
  Sheet::Row& entry = sheet->rows[row];
  entry.node = node;
  return entry;
}

pugi::xml_node Book::EnsureCell(Sheet* sheet, int row, int col) {
  Sheet::Row& r = EnsureRow(sheet, row);
  auto it = r.cells.find(col);
  if (it != r.cells.end()) return it->second;
  std::string name = Prefix(sheet->doc.document_element()) + "c";
  // Cells must ascend within their row just as rows do, hence the same search for the next higher
  // neighbour.
  auto next = r.cells.upper_bound(col);
  pugi::xml_node cell = next == r.cells.end() ? r.node.append_child(name.c_str())
                                              : r.node.insert_child_before(name.c_str(), next->second);
  cell.append_attribute("r") = CellName(row, col).c_str();
  // A new cell takes the format of its row, else of its column, as typing into it would.
  int style = 0;
  // A row's style index applies to new cells only when customFormat is set.
  if (r.node.attribute("customFormat").as_bool()) {
    style = r.node.attribute("s").as_int();
  } else {
    for (const ColSpec& colRange : sheet->cols)
      if (col >= colRange.min && col <= colRange.max) style = colRange.style;
  }
  // Style 0 is the default and needs no attribute.
  if (style > 0) cell.append_attribute("s") = style;
  // The spans attribute is an optional hint about which columns the row uses, and the new cell may
  // lie outside it. Dropping it is valid; leaving it stale is not.
  r.node.remove_attribute("spans");
  r.cells[col] = cell;
  return cell;
}

void Book::ClearValue(Sheet* sheet, pugi::xml_node cell) {
  // The old type must go with the old value, or a number written next could be read as a string
  // index. The style attribute is left, so the cell keeps its format.
  cell.remove_attribute("t");
  for (pugi::xml_node c = cell.first_child(); c;) {
    // Fetched before the removal, after which the current node can no longer lead to its
    // neighbour.
    pugi::xml_node next = c.next_sibling();
    // Losing a formula makes the workbook's calculation chain stale, and Save then removes it.
    if (Is(c, "f")) dropCalcChain_ = true;
    if (Is(c, "f") || Is(c, "v") || Is(c, "is")) cell.remove_child(c);
    c = next;
  }
  sheet->dirty = true;
}

int Book::SharedString(const std::string& text) {
  auto it = stringIndex_.find(text);
  // Repeated text reuses its item, so the table does not grow.
  if (it != stringIndex_.end()) return it->second;
  // A book without a string table gets one on first use. It needs three things to be found: the
  // part, a relationship from the workbook and a content type.
  if (!sst_.document_element()) {
    // The name may already be set from a relationship whose part was absent; then that
    // relationship is kept as well.
    if (sstPart_.empty()) sstPart_ = ResolveTarget(wbPart_, "sharedStrings.xml");
    pugi::xml_node decl = sst_.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    sst_.append_child("sst").append_attribute("xmlns") = kNsMain;
    if (!wbRels_.ByKind("sharedStrings")) {
      wbRels_.Add(kRelBase + "sharedStrings", RelativeTarget(wbPart_, sstPart_));
      wbDirty_ = true;
    }
    SetOverride(sstPart_, kCtStrings);
  }
  pugi::xml_node root = sst_.document_element();
  std::string pfx = Prefix(root);
  SetT(root.append_child((pfx + "si").c_str()).append_child((pfx + "t").c_str()), text);
  // Taken before the push, so it is the position of the item just appended. The XML, strings_ and
  // stringIndex_ must be extended together.
  int index = static_cast<int>(strings_.size());
  strings_.push_back(text);
  stringIndex_.emplace(text, index);
  sstDirty_ = true;
  return index;
}

CellValue Book::Get(const Sheet* sheet, int row, int col) const {
  CellValue out;
  auto r = sheet->rows.find(row);
  if (r == sheet->rows.end()) return out;
  auto c = r->second.cells.find(col);
  if (c == r->second.cells.end()) return out;
  pugi::xml_node cell = c->second;
  std::string t = cell.attribute("t").value();
  pugi::xml_node v = Child(cell, "v");
  // Inline text sits in <is> and has no <v>, so it has to be handled before the test that returns
  // an empty value when <v> is missing.
  if (t == "inlineStr") {
    out.kind = CellValue::Text;
    out.text = ItemText(Child(cell, "is"));
  } else if (!v) {
    return out;
  } else if (t == "s") {
    // A value of -1 or below turns into a huge unsigned number, so one comparison catches negative
    // and too large indexes alike. Such a cell reads as empty.
    size_t idx = static_cast<size_t>(v.text().as_llong(-1));
    if (idx < strings_.size()) {
      out.kind = CellValue::Text;
      out.text = strings_[idx];
    }
  } else if (t == "str") {
    // The stored result of a formula that yields text; it is held in the cell itself, not in the
    // string table.
    out.kind = CellValue::Text;
    out.text = DecodeText(v.text().get());
  } else if (t == "b") {
    out.kind = CellValue::Bool;
    out.number = v.text().as_int() ? 1 : 0;
  } else if (t == "e") {
    out.kind = CellValue::Error;
    out.text = v.text().get();
  } else {
    // Cells without a type are numbers, which is the format's default. A formula cell gives its
    // last stored result.
    out.kind = CellValue::Number;
    out.number = v.text().as_double();
  }
  return out;
}

void Book::SetText(Sheet* sheet, int row, int col, const std::string& text) {
  if (!sheet->isWorksheet) return;
  pugi::xml_node cell = EnsureCell(sheet, row, col);
  ClearValue(sheet, cell);
  // Empty text leaves a cell with its format but no value, and adds nothing to the string table.
  if (text.empty()) return;
  cell.append_attribute("t") = "s";
  std::string name = Prefix(sheet->doc.document_element()) + "v";
  // The schema puts <v> before <extLst>, so the value cannot simply be appended when extensions
  // are present.
  pugi::xml_node ext = Child(cell, "extLst");
  pugi::xml_node v = ext ? cell.insert_child_before(name.c_str(), ext) : cell.append_child(name.c_str());
  v.text().set(SharedString(text));
}

void Book::SetNumber(Sheet* sheet, int row, int col, double value) {
  if (!sheet->isWorksheet) return;
  pugi::xml_node cell = EnsureCell(sheet, row, col);
  ClearValue(sheet, cell);
  std::string name = Prefix(sheet->doc.document_element()) + "v";
  char buf[32];
  // Seventeen significant digits bring any finite double back exactly; 0.1 is stored as
  // 0.10000000000000001. The longest such text is 24 characters, which fits the buffer.
  std::snprintf(buf, sizeof buf, "%.17g", value);
  cell.append_child(name.c_str()).text().set(buf);
}

Area Book::UsedRange(const Sheet* sheet) const {
  bool any = false;
  Area a;
  // The first area replaces the default and later ones widen it, so the default values of Area do
  // not count as a used cell.
  auto grow = [&](int r1, int c1, int r2, int c2) {
    if (!any) {
      a = {r1, c1, r2, c2};
      any = true;
      return;
    }
    a.r1 = std::min(a.r1, r1);
    a.c1 = std::min(a.c1, c1);
    a.r2 = std::max(a.r2, r2);
    a.c2 = std::max(a.c2, c2);
  };
  // Cells are sorted by column, so the first and last of a row cover it. A cell that has a format
  // but no value counts as used.
  for (const auto& [r, row] : sheet->rows)
    if (!row.cells.empty()) grow(r, row.cells.begin()->first, r, row.cells.rbegin()->first);
  // Merged areas count in full, even where the file lists no cells for them.
  for (const Area& m : sheet->merges) grow(m.r1, m.c1, m.r2, m.c2);
  return a;
}

Area Book::MergeAreaOf(const Sheet* sheet, int row, int col) const {
  for (const Area& m : sheet->merges)
    if (m.Contains(row, col)) return m;
  // An unmerged cell is its own area of one, so callers need no special case.
  return {row, col, row, col};
}

// True just for an exact match: a cell within a merge or an overlap with one is not enough.
bool Book::IsMerged(const Sheet* sheet, const Area& area) const {
  return std::find(sheet->merges.begin(), sheet->merges.end(), area) != sheet->merges.end();
}

double Book::ColWidthPt(const Sheet* sheet, int col) const {
  for (const ColSpec& colRange : sheet->cols) {
    if (col < colRange.min || col > colRange.max) continue;
    // Hidden is tested before the width, because a hidden column can keep the width it will have
    // when shown again.
    if (colRange.hidden) return 0;
    return (colRange.width >= 0 ? ColPixels(colRange.width) : sheet->defaultColPx) * 0.75;
  }
  // A pixel is 0.75 point at 96 dots per inch, so the 64-pixel column is 48 points wide.
  return sheet->defaultColPx * 0.75;
}

double Book::RowHeightPt(const Sheet* sheet, int row) const {
  auto it = sheet->rows.find(row);
  if (it == sheet->rows.end()) return sheet->defaultRowPt;
  pugi::xml_node n = it->second.node;
  // As with columns, hidden wins over a stored height.
  if (n.attribute("hidden").as_bool()) return 0;
  return n.attribute("ht") ? n.attribute("ht").as_double() : sheet->defaultRowPt;
}

double Book::LeftOf(const Sheet* sheet, int col) const {
  double x = 0;
  for (int c = 1; c < col; ++c) x += ColWidthPt(sheet, c);
  return x;
}

double Book::TopOf(const Sheet* sheet, int row) const {
  // Starts as if all rows above had the default height, then corrects for the indexed ones, so the
  // cost depends on rows present and not on the row number. With a default of 15 and row 2 at 30,
  // row 4 starts at 45 + 15 = 60. The early stop relies on the rows being sorted.
  double y = (row - 1) * sheet->defaultRowPt;
  for (auto it = sheet->rows.begin(); it != sheet->rows.end() && it->first < row; ++it)
    y += RowHeightPt(sheet, it->first) - sheet->defaultRowPt;
  return y;
}

void Book::SetOverride(const std::string& part, const std::string& contentType) {
  pugi::xml_node root = types_.document_element();
  // Content types name parts with a leading slash, while package names here have none.
  std::string name = "/" + part;
  for (pugi::xml_node o : root.children()) {
    if (Is(o, "Override") && name == o.attribute("PartName").value()) {
      // An existing entry is changed rather than joined by a second, since a part may have one
      // override.
      o.attribute("ContentType").set_value(contentType.c_str());
      typesDirty_ = true;
      return;
    }
  }
  pugi::xml_node o = root.append_child((Prefix(root) + "Override").c_str());
  o.append_attribute("PartName") = name.c_str();
  o.append_attribute("ContentType") = contentType.c_str();
  typesDirty_ = true;
}

std::string Book::OverrideOf(const std::string& part) const {
  std::string name = "/" + part;
  for (pugi::xml_node o : types_.document_element().children())
    if (Is(o, "Override") && name == o.attribute("PartName").value()) return o.attribute("ContentType").value();
  // An empty result means no override names the part; its type may still come from a default for
  // its extension.
  return "";
}

void Book::EnsureDefault(const std::string& ext, const std::string& contentType) {
  pugi::xml_node root = types_.document_element();
  // The extension in the file is lowered before comparing, so `ext` must be passed in lower case.
  // An existing default is kept as it is.
  for (pugi::xml_node d : root.children())
    if (Is(d, "Default") && Lower(d.attribute("Extension").value()) == ext) return;
  pugi::xml_node d = root.prepend_child((Prefix(root) + "Default").c_str());
  d.append_attribute("Extension") = ext.c_str();
  d.append_attribute("ContentType") = contentType.c_str();
  typesDirty_ = true;
}

void Book::ShiftLocalNames(int from, int by) {
  for (pugi::xml_node n : Child(wb_.document_element(), "definedNames").children()) {
    pugi::xml_attribute id = n.attribute("localSheetId");
    // localSheetId is a tab position, so it has to move when a tab is inserted before it: with
    // `from` 1 and `by` 1, 0 stays and 1 becomes 2. Names without it belong to the whole workbook.
    if (id && id.as_int() >= from) id.set_value(id.as_int() + by);
  }
}

Sheet* Book::CopySheet(Sheet* src, int position, std::string* err) {
  if (!src->isWorksheet) {
    *err = "only worksheets can be copied";
    return nullptr;
  }
  int srcIndex = IndexOf(src);
  auto copy = std::make_unique<Sheet>();
  // A deep copy of the tree in memory, so edits to the source that are not yet saved are included.
  copy->doc.reset(src->doc);
  copy->part = pkg_.FreshName("xl/worksheets/sheet", ".xml");
  // The empty entry reserves the name, so that a later FreshName does not hand it out again. Save
  // replaces it with the real XML because the copy is marked dirty.
  pkg_.Put(copy->part, "");
  // A copy is not selected: two selected tabs would open grouped.
  for (pugi::xml_node view : Child(copy->doc.document_element(), "sheetViews").children())
    view.remove_attribute("tabSelected");

  // Parts that belong to one sheet (drawing, comments, print settings) are copied; pictures
  // and links are shared.
  Rels srcRels = LoadRels(src->part);
  Rels copyRels;
  // Taken by value so the target can be changed for the copy. The ids stay as they are, so the
  // r:id references in the copied XML still resolve.
  for (Rel rel : srcRels.list) {
    if (!rel.external && !EndsWith(rel.type, "/image") && !EndsWith(rel.type, "/hyperlink")) {
      std::string target = ResolveTarget(src->part, rel.target);
      auto parsed = drawings_.find(target);
      const std::string* bytes = pkg_.Find(target);
      if (bytes || parsed != drawings_.end()) {
        // A drawing that has been parsed may hold changes the package lacks, so its tree is
        // preferred to the stored bytes.
        std::string bodyBytes = parsed != drawings_.end() ? SerializeXml(*parsed->second) : *bytes;
        size_t dot = target.rfind('.');
        // Splits the name so that the number can be replaced: "xl/drawings/drawing3.xml" becomes
        // "xl/drawings/drawing" and ".xml".
        std::string stem = target.substr(0, dot), ext = dot == std::string::npos ? "" : target.substr(dot);
        while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
        std::string fresh = pkg_.FreshName(stem, ext);
        pkg_.Put(fresh, std::move(bodyBytes));
        // The part's own relationships are copied unchanged, which works because the fresh part
        // lies in the same folder. What they point to, pictures for instance, is shared with the
        // source.
        if (const std::string* partRels = pkg_.Find(Rels::PathFor(target))) {
          std::string relsCopy = *partRels;
          pkg_.Put(Rels::PathFor(fresh), std::move(relsCopy));
        }
        std::string type = OverrideOf(target);
        // A part typed by its extension needs no entry, as the fresh name keeps the extension.
        if (!type.empty()) SetOverride(fresh, type);
        rel.target = RelativeTarget(copy->part, fresh);
      }
    }
    copyRels.list.push_back(rel);
  }
  if (!copyRels.list.empty()) PutRels(copy->part, copyRels);
  SetOverride(copy->part, kCtWorksheet);
  std::string relId = wbRels_.Add(kRelBase + "worksheet", RelativeTarget(wbPart_, copy->part));

  // Excel's name for a copy: "Name (2)", the next free number, within 31 characters.
  std::string base = src->name;
  // An earlier copy number is taken off first, so copying "Report (2)" tries "Report (2)", then
  // "Report (3)", not "Report (2) (2)". The size test demands a digit: "Report ()" keeps its
  // brackets.
  if (size_t open = base.rfind(" ("); open != std::string::npos && base.back() == ')' &&
      std::all_of(base.begin() + static_cast<long>(open) + 2, base.end() - 1,
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
      base.size() > open + 3)
    base.erase(open);
  for (int n = 2;; ++n) {
    std::string suffix = " (" + std::to_string(n) + ")";
    // The base gives way to the suffix: " (2)" takes 4 and leaves 27 of the 31. The min keeps the
    // unsigned subtraction from wrapping.
    std::string trimmed = platform::CutUtf8(base, 31 - std::min<size_t>(31, suffix.size()));
    if (!FindSheet(trimmed + suffix)) {
      copy->name = trimmed + suffix;
      break;
    }
  }

  // The new entry goes where the copy will stand in sheets_, so that XML order and tab order stay
  // equal.
  pugi::xml_node sheetsNode = src->entry.parent();
  pugi::xml_node entry = position < SheetCount()
                             ? sheetsNode.insert_child_before(src->entry.name(), sheets_[static_cast<size_t>(position)]->entry)
                             : sheetsNode.insert_child_after(src->entry.name(), sheets_.back()->entry);
  // A sheetId must be unique but has nothing to do with position, so one above the highest is
  // enough.
  unsigned maxId = 0;
  for (auto& s : sheets_) maxId = std::max(maxId, s->entry.attribute("sheetId").as_uint());
  // A generator may declare the relationships namespace on each <sheet> rather than on the
  // workbook: the copy's r:id needs the same declarations.
  for (pugi::xml_attribute a : src->entry.attributes())
    if (std::strncmp(a.name(), "xmlns", 5) == 0) entry.append_attribute(a.name()) = a.value();
  entry.append_attribute("name") = copy->name.c_str();
  entry.append_attribute("sheetId") = maxId + 1;
  // Uses the source's own attribute name, whose prefix is known to be bound at this place.
  entry.append_attribute(RelIdAttr(src->entry).name()) = relId.c_str();
  copy->entry = entry;

  // Existing positions move up before the copy's names are added, so that `position` is free for
  // them. Shifting afterwards would move the new names as well.
  ShiftLocalNames(position, 1);
  // Where the source stands after the shift: copying tab 0 to position 0 puts the source at 1, but
  // to position 1 leaves it at 0.
  int movedSrc = srcIndex >= position ? srcIndex + 1 : srcIndex;
  pugi::xml_node names = Child(wb_.document_element(), "definedNames");
  // Collected first, so the list is not extended while it is being walked.
  std::vector<pugi::xml_node> own;
  for (pugi::xml_node n : names.children())
    if (n.attribute("localSheetId") && n.attribute("localSheetId").as_int() == movedSrc) own.push_back(n);
  for (pugi::xml_node n : own) {
    pugi::xml_node dup = names.insert_copy_after(n, n);
    dup.attribute("localSheetId").set_value(position);
    // A print area, say, must point at the copy and not at the source.
    dup.text().set(RenameRefs(n.text().get(), src->name, copy->name).c_str());
  }
  // Keeps the same sheet active: inserting at 1 turns active tab 2 into 3.
  if (activeSheet_ >= position) ++activeSheet_;

  // The source's tables cannot be reused, since their handles point into the source's tree.
  if (!IndexSheet(copy.get(), err)) return nullptr;
  copy->dirty = true;
  wbDirty_ = true;
  // Taken before the move, which leaves `copy` null.
  Sheet* out = copy.get();
  sheets_.insert(sheets_.begin() + position, std::move(copy));
  return out;
}

bool Book::RenameSheet(Sheet* sheet, const std::string& name, std::string* err) {
  if (name.empty() || NameLength(name) > 31 || name.find_first_of(":\\/?*[]") != std::string::npos ||
      name.front() == '\'' || name.back() == '\'') {
    *err = "'" + name + "' is not a sheet name Excel accepts";
    return false;
  }
  // XML cannot carry control characters in an attribute, not even as references.
  if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
    *err = "a sheet name cannot hold control characters";
    return false;
  }
  Sheet* other = FindSheet(name);
  // A sheet may find itself here, which allows a change of case alone, from "data" to "Data".
  if (other && other != sheet) {
    *err = "another sheet is already named '" + name + "'";
    return false;
  }
  // Has to run before sheet->name changes, because the old name is what it searches for.
  for (pugi::xml_node n : Child(wb_.document_element(), "definedNames").children())
    n.text().set(RenameRefs(n.text().get(), sheet->name, name).c_str());
  sheet->name = name;
  sheet->entry.attribute("name").set_value(name.c_str());
  wbDirty_ = true;
  return true;
}

void Book::Activate(Sheet* sheet) {
  // A sheet from elsewhere is ignored. The XML still has the old tab until SyncTabs runs during
  // Save.
  int index = IndexOf(sheet);
  if (index >= 0) activeSheet_ = index;
}

void Book::SyncTabs() {
  pugi::xml_node root = wb_.document_element();
  pugi::xml_node view = Child(Child(root, "bookViews"), "workbookView");
  // A missing activeTab means the first tab. Comparing first keeps an unchanged workbook part from
  // being rewritten.
  if (view && view.attribute("activeTab").as_int(0) != activeSheet_) {
    if (!view.attribute("activeTab")) view.append_attribute("activeTab");
    view.attribute("activeTab").set_value(activeSheet_);
    wbDirty_ = true;
  }
  for (int i = 0; i < SheetCount(); ++i) {
    Sheet* s = SheetAt(i);
    pugi::xml_node sv = Child(Child(s->doc.document_element(), "sheetViews"), "sheetView");
    if (!sv) continue;
    bool want = i == activeSheet_;
    // Sheets already in the right state are not marked dirty, so their parts keep the bytes they
    // were loaded with.
    if (sv.attribute("tabSelected").as_bool() == want) continue;
    if (want) {
      if (!sv.attribute("tabSelected")) sv.prepend_attribute("tabSelected");
      sv.attribute("tabSelected").set_value(1);
    } else {
      sv.remove_attribute("tabSelected");
    }
    s->dirty = true;
  }
}

pugi::xml_document* Book::Drawing(const std::string& part, std::string* err) {
  // Each drawing is parsed once and shared after that, so edits from different calls meet in one
  // tree. The map owns it, and Save writes all trees held here.
  auto it = drawings_.find(part);
  if (it != drawings_.end()) return it->second.get();
  auto doc = std::make_unique<pugi::xml_document>();
  // Parsed before it enters the map, so a failed parse leaves no half-built drawing for Save to
  // write.
  if (!ParseXml(part, doc.get(), err)) return nullptr;
  return (drawings_[part] = std::move(doc)).get();
}

std::string Book::DrawingOf(Sheet* sheet, bool create, std::string* err) {
  pugi::xml_node root = sheet->doc.document_element();
  Rels rels = LoadRels(sheet->part);
  // An existing drawing is found through the sheet's relationship and reused.
  if (pugi::xml_node d = Child(root, "drawing")) {
    if (const Rel* rel = rels.ById(RelIdAttr(d).value())) return ResolveTarget(sheet->part, rel->target);
  }
  if (!create) return "";
  std::string part = pkg_.FreshName("xl/drawings/drawing", ".xml");
  auto doc = std::make_unique<pugi::xml_document>();
  pugi::xml_node decl = doc->append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  decl.append_attribute("standalone") = "yes";
  pugi::xml_node wsDr = doc->append_child("xdr:wsDr");
  wsDr.append_attribute("xmlns:xdr") = kNsXdr;
  wsDr.append_attribute("xmlns:a") = kNsA;
  drawings_[part] = std::move(doc);
  // Reserves the name just as in CopySheet; the tree in drawings_ provides the content on save.
  pkg_.Put(part, "");
  SetOverride(part, kCtDrawing);
  std::string id = rels.Add(kRelBase + "drawing", RelativeTarget(sheet->part, part));
  PutRels(sheet->part, rels);
  // The prefix must be bound on the root before an attribute uses it, or the check in Save would
  // refuse the sheet.
  std::string r = NsPrefix(root, kNsRel, "r");
  InsertInOrder(root, "drawing").append_attribute((r + "id").c_str()) = id.c_str();
  sheet->dirty = true;
  *err = "";
  return part;
}

namespace {

// Column (or row) index from 0 and offset in EMU of a distance in points from the sheet's edge.
template <typename SizeOf>
std::pair<int, long long> Marker(double at, int limit, SizeOf sizeOf) {
  // Takes whole columns off the distance until the rest falls within one. At 100 points with
  // columns 48 wide, two are taken and 4 remain: index 2, offset 4 * 12700 = 50800.
  int i = 1;
  // A distance exactly on a border belongs to the next column, and hidden columns of size 0 are
  // passed over. The limit keeps the index on the sheet, and a negative distance ends as offset 0
  // in the first column.
  for (double size; i < limit && at >= (size = sizeOf(i)); ++i) at -= size;
  return {i - 1, std::llround(std::max(0.0, at) * kEmuPerPt)};
}

void PutMarker(pugi::xml_node marker, const std::string& x, std::pair<int, long long> col,
               std::pair<int, long long> row) {
  // Emptied first, so that moving a picture again replaces the old position. The four values
  // follow in the order the schema fixes.
  marker.remove_children();
  marker.append_child((x + "col").c_str()).text().set(col.first);
  marker.append_child((x + "colOff").c_str()).text().set(col.second);
  marker.append_child((x + "row").c_str()).text().set(row.first);
  marker.append_child((x + "rowOff").c_str()).text().set(row.second);
}

pugi::xml_node Descendant(pugi::xml_node n, const char* local) {
  // Searches the whole subtree and gives the first match, or a null node.
  return n.find_node([local](pugi::xml_node d) { return d.type() == pugi::node_element && Is(d, local); });
}

}  // namespace

void Book::MovePicture(PictureRef* pic) {
  Sheet* sheet = pic->sheet;
  // Position and size are read from `pic` in points, so a caller changes those fields first and
  // then calls this.
  if (!sheet || !pic->anchor) return;
  std::string x = Prefix(pic->anchor);
  // Sizes are taken from the sheet as it is now; after a change to column widths or row heights
  // the anchor needs working out again.
  auto cols = [&](int c) { return ColWidthPt(sheet, c); };
  auto rows = [&](int r) { return RowHeightPt(sheet, r); };
  PutMarker(Child(pic->anchor, "from"), x, Marker(pic->left, kMaxCols, cols), Marker(pic->top, kMaxRows, rows));
  PutMarker(Child(pic->anchor, "to"), x, Marker(pic->left + pic->width, kMaxCols, cols),
            Marker(pic->top + pic->height, kMaxRows, rows));
  // The frame repeats the position and size in EMU from the sheet's corner. set_value does nothing
  // on a missing attribute, so these four must already exist, which is why AddPicture writes them
  // as zeros.
  pugi::xml_node xfrm = Descendant(pic->anchor, "xfrm");
  Child(xfrm, "off").attribute("x").set_value(std::llround(pic->left * kEmuPerPt));
  Child(xfrm, "off").attribute("y").set_value(std::llround(pic->top * kEmuPerPt));
  Child(xfrm, "ext").attribute("cx").set_value(std::llround(pic->width * kEmuPerPt));
  Child(xfrm, "ext").attribute("cy").set_value(std::llround(pic->height * kEmuPerPt));
}

bool Book::AddPicture(Sheet* sheet, const std::string& fileBytes, const std::string& title,
                      double left, double top, double width, double height, PictureRef* out,
                      std::string* err) {
  if (!sheet->isWorksheet) {
    *err = "pictures go on worksheets only";
    return false;
  }
  ImageData img;
  // The image is read before the book is touched, so an unreadable one leaves no part or drawing
  // behind.
  if (!ReadImage(fileBytes, &img, err)) return false;
  // A negative size asks for the picture's own, taken at 96 pixels per inch: 200 pixels become 150
  // points. Each side is decided separately.
  if (width < 0) width = img.width * 0.75;
  if (height < 0) height = img.height * 0.75;
  std::string drawing = DrawingOf(sheet, true, err);
  pugi::xml_document* doc = drawing.empty() ? nullptr : Drawing(drawing, err);
  if (!doc) return false;
  std::string media = pkg_.FreshName("xl/media/image", "." + img.ext);
  // Gives the bytes away; the extension and content type of `img` are still used below.
  pkg_.Put(media, std::move(img.bytes));
  EnsureDefault(img.ext, img.contentType);
  // The picture is linked from the drawing, not from the sheet, so these are the drawing's
  // relationships.
  Rels rels = LoadRels(drawing);
  std::string relId = rels.Add(kRelBase + "image", RelativeTarget(drawing, media));
  PutRels(drawing, rels);

  pugi::xml_node root = doc->document_element();
  // An existing drawing may use other prefixes, so each of the three is looked up, and declared if
  // absent.
  std::string x = NsPrefix(root, kNsXdr, "xdr");
  std::string a = NsPrefix(root, kNsA, "a");
  std::string r = NsPrefix(root, kNsRel, "r");
  // Shape ids must differ within a drawing, so the new one is one above the highest. The query
  // goes by local name to work with any prefix.
  unsigned id = 0;
  for (pugi::xpath_node n : doc->select_nodes("//*[local-name()='cNvPr']"))
    id = std::max(id, n.node().attribute("id").as_uint());
  ++id;

  pugi::xml_node anchor = root.append_child((x + "twoCellAnchor").c_str());
  // The picture moves with the cells under it but is not stretched when they are resized.
  anchor.append_attribute("editAs") = "oneCell";
  // Both markers start empty and are filled by MovePicture, but must be created here so that they
  // precede the picture.
  anchor.append_child((x + "from").c_str());
  anchor.append_child((x + "to").c_str());
  pugi::xml_node pic = anchor.append_child((x + "pic").c_str());
  pugi::xml_node nv = pic.append_child((x + "nvPicPr").c_str());
  pugi::xml_node cnv = nv.append_child((x + "cNvPr").c_str());
  cnv.append_attribute("id") = id;
  cnv.append_attribute("name") = ("Picture " + std::to_string(id)).c_str();
  cnv.append_attribute("descr") = title.c_str();
  nv.append_child((x + "cNvPicPr").c_str()).append_child((a + "picLocks").c_str()).append_attribute("noChangeAspect") = 1;
  pugi::xml_node fill = pic.append_child((x + "blipFill").c_str());
  fill.append_child((a + "blip").c_str()).append_attribute((r + "embed").c_str()) = relId.c_str();
  fill.append_child((a + "stretch").c_str()).append_child((a + "fillRect").c_str());
  pugi::xml_node sp = pic.append_child((x + "spPr").c_str());
  pugi::xml_node xfrm = sp.append_child((a + "xfrm").c_str());
  pugi::xml_node off = xfrm.append_child((a + "off").c_str());
  // Zeros hold the places that MovePicture fills in.
  off.append_attribute("x") = 0;
  off.append_attribute("y") = 0;
  pugi::xml_node ext = xfrm.append_child((a + "ext").c_str());
  ext.append_attribute("cx") = 0;
  ext.append_attribute("cy") = 0;
  pugi::xml_node geom = sp.append_child((a + "prstGeom").c_str());
  geom.append_attribute("prst") = "rect";
  geom.append_child((a + "avLst").c_str());
  // The schema requires this element last in the anchor, even when empty.
  anchor.append_child((x + "clientData").c_str());

  *out = {sheet, drawing, anchor, left, top, width, height};
  // Needs `out` complete, since it takes the sheet, the anchor and the measures from there.
  MovePicture(out);
  return true;
}

int Book::PictureCount(Sheet* sheet) {
  std::string err;
  // Asks without creating, so counting does not add a drawing to the sheet. Failures to read count
  // as no pictures.
  std::string drawing = DrawingOf(sheet, false, &err);
  pugi::xml_document* doc = drawing.empty() ? nullptr : Drawing(drawing, &err);
  if (!doc) return 0;
  // Matches at any depth, so pictures within groups are counted too.
  return static_cast<int>(doc->select_nodes("//*[local-name()='pic']").size());
}

bool Book::Save(const std::string& localPath, std::string* err) {
  // Comes first because it can mark the workbook and sheets dirty, which decides what is written
  // below.
  SyncTabs();
  if (dropCalcChain_) {
    // Formulas were overwritten: Excel rebuilds its calculation chain when it is missing,
    // but calls a workbook damaged whose chain names cells without formulas.
    if (const Rel* rel = wbRels_.ByKind("calcChain")) {
      // The chain is removed in three places, the part, its content type and its relationship, so
      // that nothing names a part that is gone.
      std::string part = ResolveTarget(wbPart_, rel->target);
      pkg_.Remove(part);
      pugi::xml_node root = types_.document_element();
      for (pugi::xml_node o : root.children())
        if (Is(o, "Override") && "/" + part == o.attribute("PartName").value()) {
          root.remove_child(o);
          // Leaves the loop at once, because its iterator stands on the node just removed.
          break;
        }
      typesDirty_ = true;
      wbRels_.RemoveById(rel->id);
      wbDirty_ = true;
    }
    dropCalcChain_ = false;
  }
  // Nothing goes out that a reader would refuse: the old file stays, and the caller hears why.
  std::vector<std::pair<const pugi::xml_document*, std::string>> written;
  // This list must cover the trees serialized further down; one left out would be written
  // unchecked.
  for (auto& s : sheets_)
    if (s->dirty) written.emplace_back(&s->doc, s->part);
  for (auto& [part, doc] : drawings_) written.emplace_back(doc.get(), part);
  if (sstDirty_) written.emplace_back(&sst_, sstPart_);
  if (wbDirty_) written.emplace_back(&wb_, wbPart_);
  if (typesDirty_) written.emplace_back(&types_, "[Content_Types].xml");
  // All are checked before the first is stored, so a refusal does not reach the file on disk.
  for (const auto& [doc, part] : written)
    if (!ReadableXml(*doc, part, err)) return false;
  for (auto& s : sheets_) {
    if (!s->dirty) continue;
    // The recorded range is brought up to date where the sheet has one, before serializing. One
    // cell is written as "B2", more as "B2:D5".
    if (pugi::xml_node dim = Child(s->doc.document_element(), "dimension")) {
      Area used = UsedRange(s.get());
      std::string ref = CellName(used.r1, used.c1);
      if (!(used.r1 == used.r2 && used.c1 == used.c2)) ref += ":" + CellName(used.r2, used.c2);
      dim.attribute("ref").set_value(ref.c_str());
    }
    pkg_.Put(s->part, SerializeXml(s->doc));
  }
  // Parsed drawings have no dirty flag, so they are written whether or not they changed.
  for (auto& [part, doc] : drawings_) pkg_.Put(part, SerializeXml(*doc));
  if (sstDirty_) {
    pugi::xml_node root = sst_.document_element();
    // The total number of uses is optional and is not tracked here, so it is dropped rather than
    // left stale. The number of items is known and is set.
    root.remove_attribute("count");
    if (!root.attribute("uniqueCount")) root.append_attribute("uniqueCount");
    root.attribute("uniqueCount").set_value(static_cast<unsigned>(strings_.size()));
    pkg_.Put(sstPart_, SerializeXml(sst_));
  }
  if (wbDirty_) {
    pkg_.Put(wbPart_, SerializeXml(wb_));
    // The workbook's relationships are stored just here, so code that changes wbRels_ must also
    // set wbDirty_.
    PutRels(wbPart_, wbRels_);
  }
  if (typesDirty_) pkg_.Put("[Content_Types].xml", SerializeXml(types_));
  return pkg_.SaveAtomically(localPath, err);
}

}  // namespace xlsx
