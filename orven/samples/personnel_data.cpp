/*
 * Builds fixed-position personnel records from seeded random numbers and writes them to a file.
 * writePersonnelData makes one generator and calls next() once per record; next() draws valid
 * values, spoils them when the record is to be faulty, and places the texts in a blank record. The
 * draws share state_, so their number and order decide what follows: adding, removing or moving
 * one changes the output for a given seed.
 */
#include "personnel_data.h"

#include <algorithm>

#include <cstdio>
#include <memory>

#include "metafile_builder.h"

namespace orven_samples {

namespace {

// Positions (from 1) and lengths of the PERSONNEL fields.
struct Slot {
  int start;
  int length;
};
// The slots adjoin without gaps, each starting where the one before ends: 7 + 20 = 27 for the
// first name. The last ends at 75 + 4 - 1 = 78, which is kPersonnelRecordLength, so a changed
// length means moving the later slots too.
constexpr Slot kEmployeeId{1, 6};
constexpr Slot kLastName{7, 20};
constexpr Slot kFirstName{27, 15};
constexpr Slot kSex{42, 1};
constexpr Slot kBirthDate{43, 8};
constexpr Slot kHireDate{51, 8};
constexpr Slot kDepartment{59, 4};
constexpr Slot kGrade{63, 2};
constexpr Slot kSalary{65, 7};
constexpr Slot kState{72, 2};
constexpr Slot kOverride{74, 1};
constexpr Slot kExtension{75, 4};

// Last names fit the first-name field too, so that a record can repeat one
// as its first name.
constexpr const char* kLastNames[] = {
    "SMITH",  "JOHNSON", "O'NEIL",  "GARCIA", "O'BRIEN",   "NGUYEN",
    "D'ANGELO", "KOWALSKI", "MULLER", "ROSSI", "TANAKA",   "OKAFOR",
    "LINDQVIST", "DUBOIS", "HALVORSEN", "MACLEOD"};
constexpr const char* kFirstNames[] = {
    "ANNA", "JAMES", "MARIA", "DAVID", "LINDA", "PETER", "SUSAN", "AHMED",
    "MEI",  "CARLOS", "INGRID", "KOFI", "SIOBHAN", "YUKI", "OMAR", "ELENA"};
constexpr const char* kDepartments[] = {"ADM", "ENG", "FIN", "OPS", "SALE"};
// No code here may also stand in kDepartments, or the Department fault could produce a valid
// record.
constexpr const char* kBadDepartments[] = {"MKT", "HR", "LEGL"};
constexpr const char* kStates[] = {"CA", "NY", "TX", "WA", "IL", "MA", "GA", "OR"};

// Takes the size from the array's type, so a draw's bound follows its table. Lengthening a table
// still changes the data a seed gives.
template <typename T, size_t N>
constexpr std::uint32_t countOf(const T (&)[N]) {
  return static_cast<std::uint32_t>(N);
}

// Writes text left-aligned into the slot (cut to its length).
void put(std::string* record, Slot slot, const std::string& text) {
  // A shorter text leaves the rest of the slot as it was, so the record must already be full
  // length and blank there. "ENG" in the department slot fills indexes 58 to 60 and leaves 61
  // blank; an empty text leaves the whole slot blank.
  const size_t length = std::min(text.size(), static_cast<size_t>(slot.length));
  record->replace(static_cast<size_t>(slot.start - 1), length, text, 0, length);
}

// value as `width` decimal digits with leading zeros.
std::string digits(std::uint32_t value, int width) {
  // Filled from the right: 7 in width 3 gives "007". A value too large for the width loses its
  // leading digits, so callers keep within it.
  std::string text(static_cast<size_t>(width), '0');
  for (int i = width - 1; i >= 0 && value > 0; --i) {
    text[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return text;
}

// Gives YYYYMMDD without checking the calendar, which badDate in next() relies on: 1960, 2, 30
// becomes "19600230".
std::string date(std::uint32_t year, std::uint32_t month, std::uint32_t day) {
  return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

// A share in [0, 1] as a bound for 32-bit random numbers.  The product with
// a power of two is exact, so the bound is the same on every platform.
std::uint64_t thresholdOf(double rate) {
  // Written as a negation so that a NaN rate also ends here, as zero.
  if (!(rate > 0)) return 0;
  // 2^32 is above every 32-bit number, so the test "random() < bound" holds each time. This is why
  // the bound needs 64 bits.
  if (rate >= 1) return std::uint64_t(1) << 32;
  // The fraction is dropped: a rate of 0.05 gives 214748364.
  return static_cast<std::uint64_t>(rate * 4294967296.0);
}

}  // namespace

const std::string& personnelMetafileSql() {
  return embeddedSampleSql("personnel");
}

PersonnelGenerator::PersonnelGenerator(std::uint32_t seed, double errorRate,
                                       const PersonnelDataOptions& options)
    : state_(seed),
      faultThreshold_(thresholdOf(errorRate)),
      shortThreshold_(thresholdOf(options.shortRate)),
      options_(options) {}

// splitmix64, high half: small state, good spread, integer-only.
std::uint32_t PersonnelGenerator::random() {
  // The unsigned 64-bit sum and products are meant to wrap around, which the language defines for
  // unsigned types.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

std::string PersonnelGenerator::next() {
  // Runs from 1 to 999999 and then starts again at 1, so it fits six digits and is never the
  // 000000 that the EmployeeId fault writes. The count is read before it is raised, so the first
  // record gets 000001.
  const std::uint32_t serial = static_cast<std::uint32_t>(stats_.records) % 999999 + 1;
  ++stats_.records;

  // These values are drawn for faulty records too, and a fault then overwrites some. One draw per
  // statement fixes their order, which compilers could choose freely among the arguments of a
  // single call.
  std::string last = kLastNames[below(countOf(kLastNames))];
  std::string first = kFirstNames[below(countOf(kFirstNames))];
  std::string employeeId = digits(serial, 6);
  std::string sex(1, "MFU"[below(3)]);
  const std::uint32_t birthYear = 1950 + below(46);
  const std::uint32_t birthMonth = 1 + below(12);
  // Stopping at 28 keeps the day valid in every month, February included.
  const std::uint32_t birthDay = 1 + below(28);
  std::uint32_t hireYear = birthYear + 18 + below(12);
  const std::uint32_t hireMonth = 1 + below(12);
  const std::uint32_t hireDay = 1 + below(28);
  std::string birthDate = date(birthYear, birthMonth, birthDay);
  std::string department = kDepartments[below(countOf(kDepartments))];
  const std::uint32_t grade = 1 + below(15);
  std::string gradeText = digits(grade, 2);
  // The top is grade * 10000 + 20000, one below where the over-grade salaries start. Grade 3 gives
  // 15000 to 50000 here and 50001 to 60000 there.
  std::uint32_t salary = 15000 + below(grade * 10000 + 5001);
  std::string salaryText;
  std::string state = kStates[below(countOf(kStates))];
  std::string override = " ";
  std::string extension = below(4) == 0 ? "    " : digits(below(10000), 4);
  // Left empty, like salaryText, to mean "not spoiled"; the text is made after the faults, which
  // may still change hireYear or salary.
  std::string hireDate;

  const bool faulty = random() < faultThreshold_;
  if (faulty) {
    ++stats_.faultyRecords;
    // The cast needs the enumerators to run from 0 without gaps and kPersonnelFaultCount to equal
    // their number; the same value indexes stats_.faults.
    const auto fault = static_cast<PersonnelFault>(below(kPersonnelFaultCount));
    ++stats_.faults[static_cast<size_t>(fault)];
    // Calendar slips that still read as numbers: 30 February, 31 April,
    // month 13.
    const auto badDate = [this](std::uint32_t year, std::uint32_t day) {
      switch (below(3)) {
        case 0: return date(year, 2, 30);
        case 1: return date(year, 4, 31);
        default: return date(year, 13, day);
      }
    };
    switch (fault) {
      case PersonnelFault::EmployeeId:
        employeeId = below(2) == 0 ? "000000" : "00A" + digits(below(1000), 3);
        break;
      case PersonnelFault::BlankLastName: last.clear(); break;
      case PersonnelFault::Sex: sex = std::string(1, "X9Q"[below(3)]); break;
      case PersonnelFault::BirthDate: birthDate = badDate(birthYear, birthDay); break;
      case PersonnelFault::HireDate: hireDate = badDate(hireYear, hireDay); break;
      case PersonnelFault::YoungHire: hireYear = birthYear + 14; break;
      case PersonnelFault::Department:
        department = kBadDepartments[below(countOf(kBadDepartments))];
        break;
      case PersonnelFault::Grade: gradeText = digits(16 + below(5), 2); break;
      case PersonnelFault::Salary:
        salaryText = digits(salary, 7);
        // Hits index 2 to 5 of the seven digits, so the letter has digits on both sides: 45000 can
        // become "00X5000".
        salaryText[2 + below(4)] = 'X';
        break;
      // 5000 to 14999, just under the lowest salary drawn for a clean record.
      case PersonnelFault::LowSalary: salary = 5000 + below(10000); break;
      case PersonnelFault::OverGrade: salary = grade * 10000 + 20001 + below(10000); break;
      // The two name pools share no entry, so equal names come from this fault alone.
      case PersonnelFault::SameNames: first = last; break;
      case PersonnelFault::State: state = digits(below(100), 2); break;
      case PersonnelFault::Extension: extension = "12X4"; break;
      case PersonnelFault::Override: override = "N"; break;
      case PersonnelFault::SalesNoState:
        department = "SALE";
        state = "  ";
        break;
    }
  } else if (below(50) == 0) {
    // About one clean record in fifty earns above its grade with the flag that permits it, in the
    // same range as the OverGrade fault, which leaves the flag blank.
    salary = grade * 10000 + 20001 + below(10000);
    override = "Y";
    ++stats_.acceptedOverGrade;
  }
  if (hireDate.empty()) hireDate = date(hireYear, hireMonth, hireDay);
  if (salaryText.empty()) salaryText = digits(salary, 7);
  // Counted after the faults, so a last name that was blanked does not count.
  if (last.find('\'') != std::string::npos) ++stats_.quotedNames;

  std::string record(static_cast<size_t>(kPersonnelRecordLength), ' ');
  put(&record, kEmployeeId, employeeId);
  put(&record, kLastName, last);
  put(&record, kFirstName, first);
  put(&record, kSex, sex);
  put(&record, kBirthDate, birthDate);
  put(&record, kHireDate, hireDate);
  put(&record, kDepartment, department);
  put(&record, kGrade, gradeText);
  put(&record, kSalary, salaryText);
  put(&record, kState, state);
  put(&record, kOverride, override);
  put(&record, kExtension, extension);

  // Only clean records without the over-ride flag may lose their tail:
  // blanks there still pass every edit.
  // The draws are made with fixedLength too, so that both files hold the
  // same records.
  if (!faulty && override == " " && random() < shortThreshold_) {
    const size_t length = static_cast<size_t>(kState.start + kState.length - 1) + below(5);
    if (!options_.fixedLength) {
      record.resize(length);
      ++stats_.shortRecords;
    }
  }
  // Added after any shortening, so a short record still ends its line.
  record += options_.crlf ? "\r\n" : "\n";
  return record;
}

bool writePersonnelData(const std::string& path, int recordCount,
                        double errorRate, std::uint32_t seed,
                        PersonnelDataStats* stats,
                        const PersonnelDataOptions& options) {
  // Closes the file if an exception, such as a failed allocation in next(), leaves the function
  // early.
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  // Binary, so that "\n" reaches the file unchanged on Windows.
  std::unique_ptr<std::FILE, Close> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  PersonnelGenerator generator(seed, errorRate, options);
  bool ok = true;
  // Stops at the first write that falls short. A count of zero or less writes nothing and leaves
  // an empty file, which is a success.
  for (int i = 0; i < recordCount && ok; ++i) {
    const std::string record = generator.next();
    ok = std::fwrite(record.data(), 1, record.size(), file.get()) == record.size();
  }
  // Filled in after a failed write too; the record that failed is then included in the counts.
  if (stats != nullptr) *stats = generator.stats();
  // Closing flushes what is still buffered, so its result must count as well. release() prevents a
  // second close, and fclose stands first because "ok &&" in front would skip it after a failed
  // write.
  ok = std::fclose(file.release()) == 0 && ok;
  return ok;
}

}  // namespace orven_samples
