// InicializaVariablesGlobales puts back the globals of every unit, the ones
// other units register as well as its own.
#include <QApplication>
#include <QDateTime>
#include <gtest/gtest.h>

#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/schema/CvnEsquema.h"
#include "core/security/CvnPideUsuario.h"
#include "core/startup/CvnCaja.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnTiposSucursal.h"

namespace {

QDateTime RelojFijo()
{
    return QDateTime(QDate(2024, 1, 2), QTime(3, 4));
}

// Has an address of its own, so the comparison with &QApplication::beep after the second reset
// fails if this function is still in place.
void SinBeep() {}

int gLlamadas = 0;
void CuentaLlamada()
{
    ++gLlamadas;
}

} // namespace

TEST(InicializaVariablesGlobales, PutsBackTheGlobalsOfEveryUnit)
{
    // The first reset gives the starting values whatever earlier tests left behind, so the list
    // copied next is the default one.
    InicializaVariablesGlobales();
    const QStringList calculadoras = gCalculadoras;
    // With an empty default, a reset that merely cleared the list would pass the comparison
    // further down.
    ASSERT_FALSE(calculadoras.isEmpty());
    ASSERT_FALSE(Reloj.Ahora);

    // The values set from here on are unlike the starting ones, so a global that the second reset
    // misses fails its own check.
    gSucursal = "009";
    gCaja = 4;
    gCalculadoras = {"ninguna"};
    Reloj.Ahora = &RelojFijo;
    Reloj.Pausa = [](int) {};
    gBeepSistema = &SinBeep;
    gSegundosPreguntaSN = 7;
    esquema::AsignaObservador({[](double, const QString&) {}, {}});
    FijaNombreArchivoConfiguracion("otra.ini");
    gAntesDeInsertarCaja = [](int) {};
    gFuncionEnAutorizacion = 7;
    gAutorizadorRequerido = "10";
    gNombreAutorizadorRequerido = "JEFE";
    gHuellaVerificada = true;

    InicializaVariablesGlobales();
    EXPECT_EQ(gSucursal, "");
    EXPECT_EQ(gCaja, 0);
    EXPECT_EQ(gCalculadoras, calculadoras);
    EXPECT_FALSE(Reloj.Ahora);
    EXPECT_FALSE(Reloj.Pausa);
    EXPECT_EQ(gBeepSistema, &QApplication::beep);
    EXPECT_EQ(gSegundosPreguntaSN, 0);
    EXPECT_FALSE(esquema::ObservadorActual().sentencia);
    EXPECT_NE(NombreArchivoConfiguracion(), "otra.ini");
    EXPECT_FALSE(gAntesDeInsertarCaja);
    EXPECT_EQ(gFuncionEnAutorizacion, 0);
    EXPECT_EQ(gAutorizadorRequerido, "");
    EXPECT_EQ(gNombreAutorizadorRequerido, "");
    EXPECT_FALSE(gHuellaVerificada);
}

TEST(InicializaVariablesGlobales, CallsARegisteredResetOnceEachTime)
{
    EXPECT_TRUE(RegistraInicializaGlobales(&CuentaLlamada));
    EXPECT_TRUE(RegistraInicializaGlobales(&CuentaLlamada));   // a unit loaded twice counts once
    // Zeroed after both registrations, so that only the calls made by the two resets count.
    // Nothing here takes the function out again: later resets in this process may go on raising
    // the counter.
    gLlamadas = 0;
    InicializaVariablesGlobales();
    EXPECT_EQ(gLlamadas, 1);
    InicializaVariablesGlobales();
    EXPECT_EQ(gLlamadas, 2);
}
