// The order data module: its datasets, the line amounts, the order's
// totals and taxes.
#include "backoffice/purchasing/CvnDMPedidos.h"

#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "core/util/CvnTiposBaseDatos.h"

TDMPedidos* DMPedidos = nullptr;   // estado: proceso: the data module, made at start

namespace {

using data::FieldType;

void Campos(data::DataSet& d, std::initializer_list<std::pair<const char*, FieldType>> campos,
            int tamano = 20)
{
    for (const auto& [nombre, tipo] : campos)
        d.AddField(QString::fromLatin1(nombre), tipo, tipo == FieldType::String ? tamano : 0);
}

} // namespace

namespace pedidos {

double Num(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsFloat();
}
int Ent(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsInteger();
}
QString Txt(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString();
}
void Fija(data::DataSet& d, const char* campo, const QVariant& valor)
{
    d.FieldByName(QLatin1String(campo)).SetAsVariant(valor);
}
int Decimales()
{
    return DMComun ? DMComun->DataGenerales->FieldByName("decimales").AsInteger() : 2;
}
QString General(const char* campo)
{
    return DMComun ? DMComun->DataGenerales->FieldByName(QLatin1String(campo)).AsString().trimmed()
                   : QString();
}
double CantidadRenglon(const data::DataSet& g, const QString& estatus)
{
    return estatus == QLatin1String("C") || gModoEdicion == QLatin1Char('R')
               ? Num(g, "CantidadRecibeSurte")
               : Num(g, "Cantidad");
}

bool Ejecuta(data::Connection& con, const QString& sql, QString& error)
{
    if (con.Execute(sql))
        return true;
    error = con.LastError();
    if (error.isEmpty())
        error = QStringLiteral("No se pudo completar esta operación.");
    return false;
}

QString Prefijo()
{
    return data::dialect::DatePrefix(TipoBase());
}

} // namespace pedidos

using namespace pedidos;

TDMPedidos::TDMPedidos(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMPedidos"));
    data::Connection* con = DMComun ? DMComun->Conexion0() : nullptr;
    data::Connection* publicada = DMComun ? DMComun->ADOConnectionCorvanta.get() : nullptr;
    auto consulta = [](data::Connection* c, const char* nombre) {
        auto q = std::make_unique<data::Query>(c);
        q->SetName(QString::fromLatin1(nombre));
        return q;
    };
    DataPedidoMaestro = consulta(con, "DataPedidoMaestro");
    DataPedidoDetalle = consulta(con, "DataPedidoDetalle");
    DataPedidoAtributos = consulta(con, "DataPedidoAtributos");
    QueryPlanComprasAux = consulta(publicada, "QueryPlanComprasAux");
    QueryCalculaPlanCompras = consulta(publicada, "QueryCalculaPlanCompras");
    QueryPlanComprasTemp = consulta(publicada, "QueryPlanComprasTemp");
    QryMovimientos = consulta(publicada, "QryMovimientos");
    QryPedidos = consulta(publicada, "QryPedidos");
    DataPedidoMaestro->AddField("NombreEstatus", FieldType::String, 10,
                                data::FieldKind::Calculated);
    DataPedidoMaestro->OnCalcFields = [this](data::DataSet& d) { DataPedidoMaestroCalcFields(d); };

    auto memoria = [](const char* nombre) {
        auto d = std::make_unique<data::DataSet>();
        d->SetName(QString::fromLatin1(nombre));
        return d;
    };
    DataPedido = memoria("DataPedido");
    Campos(*DataPedido, {{"NumPedidos", FieldType::Float}, {"NumRecibeSurte", FieldType::Float},
                         {"SubTotal", FieldType::Currency}, {"DescuentoFinVenta", FieldType::Currency},
                         {"BonificaFinVenta", FieldType::Currency},
                         {"DescuentoFinVentaPrevio", FieldType::Currency},
                         {"BonificaFinVentaPrevio", FieldType::Currency}, {"Iva", FieldType::Float},
                         {"Ieps", FieldType::Float}, {"Total", FieldType::Currency},
                         {"TotalCantidadCaptura", FieldType::Float},
                         {"TotalImporteCaptura", FieldType::Float}});
    DataGridPedido = memoria("DataGridPedido");
    DataGridPedido->AddField("Codigo", FieldType::String, 34);
    DataGridPedido->AddField("Descripcion", FieldType::String, 60);
    Campos(*DataGridPedido,
           {{"Cantidad", FieldType::Float}, {"CantidadPrevia", FieldType::Float},
            {"CantidadRecibeSurte", FieldType::Float},
            {"CantidadRecibeSurtePrevia", FieldType::Float},
            {"CantidadSinCargo", FieldType::Float}, {"Precio", FieldType::Float},
            {"PrecioPrevio", FieldType::Float}, {"Descuento", FieldType::Float},
            {"DescuentoPrevio", FieldType::Float}, {"Bonificacion", FieldType::Float},
            {"BonificacionPrevia", FieldType::Float}, {"Total", FieldType::Float},
            {"ValorDescuentos", FieldType::Float}, {"TotalNeto", FieldType::Float},
            {"PtjeIva", FieldType::Float}, {"PtjeIeps", FieldType::Float},
            {"ValorIva", FieldType::Float}, {"ValorIeps", FieldType::Float},
            {"Id_componente", FieldType::Integer}, {"IdRenglonVenta", FieldType::Integer},
            {"IdAtributo", FieldType::Integer}, {"IdAtributoPrevio", FieldType::Integer},
            {"ConAtributos", FieldType::Boolean}, {"Existencia", FieldType::Float},
            {"PrecioVenta", FieldType::Float}, {"cuantos_x_uno", FieldType::Float},
            {"Id_movim_recuperado", FieldType::Integer}, {"Tipo_recuperado", FieldType::String},
            {"Folio_recuperado", FieldType::Integer}, {"Id_artic_recuperado", FieldType::Integer},
            {"Opera_Recuperada", FieldType::String}});
    Campos(*DataGridPedido, {{"cod_iva", FieldType::String}, {"cod_ieps", FieldType::String},
                             {"Tiene_componentes", FieldType::String},
                             {"PideSeries", FieldType::String},
                             {"ProvedorSurteArticulo", FieldType::String},
                             {"EstatusProvedor", FieldType::String}},
           1);
    Campos(*DataGridPedido, {{"CodDepto", FieldType::String}, {"CodCate4", FieldType::String},
                             {"que_promocion", FieldType::String}},
           6);
    DataGridPedido->AddField("CodigoPrevio", FieldType::String, 20);
    DataGridPedido->AddField("ProvedorMasBarato", FieldType::String, 30);
    DataGridPedido->AddField("TipoUnidades", FieldType::String, 4);
    DataGridPedido->AddField("Observaciones", FieldType::String, 60);
    // every line posted, typed or written by a command, is corrected first
    DataGridPedido->BeforePost = [this](data::DataSet&) { CorrigeRenglonPedido(); };

    DataTaxPedido = memoria("DataTaxPedido");
    DataTaxPedido->AddField("cod_impuesto", FieldType::String, 1);
    DataTaxPedido->AddField("descripcion", FieldType::String, 15);
    Campos(*DataTaxPedido, {{"porcentaje", FieldType::Float}, {"Importe", FieldType::Float}});

    DataGridSeries = memoria("DataGridSeries");
    Campos(*DataGridSeries, {{"IdRenglon", FieldType::Integer}, {"IdSerie", FieldType::String},
                             {"Articulo", FieldType::String}, {"Descripcion", FieldType::String},
                             {"NumeroSerie", FieldType::String},
                             {"NumPedimento", FieldType::String}, {"Aduana", FieldType::String},
                             {"FechaEntrada", FieldType::Date},
                             {"InfoAdicional", FieldType::String}},
           60);
    DataGridLotesRecetas = memoria("DataGridLotesRecetas");
    Campos(*DataGridLotesRecetas, {{"IdRenglon", FieldType::Integer},
                                   {"Articulo", FieldType::String},
                                   {"Descripcion", FieldType::String}, {"Lote", FieldType::String},
                                   {"FechaCaduca", FieldType::String}},
           60);
    DataCapturaAtributos = memoria("DataCapturaAtributos");
    DataConsultaAtributos = memoria("DataConsultaAtributos");
    DataCantidades = memoria("DataCantidades");
    DataCantidades->AddField("Codigo", FieldType::String, 34);
    Campos(*DataCantidades, {{"Cantidad", FieldType::Float}, {"Nombre", FieldType::String},
                             {"CodigoPrevio", FieldType::String},
                             {"CantidadPrevia", FieldType::Float},
                             {"CantidadPedido", FieldType::Float}, {"Costo", FieldType::Float}},
           60);
    // a scanned row counts one piece; a negative quantity is stored positive
    DataCantidades->OnNewRecord = [](data::DataSet& d) { Fija(d, "Cantidad", 1.0); };
    DataCantidades->BeforePost = [](data::DataSet& d) {
        if (Num(d, "Cantidad") < 0)
            Fija(d, "Cantidad", -Num(d, "Cantidad"));
    };
    DataAtributosPedido = memoria("DataAtributosPedido");
    Campos(*DataAtributosPedido,
           {{"id_atributo", FieldType::Integer}, {"cod_articulo", FieldType::String},
            {"cod_atributo1", FieldType::String}, {"cod_atributo2", FieldType::String},
            {"cantidad_pedida", FieldType::Integer}, {"cantidad_recibe_surte", FieldType::Integer}});

    for (data::DataSet* d : {DataPedido.get(), DataGridPedido.get(), DataTaxPedido.get(),
                             DataGridSeries.get(), DataGridLotesRecetas.get(),
                             DataCantidades.get(), DataAtributosPedido.get()})
        d->CreateDataSet();
    InicializaTotalesPedido();
}

TDMPedidos::~TDMPedidos()
{
    if (DMPedidos == this)
        DMPedidos = nullptr;
}

void CreaDMPedidos()
{
    if (DMPedidos)
        return;
    DMPedidos = new TDMPedidos();
    // order locks this till kept from a run that ended without closing them
    DMPedidos->MarcaCajaPedido(int(gCaja), 1);
}

data::Connection& TDMPedidos::Conexion() const
{
    return *DMComun->Conexion0();
}

bool TDMPedidos::EsEntrada() const
{
    return DMComun && Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed() == QLatin1String("E");
}

QList<int> TDMPedidos::RenglonesAtributos(int idAtributo, const QString& articulo) const
{
    QList<int> filas;
    if (idAtributo <= 0)
        return filas;
    const data::DataSet& a = *DataAtributosPedido;
    const int id = a.FieldByName("id_atributo").Index();
    const int cod = a.FieldByName("cod_articulo").Index();
    for (int i = 0; i < a.RecordCount(); ++i)
        if (a.RowValue(i, id).toInt() == idAtributo &&
            a.RowValue(i, cod).toString().trimmed() == articulo.trimmed())
            filas << i;
    return filas;
}

// --- totals -------------------------------------------------------------------------------

void TDMPedidos::InicializaTotalesPedido()
{
    data::DataSet& p = *DataPedido;
    p.EmptyDataSet();
    p.Append();
    for (int i = 0; i < p.FieldCount(); ++i)
        p.Fields(i).SetAsFloat(0);
    p.Post();
}

bool TDMPedidos::CargaImpuestosPedido()
{
    data::DataSet& t = *DataTaxPedido;
    t.EmptyDataSet();
    QString error;
    data::Query& q = *DMComun->DataImpuestos;
    q.SetConnection(DMComun->Conexion0());
    if (DMComun->AbreConsulta(true, true, q,
                              "select * from impuestos order by iva_o_ieps,cod_impuesto", error)) {
        for (q.First(); !q.Eof(); q.Next()) {
            if (Txt(q, "cod_impuesto").trimmed().isEmpty())
                continue;
            t.Append();
            Fija(t, "cod_impuesto", Txt(q, "cod_impuesto").trimmed());
            Fija(t, "descripcion", Txt(q, "descripcion"));
            Fija(t, "porcentaje", Num(q, "porcentaje"));
            Fija(t, "Importe", 0.0);
            t.Post();
        }
        q.Close();
    }
    if (t.IsEmpty()) {
        MuestraAviso(false, false, QStringLiteral("No hay impuestos definidos"));
        return false;
    }
    return true;
}

void TDMPedidos::LimpiaImpuestosPedido()
{
    data::DataSet& t = *DataTaxPedido;
    if (!t.Active())
        return;
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        Fija(t, "Importe", 0.0);
        t.Post();
    }
}

void TDMPedidos::PorcentajeImpuesto(const QString& codigo, double& porcentaje)
{
    porcentaje = 0;
    if (codigo.trimmed().isEmpty())
        return;
    const data::DataSet& t = *DataTaxPedido;
    const int cod = t.FieldByName("cod_impuesto").Index();
    const int pct = t.FieldByName("porcentaje").Index();
    for (int i = 0; i < t.RecordCount(); ++i)
        if (t.RowValue(i, cod).toString().trimmed() == codigo.trimmed()) {
            porcentaje = t.RowValue(i, pct).toDouble();
            return;
        }
}

double TDMPedidos::CalculaTotalRenglonPedido()
{
    const data::DataSet& g = *DataGridPedido;
    const double q = CantidadRenglon(g, EstatusPedido);
    const double bruto = Num(g, "Precio") * q;
    return bruto - Num(g, "Descuento") / 100 * bruto - Num(g, "Bonificacion");
}

void TDMPedidos::CalculaSubtotalPedido()
{
    if (!TotalizaActivo)
        return;
    data::DataSet& g = *DataGridPedido;
    g.CheckBrowseMode();
    double pedidos = 0, recibidos = 0, subtotal = 0;
    const int codigo = g.FieldByName("Codigo").Index();
    const int cantidad = g.FieldByName("Cantidad").Index();
    const int recibe = g.FieldByName("CantidadRecibeSurte").Index();
    const int total = g.FieldByName("Total").Index();
    for (int i = 0; i < g.RecordCount(); ++i) {
        if (g.RowValue(i, codigo).toString().trimmed().isEmpty())
            continue;
        pedidos += g.RowValue(i, cantidad).toDouble();
        recibidos += g.RowValue(i, recibe).toDouble();
        subtotal += g.RowValue(i, total).toDouble();
    }
    data::DataSet& p = *DataPedido;
    p.Edit();
    Fija(p, "NumPedidos", pedidos);
    Fija(p, "NumRecibeSurte", recibidos);
    Fija(p, "SubTotal", subtotal);
    p.Post();
}

void TDMPedidos::TotalizaCapturaAtributos()
{
    data::DataSet& d = *DataCapturaAtributos;
    if (!d.Active() || d.FieldCount() < 2)
        return;
    double suma = 0;
    for (int i = 1; i < d.FieldCount() - 1; ++i) {
        const double v = std::abs(d.Fields(i).AsFloat());
        d.Fields(i).SetAsFloat(v);
        suma += v;
    }
    d.FieldByName("Total").SetAsFloat(suma);
}

void TDMPedidos::CalculaTotalPedido()
{
    data::DataSet& p = *DataPedido;
    const double subtotal = Num(p, "SubTotal");
    p.Edit();
    Fija(p, "Total", subtotal - subtotal * Num(p, "DescuentoFinVenta") / 100 -
                         Num(p, "BonificaFinVenta"));
    if (!p.Post()) {
        MuestraAviso(false, true, p.LastError());
        return;
    }
    CalculaImpuestosPedido();
}

// The order's discount and bonus shares of a line amount (rounded to the
// configured decimals), taken off the amount.
static void PartesPedido(const data::DataSet& p, double& base, double& descuento,
                         double& bonificacion)
{
    descuento = bonificacion = 0;
    const double ptje = Num(p, "DescuentoFinVenta");
    const double bonifica = Num(p, "BonificaFinVenta");
    if (ptje > 0) {
        descuento = RedondeaDecimales(Decimales(), ptje / 100 * base);
        base -= descuento;
    }
    if (bonifica > 0) {
        const double divisor = Num(p, "Total") + bonifica;
        bonificacion = divisor != 0 ? RedondeaDecimales(Decimales(), bonifica * base / divisor) : 0;
        base -= bonificacion;
    }
}

void TDMPedidos::CalculaImportesRenglon(double& importe, double& descuentos, double cantidad,
                                        double& iva, double& ieps)
{
    const data::DataSet& g = *DataGridPedido;
    importe = Num(g, "Precio") * cantidad;
    const double descuentoRenglon = Num(g, "Descuento") / 100 * importe;
    double d1 = 0, d2 = 0;
    PartesPedido(*DataPedido, importe, d1, d2);
    const TImpuestosCascada t =
        CalculaImpuestosCosto(MonedaPedido.isEmpty() ? importe : importe * TipoCambio,
                              {.iva = Num(g, "PtjeIva"), .ieps = Num(g, "PtjeIeps")});
    iva = t.iva;
    ieps = t.ieps;
    descuentos = descuentoRenglon + d1 + d2;
}

void TDMPedidos::CalculaImpuestosPedido()
{
    LimpiaImpuestosPedido();
    data::DataSet& g = *DataGridPedido;
    data::DataSet& t = *DataTaxPedido;
    g.CheckBrowseMode();
    const int actual = g.RecNo();
    double sumaIva = 0, sumaIeps = 0;
    auto acumula = [&t](const QString& codigo, double importe) {
        if (codigo.trimmed().isEmpty() || importe == 0)
            return;
        if (t.Locate("cod_impuesto", codigo.trimmed())) {
            t.Edit();
            Fija(t, "Importe", Num(t, "Importe") + importe);
            t.Post();
        }
    };
    for (g.First(); !g.Eof(); g.Next()) {
        const double q = gModoEdicion == QLatin1Char('R') ? Num(g, "CantidadRecibeSurte")
                                                            : Num(g, "Cantidad");
        if (Txt(g, "Codigo").trimmed().isEmpty() || q <= 0)
            continue;
        const double bruto = Num(g, "Precio") * q;
        const double descuentoRenglon = Num(g, "Descuento") / 100 * bruto;
        double base = Num(g, "Total");
        double d1 = 0, d2 = 0;
        PartesPedido(*DataPedido, base, d1, d2);
        if (!MonedaPedido.isEmpty())
            base *= TipoCambio;
        const auto [iva, ieps] =
            CalculaImpuestosCosto(base, {.iva = Num(g, "PtjeIva"), .ieps = Num(g, "PtjeIeps")});
        sumaIva += iva;
        sumaIeps += ieps;
        acumula(Txt(g, "cod_iva"), iva);
        acumula(Txt(g, "cod_ieps"), ieps);
        g.Edit();
        Fija(g, "ValorIva", iva);
        Fija(g, "ValorIeps", ieps);
        Fija(g, "ValorDescuentos", Num(g, "Bonificacion") + descuentoRenglon + d1 + d2);
        Fija(g, "TotalNeto", Num(g, "Total") - (d1 + d2));
        g.Post();
    }
    if (actual > 0)
        g.SetRecNo(actual);
    data::DataSet& p = *DataPedido;
    p.Edit();
    Fija(p, "Iva", MonedaPedido.isEmpty() || TipoCambio == 0 ? sumaIva : sumaIva / TipoCambio);
    Fija(p, "Ieps", MonedaPedido.isEmpty() || TipoCambio == 0 ? sumaIeps : sumaIeps / TipoCambio);
    p.Post();
}

void TDMPedidos::DataPedidoMaestroCalcFields(data::DataSet& d)
{
    const QString estatus = Txt(d, "estatus").trimmed();
    Fija(d, "NombreEstatus", estatus == QLatin1String("A")   ? QStringLiteral("Abierto")
                             : estatus == QLatin1String("C") ? QStringLiteral("Cerrado")
                                                             : estatus);
}

void TDMPedidos::NuevoRenglonPedido()
{
    data::DataSet& g = *DataGridPedido;
    g.CheckBrowseMode();
    g.Append();
    for (const char* campo : {"Cantidad", "CantidadPrevia", "CantidadRecibeSurte",
                              "CantidadRecibeSurtePrevia", "Precio", "PrecioPrevio",
                              "CantidadSinCargo", "Descuento", "DescuentoPrevio", "Bonificacion",
                              "BonificacionPrevia", "Total", "TotalNeto", "ValorIva", "ValorIeps",
                              "ValorDescuentos", "PtjeIva", "PtjeIeps", "cuantos_x_uno"})
        Fija(g, campo, 0.0);
    for (const char* campo : {"IdAtributo", "IdAtributoPrevio", "Id_componente",
                              "Id_movim_recuperado"})
        Fija(g, campo, 0);
    Fija(g, "ConAtributos", true);
    Fija(g, "IdRenglonVenta", ++ContadorRenglones);
}
