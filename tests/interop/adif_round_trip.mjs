// Reads Marantix's ADIF export with adif-parser-ts and checks it, contact by contact and field
// by field, against the files the log was imported from (read by the same parser): another
// program must read of our export what the operator's WSJT-X, LoTW and desktop logs said.
// usage: node adif_round_trip.mjs EXPORT.adi SOURCE.adi...  (sources in their import order)
import { readFileSync } from 'node:fs';
import parser from 'adif-parser-ts';

const { AdifParser } = parser;

// ADI counts a field's length in bytes: the bytes go in as Latin-1 characters so that the
// parser counts the same, and each value gets its UTF-8 letters back afterwards.
function readAdif(path) {
  const parsed = AdifParser.parseAdi(readFileSync(path, 'latin1'));
  const letters = (o) =>
    Object.fromEntries(
      Object.entries(o)
        .map(([k, v]) => [k, Buffer.from(v, 'latin1').toString('utf8')])
        .filter(([, v]) => v !== ''),
    );
  return { header: letters(parsed.header ?? {}), records: (parsed.records ?? []).map(letters) };
}

// The letters code page 437 has beyond ASCII; the log keeps these, and folds any other.
const kCp437Letters = 'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜáíóúñÑß';
const kAsciiOf = { Ł: 'L', ł: 'l', ß: 'ss', æ: 'ae', Æ: 'AE' };
const ascii = (s) =>
  [...s]
    .map((ch) => kAsciiOf[ch] ?? ch)
    .join('')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '');
const logLetters = (s) =>
  [...s].map((ch) => (ch < '\x80' || kCp437Letters.includes(ch) ? ch : ascii(ch))).join('');

const minutes = (r) =>
  Date.UTC(+r.qso_date.slice(0, 4), +r.qso_date.slice(4, 6) - 1, +r.qso_date.slice(6, 8),
           +r.time_on.slice(0, 2), +r.time_on.slice(2, 4)) / 60000;
const confirmed = (r) =>
  [r.qsl_rcvd, r.lotw_qsl_rcvd, r.eqsl_qsl_rcvd].some((v) => v === 'Y' || v === 'V');
const modeOf = (r) => `${r.mode}/${r.submode ?? ''}`.toUpperCase();
const sameContact = (a, b) =>
  a.call.toUpperCase() === b.call.toUpperCase() && a.band.toUpperCase() === b.band.toUpperCase() &&
  modeOf(a) === modeOf(b);

// The log the import should have made: a confirmation marks the nearest contact of the same
// call, band and mode within 30 minutes; a record the log holds already adds nothing.
function expectedLog(sources) {
  const log = [];
  for (const rec of sources) {
    const apart = (c) => Math.abs(minutes(c) - minutes(rec));
    const near = confirmed(rec)
      ? log.filter((c) => sameContact(c, rec) && apart(c) <= 30).sort((a, b) => apart(a) - apart(b))[0]
      : undefined;
    if (near) near.qsl_rcvd = 'Y';
    else if (!log.some((c) => sameContact(c, rec) && minutes(c) === minutes(rec)))
      log.push({ ...rec, qsl_rcvd: confirmed(rec) ? 'Y' : 'N' });
  }
  return log;
}

// Where the log changes what a field says, on purpose: times to the minute, frequencies to
// six characters, one mode for a family of submodes, the comment's line breaks as spaces.
// A signal-to-noise report outside -30 to +40 dB is left blank, as the entry screen refuses it.
const kFamilies = new Set(['PSK', 'SSB']);
const report = (v) => (v && /^[+-]\d+$/.test(v) && (+v < -30 || +v > 40) ? undefined : v);
const expectations = {
  call: (s) => s.call.toUpperCase(),
  qso_date: (s) => s.qso_date,
  time_on: (s) => s.time_on.slice(0, 4),
  band: (s) => s.band.toUpperCase(),
  freq: (s) => s.freq && String(Number(s.freq.slice(0, 6))),
  mode: (s) => s.mode.toUpperCase(),
  submode: (s) => (kFamilies.has(s.mode.toUpperCase()) ? undefined : s.submode?.toUpperCase()),
  rst_sent: (s) => report(s.rst_sent),
  rst_rcvd: (s) => report(s.rst_rcvd),
  tx_pwr: (s) => s.tx_pwr,
  name: (s) => s.name && ascii(logLetters(s.name)),
  qth: (s) => s.qth && ascii(logLetters(s.qth)),
  comment: (s) => (s.comment ?? s.notes) && ascii(logLetters((s.comment ?? s.notes).replace(/\s+/g, ' '))),
  gridsquare: (s) => s.gridsquare,
  state: (s) => s.state,
  cnty: (s) => s.cnty,
  iota: (s) => s.iota,
  qsl_sent: (s) => s.qsl_sent,
  qsl_sent_via: (s) => (s.qsl_sent === 'Y' ? s.qsl_sent_via : undefined),
  qsl_rcvd: (s) => s.qsl_rcvd,
  cqz: (s) => s.cqz,
  dxcc: (s) => s.dxcc,
  app_marantix_name: (s) => (s.name && logLetters(s.name) !== ascii(s.name) ? logLetters(s.name) : undefined),
  app_marantix_qth: (s) => (s.qth && logLetters(s.qth) !== ascii(s.qth) ? logLetters(s.qth) : undefined),
};
// What the import fills where the source is silent, as the entry screen would.
// (The QTH of a contact without one is its country's name.)
const kFilled = new Set(['freq', 'tx_pwr', 'qth', 'qsl_sent', 'cqz', 'dxcc']);
const kCaseless = new Set(['band', 'mode', 'submode']);
// Kept fields that did not fit into the 30 characters of Remarks after the comment; the
// import counts them as dropped.
const kDropped = { DL5ABC: ['gridsquare'], W1AW: ['cnty', 'iota'] };
const kStation = { station_callsign: 'K1ABC', operator: 'K1ABC', my_gridsquare: 'FN42aa' };

const [exportPath, ...sourcePaths] = process.argv.slice(2);
const exported = readAdif(exportPath);
const expected = expectedLog(sourcePaths.flatMap((p) => readAdif(p).records));
const faults = [];
const fault = (text) => faults.push(text);

if (!exported.header.adif_ver) fault('the header has no ADIF_VER');
if (exported.header.programid !== 'Marantix') fault(`PROGRAMID is ${exported.header.programid}`);
if (exported.records.length !== expected.length)
  fault(`${exported.records.length} records exported, ${expected.length} expected`);
const countryOf = new Map();
for (const want of expected) {
  const key = (r) => `${r.call.toUpperCase()} ${r.qso_date} ${r.time_on.slice(0, 4)}`;
  const got = exported.records.filter((r) => r.call && r.qso_date && r.time_on && key(r) === key(want));
  if (got.length !== 1) {
    fault(`${key(want)}: ${got.length} records in the export`);
    continue;
  }
  const rec = got[0];
  for (const [field, expect] of Object.entries(expectations)) {
    const value = (kDropped[rec.call] ?? []).includes(field) ? undefined : expect(want);
    if (value === undefined && kFilled.has(field)) continue;
    let actual = field === 'freq' && rec.freq ? String(Number(rec.freq)) : rec[field];
    if (kCaseless.has(field)) actual = actual?.toUpperCase();
    if ((value ?? '') !== (actual ?? '')) fault(`${key(want)} ${field}: "${actual}", expected "${value}"`);
  }
  for (const [field, value] of Object.entries(kStation))
    if (rec[field] !== value) fault(`${key(want)} ${field}: "${rec[field]}", expected "${value}"`);
  if (!rec.dxcc || !rec.country) fault(`${key(want)}: DXCC "${rec.dxcc}" COUNTRY "${rec.country}"`);
  if (countryOf.has(rec.dxcc) && countryOf.get(rec.dxcc) !== rec.country)
    fault(`DXCC ${rec.dxcc} is both "${countryOf.get(rec.dxcc)}" and "${rec.country}"`);
  countryOf.set(rec.dxcc, rec.country);
  for (const [field, value] of Object.entries(rec))
    if (!field.startsWith('app_') && /[^\x20-\x7e\r\n]/.test(value)) fault(`${key(want)} ${field} is not ASCII: "${value}"`);
}
for (const f of faults) console.log(f);
console.log(`adif-parser-ts read ${exported.records.length} contacts: ${faults.length ? 'FAILED' : 'all fields agree'}`);
process.exit(faults.length ? 1 : 0);
