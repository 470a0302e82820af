// The catalogue windows by keys alone: an Esc that a detail grid does not
// use closes its window, and the field moves of the catalogue base and of
// the promotions' category go where the user expects them.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatPromocion.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Query.h"
#include "support/Teclado.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

void SiembraTeclas()
{
    for (int f : {214, 215, 220, 221, 224, 225})
        ASSERT_EQ(test::SiembraFuncion(f, "Funcion " + QString::number(f), true), "");
    ASSERT_EQ(test::Exec("delete from promociones where cod_promocion = 'PT'"), "");
    ASSERT_EQ(test::InsertaFila("promociones", {{"cod_promocion", "PT"}, {"descripcion", "TECLAS"},
                                                {"forma_aplicar", "M"}, {"dias_semana", "LMXJVSD"}}),
              "");
}

class TeclasCatalogos : public test::ArnesCatalogo<TFrmCatalogo, SiembraTeclas> {
protected:
    void SetUp() override
    {
        gEsFarmacia = true;   // the suppliers' grids
        ArnesCatalogo::SetUp();
    }
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        gEsFarmacia = false;
    }
    QString EntradaMenu() const override { return "mnuPromociones"; }
    QString NombreForma() const override { return "frmCatPromocion"; }

    // Another catalogue through its menu entry, shown and active.
    TFrmCatalogo* Abre(const QString& entrada, const QString& nombre)
    {
        menu->Accion(entrada)->trigger();
        auto* f = qobject_cast<TFrmCatalogo*>(menu->Forma(nombre));
        if (f && !menu->isActiveWindow()) {
            menu->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        }
        return f;
    }
    // The page of the form's page control that holds `w`, shown.
    static void MuestraPagina(TFrmCatalogo* f, QWidget* w)
    {
        for (int i = 0; i < f->PageControl->count(); ++i)
            if (f->PageControl->widget(i)->isAncestorOf(w))
                f->PageControl->setCurrentIndex(i);
    }
    void Procesa()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// A detail grid with nothing to cancel leaves Esc to its window: browsing,
// the window closes; while a record is added (some grids take the focus
// only then) the window is asked to close and refuses.
// While a cell is being typed in, Esc drops the typing and the window stays.
TEST_F(TeclasCatalogos, ElEscQueLaRejillaNoUsaCierraSuVentana)
{
    struct Caso {
        const char* entrada;
        const char* forma;
        const char* rejilla;
    };
    const Caso casos[] = {
        {"mnuPromociones", "frmCatPromocion", "dbgSucursales"},
        {"mnuPromociones", "frmCatPromocion", "dbgDescuentosFinVenta"},
        {"mnuProveedores", "frmCatProveedor", "dbgDescuentos"},
        {"mnuProveedores", "frmCatProveedor", "dbgExcepciones"},
        {"mnuProveedores", "frmCatProveedor", "dbgPromociones"},
        {"mnuProveedores", "frmCatProveedor", "dbgPromocionesExcepciones"},
        {"mnuFormasPago", "frmCatFormaPago", "dbgMovimientos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rejilla);
        TFrmCatalogo* f = Abre(c.entrada, c.forma);
        ASSERT_TRUE(f);
        auto* rejilla = f->findChild<TRejillaDetalle*>(c.rejilla);
        ASSERT_TRUE(rejilla);
        MuestraPagina(f, rejilla);
        // some grids take the focus only while a record is edited
        const bool enRegistro = !rejilla->isEnabled();
        Script script;
        if (enRegistro) {
            test::TecleaEnFoco("{F5}");
            ASSERT_EQ(f->Estado, "ALTA");
            MuestraPagina(f, rejilla);
        }
        rejilla->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), rejilla);
        test::TecleaEnFoco("{Esc}");
        Procesa();
        if (enRegistro) {
            EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8("Existe un registro en Edición")});
            ASSERT_EQ(menu->Forma(c.forma), f);
            f->sMnCancelarClick();
            f->close();
            Procesa();
        } else {
            EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        }
        EXPECT_EQ(menu->Forma(c.forma), nullptr);
    }

    // the promotion's exceptions, a branch being typed
    auto* promocion = qobject_cast<TfrmCatPromocion*>(Abre("mnuPromociones", "frmCatPromocion"));
    ASSERT_TRUE(promocion);
    ASSERT_TRUE(promocion->Datos()->Locate("cod_promocion", "PT"));
    Script script;
    test::TecleaEnFoco("{F7}");
    ASSERT_EQ(promocion->Estado, "MODIFICA");
    promocion->dbgSucursales->setFocus();
    test::TecleaEnFoco("{Down}00");
    ASSERT_NE(QApplication::focusWidget(), promocion->dbgSucursales);   // the cell's editor
    test::TecleaEnFoco("{Esc}");
    Procesa();
    EXPECT_EQ(menu->Forma("frmCatPromocion"), promocion);
    EXPECT_EQ(QApplication::focusWidget(), promocion->dbgSucursales);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(test::CuentaFilas("promociones_excepciones", "cod_promocion = 'PT'"), 0);
    promocion->sMnCancelarClick();
}

// Each stated key from each stated field, and where the focus lands.
TEST_F(TeclasCatalogos, LasTeclasDeLosCamposLlevanAlCampoQueDicen)
{
    auto* promocion = qobject_cast<TfrmCatPromocion*>(forma.data());
    ASSERT_TRUE(promocion);
    ASSERT_TRUE(forma->Datos()->Locate("cod_promocion", "PT"));
    promocion->MuestraPromocion();
    const bool enterSiguiente = gEnterSiguienteControl;
    gEnterSiguienteControl = true;
    struct Caso {
        const char* nombre;
        const char* desde;
        const char* teclas;
        const char* llega;
    };
    // the table page: Down from the search box to the grid, Esc back
    {
        forma->PageControl->setCurrentWidget(forma->TbShtGrid);
        const Caso casos[] = {
            {"búsqueda: Down", "edtBusca", "{Down}", "DBGrid"},
            {"rejilla: Esc", "DBGrid", "{Esc}", "edtBusca"},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nombre);
            Control(c.desde)->setFocus();
            test::TecleaEnFoco(QString::fromUtf8(c.teclas));
            EXPECT_EQ(test::NombreDelFoco(), c.llega);
        }
    }
    // the record page while editing; the category list holds a definition
    forma->PageControl->setCurrentWidget(forma->TbShtReg);
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    promocion->cmbCategoria->setFocus();
    test::TecleaEnFoco("{Down}");   // the list's own Down: the first definition
    ASSERT_EQ(promocion->cmbCategoria->currentIndex(), 1);
    ASSERT_TRUE(promocion->edtCategoria->isEnabled());
    const QString definicion = promocion->cmbCategoria->currentText();
    const Caso casos[] = {
        {"Enter pasa al siguiente campo", "dbeDescripcion", "{Return}", "dtpFechaInicia"},
        {"lista: Enter", "cmbCategoria", "{Return}", "edtCategoria"},
        {"lista: Shift+Enter", "cmbCategoria", "{Shift+Return}", "cmbFormaAplicar"},
        {"categoría: Tab", "edtCategoria", "{Tab}", "edtArticulo"},
        {"categoría: Down", "edtCategoria", "{Down}", "edtArticulo"},
        {"categoría: Enter", "edtCategoria", "{Return}", "edtArticulo"},
        {"categoría: Shift+Tab", "edtCategoria", "{Shift+Tab}", "cmbCategoria"},
        {"categoría: Shift+Down", "edtCategoria", "{Shift+Down}", "cmbCategoria"},
        {"categoría: Shift+Enter", "edtCategoria", "{Shift+Return}", "cmbCategoria"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Script script;
        Control(c.desde)->setFocus();
        test::TecleaEnFoco(QString::fromUtf8(c.teclas));
        EXPECT_EQ(test::NombreDelFoco(), c.llega);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(promocion->cmbCategoria->currentText(), definicion);
    }
    gEnterSiguienteControl = enterSiguiente;
    forma->sMnCancelarClick();
}

} // namespace
