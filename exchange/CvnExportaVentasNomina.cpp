/*
 * Adds up one day's sales per client and writes one record for each, as a fixed-width text line or
 * as a row of a workbook sheet. The sales are read in client order and folded into groups, and
 * only then is each client's employee code looked up. Output goes to a temporary file obtained
 * from the run, and ending the run decides whether the export succeeded. After a success, the
 * other files of the same day are deleted from the folder.
 */
#include "exchange/CvnExportaVentasNomina.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "exchange/CvnExporta.h"
#include "exchange/CvnExportaInterno.h"
#include "platform/data/Cursor.h"
#include "platform/data/Query.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/files/Workbook.h"
#include "platform/files/Zip.h"

namespace {

// One client's sales of the day. Only the text file shows documentos; the workbook has no column
// for them.
struct Grupo {
    QString empleado;
    double suma = 0;
    QStringList documentos;
};

// Always gives exactly four characters, because the text line relies on that width: "12" is padded
// to "12  " and "110500" is cut to "1105". A failed query, a missing branch or a blank account
// falls back to the fixed code.
QString Concepto(data::Connection* con)
{
    data::Cursor c(con);
    if (c.Open(QStringLiteral("select cuenta_poliza from sucursales where id_sucursal=") + data::Quote(gSucursal))
        && c.Next()) {
        const QString cuenta = c.Value(0).toString().trimmed();
        if (!cuenta.isEmpty())
            return cuenta.left(4).leftJustified(4, QLatin1Char(' '));
    }
    return QStringLiteral("4500");
}

QString Empleado(int cliente, const QString& sucursalCliente)
{
    // The alternate code wins when the client is found and has one; otherwise, or without DMComun,
    // the client number itself is used.
    if (DMComun && DMComun->LocalizaCliente(cliente, sucursalCliente)) {
        const QString alterno = DMComun->DataClientes->FieldByName(QStringLiteral("codigo_alterno")).AsString().trimmed();
        if (!alterno.isEmpty())
            return alterno;
    }
    return QString::number(cliente);
}

} // namespace

bool ExportaVentasNomina(const QString& fecha, const QString& sucursal, int modo, bool agregar,
                         bool excel)
{
    TCorridaExporta corrida(modo);
    const QDate dia = FechaExporta(fecha);
    if (modo != 1)
        SalidaExporta()->Inicia();
    QString directorio = gDirectorioExportaBrelto.trimmed();
    if (!directorio.isEmpty()) {
        // The closing slash is needed because the file name is simply appended to it. An empty
        // setting skips this block, and the path is then relative to the current folder.
        directorio = AgregaDiagonal(directorio);
        NormalizaRuta(directorio);
        if (!QDir().mkpath(directorio)) {
            corrida.LineaError(QStringLiteral("DirectorioExportaBrelto=") + directorio
                               + QStringLiteral(" incorrecto en ") + QStringLiteral("CORVANTASQL.INI"));
            corrida.MarcaError();
            corrida.Termina();
            return false;
        }
    }
    if (!dia.isValid()) {
        corrida.LineaError(QStringLiteral("Fecha no válida: ") + fecha);
        corrida.MarcaError();
        corrida.Termina();
        return false;
    }
    // The prefix holds the day but not the time, so it matches every file of that day; the cleanup
    // at the end depends on this.
    const QString prefijo = QStringLiteral("MXHRCORVANTA") + dia.toString(QStringLiteral("yyyyMMdd"));
    const QString archivo = prefijo + AhoraReloj().toString(QStringLiteral("HHmmss"))
                            + (excel ? QStringLiteral(".xlsx") : QStringLiteral(".TXT"));
    const QString ruta = directorio + archivo;
    corrida.LineaError(QStringLiteral("Generando archivo ") + ruta);

    data::Connection* con = corrida.Conexion();
    QString error;
    bool ok = con != nullptr;
    if (!ok)
        error = QStringLiteral("No hay una base de datos abierta.");
    const QString concepto = ok ? Concepto(con) : QString();
    // The same date at both ends covers the whole day when it has no time: 5 March runs from its
    // midnight up to, not including, that of 6 March.
    const exporta::Periodo periodo = exporta::PeriodoDe(fecha, fecha);
    QList<Grupo> grupos;
    data::Cursor ventas(con);
    // The sort by num_cliente is what makes the grouping below work, since a new group starts
    // whenever the number changes.
    if (ok && !ventas.Open(data::dialect::DatePrefix(TipoBase())
                           + QStringLiteral("select num_cliente, sucursal_cliente, num_documento, total_movimiento")
                           + QStringLiteral(" from movimientos_maestro where ")
                           + periodo.Condicion(QStringLiteral("fecha_hora_movim"))
                           + (exporta::EsTodas(sucursal) ? QString()
                                                         : QStringLiteral(" and sucursal = ") + data::Quote(sucursal.trimmed()))
                           + QStringLiteral(" and num_cliente>0 and tipo_opera=") + data::Quote("V")
                           + QStringLiteral(" and total_movimiento>0") + QStringLiteral(" order by num_cliente"))) {
        ok = false;
        error = ventas.LastError();
    }
    if (ok) {
        // Runs parallel to grupos, one entry for each group at the same index, and keeps the
        // client and branch for the later lookup.
        QList<std::tuple<int, QString, QString, double>> filas;
        // Cannot equal a real client, as the query takes only numbers above 0, so the first row
        // always opens a group before last() is used.
        int anterior = -1;
        while (ventas.Next() && !corrida.Cancelada()) {
            const int cliente = ventas.Value(0).toInt();
            // Rows for clients 7, 7 and 9 give two groups; the branch kept is that of the client's
            // first row.
            if (cliente != anterior) {
                filas.append({cliente, ventas.Value(1).toString(), QString(), 0});
                grupos.append(Grupo());
                anterior = cliente;
            }
            grupos.last().suma += ventas.Value(3).toDouble();
            // Pads to seven digits, so "123" becomes "0000123"; a longer number is not cut.
            grupos.last().documentos << ventas.Value(2).toString().trimmed().rightJustified(7, QLatin1Char('0'));
        }
        if (!ventas.LastError().isEmpty()) {
            ok = false;
            error = ventas.LastError();
        }
        ventas.Close();
        // The lookups wait until the sales cursor has been read and closed.
        for (int i = 0; ok && i < grupos.size(); ++i)
            grupos[i].empleado = Empleado(std::get<0>(filas[i]), std::get<1>(filas[i]));
    }
    const QString temporal = ok ? corrida.ArchivoTemporal(ruta, agregar, error) : QString();
    ok = ok && !temporal.isEmpty();
    if (ok && excel) {
        files::Workbook libro;
        if (agregar && QFileInfo::exists(ruta))
            ok = files::ReadWorkbook(ruta, libro, error);
        // The name is cut to the sheet limit before the search, so Find and the new sheet use the
        // same text.
        const QString nombre = (QStringLiteral("ventas_clientes_brelto_") + QString::number(gCaja)).left(files::kMaxSheetName);
        files::Sheet* hoja = libro.Find(nombre);
        if (ok && !hoja) {
            libro.sheets.append({nombre, {{files::Cell::Text(QStringLiteral("Empleado")), files::Cell::Text(QStringLiteral("Concepto")),
                                           files::Cell::Text(QStringLiteral("Fecha")), files::Cell::Text(QStringLiteral("MontoCompra")),
                                           files::Cell::Text(QStringLiteral("Moneda"))}}});
            // Taken after the append, because adding to the list may move its elements. The
            // heading row is written only with a new sheet.
            hoja = &libro.sheets.last();
        }
        for (int i = 0; ok && i < grupos.size(); ++i)
            hoja->rows.append({files::Cell::Text(grupos[i].empleado), files::Cell::Text(concepto),
                               files::Cell::Text(fecha.trimmed().left(10)),
                               files::Cell::Number(grupos[i].suma), files::Cell::Text(QStringLiteral("MXN"))});
        ok = ok && files::WriteWorkbook(temporal, libro, error);
    } else if (ok) {
        QFile f(temporal);
        // Append keeps whatever the temporary file already holds.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            ok = false;
            error = f.errorString();
        }
        for (int i = 0; ok && i < grupos.size(); ++i) {
            const Grupo& g = grupos[i];
            // Widths are 8, 4, 8, 13 and 5, so the documents start at position 39. Padding never
            // cuts: three seven-digit documents with their dashes take 23 characters and run past
            // the 20 reserved.
            const QString linea = g.empleado.rightJustified(8, QLatin1Char(' ')) + concepto
                                  + dia.toString(QStringLiteral("MMddyyyy"))
                                  + ImporteSinPunto(g.suma).trimmed().rightJustified(13, QLatin1Char('0'))
                                  + QStringLiteral("MXN  ")
                                  + g.documentos.join(QLatin1Char('-')).leftJustified(20, QLatin1Char(' '))
                                  + QStringLiteral("\r\n");
            if (f.write(files::ToWindows1252(linea)) < 0) {
                ok = false;
                error = f.errorString();
            }
        }
        f.close();
    }
    gRegistrosExportados = ok ? int(grupos.size()) : 0;
    if (ok)
        corrida.Linea(QString::number(grupos.size()) + QStringLiteral(" registros exportados en ") + ruta);
    else {
        corrida.MarcaError();
        corrida.LineaError(error + QStringLiteral(" al exportar ") + ruta);
    }
    // Termina stands on the left so that it runs even when ok is already false.
    ok = corrida.Termina() && ok;
    // Nothing is deleted after a failure, so the day's earlier files remain. The pattern covers
    // both extensions, so a text export also replaces a workbook of that day.
    if (ok) {
        // only one file per day: the earlier ones go once this one exists
        for (const QString& otro : files::MatchingFiles(directorio.isEmpty() ? QStringLiteral(".") : directorio,
                                                        {prefijo + QStringLiteral("*.*")}))
            if (otro != archivo)
                QFile::remove(QDir(directorio.isEmpty() ? QStringLiteral(".") : directorio).filePath(otro));
    }
    return ok;
}
