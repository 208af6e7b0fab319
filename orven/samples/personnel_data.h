// The personnel sample: its metafile as SQL text, and a generator of data
// files for its PERSONNEL layout.
//
// The generator is deterministic: the same arguments give the same bytes on
// every platform (it uses its own integer random numbers and writes in
// binary mode).  Each record is either clean (it passes every edit of both
// sample sets) or carries exactly one fault, chosen evenly among the kinds
// of PersonnelFault, each of which makes known edits fail (listed below).
// Some clean records are short: they stop before the last one or two fields,
// which then read as blanks and still pass (unless fixedLength pads them).  Names are drawn from a pool
// that holds single quotes (O'NEIL, O'BRIEN, D'ANGELO).
#ifndef ORVEN_SAMPLES_PERSONNEL_DATA_H_
#define ORVEN_SAMPLES_PERSONNEL_DATA_H_

#include <array>
#include <cstdint>
#include <string>

namespace orven_samples {

// The sample metafile as SQL text (orven/samples/personnel.sql), embedded
// at build time.
const std::string& personnelMetafileSql();

// Characters of a full PERSONNEL record, without its line end.
constexpr int kPersonnelRecordLength = 78;

// Faults a generated record may carry, with the edits they make fail (E
// error, W warning; "core" and "audit" tell the sample set when only one of
// them holds the edit):
enum class PersonnelFault {
  EmployeeId,      // PE01 E
  BlankLastName,   // PE02 E (a blank field: the run flag 0x01 skips it)
  Sex,             // PE03 E+M
  BirthDate,       // PE04 E (not a calendar date; still 18+ years before hire)
  HireDate,        // PE05 E (likewise)
  YoungHire,       // PE20 E+W+M (hired at 14)
  Department,      // PE06 E, default message (audit)
  Grade,           // PE07 E (16 to 20)
  Salary,          // PE08 E, PE09 W (audit), PE21 E+M
  LowSalary,       // PE09 W (audit)
  OverGrade,       // PE21 E+M (above the grade without the over-ride flag)
  SameNames,       // PE22 W (audit)
  State,           // PE10 W (audit: digits instead of letters)
  Extension,       // PE11 E (audit)
  Override,        // PE12 E (audit: flag N)
  SalesNoState,    // PE10 W (audit), PE25 W (core; suppressed in audit)
};
constexpr int kPersonnelFaultCount = 16;

// Choices of the generator beyond count, rate and seed.
struct PersonnelDataOptions {
  bool crlf = false;        // "\r\n" line ends instead of "\n"
  double shortRate = 0.05;  // share of clean records written short
  // Short records padded with blanks to the full length, as a real
  // fixed-length file holds them: the same fields and the same verdicts,
  // with every line as long as the first.
  bool fixedLength = false;
};

// What a generator produced.
struct PersonnelDataStats {
  int records = 0;
  int faultyRecords = 0;
  int shortRecords = 0;     // records written short (none with fixedLength)
  int quotedNames = 0;      // records whose last name holds a single quote
  int acceptedOverGrade = 0;  // clean records above their grade with flag Y
  std::array<int, kPersonnelFaultCount> faults{};  // by PersonnelFault

  int count(PersonnelFault fault) const {
    return faults[static_cast<size_t>(fault)];
  }
};

// Makes PERSONNEL records one at a time.  errorRate (0 to 1) is the share
// of records that carry a fault.
class PersonnelGenerator {
 public:
  PersonnelGenerator(std::uint32_t seed, double errorRate,
                     const PersonnelDataOptions& options = PersonnelDataOptions());

  // The next record, line end included.
  std::string next();

  const PersonnelDataStats& stats() const { return stats_; }

 private:
  std::uint32_t random();
  std::uint32_t below(std::uint32_t bound) { return random() % bound; }

  std::uint64_t state_;
  std::uint64_t faultThreshold_;
  std::uint64_t shortThreshold_;
  PersonnelDataOptions options_;
  PersonnelDataStats stats_;
};

// Writes recordCount generated records to the file at `path` (replacing
// it).  False when the file cannot be written; *stats (when given)
// receives what was produced.
bool writePersonnelData(const std::string& path, int recordCount,
                        double errorRate, std::uint32_t seed,
                        PersonnelDataStats* stats = nullptr,
                        const PersonnelDataOptions& options = PersonnelDataOptions());

}  // namespace orven_samples

#endif  // ORVEN_SAMPLES_PERSONNEL_DATA_H_
