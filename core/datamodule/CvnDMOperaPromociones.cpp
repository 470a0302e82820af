#include "core/datamodule/CvnDMOperaPromociones.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QStringList>
#include <memory>

#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaInterno.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/util/CvnEspera.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFormatos.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

using namespace dmopera;

// --- promotions on articles -------------------------------------------------------------------

namespace {

bool EnCatalogos()
{
    return gModulo == QLatin1String("CATALOGOS");
}

// The code of a text that may carry its description after a blank.
QString CodigoDe(const QString& texto)
{
    return ExtraeCampo(texto.trimmed(), QStringLiteral(" "), 1).trimmed();
}

bool DefinicionValida(const QString& definicion, const QString& categoria)
{
    return definicion.size() == 1 && definicion.at(0) >= QLatin1Char('1') &&
           definicion.at(0) <= QLatin1Char('6') && !categoria.isEmpty();
}

// The start of an update of one category column of the articles joined to
// their stock rows, in each server's form.
QString ActualizaCategoriaArticulos(const QString& definicion, const QString& valor)
{
    return data::dialect::Pick(
        TipoBase(),
        "UPDATE articulos_maestro  SET cod_cate" + definicion + "=" + data::Quote(valor) +
            " FROM articulos_maestro am inner join articulos_existencias ae ON "
            "am.cod_articulo=ae.cod_articulo",
        "UPDATE articulos_maestro am inner join articulos_existencias ae ON "
        "am.cod_articulo=ae.cod_articulo SET am.cod_cate" +
            definicion + "=" + data::Quote(valor));
}

QString BorraOtorgadas(const QString& promocion, const QString& articulo,
                       const QString& atributo1, const QString& atributo2)
{
    QString sql = "delete from promociones_otorgadas where " + QStringLiteral(" sucursal=") +
                  data::Quote(gSucursal) + " and cod_promocion=" + data::Quote(promocion);
    if (!articulo.isEmpty())
        sql += " and cod_articulo=" + data::Quote(articulo) + " and cod_atributo1=" +
               data::Quote(atributo1) + " and cod_atributo2=" + data::Quote(atributo2);
    return sql;
}

} // namespace

namespace {

// What AplicaPromocion works on: the texts reduced to their codes.
struct TCriterios {
    bool cancela = false;
    QString codigoPromocion, valorPromocion, codigoDefinicion, codigoCategoria;
    QString categorias[6];
    QString codigo, atributo1, atributo2;
    QString filtros;
    QString columna, tipo;
    bool hayFiltros = false, hayArticulo = false;
};

TCriterios Criterios(TDMComun& dm, const QString& accion, const QString& promocion, const QString& valor,
                     const QString& articulo, const QString& provedor, const QString& categoria1,
                     const QString& categoria2, const QString& categoria3, const QString& categoria4,
                     const QString& categoria5, const QString& categoria6, const QString& definicion,
                     const QString& categoria, int fija)
{
    TCriterios c;
    c.cancela = accion == QLatin1String("Cancelar");
    c.codigoPromocion = CodigoDe(promocion);
    c.valorPromocion = CodigoDe(valor);
    c.codigoDefinicion = CodigoDe(definicion);
    c.codigoCategoria = CodigoDe(categoria);
    const QString* textos[6] = {&categoria1, &categoria2, &categoria3, &categoria4, &categoria5, &categoria6};
    for (int n = 0; n < 6; ++n)
        c.categorias[n] = CodigoDe(*textos[n]);
    dm.SeparaLlaveArticulo(CodigoDe(articulo), c.codigo, c.atributo1, c.atributo2);
    const QString codigoProvedor = CodigoDe(provedor);
    if (!codigoProvedor.isEmpty())
        c.filtros += " AND cod_provedor = " + data::Quote(codigoProvedor);
    for (int n = 0; n < 6; ++n)
        if (!c.categorias[n].isEmpty())
            c.filtros += " AND cod_cate" + QString::number(n + 1) + " = " + data::Quote(c.categorias[n]);
    c.columna = fija != 0 ? QStringLiteral("cod_promocion_fija=") : QStringLiteral("cod_promocion=");
    c.tipo = fija != 0 ? QStringLiteral(" Fija ") : QStringLiteral(" Normal ");
    c.hayFiltros = !c.filtros.isEmpty();
    c.hayArticulo = !c.codigo.isEmpty();
    return c;
}

const QString kSinCriterio = QStringLiteral("No hay ningún criterio definido para aplicar esta promocion.");

// The back office's notice of a promotion without any criterion, and its
// question; false when nothing is to be done. Never inside a transaction.
bool PreguntaPromocion(const TCriterios& c, const QString& accion)
{
    if (!c.hayArticulo && !c.hayFiltros && !c.cancela) {
        ui::Message(kSinCriterio);
        return false;
    }
    const QString pregunta =
        (c.cancela && !c.hayArticulo && !c.hayFiltros)
            ? "No hay filtros definidos. Desea " + accion + " esta promoción" + c.tipo +
                  "de todos los artículos que la contengan ?"
            : "Desea " + accion + " esta promoción" + c.tipo + "?";
    return PreguntaSN(0, pregunta, c.cancela ? ui::Answer::No : ui::Answer::Yes);
}

} // namespace

bool PreguntaAplicaPromocion(const QString& accion, const QString& promocion, const QString& articulo,
                             const QString& provedor, const QString& categoria1, const QString& categoria2,
                             const QString& categoria3, const QString& categoria4, const QString& categoria5,
                             const QString& categoria6, int fija)
{
    if (!DMComun)
        return false;
    return PreguntaPromocion(Criterios(*DMComun, accion, promocion, QString(), articulo, provedor, categoria1,
                                       categoria2, categoria3, categoria4, categoria5, categoria6, QString(),
                                       QString(), fija),
                             accion);
}

bool AplicaPromocion(const QString& accion, const QString& promocion, const QString& valor,
                     const QString& articulo, const QString& provedor, const QString& categoria1,
                     const QString& categoria2, const QString& categoria3,
                     const QString& categoria4, const QString& categoria5,
                     const QString& categoria6, const QString& definicion,
                     const QString& categoria, int fija, QString* motivo)
{
    if (!DMComun || !DMComun->Conexion0())
        return false;
    TDMComun& dm = *DMComun;
    const TCriterios k = Criterios(dm, accion, promocion, valor, articulo, provedor, categoria1, categoria2,
                                   categoria3, categoria4, categoria5, categoria6, definicion, categoria, fija);
    const bool cancela = k.cancela;
    const QString& codigoPromocion = k.codigoPromocion;
    const QString& valorPromocion = k.valorPromocion;
    const QString& codigoDefinicion = k.codigoDefinicion;
    const QString& codigoCategoria = k.codigoCategoria;
    const QString* categorias = k.categorias;
    const QString& codigo = k.codigo;
    const QString& atributo1 = k.atributo1;
    const QString& atributo2 = k.atributo2;
    const QString& filtros = k.filtros;
    const QString& columna = k.columna;
    const QString& tipo = k.tipo;
    const bool catalogos = EnCatalogos();
    const bool hayFiltros = k.hayFiltros;
    const bool hayArticulo = k.hayArticulo;
    data::Connection& conexion = *dm.Conexion0();
    // Inside a caller's transaction nobody is asked nor told anything: the
    // caller asked before it began (the promotions form) or applies
    // without asking (an import), and tells the outcome once it is over.
    const bool propia = !conexion.InTransaction();
    const bool avisa = catalogos && propia;

    if (!hayArticulo && !hayFiltros && !cancela) {
        if (motivo)
            *motivo = kSinCriterio;
        if (avisa)
            ui::Message(kSinCriterio);
        return false;
    }
    if (avisa && !PreguntaPromocion(k, accion))
        return false;
    auto cursor = std::make_unique<TCursorEspera>();
    if (catalogos) {
        QString detalle = accion + " Promocion:" + tipo + codigoPromocion;
        RegistraAuditoria(215, gUsuario, "M", detalle);
    }

    const bool categoriaValida = DefinicionValida(codigoDefinicion, codigoCategoria);
    QStringList sentencias;
    if (hayFiltros) {
        if (cancela && categoriaValida)
            sentencias << ActualizaCategoriaArticulos(codigoDefinicion, QString()) + " WHERE " +
                              columna + data::Quote(codigoPromocion) + " AND cod_cate" +
                              codigoDefinicion + "=" + data::Quote(codigoCategoria) + filtros;
        QString existencias = data::dialect::Pick(
            TipoBase(),
            "UPDATE articulos_existencias" + QStringLiteral(" SET ") + columna +
                data::Quote(valorPromocion) +
                " FROM articulos_existencias ae, articulos_maestro am",
            "UPDATE articulos_existencias ae, articulos_maestro am" + QStringLiteral(" SET ") +
                columna + data::Quote(valorPromocion));
        existencias += " WHERE ae.cod_articulo=am.cod_articulo";
        if (cancela)
            existencias += " AND " + columna + data::Quote(codigoPromocion);
        sentencias << existencias + filtros;
        if (!cancela && categoriaValida)
            sentencias << ActualizaCategoriaArticulos(codigoDefinicion, codigoCategoria) +
                              " WHERE " + columna + data::Quote(codigoPromocion) + filtros;
    }
    if (hayArticulo) {
        QString existencias = "UPDATE articulos_existencias " + QStringLiteral(" SET ") + columna +
                              data::Quote(valorPromocion) + " WHERE cod_articulo=" +
                              data::Quote(codigo);
        if (!atributo1.isEmpty() || !atributo2.isEmpty())
            existencias += " AND cod_atributo1=" + data::Quote(atributo1) +
                           " AND cod_atributo2=" + data::Quote(atributo2);
        if (cancela)
            existencias += " AND " + columna + data::Quote(codigoPromocion);
        sentencias << existencias;
        if (categoriaValida)
            sentencias << ActualizaCategoriaArticulos(codigoDefinicion,
                                                      cancela ? QString() : codigoCategoria) +
                              " WHERE " + columna + data::Quote(valorPromocion) +
                              " AND am.cod_articulo=" + data::Quote(codigo);
    }
    for (int n = 0; n < 6; ++n) {
        if (categorias[n].isEmpty())
            continue;
        QString sql = "UPDATE categorias_maestro  SET cod_promocion= " + data::Quote(valorPromocion) +
                      " WHERE cod_definicion=" + data::QuoteAsText(n + 1) +
                      " AND cod_categoria=" + data::Quote(categorias[n]);
        if (cancela)
            sql += " AND cod_promocion=" + data::Quote(codigoPromocion);
        sentencias << sql;
    }
    if (cancela && !hayArticulo && !hayFiltros) {
        if (categoriaValida)
            sentencias << ActualizaCategoriaArticulos(codigoDefinicion, QString()) + " WHERE " +
                              columna + data::Quote(codigoPromocion);
        sentencias << "UPDATE articulos_existencias " + QStringLiteral(" SET ") + columna +
                          data::Quote(valorPromocion) + " WHERE " + columna +
                          data::Quote(codigoPromocion);
        sentencias << "UPDATE categorias_maestro  SET cod_promocion= " + data::Quote(valorPromocion) +
                          " WHERE cod_promocion=" + data::Quote(codigoPromocion);
    }
    if (valorPromocion.isEmpty())
        sentencias << BorraOtorgadas(codigoPromocion, codigo, atributo1, atributo2);

    // All or nothing: a half-applied promotion leaves stock rows and
    // categories disagreeing.
    QString error;
    bool ok = !propia || conexion.BeginTrans();
    if (!ok)
        error = ErrorDe(conexion.LastError());
    for (const QString& sql : sentencias) {
        if (!ok)
            break;
        ok = dm.EjecutaSQL(false, true, sql, error);
    }
    if (propia && ok && !conexion.CommitTrans()) {
        ok = false;
        error = ErrorDe(conexion.LastError());
    }
    // Also after a transaction the server cancelled: the rollback is what
    // lets the connection run statements again.
    if (propia && !ok)
        conexion.RollbackTrans();
    cursor.reset();
    if (!ok && motivo)
        *motivo = error;
    if (avisa) {
        if (!ok)
            ui::Message((cancela ? "No se pudo cancelar la promoción: "
                                 : "No se pudo aplicar la promoción: ") +
                        error);
        else
            ui::Message(valorPromocion.isEmpty() ? "La promoción ha sido cancelada."
                                                 : "La promoción ha sido aplicada.");
    }
    return ok;
}

void PromocionOtorgada(bool actualiza, const QString& promocion, const QString& articulo,
                       const QString& atributo1, const QString& atributo2, qint16& disponibles,
                       qint16& otorgadas)
{
    if (promocion.isEmpty() || !DMComun)
        return;
    otorgadas = 0;
    TDMComun& dm = *DMComun;
    data::Query& q = *dm.qryTemp;
    const QString llave = " sucursal=" + data::Quote(gSucursal) +
                          " and cod_promocion=" + data::Quote(promocion) +
                          " and cod_articulo=" + data::Quote(articulo) +
                          " and cod_atributo1 =" + data::Quote(atributo1) +
                          " and cod_atributo2 =" + data::Quote(atributo2);
    if (!AbreBusqueda(q,
                      "select * from promociones_otorgadas where " + llave +
                          " order by sucursal,cod_promocion",
                      Aviso::MuestraYRegistra))
        return;
    QString error;
    if (q.IsEmpty()) {
        if (disponibles > 0) {
            QDateTime hoy;
            dm.FechaHoraServidor(hoy);
            dm.EjecutaSQL(false, true,
                          data::dialect::DatePrefix(TipoBase()) +
                              " insert INTO promociones_otorgadas values (" +
                              data::Quote(gSucursal) + "," + data::Quote(promocion) + "," +
                              data::Quote(articulo) + "," + data::Quote(atributo1) + "," +
                              data::Quote(atributo2) + "," +
                              data::QuoteAsText(disponibles) + "," +
                              data::QuoteAsText(otorgadas) + "," +
                              data::Quote(hoy.toString(QStringLiteral("yyyy/MM/dd"))) + ")",
                          error);
        }
        return;
    }
    if (actualiza && disponibles > 0) {
        // Only what may still be granted changes. The granted counter is
        // left to the statements that move it by their own units: writing
        // back the value read here would undo a grant another till posted
        // in between.
        dm.EjecutaSQL(false, true,
                      "update promociones_otorgadas SET" + QStringLiteral(" promociones_disponibles=") +
                          QString::number(disponibles) + " where" + llave,
                      error);
        return;
    }
    disponibles = static_cast<qint16>(q.FieldByName("promociones_disponibles").AsInteger());
    otorgadas = static_cast<qint16>(q.FieldByName("promociones_otorgadas").AsInteger());
}

bool BorraPromocionOtorgada(const QString& promocion, const QString& articulo,
                            const QString& atributo1, const QString& atributo2)
{
    if (!DMComun)
        return false;
    QString error;
    return DMComun->EjecutaSQL(false, true, BorraOtorgadas(promocion, articulo, atributo1, atributo2),
                               error);
}

// --- wholesaler imports ------------------------------------------------------------------------
