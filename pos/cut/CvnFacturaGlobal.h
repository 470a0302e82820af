#pragma once
// Global invoices and global credit notes of a period's tickets: each
// builder shows its own message and answers false.
#include <QDateTime>
#include <QString>

// Builds into DMVenta the global invoice ("FAFD" or "FAFM") of the period's
// tickets not yet invoiced, dated gFechaHoraFacturaGlobalRecuperada; tells
// whether the ticket and wallet credit notes ("NCFD"/"NCFM") are needed.
// Refuses a period already invoiced or with nothing to invoice. True: built.
bool GeneraFacturaGlobal(const QString& codigoFactura, const QString& codigoNota, bool& notaTickets,
                         bool& notaMonedero, const QDateTime& desde, const QDateTime& hasta);

// The global credit note of the period's tickets that were invoiced one by
// one. True: built.
bool GeneraNotaCreditoGlobal(const QString& codigo, const QDateTime& desde, const QDateTime& hasta);

// The global credit note of the period's wallet operations. True: built.
bool GeneraNotaCreditoMonedero(const QString& codigo, const QDateTime& desde,
                               const QDateTime& hasta);

namespace corte {
// The period's ticket lines invoiced one by one on a later day than sold,
// on DMComun->qryCorte (soloUno: the first only). True: any.
bool AbreTicketsFacturadosPeriodo(bool soloUno, QString& error, const QDateTime& hasta,
                                  const QDateTime& desde);
// Whether the credit note of invoiced tickets and the wallet note are due.
bool VerificaNotasCreditoGlobales(const QString& codigoNota, bool& nota, bool& monedero,
                                  QString& error, const QDateTime& hasta, const QDateTime& desde);
bool GeneraFacturaGlobalPropia(const QString& codigo, const QString& codigoNota, bool& nota,
                               bool& monedero, const QDateTime& primera, const QDateTime& ultima);
bool GeneraNotaCreditoGlobalPropia(const QString& codigo, const QDateTime& primera,
                                   const QDateTime& ultima);
bool GeneraNotaCreditoMonederoPropia(const QString& codigo, const QDateTime& primera,
                                     const QDateTime& ultima);
} // namespace corte
