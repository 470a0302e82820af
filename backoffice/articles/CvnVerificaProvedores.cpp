#include "backoffice/articles/CvnVerificaProvedores.h"

#include <QSet>
#include <QStringList>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/movements/CvnTransaccion.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

QString SucursalMatrizDe(TDMComun& dm)
{
    const data::DataSet& g = *dm.DataGenerales;
    return g.Active() && !g.IsEmpty() ? g.FieldByName("sucursal_matriz").AsString() : QString();
}

} // namespace

QString PostaLineaProvedor(TLineaProvedor& linea, bool nueva, const TBuscaProvedor& busca)
{
    QString mensaje;
    linea.CodProvedor = linea.CodProvedor.trimmed();
    if (!nueva) {
        if (linea.CodProvedor.isEmpty())
            linea.CodProvedor = linea.CodPrevio;
        else if (!linea.CodPrevio.isEmpty() && linea.CodProvedor != linea.CodPrevio &&
                 !busca(linea.CodProvedor)) {
            mensaje = "Provedor " + linea.CodProvedor + " no existe ";
            linea.CodProvedor = linea.CodPrevio;
        }
    }
    linea.UltimoCosto = std::fabs(linea.UltimoCosto);
    linea.Estatus = linea.Estatus.trimmed().toUpper();
    if (linea.Estatus.isEmpty() || !QStringLiteral("ABDN").contains(linea.Estatus.at(0)))
        linea.Estatus = QStringLiteral("N");
    else
        linea.Estatus = linea.Estatus.left(1);
    return mensaje;
}

TResultadoRevision RevisaLineaProvedor(TListaProvedores& lista, int renglon, bool duplicados,
                                       const TBuscaProvedor& busca)
{
    TResultadoRevision r;
    r.renglon = renglon;
    if (renglon < 0 || renglon >= static_cast<int>(lista.size()))
        return r;
    TLineaProvedor& linea = lista[renglon];
    const QString codigo = linea.CodProvedor.trimmed();
    if (codigo.isEmpty() || codigo == linea.CodPrevio)
        return r;
    const std::optional<QString> nombre = busca(codigo);
    if (!nombre) {
        r.resultado = TRevisionProvedor::NoExiste;
        r.mensaje = "Provedor " + codigo + " no existente";
        linea.CodProvedor = linea.CodPrevio;
        return r;
    }
    if (duplicados) {
        for (int i = 0; i < static_cast<int>(lista.size()); ++i) {
            if (i == renglon || lista[i].CodProvedor.trimmed() != codigo)
                continue;
            r.resultado = TRevisionProvedor::Duplicado;
            if (linea.Nombre.isEmpty()) {
                lista.erase(lista.begin() + renglon);
                r.renglon = i < renglon ? i : i - 1;
            } else {
                linea.CodProvedor = linea.CodPrevio;
                r.renglon = i;
            }
            return r;
        }
    }
    linea.CodProvedor = codigo;
    linea.Nombre = *nombre;
    linea.CodPrevio = codigo;
    r.cambio = true;
    return r;
}

bool CargaProvedoresArticulo(TDMComun& dm, const QString& articulo, TListaProvedores& lista,
                             QStringList& avisos, QString& error)
{
    lista.clear();
    data::Connection* conexion = dm.Conexion0();
    if (!conexion) {
        error = QStringLiteral("Sin conexión a la base de datos");
        return false;
    }
    data::Query q(conexion);
    if (!dm.AbreConsulta(false, false, q,
                         "select * from provedores_costos where cod_articulo_base=" +
                             data::Quote(articulo) + " order by cod_articulo_base,cod_provedor",
                         error))
        return false;
    data::Query nombres(conexion);
    const TBuscaProvedor busca = [&](const QString& c) -> std::optional<QString> {
        QString e;
        if (!dm.AbreConsulta(false, false, nombres,
                             "select nombre from provedores_maestro where cod_provedor=" +
                                 data::Quote(c),
                             e) ||
            nombres.IsEmpty())
            return std::nullopt;
        return nombres.FieldByName("nombre").AsString().trimmed();
    };
    for (q.First(); !q.Eof(); q.Next()) {
        TLineaProvedor l;
        l.CodProvedor = q.FieldByName("cod_provedor").AsString().trimmed();
        l.UltimoCosto = q.FieldByName("ultimo_costo").AsFloat();
        l.Estatus = q.FieldByName("estatus").AsString().trimmed();
        l.CodArticuloProvedor = q.FieldByName("cod_articulo_provedor").AsString();
        lista.push_back(l);
        const TResultadoRevision r =
            RevisaLineaProvedor(lista, static_cast<int>(lista.size()) - 1, false, busca);
        if (!r.mensaje.isEmpty())
            avisos << r.mensaje;
    }
    return true;
}

bool GuardaProvedoresArticulo(TDMComun& dm, const QString& articulo,
                              const TListaProvedores& lista, QString& error)
{
    data::Connection* conexion = dm.Conexion0();
    if (!conexion) {
        error = QStringLiteral("Sin conexión a la base de datos");
        return false;
    }
    movimientos::Transaccion transaccion(*conexion);
    if (!transaccion.Inicia(error))
        return false;
    QSet<QString> antes;
    {
        data::Query q(conexion);
        if (!dm.AbreConsulta(false, false, q,
                             "select cod_provedor from provedores_costos where cod_articulo_base=" +
                                 data::Quote(articulo),
                             error))
            return false;
        for (q.First(); !q.Eof(); q.Next())
            antes.insert(q.FieldByName("cod_provedor").AsString().trimmed());
    }
    if (!dm.EjecutaSQL(false, true,
                       "DELETE FROM provedores_costos where cod_articulo_base=" + data::Quote(articulo),
                       error))
        return false;
    QSet<QString> despues;
    for (const TLineaProvedor& l : lista) {
        const QString provedor = l.CodProvedor.trimmed();
        if (provedor.isEmpty())
            continue;
        despues.insert(provedor);
        if (!dm.EjecutaSQL(false, true,
                           "insert INTO provedores_costos values (" + data::QuoteTrimmed(articulo) +
                               "," + data::Quote(provedor) + "," + data::QuoteAsText(l.UltimoCosto) +
                               "," + data::Quote(l.CodArticuloProvedor) + "," +
                               data::QuoteTrimmed(l.Estatus) + ")",
                           error)) {
            if (error.isEmpty())
                error = QStringLiteral("No se guardaron los provedores del artículo");
            return false;
        }
    }
    const QString matriz = SucursalMatrizDe(dm);
    for (const QString& p : despues)
        if (!antes.contains(p))
            dm.RegistraModificacion(QStringLiteral("prco"), articulo, p, QStringLiteral("A"), matriz);
    for (const QString& p : antes)
        if (!despues.contains(p))
            dm.RegistraModificacion(QStringLiteral("prco"), articulo, p, QStringLiteral("B"), matriz);
    return transaccion.Confirma(error);
}

bool FijaProvedorPrincipal(TDMComun& dm, const QString& articulo, const QString& provedor,
                           const QString& estatus, QString& error)
{
    if (!provedor.isEmpty()) {
        if (estatus == QLatin1String("D")) {
            error = QStringLiteral("Provedor con estatus Descontinuado");
            return false;
        }
        if (estatus == QLatin1String("B")) {
            error = QStringLiteral("Provedor con estatus baja");
            return false;
        }
    }
    data::Connection* conexion = dm.Conexion0();
    if (!conexion) {
        error = QStringLiteral("Sin conexión a la base de datos");
        return false;
    }
    movimientos::Transaccion transaccion(*conexion);
    if (!transaccion.Inicia(error))
        return false;
    if (!dm.EjecutaSQL(false, true,
                       "update articulos_maestro set cod_provedor=" + data::Quote(provedor) +
                           ", modificado=" + data::Quote("S") +
                           " where cod_articulo=" + data::Quote(articulo),
                       error))
        return false;
    dm.RegistraArticuloModificado(articulo, QStringLiteral("A"));
    return transaccion.Confirma(error);
}
