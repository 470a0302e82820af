#pragma once
// The connection dialog the installer and the branch form share: provider,
// server, port, database, user and password, each its own field. The values
// travel as fields, never as a connection text parsed back.
#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

struct TDatosConexion {
    QString proveedor;   // "MSDASQL.1" (MySQL) or "SQLOLEDB.1" (SQL Server)
    QString servidor;    // host name, address or socket path
    int puerto = 0;      // 0: the driver's default port
    QString baseDatos;
    QString usuario;
    QString clave;
};

class TfrmDialogoConexion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDialogoConexion(QWidget* parent = nullptr);

    void Asigna(const TDatosConexion& datos);   // fills the fields
    TDatosConexion Datos() const;               // the fields, trimmed (the password as typed)

    QComboBox* cmbProveedor;      // editable; offers the two providers
    QLineEdit* edtServidor;
    QSpinBox* spnPuerto;          // 0 shows "Predeterminado"
    QLineEdit* edtBaseDatos;
    QLineEdit* edtUsuario;
    QLineEdit* edtClave;          // shown as '*'
    QPushButton* BtnAceptar;      // modal result 1
    QPushButton* BtnCancelar;     // "&Cancelar", modal result 2
};

// Shows the dialog with datos; true when accepted, datos then holds the
// fields. Cancelled, datos stays as it was.
bool PideDatosConexion(QWidget* parent, TDatosConexion& datos);
