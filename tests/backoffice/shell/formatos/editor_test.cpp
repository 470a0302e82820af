// The document-format editor opened from its menu entries: bands and their
// refusal, inserting and deleting rows, the concept picker, a cell beyond an
// 80-column printer kept through load and save, the demo's format with one
// cell changed saved as it was otherwise, leaving with and without
// changes, the invoice preview's checks with a double of the printer and
// its observation rows through the real one.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/shell/CvnCatalogos.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/shell/CvnConfiguraFactura.h"
#include "backoffice/shell/CvnSeleccionaCampo.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMOperaCatalogos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DialogScript.h"
#include "pos/invoices/CvnImprimeDocumento.h"
#include "pos/sale/CvnDMVentas.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "support/corvanta/ModuloComun.h"
#include "support/corvanta/ModuloSembrado.h"

namespace {

using ui::testing::Script;

void SiembraEditor()
{
    ASSERT_EQ(test::Exec("delete from fun_derechos where grupo_usuario = 'U' and clave = '00' and funcion = 258"), "");
    ASSERT_EQ(test::InsertaFila("fun_derechos", {{"grupo_usuario", "U"}, {"clave", "00"}, {"funcion", 258},
                                                 {"permite", "S"}, {"otorga", "S"}}),
              "");
}

bool Dijo(const Script& script, const QString& texto)
{
    for (const QString& t : script.Texts())
        if (t.contains(texto))
            return true;
    return false;
}

class Editor : public test::ModuloSembrado<SiembraEditor> {
protected:
    void SetUp() override
    {
        gSucursal = QStringLiteral("001");
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        dmCorvanta = test::ConectaDMCorvanta();
        ASSERT_TRUE(dmCorvanta);
        {
            Script inicio;
            menu = std::make_unique<TfrmMenuCatalogos>();
            menu->resize(1000, 700);
            menu->show();
            inicio.Clear();
        }
        gUsuario = QStringLiteral("00");
        editor = Abre("mnuConfiguraFactura");
        ASSERT_TRUE(editor);
    }
    void TearDown() override
    {
        ServiciosImprimeDocumento = {};
        menu.reset();
        test::DescartaDMCorvanta(dmCorvanta);
        ModuloSembrado::TearDown();
    }
    TfrmConfiguraFactura* Abre(const QString& entrada)
    {
        Script script;
        menu->Accion(entrada)->trigger();
        return qobject_cast<TfrmConfiguraFactura*>(menu->Forma("frmConfiguraFactura"));
    }
    void Celda(int fila, int columna)   // columna 0 the band, 1..132 the cells
    {
        editor->dbgFactura->setFocus();
        editor->dbgFactura->setCurrentIndex(editor->DatFactura->index(fila - 1, columna + 1));
    }
    QString Texto(int fila, int columna) const { return editor->DatFactura->Texto(fila, columna); }

    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TfrmMenuCatalogos> menu;
    QPointer<TfrmConfiguraFactura> editor;
};

TEST_F(Editor, BandasYFilas)
{
    EXPECT_EQ(editor->windowTitle(), QString::fromUtf8("Edición de formatos de impresión de facturas"));
    // always 132 cell columns
    EXPECT_EQ(editor->DatFactura->columnCount(), 134);
    {
        Script script;
        script.Modal(1);
        Celda(4, 0);
        QTest::keyClick(editor->dbgFactura, Qt::Key_X);
        EXPECT_TRUE(Dijo(script, "No puede seleccionar el tipo de banda: X")) << script.Report().toStdString();
        QTest::keyClick(editor->dbgFactura, Qt::Key_T);
    }
    EXPECT_EQ(Texto(4, 0), "T");
    // the band's pick list stores the letter
    {
        QAbstractItemDelegate* lista = editor->dbgFactura->itemDelegateForColumn(1);
        const QModelIndex banda = editor->DatFactura->index(5, 1);
        std::unique_ptr<QWidget> w(lista->createEditor(editor->dbgFactura->viewport(), {}, banda));
        static_cast<QComboBox*>(w.get())->setCurrentText("O Observaciones Finales");
        lista->setModelData(w.get(), editor->DatFactura, banda);
        EXPECT_EQ(Texto(6, 0), "O");
        editor->DatFactura->setData(banda, "");
    }

    // Insertar fila on row 80 leaves an empty row 80 of its band
    editor->DatFactura->setData(editor->DatFactura->index(79, 1), "F");
    editor->DatFactura->setData(editor->DatFactura->index(79, 10), "FIN");
    Celda(80, 9);
    QTest::keyClick(editor->dbgFactura, Qt::Key_Insert);
    EXPECT_EQ(Texto(80, 0), "F");
    EXPECT_EQ(Texto(80, 9), "");
    EXPECT_EQ(Texto(4, 0), "T");

    // Insertar fila in the middle moves the rows down; Borrar fila moves them back
    editor->DatFactura->setData(editor->DatFactura->index(4, 3), "QUINTA");
    Celda(4, 1);
    QTest::keyClick(editor->dbgFactura, Qt::Key_Insert);
    EXPECT_EQ(Texto(4, 0), "T");
    EXPECT_EQ(Texto(5, 0), "T");
    EXPECT_EQ(Texto(6, 2), "QUINTA");
    Celda(4, 1);
    QTest::keyClick(editor->dbgFactura, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Texto(5, 2), "QUINTA");
    EXPECT_EQ(Texto(80, 0), "");
    // Borrar fila on row 80 leaves an empty row 80 without band
    Celda(80, 1);
    editor->BorraFila();
    EXPECT_EQ(Texto(80, 0), "");
    EXPECT_EQ(Texto(79, 0), "");

    // copy and paste of a cell, and the label of the selected cell
    Celda(5, 2);
    QTest::keyClick(editor->dbgFactura, Qt::Key_C, Qt::ControlModifier);
    Celda(7, 40);
    QTest::keyClick(editor->dbgFactura, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Texto(7, 40), "QUINTA");
    EXPECT_EQ(editor->lblCampo->text(), "QUINTA");
}

TEST_F(Editor, ElegirConceptoPorTipoDeDocumento)
{
    Celda(3, 10);
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = dynamic_cast<TfrmSeleccionaCampo&>(d);
        EXPECT_EQ(f.windowTitle(), "Conceptos a incluir en la factura");
        EXPECT_EQ(f.rbGrupo[2]->text(), "Factura");
        f.rbGrupo[3]->click();
        f.cmbCampo->setCurrentText("RFC_cliente,15");
        return 1;
    });
    QTest::keyClick(editor->dbgFactura, Qt::Key_F3);
    EXPECT_EQ(Texto(3, 10), "@.RFC_cliente,15");

    // the order kind: the lists follow it
    gTipoDocumentoFormato = "Pedido";
    Celda(3, 20);
    script.Modal([](QDialog& d) {
        auto& f = dynamic_cast<TfrmSeleccionaCampo&>(d);
        EXPECT_EQ(f.windowTitle(), "Conceptos a incluir en el pedido");
        EXPECT_EQ(f.rbGrupo[3]->text(), "Provedores");
        return 0;
    });
    QTest::keyClick(editor->dbgFactura, Qt::Key_F3);
    EXPECT_EQ(Texto(3, 20), "");
    EXPECT_TRUE(script.Failures().isEmpty()) << script.Report().toStdString();

    // the order entry brings the open editor forward with its caption
    EXPECT_EQ(Abre("mnuConfiguraPedido"), editor);
    EXPECT_EQ(editor->windowTitle(), QString::fromUtf8("Edición de formatos de impresión de pedidos"));
    EXPECT_EQ(Texto(3, 10), "@.RFC_cliente,15");
}

TEST_F(Editor, CeldaFueraDelAnchoDeLaImpresoraSeConserva)
{
    QTemporaryDir carpeta;
    const QString entrada = qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/tests/core/printing/formatos/casos/columna_120/entrada/formato.fdi";
    // this till's invoice printer has 80 columns; without one the grid offers 132
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora = 'F80'"), "");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "F80"}, {"nombre", "FACTURAS 80"},
                                               {"columnas", 80}}),
              "");
    ASSERT_EQ(test::Exec("delete from cajas where numero = 77"), "");
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 77}, {"nombre", "CAJA77"}, {"id_impresora_facturas", "F80"}}), "");
    gCaja = 77;
    editor->ArmaRejillaFormato();
    EXPECT_EQ(editor->DatFactura->Columnas, 80);
    gCaja = 78;
    editor->ArmaRejillaFormato();
    EXPECT_EQ(editor->DatFactura->Columnas, 132);
    gCaja = 77;
    editor->ArmaRejillaFormato();
    ASSERT_TRUE(editor->CargaFormato(entrada));
    EXPECT_EQ(Texto(5, 120), "@.Folio_factura,12");
    EXPECT_TRUE(editor->DatFactura->data(editor->DatFactura->index(4, 121), Qt::BackgroundRole).isValid());
    const QString salida = carpeta.filePath("salida.fdi");
    ASSERT_TRUE(editor->GuardaFormato(salida));
    QFile a(entrada), b(salida);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), a.readAll());
    EXPECT_EQ(editor->pnlArchivo->text(), "Configurando formato: " + salida);
}

// The demo's graphic invoice, one cell changed and saved: every other line
// as it was, the texts before a concept with the concept's width and mask.
TEST_F(Editor, UnaCeldaCambiadaDejaLasDemasLineasComoEstaban)
{
    QTemporaryDir carpeta;
    const QString entrada = qEnvironmentVariable("CORVANTA_SOURCE_DIR") + "/scripts/demo-formatos/FACTURA_GRAFICA.fdi";
    ASSERT_TRUE(editor->CargaFormato(entrada));
    EXPECT_EQ(Texto(3, 55), "Folio: @.Folio_factura,8,#####0");
    EXPECT_EQ(Texto(4, 55), "Fecha: @.Fecha_movimiento_factura,11,dd mmm yyyy");
    ASSERT_TRUE(editor->DatFactura->setData(editor->DatFactura->index(0, 56), "REMISION", Qt::EditRole));
    const QString salida = carpeta.filePath("salida.fdi");
    ASSERT_TRUE(editor->GuardaFormato(salida));
    QFile a(entrada), b(salida);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QByteArray esperado = a.readAll();
    esperado.replace("1,55,E,FACTURA\r\n", "1,55,E,REMISION\r\n");
    EXPECT_EQ(b.readAll().toStdString(), esperado.toStdString());
}

TEST_F(Editor, SalirPreguntaSoloConCambios)
{
    {
        Script script;
        editor->DatFactura->setData(editor->DatFactura->index(1, 5), "HOLA");
        script.No();
        QTest::mouseClick(editor->btnSalir, Qt::LeftButton);
        EXPECT_EQ(script.Texts(), QStringList{"Desea guardar los cambios antes de salir ?"});
    }
    QTest::qWait(0);
    EXPECT_FALSE(editor);
    editor = Abre("mnuConfiguraFactura");
    ASSERT_TRUE(editor);
    Script script;
    QTest::mouseClick(editor->btnSalir, Qt::LeftButton);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    QTest::qWait(0);
    EXPECT_FALSE(editor);
}

// Esc from the grid is "&Salir": without changes it closes; with changes
// it asks, and a save cancelled keeps the editor with the changes.
TEST_F(Editor, EscCierraYUnGuardadoCanceladoNoPierdeLosCambios)
{
    const auto esc = [this](QWidget* donde) {
        menu->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
        donde->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), donde);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    {
        Script script;
        Celda(1, 1);
        esc(editor->dbgFactura);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    QTest::qWait(0);
    EXPECT_FALSE(editor);
    editor = Abre("mnuConfiguraFactura");
    ASSERT_TRUE(editor);
    editor->DatFactura->setData(editor->DatFactura->index(1, 5), "HOLA");
    editor->PideArchivo = [](bool) { return QString(); };
    {
        Script script;
        script.Yes();
        Celda(1, 1);
        esc(editor->dbgFactura);
        EXPECT_EQ(script.Texts(), QStringList{"Desea guardar los cambios antes de salir ?"});
    }
    QTest::qWait(0);
    ASSERT_TRUE(editor);
    EXPECT_EQ(Texto(2, 4), "HOLA");
    Script script;
    script.No();
    esc(editor->btnSalir);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    QTest::qWait(0);
    EXPECT_FALSE(editor);
}

// "&Cargar formato" with changes: answered Sí, a save cancelled or failed
// keeps the edits and loads nothing over them.
TEST_F(Editor, UnGuardadoCanceladoOFallidoNoCargaOtroFormato)
{
    QTemporaryDir carpeta;
    const QString otro = qEnvironmentVariable("CORVANTA_SOURCE_DIR") +
                         "/tests/core/printing/formatos/casos/columna_120/entrada/formato.fdi";
    const struct {
        const char* caso;
        QString guarda;    // what the save dialog answers
        int avisos;        // the failed save's message
    } casos[] = {{"cancelado", QString(), 0}, {"fallido", carpeta.filePath("no/existe/x.fdi"), 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        editor->DatFactura->setData(editor->DatFactura->index(1, 5), "HOLA");
        editor->PideArchivo = [&](bool guardar) { return guardar ? c.guarda : otro; };
        Script script;
        script.Yes();
        QTest::mouseClick(editor->btnCargar, Qt::LeftButton);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(script.Texts().size(), 1 + c.avisos) << script.Report().toStdString();
        EXPECT_EQ(script.Texts().value(0), "Desea guardar los cambios antes de cambiar de formato ?");
        EXPECT_EQ(Texto(2, 4), "HOLA");
        EXPECT_EQ(Texto(5, 120), "");
        EXPECT_TRUE(editor->DatFactura->Modificado);
        EXPECT_EQ(editor->ArchivoActual, "");
    }
    editor->PideArchivo = nullptr;
}

// The editor opens large enough to lay a format out, over the middle of the
// work area and whole inside it.
TEST_F(Editor, AbreGrandeEnMedioDelArea)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_TRUE(sub);
    const QRect area = sub->mdiArea()->viewport()->rect();
    const QRect marco = sub->geometry();
    EXPECT_TRUE(area.contains(marco)) << marco.x() << "," << marco.y() << " " << marco.width() << "x"
                                      << marco.height();
    EXPECT_GE(marco.width(), qMin(800, area.width()));
    EXPECT_GE(marco.height(), qMin(500, area.height()));
    EXPECT_LE(std::abs(marco.left() - (area.width() - marco.right() - 1)), 1);
    EXPECT_LE(std::abs(marco.top() - (area.height() - marco.bottom() - 1)), 1);
}

TEST_F(Editor, VistaPreviaDeFactura)
{
    ASSERT_EQ(test::Exec("update movimientos_tipos set ticket_o_factura = 'T'"), "");
    {
        Script script;
        script.Modal(1);
        QTest::mouseClick(editor->btnVistaPrevia, Qt::LeftButton);
        EXPECT_TRUE(Dijo(script, "Programe un tipo de movimiento para imprimir facturas")) << script.Report().toStdString();
    }
    ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento = 'FACP'"), "");
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo in ('PRUEBA1','PRUEBA2')"), "");
    ASSERT_EQ(test::Exec("delete from clientes where numero_cliente = 9001"), "");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "FACP"}, {"ticket_o_factura", "F"}}), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "PRUEBA1"}, {"cod_iva", "A"}}), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "PRUEBA2"}, {"cod_iva", "A"}}), "");
    ASSERT_EQ(test::Exec("update clientes set rfc = ''"), "");
    {
        Script script;
        script.Modal(1);
        QTest::mouseClick(editor->btnVistaPrevia, Qt::LeftButton);
        EXPECT_TRUE(Dijo(script, "Programe un cliente con RFC para la prueba")) << script.Report().toStdString();
    }
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 9001}, {"sucursal", "001"}, {"rfc", "XAXX010101000"}}), "");
    // the printer gets the sample numbers and the format as last saved
    QTemporaryDir carpeta;
    ASSERT_TRUE(editor->GuardaFormato(carpeta.filePath("f.fdi")));
    int numero = 0, id = 0;
    bool modo = false;
    QString formato, vendedor, descripcion;
    int renglones = 0;
    double descuento = 0, cantidad = 0, total = 0;
    ServiciosImprimeDocumento.ImprimeDocumento = [&](const QString&, int& n, int& i, bool, bool, bool,
                                                     const QDateTime&, int&, QString& mensaje) {
        numero = n;
        id = i;
        modo = gModoConfiguraFormato;
        formato = gFormatoImpresion;
        // the sample sale the printer finds
        vendedor = DMVenta->DataVenta->FieldByName("NombreVendedor").AsString();
        descuento = DMVenta->DataVenta->FieldByName("DescuentoFinVenta").AsFloat();
        renglones = DMVenta->DataGridVenta->RecordCount();
        DMVenta->DataGridVenta->Last();
        cantidad = DMVenta->DataGridVenta->FieldByName("Cantidad").AsFloat();
        total = DMVenta->DataGridVenta->FieldByName("Total").AsFloat();
        descripcion = DMVenta->DataGridVenta->FieldByName("Descripcion").AsString();
        mensaje = "Vista previa lista";
        return true;
    };
    Script script;
    script.Modal(1);
    QTest::mouseClick(editor->btnVistaPrevia, Qt::LeftButton);
    EXPECT_TRUE(Dijo(script, "Vista previa lista")) << script.Report().toStdString();
    EXPECT_EQ(numero, 12345);
    EXPECT_EQ(id, 56789);
    EXPECT_TRUE(modo);
    EXPECT_FALSE(gModoConfiguraFormato);
    EXPECT_EQ(formato, carpeta.filePath("f.fdi"));
    EXPECT_EQ(vendedor, "Nombre Vendedor");
    EXPECT_EQ(descuento, 10);
    ASSERT_EQ(renglones, 2);
    EXPECT_EQ(cantidad, 2);
    // 2 x 1000, less 10 %, less 1, less 10 %
    EXPECT_NEAR(total, (2000 * 0.9 - 1) * 0.9, 0.01);
    EXPECT_TRUE(descripcion.startsWith("Articulo con Descuento1 10.00%")) << descripcion.toStdString();
    // the sample module goes with the preview
    EXPECT_EQ(DMVenta, nullptr);
}

// The real printer, in preview: each "O" row of the format takes the next
// piece of the sample observations, "Observaciones finales de la factura".
TEST_F(Editor, LaVistaPreviaDeFacturaContinuaLasObservacionesEnCadaFila)
{
    QTemporaryDir carpeta;
    gCaja = 3;
    gDirectorioTrabajo = carpeta.path() + "/";
    ASSERT_EQ(test::Exec("update movimientos_tipos set ticket_o_factura = 'T'"), "");
    ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento = 'FACP'"), "");
    // an operation type of its own format is current: the sample still
    // prints the file being edited
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "FACP"}, {"ticket_o_factura", "F"},
                                                      {"formato_impresion", "OTRO.fdi"}}),
              "");
    ASSERT_TRUE(BuscaTipoMovimiento("FACP"));
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo in ('PRUEBA1','PRUEBA2')"), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "PRUEBA1"}, {"cod_iva", "A"}}), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "PRUEBA2"}, {"cod_iva", "A"}}), "");
    ASSERT_EQ(test::Exec("delete from clientes where numero_cliente = 9001"), "");
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 9001}, {"sucursal", "001"}, {"rfc", "XAXX010101000"}}), "");
    ASSERT_EQ(test::Exec("delete from sucursales where id_sucursal = '001'"), "");
    ASSERT_EQ(test::InsertaFila("sucursales", {{"id_sucursal", "001"}, {"nombre", "CENTRO"}}), "");
    ASSERT_EQ(test::Exec("delete from cajas where numero = 3"), "");
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 3}, {"impresora_facturas", "FACTURAS"},
                                          {"id_impresora_facturas", "TXT"}}),
              "");
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora = 'TXT'"), "");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "TXT"}, {"tipo_impresora", "M"}, {"vista_previa", "S"}}),
              "");
    const QString archivo = carpeta.filePath("f.fdi");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1,1,O,@.Observaciones_factura,20\r\n2,1,O,@.Observaciones_factura,20\r\n5,0,F\r\n");
    f.close();
    {
        // loaded by its button, the file dialog answered with the file
        Script carga;
        editor->PideArchivo = [&archivo](bool) { return archivo; };
        QTest::mouseClick(editor->btnCargar, Qt::LeftButton);
        ASSERT_TRUE(carga.Records().isEmpty()) << carga.Report().toStdString();
    }
    ASSERT_EQ(editor->ArchivoActual, archivo);
    QString vista;
    Script script;
    script.Modal([&vista](QDialog& d) {
        if (auto* memo = d.findChild<QPlainTextEdit*>("Memo1"))
            vista = memo->toPlainText();
        return 0;
    });
    QTest::mouseClick(editor->btnVistaPrevia, Qt::LeftButton);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QStringList filas = vista.split('\n');
    ASSERT_GE(filas.size(), 2) << vista.toStdString() << script.Report().toStdString();
    EXPECT_EQ(filas[0].trimmed(), "Observaciones");
    EXPECT_EQ(filas[1].trimmed(), "finales de la") << "the second row repeated: " << filas[1].toStdString();
}

TEST_F(Editor, VistaPreviaDePedido)
{
    ASSERT_EQ(test::Exec("update movimientos_tipos set formato_impresion = '' where tipo_de_operacion = 'M'"), "");
    {
        Script script;
        script.Modal(1);
        editor->VistaPreviaPedido();
        EXPECT_TRUE(Dijo(script, "Programe un tipo de movimiento para imprimir pedidos")) << script.Report().toStdString();
    }
    QTemporaryDir carpeta(QStringLiteral("/tmp/vpp-XXXXXX"));
    const QString impresora = carpeta.filePath("imp") + "/";
    QDir().mkpath(impresora);
    gCaja = 3;
    gDirectorioTrabajo = carpeta.path() + "/";
    ASSERT_EQ(test::Exec("delete from movimientos_tipos where codigo_movimiento = 'PEDP'"), "");
    ASSERT_EQ(test::InsertaFila("movimientos_tipos", {{"codigo_movimiento", "PEDP"}, {"tipo_de_operacion", "M"},
                                                      {"tipo_movim", "E"}, {"formato_impresion", "P.FDI"},
                                                      {"serie_facturacion", "PVP"}}),
              "");
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo in ('PRUEBA1','PRUEBA2')"), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "PRUEBA1"}, {"cod_iva", "A"}}), "");
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", "PRUEBA2"}, {"cod_iva", "A"}}), "");
    ASSERT_EQ(test::Exec("delete from cajas where numero = 3"), "");
    ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 3}, {"impresora_pedidos", impresora},
                                          {"id_impresora_pedidos", "TXT"}}),
              "");
    ASSERT_EQ(test::Exec("delete from impresoras where id_impresora = 'TXT'"), "");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "TXT"}, {"tipo_impresora", "M"}}), "");
    // the format as last loaded: the line's description on its detail row
    const QString archivo = carpeta.filePath("p.fdi");
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1,1,E,@.Numero_pedido,10\r\n3,1,D,@.Descripcion_larga_articulo,20\r\n4,0,D\r\n5,0,F\r\n");
    f.close();
    ASSERT_TRUE(editor->CargaFormato(archivo));
    editor->ArchivoActual = archivo;
    // an order open in the order form keeps its lines
    TDMPedidos* previo = DMPedidos;
    TDMPedidos propio;
    DMPedidos = &propio;
    propio.NuevoRenglonPedido();
    propio.DataGridPedido->FieldByName("Codigo").SetAsString("A100");
    propio.DataGridPedido->Post();
    Script script;
    editor->VistaPreviaPedido();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    const QStringList trabajos = QDir(impresora).entryList(QDir::Files);
    ASSERT_EQ(trabajos.size(), 1);
    QFile job(impresora + trabajos[0]);
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    const QByteArray texto = job.readAll();
    EXPECT_TRUE(texto.contains("246")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Articulo 1")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Articulo 2")) << texto.toStdString();
    EXPECT_FALSE(gModoConfiguraFormato);
    EXPECT_EQ(DMPedidos, &propio);
    EXPECT_EQ(propio.DataGridPedido->RecordCount(), 1);
    EXPECT_EQ(test::Valor("select count(*) from folios where id_folio = 'PVP'").toInt(), 0) << "a preview takes no folio";
    DMPedidos = previo;
}

} // namespace

