/*
 * Turns the grid of an accounting entry, and its sub-account partials where the layout takes them,
 * into the bytes of three export layouts, and writes such bytes to disk. Recorre walks charges and
 * then credits and hands each line to the callback of the layout that called it, which appends to
 * one string that Cp1252 encodes at the end. Padding is counted in characters before encoding; the
 * columns hold because Windows-1252 uses one byte per character. The walk moves the cursors of the
 * datasets it reads.
 */
#include "reports/CvnPolizaExporta.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <cmath>
#include <functional>

#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"

namespace poliza {

namespace {

const char* const kFinLinea = "\r\n";

// Blanks go after the text; false keeps a text longer than n whole.
QString Derecha(const QString& s, int n)
{
    return s.leftJustified(n, ' ', false);
}

QString Izquierda(const QString& s, int n)
{
    return s.rightJustified(n, ' ', false);
}

// Zeros go in front, so "150.50" at 11 becomes "00000150.50".
QString Ceros(const QString& s, int n)
{
    return s.rightJustified(n, '0', false);
}

// "#0.00" with '.' whatever the region.
QString Numero(double v)
{
    QString s = QString::number(RedondeaDecimales(2, v), 'f', 2);
    // A tiny negative such as -0.004 can format as "-0.00"; the sign is dropped for it.
    return s == "-0.00" ? QStringLiteral("0.00") : s;
}

// Removes one final dot only: "1100-001." gives "1100-001".
QString SinPuntoFinal(QString s)
{
    s = s.trimmed();
    if (s.endsWith('.'))
        s.chop(1);
    return s;
}

QString Tipo(QChar t)
{
    return t == 'O' ? "COMPRAS" : t == 'N' ? "INTERCAMBIO" : "INGRESOS";
}

// Only income entries with the cost option enabled name their cost; choice 2 adds nothing.
QString SufijoCosto(const TExportacion& e)
{
    if (e.tipo != 'I' || !e.costoHabilitado)
        return {};
    return e.costo == 0 ? " CON COSTO PROMEDIO" : e.costo == 1 ? " CON ULTIMO COSTO" : QString();
}

QByteArray Cp1252(const QString& texto)
{
    // Qt may be built without this code page. Latin-1 has the same bytes for Spanish accented
    // letters, but not for characters such as the euro sign.
    QStringEncoder enc("windows-1252");
    if (!enc.isValid())
        return texto.toLatin1();
    return enc.encode(texto);
}

struct Linea {
    QString cuenta, nombre, documento, rfc;
    double importe = 0;
    bool parcial = false;
};

// Charges of every row, then credits; an account with partials gives its
// partials instead when desglosa.
void Recorre(data::DataSet& cuentas, data::DataSet* parciales, bool desglosa,
             const std::function<void(bool cargo, const Linea&)>& escribe)
{
    // Two full passes, because the layouts list every charge before the first credit.
    for (const bool cargo : {true, false}) {
        const QString s = cargo ? "_c" : "_a";
        for (cuentas.First(); !cuentas.Eof(); cuentas.Next()) {
            const QString cuenta = cuentas.FieldByName("cuenta" + s).AsString();
            if (cuenta.trimmed().isEmpty())
                continue;
            bool conParciales = false;
            if (desglosa && parciales) {
                // A filter left on the partials would hide rows from the export.
                parciales->SetFiltered(false);
                for (parciales->First(); !parciales->Eof(); parciales->Next()) {
                    if (parciales->FieldByName("CuentaBase").AsString() != cuenta)
                        continue;
                    conParciales = true;
                    Linea l;
                    const QString sub = parciales->FieldByName("SubCuenta").AsString();
                    // A partial without a sub-account goes out under its base account.
                    l.cuenta = sub.trimmed().isEmpty() ? cuenta : sub;
                    l.nombre = parciales->FieldByName("Nombre").AsString();
                    l.importe = parciales->FieldByName("ImporteParcial").AsFloat();
                    l.documento = parciales->FieldByName("NumDocumento").AsString();
                    l.rfc = parciales->FieldByName("Rfc").AsString();
                    l.parcial = true;
                    escribe(cargo, l);
                }
            }
            // The account's own line would repeat the sum of its partials, so it is written only
            // when none matched.
            if (!conParciales)
                escribe(cargo, {cuenta, cuentas.FieldByName("nombre" + s).AsString(), {}, {},
                                cuentas.FieldByName("importe" + s).AsCurrency(), false});
        }
    }
}

} // namespace

QString NombreArchivoPropio(const TExportacion& e)
{
    // The branch acts as the extension: purchases of branch 001 on 31 December 2010 give
    // 101231E1.001.
    const QString clase = e.tipo == 'O' ? "E1." : e.tipo == 'N' ? "E2." : "EP.";
    return e.dia.toString("yyMMdd") + clase + e.sucursal;
}

QString NombreArchivoCOI(const TExportacion& e)
{
    return e.dia.toString("yyyyMMdd") + "_" + e.sucursal + "_" + Tipo(e.tipo) + ".pol";
}

QString ConceptoContpaq(const TExportacion& e)
{
    return Tipo(e.tipo) + " " + e.nombreSucursal + SufijoCosto(e);
}

QString ConceptoCOI(const TExportacion& e)
{
    return Tipo(e.tipo) + " " + e.dia.toString("dd/MM/yyyy") + " " + e.nombreSucursal +
           SufijoCosto(e);
}

QByteArray FormatoPropio(const TExportacion&, data::DataSet& cuentas)
{
    QString t;
    const QString cero = "00000000000";
    Recorre(cuentas, nullptr, false, [&](bool cargo, const Linea& l) {
        // a negative amount goes, as its absolute value, to the other column
        const bool enCargo = (l.importe < 0) ? !cargo : cargo;
        // The sign is carried by the column alone: a charge of -150.5 prints zeros as charge and
        // 00000150.50 as credit.
        const QString imp = Ceros(Numero(std::abs(l.importe)), 11);
        t += Derecha(SinPuntoFinal(l.cuenta), 21) + Derecha(l.nombre.trimmed(), 31) +
             (enCargo ? imp : cero) + " " + (enCargo ? cero : imp) + kFinLinea;
    });
    t += kFinLinea;
    return Cp1252(t);
}

QByteArray FormatoContpaq(const TExportacion& e, data::DataSet& cuentas,
                          data::DataSet& parciales)
{
    QString t = "P  " + Derecha(e.dia.toString("yyyyMMdd"), 9) +
                Izquierda(e.tipo == 'I' ? "1" : "3", 4) + Izquierda(QString::number(e.folio), 10) +
                " 1 0" + QString(10, ' ') + Derecha(ConceptoContpaq(e), 101) +
                Derecha("11 0 0", 7) + kFinLinea;
    Recorre(cuentas, &parciales, e.desglosa, [&](bool cargo, const Linea& l) {
        // Amounts that round to zero at two decimals, such as 0.004, get no movement line.
        if (RedondeaDecimales(2, l.importe) == 0)
            return;
        // Only partials carry a document, cut to its last 10 characters, and an RFC. The side is
        // "0" for a charge and "1" for a credit, and the amount keeps its sign.
        t += "M  " + Derecha(SinPuntoFinal(l.cuenta), 31) +
             Derecha(l.parcial ? l.documento.right(10).trimmed() : QString(), 11) +
             Derecha(cargo ? "0" : "1", 2) + Derecha(Numero(l.importe), 21) + Derecha("0", 11) +
             Derecha("0.0", 21) + Derecha(l.parcial ? l.rfc : QString(), 101) + QString(5, ' ') +
             kFinLinea;
    });
    t += kFinLinea;
    return Cp1252(t);
}

QByteArray FormatoCOI(const TExportacion& e, data::DataSet& cuentas, data::DataSet& parciales)
{
    QString t = QString(e.tipo == 'O' ? "Co" : e.tipo == 'N' ? "In" : "Dr") + kFinLinea +
                e.dia.toString("dd") + kFinLinea + ConceptoCOI(e) + kFinLinea + kFinLinea;
    Recorre(cuentas, &parciales, e.desglosa, [&](bool cargo, const Linea& l) {
        t += Derecha(SinPuntoFinal(l.cuenta), 30) + "0" + kFinLinea + l.nombre.trimmed() +
             kFinLinea;
        // The side is told by position: the amount is the third line of a charge and the fourth of
        // a credit.
        if (!cargo)
            t += kFinLinea;
        t += Numero(l.importe) + " 1.00" + kFinLinea;
    });
    t += "FIN";
    t += kFinLinea;
    return Cp1252(t);
}

bool EscribeArchivo(const QString& directorio, const QString& nombre,
                    const QByteArray& contenido, QString& error)
{
    const QString destino = QDir(directorio).filePath(nombre);
    const QString temporal = destino + ".tmp";
    QFile f(temporal);
    // A short write counts as a failure, and flush brings out errors still held in the buffer.
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              f.write(contenido) == contenido.size() && f.flush();
    if (ok)
        f.close();
    // Closing can fail too, so the error is checked again before the rename.
    ok = ok && f.error() == QFileDevice::NoError;
    if (ok) {
        // QFile::rename does not overwrite, so an existing file has to go first.
        QFile::remove(destino);
        ok = QFile::rename(temporal, destino);
    }
    if (!ok) {
        error = "No se pudo escribir el archivo " + destino + ": " + f.errorString();
        // Windows does not delete a file that is still open, so it is closed before the removal.
        f.close();
        QFile::remove(temporal);
    }
    return ok;
}

} // namespace poliza
