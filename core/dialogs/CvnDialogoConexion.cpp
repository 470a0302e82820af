/*
 * Builds the connection form and moves its values between the fields and a TDatosConexion.
 * PideDatosConexion runs the whole exchange: it fills the form with Asigna, shows it modally and,
 * when accepted, reads it back with Datos.
 */
#include "core/dialogs/CvnDialogoConexion.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/dialogs/CvnDialogos.h"
#include "platform/ui/Dialogs.h"

TfrmDialogoConexion::TfrmDialogoConexion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDialogoConexion"));
    setWindowTitle(QStringLiteral("Conexión a la Base de Datos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    layout->addLayout(campos);

    cmbProveedor = new QComboBox(this);
    cmbProveedor->setObjectName(QStringLiteral("cmbProveedor"));
    // Editable, so a provider outside the two offered can be shown and kept.
    cmbProveedor->setEditable(true);
    cmbProveedor->addItem(QStringLiteral("MSDASQL.1"));
    cmbProveedor->addItem(QStringLiteral("SQLOLEDB.1"));
    campos->addRow(QStringLiteral("Proveedor"), cmbProveedor);

    edtServidor = new QLineEdit(this);
    edtServidor->setObjectName(QStringLiteral("edtServidor"));
    campos->addRow(QStringLiteral("Servidor"), edtServidor);

    spnPuerto = new QSpinBox(this);
    spnPuerto->setObjectName(QStringLiteral("spnPuerto"));
    spnPuerto->setRange(0, 65535);
    // Qt shows this text in place of the range's minimum, so it stands for port 0 and depends on
    // the range starting there.
    spnPuerto->setSpecialValueText(QStringLiteral("Predeterminado"));
    campos->addRow(QStringLiteral("Puerto"), spnPuerto);

    edtBaseDatos = new QLineEdit(this);
    edtBaseDatos->setObjectName(QStringLiteral("edtBaseDatos"));
    campos->addRow(QStringLiteral("Base de Datos"), edtBaseDatos);

    edtUsuario = new QLineEdit(this);
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    campos->addRow(QStringLiteral("Usuario"), edtUsuario);

    edtClave = new QLineEdit(this);
    edtClave->setObjectName(QStringLiteral("edtClave"));
    edtClave->setEchoMode(QLineEdit::Password);
    campos->addRow(QStringLiteral("Clave"), edtClave);

    layout->addLayout(CreaBotonesAceptar(this, BtnAceptar, BtnCancelar, QStringLiteral("&Cancelar")));
}

// The port is the one value that can change on the way in: the spin box clamps it to its range, so
// 70000 becomes 65535 and -1 becomes 0.
void TfrmDialogoConexion::Asigna(const TDatosConexion& datos)
{
    cmbProveedor->setCurrentText(datos.proveedor);
    edtServidor->setText(datos.servidor);
    spnPuerto->setValue(datos.puerto);
    edtBaseDatos->setText(datos.baseDatos);
    edtUsuario->setText(datos.usuario);
    edtClave->setText(datos.clave);
}

// Spaces around the other texts are dropped, so " srv1 " comes back as "srv1". Nothing is checked
// here: empty fields come back empty.
TDatosConexion TfrmDialogoConexion::Datos() const
{
    TDatosConexion datos;
    datos.proveedor = cmbProveedor->currentText().trimmed();
    datos.servidor = edtServidor->text().trimmed();
    datos.puerto = spnPuerto->value();
    datos.baseDatos = edtBaseDatos->text().trimmed();
    datos.usuario = edtUsuario->text().trimmed();
    // A password may begin or end with a space or hold ';': kept as typed.
    datos.clave = edtClave->text();
    return datos;
}

bool PideDatosConexion(QWidget* parent, TDatosConexion& datos)
{
    // Without a parent the dialog hangs from the application's current one, as given by
    // ui::Parent().
    TfrmDialogoConexion forma(parent ? parent : ui::Parent());
    forma.Asigna(datos);
    forma.edtServidor->setFocus();
    // 1 is the code the accept button passes to done(). Cancelar gives 2 and closing the window
    // gives 0, so both leave datos untouched.
    if (ui::RunModal(forma) != 1)
        return false;
    datos = forma.Datos();
    return true;
}
