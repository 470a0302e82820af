#include "pos/cut/CvnLimitesGrupoCliente.h"

#include <QDate>
#include <QVariant>
#include <array>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

struct TAcumulado {
    double unidades = 0;
    double importe = 0;
};

// The running totals of one check: over everything and per category axis.
struct TLimites {
    TAcumulado todo;
    std::array<TAcumulado, 6> ejes;
    QString mensaje;
};

const data::DataSet& Grupo() { return *DMComun->DataClientesGrupos; }

double Limite(const QString& campo) { return Grupo().FieldByName(campo).AsFloat(); }

QString Mascara(double valor) { return FormateaNumero(gFormatoMoneda, valor).trimmed(); }

bool HayLimites()
{
    if (Limite("limite_unidades") >= 1 || Limite("limite_importe") > 0)
        return true;
    for (int n = 1; n <= 6; ++n)
        if (Limite(QString("limite_udes_categ%1").arg(n)) >= 1 ||
            Limite(QString("limite_impo_categ%1").arg(n)) > 0)
            return true;
    return false;
}

void VerificaLimitesGrupo(TLimites& l)
{
    const QString nombre = Grupo().FieldByName("nombre").AsString().trimmed();
    const double udes = Limite("limite_unidades");
    const double impo = Limite("limite_importe");
    const bool pasaUdes = udes != 0 && l.todo.unidades > udes;
    const bool pasaImpo = impo != 0 && l.todo.importe > impo;
    if (pasaUdes || pasaImpo) {
        l.mensaje = nombre + "\r\n" + " limitados a " +
                    (pasaUdes && udes > 0 ? QString::number(udes) + " unidades por mes"
                                          : Mascara(impo) + " por mes");
        return;
    }
    for (int n = 1; n <= 6 && l.mensaje.isEmpty(); ++n) {
        const double u = Limite(QString("limite_udes_categ%1").arg(n));
        const double i = Limite(QString("limite_impo_categ%1").arg(n));
        const TAcumulado& eje = l.ejes[n - 1];
        const bool pu = u != 0 && eje.unidades > u;
        const bool pi = i != 0 && eje.importe > i;
        if (!pu && !pi)
            continue;
        QString inicio = "Categoria " + QString::number(n) + " ";
        QString descripcion;
        if (DMComun->LocalizaDefinicionCategoria(QString::number(n))) {
            inicio = nombre;
            descripcion =
                DMComun->DataDefCategorias->FieldByName("descripcion").AsString().trimmed();
        }
        l.mensaje = inicio + "\r\n" + " limitados por " + descripcion + "\r\n" + " a " +
                    (pu && u > 0 ? QString::number(u) + " unidades por mes"
                                 : Mascara(i) + " por mes");
    }
}

void Suma(TLimites& l, double cantidad, double importe, const std::array<QString, 6>& categorias)
{
    l.todo.unidades += cantidad;
    l.todo.importe += importe;
    for (int n = 0; n < 6; ++n)
        if (!categorias[n].trimmed().isEmpty()) {
            l.ejes[n].unidades += cantidad;
            l.ejes[n].importe += importe;
        }
}

bool AcumulaVentaGrupo(TLimites& l)
{
    data::DataSet& g = *DMVenta->DataGridVenta;
    g.DisableControls();
    for (g.First(); l.mensaje.isEmpty() && !g.Eof(); g.Next()) {
        const QString codigo = g.FieldByName("Codigo").AsString();
        if (codigo.isEmpty() || g.FieldByName("Precio").AsFloat() <= 0)
            continue;
        const double cantidad = g.FieldByName("Cantidad").AsFloat();
        l.todo.unidades += cantidad;
        l.todo.importe += g.FieldByName("Total").AsFloat();
        if (g.FieldByName("EsDepartamento").AsBoolean()) {
            l.ejes[0].unidades += cantidad;
            l.ejes[0].importe += g.FieldByName("TotalNeto").AsFloat();
        } else {
            for (int n = 0; n < 6; ++n)
                if (!g.FieldByName(QString("CodCate%1").arg(n + 1)).AsString().trimmed().isEmpty()) {
                    l.ejes[n].unidades += cantidad;
                    l.ejes[n].importe += g.FieldByName("Total").AsFloat();
                }
        }
        VerificaLimitesGrupo(l);
    }
    g.First();
    g.EnableControls();
    return l.mensaje.isEmpty();
}

void AcumulaComprasMesCliente(TLimites& l)
{
    const data::DataSet& v = *DMVenta->DataVenta;
    const int cliente = v.FieldByName("NumeroCliente").AsInteger();
    if (cliente <= 0)
        return;
    QDateTime hoy;
    DMComun->FechaHoraServidor(hoy);
    const QDate dia = hoy.date();
    const QDate primero(dia.year(), dia.month(), 1);
    // the customer's own branch: a customer of another branch buying here
    // has his month counted too
    const QString sql =
        PrefijoFormatoFecha(static_cast<int>(TipoBase())) +
        "select sum(-md.cantidad) cantidad,sum(md.total_neto) total_neto,cod_cate1,cod_cate2,"
        "cod_cate3,cod_cate4,cod_cate5,cod_cate6"
        " from movimientos_maestro mm, movimientos_detalle md, articulos_maestro am"
        " where mm.id_movimiento=md.id_movimiento and mm.sucursal=md.sucursal and "
        "md.codigo_articulo=am.cod_articulo and mm.sucursal=" +
        data::Quote(gSucursal) + " and fecha_hora_movim>=" + data::Quote(primero) +
        " and fecha_hora_movim<" + data::Quote(dia.addDays(1)) +
        " and num_cliente=" + data::QuoteAsText(cliente) +
        " and sucursal_cliente=" + data::Quote(v.FieldByName("SucursalCliente").AsString()) +
        " and tipo_opera not in (" + data::Quote("M") + "," + data::Quote("J") + ")" +
        " and es_un_componente=" + data::Quote("N") +
        " group by cod_cate1,cod_cate2,cod_cate3,cod_cate4,cod_cate5,cod_cate6";
    data::Query& q = *DMComun->qryTemp;
    QString error;
    if (!DMComun->AbreConsulta(false, false, q, sql, error)) {
        l.mensaje = error.isEmpty() ? q.LastError() : error;
        return;
    }
    for (q.First(); l.mensaje.isEmpty() && !q.Eof(); q.Next()) {
        std::array<QString, 6> categorias;
        for (int n = 0; n < 6; ++n)
            categorias[n] = q.FieldByName(QString("cod_cate%1").arg(n + 1)).AsString();
        Suma(l, q.FieldByName("cantidad").AsFloat(), q.FieldByName("total_neto").AsFloat(),
             categorias);
        VerificaLimitesGrupo(l);
    }
    q.Close();
}

bool ValidaLimitesPropia()
{
    const data::DataSet& v = *DMVenta->DataVenta;
    const data::DataSet& tipo = *DMComun->DataTipoMov;
    const int grupo = v.FieldByName("GrupoCliente").AsInteger();
    const QString opera = tipo.FieldByName("tipo_de_operacion").AsString().trimmed();
    if (grupo <= 0 || !QStringList{"A", "F", "J", "O", "V"}.contains(opera) ||
        tipo.FieldByName("tipo_movim").AsString().trimmed() != QLatin1String("S") ||
        !DMComun->LocalizaGrupoClientes(grupo) || !HayLimites())
        return true;
    TLimites l;
    if (AcumulaVentaGrupo(l))
        AcumulaComprasMesCliente(l);
    if (!l.mensaje.isEmpty())
        MuestraAviso(false, false, l.mensaje);
    return l.mensaje.isEmpty();
}

} // namespace

bool ValidaLimitesGrupoCliente()
{
    return ValidaLimitesPropia();
}
