'use strict';
// Stored Oracle bytes of dates, timestamps and intervals, for decodingOracledb.

const ub4 = (n) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];
const MID = 0x80000000;

// DATE: century+100, year+100, month, day, hour+1, minute+1, second+1.
const date = (y, mo, d, h = 0, mi = 0, s = 0) => [Math.floor(y / 100) + 100, (y % 100) + 100, mo, d, h + 1, mi + 1, s + 1];
// TIMESTAMP: a DATE and the fraction in nanoseconds.
const timestamp = (y, mo, d, h, mi, s, ns) => [...date(y, mo, d, h, mi, s), ...ub4(ns)];
// TIMESTAMP WITH TIME ZONE: the UTC fields and the zone (hour+20, minute+60).
const timestampTz = (y, mo, d, h, mi, s, ns, tzHour = 8) => [...timestamp(y, mo, d, h, mi, s, ns), tzHour + 20, 60];
const intervalYm = (years, months) => [...ub4((years + MID) >>> 0), months + 60];
const intervalDs = (days, h, mi, s, ns) => [...ub4((days + MID) >>> 0), h + 60, mi + 60, s + 60, ...ub4((ns + MID) >>> 0)];

const TABLES = {
  'select dates': {
    columns: [
      { name: 'D', type: 'DATE' },
      { name: 'T6', type: 'TIMESTAMP', precision: 6 },
      { name: 'T3', type: 'TIMESTAMP', precision: 3 },
      { name: 'T0', type: 'TIMESTAMP', precision: 0 },
      { name: 'TZ', type: 'TIMESTAMP_TZ', precision: 6 },
      { name: 'LTZ', type: 'TIMESTAMP_LTZ', precision: 6 },
      { name: 'YM', type: 'INTERVAL_YM' },
      { name: 'DS', type: 'INTERVAL_DS' },
    ],
    rows: [
      [date(2024, 1, 2, 10, 0, 0), timestamp(2024, 1, 2, 10, 0, 0, 123456789), timestamp(2024, 1, 2, 10, 0, 0, 120000000),
        timestamp(2024, 1, 2, 10, 0, 0, 0), timestampTz(2024, 1, 2, 2, 0, 0, 500000000), timestampTz(2024, 1, 2, 2, 0, 0, 0),
        intervalYm(2, 3), intervalDs(1, 2, 3, 4, 500000000)],
      [null, null, null, null, null, null, null, null],
      [date(999, 12, 31, 23, 59, 59), timestamp(2000, 2, 29, 0, 0, 1, 7000000), timestamp(1900, 1, 1, 0, 0, 0, 999999999),
        timestamp(9999, 12, 31, 23, 59, 59, 0), timestampTz(1999, 12, 31, 16, 0, 0, 1000000), timestampTz(2024, 7, 1, 12, 0, 0, 0),
        intervalYm(-1, -6), intervalDs(0, 0, -30, 0, -250000000)],
      [date(2024, 3, 10, 2, 30, 0), timestamp(2024, 3, 10, 2, 30, 0, 0), null, null, null, null,
        intervalYm(123, 0), intervalDs(0, 0, 0, 0, 123456789)],
    ],
  },
};

module.exports = { TABLES };
