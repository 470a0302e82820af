#include "backoffice/articles/CvnAtributosArticulo.h"

#include "backoffice/articles/CvnPreciosArticulo.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTransaccion.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

ResultadoAtributo ValidaAtributo(const RenglonAtributo& r, const ConsultasAtributo& c)
{
    ResultadoAtributo x;
    const auto falla = [&x](const QString& mensaje, int columna, bool descarta) {
        x.ok = false;
        x.mensaje = mensaje;
        x.columna = columna;
        x.descarta = descarta;
        return x;
    };
    if (!r.eje2.isEmpty() && r.atributo2.isEmpty())
        return falla("Se requiere codigo de " + r.nombre2, 1, false);
    if (!r.eje1.isEmpty() && r.atributo1.isEmpty())
        return falla("Se requiere codigo de " + r.nombre1, 0, false);
    if (!r.atributo1.isEmpty() && c.existeCategoria && !c.existeCategoria(r.eje1, r.atributo1))
        return falla(r.nombre1 + ": " + r.atributo1 + " no existente", 0, true);
    if (!r.atributo2.isEmpty() && c.existeCategoria && !c.existeCategoria(r.eje2, r.atributo2))
        return falla(r.nombre2 + ": " + r.atributo2 + " no existente", 1, true);
    if (!r.barras.isEmpty() && c.barrasRepetido && c.barrasRepetido(r.articulo, r.barras))
        return falla({}, 2, true);
    if (!r.barras.isEmpty() && c.barrasEnArticulo && c.barrasEnArticulo(r.articulo, r.barras, r.atributo2))
        return falla({}, 2, true);
    if (r.nuevo && (!r.atributo1.isEmpty() || !r.atributo2.isEmpty()) && c.existeEnSucursal &&
        c.existeEnSucursal(r.articulo, r.atributo1, r.atributo2, r.sucursal))
        return falla(r.nombre1 + ": " + r.atributo1 + "  " + r.nombre2 + ": " + r.atributo2 +
                         ", ya se encuentra registrado.",
                     0, true);
    if (!(r.factor > 0))
        return falla(QStringLiteral("El factor de existencia debe ser mayor que cero"), 5, false);
    return x;
}

bool BorraAtributos(data::Connection& conexion, const QString& articulo, const QString& sucursal, bool soloAtributo2,
                    QString& error)
{
    const QString donde = " WHERE cod_articulo = " + data::Quote(articulo) + " AND sucursal = " + data::Quote(sucursal) +
                          (soloAtributo2 ? QStringLiteral(" AND cod_atributo2 <> ''")
                                         : QStringLiteral(" AND (cod_atributo1 <> '' OR cod_atributo2 <> '')"));
    return EnTransaccion(conexion, error, [&] {
        bool ok = true;
        data::Query q(&conexion);
        q.SetSQL("SELECT cod_atributo1, cod_atributo2, existencia FROM articulos_existencias" + donde +
                 " ORDER BY cod_atributo1, cod_atributo2");
        if (!q.Open()) {
            error = q.LastError();
            ok = false;
        }
        for (q.First(); ok && !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("existencia")).AsFloat() != 0) {
                error = QStringLiteral("No se puede borrar el atributo hasta que su existencia sea cero");
                ok = false;
            }
        if (ok) {
            data::Command c(&conexion);
            ok = c.Execute("DELETE FROM articulos_existencias" + donde) || (error = c.LastError(), false);
        }
        if (ok) {
            for (q.First(); !q.Eof(); q.Next()) {
                QString datos = "Atributos articulo: " + articulo + " cod_atributo1: " +
                                q.FieldByName(QStringLiteral("cod_atributo1")).AsString() + " cod_atributo2: " +
                                q.FieldByName(QStringLiteral("cod_atributo2")).AsString();
                RegistraAuditoria(223, gUsuario, QStringLiteral("B"), datos);
            }
            DMComun->RegistraArticuloModificado(articulo, QStringLiteral("A"));
        }
        return ok;
    });
}
