// storage_bench FOLDER [ROUNDS]: what the run's error database costs,
// against the least a program storing the same rows must do.
//
// The engine first runs the sample edit sets of FOLDER/personnel.meta over
// the records of FOLDER/personnel.dat (the files bench_data makes, which
// the other figures of scripts/bench read too), and what it reports is kept
// in memory the way the run's callbacks see it.  Then, in turn for ROUNDS
// rounds (default 5), the same rows go into a fresh database twice:
//   run storage  through the layer's own path: the run's database created
//                as a run creates it, one transaction, the layer's row
//                writers (display names and identifier texts formed there);
//   baseline     a bare program: a database opened with SQLite's plain
//                settings, the same schema, one transaction, one prepared
//                INSERT per table binding every column, texts prepared
//                beforehand.
// Both include creating, committing and closing the file.  Prints the
// medians and the ratio of the medians; asserts nothing.
#include <dlfcn.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "database/error_schema.h"
#include "errordb/error_store.h"
#include "support/orven_library.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Field {
  std::string title, value, dataType;
  int column, number;
};

struct Failure {
  int id, record;
  std::string name, tag, qualifier, display;
  std::vector<std::string> types, messages;
  std::vector<Field> fields;
};

struct Record {
  int number;
  std::string text;
  int errorCount;
  std::vector<Failure> failures;
};

// The identifiers the demo run stores, as the layer's catalogue gives them.
std::vector<quillark::LayoutField> identifiers() {
  return {{"EmployeeId", 1, 1, 6, "Employee Id", "N"},
          {"LastName", 2, 7, 20, "Last Name", "A"},
          {"FirstName", 3, 27, 15, "First Name", "A"}};
}

// What the engine reports for the records, grouped as the run stores it: a
// new failed edit where the tag changes within a record.
class Capture {
 public:
  Capture(testing_support::OrvenLibrary& lib, int handle) : lib_(lib), handle_(handle) {}

  bool record(int number, const std::string& text) {
    Record r{number, text, 0, {}};
    current_ = &r;
    tag_.clear();
    for (const char* set : {"PERS_CORE", "PERS_AUDIT"}) {
      int count = 0;
      if (lib_.Edit_RunEdits(handle_, set, "PERSONNEL", text.c_str(), 0, &count, this,
                             &onFailure) != 0)
        return false;
      r.errorCount += count;
    }
    if (r.errorCount > 0) records.push_back(std::move(r));
    return true;
  }

  std::vector<Record> records;
  int failures = 0;

 private:
  static void ORVEN_CALLBACK onFailure(void* context, const char* tag, const char* name,
                                       const char* qualifier, const char* type,
                                       const char* message) {
    Capture* self = static_cast<Capture*>(context);
    Record& r = *self->current_;
    if (r.failures.empty() || self->tag_ != tag) {
      self->tag_ = tag;
      Failure f{++self->failures, r.number, name, tag, qualifier, "", {}, {}, {}};
      f.display = f.name + " [" + f.tag + "] [" + f.qualifier + "]";
      r.failures.push_back(std::move(f));
      self->lib_.Edit_GetEditDetails(self->handle_, tag, self, &onDetail);
    }
    r.failures.back().types.push_back(type);
    r.failures.back().messages.push_back(message);
  }
  static void ORVEN_CALLBACK onDetail(void* context, int, int column, int number, int,
                                      const char* title, const char*, int, const char* type,
                                      const char* value) {
    Capture* self = static_cast<Capture*>(context);
    self->current_->failures.back().fields.push_back({title, value, type, column, number});
  }

  testing_support::OrvenLibrary& lib_;
  int handle_;
  Record* current_ = nullptr;
  std::string tag_;
};

bool capture(const std::string& folder, std::vector<Record>* out, int* recordCount) {
  const std::string metafile = folder + "/personnel.meta";
  const std::string dataFile = folder + "/personnel.dat";
  std::ifstream data(dataFile, std::ios::binary);
  if (!data) {
    std::fprintf(stderr, "storage_bench: cannot open %s\n", dataFile.c_str());
    return false;
  }
  testing_support::OrvenLibrary lib;
  char text[300] = {0};
  int handle = -1, version = 0;
  if (!lib.loaded() || lib.Edit_Initialize(&handle, metafile.c_str(), text, sizeof text,
                                           &version) != 0 ||
      lib.Edit_LoadEditSet(handle, "PERS_CORE", "PERSONNEL") != 0 ||
      lib.Edit_LoadEditSet(handle, "PERS_AUDIT", "PERSONNEL") != 0) {
    std::fprintf(stderr, "storage_bench: the engine did not start: %s\n", text);
    return false;
  }
  Capture c(lib, handle);
  int number = 0;
  bool ok = true;
  for (std::string line; ok && std::getline(data, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ok = c.record(number++, line);
  }
  if (data.bad()) {
    std::fprintf(stderr, "storage_bench: cannot read %s\n", dataFile.c_str());
    ok = false;
  }
  lib.Edit_Exit(handle);
  *out = std::move(c.records);
  *recordCount = number;
  return ok;
}

// The rows through the error store, as the run stores them.
bool runStorage(const std::string& path, const std::vector<Record>& records) {
  quillark::ErrorStore run;
  if (!run.create(path) || !run.begin()) return false;
  const std::vector<quillark::LayoutField> ids = identifiers();
  for (const Record& r : records) {
    for (const Failure& f : r.failures) {
      run.storeEditFailure(f.id, f.record, f.name.c_str(), f.tag.c_str(),
                           f.qualifier.c_str());
      for (const Field& d : f.fields)
        run.storeEditField(f.id, d.title.c_str(), d.value.c_str(), d.column,
                           d.dataType.c_str(), d.number);
      for (size_t m = 0; m < f.messages.size(); ++m)
        run.storeEditError(f.id, 0, f.messages[m].c_str(), f.types[m].c_str());
    }
    run.storeErrorRecord(r.text.c_str(), ids, r.errorCount);
  }
  const bool stored = run.commit() && !run.failed();
  run.close();
  return stored;
}

// The few SQLite functions the bare program calls, so that it can run on
// the library's pinned SQLite and on the system's own.
struct SqliteApi {
  const char* name;
  int (*open)(const char*, sqlite3**);
  int (*close)(sqlite3*);
  int (*exec)(sqlite3*, const char*, int (*)(void*, int, char**, char**), void*, char**);
  int (*prepare)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
  int (*bindInt)(sqlite3_stmt*, int, int);
  int (*bindText)(sqlite3_stmt*, int, const char*, int, void (*)(void*));
  int (*step)(sqlite3_stmt*);
  int (*reset)(sqlite3_stmt*);
  int (*finalize)(sqlite3_stmt*);
  const char* (*version)();
};

SqliteApi pinnedSqlite() {
  return {"the library's SQLite", sqlite3_open, sqlite3_close, sqlite3_exec,
          sqlite3_prepare_v2, sqlite3_bind_int, sqlite3_bind_text, sqlite3_step,
          sqlite3_reset, sqlite3_finalize, sqlite3_libversion};
}

// The system's SQLite, loaded beside the pinned one: RTLD_DEEPBIND keeps
// its calls to itself from reaching the other copy's functions.
bool systemSqlite(SqliteApi* api) {
  void* lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
  if (lib == nullptr) return false;
  auto get = [lib](const char* name, auto* fn) {
    *fn = reinterpret_cast<std::remove_pointer_t<decltype(fn)>>(dlsym(lib, name));
    return *fn != nullptr;
  };
  api->name = "the system's SQLite";
  return get("sqlite3_open", &api->open) && get("sqlite3_close", &api->close) &&
         get("sqlite3_exec", &api->exec) && get("sqlite3_prepare_v2", &api->prepare) &&
         get("sqlite3_bind_int", &api->bindInt) && get("sqlite3_bind_text", &api->bindText) &&
         get("sqlite3_step", &api->step) && get("sqlite3_reset", &api->reset) &&
         get("sqlite3_finalize", &api->finalize) && get("sqlite3_libversion", &api->version);
}

// The bare program's statements.
struct Bare {
  const SqliteApi& api;
  sqlite3* db = nullptr;
  sqlite3_stmt* failure = nullptr;
  sqlite3_stmt* field = nullptr;
  sqlite3_stmt* error = nullptr;
  sqlite3_stmt* record = nullptr;

  explicit Bare(const SqliteApi& a) : api(a) {}
  ~Bare() {
    for (sqlite3_stmt* s : {failure, field, error, record}) api.finalize(s);
    api.close(db);
  }
  bool exec(const char* sql) { return api.exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool prepare(const char* sql, sqlite3_stmt** stmt) {
    return api.prepare(db, sql, -1, stmt, nullptr) == SQLITE_OK;
  }
  bool step(sqlite3_stmt* stmt) {
    const bool done = api.step(stmt) == SQLITE_DONE;
    api.reset(stmt);
    return done;
  }
  void text(sqlite3_stmt* stmt, int index, const std::string& value) {
    api.bindText(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  }
};

// Identifier values cut from the records beforehand, as a bare program
// handed ready texts would have them: 40 name and value pairs per row.
std::vector<std::vector<std::string>> slotTexts(const std::vector<Record>& records) {
  const std::vector<quillark::LayoutField> ids = identifiers();
  std::vector<std::vector<std::string>> slots;
  for (const Record& r : records) {
    std::vector<std::string> row(2 * quillark::db::kIdentifierPairs);
    for (size_t i = 0; i < ids.size(); ++i) {
      row[2 * i] = ids[i].fieldName;
      row[2 * i + 1] = r.text.substr(ids[i].startPos - 1, ids[i].fieldLength);
    }
    slots.push_back(std::move(row));
  }
  return slots;
}

bool baseline(const SqliteApi& api, const std::string& path,
              const std::vector<Record>& records,
              const std::vector<std::vector<std::string>>& slots,
              const std::string& recordSql) {
  Bare b(api);
  if (api.open(path.c_str(), &b.db) != SQLITE_OK) return false;
  for (const std::string& sql : quillark::db::errorDatabaseSchema())
    if (!b.exec(sql.c_str())) return false;
  if (!b.prepare("INSERT INTO editfailures VALUES(?,?,?)", &b.failure) ||
      !b.prepare("INSERT INTO editfields VALUES(?,?,?,?,?,?)", &b.field) ||
      !b.prepare("INSERT INTO editerrors VALUES(?,?,?,?)", &b.error) ||
      !b.prepare(recordSql.c_str(), &b.record) || !b.exec("BEGIN"))
    return false;
  bool ok = true;
  for (size_t n = 0; n < records.size(); ++n) {
    const Record& r = records[n];
    for (const Failure& f : r.failures) {
      api.bindInt(b.failure, 1, f.id);
      api.bindInt(b.failure, 2, f.record);
      b.text(b.failure, 3, f.display);
      ok = b.step(b.failure) && ok;
      for (const Field& d : f.fields) {
        char column[16], number[16];
        std::snprintf(column, sizeof column, "%d", d.column);
        std::snprintf(number, sizeof number, "%d", d.number);
        api.bindInt(b.field, 1, f.id);
        b.text(b.field, 2, d.title);
        b.text(b.field, 3, d.value);
        api.bindText(b.field, 4, column, -1, SQLITE_TRANSIENT);
        b.text(b.field, 5, d.dataType);
        api.bindText(b.field, 6, number, -1, SQLITE_TRANSIENT);
        ok = b.step(b.field) && ok;
      }
      for (size_t m = 0; m < f.messages.size(); ++m) {
        api.bindInt(b.error, 1, 0);
        api.bindInt(b.error, 2, f.id);
        b.text(b.error, 3, f.messages[m]);
        b.text(b.error, 4, f.types[m]);
        ok = b.step(b.error) && ok;
      }
    }
    api.bindInt(b.record, 1, r.number);
    for (size_t i = 0; i < slots[n].size(); ++i)
      b.text(b.record, static_cast<int>(i) + 2, slots[n][i]);
    api.bindInt(b.record, static_cast<int>(slots[n].size()) + 2, r.errorCount);
    ok = b.step(b.record) && ok;
  }
  return ok && b.exec("COMMIT");
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// a / b, 0 for a b of 0.
double ratio(double a, double b) { return b > 0 ? a / b : 0; }

// Wall and processor seconds of one pass.  The processor time is the
// steadier figure on a shared machine; the wall time also holds what the
// pass waited for the disk.
struct Time {
  double wall, cpu;
};

template <typename Pass>
Time timed(Pass pass) {
  const auto start = Clock::now();
  const std::clock_t cpuStart = std::clock();
  if (!pass()) {
    std::fprintf(stderr, "storage_bench: a pass failed to store its rows\n");
    std::exit(1);
  }
  return Time{std::chrono::duration<double>(Clock::now() - start).count(),
              static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  if (argc < 2 || argc > 3 || rounds < 1) {
    std::fprintf(stderr, "usage: storage_bench FOLDER [ROUNDS]\n");
    return 2;
  }
  testing_support::TempDir dir;
  std::vector<Record> captured;
  int records = 0;
  if (!capture(argv[1], &captured, &records)) return 1;
  size_t rows = 0;
  for (const Record& r : captured) {
    rows += 1;
    for (const Failure& f : r.failures) rows += 1 + f.fields.size() + f.messages.size();
  }
  const std::vector<std::vector<std::string>> slots = slotTexts(captured);
  std::string recordSql = "INSERT INTO errorrecs VALUES(?";
  for (int i = 0; i < 2 * quillark::db::kIdentifierPairs + 1; ++i) recordSql += ",?";
  recordSql += ")";

  std::vector<SqliteApi> baselines{pinnedSqlite()};
  SqliteApi system{};
  if (systemSqlite(&system)) baselines.push_back(system);

  // Wall and processor seconds of every round, the run's storage and each
  // baseline.
  std::vector<double> run, runCpu;
  std::vector<std::vector<double>> bare(baselines.size()), bareCpu(baselines.size());
  for (int round = 0; round <= rounds; ++round) {  // round 0 warms up
    const std::string a = dir.file("run.db");
    const Time ta = timed([&] { return runStorage(a, captured); });
    std::remove(a.c_str());
    if (round > 0) {
      run.push_back(ta.wall);
      runCpu.push_back(ta.cpu);
    }
    for (size_t k = 0; k < baselines.size(); ++k) {
      const std::string b = dir.file("bare.db");
      const Time tb = timed([&] { return baseline(baselines[k], b, captured, slots, recordSql); });
      std::remove(b.c_str());
      std::remove((b + "-journal").c_str());
      if (round == 0) continue;
      bare[k].push_back(tb.wall);
      bareCpu[k].push_back(tb.cpu);
    }
  }
  std::printf("storage of %zu rows (%zu error records of %d records), medians of %d rounds:\n",
              rows, captured.size(), records, rounds);
  std::printf("  run storage %.3f s (processor %.3f s)\n", median(run), median(runCpu));
  for (size_t k = 0; k < baselines.size(); ++k) {
    std::printf("  bare prepared inserts on %s %s (plain settings) %.3f s (processor %.3f s): "
                "the run's storage takes %.2fx its time (processor time %.2fx)\n",
                baselines[k].name, baselines[k].version(), median(bare[k]),
                median(bareCpu[k]), ratio(median(run), median(bare[k])),
                ratio(median(runCpu), median(bareCpu[k])));
  }
  return 0;
}
