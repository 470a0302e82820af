/*
 * Runs one modal dialog that reads and writes a row of the doctores table, keyed by the licence in
 * edtCedula. PideAltasDoctores builds it on the caller's licence, the first showEvent loads that
 * row through Consulta, and the search and a confirmed licence box load others the same way.
 * Guarda is the one writer here: it decides between update and insert by asking the table again,
 * so what was loaded before does not matter. The dialog is accepted after Guarda returns true, and
 * the licence box is then what goes back to the caller.
 */
#include "pos/customers/CvnPideDatosDoctores.h"
#include "platform/files/Capitals.h"

#include <QAction>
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
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnCajasDireccion.h"

using data::Quote;
using cajas_direccion::Caja;

TFrmPideAltasDoctores::TFrmPideAltasDoctores(bool aceptaSiempre, bool cedulaEditable,
                                             bool permiteBuscar, const QString& cedula,
                                             QWidget* parent)
    : QDialog(parent)
    , cedulaInicial_(cedula)
{
    setObjectName("FrmPideAltasDoctores");
    setWindowTitle(QStringLiteral("Datos Doctores"));
    edtCedula = Caja("edtCedula", 20);
    edtNombre = Caja("edtNombre", 60);
    edtCalle = Caja("edtCalle", 60);
    edtColonia = Caja("edtColonia", 60);
    edtDelegacion = Caja("edtDelegacion", 60);
    edtCiudad = Caja("edtCiudad", 60);
    edtCodPostal = Caja("edtCodPostal", 5);
    edtTelefonos = Caja("edtTelefonos", 25);
    edtUniversidad = Caja("edtUniversidad", 40);
    btnBusca = cajas_direccion::Boton("btnBusca", QStringLiteral("F2 Busca"));
    btnAceptar = cajas_direccion::Boton("btnAceptar", QStringLiteral("F10 Aceptar"));
    btnAceptar->setDefault(true);
    btnSalir = cajas_direccion::Boton("btnSalir", QStringLiteral("Esc Salir"));

    auto* grupoDoctor = new QGroupBox(QStringLiteral("Doctor"));
    auto* filaDoctor = new QHBoxLayout(grupoDoctor);
    auto* formaDoctor = new QFormLayout;
    formaDoctor->addRow(QStringLiteral("Cedula Profesional"), edtCedula);
    filaDoctor->addLayout(formaDoctor);
    filaDoctor->addWidget(btnBusca);
    auto* grupoDireccion = cajas_direccion::Grupo({edtNombre, edtCalle, edtColonia, edtDelegacion, edtCiudad,
                                                    edtCodPostal, edtTelefonos, edtUniversidad},
                                                   QStringLiteral("Universidad"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnSalir);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(grupoDoctor);
    principal->addWidget(grupoDireccion);
    principal->addLayout(botones);

    edtCedula->setEnabled(cedulaEditable);
    btnBusca->setEnabled(permiteBuscar);
    // Set once here and not changed later in this class. Without aceptaSiempre, an editable
    // licence opened empty leaves the button off for the whole visit, even after a licence is
    // typed or found.
    btnAceptar->setEnabled(aceptaSiempre || (cedulaEditable && !cedula.isEmpty()));

    auto* buscar = cajas_direccion::Accion(this, QStringLiteral("Buscar"), Qt::Key_F2);
    buscar->setEnabled(permiteBuscar);
    connect(buscar, &QAction::triggered, this, &TFrmPideAltasDoctores::Busca);
    auto* guardar = cajas_direccion::Accion(this, QStringLiteral("Guardar y salir"), Qt::Key_F10);
    // This action stays enabled when the button is not, so F10 has to test the button itself;
    // otherwise the key would save where the click cannot.
    connect(guardar, &QAction::triggered, this, [this] {
        if (btnAceptar->isEnabled() && Guarda())
            accept();
    });
    addActions({buscar, guardar});
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(btnBusca, &QPushButton::clicked, this, &TFrmPideAltasDoctores::Busca);
    connect(btnAceptar, &QPushButton::clicked, this, [this] {
        if (Guarda())
            accept();
    });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    // This has to stay below the layouts: findChildren sees a box only once its group has become a
    // child of the dialog. The buttons get no filter, so Enter on a focused button still presses
    // it.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->installEventFilter(this);
}

void TFrmPideAltasDoctores::LimpiaDatos()
{
    for (QLineEdit* e : {edtNombre, edtCalle, edtColonia, edtDelegacion, edtCiudad, edtCodPostal,
                         edtTelefonos, edtUniversidad})
        e->clear();
}

// Clears the address boxes before anything else, so a licence that is empty, unknown or fails to
// be read leaves them blank instead of showing the previous doctor. edtCedula is touched only when
// a row is found; otherwise the caller decides what it shows.
bool TFrmPideAltasDoctores::Consulta(const QString& cedula)
{
    LimpiaDatos();
    if (cedula.trimmed().isEmpty() || !DMComun)
        return false;
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q, "SELECT * FROM doctores WHERE cedula= " + Quote(cedula),
                               error)
        || q.IsEmpty())
        return false;
    edtCedula->setText(q.FieldByName("cedula").AsString().trimmed());
    // Read by column name, so the order of the table does not matter here, unlike in the insert of
    // Guarda.
    const std::pair<QLineEdit*, const char*> campos[] = {
        {edtNombre, "nombre"},       {edtCalle, "calle"},         {edtColonia, "colonia"},
        {edtDelegacion, "delegacion"}, {edtCiudad, "ciudad"},     {edtCodPostal, "cod_postal"},
        {edtTelefonos, "telefonos"}, {edtUniversidad, "universidad"}};
    for (const auto& [caja, campo] : campos)
        caja->setText(q.FieldByName(QString::fromLatin1(campo)).AsString().trimmed());
    return true;
}

void TFrmPideAltasDoctores::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; loading again would overwrite what has been typed
    // since the first time.
    if (mostrado_)
        return;
    mostrado_ = true;
    if (Consulta(cedulaInicial_)) {
        // Consulta has just put the stored spelling in the box; the caller's spelling goes back
        // over it, since the caller's variable is refilled from this box at closing.
        edtCedula->setText(cedulaInicial_.trimmed());
    } else {
        if (!cedulaInicial_.trimmed().isEmpty())
            ui::Message("Doctor " + cedulaInicial_ + " no existente");
        edtCedula->clear();
    }
    if (edtCedula->isEnabled())
        edtCedula->setFocus();
    else
        edtNombre->setFocus();
}

void TFrmPideAltasDoctores::Busca()
{
    QString cedula = edtCedula->text(), nombre;
    // When the search returns false the licence becomes empty: the box and, through Consulta, the
    // address boxes are cleared, and no message appears.
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Doctores"), QStringLiteral("doctores"),
                       cedula, nombre))
        cedula.clear();
    edtCedula->setText(cedula.trimmed());
    if (!Consulta(cedula) && !cedula.trimmed().isEmpty())
        ui::Message("Doctor " + cedula.trimmed() + " no existente");
}

bool TFrmPideAltasDoctores::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Enter and both arrows move on, with Shift back
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down
            || k->key() == Qt::Key_Up) {
            const bool adelante = !(k->modifiers() & Qt::ShiftModifier);
            // a licence typed and confirmed is looked up; a new one stays typed
            if (objeto == edtCedula && adelante) {
                // Raised to capitals as Guarda does, so the lookup uses the key that would be
                // saved. When no row is found the address boxes end up empty, ready for a new
                // doctor.
                const QString cedula = files::UpperInCodePage(edtCedula->text().trimmed());
                if (!Consulta(cedula))
                    edtCedula->setText(cedula);
            }
            // The key is consumed here, so Enter in a box never reaches the default button and
            // cannot save by accident.
            focusNextPrevChild(adelante);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// Checks licence and name, then writes with the licence in capitals as key. Each refusal returns
// before any SQL is run, with the focus on the box to fill.
bool TFrmPideAltasDoctores::Guarda()
{
    const QString cedula = files::UpperInCodePage(edtCedula->text().trimmed());
    if (cedula.isEmpty()) {
        ui::Message(QStringLiteral("La cedula del doctor no puede quedar vacia"));
        edtCedula->setFocus();
        return false;
    }
    if (edtNombre->text().trimmed().isEmpty()) {
        ui::Message(QStringLiteral("El nombre del doctor no puede quedar vacio"));
        edtNombre->setFocus();
        return false;
    }
    // The two lists run in parallel: position i of cajas belongs to position i of columnas. A box
    // added or moved in one must be added or moved in the other, or values land in the wrong
    // column.
    const QList<QLineEdit*> cajas{edtNombre, edtCalle, edtColonia, edtDelegacion, edtCiudad,
                                  edtCodPostal, edtTelefonos, edtUniversidad};
    const char* columnas[] = {" nombre=", " calle=", " colonia=", " delegacion=", " ciudad=",
                              " cod_postal=", " telefonos=", " universidad="};
    QString error;
    data::Query q(DMComun->Conexion0());
    const bool existe = DMComun->AbreConsulta(true, true, q,
                                              "SELECT cedula FROM doctores WHERE cedula= " + Quote(cedula),
                                              error)
        && !q.IsEmpty();
    q.Close();
    QString sql;
    if (existe) {
        sql = QStringLiteral("update doctores set ");
        // Each piece ends in a comma, and modificado closes the list without one: nombre='ANA',
        // calle='SUR 1', and so on up to modificado='S' WHERE. Emptied boxes are written as empty
        // text, so clearing a box clears the column.
        for (int i = 0; i < cajas.size(); ++i)
            sql += QString::fromLatin1(columnas[i]) + Quote(cajas[i]->text().trimmed()) + ",";
        sql += " modificado='S' WHERE cedula=" + Quote(cedula);
    } else {
        // The insert names no columns, so the table must hold the licence first, then the columns
        // in the order of cajas, then modificado last.
        sql = data::dialect::DatePrefix(TipoBase()) + "insert INTO doctores Values (" + Quote(cedula)
            + cajas_direccion::Valores(cajas) + QStringLiteral(",'S')");
    }
    if (!DMComun->EjecutaSQL(true, true, sql, error))
        return false;
    // The key as saved goes into the box, because PideAltasDoctores hands that text back: "ab12"
    // typed returns as "AB12".
    edtCedula->setText(cedula);
    return true;
}

bool PideAltasDoctores(bool aceptaSiempre, bool cedulaEditable, bool permiteBuscar, QString& cedula)
{
    TFrmPideAltasDoctores forma(aceptaSiempre, cedulaEditable, permiteBuscar, cedula, ui::Parent());
    const bool guardado = ui::RunModal(forma) == QDialog::Accepted;
    // Also done after Esc, so a caller must look at the result before using cedula; it may hold a
    // licence that was typed and never saved.
    cedula = forma.edtCedula->text().trimmed();
    return guardado;
}
