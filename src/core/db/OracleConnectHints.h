#pragma once
// What a user can do about an Oracle failure: one line in the program's
// language that the driver appends after the driver's own message (the
// message stays first and whole, so it can be looked up).
//
// Connect failures with a hint:
//   NJS-138            server older than 12.1: Oracle Instant Client is needed
//   NJS-116            only the 10G password verifier: the DBA's remedy or Instant Client
//   NJS-533            network encryption or checksumming required: Instant Client
//   NJS-519, ORA-12505 neither a SID nor a service of that name: PDBs go by service name
//   DPI-1047/1050/1072 the OracleClient folder does not hold a usable Instant Client
// Statement failures with a hint:
//   NJS-123, DPI-1067  the call time limit ran out inside Oracle (a locked row)

#include <QString>

// The hint for a failed connect, or an empty text. `clientDir` is the
// Instant Client folder the connect was given (may be empty).
QString OracleConnectHint(const QString& error, const QString& clientDir);

// The sentence a connect failure starts with, before the driver's message:
// which of the data-source fields to check (服务器地址, 端口, 实例, 帐号,
// 密码) or that an Instant Client is needed, naming the values used.
QString OracleConnectLead(const QString& error, const QString& host, const QString& port, const QString& instance,
                          const QString& user);

// The hint for a failed statement, or an empty text.
QString OracleStatementHint(const QString& error);

// `error`, and the hint on a line of its own when there is one.
QString WithHint(const QString& error, const QString& hint);
