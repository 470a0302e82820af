#pragma once
// The cut and counter-sale services the reports menu and the end-of-day
// window call. Their units live with the point of sale, which the reports
// area does not link; until the program hands their bodies over here, each
// says plainly that it is not available yet ("Función no disponible
// todavía: <routine>") and answers false. A test puts its double in the
// table.
#include <QDate>
#include <QString>
#include <functional>

struct TServiciosReportes {
    // pideAutorizacion, security function, search mode
    std::function<bool(bool, int, int)> ObtieneCorte;
    std::function<bool(int&)> BuscaVentaMostrador;
    // muestra, initial and final branch, initial and final date
    std::function<bool(bool, const QString&, const QString&, const QDate&, const QDate&)>
        CorteFinDia;
};
extern TServiciosReportes ServiciosReportes;

bool ObtieneCorteReportes(bool pideAutorizacion, int funcion, int modo);
bool BuscaVentaMostradorReportes(int& numero);
bool CorteFinDiaReportes(bool muestra, const QString& sucursalInicial,
                         const QString& sucursalFinal, const QDate& desde, const QDate& hasta);
// The core's "Función no disponible todavía: <rutina>", shown; false.
bool NoDisponibleReportes(const QString& rutina);
