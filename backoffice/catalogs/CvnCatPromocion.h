#pragma once
// Promotions catalogue: table promociones. Opened under function 214;
// changes, applying to articles and the side grids need 215, which is also
// the function of its audit rows. Besides the record: the branches where a
// promotion does not apply (written row by row), this branch's counters of
// granted promotions, the stock rows of every branch that carry the code, and
// the end-of-sale promotions by tender (CvnCatPromocionFinVenta.h).
//
// The side grids are editable only while a promotion is being added or
// changed ("ALTA"/"MODIFICA"); a cancel from the promoted-articles page
// outside of one asks the user's right to 215 each time.
#include <QDate>
#include <QKeySequence>
#include <QString>
#include <memory>

#include "backoffice/base/ObjCatalogo.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;
class TRejillaDetalle;
class TRejillaFinVenta;

namespace data {
class Query;
}

// What the record check reads: the values as captured.
struct PromocionCapturada {
    QString codigo;
    QString descripcion;
    double porcentaje = 0;
    double importe = 0;
    int cuantosGratis = 0;
    QString diasSemana;
    bool alta = false;            // a new promotion: its code must be free
    bool codigoExiste = false;    // the code is already in promociones
};

// The field of the first fault of ValidaPromocion.
enum class CampoPromocion { Ninguno, Codigo, Descripcion, Porcentaje, Importe, CuantosGratis, DiasSemana };

// The checks of a promotion before it is saved, first fault only; Ninguno
// and an empty message when it passes.
CampoPromocion ValidaPromocion(const PromocionCapturada& p, QString& mensaje);
// Weekday letters L M X J V S D or blanks in the first 7 characters.
bool DiasSemanaValidos(const QString& dias);

// What applying or cancelling a promotion on articles takes: every text is
// the code alone.
struct CriteriosPromocion {
    QString accion;        // "Aplicar" or "Cancelar"
    QString codigo;        // the promotion
    bool fija = false;     // cod_promocion_fija instead of cod_promocion
    QString articulo;      // article key (code and attributes)
    QString provedor;
    QString categorias[6];
    QString definicion;    // classification: definition "1".."6" and category
    QString categoria;
    int maximo = 0;        // above 0 (applying): this branch's counters
};

// Asks first in the back office (before any transaction), then applies or
// cancels through the core's AplicaPromocion (which audits there) and sets
// this branch's counters, all in one transaction on connection element 0.
// False when nothing was changed: avisado tells whether the user already
// knows why (his answer, no criterion); otherwise error says why.
bool AplicaCriteriosPromocion(const CriteriosPromocion& c, QString& error, bool& avisado);

class TfrmCatPromocion : public TFrmCatalogo {
    Q_OBJECT
public:
    explicit TfrmCatPromocion(QWidget* parent = nullptr);
    ~TfrmCatPromocion() override;

    // --- record page ------------------------------------------------------
    QLineEdit* dbeClave = nullptr;
    QLineEdit* dbeDescripcion = nullptr;
    QDateEdit* dtpFechaInicia = nullptr;
    QTimeEdit* dtpHoraInicia = nullptr;
    QDateEdit* dtpFechaTermina = nullptr;
    QTimeEdit* dtpHoraTermina = nullptr;
    QCheckBox* chkSoloHoras = nullptr;
    QLineEdit* edtDiasSemana = nullptr;
    QLineEdit* dbePorcentajeDescontar = nullptr;
    QLineEdit* dbePorcentajeDescontar2 = nullptr;
    QLineEdit* dbeImporteDescontar = nullptr;
    QLineEdit* dbeLlevese = nullptr;
    QLineEdit* dbemaxNumPromocion = nullptr;
    QLineEdit* dbePrecioMinimo = nullptr;
    QLineEdit* dbeCantidadOrigen = nullptr;
    QLineEdit* dbeCantidadDestino = nullptr;
    QLineEdit* edtArticuloDestino = nullptr;
    QComboBox* cmbFormaAplicar = nullptr;
    QComboBox* cmbCategoria = nullptr;
    QLineEdit* edtCategoria = nullptr;
    QLineEdit* edtArticulo = nullptr;
    QLineEdit* edtProveedor = nullptr;
    QLineEdit* edtCategorias[6] = {};
    QLabel* lblCategorias[6] = {};
    QRadioButton* rbNormal = nullptr;
    QRadioButton* rbFija = nullptr;
    QPushButton* btnAplicar = nullptr;
    QPushButton* btnCancelarPromocion = nullptr;
    TRejillaDetalle* dbgSucursales = nullptr;

    // --- other pages ------------------------------------------------------
    Rango rango;
    QWidget* tabPromociones = nullptr;
    QTableWidget* GridPromocionesOtorgadas = nullptr;
    QWidget* TabUtilizacion = nullptr;
    QTableWidget* dbgUtilizacion = nullptr;
    QWidget* TabDescuentosFinVenta = nullptr;
    TRejillaFinVenta* dbgDescuentosFinVenta = nullptr;

    void MuestraPromocion();
    void InicializaPromocion();
    void GuardaCamposPromocion();
    void LlenaClasificaciones();
    void MuestraCategoriasCriterio();
    void LlenaRangoPromociones();
    void AbreOtorgadas();
    void AbreArticulosPromocionados();
    void AbreExcepciones();
    // "Aplicar" or "Cancelar" with the criteria on the form: the question,
    // the audit row, the statements and this branch's counters in one
    // transaction; the outcome is reported after it ends.
    bool AplicaCancelaPromocion(const QString& accion);
    // The counter of the current row of the counters page: "Por Otorgar"
    // written on its key. False (message) on a database error.
    bool CambiaPorOtorgar(int renglon, int disponibles);
    bool BorraOtorgada(int renglon);
    // Cancels the promotion of the stock key of a row of the promoted-articles
    // page, in every branch.
    bool CancelaArticuloPromocionado(int renglon);
    // The side grids follow the state.
    void HabilitaRejillas();
    bool Editando() const;
    QString Codigo() const;

protected:
    bool RehusaOperacion(Operacion op) override;
    bool DespuesDeIniciar(Operacion op) override;
    // after the checks: the fields the save writes by hand
    bool Valida(QString& mensaje, QWidget*& control) override;
    void EscribeControlesNoLigados() override;
    bool DespuesDelRenglon(data::Connection& conexion, QString& error) override;
    void AlCancelar(const QString& llaveTecleada) override;
    void MuestraRegistro() override;
    void SolicitaReporte() override;
    // the code kept for the steps after a save, once the data set moved on
    QString TextoAuditoriaRegistro() const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The captured promotion's checks (ValidaPromocion), the faulty field
    // emptied.
    bool RevisaPromocion(QString& mensaje, QWidget*& control);
    // A criterion's code looked up and completed with its description;
    // false (said why) when it names nothing.
    bool CompletaCriterio(QLineEdit* caja, int definicion);   // 0 article, -1 supplier, -2 gift
    bool CompletaClasificacion();
    bool RevisaNumeroAlSalir(QObject* campo);
    void ConsultaCategoria(QLineEdit* caja, const QString& definicion, const QString& titulo);

    std::unique_ptr<data::Query> qryExcepciones_;
    QString codigo_;          // the promotion being saved or deleted
    int maximoAnterior_ = 0;
    int maximo_ = 0;
    bool llenando_ = false;
    QWidget* paginaAntes_ = nullptr;
    QKeySequence atajoCancelar_;
};
