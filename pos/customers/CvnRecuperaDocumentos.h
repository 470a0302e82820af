#pragma once
// Counter sales, service orders and layaways at the till: pulling one into
// the current sale by its number, and finishing a counter-sale or
// service-order operation without the payment dialog.
// The saves run in one transaction of their own on connection element 0
// (or the caller's, when one is open).
#include <QChar>

class QObject;

// Copies counter sale `numero` (0: asks for it) into the sale, or shows why
// not. grid is the sale window's grid, passed on to the line validation.
void RecuperaVentaMostrador(int numero, QObject* grid);
// May a counter sale in this state be recovered.
bool ConfirmaRecuperarMostrador(QChar estatus);
// Saves or cancels the counter sale of a kind 'S' operation. True when done.
bool TerminaVentaMostrador();
// Copies service order `numero` (0: asks for it) into the sale. False when
// nothing came: the sale's customer and salesperson are then as they were.
bool RecuperaOrdenServicio(int numero, QObject* grid);
// May an order in this state (with this advance) be recovered.
bool ValidaOrdenRecuperable(QChar estatus, bool muestraMensaje, double anticipo);
// The service-order step of F3; continuaPago says whether the payment dialog
// is still needed. True when nothing failed.
bool TerminaOrdenServicio(bool& continuaPago);
// May the layaway operation go on to payment.
bool ValidaTerminaApartado();
