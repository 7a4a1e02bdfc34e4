'use strict';
// A driver module for the bridge made of node-oracledb's own parts, with only
// the network missing: column values are decoded from Oracle's stored bytes
// by the driver's wire-format readers (as Thin mode reads a fetched row), and
// the driver's result handling does the rest - the fetch type chosen through
// the bridge's fetchTypeHandler (including the conversion checks that raise
// NJS-119) and the converters it installs.
//
//   decodingOracledb({ 'select ...': { columns: [{ name, type: 'TIMESTAMP', precision }],
//                                      rows: [[bytes or null, ...], ...] } })
const oracledb = require('oracledb');
const ResultSet = require('oracledb/lib/resultset.js');
const ResultSetImpl = require('oracledb/lib/impl/resultset.js');
const { BaseBuffer } = require('oracledb/lib/impl/datahandlers/buffer.js');

// How Thin mode reads each type from a row (see its withData message).
const READERS = {
  DATE: (b) => b.readOracleDate(true),
  TIMESTAMP: (b) => b.readOracleDate(true),
  TIMESTAMP_TZ: (b) => b.readOracleDate(false),
  TIMESTAMP_LTZ: (b) => b.readOracleDate(false),
  INTERVAL_YM: (b) => b.readOracleIntervalYM(),
  INTERVAL_DS: (b) => b.readOracleIntervalDS(),
};

async function fetch(table, options) {
  const metaData = table.columns.map((c) => ({
    name: c.name, dbType: oracledb[`DB_TYPE_${c.type}`], precision: c.precision, nullable: true,
  }));
  const connection = { _impl: {}, _getDbObjectClass: () => undefined };
  const impl = new ResultSetImpl();
  impl._setup({ ...options, connection }, metaData);
  const rows = table.rows.map((row) => row.map((bytes, i) => {
    if (bytes === null) return null;
    const reader = READERS[table.columns[i].type];
    return reader(new BaseBuffer(Buffer.from([bytes.length, ...bytes])));
  }));
  const resultSet = new ResultSet();
  resultSet._impl = impl;
  resultSet._connection = connection;
  await resultSet._processRows(rows, false);
  return { metaData: impl.metaData, rows };
}

function decodingOracledb(tables) {
  const mod = {
    STRING: oracledb.STRING,
    BUFFER: oracledb.BUFFER,
    OUT_FORMAT_ARRAY: oracledb.OUT_FORMAT_ARRAY,
    get thin() { return oracledb.thin; },
    getConnection: async () => ({
      execute: async (sql, binds, options) => {
        if (sql.startsWith('ALTER SESSION')) return {};
        if (sql === 'select session zone') {
          return { metaData: [{ name: 'ZONE' }], rows: [[`${process.env.TZ}|${process.env.ORA_SDTZ}`]] };
        }
        if (!tables[sql]) throw new Error(`ORA-00942: table or view does not exist (${sql})`);
        return fetch(tables[sql], options);
      },
      close: async () => {},
    }),
  };
  for (const key of Object.keys(oracledb)) {
    if (key.startsWith('DB_TYPE_')) mod[key] = oracledb[key];
  }
  return mod;
}

module.exports = { decodingOracledb };
