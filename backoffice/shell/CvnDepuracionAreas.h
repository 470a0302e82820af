#pragma once
// The eighteen history areas of the purge window as data: for each its check
// box, right, visibility, progress text and the statements that delete what
// is older than the chosen day, plus the run of one area in a transaction
// of its own. No widgets here: the window (CvnDepuracion) only wires them.
#include <QDate>
#include <QList>
#include <QString>

#include "platform/data/Connection.h"

// When an area's check box is shown.
enum class TCondicionArea {
    Siempre,
    Perfil002,        // customer profile 002
    Farmacia,         // the pharmacy feature
    CuentasPagar,     // accounts payable
    Concentrador,     // head-office exchange enabled
    Monedero,         // the electronic wallet
};

struct TAreaDepuracion {
    int numero;                 // 1 .. 18, the run order
    const char* casilla;        // the check box's object name
    const char* titulo;         // its caption
    int derecho;                // security function asked before the run
    bool porSucursal;           // a chosen branch limits it
    TCondicionArea condicion;
    const char* progreso;       // status text while it runs
};

inline constexpr int kAreasDepuracion = 18;

// The areas in run order (index = number - 1).
const QList<TAreaDepuracion>& AreasDepuracion();
// Area 1 .. 18, or nullptr.
const TAreaDepuracion* AreaDepuracion(int numero);
// The order of the rights checks: the run order, but area 18 right after 13.
QList<int> OrdenDerechosDepuracion();
// The area's visibility condition with the switches of this installation.
bool AreaDepuracionVisible(const TAreaDepuracion& area);

// One statement of an area and the text put in front of its error.
struct TSentenciaDepuracion {
    QString etiqueta;
    QString sql;
};

// The statements of an area, in the order run, for the database kind: rows
// dated before `dia` go (the day itself is kept); `sucursal` empty means every
// branch and is ignored by the areas without a branch. Each statement starts
// with the kind's date prefix. Area 10 has none outside profile 002.
QList<TSentenciaDepuracion> SentenciasDepuracion(int area, data::Kind tipo, const QDate& dia,
                                                 const QString& sucursal, bool perfil002);

// "" for an empty branch; " AND alias.sucursal = 'B'" with an alias;
// " AND sucursal = 'B'" without.
QString CondicionSucursal(const QString& alias, const QString& sucursal);

// The server's date minus generales.dias_sin_depurar days: the latest day
// that may be chosen.
QDate FechaMaximaDepuracion();

// Runs an area on the connection of TDMComun::EjecutaSQL: in a transaction
// of its own unless one is open there (which it then leaves to its owner),
// its statements one by one (errors logged, not shown). The first failure
// ends the area: false, everything of it rolled back, and `mensaje` = its
// label + the database's error. Commit on success.
bool DepuraArea(int area, const QDate& dia, const QString& sucursal, QString& mensaje);
