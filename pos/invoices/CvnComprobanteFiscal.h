#pragma once
// The electronic outputs of a printed document: the electronic run that
// builds, seals and stamps the CFD or CFDI of the sale (its generation pass,
// before the posting) and prints, saves and mails it (its print pass, after
// the posting; a reprint prints the stored document and generates nothing),
// and the file drop for the provider's own software. A test puts its own
// body into the hooks below.
#include <QChar>
#include <QDateTime>
#include <QString>
#include <functional>

// UUID of the stamped invoice that a cancelling credit note cancels.
extern QString gCfdUUIDCancela;
// The file drop for the provider's software is enabled (off by default).
extern bool gCfdArchivosHabilitado;

struct TDatosComprobanteFiscal {
    bool prepara = false;         // prepare-only: issue before the posting commits
    bool desglosaIeps = false;
    int idMovimiento = 0;
    double total = 0, ieps = 0, iva = 0, bonificacion = 0, descuento2 = 0, descuento1 = 0, bruto = 0;
    QString idsRecuperados;
    QString abreviaturaMoneda;
    QString importeLetra;
    QString leyendaCredito;
    QString leyendaPago;
    QChar tipo;                   // 'S' invoice, 'E' credit note
    QString impresora;
    QString titulo;
    QDateTime fechaHora;
};

// Builds, seals and stamps the electronic document of DMVenta; the failure
// comes back in mensaje.
bool GeneraComprobanteFiscal(const TDatosComprobanteFiscal& datos, QString& mensaje);

struct TDatosArchivoFactura {
    int numero = 0;               // the document's (first sheet's) number
    QString moneda, abreviaturaMoneda;
    double bruto = 0, descuentos = 0, total = 0, iva = 0, ieps = 0;   // of the whole document
    QDateTime fechaHora;
    QString leyendaPago, leyendaCredito;
};

// Drops the document as a file for the provider's own software.
bool GeneraArchivoFacturaElectronica(const TDatosArchivoFactura& datos, QString& mensaje);

// Replaceable bodies; empty: the built ones. Reset with ServiciosComprobanteFiscal = {}.
struct TServiciosComprobanteFiscal {
    std::function<bool(const TDatosComprobanteFiscal&, QString&)> GeneraComprobanteFiscal;
    std::function<bool(const TDatosArchivoFactura&, QString&)> GeneraArchivoFacturaElectronica;
};
extern TServiciosComprobanteFiscal ServiciosComprobanteFiscal;
