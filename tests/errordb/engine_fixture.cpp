#include "errordb/engine_fixture.h"

#include "support/sample_metafile.h"

namespace errordb_test {

namespace {

// The start counts from 1, as the metafile's positions do.
struct FieldPlace {
  int start, length;
};

const std::map<std::string, FieldPlace>& places() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::map<std::string, FieldPlace> table = {
      {"EmployeeId", {1, 6}}, {"LastName", {7, 20}},  {"FirstName", {27, 15}},
      {"Sex", {42, 1}},       {"BirthDate", {43, 8}}, {"HireDate", {51, 8}},
      {"Department", {59, 4}}, {"Grade", {63, 2}},     {"Salary", {65, 7}},
      {"State", {72, 2}},     {"Override", {74, 1}},  {"Extension", {75, 4}},
  };
  return table;
}

// Edits the sample lacks: quotes in every text, and logic without fields.
const char kExtraEdits[] =
    "INSERT INTO EE_EditSets(PKey, EditSetTag, EditSetName, AgencyPKey) VALUES"
    "  (3, 'QL_EXTRA', 'Awkward edits', 1);"
    "INSERT INTO EE_Edits(PKey, EditTag, EditName, EditQualifier, Logic, Description) VALUES"
    "  (50, 'QX01', 'Won''t pass', 'O''Q', '1 = 2', 'No field at all.'),"
    "  (51, 'QX02', 'Name''s quote', 'NAME', 'NOT BLANK(LastName) AND 1 = 2', 'Always fails.');"
    "INSERT INTO EE_EditMessages(PKey, EditPKey, Seq, MessageType, MessageText) VALUES"
    "  (50, 50, 1, 'E', 'It''s ''quoted'''),"
    "  (51, 51, 1, 'W', 'O''NEIL''s name');"
    "INSERT INTO EE_EditSetEditsPivot(EditSetPKey, EditPKey, Seq, Suppressed) VALUES"
    "  (3, 50, 1, 0), (3, 51, 2, 0);";

}  // namespace

std::string personnelRecord(const std::map<std::string, std::string>& fields) {
  std::string record =
      "000123SMITH               JOHN           M1980010120050101ENG 050060000CA 1234";
  for (const auto& field : fields) {
    // An unknown field name throws here, so a misspelt name stops the test and does not pass as an
    // unchanged record.
    const FieldPlace& place = places().at(field.first);
    std::string value = field.second;
    // Padding or cutting to the exact width keeps the record at 78 characters and later fields in
    // place. O'NEIL becomes 20 characters, written from index 6.
    value.resize(static_cast<size_t>(place.length), ' ');
    record.replace(static_cast<size_t>(place.start - 1), value.size(), value);
  }
  return record;
}

void EngineFixture::SetUp() {
  const std::string metafile = dir.file("personnel.meta");
  ASSERT_EQ(testing_support::buildSampleMetafile(metafile), "");
  {
    Db db = openDb(metafile);
    ASSERT_TRUE(db);
    ASSERT_EQ(exec(db.get(), kExtraEdits), "");
  }
  ASSERT_NO_THROW(binding.reset(new quillark::EditEngine())) << "the engine did not load";
  char error[1000] = {0};
  int version = 0;
  ASSERT_EQ(engine().Edit_Initialize(&handle, metafile.c_str(), error, sizeof error, &version),
            0)
      << error;
  freshStore();
  ASSERT_TRUE(store->connection().isOpen());
}

void EngineFixture::freshStore() {
  store.reset(new quillark::ErrorStore());
  database = dir.file("errors-" + std::to_string(++stores) + ".db");
  EXPECT_TRUE(store->create(database)) << store->databaseError();
  store->useEngine(&engine(), handle, nullptr);
}

void EngineFixture::TearDown() {
  store.reset();
  if (binding && handle >= 0) engine().Edit_Exit(handle);
  handle = -1;
}

void EngineFixture::load(const char* editSet) {
  ASSERT_EQ(engine().Edit_LoadEditSet(handle, editSet, "PERSONNEL"), 0) << editSet;
}

void EngineFixture::runRecord(const std::string& record, const std::vector<SetRun>& sets,
                              int position) {
  store->beginRecord(position);
  for (const SetRun& set : sets) {
    int errors = 0;
    ASSERT_EQ(engine().Edit_RunEdits(handle, set.editSet, "PERSONNEL", record.c_str(),
                                     set.runFlags, &errors, store.get(),
                                     &quillark::ErrorStore::onEditFailure),
              0)
        << set.editSet;
  }
}

}  // namespace errordb_test
