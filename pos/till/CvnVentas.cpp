// The sale window: the selector/grid state machine, the start of an
// operation, the command states, the status bar, the timers and the
// scanner. Its layout is CvnVentasPantalla.cpp, its menu CvnVentasMenu.cpp.
#include "pos/till/CvnVentas.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/datamodule/CvnDMOperaPagos.h"
#include "core/datamodule/CvnDMOperaPuntos.h"
#include "core/datamodule/CvnDMOperaTiposMov.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnColorButton.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/security/CvnPideUsuario.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/TPString.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/IniFile.h"
#include "platform/sys/Memory.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnCorte.h"
#include "pos/customers/CvnBuscaApartado.h"
#include "pos/customers/CvnBuscaCotizacion.h"
#include "pos/customers/CvnPideCliente.h"
#include "pos/sale/CvnPreciosProgramados.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasRenglon.h"
#include "pos/sale/CvnPideOpciones.h"
#include "pos/sale/CvnPideVendedor.h"
#include "pos/till/CvnPideVentasRecuperar.h"
#include "pos/till/CvnVentasInterno.h"
#include "pos/sale/CvnBuscaVentas.h"
#include "pos/customers/CvnUtilsVenta.h"
#include "pos/invoices/CvnValidaCFD.h"

// Runs the till's sale window: the cashier picks an operation type in the selector,
// IniciaOperacion checks it and opens the dialogs its kind needs, and the grid then takes lines by
// key, click or serial scanner. Focus drives the states: a move between selector and grid calls
// their enter and exit handlers, and entering the selector works out the command names that
// AplicaComandos enables. The document itself lives in DMVenta, while globals carry the choices of
// the current operation. NuevaOperacion empties the document and brings the focus back to the
// selector; closing the window during an operation ends that operation first.
TfrmVentas* frmVentas = nullptr;   // estado: proceso: the window while it is open; whoever makes it sets it

namespace {

// The sale document shows the article picture through this while the
// window exists.
void MuestraImagenEnVentana(const QPixmap& foto)
{
    // A picture that arrives when no window is open is dropped; the destructor clears both this
    // pointer and the hook that leads here.
    if (frmVentas)
        frmVentas->MuestraImagenArticulo(foto);
}

} // namespace

// ----------------------------------------------------------------------------
// rules

QString TextoOperacion(const QString& codigo, const QString& descripcion)
{
    // The code has to stay in front: IniciaOperacion and CodigoSelectorCompleto cut the first four
    // characters back out of this text and trim them. A two-letter code followed by its padding
    // comes back as the two letters.
    return RellenaDerecha(codigo.trimmed(), 5) + descripcion.trimmed();
}

// The text begins with a space because CargaOperaciones puts the database's date prefix directly
// before it. A type whose tipo_de_operacion is null is left out too, since a comparison with null
// is not true in SQL.
QString SentenciaOperaciones()
{
    QString sql = QStringLiteral(" select * from movimientos_tipos where tipo_de_operacion <> ") +
                  data::Quote(QStringLiteral("M")) +
                  QStringLiteral(" and tipo_de_operacion <> ") + data::Quote(QString());
    // The first four codes are the ones IniciaOperacion treats as global operations, and ZZZZ is
    // one it refuses, so none of the five is offered in the selector.
    for (const char* codigo : {"FAFD", "NCFD", "FAFM", "NCFM", "ZZZZ"})
        sql += QStringLiteral(" and codigo_movimiento <> ") + data::Quote(QLatin1String(codigo));
    return sql + QStringLiteral(" order by codigo_movimiento");
}

// Names the commands open while the selector waits for an operation. AplicaComandos disables what
// is not named, so a new command that should work here has to be added to this set, either to the
// fixed part or under the setting it depends on.
QSet<QString> ComandosSelector(const TEstadoSelector& e)
{
    QSet<QString> r{"MnuCortes",        "MnuBuscar",         "MnuRecoleccion",
                    "MnuCambiaDocumentoPorEfectivo",          "mnuEditaComponentes",
                    "MnuVentaPendiente", "MnuAsignaCajero",  "mnuAgruparArticulos",
                    "MnuTerminaOperacion", "mnuAyuda",       "mnuCortesFinTurno",
                    "mnuCortesDesglosado", "mnuCortesReimprime", "mnuCortesFinDia",
                    "mnuCortesArqueoDeCaja"};
    if (e.pideFondo)
        r << "mnuRetiroFondoInicio" << "mnuAgregaFondoInicio";
    if (e.existeFAFD)
        r << "MnuCortesFacturaFinDia";
    if (e.existeFAFM)
        r << "mnuFacturaFindeMes";
    if (e.hayCajero)
        r << "MnuAbreCajon";
    if (e.monedaExtranjera)
        r << "mnuModificaTipodeCambio";
    if (e.usaMesaRegalos)
        r << "mnuMesaDeRegalos";
    if (e.usaMonedero)
        r << "mnuMonederoConsultaSaldo";
    return r;
}

// Tells whether the grid refuses typed lines for kind k. A return of kind A, J, O or V is read
// only, kinds B, F and T are read only with or without a return, and the rest follow the lock.
// Kind "V" with no return and no lock gives false and takes lines; the same kind as a return gives
// true.
bool GridSoloLectura(const QString& k, bool devolucion, bool bloqueada)
{
    if (devolucion && (k == "A" || k == "J" || k == "O" || k == "V"))
        return true;
    if (k == "B" || k == "F" || k == "T")
        return true;
    return bloqueada;
}

// Works out the commands of a running operation from its kind, its return state and the lock. Like
// ComandosSelector it reads no window state, so the result depends on the given values alone. The
// first set holds whatever the lock says; of the later entries, the gift table is the one that
// does not look at the lock.
QSet<QString> ComandosOperacion(const TEstadoOperacion& e)
{
    const QString& k = e.tipoOperacion;
    const bool fOt = k == "F" || k == "T";
    // A return against a recovered sale is stricter than a free one: it loses the line discount
    // and the quotation recovery, which a free return of kind V keeps.
    const bool devolucionNoLibre = e.devolucion && !e.devolucionLibre;
    QSet<QString> r{"MnuTotalVenta", "mnuConsultaCliente", "mnuAgruparArticulos",
                    "MnuTerminaOperacion", "mnuAyuda"};
    if (!fOt && !e.bloqueada)
        r << "MnuBuscar" << "MnuCancelaRenglon" << "btnF11" << "btnF12";
    if (!e.bloqueada && !devolucionNoLibre && !fOt)
        r << "MnuDescuentoRenglon";
    if (!devolucionNoLibre && k != "F" && k != "O" && k != "T" && !e.bloqueada)
        r << "MnuRecuperaCotizacion";
    if (e.hayCajero && !e.bloqueada)
        r << "MnuAbreCajon";
    if (e.monedaExtranjera && !e.bloqueada)
        r << "mnuModificaTipodeCambio";
    if (k == "F" && !e.bloqueada)
        r << "mnuRecuperaVentas";
    // The customer can be changed in a sale and in a free return that is tied to no earlier sale.
    // Once a free return has its associated sale, the customer came from that sale and the command
    // is closed.
    if ((!e.devolucion || (e.devolucionLibre && !e.ventaAsociada)) && k != "A" && k != "O" &&
        !e.bloqueada)
        r << "MnuBuscaCliente";
    if (!e.devolucion && k != "A" && k != "F" && k != "O" && k != "T" && !e.bloqueada)
        r << "MnuModificaVendedor" << "MnuModificaPrecio";
    if (e.usaSeries && !e.bloqueada)
        r << "MnuMuestraSeries";
    if (e.usaMesaRegalos)
        r << "mnuMesaDeRegalos";
    if (e.farmacia027 && (k == "F" || k == "T" || k == "V") && !e.bloqueada)
        r << "mnuModificaReceta";
    // counter sales and service orders come into a sale that takes lines;
    // service orders also into the operations of kind 'O' (returns included)
    const bool tomaLineas = !e.devolucion && !GridSoloLectura(k, false, e.bloqueada);
    // The call above passes false for the return because returns were already ruled out before it;
    // what is left of the test is kinds B, F and T and the lock.
    if (tomaLineas)
        r << "MnuRecuperaventasmostrador";
    if (e.usaOrdenesServicio && !e.bloqueada && (tomaLineas || k == "O"))
        r << "MnuRecuperaOrdenesDeServicio";
    return r;
}

// Gives the day invoice a time that fits its date: the present time for today, the last second for
// a past day, midnight for a later one. With now at 10 May 14:30, 9 May becomes 9 May 23:59:59 and
// 11 May becomes 11 May 00:00.
QDateTime FechaHoraFacturaDia(const QDate& fecha, const QDateTime& ahora)
{
    if (fecha == ahora.date())
        return QDateTime(fecha, ahora.time());
    if (fecha < ahora.date())
        return QDateTime(fecha, QTime(23, 59, 59));
    return QDateTime(fecha, QTime(0, 0));
}

// Proposes the latest month end that has been reached. On 31 January it is that same day; on 15
// March 2024 it is 1 March less one day, 29 February 2024; on 10 January it falls in December of
// the year before.
QDate FechaPropuestaFacturaMes(const QDate& hoy)
{
    const QDate fin(hoy.year(), hoy.month(), hoy.daysInMonth());
    if (hoy == fin)
        return fin;
    return QDate(hoy.year(), hoy.month(), 1).addDays(-1);
}

// Today keeps the present time even in the middle of a month. Another date is moved to the end of
// its own month: 10 February 2024, taken on some other day, becomes 29 February 2024 at 23:59:59.
QDateTime FechaHoraFacturaMes(const QDate& fecha, const QDateTime& ahora)
{
    if (fecha == ahora.date())
        return QDateTime(fecha, ahora.time());
    return QDateTime(QDate(fecha.year(), fecha.month(), fecha.daysInMonth()), QTime(23, 59, 59));
}

// Looks up the colour by the button's object name. The values are in the byte order ColorBGR
// reads, not in that of QRgb, so they have to go through ColorBGR before they reach a palette.
unsigned ColorBotonDiseno(const QString& b)
{
    static const QHash<QString, unsigned> colores{
        {"BtnF1", 15595430}, {"BtnF5", 15595430},  {"BtnF6", 15595430},  {"BtnF8", 15595430},
        {"BtnF2", 10346911}, {"BtnF3", 452601},    {"BtnF4", 13214641},  {"BtnF7", 15780518},
        {"BtnF10", 15780518}, {"BtnF9", 16744576}, {"BtnF11", 16568323}, {"BtnF12", 16568323}};
    if (colores.contains(b))
        return colores.value(b);
    // A name missing from the table, an empty one included, gets this colour, so renaming a button
    // of the first row silently moves it to the colour of the second.
    return 15120857;   // the second row
}

// Picks the background of one grid cell from its field and the line's promotion data. The tests
// run in order and the first that fits decides, so a component's description turns yellow before
// the promotion rules are looked at.
QColor ColorCeldaVenta(const QString& campo, const TColoresRenglon& r)
{
    const QColor amarillo(Qt::yellow), aqua(Qt::cyan), plata(0xC0, 0xC0, 0xC0);
    const bool regalo = r.cuantosXUno > 0 || r.numArticGratis > 0;
    if (campo == QLatin1String("DescripcionLarga") && r.idComponente > 0)
        return amarillo;
    // The code cell has two reasons to be coloured and the gift wins: with cuantosXUno 3 and a
    // promotion name also present it is aqua, with the promotion name alone it is yellow.
    if (campo == QLatin1String("Codigo") && (!r.quePromocion.trimmed().isEmpty() || regalo))
        return regalo ? aqua : amarillo;
    if (campo == QLatin1String("cuantos_x_uno") && r.cuantosXUno > 0)
        return aqua;
    if ((campo == QLatin1String("num_artic_gratis") || campo == QLatin1String("cod_artic_gratis") ||
         campo == QLatin1String("Nombre_artic_gratis")) &&
        r.numArticGratis > 0)
        return aqua;
    // The quantity is marked on lines recovered from a document of type O, and a folio above zero
    // is needed as well, so a leftover type with no folio stays uncoloured.
    if (campo == QLatin1String("Cantidad") && r.tipoRecuperado.trimmed() == QLatin1String("O") &&
        r.folioRecuperado > 0)
        return plata;
    // An invalid QColor tells the caller that the cell has no colour of its own.
    return {};
}

// ----------------------------------------------------------------------------
// helpers

namespace VentanaVentas {

// Dereferences DMVenta without a test. Code that can run before the data module exists, or after
// it is gone, tests DMVenta first, as the constructor, the destructor and ActualizaEncabezado do.
data::DataSet& Venta()
{
    return *DMVenta->DataVenta;
}

data::DataSet& Grid()
{
    return *DMVenta->DataGridVenta;
}

QString CampoVenta(const char* campo)
{
    return Venta().FieldByName(QLatin1String(campo)).AsString().trimmed();
}

QString Cajero()
{
    return CampoVenta("Cajero");
}

// Reads the current row of the general settings. cmbOperacionEnter calls CargaGenerales before it
// uses this.
QString Generales(const char* campo)
{
    return DMComun->DataGenerales->FieldByName(QLatin1String(campo)).AsString().trimmed();
}

} // namespace VentanaVentas

using namespace VentanaVentas;

namespace {

// QColor from a colour value as the configuration writes it ($BBGGRR).
QColor ColorBGR(unsigned v)
{
    // Red sits in the lowest byte. 452601 is hexadecimal 06E7F9, so the shifts give red 249, green
    // 231 and blue 6.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

} // namespace

// ----------------------------------------------------------------------------
// creation

TfrmVentas::TfrmVentas(QWidget* parent)
    : QMainWindow(parent)
{
    // Set before the picture hook below, so that a picture sent through the hook finds the window.
    frmVentas = this;
    // The till runs all day. A broad search's rows go back to the system.
    // And no picture cache for the style: it keys the pictures of buttons and
    // titles by the widget's palette, every sale's windows are made anew with
    // palettes of their own, and this Qt keeps the key of each picture its
    // cache drops, so the keys grew with every sale (2 KB a sale).
    sys::ReturnFreedMemory();
    QPixmapCache::setCacheLimit(0);
    // a preview or a dialog that closes hands the keyboard back to the till
    DevuelveTecladoAlCerrar(this);
    gMuestraImagenArticuloVenta = &MuestraImagenEnVentana;
    setObjectName(QStringLiteral("frmVentas"));
    setWindowTitle(QStringLiteral("Ventas Corvanta ") + TituloVentana(true));
    CreaComponentes();
    CreaMenu();
    // the empty in-memory sets of a sale
    if (DMVenta) {
        Grid().EmptyDataSet();
        DMVenta->DataTerminaOrden->EmptyDataSet();
        DMVenta->DataFacturasRecuperadas->EmptyDataSet();
    }
    if (DMComun) {
        // These sets may not be made or opened yet when the window is created, hence both tests
        // before they are emptied.
        for (data::DataSet* s : {DMComun->DataGridComponentes.get(),
                                 DMComun->DataGridSeriesAsignadas.get(),
                                 DMComun->DataGridSeriesDisponibles.get()})
            if (s && s->Active())
                s->EmptyDataSet();
    }
    // Enter and exit of the selector and the grid follow where the focus
    // is inside this window: a dialog in between (or the window losing and
    // regaining the activation) is no move, a focus set while a dialog was
    // open arrives when the window is active again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        // A null widget means the focus left the program, and another window() means a dialog took
        // it. Both leave zona_ as it was, so coming back to the same place runs no handler.
        if (cerrando_ || !ahora || ahora->window() != this)
            return;
        auto dentro = [ahora](QWidget* contenedor) {
            return ahora == contenedor || contenedor->isAncestorOf(ahora);
        };
        // Zone 1 is the selector, 2 the grid, 3 the rest of the window. Children count as inside,
        // so moving from the grid into one of its cell editors stays in zone 2 and is no new
        // entry.
        const int zona = dentro(cmbOperacion) ? 1 : dentro(GridVentas) ? 2 : 3;
        const int antes = zona_;
        if (zona == antes)
            return;
        // Stored before the handlers run: they can open messages or move the focus themselves, and
        // a nested focus change must compare with the zone already reached. The old zone is kept
        // in the local value for the exit test.
        zona_ = zona;
        if (antes == 1)
            cmbOperacionExit();
        // The exit of the selector runs before the entry of the new zone, so GridVentasEnter finds
        // SelectorAbandonado already set. Zone 3 has no entry handler.
        if (zona == 1)
            cmbOperacionEnter();
        else if (zona == 2)
            GridVentasEnter();
    });
}

// The focus handler is disconnected and the sale's listener removed before the base classes are
// destroyed, because both the application and the sale's data set can outlive this window and
// would otherwise call into it.
TfrmVentas::~TfrmVentas()
{
    cerrando_ = true;
    // ~QWidget still moves the focus; by then this window is only a QWidget
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    if (DMVenta && escuchaVenta_ >= 0)
        Venta().RemoveListener(escuchaVenta_);
    // The globals are cleared only when they still point here; a window created later has put
    // itself in frmVentas and keeps its picture hook.
    if (frmVentas == this) {
        frmVentas = nullptr;
        gMuestraImagenArticuloVenta = nullptr;
    }
}

// Every command enabled when named, else disabled; buttons follow.
void TfrmVentas::AplicaComandos(const QSet<QString>& habilitados)
{
    // Commands and buttons are found by the same names, so one set drives both. A name in the set
    // with no entry in either map has no effect here.
    for (auto it = acciones_.cbegin(); it != acciones_.cend(); ++it)
        if (it.value())
            it.value()->setEnabled(habilitados.contains(it.key()));
    for (auto it = botonesAccion_.cbegin(); it != botonesAccion_.cend(); ++it)
        it.value()->setEnabled(habilitados.contains(it.key()));
    // the labels and boxes that act as commands
    DBNombreCajero->setEnabled(habilitados.contains("MnuAsignaCajero"));
    // A label's enabled state is what eventFilter looks at before it treats a click on the label
    // as the command, so these lines switch the clicks on and off, not just the look.
    DBNombreVendedor->setEnabled(habilitados.contains("MnuModificaVendedor"));
    DBNombreCliente->setEnabled(habilitados.contains("MnuBuscaCliente"));
    DbSubTotal->setEnabled(habilitados.contains("MnuTotalVenta"));
    // Comes last because the colours are chosen from the enabled states set above.
    ColoreaBotones();
}

// A hidden QAction ignores its shortcut, so an entry the menu must not show
// leaves the menu instead and stays on the window, where its key still acts.
void TfrmVentas::MuestraEnMenu(const QString& nombre, bool visible)
{
    QAction* a = Accion(nombre);
    // ordenMenus_ keeps the full order of each menu, including entries now taken out, which is
    // what lets an entry return to its place. The first menu that knows the action is handled and
    // the search ends there.
    for (auto it = ordenMenus_.cbegin(); a && it != ordenMenus_.cend(); ++it) {
        QMenu* menu = it.key();
        const QList<QAction*>& orden = it.value();
        const int i = orden.indexOf(a);
        if (i < 0)
            continue;
        const bool esta = menu->actions().contains(a);
        if (!visible && esta)
            menu->removeAction(a);
        if (visible && !esta) {
            // back in its place: before the next entry of its menu still shown
            QAction* antes = nullptr;
            for (int j = i + 1; j < orden.size() && !antes; ++j)
                if (menu->actions().contains(orden[j]))
                    antes = orden[j];
            // With no later entry still shown, antes stays null and Qt adds the action at the end.
            // In the order A, B, C with only A shown, B is appended; with A and C shown, B goes
            // before C.
            menu->insertAction(antes, a);
        }
        return;
    }
}

// Changes one command without touching the others, for states that move in the middle of an
// operation. An unknown name finds null in the maps and is passed over.
void TfrmVentas::HabilitaComando(const QString& nombre, bool habilitado)
{
    if (QAction* a = Accion(nombre))
        a->setEnabled(habilitado);
    if (QPushButton* b = botonesAccion_.value(nombre))
        b->setEnabled(habilitado);
    if (nombre == "MnuBuscaCliente")
        DBNombreCliente->setEnabled(habilitado);
}

// Paints the command buttons after their enabled state: design colour and bold when open, the
// application's own button colour and grey text when closed. It reads the state, so it has to run
// after the states were set.
void TfrmVentas::ColoreaBotones()
{
    for (QPushButton* b : Panel3->findChildren<QPushButton*>()) {
        QFont f = b->font();
        QPalette p = b->palette();
        if (b->isEnabled()) {
            p.setColor(QPalette::Button, ColorBGR(ColorBotonDiseno(b->objectName())));
            p.setColor(QPalette::ButtonText, Qt::black);
            f.setBold(true);
        } else {
            p.setColor(QPalette::Button, QApplication::palette().color(QPalette::Button));
            p.setColor(QPalette::ButtonText, Qt::gray);
            f.setBold(false);
        }
        b->setPalette(p);
        b->setFont(f);
        // This button class keeps colours of its own beside the palette; both are given the same
        // values so that the two cannot differ.
        if (auto* cb = qobject_cast<TColorButton*>(b)) {
            cb->setBackColor(p.color(QPalette::Button));
            cb->setForeColor(p.color(QPalette::ButtonText));
        }
    }
}

// There are three panels, 0 to 2. Another index reads as empty text here and is ignored by
// FijaPanel.
QString TfrmVentas::TextoPanel(int panel) const
{
    return panel >= 0 && panel < 3 ? paneles_[panel]->text() : QString();
}

void TfrmVentas::FijaPanel(int panel, const QString& texto)
{
    if (panel >= 0 && panel < 3) {
        paneles_[panel]->setText(texto);
        // Drawn at once instead of waiting for the event loop, so the text is visible even when a
        // long piece of work follows the call.
        paneles_[panel]->repaint();
    }
}

// Copies names, article count and subtotal from the sale into the labels. It does nothing while
// the sale's set is closed, so it may be called before an operation exists.
void TfrmVentas::ActualizaEncabezado()
{
    if (!DMVenta || !Venta().Active())
        return;
    // a cashier who also sells is named once, as the seller (the name a click changes)
    const QString cajero = CampoVenta("NombreCajero");
    // With the same name in both fields the cashier's label is left empty. Two empty names are not
    // taken as the same person, because the seller's name has to be present for the rule to apply.
    const QString vendedor = CampoVenta("NombreVendedor");
    DBNombreCajero->setText(!vendedor.trimmed().isEmpty() && vendedor.trimmed() == cajero.trimmed() ? QString()
                                                                                                      : cajero);
    DBNombreVendedor->setText(vendedor);
    DBNombreCliente->setText(CampoVenta("NombreCliente"));
    // shown with the masks the sale's data module gives its fields
    auto muestra = [](QLabel* l, const char* campo, const QString& otra) {
        // The mask given by the data module goes first and the one passed in is used when the
        // field has none.
        const QString mascara = DMVenta ? DMVenta->MascaraCampo(QStringLiteral("DataVenta"), QLatin1String(campo)) : QString();
        l->setText(FormateaNumero(mascara.isEmpty() ? otra : mascara, Venta().FieldByName(QLatin1String(campo)).AsFloat()));
    };
    muestra(DBNumArticulos, "NumeroArticulos", gFormatoEntero);
    muestra(DbSubTotal, "SubTotal", gFormatoMoneda);
}

// Reads the row DataTipoMov stands on, which is shared: CargaOperaciones leaves it on the first
// type and BuscaTipoMovimiento moves it to a code. Closed or empty sets give an empty text, which
// PuedeAbandonarOperacion takes as no operation under way.
QString TfrmVentas::CampoTipoMov(const char* campo) const
{
    if (!DMComun || !DMComun->DataTipoMov->Active() || DMComun->DataTipoMov->IsEmpty())
        return {};
    return DMComun->DataTipoMov->FieldByName(QLatin1String(campo)).AsString().trimmed();
}

// True for a reprint and for a recovered global invoice or credit note. Each of the three flags is
// enough by itself.
bool TfrmVentas::Bloqueada() const
{
    return gOperacionReimpresion || gFacturaGlobalRecuperada || gNotaCreditoGlobalRecuperada;
}

// True with the focus in the selector, and also after it left the selector while
// SelectorAbandonado is still set, for example when the focus went to a button. Entering the
// selector again or starting a new operation clears the flag.
bool TfrmVentas::SelectorEnEstado() const
{
    return cmbOperacion->hasFocus() || SelectorAbandonado;
}

bool TfrmVentas::GridEsSoloLectura() const
{
    return gridSoloLectura_;
}

// A disabled selector cannot take the focus, so the grid gets it then. PuedeAbandonarOperacion and
// NuevaOperacion are what enable the selector again.
void TfrmVentas::EnfocaSelectorOGrid()
{
    if (cmbOperacion->isEnabled())
        cmbOperacion->setFocus(Qt::OtherFocusReason);
    else
        EnfocaGrid();
}

// The flag is written before the focus moves, because the move can run GridVentasEnter at once.
// cmbOperacionKeyDown sets the opposite value before the same move, when an operation is to be
// started.
void TfrmVentas::EnfocaGrid()
{
    IniciarOperacion = false;
    GridVentas->setFocus(Qt::OtherFocusReason);
}

// ----------------------------------------------------------------------------
// show, close

void TfrmVentas::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Qt sends a show event again after the window was hidden; the timers, masks and scanner port
    // are set up on the first one.
    if (primeraVez_) {
        primeraVez_ = false;
        FormShow();
    }
}

// Prepares masks, ports and timers before the selector gets the focus, since entering the selector
// already starts the import timer with the interval set here.
void TfrmVentas::FormShow()
{
    TimerReloj->start(1000);
    IniciarOperacion = true;
    gCalculaTotales = true;
    if (DMVenta)
        for (const char* campo : {"Precio", "Total", "Bonificacion"})
            DMVenta->FijaMascaraCampo("DataGridVenta", campo, gFormatoImporte);
    // the grid's amounts take the masks just given to their fields
    if (ModeloGridVentas && DMVenta) {
        // The columns are changed in a local list and handed back whole with SetColumns, which is
        // what makes the new masks count.
        auto columnas = ModeloGridVentas->Columns();
        for (auto& c : columnas)
            if (c.field == QLatin1String("Precio") || c.field == QLatin1String("Total") ||
                c.field == QLatin1String("Bonificacion"))
                c.format = DMVenta->MascaraCampo(QStringLiteral("DataGridVenta"), c.field);
        ModeloGridVentas->SetColumns(columnas);
    }
    // Closed first because AbreScanner leaves an open port open; this way the port is opened anew
    // with the configured settings.
    CierraScanner();
    AbreScanner();
    CierraBascula();
    // The first automatic import comes five seconds after the selector is entered. Later rounds
    // use the minutes configured for the till, which cmbOperacionExit and TimerImportacionTimer
    // put in place of this value.
    TimerImportacion->setInterval(5000);
    TimerCambiosPrecios->setInterval(60000);
    TimerCambiosPrecios->stop();
    TimerPreciosProgramados->setInterval(60000);
    TimerPreciosProgramados->stop();
    cmbOperacion->setFocus(Qt::OtherFocusReason);
    // the focus may not arrive while the window is not active yet
    if (!cmbOperacion->hasFocus()) {
        // The zone is set by hand before the handler is called, so a focus event that arrives
        // later finds zone 1 already reached and does not run the entry a second time.
        zona_ = 1;
        cmbOperacionEnter();
    }
    AplicaPreciosProgramados();
}

// Closing goes back one step at a time. An open cuts panel is closed first, a running operation is
// ended next, and from the selector or the F10 button the window itself may close. The first two
// answer false, so the window stays open and the user has to close again.
bool TfrmVentas::FormCloseQuery()
{
    if (PanelCortes->isVisible()) {
        mnuCortesSalirClick();
        return false;
    }
    if (!cmbOperacion->hasFocus() && !BtnF10->hasFocus()) {
        // A yes here has already enabled the selector, which NuevaOperacion then focuses; a no
        // puts the cashier back in the grid without starting anything.
        if (PuedeAbandonarOperacion())
            NuevaOperacion();
        else
            EnfocaGrid();
        return false;
    }
    // Where function 2 needs a password, the authorisation takes the place of the plain question;
    // the two are not asked together.
    bool cerrar;
    if (FuncionRequiereClave(2))
        cerrar = PideAutorizacion(2);
    else
        cerrar = ui::Ask(QStringLiteral("Finalizar Venta ?"), QString(), ui::Answer::No);
    if (!cerrar)
        cmbOperacion->setFocus(Qt::OtherFocusReason);
    return cerrar;
}

void TfrmVentas::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Runs after the close was accepted by FormCloseQuery. cerrando_ goes first so that focus moves
// during the closing run no entry or exit handler, and the cashier is released last, once timers
// and scanner are quiet.
void TfrmVentas::FormClose()
{
    cerrando_ = true;
    TimerReloj->stop();
    TimerCambiosPrecios->stop();
    TimerPreciosProgramados->stop();
    TimerImportacion->stop();
    CierraScanner();
    if (DMVenta && !Cajero().isEmpty())
        DesasignaCajero();
}

// ----------------------------------------------------------------------------
// the operation list and the selector

void TfrmVentas::CargaOperaciones()
{
    // Clearing and refilling would send out a change of index or text with each step; the blocker
    // holds the selector's signals until the list is complete.
    const QSignalBlocker bloqueo(cmbOperacion);
    cmbOperacion->clear();
    cmbOperacion->setEditText(QString());
    data::Query& tipos = *DMComun->DataTipoMov;
    // Closed before the connection and the text are changed, because this same set serves the
    // look-ups of operation types and may still be open from one.
    tipos.Close();
    tipos.SetConnection(DMComun->Conexion0());
    tipos.SetSQL(data::dialect::DatePrefix(DMComun->Conexion0()->DatabaseKind()) +
                 SentenciaOperaciones());
    if (!tipos.Open()) {
        MuestraAviso(false, false, tipos.LastError());
        return;
    }
    // Comes from the row DataCajas stands on; MinutosImportacion, called first by
    // cmbOperacionEnter, has located this till's row. With the set closed no operation is
    // proposed.
    const QString masComun =
        DMComun->DataCajas->Active()
            ? DMComun->DataCajas->FieldByName("tipo_operacion_mas_comun").AsString().trimmed()
            : QString();
    QString texto;
    for (tipos.First(); !tipos.Eof(); tipos.Next()) {
        const QString codigo = tipos.FieldByName("codigo_movimiento").AsString().trimmed();
        const QString item =
            TextoOperacion(codigo, tipos.FieldByName("descripcion").AsString());
        cmbOperacion->addItem(item);
        // The proposal must equal a listed code exactly. When the most common code is one the
        // statement leaves out, texto stays empty and the selector opens with nothing chosen.
        if (!masComun.isEmpty() && codigo == masComun)
            texto = item;
    }
    // The loop ended past the last row, and CampoTipoMov reads the current one. From here it reads
    // the first type, not the one shown in the selector, until BuscaTipoMovimiento is called.
    tipos.First();
    cmbOperacion->setCurrentIndex(texto.isEmpty() ? -1 : cmbOperacion->findText(texto));
    cmbOperacion->setEditText(texto);
}

// Gives -1 when the till is not found; callers test for more than zero, so that and a setting of 0
// both mean no automatic import. It also leaves DataCajas on the till's row.
int TfrmVentas::MinutosImportacion()
{
    if (!DMComun->LocalizaCaja(gCaja, QString()))
        return -1;
    return DMComun->DataCajas->FieldByName("minutos_importacion").AsInteger();
}

// Brings the window into the selector state: import timer, operation list, settings, and then the
// commands. The order matters, because the commands are worked out from settings and look-ups
// loaded before. A missing till or a refused branch shows its message and returns before the
// commands are changed.
void TfrmVentas::cmbOperacionEnter()
{
    const int minutos = MinutosImportacion();
    if (minutos > 0)
        TimerImportacion->start();
    else
        TimerImportacion->stop();
    CargaOperaciones();
    QString mensaje;
    if (!DMComun->CargaGenerales())
        return;
    if (!DMComun->LocalizaCaja(gCaja, QString())) {
        MuestraAviso(false, false,
                     QStringLiteral("Caja %1 no esta configurada").arg(int(gCaja)));
        return;
    }
    if (!DMComun->ValidaSucursal(gSucursal, mensaje)) {
        MuestraAviso(false, false, mensaje);
        return;
    }
    TEstadoSelector e;
    e.pideFondo = Generales("pedir_fondo_inicio") == QLatin1String("S");
    QString tipo, descripcion, movim;
    // Only the existence of the two global invoice types matters here; the three texts filled by
    // the call are not used further.
    e.existeFAFD = LeeTipoMovimiento(false, QStringLiteral("FAFD"), tipo, descripcion, movim);
    e.existeFAFM = LeeTipoMovimiento(false, QStringLiteral("FAFM"), tipo, descripcion, movim);
    // the look-ups moved the operation types' set
    CargaOperaciones();
    e.hayCajero = !Cajero().isEmpty();
    e.monedaExtranjera = !gSiglaMonedaExtranjera.isEmpty();
    e.usaMesaRegalos = gUsaMesaRegalos;
    e.usaMonedero = gUsaMonedero;
    AplicaComandos(ComandosSelector(e));
    // Enabling alone is not enough for these entries: where the type or feature does not exist,
    // the entry also leaves the menu and its button is hidden.
    MuestraEnMenu("MnuCortesFacturaFinDia", e.existeFAFD);
    btnCortesFacturaFinDia->setVisible(e.existeFAFD);
    MuestraEnMenu("mnuFacturaFindeMes", e.existeFAFM);
    btnCortesFacturaFinMes->setVisible(e.existeFAFM);
    MuestraEnMenu("mnuMesaDeRegalos", gUsaMesaRegalos);
    if (QMenu* monedero = PMenuOpcionesVenta->findChild<QMenu*>("mnuMonedero"))
        monedero->menuAction()->setVisible(gUsaMonedero);
    Accion("mnuCertificacaMonedero")->setEnabled(false);
    MuestraEnMenu("mnuCertificacaMonedero", false);
    // Reached when the set-up above went through; from here SelectorEnEstado depends on the focus
    // again.
    SelectorAbandonado = false;
    CierraBascula();
}

// Stops the import while the cashier works outside the selector and sets the wait for the next
// stay there: 15 minutes configured become 900000 milliseconds.
void TfrmVentas::cmbOperacionExit()
{
    SelectorAbandonado = true;
    TimerImportacion->stop();
    const int minutos = MinutosImportacion();
    TimerImportacion->setInterval(minutos > 0 ? minutos * 60000 : 0);
}

// Tells whether the text in the selector is finished, so that the next typed character should
// start a new code instead of extending it. eventFilter asks this before it selects the whole
// text.
bool TfrmVentas::CodigoSelectorCompleto() const
{
    const QLineEdit* texto = cmbOperacion->lineEdit();
    if (!texto)
        return false;
    // what the cashier typed: the text before the completion the list
    // proposes (selected up to the end), or the whole text
    QString escrito = texto->text();
    // A selection that stops before the end was made by the cashier, not by the completion, so the
    // text is being edited and does not count as finished. The same goes for a cursor standing
    // inside the text.
    if (texto->hasSelectedText()) {
        if (texto->selectionStart() + texto->selectedText().size() != escrito.size())
            return false;
        escrito = escrito.left(texto->selectionStart());
    } else if (texto->cursorPosition() != escrito.size()) {
        return false;
    }
    if (escrito.isEmpty())
        return false;
    // A whole item, code and description, is finished as it stands.
    if (cmbOperacion->findText(escrito) >= 0)
        return true;
    const QString codigo = files::UpperInCodePage(escrito.trimmed());
    // The lengths differ when spaces were typed around the code; such a text, or one longer than
    // the four characters of a code, is not taken as finished.
    if (codigo.size() != escrito.size() || codigo.size() > 4)
        return false;
    // complete when it names an operation that no longer code begins with
    bool existe = false;
    // With codes 12, 123 and 45 in the list, "45" is complete and true is returned, while "12" is
    // not, because 123 may still be on its way. "4" matches no code exactly and 45 begins with it,
    // so it is not complete either.
    for (int i = 0; i < cmbOperacion->count(); ++i) {
        const QString otro = files::UpperInCodePage(cmbOperacion->itemText(i).left(4).trimmed());
        if (otro == codigo)
            existe = true;
        else if (otro.startsWith(codigo))
            return false;
    }
    return existe;
}

// True means the key was used here and goes no further. Enter and Tab ask for a new operation
// through the flag and then move to the grid; the flag has to be set first because the focus
// change can run the grid's entry at once.
bool TfrmVentas::cmbOperacionKeyDown(int tecla, Qt::KeyboardModifiers mods)
{
    Q_UNUSED(mods);
    if (cmbOperacion->view()->isVisible())
        return false;   // the open list keeps its own keys
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab) {
        IniciarOperacion = true;
        GridVentas->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        // With the selector as sender this ends in close(), where FormCloseQuery asks before the
        // window goes.
        MnuTerminaOperacionClick(cmbOperacion);
        return true;
    }
    return false;
}

// ----------------------------------------------------------------------------
// starting an operation

bool TfrmVentas::IniciaOperacion(QObject* sender)
{
    // Starts the operation shown in the selector and tells whether the grid may take it. It finds
    // the type, prepares cashier, tenders and taxes, then opens the dialogs the kind needs. A step
    // that fails clears continua and the later steps are skipped, so the clean-up sits in one
    // place at the end.
    Q_UNUSED(sender);
    QString mensaje;
    bool resultado = false;
    bool continua = true;

    if (DMComun->ScannerActivo) {
        DMComun->ReconectaScanner();
        FijaPanel(0, DMComun->ScannerActivo ? QString()
                                            : QStringLiteral("Interfase Scaner Serial desconectado"));
    }
    // The first four characters hold the code with its padding, whether the text was typed as a
    // bare code or filled from the list.
    const QString codigo = cmbOperacion->currentText().left(4).trimmed();
    if (!BuscaTipoMovimiento(codigo)) {
        mensaje = QStringLiteral("Operación ") + codigo + QStringLiteral(" no existente");
        continua = false;
    }
    const QString tipo = continua ? CampoTipoMov("tipo_de_operacion") : QString();
    if (continua && tipo.isEmpty()) {
        mensaje = QStringLiteral("Tipo de operación indefinida para operación ") + codigo;
        continua = false;
    } else if (continua && CampoTipoMov("tipo_movim").isEmpty()) {
        mensaje = QStringLiteral("Operación ") + codigo + QStringLiteral(" sin tipo de movimiento definido");
        continua = false;
    } else if (continua && (tipo == QLatin1String("M") || codigo == QLatin1String("ZZZZ"))) {
        // Checked again although the list leaves these out, since the selector also accepts typed
        // text.
        mensaje = QStringLiteral("Operación ") + codigo + QStringLiteral(" no autorizada");
        continua = false;
    }

    if (continua) {
        // Set before PreparaOperacion and the dialogs, as Bloqueada and PuedeAbandonarOperacion
        // depend on it.
        gOperacionReimpresion = tipo == QLatin1String("R");
        gMonedaFactura = CampoTipoMov("tipo_moneda_factura");
        // The rate starts at 1 and returns to 1 when the look-up gives zero or less, so amounts
        // are not multiplied or divided by an unusable rate.
        gTipoCambio = 1;
        if (!gMonedaFactura.isEmpty()) {
            TipoCambioFormaPago(gMonedaFactura, gTipoCambio);
            if (gTipoCambio <= 0)
                gTipoCambio = 1;
        }
        // the type's row again: the look-up of the tender may move it
        BuscaTipoMovimiento(codigo);
        continua = PreparaOperacion();
    }
    // A reprint needs right 46 of the cashier. The legend takes the cashier's name, or, when the
    // function asks for a password, the word Autorizo with the current user's name.
    if (continua && tipo == QLatin1String("R")) {
        continua = TieneDerecho(Cajero(), 46);
        if (continua) {
            gLeyendaAutorizo = CampoVenta("NombreCajero");
            if (FuncionRequiereClave(46))
                gLeyendaAutorizo = QStringLiteral("Autorizo ") + gNombreUsuario;
        }
    }

    QString mensajeCajero;
    if (continua) {
        const QString movim = CampoTipoMov("tipo_movim");
        // The global codes are not in the list but are known here: with kind F they skip the
        // customer and sale recovery of the next branches.
        const bool global = codigo == "FAFD" || codigo == "NCFD" || codigo == "FAFM" ||
                            codigo == "NCFM";
        gImprimirTicketFactura = CampoTipoMov("ticket_o_factura");
        if (gImprimirTicketFactura.isEmpty())
            gImprimirTicketFactura = QStringLiteral("T");
        // A pending sale that was chosen brings its own lines, so the customer, recovery and
        // seller questions of the other branch are not asked; the print type still is. The signals
        // are blocked while the selector shows the code, and the grid ends on the last line.
        if (!gVentaPendienteElegida.isEmpty()) {
            const QSignalBlocker b(cmbOperacion);
            cmbOperacion->setEditText(TextoOperacion(codigo, CampoTipoMov("descripcion")));
            continua = RecuperaVentaPendiente();
            if (continua)
                continua = PreguntaTipoImpresion(mensaje);
            if (continua)
                Grid().Last();
        } else {
            continua = PreguntaTipoImpresion(mensaje);
            if (continua) {
                bool preguntaVendedor = true;
                // Invoices of past tickets and reprints need the customer before the search, and a
                // cancelled dialog in either step ends the start. The seller is not asked for,
                // since the lines come from past sales.
                if ((tipo == QLatin1String("F") && !global) || tipo == QLatin1String("R")) {
                    continua = PideClienteOperacion();
                    if (continua) {
                        // The port is closed while a dialog is open and opened again after it,
                        // whatever the answer was. A return placed between the two calls would
                        // leave the scanner off.
                        CierraScanner();
                        continua = RecuperaVentas();
                        AbreScanner();
                        RefrescaBuscaCliente();
                    }
                    preguntaVendedor = false;
                } else if (tipo == QLatin1String("C") || tipo == QLatin1String("T")) {
                    CierraScanner();
                    continua = BuscaCotizacion(gFolioCotizacionRecuperado);
                    AbreScanner();
                } else if (tipo == QLatin1String("A")) {
                    int apartado = 0;
                    CierraScanner();
                    continua = BuscaApartado(apartado);
                    AbreScanner();
                } else if ((tipo == QLatin1String("V") || tipo == QLatin1String("J")) &&
                           movim == QLatin1String("E")) {
                    continua = PideClienteOperacion();
                    if (continua) {
                        CierraScanner();
                        continua = RecuperaVentas();
                        AbreScanner();
                    }
                    // A free return has no recovered sale behind it, so the link to an earlier one
                    // is offered separately. Declining, or leaving the search, keeps the return
                    // going without a link.
                    if (continua && gDevolucionLibre) {
                        CierraScanner();
                        const bool asocia = PreguntaSN(0,
                            QStringLiteral("Desea asociar la devolución con algún movimiento de "
                                           "venta previo ?"), ui::Answer::Yes);
                        if (asocia) {
                            int id = 0, cliente = 0;
                            QString sucursal, aviso;
                            if (BuscaVentas(id, cliente, sucursal)) {
                                // The link is set before the customer is assigned and taken back
                                // to 0 when the assignment is refused, so no sale stays linked
                                // whose customer was not accepted.
                                gIdVentaAsociadaDevolucion = id;
                                if (!AsignaClienteRecuperado(cliente, sucursal, aviso)) {
                                    gIdVentaAsociadaDevolucion = 0;
                                    if (!aviso.isEmpty())
                                        MuestraAviso(false, false, aviso);
                                }
                            }
                        }
                        AbreScanner();
                    }
                } else if (CampoTipoMov("pedir_cliente") == QLatin1String("E")) {
                    CierraScanner();
                    continua = PideCliente(true, tipo != QLatin1String("B"), true);
                    AbreScanner();
                    if (continua)
                        MuestraTipoCliente();
                }
                // Asked when the type does not rule it out with N and the sale has no seller yet.
                // The answer does not change continua, so the operation goes on either way.
                if (continua && preguntaVendedor && CampoTipoMov("pide_vendedor") != "N" &&
                    CampoVenta("CodigoVendedor").isEmpty()) {
                    CierraScanner();
                    PideVendedor(CampoTipoMov("pide_vendedor") == QLatin1String("E"));
                    AbreScanner();
                }
            }
        }
    }

    // The common way out for refusals. The document is emptied when a step failed or a reprint was
    // under way, and the focus returns to the selector for another try. A cancelled dialog comes
    // through here without a message.
    if (!mensaje.isEmpty() || !continua) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        if (gOperacionReimpresion || !continua)
            NuevaOperacion();
        if (cmbOperacion->isEnabled())
            cmbOperacion->setFocus(Qt::OtherFocusReason);
        return false;
    }
    resultado = true;
    // Set to the opposite of what is wanted because the click below flips it. A type marked S
    // gives false here, and the click turns it into true.
    gAgrupaArticulos = !(CampoTipoMov("agrupar_articulos") == QLatin1String("S") ||
                         gIniciaVentasAgrupandoArticulos);
    mnuAgruparArticulosClick();   // shows the state it toggles into
    return resultado;
}

// Loads what the kind needs before the first dialog: general settings, cashier, tenders and taxes.
// A false result makes IniciaOperacion empty the document again.
bool TfrmVentas::PreparaOperacion()
{
    bool ok = DMComun->CargaGenerales();
    const QString tipo = CampoTipoMov("tipo_de_operacion");
    // The length test belongs to the rule: contains() is also true for an empty text and for
    // neighbouring letters such as "AB".
    if (ok && QStringLiteral("ABCJOTV").contains(tipo) && tipo.size() == 1) {
        if (tipo != QLatin1String("C")) {
            const bool cambiaCada =
                DMComun->LocalizaCaja(gCaja, QString()) &&
                DMComun->DataCajas->FieldByName("cambia_cajero_cada_venta").AsString().trimmed() ==
                    QLatin1String("S");
            // A cashier is asked for when none is assigned, or before each operation on tills set
            // to change cashier with every sale. Kind C runs without one.
            if (Cajero().isEmpty() || cambiaCada) {
                QString mensaje;
                ok = AsignaCajero(mensaje);
                // A message counts as a refusal even if the call itself answered true.
                if (!mensaje.isEmpty()) {
                    MuestraAviso(false, false, mensaje);
                    ok = false;
                }
            }
        }
        if (ok) {
            // With the electronic wallet in use, kind J loads the tenders equal to J and the other
            // kinds those different from J. Without it the empty fragment sets no condition.
            if (gUsaMonedero)
                ok = CargaFormasPago(data::Fragment(
                    (tipo == QLatin1String("J") ? QStringLiteral("=") : QStringLiteral("<>")) +
                    data::Quote(QStringLiteral("J"))));
            else
                ok = CargaFormasPago(data::Fragment());
        }
    } else if (ok) {
        // The kinds outside the list start with no tenders left from before; of these, R and F
        // load theirs again.
        DMVenta->DataFormasPago->EmptyDataSet();
        if (tipo == QLatin1String("R") || tipo == QLatin1String("F"))
            ok = CargaFormasPago(data::Fragment());
    }
    if (ok)
        ok = CargaImpuestos();
    return ok;
}

// Settles whether a ticket, an invoice or a sale note is printed, and checks that the type can
// print it. False without a message means the cashier left the question open; with a message, the
// format is missing or its set-up was refused.
bool TfrmVentas::PreguntaTipoImpresion(QString& mensaje)
{
    if (gImprimirTicketFactura == QLatin1String("P")) {
        CierraScanner();
        const QChar r = PideOpciones(QStringLiteral("Imprimir Ticket, Factura, Nota Venta?"),
                                     QStringLiteral("&Ticket"), QStringLiteral("&Factura"),
                                     QStringLiteral("&Nota Venta"));
        AbreScanner();
        // Another answer than the three buttons becomes a space, which is neither F, N nor T, so
        // the next test returns false and the start is given up.
        gImprimirTicketFactura = r == '1' ? QStringLiteral("T")
                                 : r == '2' ? QStringLiteral("F")
                                 : r == '3' ? QStringLiteral("N")
                                            : QStringLiteral(" ");
    }
    // A ticket needs no print format of the type, so T is accepted here before the format is read.
    if (gImprimirTicketFactura != QLatin1String("F") && gImprimirTicketFactura != QLatin1String("N"))
        return gImprimirTicketFactura == QLatin1String("T");
    const QString formato = CampoTipoMov("formato_impresion");
    if (formato.isEmpty()) {
        mensaje = QStringLiteral("Operación ") + CampoTipoMov("codigo_movimiento") +
                  QStringLiteral(" sin formato de impresión definido");
        return false;
    }
    return ValidaConfiguracionCFD(formato, mensaje) && mensaje.isEmpty();
}

// True also when the type does not require a customer, so callers can go on without a test of
// their own.
bool TfrmVentas::PideClienteOperacion()
{
    if (CampoTipoMov("pedir_cliente") != QLatin1String("E"))
        return true;
    CierraScanner();
    const bool ok = PideCliente(true, CampoTipoMov("tipo_de_operacion") != QLatin1String("B"), true);
    AbreScanner();
    if (ok)
        MuestraTipoCliente();
    return ok;
}

void TfrmVentas::MuestraTipoCliente()
{
    QString titulo = QStringLiteral("Cliente");
    // The card is read from the current customer row, so the sale must have a customer number and
    // the customer set must be open with a row in it. If one of these is missing, the plain title
    // stays.
    if (Venta().FieldByName("NumeroCliente").AsInteger() > 0 && DMComun->DataClientes->Active() &&
        !DMComun->DataClientes->IsEmpty() &&
        ValidaTarjetaClienteFrecuente(false,
                                      DMComun->DataClientes->FieldByName("tarjeta_cf").AsString()))
        titulo = QStringLiteral("Cliente FRECUENTE");
    grbCliente->setTitle(titulo);
}

// The same column holds a department or an article code, depending on how the sale is made, and
// the title follows gVentaPorDepartamento.
void TfrmVentas::MuestraTituloCodigo()
{
    if (!ModeloGridVentas)
        return;
    QList<data::DataSetModel::Column> columnas = ModeloGridVentas->Columns();
    for (auto& c : columnas)
        if (c.field == QLatin1String("Codigo"))
            c.title = gVentaPorDepartamento ? QStringLiteral("Departamento")
                                            : QStringLiteral("Código Artículo");
    ModeloGridVentas->SetColumns(columnas);
}

// ----------------------------------------------------------------------------
// leaving an operation

bool TfrmVentas::PuedeAbandonarOperacion()
{
    // Leaving is free when no operation type is current, for a reprint or a recovered global
    // document, for kinds F and T, and while the highest total registered is still zero. Otherwise
    // the cashier must confirm or be authorised.
    const QString tipo = CampoTipoMov("tipo_de_operacion");
    bool r;
    if (tipo.isEmpty() || gOperacionReimpresion || gFacturaGlobalRecuperada ||
        gNotaCreditoGlobalRecuperada || tipo == QLatin1String("F") || tipo == QLatin1String("T") ||
        Venta().FieldByName("MaxTotalRegistrado").AsFloat() <= 0)
        r = true;
    else if (FuncionRequiereClave(7)) {
        CierraScanner();
        // Even where function 7 needs a password, kinds C and S ask the plain question.
        if (tipo == QLatin1String("C") || tipo == QLatin1String("S"))
            r = ui::Ask(QStringLiteral("Hay artículos registrados. Desea salir ?"), QString(), ui::Answer::No);
        else {
            // Filled before the authorisation is asked, so that the count and amount being given
            // up are ready for its record.
            gDatosAuditoria =
                FormateaNumero(gFormatoEntero, Venta().FieldByName("NumeroArticulos").AsFloat()) +
                QStringLiteral(" Articulos ") +
                FormateaNumero(gFormatoImporte, Venta().FieldByName("SubTotal").AsFloat());
            r = PideAutorizacion(7);
        }
        AbreScanner();
    } else {
        CierraScanner();
        r = ui::Ask(QStringLiteral("Hay artículos registrados. Desea salir ?"), QString(), ui::Answer::No);
        AbreScanner();
    }
    // The selector is enabled by a yes alone. A caller that gets true is expected to go on to
    // NuevaOperacion or to close, as the ones here do.
    if (r)
        cmbOperacion->setEnabled(true);
    return r;
}

// The sender decides two things. The grid, F10, the menu entry and the selector ask before lines
// are given up, while another sender goes straight on. Then, in the selector state, the window
// closes; otherwise the operation ends and a new one can be chosen.
void TfrmVentas::MnuTerminaOperacionClick(QObject* sender)
{
    const bool pregunta = sender == GridVentas || sender == BtnF10 ||
                          sender == Accion("MnuTerminaOperacion") || sender == cmbOperacion;
    if (pregunta && !PuedeAbandonarOperacion()) {
        EnfocaGrid();
        return;
    }
    if (cmbOperacion->hasFocus() || SelectorAbandonado || sender == cmbOperacion)
        close();
    else
        NuevaOperacion();
}

// The document is emptied first, because the customer title, the code title and the header below
// are read from it or from the globals of the operation.
void TfrmVentas::NuevaOperacion()
{
    DMVenta->LimpiaOperacion();
    MuestraTipoCliente();
    MuestraTituloCodigo();
    ActualizaEncabezado();
    SelectorAbandonado = false;
    // Enabled well before the focus call at the end, as a disabled widget would not take it. The
    // focus comes last since it can run cmbOperacionEnter at once, which reloads the list and sets
    // the commands.
    cmbOperacion->setEnabled(true);
    MuestraImagenArticulo(QPixmap());
    IniciarOperacion = true;
    CierraScanner();
    AbreScanner();
    cmbOperacion->setFocus(Qt::OtherFocusReason);
}

// Two steps in a row: release the present cashier, then ask for one if none is left. A yes to the
// first question leads directly into the second, and a no leaves the cashier as he was.
void TfrmVentas::MnuAsignaCajeroClick()
{
    if (!Cajero().isEmpty()) {
        CierraScanner();
        // an Enter meant for the till keeps the cashier
        const bool si = ui::Ask(QStringLiteral("Finalizar asignación de ") +
                                    CampoVenta("NombreCajero") + QStringLiteral(" ?"),
                                QString(), ui::Answer::No);
        AbreScanner();
        if (si)
            DesasignaCajero();
    }
    if (Cajero().isEmpty()) {
        QString mensaje;
        CierraScanner();
        AsignaCajero(mensaje);
        AbreScanner();
        if (!mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
    }
    ActualizaEncabezado();
    // The drawer follows the cashier here only in the selector state; during an operation this
    // closes it.
    HabilitaComando("MnuAbreCajon", !Cajero().isEmpty() && SelectorEnEstado());
}

// ----------------------------------------------------------------------------
// events

bool TfrmVentas::eventFilter(QObject* watched, QEvent* event)
{
    // The window's entries win over the editing keys of the selector and the
    // grid (Ctrl+A, Ctrl+C ...), as long as they are enabled; a selected
    // text never gets here (the fields' rule keeps it: see FieldKeys.h).
    if (event->type() == QEvent::ShortcutOverride) {
        // Leaving the event ignored and stopping it here makes Qt run the window's shortcut; the
        // field would otherwise accept the key as editing. A disabled entry is passed over, so its
        // key stays with the field.
        auto* k = static_cast<QKeyEvent*>(event);
        const QKeySequence tecla(k->keyCombination());
        for (QAction* a : std::as_const(acciones_))
            if (a && a->isEnabled() && a->shortcut() == tecla) {
                event->ignore();
                return true;
            }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (watched == cmbOperacion) {
            // A typed code replaces the operation the selector shows (the
            // most common one, the one just left, or a code the typing
            // completed) instead of being added after it, where the
            // 4-character limit makes another code of it ("0200").
            QLineEdit* texto = cmbOperacion->lineEdit();
            const QString tecleado = k->text();
            if (texto && !tecleado.isEmpty() && tecleado.at(0).isPrint() &&
                !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                !cmbOperacion->view()->isVisible() && CodigoSelectorCompleto())
                texto->selectAll();
            return cmbOperacionKeyDown(k->key(), k->modifiers()) ||
                   QMainWindow::eventFilter(watched, event);
        }
        if (watched == GridVentas) {
            if (GridVentasKeyDown(k->key(), k->modifiers()))
                return true;
        } else if (auto* editor = qobject_cast<QWidget*>(watched);
                   editor && GridVentas->viewport()->isAncestorOf(editor)) {
            // Keys that finish a cell and make the grid act. Other keys stay with the editor as
            // normal typing.
            static const QSet<int> validan{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down,
                                           Qt::Key_Tab,    Qt::Key_PageDown, Qt::Key_PageUp,
                                           Qt::Key_F3,     Qt::Key_F11,  Qt::Key_F12,
                                           Qt::Key_Escape, Qt::Key_Up};
            if (validan.contains(k->key())) {
                // the typed text goes into the line before the key acts: the
                // editor commits when it loses the focus, or here
                QPointer<QWidget> abierto(editor);
                // Taking the focus away makes the editor commit, and the posted calls of the
                // delegate are delivered right after, so the line holds the typed text before the
                // key is judged. The guarded pointer tells whether the editor was destroyed
                // meanwhile; one still open is confirmed by hand.
                GridVentas->setFocus(Qt::OtherFocusReason);
                QCoreApplication::sendPostedEvents(GridVentas->itemDelegate(), QEvent::MetaCall);
                if (abierto && static_cast<TDelegadoGrid*>(GridVentas->itemDelegate())->Abierto(abierto))
                    static_cast<TDelegadoGrid*>(GridVentas->itemDelegate())->Confirma(abierto);
                // A key the till has no use for, such as a plain move, goes on to the grid as a
                // copy, because the original was sent to the editor. Escape is not passed on.
                if (!GridVentasKeyDown(k->key(), k->modifiers()) && k->key() != Qt::Key_Escape) {
                    QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers());
                    QApplication::sendEvent(GridVentas, &copia);
                }
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == GridVentas->viewport() && DMVenta) {
        // Noted on the press, before the grid moves its current row, so that the release can tell
        // which line was left.
        filaAntesDelClic_ = DMVenta->DataGridVenta->CurrentRow();
        columnaAntesDelClic_ = GridVentas->currentIndex().column();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // a line left by a click on another row is checked as Enter checks
        // it (its code looked up, its price and quantity judged, the rights
        // they need asked): a line refused stays current
        if (watched == GridVentas->viewport() && DMVenta) {
            // Taken and reset in one step, so a release with no press in the grid before it finds
            // -1 and checks nothing.
            const int fila = std::exchange(filaAntesDelClic_, -1);
            const int columna = columnaAntesDelClic_;
            if (fila >= 0 && fila != DMVenta->DataGridVenta->CurrentRow())
                QTimer::singleShot(0, this, [this, fila, columna, vivo = QPointer<TfrmVentas>(this)] {
                    if (!vivo || !DMVenta)
                        return;
                    // only a line typed in and not checked yet: one as it was
                    // checked is no line to check again
                    data::DataSet& g = *DMVenta->DataGridVenta;
                    // The check runs after the click has been dealt with, and by then the line may
                    // have been deleted.
                    if (fila >= g.RecordCount())
                        return;
                    const auto valor = [&g, fila](const char* campo) {
                        return g.RowValue(fila, g.FieldByName(QLatin1String(campo)).Index());
                    };
                    // The previous values are compared with the current ones: quantity 3 with a
                    // previous 1 is checked again, while a line whose code, quantity and price all
                    // equal their previous values is left alone.
                    const bool cambiada =
                        valor("Codigo").toString().trimmed() != valor("CodigoPrevio").toString().trimmed() ||
                        valor("Cantidad").toDouble() != valor("CantidadPrevia").toDouble() ||
                        valor("Precio").toDouble() != valor("PrecioPrevio").toDouble();
                    // a refused line waits in the cell it was typed in, as
                    // after Enter, not in the column the click was on
                    if (cambiada && !RevisaFilaDejada(g, fila, [this] { return ValidaRenglon(false, false); }) &&
                        ModeloGridVentas && columna >= 0)
                        GridVentas->setCurrentIndex(ModeloGridVentas->index(fila, columna));
                });
        }
        // A filter sees the mouse event before the widget does, even for a disabled label, so the
        // enabled state is tested here for the labels that act as commands.
        if (watched == imgLogoEmpresa)
            imgLogoEmpresaClick();
        else if (watched == DBNombreCajero && DBNombreCajero->isEnabled())
            MnuAsignaCajeroClick();
        else if (watched == DBNombreVendedor && DBNombreVendedor->isEnabled())
            MnuModificaVendedorClick();
        else if (watched == DBNombreCliente && DBNombreCliente->isEnabled())
            MnuBuscaClienteClick();
        else if (watched == DbSubTotal && DbSubTotal->isEnabled())
            MnuTotalVentaClick();
        else if (watched == StatusBar1)
            StatusBar1Click();
        else if (watched == GridVentas->viewport()) {
            auto* m = static_cast<QMouseEvent*>(event);
            const QModelIndex i = GridVentas->indexAt(m->position().toPoint());
            if (i.isValid())
                GridVentasCellClick(i.column());
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Opens the page named in the configuration, read from the current directory. Without an entry the
// click does nothing; fromUserInput also accepts an address written without its scheme.
void TfrmVentas::imgLogoEmpresaClick()
{
    QString nombre = gArchivoConfiguracion;
    if (nombre.isEmpty())
        nombre = NombreArchivoConfiguracion();
    const QString pagina =
        files::IniFile(QStringLiteral("./") + nombre).ReadString(QStringLiteral("Parametros"),
                                                         QStringLiteral("PaginaWeb")).trimmed();
    if (!pagina.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(pagina));
}

void TfrmVentas::StatusBar1Click()
{
    if (PuedeRevisarCambiosPrecios())
        AbreForma<TFrmBuscaCambiosPrecios>(QStringLiteral("FrmBuscaCambiosPrecios"));
}

// ----------------------------------------------------------------------------
// timers

void TfrmVentas::TimerRelojTimer()
{
    LblReloj->setText(FormateaFechaHora(QStringLiteral("dd mmm yyyy   HH:mm:ss"),
                                        AhoraReloj()));
}

// The window's timers and panel 2 as the scheduled-price routines see them.
static TEntornoPrecios EntornoPrecios(TfrmVentas* w)
{
    // The functions hold the bare window pointer, so they must not be called after the window is
    // gone. Switching a timer on also restarts its minute from zero.
    TEntornoPrecios e;
    e.TimerPreciosHabilitado = w->TimerPreciosProgramados->isActive();
    e.HabilitaTimerPrecios = [w](bool si) {
        si ? w->TimerPreciosProgramados->start(60000) : w->TimerPreciosProgramados->stop();
    };
    e.HabilitaTimerCambios = [w](bool si) {
        si ? w->TimerCambiosPrecios->start(60000) : w->TimerCambiosPrecios->stop();
    };
    e.EscribePanel2 = [w](const QString& t) { w->FijaPanel(2, t); };
    return e;
}

void TfrmVentas::TimerCambiosPreciosTimer()
{
    AvisoCambiosPrecios(EntornoPrecios(this));
}

void TfrmVentas::TimerPreciosProgramadosTimer()
{
    AplicaPreciosProgramados();
}

void TfrmVentas::AplicaPreciosProgramados()
{
    ::AplicaPreciosProgramados(EntornoPrecios(this));
}

// Both timers are stopped during the import, so neither can fire again while it is still working.
// Afterwards the till's minutes are read anew, and a changed setting counts from the next round.
void TfrmVentas::TimerImportacionTimer()
{
    TimerCambiosPrecios->stop();
    TimerImportacion->stop();
    EjecutaImportacionAutomatica(false, Cajero(), StatusBar1);
    TimerCambiosPrecios->start(60000);
    const int minutos = MinutosImportacion();
    TimerImportacion->setInterval(minutos > 0 ? minutos * 60000 : 0);
    // only while the selector still has the focus (its exit stops it)
    if (minutos > 0 && zona_ == 1)
        TimerImportacion->start();
}

// ----------------------------------------------------------------------------
// serial scanner and scale

void TfrmVentas::AbreScanner()
{
    // No port name or a speed of 0 means that the till has no serial scanner; the three scanner
    // routines then do nothing, which is why callers need not ask.
    if (gPuertoScaner.isEmpty() || gBaudRatePuertoScaner == 0)
        return;
    QSerialPort& p = *ComPortAnyPlaceIBM;
    p.setPortName(gPuertoScaner);
    p.setBaudRate(gBaudRatePuertoScaner);
    // Data or stop bits outside the known values leave the port object's setting as it is. Parity
    // differs: NON is odd, PAR is even, and another text means none.
    if (gDataBitsPuertoScaner >= 5 && gDataBitsPuertoScaner <= 8)
        p.setDataBits(QSerialPort::DataBits(gDataBitsPuertoScaner));
    if (gStopBitsPuertoScaner == 1)
        p.setStopBits(QSerialPort::OneStop);
    else if (gStopBitsPuertoScaner == 2)
        p.setStopBits(QSerialPort::TwoStop);
    if (gParidadPuertoScaner == QLatin1String("NON"))
        p.setParity(QSerialPort::OddParity);
    else if (gParidadPuertoScaner == QLatin1String("PAR"))
        p.setParity(QSerialPort::EvenParity);
    else
        p.setParity(QSerialPort::NoParity);
    if (!p.isOpen())
        p.open(QIODevice::ReadWrite);
}

// Counterpart of AbreScanner, and harmless on a port already closed, so the two can be nested
// around dialogs without counting.
void TfrmVentas::CierraScanner()
{
    if (gPuertoScaner.isEmpty() || gBaudRatePuertoScaner == 0)
        return;
    if (ComPortAnyPlaceIBM->isOpen())
        ComPortAnyPlaceIBM->close();
}

void TfrmVentas::ComPortAnyPlaceIBMReceiveData()
{
    if (gPuertoScaner.isEmpty() || gBaudRatePuertoScaner == 0)
        return;
    QByteArray datos = ComPortAnyPlaceIBM->readAll().left(80);
    QThread::msleep(250);
    const QString texto = QString::fromLatin1(datos).trimmed();
    // The bytes have been taken off the port already, so a reading made while a dialog is in front
    // or the grid is read only is dropped, not kept for later.
    if (!isActiveWindow() || GridEsSoloLectura())
        return;
    data::DataSet& g = Grid();
    // Chooses the line for the reading unless one is being edited. On the last of three lines,
    // with a code in it, a fourth is added; on the second line that line is edited, and its code
    // replaced; an empty set gets its first line.
    if (g.State() != data::DataSetState::Edit && g.State() != data::DataSetState::Insert) {
        const bool ultimo = g.RecNo() == g.RecordCount();
        if (ultimo && !g.IsEmpty() && !g.FieldByName("Codigo").AsString().trimmed().isEmpty())
            g.Append();
        else if (!g.IsEmpty())
            g.Edit();
        else
            g.Append();
    }
    bool rechazado = false;
    if (ValidaCodigoBarras(texto)) {
        g.FieldByName("Codigo").SetAsString(texto);
        // A good reading goes the same way as a code typed and ended with Enter, and
        // validacionFallida_ tells afterwards whether the line was refused.
        GridVentasKeyDown(Qt::Key_Return, Qt::NoModifier);
        rechazado = validacionFallida_;
    } else {
        MuestraAviso(false, false, QStringLiteral("Lectura incorrecta. Intentelo de nuevo"));
        rechazado = true;
    }
    if (rechazado) {
        // Undoes the refused reading: the changes are cancelled, a line that had no accepted code
        // before is removed, and the grid is left with an empty line when it stands at the end or
        // holds none.
        g.Cancel();
        if (!g.IsEmpty() && g.FieldByName("CodigoPrevio").AsString().trimmed().isEmpty())
            g.Delete();
        if (g.IsEmpty() || g.RecNo() == g.RecordCount())
            InsertaRenglonVacio();
    }
}

void TfrmVentas::AbreBascula()
{
    // no state of the window enables the scale's command
}

// Also called each time the selector is entered, so the scale's port does not stay open between
// operations.
void TfrmVentas::CierraBascula()
{
    if (ComPortBascula->isOpen())
        ComPortBascula->close();
}
