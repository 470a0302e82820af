#pragma once
// Shared by the sources of the exports only.
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class TCorridaExporta;

namespace exporta {

// One block: its table line and its SELECT. siempre: written even when the
// block before it failed; antes: runs right before the block.
struct BloqueSql {
    BloqueSql(QString tabla_, QString sql_, bool siempre_ = false, std::function<void()> antes_ = {})
        : tabla(std::move(tabla_)), sql(std::move(sql_)), siempre(siempre_), antes(std::move(antes_))
    {
    }
    QString tabla;
    QString sql;
    bool siempre = false;
    std::function<void()> antes;
};

// The blocks of one file in order: the first shows the status and takes the
// caller's append choice, the others append; a block follows only when the
// one before it was written (unless siempre). True when all were written.
bool CorreBloques(TCorridaExporta& corrida, const QString& archivo, const QString& operacion,
                  const QList<BloqueSql>& bloques, bool agregar, bool excel);
// Ends the run; true when ok and the files were written.
bool Termina(TCorridaExporta& corrida, bool ok);

// "columna between 'desde' and 'hasta'".
QString Entre(const QString& columna, const QString& desde, const QString& hasta);
bool EsTodas(const QString& sucursal);

// A half-open period over a date-time column: from the first instant of
// `desde` up to, not including, the first instant of the day after `hasta`
// (or up to `hasta` itself when it carries a time of its own).
struct Periodo {
    QDateTime desde;
    QDateTime hasta;       // exclusive when abierto
    bool abierto = true;
    bool valido = false;
    QString Condicion(const QString& columna) const;
};
Periodo PeriodoDe(const QString& desde, const QString& hasta);

} // namespace exporta
