// The style sheet and the script of the HTML report.  The script renders the
// failures from the JSON chunks of the page with textContent only, so no
// text from the database is ever parsed as markup.
#include "cli/html_report.h"

namespace quillark_cli {

const char* const kHtmlReportStyle = R"css(
:root { --ink: #1d2330; --muted: #5b6475; --line: #d8dce3; --accent: #2f5fb3;
        --error: #b3261e; --warning: #8a5a00; --message: #35608a; --band: #f4f6f9; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 1200px; padding: 16px 24px 48px; color: var(--ink);
       font: 14px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; }
h1 { font-size: 24px; margin: 8px 0 2px; }
h2 { font-size: 18px; margin: 28px 0 8px; border-bottom: 1px solid var(--line); padding-bottom: 4px; }
.subtitle, .counts { margin: 2px 0; color: var(--muted); }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; vertical-align: top; padding: 4px 8px; border-bottom: 1px solid var(--line); }
thead th { background: var(--band); position: sticky; top: 0; }
table.kv th { width: 28%; font-weight: 600; color: var(--muted); }
td.n, .summary thead th:not(:first-child):not(:last-child) { text-align: right; font-variant-numeric: tabular-nums; }
tr.abnormal td { color: var(--muted); font-style: italic; }
tfoot th, tfoot td { font-weight: 700; border-top: 2px solid var(--ink); }
.charts { display: flex; flex-wrap: wrap; gap: 24px; }
figure.chart { margin: 0; flex: 1 1 520px; }
figure.chart svg { width: 100%; max-width: 720px; height: auto; }
figcaption { font-weight: 600; margin-bottom: 4px; }
svg text { font: 12px system-ui, sans-serif; fill: var(--ink); }
svg rect { fill: var(--accent); }
svg a:hover rect { fill: #1b3f80; }
a { color: var(--accent); }
#filters { display: flex; flex-wrap: wrap; gap: 12px; align-items: center; margin: 8px 0; }
#filters input { width: 260px; }
.pager { display: flex; gap: 12px; align-items: center; margin: 8px 0; }
#status { color: var(--muted); }
td.record { background: var(--band); white-space: nowrap; }
td.record .id { color: var(--muted); white-space: normal; }
.msg .type { font-weight: 600; margin-right: 4px; }
.type-E { color: var(--error); } .type-W { color: var(--warning); } .type-M { color: var(--message); }
.field .title { color: var(--muted); }
.field .value { font-family: ui-monospace, Menlo, Consolas, monospace; white-space: pre; }
tr.first td { border-top: 2px solid var(--line); }
td.record .unstored { font-style: italic; }
#problems table { border: 2px solid var(--error); }
#problems h2 { color: var(--error); }
)css";

const char* const kHtmlReportScript = R"js(
(function () {
  'use strict';
  var PAGE = 50;
  var meta = JSON.parse(document.getElementById('qk-meta').textContent);
  var chunks = [];
  var state = { edit: -1, type: '', text: '', page: 0, matches: null };
  var byId = function (id) { return document.getElementById(id); };
  var editSelect = byId('filter-edit'), typeSelect = byId('filter-type'), textInput = byId('filter-text');
  var WORDS = { E: 'Error', W: 'Warning', M: 'Message' };

  function chunk(i) {
    if (!chunks[i]) chunks[i] = JSON.parse(byId('qk-chunk-' + i).textContent);
    return chunks[i];
  }
  function recordAt(k) {
    var c = Math.floor(k / meta.chunkRecords);
    return chunk(c)[k - c * meta.chunkRecords];
  }
  function has(text, needle) { return String(text).toLowerCase().indexOf(needle) >= 0; }
  function failureMatches(f, rec) {
    if (state.edit >= 0 && f[0] !== state.edit) return false;
    if (state.type && !f[1].some(function (m) { return meta.messages[m][0] === state.type; })) return false;
    if (!state.text) return true;
    var t = state.text;
    return has(meta.edits[f[0]], t) ||
      f[1].some(function (m) { return has(meta.messages[m][1], t); }) ||
      f[2].some(function (v) { return has(v[1], t) || has(meta.fields[v[0]][0], t); }) ||
      (rec[1] !== null && rec[1].some(function (id) { return has(id, t); }));
  }
  function applyFilter() {
    state.page = 0;
    if (state.edit < 0 && !state.type && !state.text) { state.matches = null; render(); return; }
    var list = [];
    for (var k = 0; k < meta.records; k++) {
      var rec = recordAt(k);
      var found = rec[2].filter(function (f) { return failureMatches(f, rec); });
      if (found.length) list.push([k, found]);
    }
    state.matches = list;
    render();
  }
  function add(parent, tag, text, cls) {
    var el = document.createElement(tag);
    if (text !== undefined) el.textContent = text;
    if (cls) el.className = cls;
    parent.appendChild(el);
    return el;
  }
  function recordCell(tr, rec, rows) {
    var td = add(tr, 'td', undefined, 'record');
    td.rowSpan = rows;
    add(td, 'div', 'Record #' + rec[0], 'num');
    if (rec[1] === null) {
      add(td, 'div', 'identifiers not stored (only warnings)', 'id unstored');
      return;
    }
    rec[1].forEach(function (value, i) {
      add(td, 'div', (meta.identifiers[i] || '') + ': ' + value, 'id');
    });
  }
  function failureCells(tr, f) {
    add(tr, 'td', meta.edits[f[0]], 'edit');
    var messages = add(tr, 'td');
    f[1].forEach(function (m) {
      var div = add(messages, 'div', undefined, 'msg');
      var type = meta.messages[m][0];
      add(div, 'span', WORDS[type] || type, 'type type-' + (WORDS[type] ? type : 'other'));
      add(div, 'span', meta.messages[m][1], 'text');
    });
    var fields = add(tr, 'td');
    f[2].forEach(function (v) {
      var div = add(fields, 'div', undefined, 'field');
      var field = meta.fields[v[0]];
      add(div, 'span', field[0] + ' (' + field[1] + '): ', 'title');
      add(div, 'span', v[1], 'value');
    });
  }
  function appendRecord(body, rec, failures) {
    if (!failures.length) {
      var lone = add(body, 'tr', undefined, 'first');
      recordCell(lone, rec, 1);
      add(lone, 'td'); add(lone, 'td'); add(lone, 'td');
      return;
    }
    failures.forEach(function (f, i) {
      var tr = add(body, 'tr', undefined, i === 0 ? 'first' : '');
      tr.setAttribute('data-edit', String(f[0]));
      if (i === 0) recordCell(tr, rec, failures.length);
      failureCells(tr, f);
    });
  }
  function render() {
    var total = state.matches ? state.matches.length : meta.records;
    var pages = Math.max(1, Math.ceil(total / PAGE));
    state.page = Math.min(Math.max(state.page, 0), pages - 1);
    var body = byId('failure-rows');
    body.textContent = '';
    var start = state.page * PAGE, end = Math.min(total, start + PAGE);
    for (var k = start; k < end; k++) {
      if (state.matches) appendRecord(body, recordAt(state.matches[k][0]), state.matches[k][1]);
      else { var rec = recordAt(k); appendRecord(body, rec, rec[2]); }
    }
    byId('status').textContent = total === 0 ? 'No record matches.' :
      'Records ' + (start + 1) + '\u2013' + end + ' of ' + total +
      (state.matches ? ' matching (of ' + meta.records + ')' : '') +
      ', page ' + (state.page + 1) + ' of ' + pages;
    byId('page-prev').disabled = state.page === 0;
    byId('page-next').disabled = state.page >= pages - 1;
  }
  meta.edits.forEach(function (name, i) {
    var option = add(editSelect, 'option', name);
    option.value = String(i);
  });
  editSelect.addEventListener('change', function () {
    state.edit = editSelect.value === '' ? -1 : Number(editSelect.value);
    applyFilter();
  });
  typeSelect.addEventListener('change', function () { state.type = typeSelect.value; applyFilter(); });
  var timer = null;
  textInput.addEventListener('input', function () {
    clearTimeout(timer);
    timer = setTimeout(function () { state.text = textInput.value.trim().toLowerCase(); applyFilter(); }, 150);
  });
  byId('filter-clear').addEventListener('click', function () {
    editSelect.value = ''; typeSelect.value = ''; textInput.value = '';
    state.edit = -1; state.type = ''; state.text = '';
    applyFilter();
  });
  byId('page-prev').addEventListener('click', function () { state.page--; render(); });
  byId('page-next').addEventListener('click', function () { state.page++; render(); });
  Array.prototype.forEach.call(document.querySelectorAll('.edit-link'), function (link) {
    link.addEventListener('click', function (event) {
      event.preventDefault();
      editSelect.value = link.getAttribute('data-edit');
      state.edit = Number(editSelect.value);
      applyFilter();
      byId('failures').scrollIntoView();
    });
  });
  render();
})();
)js";

}  // namespace quillark_cli
