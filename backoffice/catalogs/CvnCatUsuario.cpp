/*
 * Adds, changes, deletes and lists the rows of fun_usuarios on top of the generic catalogue form.
 * Boxes tied to a column follow the dataset by themselves, while the group, expiry date, status,
 * finger and password controls are filled by MuestraRegistro and written back by
 * EscribeControlesNoLigados. Estado (ALTA, MODIFICA, BAJA or empty) steers nearly every method,
 * and the Derechos window holds the user's rights until AntesDelRenglon saves them in the row's
 * transaction. A captured fingerprint travels through globals, so its flag is cleared when an
 * operation starts and after a save.
 */
#include "backoffice/catalogs/CvnCatUsuario.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "backoffice/catalogs/CvnAsignaFunciones.h"
#include "backoffice/catalogs/CvnCatGrupo.h"
#include "backoffice/catalogs/CvnRegistroHuella.h"
#include "backoffice/catalogs/CvnCatFuncion.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnClaves.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsHuellas.h"
#include "core/util/TPString.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {
constexpr int kFuncionModifica = 237;
const QString kSupervisor = QStringLiteral("00");

// Trimmed, so that the comparisons with the supervisor's key hold even when the column comes back
// padded with blanks.
QString Clave(const data::Query& d) { return d.FieldByName("clave_usuario").AsString().trimmed(); }

// Guards the writes made from clicks and look-ups, which can arrive while the form is only
// browsing.
bool DatosEnEdicion(data::Query& d)
{
    return d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert;
}
} // namespace

TfrmCatUsuario::TfrmCatUsuario(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatUsuario");
    setWindowTitle(QStringLiteral("Catálogo de Usuarios"));
    Describe({.tabla = QStringLiteral("fun_usuarios"),
              .llave = {QStringLiteral("clave_usuario")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Usuario"),
              .busqueda = QStringLiteral("Usuarios")});
    grupos_ = std::make_unique<data::Query>(DMComun->Conexion0());

    edtClave = EditMayusculas("edtClave", "clave_usuario", 6);
    edtNombre = EditMayusculas("edtNombre", "nombre", 60);
    auto clave = [](const char* nombre) {
        auto* e = new QLineEdit;
        e->setObjectName(nombre);
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(20);
        // the login and password-change boxes' capitals, or a password
        // set here with an accent could never be typed there
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // Qt's setText sends the cursor to the end, hence the saved position. It does not emit
            // textEdited, so this handler does not call itself again.
            if (t != Mayusculas(t)) {
                const int c = e->cursorPosition();
                e->setText(Mayusculas(t));
                e->setCursorPosition(c);
            }
        });
        return e;
    };
    edtClaveSecreta = clave("edtClaveSecreta");
    edtConfirmacion = clave("edtConfirmacion");
    cmbGrupo = new QComboBox;
    cmbGrupo->setObjectName("cmbGrupo");
    dtpFechaExpira = new QDateEdit;
    dtpFechaExpira->setObjectName("dtpFechaExpira");
    dtpFechaExpira->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFechaExpira->setCalendarPopup(true);
    cmbEstatus = ListaPrefijo("cmbEstatus", {QStringLiteral("A ACTIVO"), QStringLiteral("B BAJA"),
                                             QStringLiteral("S SUSPENDIDO")});
    edtComision = EditTexto("edtComision", "porcentaje_comision");
    edtComision->setMaxLength(6);
    edtIntentos = EditTexto("edtIntentos", "intentos_uso_clave");
    edtIntentos->setMaxLength(2);
    edtCuentaFaltante = EditMayusculas("edtCuentaFaltante", "cuenta_faltante", 20);
    edtCuentaSobrante = EditMayusculas("edtCuentaSobrante", "cuenta_sobrante", 20);
    BtnFunEjecuta = new QPushButton(QStringLiteral("Funciones &Ejecuta:"));
    BtnFunEjecuta->setObjectName("BtnFunEjecuta");
    BtnFunOtorga = new QPushButton(QStringLiteral("Funciones &Otorga:"));
    BtnFunOtorga->setObjectName("BtnFunOtorga");
    BtnRegistraHuella = new QPushButton(QStringLiteral("Registra Huella Digital"));
    BtnRegistraHuella->setObjectName("BtnRegistraHuella");
    RgbDedos = new QGroupBox(QStringLiteral("Dedo"));
    RgbDedos->setObjectName("RgbDedos");
    Dedos = new QButtonGroup(this);
    auto* g = new QGridLayout(RgbDedos);
    const char* dedos[] = {"Meñique Izquierdo", "Pulgar Derecho", "Indice Derecho", "Medio Derecho",
                           "Anular Derecho", "Meñique Derecho", "Pulgar Izquierdo", "Indice Izquierdo",
                           "Medio Izquierdo", "Anular Izquierdo"};
    // The button id is the value stored in que_dedo. Ids 1 to 5 (right hand) fill the first column
    // and 6 to 9, then 0, the second: i = 10 gives id 0, "Meñique Izquierdo", at row 4, column 1.
    // Reordering the names would change the meaning of stored rows.
    for (int i = 1; i <= 10; ++i) {
        const int valor = i % 10;
        auto* r = new QRadioButton(QString::fromUtf8(dedos[valor]));
        r->setObjectName("rbDedo" + QString::number(valor));
        Dedos->addButton(r, valor);
        g->addWidget(r, (i - 1) % 5, (i - 1) / 5);
    }
    AgregaRenglon(QStringLiteral("&Clave:"), edtClave);
    AgregaRenglon(QStringLiteral("Nombre:"), edtNombre);
    AgregaRenglon(QStringLiteral("Clave secreta:"), edtClaveSecreta);
    AgregaRenglon(QStringLiteral("Confirmación de Clave secreta:"), edtConfirmacion);
    AgregaRenglon(QStringLiteral("Grupo al que pertenece:"), cmbGrupo);
    AgregaRenglon(QStringLiteral("Fecha expira:"), dtpFechaExpira);
    AgregaRenglon(QStringLiteral("Estatus:"), cmbEstatus);
    AgregaRenglon(QStringLiteral("% Comisión:"), edtComision);
    AgregaRenglon(QStringLiteral("Intentos fallidos uso clave secreta:"), edtIntentos);
    AgregaRenglon(QStringLiteral("Cuenta Faltante:"), edtCuentaFaltante);
    AgregaRenglon(QStringLiteral("Cuenta Sobrante:"), edtCuentaSobrante);
    AgregaRenglon(QString(), BtnFunEjecuta, BtnFunOtorga);
    AgregaRenglon(QString(), BtnRegistraHuella, RgbDedos);
    BtnRegistraHuella->setVisible(gHuellaHabilitada);
    RgbDedos->setVisible(gHuellaHabilitada);

    // Qt::Window makes it a separate window although this form is its parent and so deletes it.
    Derechos = new TfrmAsignaFunciones(this);
    Derechos->setWindowFlag(Qt::Window);
    connect(BtnFunEjecuta, &QPushButton::clicked, this, [this] { AbreDerechos(true); });
    connect(BtnFunOtorga, &QPushButton::clicked, this, [this] { AbreDerechos(false); });
    connect(BtnRegistraHuella, &QPushButton::clicked, this, [this] { RegistraHuellaClick(); });
    connect(cmbGrupo, &QComboBox::currentIndexChanged, this, [this] { CambioDeGrupo(); });
    // idClicked comes only from the user's clicks, not from setChecked, so showing a record never
    // writes the column. Code that checks a button itself must also set que_dedo.
    connect(Dedos, &QButtonGroup::idClicked, this, [this](int id) {
        if (DatosEnEdicion(*Datos()))
            Datos()->FieldByName("que_dedo").SetAsInteger(id);
    });
    auto consultaUsuarios = [this] {
        QString codigo = edtClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Usuarios"), QStringLiteral("fun_usuarios"), codigo,
                      descripcion);
    };
    ConsultaF2(edtClave, consultaUsuarios);
    ConsultaF2(edtIntentos, consultaUsuarios);
    // Builds the F2 account look-up of one box. The inner lambda copies caja and campo because it
    // runs long after this call has ended. The pick goes to the dataset, not to the box, and
    // Refresh then brings it to the screen; outside an edit it is dropped.
    auto cuenta = [this](QLineEdit* caja, const char* campo) {
        ConsultaF2(caja, [this, caja, campo] {
            QString codigo = caja->text(), descripcion;
            if (!BuscaCatalogo(0, QString(), QStringLiteral("I"), QStringLiteral("Cuentas Contables"),
                               QStringLiteral("cuentas_contables"), codigo, descripcion))
                return;
            if (DatosEnEdicion(*Datos())) {
                Datos()->FieldByName(campo).SetAsString(codigo.trimmed());
                Ligas()->Refresh();
            }
        });
    };
    cuenta(edtCuentaFaltante, "cuenta_faltante");
    cuenta(edtCuentaSobrante, "cuenta_sobrante");
    // With no operation under way, a new key in the box means the dataset moved to another row, so
    // the controls without a column link must be reloaded. During an operation the reload would
    // wipe what the user has typed or chosen.
    connect(edtClave, &QLineEdit::textChanged, this, [this] {
        if (Estado.isEmpty())
            MuestraRegistro();
    });

    RangoReporte(rango, QStringLiteral("Todos los usuarios"), QStringLiteral("Usuario Inicial:"),
                 QStringLiteral("Usuario Final:"), QStringLiteral("Usuario"),
                 QStringLiteral("select clave_usuario, nombre from fun_usuarios order by clave_usuario"));
    // The reader is looked for only when fingerprints are enabled. This must be known before
    // Inicia, because MuestraRegistro uses it to enable the fingerprint controls.
    lectorDisponible_ = gHuellaHabilitada && RegistradorHuellaDisponible();
    Revisiones = {
        Requerido("clave_usuario", edtClave, QStringLiteral("Debe seleccionar la clave.")),
        Requerido("nombre", edtNombre, QStringLiteral("Debe registrar el nombre.")),
        Duplicado({"clave_usuario"}, edtClave, QStringLiteral("El Usuario: %1, ya se encuentra registrado."),
                  [](const QStringList& k) { return DMCorvanta->ExisteUsuario(k[0]); },
                  {"clave_usuario", "nombre"}),
    };
    // Comes after the controls, connections and checks are set up, since loading data can already
    // fire the handlers connected above.
    Inicia(ConsultaPropia(this, QStringLiteral("qryUsuario")));
    LlenaRangoReporte();
}

TfrmCatUsuario::~TfrmCatUsuario() = default;

QStringList TfrmCatUsuario::ColumnasSecretas() const
{
    return {QStringLiteral("clave_secreta"), QStringLiteral("huella")};
}

QString TfrmCatUsuario::GrupoElegido() const
{
    return cmbGrupo->currentText().section(QLatin1Char(' '), 0, 0).trimmed();
}

// Decides both whether the rights window is editable and whether the group is written at save.
// While changing it relies on the enabled state PreparaEdicion gave the list, so disabling
// cmbGrupo also blocks the write.
bool TfrmCatUsuario::PuedeElegirGrupo() const
{
    if (Estado == QLatin1String("ALTA"))
        return true;
    if (Estado != QLatin1String("MODIFICA") || Clave(*Datos()) == kSupervisor)
        return false;
    return cmbGrupo->isEnabled();
}

void TfrmCatUsuario::LlenaGrupos()
{
    const bool limitada = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    QString sql = QStringLiteral("SELECT clave_grupo, estatus, descripcion FROM fun_grupos ");
    if (limitada)
        sql += " WHERE estatus <= " + data::Quote(NivelUsuarioActual());
    sql += QStringLiteral(" ORDER BY estatus desc");
    // clear, addItem and setCurrentIndex can all emit currentIndexChanged. Without this flag,
    // refilling the list during a change would look like a new group and drop the user's own
    // rights.
    llenando_ = true;
    cmbGrupo->clear();
    cmbGrupo->addItem(QString());
    QString error;
    if (DMComun->AbreConsulta(true, true, *grupos_, sql, error)) {
        // The key comes first and is cut off again at the first blank, so it must contain none
        // itself. A key VEN is padded to six characters, followed by its level and description,
        // and GrupoElegido gets VEN back.
        for (grupos_->First(); !grupos_->Eof(); grupos_->Next())
            cmbGrupo->addItem(grupos_->FieldByName("clave_grupo").AsString().trimmed().leftJustified(6) + " " +
                              grupos_->FieldByName("estatus").AsString().trimmed() + " " +
                              grupos_->FieldByName("descripcion").AsString().trimmed());
        grupos_->Close();
    }
    // Datos() may still be null or closed here; the blank item is then chosen.
    const QString grupo = Datos() && Datos()->Active() ? Datos()->FieldByName("grupo").AsString().trimmed()
                                                       : QString();
    int indice = 0;
    // Starts at 1 because item 0 is the blank one, which stays selected when the record has no
    // group or its group is not in the list.
    for (int i = 1; i < cmbGrupo->count() && !grupo.isEmpty(); ++i)
        if (cmbGrupo->itemText(i).section(QLatin1Char(' '), 0, 0) == grupo)
            indice = i;
    cmbGrupo->setCurrentIndex(indice);
    llenando_ = false;
}

void TfrmCatUsuario::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active())
        return;
    data::Query& d = *Datos();
    LlenaGrupos();
    dtpFechaExpira->setDate(d.FieldByName("fecha_expira").AsDateTime().date());
    // a stored password is never shown
    edtClaveSecreta->clear();
    edtConfirmacion->clear();
    MuestraLista(cmbEstatus, "estatus");
    // Clears the finger of the previous record first, as the new one may have none to show.
    LimpiaDedo();
    // a finger shows only for a stored template
    if (QAbstractButton* b = Dedos->button(d.FieldByName("que_dedo").AsInteger());
        b && !d.IsEmpty() && d.FieldByName("long_huella").AsInteger() > 0)
        b->setChecked(true);
    // Browsing leaves the fingerprint controls disabled even with a reader present.
    const bool edita = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
    BtnRegistraHuella->setEnabled(edita && lectorDisponible_);
    RgbDedos->setEnabled(edita && lectorDisponible_);
}

// Hands the window its context just before it opens. A new user's key is taken from the box being
// typed in, otherwise from the row. The lists can be changed only while Aceptar is enabled and the
// group itself may be chosen, which excludes the supervisor when changing.
void TfrmCatUsuario::AbreDerechos(bool ejecuta)
{
    Derechos->Grupo = GrupoElegido();
    Derechos->Usuario = Estado == QLatin1String("ALTA") ? edtClave->text().trimmed() : Clave(*Datos());
    Derechos->TipoLista = ejecuta ? TfrmAsignaFunciones::Tipo::Ejecuta : TfrmAsignaFunciones::Tipo::Otorga;
    Derechos->Editable = Accion("Aceptar")->isEnabled() && PuedeElegirGrupo();
    ui::RunModal(*Derechos);
}

// A new group drops the user's own rights: the lists become the group's.
void TfrmCatUsuario::CambioDeGrupo()
{
    if (llenando_ || (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA")))
        return;
    const QString grupo = GrupoElegido();
    // Choosing the same group again must not discard rights already edited. This also stops the
    // reset to the blank item in DespuesDeIniciar, which clears Derechos->Grupo beforehand.
    if (grupo == Derechos->Grupo)
        return;
    // The group and the flag are set before CargaAmbas, so that the reload works with the new
    // group and without the user's own rights.
    Derechos->Grupo = grupo;
    Derechos->SinDerechosPropios = true;
    Derechos->CargaAmbas();
}

// Stops the deletion of the supervisor before it begins; other cases are left to the base class.
bool TfrmCatUsuario::RehusaOperacion(Operacion op)
{
    const QString clave = Clave(*Datos());
    if (op == Operacion::Borrar && clave == kSupervisor) {
        MuestraMensaje(QStringLiteral("No se puede eliminar al usuario supervisor"));
        return true;
    }
    return TFrmCatalogo::RehusaOperacion(op);
}

// Sets which controls a change may touch. The supervisor's status, group and rights stay locked,
// and EscribeControlesNoLigados honours the disabled lists by not writing them. The key is locked
// for everyone because the rights are stored under it.
void TfrmCatUsuario::PreparaEdicion()
{
    const bool supervisor = Clave(*Datos()) == kSupervisor;
    cmbEstatus->setEnabled(!supervisor);
    cmbGrupo->setEnabled(!supervisor);
    BtnFunEjecuta->setEnabled(!supervisor);
    BtnFunOtorga->setEnabled(!supervisor);
    BtnRegistraHuella->setEnabled(lectorDisponible_);
    RgbDedos->setEnabled(lectorDisponible_);
    edtClave->setEnabled(false);
    edtNombre->setFocus();
}

// Prepares the form once an operation has started; returning false refuses it, after a message.
// Only a change is checked against levels here.
bool TfrmCatUsuario::DespuesDeIniciar(Operacion op)
{
    data::Query& d = *Datos();
    // Otherwise a fingerprint captured for one user and then cancelled would be saved into the
    // next user's row.
    gHuellaRegistrada = false;
    if (op == Operacion::Nuevo) {
        // The rights window is shared by successive operations, so the previous user's lists,
        // group and key are removed before a new user begins.
        Derechos->LimpiaListas();
        Derechos->Grupo.clear();
        Derechos->Usuario.clear();
        Derechos->SinDerechosPropios = false;
        LlenaGrupos();
        cmbGrupo->setCurrentIndex(0);
        LimpiaDedo();
        edtClaveSecreta->clear();
        edtConfirmacion->clear();
        // The expiry date is today plus the configured days: 30 days from 1 March gives 31 March.
        // If the general settings are not open, dias stays 0 and the date offered is today.
        int dias = 0;
        if (DMComun->DataGenerales && DMComun->DataGenerales->Active())
            dias = DMComun->DataGenerales->FieldByName("frecuencia_cambio_clave").AsInteger();
        dtpFechaExpira->setDate(HoyReloj().addDays(dias));
        BtnRegistraHuella->setEnabled(lectorDisponible_);
        RgbDedos->setEnabled(lectorDisponible_);
        edtClave->setEnabled(true);
        edtClave->setFocus();
        return true;
    }
    if (op != Operacion::Editar)
        return true;
    const QString clave = Clave(d);
    const QString grupo = d.FieldByName("grupo").AsString().trimmed();
    // Only the supervisor passes this test for his own row, which is why the level check further
    // down can leave that row out.
    if (clave == kSupervisor && gUsuario.trimmed() != kSupervisor) {
        MuestraMensaje(QStringLiteral("No puede modificar al usuario supervisor"));
        return false;
    }
    QString nivelGrupo;
    if (!grupo.isEmpty()) {
        QString error;
        if (DMComun->AbreConsulta(true, true, *grupos_,
                                  "SELECT estatus FROM fun_grupos WHERE clave_grupo = " + data::Quote(grupo), error) &&
            !grupos_->IsEmpty())
            nivelGrupo = grupos_->FieldByName("estatus").AsString().trimmed();
        // Closed before LlenaGrupos opens the same query object with another statement.
        grupos_->Close();
    }
    // Levels are compared as text, in the same sense as the filter in LlenaGrupos: an equal level
    // is allowed, a higher one refused.
    if (clave != kSupervisor && nivelGrupo > NivelUsuarioActual()) {
        MuestraMensaje(QStringLiteral("No tiene permisos para modificar a este usuario"));
        return false;
    }
    // Grupo, Usuario and the cleared flag have to be in place before CargaAmbas, which loads this
    // user's rights as the starting point of the change.
    Derechos->Grupo = grupo;
    Derechos->Usuario = clave;
    Derechos->SinDerechosPropios = false;
    Derechos->CargaAmbas();
    LlenaGrupos();
    edtClaveSecreta->clear();
    edtConfirmacion->clear();
    // Runs last so that the locks of the supervisor's row are in force when the form is handed to
    // the user.
    PreparaEdicion();
    return true;
}

// Puts the locks and the focus of a change back after a key in the grid; adding needs nothing
// here.
void TfrmCatUsuario::TeclaEnRejillaEnOperacion()
{
    if (Estado == QLatin1String("MODIFICA"))
        PreparaEdicion();
}

// Checks the password only. On refusal it returns the text and the control at fault through the
// two reference parameters.
bool TfrmCatUsuario::Valida(QString& mensaje, QWidget*& control)
{
    // while changing, both boxes left empty keep the stored password
    const QString claveSecreta = edtClaveSecreta->text().trimmed();
    if (Estado == QLatin1String("MODIFICA") && claveSecreta.isEmpty() && edtConfirmacion->text().isEmpty())
        return true;
    if (claveSecreta != edtConfirmacion->text()) {
        mensaje = QStringLiteral("La confirmación de la clave es inválida.");
        control = edtClaveSecreta;
        return false;
    }
    // Counted after trimming: four characters fail, five pass. This is also what makes a password
    // compulsory for a new user, since two empty boxes match each other but have length 0.
    if (claveSecreta.length() < 5) {
        mensaje = QStringLiteral("La longitud de la clave debe ser de 5 caracteres, como mínimo.");
        control = edtClaveSecreta;
        return false;
    }
    return true;
}

// Copies the controls without a column link into the row before it is saved. Fields are left alone
// where the control is locked or was left empty, so the supervisor keeps his group and status, and
// an untouched password its stored value.
void TfrmCatUsuario::EscribeControlesNoLigados()
{
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return;
    data::Query& d = *Datos();
    if (!DatosEnEdicion(d))
        d.Edit();
    // The date is stored as midnight, and only when it differs, so opening and saving a row does
    // not mark the column as changed.
    const QDateTime expira(dtpFechaExpira->date(), QTime(0, 0));
    if (d.FieldByName("fecha_expira").AsDateTime() != expira)
        d.FieldByName("fecha_expira").SetAsDateTime(expira);
    // Trimmed just as in Valida, so the text hashed is the one that was checked.
    const QString claveSecreta = edtClaveSecreta->text().trimmed();
    if (!claveSecreta.isEmpty())
        d.FieldByName("clave_secreta").SetAsString(CifraClaveUsuario(claveSecreta));
    if (PuedeElegirGrupo() && d.FieldByName("grupo").AsString().trimmed() != GrupoElegido())
        d.FieldByName("grupo").SetAsString(GrupoElegido());
    if (cmbEstatus->isEnabled())
        EscribeLista(cmbEstatus, "estatus", 1);
    // The template is padded with zeros to 2048 bytes for encoding, then cut back to its own
    // length. One of 500 bytes is encoded as 2048, stored as the first 500, and long_huella gets
    // 500. The encoding takes the user's key, so the row must already hold it.
    if (gHuellaRegistrada) {
        const QByteArray plantilla = gPlantillaHuella.left(gLongitudHuella);
        QByteArray completa = plantilla;
        completa.resize(2048, '\0');
        d.FieldByName("huella").SetAsVariant(CodificaHuella(Clave(d), completa).left(plantilla.size()));
        d.FieldByName("long_huella").SetAsInteger(plantilla.size());
        // With no finger chosen, 2 is stored, the id of "Indice Derecho".
        if (Dedos->checkedId() < 0)
            d.FieldByName("que_dedo").SetAsInteger(2);
    }
}

// Inside the save transaction with the row and its audit row: the user's
// rights, the change log of the head office, and on deletion his rights go.
bool TfrmCatUsuario::AntesDelRenglon(data::Connection&, QString& error)
{
    // A false return reports failure to the caller, with the reason in error. The key is read from
    // the row, and the rights are saved under that same value.
    const QString clave = Clave(*Datos());
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA")) {
        // the supervisor's rights are the seeding's, not the form's
        if (clave != kSupervisor &&
            !Derechos->GuardaDerechos(clave, QStringLiteral("U"), GrupoElegido(), &error))
            return false;
    }
    // Left empty when the general settings are not open.
    const QString matriz = DMComun->DataGenerales && DMComun->DataGenerales->Active()
                               ? DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString()
                               : QString();
    // A deletion is logged as "B", while adding and changing both log "A". The "U" condition
    // limits the delete to user rights, so rows of another kind under the same key remain.
    if (Estado == QLatin1String("BAJA")) {
        DMComun->RegistraModificacion(QStringLiteral("usua"), clave, QString(), QStringLiteral("B"), matriz);
        return DMComun->EjecutaSQL(false, true,
                                   "DELETE FROM fun_derechos WHERE clave = " + data::Quote(clave) +
                                       " AND grupo_usuario = " + data::Quote("U"),
                                   error);
    }
    if (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"))
        DMComun->RegistraModificacion(QStringLiteral("usua"), clave, QString(), QStringLiteral("A"), matriz);
    return true;
}

// The fingerprint and the dropped rights now belong to a finished save and must not leak into the
// next one.
void TfrmCatUsuario::DespuesDeConfirmar()
{
    gHuellaRegistrada = false;
    Derechos->SinDerechosPropios = false;
}

// Only the rights flag needs resetting here; a fingerprint captured before cancelling is discarded
// when the next operation starts.
void TfrmCatUsuario::AlCancelar(const QString&)
{
    Derechos->SinDerechosPropios = false;
}

// Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is lifted
// for the loop. Afterwards checkedId() is -1, which is what the tests for "no finger chosen" look
// for.
void TfrmCatUsuario::LimpiaDedo()
{
    Dedos->setExclusive(false);
    for (QAbstractButton* b : Dedos->buttons())
        b->setChecked(false);
    Dedos->setExclusive(true);
}

// Captures a fingerprint for the key in the box. The window is created on first use and kept.
// Nothing reaches the huella column here; EscribeControlesNoLigados writes it at save.
void TfrmCatUsuario::RegistraHuellaClick()
{
    if (!lectorDisponible_)
        return;
    if (!Registro)
        Registro = new TfrmRegister(this);
    if (Registro->RegistraHuella(edtClave->text().trimmed()) && Dedos->checkedId() < 0) {
        // Same default finger as at save. setChecked does not raise idClicked, so que_dedo has to
        // be set by hand.
        Dedos->button(2)->setChecked(true);
        if (DatosEnEdicion(*Datos()))
            Datos()->FieldByName("que_dedo").SetAsInteger(2);
    }
    focusNextChild();
}

// The two numbers of a column are its start and its width, with a gap of 10 between columns:
// Nombre starts at 80 and is 280 wide, so Grupo starts at 370. Widening one means moving those
// after it.
void TfrmCatUsuario::SolicitaReporte()
{
    ReporteDelRango(rango, QStringLiteral("u"), QStringLiteral("Catalogo de Usuarios"),
                    {"Usuario inicial: " + rango.TextoInicial(), "Usuario final  : " + rango.TextoFinal()},
                    {{"Clave", "clave_usuario", 0, 70},
                     {"Nombre", "nombre", 80, 280},
                     {"Grupo", "grupo", 370, 70},
                     {"Fecha expiración", "fecha_expira", 450, 120}});
}
