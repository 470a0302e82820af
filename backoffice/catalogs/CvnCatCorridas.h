#pragma once
// Size runs: a run (categorias_corridas_maestro) names two category
// definitions as attributes 1 and 2 and lists the pairs of their codes that
// belong together (categorias_corridas_detalle). The pairs are written one
// by one as they are entered, apart from the run's own Aceptar, and only
// with the attributes feature on. Opened under function 259; changes need
// 260, the function of its audit rows.
#include <memory>

#include "backoffice/base/ObjCatalogo.h"

class QComboBox;
class QLineEdit;
class QTabWidget;
class TRejillaDetalle;

class TfrmCatCorridas : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatCorridas(QWidget* parent = nullptr);
    ~TfrmCatCorridas() override;

    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeNombre = nullptr;
    QComboBox* cmbAtributo1 = nullptr;
    QComboBox* cmbAtributo2 = nullptr;
    QTabWidget* pagDetalle = nullptr;
    QWidget* TabCorridas = nullptr;
    TRejillaDetalle* dbgCorridas = nullptr;
    Rango rango;

    data::Query* Pares() const { return qryCorridasDetalle_.get(); }
    // The pairs of the run in the key box, the columns titled by the
    // attributes chosen.
    void AbreAtributos();
    void HabilitaPaginas();

protected:
    bool DespuesDeIniciar(Operacion op) override;
    void EscribeControlesNoLigados() override;
    bool AntesDelRenglon(data::Connection& conexion, QString& error) override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llave) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
    // the key as typed while adding or changing, not the described field
    QString TextoAuditoriaRegistro() const override;
    void TeclaEnRejillaEnOperacion() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString Clave() const;
    QString Definicion(const QComboBox* lista) const;
    void RevisaAtributos(QComboBox* lista);
    bool ConsultaAtributo(int columna, QString& valor);
    bool ValidaPar(data::DataSet& d, QString& mensaje, int& columna);
    bool BorraPares(const QString& clave, QString& error);
    std::unique_ptr<data::Query> qryCorridasMaestro_;
    std::unique_ptr<data::Query> qryCorridasDetalle_;
    bool mostrando_ = false;
    bool altaEnCurso_ = false;
};
