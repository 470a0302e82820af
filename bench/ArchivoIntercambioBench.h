#pragma once
// A copy of an exchange text file with some of its rows changed: each block
// is its table's name, a header of column names and its rows, up to "*FIN".
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/util/CvnTiposDirectorios.h"

// The column of that name in the block's header, or -1.
using TColumnaBench = std::function<qsizetype(const char*)>;
// Called for every row of every block: its table (in capitals), its number
// in the block from 0, its fields to change in place, the header's columns.
using TCambioRenglonBench =
    std::function<void(const QString& tabla, int renglon, QStringList& campos, const TColumnaBench& columna)>;

// False when a file could not be read or written whole.
inline bool CambiaArchivoIntercambio(const QString& origen, const QString& destino, const TCambioRenglonBench& cambia)
{
    QFile f(origen), g(destino);
    if (!f.open(QIODevice::ReadOnly) || !g.open(QIODevice::WriteOnly))
        return false;
    const QChar sep = gSeparadorCampos;
    QString tabla;
    QStringList encabezado;
    int renglon = 0;
    bool esperaEncabezado = false;
    const TColumnaBench columna = [&](const char* nombre) {
        for (qsizetype i = 0; i < encabezado.size(); ++i)
            if (encabezado[i].trimmed().compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
                return i;
        return qsizetype(-1);
    };
    while (!f.atEnd()) {
        QString linea = QString::fromLatin1(f.readLine());
        QString fin;
        while (linea.endsWith(QLatin1Char('\n')) || linea.endsWith(QLatin1Char('\r'))) {
            fin.prepend(linea.back());
            linea.chop(1);
        }
        if (linea.startsWith(QLatin1String("*FIN"))) {
            tabla.clear();
        } else if (tabla.isEmpty()) {
            tabla = linea.split(sep).value(0).trimmed().toUpper();
            esperaEncabezado = true;
            renglon = 0;
        } else if (esperaEncabezado) {
            encabezado = linea.split(sep);
            esperaEncabezado = false;
        } else {
            QStringList campos = linea.split(sep);
            cambia(tabla, renglon++, campos, columna);
            linea = campos.join(sep);
        }
        g.write((linea + fin).toLatin1());
    }
    return f.error() == QFileDevice::NoError && g.error() == QFileDevice::NoError;
}
