-- Sample metafile: personnel records of an HR department.
--
-- One layout, PERSONNEL (78 characters), and two edit sets that share most
-- of their edits: PERS_CORE, the everyday checks, and PERS_AUDIT, every
-- check.  Between them they hold single-field and multi-field edits, errors,
-- warnings and plain messages, an edit with several messages, an edit
-- without messages, an edit whose logic does not compile, an edit that names
-- a field the layout lacks, and an edit suppressed in one set.
--
-- Logic texts use double quotes for their text literals so that they read
-- the same here and in the edit language.

CREATE TABLE EE_MetafileInfo(Key TEXT PRIMARY KEY, Value TEXT);
CREATE TABLE EE_Agencies(PKey INTEGER PRIMARY KEY, AdminCode TEXT, AgencyName TEXT);
CREATE TABLE EE_Layouts(PKey INTEGER PRIMARY KEY, LayoutTag TEXT, LayoutName TEXT,
                        AgencyPKey INTEGER, RecordLength INTEGER);
CREATE TABLE EE_Fields(PKey INTEGER PRIMARY KEY, FieldNumber INTEGER, FieldName TEXT,
                       DisplayName TEXT, DataType TEXT, FieldLength INTEGER);
CREATE TABLE EE_LayoutFieldsPivot(LayoutPKey INTEGER, FieldPKey INTEGER, StartPos INTEGER);
CREATE TABLE EE_EditSets(PKey INTEGER PRIMARY KEY, EditSetTag TEXT, EditSetName TEXT,
                         AgencyPKey INTEGER);
CREATE TABLE EE_Edits(PKey INTEGER PRIMARY KEY, EditTag TEXT, EditName TEXT,
                      EditQualifier TEXT, Logic TEXT, Description TEXT);
CREATE TABLE EE_EditMessages(PKey INTEGER PRIMARY KEY, EditPKey INTEGER, Seq INTEGER,
                             MessageType TEXT, MessageText TEXT);
CREATE TABLE EE_EditSetEditsPivot(EditSetPKey INTEGER, EditPKey INTEGER, Seq INTEGER,
                                  Suppressed INTEGER NOT NULL DEFAULT 0);

INSERT INTO EE_MetafileInfo(Key, Value) VALUES
  ('Version', '1.0'),
  ('StructureVersion', '5.0'),
  ('Comment', 'Quillark sample metafile: personnel records');

INSERT INTO EE_Agencies(PKey, AdminCode, AgencyName) VALUES
  (1, 'HR', 'Human Resources');

INSERT INTO EE_Layouts(PKey, LayoutTag, LayoutName, AgencyPKey, RecordLength) VALUES
  (1, 'PERSONNEL', 'Personnel record', 1, 78);

-- Fields without a display name show their name.  TerminationDate is not
-- part of the layout.
INSERT INTO EE_Fields(PKey, FieldNumber, FieldName, DisplayName, DataType, FieldLength) VALUES
  (1, 1, 'EmployeeId', 'Employee ID', 'N', 6),
  (2, 2, 'LastName', 'Last Name', 'A', 20),
  (3, 3, 'FirstName', 'First Name', 'A', 15),
  (4, 4, 'Sex', NULL, 'A', 1),
  (5, 5, 'BirthDate', 'Date of Birth', 'D1', 8),
  (6, 6, 'HireDate', 'Date of Hire', 'D1', 8),
  (7, 7, 'Department', NULL, 'A', 4),
  (8, 8, 'Grade', 'Pay Grade', 'N', 2),
  (9, 9, 'Salary', 'Annual Salary', 'N', 7),
  (10, 10, 'State', 'State of Work', 'A', 2),
  (11, 11, 'Salary Over-ride', NULL, 'A', 1),
  (12, 12, 'Extension', 'Phone Extension', 'N', 4),
  (13, 13, 'TerminationDate', 'Date of Termination', 'D1', 8);

INSERT INTO EE_LayoutFieldsPivot(LayoutPKey, FieldPKey, StartPos) VALUES
  (1, 1, 1),
  (1, 2, 7),
  (1, 3, 27),
  (1, 4, 42),
  (1, 5, 43),
  (1, 6, 51),
  (1, 7, 59),
  (1, 8, 63),
  (1, 9, 65),
  (1, 10, 72),
  (1, 11, 74),
  (1, 12, 75);

INSERT INTO EE_EditSets(PKey, EditSetTag, EditSetName, AgencyPKey) VALUES
  (1, 'PERS_CORE', 'Core personnel edits', 1),
  (2, 'PERS_AUDIT', 'Full personnel audit', 1);

INSERT INTO EE_Edits(PKey, EditTag, EditName, EditQualifier, Logic, Description) VALUES
  (1, 'PE01', 'Employee ID', 'ID',
   'ISNUM(EmployeeId) AND VAL(EmployeeId) > 0',
   'The employee ID is a positive number.'),
  (2, 'PE02', 'Last name', 'NAME',
   'NOT BLANK(LastName)',
   'Every employee has a last name.'),
  (3, 'PE03', 'Sex code', 'DEMOG',
   'Sex IN ("M", "F", "U")',
   'Sex is M, F or U (not known).'),
  (4, 'PE04', 'Date of birth', 'DATE',
   'ISDATE(BirthDate)',
   'The date of birth is a calendar date.'),
  (5, 'PE05', 'Date of hire', 'DATE',
   'ISDATE(HireDate)',
   'The date of hire is a calendar date.'),
  (6, 'PE06', 'Department code', 'ORG',
   'Department IN ("ADM", "ENG", "FIN", "OPS", "SALE")',
   'The department is one of the five; reports the default message.'),
  (7, 'PE07', 'Pay grade', 'PAY',
   'BETWEEN(VAL(Grade), 1, 15)',
   'Pay grades run from 1 to 15.'),
  (8, 'PE08', 'Salary is a number', 'PAY',
   'ISNUM(Salary)',
   'The salary is a number.'),
  (9, 'PE09', 'Salary minimum', 'PAY',
   'VAL(Salary) >= 15000',
   'A salary below 15000 is unusual.'),
  (10, 'PE10', 'State code', 'ADDR',
   'LEN(State) = 2 AND NOT ISNUM(State)',
   'State codes are two letters.'),
  (11, 'PE11', 'Phone extension', 'PHONE',
   'BLANK(Extension) OR ISNUM(Extension)',
   'The extension is digits when given.'),
  (12, 'PE12', 'Salary over-ride flag', 'PAY',
   'BLANK([Salary Over-ride]) OR [Salary Over-ride] = "Y"',
   'The over-ride flag is Y or blank.'),
  (13, 'PE20', 'Age at hire', 'DATE',
   'VAL(HireDate) - VAL(BirthDate) >= 160000',
   'Employees are at least 16 years old when hired.'),
  (14, 'PE21', 'Salary within grade', 'PAY',
   '[Salary Over-ride] = "Y" OR VAL(Salary) <= VAL(Grade) * 10000 + 20000',
   'A salary above its grade needs the over-ride flag.'),
  (15, 'PE22', 'Names differ', 'NAME',
   'UPPER(TRIM(LastName)) <> UPPER(TRIM(FirstName))',
   'First and last name the same is usually a keying slip.'),
  (16, 'PE23', 'Termination after hire', 'DATE',
   'BLANK(TerminationDate) OR VAL(TerminationDate) > VAL(HireDate)',
   'Names a field that the PERSONNEL layout lacks, so it is skipped there.'),
  (17, 'PE24', 'Grade for administration', 'ORG',
   '(Department <> "ADM" OR VAL(Grade) <= 12',
   'Its logic lacks a closing parenthesis, so it never runs.'),
  (18, 'PE25', 'Sales staff state', 'ORG',
   'Department <> "SALE" OR NOT BLANK(State)',
   'Sales staff work in a state; suppressed in the audit set.');

INSERT INTO EE_EditMessages(PKey, EditPKey, Seq, MessageType, MessageText) VALUES
  (1, 1, 1, 'E', 'Employee ID must be a positive number'),
  (2, 2, 1, 'E', 'Last name is missing'),
  (3, 3, 2, 'M', 'Use U when the sex is not known'),
  (4, 3, 1, 'E', 'Sex must be M, F or U'),
  (5, 4, 1, 'E', 'Date of birth is not a valid date'),
  (6, 5, 1, 'E', 'Date of hire is not a valid date'),
  (7, 7, 1, 'E', 'Pay grade must be 1 to 15'),
  (8, 8, 1, 'E', 'Salary must be a number'),
  (9, 9, 1, 'W', 'Salary is below the usual minimum of 15000'),
  (10, 10, 1, 'W', 'State code does not look like a state'),
  (11, 11, 1, 'E', 'Phone extension must be digits'),
  (12, 12, 1, 'E', 'Salary Over-ride must be Y or blank'),
  (13, 13, 1, 'E', 'Employee was hired before the age of 16'),
  (14, 13, 2, 'W', 'Check the dates of birth and hire'),
  (15, 13, 3, 'M', 'Dates are written yyyymmdd'),
  (16, 14, 1, 'E', 'Salary is above the range of its pay grade'),
  (17, 14, 2, 'M', 'Set Salary Over-ride to Y to accept it'),
  (18, 15, 1, 'W', 'First and last name are the same'),
  (19, 16, 1, 'E', 'Termination precedes hire'),
  (20, 17, 1, 'E', 'Administration grades stop at 12'),
  (21, 18, 1, 'W', 'Sales staff need a state of work');

-- Set order puts multi-field edits among single-field ones on purpose: runs
-- take the single-field edits first all the same.
INSERT INTO EE_EditSetEditsPivot(EditSetPKey, EditPKey, Seq, Suppressed) VALUES
  (1, 1, 1, 0),
  (1, 2, 2, 0),
  (1, 3, 3, 0),
  (1, 13, 4, 0),
  (1, 4, 5, 0),
  (1, 5, 6, 0),
  (1, 7, 7, 0),
  (1, 8, 8, 0),
  (1, 14, 9, 0),
  (1, 16, 10, 0),
  (1, 18, 11, 0),
  (2, 13, 1, 0),
  (2, 1, 2, 0),
  (2, 2, 3, 0),
  (2, 3, 4, 0),
  (2, 4, 5, 0),
  (2, 5, 6, 0),
  (2, 6, 7, 0),
  (2, 7, 8, 0),
  (2, 8, 9, 0),
  (2, 9, 10, 0),
  (2, 10, 11, 0),
  (2, 11, 12, 0),
  (2, 12, 13, 0),
  (2, 14, 14, 0),
  (2, 15, 15, 0),
  (2, 16, 16, 0),
  (2, 17, 17, 0),
  (2, 18, 18, 1);
