#pragma once
// Cut selection, the date-range prompt and the end-of-day cut.
// Until this unit is built each routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"): shown, or in its
// message argument with a false result. Its body can be put into the
// replaceable hook below (a test puts its double there).
#include <QDate>
#include <QString>
#include <functional>

// Modes 0 (end of shift) and 1 (count) need an open cut of this branch ("No
// existen cortes pendientes de obtener"); asks the authorisation of the
// function (or checks the user's right), loads the tenders and shows
// "Búsqueda de Cortes de Caja" in that mode. True on OK.
bool ObtieneCorte(bool pideAutorizacion, int funcion, int modo);

// The date-range prompt ("Captura Fecha Proceso"), both dates preset to the
// server's date; they come back without time, also on cancel. True on OK.
bool PideFechas(const QString& titulo, QDate& desde, QDate& hasta);

// The end-of-day cut of the branches over the range (right 43, optional
// backup).
bool CorteFinDia(bool muestra, const QString& sucursalInicial, const QString& sucursalFinal,
                 const QDate& desde, const QDate& hasta);

// Replaceable bodies; empty: not available yet. Reset with ServiciosBuscaCortes = {}.
struct TServiciosBuscaCortes {
    std::function<bool(bool, int, int)> ObtieneCorte;
    std::function<bool(const QString&, QDate&, QDate&)> PideFechas;
    std::function<bool(bool, const QString&, const QString&, const QDate&, const QDate&)>
        CorteFinDia;
};
extern TServiciosBuscaCortes ServiciosBuscaCortes;
