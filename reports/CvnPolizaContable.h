#pragma once
// The daily accounting entry of one branch, built apart from its window:
// the special accounts, the accumulation by account with its percentage
// transfers, the two-column grid, the sub-account partials, the generation
// steps, balancing and the error pass, and saving and restoring an entry.
// Amounts are kept at four decimals.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

#include "platform/data/DataSet.h"

namespace data {
class Connection;
class Query;
} // namespace data

namespace poliza {

// 'I' income, 'O' purchases, 'N' inter-branch exchange.
QString NombreTipoPoliza(QChar tipo);
// An amount held at four decimals.
double Moneda(double valor);

struct TOpciones {
    QChar tipo = 'I';
    QString sucursal;
    QDateTime inicio, fin;
    bool doctosCredito = true;   // "Desglosar Doctos. Crédito"
    bool descuentos = false;     // "Desglosar Descuentos"
    bool mermas = false;         // "Desglosar Mermas"
    bool parciales = true;       // "Desglosar SubCuentas"
    bool costoHabilitado = true;
    int costo = 2;               // 0 average, 1 last, 2 none
    bool perfil002 = false;
    bool costosIncluyenImpuesto = false;
};

struct TCuentasEspeciales {
    QString abonosClientes, anticipoApartados, anticipoOrdenes, costo, inventario, sobrante,
        faltante, faltanteSobrante, redondeo, ivaPendiente, descGravadosC, descGravadosA,
        descExentosC, descExentosA, mermas, olventoA, olventoC;
    bool abonosTransferidos = false;
};

struct TCuentaTemp {
    QString nombre;
    QString tipo;
    double importe = 0;
};

class TPolizaContable {
public:
    // parciales: the partials dataset shared with the sub-account editor.
    TPolizaContable(data::Connection* conexion, data::DataSet& parciales);

    TOpciones opciones;
    TCuentasEspeciales especiales;
    std::map<QString, TCuentaTemp> cuentasTemp;   // by account
    data::DataSet cuentas;                         // the grid: cuenta_c ... importe_a
    data::DataSet& parciales;
    QStringList errores;                           // the status memo
    QString estado;                                // overall state
    double totalCargos = 0, totalAbonos = 0;
    bool generada = false;
    QString tablaAnticipos;                        // advances work table ("" = none)
    // Called for each step's caption (progress).
    std::function<void(const QString&)> alPaso;

    void LimpiaDatos();
    void LocalizaCuentasEspeciales();

    void AcumulaCuenta(const QString& cuenta, const QString& nombre, double importe,
                       const QString& tipo);
    void AcumulaParcial(const QString& cuenta, const QString& subCuenta, double importe,
                        const QString& nombre, const QString& tipo, const QString& documento,
                        const QString& rfc);
    bool ColocaCuenta(bool forza, const QString& cuenta, double importe, const QString& nombre,
                      const QString& tipo);
    void SumaACuenta(const QString& cuenta, const QString& nombre, const QString& tipo,
                     double importe);
    void TransfiereCuenta(const QString& clase, const QString& tipo, const QString& cuenta,
                          double& importe);
    void AplicaTransferencias();

    // Runs every step; true when the memo is empty.
    bool GeneraPoliza();
    void GeneraAbonos(const QString& clasePago);
    void GeneraCargos();
    void GeneraDescuentos();
    void GeneraAbonosClientes();
    void GeneraAnticiposApartados();
    void GeneraAnticiposOrdenes();
    void GeneraCostoInventario();
    void GeneraFaltantesSobrantes();
    void GeneraMermas();
    void GeneraRedencionesMonedero();
    void CuadraPoliza(bool ajusta);
    void DetectaErrores();

    bool CreaTablaAnticipos();
    void RegistraAnticipo(const QString& codigo, const QString& articulo, double cantidad,
                          double importe, double iva);

    // Saves the grid and the partials as one entry in one transaction;
    // error gets the server's text on failure.
    bool GuardaPoliza(QString& error);
    // Loads the saved entry (grid and partials); false when it has no rows.
    bool RecuperaPoliza();
    // The day an entry is kept under.
    QDate FechaPoliza() const { return opciones.fin.date(); }

    double TipoCambio() const { return tipoCambio_; }

private:
    bool Abre(data::Query& q, const QString& sql);
    QString Prefijo() const;
    QString Periodo(const QString& columna) const;
    QString Sucursal(const QString& alias) const;
    QString Cc() const;   // the chart rows of this branch
    void Paso(const QString& texto);
    void AgregaSaldo(const QString& cuenta, const QString& nombre, const QString& tipo,
                     double importe);
    bool ExisteCuenta(const QString& cuenta, const QString& sucursal, const QString& tipo,
                      QString& descripcion, QString& lado);
    QString NombreCuenta(const QString& cuenta);
    bool Revisa(const QString& titulo, const QString& sql,
                const std::function<QString(data::Query&)>& linea);

    data::Connection* conexion_;
    double tipoCambio_ = 0;
    QString textoCambio_;
    bool tarjetasAcreditadas_ = false;
    bool faltanteSobranteLeida_ = false;
    QString nombreFaltanteSobrante_, ladoFaltanteSobrante_;
};

} // namespace poliza
