#pragma once
// The concept picker of the document-format editor: a group of concepts
// ("Articulos", "Sucursales empresas", then "Factura" and "Clientes" or
// "Pedidos" and "Provedores") and the sorted list of its concept items.
// One picker lives until exit; its lists follow the document kind in force
// at each showing (the last choice stays while the kind does not change).
#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QRadioButton;

class TfrmSeleccionaCampo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSeleccionaCampo(QWidget* parent = nullptr);

    QGroupBox* rgpConceptos;
    QRadioButton* rbGrupo[4];
    QComboBox* cmbCampo;

    // Lists for the kind ("Factura" or "Pedido"); rebuilt only when it changed.
    void Prepara(const QString& tipoDocumento);
    // Loads the concepts of group 0 to 3 and selects the first.
    void EligeGrupo(int grupo);
    QString TipoPreparado() const { return tipo_; }

private:
    QString tipo_;
};

// The picker (made on first use, kept until exit).
TfrmSeleccionaCampo* FormaSeleccionaCampo();

// Shows the picker modally for gTipoDocumentoFormato; true with the chosen
// item in concepto on "&Aceptar".
bool SeleccionaCampo(QString& concepto);
