/*
 * Runs the payment window of a sale: a grid of tenders, the totals, two discount boxes and the
 * function keys. The grid's delegate notes a cell when its editor opens and leaves it pending when
 * it closes; AceptaPago then posts and judges the row, cleans its card data and recalculates the
 * sale. Finishing judges what is pending, asks for rights and invoice data, applies the wallet
 * movements and copies the tenders for the caller to post. If that posting fails, showing the
 * window again offers the charges back. Closing depends on puedeCerrar, and modoCierre records
 * which way out was taken.
 */
#include "pos/payments/CvnPagos.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QItemSelectionModel>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/dialogs/CvnResultadoModal.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimits.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/payments/CvnBuscaPromocionesPagos.h"
#include "pos/payments/CvnPagosInterno.h"
#include "pos/payments/CvnPideDatosMonederoElectronico.h"
#include "pos/sale/CvnPideComun.h"

using namespace pagos;

TFrmPagos* FrmPagos = nullptr;   // estado: proceso: the window while it is open; whoever makes it sets it
namespace {

QString Moneda(double valor) { return FormateaNumero(gFormatoMoneda, valor).trimmed(); }

// The number holds red in its lowest byte and blue in its third, the reverse of a web colour: 255
// becomes #ff0000.
QString ColorBgr(int bgr)
{
    const QColor c(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
    return QStringLiteral("background-color: %1;").arg(c.name());
}

// The grid's delegate, telling the dialog the cell each editor opens on.
class TDelegadoPagos final : public TDelegadoTeclas {
public:
    using TDelegadoTeclas::TDelegadoTeclas;
    // Runs before the editor exists, while the row still holds the values from before the edit.
    std::function<void(const QModelIndex&)> abre;
    // The flag tells whether the editor's text was written; leaving the cell with Esc gives false.
    std::function<void(bool escrito)> cierra;

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                          const QModelIndex& celda) const override
    {
        if (abre)
            abre(celda);
        return TDelegadoTeclas::createEditor(padre, opcion, celda);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& celda) const override
    {
        // Escrito has to look at the editor before the base class disposes of it, so the callback
        // comes first.
        if (cierra)
            cierra(Escrito(editor));
        TDelegadoTeclas::destroyEditor(editor, celda);
    }
};

} // namespace

namespace pagos {
int gPausaTerminalMs = 500;   // estado: proceso: a setting fixed at start (or by tests)
int gTurnosRespuestaIncompleta = 60;   // estado: proceso: a setting fixed at start (or by tests)

// Waits in a nested event loop, so the window keeps painting and also keeps taking keys, clicks
// and port data. Callers must expect other handlers of the dialog to run before this returns.
void Espera(int ms)
{
    QEventLoop lazo;
    QTimer::singleShot(ms, &lazo, &QEventLoop::quit);
    lazo.exec();
}
} // namespace pagos

TFrmPagos::TFrmPagos(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPagos"));
    setWindowTitle(QStringLiteral("Pago"));
    resize(1008, 534);
    CreaControles();
}

TFrmPagos::~TFrmPagos()
{
    // the dialog still hides once this part is gone: a box that loses the
    // focus then must not call back into it
    for (QLineEdit* e : {DBDescuento, DBBonifica})
        if (e) {
            e->disconnect(this);
            e->removeEventFilter(this);
        }
    // These objects hold a function that calls SalDescuento on this dialog. They are deleted while
    // the dialog is still whole, instead of later by QObject's own cleanup of children.
    qDeleteAll(findChildren<TRevisionCaja*>());
    CierraPuertoScaner();
    // Another window may have been registered meanwhile; the global is cleared only if it still
    // points to this one.
    if (FrmPagos == this)
        FrmPagos = nullptr;
}

// Called once, from the constructor. The grid gets its model only if the sale's data module and
// its tenders exist by then, so they must be ready before the window is made.
void TFrmPagos::CreaControles()
{
    auto* raiz = new QVBoxLayout(this);
    GridPagos = new QTableView(this);
    GridPagos->setObjectName(QStringLiteral("GridPagos"));
    GridPagos->setSelectionMode(QAbstractItemView::SingleSelection);
    GridPagos->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    GridPagos->installEventFilter(this);
    raiz->addWidget(GridPagos, 1);
    if (DMVenta && DMVenta->DataFormasPago) {
        ModeloPagos = new data::DataSetModel(DMVenta->DataFormasPago.get(), this);
        // The rest of the class reaches these columns through the kCol constants, so the order
        // here must match them.
        ModeloPagos->SetColumns({{QStringLiteral("Descripcion"), QStringLiteral("Forma de Pago"), 50,
                                  {}, true},
                                 {QStringLiteral("CantPagada"), QStringLiteral("Importe"), 20,
                                  QStringLiteral("#,##0.00")},
                                 {QStringLiteral("NumTarjeta"), QStringLiteral("Numero Documento"), 28},
                                 {QStringLiteral("FechaVence"), QStringLiteral("Vence"), 8},
                                 {QStringLiteral("NumAutorizacion"), QStringLiteral("Autorización"), 13}});
        // Starts locked; FormShow opens it for the documents that take payments.
        ModeloPagos->SetReadOnly(true);
        ModeloPagos->AttachView(GridPagos);
        // the row's own editable columns before a key is typed into it: a
        // row reached by a click, as one reached by a key (changing them
        // later would take the editor the first key opened, and its text)
        connect(GridPagos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
            // Put off one turn of the event loop so the view completes its move before the columns
            // may be set again.
            QTimer::singleShot(0, this, [this] { AplicaColumnasEditables(); });
        });
        // Enter in a cell writes it before the grid's keys go on from the
        // row (the view's own delegate would write it once more afterwards,
        // through an editor already let go)
        auto* delegado = new TDelegadoPagos(GridPagos);
        delegado->abre = [this](const QModelIndex& celda) { NotaEdicion(celda); };
        // a cell left waits for its judgement, whatever opens next; one left
        // by Esc wrote nothing
        delegado->cierra = [this](bool escrito) {
            // The exchange turns the open edit into the pending one and leaves edicion_ empty.
            // When nothing was written, an earlier pending edit stays untouched.
            if (escrito && edicion_)
                cerrada_ = std::exchange(edicion_, std::nullopt);
            edicion_.reset();
        };
        // however the cell is left (a click on another row or cell too),
        // its edit is judged
        delegado->RevisaAlSalir([this](const QModelIndex&, const QVariant&) { return AceptaPago(); });
        GridPagos->setItemDelegate(delegado);
        connect(GridPagos, &QTableView::clicked, this, [this, delegado] {
            // the cell the click left is judged first, against what was
            // still to pay before it, as Enter judges it
            delegado->RevisaPendientes();
            // Runs after the pending cell has been judged, so the totals shown include what that
            // cell added or lost.
            if (DMVenta)
                DMVenta->CalculaPagosVenta();
            RefrescaTotales();
        });
    }

    auto* totales = new QHBoxLayout;
    // Creates a titled box with its label and stores both through the references, so the members
    // are set as a side effect of each call below.
    auto caja = [&](QGroupBox*& g, const char* nombre, const QString& titulo, QLabel*& l,
                    const char* nombreTexto) {
        g = new QGroupBox(titulo, this);
        g->setObjectName(QLatin1String(nombre));
        auto* lay = new QHBoxLayout(g);
        l = new QLabel(g);
        l->setObjectName(QLatin1String(nombreTexto));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lay->addWidget(l);
        totales->addWidget(g);
    };
    caja(grbSubTotal, "grbSubTotal", QStringLiteral("SubTotal"), DBSubtotal, "DBSubtotal");
    grbDescuentos = new QGroupBox(QStringLiteral("%Descuento      Bonificación"), this);
    grbDescuentos->setObjectName(QStringLiteral("grbDescuentos"));
    {
        auto* lay = new QHBoxLayout(grbDescuentos);
        DBDescuento = new QLineEdit(grbDescuentos);
        DBDescuento->setObjectName(QStringLiteral("DBDescuento"));
        DBDescuento->setMaxLength(6);
        DBBonifica = new QLineEdit(grbDescuentos);
        DBBonifica->setObjectName(QStringLiteral("DBBonifica"));
        DBBonifica->setMaxLength(10);
        // one title over both boxes: each says which it is, and a refusal
        // names it so
        DBDescuento->setToolTip(QStringLiteral("Descuento"));
        DBBonifica->setToolTip(QString::fromUtf8("Bonificación"));
        // any text can be typed: one that is no number is refused as the box
        // is left, never turned into another number
        for (QLineEdit* e : {DBDescuento, DBBonifica}) {
            e->setAlignment(Qt::AlignRight);
            e->installEventFilter(this);
            lay->addWidget(e);
        }
        // both boxes are judged together however they are left (Enter, Tab,
        // a click), and by F3, F2 and F9 when they are not left
        new TRevisionCaja({DBDescuento, DBBonifica}, [this] { return SalDescuento(); });
    }
    totales->addWidget(grbDescuentos);
    caja(grbIva, "grbIva", QStringLiteral("IVA"), DBIva, "DBIva");
    caja(grbIeps, "grbIeps", QStringLiteral("IEPS"), DBIeps, "DBIeps");
    caja(grbAnticipo, "grbAnticipo", QStringLiteral("Anticipo"), DBAnticipo, "DBAnticipo");
    caja(grbImporteRecibido, "grbImporteRecibido", QStringLiteral("Importe Recibido"),
         DBTotalRecibido, "DBTotalRecibido");
    caja(grbRestaPorPagar, "grbRestaPorPagar", QStringLiteral("Resta por Pagar"), DBRestaPorPagar,
         "DBRestaPorPagar");
    caja(grbCambio, "grbCambio", QStringLiteral("Cambio "), DBCambio, "DBCambio");
    caja(grbTotal, "grbTotal", QStringLiteral("TOTAL "), DbTotal, "DbTotal");
    // A click on the total acts as F3. The label covers part of the box and gets its own mouse
    // events, so both need the filter.
    grbTotal->installEventFilter(this);
    DbTotal->installEventFilter(this);
    QFont grande = DbTotal->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    DbTotal->setFont(grande);
    raiz->addLayout(totales);

    // keys, menu entries and their buttons
    PopMenuPagos = new QMenu(this);
    PopMenuPagos->setObjectName(QStringLiteral("PopMenuPagos"));
    auto* ayuda = new QHBoxLayout;
    // The action is added to the dialog as well as to the menu, so its key works while the menu is
    // closed. A trigger that arrives while the dialog is disabled does nothing.
    auto entrada = [&](QAction*& a, const char* nombre, const QString& texto, const QKeySequence& tecla,
                       void (TFrmPagos::*accion)()) {
        a = PopMenuPagos->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, accion] {
            if (isEnabled())
                (this->*accion)();
        });
    };
    // A click triggers the action, so button and key share one path. Without focus policy the
    // click leaves the keyboard where it was, for example in a discount box, and without auto
    // default Enter does not press a button.
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto, const QString& hint,
                     int color, QAction* a) {
        b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setStyleSheet(ColorBgr(color));
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        ayuda->addWidget(b);
    };
    entrada(MnuContinuarVenta, "MnuContinuarVenta", QStringLiteral("Continuar Venta"), Qt::Key_F2,
            &TFrmPagos::MnuContinuarVentaClick);
    entrada(MnuTerminaOperacion, "MnuTerminaOperacion", QStringLiteral("Totaliza  Venta"), Qt::Key_F3,
            &TFrmPagos::MnuTerminaOperacionClick);
    entrada(MnuCancelaOperacion, "MnuCancelaOperacion", QStringLiteral("Cancela Operación"),
            Qt::Key_F4, &TFrmPagos::MnuCancelaOperacionClick);
    entrada(MnuDescuento, "MnuDescuento", QStringLiteral("Descuento"), Qt::Key_F5,
            &TFrmPagos::MnuDescuentoClick);
    entrada(MnuCopiaResta, "MnuCopiaResta", QStringLiteral("Copia_Resta"), Qt::Key_F7,
            &TFrmPagos::MnuTransfiereRestoPorPagarClick);
    entrada(MnuRepitePago, "MnuRepitePago", QStringLiteral("Repite Pago"), Qt::Key_F8,
            &TFrmPagos::MnuRepitePagoClick);
    entrada(MnuVentaPendiente, "MnuVentaPendiente", QStringLiteral("Venta Pendiente"), Qt::Key_F9,
            &TFrmPagos::MnuVentaPendienteClick);
    entrada(MnuConsultaSaldo, "MnuConsultaSaldo", QStringLiteral("Consulta Saldo Olvento"),
            QKeySequence(Qt::ALT | Qt::Key_1), &TFrmPagos::MnuConsultaSaldoClick);
    MnuAyuda = PopMenuPagos->addAction(QStringLiteral("Ayuda"));
    MnuAyuda->setObjectName(QStringLiteral("MnuAyuda"));
    MnuAyuda->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F1));
    addAction(MnuAyuda);
    connect(MnuAyuda, &QAction::triggered, this, [] { MuestraPDF(gDirectorioPrograma); });
    MnuCalendario = PopMenuPagos->addAction(QStringLiteral("Calendario"));
    MnuCalendario->setObjectName(QStringLiteral("MnuCalendario"));
    MnuCalendario->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    addAction(MnuCalendario);
    connect(MnuCalendario, &QAction::triggered, this, [] {
        QDateTime ahora;
        if (DMComun)
            DMComun->FechaHoraServidor(ahora);
    });
    MnuCalculadora = PopMenuPagos->addAction(QStringLiteral("Calculadora"));
    MnuCalculadora->setObjectName(QStringLiteral("MnuCalculadora"));
    MnuCalculadora->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    addAction(MnuCalculadora);
    connect(MnuCalculadora, &QAction::triggered, this, [] { AbreCalculadora(); });

    boton(BtnRegresaVenta, "BtnRegresaVenta", QStringLiteral("F2 Regresa a venta"),
          QStringLiteral("Regresa a la ventana de ventas para registrar artículos"), 10346911,
          MnuContinuarVenta);
    boton(BtnTotal, "BtnTotal", QStringLiteral("F3 &Total"),
          QStringLiteral("Termina la operación generando el ticket o la factura"), 452601,
          MnuTerminaOperacion);
    boton(BtnCancelaVenta, "BtnCancelaVenta", QStringLiteral("F4 &Cancela Venta"),
          QStringLiteral("Cancela la operación en edición"), 13214641, MnuCancelaOperacion);
    boton(BtnDescuento, "BtnDescuento", QStringLiteral("F5 &Descuento Venta"),
          QStringLiteral("Edita el descuento o bonificación aplicable a toda la operación."),
          15595430, MnuDescuento);
    boton(BtnRestaPorPagar, "BtnRestaPorPagar", QStringLiteral("F7 &Resta por pagar"),
          QStringLiteral("Transfiere lo que resta por pagar a la forma de pago en turno"), 16568323,
          MnuCopiaResta);
    boton(BtnRepitePago, "BtnRepitePago", QStringLiteral("F8 Repite &Pago"),
          QStringLiteral("Agrega una nueva forma de pago igual a la que esta seleccionada"),
          15595430, MnuRepitePago);
    boton(BtnVentaPendiente, "BtnVentaPendiente", QStringLiteral("F9 &Venta Pendiente"),
          QStringLiteral("Deja la operación pendiente de cobro permitiendo atender a otro cliente"),
          16744576, MnuVentaPendiente);
    auto* panelAyuda = new QWidget(this);
    panelAyuda->setObjectName(QStringLiteral("PanelAyudaAsignacionPagos"));
    panelAyuda->setLayout(ayuda);
    raiz->addWidget(panelAyuda);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->installEventFilter(this);
    raiz->addWidget(StatusBar1);
    ComPortAnyPlaceIBM = new QSerialPort(this);
    ComPortAnyPlaceIBM->setObjectName(QStringLiteral("ComPortAnyPlaceIBM"));
    // The signal may come with the first bytes of a reading; PuertoScanerDatos waits for the rest.
    connect(ComPortAnyPlaceIBM, &QSerialPort::readyRead, this, [this] { PuertoScanerDatos(); });

    GridPagos->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GridPagos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopMenuPagos->popup(GridPagos->viewport()->mapToGlobal(p)); });
}

// Going back to the sale (mode 'S') or ending without permission to close gives cancelled; the
// other ways out give Ok. A confirmed cancellation of the operation is therefore Ok too, and
// modoCierre has to be read to tell it from a finished payment.
int TFrmPagos::ShowModal()
{
    puedeCerrar = false;
    // shown again after a failed posting it keeps its tenders
    if (!registroFallido)
        mostrado = false;
    ui::RunModal(*this);
    CierraPuertoScaner();
    if (!puedeCerrar)
        return kResultadoModalCancelado;
    return modoCierre == QLatin1Char('S') ? kResultadoModalCancelado : kResultadoModalOk;
}

// The first show prepares the window through FormShow. A later one acts only after a failed
// posting, to offer the charges back; a plain hide and show leaves the tenders as they are.
void TFrmPagos::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!mostrado) {
        mostrado = true;
        FormShow();
    } else if (registroFallido) {
        // Cleared first, so a further show event while the questions are open does not offer the
        // charges a second time.
        registroFallido = false;
        DevuelveCobros();
    }
}

// A close request is ignored until one of the actions has set puedeCerrar, so the window cannot be
// dismissed with its frame button halfway through a payment.
void TFrmPagos::closeEvent(QCloseEvent* evento)
{
    if (!puedeCerrar) {
        evento->ignore();
        return;
    }
    CierraPuertoScaner();
    QDialog::closeEvent(evento);
}

void TFrmPagos::done(int resultado)
{
    // every close request is answered with the may-close flag
    if (!puedeCerrar)
        return;
    CierraPuertoScaner();
    QDialog::done(resultado);
}

bool TFrmPagos::EsDocumentoSinPagos() const { return EsCotizacionOGlobal(); }

// Keeps the text for Estatus besides showing it. MuestraEstatus changes just the display, so a
// passing message does not replace the remembered one.
void TFrmPagos::FijaEstatus(const QString& texto)
{
    estatusTexto = texto;
    StatusBar1->showMessage(texto);
}

void TFrmPagos::MuestraEstatus(const QString& texto)
{
    if (texto.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(texto);
}

void TFrmPagos::ResaltaEstatus(bool resalta)
{
    StatusBar1->setStyleSheet(resalta ? QStringLiteral("background-color: yellow;") : QString());
}

bool TFrmPagos::TransaccionTerminal(QChar tipo, bool& aprobado, QString& mensaje, double importe)
{
    // The leading :: selects the free function; without it the name would resolve to this member.
    // The dialog goes along as the last argument.
    return ::TransaccionTerminal(tipo, aprobado, mensaje, importe, this);
}

QString TFrmPagos::Estatus() const { return estatusTexto; }

// Copies fields already calculated and computes nothing itself, so after a change of amounts
// CalculaPagosVenta has to run first.
void TFrmPagos::RefrescaTotales()
{
    if (!DMVenta)
        return;
    const data::DataSet& v = V();
    // each amount with the mask the sale's data module gives its field
    auto muestra = [&v](QLabel* l, const char* campo) {
        // A field without a mask of its own falls back to the general currency format.
        const QString mascara = DMVenta->MascaraCampo(QStringLiteral("DataVenta"), QLatin1String(campo));
        l->setText(FormateaNumero(mascara.isEmpty() ? gFormatoMoneda : mascara, N(v, campo)).trimmed());
    };
    muestra(DBSubtotal, "SubTotal");
    muestra(DBIva, "Iva");
    muestra(DBIeps, "Ieps");
    muestra(DBAnticipo, "AnticipoPagado");
    muestra(DBTotalRecibido, "TotalRecibido");
    muestra(DBRestaPorPagar, "RestaPorPagar");
    muestra(DBCambio, "Cambio");
    muestra(DbTotal, "Total");
    // a box being typed in, or holding a text refused, keeps its text
    if (!DBDescuento->hasFocus() && !descuentoRehusado_)
        DBDescuento->setText(FormateaNumero(gFormatoImporte, N(v, "DescuentoFinVenta")).trimmed());
    if (!DBBonifica->hasFocus() && !descuentoRehusado_)
        DBBonifica->setText(FormateaNumero(gFormatoImporte, N(v, "BonificaFinVenta")).trimmed());
    // Change and advance are shown only when they are not zero. Documents without payments are
    // left out because FormShow has hidden these boxes for them, and a non-zero value would bring
    // them back.
    if (!EsDocumentoSinPagos()) {
        grbCambio->setVisible(N(v, "Cambio") != 0);
        grbAnticipo->setVisible(N(v, "AnticipoPagado") != 0);
    }
}

// Puts the points back to nothing first, so a sale without a customer does not inherit those of
// the previous one. The cursor of the tenders may end on the first row.
void TFrmPagos::PreparaPuntos()
{
    factorPuntos = 0;
    unidadPuntos = QLatin1Char(' ');
    puntosDisponibles = 0;
    puntosRedimidos = 0;
    if (!DMComun || !DMComun->DataGenerales)
        return;
    const data::DataSet& g = *DMComun->DataGenerales;
    const int cliente = int(N(V(), "NumeroCliente"));
    // Points need both a way of assigning them in the general settings and a customer number above
    // 0. Available points are accumulated less used: 500 and 120 give 380.
    if (!T(g, "forma_asignar_puntos_cf").isEmpty() && cliente > 0) {
        LeeFactorPuntos(T(g, "pesos_x_puntos"), factorPuntos, unidadPuntos);
        if (DMComun->LocalizaCliente(cliente, T(V(), "SucursalCliente"))) {
            const data::DataSet& c = *DMComun->DataClientes;
            puntosDisponibles = int(N(c, "puntos_acumulados") - N(c, "puntos_utilizados"));
        }
        CalculaPuntosRedimidos(puntosRedimidos);
        // The payments are calculated once with the EFE row current, and again below with the
        // cursor on the first row.
        if (FP().Locate(QStringLiteral("Sigla"), QStringLiteral("EFE")))
            DMVenta->CalculaPagosVenta();
        FP().First();
    }
    DMVenta->CalculaPagosVenta();
}

// Prepares the window for the sale at hand. The order matters: the total comes first, then
// promotions and points, which may change it or the tenders, then the controls are enabled by type
// of document, and only then are the figures shown. The scanner port opens last, when the grid can
// take a number.
void TFrmPagos::FormShow()
{
    if (!DMVenta)
        return;
    StatusBar1->setStyleSheet(QString());
    // The tax boxes are active only when prices do not already include the tax.
    const bool sinImpuesto = !PreciosIncluyenImpuesto();
    for (QWidget* w : {static_cast<QWidget*>(grbIva), static_cast<QWidget*>(grbIeps)})
        w->setEnabled(sinImpuesto);
    grbTotal->setTitle(QStringLiteral("TOTAL ") + gMonedaFactura);
    grbCambio->setTitle(QStringLiteral("Cambio ") + gMonedaFactura);
    puedeCerrar = false;
    modoCierre = QLatin1Char('C');
    DMVenta->CalculaTotalVenta();
    MnuConsultaSaldo->setVisible(gUsaMonedero);
    MnuConsultaSaldo->setEnabled(gUsaMonedero);

    data::DataSet& fp = FP();
    pagoBancario = TipoMov("codigo_pago_bancario");
    bool saltaPromociones = false;
    if (!pagoBancario.isEmpty()) {
        // Locate moves the cursor of the tenders, so the place is kept and restored. Promotions
        // are skipped when the bank tender has AfectaSaldo 1 or 2.
        const auto marca = fp.GetBookmark();
        if (fp.Locate(QStringLiteral("Sigla"), pagoBancario)) {
            const QString afecta = T(fp, "AfectaSaldo");
            saltaPromociones = afecta == QLatin1String("1") || afecta == QLatin1String("2");
        }
        fp.GotoBookmark(marca);
    }
    if (!saltaPromociones && TipoOperacion() != QLatin1String("J"))
        AplicaPromocionesPago(pagoBancario);
    PreparaPuntos();

    const QString descripcion = TipoMov("descripcion");
    // With no tender to enter, the grid is locked and the payment boxes hidden. The discount stays
    // open only for operation C, and the focus goes to the total button because the grid cannot
    // take it.
    if (EsDocumentoSinPagos()) {
        setWindowTitle(QStringLiteral("Finaliza ") + descripcion);
        GridPagos->setEnabled(false);
        ModeloPagos->SetReadOnly(true);
        for (QWidget* w : {grbAnticipo, grbImporteRecibido, grbRestaPorPagar, grbCambio})
            w->hide();
        grbDescuentos->setEnabled(TipoOperacion() == QLatin1String("C"));
        for (QPushButton* b : {BtnRestaPorPagar, BtnRepitePago, BtnVentaPendiente})
            b->setEnabled(false);
        for (QPushButton* b : {BtnRegresaVenta, BtnTotal, BtnDescuento})
            b->setEnabled(true);
        BtnTotal->setFocus();
    } else {
        grbDescuentos->setEnabled(true);
        QString titulo = QStringLiteral("Pago de ") + descripcion;
        // With a wallet amount the title announces it: a return will deduct it from the card and
        // other operations will add it.
        if (gImporteMonedero != 0)
            titulo += (EsDevolucion() ? QStringLiteral("   Se descontarán ") : QStringLiteral("   Se abonarán ")) +
                      Moneda(gImporteMonedero) +
                      (EsDevolucion() ? QStringLiteral(" del Monedero ") : QStringLiteral(" al Monedero ")) +
                      gTarjetaMonedero;
        setWindowTitle(titulo);
        // Here the direction of the money changes just the titles: to return instead of received.
        const bool entrada = OperacionConEntrada();
        grbImporteRecibido->setTitle(entrada ? QStringLiteral("Importe a Devolver")
                                             : QStringLiteral("Importe Recibido"));
        grbRestaPorPagar->setTitle(entrada ? QStringLiteral("Resta por Devolver")
                                           : QStringLiteral("Resta por Pagar"));
        grbImporteRecibido->show();
        grbRestaPorPagar->show();
        for (QPushButton* b : {BtnRegresaVenta, BtnTotal, BtnDescuento, BtnRestaPorPagar, BtnRepitePago})
            b->setEnabled(true);
        BtnVentaPendiente->setEnabled(TipoOperacion() != QLatin1String("B"));
        GridPagos->setEnabled(true);
        // Must come before AplicaColumnasEditables, which does nothing on a read-only model.
        ModeloPagos->SetReadOnly(false);
        fp.First();
        AplicaColumnasEditables();
        // CurrentRow may be negative when there is no current row; qMax keeps the index at 0 or
        // above.
        GridPagos->setCurrentIndex(ModeloPagos->index(qMax(0, fp.CurrentRow()), kColImporte));
        EnfocaGrid();
    }
    // The actions copy the state of their buttons, so a key does nothing where its button is off.
    MnuContinuarVenta->setEnabled(BtnRegresaVenta->isEnabled());
    MnuTerminaOperacion->setEnabled(BtnTotal->isEnabled());
    MnuCancelaOperacion->setEnabled(BtnCancelaVenta->isEnabled());
    MnuDescuento->setEnabled(BtnDescuento->isEnabled());
    MnuCopiaResta->setEnabled(BtnRestaPorPagar->isEnabled());
    MnuRepitePago->setEnabled(BtnRepitePago->isEnabled());
    MnuVentaPendiente->setEnabled(BtnVentaPendiente->isEnabled());
    RefrescaTotales();

    // A bank tender still at zero is selected and receives the F7 action, so the amount left to
    // pay is put on it without typing.
    if (!pagoBancario.isEmpty() && fp.Locate(QStringLiteral("Sigla"), pagoBancario) &&
        N(fp, "CantPagada") == 0) {
        GridPagos->setCurrentIndex(ModeloPagos->index(fp.CurrentRow(), kColImporte));
        MnuTransfiereRestoPorPagarClick();
    }
    // Closed first so a window shown again opens the port with the settings in force. It stays
    // closed when the tenders are read-only.
    CierraPuertoScaner();
    if (!ModeloPagos->ReadOnly())
        AbrePuertoScaner();
}

// Sets which cells of the current row can be typed in. The amount is locked for type R in a return
// and type D in a sale; number and expiry go together with ConNumero, and authorization with
// ConAutorizacion. Wallet tenders keep these three locked even if the tender's flags allow them.
void TFrmPagos::AplicaColumnasEditables()
{
    if (!ModeloPagos || ModeloPagos->ReadOnly())
        return;
    const data::DataSet& fp = FP();
    const QString tipoPago = T(fp, "TipoPago");
    const bool monedero = EsTenderMonedero(tipoPago);
    const bool importe = !((tipoPago == QLatin1String("R") && EsDevolucion()) ||
                           (tipoPago == QLatin1String("D") && EsVenta()));
    const bool numero = T(fp, "ConNumero") == QLatin1String("S") && !monedero;
    const bool autoriza = T(fp, "ConAutorizacion") == QLatin1String("S") && !monedero;
    auto cols = ModeloPagos->Columns();
    // The old flags are kept for a comparison, because setting the columns anew would close an
    // open editor and lose its text.
    const auto antes = cols;
    cols[kColFormaPago].readOnly = true;
    cols[kColImporte].readOnly = !importe;
    cols[kColNumero].readOnly = !numero;
    cols[kColVence].readOnly = !numero;
    cols[kColAutorizacion].readOnly = !autoriza;
    bool igual = true;
    for (int i = 0; i < cols.size(); ++i)
        igual = igual && cols[i].readOnly == antes[i].readOnly;
    // nothing to change: an editor open in the cell stays open
    if (igual)
        return;
    // the columns keep their place; only the flags change
    const QModelIndex actual = GridPagos->currentIndex();
    ModeloPagos->SetColumns(cols);
    // The current cell is selected again after the columns are set, so typing goes on in the same
    // place.
    if (actual.isValid())
        GridPagos->setCurrentIndex(ModeloPagos->index(actual.row(), actual.column()));
}

void TFrmPagos::EnfocaGrid()
{
    if (GridPagos->isEnabled())
        GridPagos->setFocus();
}

// Pause just raises abortar; a process that can be interrupted has to look at the flag itself.
void TFrmPagos::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Pause) {
        abortar = true;
        return;
    }
    if (evento->key() == Qt::Key_Escape) {
        // Esc alone never closes the dialog; in the grid it is F4
        return;
    }
    QDialog::keyPressEvent(evento);
}

// Watches the status bar, the total, the two discount boxes and the grid. Returning true swallows
// the event, while false lets the widget or a shortcut go on with it; each branch below chooses
// with that in mind.
bool TFrmPagos::eventFilter(QObject* objeto, QEvent* evento)
{
    if ((objeto == StatusBar1 && evento->type() == QEvent::MouseButtonPress)) {
        abortar = true;
        return false;
    }
    if ((objeto == grbTotal || objeto == DbTotal) && evento->type() == QEvent::MouseButtonRelease) {
        if (MnuTerminaOperacion->isEnabled() && isEnabled())
            MnuTerminaOperacionClick();
        return true;
    }
    if ((objeto == DBDescuento || objeto == DBBonifica) && evento->type() == QEvent::FocusOut) {
        // the two boxes are one entry: going from one to the other (Enter,
        // Tab or a click) is no new entering, so no new key is asked
        entreDescuentos_ = true;
        // The focus reaches the other box within the same turn, where FocusIn takes the flag. If
        // the focus went elsewhere, this timer drops the flag so that a later entry asks for the
        // key again.
        QTimer::singleShot(0, this, [this] { entreDescuentos_ = false; });
        return false;
    }
    if ((objeto == DBDescuento || objeto == DBBonifica) && evento->type() == QEvent::FocusIn) {
        auto* foco = static_cast<QFocusEvent*>(evento);
        const bool desdeLaOtra = std::exchange(entreDescuentos_, false);
        // the program's own moves and the window coming back (after the
        // key's own window, a notice or a menu) are no entering either
        const Qt::FocusReason razon = foco->reason();
        const bool entra = razon != Qt::OtherFocusReason && razon != Qt::ActiveWindowFocusReason &&
                           razon != Qt::PopupFocusReason && razon != Qt::MenuBarFocusReason;
        if (entra && !desdeLaOtra && FuncionRequiereClave(10)) {
            // The audit text is set before the authorization is asked, so it is in place while
            // that runs. A refusal clears it; when the key is given it stays until SalDescuento
            // records a change.
            gDatosAuditoria = QStringLiteral("Entrada a modificar descuentos de fin venta");
            if (!PideAutorizacion(10)) {
                gDatosAuditoria.clear();
                // The focus is sent away once the present focus event has ended, as moving it from
                // inside FocusIn would nest one focus change in another.
                QTimer::singleShot(0, this, [this] {
                    if (EsDocumentoSinPagos())
                        BtnTotal->setFocus();
                    else
                        EnfocaGrid();
                });
            }
        }
        return false;
    }
    if ((objeto == DBDescuento || objeto == DBBonifica) && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Enter moves on like Tab. The move itself makes the box lose the focus, and that is when
        // its text gets judged.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Backtab) {
            focusPreviousChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            // Esc drops a text the sale cannot take: the box shows its value
            for (QLineEdit* caja : {DBDescuento, DBBonifica})
                if (const std::optional<double> leido = LeeCajaDescuento(caja); !leido || *leido < 0)
                    MuestraCajaDescuento(caja);
            if (EsDocumentoSinPagos())
                BtnTotal->setFocus();
            else
                EnfocaGrid();
            return true;
        }
        return false;
    }
    if (objeto == GridPagos && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int tecla = k->key();
        if (tecla == Qt::Key_Pause) {
            abortar = true;
            return true;
        }
        // Swallowed so that the keys for adding or deleting do nothing on a tender row.
        if (tecla == Qt::Key_Insert || tecla == Qt::Key_Delete)
            return true;
        if (tecla == Qt::Key_Escape) {
            MnuCancelaOperacionClick();
            return true;
        }
        // Keys that leave the row or start an action: the row is judged before they take effect.
        // Other keys pass on to the grid as typing.
        const bool confirma = tecla == Qt::Key_Return || tecla == Qt::Key_Enter ||
                              tecla == Qt::Key_Down || tecla == Qt::Key_Up || tecla == Qt::Key_Tab ||
                              tecla == Qt::Key_PageDown || tecla == Qt::Key_PageUp ||
                              tecla == Qt::Key_Home || tecla == Qt::Key_End ||
                              (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12);
        if (confirma) {
            const bool ok = AceptaPago();
            data::DataSet& fp = FP();
            // Read after the judgement, which may have moved the cursor or changed the rows.
            const bool ultimo = fp.RecNo() >= fp.RecordCount();
            // Enter on an accepted amount stays in the row while a number is still due: 250 on a
            // tender with ConNumero "S" and no number takes the cursor to the number column.
            // Arrows and function keys do not insist on it.
            if (ok && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) &&
                T(fp, "ConNumero") == QLatin1String("S") && T(fp, "NumTarjeta").isEmpty() &&
                N(fp, "CantPagada") != 0) {
                GridPagos->setCurrentIndex(ModeloPagos->index(fp.CurrentRow(), kColNumero));
                AplicaColumnasEditables();
                return true;
            }
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                // Enter goes down one row in the same column; on the last row it stays there.
                if (!ultimo) {
                    fp.Next();
                    GridPagos->setCurrentIndex(
                        ModeloPagos->index(fp.CurrentRow(), GridPagos->currentIndex().column()));
                }
                AplicaColumnasEditables();
                return true;
            }
            // On the last row these two keys are swallowed, so Tab does not take the focus out of
            // the grid.
            if ((tecla == Qt::Key_Down || tecla == Qt::Key_Tab) && ultimo)
                return true;
            if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12)
                return false;   // the window's shortcut runs the action
        }
        // The view moves to the new row after this filter returns, so the columns are set on the
        // next turn, when that row is current.
        QTimer::singleShot(0, this, [this] { AplicaColumnasEditables(); });
        return false;
    }
    return QDialog::eventFilter(objeto, evento);
}

// ----------------------------------------------------------------------------
// committing a tender row

void TFrmPagos::NotaEdicion(const QModelIndex& celda)
{
    data::DataSet& fp = FP();
    // The values are read from the data set's current row; a cell of another row would be noted
    // with the wrong ones.
    if (!celda.isValid() || celda.row() != fp.CurrentRow())
        return;
    TEdicionPago e;
    e.fila = fp.GetBookmark();
    e.columna = celda.column();
    // a row still being edited: what it held before that edit
    const data::Field& numero = fp.FieldByName(QStringLiteral("NumTarjeta"));
    const data::Field& importe = fp.FieldByName(QStringLiteral("CantPagada"));
    // OldValue is valid only while the row is being edited. Otherwise the present value is still
    // the one from before the edit and is used instead.
    const QVariant numeroViejo = numero.OldValue(), importeViejo = importe.OldValue();
    e.numero = (numeroViejo.isValid() ? numeroViejo.toString() : numero.AsString()).trimmed();
    // The amount is converted with the row's exchange rate, since ValidaPago receives the previous
    // amount in the currency of the document.
    e.previo = ADocumento(importeViejo.isValid() ? importeViejo.toDouble() : importe.AsFloat(),
                          N(fp, "TipoCambio"));
    edicion_ = e;
}

// Judges what was typed in the tenders and tells whether the caller may go on. It is true when
// there is nothing to judge, and also for a call that arrives while another is still open, for
// example through a question shown by the first.
bool TFrmPagos::AceptaPago()
{
    if (!DMVenta || EsDocumentoSinPagos())
        return true;
    // a judgement waiting on its question is not judged again by the turn
    // of a cell left meanwhile
    static bool aceptando = false;   // estado: proceso: a guard against a second Enter while one is handled
    if (aceptando)
        return true;
    aceptando = true;
    const bool ok = AceptaPagoEnTurno();
    aceptando = false;
    return ok;
}

// Gathers the typed text first, then decides on which row to judge it. A cell whose text is
// refused stops here with false, before the row is touched. After a click on another row the
// cursor travels back, judges and returns.
bool TFrmPagos::AceptaPagoEnTurno()
{
    // a cell still being typed in is taken first (an F-key reaches the
    // window before the cell's editor lets go of its text)
    {
        QWidget* editor = QApplication::focusWidget();
        // a refused text holds the tender (the cell opens again on it)
        if (editor && editor != GridPagos->viewport() && GridPagos->viewport()->isAncestorOf(editor) &&
            !data::CommitTypedCell(GridPagos, editor))
            return false;
    }
    // an editor still open without the keys (they went to another box) is
    // taken as well: nothing goes on without what it holds
    if (!cerrada_ && edicion_)
        if (QWidget* abierto = GridPagos->indexWidget(ModeloPagos->index(FP().CurrentRow(), edicion_->columna)))
            if (!data::CommitTypedCell(GridPagos, abierto))
                return false;
    // The pending edit is taken out before judging, so a later call does not judge it twice.
    std::optional<TEdicionPago> edicion = std::exchange(cerrada_, std::nullopt);
    data::DataSet& fp = FP();
    // The row may have gone since the edit was noted; its bookmark then points nowhere and the
    // edit is dropped.
    if (edicion && !fp.BookmarkValid(edicion->fila))
        edicion.reset();
    if (!edicion || edicion->fila == fp.GetBookmark())
        return AceptaRenglon(edicion);
    // the cell was left by a click on another row: that row's edit is
    // judged on it, then the cursor goes where the click put it
    if ((fp.State() == data::DataSetState::Edit || fp.State() == data::DataSetState::Insert) && !fp.Post())
        fp.Cancel();
    // Example: an amount is typed in row 1 and row 3 is clicked. Row 3 is kept as the destination,
    // row 1 is judged, and the cursor returns to row 3 in the clicked column, provided that row
    // still exists.
    const auto destino = fp.GetBookmark();
    const int columna = GridPagos->currentIndex().isValid() ? GridPagos->currentIndex().column() : kColImporte;
    fp.GotoBookmark(edicion->fila);
    const bool ok = AceptaRenglon(edicion);
    if (fp.BookmarkValid(destino))
        fp.GotoBookmark(destino);
    GridPagos->setCurrentIndex(ModeloPagos->index(qMax(0, fp.CurrentRow()), columna));
    // The columns were last set for another row, so they are set again for the one where the
    // cursor ended.
    AplicaColumnasEditables();
    return ok;
}

// Posts the row, validates the amount if that was the column edited, and then leaves the row
// consistent: a refused tender loses its amount and card data, an accepted one keeps only what its
// type uses. In both cases the sale is recalculated, so the totals follow whatever was left in the
// row.
bool TFrmPagos::AceptaRenglon(const std::optional<TEdicionPago>& edicion)
{
    data::DataSet& fp = FP();
    const bool editando = fp.State() == data::DataSetState::Edit || fp.State() == data::DataSetState::Insert;
    // nothing typed: nothing to judge (a row posted by the move to another
    // one is judged by its edit)
    if (!editando && !edicion)
        return true;
    // the column whose editor was opened; a row edited without one, by the
    // current cell
    const int columna = edicion ? edicion->columna
                                : GridPagos->currentIndex().isValid() ? GridPagos->currentIndex().column()
                                                                      : kColImporte;
    // The amount and number from before the edit: the first lets ValidaPago know what this row
    // already covered, the second shows whether the number changed.
    double previo = 0;
    QString numeroPrevio;
    if (edicion) {
        previo = edicion->previo;
        numeroPrevio = edicion->numero;
    } else {
        // Read before Post, which ends the edit these old values belong to. Without a valid old
        // amount the row counts as having had 0.
        const QVariant viejo = fp.FieldByName(QStringLiteral("CantPagada")).OldValue();
        previo = ADocumento(viejo.isValid() ? viejo.toDouble() : 0.0, N(fp, "TipoCambio"));
        // the number the row held before this edit (a swiped card's)
        const QVariant numeroViejo = fp.FieldByName(QStringLiteral("NumTarjeta")).OldValue();
        numeroPrevio = numeroViejo.isValid() ? numeroViejo.toString().trimmed() : QString();
    }
    // A row the data set will not take goes back to its former values, and the caller is told to
    // stop.
    if (editando && !fp.Post()) {
        fp.Cancel();
        return false;
    }
    // a card's number goes with what was read or granted with it
    const auto limpiaNumero = [&fp](std::initializer_list<const char*> otros) {
        for (const char* c : {"NumTarjeta", "FechaVence", "TrackDos", "CvvTrack", "FormaLecturaTarjeta",
                              "QuienAutorizo"})
            Fija(fp, c, QString());
        for (const char* c : otros)
            Fija(fp, c, QString());
    };
    const bool editoImporte = columna == kColImporte;
    // Only an edit of the amount is validated. A change of number, expiry or authorization passes
    // to the cleaning below.
    bool ok = editoImporte ? ValidaPago(true, true, previo) : true;
    if (!ok) {
        fp.Edit();
        // A row with a bank tracking id was already approved by the terminal. Its amount and card
        // data are kept even on refusal, since RevierteAutorizaciones needs the row to cancel the
        // charge.
        if (T(fp, "IdSeguimientoBanco").isEmpty()) {
            Fija(fp, "CantPagada", 0.0);
            limpiaNumero({"NumAutorizacion"});
        }
        // The wallet balance and its stan belong to the refused amount, so they go whether or not
        // the bank had approved.
        Fija(fp, "SaldoMonedero", 0.0);
        Fija(fp, "IdStanMonedero", QString());
        if (editoImporte)
            AgregaComisionBancaria();
        fp.Post();
    } else {
        fp.Edit();
        const QString tipoPago = T(fp, "TipoPago");
        // Card data make no sense on a tender that takes no number, or on one with amount 0. The
        // wallet is the exception to the first test: it has a card number although it may not have
        // ConNumero.
        if ((T(fp, "ConNumero") != QLatin1String("S") && !EsTenderMonedero(tipoPago)) ||
            N(fp, "CantPagada") == 0) {
            limpiaNumero({"IdSeguimientoBanco", "IdStanMonedero"});
            Fija(fp, "SaldoMonedero", 0.0);
        }
        const QString numero = T(fp, "NumTarjeta").trimmed();
        if (numero != numeroPrevio)
            Fija(fp, "QuienAutorizo", QString());   // granted for another number
        if (!numero.isEmpty() && T(fp, "EsTarjetaCredito") == QLatin1String("S")) {
            // a number typed over the row is a keyed card, whatever was read
            // there before: the swiped card's expiry and track go with it (a
            // reader typing a track into the cell reads as a swipe again)
            const bool tecleado = columna == kColNumero && numeroPrevio != numero;
            if (tecleado && T(fp, "FormaLecturaTarjeta") == QLatin1String("S"))
                for (const char* c : {"FechaVence", "TrackDos", "CvvTrack"})
                    Fija(fp, c, QString());
            if (tecleado || T(fp, "FormaLecturaTarjeta").isEmpty())
                Fija(fp, "FormaLecturaTarjeta", QStringLiteral("K"));
            // A typed number has no track marks and is left as it is, with mode "K". Text with the
            // marks of a track is split into its fields and the mode becomes "S", so the key for
            // typed cards below is not asked.
            LeeTarjeta(T(fp, "NumTarjeta"));
            if (columna == kColNumero && T(fp, "FormaLecturaTarjeta") == QLatin1String("K")) {
                // the audit keeps only the last digits of a keyed card
                gDatosAuditoria = Moneda(N(fp, "CantPagada")) + QStringLiteral(" tarjeta **") +
                                  T(fp, "NumTarjeta").right(4);
                // Asked beforehand because PideAutorizacion returns a yes or no without telling
                // whether a key was needed. QuienAutorizo must be filled only when someone really
                // gave one.
                const bool conClave = FuncionRequiereClave(13);
                if (!PideAutorizacion(13)) {
                    // Without authorization the card's data are erased but the amount stays, so
                    // the cashier can swipe the card on the same row. A row already approved by
                    // the bank keeps its number.
                    if (T(fp, "IdSeguimientoBanco").isEmpty())
                        limpiaNumero({"NumAutorizacion"});
                    Fija(fp, "SaldoMonedero", 0.0);
                    Fija(fp, "IdStanMonedero", QString());
                } else if (conClave) {
                    // the cut names who let the card be keyed, not the cashier
                    Fija(fp, "QuienAutorizo", gUsuario.trimmed());
                }
                gDatosAuditoria.clear();
            }
        }
        // A typed authorization is kept only on a tender that takes one and has an amount. With
        // bank authorization in use, a terminal card's number is left alone, because the terminal
        // may have given it.
        if (T(fp, "ConAutorizacion") != QLatin1String("S") || N(fp, "CantPagada") == 0)
            if (!(EsTarjetaTerminal() && gUsaAutorizacionBancaria))
                Fija(fp, "NumAutorizacion", QString());
        // Done while the row is still in edit, so the Post below closes the edit with the
        // commission already worked out.
        if (editoImporte)
            AgregaComisionBancaria();
        fp.Post();
    }
    DMVenta->CalculaPagosVenta();
    RefrescaTotales();
    return ok;
}

// Splits the text of a magnetic track. With ";12345678=2712101000?" the number is 12345678, the
// expiry 1227, the digits after it 101000, and the track ends at the last digit. It returns false
// when the start or separator mark is missing or they are in the wrong order, which is how a typed
// number is told from a swipe.
bool InterpretaTarjeta(const QString& original, TLecturaTarjeta& l)
{
    QString texto = files::UpperInCodePage(original);
    int inicio = texto.indexOf(QLatin1Char(';'));
    if (inicio < 0)
        inicio = texto.indexOf(QChar(0x00D1));   // Ñ (ñ is upper-cased already)
    int sep = texto.indexOf(QLatin1Char('='));
    if (sep < 0)
        sep = texto.indexOf(QChar(0x00A1));      // ¡
    if (sep < 0)
        sep = texto.indexOf(QChar(0x00BF));      // ¿
    if (inicio < 0 || sep < 0 || sep < inicio)
        return false;
    // Whichever separator came, the track is stored with this one, so later readers have a single
    // character to look for.
    texto[sep] = QChar(0x00BF);
    // At most 20 characters are kept. Two marks side by side give an empty number, which also
    // empties the track below.
    l.numero = texto.mid(inicio + 1, sep - inicio - 1).trimmed().left(20);
    const QString aamm = texto.mid(sep + 1, 4);
    // The track gives year and month, the row stores month and year: 2712 becomes 1227. With fewer
    // than four characters the expiry stays empty.
    l.vence = aamm.size() == 4 ? aamm.mid(2, 2) + aamm.left(2) : QString();
    l.cvv.clear();
    // Looks at up to 20 characters after the four of the date and keeps the digits, so an end mark
    // does not get in.
    for (QChar c : texto.mid(sep + 5, 20))
        if (c.isDigit())
            l.cvv += c;
    QString track = texto.mid(inicio + 1, 60);
    // Drops the end mark and whatever else follows the last digit, leaving at least one character.
    while (track.size() > 1 && !track.back().isDigit())
        track.chop(1);
    // A reading without a number or an expiry gives no track, so a partial swipe is not stored as
    // a whole one.
    l.track = (l.numero.isEmpty() || l.vence.isEmpty()) ? QString() : track;
    return true;
}

// Fills the current row from a track, and leaves the row untouched when the text is not one. The
// result is true in both cases, so it does not tell whether a card was read; FormaLecturaTarjeta
// does.
bool TFrmPagos::LeeTarjeta(const QString& texto)
{
    TLecturaTarjeta l;
    if (!InterpretaTarjeta(texto, l))
        return true;
    data::DataSet& fp = FP();
    // Callers in the middle of an edit keep it and post it themselves. Posting here would close
    // their edit before their remaining fields were set.
    const bool editando = fp.State() == data::DataSetState::Edit;
    if (!editando)
        fp.Edit();
    Fija(fp, "NumTarjeta", l.numero);
    Fija(fp, "FechaVence", l.vence);
    Fija(fp, "TrackDos", l.track);
    Fija(fp, "CvvTrack", l.cvv);
    Fija(fp, "FormaLecturaTarjeta", QStringLiteral("S"));
    if (!editando)
        fp.Post();
    return true;
}

// ----------------------------------------------------------------------------
// the scanner / card reader port

void TFrmPagos::AbrePuertoScaner()
{
    if (gPuertoScaner.isEmpty() || gBaudRatePuertoScaner == 0)
        return;
    QString puerto = gPuertoScaner;
    // mayúsculas: nombre de puerto
    const QByteArray env = qgetenv(("CORVANTA_" + gPuertoScaner.toUpper()).toLatin1());
    if (!env.isEmpty())
        puerto = QString::fromLocal8Bit(env);
    ComPortAnyPlaceIBM->setPortName(puerto);
    ComPortAnyPlaceIBM->setBaudRate(int(gBaudRatePuertoScaner));
    // Values other than 5, 6 and 7 are taken as 8 data bits, and any stop setting other than 2 as
    // one stop bit.
    const int bits = int(gDataBitsPuertoScaner);
    ComPortAnyPlaceIBM->setDataBits(bits == 5   ? QSerialPort::Data5
                                    : bits == 6 ? QSerialPort::Data6
                                    : bits == 7 ? QSerialPort::Data7
                                                : QSerialPort::Data8);
    ComPortAnyPlaceIBM->setStopBits(int(gStopBitsPuertoScaner) == 2 ? QSerialPort::TwoStop
                                                                     : QSerialPort::OneStop);
    const QString paridad = gParidadPuertoScaner.trimmed().toUpper();   // mayúsculas: paridad del puerto
    // NON is the Spanish word for odd, not "none": it selects odd parity and PAR even parity.
    // Other texts, the empty one included, give no parity.
    ComPortAnyPlaceIBM->setParity(paridad == QLatin1String("NON")   ? QSerialPort::OddParity
                                  : paridad == QLatin1String("PAR") ? QSerialPort::EvenParity
                                                                    : QSerialPort::NoParity);
    // Nothing is shown if the port cannot be opened; the window then goes on with the keyboard
    // alone.
    ComPortAnyPlaceIBM->open(QIODevice::ReadOnly);
}

// Can be called repeatedly, as happens on closing: ShowModal, done, closeEvent and the destructor
// all reach it, and a closed port is left alone.
void TFrmPagos::CierraPuertoScaner()
{
    if (ComPortAnyPlaceIBM && ComPortAnyPlaceIBM->isOpen())
        ComPortAnyPlaceIBM->close();
}

// Puts a reading into the current tender's number. It does not pass through AceptaPago, so the
// number is written without the key asked for typed cards.
void TFrmPagos::PuertoScanerDatos()
{
    if (gPuertoScaner.isEmpty())
        return;
    // Gives the rest of the reading 100 ms to arrive. Up to 255 bytes are used, and the remainder
    // is thrown away so it cannot start the next reading.
    Espera(100);
    const QByteArray datos = ComPortAnyPlaceIBM->read(255);
    ComPortAnyPlaceIBM->readAll();
    // Tested after the port is emptied, so a card read while another window is in front is dropped
    // and does not turn up later on some tender.
    if (!isActiveWindow() || ModeloPagos->ReadOnly())
        return;
    data::DataSet& fp = FP();
    // The reading is taken only by a row that uses a number, has none yet and already has an
    // amount; it does not replace a number.
    if (T(fp, "ConNumero") != QLatin1String("S") || !T(fp, "NumTarjeta").isEmpty() ||
        N(fp, "CantPagada") == 0)
        return;
    const QString texto = QString::fromLatin1(datos).trimmed();
    fp.Edit();
    Fija(fp, "NumTarjeta", texto);
    if (T(fp, "EsTarjetaCredito") == QLatin1String("S")) {
        // Marked as keyed to begin with; LeeTarjeta changes the mark to "S" if the text turns out
        // to be a track.
        Fija(fp, "FormaLecturaTarjeta", QStringLiteral("K"));
        LeeTarjeta(texto);
    }
    fp.Post();
}

// ----------------------------------------------------------------------------
// controls saved and disabled while the terminal or the posting runs

void TFrmPagos::DeshabilitaControles()
{
    // The order is a contract with RestauraControles: positions 0 to 6 are the actions, 7 the grid
    // and 8 the discount box.
    estados = {MnuContinuarVenta->isEnabled(), MnuTerminaOperacion->isEnabled(),
               MnuCancelaOperacion->isEnabled(), MnuDescuento->isEnabled(), MnuCopiaResta->isEnabled(),
               MnuRepitePago->isEnabled(), MnuVentaPendiente->isEnabled(), GridPagos->isEnabled(),
               grbDescuentos->isEnabled()};
    estadosGuardados = true;
    for (QAction* a : {MnuContinuarVenta, MnuTerminaOperacion, MnuCancelaOperacion, MnuDescuento,
                       MnuCopiaResta, MnuRepitePago, MnuVentaPendiente})
        a->setEnabled(false);
    GridPagos->setEnabled(false);
    grbDescuentos->setEnabled(false);
}

// Does nothing unless a state was saved, so it can be called on any way out. The flag is cleared
// at once and the same state is not restored twice.
void TFrmPagos::RestauraControles()
{
    if (!estadosGuardados)
        return;
    estadosGuardados = false;
    const QList<QAction*> acciones{MnuContinuarVenta, MnuTerminaOperacion, MnuCancelaOperacion,
                                   MnuDescuento, MnuCopiaResta, MnuRepitePago, MnuVentaPendiente};
    // The list must keep the order used when saving; value(i) gives false for a position that is
    // not there.
    for (int i = 0; i < acciones.size(); ++i)
        acciones[i]->setEnabled(estados.value(i));
    GridPagos->setEnabled(estados.value(7));
    grbDescuentos->setEnabled(estados.value(8));
}

// ----------------------------------------------------------------------------
// the keys

void TFrmPagos::MnuContinuarVentaClick()
{
    // the sale goes back with the discount typed, as Enter would have taken it
    if (!RevisaPendientesVentana(this))
        return;
    AceptaPago();
    if (TieneAutorizacionBancaria(QStringLiteral("regresar a la venta.")))
        return;
    puedeCerrar = true;
    // This mode makes ShowModal answer cancelled, which sets the return apart from a finished or
    // cancelled operation.
    modoCierre = QLatin1Char('S');
    done(kResultadoModalCancelado);
}

// Finishes the payment in a fixed order: boxes and cells judged, then FinalizaPago, then closing.
// puedeCerrar is the answer of FinalizaPago; while it is false the window stays open with its
// tenders for another try.
void TFrmPagos::MnuTerminaOperacionClick()
{
    // what a discount box or a cell holds is judged first, left or not
    if (!RevisaPendientesVentana(this))
        return;
    if (!AceptaPago())
        return;
    FinalizaPago();
    EnfocaGrid();
    modoCierre = QLatin1Char('T');
    if (puedeCerrar)
        done(kResultadoModalOk);
}

// Runs when the window comes back after a failed posting. The two flags set by FinalizaPago tell
// which wallet movements went through, so only those are reversed; they are then cleared so the
// same reversal is not repeated.
void TFrmPagos::DevuelveCobros()
{
    // nothing was posted: what the wallet and the bank charged is offered back
    if (monederoPagos)
        AplicaMonederosPagos(true);
    if (monederoVenta)
        AplicaMonederosVenta(true);
    monederoPagos = monederoVenta = false;
    RevierteAutorizaciones();
}

// Copies the tenders into pagosTomados for whoever posts the sale, starting from empty so an
// earlier attempt leaves nothing behind. Rows at zero are left out, and the cursor goes back to
// where it was.
void TFrmPagos::TomaPagos(const QString& codigo, const QString& cajero, double importe)
{
    pagosTomados = {};
    pagosTomados.codigo = codigo;
    pagosTomados.cajero = cajero;
    pagosTomados.importe = importe;
    pagosTomados.cambio = N(V(), "Cambio");
    data::DataSet& fp = FP();
    const auto marca = fp.GetBookmark();
    for (fp.First(); !fp.Eof(); fp.Next())
        if (N(fp, "CantPagada") != 0)
            pagosTomados.pagos.append({T(fp, "Sigla"), T(fp, "Descripcion"), N(fp, "CantPagada"),
                                       T(fp, "NumTarjeta"), T(fp, "NumAutorizacion"),
                                       T(fp, "IdSeguimientoBanco")});
    fp.GotoBookmark(marca);
}

// Offers to cancel, one by one, the charges approved by the bank. The default answer is No, so an
// unthinking Enter keeps the charge. A failed cancellation shows its message and the loop goes on
// with the next row; the result is true in all cases.
bool TFrmPagos::RevierteAutorizaciones()
{
    // a failed posting: the tenders the terminal approved may be cancelled now
    data::DataSet& fp = FP();
    const auto marca = fp.GetBookmark();
    for (fp.First(); !fp.Eof(); fp.Next()) {
        if (T(fp, "IdSeguimientoBanco").isEmpty())
            continue;
        if (!PreguntaSN(0, QStringLiteral("Pago previo ya autorizado. Desea cancelarlo ?"), ui::Answer::No))
            continue;
        bool aprobado = false;
        QString mensaje;
        // The amount of the row is passed along, and the transaction works on the current row, so
        // the cursor must be on the tender being cancelled.
        TransaccionTerminal(QLatin1Char('C'), aprobado, mensaje, N(fp, "CantPagada"));
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
    }
    fp.GotoBookmark(marca);
    DMVenta->CalculaPagosVenta();
    RefrescaTotales();
    return true;
}

// Goes from checks to effects: rights and payments are validated first, then invoice data are
// asked, and the wallets are charged last, when nothing is left for the cashier to refuse. It
// posts nothing; success shows as puedeCerrar true with the tenders copied.
void TFrmPagos::FinalizaPago()
{
    const QString codigo = TipoMov("codigo_movimiento");
    gDatosAuditoria = QStringLiteral("Operacion ") + codigo + QLatin1Char(' ') + Moneda(N(V(), "Total"));
    const QString cajero = T(V(), "Cajero");
    if (!DerechoNivelPrecio(true, cajero, TipoMov("requiere_autorizacion")))
        return;
    if (!ValidaFinPago())
        return;
    // For a return that needed authorization, the user's name is kept as the one who allowed it.
    if (!T(V(), "MotivoDevolucion").isEmpty() && !TipoMov("requiere_autorizacion").isEmpty() &&
        !gNombreUsuario.isEmpty())
        gAutorizoDevolucion = gNombreUsuario;
    const QString k = TipoOperacion();
    double importe = N(V(), "Total");
    // For these operations what counts is the money that stays in the till, not the document's
    // total: 500 received with 80 of change gives 420, and -420 if it is a return.
    if (k == QLatin1String("A") || k == QLatin1String("O") || gFolioOrdenServicioRecuperado > 0) {
        importe = N(V(), "TotalRecibido") - N(V(), "Cambio");
        if (EsDevolucion())
            importe = -importe;
    }
    puedeCerrar = true;
    // Backing out of the invoice data sets puedeCerrar to false, and the wallets below are then
    // not touched.
    if (k == QLatin1String("C") || gImprimirTicketFactura == QLatin1String("F") ||
        gImprimirTicketFactura == QLatin1String("N"))
        puedeCerrar = PideDatosFactura(true);
    // These flags outlive the method: DevuelveCobros reads them if the posting fails later.
    monederoVenta = monederoPagos = false;
    if (puedeCerrar) {
        puedeCerrar = AplicaMonederosVenta(false);
        monederoVenta = puedeCerrar;
    }
    if (puedeCerrar) {
        puedeCerrar = AplicaMonederosPagos(false);
        monederoPagos = puedeCerrar;
        // The tenders failed after the sale's wallets had been applied, so both are reversed; the
        // second call covers tenders that went through before the one that failed.
        if (!puedeCerrar) {
            AplicaMonederosVenta(true);
            AplicaMonederosPagos(true);
            monederoVenta = false;
        }
    }
    if (!puedeCerrar)
        return;
    // the caller posts them
    TomaPagos(codigo, cajero, importe);
}

// Cancels the whole operation unless a bank approval is still on a tender. Where function 7 needs
// a key, the key takes the place of the question; otherwise the cashier is asked, with No as the
// default.
void TFrmPagos::MnuCancelaOperacionClick()
{
    AceptaPago();
    if (TieneAutorizacionBancaria(QStringLiteral("cancelar la operación."))) {
        puedeCerrar = false;
        return;
    }
    if (FuncionRequiereClave(7)) {
        gDatosAuditoria = FormateaNumero(gFormatoEntero, N(V(), "NumeroArticulos")).trimmed() +
                          QStringLiteral(" Articulos ") + Moneda(N(V(), "Total"));
        puedeCerrar = PideAutorizacion(7);
    } else {
        puedeCerrar = PreguntaSN(0, QStringLiteral("Desea cancelar la operación ?"), ui::Answer::No);
    }
    EnfocaGrid();
    // The dialog still ends with Ok; this mode is what tells the caller that the operation was
    // cancelled.
    modoCierre = QLatin1Char('C');
    if (puedeCerrar)
        done(kResultadoModalOk);
}

void TFrmPagos::MnuDescuentoClick()
{
    if (!grbDescuentos->isEnabled())
        return;
    // The values from before the change are noted before the focus moves, since entering the box
    // may already open the key's window.
    descuentoPrevio = N(V(), "DescuentoFinVenta");
    bonificaPrevio = N(V(), "BonificaFinVenta");
    // The reason matters: the event filter treats a shortcut as entering the box and asks for the
    // key, which it would not do for OtherFocusReason.
    DBDescuento->setFocus(Qt::ShortcutFocusReason);
    DBDescuento->selectAll();
}

// Gives the number in the box, 0 for an empty one, and no value for text that is not a number.
// Negative numbers are returned as such; SalDescuento refuses them.
std::optional<double> TFrmPagos::LeeCajaDescuento(const QLineEdit* caja) const
{
    // an empty box is 0
    const QString t = caja->text().trimmed();
    return t.isEmpty() ? std::optional<double>(0.0) : data::ParseTypedNumber(t, -1);
}

// Replaces what was typed with the value the sale holds.
void TFrmPagos::MuestraCajaDescuento(QLineEdit* caja)
{
    caja->setText(FormateaNumero(gFormatoImporte,
                                 N(V(), caja == DBDescuento ? "DescuentoFinVenta" : "BonificaFinVenta"))
                      .trimmed());
}

// Judges both boxes together and writes them to the sale only if both are good, so one is not
// stored while the other is refused. The result tells the caller whether it may go on.
bool TFrmPagos::SalDescuento()
{
    data::DataSet& v = V();
    // a text that is no number ("12,5", "1e3") is refused: the sale keeps
    // its value and the box what was typed, to be corrected
    const std::optional<double> leidoDescuento = LeeCajaDescuento(DBDescuento),
                                leidoBonifica = LeeCajaDescuento(DBBonifica);
    QString error;
    QLineEdit* caja = nullptr;
    // Unreadable text is reported before a negative number, and the discount before the rebate, so
    // one notice names one box.
    if (!leidoDescuento || !leidoBonifica) {
        caja = leidoDescuento ? DBBonifica : DBDescuento;
        error = ui::InvalidNumberIn(caja);
    } else if (*leidoDescuento < 0) {
        caja = DBDescuento;
        error = QStringLiteral("El descuento no puede ser negativo");
    } else if (*leidoBonifica < 0) {
        caja = DBBonifica;
        error = QStringLiteral("La bonificación no puede ser negativa");
    }
    // While this is set, RefrescaTotales leaves the text of both boxes alone and the refused entry
    // can be corrected. The next good judgement clears it.
    descuentoRehusado_ = caja != nullptr;
    if (caja) {
        // The notice itself takes the focus and can bring this method back in; the nested call
        // refuses quietly instead of opening a second notice.
        if (rehusandoDescuento_)
            return false;
        rehusandoDescuento_ = true;
        MuestraAviso(false, false, error);
        // This reason keeps the event filter from taking the return to the box as a new entry and
        // asking for the key again.
        caja->setFocus(Qt::OtherFocusReason);
        caja->selectAll();
        rehusandoDescuento_ = false;
        return false;
    }
    const double descuento = *leidoDescuento;
    const double bonifica = *leidoBonifica;
    const bool cambioDescuento = descuento != N(v, "DescuentoFinVenta");
    const bool cambioBonifica = bonifica != N(v, "BonificaFinVenta");
    // Leaving the boxes unchanged writes nothing, so passing through them adds no line to the
    // audit.
    if (!cambioDescuento && !cambioBonifica)
        return true;
    v.Edit();
    Fija(v, "DescuentoFinVenta", descuento);
    Fija(v, "BonificaFinVenta", bonifica);
    v.Post();
    // The total changes first and the payments are then worked out against it; in the opposite
    // order the amount left to pay would come from the old total.
    DMVenta->CalculaTotalVenta();
    DMVenta->CalculaPagosVenta();
    // One audit line is written for each change. If both values changed, the text gives the
    // discount.
    QString texto = cambioDescuento
                              ? FormateaNumero(gFormatoImporte, N(v, "DescuentoFinVenta")).trimmed() +
                                    QStringLiteral("% Descuento fin venta")
                              : Moneda(N(v, "BonificaFinVenta")) + QStringLiteral(" Bonifica fin venta");
    RegistraAuditoria(10, gUsuario, QStringLiteral("C"), texto);
    gDatosAuditoria.clear();
    RefrescaTotales();
    return true;
}

// Adds another tender after judging the current one. A tender that redeems points is refused,
// since its points would be offered twice.
void TFrmPagos::MnuRepitePagoClick()
{
    AceptaPago();
    data::DataSet& fp = FP();
    if (T(fp, "RedimePuntos") == QLatin1String("S")) {
        MuestraAviso(false, false, QStringLiteral("No se permite repetir esta forma de pago"));
    } else {
        // The blank and zero arguments carry no card, authorization or amount over to the new row;
        // the cursor then goes to its amount, ready for typing.
        DMVenta->AgregaFormaPago(QString(), QString(), QString(), QString(), QString(), QDate(),
                                 QTime(), 0, 0);
        GridPagos->setCurrentIndex(ModeloPagos->index(fp.CurrentRow(), kColImporte));
    }
    EnfocaGrid();
}

// Asks for a card with the '?' operation. The variables are local and dropped afterwards, so a
// balance inquiry puts nothing into the sale or its tenders.
void TFrmPagos::MnuConsultaSaldoClick()
{
    if (!gUsaMonedero)
        return;
    QString tarjeta;
    int cliente = 0;
    double importe = 0, carga = 0;
    bool banda = false;
    PideDatosMonederoElectronico(QLatin1Char('?'), tarjeta, cliente, 0, importe, carga, banda);
}
