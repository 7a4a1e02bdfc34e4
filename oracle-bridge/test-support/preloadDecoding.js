'use strict';
// Preloaded (node -r) into the real helper script: its require('oracledb')
// then gets the decoding driver of decodingOracledb.js over these tables.
const { decodingOracledb } = require('./decodingOracledb.js');
const { TABLES } = require('./valueTables.js');

const path = require.resolve('oracledb', { paths: [require('node:path').join(__dirname, '..')] });
require(path);
require.cache[path].exports = decodingOracledb(TABLES);
