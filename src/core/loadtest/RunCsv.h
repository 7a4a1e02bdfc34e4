#pragma once
// The per-request rows of a load-test run as CSV, for spreadsheet programs:
// UTF-8 with a byte-order mark (so the Chinese texts show as such), CR LF
// line ends, fields quoted where they hold a comma, a quote or a line break.
//
//   线程序号,开始时间,耗时(ms),HTTP状态,结果,错误信息
//   0,2026-12-13 01:02:03.456,12.345,200,成功,
//
// One row per counted request, by worker number. 结果 is 异常 for a request
// that ended with an error message (the status line's 异常 count), else 成功
// or 失败 as the status line counted it; 错误信息 is that error message. 开始时间
// is local time; 耗时 and HTTP状态 stay empty when there was no measurement or
// no answer.

#include "RunStats.h"

#include <QByteArray>
#include <QString>

#include <vector>

QByteArray RunCsv(std::vector<TRequestRecord> records);

// The outcome word of a record: 异常, 成功 or 失败.
QString OutcomeText(const TRequestRecord& record);

// Writes RunCsv(records) to `path` in one step: the file is replaced only
// when the whole text was written. Throws AppError naming the file.
void WriteRunCsv(const QString& path, const std::vector<TRequestRecord>& records);
