#pragma once
// The old binary workbook (.xls) behind WorkbookRows and ReadXlsWorkbook.
#include "platform/files/Workbook.h"

namespace files {

// Whether a number format (built-in id, or its code) shows a date.
bool IsDateFormat(int id, const QString& code);

class XlsRows {
public:
    XlsRows() = default;
    ~XlsRows();
    XlsRows(const XlsRows&) = delete;
    XlsRows& operator=(const XlsRows&) = delete;

    // Walks the records first (sheets, the sizes declared or reached by a
    // cell, dates) and only then lets freexl read the cells.
    bool Open(const QString& path, const WorkbookLimits& limits, QString& error);
    QStringList Names() const { return names_; }
    qint64 DeclaredRows(int index) const { return rows_.value(index); }
    bool ReadRows(int index, const WorkbookRows::Row& row, QString& error);

private:
    const void* handle_ = nullptr;
    QString path_;
    QStringList names_;
    QList<qint64> rows_;
};

} // namespace files
