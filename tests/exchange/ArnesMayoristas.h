#pragma once
// A fresh database per test for the wholesaler and old-system imports:
// branch 001 (head office), branch 002, taxes A (IVA 16) and B (IVA 0),
// supplier P01, the harness's user "00" holding the wholesaler rights, and
// files written in Windows-1252 (or UTF-8 where a test says so) into the
// test's folder.
#include <QDir>
#include <QFile>

#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/Cursor.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/exchange/ArnesExporta.h"

namespace test {

class BaseMayoristas : public ExportaTest {
protected:
    void SetUp() override
    {
        ExportaTest::SetUp();
        if (!dm)
            return;
        static int n = 0;
        const QString base = CreaBaseCorvantaExtra(QStringLiteral("may") + QString::number(++n));
        ASSERT_FALSE(base.isEmpty());
        DescartaDMCorvanta(catalogo);
        DescartaDMComun(dm);
        dm = ConectaDMComun(base);
        ASSERT_TRUE(dm);
        catalogo = ConectaDMCorvanta();
        gSucursal = QStringLiteral("001");
        gUsuario = QStringLiteral("00");
        gEsFarmacia = true;
        gDirectorioTrabajo = carpeta.path() + QLatin1Char('/');
        Ej("delete from generales");
        Ej("insert into generales (numero_sucursal, sucursal_matriz, importa_separador, precios_con_impuesto_incluido, "
           "decimales) values ('001', '001', '\t', 'N', 2)");
        Ej("delete from impuestos");
        Ej("insert into impuestos (cod_impuesto, descripcion, porcentaje, iva_o_ieps, id_fiscal) values "
           "('A', 'IVA 16', 16, 'I', 1), ('B', 'IVA 0', 0, 'I', 1)");
        Ej("delete from categorias_definicion");
        Ej("delete from categorias_maestro");
        Ej("delete from sucursales");
        Ej("insert into sucursales (id_sucursal, nombre) values ('001', 'CENTRO'), ('002', 'NORTE')");
        Ej("insert into provedores_maestro (cod_provedor, nombre) values ('P01', 'DROGUERIA')");
        Ej("update fun_usuarios set grupo = 'U' where clave_usuario = '00'");
        for (int f : {605, 643, 660, 633})
            Derecho(f, true);
        dm->RecargaGenerales();
    }

    void Derecho(int funcion, bool otorgado)
    {
        const QString n = QString::number(funcion);
        Ej("delete from fun_funciones where id_funcion = " + n);
        Ej("insert into fun_funciones (id_funcion, descripcion, con_clave, registra_auditoria) values (" + n
           + ", 'FUNCION', 'S', 'N')");
        Ej("delete from fun_derechos where funcion = " + n);
        if (otorgado)
            Ej("insert into fun_derechos (grupo_usuario, clave, funcion, permite, otorga) values ('U', '00', " + n
               + ", 'S', 'S')");
    }

    void Ej(const QString& sql)
    {
        ASSERT_TRUE(Con().Execute(sql)) << Con().LastError().toStdString() << " " << sql.toStdString();
    }
    data::Connection& Con() { return *dm->ADOConnectionCorvanta; }
    QString V(const QString& sql)
    {
        data::Cursor c(&Con());
        return c.Open(sql) && c.Next() ? c.Value(0).toString() : QStringLiteral("<nada>");
    }
    // Every row of a select as "a|b|c" lines.
    QString Filas(const QString& sql)
    {
        data::Cursor c(&Con());
        if (!c.Open(sql))
            return c.LastError();
        QStringList filas;
        while (c.Next()) {
            QStringList f;
            for (int i = 0; i < c.Columns().size(); ++i)
                f << c.Value(i).toString();
            filas << f.join(QLatin1Char('|'));
        }
        return filas.join(QLatin1Char('\n'));
    }
    QString Ruta(const QString& nombre) const { return QDir(carpeta.path()).filePath(nombre); }
    QString Escribe(const QString& nombre, const QStringList& lineas)
    {
        QFile f(Ruta(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(files::ToWindows1252(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return Ruta(nombre);
    }
    // The same lines as a careless sender saves them: UTF-8.
    QString EscribeUtf8(const QString& nombre, const QStringList& lineas)
    {
        QFile f(Ruta(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        return Ruta(nombre);
    }
    bool Existe(const QString& nombre) const { return QFile::exists(Ruta(nombre)); }
};

// A line with fields at 1-based columns, blanks elsewhere (at least `largo`).
inline QString LineaFija(std::initializer_list<std::pair<int, QString>> campos, int largo = 0)
{
    QString l(largo, QLatin1Char(' '));
    for (const auto& [columna, texto] : campos) {
        if (l.size() < columna - 1 + texto.size())
            l.resize(columna - 1 + texto.size(), QLatin1Char(' '));
        l.replace(columna - 1, texto.size(), texto);
    }
    return l;
}

} // namespace test
