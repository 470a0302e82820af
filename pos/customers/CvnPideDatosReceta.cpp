/*
 * Asks for the doctor, date and dose behind the current sale line, works out how many boxes the
 * dose needs, and writes the answers back to that line. PideDatosReceta is the way in, hooked into
 * gPreguntasRenglonVenta during static initialisation: it fills the dialog with Prepara, runs it,
 * and edits the line only after an accept. Inside, the dose boxes feed CalculaSugerencia, whose
 * result limits the quantity that Acepta lets through. The free functions hold the arithmetic and
 * the checks without touching widgets. The last licence and date accepted are kept in globals and
 * offered for the next line.
 */
#include "pos/customers/CvnPideDatosReceta.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimits.h"
#include "pos/customers/CvnPideDatosDoctores.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnDMVentasRenglon.h"
#include "platform/data/TypedCell.h"
#include "pos/sale/CvnPideComun.h"

// The sale document asks for the prescription of an accepted line here.
[[maybe_unused]] const bool kPreguntaRecetaRenglon =
    (gPreguntasRenglonVenta.PideDatosReceta = &PideDatosReceta, true);

namespace {

// The cases that need no prescription at all.
bool RecetaNecesaria()
{
    // The order matters: DMComun is tested before it is asked for the profile, and DMVenta before
    // its grid is read below. A false here makes PideDatosReceta answer true at once, so the sale
    // goes on with no dialog.
    if (!gEsFarmacia || gOperacionReimpresion || !DMComun || !DMComun->EsPerfil027() || !DMVenta)
        return false;
    const data::DataSet& renglon = *DMVenta->DataGridVenta;
    if (!renglon.Active() || renglon.IsEmpty())
        return false;
    return !renglon.FieldByName(QStringLiteral("Codigo")).AsString().trimmed().isEmpty()
        && renglon.FieldByName(QStringLiteral("CodCate4")).AsString().trimmed()
        == QLatin1String("AC");
}

QLineEdit* Caja(const char* nombre, int ancho, bool soloLectura = false)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nombre));
    // A width of 0 means no limit of our own; the two calculated boxes use it.
    if (ancho > 0)
        e->setMaxLength(ancho);
    e->setReadOnly(soloLectura);
    return e;
}

} // namespace

// Takes the units per box from the text after the first "C/" of the description: "TAB C/20" gives
// 20. A result of 0 means unknown, and the dose calculation is then skipped throughout the dialog.
int UnidadesPorCajaReceta(const QString& descripcion)
{
    const int i = descripcion.indexOf(QLatin1String("C/"));
    if (i < 0)
        return 0;
    bool ok = false;
    // Three characters are read and they must form a whole number once trimmed: "C/20 TAB" reads
    // "20 " and gives 20, "C/100" gives 100, but "C/5 MG" reads "5 M" and gives 0.
    const int n = descripcion.mid(i + 2, 3).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Checks the three dose texts in the order of the boxes and stops at the first bad one, so mensaje
// and campo name a single box to mend. An empty mensaje means sugeridas can be used. With no units
// per box it returns before checking anything.
TSugerenciaReceta SugiereCajasReceta(const QString& tomar, const QString& cada,
                                     const QString& durante, int unidadesPorCaja)
{
    TSugerenciaReceta r;
    if (unidadesPorCaja <= 0)
        return r;
    const std::optional<double> leido = data::ParseTypedNumber(tomar, -1);
    bool ok = leido.has_value();
    const double porToma = leido.value_or(0);
    // a text that is no number is refused as such and kept for the cashier
    // to mend (an empty box is a dose missing)
    const auto sinNumero = [](const QString& texto, bool leido) { return !leido && !texto.trimmed().isEmpty(); };
    if (!ok || std::fabs(porToma) <= 0) {
        r.mensaje = QStringLiteral("Cantidad a tomar incorrecta");
        r.campo = TCampoReceta::Tomar;
        r.sinNumero = sinNumero(tomar, ok);
        return r;
    }
    int horas = 0;
    ok = LeeEnteroCapturado(cada, horas);
    // Zero must not pass, since 24 is divided by this number below; anything above 24 would give
    // no dose at all in a day.
    if (!ok || std::abs(horas) < 1 || std::abs(horas) > 24) {
        r.mensaje = QStringLiteral("Cantidad de horas incorrecta");
        r.campo = TCampoReceta::Cada;
        r.sinNumero = sinNumero(cada, ok);
        return r;
    }
    int dias = 0;
    ok = LeeEnteroCapturado(durante, dias);
    if (!ok || dias <= 0) {
        r.mensaje = QStringLiteral("Cantidad de dias incorrecto");
        r.campo = TCampoReceta::Durante;
        r.sinNumero = sinNumero(durante, ok);
        return r;
    }
    // Whole division, so a part dose is dropped: every 8 hours gives 3 a day, every 7 also 3,
    // every 5 gives 4 and every 13 gives 1.
    const int dosisDiarias = 24 / horas;
    const double unidades = double(dias) * dosisDiarias * porToma;
    // Part boxes round up: 1 unit every 8 hours for 7 days is 21 units, and 21 / 20 = 1.05 gives 2
    // boxes. The small subtraction keeps a quotient such as 2.0000000001, left by floating point,
    // at 2 instead of 3.
    r.sugeridas = int(std::ceil(unidades / unidadesPorCaja - 1e-9));
    return r;
}

// An empty text back means the quantity is accepted, and cantidad then holds it; otherwise the
// text is the message to show.
QString RevisaCantidadRequerida(const QString& requeridas, int unidadesPorCaja, int sugeridas,
                                int& cantidad)
{
    cantidad = 0;
    const bool ok = LeeEnteroCapturado(requeridas, cantidad);
    // a negative quantity would turn the sale line into a return
    if (!ok || cantidad < 1)
        return QStringLiteral("Cantidad deseada incorrecta");
    // The limit holds only when the units per box are known. With 2 suggested, 1 and 2 pass and 3
    // is refused; with a suggestion still at 0 every quantity is refused; with unknown units any
    // quantity from 1 up passes.
    if (unidadesPorCaja > 0 && cantidad > sugeridas)
        return QStringLiteral("Cantidad Requerida mayor que Cantidad Sugerida");
    return QString();
}

// --- the dialog ------------------------------------------------------------------------------

TFrmPideDatosReceta::TFrmPideDatosReceta(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("FrmPideDatosReceta");
    setWindowTitle(QStringLiteral("Control de Recetas"));
    edtCedula = Caja("edtCedula", 20);
    btnNuevo = new QPushButton(QStringLiteral("F8 Nuevo"));
    btnNuevo->setObjectName("btnNuevo");
    btnBusca = new QPushButton(QStringLiteral("F2 Busca"));
    btnBusca->setObjectName("btnBusca");
    memDoctor = new QPlainTextEdit;
    memDoctor->setObjectName("memDoctor");
    memDoctor->setReadOnly(true);
    memDoctor->setFocusPolicy(Qt::NoFocus);
    dtpFecha = new QDateEdit;
    dtpFecha->setObjectName("dtpFecha");
    dtpFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFecha->setCalendarPopup(true);
    edtTomar = Caja("edtTomar", 4);
    edtCada = Caja("edtCada", 2);
    edtDurante = Caja("edtDurante", 3);
    edtUnidadesCaja = Caja("edtUnidadesCaja", 0, true);
    edtSugeridas = Caja("edtSugeridas", 0, true);
    edtRequeridas = Caja("edtRequeridas", 3);
    // The calculated boxes cannot take the focus, so Enter and the arrows skip them on the way to
    // the next box to type in.
    for (QLineEdit* e : {edtUnidadesCaja, edtSugeridas})
        e->setFocusPolicy(Qt::NoFocus);
    btnAceptar = new QPushButton(QStringLiteral("F10 Aceptar"));
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Esc Salir"));
    btnSalir->setObjectName("btnSalir");

    gbxDoctor = new QGroupBox(QStringLiteral("Datos del Doctor"));
    auto* doctor = new QGridLayout(gbxDoctor);
    doctor->addWidget(new QLabel(QStringLiteral("Cedula Profesional")), 0, 0);
    doctor->addWidget(edtCedula, 0, 1);
    doctor->addWidget(btnNuevo, 0, 2);
    doctor->addWidget(btnBusca, 0, 3);
    doctor->addWidget(memDoctor, 1, 0, 1, 4);
    gbxReceta = new QGroupBox(QStringLiteral("Datos de la receta"));
    auto* receta = new QVBoxLayout(gbxReceta);
    auto* fecha = new QFormLayout;
    fecha->addRow(QStringLiteral("Fecha Receta"), dtpFecha);
    receta->addLayout(fecha);
    auto* gbxCantidades = new QGroupBox(QStringLiteral("Cantidades"));
    auto* cantidades = new QGridLayout(gbxCantidades);
    cantidades->addWidget(new QLabel(QStringLiteral("Tomar")), 0, 0);
    cantidades->addWidget(edtTomar, 0, 1);
    cantidades->addWidget(new QLabel(QStringLiteral("unidades")), 0, 2);
    cantidades->addWidget(new QLabel(QStringLiteral("Cada")), 1, 0);
    cantidades->addWidget(edtCada, 1, 1);
    cantidades->addWidget(new QLabel(QStringLiteral("horas")), 1, 2);
    cantidades->addWidget(new QLabel(QStringLiteral("Durante")), 2, 0);
    cantidades->addWidget(edtDurante, 2, 1);
    cantidades->addWidget(new QLabel(QStringLiteral("días")), 2, 2);
    cantidades->addWidget(new QLabel(QStringLiteral("Unidades x caja")), 0, 3);
    cantidades->addWidget(edtUnidadesCaja, 0, 4);
    cantidades->addWidget(new QLabel(QStringLiteral("Sugeridas")), 1, 3);
    cantidades->addWidget(edtSugeridas, 1, 4);
    cantidades->addWidget(new QLabel(QStringLiteral("Requeridas")), 2, 3);
    cantidades->addWidget(edtRequeridas, 2, 4);
    receta->addWidget(gbxCantidades);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnSalir);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(gbxDoctor);
    principal->addWidget(gbxReceta);
    principal->addLayout(botones);

    auto* buscar = new QAction(QStringLiteral("Buscar"), this);
    buscar->setObjectName("mnuBuscar");
    buscar->setShortcut(Qt::Key_F2);
    connect(buscar, &QAction::triggered, this, &TFrmPideDatosReceta::Busca);
    auto* nuevo = new QAction(QStringLiteral("Agrega/Modifica Doctor"), this);
    nuevo->setObjectName("mnuNuevo");
    nuevo->setShortcut(Qt::Key_F8);
    connect(nuevo, &QAction::triggered, this, &TFrmPideDatosReceta::NuevoDoctor);
    auto* guardar = new QAction(QStringLiteral("Guardar y salir"), this);
    guardar->setObjectName("mnuGuardar");
    guardar->setShortcut(Qt::Key_F10);
    connect(guardar, &QAction::triggered, this, [this] { Acepta(true); });
    addActions({buscar, nuevo, guardar});
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(btnBusca, &QPushButton::clicked, this, &TFrmPideDatosReceta::Busca);
    connect(btnNuevo, &QPushButton::clicked, this, &TFrmPideDatosReceta::NuevoDoctor);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { Acepta(true); });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    // The filter sees the keys before the widget does. In the date box Up and Down therefore
    // change the focus and not the day, and on btnNuevo and btnBusca Enter moves on instead of
    // pressing them. btnAceptar and btnSalir are left out so that Enter does press those two.
    for (QWidget* w : {static_cast<QWidget*>(edtCedula), static_cast<QWidget*>(dtpFecha),
                       static_cast<QWidget*>(edtTomar), static_cast<QWidget*>(edtCada),
                       static_cast<QWidget*>(edtDurante), static_cast<QWidget*>(edtRequeridas),
                       static_cast<QWidget*>(btnNuevo), static_cast<QWidget*>(btnBusca)})
        w->installEventFilter(this);
    // the dose is checked however one of its boxes is left, and by the
    // save when none was (after the filter above: Enter is checked first)
    new TRevisionCaja({edtTomar, edtCada, edtDurante}, [this] { return CalculaSugerencia(); });
}

// Loads the dialog from the current sale line. It must run before the dialog is shown, because the
// first showEvent calculates with the UnidadesPorCaja and the texts set here, and it needs the
// DMVenta and DMComun that RecetaNecesaria has already checked.
void TFrmPideDatosReceta::Prepara(bool editable)
{
    data::DataSet& renglon = *DMVenta->DataGridVenta;
    QString cedula = renglon.FieldByName("CedulaDoctorReceta").AsString().trimmed();
    // A line without a licence starts from the last one accepted, since several lines often come
    // from the same prescription.
    if (cedula.isEmpty())
        cedula = gUltimaCedulaReceta;
    if (!gUltimaFechaReceta.isValid())
        gUltimaFechaReceta = HoyReloj();
    // The line's own date wins, then the last accepted one, which the step above has set to today
    // if there was none.
    QDate fecha = renglon.FieldByName("FechaReceta").AsDate();
    if (!fecha.isValid())
        fecha = gUltimaFechaReceta;
    const QString descripcion = renglon.FieldByName("DescripcionLarga").AsString();
    setWindowTitle("Control de Recetas: " + renglon.FieldByName("Codigo").AsString().trimmed() + " "
                   + descripcion.trimmed());
    edtCedula->setText(cedula);
    dtpFecha->setDate(fecha);
    // The dose boxes start off and are turned on below only when the description gives the units
    // per box; without those no suggestion can be made.
    for (QLineEdit* e : {edtTomar, edtCada, edtDurante})
        e->setEnabled(false);
    edtUnidadesCaja->setText(QStringLiteral("0"));
    edtSugeridas->setText(QStringLiteral("0"));
    Sugeridas = 0;
    QString cantidad;
    DMComun->FormateaCantidad(cantidad, renglon.FieldByName("Cantidad").AsFloat());
    edtRequeridas->setText(cantidad.trimmed());
    // Disabling a group disables all it holds, even the dose boxes enabled further down. btnSalir
    // is not in the list, so a dialog opened only to look can still be left.
    for (QWidget* w : {static_cast<QWidget*>(gbxDoctor), static_cast<QWidget*>(gbxReceta),
                       static_cast<QWidget*>(btnAceptar)})
        w->setEnabled(editable);
    // The shortcuts need their own switch: the F10 action calls Acepta directly and does not look
    // at whether btnAceptar is enabled.
    for (QAction* a : actions())
        a->setEnabled(editable);
    UnidadesPorCaja = UnidadesPorCajaReceta(descripcion);
    if (UnidadesPorCaja > 0) {
        for (QLineEdit* e : {edtTomar, edtCada, edtDurante})
            e->setEnabled(true);
        edtTomar->setText(QString::number(renglon.FieldByName("CantidadTomarReceta").AsFloat()));
        edtCada->setText(QString::number(renglon.FieldByName("CantidadFrecuenciaReceta").AsInteger()));
        edtDurante->setText(QString::number(renglon.FieldByName("CantidadDuracionReceta").AsInteger()));
    }
    edtUnidadesCaja->setText(QString::number(UnidadesPorCaja));
}

void TFrmPideDatosReceta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mostrado_)
        return;
    mostrado_ = true;
    CalculaSugerencia();
    ConsultaDoctor(true);
    // The focus is placed last because a licence not found above has already moved it. When the
    // doctor group is disabled, the exit button takes it.
    if (gbxDoctor->isEnabled() && edtCedula->isEnabled())
        edtCedula->setFocus();
    else
        btnSalir->setFocus();
}

// Runs on the first show and whenever TRevisionCaja asks for the check. It returns true when there
// is nothing to calculate; on a bad dose it returns false and leaves Sugeridas at its earlier
// value.
bool TFrmPideDatosReceta::CalculaSugerencia()
{
    if (UnidadesPorCaja <= 0)
        return true;
    const TSugerenciaReceta r =
        SugiereCajasReceta(edtTomar->text(), edtCada->text(), edtDurante->text(), UnidadesPorCaja);
    if (!r.mensaje.isEmpty()) {
        QLineEdit* caja = r.campo == TCampoReceta::Tomar ? edtTomar
            : r.campo == TCampoReceta::Cada             ? edtCada
                                                        : edtDurante;
        // what was typed stays, selected, for the cashier to mend
        RechazaCaptura(caja, r.sinNumero ? ui::InvalidNumberIn(caja) : r.mensaje);
        return false;
    }
    Sugeridas = r.sugeridas;
    edtSugeridas->setText(QString::number(Sugeridas));
    // The suggestion replaces any number already in edtRequeridas: with 1 typed and 2 suggested
    // the box becomes 2, also for the quantity Prepara took from the line. A lower quantity must
    // therefore be typed after the dose. Text that is not a number is left for Acepta to refuse.
    const bool esNumero = data::ParseTypedNumber(edtRequeridas->text(), -1).has_value();
    if (esNumero && Sugeridas > 0)
        edtRequeridas->setText(QString::number(Sugeridas));
    return true;
}

// Shows the doctor of the licence box and tells whether there is one. A failed query counts as not
// found. An empty licence returns false without a message even with avisa, which lets the dialog
// open quietly on a line with no doctor.
bool TFrmPideDatosReceta::ConsultaDoctor(bool avisa)
{
    const QString cedula = edtCedula->text().trimmed();
    if (!cedula.isEmpty()) {
        data::Query q(DMComun->Conexion0());
        QString error;
        if (DMComun->AbreConsulta(true, true, q, "SELECT * FROM doctores WHERE cedula= " + data::Quote(cedula),
                                  error)
            && !q.IsEmpty()) {
            edtCedula->setText(q.FieldByName("cedula").AsString().trimmed());
            QStringList lineas;
            // An empty field still takes its line, so each item keeps the same place in the box.
            for (const char* c : {"nombre", "calle", "colonia", "delegacion"})
                lineas << q.FieldByName(QString::fromLatin1(c)).AsString().trimmed();
            lineas << q.FieldByName("ciudad").AsString().trimmed() + "  "
                    + q.FieldByName("cod_postal").AsString().trimmed();
            lineas << q.FieldByName("universidad").AsString().trimmed();
            memDoctor->setPlainText(lineas.join(QLatin1Char('\n')));
            return true;
        }
        if (avisa) {
            ui::Message("Doctor con cedula " + cedula + " no existente");
            RechazaLicencia();
        }
    }
    // a licence not found stays in its box, for the cashier to mend it or
    // add the doctor (F8) under it
    memDoctor->clear();
    return false;
}

void TFrmPideDatosReceta::RechazaLicencia()
{
    edtCedula->setFocus();
    edtCedula->selectAll();
}

void TFrmPideDatosReceta::Busca()
{
    QString cedula = edtCedula->text(), nombre;
    // A false from the search empties the licence, and ConsultaDoctor then clears the doctor shown
    // without a message.
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Doctores"), QStringLiteral("doctores"),
                       cedula, nombre))
        cedula.clear();
    edtCedula->setText(cedula.trimmed());
    ConsultaDoctor(true);
}

void TFrmPideDatosReceta::NuevoDoctor()
{
    // Works on a copy: PideAltasDoctores changes its argument even when left with Esc, and the
    // licence box here must change only after a save.
    QString cedula = edtCedula->text().trimmed();
    if (PideAltasDoctores(true, true, true, cedula)) {
        edtCedula->setText(cedula);
        ConsultaDoctor(true);
    }
}

// Used for two things: with forzado it checks everything and closes, without it Enter checks the
// dose and the doctor and moves to the next box. Either way a failed check leaves the dialog open.
void TFrmPideDatosReceta::Acepta(bool forzado)
{
    // a dose typed and not left yet is checked (and suggests) first
    if (!RevisaPendientesVentana(this))
        return;
    // Capitals, as the doctor dialog saves its keys, so a licence typed in small letters is
    // searched under the stored form.
    const QString cedula = files::UpperInCodePage(edtCedula->text().trimmed());
    edtCedula->setText(cedula);
    // Asked without its own message, because the one below also covers the empty licence; with
    // avisa an unknown one would be reported twice.
    if (!ConsultaDoctor(false)) {
        ui::Message(cedula.isEmpty() ? QStringLiteral("Doctor no existente")
                                     : "Doctor con cedula " + cedula + " no existente");
        RechazaLicencia();
        return;
    }
    // The quantity is not checked on a plain Enter, so the cashier can walk through the boxes
    // before it is right.
    if (!forzado) {
        focusNextPrevChild(true);
        return;
    }
    // The number is needed only for the check; PideDatosReceta reads the box again after closing.
    int cantidad = 0;
    const QString mensaje =
        RevisaCantidadRequerida(edtRequeridas->text(), UnidadesPorCaja, Sugeridas, cantidad);
    if (!mensaje.isEmpty()) {
        // the quantity refused stays, selected, for the cashier to mend
        ui::Message(mensaje);
        edtRequeridas->setFocus();
        edtRequeridas->selectAll();
        return;
    }
    accept();
}

bool TFrmPideDatosReceta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Shift with Enter skips Acepta and goes back a box, so the cashier can return to an
        // earlier one without a valid doctor.
        const bool atras = k->modifiers() & Qt::ShiftModifier;
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !atras) {
            // Enter asks to close: only "F10 Aceptar" focused really closes
            Acepta(false);
            return true;
        }
        // Up moves on as Down does; Shift goes back
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up || k->key() == Qt::Key_Return
            || k->key() == Qt::Key_Enter) {
            focusNextPrevChild(!atras);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// --- the routine -----------------------------------------------------------------------------

bool PideDatosReceta(bool editable, bool pideAutorizacion)
{
    // True tells the caller that the sale line may go on, false that it may not.
    if (!RecetaNecesaria())
        return true;
    TFrmPideDatosReceta forma(ui::Parent());
    forma.Prepara(editable);
    // After Esc the line is left as it was. Without pideAutorizacion that is a refusal; with it,
    // TieneDerecho decides for the cashier of the document, and a true from there lets the line
    // pass with no prescription data written.
    if (ui::RunModal(forma) != QDialog::Accepted) {
        if (!pideAutorizacion)
            return false;
        return TieneDerecho(DMVenta->DataVenta->FieldByName("Cajero").AsString().trimmed(), 54);
    }
    const QString cedula = forma.edtCedula->text().trimmed();
    const QDate fecha = forma.dtpFecha->date();
    // Remembered only after an accept; Prepara offers both on the next line that has none of its
    // own.
    gUltimaCedulaReceta = cedula;
    gUltimaFechaReceta = fecha;
    data::DataSet& renglon = *DMVenta->DataGridVenta;
    renglon.Edit();
    renglon.FieldByName("CedulaDoctorReceta").SetAsString(cedula);
    renglon.FieldByName("FechaReceta").SetAsDate(fecha);
    int cantidad = 0;
    // The result needs no second check: the dialog is accepted only through Acepta, which has
    // already required a whole number of at least 1.
    LeeEnteroCapturado(forma.edtRequeridas->text(), cantidad);
    renglon.FieldByName("Cantidad").SetAsFloat(cantidad);
    renglon.FieldByName("CantidadPrevia").SetAsFloat(cantidad);
    bool ok = true;
    // An empty box counts as 0, which is what the dose boxes hold when the units per box are
    // unknown. ok is shared by the three calls, so one unreadable text keeps its own field and
    // those after it unwritten: a bad edtCada still stores tomar but neither of the other two.
    const auto numero = [&ok](QLineEdit* caja) {
        const QString t = caja->text().trimmed();
        const std::optional<double> v = t.isEmpty() ? std::optional<double>(0.0) : data::ParseTypedNumber(t, -1);
        ok = ok && v.has_value();
        return v.value_or(0);
    };
    const double tomar = numero(forma.edtTomar);
    if (ok)
        renglon.FieldByName("CantidadTomarReceta").SetAsFloat(tomar);
    const double cada = numero(forma.edtCada);
    if (ok)
        renglon.FieldByName("CantidadFrecuenciaReceta").SetAsInteger(int(cada));
    const double durante = numero(forma.edtDurante);
    if (ok)
        renglon.FieldByName("CantidadDuracionReceta").SetAsInteger(int(durante));
    // Posted whatever ok says, so the licence, date and quantity are kept even when a dose field
    // was skipped.
    renglon.Post();
    return true;
}
