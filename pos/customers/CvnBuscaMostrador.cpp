/*
 * Builds the counter-sale search on the shared document browser and leaves the chosen sale open in
 * DMVenta. The constructor points the base class at mostrador_maestro and its columns, then adds
 * the status filter, the list, the lines grid and the buttons. Choosing goes through accept(),
 * which opens the sale and then its lines, and closes the window when both succeed. Imprime()
 * lists either the rows picked by hand or the whole range; eventFilter() and the selection signal
 * share two fields to tell these apart.
 */
#include "pos/customers/CvnBuscaMostrador.h"

#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTableView>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPrograma.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnBuscaNumeroDocumento.h"
#include "pos/customers/CvnListadosDocumentos.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasFacturas.h"

namespace {
const QString kFechaHora = QStringLiteral("dd MMM yyyy hh:mm");
}

// DMVenta is dereferenced here, so it must exist before the window is built; BuscaNumeroDocumento
// checks it first.
TFrmBuscaMostrador::TFrmBuscaMostrador(QWidget* owner) : TFrmBuscaDocumentosBase(owner)
{
    setObjectName(QStringLiteral("FrmBuscaMostrador"));
    setWindowTitle(QString::fromUtf8("Búsqueda de Ventas de Mostrador"));
    PreparaVistasDocumentos(*DMVenta);
    Lista = DMVenta->DataMostradorMaestro.get();
    Tabla = QStringLiteral("mostrador_maestro");
    ColumnaFecha = QStringLiteral("fecha_hora_operacion");
    CampoNumero = QStringLiteral("numero_operacion");
    ColumnaEstatus = QStringLiteral("estatus_operacion");
    UltimaColumna = 2;

    AgregaEncabezado(20);
    AgregaEstatus({{QStringLiteral("Por cobrar"), QStringLiteral("P")},
                   {QStringLiteral("Cobradas"), QStringLiteral("T")},
                   {QStringLiteral("Canceladas"), QStringLiteral("C")},
                   {QStringLiteral("Todas"), QString()}});
    AgregaLista({ColumnaRejilla("numero_operacion", QString::fromUtf8("No.Operación"), 10, "#,##0"),
                 ColumnaRejilla("fecha_hora_operacion", QString::fromUtf8("Fecha Operación"), 18, kFechaHora),
                 ColumnaRejilla("num_cliente", QStringLiteral("Cliente"), 8, "#,##0"),
                 ColumnaRejilla("NombreEstatus", QStringLiteral("Estatus"), 13),
                 ColumnaRejilla("num_vendedor", QStringLiteral("Vendedor"), 8),
                 ColumnaRejilla("caja_operacion", QStringLiteral("Caja"), 5),
                 ColumnaRejilla("fecha_hora_cobro", QStringLiteral("Fecha Cobro"), 18, kFechaHora),
                 ColumnaRejilla("opera_cobro", QStringLiteral("Movimiento"), 6),
                 ColumnaRejilla("numero_folio_cobro", QStringLiteral("Folio Cobro"), 8, "#,##0"),
                 ColumnaRejilla("caja_cobro", QStringLiteral("Caja Cobro"), 5),
                 ColumnaRejilla("cajero_cobro", QStringLiteral("Cajero"), 6)},
                true);
    GridDetalle = AgregaDetalle(
        "GridDetalle", DMVenta->DataMostradorDetalle.get(),
        {ColumnaRejilla("cod_articulo", QString::fromUtf8("Código Artículo"), 14),
         ColumnaRejilla("cod_atributo1", QStringLiteral("Atributo1"), 6),
         ColumnaRejilla("cod_atributo2", QStringLiteral("Atributo2"), 6),
         ColumnaRejilla("cod_depto", QStringLiteral("Depto."), 6),
         ColumnaRejilla("NombreArticulo", QString::fromUtf8("Descripción"), 24),
         ColumnaRejilla("cantidad", QStringLiteral("Cantidad"), 8, "#,##0"),
         ColumnaRejilla("precio", QStringLiteral("Precio"), 10, gFormatoMoneda),
         ColumnaRejilla("total", QStringLiteral("Total"), 10, gFormatoMoneda),
         ColumnaRejilla("descuento", QStringLiteral("%Desc.1"), 6, "#,##0.00"),
         ColumnaRejilla("bonificacion", QStringLiteral("Bonifica"), 8, gFormatoMoneda),
         ColumnaRejilla("descuento2", QStringLiteral("%Desc.2"), 6, "#,##0.00"),
         ColumnaRejilla("observaciones", QStringLiteral("Observaciones"), 20)});
    btnImprimir = AgregaBoton("btnImprimir", QStringLiteral("F8 &Imprimir"));
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("&Selecciona"), "BtnCancelar",
                          QStringLiteral("Esc &Salir"));
    // Both captions mark the S: Alt+S chooses, as Esc is the way out. Two
    // buttons on one letter would only pass the focus between them.
    BtnCancelar->setShortcut(QKeySequence());
    AgregaBarraEstado();
    PreparaScanner(100, [this](QSerialPort& puerto) { RecibeScanner(puerto.readAll()); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
    // (the dialog sees every event of the application: eventFilter below)
    connect(GridLista->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Ctrl or Shift, or more than one selected row, marks the selection as the cashier's own;
        // a plain move of the cursor sets the mark back to false. The modifiers are used up below,
        // so that a later change made without them is not taken for a chosen one.
        seleccionElegida_ = modificadoresLista_ != Qt::NoModifier ||
                            GridLista->selectionModel()->selectedRows().size() > 1;
        modificadoresLista_ = Qt::NoModifier;
    });
    // In the reports program the button stays off, and accept() tests the button, so no sale can
    // be chosen there by another way in.
    BtnAceptar->setEnabled(gModulo != QLatin1String("REPORTES"));
    resize(900, 560);
}

void TFrmBuscaMostrador::FormShow()
{
    BtnAceptar->setEnabled(gModulo != QLatin1String("REPORTES"));
    TFrmBuscaDocumentosBase::FormShow();
}

// For "240000012347" the last digit is cut, then the first two, leaving "000001234", which reads
// as 1234. Text that leaves no whole number comes back trimmed but otherwise as received.
QString TFrmBuscaMostrador::NumeroDeScanner(const QString& recibido) const
{
    QString codigo = recibido.trimmed();
    codigo.chop(1);
    codigo = codigo.mid(2);
    bool ok = false;
    const qlonglong numero = codigo.toLongLong(&ok);
    return ok ? QString::number(numero) : recibido.trimmed();
}

// Without this the lines grid would go on showing the lines of the last sale above an empty list.
void TFrmBuscaMostrador::ListaVacia()
{
    DMVenta->DataMostradorDetalle->Close();
}

void TFrmBuscaMostrador::Imprime()
{
    TParametrosListado p;
    p.Desde = dtpDesde->date();
    p.Hasta = dtpHasta->date();
    p.TextoEstatus = cmbEstatus->currentText();
    p.CondicionEstatus = CondicionEstatus();
    QStringList numeros = NumerosSeleccionados();
    // A single row that nobody picked is just where the cursor stands; the emptied list then
    // stands for the whole range.
    if (numeros.size() == 1 && !seleccionElegida_)
        numeros.clear();
    ListadoVentasMostrador(p, numeros);
}

// The filter sees the press before the list acts on it, so the modifiers are already noted when
// the selection changes. Mouse presses arrive at the viewport and keys at the list itself, hence
// the test of both objects.
bool TFrmBuscaMostrador::eventFilter(QObject* objeto, QEvent* evento)
{
    if (GridLista && (objeto == GridLista || objeto == GridLista->viewport()) &&
        (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::KeyPress))
        modificadoresLista_ =
            static_cast<QInputEvent*>(evento)->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    return TFrmBuscaDocumentosBase::eventFilter(objeto, evento);
}

bool TFrmBuscaMostrador::TeclaForma(QKeyEvent* k)
{
    if (k->key() == Qt::Key_F8) {
        Imprime();
        return true;
    }
    return TFrmBuscaDocumentosBase::TeclaForma(k);
}

// Accepting from the lines grid just goes back to the list, and from a filter to the search box.
// Otherwise the number is read and the sale and its lines are opened; a failure at either step
// puts the typed text back and keeps the window open.
void TFrmBuscaMostrador::accept()
{
    // The starting field decides where a refusal leaves the cursor, so it is noted before the
    // focus can move.
    QWidget* foco = focusWidget();
    auto rehusa = [&](const QString& mensaje) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        if (foco == GridDetalle)
            GridLista->setFocus();
        else if (foco == GridLista || EsFiltro(foco))
            edtBuscar->setFocus();
    };
    if (!BtnAceptar->isEnabled() || foco == GridDetalle || EsFiltro(foco)) {
        rehusa(QString());
        return;
    }
    const QString tecleado = edtBuscar->text();
    QString mensaje = QString::fromUtf8("Operación de mostrador ") + tecleado + " no existente";
    FijaBusqueda(NumeroActual());
    int n = 0;
    const bool ok = LeeEnteroCapturado(edtBuscar->text().trimmed(), n);
    const QString numero = QString::number(n);
    if (!ok || !DMVenta->AbreMostradorMaestro(numero, Direccion)) {
        DevuelveBusqueda(tecleado);
        rehusa(mensaje);
        return;
    }
    if (!DMVenta->AbreMostradorDetalle(numero)) {
        DevuelveBusqueda(tecleado);
        rehusa(QString::fromUtf8("Operación de mostrador ") + numero + QString::fromUtf8(" no tiene artículos"));
        return;
    }
    QDialog::accept();
}

// From the lines the way out has two steps: first back to the list, then out through the base
// class.
void TFrmBuscaMostrador::reject()
{
    if (GridDetalle->hasFocus()) {
        GridLista->setFocus();
        return;
    }
    TFrmBuscaDocumentosBase::reject();
}

bool BuscaVentaMostrador(int& numero)
{
    return BuscaNumeroDocumento<TFrmBuscaMostrador>(numero);
}
