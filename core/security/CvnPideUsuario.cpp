/*
 * Decides who may run a function: looks up rights, asks for a user and password when needed, and
 * keeps the current user in globals. TieneDerecho first tries the given user's right, then lets a
 * function without password pass, and last opens the dialog; PideAutorizacion goes straight to
 * that last step. In the dialog BitAceptarClick has Identifica check password, lockout, right,
 * expiry and status. gAutorizadorRequerido must be set before the dialog is built, because its
 * constructor reads it. DMComun's shared datasets stay on the last row located, so a read must
 * follow its own Localiza call.
 */
#include "core/security/CvnPideUsuario.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnClaves.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/security/CvnPideClaves.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/TPString.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the identification being asked; each asking sets it before its dialog
int gFuncionEnAutorizacion = 0;
// estado: proceso: the identification being asked; each asking sets it before its dialog
QString gAutorizadorRequerido;
// estado: proceso: the identification being asked; each asking sets it before its dialog
QString gNombreAutorizadorRequerido;
// estado: proceso: the identification being asked; each asking sets it before its dialog
bool gHuellaVerificada = false;
// estado: proceso: the window while it is open; whoever makes it sets it
TFrmIdentificacion* FrmIdentificacion = nullptr;

const char* const kSinLectorHuella =
    "No hay lector de huella disponible en este sistema.\r\nIdentifíquese con su contraseña";

namespace {

const char* const kLongitudMinima =
    "Las contraseñas deben ser de al menos 5 caracteres (letras o numeros)";

void Aviso(const QString& texto)
{
    MuestraAviso(false, false, texto);
}

// Upper case, and at most `limite` typed characters (0 = no limit); a longer
// text put there by the program stays.
class ValidaMayusculas final : public QValidator {
public:
    ValidaMayusculas(int limite, QObject* parent) : QValidator(parent), limite_(limite) {}
    State validate(QString& texto, int&) const override
    {
        texto = Mayusculas(texto);
        return limite_ > 0 && texto.size() > limite_ ? Invalid : Acceptable;
    }

private:
    int limite_;
};

// Gives the code from a list entry or from typed text: "12      ANA" and " 12" both give "12", as
// empty sections are skipped.
QString PrimeraPalabra(const QString& texto)
{
    return texto.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

// Writes the row for gUsuario with the text in gDatosAuditoria, so it must run after
// HaceUsuarioActual and before TomaDetalle empties that text.
void Audita(int idFuncion)
{
    RegistraAuditoria(qint16(idFuncion), gUsuario, QStringLiteral("C"), gDatosAuditoria);
}

// Level of a user: "9" for the supervisor, else his group's status.
QString NivelUsuario(const QString& usuario, const QString& grupo)
{
    // The supervisor is answered first, without a query and whatever his group is.
    if (usuario.trimmed() == QLatin1String("00"))
        return QStringLiteral("9");
    data::Query q(DMComun->Conexion0());
    QString error;
    if (grupo.isEmpty() ||
        !DMComun->AbreConsulta(false, true, q,
                               "select estatus from fun_grupos where clave_grupo=" +
                                   data::Quote(grupo),
                               error) ||
        q.IsEmpty())
        return QString();   // never the level of whoever was current before
    return q.FieldByName("estatus").AsString().trimmed();
}

void HaceUsuarioActual(const QString& usuario, const QString& nombre, const QString& grupo)
{
    gUsuario = usuario;
    gNombreUsuario = nombre;
    gGrupoUsuario = grupo;
    gNivelUsuario = NivelUsuario(usuario, grupo);
}

void LimpiaUsuarioActual()
{
    gUsuario.clear();
    gNombreUsuario.clear();
    gGrupoUsuario.clear();
    gNivelUsuario.clear();
}

// The general row's lockout and password-life settings.
struct ParametrosClave {
    int maximoIntentos = 0;
    int diasVigencia = 0;
};

ParametrosClave LeeParametrosClave()
{
    ParametrosClave p;
    data::DataSet* g = DMComun->DataGenerales.get();
    // Declared outside the if because g may point to it until the fields have been read.
    data::Query q(DMComun->Conexion0());
    // The general row already open is preferred; otherwise the two settings are queried. When that
    // fails too both stay 0, and a maximum of 0 means no lockout.
    if (!g || !g->Active() || g->IsEmpty()) {
        QString error;
        if (!DMComun->AbreConsulta(false, true, q,
                                   QStringLiteral("select maximo_intentos_uso_clave,"
                                                  "frecuencia_cambio_clave from generales"),
                                   error) ||
            q.IsEmpty())
            return p;
        g = &q;
    }
    p.maximoIntentos = g->FieldByName("maximo_intentos_uso_clave").AsInteger();
    p.diasVigencia = g->FieldByName("frecuencia_cambio_clave").AsInteger();
    return p;
}

// A password hash must never be stored cut: false (and why) when the column is
// known to be narrower than the text.
bool ClaveCabe(int longitud, QString& mensaje)
{
    const QString sql = QStringLiteral(
        "select CHARACTER_MAXIMUM_LENGTH as ancho from INFORMATION_SCHEMA.COLUMNS"
        " where TABLE_NAME='fun_usuarios' and COLUMN_NAME='clave_secreta'");
    // MySQL lists every database's columns there: only this one's count.
    const QString sqlMySql = sql + QStringLiteral(" and TABLE_SCHEMA=DATABASE()");
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(false, true, q, data::dialect::Pick(TipoBase(), sql, sqlMySql), error) ||
        q.IsEmpty())
        return true;   // unknown: the server refuses a value too long for it
    // Read as 64 bits since MySQL reports 4294967295 for its longest text type. SQL Server gives
    // -1 for a max type, which the test for 0 or less accepts.
    const qint64 ancho = q.FieldByName("ancho").AsLargeInt();
    if (ancho <= 0 || ancho >= longitud)
        return true;
    // For example a column of 40 against a text of 88 ends here.
    mensaje = "La columna clave_secreta de fun_usuarios admite " + QString::number(ancho) +
              " caracteres y la contraseña cifrada ocupa " + QString::number(longitud) +
              "; amplíela a " + QString::number(kAnchoClaveSecreta) + " caracteres.";
    return false;
}

// Writes the stored text of the located user (DataUsuarios), with the new
// expiry when one is given. Failures are shown and logged.
bool GuardaClave(const QString& clave, const QDateTime& expira, bool muestra)
{
    // The caller must have located the user in DataUsuarios first, since the row being edited is
    // whichever one is current.
    const QString cifrada = CifraClaveUsuario(clave);
    QString mensaje;
    // mensaje doubles as the failure flag: ClaveCabe fills it only when the column is too narrow,
    // so its return value is not needed.
    if (cifrada.isEmpty())
        mensaje = QStringLiteral("No se pudo cifrar la contraseña");
    else
        ClaveCabe(int(cifrada.size()), mensaje);
    if (!mensaje.isEmpty()) {
        MuestraAviso(!muestra, true, mensaje);
        return false;
    }
    data::DataSet& u = *DMComun->DataUsuarios;
    if (!u.Edit()) {
        MuestraAviso(!muestra, true, u.LastError());
        return false;
    }
    u.FieldByName("clave_secreta").SetAsString(cifrada);
    // An invalid date leaves the stored expiry alone, as when only the form of the hash is
    // renewed.
    if (expira.isValid())
        u.FieldByName("fecha_expira").SetAsDateTime(expira);
    if (!u.Post()) {
        // Taken before Cancel, which could replace the last error.
        const QString error = u.LastError();
        u.Cancel();
        MuestraAviso(!muestra, true, error);
        return false;
    }
    return true;
}

QString TextoBloqueado(const QString& nombre, int maximo)
{
    return "Usuario " + nombre + " bloqueado" + "\r\n" + "por exceder " + QString::number(maximo) +
           " intentos de uso de contraseña";
}

// The wrong-password lockout (password mode only, with a maximum above 0).
// The count goes up on the server itself, so two tills never lose an attempt.
void RegistraIntentoClave(bool fallido, bool& permitido, const QString& usuario,
                          const QString& nombre, int intentos, int maximo)
{
    // permitido is only ever turned to false here; the caller sets its starting value.
    if (gFormaIdentificacion != QLatin1Char('0') || maximo <= 0)
        return;
    // intentos is the count read when the user was located. At the maximum nothing more is
    // written.
    if (intentos >= maximo) {
        Aviso(TextoBloqueado(nombre, maximo));
        permitido = false;
        return;
    }
    const QString donde = " where clave_usuario=" + data::Quote(usuario);
    QString error;
    if (!fallido) {
        if (intentos != 0)
            DMComun->EjecutaSQL(false, true,
                                "update fun_usuarios set intentos_uso_clave=0" + donde, error);
        return;
    }
    // Used only if the update or the reading back fails; otherwise the server's own count decides.
    int cuenta = intentos + 1;
    // With a maximum of 3, two tills that both read 1 each add one on the server, and the later
    // one reads back 3 where its own sum says 2. The last condition keeps the update from taking
    // the count past the maximum.
    if (DMComun->EjecutaSQL(false, true,
                            "update fun_usuarios set intentos_uso_clave=intentos_uso_clave+1" +
                                donde + " and intentos_uso_clave<" + data::Quote(maximo),
                            error)) {
        data::Query q(DMComun->Conexion0());
        if (DMComun->AbreConsulta(false, true, q,
                                  "select intentos_uso_clave from fun_usuarios" + donde, error) &&
            !q.IsEmpty())
            cuenta = q.FieldByName("intentos_uso_clave").AsInteger();
    }
    Aviso(QStringLiteral("Contraseña incorrecta"));
    if (cuenta >= maximo) {
        Aviso(TextoBloqueado(nombre, maximo));
        permitido = false;
    }
}

// The change dialog until a valid new password is stored. False when the user
// gave up (cancel): the expired or initial password then lets nobody in.
bool RenuevaClave(const QString& usuario)
{
    for (;;) {
        QString nueva;
        // A new dialog for each round; FrmCambiaPassword points at this local object only while it
        // is open and is cleared before it is destroyed.
        TFrmCambiaPassword forma(ui::Parent());
        FrmCambiaPassword = &forma;
        const int resultado = ui::RunModal(forma);
        FrmCambiaPassword = nullptr;
        if (resultado != 1)
            return false;
        nueva = forma.EdtContrasena1->text().trimmed();
        if (nueva.size() > 4) {
            // A refusal, such as the same password as before or the initial one, sends the loop
            // round again.
            if (CambiaClaveUsuario(usuario, nueva))
                return true;
        } else {
            Aviso(QString::fromUtf8(kLongitudMinima));
        }
    }
}

// claveRechazada, when given, says whether the password was what failed
// (else the user was: unknown, blocked, without the right, out of service).
bool Identifica(const QString& usuario, const QString& clave, int idFuncion, QString& nombre,
                QString& grupo, bool* claveRechazada = nullptr)
{
    if (claveRechazada)
        *claveRechazada = false;
    // Leaves DataUsuarios on this user; the reads of his row below count on it.
    if (!DMComun->LocalizaUsuario(usuario)) {
        Aviso(QStringLiteral("Usuario no existe"));
        return false;
    }
    data::DataSet& u = *DMComun->DataUsuarios;
    // Copied out now because later steps may edit the row. nombre and grupo are thus filled for
    // the caller even when the password is refused.
    nombre = u.FieldByName("nombre").AsString().trimmed();
    grupo = u.FieldByName("grupo").AsString().trimmed();
    const QString almacenada = u.FieldByName("clave_secreta").AsString();
    const QDate expira = u.FieldByName("fecha_expira").AsDate();
    const QString estatus = u.FieldByName("estatus").AsString().trimmed();
    const int intentos = u.FieldByName("intentos_uso_clave").AsInteger();

    const QChar modo = gFormaIdentificacion;
    // A fingerprint mode stands for the password only once a print matched.
    const bool porHuella =
        (modo == QLatin1Char('1') || modo == QLatin1Char('2')) && gHuellaVerificada;
    const ParametrosClave parametros = LeeParametrosClave();
    const bool conBloqueo = modo == QLatin1Char('0') && parametros.maximoIntentos > 0;

    if (!porHuella && !VerificaClave(clave, almacenada)) {
        // a user already blocked is refused as such, whatever was typed
        if (claveRechazada)
            *claveRechazada = !(conBloqueo && intentos >= parametros.maximoIntentos);
        if (modo == QLatin1Char('1'))
            Aviso(QStringLiteral("Favor de poner su huella en el lector"));
        else if (!conBloqueo)
            Aviso(QStringLiteral("Contraseña incorrecta"));
        else {
            bool permitido = false;
            RegistraIntentoClave(true, permitido, usuario, nombre, intentos,
                                 parametros.maximoIntentos);
        }
        return false;
    }

    // A blocked user learns nothing from a right password: no right, expiry
    // or status check runs for him.
    if (conBloqueo && intentos >= parametros.maximoIntentos) {
        Aviso(TextoBloqueado(nombre, parametros.maximoIntentos));
        return false;
    }
    // Done only here, where the typed password is known to be right and its plain text is at hand.
    // The expiry is left as it is, and a failed write does not stop the sign-in.
    if (!porHuella && ClaveDebeRecifrarse(almacenada))
        GuardaClave(clave, QDateTime(), false);

    // When a particular user must authorise, his identity is what counts and no right is looked
    // up.
    bool permitido =
        !gAutorizadorRequerido.isEmpty() || DerechoUsuario(usuario, grupo, idFuncion);
    if (!permitido)
        Aviso("Función " + QString::number(idFuncion) + " restringida para usuario " + nombre);

    if (permitido) {
        // The initial password is everybody's: whoever signs in with it sets
        // his own first, as with an expired one.
        bool renueva = !porHuella && EsClaveInicial(clave);
        // Expiry is judged only in password mode and by the server's date, not the till's clock.
        if (!renueva && modo == QLatin1Char('0')) {
            QDateTime servidor;
            DMComun->FechaHoraServidor(servidor);
            // The expiry day itself is still valid: with an expiry on the 10th the change is asked
            // from the 11th on.
            renueva = servidor.date() > expira;
        }
        if (renueva && !RenuevaClave(usuario))
            permitido = false;
    }

    if (permitido && estatus == QLatin1String("B")) {
        Aviso("Usuario " + nombre + " dado de baja");
        permitido = false;
    } else if (permitido && estatus == QLatin1String("S")) {
        Aviso("Usuario " + nombre + " suspendido");
        permitido = false;
    }

    // Resets the failed count after a complete success. It cannot refuse here, because a count at
    // the maximum already returned above.
    if (permitido)
        RegistraIntentoClave(false, permitido, usuario, nombre, intentos,
                             parametros.maximoIntentos);
    return permitido;
}

} // namespace

// --- rights ----------------------------------------------------------------------

bool DerechoGrupo(const QString& grupo, int idFuncion)
{
    if (grupo.isEmpty())
        return false;
    // LocalizaDerecho must come first: it places DataDerechos on the row whose permite is read.
    return DMComun->LocalizaDerecho(QStringLiteral("G"), grupo, idFuncion) &&
           DMComun->DataDerechos->FieldByName("permite").AsString().trimmed() ==
               QLatin1String("S");
}

bool DerechoUsuario(const QString& usuario, const QString& grupo, int idFuncion)
{
    // The user's own row decides alone, in both directions: a permite of N refuses him even if his
    // group has S. The group is asked only when he has no row.
    if (DMComun->LocalizaDerecho(QStringLiteral("U"), usuario, idFuncion))
        return DMComun->DataDerechos->FieldByName("permite").AsString().trimmed() ==
               QLatin1String("S");
    return DerechoGrupo(grupo.trimmed(), idFuncion);
}

bool FuncionRequiereClave(int idFuncion)
{
    // False both for a function that asks no password and for one that does not exist, so callers
    // that need the difference call LocalizaFuncion too.
    return DMComun->LocalizaFuncion(idFuncion) &&
           DMComun->DataFunciones->FieldByName("con_clave").AsString().trimmed() ==
               QLatin1String("S");
}

namespace {

// Checks the right with no password and no dialog, and on success makes the user current and
// audits it. The audit detail is left for the public caller to clear, so that TieneDerecho can
// still use it in a following step.
bool AsignaSinTomarDetalle(const QString& usuario, int idFuncion, bool limpia)
{
    bool permitido = false;
    QString nombre, grupo;
    if (DMComun->LocalizaUsuario(usuario)) {
        nombre = DMComun->DataUsuarios->FieldByName("nombre").AsString().trimmed();
        grupo = DMComun->DataUsuarios->FieldByName("grupo").AsString().trimmed();
        permitido = DerechoUsuario(usuario, grupo, idFuncion);
    }
    if (permitido) {
        HaceUsuarioActual(usuario, nombre, grupo);
        Audita(idFuncion);
    } else if (limpia) {
        // With limpia false a refusal leaves the previous current user in place.
        LimpiaUsuarioActual();
    }
    return permitido;
}

bool AutorizaSinTomarDetalle(int idFuncion)
{
    // BitAceptarClick reads this to know which right to check and which function to audit.
    gFuncionEnAutorizacion = idFuncion;
    if (!DMComun->LocalizaFuncion(idFuncion)) {
        MuestraAviso(false, true, "No existe función de seguridad " + QString::number(idFuncion));
        return false;
    }
    data::DataSet& f = *DMComun->DataFunciones;
    // A function without password passes here with no dialog, no audit row and no change of
    // current user.
    if (f.FieldByName("con_clave").AsString().trimmed() != QLatin1String("S"))
        return true;
    const QString descripcion = f.FieldByName("descripcion").AsString().trimmed();
    // Emptied before the dialog is built, because its constructor would lock the user box onto a
    // name left by AutorizaCorte.
    gAutorizadorRequerido.clear();
    TFrmIdentificacion forma(ui::Parent());
    forma.LblFuncion->setText(descripcion + " (" + QString::number(idFuncion) + ")");
    return forma.Ejecuta() == 1;
}

// The detail a caller put into gDatosAuditoria belongs to this check alone:
// written with its audit row or not (a function not audited, a refusal), it
// is gone when the check returns, so that the next check's row never
// carries it.
bool TomaDetalle(bool resultado)
{
    // The argument was evaluated before this runs, so an audit row written by the check already
    // has the detail.
    gDatosAuditoria.clear();
    return resultado;
}

} // namespace

bool AsignaUsuarioActual(const QString& usuario, int idFuncion, bool limpia)
{
    return TomaDetalle(AsignaSinTomarDetalle(usuario, idFuncion, limpia));
}

bool TieneDerecho(const QString& usuario, int idFuncion)
{
    // A refusal here clears the current user; the steps below either name one again or leave none.
    if (AsignaSinTomarDetalle(usuario, idFuncion, true))
        return TomaDetalle(true);
    // a function anyone may run (it asks no password) is run by the user who
    // asked: he stays the current user, or the next audit row and the next
    // operation that takes the current user (a cut's receiver, a pickup)
    // would name nobody
    if (DMComun->LocalizaFuncion(idFuncion) && !FuncionRequiereClave(idFuncion) &&
        DMComun->LocalizaUsuario(usuario)) {
        const data::DataSet& u = *DMComun->DataUsuarios;
        HaceUsuarioActual(usuario, u.FieldByName("nombre").AsString().trimmed(),
                          u.FieldByName("grupo").AsString().trimmed());
        return TomaDetalle(true);
    }
    // Another user may authorise in the dialog, and then he becomes the current user.
    return TomaDetalle(AutorizaSinTomarDetalle(idFuncion));
}

bool PideAutorizacion(int idFuncion)
{
    return TomaDetalle(AutorizaSinTomarDetalle(idFuncion));
}

bool DerechoNivelPrecio(bool pregunta, const QString& usuario, const QString& nivel)
{
    const QString n = nivel.trimmed();
    int funcion = 0;
    // Only the first letter counts, and in upper case: " C1" gives 'C' and function 502. A blank
    // level and the letters not listed need no right.
    switch (n.isEmpty() ? 0 : n.at(0).unicode()) {
    case 'A':
    case 'S': funcion = 500; break;
    case 'B': funcion = 501; break;
    case 'C': funcion = 502; break;
    case 'D': funcion = 503; break;
    case 'E': funcion = 504; break;
    case 'F': funcion = 505; break;
    default: return TomaDetalle(true);
    }
    // Both calls empty the audit detail themselves, so TomaDetalle is needed only on the default
    // path.
    return pregunta ? PideAutorizacion(funcion) : TieneDerecho(usuario, funcion);
}

bool IdentificaUsuario(const QString& usuario, const QString& clave, int idFuncion,
                       QString& nombre, QString* grupo, bool* claveRechazada)
{
    // A local takes the group so that callers may pass null for grupo.
    QString suGrupo;
    const bool ok = Identifica(usuario, clave, idFuncion, nombre, suGrupo, claveRechazada);
    if (grupo)
        *grupo = suGrupo;
    return ok;
}

bool CambiaClaveUsuario(const QString& usuario, const QString& nueva)
{
    if (!DMComun->LocalizaUsuario(usuario))
        return false;
    // VerificaClave reads either stored form, so the old password is recognised whichever way it
    // was kept.
    if (VerificaClave(nueva, DMComun->DataUsuarios->FieldByName("clave_secreta").AsString())) {
        Aviso(QStringLiteral("Las nueva contraseña debe ser diferente a la anterior"));
        return false;
    }
    if (EsClaveInicial(nueva)) {
        Aviso(QStringLiteral("La nueva contraseña no puede ser la contraseña inicial"));
        return false;
    }
    QDateTime expira;
    if (gFormaIdentificacion == QLatin1Char('0')) {
        QDateTime servidor;
        DMComun->FechaHoraServidor(servidor);
        // With 30 days of life, a change on March 1 expires on March 31 at 00:00. In the other
        // modes expira stays invalid and GuardaClave keeps the stored date.
        expira = QDateTime(servidor.date().addDays(LeeParametrosClave().diasVigencia), QTime(0, 0));
    }
    return GuardaClave(nueva, expira, true);
}

bool AutorizaCorte(const QString& usuario)
{
    // Set before the dialog is built: the constructor reads it to pick this user and lock the box.
    // Empty, it leaves the choice open and Identifica looks up a right instead.
    gAutorizadorRequerido = usuario;
    TFrmIdentificacion forma(ui::Parent());
    forma.LblFuncion->setText(QStringLiteral("Autorizo obtener mi corte"));
    if (!usuario.isEmpty()) {
        // List entries carry the code padded to 8 places, so the cut from position 6 begins in the
        // padding of a short code and trimming leaves the name.
        gNombreAutorizadorRequerido = forma.CmbUsuarios->currentText().mid(6, 30).trimmed();
        forma.LblFuncion->setText("Autorizacion de " + gNombreAutorizadorRequerido +
                                  " para obtener su corte");
    }
    return forma.Ejecuta() == 1;
}

// --- the dialog -------------------------------------------------------------------

TFrmIdentificacion::TFrmIdentificacion(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmIdentificacion"));
    setWindowTitle(QStringLiteral("Autorización"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Points to the newest dialog; the destructor clears it only if it still names this one.
    FrmIdentificacion = this;

    auto* rejilla = new QGridLayout(this);
    LblFuncion = new QLabel(this);
    LblFuncion->setObjectName(QStringLiteral("LblFuncion"));
    LblFuncion->setAlignment(Qt::AlignCenter);
    LblFuncion->setWordWrap(true);
    QFont negritas = LblFuncion->font();
    negritas.setBold(true);
    LblFuncion->setFont(negritas);

    Label1 = new QLabel(QStringLiteral("Usuario"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CmbUsuarios = new QComboBox(this);
    CmbUsuarios->setObjectName(QStringLiteral("CmbUsuarios"));
    CmbUsuarios->setEditable(true);
    CmbUsuarios->setInsertPolicy(QComboBox::NoInsert);
    CmbUsuarios->setMinimumContentsLength(30);
    CmbUsuarios->lineEdit()->setValidator(new ValidaMayusculas(6, CmbUsuarios));
    CmbUsuarios->installEventFilter(this);
    // In an editable combo the keys go to its inner line edit, so that is watched for F2 as well
    // as the box.
    CmbUsuarios->lineEdit()->installEventFilter(this);

    Label2 = new QLabel(QStringLiteral("Contraseña"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EdtContrasena = new QLineEdit(this);
    EdtContrasena->setObjectName(QStringLiteral("EdtContrasena"));
    EdtContrasena->setEchoMode(QLineEdit::Password);
    EdtContrasena->setValidator(new ValidaMayusculas(0, EdtContrasena));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(120, 140);
    Bevel2 = new QFrame(this);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Bevel2->setFrameShape(QFrame::Box);
    Bevel2->setFixedSize(124, 144);
    Image2->hide();
    Bevel2->hide();

    BitAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BitAceptar->setObjectName(QStringLiteral("BitAceptar"));
    BitAceptar->setDefault(true);
    btnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnConsulta = new QPushButton(QStringLiteral("F2 &Busca"), this);
    btnConsulta->setObjectName(QStringLiteral("btnConsulta"));
    // Dialog buttons are auto-default and would take Enter when focused; with that off, Enter
    // stays with BitAceptar.
    btnConsulta->setAutoDefault(false);
    btnSalir->setAutoDefault(false);

    rejilla->addWidget(LblFuncion, 0, 0, 1, 3);
    rejilla->addWidget(Label1, 1, 0);
    rejilla->addWidget(CmbUsuarios, 1, 1);
    rejilla->addWidget(btnConsulta, 1, 2);
    rejilla->addWidget(Label2, 2, 0);
    rejilla->addWidget(EdtContrasena, 2, 1);
    rejilla->addWidget(Bevel2, 3, 1, Qt::AlignCenter);
    rejilla->addWidget(Image2, 3, 1, Qt::AlignCenter);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BitAceptar);
    botones->addWidget(btnSalir);
    botones->addStretch();
    rejilla->addLayout(botones, 4, 0, 1, 3);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10000);
    connect(Timer1, &QTimer::timeout, this, &TFrmIdentificacion::Timer1Timer);

    connect(BitAceptar, &QPushButton::clicked, this, &TFrmIdentificacion::BitAceptarClick);
    // Callers accept only 1, so 2 counts as a refusal.
    connect(btnSalir, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnConsulta, &QPushButton::clicked, this, &TFrmIdentificacion::btnConsultaClick);

    CargaUsuarios();
}

TFrmIdentificacion::~TFrmIdentificacion()
{
    if (FrmIdentificacion == this)
        FrmIdentificacion = nullptr;
}

void TFrmIdentificacion::CargaUsuarios()
{
    CmbUsuarios->setEnabled(true);
    data::Query& usuarios = *DMComun->DataUsuarios;
    usuarios.Close();
    usuarios.SetConnection(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(false, false, usuarios,
                               QStringLiteral("select * from fun_usuarios order by clave_usuario"),
                               error)) {
        Aviso(error);
        return;
    }
    if (usuarios.RecordCount() != CmbUsuarios->count()) {
        CmbUsuarios->clear();
        // The code goes first and padded with blanks, which is what lets PrimeraPalabra recover it
        // from the chosen entry.
        for (bool hay = usuarios.First(); hay && !usuarios.Eof(); hay = usuarios.Next())
            CmbUsuarios->addItem(
                RellenaDerecha(usuarios.FieldByName("clave_usuario").AsString().trimmed(), 8) +
                usuarios.FieldByName("nombre").AsString().trimmed());
    }
    CmbUsuarios->setCurrentIndex(-1);
    // A required user is chosen and locked in. If he is not in the list the box stays empty, and
    // BitAceptarClick then reports a missing user instead of accepting.
    if (!gAutorizadorRequerido.isEmpty()) {
        for (int i = 0; i < CmbUsuarios->count(); ++i) {
            if (PrimeraPalabra(CmbUsuarios->itemText(i)) == gAutorizadorRequerido.trimmed()) {
                CmbUsuarios->setCurrentIndex(i);
                break;
            }
        }
        CmbUsuarios->setEnabled(false);
        btnConsulta->setEnabled(false);
    }
}

int TFrmIdentificacion::Ejecuta()
{
    QChar modo = QLatin1Char('0');
    // The till's setting only decides whether the notice appears; on every path the mode ends as
    // '0'.
    if (gHuellaHabilitada) {
        data::Query q(DMComun->Conexion0());
        QString error;
        if (DMComun->AbreConsulta(false, true, q,
                                  "select forma_operar_usuarios from cajas where numero=" +
                                      data::Quote(int(gCaja)),
                                  error) &&
            !q.IsEmpty()) {
            const QString forma = q.FieldByName("forma_operar_usuarios").AsString().trimmed();
            if (!forma.isEmpty())
                modo = forma.at(0);
        }
        // No reader on this system: the fingerprint modes fall back to the password.
        if (modo == QLatin1Char('1') || modo == QLatin1Char('2'))
            Aviso(QString::fromUtf8(kSinLectorHuella));
        modo = QLatin1Char('0');
    }
    // Set before the dialog runs because Identifica reads both; the cleared print flag keeps an
    // earlier match from standing in for this password.
    gFormaIdentificacion = modo;
    gHuellaVerificada = false;
    return ui::RunModal(*this);
}

void TFrmIdentificacion::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Label1->show();
    Label2->setText(QStringLiteral("Contraseña"));
    Label2->show();
    CmbUsuarios->show();
    EdtContrasena->setEnabled(true);
    EdtContrasena->show();
    BitAceptar->setEnabled(true);
    BitAceptar->show();
    Image2->hide();
    Bevel2->hide();
    // A locked box keeps its required user; only a free one is emptied.
    if (CmbUsuarios->isEnabled())
        CmbUsuarios->setEditText(QString());
    EdtContrasena->clear();
    if (CmbUsuarios->isEnabled())
        CmbUsuarios->setFocus();
    else
        EdtContrasena->setFocus();
}

bool TFrmIdentificacion::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == CmbUsuarios || watched == CmbUsuarios->lineEdit()) &&
        event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        btnConsultaClick();
        // True ends the key here, so the box does not handle F2 too.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TFrmIdentificacion::UsuarioCapturado() const
{
    return PrimeraPalabra(CmbUsuarios->currentText());
}

void TFrmIdentificacion::btnConsultaClick()
{
    if (!CmbUsuarios->isEnabled())
        return;
    QString codigo, descripcion;
    if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Usuarios"),
                      QStringLiteral("fun_usuarios"), codigo, descripcion)) {
        // Same layout as the list entries, so UsuarioCapturado finds the code in it.
        CmbUsuarios->setEditText(RellenaDerecha(codigo, 8) + descripcion);
        EdtContrasena->setFocus();
    } else {
        CmbUsuarios->setFocus();
    }
}

void TFrmIdentificacion::Timer1Timer()
{
    Timer1->stop();
}

void TFrmIdentificacion::Reinicia()
{
    if (EdtContrasena->isEnabled())
        EdtContrasena->clear();
    // Back to 0, so an unfinished attempt cannot be taken for an accepted one.
    setResult(0);
    if (CmbUsuarios->isEnabled() && CmbUsuarios->isVisible()) {
        // the user refused is typed over, not added to
        CmbUsuarios->setFocus(Qt::OtherFocusReason);
        CmbUsuarios->lineEdit()->selectAll();
    } else {
        EdtContrasena->setFocus(Qt::OtherFocusReason);
    }
}

void TFrmIdentificacion::ReiniciaClave()
{
    EdtContrasena->clear();
    setResult(0);
    EdtContrasena->setFocus(Qt::OtherFocusReason);
}

void TFrmIdentificacion::BitAceptarClick()
{
    const QString usuario = UsuarioCapturado();
    if (usuario.isEmpty()) {
        Aviso(QStringLiteral("Falta Indicar Usuario"));
        Reinicia();
        return;
    }
    const QString clave = EdtContrasena->text();
    if (clave.isEmpty()) {
        // An empty password only moves the focus: nothing is checked and no failed attempt is
        // counted.
        EdtContrasena->setFocus();
        return;
    }
    QString nombre, grupo;
    bool claveRechazada = false;
    // The refusal messages are shown inside this call, so what remains afterwards is to place the
    // focus.
    if (!IdentificaUsuario(usuario, clave, gFuncionEnAutorizacion, nombre, &grupo, &claveRechazada)) {
        // the keys go where the fault is: a refused password is typed again
        // in its own box, never after the user's name where it would show
        if (claveRechazada || !CmbUsuarios->isEnabled())
            ReiniciaClave();
        else
            Reinicia();
        return;
    }
    if (!gAutorizadorRequerido.isEmpty()) {
        // Only the named user may authorise; the current user stays.
        if (usuario != gAutorizadorRequerido.trimmed()) {
            Aviso("Debe autorizar " + gNombreAutorizadorRequerido);
            ReiniciaClave();
            return;
        }
        // Accepted without changing the current user and without an audit row.
        done(1);
        return;
    }
    // The dialog's loop returns to its caller only after this handler ends, so the current user
    // and the audit row are in place before the caller goes on.
    done(1);
    HaceUsuarioActual(usuario, nombre, grupo);
    Audita(gFuncionEnAutorizacion);
}

void InicializaGlobalesPideUsuario()
{
    // Puts the globals of the identification back to their starting values; FrmIdentificacion is
    // left to the dialog itself.
    gFuncionEnAutorizacion = 0;
    gAutorizadorRequerido.clear();
    gNombreAutorizadorRequerido.clear();
    gHuellaVerificada = false;
}

namespace {
// The variable exists only so that its initialiser registers the reset at program start.
[[maybe_unused]] const bool kGlobalesPideUsuario =
    RegistraInicializaGlobales(&InicializaGlobalesPideUsuario);
}
