#include <QFile>
#include <QFileInfo>
#include <freexl.h>

#include "platform/files/Workbook.h"

namespace files {

namespace {

Cell CellOf(const FreeXL_CellValue& v)
{
    switch (v.type) {
    case FREEXL_CELL_INT:
        return Cell::Number(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return Cell::Number(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return Cell::Text(QString::fromUtf8(v.value.text_value));
    case FREEXL_CELL_DATE:
        return Cell::Date(QDateTime(QDate::fromString(QString::fromLatin1(v.value.text_value),
                                                      QStringLiteral("yyyy-MM-dd")),
                                    QTime(0, 0)));
    case FREEXL_CELL_DATETIME:
        return Cell::Date(QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case FREEXL_CELL_TIME:
        return Cell::Date(QDateTime(QDate(1899, 12, 30),
                                    QTime::fromString(QString::fromLatin1(v.value.text_value),
                                                      QStringLiteral("HH:mm:ss"))));
    default:
        return Cell::Empty();
    }
}

} // namespace

bool ReadXlsWorkbook(const QString& path, Workbook& book, QString& error)
{
    book = Workbook();
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("No existe el archivo ") + path;
        return false;
    }
    const void* handle = nullptr;
    const QByteArray nombre = QFile::encodeName(path);
    if (freexl_open(nombre.constData(), &handle) != FREEXL_OK) {
        if (handle)
            freexl_close(handle);
        error = QStringLiteral("El archivo ") + path + QStringLiteral(" no es un libro de Excel");
        return false;
    }
    unsigned int hojas = 0;
    bool ok = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &hojas) == FREEXL_OK;
    for (unsigned short h = 0; ok && h < hojas; ++h) {
        const char* texto = nullptr;
        unsigned int renglones = 0;
        unsigned short columnas = 0;
        ok = freexl_get_worksheet_name(handle, h, &texto) == FREEXL_OK
             && freexl_select_active_worksheet(handle, h) == FREEXL_OK
             && freexl_worksheet_dimensions(handle, &renglones, &columnas) == FREEXL_OK;
        if (!ok)
            break;
        Sheet hoja;
        hoja.name = QString::fromUtf8(texto);
        for (unsigned int r = 0; ok && r < renglones; ++r) {
            QList<Cell> renglon;
            for (unsigned short c = 0; c < columnas; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                    ok = false;
                    break;
                }
                renglon << CellOf(v);
            }
            while (!renglon.isEmpty() && renglon.last().kind == CellKind::Empty)
                renglon.removeLast();
            hoja.rows << renglon;
        }
        book.sheets << hoja;
    }
    freexl_close(handle);
    if (!ok) {
        book = Workbook();
        error = QStringLiteral("No se pudo leer el libro ") + path;
    }
    return ok;
}

} // namespace files
