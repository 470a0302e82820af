#pragma once
// The accounting entry's files for outside accounting packages: the own
// fixed-width layout, CONTPAQ and COI. Texts are Windows-1252 with CR LF
// line ends and '.' decimals; a file is written under a temporary name and
// renamed when whole, so a failed export leaves nothing half-written.
#include <QByteArray>
#include <QDate>
#include <QString>

namespace data {
class DataSet;
}

namespace poliza {

struct TExportacion {
    QChar tipo = 'I';
    QDate dia;
    QString sucursal, nombreSucursal;
    int costo = 2;                 // cost choice (0 average, 1 last), when enabled
    bool costoHabilitado = false;
    bool desglosa = false;         // "Desglosar SubCuentas"
    int folio = 0;                 // CONTPAQ
};

QString NombreArchivoPropio(const TExportacion& e);   // 101231EP.001
QString NombreArchivoCOI(const TExportacion& e);      // 20101231_001_INGRESOS.pol
QString ConceptoContpaq(const TExportacion& e);
QString ConceptoCOI(const TExportacion& e);
// The whole file of each layout from the grid and the partials.
QByteArray FormatoPropio(const TExportacion& e, data::DataSet& cuentas);
QByteArray FormatoContpaq(const TExportacion& e, data::DataSet& cuentas,
                          data::DataSet& parciales);
QByteArray FormatoCOI(const TExportacion& e, data::DataSet& cuentas, data::DataSet& parciales);
// Writes contenido to directorio/nombre; error gets why on failure.
bool EscribeArchivo(const QString& directorio, const QString& nombre,
                    const QByteArray& contenido, QString& error);

} // namespace poliza
