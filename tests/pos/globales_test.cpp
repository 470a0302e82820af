// The sale's process-wide state goes back with every other global.
#include <gtest/gtest.h>

#include "core/util/CvnTiposInicializa.h"
#include "pos/sale/CvnDMVentas.h"

TEST(InicializaVariablesGlobales, PutsBackTheSaleState)
{
    gCalculaTotales = true;
    gFolioVentaRecuperado = 15;
    gTipoCambio = 19.5;
    gCfdUUID = "ABC";

    InicializaVariablesGlobales();
    EXPECT_FALSE(gCalculaTotales);
    EXPECT_EQ(gFolioVentaRecuperado, 0);
    EXPECT_EQ(gTipoCambio, 1.0);
    EXPECT_EQ(gCfdUUID, "");
}
