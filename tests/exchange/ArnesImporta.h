#pragma once
// The import tests' own database: a fresh Corvanta database per test, its
// generales saying which branch it is and who the head office is, and the
// hand-made files written into the test's folder.
#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"
#include "tests/exchange/ArnesExporta.h"

namespace test {

using Fila = QMap<QString, QString>;

class ImportaBaseTest : public ExportaTest {
protected:
    // The new database's name, empty when it could not be made.
    QString CreaBase(const QString& sufijo, const QString& sucursal, const QString& matriz,
                     const QList<QPair<QString, QString>>& generales = {})
    {
        const QString base = CreaBaseCorvantaExtra(sufijo);
        if (base.isEmpty())
            return {};
        DescartaDMCorvanta(catalogo);
        DescartaDMComun(dm);
        dm = ConectaDMComun(base);
        if (!dm)
            return {};
        gSucursal = sucursal;
        QString columnas = "numero_sucursal, sucursal_matriz, importa_separador";
        QString valores = data::Quote(sucursal) + ", " + data::Quote(matriz) + ", " + data::Quote("\t");
        for (const auto& [c, v] : generales) {
            columnas += ", " + c;
            valores += ", " + data::Quote(v);
        }
        Ej("delete from generales");
        Ej("insert into generales (" + columnas + ") values (" + valores + ")");
        return base;
    }
    void Ej(const QString& sql) { ASSERT_TRUE(Con().Execute(sql)) << Con().LastError().toStdString() << " " << sql.toStdString(); }
    data::Connection& Con() { return *dm->ADOConnectionCorvanta; }
    QString V(const QString& sql)
    {
        data::Cursor c(&Con());
        return c.Open(sql) && c.Next() ? c.Value(0).toString() : QStringLiteral("<nada>");
    }
    QString Foto(const QStringList& tablas) { return TableSnapshot(Con().Database(), tablas); }

    // A block of the text form: the table's own columns in order.
    QString Bloque(const QString& tabla, const QList<QPair<QString, Fila>>& filas)
    {
        data::Cursor c(&Con());
        EXPECT_TRUE(c.Open("select * from " + tabla + " limit 0,1")) << c.LastError().toStdString();
        QStringList nombres;
        for (const data::Column& col : c.Columns())
            nombres << col.name;
        QString t = tabla.toUpper() + "\r\nOperacion\t" + nombres.join('\t') + "\r\n";
        for (const auto& [op, f] : filas) {
            t += op;
            for (const QString& n : nombres)
                t += "\t" + (f.contains(n) ? f[n] : QString());
            t += "\r\n";
        }
        return t + "*FIN*\r\n";
    }
    QString Ruta(const QString& nombre) const { return QDir(carpeta.path()).filePath(nombre); }
    QString Escribe(const QString& nombre, const QString& texto)
    {
        QFile f(Ruta(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(files::ToWindows1252(texto));
        return Ruta(nombre);
    }
};

} // namespace test
