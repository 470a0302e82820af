/*
 * Asks for a product code or a description in a small modal form and hands both texts back to the
 * caller. PideLocalizaArticulo builds the form, runs it and reads its two fields; the form's own
 * done decides whether a closing request really closes it.
 */
#include "backoffice/purchasing/CvnLocalizaPedido.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnPideComun.h"

TFrmLocalizaPedido::TFrmLocalizaPedido(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmLocalizaPedido"));
    setWindowTitle(QString::fromUtf8("Localizar artículo"));
    auto* layout = new QVBoxLayout(this);
    auto* forma = new QFormLayout;
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setMaxLength(20);
    edtNombre = new QLineEdit(this);
    edtNombre->setObjectName(QStringLiteral("edtNombre"));
    edtNombre->setMaxLength(30);
    for (QLineEdit* e : {edtCodigo, edtNombre})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText puts the cursor at the end, so its place is kept and restored to let the
            // user correct the middle of a text. It does not emit textEdited, so the handler does
            // not call itself.
            const int cursor = e->cursorPosition();
            e->setText(files::UpperInCodePage(t));
            e->setCursorPosition(cursor);
        });
    forma->addRow(QString::fromUtf8("Código"), edtCodigo);
    forma->addRow(QString::fromUtf8("Descripción"), edtNombre);
    layout->addLayout(forma);
    TerminaDialogoPide(*this, layout, BtnAceptar, BtnCancelar);
}

void TFrmLocalizaPedido::done(int resultado)
{
    // Enter walks from the code to the description to the button
    if (resultado == 1 && edtCodigo->hasFocus()) {
        edtNombre->setFocus();
        return;
    }
    if (resultado == 1 && edtNombre->hasFocus()) {
        BtnAceptar->setFocus();
        return;
    }
    // Every result but 1 becomes 2, so Escape, which Qt reports as 0, counts as the exit button.
    QDialog::done(resultado == 1 ? 1 : 2);
}

bool PideLocalizaArticulo(QString& codigo, QString& descripcion)
{
    TFrmLocalizaPedido forma(ui::Parent());
    forma.edtCodigo->clear();
    forma.edtNombre->clear();
    forma.edtCodigo->setFocus();
    const bool aceptado = ui::RunModal(forma) == 1;
    codigo = forma.edtCodigo->text().trimmed();
    descripcion = forma.edtNombre->text().trimmed();
    return aceptado;
}
