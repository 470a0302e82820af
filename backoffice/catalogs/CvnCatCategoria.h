#pragma once
// Category definitions (categorias_definicion, functions 216 / 217) and the
// categories of one definition (categorias_maestro, functions 218 / 219).
// A categories window keeps the definition it was opened on: choosing
// another one in the menu closes it and opens it again on the new one.
#include "backoffice/base/ObjCatalogo.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

class TfrmCatCategoriaDefinicion : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatCategoriaDefinicion(QWidget* parent = nullptr);

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtDescripcion = nullptr;

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
};

class TfrmCatCategoriaActualizacion : public TFrmCatalogo {
    Q_OBJECT
public:
    // On gDefinicionCategoria / gDescripcionDefinicionCategoria as they are now.
    explicit TfrmCatCategoriaActualizacion(QWidget* parent = nullptr);

    const QString Definicion;
    const QString DescripcionDefinicion;
    QLineEdit* edtCategoria = nullptr;
    QLineEdit* edtDescripcion = nullptr;
    QLineEdit* edtComision = nullptr;
    QComboBox* cmbPromocion = nullptr;
    QGroupBox* pnlDepartamento = nullptr;
    QComboBox* cmbIva = nullptr;
    QComboBox* cmbIeps = nullptr;
    Rango rango;

    void LlenaListas();

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llaveTecleada) override;
    void MuestraRegistro() override;
    bool BuscaConsulta(QString& codigo) override;
    void SolicitaReporte() override;
    QString TextoAuditoriaRegistro() const override;

private:
    bool EsArticulo() const;   // definitions "1" to "6"
};
