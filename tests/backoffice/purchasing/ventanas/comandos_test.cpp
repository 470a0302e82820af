// The order window's print, label and dates commands by their keys: F8
// prints the order on this till's order printer (the movement type's
// template, or the fixed layout), F9 opens the labels loaded from the
// order's lines, Ctrl+U the dates of the current line's article.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Ventana.h"
#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "backoffice/articles/CvnMuestraFechasArticulo.h"
#include "backoffice/purchasing/CvnImprimePedido.h"
#include "backoffice/shell/CvnCatalogos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposImpresora.h"
#include "platform/data/DataSet.h"
#include "support/CasosDorados.h"

namespace {

using test::Txt;

// Till 3 prints its orders into a folder ("TXT", CR LF); the work and
// scripts folders are temporary.
class Comandos : public test::Ventana {
protected:
    void SetUp() override
    {
        Ventana::SetUp();
        if (!dm)
            return;
        gCaja = 3;
        Reloj.Ahora = [] { return QDateTime(QDate(2024, 6, 5), QTime(10, 30)); };
        ASSERT_TRUE(trabajo.isValid());
        gDirectorioTrabajo = gDirectorioScripts = trabajo.path() + "/";
        pedidosDir = trabajo.path() + "/pedidos/";
        QDir().mkpath(pedidosDir);
        ASSERT_EQ(test::Exec("delete from cajas where numero=3"), "");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 3}, {"nombre", "CAJA3"}, {"impresora_pedidos", pedidosDir},
                                              {"id_impresora_pedidos", "TXT"}}),
                  "");
        ASSERT_EQ(test::Exec("delete from impresoras where id_impresora='TXT'"), "");
        ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "TXT"}, {"nombre", "TEXTO"},
                                                   {"tipo_impresora", "M"}, {"retorno_de_carro", "13"},
                                                   {"salto_linea", "10"}}),
                  "");
        ASSERT_EQ(test::Exec("delete from folios where id_folio='PED'"), "");
        Tipo("formato_impresion='', puerto_impresion_factura='', numero_copias_a_imprimir=1, "
             "serie_facturacion=''");
    }
    void TearDown() override
    {
        Reloj = {};
        gImpresora = impresoras();
        Ventana::TearDown();
    }
    void Tipo(const QString& asignacion)
    {
        ASSERT_EQ(test::Exec("update movimientos_tipos set " + asignacion + " where codigo_movimiento='080'"), "");
        ASSERT_TRUE(BuscaTipoMovimiento("080"));
    }
    QStringList Trabajos() const { return QDir(pedidosDir).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir trabajo{QStringLiteral("/tmp/ped-XXXXXX")};
    QString pedidosDir;
};

// A closed receipt of seven lines through the type's template: three pages,
// each with its own folio, as the golden case has them.
TEST_F(Comandos, F8ImprimeConLaPlantillaDelTipoSusHojasYFolios)
{
    const test::CasoDorado caso("backoffice", "pedido_plantilla_folios");
    QFile formato(gDirectorioScripts + "PEDIDO.FDI");
    ASSERT_TRUE(formato.open(QIODevice::WriteOnly));
    formato.write(caso.Entrada("formato.fdi"));
    formato.close();
    Tipo("serie_facturacion='PED', formato_impresion='PEDIDO.FDI'");
    Nuevo("080", "PRV01");
    pedidos->SucursalOrigen.clear();
    pedidos->SucursalDestino = "001";
    for (int k = 1; k <= 7; ++k)
        ASSERT_TRUE(Renglon("A100", k, 10));
    ASSERT_TRUE(Afecta());
    Cierra();
    const int id = pedidos->IdPedidoActual;
    ASSERT_EQ(Txt("select num_pedido from pedidos_maestro where id_pedido=" + QString::number(id)), "1");

    TfrmCapturaPedidos* f = AbrePedido(id, 'E');
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->mnuImprimir->isEnabled());
    ui::testing::Script script;
    Tecla(Qt::Key_F8);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    EXPECT_TRUE(caso.ComparaCarpeta(pedidosDir));
    EXPECT_EQ(Txt("select num_pedido from pedidos_maestro where id_pedido=" + QString::number(id)), "1 al 3");
    // the window shows the number as stored and holds nothing to save
    EXPECT_EQ(f->edtNumPedido->text().toLower(), "1 al 3");   // the field writes in capitals
    EXPECT_TRUE(f->mnuImprimir->isEnabled());
    EXPECT_FALSE(f->mnuGuardar->isEnabled());
}

// Without a template the fixed layout prints the order as the window holds it.
TEST_F(Comandos, F8SinPlantillaImprimeElFormatoFijo)
{
    const int id = PedidoGuardado({{"A100", 2, 10.00}, {"1001", 3, 5.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'E');
    ASSERT_TRUE(f);
    ui::testing::Script script;
    Tecla(Qt::Key_F8);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(Trabajos().size(), 1);
    QFile trabajo(pedidosDir + Trabajos()[0]);
    ASSERT_TRUE(trabajo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(trabajo.readAll());
    EXPECT_TRUE(texto.contains("Id. Pedido:   " + QString::number(id))) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Estatus: ABIERTO"));
    EXPECT_TRUE(texto.contains("  C.PEDIDA"));
    EXPECT_TRUE(texto.contains(QRegularExpression("\r\nA100 +2 ARTICULO A100")));
    EXPECT_TRUE(texto.contains(QRegularExpression("\r\n1001 +3 ARTICULO 1001")));

    // no order printer at this till: said, nothing printed
    ASSERT_EQ(test::Exec("update cajas set id_impresora_pedidos='' where numero=3"), "");
    script.Modal(1);
    Tecla(Qt::Key_F8);
    EXPECT_EQ(script.Texts().value(0).trimmed(), "La impresora de pedidos de la caja 3 no esta configurada");
    EXPECT_EQ(Trabajos().size(), 1);
}

// F9: the labels of an open order are its ordered quantities, of a closed
// one its received quantities.
TEST_F(Comandos, F9AbreLasEtiquetasDeLosRenglonesDelPedido)
{
    const int id = PedidoGuardado({{"A100", 4, 10.00}, {"1001", 2, 5.00}});
    const auto etiquetas = [this](int pedido) {
        QStringList r;
        ui::testing::Script script;
        script.Modal([&](QDialog& d) {
            auto& e = dynamic_cast<TfrmImprimeCodigoBarras&>(d);
            EXPECT_EQ(e.windowTitle(), QString::fromUtf8("Impresión de etiquetas"));
            const data::DataSet& s = *e.DataEtiquetas;
            for (int i = 0; i < s.RecordCount(); ++i)
                r << s.RowValue(i, s.FieldByName("Codigo").Index()).toString() + " " +
                         QString::number(s.RowValue(i, s.FieldByName("Copias").Index()).toInt());
            return int(QDialog::Rejected);
        });
        TfrmCapturaPedidos* f = AbrePedido(pedido, 'E');
        EXPECT_TRUE(f && f->mnuEtiquetas->isEnabled());
        Tecla(Qt::Key_F9);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        delete f;
        Cierra();
        r.sort();
        return r;
    };
    EXPECT_EQ(etiquetas(id), (QStringList{"1001 2", "A100 4"}));
    ASSERT_EQ(test::Exec("update pedidos_detalle set cantidad_recibe_surte=cantidad_pedida-1 where id_pedido=" +
                         QString::number(id)),
              "");
    ASSERT_EQ(test::Exec("update pedidos_maestro set estatus='C' where id_pedido=" + QString::number(id)), "");
    EXPECT_EQ(etiquetas(id), (QStringList{"1001 1", "A100 3"}));
}

// Ctrl+U: the dates of the current line's stock row, whatever row was looked
// up last; from a header field too, which keeps its text.
TEST_F(Comandos, CtrlUMuestraLasFechasDelArticuloDelRenglon)
{
    ASSERT_EQ(test::Exec("update articulos_existencias set fecha_ultima_entrada='2024-05-02 09:15:00' "
                         "where cod_articulo='A100' and sucursal='001'"),
              "");
    ASSERT_EQ(test::Exec("update articulos_existencias set fecha_ultima_entrada='2020-01-01 00:00:00' "
                         "where cod_articulo='1001' and sucursal='001'"),
              "");
    const int id = PedidoGuardado({{"A100", 2, 10.00}, {"1001", 3, 5.00}});
    TfrmCapturaPedidos* f = AbrePedido(id, 'E');
    ASSERT_TRUE(f);
    data::DataSet& g = *pedidos->DataGridPedido;
    QString titulo, entrada;
    ui::testing::Script script;
    const auto fechas = [&] {
        titulo.clear();
        script.Modal([&](QDialog& d) {
            auto& forma = dynamic_cast<TfrmFechasArticulo&>(d);
            titulo = forma.windowTitle();
            entrada = forma.lblUltimaEntrada->text();
            return int(QDialog::Rejected);
        });
        Tecla(Qt::Key_U, Qt::ControlModifier);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    };

    ASSERT_TRUE(f->cmbOperacion->lineEdit()->hasFocus());
    const QString operacion = f->cmbOperacion->currentText();
    ASSERT_FALSE(operacion.isEmpty());
    g.First();
    fechas();
    EXPECT_EQ(titulo, QString::fromUtf8("Artículo ARTICULO A100"));
    EXPECT_EQ(f->cmbOperacion->currentText(), operacion);

    QApplication::setActiveWindow(f);
    HastaRejilla(f);
    g.First();
    ASSERT_EQ(g.FieldByName("Codigo").AsString().trimmed(), "A100");
    QString error;
    ASSERT_TRUE(dm->LocalizaExistencia("1001", "", "", "", "001", error));
    fechas();
    EXPECT_EQ(titulo, QString::fromUtf8("Artículo ARTICULO A100"));
    EXPECT_EQ(entrada, "02 May 2024");
}

// A field's own key does not hide the window's command: Ctrl+X in each
// header field that Tab reaches (its text selected by the Tab) runs
// "Exporta Pedido" (here stopped at its right) and cuts nothing. A text the
// user selects there (Shift+Left) is cut and nothing exported.
TEST_F(Comandos, CtrlXExportaDesdeLosCamposDelEncabezadoYCortaSoloLoQueElUsuarioSelecciona)
{
    ASSERT_EQ(test::Exec("update fun_funciones set con_clave='S' where id_funcion=632"), "");
    ASSERT_EQ(test::Exec("delete from fun_derechos where funcion=632"), "");
    const int id = PedidoGuardado({{"A100", 2, 10.00}});
    ASSERT_EQ(test::Exec("update pedidos_maestro set num_pedido='OC-7', observaciones_pedido='URGENTE' "
                         "where id_pedido=" + QString::number(id)),
              "");
    TfrmCapturaPedidos* f = AbrePedido(id, 'E');
    ASSERT_TRUE(f);
    QStringList probados;
    for (int i = 0; i < 12 && !f->GridPedidos->hasFocus(); ++i) {
        Tecla(Qt::Key_Tab);
        QWidget* campo = QApplication::focusWidget();
        auto* combo = qobject_cast<QComboBox*>(campo);
        QLineEdit* linea = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(campo);
        if (!linea || linea->text().isEmpty() || probados.contains(campo->objectName()))
            continue;
        SCOPED_TRACE(campo->objectName().toStdString());
        probados << campo->objectName();
        const QString antes = linea->text();
        ASSERT_EQ(linea->selectedText(), antes);
        ui::testing::Script script;
        script.Modal(0);   // nobody authorises 632
        QApplication::clipboard()->setText("antes");
        Tecla(Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(script.Records().size(), 1);
        EXPECT_EQ(script.Records()[0].className, "TFrmIdentificacion");
        EXPECT_EQ(linea->text(), antes);
        EXPECT_EQ(QApplication::clipboard()->text(), "antes");
        QApplication::setActiveWindow(f->window());
        campo->setFocus();
        ASSERT_TRUE(campo->hasFocus());
    }
    EXPECT_TRUE(probados.contains("edtNumPedido") && probados.contains("MemoObservaciones"))
        << probados.join(", ").toStdString();
    f->edtNumPedido->setFocus();
    ASSERT_TRUE(f->edtNumPedido->hasFocus());
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Left, Qt::ShiftModifier);
    ui::testing::Script script;
    Tecla(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    EXPECT_EQ(f->edtNumPedido->text(), "OC-");
    EXPECT_EQ(QApplication::clipboard()->text(), "7");
}

// A new order is exported only once saved: while "Exporta Pedido" is off,
// Ctrl+X in a header field, on the text Tab selected or with nothing
// selected, does nothing (the remarks and the operation keep their text,
// nothing is asked, the clipboard is left alone), in the program's work
// area as the menu opens it.
TEST_F(Comandos, CtrlXEnUnPedidoNuevoNoCortaNada)
{
    TfrmMenuCatalogos menu;
    menu.resize(1024, 768);
    menu.show();
    QApplication::processEvents();
    TfrmCapturaPedidos* f = AbreVentana('N');
    ASSERT_TRUE(f);
    ASSERT_TRUE(menu.isAncestorOf(f));
    ASSERT_FALSE(f->mnuExportaPedido->isEnabled());
    f->edtNumPedido->setText("OC-9");
    f->MemoObservaciones->setText("URGENTE");
    QStringList probados;
    for (int i = 0; i < 12 && !probados.contains("MemoObservaciones"); ++i) {
        QWidget* campo = Foco();
        ASSERT_TRUE(campo);
        auto* combo = qobject_cast<QComboBox*>(campo);
        QLineEdit* linea = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(campo);
        if (campo == f->cmbProvedor && linea->text().isEmpty()) {
            // the supplier is required before the next field
            Escribe("PRV01");
            Tecla(Qt::Key_Tab);
            continue;
        }
        if (linea && !linea->text().isEmpty() && !probados.contains(campo->objectName())) {
            SCOPED_TRACE(campo->objectName().toStdString());
            probados << campo->objectName();
            const QString antes = linea->text();
            for (const bool seleccionado : {true, false}) {
                if (seleccionado && i > 0)   // reached by Tab
                    EXPECT_EQ(linea->selectedText(), antes);
                else
                    linea->deselect();
                ui::testing::Script script;
                QApplication::clipboard()->setText("antes");
                Tecla(Qt::Key_X, Qt::ControlModifier);
                EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
                EXPECT_EQ(linea->text(), antes);
                EXPECT_EQ(QApplication::clipboard()->text(), "antes");
            }
        }
        Tecla(Qt::Key_Tab);
    }
    EXPECT_TRUE(probados.contains("cmbOperacion") && probados.contains("MemoObservaciones"))
        << probados.join(", ").toStdString();
}

} // namespace
