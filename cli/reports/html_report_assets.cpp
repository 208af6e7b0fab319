// The style sheet and the script of the HTML report.  The script renders the
// failures from the JSON chunks of the page with textContent only, so no
// text from the database is ever parsed as markup.
#include "cli/reports/html_report.h"

namespace quillark_cli {

const char* const kHtmlReportStyle = R"css(
:root { --ink: #1d2330; --muted: #5b6475; --line: #d8dce3; --accent: #2f5fb3;
        --error: #b3261e; --warning: #8a5a00; --message: #35608a; --band: #f4f6f9; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 1200px; padding: 16px 24px 48px; color: var(--ink);
       font: 14px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; }
h1 { font-size: 24px; margin: 8px 0 2px; overflow-wrap: anywhere; }
h2 { font-size: 18px; margin: 28px 0 8px; border-bottom: 1px solid var(--line); padding-bottom: 4px; }
h3 { font-size: 15px; margin: 16px 0 6px; }
.subtitle, .counts { margin: 2px 0; color: var(--muted); overflow-wrap: anywhere; }
table { border-collapse: collapse; width: 100%; }
th, td { text-align: left; vertical-align: top; padding: 4px 8px; border-bottom: 1px solid var(--line); }
td { overflow-wrap: anywhere; }
thead th { background: var(--band); position: sticky; top: 0; }
.scroll { overflow-x: auto; }
table.kv th { width: 28%; font-weight: 600; color: var(--muted); }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; overflow-wrap: normal; }
tr.abnormal td { color: var(--muted); font-style: italic; }
tfoot th, tfoot td { font-weight: 700; border-top: 2px solid var(--ink); }
ul.figures { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap; gap: 12px; }
ul.figures li { flex: 1 1 160px; min-width: 0; border: 1px solid var(--line); border-radius: 6px; padding: 8px 12px; background: var(--band); }
ul.figures .figure { display: block; font-size: 24px; font-weight: 700; font-variant-numeric: tabular-nums; }
ul.figures .share { color: var(--muted); margin-left: 4px; }
ul.figures li.errors .figure { color: var(--error); }
ul.figures li.warnings .figure { color: var(--warning); }
.verdict-line { font-size: 16px; font-weight: 600; margin: 12px 0 4px; }
.verdict-line.bad { color: var(--error); }
#verdict table.problems { border: 2px solid var(--error); }
#verdict h3.problems, #verdict h3.not-run { color: var(--error); }
ul.not-run { margin: 0; padding-left: 20px; }
.charts { display: flex; flex-wrap: wrap; gap: 24px; }
figure.chart { margin: 0; flex: 1 1 420px; min-width: 0; }
figcaption { font-weight: 600; margin-bottom: 4px; }
ol.bars { list-style: none; margin: 0; padding: 0; }
ol.bars li > a, ol.bars li > div { display: grid; grid-template-columns: minmax(0, 15em) minmax(0, 1fr) auto;
  gap: 8px; align-items: center; padding: 2px 0; color: inherit; text-decoration: none; }
ol.bars .label { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; text-align: right; }
ol.bars .track { height: 14px; min-width: 0; }
ol.bars .bar { display: block; height: 100%; min-width: 2px; background: var(--accent); }
ol.bars a:hover .bar { background: #1b3f80; }
ol.bars .value { font-variant-numeric: tabular-nums; }
a { color: var(--accent); }
.desc { color: var(--muted); font-size: 12px; }
code.logic { display: block; font: 12px ui-monospace, Menlo, Consolas, monospace; white-space: pre-wrap; overflow-wrap: anywhere; color: var(--ink); }
#filters { display: flex; flex-wrap: wrap; gap: 12px; align-items: center; margin: 8px 0; }
#filters label { max-width: 100%; }
#filters select { max-width: 100%; }
#filters input { width: 260px; max-width: 100%; }
.pager { display: flex; flex-wrap: wrap; gap: 12px; align-items: center; margin: 8px 0; }
#status { color: var(--muted); }
td.record { background: var(--band); white-space: nowrap; }
td.record .id { color: var(--muted); white-space: normal; }
td.record .unstored { font-style: italic; }
.msg .type { font-weight: 600; margin-right: 4px; }
.type-E { color: var(--error); } .type-W { color: var(--warning); } .type-M { color: var(--message); }
.field .title { color: var(--muted); }
.value { font-family: ui-monospace, Menlo, Consolas, monospace; white-space: pre-wrap; overflow-wrap: anywhere; }
/* A run of blanks keeps its real characters (what a copy takes) at no
   width and shows how many there are instead. */
.blank { font-size: 0; }
.blank::before { content: attr(data-shown); font-size: 12px; color: var(--muted);
  background: var(--band); border-radius: 3px; padding: 0 2px; }
tr.first td { border-top: 2px solid var(--line); }
.print-only { display: none; }
@media (max-width: 640px) {
  body { padding: 8px 10px 32px; }
  h1 { font-size: 20px; }
  table.kv th { width: auto; }
  table.failures thead { display: none; }
  table.failures, table.failures tbody, table.failures tr, table.failures td { display: block; width: 100%; }
  table.failures td { border-bottom: none; padding: 2px 6px; }
  table.failures tr.first { border-top: 2px solid var(--line); margin-top: 6px; }
  td.record { white-space: normal; }
  ol.bars li > a, ol.bars li > div { grid-template-columns: minmax(0, 1fr) auto; }
  ol.bars .label { grid-column: 1 / -1; text-align: left; }
  #filters label, #filters input { width: 100%; }
}
@media print {
  #filters, .pager, noscript { display: none !important; }
  .print-only { display: block; }
  body { max-width: none; padding: 0; font-size: 11px; }
  thead th { position: static; }
  a { color: inherit; text-decoration: none; }
  tr, ul.figures li, ol.bars li { break-inside: avoid; }
}
)css";

const char* const kHtmlReportScript = R"js(
(function () {
  'use strict';
  var PAGE = 50, PRINT_LIMIT = 5000, CACHED_CHUNKS = 8, TYPE_BITS = { E: 1, W: 2, M: 4 };
  var meta = JSON.parse(document.getElementById('qk-meta').textContent);
  var cache = {}, cacheOrder = [];
  var state = { edit: -1, type: '', text: '', page: 0, matches: null, printing: false };
  var index = null;
  var byId = function (id) { return document.getElementById(id); };
  var editSelect = byId('filter-edit'), typeSelect = byId('filter-type'), textInput = byId('filter-text');
  var WORDS = { E: 'Error', W: 'Warning', M: 'Message' };

  function fmt(n) {
    var s = String(n), out = '';
    while (s.length > 3) { out = ',' + s.slice(-3) + out; s = s.slice(0, -3); }
    return s + out;
  }
  // A few parsed chunks are kept; the filter index holds what a filter needs
  // of the others, so memory stays bounded whatever is filtered.
  function chunk(i) {
    if (cache[i]) return cache[i];
    var parsed = JSON.parse(byId('qk-chunk-' + i).textContent);
    cache[i] = parsed;
    cacheOrder.push(i);
    if (cacheOrder.length > CACHED_CHUNKS) delete cache[cacheOrder.shift()];
    return parsed;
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

  // The filter index, built once (in slices after the page has opened, or
  // at once when a filter comes first): per failed edit its record, edit,
  // message types, messages and fields in typed arrays, and per chunk the
  // lower-cased values and identifiers as one text each, searched with
  // indexOf.  Segments are cut by U+0000, values within one by U+0001.
  function newIndex() {
    return { chunks: 0, nf: 0, nr: 0, nm: 0, nv: 0,
      fRec: new Int32Array(meta.failures), fEdit: new Int32Array(meta.failures),
      fType: new Uint8Array(meta.failures),
      fMsg: new Int32Array(meta.failures + 1), msgs: new Int32Array(meta.messageRefs),
      fFld: new Int32Array(meta.failures + 1), flds: new Int32Array(meta.fieldRefs),
      recFirst: new Int32Array(meta.records + 1),
      valHay: [], valStart: [], valBase: [], idHay: [], idStart: [], idBase: [] };
  }
  function indexChunk(ix, c) {
    var recs = cache[c] || JSON.parse(byId('qk-chunk-' + c).textContent);
    var failures = 0;
    recs.forEach(function (rec) { failures += rec[2].length; });
    var idParts = [], idStart = new Int32Array(recs.length), idAt = 0;
    var valParts = [], valStart = new Int32Array(failures), valAt = 0, valN = 0;
    ix.idBase.push(ix.nr);
    ix.valBase.push(ix.nf);
    recs.forEach(function (rec, i) {
      var k = ix.nr++;
      ix.recFirst[k] = ix.nf;
      var ids = rec[1] === null ? '' : rec[1].join('\u0001').toLowerCase();
      idStart[i] = idAt; idParts.push(ids); idAt += ids.length + 1;
      rec[2].forEach(function (f) {
        var n = ix.nf++, bits = 0, values = [];
        ix.fRec[n] = k;
        ix.fEdit[n] = f[0];
        ix.fMsg[n] = ix.nm;
        f[1].forEach(function (m) { ix.msgs[ix.nm++] = m; bits |= TYPE_BITS[meta.messages[m][0]] || 8; });
        ix.fType[n] = bits;
        ix.fFld[n] = ix.nv;
        f[2].forEach(function (v) { ix.flds[ix.nv++] = v[0]; values.push(v[1]); });
        var text = values.join('\u0001').toLowerCase();
        valStart[valN++] = valAt; valParts.push(text); valAt += text.length + 1;
      });
    });
    ix.recFirst[ix.nr] = ix.nf;
    ix.fMsg[ix.nf] = ix.nm;
    ix.fFld[ix.nf] = ix.nv;
    ix.idHay.push(idParts.join('\u0000'));
    ix.idStart.push(idStart);
    ix.valHay.push(valParts.join('\u0000'));
    ix.valStart.push(valStart);
    ix.chunks++;
  }
  function buildIndex() {
    if (!index) index = newIndex();
    while (index.chunks < meta.chunks) indexChunk(index, index.chunks);
    return index;
  }
  function buildSlice() {
    if (!index) index = newIndex();
    var end = Math.min(meta.chunks, index.chunks + 20);
    while (index.chunks < end) indexChunk(index, index.chunks);
    if (index.chunks < meta.chunks) setTimeout(buildSlice, 0);
  }
  // Calls mark(base + segment) for each segment of hay that holds needle.
  function search(hay, starts, base, needle, mark) {
    var at = hay.indexOf(needle);
    while (at >= 0) {
      var lo = 0, hi = starts.length - 1;
      while (lo < hi) { var mid = (lo + hi + 1) >> 1; if (starts[mid] <= at) lo = mid; else hi = mid - 1; }
      mark(base + lo);
      at = lo + 1 < starts.length ? hay.indexOf(needle, starts[lo + 1]) : -1;
    }
  }
  function matchingRecords() {
    var ix = buildIndex(), t = state.text, f, hit = null;
    if (t) {
      hit = new Uint8Array(ix.nf);
      var editHit = meta.edits.map(function (e) { return has(e, t); });
      var msgHit = meta.messages.map(function (m) { return has(m[1], t); });
      var fieldHit = meta.fields.map(function (x) { return has(x[0], t); });
      for (var c = 0; c < ix.chunks; c++) {
        search(ix.valHay[c], ix.valStart[c], ix.valBase[c], t, function (n) { hit[n] = 1; });
        search(ix.idHay[c], ix.idStart[c], ix.idBase[c], t, function (r) {
          for (var g = ix.recFirst[r]; g < ix.recFirst[r + 1]; g++) hit[g] = 1;
        });
      }
      for (f = 0; f < ix.nf; f++) {
        if (hit[f]) continue;
        if (editHit[ix.fEdit[f]]) { hit[f] = 1; continue; }
        for (var m = ix.fMsg[f]; m < ix.fMsg[f + 1] && !hit[f]; m++) if (msgHit[ix.msgs[m]]) hit[f] = 1;
        for (var v = ix.fFld[f]; v < ix.fFld[f + 1] && !hit[f]; v++) if (fieldHit[ix.flds[v]]) hit[f] = 1;
      }
    }
    var bit = state.type ? TYPE_BITS[state.type] : 0;
    var list = new Int32Array(ix.nr), n = 0, last = -1;
    for (f = 0; f < ix.nf; f++) {
      if (state.edit >= 0 && ix.fEdit[f] !== state.edit) continue;
      if (bit && !(ix.fType[f] & bit)) continue;
      if (hit && !hit[f]) continue;
      if (ix.fRec[f] !== last) { last = ix.fRec[f]; list[n++] = last; }
    }
    return list.subarray(0, n);
  }
  function applyFilter() {
    state.page = 0;
    state.matches = state.edit < 0 && !state.type && !state.text ? null : matchingRecords();
    render();
  }

  function add(parent, tag, text, cls) {
    var el = document.createElement(tag);
    if (text !== undefined) el.textContent = text;
    if (cls) el.className = cls;
    parent.appendChild(el);
    return el;
  }
  function blanks(parent, count) {
    var b = add(parent, 'span', new Array(count + 1).join(' '), 'blank');
    b.setAttribute('data-shown', '\u2420\u00d7' + fmt(count));
    b.title = count === 1 ? '1 blank' : fmt(count) + ' blanks';
  }
  // A value with its leading and trailing blanks made visible.
  function addValue(parent, value, cls) {
    var span = add(parent, 'span', undefined, cls);
    if (value === '') {
      var empty = add(span, 'span', '', 'blank');
      empty.setAttribute('data-shown', 'empty');
      empty.title = 'no characters';
      return span;
    }
    var lead = /^ */.exec(value)[0].length;
    if (lead === value.length) { blanks(span, lead); return span; }
    var trail = / *$/.exec(value)[0].length;
    if (lead) blanks(span, lead);
    span.appendChild(document.createTextNode(value.slice(lead, value.length - trail)));
    if (trail) blanks(span, trail);
    return span;
  }
  function recordCell(tr, rec, rows) {
    var td = add(tr, 'td', undefined, 'record');
    td.rowSpan = rows;
    add(td, 'div', 'Record #' + fmt(rec[0]), 'num');
    if (rec[1] === null) {
      add(td, 'div', 'identifiers not stored (only warnings)', 'id unstored');
      return;
    }
    rec[1].forEach(function (value, i) {
      var div = add(td, 'div', (meta.identifiers[i] || '') + ': ', 'id');
      addValue(div, value, 'value');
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
      addValue(div, v[1], 'value');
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
    var start = state.printing ? 0 : state.page * PAGE;
    var end = Math.min(total, state.printing ? PRINT_LIMIT : start + PAGE);
    for (var k = start; k < end; k++) {
      var rec = recordAt(state.matches ? state.matches[k] : k);
      appendRecord(body, rec, state.matches ? rec[2].filter(function (f) { return failureMatches(f, rec); }) : rec[2]);
    }
    var of = state.matches ? ' matching (of ' + fmt(meta.records) + ')' : '';
    byId('status').textContent = total === 0 ? 'No record matches.' :
      'Records ' + fmt(start + 1) + '\u2013' + fmt(end) + ' of ' + fmt(total) + of +
      ', page ' + fmt(state.page + 1) + ' of ' + fmt(pages);
    byId('print-note').textContent = total === 0 ? 'No record matches the filters.' :
      (end < total ? 'The first ' + fmt(end) + ' of ' : 'All ') + fmt(total) + ' records' + of +
      (state.edit >= 0 ? '; edit: ' + meta.edits[state.edit] : '') +
      (state.type ? '; message type: ' + WORDS[state.type] : '') +
      (state.text ? '; text: \u201c' + state.text + '\u201d' : '') + '.';
    byId('page-prev').disabled = state.page === 0;
    byId('page-next').disabled = state.page >= pages - 1;
  }
  meta.edits.map(function (name, i) { return [name, i]; }).sort(function (a, b) {
    return a[0].localeCompare(b[0], undefined, { numeric: true, sensitivity: 'base' }) || a[1] - b[1];
  }).forEach(function (edit) {
    var option = add(editSelect, 'option', edit[0]);
    option.value = String(edit[1]);
  });
  editSelect.addEventListener('change', function () {
    state.edit = editSelect.value === '' ? -1 : Number(editSelect.value);
    applyFilter();
  });
  typeSelect.addEventListener('change', function () { state.type = typeSelect.value; applyFilter(); });
  var timer = null;
  function takeText() {
    clearTimeout(timer);
    var text = textInput.value.trim().toLowerCase().replace(/[\u0000\u0001]/g, '');
    if (text === state.text) return;
    state.text = text;
    applyFilter();
  }
  textInput.addEventListener('input', function () { clearTimeout(timer); timer = setTimeout(takeText, 150); });
  textInput.addEventListener('change', takeText);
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
  // Printing takes the filtered records, not the page on screen.
  window.addEventListener('beforeprint', function () { state.printing = true; render(); });
  window.addEventListener('afterprint', function () { state.printing = false; render(); });
  // Lets a test time the index apart from the first filter that needs it.
  window.quillarkReport = { buildIndex: function () { buildIndex(); } };
  render();
  setTimeout(buildSlice, 0);
})();
)js";

}  // namespace quillark_cli
