#pragma once
// Scheduled prices and the notice of imported price changes, as routines the
// sale window calls from its timers. They know nothing of the window: it
// hands over its timer switches and status panel 2 as callbacks.
//
// How TfrmVentas calls them (TimerPreciosProgramados and TimerCambiosPrecios
// at 60000 ms, both disabled at creation):
//
//   TEntornoPrecios TfrmVentas::EntornoPrecios()   // one builder for both timers
//   {
//       TEntornoPrecios entorno;
//       entorno.TimerPreciosHabilitado = TimerPreciosProgramados->isActive();
//       entorno.HabilitaTimerPrecios = [this](bool si) {
//           si ? TimerPreciosProgramados->start(60000) : TimerPreciosProgramados->stop(); };
//       entorno.HabilitaTimerCambios = [this](bool si) {
//           si ? TimerCambiosPrecios->start(60000) : TimerCambiosPrecios->stop(); };
//       entorno.EscribePanel2 = [this](const QString& t) { /* panel 2 := t; repaint */ };
//       return entorno;
//   }
//   // FormShow (does nothing: the timer is still off) and TimerPreciosProgramadosTimer:
//   void TfrmVentas::AplicaPreciosProgramados() { ::AplicaPreciosProgramados(EntornoPrecios()); }
//   void TfrmVentas::TimerCambiosPreciosTimer() { ::AvisoCambiosPrecios(EntornoPrecios()); }
//   void TfrmVentas::StatusBar1Click()
//   {
//       if (PuedeRevisarCambiosPrecios())
//           AbreForma<TFrmBuscaCambiosPrecios>("FrmBuscaCambiosPrecios");
//   }
//
// After the payment dialog closes the window arms TimerPreciosProgramados
// itself when PreciosProgramadosActivos() (aplica_nuevos_precios 'A').
#include <QDateTime>
#include <QString>
#include <functional>


struct TEntornoPrecios {
    // TimerPreciosProgramados is enabled: a run does nothing when it is not
    // (the call at the first show, before any payment dialog armed it).
    bool TimerPreciosHabilitado = false;
    // Switch the window's timers on (true) or off (false).
    std::function<void(bool)> HabilitaTimerPrecios;
    std::function<void(bool)> HabilitaTimerCambios;
    // Writes status panel 2 and repaints it at once.
    std::function<void(const QString&)> EscribePanel2;
    // Server time of the run; DMComun->FechaHoraServidor when empty (tests
    // may fix it).
    std::function<QDateTime()> FechaHoraServidor;
};

// generales.aplica_nuevos_precios is 'A' (as DMComun->DataGenerales holds it).
bool PreciosProgramadosActivos();

// One run over the due change documents of this branch (gSucursal) and of
// every branch: their costs, promotions and prices go into this branch's stock
// rows and variable prices, each document in a transaction of its own on
// connection element 0. It stops both timers while it works and, at the end,
// enables TimerCambiosPrecios always and TimerPreciosProgramados when
// PreciosProgramadosActivos(). Nothing happens (no timer touched) when the
// timer was off, or while a transaction is open on element 0 (the timer fires
// inside the modal dialogs of a posting): the next tick tries again. A
// failing document is rolled back, its error shown (MuestraAviso) and left
// for the next run. Returns whether TimerPreciosProgramados is enabled after
// the call.
bool AplicaPreciosProgramados(const TEntornoPrecios& entorno);

// The notice of imported price changes waiting for review: stops
// TimerCambiosPrecios, clears panel 2, writes "Revise cambios de precio del "
// + the newest unreviewed batch's date when there is one, and enables the
// timer again.
void AvisoCambiosPrecios(const TEntornoPrecios& entorno);

// The text of that notice, empty when no unreviewed batch exists.
QString TextoAvisoCambiosPrecios();

// A click on the status bar opens the browser of imported price changes:
// some batch exists and the current user (gUsuario) holds right 261.
bool PuedeRevisarCambiosPrecios();
