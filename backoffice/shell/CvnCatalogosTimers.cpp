// The main window's timers (price-change notice, user release, automatic
// import) and the entries that work without a window of their own: price
// change review, automatic import, backup, help.
#include <QDir>
#include <QStatusBar>
#include <QTimer>

#include "backoffice/shell/CvnCatalogos.h"
#include "core/backup/CvnRespalda.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaCambiosPrecios.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "platform/data/Query.h"
#include "pos/sale/CvnPreciosProgramados.h"

int TfrmMenuCatalogos::MinutosImportacion() const
{
    if (!DMComun || !DMComun->LocalizaCaja(gCaja, QString()))
        return 0;
    return DMComun->DataCajas->FieldByName("minutos_importacion").AsInteger();
}

void TfrmMenuCatalogos::TimerCambiosPreciosTimer()
{
    TEntornoPrecios entorno;
    entorno.HabilitaTimerCambios = [this](bool si) {
        si ? TimerCambiosPrecios->start(5000) : TimerCambiosPrecios->stop();
    };
    entorno.EscribePanel2 = [this](const QString& texto) { EscribePanelAviso(texto); };
    AvisoCambiosPrecios(entorno);
}

void TfrmMenuCatalogos::TimerDesasignaUsuarioTimer()
{
    TimerDesasignaUsuario->stop();
    // Without seconds configured nobody is released, even when a form
    // started the timer by itself.
    if (segundosDesasigna_ <= 0)
        return;
    // A form editing a record keeps its user even when it did not hold the
    // timer itself.
    if (!gUsuario.isEmpty() && !AlgunaFormaEnEdicion())
        mnuDesasignarUsuarioClick();
    ReanudaDesasignaUsuario();
}

void TfrmMenuCatalogos::TimerImportacionTimer()
{
    // The import holds the other timers for its whole run and gives them
    // back as it found them (a catalogue form may hold the release timer).
    const bool cambios = TimerCambiosPrecios->isActive();
    const bool desasigna = TimerDesasignaUsuario->isActive();
    TimerCambiosPrecios->stop();
    TimerDesasignaUsuario->stop();
    TimerImportacion->stop();

    EjecutaImportacionAutomatica(false, gUsuario, statusBar());
    MuestraUsuario();

    const int minutos = MinutosImportacion();
    if (minutos > 0)
        TimerImportacion->start(minutos * 60000);
    if (cambios)
        TimerCambiosPrecios->start(5000);
    if (desasigna)
        ReanudaDesasignaUsuario();
}

void TfrmMenuCatalogos::mnuImportacionAutomaticaClick()
{
    const bool cambios = TimerCambiosPrecios->isActive();
    const bool desasigna = TimerDesasignaUsuario->isActive();
    TimerCambiosPrecios->stop();
    TimerDesasignaUsuario->stop();
    EjecutaImportacionAutomatica(true, gUsuario, statusBar());
    MuestraUsuario();
    if (cambios)
        TimerCambiosPrecios->start(5000);
    if (desasigna)
        ReanudaDesasignaUsuario();
}

void TfrmMenuCatalogos::mnuRevisarCambiosPreciosClick()
{
    QDateTime fecha;
    if (!DMComun || !DMComun->UltimoCambioPreciosImportado(QString(), fecha) || !fecha.isValid()) {
        MuestraAviso(false, false, "No hay cambios de precios registrados");
        return;
    }
    const bool permitido = TieneDerecho(gUsuario, 261);
    MuestraUsuario();
    if (permitido)
        AbreBuscaCambiosPrecios();
}

void TfrmMenuCatalogos::StatusBar1Click()
{
    const bool puede = PuedeRevisarCambiosPrecios();
    MuestraUsuario();
    if (puede)
        AbreBuscaCambiosPrecios();
}

void TfrmMenuCatalogos::mnuRespaldoClick()
{
    if (gDirectorioRespaldo.isEmpty() || !QDir(gDirectorioRespaldo).exists()) {
        MuestraAviso(false, false, "Directorio de respaldo " + gDirectorioRespaldo + " incorrecto");
        return;
    }
    const bool permitido = TieneDerecho(gUsuario, 271);
    MuestraUsuario();
    if (!permitido)
        return;
    if (PreguntaSN(0, "Desea iniciar el respaldo de la base de datos \r\n" + gSQLBaseDatos, ui::Answer::Yes)) {
        QString mensaje;
        RespaldaBaseDatos(false, mensaje);
    }
}

void TfrmMenuCatalogos::mnuAyudaClick()
{
    MuestraPDF(gDirectorioPrograma);
}
