'use strict';
// Dates, timestamps and intervals as text, through node-oracledb's own value
// decoding and result handling (test-support/decodingOracledb.js).
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { spawn } = require('node:child_process');
const oracledb = require('oracledb');
const ResultSetImpl = require('oracledb/lib/impl/resultset.js');
const { createBridge, makeFetchTypeHandler } = require('../bridge.js');
const { decodingOracledb } = require('../test-support/decodingOracledb.js');
const { TABLES } = require('../test-support/valueTables.js');
const { PassThrough } = require('node:stream');

const CONNECT = { op: 'connect', host: 'db1', port: '1521', sid: 'ORCL', user: 'app', password: 'pw' };

// Sends the requests to a bridge on in-memory streams and returns the answers.
async function exchange(bridgeOptions, requests) {
  const input = new PassThrough();
  const output = new PassThrough();
  let text = '';
  output.on('data', (d) => { text += d; });
  const bridge = createBridge({ input, output, exit: () => {}, ...bridgeOptions });
  for (const r of requests) input.write(JSON.stringify(r) + '\n');
  input.end();
  await bridge.done;
  return text.trim().split('\n').map((l) => JSON.parse(l));
}

test('Thin mode: DATE, TIMESTAMP and intervals come out as Oracle writes them', async () => {
  const answers = await exchange({ oracledb: decodingOracledb(TABLES), timeZone: 'Asia/Shanghai' },
    [CONNECT, { op: 'query', sql: 'select dates' }]);
  assert.deepStrictEqual(answers[0], { ok: true });
  assert.strictEqual(answers[1].ok, true, answers[1].error);
  assert.deepStrictEqual(answers[1].columns, ['D', 'T6', 'T3', 'T0', 'TZ', 'LTZ', 'YM', 'DS']);
  const expected = [
    ['2024-01-02 10:00:00', '2024-01-02 10:00:00.123000', '2024-01-02 10:00:00.120', '2024-01-02 10:00:00',
      '2024-01-02 02:00:00.500000 +00:00', '2024-01-02 10:00:00.000000', '+02-03', '+01 02:03:04.500000'],
    [null, null, null, null, null, null, null, null],
    ['0999-12-31 23:59:59', '2000-02-29 00:00:01.007000', '1900-01-01 00:00:00.999', '9999-12-31 23:59:59',
      '1999-12-31 16:00:00.001000 +00:00', '2024-07-01 20:00:00.000000', '-01-06', '-00 00:30:00.250000'],
    ['2024-03-10 02:30:00', '2024-03-10 02:30:00.000000', null, null, null, null, '+123-00', '+00 00:00:00.123456789'],
  ];
  assert.deepStrictEqual(answers[1].rows, expected);
});

test('the helper runs in UTC: a wall-clock time skipped by daylight saving stays as stored', async () => {
  // In America/New_York 2024-03-10 02:30 does not exist; a Date built there in
  // local time turns into 03:30. The session keeps the user's offset.
  const child = spawn(process.execPath, ['-r', path.join(__dirname, '..', 'test-support', 'preloadDecoding.js'),
    path.join(__dirname, '..', 'bridge.js')], {
    stdio: ['pipe', 'pipe', 'inherit'],
    env: { ...process.env, TZ: 'America/New_York', ORA_SDTZ: '' },
  });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  for (const r of [CONNECT, { op: 'query', sql: 'select dates' }, { op: 'query', sql: 'select session zone' }]) {
    child.stdin.write(JSON.stringify(r) + '\n');
  }
  child.stdin.end();
  assert.strictEqual(await new Promise((resolve) => child.on('exit', resolve)), 0);
  const answers = out.trim().split('\n').map((l) => JSON.parse(l));
  assert.deepStrictEqual(answers[1].rows[3].slice(0, 2), ['2024-03-10 02:30:00', '2024-03-10 02:30:00.000000']);
  assert.strictEqual(answers[1].rows[2][5], '2024-07-01 08:00:00.000000', 'LTZ in the user\'s zone');
  assert.match(answers[2].rows[0][0], /^UTC\|-0[45]:00$/);
});

test('Thick mode leaves dates to the session formats and still converts intervals', () => {
  const thick = Object.create(oracledb, { thin: { value: false } });
  const handler = makeFetchTypeHandler(thick);
  for (const type of ['DATE', 'TIMESTAMP', 'TIMESTAMP_TZ', 'TIMESTAMP_LTZ', 'INTERVAL_YM', 'INTERVAL_DS']) {
    const meta = { name: type, dbType: oracledb[`DB_TYPE_${type}`] };
    // the driver's own check of the choice (NJS-119 for an unsupported conversion)
    new ResultSetImpl()._determineFetchType(meta, { fetchTypeHandler: handler });
    if (type.startsWith('INTERVAL')) assert.strictEqual(typeof meta.converter, 'function', type);
    else assert.strictEqual(meta.fetchType, oracledb.DB_TYPE_VARCHAR, type);
  }
});
