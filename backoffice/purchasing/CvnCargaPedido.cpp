#include "backoffice/purchasing/CvnCargaPedido.h"

#include <QHash>
#include <cmath>

#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

using namespace pedidos;

bool CargaPedidoEnRejilla(TDMPedidos& p, int idPedido, const QString& sucursal, double tipoCambio)
{
    SinCamposCalculados sinCalculados;
    TDMComun& dm = *DMComun;
    data::DataSet& g = *p.DataGridPedido;
    g.CheckBrowseMode();
    g.EmptyDataSet();
    p.TotalizaActivo = false;
    p.ContadorRenglones = 0;
    p.MonedaPedido = Txt(*dm.DataTipoMov, "tipo_moneda_factura").trimmed();
    // a rate stored as 0 would divide every cost by nothing
    p.TipoCambio = tipoCambio > 0 ? tipoCambio : 1;
    QString error;
    if (!p.CargaAtributosPedido(idPedido, error)) {
        MuestraAviso(false, true, error);
        p.TotalizaActivo = true;
        return false;
    }
    const bool hay = p.LocalizaPedidoDetalle(idPedido, sucursal);
    data::DataSet& d = *p.DataPedidoDetalle;
    if (!d.Active()) {
        p.TotalizaActivo = true;
        return false;
    }
    // the attribute rows of each line, summed once
    struct TSuma {
        double pedida = 0, recibida = 0;
        bool hay = false;
    };
    QHash<QString, TSuma> sumas;   // by id_atributo + article
    int mayorAtributo = 0;
    {
        const data::DataSet& a = *p.DataAtributosPedido;
        const int id = a.FieldByName("id_atributo").Index();
        const int cod = a.FieldByName("cod_articulo").Index();
        const int a1 = a.FieldByName("cod_atributo1").Index();
        const int a2 = a.FieldByName("cod_atributo2").Index();
        const int qp = a.FieldByName("cantidad_pedida").Index();
        const int qr = a.FieldByName("cantidad_recibe_surte").Index();
        for (int i = 0; i < a.RecordCount(); ++i) {
            const int idAtributo = a.RowValue(i, id).toInt();
            const QString articulo = a.RowValue(i, cod).toString().trimmed();
            mayorAtributo = std::max(mayorAtributo, idAtributo);
            double piezas = 1;
            if (dm.LocalizaExistencia(articulo, a.RowValue(i, a1).toString().trimmed(),
                                      a.RowValue(i, a2).toString().trimmed(), QString(),
                                      sucursal, error)) {
                const double porEmpaque = Num(*dm.DataExistencias, "piezas_por_empaque");
                piezas = porEmpaque > 0 ? porEmpaque : 1;
            } else {
                continue;   // a cell without its stock row counts nothing
            }
            TSuma& s = sumas[QString::number(idAtributo) + QLatin1Char('\x1f') + articulo];
            s.pedida += a.RowValue(i, qp).toDouble() * piezas;
            s.recibida += a.RowValue(i, qr).toDouble() * piezas;
            s.hay = true;
        }
    }
    // every line's article, stock and costs in three reads, not eight per line;
    // without them each line looks its rows up itself
    p.PrecargaRenglones(idPedido, sucursal, error);
    struct TFinPrecarga {
        TDMPedidos& p;
        ~TFinPrecarga() { p.TerminaPrecarga(); }
    } finPrecarga{p};
    const QString separador = General("separador_articulos");
    const QString operacion = Txt(*p.DataPedidoMaestro, "cod_movimiento").trimmed();
    g.DisableControls();
    for (d.First(); hay && !d.Eof(); d.Next()) {
        if (Txt(d, "es_un_componente").trimmed() == QLatin1String("S"))
            continue;
        const QString codigo = Txt(d, "codigo_articulo").trimmed();
        QString llave = codigo;
        if (!Txt(d, "cod_atributo1").trimmed().isEmpty())
            llave += separador + Txt(d, "cod_atributo1").trimmed();
        if (!Txt(d, "cod_atributo2").trimmed().isEmpty())
            llave += separador + Txt(d, "cod_atributo2").trimmed();
        const int idAtributo = Ent(d, "id_atributo");
        double pedida = std::abs(Num(d, "cantidad_pedida"));
        double recibida = std::abs(Num(d, "cantidad_recibe_surte"));
        bool matrizSinFilas = false;
        if (idAtributo >= 1) {
            const TSuma s = sumas.value(QString::number(idAtributo) + QLatin1Char('\x1f') + codigo);
            matrizSinFilas = !s.hay;
            pedida = s.pedida;
            recibida = s.recibida;
        }
        if (pedida == 0 && recibida == 0 && !matrizSinFilas)
            continue;
        p.NuevoRenglonPedido();
        Fija(g, "Codigo", llave);
        Fija(g, "Cantidad", pedida);
        Fija(g, "CantidadRecibeSurte", recibida);
        Fija(g, "CantidadSinCargo", std::abs(Num(d, "cantidad_sin_cargo")));
        Fija(g, "Precio", Num(d, "precio") / p.TipoCambio);
        Fija(g, "Descuento", 0.0);
        Fija(g, "Bonificacion", 0.0);
        Fija(g, "Opera_Recuperada", operacion);
        Fija(g, "Id_artic_recuperado", Ent(d, "id_articulo"));
        Fija(g, "Observaciones", QString());
        Fija(g, "IdAtributo", idAtributo);
        Fija(g, "IdAtributoPrevio", idAtributo);
        Fija(g, "PrecioVenta", Num(d, "precio_venta_cierre"));
        g.Post();
        p.ValidaRenglonPedido(false, false, false, 0);
    }
    p.ContadorRenglones = std::max(p.ContadorRenglones, mayorAtributo + 1);
    data::DataSet& t = *p.DataPedido;
    const data::DataSet& m = *p.DataPedidoMaestro;
    t.Edit();
    Fija(t, "DescuentoFinVenta", Num(m, "descuento_pedido"));
    Fija(t, "DescuentoFinVentaPrevio", Num(m, "descuento_pedido"));
    Fija(t, "BonificaFinVenta", Num(m, "bonifica_pedido"));
    Fija(t, "BonificaFinVentaPrevio", Num(m, "bonifica_pedido"));
    t.Post();
    g.EnableControls();
    g.Last();
    p.TotalizaActivo = true;
    p.RenglonModificado = false;
    p.CalculaSubtotalPedido();
    p.CalculaTotalPedido();
    return true;
}
