/*
 * Asks twice for a new password and closes with result 1 only when both entries agree and are long
 * enough. Both boxes turn what is typed into upper case through a validator, and each showing
 * starts with them empty. The dialog stores nothing: its caller reads EdtContrasena1 after a
 * result of 1 and has the password saved.
 */
#include "core/security/CvnPideClaves.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "core/dialogs/CvnAvisos.h"
#include "core/util/TPString.h"
#include "platform/ui/Dialogs.h"

// estado: proceso: the window while it is open; whoever makes it sets it
TFrmCambiaPassword* FrmCambiaPassword = nullptr;

namespace {

// Password boxes type upper case.
class ValidaMayusculas final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override
    {
        // A QValidator may rewrite the text it is given and the line edit takes the new version,
        // so letters change as they are typed.
        texto = ::Mayusculas(texto);
        return Acceptable;
    }
};

const char* const kLongitudMinima =
    "Las contraseñas deben ser de al menos 5 caracteres (letras o numeros)";

} // namespace

TFrmCambiaPassword::TFrmCambiaPassword(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmCambiaPassword"));
    setWindowTitle(QStringLiteral("Cambio de Clave Secreta"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    auto* rejilla = new QGridLayout(this);

    auto caja = [this](const char* nombre) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setEchoMode(QLineEdit::Password);
        e->setValidator(new ValidaMayusculas(e));
        return e;
    };
    Label1 = new QLabel(QStringLiteral("Nueva Contraseña"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EdtContrasena1 = caja("EdtContrasena1");
    Label2 = new QLabel(QStringLiteral("Confirmación contraseña"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EdtContrasena2 = caja("EdtContrasena2");
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    // Enter presses this button from either box, which is why BtnAceptarClick looks at the focus
    // first.
    BtnAceptar->setDefault(true);
    rejilla->addWidget(Label1, 0, 0);
    rejilla->addWidget(EdtContrasena1, 0, 1);
    rejilla->addWidget(Label2, 1, 0);
    rejilla->addWidget(EdtContrasena2, 1, 1);
    rejilla->addWidget(BtnAceptar, 2, 0, 1, 2, Qt::AlignHCenter);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmCambiaPassword::BtnAceptarClick);
}

void TFrmCambiaPassword::showEvent(QShowEvent* event)
{
    // Cleared on each showing, so a reused dialog never presents the previous entries.
    EdtContrasena1->clear();
    EdtContrasena2->clear();
    EdtContrasena1->setFocus();
    QDialog::showEvent(event);
}

void TFrmCambiaPassword::BtnAceptarClick()
{
    // Enter in the first box only passes to the confirmation.
    if (EdtContrasena1->hasFocus()) {
        EdtContrasena2->setFocus();
        return;
    }
    // Blanks at both ends do not count toward the length, and whoever reads the box after closing
    // must trim it the same way.
    const QString nueva = EdtContrasena1->text().trimmed();
    if (nueva.isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Escriba una nueva contraseña"));
        EdtContrasena1->setFocus();
        return;
    }
    if (nueva != EdtContrasena2->text().trimmed()) {
        MuestraAviso(false, false, QStringLiteral("Las contraseñas deben ser iguales"));
        // Both boxes are masked, so the user cannot see which one is wrong and types both again.
        EdtContrasena1->clear();
        EdtContrasena2->clear();
        EdtContrasena1->setFocus();
        return;
    }
    if (nueva.size() < 5) {
        MuestraAviso(false, false, QString::fromUtf8(kLongitudMinima));
        EdtContrasena1->setFocus();
        return;
    }
    // RenuevaClave takes 1 as accepted; closing the window gives 0.
    done(1);
}
