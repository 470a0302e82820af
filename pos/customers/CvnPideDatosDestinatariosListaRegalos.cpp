/*
 * Edits one honoree in mesa_regalos_festejados, under a code built from three characters of the
 * branch and ten of the number. Short codes are expanded before they are looked up or saved.
 * MuestraFestejado fills the boxes and decides whether deleting is allowed; the first show,
 * leaving the number box and the search go through it. Guarda updates a code that exists, inserts
 * a typed one that does not, and makes a new one from the highest code when the box is blank. The
 * date is not stored here: PideAltasFestejado hands it back with the code.
 */
#include "pos/customers/CvnPideDatosDestinatariosListaRegalos.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnCajasDireccion.h"

using data::Quote;
using cajas_direccion::Caja;

// Each part is padded with zeros and cut to its width: branch "7" and number 45 give
// "0070000000045". The fixed widths let the codes be sorted as text.
QString CodigoRegistro(const QString& sucursal, qint64 numero)
{
    return sucursal.trimmed().rightJustified(3, QLatin1Char('0'), true)
        + QString::number(numero).rightJustified(10, QLatin1Char('0'), true);
}

// Fills in the zeros left out of the number: "00745" becomes "007" + "0000000045". Up to three
// characters hold no number part and 13 are already full, so these are only trimmed and put in
// capitals; expanding twice changes nothing.
QString ExpandeCodigoRegistro(const QString& texto)
{
    const QString t = files::UpperInCodePage(texto.trimmed());
    if (t.size() < 4 || t.size() > 12)
        return t;
    return t.left(3) + t.mid(3).rightJustified(10, QLatin1Char('0'));
}

// Reads just the last ten characters, so the branch does not matter: "0070000000045" gives 46. An
// empty table passes an empty text, which is no number, and numbering starts at 1.
qint64 SiguienteNumeroRegistro(const QString& codigoMayor)
{
    bool ok = false;
    const qint64 n = codigoMayor.trimmed().right(10).toLongLong(&ok);
    return ok ? n + 1 : 1;
}

namespace {

// Goes by the error text, since inserta returns only true or false: MySQL reports "Duplicate
// entry", SQL Server "Violation of PRIMARY KEY constraint".
bool EsLlaveDuplicada(const QString& error)
{
    return error.contains(QLatin1String("Duplicate"), Qt::CaseInsensitive)
        || error.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive);
}

} // namespace

TFrmPideAltasDestinatariosListaRegalos::TFrmPideAltasDestinatariosListaRegalos(
    bool aceptaSiempre, bool numeroEditable, bool permiteBuscar, const QString& codigo,
    const QDate& fecha, QWidget* parent)
    : QDialog(parent)
    , codigoInicial_(codigo)
{
    setObjectName("FrmPideAltasDestinatariosListaRegalos");
    setWindowTitle(QStringLiteral("Datos Gererales del Festejado"));
    edtNumero = Caja("edtNumero", 13, true);
    dtpFecha = new QDateEdit(fecha.isValid() ? fecha : HoyReloj());
    dtpFecha->setObjectName("dtpFecha");
    dtpFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    btnBusca = cajas_direccion::Boton("btnBusca", QStringLiteral("F2 Busca"));
    btnAceptar = cajas_direccion::Boton("btnAceptar", QStringLiteral("F10 Aceptar"));
    btnAceptar->setDefault(true);
    btnEliminar = cajas_direccion::Boton("btnEliminar", QStringLiteral("F4 Eliminar"));
    btnSalir = cajas_direccion::Boton("btnSalir", QStringLiteral("Esc Salir"));

    auto* grupo = new QGroupBox(QStringLiteral("Festejado"));
    auto* forma = new QFormLayout(grupo);
    forma->addRow(QStringLiteral("Número"), edtNumero);
    forma->addRow(QStringLiteral("Fecha Festejo"), dtpFecha);
    auto* direccion = cajas_direccion::GrupoEntrega({&edtNombre, &edtCalle, &edtColonia, &edtDelegacion,
                                                     &edtCiudad, &edtCodPostal, &edtTelefonos, &edtReferencia});
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {btnBusca, btnAceptar, btnEliminar, btnSalir})
        botones->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grupo);
    principal->addWidget(direccion);
    principal->addLayout(botones);

    edtNumero->setEnabled(numeroEditable);
    btnBusca->setEnabled(permiteBuscar);
    // A code passed in counts only when it may be edited; with numeroEditable false, aceptaSiempre
    // alone allows saving.
    btnAceptar->setEnabled(aceptaSiempre || (numeroEditable && !codigo.trimmed().isEmpty()));
    // Stays off until MuestraFestejado finds an honoree who may be deleted.
    btnEliminar->setEnabled(false);
    auto* buscar = cajas_direccion::Accion(this, QStringLiteral("Buscar"), Qt::Key_F2);
    buscar->setEnabled(permiteBuscar);
    connect(buscar, &QAction::triggered, this, &TFrmPideAltasDestinatariosListaRegalos::Busca);
    auto* guardar = cajas_direccion::Accion(this, QStringLiteral("Guardar y salir"), Qt::Key_F10);
    connect(guardar, &QAction::triggered, this, [this] {
        if (btnAceptar->isEnabled() && Guarda())
            accept();
    });
    auto* eliminar = new QAction(this);
    eliminar->setShortcut(Qt::Key_F4);
    connect(eliminar, &QAction::triggered, this, [this] {
        // F4 works apart from the button, so the state of the button is checked here too.
        if (btnEliminar->isEnabled())
            Elimina();
    });
    addActions({buscar, guardar, eliminar});
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(btnBusca, &QPushButton::clicked, this, &TFrmPideAltasDestinatariosListaRegalos::Busca);
    connect(btnEliminar, &QPushButton::clicked, this, &TFrmPideAltasDestinatariosListaRegalos::Elimina);
    connect(btnAceptar, &QPushButton::clicked, this, [this] {
        if (Guarda())
            accept();
    });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(edtNumero, &QLineEdit::editingFinished, this, [this] {
        if (isVisible())
            MuestraFestejado(true);
    });
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
    // the date box takes its keys before its inner line does: its Enter
    // would reach the default button and save a half-filled honoree
    dtpFecha->installEventFilter(this);
}

TFrmPideAltasDestinatariosListaRegalos::~TFrmPideAltasDestinatariosListaRegalos()
{
    // ~QDialog still hides a shown dialog: the number box leaving then must not reach this part
    edtNumero->disconnect(this);
}

// The caller's code is loaded once; later show events leave the boxes as the user has them.
void TFrmPideAltasDestinatariosListaRegalos::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mostrado_)
        return;
    mostrado_ = true;
    edtNumero->setText(codigoInicial_);
    MuestraFestejado(true);
    if (edtNumero->isEnabled())
        edtNumero->setFocus();
    else
        edtNombre->setFocus();
}

// Expands the code in the box, then shows its honoree. When there is none the boxes are emptied,
// and with avisa an unknown code is reported and taken out of the number box; a blank box gives no
// message. The date is left alone.
bool TFrmPideAltasDestinatariosListaRegalos::MuestraFestejado(bool avisa)
{
    const QString codigo = ExpandeCodigoRegistro(edtNumero->text());
    edtNumero->setText(codigo);
    const QList<QLineEdit*> cajas{edtNombre, edtCalle, edtColonia, edtDelegacion, edtCiudad,
                                  edtCodPostal, edtTelefonos, edtReferencia};
    if (!codigo.isEmpty()) {
        data::Query q(DMComun->Conexion0());
        QString error;
        if (DMComun->AbreConsulta(true, true, q,
                                  "SELECT * FROM mesa_regalos_festejados WHERE cod_festejado= " + Quote(codigo),
                                  error)
            && !q.IsEmpty()) {
            // Box i takes column i, so the list must keep the order of kColumnasEntrega, name
            // first.
            for (int i = 0; i < cajas.size(); ++i)
                cajas[i]->setText(
                    q.FieldByName(QLatin1String(cajas_direccion::kColumnasEntrega[i])).AsString().trimmed());
            // an honoree whose events list articles stays
            data::Query usado(DMComun->Conexion0());
            const data::Kind k = TipoBase();
            // Goes from the honoree to his events and on to their requested articles; one row is
            // enough to block deleting. SQL Server puts the row limit after select and MySQL at
            // the end, hence both Top and Limit.
            const bool conArticulos =
                DMComun->AbreConsulta(true, true, usado,
                                      "select " + data::dialect::Top(k, 1)
                                          + " lrf.cod_festejado,lrm.id_evento,cod_articulo"
                                            " from mesa_regalos_festejados lrf, mesa_regalos_maestro lrm,"
                                            " mesa_regalos_solicitados lrs"
                                            " where lrf.cod_festejado=lrm.cod_festejado and"
                                            " lrm.id_evento=lrs.id_evento and lrf.cod_festejado="
                                          + Quote(codigo) + data::dialect::Limit(k, 1),
                                      error)
                && !usado.IsEmpty();
            btnEliminar->setEnabled(!conArticulos);
            return true;
        }
    }
    for (QLineEdit* c : cajas)
        c->clear();
    btnEliminar->setEnabled(false);
    if (!codigo.isEmpty() && avisa) {
        ui::Message(QStringLiteral("Número de festejado no existente.\nSi es un nuevo festejado, debe "
                                   "dejarse en blanco\npara que el sistema le asigne un nuevo número."));
        edtNumero->clear();
        edtNumero->setFocus();
    }
    return false;
}

// When the search returns false the code is blanked, and the lookup empties the boxes without a
// message.
void TFrmPideAltasDestinatariosListaRegalos::Busca()
{
    QString codigo = edtNumero->text(), descripcion;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Festejados en Lista de Regalos"),
                       QStringLiteral("mesa_regalos_festejados"), codigo, descripcion))
        codigo.clear();
    edtNumero->setText(codigo.trimmed());
    MuestraFestejado(true);
}

// Blanks the number after the delete, so MuestraFestejado finds no code, empties the boxes and
// switches deleting off. If the user declines or the delete fails, the honoree stays on the
// screen.
void TFrmPideAltasDestinatariosListaRegalos::Elimina()
{
    const QString codigo = edtNumero->text().trimmed();
    if (!PreguntaSN(0, "Desea eliminar al festejado " + codigo + "\n" + edtNombre->text().trimmed() + " ?", ui::Answer::No))
        return;
    QString error;
    if (!DMComun->EjecutaSQL(true, true,
                             "DELETE from mesa_regalos_festejados WHERE cod_festejado = " + Quote(codigo),
                             error))
        return;
    edtNumero->clear();
    MuestraFestejado(false);
}

// Tries the update, then the insert of a typed code, then a new code, and returns once one path is
// done. The code is expanded again here because F10 can arrive while the number box is still being
// edited.
bool TFrmPideAltasDestinatariosListaRegalos::Guarda()
{
    const QString codigo = ExpandeCodigoRegistro(edtNumero->text());
    const QList<QLineEdit*> cajas{edtNombre, edtCalle, edtColonia, edtDelegacion, edtCiudad,
                                  edtCodPostal, edtTelefonos, edtReferencia};
    data::Connection& c = *DMComun->Conexion0();
    data::Query q(&c);
    QString error;
    const bool existe = !codigo.isEmpty()
        && DMComun->AbreConsulta(true, true, q,
                                 "SELECT cod_festejado FROM mesa_regalos_festejados WHERE cod_festejado= "
                                     + Quote(codigo),
                                 error)
        && !q.IsEmpty();
    q.Close();
    if (existe) {
        const QString sql = "update mesa_regalos_festejados set "
            + cajas_direccion::Asignaciones(cajas, cajas_direccion::kColumnasEntrega)
            + " WHERE cod_festejado=" + Quote(codigo);
        // No message is shown here on failure: EjecutaSQL gets true first, unlike in inserta,
        // whose error is shown by Guarda itself.
        if (!DMComun->EjecutaSQL(true, true, sql, error))
            return false;
        return true;
    }
    // Reached only for a new honoree; an update has returned by now.
    if (edtNombre->text().trimmed().isEmpty()) {
        ui::Message(QStringLiteral("El nombre del festejado no puede quedar vacio"));
        edtNombre->setFocus();
        return false;
    }
    // There is no column list, so the code and then the boxes must follow the order of the table's
    // columns. A failure leaves its text in error, which decides below whether to try again.
    auto inserta = [&](const QString& nuevo) {
        QString sql = data::dialect::DatePrefix(TipoBase()) + "insert INTO mesa_regalos_festejados values ("
            + Quote(nuevo) + cajas_direccion::Valores(cajas);
        return DMComun->EjecutaSQL(false, true, sql + ")", error);
    };
    if (!codigo.isEmpty()) {
        // a number typed for a new honoree (found nowhere) is written as given
        if (!inserta(codigo)) {
            ui::Message(error);
            return false;
        }
        return true;
    }
    // a new code: the highest one + 1; a till that took it first makes us take the next
    const data::Kind k = TipoBase();
    // The query has no branch filter. Only the number is taken from the highest code, and
    // gSucursal supplies the first three characters: "0120000000030" read in branch 007 leads to
    // "0070000000031".
    data::Query mayor(&c);
    if (!DMComun->AbreConsulta(true, true, mayor,
                               "select " + data::dialect::Top(k, 1)
                                   + " * from mesa_regalos_festejados order by cod_festejado desc"
                                   + data::dialect::Limit(k, 1),
                               error)) {
        ui::Message(QStringLiteral("No se puede generar el código del festejado"));
        return false;
    }
    qint64 numero = SiguienteNumeroRegistro(mayor.IsEmpty() ? QString()
                                                            : mayor.FieldByName("cod_festejado").AsString());
    // At most 101 numbers are tried; one skipped because of its events counts as a try.
    for (int intento = 0; intento < 101; ++intento, ++numero) {
        const QString nuevo = CodigoRegistro(gSucursal, numero);
        // Elimina removes only the honoree's own row, so events without articles can still carry
        // his code, and reusing it would hand them to the new honoree. With 46 deleted and 45 now
        // the highest, 46 is skipped if an event has it and 47 is tried.
        data::Query evento(&c);
        if (DMComun->AbreConsulta(false, true, evento,
                                  "select * from mesa_regalos_maestro where cod_festejado=" + Quote(nuevo), error)
            && !evento.IsEmpty())
            continue;
        if (inserta(nuevo)) {
            edtNumero->setText(nuevo);
            return true;
        }
        // Another number helps only against a clash; a different error ends the search at once.
        if (!EsLlaveDuplicada(error)) {
            ui::Message(error);
            return false;
        }
    }
    ui::Message(QStringLiteral("No se puede generar el código del festejado"));
    return false;
}

// The boxes and the date box both send their keys here. In the date box Up and Down therefore move
// the focus instead of changing the date.
bool TFrmPideAltasDestinatariosListaRegalos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down
            || k->key() == Qt::Key_Up) {
            // Up moves on as Down does; Shift goes back
            focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// An accept sets both codigo and fecha, while a cancel blanks codigo and leaves fecha alone. After
// an accept the result is true only for a code of the full 13 characters.
bool PideAltasFestejado(bool aceptaSiempre, bool numeroEditable, bool permiteBuscar, QString& codigo,
                        QDate& fecha)
{
    TFrmPideAltasDestinatariosListaRegalos forma(aceptaSiempre, numeroEditable, permiteBuscar, codigo,
                                                 fecha, ui::Parent());
    if (ui::RunModal(forma) != QDialog::Accepted) {
        // left without accepting: nothing to create or re-assign
        codigo.clear();
        return false;
    }
    codigo = forma.edtNumero->text().trimmed();
    fecha = forma.dtpFecha->date();
    return codigo.size() == 13;
}
