#pragma once
// The printed accounting entry: the print rows built from the grid and the
// partials, the day's and month's statistics of an income entry, the entry
// report and the advances report, printed as one document.
#include <QDateTime>
#include <QString>

#include "platform/data/DataSet.h"
#include "platform/report/Report.h"

namespace data {
class Connection;
}

namespace poliza {

struct TEstadisticos {
    bool hay = false;   // only income entries carry them
    int clientesDia = 0, clientesMes = 0;
    double ventasDia = 0, ventasMes = 0, cancelacionesDia = 0, cancelacionesMes = 0;
};

// Sales, cancellations and customers of the day [inicio, fin] and of the
// month up to fin, of one branch.
TEstadisticos ObtieneEstadisticos(data::Connection* conexion, const QString& sucursal,
                                  const QDateTime& inicio, const QDateTime& fin, bool perfil002);

// DataReporte: each grid line and, with desglosa, its partials that are not
// 0 under it, charges on the left and credits on the right.
void LlenaDatosReporte(data::DataSet& cuentas, data::DataSet& parciales, bool desglosa,
                       data::DataSet& reporte);

struct TImpresionPoliza {
    QChar tipo = 'I';
    QDate dia;
    int costo = 2;               // 0 average, 1 last (income, when enabled)
    bool costoHabilitado = false;
    QString sucursalTexto;       // the branch combo's text
    bool desglosa = false;       // "Desglosar SubCuentas"
    bool documentos = false;     // "Desglosar Doctos. Crédito": the document before the name
    bool perfil027 = false;
    TEstadisticos estadisticos;
    QString tablaAnticipos;      // read when not empty (income)
};

// The entry followed, when the advances table has rows, by the advances
// report: one document.
report::Document DocumentoPoliza(const TImpresionPoliza& datos, data::DataSet& reporte,
                                 data::Connection* conexion);

} // namespace poliza
