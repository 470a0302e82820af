#pragma once
// Cut selection, the date-range prompt and the end-of-day cut.
#include <QChar>
#include <QDate>
#include <QString>

#include "core/search/CvnFrmBusqueda.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
namespace data {
class DataSetModel;
}

// Modes 0 (end of shift) and 1 (count) need an open cut of this branch ("No
// existen cortes pendientes de obtener"); asks the authorisation of the
// function (or checks the user's right), loads the tenders and shows
// "Búsqueda de Cortes de Caja" in that mode. True on OK.
bool ObtieneCorte(bool pideAutorizacion, int funcion, int modo);

// The date-range prompt ("Captura Fecha Proceso"), both dates preset to the
// server's date; they come back without time, also on cancel. True on OK.
bool PideFechas(const QString& titulo, QDate& desde, QDate& hasta);

// The end-of-day cut of the branches over the range (right 43, optional
// backup).
bool CorteFinDia(bool muestra, const QString& sucursalInicial, const QString& sucursalFinal,
                 const QDate& desde, const QDate& hasta);

// Reopens DMComun->DataCorteResumen on the cuts of the branch with the
// status; with a date, only those of its business day. True: any row (the
// first current). An error leaves its text in mensaje.
bool AbreCortesPorEstatus(QChar estatus, const QString& sucursal, QString& mensaje,
                          const QDate& fecha);

// The cut selection ("Búsqueda de Cortes de Caja") in the mode ObtieneCorte
// gives: 0 end of shift, 1 count (open cuts), 4 reprint, 5 detailed report
// (closed cuts of a branch and day). It has no search box: BtnAceptar
// ("&Selecciona") and BtnCancelar ("Esc &Salir") are the base's.
class TFrmBuscaCortes : public TFrmBusquedaBase {
    Q_OBJECT
public:
    TFrmBuscaCortes(int modo, bool autoriza, QWidget* owner = nullptr);

    QLabel* lblDesde = nullptr;
    QDateEdit* DTPDesde = nullptr;
    QLabel* lblSucursal = nullptr;
    QComboBox* cmbSucursal = nullptr;
    QTableView* GridCortes = nullptr;
    data::DataSetModel* Modelo = nullptr;

    void CargaSucursales();
    void RefrescaCortes();
    // The current cut: declared, reprinted or reported by the mode.
    void Selecciona();
    // Sales left pending on the cut need Yes and function 51; an error
    // reading them is shown and stops.
    bool VerificaVentasPendientes();
    QString Sucursal() const;

    // A click on a title sorts by that column (the last ones fall back to the first).
    void TituloClick(int columna) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;
    bool TeclaRejilla(QKeyEvent* k) override;
    void DobleClicRejilla() override { Selecciona(); }

private:
    int modo_;
    bool autoriza_;
    QChar estatus_;
    int columnaOrden_ = 0;
    bool mostrado_ = false;
};

// Counter sales left to charge in a one-day period need Yes and function 48
// (only while that function asks a password). True: go on.
bool VerificaVentasMostrador(const QDateTime& fin, const QDateTime& inicio);
