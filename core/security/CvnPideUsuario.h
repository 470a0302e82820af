#pragma once
// Rights checks of every guarded action and the login that authorises it:
// TieneDerecho (the current user, else an authorising user), PideAutorizacion
// (an authorising user whenever the function asks for a password) and the
// dialog TFrmIdentificacion, which identifies a user by password, applies the
// wrong-password lockout, password expiry and the user's status, and makes the
// identified user current.
//
// Fingerprint login: this system has no reader. A till configured for a
// fingerprint mode says so when the dialog opens and identifies by password.
#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// --- state of the authorisation -----------------------------------------------
extern int gFuncionEnAutorizacion;              // function being authorised
extern QString gAutorizadorRequerido;           // when set, the only user accepted
extern QString gNombreAutorizadorRequerido;     // his name, for the message
extern bool gHuellaVerificada;                  // a captured fingerprint matched
void InicializaGlobalesPideUsuario();           // no authorisation (InicializaVariablesGlobales)

// Shown when the till asks for a fingerprint login.
extern const char* const kSinLectorHuella;

class TFrmIdentificacion : public QDialog {
    Q_OBJECT
public:
    explicit TFrmIdentificacion(QWidget* owner = nullptr);
    ~TFrmIdentificacion() override;

    QLabel* Label1;             // "Usuario"
    QComboBox* CmbUsuarios;     // key padded to 8 + name
    QLabel* Label2;             // "Contraseña"
    QLineEdit* EdtContrasena;
    QLabel* LblFuncion;         // what is being authorised
    QLabel* Image2;             // fingerprint sample (no reader here: always hidden)
    QFrame* Bevel2;
    QPushButton* BitAceptar;
    QPushButton* btnSalir;      // modal result 2
    QPushButton* btnConsulta;   // "F2 Busca"
    QTimer* Timer1;

    // Chooses the login mode of this till and runs the dialog modally; the
    // modal result (1 when a user was identified).
    int Ejecuta();

    void BitAceptarClick();
    void btnConsultaClick();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CargaUsuarios();
    void Reinicia();        // after a refused user: "Usuario" selected
    void ReiniciaClave();   // after a refused password: its box empty, with the keys
    QString UsuarioCapturado() const;
};

extern TFrmIdentificacion* FrmIdentificacion;   // the dialog while it exists

// The rights checks below write an audited function's row with
// gDatosAuditoria as its detail, and empty it as they return, whatever the
// answer: a detail is one check's, never the next one's.
// May usuario use the function? Else an authorising user is asked for.
bool TieneDerecho(const QString& usuario, int idFuncion);
// True when the function needs no password or an authorised user was identified.
bool PideAutorizacion(int idFuncion);
// Makes usuario current (and writes the audit row) when he may use the
// function; otherwise, with limpia, empties the current user.
bool AsignaUsuarioActual(const QString& usuario, int idFuncion, bool limpia = true);
// The function exists and asks for a password.
bool FuncionRequiereClave(int idFuncion);
// The group's own right row grants the function ('S').
bool DerechoGrupo(const QString& grupo, int idFuncion);
// The right of usuario himself: his own row decides, 'S' or not; only without
// one does his group's row count.
bool DerechoUsuario(const QString& usuario, const QString& grupo, int idFuncion);
// Price levels A/S, B ... F need functions 500 ... 505; other levels are free.
bool DerechoNivelPrecio(bool pregunta, const QString& usuario, const QString& nivel);
// The whole check of one identification (the identification dialog's);
// nombre receives the user's name, grupo his group, claveRechazada whether
// the password was what failed (else the user was: unknown, blocked,
// without the right, out of service).
bool IdentificaUsuario(const QString& usuario, const QString& clave, int idFuncion,
                       QString& nombre, QString* grupo = nullptr, bool* claveRechazada = nullptr);
// Stores a new password (never equal to the current one nor the initial one).
bool CambiaClaveUsuario(const QString& usuario, const QString& nueva);
// Point of sale: usuario himself authorises taking his cash cut.
bool AutorizaCorte(const QString& usuario);
