// Operation types through the catalogue harness: the checks of a save, the
// folio series a save creates, F5's defaults kept while the code is typed,
// the kind rules run before every save, the kinds and formats offered by
// the switches and the scripts folder, and the two list reports.
#include <QCheckBox>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "backoffice/catalogs/CvnCatTipoMovimientos.h"
#include "core/util/CvnClasesOperacion.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "pos/cut/CvnCorte.h"
#include "pos/invoices/CvnCamposDocumento.h"
#include "pos/invoices/CvnDatosFactura.h"
#include "pos/invoices/CvnValidaCFD.h"
#include "support/corvanta/ModuloVenta.h"
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include "core/search/CvnBuscaCatalogo.h"
#include "core/security/CvnClaves.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnTiposPerfil.h"
#include "platform/data/Query.h"
#include "platform/report/Output.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "FuncionesTiposPagos.h"

namespace {

using ui::testing::Script;

class TiposMovimiento : public test::ArnesCatalogo<TfrmCatTipoMovimientos, test::SiembraTiposYPagos> {
protected:
    void SetUp() override
    {
        gUsaOrdenesServicio = true;
        ArnesCatalogo::SetUp();
        if (!forma)
            return;
        ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento like 'Z%'"), "");
        ASSERT_EQ(test::Exec("delete from folios where id_folio like 'Z%'"), "");
        ASSERT_TRUE(forma->Datos()->Requery());
    }
    void TearDown() override
    {
        ArnesCatalogo::TearDown();
        gUsaOrdenesServicio = false;
        gCodigoPerfilCliente.clear();
        gUsaFacturaElectronica = false;
        gDirectorioScripts.clear();
    }
    QString EntradaMenu() const override { return "mnuTipoMovimientos"; }
    QString NombreForma() const override { return "frmCatTipoMovimientos"; }

    // Chooses the entry of a column's list that starts with the code.
    void Elige(const QString& columna, const QString& codigo)
    {
        QComboBox* c = forma->Lista(columna);
        ASSERT_TRUE(c) << columna.toStdString();
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(codigo)) {
                c->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no entry " << codigo.toStdString() << " in " << columna.toStdString();
    }
    void Nuevo(const QString& clave)
    {
        Tecla("F5");
        Escribe("dbeClave", clave);
        Escribe("dbeDescripcion", "TIPO " + clave);
    }
    static QString Columna(const QString& clave, const QString& columna)
    {
        return test::Valor("select " + columna + " from movimientos_tipos where codigo_movimiento = '" + clave + "'")
            .toString();
    }
    static QStringList Items(QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
};

TEST_F(TiposMovimiento, SeriesReservadasYFolioDeLaSerie)
{
    Script script;
    Nuevo("ZZ1");
    for (const char* serie : {"VEN", "NVE", "FAF", "FRF", "FCC", "FRP", "FAP", "FCA", "FVM", "FOR", "COT", "PZI",
                              "PZD", "TRA", "PED", "PRF", "PME"}) {
        SCOPED_TRACE(serie);
        script.Clear();
        Escribe("dbeSerie", serie);
        Tecla("F3");
        EXPECT_EQ(test::Mensajes(script),
                  QStringList{QString("Clave folio movimiento %1 reservada por el Corvanta. Utilice otra clave").arg(serie)});
        EXPECT_EQ(forma->Estado, "ALTA");
        EXPECT_EQ(Control<QLineEdit>("dbeSerie")->text(), "");
    }
    Escribe("dbeSerie", "ZZS");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::Valor("select concat(id_folio, '|', id_caja, '|', folio, '|', descripcion) from folios "
                          "where id_folio = 'ZZS'").toString(),
              "ZZS|0|0|OPERACION ZZ1");
    // saving again adds none; a blank series adds none
    ASSERT_TRUE(forma->Datos()->Locate("codigo_movimiento", "ZZ1"));
    Tecla("F7");
    Tecla("F3");
    EXPECT_EQ(test::CuentaFilas("folios", "id_folio = 'ZZS'"), 1);
    const int folios = test::CuentaFilas("folios");
    Nuevo("ZZ2");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(test::CuentaFilas("folios"), folios);
}

TEST_F(TiposMovimiento, ValoresDeF5YReglasAlGuardar)
{
    Script script;
    // F5, code and description only: the lists' first entries and what the
    // kind rules set, not blanks
    Nuevo("ZZ3");
    Tecla("F3");
    ASSERT_EQ(forma->Estado, "");
    EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
    const QStringList columnas{"tipo_de_operacion", "pide_codigo_barras", "tipo_movim", "afecta_costos",
                               "pide_provedor", "requiere_autorizacion", "pedir_cliente", "pide_vendedor",
                               "ticket_o_factura", "datos_cliente_imprimir", "imprime_ticket_depto",
                               "tipo_recibo_impresion", "forma_de_endosar", "codigo_pago_bancario",
                               "desglosar_departamentos_ffd", "salida_sin_pago"};
    QStringList valores;
    for (const QString& c : columnas)
        valores << Columna("ZZ3", c);
    EXPECT_EQ(valores, (QStringList{"V", "A", "E", "N", "", "N", "N", "N", "T", "F", "A", "", "", "", "N", "N"}));
    EXPECT_TRUE(test::AuditoriaCambios(241).last().datos.startsWith("Movimiento: ZZ3"))
        << test::AuditoriaCambios(241).last().datos.toStdString();

    // a kind B needs its balance number
    script.Clear();
    Nuevo("ZZ4");
    Elige("tipo_de_operacion", "B");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"Debe registrar el número del saldo a afectar."});
    EXPECT_EQ(forma->Estado, "ALTA");
    Elige("afectar_saldo_cliente", "2");
    Tecla("F3");
    EXPECT_EQ(Columna("ZZ4", "afectar_saldo_cliente"), "2");

    // whatever the disabled lists were made to show, the kinds' invariants
    // are what is stored
    for (const char* tipo : {"S", "O", "F", "C", "R", "V"}) {
        SCOPED_TRACE(tipo);
        const QString clave = QString("ZK") + tipo;
        Nuevo(clave);
        Elige("tipo_de_operacion", tipo);
        Elige("tipo_movim", "E");
        Elige("afecta_costos", "P");
        Elige("pide_provedor", "S");
        Tecla("F3");
        ASSERT_EQ(forma->Estado, "");
        EXPECT_EQ(Columna(clave, "tipo_movim"), QString(tipo) == "V" ? "E" : "N");
        EXPECT_EQ(Columna(clave, "afecta_costos"), "N");
        EXPECT_EQ(Columna(clave, "pide_provedor"), "");
    }
    // a blank kind is refused
    script.Clear();
    Nuevo("ZZ5");
    forma->cmbTipoOperacion->setCurrentIndex(-1);
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script), QStringList{"Debe seleccionar el tipo de operación."});
    EXPECT_EQ(test::CuentaFilas("movimientos_tipos", "codigo_movimiento = 'ZZ5'"), 0);
}

// A stored blank is shown as it is and saved back as it is: 010 asks for
// the salesperson at the till (anything but "N" does), and saving another
// change of it must not make it "N". What the user picks is written.
TEST_F(TiposMovimiento, UnBlancoGuardadoNoSeEscribeComoEleccion)
{
    ASSERT_EQ(Columna("010", "pide_vendedor"), "");
    ASSERT_TRUE(forma->Datos()->Locate("codigo_movimiento", "010"));
    QComboBox* vendedor = forma->Lista("pide_vendedor");
    ASSERT_TRUE(vendedor);
    EXPECT_EQ(vendedor->currentText(), "");
    Script script;
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    EXPECT_EQ(vendedor->currentText(), "");
    EXPECT_TRUE(forma->Control("con_autorizacion_vendedor")->isEnabled());
    Escribe("dbeDescripcion", "VENTA MOSTRADOR");
    Tecla("F3");
    ASSERT_EQ(forma->Estado, "") << script.Report().toStdString();
    EXPECT_EQ(Columna("010", "descripcion"), "VENTA MOSTRADOR");
    EXPECT_EQ(Columna("010", "pide_vendedor"), "");

    Tecla("F7");
    Elige("pide_vendedor", "E");
    Tecla("F3");
    EXPECT_EQ(Columna("010", "pide_vendedor"), "E");
}

TEST_F(TiposMovimiento, MinimoTecleadoContraGuardado)
{
    ASSERT_TRUE(forma->Datos()->Locate("codigo_movimiento", "A01"));
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    Escribe("dbeImporteMinimo", "250");
    Elige("tipo_de_operacion", "V");
    EXPECT_DOUBLE_EQ(forma->Datos()->FieldByName("importe_minimo_apartado").AsFloat(), 0);
    Tecla("F4");
    Tecla("F7");
    Elige("tipo_de_operacion", "V");
    EXPECT_DOUBLE_EQ(forma->Datos()->FieldByName("importe_minimo_apartado").AsFloat(), 100);
    EXPECT_FALSE(forma->Control("importe_minimo_apartado")->isEnabled());
    Tecla("F4");
}

// F2 on the end-of-day customer of a global invoice type (the box is
// open for those alone, and only while editing) opens the customers' search
// on the configured first column, and the choice goes into the field.
TEST_F(TiposMovimiento, ClienteDeFinDeDiaSeBuscaDesdeLaColumnaConfigurada)
{
    ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento = 'FAFD'"), "");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "FAFD"}, {"descripcion", "FACTURA GLOBAL"},
                                                      {"tipo_de_operacion", "F"}, {"tipo_movim", "S"}}),
              "");
    ASSERT_TRUE(forma->Datos()->Requery());
    ASSERT_TRUE(forma->Datos()->Locate("codigo_movimiento", "FAFD"));
    auto* caja = Control<QLineEdit>("dbeClienteFinDia");
    ASSERT_TRUE(caja);
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    ASSERT_TRUE(caja->isEnabled());
    const quint8 antes = gIndiceBusquedaInicialClientes;
    gIndiceBusquedaInicialClientes = 2;
    int modo = -1;
    Script script;
    script.Modal([&modo](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
        if (!b)
            return 0;
        modo = b->Modo;
        // customer 5 chosen
        QAbstractItemModel* m = b->GridDatos->model();
        for (int i = 0; i < m->rowCount(); ++i)
            for (int k = 0; k < m->columnCount(); ++k)
                if (m->index(i, k).data().toString().trimmed() == "CLIENTE CINCO")
                    b->GridDatos->setCurrentIndex(m->index(i, k));
        b->BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    caja->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), caja);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    gIndiceBusquedaInicialClientes = antes;
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_EQ(modo, 2);
    EXPECT_EQ(caja->text().trimmed(), "5");
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "");
    EXPECT_EQ(Columna("FAFD", "cliente_factura_fin_dia"), "5");
    ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento = 'FAFD'"), "");
}

TEST_F(TiposMovimiento, TiposYFormatosOfrecidos)
{
    auto tipos = [this] {
        forma->LlenaTipos();
        QStringList r;
        for (const QString& t : Items(forma->cmbTipoOperacion))
            r << t.left(1);
        return r.join("");
    };
    gUsaOrdenesServicio = false;
    EXPECT_EQ(tipos(), "VMASFTCBR");
    gUsaOrdenesServicio = true;
    gCodigoPerfilCliente = "002";
    EXPECT_EQ(tipos(), "VMASOFTCBRJ");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* nombre : {"factura.fdi", "Pedido.FDI", "notas.txt"}) {
        QFile f(dir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    gDirectorioScripts = dir.path() + "/";
    gUsaFacturaElectronica = true;
    Nuevo("ZZ6");
    struct Caso {
        const char* tipo;
        const char* impresion;
        bool electronicos;
    };
    for (const Caso& c : {Caso{"V", "T", false}, Caso{"V", "F", true}, Caso{"V", "P", false}, Caso{"R", "T", true}}) {
        SCOPED_TRACE(std::string(c.tipo) + c.impresion);
        Elige("tipo_de_operacion", c.tipo);
        Elige("ticket_o_factura", c.impresion);
        forma->LlenaFormatos();
        const QStringList items = Items(forma->cmbFormato);
        EXPECT_EQ(items.contains("CFDI_CARTA"), c.electronicos);
        EXPECT_EQ(items.contains("CFCBB_TICKET"), c.electronicos);
        EXPECT_TRUE(items.contains("FACTURA_GRAFICA"));
        EXPECT_TRUE(items.contains("FACTURA.FDI"));
        EXPECT_TRUE(items.contains("PEDIDO.FDI"));
        EXPECT_FALSE(items.contains("NOTAS.TXT"));
    }
    gUsaFacturaElectronica = false;
    Elige("tipo_de_operacion", "V");
    Elige("ticket_o_factura", "F");
    forma->LlenaFormatos();
    EXPECT_FALSE(Items(forma->cmbFormato).contains("CFDI_CARTA"));
    // the format file is stored by its upper-case name
    forma->cmbFormato->setCurrentIndex(forma->cmbFormato->findText("FACTURA.FDI"));
    Tecla("F3");
    EXPECT_EQ(Columna("ZZ6", "formato_impresion"), "FACTURA.FDI");
}

// A format chosen from the opened list is the one stored: coming back from
// its own list the combo is not filled again over the choice.
TEST_F(TiposMovimiento, FormatoElegidoDeLaListaAbierta)
{
    Nuevo("ZZ8");
    Elige("tipo_de_operacion", "V");
    Elige("ticket_o_factura", "T");
    forma->cmbFormato->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const int i = forma->cmbFormato->findText("FACTURA_GRAFICA");
    ASSERT_GT(i, 0);
    forma->cmbFormato->showPopup();
    QAbstractItemView* lista = forma->cmbFormato->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lista->isVisible(); }, 1000));
    lista->setCurrentIndex(lista->model()->index(i, 0));
    QTest::keyClick(lista, Qt::Key_Return);
    QTRY_VERIFY(!lista->isVisible());
    EXPECT_EQ(forma->cmbFormato->currentText(), "FACTURA_GRAFICA");
    Tecla("F3");
    EXPECT_EQ(Columna("ZZ8", "formato_impresion"), "FACTURA_GRAFICA");
}

TEST_F(TiposMovimiento, ReportesGenerales)
{
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "Z'Q"}, {"descripcion", "CON COMILLA"},
                                                      {"tipo_de_operacion", "V"}}),
              "");
    ASSERT_TRUE(forma->Datos()->Requery());
    forma->PageControl->setCurrentWidget(forma->tabFiltroReporte);
    forma->rango.todos->setChecked(false);
    auto elige = [](QComboBox* c, const QString& clave) {
        const int i = c->findData(clave);
        ASSERT_GE(i, 0) << clave.toStdString();
        c->setCurrentIndex(i);
    };
    elige(forma->rango.inicial, "Z'Q");
    elige(forma->rango.final, "Z'Q");
    for (bool primero : {true, false}) {
        SCOPED_TRACE(primero);
        (primero ? forma->rbGenerales1 : forma->rbGenerales2)->setChecked(true);
        Script script;
        script.Modal(0);   // the preview
        Tecla("F9");
        ASSERT_TRUE(forma->UltimoReporte);
        const QString texto = report::TextOf(*forma->UltimoReporte);
        forma->UltimoReporte.reset();
        EXPECT_TRUE(texto.contains("Catálogo de tipos de movimientos en el inventario"));
        EXPECT_TRUE(texto.contains("Movimiento inicial: "));
        EXPECT_TRUE(texto.contains("Movimiento final  : "));
        EXPECT_TRUE(texto.contains("CON COMILLA"));
        EXPECT_FALSE(texto.contains("APARTADO"));
        // both lists outlive the loop (a list built inside ?: dies before it runs)
        static const QStringList generales1 = {"Tipo de operación", "Serie facturación", "Puerto impresión factura"};
        static const QStringList generales2 = {"Con cifras control", "Cuenta póliza", "Exportación adirace"};
        for (const QString& leyenda : primero ? generales1 : generales2)
            EXPECT_TRUE(texto.contains(leyenda)) << leyenda.toStdString();
    }
    // the range's rows are gone: nothing to print
    ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento = 'Z''Q'"), "");
    Script script;
    Tecla("F9");
    EXPECT_EQ(test::Mensajes(script), QStringList{"No existen datos para generar el reporte."});
    EXPECT_FALSE(forma->UltimoReporte);
}

} // namespace
namespace {

// F7 and F5 put the keys on the first field that takes them (the form opens
// its fields after the command): what is typed at once goes into it.
TEST_F(TiposMovimiento, EditarYNuevoDejanElTecladoEnElPrimerCampo)
{
    ASSERT_TRUE(forma->Datos()->Locate("codigo_movimiento", "010"));
    Tecla("F7");
    ASSERT_EQ(forma->Estado, "MODIFICA");
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    EXPECT_EQ(foco->objectName(), "dbeDescripcion");
    const QString antes = Control<QLineEdit>("dbeDescripcion")->text();
    QTest::keyClick(foco, Qt::Key_End);
    QTest::keyClicks(foco, " X");
    EXPECT_EQ(Control<QLineEdit>("dbeDescripcion")->text(), antes + " X");
    // Shift+Tab and Tab again: every stop on the way shows where the keys are
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    EXPECT_FALSE(qobject_cast<QAbstractScrollArea*>(foco)) << foco->objectName().toStdString();
    QTest::keyClick(foco, Qt::Key_Tab);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "dbeDescripcion");
    Tecla("F4");
    Tecla("F5");
    ASSERT_EQ(forma->Estado, "ALTA");
    foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    QTest::keyClicks(foco, "Z7");
    EXPECT_EQ(Control<QLineEdit>("dbeClave")->text(), "Z7");
    Tecla("F4");
}

// F7 that first asks who is working: once the identification has closed
// and the window is active again, the keys are on the first field.
TEST_F(TiposMovimiento, TrasIdentificarseElTecladoQuedaEnElPrimerCampo)
{
    ASSERT_EQ(test::Exec("delete from fun_usuarios where clave_usuario = '00'"), "");
    ASSERT_EQ(test::InsertaFila("fun_usuarios", {{"clave_usuario", "00"}, {"clave_secreta", CifraClaveUsuario("SUPER")},
                                                 {"nombre", "SUPERVISOR"}, {"grupo", ""}, {"estatus", "A"},
                                                 {"fecha_expira", "2100-01-01 00:00:00"}}),
              "");
    ASSERT_TRUE(forma->Datos()->Locate("codigo_movimiento", "010"));
    gUsuario.clear();
    {
        Script script;
        script.Modal([](QDialog& d) {
            auto* f = qobject_cast<TFrmIdentificacion*>(&d);
            if (!f)
                return 0;
            f->CmbUsuarios->setEditText("00");
            QTest::keyClicks(f->EdtContrasena, "SUPER");
            QTest::mouseClick(f->BitAceptar, Qt::LeftButton);
            return ui::testing::DialogResult;
        });
        Tecla("F7");
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    ASSERT_EQ(forma->Estado, "MODIFICA");
    EXPECT_EQ(gUsuario, "00");
    // the window manager gives the window the keys again
    menu->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    EXPECT_EQ(foco->objectName(), "dbeDescripcion");
    Tecla("F4");
}

} // namespace

// A reprint operation made here with its defaults ("090 REIMPRESION", kind
// R) recovers invoice FAC 4 of a text format: the invoice data show its own
// number, which cannot be changed, the sheet prints it, and nothing is
// written: no second invoice row, no number taken from the series.
TEST_F(TiposMovimiento, UnaReimpresionHechaEnLaFormaImprimeElFolioDelDocumento)
{
    ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento = '090'"), "");
    ASSERT_TRUE(forma->Datos()->Requery());
    {
        Script script;
        Tecla("F5");
        Escribe("dbeClave", "090");
        Escribe("dbeDescripcion", "REIMPRESION");
        Elige("tipo_de_operacion", "R");
        Tecla("F3");
        ASSERT_EQ(forma->Estado, "") << script.Report().toStdString();
    }
    ASSERT_EQ(Columna("090", "tipo_de_operacion"), "R");

    // the till, its invoice printer a folder, the demo's text format
    QTemporaryDir carpeta;
    const QString impresora = carpeta.filePath("impresora");
    ASSERT_TRUE(QDir().mkpath(impresora));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/scripts/demo-formatos/FACTURA_GRAFICA.fdi",
                            carpeta.filePath("FACTURA_GRAFICA.fdi")));
    gDirectorioScripts = carpeta.path() + "/";
    const QString trabajoAntes = gDirectorioTrabajo;
    gDirectorioTrabajo = carpeta.path() + "/";
    const quint8 cajaAntes = gCaja;
    gCaja = 78;
    for (const char* sql : {"delete from impresoras where id_impresora = 'TXTA'", "delete from cajas where numero = 78",
                            "delete from movimientos_facturas where id_movimiento = 4",
                            "delete from movimientos_maestro where id_movimiento = 4",
                            "delete from folios where id_folio = 'FAC'",
                            "update movimientos_tipos set formato_impresion = 'FACTURA_GRAFICA.FDI' "
                            "where codigo_movimiento = '012'"})
        ASSERT_EQ(test::Exec(sql), "") << sql;
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "TXTA"}, {"nombre", "TEXTO"}, {"tipo_impresora", "A"}}),
              "");
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 78}, {"nombre", "CAJA78"}, {"impresora_facturas", impresora},
                                          {"id_impresora_facturas", "TXTA"}}),
              "");
    ASSERT_EQ(test::InsertaFila("folios", {{"id_folio", "FAC"}, {"id_caja", 0}, {"folio", 5}, {"descripcion", "FAC"},
                                           {"folio_limite", 0}}),
              "");
    const QDateTime fecha(QDate(2026, 3, 2), QTime(10, 15));
    ASSERT_EQ(test::InsertaFila("movimientos_maestro", {{"id_movimiento", 4}, {"sucursal", gSucursal},
                                                        {"cod_movimiento", "012"}, {"serie_factura", "FAC"},
                                                        {"num_factura", 4}, {"num_factura_fin", 4},
                                                        {"fecha_hora_movim", fecha}, {"fecha_hora_factura", fecha}}),
              "");
    ASSERT_EQ(test::InsertaFila("movimientos_facturas", {{"id_movimiento", 4}, {"sucursal", gSucursal},
                                                         {"tipo_movimiento", "F"}, {"serie_documento", "FAC"},
                                                         {"num_documento", 4}, {"estatus", "N"}}),
              "");

    auto venta = test::ConectaDMVenta();
    ASSERT_TRUE(venta);
    // a new operation, as the till starts it
    venta->LimpiaOperacion();
    // the operation chosen, then what the recovery of movement 4 leaves:
    // the invoice's own type current, its numbers, its format
    ASSERT_TRUE(BuscaTipoMovimiento("090"));
    gOperacionReimpresion = campos_documento::TipoMov("tipo_de_operacion") == "R";
    gFormatoReimpresion = campos_documento::TipoMov("formato_impresion");
    ASSERT_TRUE(BuscaTipoMovimiento("012"));
    gFormatoReimpresion = campos_documento::TipoMov("formato_impresion");
    gImprimirTicketFactura = "F";
    gIdMovimientoRecuperado = 4;
    gFolioVentaRecuperado = 4;
    gSerieFacturaRecuperada = "FAC";
    gFolioFacturaRecuperada = 4;
    gFechaHoraMovimientoRecuperado = fecha;
    QString mensaje;
    ASSERT_TRUE(ValidaConfiguracionCFD(gFormatoReimpresion, mensaje)) << mensaje.toStdString();
    // the recovered line as the recovery leaves it, without the typing checks
    venta->DataGridVenta->BeforePost = nullptr;
    data::DataSet& g = *venta->DataGridVenta;
    ASSERT_TRUE(g.Append());
    g.FieldByName("Codigo").SetAsString("1001");
    g.FieldByName("Cantidad").SetAsFloat(1);
    g.FieldByName("Precio").SetAsFloat(10);
    g.FieldByName("Total").SetAsFloat(10);
    g.FieldByName("cod_iva").SetAsString("A");
    ASSERT_TRUE(g.Post());
    venta->CalculaSubtotalVenta();
    venta->CalculaTotalVenta();

    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TfrmDatosFactura&>(d);
        EXPECT_EQ(f.lblFolio->text(), "Folio FAC");
        EXPECT_EQ(f.edtFolio->text(), "4");
        EXPECT_TRUE(f.edtFolio->isReadOnly());
        f.BtnImprimir->click();
        return d.result();
    });
    ASSERT_TRUE(PideDatosFactura(true)) << script.Report().toStdString();
    int folio = 0, id = 0;
    EXPECT_TRUE(RegistraOperacion("012", "00", folio, 0, 0, id)) << script.Report().toStdString();
    EXPECT_EQ(folio, 4);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(test::Valor("select group_concat(concat(serie_documento, num_documento)) from movimientos_facturas "
                          "where id_movimiento = 4").toString(),
              "FAC4");
    EXPECT_EQ(test::Valor("select folio from folios where id_folio = 'FAC'").toInt(), 5);
    EXPECT_EQ(test::Valor("select concat(num_factura, '-', num_factura_fin) from movimientos_maestro "
                          "where id_movimiento = 4").toString(),
              "4-4");
    QFile hoja(carpeta.filePath("Factura_Caja78.txt"));
    ASSERT_TRUE(hoja.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(hoja.readAll());
    EXPECT_TRUE(QRegularExpression("Folio: +4\\b").match(texto).hasMatch()) << texto.toStdString();

    InicializaEstadoVenta();
    gImprimirTicketFactura.clear();
    gFormatoReimpresion.clear();
    gCaja = cajaAntes;
    gDirectorioTrabajo = trabajoAntes;
    test::DescartaDMVenta(venta);
}

// An operation that reprints takes no numbers: a series left from another
// kind is refused, and taken away, at the save.
TEST_F(TiposMovimiento, UnaReimpresionNoLlevaClaveDeFolio)
{
    Script script;
    Nuevo("ZZR");
    Elige("tipo_de_operacion", "V");
    Escribe("dbeSerie", "ZZS");
    Elige("tipo_de_operacion", "R");
    Tecla("F3");
    EXPECT_EQ(test::Mensajes(script),
              QStringList{"Una operación de reimpresión imprime cada documento con su propio folio: no lleva clave "
                          "folio movimiento"});
    EXPECT_EQ(forma->Estado, "ALTA");
    script.Clear();
    Tecla("F3");
    EXPECT_EQ(forma->Estado, "") << script.Report().toStdString();
    EXPECT_EQ(Columna("ZZR", "serie_facturacion"), "");
}

// A type of every kind the registry offers, made through the form as a
// user makes one: F5, its kind, an incoming movement that moves the costs
// and asks a supplier, a folio key typed first, F3. Each is stored as the
// form showed it (the key too, where the kind closes its box), a reprint
// refuses its key (it prints each document with its own number) and is
// stored once the key is cleared; read back, the form
// shows each list as stored, the balance to affect only for a customer
// payment, and the electronic formats to a reprint whatever it prints.
TEST_F(TiposMovimiento, CadaClaseSeGuardaYSeMuestraComoLaFormaLaEnsena)
{
    gUsaOrdenesServicio = true;
    gCodigoPerfilCliente = "002";
    const QStringList columnas{"tipo_movim", "afecta_costos", "pide_provedor", "pedir_cliente", "ticket_o_factura",
                               "pide_vendedor"};
    for (const TClaseOperacion& c : ClasesOperacion()) {
        SCOPED_TRACE(c.codigo.toStdString());
        ASSERT_TRUE(!c.ofrecida || c.ofrecida()) << "the kind is offered by a feature this test does not turn on";
        forma->LlenaTipos();
        Script script;
        const QString clave = "ZC" + c.codigo;
        Nuevo(clave);
        // the folio key typed under the kind F5 starts with, then the kind
        QWidget* serie = forma->Control("serie_facturacion");
        ASSERT_TRUE(serie && serie->isEnabled());
        Escribe("dbeSerie", "ZZS");
        Elige("tipo_de_operacion", c.codigo);
        const QString mostrada = qobject_cast<QLineEdit*>(serie)->text().trimmed();
        for (const auto& [columna, codigo] : {std::pair{"tipo_movim", "E"}, std::pair{"afecta_costos", "P"},
                                              std::pair{"pide_provedor", "S"}}) {
            QComboBox* l = forma->Lista(columna);
            ASSERT_TRUE(l);
            if (l->isEnabled())
                Elige(columna, codigo);
        }
        if (forma->cmbSaldoCliente->isVisibleTo(forma.data()))
            Elige("afectar_saldo_cliente", "1");
        Tecla("F3");
        if (c.codigo == "R") {
            EXPECT_EQ(test::Mensajes(script),
                      QStringList{"Una operación de reimpresión imprime cada documento con su propio folio: no lleva "
                                  "clave folio movimiento"});
            script.Clear();
            Tecla("F3");
        }
        ASSERT_EQ(forma->Estado, "") << script.Report().toStdString();
        EXPECT_TRUE(test::Mensajes(script).isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(Columna(clave, "tipo_de_operacion"), c.codigo);
        EXPECT_EQ(Columna(clave, "serie_facturacion").trimmed(), c.codigo == "R" ? QString() : mostrada);
        // what the form showed is what was stored, and is shown again
        QStringList mostrado, guardado;
        for (const QString& col : columnas) {
            mostrado << forma->CodigoLista(col);
            guardado << Columna(clave, col).trimmed();
        }
        ASSERT_TRUE(forma->Datos()->Locate("codigo_movimiento", "010"));   // away and back
        forma->MuestraListas();
        ASSERT_TRUE(forma->Datos()->Locate("codigo_movimiento", clave));
        forma->MuestraListas();
        QStringList releido;
        for (const QString& col : columnas)
            releido << forma->CodigoLista(col);
        EXPECT_EQ(guardado, mostrado);
        EXPECT_EQ(releido, guardado);
        EXPECT_EQ(forma->cmbSaldoCliente->isVisibleTo(forma.data()), c.codigo == "B");
        EXPECT_EQ(forma->dbeSaldoCliente->isVisibleTo(forma.data()), c.codigo != "B");
        // the electronic formats: a reprint's, whatever it prints
        forma->LlenaFormatos();
        QStringList formatos;
        for (int i = 0; i < forma->cmbFormato->count(); ++i)
            formatos << forma->cmbFormato->itemText(i);
        EXPECT_EQ(formatos.contains("CFDI_CARTA"), c.codigo == "R");
    }
}
