#pragma once
// The printed listings of the till's customer documents: counter sales and
// layaways of a date range, previewed on this till's report printer
// (cajas.impresora_reportes) with the days of the range that have no
// document of this branch at the end.
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/report/Report.h"

// What the listing dialogs ask for.
struct TParametrosListado {
    QDate Desde;
    QDate Hasta;
    QString TextoEstatus;       // the status box's text, for the heading
    QString CondicionEstatus;   // " and <column>='<letter>'" or ""
};

// Counter sales with article lines (department lines are left out): all of
// the range and status, or only `numeros` when any is given. False when
// there was nothing to print ("No hay ventas de mostrador a reportar") or the
// query failed (shown and logged).
bool ListadoVentasMostrador(const TParametrosListado& p, const QStringList& numeros);

// Layaways of the range and status with their articles and payments;
// condicionBusqueda is the search box's condition built by the dialog (a
// number quoted by it). False when nothing was printed ("No hay apartados a
// reportar").
bool ListadoApartados(const TParametrosListado& p, const QString& condicionBusqueda);

// The statement of the missing days of a listing over its FROM/WHERE part,
// with the day of columna in "yyyy/mm/dd" through the dialect.
QString SentenciaDiasFaltantes(const QString& columna, const QString& desdeDonde);

// The page model of the last listing (kept for export and for tests).
extern report::Document gUltimoListado;
