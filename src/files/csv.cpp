// CSV files into grids of strings (load_csv).
//
// Lines end at CR, LF or CR LF. A last line without a line end is loaded as a
// row too, and an empty line gives a row whose first cell is the empty text.
// Fields are split by commas; a field that starts with a double quote runs to
// the quote that is followed by a comma or the line's end, and a doubled
// quote inside it stands for one quote. The grid is as wide as the first
// line's field count; fields beyond it are dropped. Elsewhere quotes come in
// pairs, of which the second is kept.
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "files_internal.h"

using namespace files_detail;

namespace {

std::vector<std::string> CSV_SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  bool open = false;  // a line has started and not yet ended
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(current);
      current.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
      open = true;
    }
  }
  if (open) lines.push_back(current);
  return lines;
}

// A quote that neither opens nor closes a quoted field is one of a pair,
// inside quotes or not: the first is dropped, the second kept, so a doubled
// quote gives one. The pair state runs on across the fields of a line. Inside
// quotes the second of a pair is taken before a closing quote, so a field
// that ends in a doubled quote (as Python's csv module writes it) keeps it.
std::vector<std::string> CSV_SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false, fieldStart = true, pending = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool lastOrComma = i + 1 == line.size() || line[i + 1] == ',';
    if (c == ',' && !quoted) {
      fields.push_back(field);
      field.clear();
      fieldStart = true;
      continue;
    }
    if (c == '"') {
      if (quoted && pending) {
        field += '"';
        pending = false;
      } else if (quoted && lastOrComma) {
        quoted = false;
      } else if (fieldStart && !quoted) {
        quoted = true;
      } else if (pending) {
        field += '"';
        pending = false;
      } else {
        pending = true;
      }
    } else {
      field += c;
    }
    fieldStart = false;
  }
  fields.push_back(field);
  return fields;
}

}  // namespace

// The new grid's id, or -1 when the file is in neither place, empty, or its
// first line has no fields.
int32_t CSV_Load(const char* name) {
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &length);
  if (bytes == nullptr) return -1;
  const std::string text(reinterpret_cast<const char*>(bytes), length);
  MEM_FREE(bytes);
  const std::vector<std::string> lines = CSV_SplitLines(text);
  if (lines.empty()) return -1;
  const size_t width = CSV_SplitFields(lines[0]).size();
  // The grid is bounded by the data-structure cell limit: a short text of
  // commas and line ends must not ask for gigabytes.
  if (width == 0 || !DS_SlotsAllowed(int64_t(width) * int64_t(lines.size()), "load_csv")) return -1;
  const int32_t id = DS_GridCreate(int32_t(width), int32_t(lines.size()));
  CDS_Grid* grid = DS_GridTable().Get(id);
  if (grid == nullptr) return -1;
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::vector<std::string> fields = CSV_SplitFields(lines[row]);
    for (size_t col = 0; col < fields.size() && col < width; ++col)
      RValue_SetString(grid->Cell(int32_t(col), int32_t(row)), fields[col].c_str());
  }
  return id;
}

namespace {

void F_LoadCsv(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const char* name = StringArg(args, argc, 0);
  if (name == nullptr) {
    ReportError("load_csv - parameter should be a filename");
    ResultReal(result, -1);
    return;
  }
  ResultReal(result, CSV_Load(name));
}

}  // namespace

namespace files_detail {

void RegisterCsvBuiltin() {
  static const BuiltinSpec kCsvBuiltins[] = {{"load_csv", F_LoadCsv, 1, true}};
  Builtin_RegisterTable(kCsvBuiltins);
}

}  // namespace files_detail
