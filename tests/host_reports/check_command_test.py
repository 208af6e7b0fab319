"""The quillark program's check command as a user meets it: the findings of
the sample metafile on standard output, nothing else there, and the exit
codes of findings, a refused metafile (the engine's reason, from run too)
and a usage error.

Usage: check_command_test.py BIN_DIR"""
import os
import sys
import unittest

import host_reports

SAMPLE_FINDINGS = [
    "PERS_CORE/PE23: unknown field: 'TerminationDate' at column 7",
    "PERS_AUDIT/PE06: no messages: a failure reports \"Department code failed\"",
    "PERS_AUDIT/PE23: unknown field: 'TerminationDate' at column 7",
    "PERS_AUDIT/PE24: syntax error: at column 41: expected ')'",
    "PERS_AUDIT/PE25: suppressed: listed in the set, never run",
]


class CheckCommandTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = host_reports.Workspace(host_reports.BIN_DIR)
        cls.sample = os.path.join(cls.work.path, "personnel.meta")
        cls.work.run_tool("orven_mkmeta", os.path.join(host_reports.SAMPLES_DIR, "personnel.sql"),
                          cls.sample)

    @classmethod
    def tearDownClass(cls):
        cls.work.close()

    def test_sample_findings_and_exit_codes(self):
        result = self.work.run("check", self.sample, check=False)
        self.assertEqual(1, result.returncode)
        self.assertEqual(SAMPLE_FINDINGS, result.stdout.decode().splitlines())
        self.assertEqual(b"", result.stderr)

        core = self.work.run("check", "--editset=PERS_CORE", "--layout", "PERSONNEL",
                             self.sample, check=False)
        self.assertEqual((1, SAMPLE_FINDINGS[:1]), (core.returncode, core.stdout.decode().splitlines()))

    def test_refused_metafile_and_usage(self):
        bad = os.path.join(self.work.path, "bad.meta")
        with open(bad, "wb") as f:
            f.write(b"not a metafile")
        result = self.work.run("check", bad, check=False)
        self.assertEqual(5, result.returncode)
        self.assertEqual(b"", result.stdout)
        self.assertEqual("quillark: Could not initialize metafile. The engine says: Metafile %s "
                         "is not an SQLite database (file is not a database)\n" % bad,
                         result.stderr.decode())

        # A run of the same metafile says why, after the library's own text.
        data = os.path.join(self.work.path, "one.dat")
        with open(data, "wb") as f:
            f.write(b"x" * 78 + b"\n")
        run = self.work.run("run", "--metafile", bad, "--layout", "PERSONNEL", "--data", data,
                            "--quiet", check=False)
        self.assertEqual(5, run.returncode)
        self.assertIn("quillark: Could not initialize metafile. The engine says: Metafile %s "
                      "is not an SQLite database (file is not a database)\n" % bad,
                      run.stderr.decode())

        usage = self.work.run("check", check=False)
        self.assertEqual(64, usage.returncode)
        self.assertEqual(1, len(usage.stderr.decode().splitlines()))
        self.assertIn("check --help", usage.stderr.decode())
        helped = self.work.run("check", "--help", check=False)
        self.assertEqual(0, helped.returncode)
        self.assertIn("SET/EDIT: kind: text", helped.stdout.decode())


if __name__ == "__main__":
    host_reports.BIN_DIR = sys.argv.pop(1)
    host_reports.SAMPLES_DIR = sys.argv.pop(1)
    unittest.main()
