#include "pos/customers/CvnBuscaCotizacion.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <tuple>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnCapturaEntregasRegalos.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

namespace {

const QString kFechaHora = QStringLiteral("dd MMM yyyy hh:mm");
constexpr int kColumnaEntregas = 11;

// 'S' not produced yellow, 'P' produced aqua, 'E' delivered green.
class TColorEntregas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcion, indice);
        const QString estado = indice.sibling(indice.row(), kColumnaEntregas).data().toString().trimmed();
        if (estado == QLatin1String("S"))
            opcion->backgroundBrush = QColor(Qt::yellow);
        else if (estado == QLatin1String("P"))
            opcion->backgroundBrush = QColor(Qt::cyan);
        else if (estado == QLatin1String("E"))
            opcion->backgroundBrush = QColor(Qt::green);
    }
};
constexpr int kFuncionCancela = 7;

// The current operation's type row (DMComun->DataTipoMov).
QString CampoTipoActual(const char* campo)
{
    const data::DataSet& t = *DMComun->DataTipoMov;
    if (!t.Active() || t.IsEmpty())
        return {};
    return t.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

} // namespace

TFrmBuscaCotizaciones::TFrmBuscaCotizaciones(QWidget* owner) : TFrmBuscaDocumentosBase(owner)
{
    setObjectName(QStringLiteral("FrmBuscaCotizaciones"));
    setWindowTitle(QString::fromUtf8("Búsqueda de Cotizaciones"));
    Lista = DMComun->DataCotizaMaestro.get();
    Tabla = QStringLiteral("cotiza_maestro");
    ColumnaFecha = QStringLiteral("fecha_hora_cotiza");
    CampoNumero = QStringLiteral("num_cotiza");
    UltimaColumna = 2;

    QHBoxLayout* fila = AgregaEncabezado(20);
    cmbPagadas = new QComboBox;
    cmbPagadas->setObjectName(QStringLiteral("cmbPagadas"));
    cmbPagadas->addItems({QStringLiteral("TODAS"), QStringLiteral("PAGADAS"), QStringLiteral("SIN PAGAR")});
    cmbEntregas = new QComboBox;
    cmbEntregas->setObjectName(QStringLiteral("cmbEntregas"));
    cmbEntregas->addItems({QStringLiteral("TODAS"), QStringLiteral("SIN PRODUCIR"),
                           QStringLiteral("PRODUCIDAS"), QStringLiteral("ENTREGADAS")});
    lblEntregas = new QLabel(QStringLiteral("Entregas"));
    fila->addWidget(new QLabel(QStringLiteral("Estatus Pagadas")));
    fila->addWidget(cmbPagadas);
    fila->addWidget(lblEntregas);
    fila->addWidget(cmbEntregas);
    for (QComboBox* c : {cmbPagadas, cmbEntregas})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            CondicionLista = CondicionListas();
            AbreLista();
        });

    const QString moneda = gFormatoMoneda;
    AgregaLista({ColumnaRejilla("num_cotiza", QStringLiteral("Num. Cotiza"), 8, "#,##0"),
                 ColumnaRejilla("fecha_hora_cotiza", QString::fromUtf8("Fecha Cotización"), 18, kFechaHora),
                 ColumnaRejilla("num_cliente", QStringLiteral("Cliente"), 8, "#,##0"),
                 ColumnaRejilla("NombreCliente", QString(), 24),
                 ColumnaRejilla("cod_vendedor", QStringLiteral("Vendedor"), 6),
                 ColumnaRejilla("total_cotiza", QStringLiteral("Total Cotiza"), 10, moneda),
                 ColumnaRejilla("tipo_cambio", QStringLiteral("T.Cambio"), 8, "#,##0.000"),
                 ColumnaRejilla("id_movimiento_cobro", QStringLiteral("Id.Movim."), 8),
                 ColumnaRejilla("num_factura", QStringLiteral("Factura No."), 8),
                 ColumnaRejilla("fecha_hora_factura", QStringLiteral("Fecha Factura"), 18, kFechaHora),
                 ColumnaRejilla("cod_movimiento", QStringLiteral("Tipo Mov"), 4),
                 ColumnaRejilla("estatus_entregas", QStringLiteral("Entregas"), 1)},
                false);
    // the number's background tells the delivery state (the state's column itself is hidden)
    GridLista->setColumnHidden(kColumnaEntregas, true);
    GridLista->setItemDelegateForColumn(0, new TColorEntregas(GridLista));
    GridDetalle = AgregaDetalle("GridDetalle", DMComun->DataCotizaDetalle.get(),
                                ColumnasLineas("num_cotiza", QStringLiteral("Num. Cotiza")));
    btnEntregas = AgregaBoton("btnEntregas", QStringLiteral("F6 &Entregas"));
    btnNueva = AgregaBoton("btnNueva", QStringLiteral("F8 &Nueva"));
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("&Selecciona"), "BtnCancelar",
                          QStringLiteral("Esc &Salir"));
    // Both captions mark the S: Alt+S chooses, as Esc is the way out. Two
    // buttons on one letter would only pass the focus between them.
    BtnCancelar->setShortcut(QKeySequence());
    AgregaBarraEstado();
    PreparaScanner(100, [this](QSerialPort& puerto) { RecibeScanner(puerto.readAll()); });
    connect(btnNueva, &QPushButton::clicked, this, [this] { NuevaCotizacion(); });
    connect(btnEntregas, &QPushButton::clicked, this, [this] { Entregas(); });

    mnuEntregas = AgregaMenu("mnuEntregas", QStringLiteral("Edita Entregas"), [this] { Entregas(); });
    mnuNueva = AgregaMenu("mnuNueva", QStringLiteral("Nueva Cotizacion"), [this] { NuevaCotizacion(); });
    resize(900, 620);
}

QString TFrmBuscaCotizaciones::CondicionListas() const
{
    QString condicion;
    const QString pagadas = cmbPagadas->currentText().left(1);
    if (pagadas == QLatin1String("P"))
        condicion += QStringLiteral(" and (id_movimiento_cobro <> 0 or num_factura <> 0)");
    else if (pagadas == QLatin1String("S"))
        condicion += QStringLiteral(" and (id_movimiento_cobro = 0 and num_factura = 0)");
    const QString entregas = cmbEntregas->currentText().left(1);
    if (cmbEntregas->isEnabled() && entregas != QLatin1String("T"))
        condicion += " and estatus_entregas=" + data::Quote(entregas);
    return condicion;
}

void TFrmBuscaCotizaciones::FormShow()
{
    const bool cotizando = CampoTipoActual("tipo_de_operacion") == QLatin1String("C");
    for (QWidget* w : {static_cast<QWidget*>(btnNueva)}) {
        w->setEnabled(cotizando);
        w->setVisible(cotizando);
    }
    mnuNueva->setEnabled(cotizando);
    mnuNueva->setVisible(cotizando);
    const bool entregas = DMComun->EsPerfil002();
    for (QWidget* w : {static_cast<QWidget*>(btnEntregas), static_cast<QWidget*>(lblEntregas),
                       static_cast<QWidget*>(cmbEntregas)}) {
        w->setEnabled(entregas);
        w->setVisible(entregas);
    }
    mnuEntregas->setEnabled(entregas);
    mnuEntregas->setVisible(entregas);
    Nueva = false;
    CondicionLista = CondicionListas();
    DMComun->DataCotizaDetalle->Close();
    TFrmBuscaDocumentosBase::FormShow();
    // quotations are looked for over the last three days
    const QSignalBlocker bloqueo(dtpDesde);
    dtpDesde->setDate(dtpHasta->date().addDays(-3));
    AbreLista();
}

void TFrmBuscaCotizaciones::ListaVacia() { DMComun->DataCotizaDetalle->Close(); }

bool TFrmBuscaCotizaciones::TeclaForma(QKeyEvent* k)
{
    // Enter in the search box lists the range again (with both lists'
    // filters); choosing is for the grids and "&Selecciona"
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && focusWidget() == edtBuscar) {
        RefrescaLista();
        return true;
    }
    if (k->key() == Qt::Key_F8) {
        NuevaCotizacion();
        return true;
    }
    if (k->key() == Qt::Key_F6) {
        if (btnEntregas->isEnabled())
            Entregas();
        return true;
    }
    if (k->key() == Qt::Key_Delete && (focusWidget() == GridLista)
        && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        EliminaCotizacion();
        return true;
    }
    if (k->key() == Qt::Key_Escape && (focusWidget() == GridDetalle)) {
        reject();
        return true;
    }
    return TFrmBuscaDocumentosBase::TeclaForma(k);
}

void TFrmBuscaCotizaciones::RefrescaLista()
{
    AbreLista();
    int numero = 0;
    const bool ok = LeeEnteroCapturado(edtBuscar->text(), numero);
    if (ColumnaBusqueda == 0 && ok && Lista->Active())
        Lista->Locate("num_cotiza", numero);
}

void TFrmBuscaCotizaciones::Entregas()
{
    if (!btnEntregas->isEnabled() || !Lista->Active() || Lista->IsEmpty())
        return;
    const int numero = Lista->FieldByName("num_cotiza").AsInteger();
    EditaEntregasCotizacion(numero);
    AbreLista();
    if (Lista->Active() && !Lista->Locate("num_cotiza", numero))
        Lista->First();
}

void TFrmBuscaCotizaciones::NuevaCotizacion()
{
    if (!btnNueva->isEnabled())
        return;
    DMComun->DataClientes->Close();
    if (CampoTipoActual("pedir_cliente") == QLatin1String("E") && !PideCliente(true, true, true))
        return;
    // a number left in the box would make the sale update that quotation
    FijaBusqueda(QString());
    btnNueva->setFocus();
    Nueva = true;
    QDialog::accept();
}

void TFrmBuscaCotizaciones::EliminaCotizacion()
{
    data::Query& m = *Lista;
    if (!m.Active() || m.IsEmpty())
        return;
    const int numero = m.FieldByName("num_cotiza").AsInteger();
    const QString n = QString::number(numero);
    // a charged quotation is the history of its sale or invoice
    if (m.FieldByName("id_movimiento_cobro").AsInteger() != 0
        || m.FieldByName("num_factura").AsInteger() != 0) {
        MuestraAviso(false, false, QString::fromUtf8("La cotización ") + n
                                       + " ya fue cobrada, no se puede eliminar");
        return;
    }
    const bool conEntregas = m.FieldByName("estatus_entregas").AsString().trimmed() != QLatin1String("N");
    const QString pregunta = QString::fromUtf8("Desea eliminar la cotización ") + n
        + (conEntregas ? QStringLiteral(" y sus datos de entrega") : QString()) + " ?";
    if (!PreguntaSN(0, pregunta, ui::Answer::No))
        return;
    if (!TieneDerecho(DMVenta->DataVenta->FieldByName("Cajero").AsString().trimmed(), kFuncionCancela))
        return;
    QString mensaje;
    const bool ok = BorraCotizacion(numero, mensaje);
    if (ok)
        AbreLista();
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}

bool TFrmBuscaCotizaciones::RecuperaCotizacion(QString& mensaje, bool delRenglon)
{
    mensaje.clear();
    const QString tecleado = edtBuscar->text();
    if (delRenglon || edtBuscar->text().trimmed().isEmpty() || ColumnaBusqueda != 0)
        FijaBusqueda(NumeroActual());
    const QString texto = edtBuscar->text();
    int numero = 0;
    const bool ok = LeeEnteroCapturado(texto, numero);
    if (!ok || !DMComun->LocalizaCotizacion(QString::number(numero), Direccion)) {
        mensaje = QString::fromUtf8("Cotización ") + texto + " no existente";
        // the search stays as the user typed it, to be mended
        FijaBusqueda(tecleado);
        return false;
    }
    const data::DataSet& c = *DMComun->DataCotizaMaestro;
    const QString codigo = c.FieldByName("cod_movimiento").AsString().trimmed();
    const QString actual = CampoTipoActual("codigo_movimiento");
    if (!BuscaTipoMovimiento(codigo)) {
        mensaje = "No existe tipo movimiento " + codigo + QString::fromUtf8(" de la cotización a recuperar");
    } else {
        const QString moneda = CampoTipoActual("tipo_moneda_factura");
        if (moneda != gMonedaFactura) {
            gMonedaFactura = moneda;
            gTipoCambio = c.FieldByName("tipo_cambio").AsFloat();
        }
    }
    if (!BuscaTipoMovimiento(actual))
        mensaje = "No se puede recuperar tipo movimiento " + actual;
    if (!mensaje.isEmpty()) {
        FijaBusqueda(QString());
        return false;
    }
    if (CampoTipoActual("tipo_de_operacion") == QLatin1String("T")
        && c.FieldByName("num_factura").AsInteger() >= 1
        && !PreguntaSN(0, QString::fromUtf8("Facturar de nuevo la cotización ") + QString::number(numero)
                              + " ?", ui::Answer::Yes)) {
        FijaBusqueda(QString());
        return false;
    }
    const int cliente = c.FieldByName("num_cliente").AsInteger();
    if (cliente > 0
        && !AsignaClienteRecuperado(cliente, c.FieldByName("suc_cliente").AsString().trimmed(), mensaje))
        return false;
    const QString vendedor = c.FieldByName("cod_vendedor").AsString().trimmed();
    if (!vendedor.isEmpty() && !AsignaVendedorRecuperado(vendedor, mensaje))
        return false;
    const double descuentoFin = c.FieldByName("descuento_fin_venta").AsFloat();
    const double bonificaFin = c.FieldByName("bonifica_fin_venta").AsFloat();
    const QString concepto = c.FieldByName("concepto_factura").AsString();
    const QString observaciones = c.FieldByName("observaciones_factura").AsString();
    if (!DMComun->LocalizaDetalleCotizacion(numero)) {
        mensaje = QString::fromUtf8("Cotización ") + texto + QString::fromUtf8(" no tiene artículos");
        return false;
    }
    CargaLineas(numero);
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName("DescuentoFinVenta").SetAsFloat(descuentoFin);
    v.FieldByName("BonificaFinVenta").SetAsFloat(bonificaFin);
    v.FieldByName("ConceptoFactura").SetAsString(concepto);
    v.FieldByName("ObservacionesFactura").SetAsString(observaciones);
    v.Post();
    return true;
}

void TFrmBuscaCotizaciones::CargaLineas(int numero)
{
    gDescuentoCotizacionRecuperada = 0;
    gCotizacionRecuperada = true;
    struct Fin {
        ~Fin() { gCotizacionRecuperada = false; }
    } fin;
    // the lines are copied first: validating a line may move the common views
    struct Linea {
        QString codigo;
        bool departamento;
        double cantidad, precio, descuento, descuento2, bonificacion;
        QString observaciones, vendedor1, vendedor2;
        int recibo;
    };
    QList<Linea> lineas;
    data::Query& d = *DMComun->DataCotizaDetalle;
    for (d.First(); !d.Eof(); d.Next()) {
        if (d.FieldByName("total").AsFloat() <= 0)
            continue;   // kit components are stored with total 0
        Linea l;
        const QString articulo = d.FieldByName("cod_articulo").AsString().trimmed();
        const QString depto = d.FieldByName("cod_depto").AsString().trimmed();
        l.departamento = articulo.isEmpty() && !depto.isEmpty();
        if (l.departamento)
            l.codigo = depto;
        else
            DMComun->UneLlaveArticulo(articulo, d.FieldByName("cod_atributo1").AsString().trimmed(),
                                      d.FieldByName("cod_atributo2").AsString().trimmed(), l.codigo);
        l.cantidad = d.FieldByName("cantidad").AsFloat();
        l.precio = d.FieldByName("precio").AsFloat();
        l.descuento = d.FieldByName("descuento").AsFloat();
        l.descuento2 = d.FieldByName("descuento2").AsFloat();
        l.bonificacion = d.FieldByName("bonificacion").AsFloat();
        l.observaciones = d.FieldByName("observaciones").AsString();
        l.recibo = d.FieldByName("numero_recibo").AsInteger();
        l.vendedor1 = d.FieldByName("cod_vendedor1").AsString();
        l.vendedor2 = d.FieldByName("cod_vendedor2").AsString();
        lineas << l;
    }
    data::DataSet& g = *DMVenta->DataGridVenta;
    for (const Linea& l : lineas) {
        if (g.IsEmpty() || !g.Last() || !g.FieldByName("Codigo").AsString().trimmed().isEmpty())
            g.Append();
        else
            g.Edit();
        g.FieldByName("Codigo").SetAsString(l.codigo);
        g.FieldByName("EsDepartamento").SetAsBoolean(l.departamento);
        g.FieldByName("Cantidad").SetAsFloat(l.cantidad);
        g.FieldByName("CantidadPrevia").SetAsFloat(0);
        for (const auto& [campo, previo, valor] :
             {std::tuple{"Precio", "PrecioPrevio", l.precio},
              std::tuple{"Descuento1", "DescuentoPrevio1", l.descuento},
              std::tuple{"Descuento2", "DescuentoPrevio2", l.descuento2},
              std::tuple{"Bonificacion", "BonificacionPrevia", l.bonificacion}}) {
            g.FieldByName(QLatin1String(campo)).SetAsFloat(valor);
            g.FieldByName(QLatin1String(previo)).SetAsFloat(valor);
        }
        g.FieldByName("Tipo_recuperado").SetAsString("C");
        g.FieldByName("Folio_recuperado").SetAsInteger(numero);
        g.FieldByName("Observaciones").SetAsString(l.observaciones);
        g.FieldByName("Numero_recibo").SetAsInteger(l.recibo);
        g.FieldByName("Num_vendedor1").SetAsString(l.vendedor1);
        g.FieldByName("Num_vendedor2").SetAsString(l.vendedor2);
        gDescuentoCotizacionRecuperada =
            std::max({gDescuentoCotizacionRecuperada, l.descuento, l.descuento2});
        int folio = 0, orden = 0;
        if (DMVenta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden))
            gFolioCotizacionRecuperado = numero;
    }
}

void TFrmBuscaCotizaciones::accept()
{
    if (Nueva) {
        QDialog::accept();
        return;
    }
    QWidget* foco = focusWidget();
    if (foco == btnNueva) {
        Nueva = true;
        QDialog::accept();
        return;
    }
    if (foco == GridDetalle) {
        GridLista->setFocus();
        return;
    }
    if (EsFiltro(foco)) {
        focusNextPrevChild(true);
        return;
    }
    // Enter in the list chooses the row highlighted there
    QString mensaje;
    if (!RecuperaCotizacion(mensaje, foco == GridLista)) {
        // the look-up left the list on the one quotation asked for: the
        // range is listed again
        RefrescaLista();
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        if (foco == GridLista)
            edtBuscar->setFocus();
        edtBuscar->selectAll();
        return;
    }
    QDialog::accept();
}

void TFrmBuscaCotizaciones::reject()
{
    if ((focusWidget() == GridDetalle)) {
        GridLista->setFocus();
        return;
    }
    if ((focusWidget() == GridLista)) {
        edtBuscar->setFocus();
        return;
    }
    if (focusWidget() == dtpDesde || focusWidget() == dtpHasta) {
        focusNextPrevChild(true);
        return;
    }
    TFrmBuscaDocumentosBase::reject();
}

bool BuscaCotizacion(int& numero)
{
    numero = 0;
    if (!DMComun || !DMVenta)
        return SinBaseDatos();
    TFrmBuscaCotizaciones forma(ui::Parent());
    forma.FormShow();
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    if (forma.Nueva)
        return true;
    return forma.NumeroElegido(numero);
}
