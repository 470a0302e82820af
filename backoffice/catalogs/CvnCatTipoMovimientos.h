#pragma once
// Operation types (movimientos_tipos): two pages of settings, one-letter
// columns shown as pick lists, the kind rules (CvnReglasTipoMovimiento)
// applied to the controls, the checks of a save, the folio series a save
// creates and the two list reports. Opened under function 240; changes need
// 241, the function of its audit rows.
#include <QHash>
#include <QMap>
#include <memory>

#include "backoffice/base/ObjCatalogo.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class TfrmCatTipoMovimientos : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatTipoMovimientos(QWidget* parent = nullptr);
    ~TfrmCatTipoMovimientos() override;

    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeDescripcion = nullptr;
    QTabWidget* pagParametros = nullptr;
    QComboBox* cmbTipoOperacion = nullptr;
    QComboBox* cmbSaldoCliente = nullptr;
    QLineEdit* dbeSaldoCliente = nullptr;
    QComboBox* cmbFormato = nullptr;
    QRadioButton* rbGenerales1 = nullptr;
    QRadioButton* rbGenerales2 = nullptr;
    Rango rango;

    // The control of a column (list, check box or edit); null when none.
    QWidget* Control(const QString& columna) const { return controles_.value(columna); }
    QComboBox* Lista(const QString& columna) const { return listas_.value(columna); }
    // The code a list stands for (the format list: its whole text).
    QString CodigoLista(const QString& columna) const;
    // Kinds by the switches (service orders, profile 002).
    void LlenaTipos();
    // Blank, the fixed layouts by feature and print type, then the
    // scripts folder's "*.fdi" files, upper-cased.
    void LlenaFormatos();
    void MuestraListas();
    // reponer: put the printed address, the grouping and the customer list
    // back to the row's values (a change of kind); false keeps the user's
    // choices (a save, a dependent field).
    void AplicaReglas(bool reponer);

protected:
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void EscribeControlesNoLigados() override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llave) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
    void TeclaEnRejillaEnOperacion() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QComboBox* NuevaLista(const QString& nombre, const QString& columna, const QStringList& items);
    void FijaLista(QComboBox* lista, const QString& columna, const QString& codigo);
    // The entry that shows a stored code (-1: none).
    int IndiceLista(QComboBox* lista, const QString& columna, const QString& codigo) const;
    void HabilitaPaneles();
    bool Editando() const;
    std::unique_ptr<data::Query> qryTipos_;
    QHash<QString, QWidget*> controles_;
    QHash<QString, QComboBox*> listas_;
    QHash<QString, QString> guardados_;
    bool mostrando_ = false;
};
