"""quillark report --format html, opened in headless Chromium: the page loads
without console errors, the charts show the edits that fail most, the
filters narrow the table, a summary link leads to its edit's failures, a
hostile message is shown as text; a screenshot of the demo's report is kept.

The page under test is the report with two scripts added: one at the top of
its head that records errors, one at the end of its body that works the page
as a reader would and writes what it saw into the DOM, which Chromium's
--dump-dom prints.

Usage: html_report_test.py BIN_DIR ARTIFACT_DIR"""
import html
import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import unittest

import host_reports

ARTIFACT_DIR = None
HOSTILE_TITLE = "Run <script>window.qkPwned = 3</script>"

CATCHER = """<script>window.qkErrors = [];
window.addEventListener('error', function (e) { qkErrors.push(String(e.message)); });
(function () { var original = console.error; console.error = function () {
  qkErrors.push(Array.prototype.join.call(arguments, ' ')); original.apply(console, arguments); }; })();
</script>"""

PROBE = """<script>(function () {
  var EXPECT = %s;
  var out = { errors: window.qkErrors };
  var all = function (s) { return Array.prototype.slice.call(document.querySelectorAll(s)); };
  var texts = function (s) { return all(s).map(function (e) { return e.textContent; }); };
  var status = function () { return document.getElementById('status').textContent; };
  var select = document.getElementById('filter-edit');
  var clear = function () { document.getElementById('filter-clear').click(); };
  var seen = function () {
    return { status: status(), records: texts('#failure-rows td.record .num'),
             edits: texts('#failure-rows td.edit'),
             rowTypes: all('#failure-rows tr').map(function (tr) {
               return Array.prototype.map.call(tr.querySelectorAll('.msg .type'),
                 function (e) { return e.textContent; }); }) };
  };
  out.sections = all('body > section').map(function (e) { return e.id; });
  out.problems = texts('#verdict table.problems td');
  var titles = function (s) { return all(s).map(function (e) { return e.title; }); };
  out.editChart = titles('#chart-edits li');
  out.fieldChart = titles('#chart-fields li');
  out.editOptions = Array.prototype.slice.call(select.options, 1).map(function (o) { return o.textContent; });
  out.initial = seen();
  out.messages = texts('#failure-rows .msg .text');
  for (var i = 0; i < select.options.length; i++)
    if (select.options[i].textContent === EXPECT.edit) select.selectedIndex = i;
  select.dispatchEvent(new Event('change'));
  out.byEdit = seen();
  clear();
  document.getElementById('filter-type').value = 'W';
  document.getElementById('filter-type').dispatchEvent(new Event('change'));
  out.byType = seen();
  clear();
  document.getElementById('page-next').click();
  out.secondPage = seen();
  for (var p = 0; p < 1000 && !document.getElementById('page-next').disabled; p++)
    document.getElementById('page-next').click();
  out.lastPage = seen();
  out.lastPage.unstored = texts('#failure-rows .unstored');
  clear();
  var link = all('#summary a.edit-link').filter(function (a) { return a.textContent === EXPECT.edit; })[0];
  if (link) link.click();
  out.fromSummary = seen();
  out.fromSummary.selected = select.options[select.selectedIndex].textContent;
  clear();
  var input = document.getElementById('filter-text');
  input.value = EXPECT.text;
  input.dispatchEvent(new Event('input'));
  setTimeout(function () {
    out.byText = seen();
    out.pwned = window.qkPwned === undefined ? null : window.qkPwned;
    out.images = all('img').length;
    out.bold = all('b').length;
    out.heading = document.querySelector('h1').textContent;
    out.summaryNames = texts('#summary tbody td:first-child');
    out.runValues = texts('#run td');
    var pre = document.createElement('pre');
    pre.id = 'qk-probe';
    pre.textContent = JSON.stringify(out);
    document.body.appendChild(pre);
  }, 1000);
})();</script>"""


# Works the page at the window's width: where the verdict stands, whether
# anything is wider than the window, how a blank value shows; then the page
# in print media (its print rules made to apply to the screen) after an
# edit filter and the print event.
LAYOUT_PROBE = """<script>(function () {
  var EXPECT = %s;
  var out = {};
  var all = function (s) { return Array.prototype.slice.call(document.querySelectorAll(s)); };
  var shown = function (e) { return e.getClientRects().length > 0 && getComputedStyle(e).display !== 'none'; };
  out.width = window.innerWidth;
  out.height = window.innerHeight;
  out.scrollWidth = document.documentElement.scrollWidth;
  out.sections = all('body > section').map(function (e) { return e.id; });
  out.verdictTop = document.getElementById('verdict').getBoundingClientRect().top;
  out.wide = all('body *').filter(function (e) {
    var r = e.getBoundingClientRect();
    return r.width > 0 && r.right > window.innerWidth + 0.5 && !e.closest('.scroll');
  }).slice(0, 5).map(function (e) { return e.tagName + '.' + e.className + ' ' + e.getBoundingClientRect().right; });
  var select = document.getElementById('filter-edit');
  for (var i = 0; i < select.options.length; i++)
    if (select.options[i].textContent === EXPECT.edit) select.selectedIndex = i;
  select.dispatchEvent(new Event('change'));
  out.blanks = all('#failure-rows .value .blank').filter(function (b) {
    return b.textContent.length === EXPECT.blanks; }).slice(0, 1).map(function (b) {
    return { shown: b.getAttribute('data-shown'), text: b.textContent,
             before: getComputedStyle(b, '::before').content,
             width: b.getBoundingClientRect().width, title: b.title }; });
  out.options = Array.prototype.slice.call(select.options, 1).map(function (o) { return o.textContent; });
  out.sorted = out.options.every(function (name, i) {
    return i === 0 || out.options[i - 1].localeCompare(name, undefined, { numeric: true, sensitivity: 'base' }) <= 0; });
  out.screenRecords = all('#failure-rows td.record').length;
  out.labelSizes = all('ol.bars .label').map(function (e) { return parseFloat(getComputedStyle(e).fontSize); });
  all('style').forEach(function (style) {
    Array.prototype.forEach.call(style.sheet.cssRules, function (rule) {
      if (rule.media && rule.media.mediaText === 'print') rule.media.mediaText = 'all';
    });
  });
  window.dispatchEvent(new Event('beforeprint'));
  out.print = { filters: shown(document.getElementById('filters')),
                pager: shown(document.querySelector('.pager')),
                buttons: all('button').filter(shown).length,
                note: shown(document.getElementById('print-note')) ? document.getElementById('print-note').textContent : null,
                records: all('#failure-rows td.record').length,
                edits: all('#failure-rows td.edit').map(function (e) { return e.textContent; })
                  .filter(function (t, i, a) { return a.indexOf(t) === i; }) };
  var pre = document.createElement('pre');
  pre.id = 'qk-probe';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();</script>"""

# Times the filter index and the first text filter of a large page, in real
# time (no virtual time: the probe runs at once, before the page's idle
# work), and leaves only its figures in the DOM.
TIMING_PROBE = """<script>(function () {
  var out = {};
  var heap = function () { return performance.memory ? performance.memory.usedJSHeapSize : null; };
  out.heapOpened = heap();
  var t0 = performance.now();
  window.quillarkReport.buildIndex();
  var t1 = performance.now();
  var input = document.getElementById('filter-text');
  input.value = %s;
  input.dispatchEvent(new Event('change'));
  var t2 = performance.now();
  out.indexMs = t1 - t0;
  out.firstFilterMs = t2 - t1;
  out.heapFiltered = heap();
  out.status = document.getElementById('status').textContent;
  out.records = Array.prototype.map.call(document.querySelectorAll('#failure-rows td.record .num'),
                                         function (e) { return e.textContent; });
  Array.prototype.forEach.call(document.querySelectorAll('script[type="application/json"]'),
                               function (e) { e.remove(); });
  var pre = document.createElement('pre');
  pre.id = 'qk-probe';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();</script>"""


def grouped(n):
    return "{:,}".format(n)


def chromium(*args):
    """Runs headless Chromium with a fresh profile; its output and log."""
    with tempfile.TemporaryDirectory(prefix="qk-chromium-") as profile:
        command = ["chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--user-data-dir=" + profile,
                   "--enable-logging=stderr", "--v=0"]
        if os.geteuid() == 0:
            command.append("--no-sandbox")
        result = subprocess.run(command + list(args), capture_output=True, timeout=300)
    return result.stdout.decode("utf-8", "replace"), result.stderr.decode("utf-8", "replace")


def console_lines(stderr):
    return [line for line in stderr.splitlines() if re.search(r"CONSOLE[:(]", line)]


class Database:
    """What the page must show, computed from the tables."""

    def __init__(self, path):
        self.db = sqlite3.connect(path)
        self.db.text_factory = lambda b: b.decode("utf-8", "replace")

    # Every record with failed edits counts, also one with nothing but
    # warnings, which has failure rows and no record row.
    def edits_by_records(self):
        return self.db.execute("SELECT editname, count(DISTINCT recnum) AS n FROM editfailures "
                               "GROUP BY editname ORDER BY n DESC").fetchall()

    def records(self):
        return self.db.execute("SELECT count(*) FROM (SELECT recnum FROM errorrecs UNION "
                               "SELECT recnum FROM editfailures)").fetchone()[0]

    def records_with_type(self, kind):
        return self.db.execute(
            "SELECT count(DISTINCT f.recnum) FROM editfailures f JOIN editerrors e "
            "ON e.failededitid = f.failededitid WHERE e.msg_type = ?", (kind,)).fetchone()[0]

    def records_with_text(self, needle):
        needle = needle.lower()
        found = set()
        for recnum, edit, fid in self.db.execute(
                "SELECT recnum, editname, failededitid FROM editfailures").fetchall():
            ids = self.db.execute("SELECT id0val, id1val, id2val FROM errorrecs WHERE recnum = ?",
                                  (recnum,)).fetchone() or []
            texts = [edit] + [v for v in ids if v]
            texts += [m for (m,) in self.db.execute(
                "SELECT msg FROM editerrors WHERE failededitid = ?", (fid,))]
            for title, value in self.db.execute(
                    "SELECT field_title, field_value FROM editfields WHERE failededitid = ?", (fid,)):
                texts += [title, value]
            if any(needle in t.lower() for t in texts):
                found.add(recnum)
        return len(found)


def build_million_database(path):
    """10^6 failed edits: 100,000 records of ten each, one value "NEEDLE"."""
    db = sqlite3.connect(path)
    for statement in host_reports.SCHEMA:
        db.execute(statement)
    db.executescript("""
        INSERT INTO sortedrecidentifiers VALUES (1, 0, '', '', '', '', '');
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999)
          INSERT INTO errorrecs (recnum, id0, id0val, errcount)
          SELECT i, 'EmployeeId', printf('%06d', i), 10 FROM n;
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999)
          INSERT INTO editfailures SELECT i, i / 10, printf('Edit %02d [E%02d] [Q]', i % 20, i % 20)
          FROM n;
        INSERT INTO editerrors SELECT 0, failededitid, 'Message of ' || substr(editname, 1, 7),
          CASE WHEN failededitid % 3 = 0 THEN 'W' ELSE 'E' END FROM editfailures;
        INSERT INTO editfields SELECT failededitid, 'Field ' || (failededitid % 7),
          printf('%-12s', 'V' || (failededitid * 7919 % 1000003)), '1', 'A', '3' FROM editfailures;
        UPDATE editfields SET field_value = 'NEEDLE' WHERE failededitid = 999995;
        INSERT INTO editrun VALUES ('Processed Records', '250000');
    """)
    db.commit()
    db.close()


class HtmlReportTest(host_reports.ReportTestCase):
    def report(self, database, name, *options):
        path = os.path.join(self.work.path, name)
        self.work.run("report", database, "--format", "html", "--report", path, *options)
        return path

    def probe(self, report, expect):
        with open(report, "rb") as f:
            page = f.read().decode("utf-8")
        page = page.replace('<meta charset="utf-8">', '<meta charset="utf-8">' + CATCHER, 1)
        page = page.replace("</body>", PROBE % json.dumps(expect) + "</body>", 1)
        probed = report + ".probe.html"
        with open(probed, "w", encoding="utf-8") as f:
            f.write(page)
        dom, stderr = chromium("--virtual-time-budget=10000", "--dump-dom", "file://" + probed)
        match = re.search(r'<pre id="qk-probe">(.*?)</pre>', dom, re.S)
        self.assertIsNotNone(match, "the probe wrote nothing; browser said:\n" + stderr[-3000:])
        self.assertEqual([], console_lines(stderr))
        seen = json.loads(html.unescape(match.group(1)))
        self.assertEqual([], seen["errors"])
        return seen

    def test_demo_report_charts_filters_and_paging(self):
        report = self.report(self.demo, "demo.html", "--title", "Personnel edits")
        db = Database(self.demo)
        ranked = db.edits_by_records()
        top_edit, top_count = ranked[0]
        self.assertGreater(top_count, ranked[1][1], "the demo has one edit that fails most")
        id_text = db.db.execute("SELECT id1val FROM errorrecs LIMIT 1").fetchone()[0].strip()
        seen = self.probe(report, {"edit": top_edit, "text": id_text})

        # The charts: the twelve edits on most records, largest first.
        bars = [[e, n.replace(",", "")] for e, n in (t.rsplit(": ", 1) for t in seen["editChart"])]
        self.assertEqual([top_edit, str(top_count)], bars[0])
        self.assertEqual([n for _, n in ranked[:12]], [int(n) for _, n in bars])
        self.assertEqual(dict(ranked), {**dict(ranked), **{e: int(n) for e, n in bars}})
        self.assertTrue(seen["fieldChart"])

        records = db.records()
        self.assertEqual(50, len(seen["initial"]["records"]))
        self.assertIn("of %d, page 1 of %d" % (records, (records + 49) // 50),
                      seen["initial"]["status"])
        self.assertIn("page 2 of", seen["secondPage"]["status"])
        # The records with only warnings come last, said to have no identifiers.
        self.assertTrue(seen["lastPage"]["unstored"], seen["lastPage"])
        self.assertEqual({"identifiers not stored (only warnings)"},
                         set(seen["lastPage"]["unstored"]))
        self.assertNotEqual(seen["initial"]["records"], seen["secondPage"]["records"])

        # Each filter narrows the table to what matches, and says how many.
        self.assertEqual({top_edit}, set(seen["byEdit"]["edits"]))
        self.assertIn("of %d matching (of %d)" % (top_count, records), seen["byEdit"]["status"])
        warnings = db.records_with_type("W")
        self.assertIn("of %d matching" % warnings, seen["byType"]["status"])
        self.assertTrue(all("Warning" in types for types in seen["byType"]["rowTypes"]))
        self.assertIn("of %d matching" % db.records_with_text(id_text), seen["byText"]["status"])
        self.assertLess(len(seen["byText"]["records"]), 50)

        # An edit of the summary leads to its failures.
        self.assertEqual(top_edit, seen["fromSummary"]["selected"])
        self.assertEqual(seen["byEdit"]["status"], seen["fromSummary"]["status"])

        os.makedirs(ARTIFACT_DIR, exist_ok=True)
        shot = os.path.join(ARTIFACT_DIR, "html-report-demo.png")
        if os.path.exists(shot):
            os.remove(shot)
        chromium("--window-size=1280,2400", "--hide-scrollbars", "--screenshot=" + shot,
                 "file://" + report)
        self.assertGreater(os.path.getsize(shot), 10000)

    def test_the_page_holds_every_failed_edit_of_the_demo(self):
        # Read from the page's own JSON: each failed edit of editfailures
        # once, records without a record row marked; the counts at the top,
        # the charts and the summary totals agree with the tables.
        report = self.report(self.demo, "demo-data.html")
        with open(report, encoding="utf-8") as f:
            page = f.read()
        meta = json.loads(re.search(r'id="qk-meta">(.*?)</script>', page).group(1))
        chunks = [json.loads(c) for c in re.findall(r'id="qk-chunk-\d+">(.*?)</script>', page)]
        records = [rec for chunk in chunks for rec in chunk]
        got = sorted((rec[0] - 1, meta["edits"][f[0]]) for rec in records for f in rec[2])
        db = Database(self.demo)
        rows = db.db.execute("SELECT recnum, editname FROM editfailures").fetchall()
        self.assertEqual(sorted(rows), got)
        unnamed = [rec[0] - 1 for rec in records if rec[1] is None]
        self.assertEqual([r for (r,) in db.db.execute(
            "SELECT DISTINCT recnum FROM editfailures WHERE recnum NOT IN "
            "(SELECT recnum FROM errorrecs) ORDER BY recnum")], unnamed)
        self.assertGreater(len(unnamed), 0)
        self.assertEqual(db.records(), meta["records"])
        self.assertEqual(len(rows), meta["failures"])
        self.assertIn("%s records with failed edits, %s failed edits" % (
            grouped(db.records()), grouped(len(rows))), page)
        self.assertIn("%s of the records only with warnings" % grouped(len(unnamed)), page)
        bars = re.findall(r'<figure class="chart" id="chart-edits">(.*?)</figure>', page)[0]
        ranked = db.edits_by_records()
        shown = [[e, n.replace(",", "")] for e, n in (
            html.unescape(t).rsplit(": ", 1) for t in re.findall(r'<li title="(.*?)">', bars))]
        # Ties may stand in either order; each bar has its edit's count.
        self.assertEqual([n for _, n in ranked[:12]], [int(n) for _, n in shown])
        self.assertEqual({e: str(n) for e, n in ranked}, {**{e: str(n) for e, n in ranked},
                                                         **dict(shown)})
        totals = db.db.execute("SELECT sum(errors), sum(error_messages), sum(warns), "
                               "sum(warning_messages), sum(skips) FROM editsummaries "
                               "WHERE skipped = 0 AND suppressed = 0 AND syntax_error = 0"
                               ).fetchone()
        foot = re.search(r"<tfoot><tr><th>Totals</th>(.*?)</tr>", page).group(1)
        cells = re.findall(r'<td class="n">([\d,]+)</td>', foot)
        self.assertEqual([grouped(n) for n in totals], cells[1:])
        self.assertEqual(grouped(sum(n for e, n in ranked if e in dict(db.db.execute(
            "SELECT editname, 1 FROM editsummaries WHERE skipped = 0 AND suppressed = 0 "
            "AND syntax_error = 0")))), cells[0])
        types = dict(db.db.execute("SELECT msg_type, count(*) FROM editerrors GROUP BY 1"))
        self.assertEqual((types["E"], types["W"]), (totals[1], totals[3]))

    def test_run_problems_lead_the_page(self):
        path = os.path.join(self.work.path, "problems.db")
        with open(self.hostile, "rb") as source, open(path, "wb") as copy:
            copy.write(source.read())
        db = sqlite3.connect(path)
        db.execute("CREATE TABLE runproblems( problemnum INTEGER, problem TEXT, "
                   "occurrences INTEGER, firstrecnum INTEGER );")
        db.commit()
        plain = self.report(path, "no-problems.html")
        db.executemany("INSERT INTO runproblems VALUES (?, ?, ?, ?)", [
            (1, "Edit set <NOPE> could not be loaded.", 3000, None), (2, "Record cut", 2, 4)])
        db.commit()
        db.close()
        with open(plain, "rb") as f, open(self.report(self.hostile, "hostile-plain.html"), "rb") as g:
            self.assertEqual(g.read(), f.read(), "an empty table changes nothing")
        seen = self.probe(self.report(path, "problems.html"), {"edit": "", "text": "plain"})
        self.assertEqual("verdict", seen["sections"][0])
        self.assertEqual(["Edit set <NOPE> could not be loaded.", "3,000", "\u2013",
                          "Record cut", "2", "5"], seen["problems"])

    def run_probe(self, report, probe, *flags, frame_width=None):
        """The page with `probe` at the end of its body, in Chromium with
        `flags`; what the probe wrote.  With frame_width the page stands in
        a frame that wide (headless windows are at least 500 px wide), and
        the probe's output is copied out to the top document."""
        with open(report, "rb") as f:
            page = f.read().decode("utf-8").replace("</body>", probe + "</body>", 1)
        if frame_width:
            page = page.replace("document.body.appendChild(pre);",
                                "document.body.appendChild(pre);"
                                "parent.document.body.appendChild(pre.cloneNode(true));")
            page = ('<!DOCTYPE html><html><body style="margin:0"><iframe style="border:0;'
                    'width:%dpx;height:900px" srcdoc="%s"></iframe></body></html>'
                    % (frame_width, html.escape(page, quote=True)))
        probed = report + ".probed.html"
        with open(probed, "w", encoding="utf-8") as f:
            f.write(page)
        dom, stderr = chromium(*flags, "--dump-dom", "file://" + probed)
        match = re.search(r'<pre id="qk-probe">(.*?)</pre>', dom, re.S)
        self.assertIsNotNone(match, "the probe wrote nothing; browser said:\n" + stderr[-3000:])
        self.assertEqual([], console_lines(stderr))
        return json.loads(html.unescape(match.group(1)))

    def test_verdict_first_at_desktop_and_phone_widths_and_in_print(self):
        report = self.report(self.demo, "layout.html", "--metafile",
                             os.path.join(self.work.path, "demo", "personnel.meta"))
        expect = {"edit": "Last name [PE02] [NAME]", "blanks": 20}
        db = Database(self.demo)
        matching = db.db.execute("SELECT count(DISTINCT recnum) FROM editfailures "
                                 "WHERE editname = ?", (expect["edit"],)).fetchone()[0]
        self.assertGreater(matching, 0)
        for width in (1280, 390):
            seen = self.run_probe(report, LAYOUT_PROBE % json.dumps(expect),
                                  "--window-size=1400,1000", "--hide-scrollbars",
                                  "--virtual-time-budget=5000", frame_width=width)
            where = "at %d px: %r" % (width, seen)
            self.assertEqual(width, seen["width"], where)
            self.assertEqual("verdict", seen["sections"][0], where)
            self.assertLess(seen["verdictTop"], seen["height"] / 2, where)
            self.assertEqual("run", seen["sections"][-1], where)
            self.assertLessEqual(seen["scrollWidth"], width, where)
            self.assertEqual([], seen["wide"], where)
            # A blank value shows how many blanks it holds; a copy takes them.
            self.assertEqual(1, len(seen["blanks"]), where)
            blank = seen["blanks"][0]
            self.assertEqual("\u2420\u00d720", blank["shown"], where)
            self.assertEqual(" " * 20, blank["text"], where)
            self.assertEqual('"\u2420\u00d720"', blank["before"], where)
            self.assertGreater(blank["width"], 0, where)
            self.assertEqual("20 blanks", blank["title"], where)
            self.assertTrue(seen["sorted"], seen["options"])
            self.assertEqual(min(matching, 50), seen["screenRecords"], where)
            self.assertTrue(seen["labelSizes"], where)
            self.assertGreaterEqual(min(seen["labelSizes"]), 12, where)
            # Printed: the filtered records, all of them, and no controls.
            printed = seen["print"]
            self.assertFalse(printed["filters"], where)
            self.assertFalse(printed["pager"], where)
            self.assertEqual(0, printed["buttons"], where)
            self.assertEqual(matching, printed["records"], where)
            self.assertEqual([expect["edit"]], printed["edits"], where)
            self.assertIn("All %s records matching" % grouped(matching), printed["note"], where)
        # The metafile gives each edit its description and logic.
        with open(report, encoding="utf-8") as f:
            page = f.read()
        self.assertIn('<div class="desc">Every employee has a last name.</div>'
                      '<code class="logic">NOT BLANK(LastName)</code>', page)

    def test_first_text_filter_of_a_million_failures(self):
        # A benchmark figure for the log, not an assertion on time.
        path = os.path.join(self.work.path, "million.db")
        build_million_database(path)
        report = self.report(path, "million.html")
        seen = self.run_probe(report, TIMING_PROBE % json.dumps("needle"),
                              "--enable-precise-memory-info")
        self.assertEqual(["Record #100,000"], seen["records"], seen)
        self.assertIn("of 1 matching (of 100,000)", seen["status"], seen)
        mb = lambda n: "%.0f MB" % (n / 1e6) if n else "n/a"
        print("\nHTML report of 10^6 failed edits (%.0f MB): filter index built in %.0f ms, "
              "first text filter answered in %.0f ms; script heap %s opened, %s filtered"
              % (os.path.getsize(report) / 1e6, seen["indexMs"], seen["firstFilterMs"],
                 mb(seen["heapOpened"]), mb(seen["heapFiltered"])), file=sys.stderr)

    def test_hostile_texts_are_shown_as_text(self):
        report = self.report(self.hostile, "hostile.html", "--title", HOSTILE_TITLE)
        seen = self.probe(report, {"edit": "Bad <b>edit</b> [X1] [Q]", "text": "o'neil \"jr\""})
        self.assertIsNone(seen["pwned"])
        self.assertEqual(0, seen["images"])
        self.assertEqual(0, seen["bold"])
        self.assertEqual(HOSTILE_TITLE, seen["heading"])
        self.assertIn(host_reports.HOSTILE_MESSAGE, seen["messages"])
        self.assertIn("Bad <b>edit</b> [X1] [Q]", seen["summaryNames"])
        self.assertIn("<i>config</i>", seen["runValues"])
        self.assertEqual(["Record #1"], seen["byEdit"]["records"])
        self.assertEqual(["Record #5"], seen["byText"]["records"])
        with open(report, "rb") as f:
            page = f.read()
        page.decode("utf-8")  # strict: bytes that are not UTF-8 never reach the page raw
        self.assertNotIn(b"<script>window.qkPwned", page)


if __name__ == "__main__":
    host_reports.BIN_DIR, ARTIFACT_DIR = sys.argv.pop(1), sys.argv.pop(1)
    unittest.main()
