/*
 * Looks up, adds or changes one recipient in cotiza_entrega_destinatarios. PideAltasDestinatario
 * runs the dialog; the first show puts the caller's number in its box, and MuestraDestinatario
 * fills the other boxes from the row. Leaving the number box and the catalogue search go through
 * the same lookup. Guarda updates a number that exists, inserts a typed one that does not, and
 * takes one above the highest when the box is blank. The number box links the steps: Guarda leaves
 * the saved number there, and the caller receives it from there.
 */
#include "pos/customers/CvnPideDatosDestinatarios.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnCajasDireccion.h"
#include "pos/sale/CvnPideComun.h"

using data::Quote;
using cajas_direccion::Caja;

TFrmPideAltasDestinatarios::TFrmPideAltasDestinatarios(bool aceptaSiempre, bool aceptaConNumero,
                                                       bool permiteBuscar, const QString& numero,
                                                       QWidget* parent)
    : QDialog(parent)
    , numeroInicial_(numero)
{
    setObjectName("FrmPideAltasDestinatarios");
    setWindowTitle(QStringLiteral("Datos Gererales del Cliente"));
    edtNumero = Caja("edtNumero", 10, true);
    chkConservar = new QCheckBox(QStringLiteral("Conservar datos dirección"));
    chkConservar->setObjectName("chkConservar");
    chkConservar->setChecked(true);
    btnAceptar = cajas_direccion::Boton("btnAceptar", QStringLiteral("F10 Aceptar"));
    btnAceptar->setDefault(true);
    btnSalir = cajas_direccion::Boton("btnSalir", QStringLiteral("Esc Salir"));
    btnBusca = cajas_direccion::Boton("btnBusca", QStringLiteral("F2 Busca"));

    auto* grupo = new QGroupBox(QStringLiteral("Destinatario"));
    auto* forma = new QFormLayout(grupo);
    forma->addRow(QStringLiteral("Número"), edtNumero);
    forma->addRow(chkConservar);
    auto* direccion = cajas_direccion::GrupoEntrega({&edtNombre, &edtCalle, &edtColonia, &edtDelegacion,
                                                     &edtCiudad, &edtCodPostal, &edtTelefonos, &edtReferencia});
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {btnAceptar, btnSalir, btnBusca})
        botones->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grupo);
    principal->addWidget(direccion);
    principal->addLayout(botones);

    // Accepting needs aceptaSiempre, or aceptaConNumero together with a number passed in: false,
    // true and "12" enable it, false, true and "" do not. The number group follows the button.
    btnAceptar->setEnabled(aceptaSiempre || (aceptaConNumero && !numero.trimmed().isEmpty()));
    grupo->setEnabled(btnAceptar->isEnabled());
    btnBusca->setEnabled(permiteBuscar);
    auto* buscar = cajas_direccion::Accion(this, QStringLiteral("Buscar"), Qt::Key_F2);
    buscar->setEnabled(permiteBuscar);
    connect(buscar, &QAction::triggered, this, &TFrmPideAltasDestinatarios::Busca);
    auto* guardar = cajas_direccion::Accion(this, QStringLiteral("Guardar y salir"), Qt::Key_F10);
    connect(guardar, &QAction::triggered, this, [this] {
        if (!btnAceptar->isEnabled())
            return;
        // A shortcut leaves the focus where it was. Moving it to the button ends an edit of the
        // number box, so editingFinished runs the lookup before Guarda reads the boxes.
        btnAceptar->setFocus();
        if (Guarda())
            accept();
    });
    addActions({buscar, guardar});
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(btnBusca, &QPushButton::clicked, this, &TFrmPideAltasDestinatarios::Busca);
    connect(btnAceptar, &QPushButton::clicked, this, [this] {
        if (Guarda())
            accept();
    });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    // Enter and the arrows lead here too: eventFilter moves the focus, and leaving the box ends
    // the edit.
    connect(edtNumero, &QLineEdit::editingFinished, this, [this] {
        if (isVisible())
            MuestraDestinatario();
    });
    // Must follow the building of the layouts: only then are the boxes children of the dialog and
    // found here.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
}

// The caller's number is loaded at the first show only; a later show event returns early and
// leaves what the user has typed.
void TFrmPideAltasDestinatarios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (mostrado_)
        return;
    mostrado_ = true;
    edtNumero->setText(numeroInicial_.trimmed());
    MuestraDestinatario();
    if (!btnAceptar->isEnabled())
        btnSalir->setFocus();
    else if (edtNumero->isEnabled())
        edtNumero->setFocus();
    else
        edtNombre->setFocus();
}

// False is also the normal result for a blank or new number. A new number stays in the box, so
// that Guarda can insert under it.
bool TFrmPideAltasDestinatarios::MuestraDestinatario()
{
    const QString numero = edtNumero->text().trimmed();
    // The name is column 0 of kColumnasEntrega and is missing from this list, so box i takes
    // column i + 1: edtCalle, at 0, takes column 1. The order must match the columns.
    const QList<QLineEdit*> direccion{edtCalle, edtColonia, edtDelegacion, edtCiudad, edtCodPostal,
                                      edtTelefonos, edtReferencia};
    if (!numero.isEmpty()) {
        int n = 0;
        const bool ok = LeeEnteroCapturado(numero, n);
        data::Query q(DMComun->Conexion0());
        QString error;
        // An unreadable number skips the query. That and a failed query empty only the number box;
        // name and address stay as they were.
        if (!ok || !DMComun->AbreConsulta(false, true, q,
                                          "SELECT * FROM cotiza_entrega_destinatarios WHERE cod_destinatario= "
                                              + Quote(QString::number(n)),
                                          error)) {
            ui::Message(QStringLiteral("El número de cliente debe un número mayor que cero o\ndebe dejarse "
                                       "en blanco para que el sistema le asigne un número."));
            edtNumero->clear();
            return false;
        }
        if (!q.IsEmpty()) {
            edtNombre->setText(q.FieldByName("nombre").AsString().trimmed());
            // the boxes after the name
            for (int i = 0; i < direccion.size(); ++i)
                direccion[i]->setText(
                    q.FieldByName(QLatin1String(cajas_direccion::kColumnasEntrega[i + 1])).AsString().trimmed());
            return true;
        }
    }
    // With no row to show the name goes, but the address survives while chkConservar is checked
    // and can serve the next recipient.
    edtNombre->clear();
    if (!chkConservar->isChecked())
        for (QLineEdit* e : direccion)
            e->clear();
    return false;
}

// A search that returns false blanks the number, and the lookup then clears the name as for a new
// recipient.
void TFrmPideAltasDestinatarios::Busca()
{
    QString codigo = edtNumero->text(), descripcion;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Destinatarios"),
                       QStringLiteral("cotiza_entrega_destinatarios"), codigo, descripcion))
        codigo.clear();
    edtNumero->setText(codigo.trimmed());
    MuestraDestinatario();
}

// Checks name and number, then chooses between update, insert under the typed number and insert
// under a number of its own. A numero of 0 stands for the blank box in that choice, so a typed 0
// is refused first.
bool TFrmPideAltasDestinatarios::Guarda()
{
    if (edtNombre->text().trimmed().isEmpty()) {
        ui::Message(QStringLiteral("El Nombre del destinatario no puede quedar vacio"));
        edtNumero->setEnabled(true);
        edtNombre->setFocus();
        return false;
    }
    const QString texto = edtNumero->text().trimmed();
    int numero = 0;
    if (!texto.isEmpty()) {
        const bool ok = LeeEnteroCapturado(texto, numero);
        if (!ok || numero < 1) {
            ui::Message(ok ? QStringLiteral("El número de destinatario debe ser mayor que cero")
                           : QStringLiteral("El número de destinatario debe ser numérico y mayor que cero"));
            edtNumero->clear();
            edtNumero->setFocus();
            return false;
        }
        // the caller takes the number as read ("1,250" is 1250)
        edtNumero->setText(QString::number(numero));
    }
    // The order counts twice: Asignaciones pairs the boxes with kColumnasEntrega, and the insert
    // has no column list, so its values must follow the order of the table's columns.
    const QList<QLineEdit*> cajas{edtNombre, edtCalle, edtColonia, edtDelegacion, edtCiudad,
                                  edtCodPostal, edtTelefonos, edtReferencia};
    data::Connection& c = *DMComun->Conexion0();
    QString error;
    data::Query q(&c);
    const bool existe = numero > 0
        && DMComun->AbreConsulta(true, true, q,
                                 "SELECT cod_destinatario FROM cotiza_entrega_destinatarios WHERE cod_destinatario= "
                                     + Quote(numero),
                                 error)
        && !q.IsEmpty();
    q.Close();
    auto inserta = [&](int n) {
        QString sql = data::dialect::DatePrefix(TipoBase())
            + "insert INTO cotiza_entrega_destinatarios values (" + Quote(n) + cajas_direccion::Valores(cajas);
        return DMComun->EjecutaSQL(false, true, sql + ")", error);
    };
    bool ok = false;
    if (existe) {
        const QString sql = "update cotiza_entrega_destinatarios set "
            + cajas_direccion::Asignaciones(cajas, cajas_direccion::kColumnasEntrega);
        ok = DMComun->EjecutaSQL(false, true, sql + " WHERE cod_destinatario=" + Quote(numero), error);
    } else if (numero > 0) {
        ok = inserta(numero);
    } else {
        // the highest number + 1; a till that took it first makes us take the next
        const data::Kind k = TipoBase();
        data::Query mayor(&c);
        if (DMComun->AbreConsulta(true, true, mayor,
                                  "select " + data::dialect::Top(k, 1)
                                      + " * from cotiza_entrega_destinatarios order by cod_destinatario desc"
                                      + data::dialect::Limit(k, 1),
                                  error)) {
            // An empty table starts at 1. With 41 as the highest, 42 is tried first, and 43 if
            // another till already has 42.
            numero = mayor.IsEmpty() ? 1 : mayor.FieldByName("cod_destinatario").AsInteger() + 1;
            for (int intento = 0; intento < 101 && !ok; ++intento, ++numero) {
                ok = inserta(numero);
                // Only a key clash is worth another number; a different error ends the loop and is
                // shown below.
                if (!ok && !error.contains(QLatin1String("Duplicate"), Qt::CaseInsensitive))
                    break;
            }
            // The loop steps numero once more after the insert that worked: 43 inserted leaves 44
            // here, so it goes back to 43.
            if (ok)
                --numero;
        }
        if (ok)
            edtNumero->setText(QString::number(numero));
        else if (error.isEmpty())
            error = QStringLiteral("No se puede ingresar un Destinatario con número 0");
    }
    if (!ok) {
        ui::Message(error);
        return false;
    }
    // Reads the saved row back through the number box, which must hold the final number by now. If
    // no row is found the dialog stays open.
    return MuestraDestinatario();
}

// Takes the key before the box sees it, so Enter moves on instead of pressing the default button.
// Up goes back, Enter and Down go forward.
bool TFrmPideAltasDestinatarios::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down
            || k->key() == Qt::Key_Up) {
            focusNextPrevChild(k->key() != Qt::Key_Up);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// numero changes only on accept; after Esc the caller still has the number it passed.
bool PideAltasDestinatario(bool aceptaSiempre, bool aceptaConNumero, bool permiteBuscar, QString& numero)
{
    TFrmPideAltasDestinatarios forma(aceptaSiempre, aceptaConNumero, permiteBuscar, numero, ui::Parent());
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    numero = forma.edtNumero->text().trimmed();
    return true;
}
