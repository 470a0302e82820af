// The keys of an editable grid of lines: which keys are the grid's, and in
// what order a key that leaves a line stores it, checks its article and
// moves.
#include <QStringList>
#include <gtest/gtest.h>

#include "core/search/CvnTeclasRejilla.h"

namespace {

// A grid whose steps write down what they were asked.
struct Rejilla {
    bool guarda = true;
    bool articulo = true;
    bool mueve = true;
    QStringList pasos;
    TTeclasRejilla teclas;

    Rejilla()
    {
        teclas.Borra = [this] { pasos << "borra"; };
        teclas.Guarda = [this] {
            pasos << "guarda";
            return guarda;
        };
        teclas.TieneArticulo = [this] { return articulo; };
        teclas.Mueve = [this](int tecla) {
            pasos << QString("mueve %1").arg(tecla, 0, 16);
            return mueve;
        };
    }
};

TEST(TeclasRejilla, OrdenDeLosPasos)
{
    const struct {
        const char* caso;
        int tecla;
        Qt::KeyboardModifiers modificadores;
        bool guarda, articulo, abajoQuieto;
        bool tomada;
        QStringList pasos;
    } casos[] = {
        {"Insert nothing", Qt::Key_Insert, Qt::NoModifier, true, true, false, true, {}},
        {"Del deletes", Qt::Key_Delete, Qt::NoModifier, true, true, false, true, {"borra"}},
        {"Shift+Del never deletes", Qt::Key_Delete, Qt::ShiftModifier, true, true, false, true, {}},
        {"Ctrl+Del never deletes", Qt::Key_Delete, Qt::ControlModifier, true, true, false, true, {}},
        {"Enter stores, then moves", Qt::Key_Return, Qt::NoModifier, true, true, false, true,
         {"guarda", "mueve 1000004"}},
        {"a refused line keeps the cursor", Qt::Key_Down, Qt::NoModifier, false, true, false, true, {"guarda"}},
        {"no article: no move", Qt::Key_Enter, Qt::NoModifier, true, false, false, true, {"guarda"}},
        {"no article: Up still moves", Qt::Key_Up, Qt::NoModifier, true, false, false, true,
         {"guarda", "mueve 1000013"}},
        {"Down quiet without article", Qt::Key_Down, Qt::NoModifier, true, false, true, true, {}},
        {"Down quiet only without article", Qt::Key_Down, Qt::NoModifier, true, true, true, true,
         {"guarda", "mueve 1000015"}},
        {"another key is not the grid's", Qt::Key_A, Qt::NoModifier, true, true, false, false, {}},
        {"F11 without quantity", Qt::Key_F11, Qt::NoModifier, true, true, false, false, {}},
        {"an extra key leaves the line", Qt::Key_F3, Qt::NoModifier, true, true, false, true,
         {"guarda", "mueve 1000032"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Rejilla r;
        r.guarda = c.guarda;
        r.articulo = c.articulo;
        r.teclas.AbajoSinArticuloQuieto = c.abajoQuieto;
        r.teclas.TeclasExtra = {Qt::Key_F3};
        EXPECT_EQ(r.teclas.Toma(c.tecla), c.tomada);
        EXPECT_EQ(r.teclas.Tecla(c.tecla, c.modificadores), c.tomada);
        EXPECT_EQ(r.pasos, c.pasos);
    }
}

TEST(TeclasRejilla, LaPantallaDecide)
{
    Rejilla r;
    // a move the screen leaves to the grid is not taken
    r.mueve = false;
    EXPECT_FALSE(r.teclas.Tecla(Qt::Key_PageDown, Qt::NoModifier));
    // without a deletion Del is not the grid's; with a quantity F11/F12 are
    r.teclas.Borra = nullptr;
    EXPECT_FALSE(r.teclas.Tecla(Qt::Key_Delete, Qt::NoModifier));
    QList<int> cantidades;
    r.teclas.Cantidad = [&](int tecla) { cantidades << tecla; };
    EXPECT_TRUE(r.teclas.Tecla(Qt::Key_F12, Qt::NoModifier));
    EXPECT_TRUE(r.teclas.Tecla(Qt::Key_F11, Qt::NoModifier));
    EXPECT_EQ(cantidades, (QList<int>{Qt::Key_F12, Qt::Key_F11}));
}

TEST(TeclasRejilla, SiguienteColumnaQueTomaTexto)
{
    const auto editable = [](int c) { return c != 1 && c != 3; };
    EXPECT_EQ(TTeclasRejilla::SiguienteColumna(0, 5, editable), 2);
    EXPECT_EQ(TTeclasRejilla::SiguienteColumna(2, 5, editable), 4);
    EXPECT_EQ(TTeclasRejilla::SiguienteColumna(4, 5, editable), 5);
    EXPECT_EQ(TTeclasRejilla::SiguienteColumna(5, 5, editable), -1);
    EXPECT_EQ(TTeclasRejilla::SiguienteColumna(2, 3, editable), -1);
}

} // namespace
