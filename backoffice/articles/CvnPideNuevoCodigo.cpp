#include "backoffice/articles/CvnPideNuevoCodigo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/Query.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

namespace {

QLineEdit* Mayusculas(const char* nombre, int largo)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nombre));
    e->setMaxLength(largo);
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int cursor = e->cursorPosition();
        e->setText(files::UpperInCodePage(t));
        e->setCursorPosition(cursor);
    });
    return e;
}

} // namespace

TFrmNuevoCodigo::TFrmNuevoCodigo(QWidget* parent) : QDialog(parent)
{
    setObjectName("FrmNuevoCodigo");
    setWindowTitle(QStringLiteral("Copia de artículo"));
    auto* g = new QGridLayout(this);
    edtCodigo = Mayusculas("edtCodigo", 20);
    edtDescripcionCorta = Mayusculas("edtDescripcionCorta", 30);
    edtDescripcionLarga = Mayusculas("edtDescripcionLarga", 60);
    g->addWidget(new QLabel(QStringLiteral("Nuevo Código")), 0, 0);
    g->addWidget(edtCodigo, 0, 1);
    btnBuscar = new QPushButton(QStringLiteral("&Busca"));
    btnBuscar->setObjectName("btnBuscar");
    btnBuscar->setToolTip(QStringLiteral("Búsqueda de artículos"));
    btnBuscar->setAutoDefault(false);
    g->addWidget(btnBuscar, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Descripcion Corta")), 1, 0);
    g->addWidget(edtDescripcionCorta, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Descripcion Larga")), 2, 0);
    g->addWidget(edtDescripcionLarga, 2, 1, 1, 2);
    auto* botones = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    BtnAceptar->setObjectName("BtnAceptar");
    BtnCancelar = new QPushButton(QStringLiteral("&Salir"));
    BtnCancelar->setObjectName("BtnCancelar");
    BtnCancelar->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    g->addLayout(botones, 3, 0, 1, 3);
    connect(BtnAceptar, &QPushButton::clicked, this, &TFrmNuevoCodigo::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnBuscar, &QPushButton::clicked, this, [this] { btnBuscarClick(); });
}

void TFrmNuevoCodigo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edtCodigo->setFocus();
}

void TFrmNuevoCodigo::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter accepts only from the button; elsewhere it moves on, once
        // the code is known to be free
        if (focusWidget() == BtnAceptar) {
            accept();
        } else if (CodigoLibre()) {
            focusNextChild();
            // "&Busca" beside the code is Tab's stop, not a field
            if (focusWidget() == btnBuscar)
                focusNextChild();
        }
        return;
    case Qt::Key_F2:
        btnBuscarClick();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFrmNuevoCodigo::btnBuscarClick()
{
    // only for looking: the answer is not used
    QString codigo = edtCodigo->text();
    BuscaArticulo(false, codigo);
}

bool TFrmNuevoCodigo::CodigoLibre()
{
    const QString codigo = edtCodigo->text().trimmed();
    QString descripcion;
    if (codigo.isEmpty() || !DMCorvanta->DescripcionArticulo(codigo, descripcion))
        return true;
    ui::Message("Código " + codigo + " ya registrado", {}, ui::Icon::Warning);
    edtCodigo->clear();
    edtCodigo->setFocus();
    return false;
}

void TFrmNuevoCodigo::accept()
{
    if (!CodigoLibre())
        return;
    const QString codigo = edtCodigo->text().trimmed();
    const QString separador = DMComun->DataGenerales && DMComun->DataGenerales->Active()
                                  ? DMComun->DataGenerales->FieldByName("separador_articulos").AsString()
                                  : QString();
    if (!separador.trimmed().isEmpty() && codigo.contains(separador)) {
        ui::Message("Codigo de artículo no permite usar el caracter " + separador, {}, ui::Icon::Warning);
        edtCodigo->setFocus();
        return;
    }
    if (QString mensaje; !ValidaCodigoArticulo(codigo, mensaje)) {
        ui::Message(mensaje, {}, ui::Icon::Warning);
        edtCodigo->setFocus();
        return;
    }
    if (codigo.isEmpty()) {
        ui::Message(QStringLiteral("Se requiere un nuevo código de artículo"), {}, ui::Icon::Warning);
        edtCodigo->setFocus();
        return;
    }
    QDialog::accept();
}

bool PideNuevoCodigo(QString& codigo, QString& descripcionCorta, QString& descripcionLarga)
{
    TFrmNuevoCodigo forma;
    forma.setWindowTitle("Duplicar artículo " + codigo + " " + descripcionCorta);
    forma.edtDescripcionCorta->setText(descripcionCorta);
    forma.edtDescripcionLarga->setText(descripcionLarga);
    const bool aceptado = ui::RunModal(forma) == QDialog::Accepted;
    codigo = forma.edtCodigo->text().trimmed();
    descripcionCorta = forma.edtDescripcionCorta->text();
    descripcionLarga = forma.edtDescripcionLarga->text();
    return aceptado && !codigo.isEmpty();
}
