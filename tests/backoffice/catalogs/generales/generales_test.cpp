// The general parameters form: the branch renumbering in one transaction
// with the row and its audit row, the range checks with their pages, and a
// plain change that audits only what changed.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatGeneral.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Query.h"
#include "support/corvanta/ArnesCatalogo.h"

namespace {

using ui::testing::Script;

// Functions of the form and of the branches form, and the branches 001 and 002.
void SiembraGenerales()
{
    for (int id : {200, 201, 202, 203}) {
        ASSERT_EQ(test::SiembraFuncion(id, "Funcion " + QString::number(id), true), "");
    }
    ASSERT_EQ(test::Exec("delete from sucursales where id_sucursal in ('001','002')"), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "002"}, {"nombre", "NORTE"}}), "");
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', sucursal_matriz = '', "
                         "dias_sin_depurar = 30, rfc = ''"),
              "");
}

class Generales : public test::ArnesCatalogo<TfrmCatGeneral, SiembraGenerales> {
protected:
    QString EntradaMenu() const override { return "mnuGenerales"; }
    QString NombreForma() const override { return "frmCatGeneral"; }

    void EligeSucursal(const QString& clave)
    {
        QComboBox* c = forma->cmbSucursales;
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(clave))
                c->setCurrentIndex(i);
    }
    // Every column the renumbering moves, with how many rows hold the branch.
    static int FilasCon(const QString& sucursal)
    {
        int filas = 0;
        for (const TRenumeraSucursal& r : kRenumeraSucursal)
            filas += test::CuentaFilas(r.tabla, QString(r.columna) + " = '" + sucursal + "'");
        return filas;
    }
    // How many of the 37 columns hold a row of the branch.
    static int ColumnasCon(const QString& sucursal)
    {
        int columnas = 0;
        for (const TRenumeraSucursal& r : kRenumeraSucursal)
            columnas += test::CuentaFilas(r.tabla, QString(r.columna) + " = '" + sucursal + "'") > 0;
        return columnas;
    }
};

// One row per renumbered column (two columns of one table share a row), and a
// variable price whose customer branch is empty.
void SiembraRenumeracion()
{
    QHash<QString, test::Valores> filas;
    QStringList orden;
    for (const TRenumeraSucursal& r : kRenumeraSucursal) {
        if (!filas.contains(r.tabla))
            orden << r.tabla;
        filas[r.tabla] << qMakePair(QString(r.columna), QVariant("001"));
    }
    // keys of their own where the seed rows already hold branch 001
    filas["clientes"] << qMakePair(QString("numero_cliente"), QVariant(7777));
    for (const QString& tabla : orden) {
        // a run again on the same database starts from the same rows
        ASSERT_EQ(test::Exec("delete from " + tabla + " where " + filas.value(tabla).first().first +
                             " in ('001','002')"),
                  "");
        ASSERT_EQ(test::InsertaFila(tabla, filas.value(tabla)), "") << tabla.toStdString();
    }
    ASSERT_EQ(test::Exec("delete from articulos_precios_variables where cod_articulo = 'VACIA'"), "");
    ASSERT_EQ(test::Exec("delete from clientes_monedero where id_tarjeta = 'T1'"), "");
    ASSERT_EQ(test::InsertaFila("articulos_precios_variables",
                                {{"sucursal", "009"}, {"suc_cliente", ""}, {"cod_articulo", "VACIA"}}),
              "");
    ASSERT_EQ(test::InsertaFila("clientes_monedero", {{"id_tarjeta", "T1"}, {"sucursal", "001"}}), "");
}

TEST_F(Generales, CambioDeSucursalMueveLosDatosEnUnaTransaccion)
{
    SiembraRenumeracion();
    ASSERT_EQ(ColumnasCon("001"), 37);
    const int auditoria = int(test::AuditoriaCambios(203).size());

    // a statement that fails rolls back the row, its audit row and the others
    ASSERT_EQ(test::Exec("create trigger falla_pedidos before update on pedidos_atributos for each row "
                         "signal sqlstate '45000' set message_text = 'Pedidos bloqueados por prueba'"),
              "");
    {
        Script script;
        Tecla("F7");
        EligeSucursal("002");
        Tecla("F3");
        ASSERT_EQ(test::Mensajes(script).size(), 1) << script.Report().toStdString();
        EXPECT_TRUE(test::Mensajes(script).first().contains("Pedidos bloqueados por prueba"))
            << test::Mensajes(script).first().toStdString();
    }
    EXPECT_EQ(forma->Estado, "MODIFICA");
    EXPECT_EQ(test::Valor("select numero_sucursal from generales").toString(), "001");
    EXPECT_EQ(ColumnasCon("001"), 37);
    EXPECT_EQ(FilasCon("002"), 0);
    EXPECT_EQ(int(test::AuditoriaCambios(203).size()), auditoria);
    {
        Script script;
        Tecla("F4");
    }
    ASSERT_EQ(test::Exec("drop trigger falla_pedidos"), "");

    {
        Script script;
        Tecla("F7");
        EligeSucursal("002");
        Tecla("F3");
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select numero_sucursal from generales").toString(), "002");
    EXPECT_EQ(FilasCon("001"), 0);
    EXPECT_EQ(ColumnasCon("002"), 37);
    // a variable price of an empty customer branch too
    EXPECT_EQ(test::CuentaFilas("articulos_precios_variables", "cod_articulo = 'VACIA' and suc_cliente = '002'"), 1);
    // what is not the branch's data keeps its number
    EXPECT_EQ(test::CuentaFilas("sucursales", "id_sucursal = '001'"), 1);
    EXPECT_EQ(test::CuentaFilas("clientes_monedero", "sucursal = '001'"), 1);
    EXPECT_EQ(gSucursal, "002");
    EXPECT_EQ(int(test::AuditoriaCambios(203).size()), auditoria + 1);

    // back to 001 for the other tests
    Script script;
    Tecla("F7");
    EligeSucursal("001");
    Tecla("F3");
    EXPECT_EQ(test::Valor("select numero_sucursal from generales").toString(), "001");
    EXPECT_EQ(gSucursal, "001");
}

// The back office names the branch it runs as in its caption: moved to
// another branch, the caption follows the stored one at once.
TEST_F(Generales, ElTituloSigueALaSucursalGuardada)
{
    Script script;
    EXPECT_TRUE(menu->windowTitle().contains("001-CENTRO")) << menu->windowTitle().toStdString();
    for (const auto& [clave, titulo] : {std::pair{"002", "002-NORTE"}, std::pair{"001", "001-CENTRO"}}) {
        Tecla("F7");
        EligeSucursal(clave);
        Tecla("F3");
        ASSERT_EQ(forma->Estado, "");
        EXPECT_EQ(test::Valor("select numero_sucursal from generales").toString(), clave);
        EXPECT_TRUE(menu->windowTitle().contains(titulo)) << menu->windowTitle().toStdString();
    }
}

TEST_F(Generales, LimitesDeLaCaptura)
{
    struct Caso {
        const char* campo;
        double valor;
        const char* mensaje;   // "" when accepted
    };
    const Caso casos[] = {
        {"dias_sin_depurar", 0, "Los dias sin depurar deben estar entre 1 y 10,000."},
        {"dias_sin_depurar", 1, ""},
        {"dias_sin_depurar", 10000, ""},
        {"dias_sin_depurar", 10001, "Los dias sin depurar deben estar entre 1 y 10,000."},
        {"cantidad_minima", 99999, ""},
        {"cantidad_minima", 100000, "La cantidad mínima de artículos debe estar entre 0 y 99,999"},
        {"cantidad_minima", -1, "La cantidad mínima de artículos debe estar entre 0 y 99,999"},
        {"segundos_desasigna_usuarios", 36000, ""},
        {"segundos_desasigna_usuarios", 36001,
         "Los segundos para desasignar usuarios deben estar entre 0 y 36,000."},
        {"tope_aviso_recoleccion", 1000001, "El importe de recolección estar entre 0 y 1,000,000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + std::to_string(c.valor));
        forma->PageControl->setCurrentWidget(forma->TbShtReg);
        Script script;
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA");
        forma->Datos()->FieldByName(c.campo).SetAsFloat(c.valor);
        Tecla("F3");
        if (QString(c.mensaje).isEmpty()) {
            EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
            EXPECT_EQ(forma->Estado, "");
            EXPECT_EQ(test::Valor(QString("select ") + c.campo + " from generales").toDouble(), c.valor);
            continue;
        }
        EXPECT_EQ(test::Mensajes(script), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(forma->Estado, "MODIFICA");
        // the page of the box comes forward
        QWidget* pagina = QString(c.campo) == "tope_aviso_recoleccion" ? forma->tabDinero : forma->tabGenerales;
        EXPECT_EQ(forma->PageControl->currentWidget(), pagina);
        Tecla("F4");
    }
    ASSERT_EQ(test::Exec("update generales set dias_sin_depurar = 30, cantidad_minima = 0, "
                         "segundos_desasigna_usuarios = 600"),
              "");
    forma->sMnRefreshClick();
}

TEST_F(Generales, SoloElNombreComercialAuditaEseCampo)
{
    EXPECT_FALSE(forma->Accion("Nuevo")->isEnabled());
    EXPECT_FALSE(forma->Accion("Borrar")->isEnabled());
    // choices stored empty show their first item; they are written only when chosen
    ASSERT_EQ(test::Exec("update generales set aplica_nuevos_precios = '', sugiere_costo_pedido = '', "
                         "separador_articulos = ''"),
              "");
    forma->sMnRefreshClick();
    const auto antes = test::AuditoriaCambios(203);
    {
        Script script;
        forma->PageControl->setCurrentWidget(forma->TbShtReg);
        Tecla("F7");
        Escribe("edtNombreComercial", "LA ESQUINA");
        Tecla("F3");
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    EXPECT_EQ(test::Valor("select nombre_comercial from generales").toString(), "LA ESQUINA");
    const auto despues = test::AuditoriaCambios(203);
    ASSERT_EQ(despues.size(), antes.size() + 1);
    const QString datos = despues.last().datos;
    EXPECT_EQ(despues.last().operacion, "M");
    EXPECT_TRUE(datos.contains("nombre_comercial: LA ESQUINA")) << datos.toStdString();
    EXPECT_EQ(datos.count(": "), 1) << datos.toStdString();
    EXPECT_EQ(test::Valor("select numero_sucursal from generales").toString(), "001");
    // the row is never added or deleted here
    EXPECT_FALSE(forma->Accion("Nuevo")->isEnabled());
    EXPECT_FALSE(forma->Accion("Borrar")->isEnabled());
    EXPECT_EQ(test::Valor("select concat(aplica_nuevos_precios, '|', sugiere_costo_pedido, '|', "
                          "separador_articulos) from generales").toString(), "||");
    // the pages after the first are read-only again
    EXPECT_FALSE(forma->tabGenerales->isEnabled());
}

TEST_F(Generales, SalirDeUnaCajaRevisaSuLimite)
{
    const int antes = test::Valor("select dias_sin_depurar from generales").toInt();
    forma->PageControl->setCurrentWidget(forma->tabGenerales);
    Script script;
    Tecla("F7");
    ASSERT_EQ(forma->PageControl->currentWidget(), forma->tabGenerales);
    Escribe("edtDiasSinDepurar", "0");
    Control<QLineEdit>("edtFrecuenciaClave")->setFocus();
    EXPECT_EQ(test::Mensajes(script), QStringList{"Los dias sin depurar deben estar entre 1 y 10,000."});
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>("edtDiasSinDepurar"));
    // what was typed stays, selected, to be mended
    EXPECT_EQ(Control<QLineEdit>("edtDiasSinDepurar")->selectedText(), "0");
    // a value within the bounds passes quietly
    script.Clear();
    Escribe("edtDiasSinDepurar", "45");
    Control<QLineEdit>("edtFrecuenciaClave")->setFocus();
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    Tecla("F4");
    EXPECT_EQ(test::Valor("select dias_sin_depurar from generales").toInt(), antes);
}

// An out-of-range number stays in its box, selected, to be mended, however
// the box is left: Enter, Tab, a click on another box, and each of those
// while the notice takes the activation and gives it back later. Told once.
TEST_F(Generales, UnValorFueraDeRangoQuedaSeleccionadoComoSeaQueSeDejeLaCaja)
{
    enum class Salida { Enter, Tab, Clic };
    const struct {
        const char* nombre;
        Salida salida;
        bool avisoActiva;
    } casos[] = {{"Enter", Salida::Enter, false}, {"Tab", Salida::Tab, false},
                 {"clic", Salida::Clic, false},   {"Enter, el aviso activo", Salida::Enter, true},
                 {"Tab, el aviso activo", Salida::Tab, true}, {"clic, el aviso activo", Salida::Clic, true}};
    forma->PageControl->setCurrentWidget(forma->tabGenerales);
    QWidget aviso;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        Script script;
        if (c.avisoActiva)
            script.WhileShown([&aviso](const ui::testing::Record&) {
                aviso.show();
                QApplication::setActiveWindow(&aviso);
                QApplication::processEvents();
            });
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA");
        auto* caja = Control<QLineEdit>("edtDiasSinDepurar");
        auto* otra = Control<QLineEdit>("edtFrecuenciaClave");
        ASSERT_TRUE(caja && otra);
        Escribe("edtDiasSinDepurar", "10001");
        switch (c.salida) {
        case Salida::Enter: QTest::keyClick(caja, Qt::Key_Return); break;
        case Salida::Tab: QTest::keyClick(caja, Qt::Key_Tab); break;
        case Salida::Clic: QTest::mouseClick(otra, Qt::LeftButton); break;
        }
        // the notice gone, the activation comes back to the window
        aviso.hide();
        if (!menu->isActiveWindow()) {
            menu->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        }
        QApplication::processEvents();
        EXPECT_EQ(test::Mensajes(script), QStringList{"Los dias sin depurar deben estar entre 1 y 10,000."});
        EXPECT_EQ(QApplication::focusWidget(), caja);
        EXPECT_EQ(caja->text(), "10001");
        EXPECT_EQ(caja->selectedText(), "10001");
        script.WhileShown({});
        script.Clear();
        Tecla("F4");
    }
    EXPECT_EQ(test::Valor("select dias_sin_depurar from generales").toInt(), 30);
}

// The sale's quantity limits are quantities: a weighed minimum keeps its
// grams, shows them after F3 and stays when the row is saved again; more
// decimals than the box shows are stored as it shows them.
TEST_F(Generales, LaCantidadMinimaGuardaYMuestraSusGramos)
{
    auto* caja = Control<QLineEdit>("edtCantidadMinima");
    const struct {
        const char* tecleado;
        double guardado;
        const char* mostrado;
    } casos[] = {
        {"0.001", 0.001, "0.001"},
        {"0.0015", 0.002, "0.002"},
        {"0.755", 0.755, "0.755"},
        {"2", 2, "2.000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        forma->PageControl->setCurrentWidget(forma->tabGenerales);
        Script script;
        Tecla("F7");
        ASSERT_EQ(forma->Estado, "MODIFICA");
        Escribe("edtCantidadMinima", c.tecleado);
        Control<QLineEdit>("edtCantidadMaxima")->setFocus();
        Tecla("F3");
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
        ASSERT_EQ(forma->Estado, "");
        EXPECT_EQ(test::Valor("select cantidad_minima from generales").toDouble(), c.guardado);
        EXPECT_EQ(caja->text(), c.mostrado);
        // saved again through its box, the value stays
        Tecla("F7");
        caja->setFocus();
        Control<QLineEdit>("edtCantidadMaxima")->setFocus();
        Tecla("F3");
        EXPECT_EQ(test::Valor("select cantidad_minima from generales").toDouble(), c.guardado);
        EXPECT_EQ(caja->text(), c.mostrado);
    }
    ASSERT_EQ(test::Exec("update generales set cantidad_minima = 0"), "");
    forma->sMnRefreshClick();
}

TEST_F(Generales, SucursalQueNoExisteSeRechaza)
{
    forma->PageControl->setCurrentWidget(forma->TbShtReg);
    Script script;
    Tecla("F7");
    forma->cmbSucursales->setCurrentIndex(-1);
    forma->cmbSucursales->setFocus();
    Control<QLineEdit>("edtNombreComercial")->setFocus();
    EXPECT_EQ(test::Mensajes(script), QStringList{"La sucursal: , no se encuentra registrada."});
    EXPECT_EQ(QApplication::focusWidget(), forma->cmbSucursales);
    script.Clear();
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"La sucursal: , no se encuentra registrada."});
    EXPECT_EQ(forma->Estado, "MODIFICA");
    Tecla("F4");
    EXPECT_EQ(test::Valor("select numero_sucursal from generales").toString(), "001");
}

// While the parameters are being changed their own pages stay reachable by
// the keys that walk pages, from the page bar and from a field; only the
// table and the report filters are out of reach.
TEST_F(Generales, SusPaginasSeRecorrenMientrasSeCambian)
{
    QTabWidget* paginas = forma->PageControl;
    QTabBar* barra = paginas->tabBar();
    const int tabla = paginas->indexOf(forma->TbShtGrid);
    ASSERT_GT(tabla, 2);   // Empresa and the form's own pages come before the table
    paginas->setCurrentWidget(forma->TbShtReg);
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    barra->setFocus();
    for (int i = 1; i < tabla; ++i) {
        QTest::keyClick(barra, Qt::Key_Right);
        EXPECT_EQ(paginas->currentIndex(), i);
    }
    QTest::keyClick(barra, Qt::Key_Right);   // the table is next: refused
    EXPECT_EQ(paginas->currentIndex(), tabla - 1);
    QTest::keyClick(barra, Qt::Key_Left);
    EXPECT_EQ(paginas->currentIndex(), tabla - 2);

    // from a field: Ctrl+PgDn and Ctrl+PgUp, which pass over the table and
    // the filters to the first page (Ctrl+Tab is the window switch of the
    // program's workspace)
    paginas->setCurrentWidget(forma->TbShtReg);
    Control<QLineEdit>("edtNombreComercial")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(paginas->currentIndex(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(paginas->currentIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(paginas->currentIndex(), tabla - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(paginas->currentIndex(), 0);
    Tecla("Alt+T");
    EXPECT_EQ(paginas->currentIndex(), 0);
    EXPECT_EQ(forma->Estado, "MODIFICA");
    Tecla("F4");
    Tecla("Alt+T");
    EXPECT_EQ(paginas->currentWidget(), forma->TbShtGrid);
}

} // namespace
