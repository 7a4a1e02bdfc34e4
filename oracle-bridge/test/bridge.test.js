'use strict';
// Protocol and error paths of bridge.js with node-oracledb replaced by a test double.
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { PassThrough } = require('node:stream');
const { spawn } = require('node:child_process');
const { createBridge } = require('../bridge.js');

const DB_TYPES = ['NUMBER', 'VARCHAR', 'DATE', 'TIMESTAMP', 'CLOB', 'BLOB'];

// A stand-in for the oracledb module that records what the bridge asks of it.
function fakeOracledb(behaviour = {}) {
  const calls = { connect: [], execute: [], init: [], closed: 0 };
  const mod = { STRING: 'STRING', BUFFER: 'BUFFER', OUT_FORMAT_ARRAY: 4001, thin: true, calls };
  for (const t of DB_TYPES) mod[`DB_TYPE_${t}`] = { name: `DB_TYPE_${t}` };
  mod.initOracleClient = (options) => {
    calls.init.push(options);
    if (behaviour.init) behaviour.init(options);
    mod.thin = false;
  };
  mod.getConnection = async (config) => {
    calls.connect.push({ ...config, thin: mod.thin });
    if (behaviour.connect) return behaviour.connect(config, mod);
    return {
      execute: async (sql, binds, options) => {
        calls.execute.push({ sql, binds, options });
        if (sql.startsWith('ALTER SESSION')) return {};
        return behaviour.execute(sql, binds, options, mod);
      },
      close: async () => { calls.closed += 1; },
    };
  };
  return mod;
}

// Starts a bridge on in-memory streams; send() writes a request and resolves with its answer.
function startBridge(oracledb, extra = {}) {
  const input = new PassThrough();
  const output = new PassThrough();
  let buffered = '';
  const waiting = [];
  const answers = [];
  output.on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let nl;
    while ((nl = buffered.indexOf('\n')) >= 0) {
      const line = buffered.slice(0, nl);
      buffered = buffered.slice(nl + 1);
      const answer = JSON.parse(line);
      if (waiting.length) waiting.shift()(answer);
      else answers.push(answer);
    }
  });
  let exitCode = null;
  const bridge = createBridge({ oracledb, input, output, exit: (c) => { exitCode = c; }, ...extra });
  const next = () => (answers.length ? Promise.resolve(answers.shift()) : new Promise((r) => waiting.push(r)));
  return {
    send(request) {
      input.write(typeof request === 'string' ? request + '\n' : JSON.stringify(request) + '\n');
      return next();
    },
    end: async () => { input.end(); await bridge.done; return exitCode; },
  };
}

const CONNECT = { op: 'connect', host: 'db1', port: '1521', sid: 'ORCL', user: 'app', password: 'p"w\'秘' };

test('connect uses the SID descriptor, passes credentials and prepares the session', async () => {
  const db = fakeOracledb({ execute: () => ({}) });
  const b = startBridge(db);
  assert.deepStrictEqual(await b.send({ id: 7, ...CONNECT }), { id: 7, ok: true });
  const config = db.calls.connect[0];
  assert.strictEqual(config.connectString,
    '(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))');
  assert.strictEqual(config.user, 'app');
  assert.strictEqual(config.password, 'p"w\'秘');
  assert.match(db.calls.execute[0].sql, /NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'/);
  assert.strictEqual(await b.end(), 0);
  assert.strictEqual(db.calls.closed, 1, 'the session is closed when stdin ends');
});

test('query returns column names, text values and nulls; binds pass through', async () => {
  const db = fakeOracledb({
    execute: (sql, binds, options, mod) => {
      // numbers as Oracle's text; dates formatted by the bridge in Thin mode
      assert.deepStrictEqual(options.fetchTypeHandler({ dbType: mod.DB_TYPE_NUMBER }), { type: 'STRING' });
      const date = options.fetchTypeHandler({ dbType: mod.DB_TYPE_DATE });
      assert.strictEqual(date.type, undefined);
      assert.strictEqual(date.converter(new Date(2024, 0, 2, 10, 0, 0)), '2024-01-02 10:00:00');
      assert.strictEqual(options.fetchTypeHandler({ dbType: mod.DB_TYPE_VARCHAR }), undefined);
      assert.strictEqual(options.outFormat, mod.OUT_FORMAT_ARRAY);
      return {
        metaData: [{ name: 'COLUMN_NAME' }, { name: 'DATA_LENGTH' }, { name: 'comments' }],
        rows: [['ID', '22', null], ['NAME', '12345678901234567890.5', '名称'], ['RAW', 5, Buffer.from([1, 171])]],
      };
    },
  });
  const b = startBridge(db);
  await b.send(CONNECT);
  const answer = await b.send({ op: 'query', sql: 'select * from t where a = :a and b = :b', binds: { a: "O'Brien", ':b': null } });
  assert.deepStrictEqual(answer, {
    ok: true,
    columns: ['COLUMN_NAME', 'DATA_LENGTH', 'comments'],
    rows: [['ID', '22', null], ['NAME', '12345678901234567890.5', '名称'], ['RAW', '5', '01AB']],
  });
  assert.deepStrictEqual(db.calls.execute[1].binds, { a: "O'Brien", b: null });
  const positional = await b.send({ op: 'query', sql: 'select :1 from dual', binds: ['x'] });
  assert.strictEqual(positional.ok, true);
  assert.deepStrictEqual(db.calls.execute[2].binds, ['x']);
  await b.end();
});

test('execute commits and reports rowsAffected', async () => {
  const db = fakeOracledb({ execute: () => ({ rowsAffected: 3 }) });
  const b = startBridge(db);
  await b.send(CONNECT);
  assert.deepStrictEqual(await b.send({ op: 'execute', sql: 'delete from t', binds: {} }), { ok: true, rowsAffected: 3 });
  assert.strictEqual(db.calls.execute[1].options.autoCommit, true);
  assert.deepStrictEqual(await b.send({ op: 'close' }), { ok: true });
  assert.strictEqual(db.calls.closed, 1);
  await b.end();
});

test('failures answer with the driver\'s own message and the bridge keeps serving', async () => {
  const ora = 'ORA-00942: table or view does not exist\nHelp: https://docs.oracle.com/error-help/db/ora-00942/';
  const db = fakeOracledb({ execute: (sql) => { if (sql.includes('missing')) throw new Error(ora); return { rowsAffected: 1 }; } });
  const b = startBridge(db);
  const cases = [
    [{ op: 'query', sql: 'select 1 from dual' }, /^Not connected to Oracle/],
    ['this is not json', /^bad request: not a JSON object/],
    ['[1,2]', /^bad request: not a JSON object/],
    [{ op: 'dance' }, /^bad request: unknown op "dance"/],
  ];
  for (const [request, pattern] of cases) {
    const answer = await b.send(request);
    assert.strictEqual(answer.ok, false);
    assert.match(answer.error, pattern);
  }
  await b.send(CONNECT);
  assert.deepStrictEqual(await b.send({ id: 'q1', op: 'query', sql: 'select * from missing' }), { id: 'q1', ok: false, error: ora });
  const badBind = await b.send({ op: 'execute', sql: 'update t set a = :a', binds: { a: { nested: 1 } } });
  assert.match(badBind.error, /^bad request: bind "a"/);
  assert.deepStrictEqual(await b.send({ op: 'execute', sql: 'update t set a = 1' }), { ok: true, rowsAffected: 1 });
  await b.end();
});

test('descriptor syntax in host, port or SID is refused before any attempt', async () => {
  const db = fakeOracledb({ execute: () => ({}) });
  const b = startBridge(db);
  const cases = [
    [{ host: 'db1)(ADDRESS=(HOST=other' }, 'Invalid host "db1)(ADDRESS=(HOST=other": it must not contain "(", ")" or "="'],
    [{ port: '1521)(X=1' }, 'Invalid port "1521)(X=1": it must not contain "(", ")" or "="'],
    [{ sid: 'ORCL)(SERVICE_NAME=x' }, 'Invalid sid "ORCL)(SERVICE_NAME=x": it must not contain "(", ")" or "="'],
  ];
  for (const [change, error] of cases) {
    assert.deepStrictEqual(await b.send({ ...CONNECT, ...change }), { ok: false, error });
  }
  assert.strictEqual(db.calls.connect.length, 0);
  // an empty SID is left for the server to refuse
  assert.deepStrictEqual(await b.send({ ...CONNECT, sid: '' }), { ok: true });
  assert.match(db.calls.connect[0].connectString, /\(SID=\)\)\)$/);
  await b.end();
});

// A listener's refusals and Thin-mode limits, by the connect data asked for.
function refusing(byData) {
  return async (config, mod) => {
    const data = /CONNECT_DATA=\((\w+)=/.exec(config.connectString)[1];
    const error = byData[`${data}${mod.thin ? '' : ' thick'}`];
    if (error) throw new Error(error);
    return { execute: async () => ({}), close: async () => {} };
  };
}

const NJS519 = 'NJS-519: cannot connect to Oracle Database. SID "ORCL" is not registered with the listener at host db1 port 1521. (CONNECTION_ID=x)';
const NJS518 = 'NJS-518: cannot connect to Oracle Database. Service "ORCL" is not registered with the listener at host db1 port 1521. (CONNECTION_ID=y)';
const NJS138 = 'NJS-138: connections to this database server version are not supported by node-oracledb in Thin mode';
const NJS116 = 'NJS-116: password verifier type 0x939 is not supported by node-oracledb in Thin mode';
const NJS533 = 'NJS-533: Advanced Networking Option service negotiation failed. Native Network Encryption and DataIntegrity only supported in node-oracledb thick mode.\nCause: ORA-12660';
const DPI1047 = 'DPI-1047: Cannot locate a 64-bit Oracle Client library: "/opt/ic/libclntsh.so: cannot open shared object file: No such file or directory". See https://node-oracledb.readthedocs.io/en/latest/user_guide/installation.html for help\nNode-oracledb installation instructions: https://node-oracledb.readthedocs.io/en/latest/user_guide/installation.html\nYou must have Linux 64-bit Oracle Client libraries configured with ldconfig, or in LD_LIBRARY_PATH.\n';

test('connect falls back from SID to service name and to Instant Client once each', async () => {
  const cases = [
    { name: 'SID unknown, service known', refuse: { SID: NJS519 }, attempts: ['SID thin', 'SERVICE_NAME thin'], ok: true },
    { name: 'neither known: the SID error', refuse: { SID: NJS519, SERVICE_NAME: NJS518 }, attempts: ['SID thin', 'SERVICE_NAME thin'], error: NJS519 },
    { name: 'empty SID is not retried', sid: '', refuse: { SID: NJS519 }, attempts: ['SID thin'], error: NJS519 },
    { name: 'old server without client', refuse: { SID: NJS138 }, attempts: ['SID thin'], error: NJS138 },
    { name: 'old server with client', clientDir: '/opt/ic', refuse: { SID: NJS138 }, attempts: ['SID thin', 'SID thick'], ok: true },
    { name: '10G verifier with client', clientDir: '/opt/ic', refuse: { SID: NJS116 }, attempts: ['SID thin', 'SID thick'], ok: true },
    { name: 'encryption with client', clientDir: '/opt/ic', refuse: { SID: NJS533 }, attempts: ['SID thin', 'SID thick'], ok: true },
    { name: 'PDB on an old-protocol path: Thick by service name', clientDir: '/opt/ic', refuse: { SID: NJS519, SERVICE_NAME: NJS138 },
      attempts: ['SID thin', 'SERVICE_NAME thin', 'SERVICE_NAME thick'], ok: true },
    { name: 'Thick fails too: its own error', clientDir: '/opt/ic', refuse: { SID: NJS138, 'SID thick': 'ORA-01017: invalid credential or not authorized; logon denied' },
      attempts: ['SID thin', 'SID thick'], error: 'ORA-01017: invalid credential or not authorized; logon denied' },
    { name: 'wrong password is no reason for Thick', clientDir: '/opt/ic', refuse: { SID: 'ORA-01017: invalid credential' }, attempts: ['SID thin'], error: 'ORA-01017: invalid credential' },
    { name: 'missing client folder: the first line of DPI-1047', clientDir: '/opt/ic', refuse: { SID: NJS138 }, init: DPI1047, attempts: ['SID thin'],
      error: DPI1047.split('\n')[0] },
  ];
  for (const c of cases) {
    const db = fakeOracledb({ connect: refusing(c.refuse), init: c.init ? () => { throw new Error(c.init); } : undefined });
    const b = startBridge(db);
    const request = { ...CONNECT, sid: c.sid ?? 'ORCL' };
    if (c.clientDir) request.clientDir = c.clientDir;
    const answer = await b.send(request);
    assert.deepStrictEqual(answer, c.ok ? { ok: true } : { ok: false, error: c.error }, c.name);
    const attempts = db.calls.connect.map((k) => `${/CONNECT_DATA=\((\w+)=/.exec(k.connectString)[1]} ${k.thin ? 'thin' : 'thick'}`);
    assert.deepStrictEqual(attempts, c.attempts, c.name);
    assert.deepStrictEqual(db.calls.init, c.attempts.some((a) => a.endsWith('thick')) || c.init ? [{ libDir: c.clientDir }] : [], c.name);
    await b.end();
  }
});

test('the retries share one connect time limit', async () => {
  let calls = 0;
  const db = fakeOracledb({
    connect: async () => {
      calls += 1;
      if (calls === 1) throw new Error(NJS519);
      return new Promise(() => {}); // the service-name attempt never gets an answer
    },
  });
  const b = startBridge(db, { connectTimeoutSeconds: 0.3 });
  const answer = await b.send(CONNECT);
  assert.deepStrictEqual(answer, { ok: false, error: 'Connection to db1:1521:ORCL gave up after 0.3 seconds without an answer from the server' });
  assert.strictEqual(calls, 2);
  await b.end();
});

test('callTimeoutMs becomes the connection\'s call timeout', async () => {
  const conn = { callTimeout: 0, seen: [], execute: async () => { conn.seen.push(conn.callTimeout); return { rowsAffected: 0 }; }, close: async () => {} };
  const db = fakeOracledb({ connect: async () => conn });
  const b = startBridge(db);
  await b.send(CONNECT);
  for (const ms of [2500, undefined, 115000]) {
    assert.strictEqual((await b.send({ op: 'execute', sql: 'update t set a = 1', callTimeoutMs: ms })).ok, true);
  }
  assert.deepStrictEqual(conn.seen, [0, 2500, 2500, 115000], 'the session setup runs before any limit');
  const bad = await b.send({ op: 'execute', sql: 'update t set a = 1', callTimeoutMs: -1 });
  assert.match(bad.error, /^bad request: "callTimeoutMs"/);
  await b.end();
});

test('a refused login answers the server text', async () => {
  const db = fakeOracledb({ connect: async () => { throw new Error('ORA-01017: invalid credential or not authorized; logon denied'); } });
  const b = startBridge(db);
  assert.deepStrictEqual(await b.send(CONNECT), { ok: false, error: 'ORA-01017: invalid credential or not authorized; logon denied' });
  await b.end();
});

test('a connect attempt without an answer gives up and says so', async () => {
  let lateClosed = false;
  let resolveLate;
  const db = fakeOracledb({ connect: () => new Promise((r) => { resolveLate = r; }) });
  const b = startBridge(db, { connectTimeoutSeconds: 0.05 });
  const answer = await b.send(CONNECT);
  assert.strictEqual(answer.ok, false);
  assert.strictEqual(answer.error, 'Connection to db1:1521:ORCL gave up after 0.05 seconds without an answer from the server');
  assert.strictEqual(db.calls.connect[0].connectTimeout, 1);
  resolveLate({ close: async () => { lateClosed = true; } });
  await new Promise((r) => setImmediate(r));
  assert.ok(lateClosed, 'a connection that arrives late is closed');
  await b.end();
});

test('the real script exits when stdin closes and reports a missing driver module clearly', async () => {
  // Run from a copy-free path with NODE_PATH cleared: the module lookup is the script's own.
  const child = spawn(process.execPath, ['-e', `
    const Module = require('node:module');
    const orig = Module._resolveFilename;
    Module._resolveFilename = function (req, ...rest) {
      if (req === 'oracledb') { const e = new Error("Cannot find module 'oracledb'"); e.code = 'MODULE_NOT_FOUND'; throw e; }
      return orig.call(this, req, ...rest);
    };
    require(${JSON.stringify(path.join(__dirname, '..', 'bridge.js'))}).createBridge();
  `], { stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stdin.write(JSON.stringify(CONNECT) + '\n');
  child.stdin.end();
  const code = await new Promise((resolve) => child.on('exit', resolve));
  assert.strictEqual(code, 0);
  const answer = JSON.parse(out.trim());
  assert.strictEqual(answer.ok, false);
  assert.match(answer.error, /"oracledb" is not installed beside bridge\.js \(run "npm ci" in the oracle-bridge folder\)/);
});
