/*
 * Lets the cashier find past movements in a dialog and load them into the current sale, for a
 * reprint, an invoice or a return. RecuperaVentas runs the dialog; BuscaDatos queries the header
 * rows, RevisaMovimiento accepts or refuses them one by one, and AgregaMovimiento copies the
 * accepted ones into DataMovsRecupera. On acceptance mnuAceptarClick turns them into sale lines
 * with CargaRenglonesRecuperados and, for a reprint or an invoice, brings back payments with
 * CargaPagosRecuperados. Much of the result travels in globals and in the shared datasets of
 * DMVenta, so both data modules must exist before the dialog is built.
 */
#include "pos/till/CvnPideVentasRecuperar.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnConsulta.h"
#include "core/security/CvnPideUsuario.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/invoices/CvnValidaCFD.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnBuscaVentas.h"
#include "pos/sale/CvnCapturaDevolucionManual.h"
#include "pos/sale/CvnConsultaVentas.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideOpciones.h"

// estado: proceso: the browser's order, kept on purpose between searches
int TFrmRecuperaVentas::ColumnaBusqueda = 0;
// estado: proceso: the browser's order, kept on purpose between searches
QString TFrmRecuperaVentas::Direccion = QStringLiteral(" DESC");
// estado: proceso: the browser's order, kept on purpose between searches
QString TFrmRecuperaVentas::Clausula = QStringLiteral(" order by sucursal,fecha_hora_movim ");

namespace {

using consultaventas::Abre;
using consultaventas::Rejilla;
using consultaventas::TipoMov;

// RecuperaVentas puts this back into Clausula before it builds the dialog, so the filter of an
// earlier search does not remain there.
const QString kOrdenInicial = QStringLiteral(" order by sucursal,fecha_hora_movim ");

// True when the movement code is one of the two given ones, but not during a reprint or an
// operation whose tipo_movim is 'S'. RevisaMovimiento calls it once with the invoice codes and
// once with the credit note codes.
bool EsGlobal(const QString& codigo, const char* dia, const char* mes)
{
    return !gOperacionReimpresion && TipoMov("tipo_movim") != QLatin1String("S") &&
           (codigo == QLatin1String(dia) || codigo == QLatin1String(mes));
}

// The header columns a chosen movement keeps (its own row: every movement is
// loaded with its own header values).
const char* const kTextos[] = {"sucursal",       "tipo_opera",       "cod_movimiento",
                               "serie_factura",  "sucursal_cliente", "cod_vendedor",
                               "cod_provedor",   "sucursal_origen",  "sucursal_destino",
                               "num_pedido",     "moneda",           "cajero_corte",
                               "concepto_factura", "observaciones_factura"};
// The list a column stands in decides its field type. DefineMovsRecupera creates the fields from
// these lists and AgregaMovimiento copies by them, so a name added here must also be a column of
// movimientos_maestro.
const char* const kEnteros[] = {"id_movimiento", "num_documento", "caja_movim", "num_factura",
                                "num_factura_fin", "num_cliente", "folio_corte"};
const char* const kReales[] = {"tipo_cambio",    "descuento_fin_venta", "bonifica_fin_venta",
                               "total_movimiento", "total_iva",         "total_ieps"};
const char* const kFechas[] = {"fecha_hora_movim", "fecha_hora_factura", "fecha_hora_corte"};

void DefineMovsRecupera(data::DataSet& c)
{
    c.SetName(QStringLiteral("DataMovsRecupera"));
    for (const char* n : kEnteros)
        c.AddField(QLatin1String(n), data::FieldType::Integer);
    for (const char* n : kTextos)
        c.AddField(QLatin1String(n), data::FieldType::String, 255);
    for (const char* n : kReales)
        c.AddField(QLatin1String(n), data::FieldType::Float);
    for (const char* n : kFechas)
        c.AddField(QLatin1String(n), data::FieldType::DateTime);
    // Kept out of the lists because it is not copied from the movement's row: AgregaMovimiento
    // fills it from the customer data.
    c.AddField(QStringLiteral("NombreCliente"), data::FieldType::String, 60);
    c.CreateDataSet();
}

// A button and its pop-up entry: the entry holds the key and is enabled
// whenever the button is.
class TSigueBoton : public QObject {
public:
    // The button is the QObject parent, so the filter is deleted together with the button it
    // watches.
    TSigueBoton(QPushButton* boton, QAction* entrada) : QObject(boton), entrada_(entrada)
    {
        boton->installEventFilter(this);
        // EnabledChange arrives only for later changes, so the starting state has to be copied
        // here.
        entrada_->setEnabled(boton->isEnabled());
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::EnabledChange)
            entrada_->setEnabled(static_cast<QWidget*>(objeto)->isEnabled());
        // The filter only observes: returning false lets the button handle the event as usual.
        return false;
    }

private:
    QAction* entrada_;
};

// Creates a button and an action that carries its key. Triggering the action clicks the button, so
// the key, the pop-up entry and the mouse all end in the handler connected to clicked. Adding the
// action to the dialog makes the shortcut work there and puts the entry in the dialog's context
// menu.
QPushButton* Boton(QDialog* padre, const char* nombre, const QString& texto, const char* nombreEntrada,
                   const QString& entrada, Qt::Key tecla, QAction*& accion)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // Push buttons in a QDialog are auto-default, so Return could press one of them; with this
    // off, Return is left to eventFilter, where it starts the search.
    b->setAutoDefault(false);
    accion = new QAction(entrada, padre);
    accion->setObjectName(QLatin1String(nombreEntrada));
    accion->setShortcut(tecla);
    padre->addAction(accion);
    new TSigueBoton(b, accion);
    QObject::connect(accion, &QAction::triggered, b, [b] {
        if (b->isEnabled())
            b->click();
    });
    return b;
}

const char* const kTitulosBusqueda[] = {"Id.Movimiento", "Folio Ticket", "Folio Factura"};

} // namespace

TFrmRecuperaVentas::TFrmRecuperaVentas(QWidget* owner)
    : QDialog(owner ? owner : ui::Parent()),
      DataMovsRecupera(std::make_unique<data::DataSet>()),
      QryCortes(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("FrmRecuperaVentas"));
    setWindowTitle(QStringLiteral("Búsqueda de Ventas"));
    lblBuscar = new QLabel(QStringLiteral("Buscar por Id.Movimiento"), this);
    lblBuscar->setObjectName(QStringLiteral("lblBuscar"));
    edtBuscar = new QLineEdit(this);
    edtBuscar->setObjectName(QStringLiteral("edtBuscar"));
    edtBuscar->setMaxLength(20);
    // With this policy the pop-up menu consists of the dialog's own actions, which the Boton calls
    // below add in the order shown.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    btnConsulta = Boton(this, "btnConsulta", QStringLiteral("F1 &Consulta"), "mnuConsultaMovimientos",
                        QStringLiteral("Consulta Movimientos"), Qt::Key_F1, mnuConsultaMovimientos);
    BtnAceptar = Boton(this, "BtnAceptar", QStringLiteral("F3 &Recupera todo"), "mnuAceptar",
                       QStringLiteral("Recupera Todo"), Qt::Key_F3, mnuAceptar);
    btnCapturaArticulos = Boton(this, "btnCapturaArticulos", QStringLiteral("F5 &Captura Articulos"),
                                "mnuCapturaArticulos", QString::fromUtf8("Captura Artículos"), Qt::Key_F5,
                                mnuCapturaArticulos);
    BtnDevolucionManual = Boton(this, "BtnDevolucionManual", QStringLiteral("F8 &Devolución libre"),
                                "MnuDevolucionManual", QString::fromUtf8("Devolución Manual"), Qt::Key_F8,
                                MnuDevolucionManual);
    GridMaestro = Rejilla(this, "GridMaestro");
    GridArticulos = Rejilla(this, "GridArticulos");
    GridPagos = Rejilla(this, "GridPagos");
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    DefineMovsRecupera(*DataMovsRecupera);
    // A calculated field, filled by CalculaPagos and not read from a column of cortes_detalle.
    QryCortes->AddField(QStringLiteral("ImportePago"), data::FieldType::Float, 0,
                        data::FieldKind::Calculated);
    QryCortes->OnCalcFields = &consultaventas::CalculaPagos;
    data::Query& detalle = *DMVenta->QryMovDetalle;
    // QryMovDetalle belongs to DMVenta and outlives the dialog. A second dialog finds the field
    // already there, so it is added only when missing.
    if (!detalle.FindField(QStringLiteral("NombreArticulo"))) {
        detalle.AddField(QStringLiteral("NombreArticulo"), data::FieldType::String, 60,
                         data::FieldKind::Calculated);
    }
    detalle.OnCalcFields = &consultaventas::CalculaDetalle;

    auto* maestro = new TModeloRejillaBusqueda(DataMovsRecupera.get(), this);
    modeloMaestro_ = maestro;
    // The first three columns must keep this order: TituloClick takes the clicked column's index
    // as the search column, and CambiaColumnaBusqueda, kTitulosBusqueda and BuscaDatos number them
    // 0, 1 and 2 in the same way.
    maestro->AddColumn("id_movimiento", "Id.Movimiento", 10);
    maestro->AddColumn("num_documento", "Folio Ticket", 10);
    maestro->AddColumn("num_factura", "Folio Factura", 10);
    maestro->AddColumn("cod_movimiento", "Tipo Mov.", 6);
    maestro->AddColumn("fecha_hora_movim", "Fecha Hora Movim", 16, "dd MMM yyyy hh:mm");
    maestro->AddColumn("num_cliente", "Num.Cliente", 8);
    maestro->AddColumn("NombreCliente", "Nombre Cliente", 30);
    maestro->AddColumn("total_movimiento", "Total Movimiento", 12, gFormatoMoneda);
    maestro->AddColumn("total_iva", "Total IVA", 12, gFormatoMoneda);
    maestro->AddColumn("tipo_cambio", "Tipo Cambio", 8, "#,##0.000");
    maestro->SetReadOnly(true);
    maestro->AttachView(GridMaestro);
    auto* lineas = new data::DataSetModel(&detalle, this);
    lineas->AddColumn("id_movimiento", "Id.Movimiento", 10);
    // on a return's line, the sale it returns
    lineas->AddColumn("id_movim_cancela", "Id.Mov.Cancela", 10);
    lineas->AddColumn("codigo_articulo", "Artículo", 12);
    lineas->AddColumn("NombreArticulo", "Descripción", 30);
    const data::DataSet* generales = DMComun->DataGenerales.get();
    // Chooses the quantity format: gFormatoCantidad when hay_articulos_usan_bascula is 'S',
    // otherwise gFormatoEntero. A missing or closed dataset counts as no.
    const bool bascula = generales && generales->Active() &&
                         generales->FieldByName("hay_articulos_usan_bascula").AsString().trimmed() ==
                             QLatin1String("S");
    lineas->AddColumn("cantidad", "Cantidad", 8, bascula ? gFormatoCantidad : gFormatoEntero);
    lineas->AddColumn("precio", "Precio", 10, gFormatoMoneda);
    lineas->AddColumn("total_neto", "Total", 10, gFormatoMoneda);
    lineas->SetReadOnly(true);
    lineas->AttachView(GridArticulos);
    auto* pagos = new data::DataSetModel(QryCortes.get(), this);
    pagos->AddColumn("sigla_pago", "Pago", 6);
    pagos->AddColumn("ImportePago", "Importe Pago", 12, gFormatoMoneda);
    pagos->AddColumn("num_documento", "Documento", 20);
    pagos->SetReadOnly(true);
    pagos->AttachView(GridPagos);

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(lblBuscar);
    arriba->addWidget(edtBuscar, 1);
    for (QPushButton* b : {btnConsulta, BtnAceptar, btnCapturaArticulos, BtnDevolucionManual})
        arriba->addWidget(b);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addWidget(GridMaestro, 2);
    todo->addWidget(GridArticulos, 2);
    todo->addWidget(GridPagos, 1);
    todo->addWidget(StatusBar1);
    resize(1003, 463);

    connect(btnConsulta, &QPushButton::clicked, this,
            &TFrmRecuperaVentas::mnuConsultaMovimientosClick);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmRecuperaVentas::mnuAceptarClick);
    connect(btnCapturaArticulos, &QPushButton::clicked, this,
            &TFrmRecuperaVentas::mnuCapturaArticulosClick);
    connect(BtnDevolucionManual, &QPushButton::clicked, this,
            &TFrmRecuperaVentas::MnuDevolucionManualClick);
    // Setting the text from inside textChanged calls this handler again; by then the text is in
    // upper case, the test finds nothing to change and the recursion ends.
    connect(edtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t != files::UpperInCodePage(t))
            edtBuscar->setText(files::UpperInCodePage(t));
    });
    connect(GridMaestro->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmRecuperaVentas::TituloClick);
    // gActivaDesplazaMovMaestro decides whether moving in the upper grid reloads the lower ones.
    // It is off until a search has found something, and off again while mnuAceptarClick walks the
    // rows, which spares two queries per row.
    DataMovsRecupera->AfterScroll = [this](data::DataSet&) {
        if (gActivaDesplazaMovMaestro)
            MuestraMovimiento();
    };
    DataMovsRecupera->AfterPost = DataMovsRecupera->AfterScroll;
    for (QWidget* w : std::initializer_list<QWidget*>{edtBuscar, GridMaestro, GridArticulos,
                                                     GridPagos})
        w->installEventFilter(this);
}

TFrmRecuperaVentas::~TFrmRecuperaVentas()
{
    // Both handlers capture this dialog, and the dataset is destroyed after this body has run, so
    // they are removed while the dialog is still whole.
    DataMovsRecupera->AfterScroll = nullptr;
    DataMovsRecupera->AfterPost = nullptr;
    // QryMovDetalle lives on in DMVenta and must not keep the handler that the constructor put on
    // it. DMVenta is tested because the data module may already be gone.
    if (DMVenta)
        DMVenta->QryMovDetalle->OnCalcFields = nullptr;
}

void TFrmRecuperaVentas::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The state is reset on the first show only; a later show event keeps what the cashier has
    // already searched.
    if (mostrado_)
        return;
    mostrado_ = true;
    // These globals outlive the dialog. RecuperaVentas reads gDevolucionLibre after closing, so a
    // value left by an earlier run would turn a cancel into a free return.
    gDevolucionLibre = false;
    gIdVentaAsociadaDevolucion = 0;
    BtnAceptar->setEnabled(false);
    btnCapturaArticulos->setEnabled(false);
    BtnDevolucionManual->setEnabled(false);
    // The operation decides the title and F8. A reprint takes precedence, then 'F' means
    // invoicing, and anything else is treated as a return, the one case in which F8 is enabled at
    // the start.
    const bool factura = TipoMov("tipo_de_operacion") == QLatin1String("F");
    if (gOperacionReimpresion)
        setWindowTitle(QStringLiteral("Recuperación de ventas para su reimpresión"));
    else if (factura)
        setWindowTitle(QStringLiteral("Recuperación de ventas para su facturación"));
    else {
        setWindowTitle(QStringLiteral("Recuperación de ventas para su Devolución"));
        BtnDevolucionManual->setEnabled(true);
    }
    ColumnaBusqueda = 0;
    Direccion = QStringLiteral(" DESC");
    PintaTitulos();
    lblBuscar->setText(QStringLiteral("Buscar por Id.Movimiento"));
    DataMovsRecupera->EmptyDataSet();
    gActivaDesplazaMovMaestro = false;
    gCalculaCamposMovMaestro = false;
    edtBuscar->clear();
    edtBuscar->setFocus(Qt::OtherFocusReason);
}

void TFrmRecuperaVentas::PintaTitulos()
{
    // the first three titles are the search columns; the chosen one yellow
    modeloMaestro_->columnaBusqueda = ColumnaBusqueda;
    modeloMaestro_->ultimaColumna = 2;
    modeloMaestro_->Repinta();
}

// Moves the search column by paso and wraps around: from 2 a step of +1 gives 3 and so 0, from 0 a
// step of -1 gives 2. With paso 0 the column stays and the order, the label and the titles are
// brought into line with ColumnaBusqueda and Direccion.
void TFrmRecuperaVentas::CambiaColumnaBusqueda(int paso)
{
    ColumnaBusqueda += paso;
    if (ColumnaBusqueda > 2)
        ColumnaBusqueda = 0;
    if (ColumnaBusqueda < 0)
        ColumnaBusqueda = 2;
    // Field name and direction are joined into a text such as "num_documento DESC"; Direccion
    // brings its own leading space.
    DataMovsRecupera->SetSort(QLatin1String(
                                  ColumnaBusqueda == 0   ? "id_movimiento"
                                  : ColumnaBusqueda == 1 ? "num_documento"
                                                         : "num_factura") +
                              Direccion);
    lblBuscar->setText("Buscar por " + QLatin1String(kTitulosBusqueda[ColumnaBusqueda]));
    PintaTitulos();
}

void TFrmRecuperaVentas::TituloClick(int columna)
{
    // A click turns the direction around even when it also changes the column. This comes first
    // because CambiaColumnaBusqueda sorts with the new value.
    Direccion = Direccion == QLatin1String(" DESC") ? QStringLiteral(" ASC")
                                                    : QStringLiteral(" DESC");
    // Titles beyond the third are not search columns and fall back to column 0.
    ColumnaBusqueda = columna > 2 ? 0 : columna;
    CambiaColumnaBusqueda(0);
}

void TFrmRecuperaVentas::MuestraMovimiento()
{
    data::Query& detalle = *DMVenta->QryMovDetalle;
    const data::DataSet& m = *DataMovsRecupera;
    // With no movement left, both queries are reopened on a fixed filter, so the lower grids do
    // not go on showing lines and payments of a row that is gone.
    if (m.IsEmpty()) {
        Abre(detalle, "select * from movimientos_detalle where sucursal=" + data::Quote(""));
        Abre(*QryCortes, " select * from cortes_detalle where sucursal=" + data::Quote(""));
        return;
    }
    const QString sucursal = data::Quote(m.FieldByName("sucursal").AsString());
    const QString id = QString::number(m.FieldByName("id_movimiento").AsInteger());
    // Rows whose id_movim_cancela names this movement come along too, so earlier returns are
    // listed with the sale's own lines, and the order puts them beside the same article.
    Abre(detalle, data::dialect::DatePrefix(TipoBase()) + " select * " + " from movimientos_detalle" + " where sucursal=" +
                      sucursal + " and (id_movimiento=" + id + " or id_movim_cancela=" + id + ")" +
                      " order by codigo_articulo,cod_atributo1,cod_atributo2,id_movim_cancela");
    // The payments are matched by the full corte (branch, time, cashier and folio) and by the
    // movement's own time and number, all taken from the current row.
    Abre(*QryCortes, data::dialect::DatePrefix(TipoBase()) + " select * " + " from cortes_detalle where" + " sucursal=" +
                         sucursal + " and fecha_hora_corte=" +
                         data::QuoteDateTime(m.FieldByName("fecha_hora_corte").AsDateTime()) +
                         " and cajero_corte=" + data::Quote(m.FieldByName("cajero_corte").AsString()) +
                         " and folio_corte=" +
                         QString::number(m.FieldByName("folio_corte").AsInteger()) +
                         " and fecha_hora_movim=" +
                         data::QuoteDateTime(m.FieldByName("fecha_hora_movim").AsDateTime()) +
                         " and id_movimiento=" + id);
}

// Decides whether the current row of QryMovMaestro may be recovered. A text is the reason for
// refusal and ends the loop in BuscaDatos; an empty text with salta set leaves out just this row;
// an empty text without salta accepts it. This is more than a check: it also sets globals, reopens
// QryMovDetalle, may change the movement type for a reprint, and assigns customer and salesperson,
// so the order of the numbered steps matters.
QString TFrmRecuperaVentas::RevisaMovimiento(bool& salta, bool& preguntado, bool primero)
{
    salta = false;
    const data::Query& q = *DMVenta->QryMovMaestro;
    const int id = q.FieldByName("id_movimiento").AsInteger();
    const QString l = "El movimiento " + QString::number(id);
    const QString tipoOpera = q.FieldByName("tipo_opera").AsString().trimmed();
    const QString codigo = q.FieldByName("cod_movimiento").AsString().trimmed();
    const int factura = q.FieldByName("num_factura").AsInteger();
    const int documento = q.FieldByName("num_documento").AsInteger();
    // The ticket, invoice and exchange checks of steps 3 and 4 apply only to an 'E' operation that
    // is not a reprint.
    const bool devolucion = TipoMov("tipo_movim") == QLatin1String("E") && !gOperacionReimpresion;
    const QString operacion = TipoMov("tipo_de_operacion");

    // 1. only sales
    const bool esVenta = QStringLiteral("AFJTV").contains(tipoOpera.left(1)) && !tipoOpera.isEmpty();
    // The first letter of tipo_opera must be A, F, J, T or V; the empty test is needed because
    // contains() is true for an empty string. A negative total passes only for a reprint or for
    // code NCFD.
    if (!(esVenta && (q.FieldByName("total_movimiento").AsFloat() >= 0 || gOperacionReimpresion ||
                      codigo == QLatin1String("NCFD"))))
        return l + " es de una operación " + codigo + " que no es una venta";
    // 2. global invoices
    if (!gOperacionReimpresion && TipoMov("tipo_movim") != QLatin1String("E")) {
        // These two codes are refused when the operation is not 'E'. A return gets past this step,
        // and the movement is then marked as global just below.
        if (codigo == QLatin1String("FAFD"))
            return l + " es una factura de fin de dia";
        if (codigo == QLatin1String("FAFM"))
            return l + " es una factura de fin de mes";
    }
    // The two globals are worked out again for each movement checked. global_ is only set here,
    // and BuscaDatos uses it to keep the capture of single articles disabled.
    gFacturaGlobalRecuperada = EsGlobal(codigo, "FAFD", "FAFM");
    gNotaCreditoGlobalRecuperada = EsGlobal(codigo, "NCFD", "NCFM");
    if (gFacturaGlobalRecuperada || gNotaCreditoGlobalRecuperada) {
        gFechaHoraFacturaGlobalRecuperada = q.FieldByName("fecha_hora_factura").AsDateTime();
        global_ = true;
    }
    BtnDevolucionManual->setEnabled(!gFacturaGlobalRecuperada && !gNotaCreditoGlobalRecuperada &&
                                    !gOperacionReimpresion);
    if (devolucion) {
        // 3. ticket or invoice
        const bool imprimeFactura = TipoMov("ticket_o_factura") == QLatin1String("F");
        // A movement counts as invoiced when num_factura is above 0. The return has to print the
        // same kind of document: an invoiced sale needs an operation with ticket_o_factura 'F',
        // and a sale without an invoice needs another one.
        if (factura > 0 && !imprimeFactura)
            return l + " ya está facturado, seleccione una operacion de devolución programada "
                       "para imprimir facturas";
        if (factura == 0 && imprimeFactura)
            return l + " no está facturado, seleccione una operacion programada para imprimir "
                       "Tickets";
        // 4. exchanges
        if (tipoOpera == QLatin1String("J") && operacion != QLatin1String("J"))
            return l + " es un canje, seleccione una operacion de devolución programada para "
                       "cancelar canje de ventas";
        // The counterpart of the test above: together they let an exchange be cancelled only by a
        // 'J' operation, and let a 'J' operation cancel nothing but exchanges.
        if (operacion == QLatin1String("J") && tipoOpera != QLatin1String("J"))
            return l + " es un venta, seleccione una operacion de devolución que no sea para "
                       "cancelar canje de ventas";
    }
    // 5. duplicates
    bool repetido = false;
    // The rows are read by position through RowValue, so the current row stays where it is and no
    // scroll handler fires during the search.
    const data::DataSet& m = *DataMovsRecupera;
    const int iId = m.FieldByName("id_movimiento").Index();
    for (int fila = 0; fila < m.RecordCount() && !repetido; ++fila)
        repetido = m.RowValue(fila, iId).toInt() == id;
    const data::DataSet& g = *DMVenta->DataGridVenta;
    const int iTipo = g.FieldByName("Tipo_recuperado").Index();
    const int iMov = g.FieldByName("Id_movim_recuperado").Index();
    // Lines already in the sale count as duplicates as well. The first letter of tipo_opera is
    // compared because that is what CargaRenglonesRecuperados stores in Tipo_recuperado.
    for (int fila = 0; fila < g.RecordCount() && !repetido; ++fila)
        repetido = g.RowValue(fila, iTipo).toString() == tipoOpera.left(1) &&
                   g.RowValue(fila, iMov).toInt() == id;
    if (repetido)
        return l + " ya esta recuperado";
    // 6. lines
    data::Query& detalle = *DMVenta->QryMovDetalle;
    // QryMovDetalle also feeds the article grid, so this check changes what the grid shows until
    // MuestraMovimiento loads it again.
    Abre(detalle, "select * from movimientos_detalle where" + QStringLiteral(" (id_movimiento=") +
                      QString::number(id) + " or id_movim_cancela=" + QString::number(id) +
                      ") and sucursal=" + data::Quote(q.FieldByName("sucursal").AsString()));
    // A global invoice or credit note may pass without detail rows; any other movement needs at
    // least one.
    if (detalle.IsEmpty() && !gFacturaGlobalRecuperada && !gNotaCreditoGlobalRecuperada)
        return l + " que intenta recuperar no tiene artículos";
    // 7. the same end-of-sale values and currency as the first one
    if (!primero) {
        // A sale has one end-of-sale discount, one rebate, one currency and one rate. Later
        // movements must therefore match the values that AgregaMovimiento kept from the first:
        // after one with a 5 % discount, one with 0 % is refused.
        if (q.FieldByName("descuento_fin_venta").AsFloat() != descuentoFinVenta_ ||
            q.FieldByName("bonifica_fin_venta").AsFloat() != bonificaFinVenta_)
            return l + " que intenta recuperar tiene descuentos de fin de venta diferentes";
        double tipoCambio = q.FieldByName("tipo_cambio").AsFloat();
        // A stored rate of 0 counts as 1, as it does in AgregaMovimiento, so movements saved with
        // 0 and with 1 are taken as the same rate.
        if (tipoCambio == 0)
            tipoCambio = 1.0;
        if (std::fabs(tipoCambio - gTipoCambio) > 1e-9 ||
            q.FieldByName("moneda").AsString().trimmed() != gMonedaFactura.trimmed())
            return l + " que intenta recuperar tiene tipos de moneda diferentes";
    }
    // 8. invoicing
    if (operacion == QLatin1String("F") && !preguntado) {
        // An invoiced movement is not refused with a message that stops the search. If the branch
        // has a value in cfd_pac, it is reported and skipped; otherwise the cashier may confirm a
        // second invoice, and preguntado keeps that question to one per search.
        if (factura > 0) {
            // ValidaSucursal is called for its effect on QrySucursales. Its result is not used;
            // the query is tested again before a field is read.
            if (!DMComun->QrySucursales->Active() || DMComun->QrySucursales->IsEmpty()) {
                QString aviso;
                DMComun->ValidaSucursal(gSucursal, aviso);
            }
            const data::Query& s = *DMComun->QrySucursales;
            if (s.Active() && !s.IsEmpty() && !s.FieldByName("cfd_pac").AsString().trimmed().isEmpty()) {
                MuestraAviso(false, false, l + " ya fue facturado previamente");
                salta = true;
                return {};
            }
            preguntado = true;
            if (!PreguntaSN(0, "Facturar de nuevo " + l + " ?", ui::Answer::Yes)) {
                salta = true;
                return {};
            }
        } else if (FuncionRequiereClave(56)) {
            // A movement without an invoice needs right 56 when it is from an earlier day. Only
            // dates are compared: a sale of 23:50 needs it at 00:10, one made this morning does
            // not need it this afternoon. The audit text is written before the right is asked for,
            // and a refusal skips the movement.
            QDateTime ahora;
            DMComun->FechaHoraServidor(ahora);
            const QDate fecha = q.FieldByName("fecha_hora_movim").AsDateTime().date();
            if (ahora.date() > fecha) {
                gDatosAuditoria = "El " + FormateaFechaHora("dd mmm yyyy", ahora) +
                                  " se factura movimiento " + QString::number(id) + " del " +
                                  FormateaFechaHora("dd mmm yyyy", QDateTime(fecha, QTime(0, 0)));
                if (!TieneDerecho(DMVenta->DataVenta->FieldByName("Cajero").AsString(), 56)) {
                    salta = true;
                    return {};
                }
            }
        }
    }
    // 9. reprint: which document
    if (gOperacionReimpresion && primero) {
        // The format of the running operation is kept as a fallback. BuscaTipoMovimiento then
        // looks up the type of the recovered movement, TipoMov is read again, and a format found
        // there replaces the fallback.
        gFormatoReimpresion = TipoMov("formato_impresion");
        if (!BuscaTipoMovimiento(codigo))
            return "No existe el tipo de movimiento " + codigo;
        if (!TipoMov("formato_impresion").isEmpty())
            gFormatoReimpresion = TipoMov("formato_impresion");
        gImprimirTicketFactura = TipoMov("ticket_o_factura");
        // The type gives the starting value, with empty and 'P' taken as a ticket. The stored
        // numbers then correct it: an invoice number alone forces 'F', and both numbers lead to a
        // question in which an answer other than 1, 2 or 3 keeps the starting value.
        if (gImprimirTicketFactura.isEmpty() || gImprimirTicketFactura == QLatin1String("P"))
            gImprimirTicketFactura = QStringLiteral("T");
        if (documento == 0 && factura > 0)
            gImprimirTicketFactura = QStringLiteral("F");
        else if (documento > 0 && factura > 0) {
            switch (PideOpciones("ReImprimir Ticket, Factura, Nota Venta ?", "&Ticket",
                                 "&Factura", "&Nota Venta")
                        .unicode()) {
            case '1': gImprimirTicketFactura = QStringLiteral("T"); break;
            case '2': gImprimirTicketFactura = QStringLiteral("F"); break;
            case '3': gImprimirTicketFactura = QStringLiteral("N"); break;
            default: break;
            }
        }
        // The type may ask for an invoice although the movement never received an invoice number;
        // there is then nothing to print again as an invoice.
        if (gImprimirTicketFactura == QLatin1String("F") && factura == 0)
            return "No se generó documento impreso para " + l;
        // a ticket invoiced by an invoice of tickets keeps that invoice's
        // number only, not its operation nor its format: it cannot be printed again
        const QString propio = TipoMov("ticket_o_factura");
        if (gImprimirTicketFactura == QLatin1String("F") && propio != QLatin1String("F") &&
            propio != QLatin1String("N"))
            return l + " se facturó con una factura de tickets, que no guarda su formato de impresión: "
                       "no se puede reimprimir su factura, solo su ticket";
        // Invoices and 'N' documents depend on the configuration for the chosen format, so its
        // error text becomes the reason for refusal. A ticket does not need this check.
        if (gImprimirTicketFactura == QLatin1String("F") ||
            gImprimirTicketFactura == QLatin1String("N")) {
            QString mensaje;
            if (!ValidaConfiguracionCFD(gFormatoReimpresion, mensaje))
                return mensaje;
        }
    }
    // 10. customer and salesperson
    QString mensaje;
    // The customer is assigned after the checks above, so a movement refused or skipped by them
    // leaves the customer of the sale unchanged.
    const int cliente = q.FieldByName("num_cliente").AsInteger();
    if (cliente > 0 &&
        !AsignaClienteRecuperado(cliente, q.FieldByName("sucursal_cliente").AsString(), mensaje))
        return mensaje;
    // a reprint names the customer its movement keeps, the general public
    // too, whoever the till stood on (the sale's end values come later)
    if (gOperacionReimpresion && primero && cliente <= 0)
        DMVenta->AsignaClienteVenta(0, 0, q.FieldByName("sucursal_cliente").AsString().trimmed(), QString(),
                                    QString(), 0);
    // A movement without a salesperson leaves the sale's salesperson as it is.
    const QString vendedor = q.FieldByName("cod_vendedor").AsString().trimmed();
    if (!vendedor.isEmpty() && !AsignaVendedorRecuperado(vendedor, mensaje))
        return mensaje;
    return {};
}

void TFrmRecuperaVentas::AgregaMovimiento()
{
    const data::Query& q = *DMVenta->QryMovMaestro;
    data::DataSet& m = *DataMovsRecupera;
    // The first movement fixes the values that step 7 of RevisaMovimiento compares with later
    // ones. This has to come before Append, after which the dataset would no longer count as
    // empty.
    if (m.IsEmpty()) {
        descuentoFinVenta_ = q.FieldByName("descuento_fin_venta").AsFloat();
        bonificaFinVenta_ = q.FieldByName("bonifica_fin_venta").AsFloat();
        gMonedaFactura = q.FieldByName("moneda").AsString().trimmed();
        gTipoCambio = q.FieldByName("tipo_cambio").AsFloat();
        if (gTipoCambio == 0)
            gTipoCambio = 1.0;
    }
    // The row is copied by column name from the current row of QryMovMaestro, so the caller must
    // not move that query between the check and this call. Post fires AfterPost, which reloads the
    // lower grids if scrolling is already active.
    m.Append();
    for (const char* n : kTextos)
        m.FieldByName(QLatin1String(n)).SetAsString(q.FieldByName(QLatin1String(n)).AsString());
    for (const char* n : kEnteros)
        m.FieldByName(QLatin1String(n)).SetAsInteger(q.FieldByName(QLatin1String(n)).AsInteger());
    for (const char* n : kReales)
        m.FieldByName(QLatin1String(n)).SetAsFloat(q.FieldByName(QLatin1String(n)).AsFloat());
    for (const char* n : kFechas)
        m.FieldByName(QLatin1String(n)).SetAsVariant(q.FieldByName(QLatin1String(n)).AsVariant());
    // The name is looked up only for a customer number above 0; without a number or a match,
    // NombreCliente is not filled.
    const int cliente = q.FieldByName("num_cliente").AsInteger();
    if (cliente > 0 && DMComun->LocalizaCliente(cliente, q.FieldByName("sucursal_cliente").AsString()))
        m.FieldByName("NombreCliente").SetAsString(DMComun->DataClientes->FieldByName("nombre").AsString());
    m.Post();
}

// Runs one search from the typed text: it reads the headers, has the cashier pick when a single
// one is needed, then checks and adds them. Once past the empty-text test, every way out clears
// the box for the next number.
void TFrmRecuperaVentas::BuscaDatos()
{
    const QString texto = edtBuscar->text().trimmed();
    if (texto.isEmpty())
        return;
    const bool factura = TipoMov("tipo_de_operacion") == QLatin1String("F");
    // Only invoicing may gather several movements. For a return or a reprint the loaded one has to
    // be deleted from the upper grid before another can be searched.
    if (!DataMovsRecupera->IsEmpty() && !factura) {
        MuestraAviso(false, false,
                     QStringLiteral("Esta operación solo permite recuperar un movimiento a la vez"));
        edtBuscar->clear();
        return;
    }
    // Clausula holds filter and order together and ends on the sort column, so that Direccion can
    // follow directly. With 125 typed in column 1 and descending order, the query ends in "order
    // by num_documento DESC".
    switch (ColumnaBusqueda) {
    case 0: Clausula = " and id_movimiento=" + data::Quote(texto) + " order by id_movimiento"; break;
    case 1: Clausula = " and num_documento= " + data::Quote(texto) + " order by num_documento"; break;
    default: Clausula = " and num_factura= " + data::Quote(texto) + " order by num_factura"; break;
    }
    const QString base = data::dialect::DatePrefix(TipoBase()) + " select * from movimientos_maestro" + " where sucursal= " +
                         data::Quote(gSucursal);
    data::Query& q = *DMVenta->QryMovMaestro;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Abre(q, base + Clausula + Direccion);
    QApplication::restoreOverrideCursor();
    if (q.IsEmpty()) {
        MuestraAviso(false, false, QStringLiteral("No existen movimientos a recuperar"));
        edtBuscar->clear();
        return;
    }
    // A return takes exactly one movement: of several the cashier picks one.
    if (q.RecordCount() > 1 && !factura) {
        data::Query lista(DMComun->Conexion0());
        TfrmConsulta consulta;
        // The list takes the filter without its order, so the text is cut where the order begins;
        // each of the three forms above contains that mark.
        const QString filtro = Clausula.left(Clausula.indexOf(QLatin1String(" order by")));
        if (consulta.MuestraConsulta(
                QStringLiteral("Movimientos"), lista,
                data::dialect::DatePrefix(TipoBase()) + " select id_movimiento, num_documento, num_factura, cod_movimiento,"
                            " fecha_hora_movim, total_movimiento from movimientos_maestro"
                            " where sucursal= " + data::Quote(gSucursal) + filtro,
                QString(), false, true) != 1) {
            edtBuscar->clear();
            return;
        }
        QVariant id;
        consulta.ClaveSeleccionada(id);
        // QryMovMaestro is opened again for the chosen id alone, so the loop below sees one
        // movement even when the search was by ticket or invoice number.
        Abre(q, base + " and id_movimiento=" + data::QuoteAsText(id.toInt()));
        if (q.IsEmpty()) {
            edtBuscar->clear();
            return;
        }
    }
    QString mensaje;
    bool preguntado = false;
    bool primeroDeBusqueda = true;
    // The first refusal ends the loop but keeps what was added before it; a skipped row only moves
    // on. If an invoice search finds three movements and the second is refused, the first stays
    // loaded and the third is not checked.
    for (q.First(); !q.Eof() && mensaje.isEmpty(); q.Next()) {
        bool salta = false;
        // Read again for each row, because AgregaMovimiento fills the dataset while the loop runs.
        const bool primero = DataMovsRecupera->IsEmpty();
        mensaje = RevisaMovimiento(salta, preguntado, primero && primeroDeBusqueda);
        if (!mensaje.isEmpty() || salta)
            continue;
        primeroDeBusqueda = false;
        AgregaMovimiento();
    }
    const bool hay = !DataMovsRecupera->IsEmpty();
    BtnAceptar->setEnabled(hay);
    // Capturing single articles is offered for an ordinary return: not for invoicing, not once a
    // global document has been recovered, and not for a reprint.
    btnCapturaArticulos->setEnabled(hay && !factura && !global_ && !gOperacionReimpresion);
    if (hay) {
        // From here on moving in the upper grid reloads the lower ones. The first load is asked
        // for directly, because rows added while the flag was off did not trigger it.
        gActivaDesplazaMovMaestro = true;
        MuestraMovimiento();
    }
    // The refusal is shown last, when the grids already show the movements that were accepted.
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    edtBuscar->clear();
}

// Turns the current movement of DataMovsRecupera into sale lines. It reads the detail rows into
// memory, nets sold quantities against returns already made, writes what remains into
// DataGridVenta and passes the line through ValidaRenglonVenta. The end-of-sale values and invoice
// texts follow once the lines are done.
void TFrmRecuperaVentas::CargaRenglonesRecuperados()
{
    const data::DataSet& m = *DataMovsRecupera;
    const int id = m.FieldByName("id_movimiento").AsInteger();
    const QString sucursal = m.FieldByName("sucursal").AsString();
    const QString qid = data::QuoteAsText(id);
    const data::Kind kind = TipoBase();
    data::Query lineas(DMComun->Conexion0());
    bool hayDevoluciones = false;
    // A one-row query tells whether anything of this movement was returned before. A reprint skips
    // it and so loads the movement's own lines, without deducting later returns.
    if (id > 0 && !gOperacionReimpresion) {
        Abre(lineas, "select " + data::dialect::Top(kind, 1) + "* from movimientos_detalle where" +
                         " id_movim_cancela=" + qid + " and sucursal=" + data::Quote(sucursal) +
                         " order by codigo_articulo,cod_atributo1,cod_atributo2,id_articulo" +
                         data::dialect::Limit(kind, 1));
        hayDevoluciones = !lineas.IsEmpty();
    }
    // a reprint prints the lines in the order its document printed them
    Abre(lineas, "select * from movimientos_detalle where" + QStringLiteral(" sucursal=") +
                     data::Quote(sucursal) + " and (id_movimiento=" + qid +
                     (hayDevoluciones ? " or id_movim_cancela=" + qid : QString()) + ") order by " +
                     (gOperacionReimpresion ? QStringLiteral("id_articulo")
                                            : QStringLiteral("codigo_articulo,cod_atributo1,cod_atributo2,id_articulo")));
    // a reprinted return names the sale it returned and its motive, as stored
    if (gOperacionReimpresion && TipoMov("tipo_movim") == QLatin1String("E"))
        for (lineas.First(); !lineas.Eof(); lineas.Next())
            if (lineas.FieldByName("id_movim_cancela").AsInteger() > 0) {
                // The first line that names a returned sale settles both the linked movement and
                // the motive, and the loop ends there.
                gIdMovimientoVinculadoRecuperado = lineas.FieldByName("id_movim_cancela").AsInteger();
                data::DataSet& v = *DMVenta->DataVenta;
                v.Edit();
                v.FieldByName("MotivoDevolucion").SetAsString(lineas.FieldByName("motivo_cancela").AsString().trimmed());
                v.Post();
                break;
            }
    const QString separador =
        DMComun->DataGenerales->FieldByName("separador_articulos").AsString().trimmed();
    if (!lineas.IsEmpty()) {
        gCalculaCamposMovMaestro = false;
        // The message is set as soon as there are detail rows and cleared when a line is accepted,
        // so it is still there at the end only if none of them got into the sale.
        pendiente_ = "El importe neto de " + QStringLiteral("El movimiento ") +
                     QString::number(id) + " que intenta recuperar es cero";
    }
    // One detail row in the form the netting needs. usada marks rows already taken into a group,
    // so that none is counted twice.
    struct Linea {
        QString llave;
        bool departamento = false;
        double cantidad = 0, precio = 0, total = 0, descuento1 = 0, descuento2 = 0,
               bonificacion = 0, ptjeMonedero = 0, importeMonedero = 0;
        QString observaciones, vendedor1, vendedor2;
        int gratis = 0, recibo = 0, idArticulo = 0;
        bool usada = false;
    };
    std::vector<Linea> todas;
    for (lineas.First(); !lineas.Eof(); lineas.Next()) {
        auto f = [&](const char* c) -> const data::Field& {
            return lineas.FieldByName(QLatin1String(c));
        };
        Linea r;
        // The sale's key is put together from the article and its non-empty attributes: article
        // A10 with attributes 4 and 7 and separator "-" gives "A10-4-7". A row without an article
        // is a department sale, and the department code is its key.
        r.llave = f("codigo_articulo").AsString().trimmed();
        if (r.llave.isEmpty()) {
            r.departamento = true;
            r.llave = f("cod_depto").AsString().trimmed();
        } else {
            for (const char* a : {"cod_atributo1", "cod_atributo2"})
                if (!f(a).AsString().trimmed().isEmpty())
                    r.llave += separador + f(a).AsString().trimmed();
        }
        r.cantidad = f("cantidad").AsFloat();
        // The price is converted with the rate of the sale: at a rate of 20, a stored 200 becomes
        // 10. The guard keeps a rate of 0 from dividing. total_neto stays as stored, because it
        // serves only the test for zero below.
        r.precio = f("precio").AsFloat() / (gTipoCambio != 0 ? gTipoCambio : 1.0);
        r.total = f("total_neto").AsFloat();
        r.descuento1 = f("ptje_descuento").AsFloat();
        r.descuento2 = f("ptje_descuento2").AsFloat();
        r.bonificacion = f("bonificacion").AsFloat();
        r.ptjeMonedero = f("ptje_descuento_monedero").AsFloat();
        r.importeMonedero = f("importe_descuento_monedero").AsFloat();
        r.observaciones = f("observaciones").AsString();
        // Sign and decimals are dropped, so -2 and 2.9 both give 2.
        r.gratis = int(std::trunc(std::fabs(f("cuantos_gratis").AsFloat())));
        r.recibo = f("numero_recibo").AsInteger();
        r.vendedor1 = f("cod_vendedor1").AsString();
        r.vendedor2 = f("cod_vendedor2").AsString();
        r.idArticulo = f("id_articulo").AsInteger();
        todas.push_back(r);
    }
    // Amounts are compared with a tolerance, because sums of decimal quantities, such as 0.3 - 0.2
    // - 0.1, need not come out as exactly 0 in binary.
    auto igual = [](double a, double b) { return std::fabs(a - b) < 1e-6; };
    data::DataSet& g = *DMVenta->DataGridVenta;
    for (size_t i = 0; i < todas.size(); ++i) {
        Linea& grupo = todas[i];
        if (grupo.usada)
            continue;
        // An unused row opens a group and supplies its price, discounts and other data; rows that
        // match it later add only their quantity and total.
        grupo.usada = true;
        double cantidad = grupo.cantidad, total = grupo.total;
        // the returns of this line: the same key, price, discounts and rebate
        if (hayDevoluciones)
            for (size_t j = i + 1; j < todas.size(); ++j) {
                Linea& otra = todas[j];
                if (otra.usada || otra.llave != grupo.llave ||
                    !igual(std::fabs(otra.precio), std::fabs(grupo.precio)) ||
                    !igual(otra.descuento1, grupo.descuento1) ||
                    !igual(otra.descuento2, grupo.descuento2) ||
                    !igual(otra.bonificacion, grupo.bonificacion))
                    continue;
                otra.usada = true;
                // With 5 sold and a returned row of -2, cantidad ends at 3. Two equal rows of the
                // sale itself are joined here as well, so they come back as one line.
                cantidad += otra.cantidad;
                total += otra.total;
            }
        // Leaves out a group that was returned in full, and one that has neither price nor amount.
        if (igual(cantidad, 0) || (grupo.precio == 0 && igual(total, 0)))
            continue;
        g.Last();
        // A last line without a code is filled in instead of adding a new one; otherwise it would
        // stay as a blank in front of the recovered line.
        if (!g.IsEmpty() && g.FieldByName("Codigo").AsString().isEmpty())
            g.Edit();
        else
            g.Append();
        auto pon = [&](const char* c, const QVariant& v) {
            g.FieldByName(QLatin1String(c)).SetAsVariant(v);
        };
        // The quantity goes in without its sign. The columns for previous values repeat the code,
        // price, discounts and rebate just written, while CantidadPrevia starts at 0.
        pon("Cantidad", std::fabs(cantidad));
        pon("CantidadRecuperada", std::fabs(cantidad));
        pon("CantidadPrevia", 0.0);
        pon("EsDepartamento", grupo.departamento);
        pon("Codigo", grupo.llave);
        pon("CodigoPrevio", grupo.llave);
        pon("Precio", grupo.precio);
        pon("PrecioPrevio", grupo.precio);
        pon("Descuento1", grupo.descuento1);
        pon("DescuentoPrevio1", grupo.descuento1);
        pon("Descuento2", grupo.descuento2);
        pon("DescuentoPrevio2", grupo.descuento2);
        pon("Bonificacion", grupo.bonificacion);
        pon("BonificacionPrevia", grupo.bonificacion);
        // These columns tie the line to its origin. RevisaMovimiento finds duplicates by type and
        // movement id, and TarjetasMonederoReimpresas picks its lines by the same id, so they must
        // be filled for each recovered line.
        pon("Tipo_recuperado", m.FieldByName("tipo_opera").AsString().left(1));
        pon("Folio_recuperado", m.FieldByName("num_documento").AsInteger());
        pon("Opera_recuperada", m.FieldByName("cod_movimiento").AsString());
        pon("Id_artic_recuperado", grupo.idArticulo);
        pon("Id_movim_recuperado", id);
        pon("Observaciones", grupo.observaciones);
        pon("Numero_recibo", grupo.recibo);
        pon("Num_vendedor1", grupo.vendedor1);
        pon("Num_vendedor2", grupo.vendedor2);
        pon("cuantos_x_uno", grupo.gratis);
        pon("PtjeDescuentoMonedero", grupo.ptjeMonedero);
        pon("ImporteDescuentoMonedero", grupo.importeMonedero);
        // These globals are set before the line is validated, so they change even if it is then
        // rejected; the folio, date and invoice globals further down change only for an accepted
        // line. With several movements, the last one handled stays in them.
        gIdMovimientoRecuperado = id;
        gCodigoMovimientoRecuperado = m.FieldByName("cod_movimiento").AsString().trimmed();
        gClienteRecuperado = m.FieldByName("num_cliente").AsInteger();
        gFechaHoraCorteRecuperado = m.FieldByName("fecha_hora_corte").AsDateTime();
        gCajeroCorteRecuperado = m.FieldByName("cajero_corte").AsString();
        gFolioCorteRecuperado = m.FieldByName("folio_corte").AsInteger();
        int folio = 0, orden = 0;
        // A rejected line goes no further: its recipe and invoice are not taken over, and it does
        // not clear the pending message.
        if (!DMVenta->ValidaRenglonVenta(nullptr, false, false, false, folio, orden))
            continue;
        DMVenta->CopiaRecetaDevolucion(id, sucursal, grupo.llave);
        const int documento = m.FieldByName("num_documento").AsInteger();
        // A movement without a ticket number is identified by its invoice number.
        gFolioVentaRecuperado = documento >= 1 ? documento : m.FieldByName("num_factura").AsInteger();
        gFechaHoraMovimientoRecuperado = m.FieldByName("fecha_hora_movim").AsDateTime();
        gSerieFacturaRecuperada = m.FieldByName("serie_factura").AsString();
        gFolioFacturaRecuperada = m.FieldByName("num_factura").AsInteger();
        gFechaHoraFacturaRecuperada = m.FieldByName("fecha_hora_factura").AsDateTime();
        DMVenta->AgregaFacturaRecuperada(gSerieFacturaRecuperada, gFolioFacturaRecuperada,
                                         m.FieldByName("num_factura_fin").AsInteger());
        pendiente_.clear();
    }
    if (gOperacionReimpresion)
        TarjetasMonederoReimpresas(id, sucursal);
    data::DataSet& v = *DMVenta->DataVenta;
    // When several movements are invoiced together, discount and rebate are equal because step 7
    // of RevisaMovimiento requires it, while the invoice texts are those of the movement loaded
    // last.
    v.Edit();
    v.FieldByName("DescuentoFinVenta").SetAsFloat(m.FieldByName("descuento_fin_venta").AsFloat());
    v.FieldByName("DescuentoFinVentaPrevio").SetAsFloat(m.FieldByName("descuento_fin_venta").AsFloat());
    v.FieldByName("BonificaFinVenta").SetAsFloat(m.FieldByName("bonifica_fin_venta").AsFloat());
    v.FieldByName("BonificaFinVentaPrevio").SetAsFloat(m.FieldByName("bonifica_fin_venta").AsFloat());
    v.FieldByName("ConceptoFactura").SetAsString(m.FieldByName("concepto_factura").AsString());
    v.FieldByName("ObservacionesFactura")
        .SetAsString(m.FieldByName("observaciones_factura").AsString());
    v.Post();
    gCalculaCamposMovMaestro = true;
    if (!pendiente_.isEmpty()) {
        // Clearing the message once it has been shown lets the loop in mnuAceptarClick go on with
        // the next movement.
        MuestraAviso(false, false, pendiente_);
        pendiente_.clear();
    }
}

// A reprinted line of a wallet or gift card names the card, authorisation
// and balance its posting stored: the posting wrote one wallet row per such
// line, in the lines' order and a minute apart, before any other.
void TFrmRecuperaVentas::TarjetasMonederoReimpresas(int id, const QString& sucursal)
{
    data::Query q(DMComun->Conexion0());
    Abre(q, "select id_monedero, autorizacion, saldo from movimientos_monedero where id_movimiento=" +
                QString::number(id) + " and sucursal=" + data::Quote(sucursal) + " order by fecha");
    data::DataSet& g = *DMVenta->DataGridVenta;
    q.First();
    // Sale lines and wallet rows are walked side by side. A line of this movement with type A, C,
    // J or G takes the current wallet row; any other line passes without using one. For lines A,
    // another type and G, the first wallet row goes to A and the second to G. The shorter side
    // ends the loop.
    for (g.First(); !g.Eof() && !q.Eof(); g.Next()) {
        const QString tipo = g.FieldByName("Tipo_articulo").AsString().trimmed();
        if (g.FieldByName("Id_movim_recuperado").AsInteger() != id ||
            !QStringList{"A", "C", "J", "G"}.contains(tipo))
            continue;
        g.Edit();
        g.FieldByName("IdMonedero").SetAsString(q.FieldByName("id_monedero").AsString().trimmed());
        g.FieldByName("AutorizacionMonedero").SetAsString(q.FieldByName("autorizacion").AsString().trimmed());
        g.FieldByName("SaldoMonedero").SetAsFloat(q.FieldByName("saldo").AsFloat());
        if (!g.Post())
            MuestraAviso(false, false, g.LastError());
        // The wallet row advances even after a failed Post, so the following lines still meet
        // their own rows.
        q.Next();
    }
}

void TFrmRecuperaVentas::CargaPagosRecuperados()
{
    data::DataSet& m = *DataMovsRecupera;
    // The walk in mnuAceptarClick leaves the dataset at its end. Going back to the first movement
    // selects whose payments are read, and the caller then takes the cashier from that same row.
    m.First();
    data::Query q(DMComun->Conexion0());
    Abre(q, data::dialect::DatePrefix(TipoBase()) + " select * from cortes_detalle where" + " sucursal=" +
                data::Quote(gSucursal) + " and fecha_hora_corte=" +
                data::QuoteDateTime(m.FieldByName("fecha_hora_corte").AsDateTime()) + " and cajero_corte=" +
                data::Quote(m.FieldByName("cajero_corte").AsString()) + " and folio_corte=" +
                QString::number(m.FieldByName("folio_corte").AsInteger()) +
                " and fecha_hora_movim=" + data::QuoteDateTime(m.FieldByName("fecha_hora_movim").AsDateTime()) +
                " and id_movimiento=" + QString::number(m.FieldByName("id_movimiento").AsInteger()));
    // a reprint takes back whatever tender its movement was paid with (an
    // exchange's gift card too)
    if (gOperacionReimpresion)
        CargaFormasPago(data::Fragment());
    data::DataSet& fp = *DMVenta->DataFormasPago;
    // a return's tenders are stored as money going out, below 0: printed
    // again they are its refund, as its own ticket printed them
    const double signo = gOperacionReimpresion && OperacionConEntrada() ? -1 : 1;
    for (q.First(); !q.Eof(); q.Next()) {
        // Once the sign is applied, only amounts above 0 count: -150 of a reprinted return becomes
        // 150 and is taken, while a negative row is skipped in the other cases. Locate also has to
        // find the tender, and it leaves that row current for the edit below.
        if (signo * q.FieldByName("importe_pago_pesos").AsFloat() <= 0 ||
            !fp.Locate("Sigla", q.FieldByName("sigla_pago").AsString().trimmed()))
            continue;
        // A tender row has room for one card number, one authorisation and one tracking id. If the
        // row found already holds any of them, AgregaFormaPago is called first, so that a second
        // payment with the same tender does not overwrite the first.
        if (!fp.FieldByName("NumTarjeta").AsString().isEmpty() ||
            !fp.FieldByName("NumAutorizacion").AsString().isEmpty() ||
            !fp.FieldByName("IdSeguimientoBanco").AsString().isEmpty())
            DMVenta->AgregaFormaPago(QString(), QString(), QString(), QString(), QString(), QDate(),
                                     QTime(), 0, 0);
        fp.Edit();
        const double tipoCambio = q.FieldByName("tipo_cambio").AsFloat();
        // Above a rate of 1 the amount comes from importe_pago_dolares and the rate is kept;
        // otherwise the peso amount is used. Amounts are added to CantPagada, so two rows of 100
        // and 50 without card data give 150 in one tender.
        if (tipoCambio > 1) {
            fp.FieldByName("CantPagada").SetAsFloat(fp.FieldByName("CantPagada").AsFloat() +
                                                    signo * q.FieldByName("importe_pago_dolares").AsFloat());
            fp.FieldByName("TipoCambio").SetAsFloat(tipoCambio);
        } else {
            fp.FieldByName("CantPagada").SetAsFloat(fp.FieldByName("CantPagada").AsFloat() +
                                                    signo * q.FieldByName("importe_pago_pesos").AsFloat());
        }
        fp.FieldByName("NumTarjeta").SetAsString(q.FieldByName("num_documento").AsString());
        fp.FieldByName("NumAutorizacion").SetAsString(q.FieldByName("num_autorizacion").AsString());
        fp.FieldByName("IdSeguimientoBanco").SetAsString(q.FieldByName("id_seguimiento").AsString());
        if (!fp.Post())
            MuestraAviso(false, false, fp.LastError());
    }
    DMVenta->CalculaTotalVenta();
    DMVenta->CalculaPagosVenta();
}

void TFrmRecuperaVentas::mnuAceptarClick()
{
    data::DataSet& m = *DataMovsRecupera;
    if (m.IsEmpty()) {
        reject();
        return;
    }
    // Without this, each step of the walk would fire AfterScroll and have MuestraMovimiento reopen
    // the queries of the lower grids.
    gActivaDesplazaMovMaestro = false;
    m.DisableControls();
    for (m.First(); !m.Eof() && pendiente_.isEmpty(); m.Next())
        CargaRenglonesRecuperados();
    m.EnableControls();
    // Payments and the cashier's name are brought back for a reprint or an invoice; a return does
    // not load them.
    if (gOperacionReimpresion || TipoMov("tipo_de_operacion") == QLatin1String("F")) {
        CargaPagosRecuperados();
        const QString cajero = m.FieldByName("cajero_corte").AsString().trimmed();
        // The code in brackets is the fallback; when the user is found, the name is put in front
        // of it.
        gNombreCajeroRecuperado = " (" + cajero + ")";
        if (DMComun->LocalizaUsuario(cajero))
            gNombreCajeroRecuperado =
                DMComun->DataUsuarios->FieldByName("nombre").AsString().trimmed() +
                gNombreCajeroRecuperado;
    }
    if (TipoMov("tipo_movim") == QLatin1String("E") && !gCodigoMovimientoRecuperado.isEmpty()) {
        QString descripcion, tipoMovim;
        LeeTipoMovimiento(false, gCodigoMovimientoRecuperado, gTipoOperacionRecuperada,
                          descripcion, tipoMovim);
    }
    // Closing still passes through done(), where the customer check can keep the dialog open.
    accept();
}

void TFrmRecuperaVentas::mnuConsultaMovimientosClick()
{
    int id = 0, cliente = 0;
    QString sucursal;
    if (BuscaVentas(id, cliente, sucursal)) {
        // The text set below is a movement id and BuscaDatos searches by the current column, so
        // column 0 has to be chosen first. The sale then takes the same path as a typed number.
        ColumnaBusqueda = 0;
        CambiaColumnaBusqueda(0);
        edtBuscar->setText(QString::number(id));
        BuscaDatos();
    } else if (DataMovsRecupera->IsEmpty()) {
        // Nothing was chosen and nothing is loaded, so both lower queries go back to the filter
        // that MuestraMovimiento uses when no movement is left.
        Abre(*DMVenta->QryMovDetalle,
             "select * from movimientos_detalle where sucursal=" + data::Quote(""));
        Abre(*QryCortes, " select * from cortes_detalle where sucursal=" + data::Quote(""));
    }
    edtBuscar->setFocus(Qt::OtherFocusReason);
}

void TFrmRecuperaVentas::mnuCapturaArticulosClick()
{
    if (DataMovsRecupera->IsEmpty() || !btnCapturaArticulos->isEnabled())
        return;
    // Unlike F3, this route does not run CargaRenglonesRecuperados: the current movement's id goes
    // to the capture dialog, and success there closes this one as accepted.
    if (CapturaDevolucionManual(DataMovsRecupera->FieldByName("id_movimiento").AsInteger()))
        accept();
    else
        GridMaestro->setFocus(Qt::OtherFocusReason);
}

void TFrmRecuperaVentas::MnuDevolucionManualClick()
{
    if (!BtnDevolucionManual->isEnabled())
        return;
    // A free return has no movement behind it. The global tells RecuperaVentas to leave out the
    // wallet steps and to return true.
    if (PideAutorizacion(22))
        gDevolucionLibre = true;
    // refused: closes as cancelled wherever the focus is
    forzado_ = true;
    // forzado_ makes done() skip the part that only moves the focus. It is cleared afterwards
    // because done() may return without closing when the customer check fails, and a later cancel
    // must then behave normally again.
    done(gDevolucionLibre ? QDialog::Accepted : QDialog::Rejected);
    forzado_ = false;
}

void TFrmRecuperaVentas::done(int resultado)
{
    // While a grid has the focus, cancelling goes back one step instead of closing: from the lower
    // grids to the upper one, and from there to the search box. An accepted result, a free return
    // and a forced close skip this.
    if (resultado != QDialog::Accepted && !gDevolucionLibre && !forzado_) {
        if (GridMaestro->hasFocus()) {
            edtBuscar->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (GridArticulos->hasFocus() || GridPagos->hasFocus()) {
            GridMaestro->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QString mensaje;
    // The customer is checked on cancelling as well as on accepting; as long as the check fails,
    // the dialog stays open.
    if (!ValidaClienteVenta(mensaje)) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        return;
    }
    // Switched off only here, when closing is certain, because a dialog that stays open still
    // needs its lower grids to follow the upper one.
    gActivaDesplazaMovMaestro = false;
    gCalculaCamposMovMaestro = false;
    QDialog::done(resultado);
}

bool TFrmRecuperaVentas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == edtBuscar)
            StatusBar1->showMessage(QString::fromUtf8(kAyudaCajaBusqueda));
        else if (objeto == GridMaestro)
            StatusBar1->showMessage(QString::fromUtf8(kAyudaRejillaBusqueda));
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool shiftCtrl = k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (objeto == edtBuscar) {
        // Shift or Ctrl with Insert or Delete is swallowed, which keeps these clipboard shortcuts
        // out of the search box.
        if ((k->key() == Qt::Key_Insert || k->key() == Qt::Key_Delete) && shiftCtrl)
            return true;
        switch (k->key()) {
        case Qt::Key_Down: GridMaestro->setFocus(Qt::OtherFocusReason); return true;
        case Qt::Key_Return:
        // The key is consumed, so Return starts the search and does not reach the dialog's own
        // handling of it.
        case Qt::Key_Enter: BuscaDatos(); return true;
        case Qt::Key_F2:
            // F2 goes to the next search column and Shift+F2 to the previous one, wrapping at both
            // ends.
            CambiaColumnaBusqueda(k->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        case Qt::Key_Escape: reject(); return true;
        default: break;
        }
    } else if (objeto == GridMaestro) {
        if (k->key() == Qt::Key_Escape) {
            edtBuscar->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (k->key() == Qt::Key_Delete && !DataMovsRecupera->IsEmpty()) {
            DataMovsRecupera->Delete();
            // With the last movement gone there is nothing to accept or capture, and the lower
            // grids are emptied by calling MuestraMovimiento directly, whatever the scroll flag
            // says.
            if (DataMovsRecupera->IsEmpty()) {
                BtnAceptar->setEnabled(false);
                btnCapturaArticulos->setEnabled(false);
                MuestraMovimiento();
                // RevisaMovimiento may have given the sale the customer and salesperson of the
                // deleted movement. They are cleared only while the sale has no lines, since
                // otherwise those lines need them.
                if (DMVenta->DataGridVenta->IsEmpty()) {
                    DMVenta->AsignaClienteVenta(0, 0, QString(), QString(), QString(), 0);
                    data::DataSet& v = *DMVenta->DataVenta;
                    v.Edit();
                    v.FieldByName("CodigoVendedor").SetAsString(QString());
                    v.FieldByName("NombreVendedor").SetAsString(QString());
                    v.Post();
                }
                edtBuscar->setFocus(Qt::OtherFocusReason);
            }
            return true;
        }
    } else if (objeto == GridArticulos || objeto == GridPagos) {
        // Escape goes from the payments to the articles and from the articles to the movements,
        // one grid at a time.
        if (k->key() == Qt::Key_Escape) {
            (objeto == GridPagos ? static_cast<QWidget*>(GridArticulos) : GridMaestro)
                ->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

bool RecuperaVentas()
{
    if (!DMComun || !DMVenta)
        return SinBaseDatos();
    // the wide reads of past sales take longer; the caller's time-out comes back
    const int tiempoEspera = gTiempoEsperaComando;
    // The lines below have no return before the caller's value is put back, so it is restored
    // after a cancelled dialog too.
    gTiempoEsperaComando = 1200;
    TFrmRecuperaVentas::Clausula = kOrdenInicial;
    bool resultado = false;
    {
        // The inner block destroys the dialog before the wallet steps run, and with it the handler
        // it had placed on DMVenta's detail query.
        TFrmRecuperaVentas forma;
        resultado = ui::RunModal(forma) == QDialog::Accepted;
    }
    if (resultado && gUsaMonedero && !gDevolucionLibre) {
        const bool devolucionVenta = TipoMov("tipo_movim") == QLatin1String("E") &&
                                     TipoMov("tipo_de_operacion") == QLatin1String("V");
        if (gOperacionReimpresion) {
            data::Query& q = *DMComun->qryTemp;
            if (Abre(q, "select * from movimientos_monedero where" + QStringLiteral(" id_movimiento=") +
                            QString::number(gIdMovimientoRecuperado) + " and sucursal=" +
                            data::Quote(gSucursal)) &&
                !q.IsEmpty()) {
                // A reprint asks for no card: the wallet data come from the row stored with the
                // movement. gStanMonedero is not among the stored values read here and is set to
                // 0.
                gDescuentoMonederoDevolucion = q.FieldByName("importe").AsFloat();
                gTarjetaMonedero = q.FieldByName("id_monedero").AsString();
                gStanMonedero = 0;
                gSaldoMonedero = q.FieldByName("saldo").AsFloat();
                gAutorizacionMonedero = q.FieldByName("autorizacion").AsString();
                gIdOperaMonedero = q.FieldByName("id_opera").AsString();
            }
            q.Close();
        } else if (devolucionVenta) {
            DMVenta->ObtieneMonederoDevolucion();
            // An amount other than 0 means the wallet is involved in this return, so its card has
            // to be presented. If that is not completed, the return is refused and the wallet
            // globals are reset, so that the next operation does not start with them.
            if (gDescuentoMonederoDevolucion != 0) {
                double importe = gDescuentoMonederoDevolucion, carga = 0;
                bool banda = false;
                if (!PideDatosMonederoElectronico(QLatin1Char('L'), gTarjetaMonedero, gStanMonedero,
                                                  0, importe, carga, banda)) {
                    MuestraAviso(false, false, "Se require el monedero " + gTarjetaMonedero +
                                                   "\r\n para efectuar esta devolución");
                    resultado = false;
                    gDescuentoMonederoDevolucion = 0;
                    gTarjetaMonedero.clear();
                    gStanMonedero = 0;
                    gSaldoMonedero = 0;
                    gAutorizacionMonedero.clear();
                    gIdOperaMonedero.clear();
                }
            }
        }
    }
    // a reprinted ticket names the prescription number its sale took
    if (resultado && gOperacionReimpresion && gIdMovimientoRecuperado > 0) {
        // qryTemp is a shared query of DMComun, so it is closed again after use, as in the wallet
        // step above.
        data::Query& q = *DMComun->qryTemp;
        if (Abre(q, "select max(id_receta) as receta from movimientos_control_recetas where id_movimiento=" +
                        QString::number(gIdMovimientoRecuperado) + " and sucursal=" + data::Quote(gSucursal)) &&
            !q.IsEmpty())
            gIdReceta = q.FieldByName("receta").AsInteger();
        q.Close();
    }
    gTiempoEsperaComando = tiempoEspera;
    return resultado || gDevolucionLibre;
}
