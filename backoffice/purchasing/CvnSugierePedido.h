#pragma once
// "Opciones para sugerir nuevo pedido": fills the order on screen with what
// sold (replenishment) or what is at or below its reorder point, through the
// order's line validation; with a day of wholesaler offers, each article is
// bought from the cheapest offer (or the one the buyer picks), and the
// offers of other suppliers become one new open order per supplier.
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "backoffice/purchasing/CvnSugierePedidoReglas.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class QTimeEdit;
class TGrupoRadio;

namespace data {
class DataSet;
class DataSetModel;
class Query;
} // namespace data

class TfrmSugierePedido : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSugierePedido(QWidget* owner = nullptr);
    ~TfrmSugierePedido() override;

    TGrupoRadio* rdgFormaSugerir = nullptr;
    QGroupBox* grbOfertas = nullptr;
    QComboBox* cmbFechaOferta = nullptr;
    QCheckBox* chbElegirOferta = nullptr;
    QGroupBox* grbFechas = nullptr;
    QDateEdit* dtpFechaIni = nullptr;
    QTimeEdit* DTPHoraIni = nullptr;
    QDateEdit* dtpFechaFin = nullptr;
    QTimeEdit* DTPHoraFin = nullptr;
    QGroupBox* grbClasificacion = nullptr;
    TGrupoRadio* rgpClasificacion = nullptr;
    QCheckBox* cbxTodoClasificacion = nullptr;
    QComboBox* cmbClasificacionIni = nullptr;
    QComboBox* cmbClasificacionFin = nullptr;
    QLabel* lblInicial = nullptr;
    QLabel* lblFinal = nullptr;
    QPushButton* btnAgregar = nullptr;
    QTableView* GridFiltros = nullptr;
    QCheckBox* chbAgregaArticulosSinMovimientos = nullptr;
    QGroupBox* grbTiposMovimiento = nullptr;
    QCheckBox* cbxVentasDevoluciones = nullptr;
    QCheckBox* cbxEntradasSalidas = nullptr;
    QTableView* dbgTiposMovimiento = nullptr;
    QPushButton* BtnAceptar = nullptr;
    QPushButton* BtnCancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Panel0 = nullptr;
    QLabel* Panel1 = nullptr;

    std::unique_ptr<data::DataSet> DataFiltros;
    std::unique_ptr<data::Query> qryTipoMovimiento;

    // The offer lines of other suppliers, waiting for their orders.
    QList<sugerencia::TRenglonOferta> RenglonesOferta;
    bool Cancela = false;

    void FormShow();
    void LlenaOpcionesFiltro();
    void HabilitaRango();
    void LlenaFechasOferta();
    void MarcaTiposMovimiento();
    void CambiaFormaSugerir();
    void CambiaClasificacion();
    void AgregaFiltro();
    QString FiltroTiposMovimiento();
    QList<sugerencia::TFiltro> Filtros() const;
    QString FiltroArticulosSQL(TSQLFijo articulo, TSQLFijo provedor, TSQLFijo categoria) const;
    bool CumpleFiltroProvedor(const QString& provedor, const QString& articulo) const;
    bool ConsideraOfertas() const;
    QDate FechaOferta() const;

    bool SugierePorReposicion();
    void AgregaArticulosSinMovimientos(QString& mensaje);
    bool SugierePorPuntoReorden();

    // The article whose offer is chosen, as the runs read it.
    struct TArticuloSugerido {
        QString Codigo, Descripcion, UsaBascula, CodIva, CodIeps;
    };
    // An article the run orders: its offer is chosen and its line added
    // once the articles to order are known (AgregaSugeridos).
    struct TSugerido {
        TArticuloSugerido articulo;
        double cantidad = 0;
        bool matriz = false;
        QList<sugerencia::TCantidadAtributo> atributos;
    };
    void AgregaSugeridos(const QList<TSugerido>& sugeridos, QString& mensaje, int& agregados);
    void CreaTablaOfertas();
    void EligeOferta(const TArticuloSugerido& articulo, QString& provedor, QString& mensaje,
                     QString& observaciones, int& agregados, double& costo, double& cantidad);
    void GeneraPedidosOfertas();

    void done(int resultado) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // Appends the suggested line (and its attribute rows) and validates it;
    // true when counted.
    bool AgregaRenglon(const QString& articulo, double cantidad, double costo,
                       const QString& observaciones, bool conMatriz,
                       const QList<sugerencia::TCantidadAtributo>& atributos);
    // The order grid's line of that article: the memo line, true.
    bool YaEnPedido(const QString& articulo);
    void Progreso(const QString& texto, int n, int total);
    void MemoInicia(const QString& encabezado);
    void MemoAgrega(const QString& linea);
    void MemoMuestra();

    // The articles whose rows are read at once before their lines are added.
    static constexpr int kTramoPrecarga = 1000;
    // The supplier cost rows the supplier filter asks about, read once a run
    // (keys as the database compares codes).
    mutable std::optional<QHash<QString, int>> costosProvedorPedido_;   // "N" rows of the order's supplier
    mutable std::optional<QHash<QString, QStringList>> provedoresArticulo_;   // suppliers not "B"
    QString textoProvedor_;
    bool sinRemarcar_ = false;
    bool corriendo_ = false;
    data::DataSetModel* modeloFiltros_ = nullptr;
    data::DataSetModel* modeloTipos_ = nullptr;
    int lineasMemo_ = 0;
};
