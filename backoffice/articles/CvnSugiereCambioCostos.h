#pragma once
// The option dialogs of the change editor's suggestion (F6) and
// recalculation (F5): amount, rounding step, kind of variation, base and,
// for the suggestion, the range of articles.
#include <QDialog>

#include "backoffice/articles/CvnEditaCambioPrecios.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TGrupoRadio;

class TfrmOpcionesCambio : public QDialog {
    Q_OBJECT
public:
    QLineEdit *edtImporte, *edtRedondeo;
    TGrupoRadio *rdgVariacionPrecio, *rdgSugerirNuevoPrecio;
    QPushButton *btnAceptar, *btnCancelar;
    QStatusBar* StatusBar1;
    bool Aceptado() const { return aceptado_; }
    // The options as taken when the run starts (a text that is no number: 0).
    virtual TOpcionesCambio Opciones() const;

protected:
    TfrmOpcionesCambio(const QStringList& bases, const QString& tituloBase, QWidget* owner);
    void Termina();
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    class QVBoxLayout* cuerpo_;
    bool aceptado_ = false;
};

class TfrmSugiereCambioCostos : public TfrmOpcionesCambio {
    Q_OBJECT
public:
    // textoProvedor: the editor's supplier field (code padded to 7 and name,
    // or empty).
    explicit TfrmSugiereCambioCostos(const QString& textoProvedor, QWidget* owner = nullptr);
    TGrupoRadio* rgpClasificacion;
    QComboBox *cmbClasificacionIni, *cmbClasificacionFin;
    QCheckBox* cbxTodoClasificacion;
    TOpcionesCambio Opciones() const override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CambiaRango();
    void CambiaTodos();
    QString textoProvedor_;
};

class TfrmRecalculaCambioPrecios : public TfrmOpcionesCambio {
    Q_OBJECT
public:
    explicit TfrmRecalculaCambioPrecios(QWidget* owner = nullptr);
};
