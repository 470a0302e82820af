#include "backoffice/shell/CvnSeleccionaCampo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "backoffice/shell/CvnCatalogos.h"
#include "core/printing/CvnArchivoFormato.h"
#include "platform/ui/Dialogs.h"

TfrmSeleccionaCampo::TfrmSeleccionaCampo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmSeleccionaCampo");
    auto* raiz = new QVBoxLayout(this);
    rgpConceptos = new QGroupBox(QStringLiteral("Seleccionar conceptos de"));
    rgpConceptos->setObjectName("rgpConceptos");
    auto* g = new QGridLayout(rgpConceptos);
    for (int i = 0; i < 4; ++i) {
        rbGrupo[i] = new QRadioButton;
        rbGrupo[i]->setObjectName(QStringLiteral("rbGrupo%1").arg(i));
        g->addWidget(rbGrupo[i], i / 2, i % 2);
        connect(rbGrupo[i], &QRadioButton::clicked, this, [this, i] { EligeGrupo(i); });
    }
    raiz->addWidget(rgpConceptos);
    auto* fila = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Concepto"));
    cmbCampo = new QComboBox;
    cmbCampo->setObjectName("cmbCampo");
    cmbCampo->setMinimumWidth(320);
    etiqueta->setBuddy(cmbCampo);
    fila->addWidget(etiqueta);
    fila->addWidget(cmbCampo, 1);
    raiz->addLayout(fila);
    auto* botones = new QHBoxLayout;
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"));
    aceptar->setObjectName("btnAceptar");
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cancelar->setObjectName("btnCancelar");
    botones->addStretch(1);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    raiz->addLayout(botones);
    connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSeleccionaCampo::Prepara(const QString& tipoDocumento)
{
    const QString tipo = tipoDocumento == QLatin1String("Factura") ? tipoDocumento : QStringLiteral("Pedido");
    if (tipo == tipo_)
        return;
    tipo_ = tipo;
    setWindowTitle("Conceptos a incluir en " +
                   (tipo == QLatin1String("Factura") ? QStringLiteral("la factura") : QStringLiteral("el pedido")));
    const QStringList grupos = GruposConceptos(TipoFormato(tipo));
    for (int i = 0; i < 4; ++i)
        rbGrupo[i]->setText(grupos.value(i));
    rbGrupo[0]->setChecked(true);
    EligeGrupo(0);
}

void TfrmSeleccionaCampo::EligeGrupo(int grupo)
{
    QStringList conceptos = ConceptosFormato(TipoFormato(tipo_), grupo);
    conceptos.sort(Qt::CaseInsensitive);   // mayúsculas: orden de conceptos de formato
    cmbCampo->clear();
    cmbCampo->addItems(conceptos);
    cmbCampo->setCurrentIndex(conceptos.isEmpty() ? -1 : 0);
    rbGrupo[grupo]->setChecked(true);
}

TfrmSeleccionaCampo* FormaSeleccionaCampo()
{
    // estado: proceso: the one window of its kind while it is open
    static QPointer<TfrmSeleccionaCampo> forma;
    if (!forma)
        forma = new TfrmSeleccionaCampo;
    return forma;
}

bool SeleccionaCampo(QString& concepto)
{
    TfrmSeleccionaCampo* f = FormaSeleccionaCampo();
    f->Prepara(gTipoDocumentoFormato);
    f->cmbCampo->setFocus();
    if (ui::RunModal(*f) != QDialog::Accepted || f->cmbCampo->currentText().isEmpty())
        return false;
    concepto = f->cmbCampo->currentText();
    return true;
}
