#include "exchange/CvnPideFormaExportar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/search/CvnCatUtilerias.h"
#include "platform/ui/Dialogs.h"

TfrmPideFormaExportar::TfrmPideFormaExportar(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPideFormaExportar"));
    setWindowTitle(QStringLiteral("Exportación de información"));
    auto* layout = new QVBoxLayout(this);
    rdgAppend = new TGrupoRadio(this);
    rdgAppend->setObjectName(QStringLiteral("rdgAppend"));
    rdgAppend->setTitle(QStringLiteral(" Archivo de Exportación "));
    rdgAppend->FijaItems({QStringLiteral("Agregar datos al archivo"), QStringLiteral("Remplazar el archivo")});
    layout->addWidget(rdgAppend);
    rdgFormatoExporta = new TGrupoRadio(this);
    rdgFormatoExporta->setObjectName(QStringLiteral("rdgFormatoExporta"));
    rdgFormatoExporta->setTitle(QStringLiteral("Formato de Exportación "));
    rdgFormatoExporta->FijaItems({QStringLiteral("Texto"), QStringLiteral("Excel")});
    layout->addWidget(rdgFormatoExporta);
    grbExportaArticulos = new QGroupBox(this);
    grbExportaArticulos->setObjectName(QStringLiteral("grbExportaArticulos"));
    auto* grupo = new QVBoxLayout(grbExportaArticulos);
    chbExportaArticulos = new QCheckBox(grbExportaArticulos);
    chbExportaArticulos->setObjectName(QStringLiteral("chbExportaArticulos"));
    grupo->addWidget(chbExportaArticulos);
    layout->addWidget(grbExportaArticulos);
    auto* botones = new QHBoxLayout;
    BtnSi = new QPushButton(QStringLiteral("Aceptar"), this);
    BtnSi->setObjectName(QStringLiteral("BtnSi"));
    BtnSi->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    botones->addStretch();
    botones->addWidget(BtnSi);
    botones->addWidget(BitBtn1);
    layout->addLayout(botones);
    connect(BtnSi, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

bool PideFormaExportar(const QString& destino, int numeroPedido, bool& agregar, bool& excel,
                       bool& exportaArticulos)
{
    TfrmPideFormaExportar forma;
    forma.rdgAppend->FijaItemIndex(agregar ? 0 : 1);
    forma.rdgFormatoExporta->FijaItemIndex(excel ? 1 : 0);
    forma.chbExportaArticulos->setChecked(false);
    forma.grbExportaArticulos->setVisible(numeroPedido > 0);
    if (numeroPedido > 0)
        forma.chbExportaArticulos->setText(QStringLiteral("Generar Exportación de Artículos del pedido ")
                                           + QString::number(numeroPedido));
    forma.setWindowTitle(QStringLiteral("Exportación hacia ") + destino);
    const bool ok = ui::RunModal(forma) == QDialog::Accepted;
    agregar = forma.rdgAppend->ItemIndex() == 0;
    excel = forma.rdgFormatoExporta->ItemIndex() == 1;
    exportaArticulos = forma.chbExportaArticulos->isChecked();
    return ok;
}
