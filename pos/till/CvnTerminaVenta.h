#pragma once
// The end of an operation paid through the payment dialog: the dialog
// takes the tenders, the operation is posted here with them (the posting
// prints its receipt, ticket or invoice) and the document is emptied for
// the next operation.
class QWidget;
struct TPagosTomados;

// Shows the payment dialog for the operation in DMVenta until it ends.
// When the cashier ends it (F3) the tenders taken are posted; a failed
// posting gives the dialog back with its tenders. kResultadoModalOk: the
// operation ended (posted, cancelled or left pending);
// kResultadoModalCancelado: back to the sale.
int CobraOperacion(QWidget* owner);

// Posts the operation in DMVenta with the tenders taken, and empties the
// document when it was posted. True: posted.
bool TerminaOperacion(const TPagosTomados& pagos);
