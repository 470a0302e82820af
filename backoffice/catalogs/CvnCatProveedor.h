#pragma once
// Suppliers catalogue: table provedores_maestro. Opened under function 220;
// changes need 221, which is also the function of its audit rows. A saved or
// deleted supplier is logged for the head office ("prov"); a deleted one
// takes its costs ("prco") and, in a pharmacy, its wholesaler import
// settings with it, all inside the save's transaction.
#include <memory>

#include "backoffice/base/ObjCatalogo.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;
class TRejillaDetalle;

class TfrmCatProveedor : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatProveedor(QWidget* parent = nullptr);
    ~TfrmCatProveedor() override;

    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeNombre = nullptr;
    QLineEdit* dbeDireccion = nullptr;
    QLineEdit* dbeColonia = nullptr;
    QLineEdit* dbeCiudad = nullptr;
    QLineEdit* dbeCodPostal = nullptr;
    QLineEdit* dbeRFC = nullptr;
    QLineEdit* DBEdit1 = nullptr;   // "Cuenta Compras:"
    QLineEdit* dbeDiasCredito = nullptr;
    QLineEdit* dbeFax = nullptr;
    QLineEdit *dbeContacto1 = nullptr, *dbeEmail1 = nullptr, *dbeTelefono1 = nullptr;
    QLineEdit *dbeContacto2 = nullptr, *dbeEmail2 = nullptr, *dbeTelefono2 = nullptr;
    QLineEdit *dbeContacto3 = nullptr, *dbeEmail3 = nullptr, *dbeTelefono3 = nullptr;
    Rango rango;

    // Wholesaler page (pharmacy only): the layout, the options shared by the
    // five process rows, and each process's file. Nothing of it is written
    // until the supplier is saved, in the same transaction.
    QWidget* TabMayoristas = nullptr;
    QButtonGroup* rdgMayorista = nullptr;
    QGroupBox* grbOpciones = nullptr;
    QLineEdit* edtIdNegocio = nullptr;
    QLineEdit* edtIdAgente = nullptr;
    QList<QCheckBox*> opciones;   // in the order of kColumnasOpcion
    QTableWidget* dbgFarmacias = nullptr;
    class QPushButton* btnArchivo = nullptr;   // "...": the current process's file
    void EligeArchivoProceso();
    // Discounts, skipped categories, promotion ranges and the categories
    // without range promotion: each row is written as it is posted.
    TRejillaDetalle* dbgDescuentos = nullptr;
    TRejillaDetalle* dbgExcepciones = nullptr;
    TRejillaDetalle* dbgPromociones = nullptr;
    TRejillaDetalle* dbgPromocionesExcepciones = nullptr;
    // Reopens the four grids for a supplier.
    void AbreImportacion(const QString& clave);

    static const QStringList kProcesos;
    // Position of a wholesaler code in "Formato Mayorista" (0: none).
    static int IndiceMayorista(const QString& codigo);
    static QString CodigoMayorista(int indice);
    void MuestraImportacion();
    void EntraProcesos();

    void LlenaFiltroReporte();

    // The settings tables a deleted supplier loses (its range-promotion
    // exceptions stay), and its costs with their change-log row; on con.
    static bool BorraImportacion(data::Connection& con, const QString& proveedor, QString& error);
    static bool BorraCostosProveedor(data::Connection& con, const QString& proveedor, QString& error);

protected:
    bool DespuesDeIniciar(Operacion op) override;
    bool Valida(QString& mensaje, QWidget*& control) override;
    void EscribeControlesNoLigados() override;
    bool DespuesDelRenglon(data::Connection& con, QString& error) override;
    void DespuesDeConfirmar() override;
    void AlCancelar(const QString& llaveTecleada) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void SaleDeClave();
    void ConsultaCuenta();
    void CreaPaginaMayoristas();
    void CreaRejillasCategorias();
    TRejillaDetalle* RejillaCategorias(const QString& nombre, data::Query* datos, const QString& tabla,
                                       bool conPorcentaje);
    bool ConsultaCategoria(data::Query* datos, QString& valor);
    std::unique_ptr<data::Query> qryDescuentos_, qryExcepciones_, qryPromociones_,
        qryExcepcionesPromociones_;
    void EligeMayorista(int indice);
    void HabilitaMayoristas();
    bool GuardaImportacion(data::Connection& con, QString& error);
    static QString RevisaArchivoProceso(const QString& archivo);
    QString clave_;        // the supplier being saved or deleted
    int mayoristaMostrado_ = 0;
    bool cambioMayorista_ = false;   // the old wholesaler's settings go at the save
    bool altaPendiente_ = false;
};
