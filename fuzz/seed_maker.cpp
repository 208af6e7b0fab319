// Makes the seed corpora of the fuzz targets from what the demo left: its
// folder (personnel.meta, personnel.dat) and the error databases of demo
// runs.  Each target's seeds go to a folder of its name under the output
// folder, replacing what was there.
//
//   quillark_fuzz_seeds OUTPUT DEMO_FOLDER ERRORS_DB...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/sqlite_database.h"
#include "personnel_data.h"

namespace {

namespace fs = std::filesystem;
namespace db = quillark::db;

// Binary mode keeps line ends as they are on every platform. An empty file reads successfully as
// an empty string.
bool readWhole(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeSeed(const fs::path& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails late still shows in the stream state tested
  // next. A file that could not be opened ends in the same message.
  out.close();
  if (!out) std::fprintf(stderr, "seeds: cannot write %s\n", (folder / name).c_str());
  return static_cast<bool>(out);
}

fs::path freshFolder(const fs::path& root, const char* name) {
  const fs::path folder = root / name;
  // Deletes the whole old tree, so seeds of an earlier run cannot linger. Errors here are thrown
  // as filesystem_error and caught in main.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The member order matches the columns of the layout query, because the rows are brace-initialized
// from them.
struct LayoutField {
  std::string name;
  int start;  // from 1
  int length;
};

// The edits' logic texts and the layout's fields of the demo metafile.
bool readMetafile(const std::string& path, std::vector<std::string>* logic,
                  std::vector<LayoutField>* fields) {
  db::Connection meta;
  if (!meta.open(path, db::OpenMode::kReadOnly)) return false;
  // The order by key decides the edit numbers in the seed names.
  db::Statement edits(meta, "SELECT Logic FROM EE_Edits ORDER BY PKey;");
  db::Step step;
  while ((step = edits.step()) == db::Step::kRow) logic->push_back(edits.columnText(0));
  // The loop also ends on an error, so the last step tells a complete result from one cut short.
  // On failure the output vectors may already hold some rows.
  if (step != db::Step::kDone) return false;
  db::Statement layout(meta,
                       "SELECT f.FieldName, p.StartPos, f.FieldLength FROM EE_Fields f "
                       "JOIN EE_LayoutFieldsPivot p ON p.FieldPKey = f.PKey "
                       "WHERE p.LayoutPKey = 1 ORDER BY p.StartPos;");
  while ((step = layout.step()) == db::Step::kRow)
    fields->push_back({layout.columnText(0), layout.columnInt(1), layout.columnInt(2)});
  if (step != db::Step::kDone) std::fprintf(stderr, "seeds: %s\n", meta.error().c_str());
  // Either list being empty counts as failure, since the edit seeds combine both.
  return step == db::Step::kDone && !logic->empty() && !fields->empty();
}

// A seed without failure rows would leave the writers' loops unvisited.
bool holdsFailures(const std::string& path) {
  db::Connection errors;
  // A database that cannot be opened, or whose count yields no row, is treated like one without
  // failures.
  if (!errors.open(path, db::OpenMode::kReadOnly)) return false;
  db::Statement count(errors, "SELECT count(*) FROM editfailures;");
  return count.step() == db::Step::kRow && count.columnInt(0) > 0;
}

// "NAME=value" lines of one record's fields.
std::string fieldLines(const std::vector<LayoutField>& fields, const std::string& record) {
  std::string lines;
  for (const LayoutField& f : fields) {
    // Positions count from 1: a field with start 11 and length 5 takes bytes 10 to 14. A record
    // that ends inside the field gives the shorter text, and one that ends before it gives an
    // empty value, so each field still gets its line.
    const std::size_t start = static_cast<std::size_t>(f.start - 1);
    // The line feed comes first because the result is appended directly to a logic text.
    lines += "\n" + f.name + "=" +
             (start < record.size() ? record.substr(start, f.length) : std::string());
  }
  return lines;
}

// Argument lists of the command line, one argument a line.
const char* const kCommandLines[] = {
    "--help",
    "--version",
    "run\n--help",
    "run\n--metafile\npersonnel.meta\n--layout\nPERSONNEL\n--data\npersonnel.dat\n"
    "--editset\nPERS_CORE\n--editset\nPERS_AUDIT\n--id\n1\n--id\n2\n--sort\n2\n--quiet",
    "run\n--metafile\npersonnel.meta\n--layout\nPERSONNEL\n--data\npersonnel.dat\n"
    "--editset\nPERS_CORE\n--first\n3\n--last\n9\n--flags\n131\n--report\nr.txt\n"
    "--summary\ns.txt\n--lines\n20\n--stop-on-clean\n-q",
    "report\nerrors.db\n--format\nhtml\n--report\nr.html",
    "report\nerrors.db\n--format\njsonl\n--report\n-",
    "report\nerrors.db\n--format\ncsv\n--first-error\n1\n--last-error\n3",
    "report\nerrors.db\n--errors-only-summary\n--title\nT\n--subtitle\nS",
    "check\npersonnel.meta",
    "check\npersonnel.meta\n--layout\nPERSONNEL\n--editset=PERS_AUDIT",
    "demo\n--records\n12\n--error-rate\n0.5\n--dir\nd\n-q",
};

}  // namespace

int main(int argc, char** argv) {
  // The program name, both folders and at least one database make four. Wrong usage exits with 2,
  // other failures with 1.
  if (argc < 4) {
    std::fprintf(stderr, "usage: quillark_fuzz_seeds OUTPUT DEMO_FOLDER ERRORS_DB...\n");
    return 2;
  }
  const fs::path out = argv[1];
  const fs::path demo = argv[2];
  try {
    const fs::path reports = freshFolder(out, "report_writers");
    for (int i = 3; i < argc; ++i) {
      if (!holdsFailures(argv[i])) {
        std::fprintf(stderr, "seeds: %s holds no failure: not the demo's database\n", argv[i]);
        return 1;
      }
      // The first database is argument 3 and becomes demo1.db. The folder has just been emptied,
      // so copy_file, which refuses to overwrite, meets no existing file.
      fs::copy_file(argv[i], reports / ("demo" + std::to_string(i - 2) + ".db"));
    }

    std::string metafile, data;
    if (!readWhole((demo / "personnel.meta").string(), &metafile) ||
        !readWhole((demo / "personnel.dat").string(), &data)) {
      std::fprintf(stderr, "seeds: the demo folder %s lacks its files\n", demo.c_str());
      return 1;
    }
    const fs::path runs = freshFolder(out, "whole_run");
    // The separator must equal kDataLine in whole_run_fuzz.cpp, which splits at its first
    // occurrence and ignores an input without it. One seed holds the metafile's own bytes and the
    // other its SQL text, to reach both ways that target builds a metafile.
    bool written = writeSeed(runs, "metafile_file", metafile + "\n--8<-- data\n" + data) &&
                   writeSeed(runs, "metafile_sql",
                             orven_samples::personnelMetafileSql() + "\n--8<-- data\n" + data);

    std::vector<std::string> logic;
    std::vector<LayoutField> fields;
    if (!readMetafile((demo / "personnel.meta").string(), &logic, &fields)) {
      std::fprintf(stderr, "seeds: cannot read the demo metafile's edits\n");
      return 1;
    }
    std::vector<std::string> records;
    // Takes at most three records. For "ab\ncd\n" the start moves from 0 to 3 to 6, the size, so
    // the final line feed adds no empty record. Without a final line feed, substr cuts the
    // oversized length at the end of the data.
    for (std::size_t start = 0; start < data.size() && records.size() < 3;) {
      const std::size_t end = data.find('\n', start);
      records.push_back(data.substr(start, end - start));
      start = end == std::string::npos ? data.size() : end + 1;
    }
    const fs::path edits = freshFolder(out, "edit_logic");
    // Pairs every edit with every record taken, as in edit2_record3. The write stands before `&&
    // written`, so one failed seed does not stop the rest from being written but still makes the
    // exit code 1.
    for (std::size_t e = 0; e < logic.size(); ++e)
      for (std::size_t r = 0; r < records.size(); ++r)
        written = writeSeed(edits, "edit" + std::to_string(e + 1) + "_record" +
                                       std::to_string(r + 1),
                            logic[e] + fieldLines(fields, records[r])) && written;

    // Names count from args1 in table order, so inserting an entry renames the seeds after it.
    const fs::path lines = freshFolder(out, "command_line");
    int n = 0;
    for (const char* args : kCommandLines)
      written = writeSeed(lines, "args" + std::to_string(++n), args) && written;
    return written ? 0 : 1;
  } catch (const fs::filesystem_error& e) {
    std::fprintf(stderr, "seeds: %s\n", e.what());
    return 1;
  }
}
