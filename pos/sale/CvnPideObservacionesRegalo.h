#pragma once
// The concept printed on a gift card, chosen from a list.
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;

class TFrmPideObservacionesRegalo : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPideObservacionesRegalo(QWidget* owner = nullptr);

    QLabel* Label1;              // "Concepto Regalo ?"
    QComboBox* cmbConceptos;     // at most 6 typed characters
    QPushButton* BtnAceptar;     // modal result 1
    QPushButton* BtnCancelar;    // "&Salir", modal result 2

    void reject() override;      // Esc: back to the first concept, then Cancel
};

extern TFrmPideObservacionesRegalo* FrmPideObservacionesRegalo;   // the prompt while it is shown

// Offers every piece of lista that a comma ends (what follows the last comma
// is not offered). True when accepted with a concept: concepto is then the
// chosen text, trimmed and in upper case. An empty list answers false at once.
bool PideObservacionesRegalo(const QString& lista, QString& concepto);
