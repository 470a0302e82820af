#pragma once
// The accounts-payable report opened by the payables window's "F8
// Reportes": a page of parameters, then either the detailed report per
// supplier and payable (optionally with every payment, landscape) or one
// line per supplier (portrait). The statements and the layouts are plain
// functions of the options.
#include <QDate>
#include <QDialog>
#include <QString>
#include <memory>

#include "platform/report/Report.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QStatusBar;
class QPushButton;

namespace data {
class DataSet;
class Query;
enum class Kind;
} // namespace data

struct TOpcionesSaldoProvedores {
    bool todasSucursales = true;
    QString sucursalIni, sucursalFin;         // the combos' texts
    bool todosProvedores = true;
    QString provedorIni, provedorFin;         // the edits' texts
    QString estatus = QStringLiteral("Todas");   // "Abiertas", "Cerradas", "Todas"
    bool desglosarPedidos = true;
    bool desglosarPagos = true;
    bool todasFechas = true;
    QDate fechaIni, fechaFin;
    bool todasVence = true;
    QDate fechaVence;

    QString LeyendaProvedores() const;
    QString LeyendaEstatus() const;
    QString LeyendaSucursal() const;
    QString LeyendaPeriodo() const;
};

// Detailed (one row per payable, then one per payment) or summary statement.
QString SentenciaSaldoProvedores(const TOpcionesSaldoProvedores& o, bool detallado, data::Kind tipo);
// The detailed report when "Desglosar Pedidos" is ticked, else the summary.
report::Document ImprimeSaldoProvedores(const TOpcionesSaldoProvedores& o, data::DataSet& filas);

class TfrmRepProvedoresSaldo : public QDialog {
    Q_OBJECT
public:
    TfrmRepProvedoresSaldo(const QDate& fechaVence, bool todasVence, QWidget* parent = nullptr);
    ~TfrmRepProvedoresSaldo() override;

    QCheckBox* cbxTodosSucursal;
    QComboBox* cmbSucursalIni;
    QComboBox* cmbSucursalFin;
    QCheckBox* cbxTodosProvedor;
    QStatusBar* StBarCat = nullptr;
    QLineEdit* edtProvedorIni;
    QLineEdit* edtProvedorFin;
    QComboBox* cmbEstatus;
    QCheckBox* chbDesglosarPedidos;
    QCheckBox* chbDesglosarPagos;
    QCheckBox* cbxTodasFechas;
    QDateEdit* dtpFechaIni;
    QDateEdit* dtpFechaFin;
    QDateEdit* DTPFechaVence;
    QCheckBox* cbxFechaVence;
    QPushButton* btnAceptar;
    QPushButton* btnSalir;
    std::unique_ptr<data::Query> qryReporte;

    report::Document Documento;
    QString UltimaSentencia;
    QString NombreImpresora;

    TOpcionesSaldoProvedores Opciones() const;
    void btnAceptarClick();

protected:
    void showEvent(class QShowEvent* event) override;
    bool eventFilter(QObject* objeto, class QEvent* evento) override;

private:
    void FormShow();
    void Habilita();
    bool FMostrada = false;
};

// The payables window's F8: the report window, modal, with its due date
// and whether its due-date filter is off.
void MuestraRepProvedoresSaldo(QWidget* padre, const QDate& fechaVence, bool todasVence);
