/*
 * Gives search dialogs derived from TFrmBusquedaBase their shared keys, focus moves, sorting and
 * scanner port handling. An event filter on the whole application is the entry point: it tries the
 * wheel, then TeclaForma, then the handlers of the box or the grid. Column changes from F2 or a
 * title click end in the virtual MarcaColumnaBusqueda, where a dialog can wrap the index and call
 * MuestraColumnaBusqueda. The flag sinBuscar_ ties typing to the search run on leaving the box,
 * and cerrando_ lets a window close get past the refusal in reject(). PreparaScanner has to come
 * before AbrePuertoScaner, which does nothing without its timer.
 */
#include "core/search/CvnFrmBusqueda.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/search/CvnRejillaBusqueda.h"
#include "platform/data/DataSet.h"
#include "platform/ui/Dialogs.h"

TFrmBusquedaBase::TFrmBusquedaBase(QWidget* owner, TAlcanceRueda rueda)
    : QDialog(owner), AyudaCaja(kAyudaCajaBusqueda), AyudaRejilla(kAyudaRejillaBusqueda),
      rueda_(rueda), diseno_(new QVBoxLayout(this))
{
    // Filtering the application instead of single widgets means that controls a dialog adds later
    // reach eventFilter without being registered.
    qApp->installEventFilter(this);
}

TFrmBusquedaBase::~TFrmBusquedaBase()
{
    // Removed before the port is closed and the children are destroyed, so events raised during
    // teardown do not enter a filter whose derived overrides are already gone.
    qApp->removeEventFilter(this);
    // A dialog deleted without passing through done() still gives up the port here; after a normal
    // finish this is a second call.
    CierraPuertoScaner();
}

// --- building ------------------------------------------------------------------------

QHBoxLayout* TFrmBusquedaBase::AgregaFilaBusqueda(const QString& texto, int limite)
{
    QHBoxLayout* fila = FilaBusqueda(this, texto, limite, lblBuscar, edtBuscar);
    // textEdited reports the user's typing but not setText(), so a value the dialog writes into
    // the box does not count as a pending search.
    connect(edtBuscar, &QLineEdit::textEdited, this, [this] { sinBuscar_ = true; });
    diseno_->addLayout(fila);
    return fila;
}

QLineEdit* TFrmBusquedaBase::AgregaCajaBusqueda(const char* nombre, int limite)
{
    edtBuscar = new QLineEdit(this);
    edtBuscar->setObjectName(QLatin1String(nombre));
    edtBuscar->setValidator(new TValidaMayusculas(limite, edtBuscar));
    connect(edtBuscar, &QLineEdit::textEdited, this, [this] { sinBuscar_ = true; });
    diseno_->addWidget(edtBuscar);
    return edtBuscar;
}

QTableView* TFrmBusquedaBase::AgregaRejilla(const char* nombre, bool porRenglon, int estiramiento)
{
    QTableView* rejilla = CreaRejillaBusqueda(this, nombre, porRenglon);
    diseno_->addWidget(rejilla, estiramiento);
    // Only the first grid gets the title and double click connections; later ones are just laid
    // out. The lambdas call virtual methods, so a dialog's overrides are reached.
    if (!rejilla_) {
        rejilla_ = rejilla;
        connect(rejilla->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int columna) { TituloClick(columna); });
        connect(rejilla, &QTableView::doubleClicked, this, [this] { DobleClicRejilla(); });
    }
    return rejilla;
}

void TFrmBusquedaBase::UsaModelo(TModeloRejillaBusqueda* modelo)
{
    modeloRejilla_ = modelo;
    // AgregaRejilla does not attach a model set earlier, so UsaModelo has to follow the creation
    // of the grid.
    if (modeloRejilla_ && rejilla_)
        modeloRejilla_->AttachView(rejilla_);
}

QHBoxLayout* TFrmBusquedaBase::FilaBotones()
{
    // The row takes its place in the layout when the first button asks for it, not when the dialog
    // is constructed.
    if (!botones_) {
        botones_ = new QHBoxLayout;
        botones_->addStretch();
        finIzquierda_ = 0;
        diseno_->addLayout(botones_);
    }
    return botones_;
}

QPushButton* TFrmBusquedaBase::AgregaBoton(const char* nombre, const QString& texto, bool derecha)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QLatin1String(nombre));
    // Inside a QDialog push buttons are auto-default, and Enter could press one that the dialog
    // did not choose.
    b->setAutoDefault(false);
    QHBoxLayout* fila = FilaBotones();
    // finIzquierda_ is both the stretch's index and the next left slot. After two left buttons at
    // 0 and 1 the stretch sits at 2, and a right button is appended at 3.
    if (derecha)
        fila->addWidget(b);
    else
        fila->insertWidget(finIzquierda_++, b);
    return b;
}

void TFrmBusquedaBase::AgregaAceptarCancelar(const char* nombreAceptar,
                                             const QString& textoAceptar,
                                             const char* nombreCancelar,
                                             const QString& textoCancelar)
{
    BtnAceptar = AgregaBoton(nombreAceptar, textoAceptar, true);
    BtnCancelar = AgregaBoton(nombreCancelar, textoCancelar, true);
    connect(BtnAceptar, &QPushButton::clicked, this, [this] { accept(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { reject(); });
}

QStatusBar* TFrmBusquedaBase::AgregaBarraEstado()
{
    StatusBar1 = CreaBarraEstado(this);
    diseno_->addWidget(StatusBar1);
    return StatusBar1;
}

void TFrmBusquedaBase::PreparaScanner(int intervalo, std::function<void(QSerialPort&)> lee)
{
    esperaScanner_ = CreaEsperaScaner(this, intervalo, ComPortAnyPlaceIBM, std::move(lee));
}

void TFrmBusquedaBase::RegresaConEsc(std::initializer_list<QWidget*> controles)
{
    for (QWidget* c : controles)
        regreso_ << c;
}

// --- search column ----------------------------------------------------------------------

void TFrmBusquedaBase::InvierteDireccion()
{
    // The leading space matters because the text is appended directly to a field name in SetSort.
    // Anything other than " ASC" turns into " ASC".
    Direccion = Direccion == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
}

// Wraps instead of clamping: with UltimaColumna 4, a step to 5 gives 0 and a step to -1 gives 4. A
// click on title 6 would also land on 0.
void TFrmBusquedaBase::EnvuelveColumnaBusqueda()
{
    if (ColumnaBusqueda > UltimaColumna)
        ColumnaBusqueda = 0;
    else if (ColumnaBusqueda < 0)
        ColumnaBusqueda = UltimaColumna;
}

void TFrmBusquedaBase::PintaTitulos(int ultimaPintada)
{
    if (!modeloRejilla_)
        return;
    // Both limits are stored before Repinta() so that the repaint already uses the new column.
    modeloRejilla_->columnaBusqueda = ColumnaBusqueda;
    modeloRejilla_->ultimaColumna = ultimaPintada;
    modeloRejilla_->Repinta();
}

QString TFrmBusquedaBase::TituloColumnaBusqueda(const QString& campo) const
{
    // the column as its title reads in the grid, not the field behind it
    if (modeloRejilla_ && ColumnaBusqueda >= 0 && ColumnaBusqueda < modeloRejilla_->columnCount())
        return modeloRejilla_->headerData(ColumnaBusqueda, Qt::Horizontal, Qt::DisplayRole).toString();
    return TituloDeColumna(campo);
}

void TFrmBusquedaBase::MuestraColumnaBusqueda(data::DataSet& consulta, const QString& campo)
{
    // The column number indexes the dataset's fields as well as the grid, so both must share the
    // same order. An empty campo or a field that is not of kind Data keeps the current order,
    // while the label and titles still change. A failed sort is reported and the method goes on.
    if (!campo.isEmpty() && consulta.Active() &&
        consulta.Fields(ColumnaBusqueda).Kind() == data::FieldKind::Data &&
        !consulta.SetSort(campo + Direccion))
        ui::Message(consulta.LastError());
    lblBuscar->setText("Buscar " + TituloColumnaBusqueda(campo));
    PintaTitulos(UltimaColumna);
    // Read after SetSort, since sorting can put the current record on another row.
    const int fila = consulta.Active() ? consulta.CurrentRow() : -1;
    if (fila >= 0 && modeloRejilla_ && rejilla_ && ColumnaBusqueda < modeloRejilla_->columnCount())
        rejilla_->setCurrentIndex(modeloRejilla_->index(fila, ColumnaBusqueda));
}

void TFrmBusquedaBase::MueveColumnaBusqueda(int paso)
{
    // The sum may leave the valid range, from 0 to -1 for example; the override of
    // MarcaColumnaBusqueda has to wrap it before using it as an index.
    ColumnaBusqueda += paso;
    MarcaColumnaBusqueda();
}

void TFrmBusquedaBase::TituloClick(int columna)
{
    // The direction flips on each click, even on a different column. As it starts at " ASC", a
    // first click gives " DESC".
    InvierteDireccion();
    ColumnaBusqueda = columna;
    MarcaColumnaBusqueda();
}

// --- scanner ---------------------------------------------------------------------------

void TFrmBusquedaBase::AbrePuertoScaner()
{
    if (esperaScanner_)
        AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScanner_);
}

void TFrmBusquedaBase::CierraPuertoScaner()
{
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScanner_);
}

// --- closing ---------------------------------------------------------------------------

void TFrmBusquedaBase::reject()
{
    // Without a search box there is nowhere to send the focus, so the dialog closes at once.
    // Otherwise a return in this block skips QDialog::reject() and leaves the dialog open.
    if (edtBuscar && !cerrando_) {
        for (const QWidget* control : regreso_)
            if (control->hasFocus()) {
                edtBuscar->setFocus();
                return;
            }
        if (rejilla_ && rejilla_->hasFocus()) {
            edtBuscar->setFocus();
            return;
        }
    }
    QDialog::reject();
}

void TFrmBusquedaBase::closeEvent(QCloseEvent* event)
{
    // the dialog's close asks reject(), whose refusal is the grid's Esc
    cerrando_ = true;
    // While the flag is set, a focus loss caused by the close does not start the pending search in
    // eventFilter either.
    QDialog::closeEvent(event);
    cerrando_ = false;
}

void TFrmBusquedaBase::done(int resultado)
{
    // Both accept() and an unrefused reject() end here, so the port is released before exec()
    // returns to the caller.
    CierraPuertoScaner();
    QDialog::done(resultado);
}

// --- events ----------------------------------------------------------------------------

bool TFrmBusquedaBase::EsSalida(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(event)->reason();
    return razon != Qt::PopupFocusReason && razon != Qt::ActiveWindowFocusReason;
}

// The result is false on every path, so showing help does not consume the focus event. A null
// ayuda leaves the current message in place.
bool TFrmBusquedaBase::EventoAyuda(QEvent* event, const char* ayuda)
{
    if (!StatusBar1)
        return false;
    if (event->type() == QEvent::FocusIn) {
        if (ayuda)
            StatusBar1->showMessage(QString::fromUtf8(ayuda));
    }
    else if (event->type() == QEvent::FocusOut && (!AyudaConOtraVentana || EsSalida(event)))
        StatusBar1->clearMessage();
    return false;
}

bool TFrmBusquedaBase::TeclaBuscar(QKeyEvent* k)
{
    const bool atras = k->modifiers() & Qt::ShiftModifier;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An Enter that is not taken goes on to QDialog, which presses the default button if there
        // is one.
        if (!BuscaConEnter())
            return false;
        sinBuscar_ = false;
        return true;
    case Qt::Key_F2:
        MueveColumnaBusqueda(atras ? -1 : 1);
        return true;
    case Qt::Key_Down:
        // Into the grid without moving its row.
        atras ? focusPreviousChild() : focusNextChild();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

bool TFrmBusquedaBase::TeclaRejilla(QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Escape:
        // Without a box the key is left to travel up to QDialog, whose Esc handling calls
        // reject().
        if (!edtBuscar)
            return false;
        edtBuscar->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    default:
        return TecleoACaja(k);
    }
}

bool TFrmBusquedaBase::TecleoACaja(QKeyEvent* k)
{
    if (!edtBuscar || !edtBuscar->isEnabled() || !edtBuscar->isVisible() || edtBuscar->isReadOnly())
        return false;
    // Shift is missing from this mask on purpose of typing capitals; the other modifiers mark
    // shortcuts, which stay with the grid.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString texto = k->text();
    if (texto.isEmpty() || !texto.at(0).isPrint() || texto.at(0).isSpace())
        return false;
    // The box takes the focus with its text selected, so the key starts a
    // new search text in place of the one shown.
    edtBuscar->setFocus(Qt::OtherFocusReason);
    edtBuscar->selectAll();
    QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), texto, k->isAutoRepeat(), k->count());
    // Sent synchronously, after the selection, so the character replaces the old text. The copy
    // passes through eventFilter again with the box as its target, where TeclaForma and
    // TeclaBuscar see it.
    QCoreApplication::sendEvent(edtBuscar, &copia);
    return true;
}

void TFrmBusquedaBase::DobleClicRejilla()
{
    accept();
}

bool TFrmBusquedaBase::eventFilter(QObject* watched, QEvent* event)
{
    if (rueda_ == TAlcanceRueda::Aplicacion ? RuedaComoFlechas(*this, event)
                                            : RuedaComoFlechasEnVentana(*this, watched, event))
        return true;
    const QEvent::Type tipo = event->type();
    auto* k = tipo == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // An application filter also sees keys addressed to objects that are not widgets, such as
    // windows, and the cast below is valid only for widgets.
    if (k && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // a window's F-key command is the key alone: Ctrl+F4 and the like are not it
        const bool funcionModificada = k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35 &&
                                       (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier;
        // Shift+F2 is held back from TeclaForma by funcionModificada but still reaches
        // TeclaBuscar, which moves the search column back.
        if ((w == this || isAncestorOf(w)) && !funcionModificada && TeclaForma(k))
            return true;
    }
    if (edtBuscar && watched == edtBuscar) {
        EventoAyuda(event, AyudaCaja);
        // Entering the box from another control selects its text, as a
        // Tab does: what is typed next replaces a text the dialog put
        // there (the chosen row's value) or one already searched.
        if (tipo == QEvent::FocusIn) {
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(event)->reason();
            if (razon != Qt::MouseFocusReason && razon != Qt::PopupFocusReason &&
                razon != Qt::ActiveWindowFocusReason)
                edtBuscar->selectAll();
        }
        if (BuscaAlSalir && sinBuscar_ && EsSalida(event) && isVisible() && !cerrando_) {
            // Cleared before the search, so that a focus change during it, from a message for
            // instance, does not start the search again.
            sinBuscar_ = false;
            BuscaConEnter();
        }
        if (k && TeclaBuscar(k))
            return true;
    } else if (rejilla_ && watched == rejilla_) {
        EventoAyuda(event, AyudaRejilla);
        if (k && TeclaRejilla(k))
            return true;
    } else if (EventoControl(watched, event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
