#include "core/search/CvnCatUtilerias.h"

#include <QVariantList>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnCatUtileriasInterno.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

using namespace catutilerias;

namespace {

// A column alias in the dialect's quotes (a definition's description may
// hold blanks, quotes or dots, so it is one name, never split at a dot).
QString AliasColumna(const QString& nombre)
{
    return data::dialect::Pick(
        TipoBase(),
        QLatin1Char('[') + QString(nombre).replace(QLatin1Char(']'), QLatin1String("]]")) +
            QLatin1Char(']'),
        QLatin1Char('`') + QString(nombre).replace(QLatin1Char('`'), QLatin1String("``")) +
            QLatin1Char('`'));
}

} // namespace

// ---------------------------------------------------------------------------
// Quantities as a text matrix by attributes

void ReporteMatricial(bool niega, bool porSucursal, const QString& sucursal,
                      const QString& articulo, const QString& renglonAtributo1,
                      const QString& columnaAtributo2, const QString& campoLlave,
                      const QString& campoCantidad, QStringList& lineas, data::DataSet& datos)
{
    QString definicion1, definicion2;
    DMCorvanta->SubcategoriasArticulo(articulo, definicion1, definicion2);
    if (!DMCorvanta->CreaTablaMatricial())
        return;
    const QString tabla = DMCorvanta->TablaMatricial();

    QString sql = "INSERT INTO " + tabla + " SELECT cod_atributo1,cod_atributo2,0," +
                  (porSucursal ? QStringLiteral("sucursal") : data::Quote("") + " sucursal") +
                  " FROM articulos_existencias ae, categorias_maestro cm" +
                  (!definicion1.isEmpty() ? QStringLiteral(" WHERE ae.cod_atributo1 = cm.cod_categoria ")
                                          : QStringLiteral(" WHERE ae.cod_atributo2 = cm.cod_categoria "));
    if (porSucursal)
        sql += " AND ae.sucursal= " + data::Quote(sucursal);
    sql += " AND ae.cod_articulo = " + data::Quote(articulo) + " AND (ae.cod_atributo1 <> " + data::Quote("") +
           " OR ae.cod_atributo2 <> " + data::Quote("") + ")" + " AND cm.cod_definicion = " +
           data::Quote(!definicion1.isEmpty() ? definicion1 : definicion2);
    if (!porSucursal)
        sql += QStringLiteral(" GROUP by ae.cod_atributo1, ae.cod_atributo2");
    QString error;
    bool ok = DMComun->EjecutaSQL(true, true, sql, error);

    // add the caller's quantities of the article (its rows are together)
    const bool hallado =
        porSucursal ? datos.Locate(campoLlave + QStringLiteral(";sucursal"), QVariantList{articulo, sucursal})
                    : datos.Locate(campoLlave, articulo);
    if (ok && hallado) {
        while (ok && !datos.Eof() && datos.FieldByName(campoLlave).AsString() == articulo &&
               (!porSucursal || datos.FieldByName(QStringLiteral("sucursal")).AsString() == sucursal)) {
            int n = datos.FieldByName(campoCantidad).AsInteger();
            if (niega)
                n = -n;
            QString actualiza = "UPDATE " + tabla + " SET existencia = existencia + " +
                                QString::number(n) + " WHERE atributo1 = " +
                                data::Quote(datos.FieldByName(QStringLiteral("cod_atributo1")).AsString().left(10).trimmed()) +
                                " AND   atributo2 = " +
                                data::Quote(datos.FieldByName(QStringLiteral("cod_atributo2")).AsString());
            if (porSucursal)
                actualiza += " AND sucursal=" + data::Quote(sucursal);
            ok = DMComun->EjecutaSQL(true, true, actualiza, error);
            datos.Next();
        }
    }

    const int columna = !columnaAtributo2.isEmpty() ? 2 : 1;
    const int renglon = columna == 2 ? 1 : 2;
    QString titulo;
    DMCorvanta->DescripcionDefinicion(
        (!renglonAtributo1.isEmpty() || definicion2.isEmpty()) ? definicion1 : definicion2, titulo);

    data::Query& temporal = Temporal();
    data::Query& matriz = *DMCorvanta->qryArticuloMatriz;
    QStringList valores;
    if (Abre(temporal, QStringLiteral("SELECT distinct atributo%1 FROM ").arg(columna) + tabla)) {
        for (temporal.First(); !temporal.Eof(); temporal.Next())
            valores << temporal.Fields(0).AsString();
    }
    temporal.Close();
    if (valores.isEmpty()) {
        matriz.Close();
        return;
    }
    QString pivote = QStringLiteral("SELECT atributo%1 ").arg(renglon) + AliasColumna(titulo) + ",";
    for (const QString& v : valores)
        pivote += QStringLiteral(" SUM(CASE atributo%1 WHEN ").arg(columna) + data::Quote(v) +
                  " THEN existencia ELSE 0 END) as " + data::Quote(v) + ",";
    QuitaUltimoCaracter(pivote, pivote);
    pivote += " FROM " + tabla;
    if (porSucursal)
        pivote += " WHERE sucursal= " + data::Quote(sucursal);
    pivote += QStringLiteral(" GROUP BY atributo%1").arg(renglon);
    if (!Abre(matriz, pivote))
        return;

    const auto linea = [&](const QStringList& celdas) {
        QString l;
        for (int i = 0; i < celdas.size(); ++i)
            l += i == 0 ? RellenaDerecha(celdas[i], 10) + QStringLiteral("  ")
                        : RellenaIzquierdaCon(celdas[i], QLatin1Char(' '), 4) + QLatin1Char(' ');
        return l;
    };
    lineas << linea(matriz.FieldNames());
    for (matriz.First(); !matriz.Eof(); matriz.Next()) {
        QStringList celdas;
        for (int i = 0; i < matriz.FieldCount(); ++i)
            celdas << matriz.Fields(i).AsString();
        lineas << linea(celdas);
    }
}
