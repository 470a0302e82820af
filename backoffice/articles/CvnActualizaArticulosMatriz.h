#pragma once
// Copying the price, promotion and barcode of many articles from one
// branch's stock rows to other branches' rows of this same database,
// creating the rows a destination lacks. One transaction per article: an
// article that fails is left whole and the run goes on.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QStatusBar;
class QPushButton;
class QTableWidget;

namespace data {
class Connection;
}

// One range of the selection: id "A" article, "P" supplier, "1".."6" a
// category axis; inicial and final are texts whose first word is the code.
struct FiltroClasificacion {
    QString id;
    QString nombre;
    QString inicial;
    QString final;
};

// The selection's condition: the ranges are alternatives (or), each value
// quoted; empty without ranges.
QString FiltroArticulosMatriz(const QList<FiltroClasificacion>& filtros);

struct ResultadoCopiaSucursales {
    int renglones = 0;        // stock rows of the origin selected
    int articulos = 0;        // articles processed
    int fallidos = 0;         // articles left as they were
    QString primerError;
};

// What is copied: checked boxes; destinos in order.
struct CopiaSucursales {
    QString origen;
    QStringList destinos;
    QList<FiltroClasificacion> filtros;
    bool precio = true, promocion = true, barras = true;
};

// Runs the copy; avance is called every 10 rows with (row, rows). False
// only when the selection could not be read (error in primerError).
bool CopiaArticulosSucursales(data::Connection& conexion, const CopiaSucursales& copia,
                              const std::function<void(int, int)>& avance, ResultadoCopiaSucursales& resultado);

class TfrmActualizaArticulosMatriz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmActualizaArticulosMatriz(QWidget* parent = nullptr);

    QComboBox* cmbSucursalOrigen = nullptr;
    QTableWidget* grdSucDestino = nullptr;
    QCheckBox *chbPrecio = nullptr, *chbPromocion = nullptr, *chbBarras = nullptr, *chkTodos = nullptr;
    QButtonGroup* rgpClasificacion = nullptr;
    QComboBox *cmbClasificacionIni = nullptr, *cmbClasificacionFin = nullptr;
    QPushButton *btnAgregarFiltro = nullptr, *btnActualizar = nullptr, *btnSalir = nullptr;
    QTableWidget* grdFiltros = nullptr;
    QStatusBar* StBarCat = nullptr;

    // Origin list ("No hay sucursales con datos de conexión para agregar" when none).
    void LlenaSucursales();
    void LlenaDestinos();
    void ClasificacionElegida(int id);
    void AgregaFiltro();
    void HabilitaActualizar();
    void Actualiza();
    // F2 in a range box: the search of the classification chosen.
    void BuscaRango(QComboBox* combo);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool corriendo_ = false;
};
