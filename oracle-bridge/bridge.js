'use strict';
// Quorvane's Oracle helper.
//
// Speaks one JSON object per line on stdin/stdout and talks to Oracle through
// node-oracledb in Thin mode (pure JavaScript: no Oracle client software).
//
//   {"op":"connect","host","port","sid","user","password"} -> {"ok":true}
//   {"op":"query","sql","binds"}    -> {"ok":true,"columns":[...],"rows":[[...]...]}
//   {"op":"execute","sql","binds"}  -> {"ok":true,"rowsAffected":n}   (auto-commit)
//   {"op":"close"}                  -> {"ok":true}
//   any failure                     -> {"ok":false,"error":"ORA-.../NJS-... text"}
//
// A request may carry "id"; the answer repeats it. binds is an object (named
// binds, keys without the colon) or an array (by position). Column values come
// back as strings (NUMBER, DATE and TIMESTAMP included, so nothing loses
// precision), null for NULL. Requests are answered one at a time, in order.
// The helper exits when its stdin closes. Nothing is ever logged: the password
// arrives only on stdin and goes nowhere else.

const readline = require('node:readline');

const CONNECT_TIMEOUT_SECONDS = 20;

// Session formats that keep dates and numbers exact when fetched as text.
const SESSION_SETUP =
  "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'" +
  " NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF'" +
  " NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF TZR'" +
  " NLS_NUMERIC_CHARACTERS = '.,'";

function connectDescriptor(host, port, sid) {
  return `(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=${host})(PORT=${port}))(CONNECT_DATA=(SID=${sid})))`;
}

function loadOracledb() {
  try {
    return require('oracledb');
  } catch (err) {
    throw new Error(
      'The Oracle driver module "oracledb" is not installed beside bridge.js ' +
        `(run "npm ci" in the oracle-bridge folder): ${err.message}`);
  }
}

function messageOf(err) {
  if (err && typeof err.message === 'string' && err.message !== '') return err.message;
  return String(err);
}

function toText(value) {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string') return value;
  if (Buffer.isBuffer(value)) return value.toString('hex').toUpperCase();
  if (value instanceof Date) return value.toISOString();
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

function checkText(name, value) {
  if (typeof value !== 'string') throw new Error(`bad request: "${name}" must be a text`);
  return value;
}

function checkBinds(binds) {
  if (binds === undefined || binds === null) return [];
  const ok = (v) => v === null || ['string', 'number', 'boolean'].includes(typeof v);
  if (Array.isArray(binds)) {
    if (!binds.every(ok)) throw new Error('bad request: a bind value must be text, a number, true/false or null');
    return binds;
  }
  if (typeof binds === 'object') {
    const out = {};
    for (const [key, value] of Object.entries(binds)) {
      if (!ok(value)) throw new Error(`bad request: bind "${key}" must be text, a number, true/false or null`);
      out[key.startsWith(':') ? key.slice(1) : key] = value;
    }
    return out;
  }
  throw new Error('bad request: "binds" must be an object or an array');
}

// options: { oracledb (module or loader result), input, output, exit, connectTimeoutSeconds }
function createBridge(options = {}) {
  const input = options.input || process.stdin;
  const output = options.output || process.stdout;
  const exit = options.exit || ((code) => process.exit(code));
  const timeoutSeconds = options.connectTimeoutSeconds ?? CONNECT_TIMEOUT_SECONDS;
  let driver = options.oracledb || null;
  let connection = null;
  let queue = Promise.resolve();

  function oracledb() {
    if (!driver) driver = loadOracledb();
    return driver;
  }

  function send(answer) {
    output.write(JSON.stringify(answer) + '\n');
  }

  // Text for every column type that JavaScript would otherwise round or reformat.
  function fetchTypeHandler(meta) {
    const db = oracledb();
    const asText = [
      db.DB_TYPE_NUMBER, db.DB_TYPE_BINARY_FLOAT, db.DB_TYPE_BINARY_DOUBLE, db.DB_TYPE_DATE,
      db.DB_TYPE_TIMESTAMP, db.DB_TYPE_TIMESTAMP_TZ, db.DB_TYPE_TIMESTAMP_LTZ, db.DB_TYPE_CLOB,
      db.DB_TYPE_NCLOB, db.DB_TYPE_INTERVAL_DS, db.DB_TYPE_INTERVAL_YM, db.DB_TYPE_ROWID,
    ].filter(Boolean);
    if (asText.includes(meta.dbType)) return { type: db.STRING };
    if (meta.dbType === db.DB_TYPE_BLOB) return { type: db.BUFFER };
    return undefined;
  }

  async function closeConnection() {
    const c = connection;
    connection = null;
    if (c) {
      try {
        await c.close();
      } catch (_) {
        // the session is gone either way
      }
    }
  }

  async function connect(req) {
    const host = checkText('host', req.host);
    const port = String(req.port ?? '');
    const sid = checkText('sid', req.sid ?? '');
    const user = checkText('user', req.user ?? '');
    const password = checkText('password', req.password ?? '');
    // The values go into the connect descriptor: characters of its syntax
    // would change which server or service is reached.
    for (const [name, value] of [['host', host], ['port', port], ['sid', sid]]) {
      if (/[()=]/.test(value)) {
        throw new Error(`Invalid ${name} "${value}": it must not contain "(", ")" or "="`);
      }
    }
    await closeConnection();
    const db = oracledb();
    const driverSeconds = Math.max(1, Math.ceil(timeoutSeconds)); // the driver takes whole seconds
    const attempt = db.getConnection({
      user,
      password,
      connectString: connectDescriptor(host, port, sid),
      connectTimeout: driverSeconds,
      transportConnectTimeout: driverSeconds,
    });
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => {
        reject(new Error(
          `Connection to ${host}:${port}:${sid} gave up after ${timeoutSeconds} seconds without an answer from the server`));
      }, timeoutSeconds * 1000);
    });
    let conn;
    try {
      conn = await Promise.race([attempt, timeout]);
    } catch (err) {
      // A late success after giving up must not leave a session behind.
      attempt.then((late) => late.close()).catch(() => {});
      throw err;
    } finally {
      clearTimeout(timer);
    }
    try {
      await conn.execute(SESSION_SETUP);
    } catch (err) {
      await conn.close().catch(() => {});
      throw err;
    }
    connection = conn;
    return {};
  }

  function requireConnection() {
    if (!connection) throw new Error('Not connected to Oracle: connect first');
    return connection;
  }

  async function run(req, wantRows) {
    const sql = checkText('sql', req.sql);
    const binds = checkBinds(req.binds);
    const conn = requireConnection();
    const db = oracledb();
    const result = await conn.execute(sql, binds, {
      autoCommit: true,
      outFormat: db.OUT_FORMAT_ARRAY,
      fetchTypeHandler,
    });
    const answer = {};
    if (result.metaData) {
      answer.columns = result.metaData.map((m) => m.name);
      answer.rows = (result.rows || []).map((row) => row.map(toText));
    } else if (wantRows) {
      answer.columns = [];
      answer.rows = [];
    }
    if (typeof result.rowsAffected === 'number') answer.rowsAffected = result.rowsAffected;
    else if (!wantRows) answer.rowsAffected = 0;
    return answer;
  }

  async function handle(line) {
    let req;
    let id;
    try {
      req = JSON.parse(line);
      if (!req || typeof req !== 'object' || Array.isArray(req)) throw new Error('not an object');
    } catch (err) {
      send({ ok: false, error: `bad request: not a JSON object (${err.message})` });
      return;
    }
    if (req.id !== undefined) id = req.id;
    try {
      let answer;
      switch (req.op) {
        case 'connect': answer = await connect(req); break;
        case 'query': answer = await run(req, true); break;
        case 'execute': answer = await run(req, false); break;
        case 'close': await closeConnection(); answer = {}; break;
        default: throw new Error(`bad request: unknown op ${JSON.stringify(req.op)}`);
      }
      send(Object.assign(id === undefined ? {} : { id }, { ok: true }, answer));
    } catch (err) {
      send(Object.assign(id === undefined ? {} : { id }, { ok: false, error: messageOf(err) }));
    }
  }

  const lines = readline.createInterface({ input, crlfDelay: Infinity, terminal: false });
  lines.on('line', (line) => {
    if (line.trim() === '') return;
    queue = queue.then(() => handle(line));
  });
  const done = new Promise((resolve) => {
    lines.on('close', () => {
      queue = queue.then(closeConnection).then(() => {
        resolve();
        exit(0);
      });
    });
  });
  return { done };
}

module.exports = { createBridge, connectDescriptor, CONNECT_TIMEOUT_SECONDS };

if (require.main === module) {
  process.stdout.on('error', () => process.exit(0)); // the program went away
  createBridge();
}
