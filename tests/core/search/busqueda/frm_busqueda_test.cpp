// What a search dialog gets from TFrmBusquedaBase, on a small dialog over a
// memory set: the keys of the box and the grid, the title click and the
// reach of the mouse wheel.
#include <QBrush>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/search/CvnFrmBusqueda.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "platform/data/DataSet.h"

namespace {

class TFrmPrueba final : public TFrmBusquedaBase {
public:
    explicit TFrmPrueba(TAlcanceRueda rueda = TAlcanceRueda::Aplicacion)
        : TFrmBusquedaBase(nullptr, rueda)
    {
        AgregaFilaBusqueda(QStringLiteral("Buscar"), 10);
        grid = AgregaRejilla("GridPrueba", false);
        datos.AddField(QStringLiteral("clave"), data::FieldType::String, 5);
        datos.AddField(QStringLiteral("nombre"), data::FieldType::String, 20);
        datos.CreateDataSet();
        for (const char* c : {"A", "B", "C"}) {
            datos.Append();
            datos.FieldByName("clave").SetAsString(QString::fromLatin1(c));
            datos.FieldByName("nombre").SetAsString(QStringLiteral("NOMBRE ") + c);
            datos.Post();
        }
        datos.First();
        modelo = new TModeloRejillaBusqueda(&datos, this);
        modelo->SetColumns({ColumnaRejilla("clave", "Clave", 5), ColumnaRejilla("nombre", "Nombre", 20)});
        UsaModelo(modelo);
        AgregaAceptarCancelar("BtnAceptar", QStringLiteral("Aceptar"), "BtnCancelar",
                              QStringLiteral("Esc Salir"));
        AgregaBarraEstado();
        UltimaColumna = 1;
    }

    void MarcaColumnaBusqueda() override
    {
        EnvuelveColumnaBusqueda();
        PintaTitulos(UltimaColumna);
    }
    bool BuscaConEnter() override
    {
        ++busquedas;
        return true;
    }
    // a window's F-key command, written as the dialogs write theirs
    bool TeclaForma(QKeyEvent* k) override
    {
        if (k->key() != Qt::Key_F8)
            return false;
        ++comandos;
        return true;
    }

    void BuscaAlSalirDeLaCaja(bool busca) { BuscaAlSalir = busca; }

    QColor Titulo(int columna) const
    {
        return modelo->headerData(columna, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color();
    }

    data::DataSet datos;
    TModeloRejillaBusqueda* modelo = nullptr;
    QTableView* grid = nullptr;
    int busquedas = 0;
    int comandos = 0;
};

void Muestra(QDialog& d)
{
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

void Rueda(QWidget* w, int delta)
{
    QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST(FrmBusquedaBase, KeysOfTheSearchBoxAndTheGrid)
{
    TFrmPrueba f;
    ASSERT_NO_FATAL_FAILURE(Muestra(f));
    f.edtBuscar->setFocus();
    EXPECT_EQ(f.StatusBar1->currentMessage(), QString::fromUtf8(kAyudaCajaBusqueda));

    // F2 / Shift+F2 move the search column and wrap at both ends.
    QTest::keyClick(f.edtBuscar, Qt::Key_F2);
    EXPECT_EQ(f.ColumnaBusqueda, 1);
    EXPECT_EQ(f.Titulo(1), kColorColumnaBusqueda);
    EXPECT_EQ(f.Titulo(0), kColorTituloBusqueda);
    QTest::keyClick(f.edtBuscar, Qt::Key_F2);
    EXPECT_EQ(f.ColumnaBusqueda, 0);
    QTest::keyClick(f.edtBuscar, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(f.ColumnaBusqueda, 1);

    QTest::keyClicks(f.edtBuscar, "nom");
    EXPECT_EQ(f.edtBuscar->text(), "NOM");
    QTest::keyClick(f.edtBuscar, Qt::Key_Return);
    EXPECT_EQ(f.busquedas, 1);
    EXPECT_TRUE(f.isVisible());

    // Down into the grid on its first row, Shift+Down to the previous control.
    QTest::keyClick(f.edtBuscar, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(f.BtnCancelar->hasFocus());
    f.edtBuscar->setFocus();
    QTest::keyClick(f.edtBuscar, Qt::Key_Down);
    EXPECT_TRUE(f.grid->hasFocus());
    EXPECT_EQ(f.grid->currentIndex().row(), 0);
    EXPECT_EQ(f.StatusBar1->currentMessage(), QString::fromUtf8(kAyudaRejillaBusqueda));

    // Esc in the grid and a cancel from it go back to the box; Esc there closes.
    QTest::keyClick(f.grid, Qt::Key_Escape);
    EXPECT_TRUE(f.edtBuscar->hasFocus());
    f.grid->setFocus();
    f.BtnCancelar->click();
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.edtBuscar->hasFocus());
    QTest::keyClick(f.edtBuscar, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

// In a dialog whose Enter searches, typed text is searched before the box is
// left (Tab, Down, a click elsewhere), so the grid never offers the rows it
// showed before the typing; leaving again without typing searches nothing.
// A dialog that does not search by Enter leaves the box as it is.
TEST(FrmBusquedaBase, LeavingTheBoxSearchesWhatWasTypedThere)
{
    const struct {
        bool buscaAlSalir;
        Qt::Key tecla;
        int busquedas;   // after typing and leaving, then after leaving untouched
    } casos[] = {{true, Qt::Key_Tab, 1}, {true, Qt::Key_Down, 1}, {false, Qt::Key_Tab, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2").arg(c.buscaAlSalir).arg(c.tecla).toStdString());
        TFrmPrueba f;
        f.BuscaAlSalirDeLaCaja(c.buscaAlSalir);
        ASSERT_NO_FATAL_FAILURE(Muestra(f));
        f.edtBuscar->setFocus();
        QTest::keyClicks(f.edtBuscar, "b");
        QTest::keyClick(f.edtBuscar, c.tecla);
        EXPECT_FALSE(f.edtBuscar->hasFocus());
        EXPECT_EQ(f.busquedas, c.busquedas);
        f.edtBuscar->setFocus();
        QTest::keyClick(f.edtBuscar, c.tecla);
        EXPECT_EQ(f.busquedas, c.busquedas);
        // Enter searched it already: leaving after it searches no more
        f.edtBuscar->setFocus();
        QTest::keyClicks(f.edtBuscar, "c");
        QTest::keyClick(f.edtBuscar, Qt::Key_Return);
        QTest::keyClick(f.edtBuscar, c.tecla);
        EXPECT_EQ(f.busquedas, c.busquedas + 1);
    }
}

// The box holds a text the dialog put there (a chosen row's value) while
// the grid has the focus: a character typed in the grid, or after Esc back
// in the box, starts a new search text in its place and is searched on
// leaving, and the grid's row never jumps by the grid's own key search.
// Space and Ctrl with a key stay the grid's.
TEST(FrmBusquedaBase, WhatIsTypedInTheGridOrAfterEscIsANewSearchText)
{
    for (const bool conEsc : {false, true}) {
        SCOPED_TRACE(conEsc ? "Esc" : "rejilla");
        TFrmPrueba f;
        f.BuscaAlSalirDeLaCaja(true);
        ASSERT_NO_FATAL_FAILURE(Muestra(f));
        f.edtBuscar->setText("A");
        f.grid->setFocus();
        f.grid->setCurrentIndex(f.modelo->index(0, 0));
        QTest::keyClick(f.grid, Qt::Key_Space);
        QTest::keyClick(f.grid, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(f.grid->hasFocus());
        EXPECT_EQ(f.edtBuscar->text(), "A");
        if (conEsc)
            QTest::keyClick(f.grid, Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
        EXPECT_TRUE(f.edtBuscar->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        EXPECT_EQ(f.edtBuscar->text(), "CB");
        EXPECT_EQ(f.grid->currentIndex().row(), 0);
        QTest::keyClick(f.edtBuscar, Qt::Key_Tab);
        EXPECT_EQ(f.busquedas, 1);
    }
}

// A window's F-key runs its command alone, from any control: Ctrl, Shift or
// Alt with it runs nothing.
TEST(FrmBusquedaBase, AnFKeyCommandRunsOnTheKeyAlone)
{
    TFrmPrueba f;
    ASSERT_NO_FATAL_FAILURE(Muestra(f));
    for (QWidget* w : {static_cast<QWidget*>(f.edtBuscar), static_cast<QWidget*>(f.grid)}) {
        w->setFocus();
        for (const Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier})
            QTest::keyClick(w, Qt::Key_F8, m);
        EXPECT_EQ(f.comandos, 0) << w->objectName().toStdString();
        QTest::keyClick(w, Qt::Key_F8);
        EXPECT_EQ(f.comandos, 1) << w->objectName().toStdString();
        f.comandos = 0;
    }
    EXPECT_TRUE(f.isVisible());
}

TEST(FrmBusquedaBase, GridChoosesAndATitleClickSearchesItsColumn)
{
    for (bool dobleClic : {false, true}) {
        SCOPED_TRACE(dobleClic);
        TFrmPrueba f;
        ASSERT_NO_FATAL_FAILURE(Muestra(f));
        f.grid->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(f.ColumnaBusqueda, 1);
        EXPECT_EQ(f.Direccion, " DESC");
        f.grid->horizontalHeader()->sectionClicked(1);
        EXPECT_EQ(f.Direccion, " ASC");
        f.grid->setFocus();
        QTest::keyClick(f.grid, Qt::Key_Down);
        if (dobleClic)
            f.grid->doubleClicked(f.grid->currentIndex());
        else
            QTest::keyClick(f.grid, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(f.datos.FieldByName("clave").AsString(), "B");
    }
}

// A modal search takes every wheel step of the application; a window that
// stays open beside others only those over itself.
TEST(FrmBusquedaBase, TheWheelMovesOneRowWhereItReaches)
{
    struct Caso {
        TFrmBusquedaBase::TAlcanceRueda alcance;
        int filaTrasOtraVentana;
    } casos[] = {{TFrmBusquedaBase::TAlcanceRueda::Aplicacion, 1},
                 {TFrmBusquedaBase::TAlcanceRueda::Ventana, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.alcance));
        TFrmPrueba f(c.alcance);
        QWidget otra;
        ASSERT_NO_FATAL_FAILURE(Muestra(f));
        f.grid->setFocus();
        f.grid->setCurrentIndex(f.modelo->index(0, 0));
        Rueda(&otra, -120);
        EXPECT_EQ(f.grid->currentIndex().row(), c.filaTrasOtraVentana);
        f.grid->setCurrentIndex(f.modelo->index(0, 0));
        Rueda(f.grid->viewport(), -120);   // towards the user: one row down
        EXPECT_EQ(f.grid->currentIndex().row(), 1);
        Rueda(f.grid->viewport(), 120);
        EXPECT_EQ(f.grid->currentIndex().row(), 0);
    }
}

} // namespace
