/*
 * Duplicates an article by building one INSERT .. SELECT per table and running the five of them in
 * one transaction. The column lists decide what is carried over: a pair with an empty value copies
 * the column, and a pair with a value puts that SQL expression in its place. The supplier codes
 * are read beforehand, because each copied supplier also needs a change-log entry once the inserts
 * have gone through.
 */
#include "backoffice/articles/CvnDuplicaArticulo.h"

#include "backoffice/articles/CvnPreciosArticulo.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTransaccion.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

constexpr qint16 kFuncionArticulos = 223;

// "INSERT INTO tabla (columnas) SELECT valores FROM tabla WHERE condicion":
// the copied columns by name, the rest as given.
QString Copia(const QString& tabla, const QList<QPair<QString, QString>>& columnas, const QString& condicion)
{
    // The two lists grow in step, so the n-th value belongs to the n-th name. The pairs
    // (cod_articulo, 'B2') and (moneda, empty) give "(cod_articulo, moneda) SELECT 'B2', moneda".
    // Values go into the statement as they are, so text has to arrive already quoted.
    QStringList nombres, valores;
    for (const auto& [nombre, valor] : columnas) {
        nombres << nombre;
        valores << (valor.isEmpty() ? nombre : valor);
    }
    // The prefix depends on the database type and goes ahead of the statement, since some of the
    // values are dates written as text.
    return PrefijoFormatoFecha(static_cast<int>(TipoBase())) + "INSERT INTO " + tabla + " (" + nombres.join(", ") +
           ") SELECT " + valores.join(", ") + " FROM " + tabla + " WHERE " + condicion;
}

QString SucursalMatriz()
{
    // Without open general settings the branch is empty, and the suppliers' change-log entries are
    // then written with an empty branch.
    if (!DMComun->DataGenerales || !DMComun->DataGenerales->Active())
        return {};
    return DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString();
}

} // namespace

bool DuplicaArticulo(data::Connection& conexion, const QString& origen, const QString& nuevo,
                     const QString& descripcionCorta, const QString& descripcionLarga, const QDateTime& ahora,
                     QString& error)
{
    const QString n = data::Quote(nuevo);
    const QString o = data::Quote(origen);
    // Stands in the date columns of the new stock rows where the original has its last movements.
    const QString cero = data::Quote(QStringLiteral("1899/12/30 00:00"));
    // an empty value copies the column itself
    QList<QPair<QString, QString>> maestro{{"cod_articulo", n},
                                           {"cod_alterno", data::Quote(QString())},
                                           {"descripcion_corta", data::Quote(descripcionCorta)},
                                           {"descripcion_larga", data::Quote(descripcionLarga)}};
    // These columns pass unchanged. A column of the table named in none of the lists is left to
    // the database's default, so a new one that should be carried over has to be added here.
    for (const char* c : {"cod_provedor", "cod_cate1", "cod_cate2", "cod_cate3", "cod_cate4", "cod_cate5", "cod_cate6",
                          "cod_subcate1", "cod_subcate2", "cod_iva", "cod_ieps", "inventariable", "cobro_minimo",
                          "moneda", "usa_bascula", "donde_se_vende", "tiene_componentes", "aparta_paga_todo",
                          "pide_observaciones", "dias_entrega", "factor_unidades", "recicla_existencia",
                          "cod_impresora", "udes_entrada", "udes_salida", "factor_udes_entrada", "traspasable",
                          "pide_numero_serie", "impide_venta_bajo_costo", "puntos_otorga"})
        maestro.append({QString::fromLatin1(c), QString()});
    maestro.append({{"modificado", data::Quote("S")},
                    {"aplica_descuento_clientes", QString()},
                    {"activo", data::Quote("S")},
                    {"observaciones", QString()},
                    {"tipo_articulo", data::Quote("N")}});

    // existencia and inventario_inicial are the literal 0: left empty like their neighbours, they
    // would bring the original's stock along.
    QList<QPair<QString, QString>> existencias{{"cod_articulo", n},
                                               {"cod_atributo1", {}},
                                               {"cod_atributo2", {}},
                                               {"sucursal", {}},
                                               {"cod_barras", data::Quote(QString())},
                                               {"existencia", "0"},
                                               {"piezas_por_empaque", {}},
                                               {"fecha_hora_actualizacion",
                                                data::Quote(ahora.toString(QStringLiteral("yyyy/MM/dd hh:mm")))},
                                               {"fecha_ultima_entrada", cero},
                                               {"fecha_ultima_salida", cero},
                                               {"fecha_inv_inicial", cero},
                                               {"inventario_inicial", "0"}};
    // Costs, price, promotion, stock limits and shelf locations do carry over, branch by branch.
    for (const char* c : {"costo_ultima_entrada", "costo_promedio", "costo_promedio_inicial", "costo_reposicion",
                          "precio_venta", "cod_promocion", "minimo", "maximo", "reorden", "loc_fisica1", "loc_fisica2",
                          "cod_promocion_fija"})
        existencias.append({QString::fromLatin1(c), QString()});
    existencias.append({{"fecha_ultima_venta", cero}, {"fecha_ultima_compra", cero}, {"fecha_ultimo_cambio_precio", cero}});

    QList<QPair<QString, QString>> componentes{{"cod_articulo_base", n}};
    for (const char* c : {"cod_componente", "cod_compo_atributo1", "cod_compo_atributo2", "cantidad", "precio"})
        componentes.append({QString::fromLatin1(c), QString()});
    QList<QPair<QString, QString>> precios{{"cod_articulo", n}};
    for (const char* c : {"sucursal", "num_grupo_clientes", "num_cliente", "suc_cliente", "cantidad_minima",
                          "cantidad_maxima", "precio_venta", "proximo_precio", "fecha_hora_nuevo_precio",
                          "cod_promocion", "cod_atributo1", "cod_atributo2"})
        precios.append({QString::fromLatin1(c), QString()});
    QList<QPair<QString, QString>> proveedores{{"cod_articulo_base", n}};
    for (const char* c : {"cod_provedor", "ultimo_costo", "cod_articulo_provedor", "estatus"})
        proveedores.append({QString::fromLatin1(c), QString()});

    // the suppliers copied, for their change-log entries
    QStringList codigosProveedor;
    {
        data::Query q(&conexion);
        // Read before the transaction starts, so a failure here returns with nothing written.
        q.SetSQL("SELECT cod_provedor FROM provedores_costos WHERE cod_articulo_base= " + o);
        if (!q.Open()) {
            error = q.LastError();
            return false;
        }
        for (q.First(); !q.Eof(); q.Next())
            codigosProveedor << q.FieldByName(QStringLiteral("cod_provedor")).AsString();
    }

    return EnTransaccion(conexion, error, [&] {
        // The chain stops at the first statement that fails and keeps its text in error. A table
        // with no rows of the original, such as the components of an article that is no kit,
        // inserts none and the chain goes on.
        const bool ok =
            EjecutaComando(conexion, Copia("articulos_maestro", maestro, "cod_articulo = " + o), error) &&
            EjecutaComando(conexion, Copia("articulos_existencias", existencias, "cod_articulo = " + o), error) &&
            EjecutaComando(conexion, Copia("articulos_componentes", componentes, "cod_articulo_base = " + o),
                           error) &&
            EjecutaComando(conexion,
                           Copia("articulos_precios_variables", precios,
                                 "cod_articulo = " + o + " AND   sucursal = " + data::Quote(gSucursal)),
                           error) &&
            EjecutaComando(conexion, Copia("provedores_costos", proveedores, "cod_articulo_base= " + o), error);
        // The log entries wait for the five inserts, so a failed copy leaves no trace of an
        // article that does not exist.
        if (ok) {
            DMComun->RegistraArticuloModificado(nuevo, QStringLiteral("A"));
            const QString matriz = SucursalMatriz();
            // One "prco" entry per supplier, keyed by the new article and the supplier code; blank
            // codes are passed over.
            for (const QString& p : codigosProveedor)
                if (!p.trimmed().isEmpty())
                    DMComun->RegistraModificacion(QStringLiteral("prco"), nuevo, p, QStringLiteral("A"), matriz);
            QString datos = "Artículo: " + nuevo;
            RegistraAuditoria(kFuncionArticulos, gUsuario, QStringLiteral("A"), datos);
        }
        return ok;
    });
}
