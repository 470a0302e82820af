#include "pos/customers/CvnBuscaApartado.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnListadosDocumentos.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasFacturas.h"
#include "pos/sale/CvnPideComun.h"

namespace {

const QString kFechaHora = QStringLiteral("dd MMM yyyy hh:mm");

bool EsDevolucion()
{
    const data::DataSet& t = *DMComun->DataTipoMov;
    return t.Active() && !t.IsEmpty() &&
           t.FieldByName("tipo_movim").AsString().trimmed() == QLatin1String("E");
}

} // namespace

TFrmBuscaApartados::TFrmBuscaApartados(QWidget* owner) : TFrmBuscaDocumentosBase(owner)
{
    setObjectName(QStringLiteral("FrmBuscaApartados"));
    setWindowTitle(QString::fromUtf8("Búsqueda de Apartados de Artículos"));
    PreparaVistasDocumentos(*DMVenta);
    Lista = DMVenta->DataApartadoMaestro.get();
    Tabla = QStringLiteral("apartados_maestro");
    ColumnaFecha = QStringLiteral("fecha_hora_recibe");
    CampoNumero = QStringLiteral("num_apartado");
    ColumnaEstatus = QStringLiteral("estatus");
    UltimaColumna = 2;

    AgregaEncabezado(20);
    AgregaEstatus({{QStringLiteral("Por entregar"), QStringLiteral("P")},
                   {QStringLiteral("Pagados"), QStringLiteral("G")},
                   {QStringLiteral("Cancelados"), QStringLiteral("C")},
                   {QStringLiteral("Todos"), QString()}});
    const QString moneda = gFormatoMoneda;
    AgregaLista({ColumnaRejilla("num_apartado", QStringLiteral("Num. Apartado"), 8, "#,##0"),
                 ColumnaRejilla("fecha_hora_recibe", QStringLiteral("Fecha Recibido"), 18, kFechaHora),
                 ColumnaRejilla("num_cliente", QStringLiteral("Cliente"), 8, "#,##0"),
                 ColumnaRejilla("NombreCliente", QStringLiteral("Nombre"), 24),
                 ColumnaRejilla("NombreEstatus", QStringLiteral("Estatus"), 15),
                 ColumnaRejilla("total_apartado", QStringLiteral("Total Apartado"), 10, moneda),
                 ColumnaRejilla("total_abonado", QStringLiteral("Total Pagado"), 10, moneda),
                 ColumnaRejilla("cod_vendedor", QStringLiteral("Vendedor"), 6),
                 ColumnaRejilla("fecha_hora_entrega", QStringLiteral("Fecha Entrega"), 18, kFechaHora)},
                false);
    GridArticulos = AgregaDetalle("GridArticulos", DMVenta->DataApartadoArticulos.get(),
                                  ColumnasLineas("num_apartado", QStringLiteral("Num. Apartado")));
    GridPagos = AgregaDetalle(
        "GridPagos", DMVenta->DataApartadoPagos.get(),
        {ColumnaRejilla("num_apartado", QStringLiteral("Num. Apartado"), 8, "#,##0"),
         ColumnaRejilla("cod_pago", QStringLiteral("Pago"), 4),
         ColumnaRejilla("importe_pago", QStringLiteral("Importe"), 10, moneda),
         ColumnaRejilla("fecha_hora_movim", QStringLiteral("Fecha Pago"), 18, kFechaHora),
         ColumnaRejilla("cod_movimiento", QStringLiteral("Movimiento"), 6),
         ColumnaRejilla("folio_movimiento", QStringLiteral("Folio"), 8)});
    btnNuevo = AgregaBoton("btnNuevo", QStringLiteral("F8 &Nuevo"));
    btnImprimir = AgregaBoton("btnImprimir", QStringLiteral("F9 &Imprimir"));
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("&Selecciona"), "BtnCancelar",
                          QStringLiteral("Esc &Salir"));
    // Both captions mark the S: Alt+S chooses, as Esc is the way out. Two
    // buttons on one letter would only pass the focus between them.
    BtnCancelar->setShortcut(QKeySequence());
    AgregaBarraEstado();
    PreparaScanner(100, [this](QSerialPort& puerto) { RecibeScanner(puerto.readAll()); });
    connect(btnNuevo, &QPushButton::clicked, this, [this] { Nuevo(); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });

    // the menu names the keys; F8 and F9 themselves are taken by TeclaForma
    mnuNuevo = AgregaMenu("mnuNuevoApartado", QStringLiteral("Nuevo apartado\tF8"), [this] { Nuevo(); });
    mnuImprimir = AgregaMenu("mnuImprimir", QStringLiteral("Imprimir\tF9"), [this] { Imprime(); });
    resize(900, 620);
}

void TFrmBuscaApartados::FormShow()
{
    const bool nuevo = !EsDevolucion();
    btnNuevo->setEnabled(nuevo);
    mnuNuevo->setEnabled(nuevo);
    nuevo_ = false;
    DMVenta->DataApartadoArticulos->Close();
    DMVenta->DataApartadoPagos->Close();
    TFrmBuscaDocumentosBase::FormShow();
}

// The scanner's code has no prefix: the base's reading stands.

void TFrmBuscaApartados::ListaVacia()
{
    DMVenta->DataApartadoArticulos->Close();
    DMVenta->DataApartadoPagos->Close();
}

bool TFrmBuscaApartados::TeclaForma(QKeyEvent* k)
{
    if (k->key() == Qt::Key_F8) {
        Nuevo();
        return true;
    }
    if (k->key() == Qt::Key_F9) {
        Imprime();
        return true;
    }
    if (k->key() == Qt::Key_Escape && (GridArticulos->hasFocus() || GridPagos->hasFocus())) {
        reject();
        return true;
    }
    return TFrmBuscaDocumentosBase::TeclaForma(k);
}

void TFrmBuscaApartados::Nuevo()
{
    if (!btnNuevo->isEnabled())
        return;
    // a number left in the box would make the sale update that layaway
    FijaBusqueda(QString());
    if (!PideCliente(true, true, true))
        return;
    btnNuevo->setFocus();
    nuevo_ = true;
    QDialog::accept();
}

void TFrmBuscaApartados::Imprime()
{
    TParametrosListado p;
    p.Desde = dtpDesde->date();
    p.Hasta = dtpHasta->date();
    p.TextoEstatus = cmbEstatus->currentText();
    p.CondicionEstatus = CondicionEstatus();
    QString condicion;
    const QString texto = edtBuscar->text().trimmed();
    if (!texto.isEmpty()) {
        if (ColumnaBusqueda == 0)
            condicion = " and mm.num_apartado=" + data::Quote(texto);
        else if (ColumnaBusqueda == 2)
            condicion = " and num_cliente=" + data::Quote(texto);
    }
    ListadoApartados(p, condicion);
}

void TFrmBuscaApartados::accept()
{
    if (nuevo_) {
        QDialog::accept();
        return;
    }
    QWidget* foco = focusWidget();
    auto rehusa = [&](const QString& mensaje) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        if (foco == GridArticulos || foco == GridPagos)
            GridLista->setFocus();
        else if (foco == GridLista || EsFiltro(foco))
            edtBuscar->setFocus();
    };
    if (foco == GridArticulos || foco == GridPagos || EsFiltro(foco)) {
        rehusa(QString());
        return;
    }
    const QString tecleado = edtBuscar->text();
    QString mensaje = "Apartado " + tecleado + " no existente";
    if (edtBuscar->text().trimmed().isEmpty())
        FijaBusqueda(NumeroActual());
    int n = 0;
    const bool ok = LeeEnteroCapturado(edtBuscar->text().trimmed(), n);
    const QString numero = QString::number(n);
    if (!ok || !DMVenta->AbreApartadoMaestro(numero, Direccion)) {
        DevuelveBusqueda(tecleado);
        rehusa(mensaje);
        return;
    }
    const data::Query& m = *DMVenta->DataApartadoMaestro;
    const QString estatus = m.FieldByName("estatus").AsString().trimmed();
    if (estatus != QLatin1String("P")) {
        mensaje = "Apartado " + numero +
                  (estatus == QLatin1String("G") ? " ya fue Pagado" : " ya fue Cancelado");
        rehusa(mensaje);
        return;
    }
    if (!DMVenta->AbreApartadoArticulos(numero)) {
        rehusa("Apartado " + numero + QString::fromUtf8(" no tiene artículos"));
        return;
    }
    const int cliente = m.FieldByName("num_cliente").AsInteger();
    if (!DMComun->LocalizaCliente(cliente, m.FieldByName("sucursal_cliente").AsString().trimmed())) {
        rehusa("Cliente " + QString::number(cliente) + " no existente");
        return;
    }
    const data::DataSet& c = *DMComun->DataClientes;
    DMVenta->AsignaClienteVenta(c.FieldByName("numero_cliente").AsInteger(),
                                c.FieldByName("grupo_pertenece").AsInteger(),
                                c.FieldByName("sucursal").AsString().trimmed(),
                                c.FieldByName("nombre").AsString().trimmed(),
                                c.FieldByName("rfc").AsString().trimmed(),
                                c.FieldByName("bonificacion").AsFloat());
    CargaApartado(n);
    QDialog::accept();
}

void TFrmBuscaApartados::CargaApartado(int numero)
{
    gFolioApartadoRecuperado = numero;
    data::Query& a = *DMVenta->DataApartadoArticulos;
    data::DataSet& g = *DMVenta->DataGridVenta;
    for (a.First(); !a.Eof(); a.Next()) {
        if (a.FieldByName("total").AsFloat() <= 0)
            continue;
        if (g.IsEmpty() || !g.Last() || !g.FieldByName("Codigo").AsString().trimmed().isEmpty())
            g.Append();
        else
            g.Edit();
        QString llave;
        DMComun->UneLlaveArticulo(a.FieldByName("cod_articulo").AsString().trimmed(),
                                  a.FieldByName("cod_atributo1").AsString().trimmed(),
                                  a.FieldByName("cod_atributo2").AsString().trimmed(), llave);
        g.FieldByName("Cantidad").SetAsFloat(a.FieldByName("cantidad").AsFloat());
        g.FieldByName("CantidadPrevia").SetAsFloat(0);
        g.FieldByName("Codigo").SetAsString(llave);
        g.FieldByName("CodigoPrevio").SetAsString(llave);
        for (const auto& [campo, previo, columna] :
             {std::tuple{"Precio", "PrecioPrevio", "precio"},
              std::tuple{"Descuento1", "DescuentoPrevio1", "descuento"},
              std::tuple{"Descuento2", "DescuentoPrevio2", "descuento2"},
              std::tuple{"Bonificacion", "BonificacionPrevia", "bonificacion"}}) {
            const double valor = a.FieldByName(QLatin1String(columna)).AsFloat();
            g.FieldByName(QLatin1String(campo)).SetAsFloat(valor);
            g.FieldByName(QLatin1String(previo)).SetAsFloat(valor);
        }
        g.FieldByName("Tipo_recuperado").SetAsString("A");
        g.FieldByName("Folio_recuperado").SetAsInteger(numero);
        g.FieldByName("Observaciones").SetAsString(a.FieldByName("observaciones").AsString());
        g.FieldByName("Numero_recibo").SetAsInteger(a.FieldByName("numero_recibo").AsInteger());
        g.FieldByName("Num_vendedor1").SetAsString(a.FieldByName("cod_vendedor1").AsString());
        g.FieldByName("Num_vendedor2").SetAsString(a.FieldByName("cod_vendedor2").AsString());
        int folio = 0, orden = 0;
        DMVenta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden);
    }
    // the payments made so far are the sale's paid advance
    double pagos = 0;
    if (DMVenta->AbreApartadoPagos(numero)) {
        data::Query& p = *DMVenta->DataApartadoPagos;
        for (p.First(); !p.Eof(); p.Next())
            pagos += p.FieldByName("importe_pago").AsFloat();
    }
    DMVenta->SumaAnticipoPagado(pagos);
    const data::Query& m = *DMVenta->DataApartadoMaestro;
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName("DescuentoFinVenta").SetAsFloat(m.FieldByName("descuento_fin_venta").AsFloat());
    v.FieldByName("BonificaFinVenta").SetAsFloat(m.FieldByName("bonifica_fin_venta").AsFloat());
    v.Post();
    const QString vendedor = m.FieldByName("cod_vendedor").AsString().trimmed();
    if (!vendedor.isEmpty() && DMComun->LocalizaUsuario(vendedor))
        DMVenta->AsignaVendedorVenta(
            vendedor, DMComun->DataUsuarios->FieldByName("nombre").AsString().trimmed());
}

void TFrmBuscaApartados::reject()
{
    if (GridArticulos->hasFocus() || GridPagos->hasFocus()) {
        GridLista->setFocus();
        return;
    }
    TFrmBuscaDocumentosBase::reject();
}

bool BuscaApartado(int& numero)
{
    numero = 0;
    if (!DMComun || !DMVenta)
        return SinBaseDatos();
    TFrmBuscaApartados forma(ui::Parent());
    forma.FormShow();
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    return forma.NumeroElegido(numero);
}
