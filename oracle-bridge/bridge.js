'use strict';
// Quorvane's Oracle helper.
//
// Speaks one JSON object per line on stdin/stdout and talks to Oracle through
// node-oracledb, in Thin mode (pure JavaScript: no Oracle client software)
// unless a connect needs Oracle Instant Client (see connect below).
//
//   {"op":"connect","host","port","sid","user","password"[,"clientDir"]} -> {"ok":true}
//   {"op":"query","sql","binds"[,"callTimeoutMs"]}   -> {"ok":true,"columns":[...],"rows":[[...]...]}
//   {"op":"execute","sql","binds"[,"callTimeoutMs"]} -> {"ok":true,"rowsAffected":n}   (auto-commit)
//   {"op":"close"}                  -> {"ok":true}
//   any failure                     -> {"ok":false,"error":"ORA-.../NJS-.../DPI-... text"}
//
// A request may carry "id"; the answer repeats it. binds is an object (named
// binds, keys without the colon) or an array (by position). Column values come
// back as strings, null for NULL: NUMBER as its exact digits, DATE as
// "YYYY-MM-DD HH:MM:SS", TIMESTAMP with its fraction, intervals as Oracle's
// text ("+02-03", "+01 02:03:04.500000"). callTimeoutMs asks Oracle to end the
// statement after that long (the session stays usable; 0 = no limit).
// Requests are answered one at a time, in order. The helper exits when its
// stdin closes. Nothing is ever logged: the password arrives only on stdin and
// goes nowhere else.
//
// connect: the instance text is tried as a SID first; a listener that does not
// know that SID (NJS-519, ORA-12505) is asked once more for a service of that
// name (12c+ pluggable databases are reached only by service name). When Thin
// mode cannot serve the server (NJS-138 older than 12.1, NJS-116 only the 10G
// password verifier, NJS-533 network encryption required) and clientDir names
// an Oracle Instant Client folder, the client is loaded and the connect is
// tried once more in Thick mode. The whole connect gives up after
// CONNECT_TIMEOUT_SECONDS.

const readline = require('node:readline');
const values = require('./values.js');

const CONNECT_TIMEOUT_SECONDS = 20;

// Session formats that keep dates and numbers exact when Oracle converts them
// to text (Thick mode; Thin mode formats dates itself, see values.js).
const SESSION_SETUP =
  "ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'" +
  " NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF'" +
  " NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF TZR'" +
  " NLS_NUMERIC_CHARACTERS = '.,'";

// Errors of Thin mode that Thick mode (Oracle Instant Client) does not have.
const NEEDS_CLIENT = /^NJS-(138|116|533):/;
const UNKNOWN_SID = /^NJS-519:|ORA-12505\b/;
const UNKNOWN_SERVICE = /^NJS-518:|ORA-12514\b/;

// connectData: "SID=ORCL" or "SERVICE_NAME=ORCL".
function connectDescriptor(host, port, sid, key = 'SID') {
  return `(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=${host})(PORT=${port}))(CONNECT_DATA=(${key}=${sid})))`;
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

// Answers every column as text (see the header). `db` is the driver module;
// `zone` the user's time zone for TIMESTAMP WITH LOCAL TIME ZONE.
function makeFetchTypeHandler(db, zone) {
  const asText = [
    db.DB_TYPE_NUMBER, db.DB_TYPE_BINARY_FLOAT, db.DB_TYPE_BINARY_DOUBLE, db.DB_TYPE_CLOB,
    db.DB_TYPE_NCLOB, db.DB_TYPE_ROWID,
  ].filter(Boolean);
  const dates = [db.DB_TYPE_DATE, db.DB_TYPE_TIMESTAMP, db.DB_TYPE_TIMESTAMP_TZ, db.DB_TYPE_TIMESTAMP_LTZ].filter(Boolean);
  const text = (format) => (v) => (v === null || v === undefined ? null : format(v));
  return function fetchTypeHandler(meta) {
    const type = meta.dbType;
    if (asText.includes(type)) return { type: db.STRING };
    if (dates.includes(type)) {
      // Thick mode converts with the session formats. Thin mode would give
      // Date.toString() for STRING, so the value comes as a Date and is
      // formatted here.
      if (db.thin === false) return { type: db.STRING };
      const p = meta.precision;
      if (type === db.DB_TYPE_DATE) return { converter: text(values.dateText) };
      if (type === db.DB_TYPE_TIMESTAMP) return { converter: text((v) => values.timestampText(v, p)) };
      if (type === db.DB_TYPE_TIMESTAMP_TZ) return { converter: text((v) => values.timestampTzText(v, p)) };
      return { converter: text((v) => values.timestampLtzText(v, p, zone)) };
    }
    // Intervals cannot be fetched as STRING (NJS-119) in either mode.
    if (db.DB_TYPE_INTERVAL_YM && type === db.DB_TYPE_INTERVAL_YM) return { converter: text(values.intervalYmText) };
    if (db.DB_TYPE_INTERVAL_DS && type === db.DB_TYPE_INTERVAL_DS) return { converter: text(values.intervalDsText) };
    if (type === db.DB_TYPE_BLOB) return { type: db.BUFFER };
    return undefined;
  };
}

// The driver's message of a failed Instant Client load, without the general
// installation advice that follows its first line.
function clientLoadError(err) {
  const message = messageOf(err);
  if (!/^DPI-1047:/.test(message)) return err;
  return new Error(message.split('\n')[0]);
}

// options: { oracledb (module or loader result), input, output, exit,
//            connectTimeoutSeconds, timeZone (for TIMESTAMP WITH LOCAL TIME ZONE),
//            preload (load the driver module as soon as the helper is idle) }
function createBridge(options = {}) {
  const input = options.input || process.stdin;
  const output = options.output || process.stdout;
  const exit = options.exit || ((code) => process.exit(code));
  const timeoutSeconds = options.connectTimeoutSeconds ?? CONNECT_TIMEOUT_SECONDS;
  const timeZone = options.timeZone;
  let driver = options.oracledb || null;
  let fetchTypeHandler = null;
  let connection = null;
  let queue = Promise.resolve();

  function oracledb() {
    if (!driver) driver = loadOracledb();
    return driver;
  }

  // The program may start the helper before the user has pressed OK; the
  // driver module then loads meanwhile. A module that fails to load is
  // reported by the connect request, which tries again.
  if (options.preload) {
    setImmediate(() => {
      try {
        oracledb();
      } catch (_) {
        // see above
      }
    });
  }

  function send(answer) {
    output.write(JSON.stringify(answer) + '\n');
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

  // One getConnection within what is left of the connect's time.
  async function attempt(login, descriptor, deadline, what) {
    const db = oracledb();
    const leftMs = deadline - Date.now();
    const giveUp = () => new Error(`Connection to ${what} gave up after ${timeoutSeconds} seconds without an answer from the server`);
    if (leftMs <= 0) throw giveUp();
    const driverSeconds = Math.max(1, Math.ceil(leftMs / 1000)); // the driver takes whole seconds
    const pending = db.getConnection({
      user: login.user,
      password: login.password,
      connectString: descriptor,
      connectTimeout: driverSeconds,
      transportConnectTimeout: driverSeconds,
    });
    let timer;
    const timeout = new Promise((_, reject) => {
      timer = setTimeout(() => reject(giveUp()), leftMs);
    });
    try {
      return await Promise.race([pending, timeout]);
    } catch (err) {
      // A late success after giving up must not leave a session behind.
      pending.then((late) => late.close()).catch(() => {});
      throw err;
    } finally {
      clearTimeout(timer);
    }
  }

  async function connect(req) {
    const host = checkText('host', req.host);
    const port = String(req.port ?? '');
    const sid = checkText('sid', req.sid ?? '');
    const login = { user: checkText('user', req.user ?? ''), password: checkText('password', req.password ?? '') };
    const clientDir = req.clientDir === undefined || req.clientDir === null ? '' : checkText('clientDir', req.clientDir);
    // The values go into the connect descriptor: characters of its syntax
    // would change which server or service is reached.
    for (const [name, value] of [['host', host], ['port', port], ['sid', sid]]) {
      if (/[()=]/.test(value)) {
        throw new Error(`Invalid ${name} "${value}": it must not contain "(", ")" or "="`);
      }
    }
    await closeConnection();
    const db = oracledb();
    const deadline = Date.now() + timeoutSeconds * 1000;
    const what = `${host}:${port}:${sid}`;
    let descriptor = connectDescriptor(host, port, sid);
    let conn;
    let failure;
    try {
      conn = await attempt(login, descriptor, deadline, what);
    } catch (err) {
      failure = err;
    }
    if (!conn && sid !== '' && UNKNOWN_SID.test(messageOf(failure))) {
      const byService = connectDescriptor(host, port, sid, 'SERVICE_NAME');
      try {
        conn = await attempt(login, byService, deadline, what);
      } catch (err) {
        // Both refused: the SID's error says best what was asked. Otherwise
        // the service exists and its error is the one to act on.
        if (!UNKNOWN_SERVICE.test(messageOf(err))) {
          failure = err;
          descriptor = byService;
        }
      }
    }
    if (!conn && clientDir !== '' && db.thin !== false && NEEDS_CLIENT.test(messageOf(failure))) {
      try {
        db.initOracleClient({ libDir: clientDir });
      } catch (err) {
        throw clientLoadError(err);
      }
      conn = await attempt(login, descriptor, deadline, what);
    }
    if (!conn) throw failure;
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
    if (req.callTimeoutMs !== undefined) {
      const ms = req.callTimeoutMs;
      if (!Number.isInteger(ms) || ms < 0) throw new Error('bad request: "callTimeoutMs" must be a whole number of milliseconds');
      if (conn.callTimeout !== ms) conn.callTimeout = ms;
    }
    if (!fetchTypeHandler) fetchTypeHandler = makeFetchTypeHandler(db, timeZone);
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

// The offset of the local time zone now, as Oracle writes it ("+08:00").
function offsetText(date) {
  const minutes = -date.getTimezoneOffset();
  const abs = Math.abs(minutes);
  return `${minutes < 0 ? '-' : '+'}${String(Math.floor(abs / 60)).padStart(2, '0')}:${String(abs % 60).padStart(2, '0')}`;
}

module.exports = { createBridge, connectDescriptor, makeFetchTypeHandler, CONNECT_TIMEOUT_SECONDS };

if (require.main === module) {
  process.stdout.on('error', () => process.exit(0)); // the program went away
  // Thin mode builds DATE and TIMESTAMP values in the local time zone, where a
  // wall-clock time skipped by a daylight-saving change would come out an hour
  // off. The helper therefore runs in UTC, which has no such gaps; the Oracle
  // session keeps the user's zone (as Thin mode would have sent it) and
  // TIMESTAMP WITH LOCAL TIME ZONE values are shown in it.
  const timeZone = Intl.DateTimeFormat().resolvedOptions().timeZone;
  if (!process.env.ORA_SDTZ) process.env.ORA_SDTZ = offsetText(new Date());
  process.env.TZ = 'UTC';
  createBridge({ timeZone, preload: true });
}

