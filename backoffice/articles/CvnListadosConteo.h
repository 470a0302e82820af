#pragma once
// The three listings of a stock-taking the count browser offers: the
// general listing (the three counts side by side), the comparative listing
// (each count against the stock recorded on its lines) and the blank
// stock-taking sheet of the rows some filters choose. Each is a statement
// and a report; the dialogs ask for their parameters.
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

#include "platform/data/Connection.h"
#include "platform/report/Report.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TGrupoRadio;

namespace data {
class Query;
}

// The general listing's quantity filter: the combo's items in their order.
inline const QStringList kFiltrosCantidad = {QStringLiteral(">  0"), QStringLiteral("=  0"), QStringLiteral("Todas")};
QString SentenciaGeneralConteo(data::Kind tipo, const QString& sucursal, const QDateTime& fecha, int filtro);
report::Document ListadoGeneralConteo(data::Query& filas, const QDateTime& fecha, int filtro);

// The comparative listing's count filter: the combo's items in their order.
inline const QStringList kFiltrosConteo = {
    QStringLiteral("<> Existencia Inicial"), QStringLiteral("<   Existencia Inicial"),
    QStringLiteral("<= Existencia Inicial"), QStringLiteral(">   Existencia Inicial"),
    QStringLiteral(">= Existencia Inicial"), QStringLiteral("=  Existencia Inicial"), QStringLiteral("Todos")};
struct TComparativoConteo {
    QString sucursal;
    QDateTime fecha;
    bool todos = true;          // every article, else desde..hasta
    QString desde, hasta;
    int filtro = 0;             // index in kFiltrosConteo
    bool noContados = false;    // also the uncounted stock rows
};
QString SentenciaComparativoConteo(data::Kind tipo, const TComparativoConteo& c);
report::Document ListadoComparativoConteo(data::Query& filas, const TComparativoConteo& c);

// A filter of the stock-taking sheet: "A" articles, "P" suppliers, "L1"
// and "L2" locations, "1".."6" category definitions.
struct TFiltroToma {
    QString id, nombre, inicial, final;
};
QString SentenciaTomaInventario(data::Kind tipo, const QString& sucursal, const QList<TFiltroToma>& filtros,
                                bool incluyePrincipal);
report::Document ListadoTomaInventario(data::Query& filas, const QList<TFiltroToma>& filtros);

// The capture window's sheet of a count: its lines (joined key, description,
// price, stock, counted quantity) with the totals of stock and quantity.
struct TRenglonHoja {
    QString llave, descripcion;
    double precio = 0, existencia = 0, cantidad = 0;
};
report::Document HojaConteo(const QList<TRenglonHoja>& renglones, int conteo, const QDateTime& fecha,
                            const QString& sucursal);

// The listing's dialog (1 general, 2 comparative, 3 sheet) after its right.
void AbreListadoConteo(int tipo, const QString& sucursal, const QDateTime& fecha, QWidget* owner);

class TfrmInventarioRepGeneral : public QDialog {
    Q_OBJECT
public:
    TfrmInventarioRepGeneral(const QString& sucursal, const QDateTime& fecha, QWidget* owner = nullptr);
    QDateTimeEdit* dtpFecha;
    QComboBox* cmbCantidades;
    QPushButton *btnAceptar, *btnSalir;
    void Acepta();

private:
    QString sucursal_;
};

class TfrmInventarioRepComparativo : public QDialog {
    Q_OBJECT
public:
    TfrmInventarioRepComparativo(const QString& sucursal, const QDateTime& fecha, QWidget* owner = nullptr);
    QDateTimeEdit* dtpFecha;
    QLineEdit *edtArticuloIni, *edtArticuloFin;
    QCheckBox *cbxTodos, *cbxNoContados;
    QComboBox* cmbConteo;
    QPushButton *btnAceptar, *btnSalir;
    void Acepta();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString sucursal_;
};

class TfrmInventarioRepInventario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInventarioRepInventario(QWidget* owner = nullptr);
    TGrupoRadio* rgpClasificacion;
    QCheckBox *cbxTodos, *cbxPrincipal;
    QComboBox *cmbInicial, *cmbFinal;
    QPushButton *btnAgregar, *btnAceptar, *btnSalir;
    QTableWidget* GridFiltros;
    QList<TFiltroToma> Filtros() const;
    void AgregaFiltro();
    void Acepta();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CambiaClasificacion();
};
