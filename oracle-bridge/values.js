'use strict';
// Text forms of Oracle values that node-oracledb hands over as JavaScript
// objects: dates, timestamps and intervals.
//
// In Thin mode the driver builds a DATE or TIMESTAMP as a Date from the stored
// fields in the process's local time zone, TIMESTAMP WITH (LOCAL) TIME ZONE
// as the UTC instant, and keeps milliseconds of the fraction. The texts below
// are built from those fields in the shape the session formats of Thick mode
// give (YYYY-MM-DD HH24:MI:SS[.FF]); digits of the fraction past the
// milliseconds are zeros because Thin mode does not deliver them.
// Intervals arrive as { years, months } and { days, hours, minutes, seconds,
// fseconds (nanoseconds) } in both modes and become Oracle's own text:
// "+02-03" and "+01 02:03:04.500000".

const pad = (n, width) => String(Math.abs(n)).padStart(width, '0');

function yearText(year) {
  return (year < 0 ? '-' : '') + pad(year, 4);
}

// The fraction of a second as Oracle prints it for a column of `precision`
// digits (no dot for precision 0).
function fractionText(milliseconds, precision) {
  const digits = precision === undefined || precision === null ? 6 : precision;
  if (digits <= 0) return '';
  const ms = pad(milliseconds, 3);
  return '.' + (digits <= 3 ? ms.slice(0, digits) : ms.padEnd(digits, '0'));
}

function fieldsText(f, precision) {
  const text = `${yearText(f.year)}-${pad(f.month, 2)}-${pad(f.day, 2)} ${pad(f.hour, 2)}:${pad(f.minute, 2)}:${pad(f.second, 2)}`;
  return precision === false ? text : text + fractionText(f.ms, precision);
}

function localFields(d) {
  return { year: d.getFullYear(), month: d.getMonth() + 1, day: d.getDate(), hour: d.getHours(),
    minute: d.getMinutes(), second: d.getSeconds(), ms: d.getMilliseconds() };
}

function utcFields(d) {
  return { year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate(), hour: d.getUTCHours(),
    minute: d.getUTCMinutes(), second: d.getUTCSeconds(), ms: d.getUTCMilliseconds() };
}

// The fields of an instant in an IANA time zone (null when the zone is unknown).
function zoneFields(d, zone) {
  let parts;
  try {
    parts = new Intl.DateTimeFormat('en-US', {
      timeZone: zone, hourCycle: 'h23', year: 'numeric', month: 'numeric', day: 'numeric',
      hour: 'numeric', minute: 'numeric', second: 'numeric', era: 'short',
    }).formatToParts(d);
  } catch (_) {
    return null;
  }
  const get = (type) => Number(parts.find((p) => p.type === type)?.value);
  const bc = (parts.find((p) => p.type === 'era')?.value || '').startsWith('B');
  return { year: bc ? 1 - get('year') : get('year'), month: get('month'), day: get('day'), hour: get('hour'),
    minute: get('minute'), second: get('second'), ms: d.getUTCMilliseconds() };
}

// DATE: "YYYY-MM-DD HH:MM:SS".
function dateText(d) {
  return fieldsText(localFields(d), false);
}

// TIMESTAMP(precision): "YYYY-MM-DD HH:MM:SS.FFFFFF".
function timestampText(d, precision) {
  return fieldsText(localFields(d), precision);
}

// TIMESTAMP WITH TIME ZONE: the instant in UTC, "YYYY-MM-DD HH:MM:SS.FFFFFF +00:00".
function timestampTzText(d, precision) {
  return fieldsText(utcFields(d), precision) + ' +00:00';
}

// TIMESTAMP WITH LOCAL TIME ZONE: the instant in `zone` (the user's time
// zone), as the session shows it; in UTC with its offset when the zone is unknown.
function timestampLtzText(d, precision, zone) {
  const fields = zone ? zoneFields(d, zone) : null;
  return fields ? fieldsText(fields, precision) : timestampTzText(d, precision);
}

function intervalYmText(v) {
  const sign = v.years < 0 || v.months < 0 ? '-' : '+';
  return `${sign}${pad(v.years, 2)}-${pad(v.months, 2)}`;
}

function intervalDsText(v) {
  const negative = [v.days, v.hours, v.minutes, v.seconds, v.fseconds].some((x) => x < 0);
  let fraction = pad(v.fseconds, 9);
  if (fraction.endsWith('000')) fraction = fraction.slice(0, 6);
  return `${negative ? '-' : '+'}${pad(v.days, 2)} ${pad(v.hours, 2)}:${pad(v.minutes, 2)}:${pad(v.seconds, 2)}.${fraction}`;
}

module.exports = { dateText, timestampText, timestampTzText, timestampLtzText, intervalYmText, intervalDsText };
