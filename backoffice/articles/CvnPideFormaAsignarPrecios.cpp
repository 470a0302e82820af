#include "backoffice/articles/CvnPideFormaAsignarPrecios.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/ui/Dialogs.h"

TfrmAsignarPrecios::TfrmAsignarPrecios(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAsignarPrecios");
    setWindowTitle(QStringLiteral("Asignación de datos a atributos a artículos"));
    auto* l = new QVBoxLayout(this);
    chbPrecios = new QCheckBox;
    chbPrecios->setObjectName("chbPrecios");
    chbPromocion = new QCheckBox;
    chbPromocion->setObjectName("chbPromocion");
    chbPrecios->setChecked(true);
    chbPromocion->setChecked(true);
    l->addWidget(chbPrecios);
    l->addWidget(chbPromocion);
    auto* botones = new QHBoxLayout;
    btnAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    btnAceptar->setObjectName("btnAceptar");
    btnAceptar->setDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Esc &Salir"));
    btnSalir->setObjectName("btnSalir");
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnSalir);
    l->addLayout(botones);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAsignarPrecios::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    chbPrecios->setFocus();
}

bool PideFormaAsignarPrecios(const QString& articulo, const QString& descripcionLarga, const QString& promocion,
                             bool& asignaPromocion, bool& asignaPrecio, double precio)
{
    Q_UNUSED(articulo);
    TfrmAsignarPrecios forma;
    forma.setWindowTitle("Artículo " + descripcionLarga);
    forma.chbPrecios->setText("Asignar precio de " + FormateaNumero(gFormatoMoneda, precio).trimmed() +
                              " a todos los atributos de este artículo ?");
    forma.chbPromocion->setText((promocion.trimmed().isEmpty() ? QStringLiteral("Quitar") : QStringLiteral("Asignar")) +
                                " promoción " + promocion.trimmed() + " a todos los atributos de este artículo ?");
    const bool aceptado = ui::RunModal(forma) == QDialog::Accepted;
    asignaPrecio = forma.chbPrecios->isChecked();
    asignaPromocion = forma.chbPromocion->isChecked();
    return aceptado && (asignaPrecio || asignaPromocion);
}
