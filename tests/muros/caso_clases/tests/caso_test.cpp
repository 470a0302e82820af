// The trial's walk over every kind. Not compiled.
TEST(Caso, CadaClase)
{
    for (const TClaseOperacion& c : ClasesOperacion())
        EXPECT_EQ(Recorrida(10), 10);
    TCasoVentana ventana;
    ventana.Comun();
}
