// Label printing: the list from its three sources, typed, scale and
// imported codes, the text print file and job of a label format (golden
// cases tests/backoffice/casos/etiquetas-*), a missing article in the
// middle of a print, and the graphic labels as pages with a barcode a
// reader decodes.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <iostream>
#include <QFileDialog>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Sql.h"
#include "platform/files/Encoding.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "support/CasosDorados.h"
#include "support/corvanta/ArnesCatalogo.h"
#include "backoffice/articles/Avisos.h"

namespace {

using ui::testing::Script;


void Articulo(const QString& codigo, const QString& descripcion, const QString& barras, double existencia,
              double precio = 12.5)
{
    ASSERT_EQ(test::InsertaFila("articulos_maestro", {{"cod_articulo", codigo}, {"descripcion_corta", "C " + codigo},
                                                      {"descripcion_larga", descripcion}, {"cod_cate1", "01"},
                                                      {"cod_provedor", "P1 X"}}),
              "");
    ASSERT_EQ(test::InsertaFila("articulos_existencias", {{"cod_articulo", codigo}, {"sucursal", "001"},
                                                          {"existencia", existencia}, {"precio_venta", precio},
                                                          {"cod_barras", barras}}),
              "");
}

void SiembraEtiquetas()
{
    if (test::Valor("select count(*) from generales").toInt() == 0) {
        ASSERT_EQ(test::InsertaFila("generales", {{"autoinc", 1}}), "");
    }
    ASSERT_EQ(test::Exec("update generales set numero_sucursal = '001', separador_articulos = '/'"), "");
    ASSERT_EQ(test::InsertaFila("impresoras", {{"id_impresora", "ETQ"}, {"nombre", "ETIQUETAS"},
                                               {"retorno_de_carro", "13"}, {"salto_linea", "10"},
                                               {"tipo_impresora", "M"}, {"vista_previa", "N"}}),
              "");
    Articulo("7002", "SEGUNDO ARTICULO", "CB7002", -4, 7);
    Articulo("7003", "TERCER ARTICULO", "CB7003", 1, 9);
    Articulo("71234", "QUESO A GRANEL", "", 0, 80);
    ASSERT_EQ(test::Exec("update articulos_maestro set usa_bascula = 'S' where cod_articulo = '71234'"), "");
    // an order: 5 ordered, 2 received
    ASSERT_EQ(test::InsertaFila("pedidos_detalle", {{"id_pedido", 7}, {"sucursal", "001"}, {"id_articulo", 1},
                                                    {"codigo_articulo", "7003"}, {"cantidad_pedida", 5},
                                                    {"cantidad_recibe_surte", 2}}),
              "");
    // a change document of 10:30, one line
    ASSERT_EQ(test::InsertaFila("cambios_costos_detalle", {{"sucursal", "001"}, {"fecha_cambio", "2024-03-01 10:30:00"},
                                                           {"cod_provedor", ""}, {"cod_articulo", "7002"}}),
              "");
}

class Etiquetas : public test::ModuloSembrado<SiembraEtiquetas> {
protected:
    void SetUp() override
    {
        gSucursal = "001";
        ModuloSembrado::SetUp();
        if (!dm)
            return;
        gCaja = 1;
        gFormatoMoneda = "$ #,##0.00";
        gUsaAtributos = false;
        gDirectorioTrabajo = trabajo.path() + "/";
        gDirectorioScripts = gDirectorioTrabajo;
        gDirectorioImagenes = "/imagenes/";
        impresora = trabajo.path() + "/impresora/";
        QDir().mkpath(impresora);
        ASSERT_EQ(test::Exec("delete from cajas"), "");
        ASSERT_EQ(test::InsertaFila("cajas", {{"numero", 1}, {"nombre", "CAJA01"}, {"forma_operar_usuarios", "0"},
                                              {"id_impresora_etiquetas", "ETQ"}, {"impresora_etiquetas", impresora}}),
                  "");
        Abre();
    }
    void Abre()
    {
        forma = std::make_unique<TfrmImprimeCodigoBarras>();
        forma->show();
        forma->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
    }
    void TearDown() override
    {
        forma.reset();
        test::Exec("delete from articulos_maestro where cod_articulo = '7001'");
        test::Exec("delete from articulos_existencias where cod_articulo = '7001'");
        ModuloSembrado::TearDown();
    }
    QList<QPair<QString, int>> Renglones()
    {
        QList<QPair<QString, int>> r;
        data::DataSet& d = *forma->DataEtiquetas;
        for (int i = 0; i < d.RecordCount(); ++i)
            r << qMakePair(d.RowValue(i, d.FieldByName("Codigo").Index()).toString(),
                           d.RowValue(i, d.FieldByName("Copias").Index()).toInt());
        return r;
    }
    void Tecla(Qt::Key k) { QTest::keyClick(forma->dbgArticulos, k); }
    QTemporaryDir trabajo;
    QString impresora;
    std::unique_ptr<TfrmImprimeCodigoBarras> forma;
};

TEST_F(Etiquetas, Fuentes)
{
    Script script;
    script.Modal(0);
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7002"));
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7002", 0}}));   // negative stock
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(7, "A", {}, ""));
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7003", 5}}));
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(7, "C", {}, ""));
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7003", 2}}));
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", QDateTime(QDate(2024, 3, 1), QTime(10, 30, 59)), ""));
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7002", 1}}));
    EXPECT_FALSE(forma->CargaArticulosEtiquetas(0, "", QDateTime(QDate(2024, 3, 1), QTime(10, 31)), ""));
    EXPECT_EQ(Avisos(script), QStringList{QString::fromUtf8("No hay artículos para imprimir etiquetas")});
}

TEST_F(Etiquetas, CodigosTecleadosEImportados)
{
    Script script;
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
    QFile f(trabajo.filePath("lista.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // a scale label: the article and the whole weight
    f.write("3,7003\r\nx,7002\r\n7003\r\n,\r\n1,2871234032504\r\n");
    f.close();
    script.Modal([&](QDialog& d) {
        auto& f = dynamic_cast<QFileDialog&>(d);
        f.setDirectory(trabajo.path());
        if (auto* nombre = f.findChild<QLineEdit*>("fileNameEdit"))
            nombre->setText("lista.txt");
        return 1;
    });
    Tecla(Qt::Key_F7);
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7003", 1}, {"7003", 3}, {"7002", 1}, {"71234", 3}}));
    EXPECT_DOUBLE_EQ(forma->DataEtiquetas->FieldByName("Precio").AsFloat(), 80);
    // F4 clears every count
    Tecla(Qt::Key_F4);
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7003", 0}, {"7003", 0}, {"7002", 0}, {"71234", 0}}));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(Etiquetas, PrecioNetoDelRenglonPropio)
{
    // another article's barcode reads like this article's key
    Articulo("7011", "OTRO", "7003", 1, 50);
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
    EXPECT_DOUBLE_EQ(forma->DataEtiquetas->FieldByName("Precio").AsFloat(), 9);
    EXPECT_DOUBLE_EQ(forma->DataEtiquetas->FieldByName("PrecioNeto").AsFloat(), 9);
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo = '7011'"), "");
    ASSERT_EQ(test::Exec("delete from articulos_existencias where cod_articulo = '7011'"), "");
}

TEST_F(Etiquetas, EtiquetaDeBasculaTecleada)
{
    Script script;
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
    QTableView* rejilla = forma->dbgArticulos;
    rejilla->setFocus();
    ASSERT_EQ(rejilla->currentIndex().column(), 0);
    // Enter on the count column of the last row appends a row on its code column
    QTest::keyClick(rejilla, Qt::Key_Return);
    ASSERT_EQ(rejilla->currentIndex().column(), 1);
    QTest::keyClick(rejilla, Qt::Key_Return);
    ASSERT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(1, 0));
    // keys go where the focus is, as from the keyboard: the first one
    // opens the cell's editor, the rest are typed into it
    const auto teclea = [](const char* texto) {
        for (const char* c = texto; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
    };
    // the scale label typed into the code cell: the article and the weight's whole part
    teclea("2871234032504");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, rejilla);
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "2871234032504");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7003", 1}, {"71234", 3}}));
    // Enter went on to the count column
    EXPECT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(1, 1));
    EXPECT_DOUBLE_EQ(forma->DataEtiquetas->FieldByName("Precio").AsFloat(), 80);
    // a count typed over the cell; Enter on the last row's count opens a new row
    teclea("12");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7003", 1}, {"71234", 12}, {"", 1}}));
    EXPECT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(2, 0));
    EXPECT_TRUE(Avisos(script).isEmpty()) << script.Texts().join('|').toStdString();
}

// F2 goes on as Enter would: the chosen article checked and the cursor on
// its "No.Etiquetas". A line whose code fails its check keeps the cursor,
// whatever key was to leave it.
TEST_F(Etiquetas, F2SigueComoEnterYUnRenglonRechazadoRetieneElCursor)
{
    Script script;
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
    QTableView* rejilla = forma->dbgArticulos;
    rejilla->setFocus();
    QTest::keyClick(rejilla, Qt::Key_Return);
    QTest::keyClick(rejilla, Qt::Key_Return);
    ASSERT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(1, 0));
    QString elegido;
    script.Modal([&elegido](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaArticulos*>(&d);
        if (!b)
            return 0;
        QAbstractItemModel* m = b->GridArticulos->model();
        auto* seleccion = b->GridArticulos->selectionModel();
        seleccion->clearSelection();
        // the first article the search lists
        if (m->rowCount() > 0) {
            elegido = m->index(0, 0).data().toString().trimmed();
            seleccion->select(m->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        EXPECT_EQ(seleccion->selectedRows().size(), 1);
        b->BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    QTest::keyClick(rejilla, Qt::Key_F2);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_FALSE(elegido.isEmpty());
    EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7003", 1}, {elegido, 1}}));
    EXPECT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(1, 1));

    // an unknown code typed over the first line: the old key comes back
    // and every key that would leave it stays on it
    for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(tecla);
        script.Clear();
        script.Modal(0);
        forma->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
        rejilla->setFocus();
        rejilla->setCurrentIndex(forma->DSEtiquetas->index(0, 0));
        ASSERT_TRUE(QApplication::focusWidget());
        for (const char c : QByteArray("NOEXISTE"))
            QTest::keyClick(QApplication::focusWidget(), c);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor);
        ASSERT_NE(editor, rejilla);
        QTest::keyClick(editor, tecla);
        QTest::qWait(50);
        EXPECT_EQ(Avisos(script).size(), 1) << script.Texts().join('|').toStdString();
        EXPECT_EQ(Renglones(), (QList<QPair<QString, int>>{{"7003", 0}, {elegido, 1}}));
        EXPECT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(0, 0));
    }
}

// The "F2 Buscar" button goes on as the key does: on to "No.Etiquetas".
TEST_F(Etiquetas, ElBotonBuscarSigueComoEnter)
{
    Script script;
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
    QTableView* rejilla = forma->dbgArticulos;
    rejilla->setFocus();
    QTest::keyClick(rejilla, Qt::Key_Return);
    QTest::keyClick(rejilla, Qt::Key_Return);
    ASSERT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(1, 0));
    QString elegido;
    script.Modal([&elegido](QDialog& d) {
        auto* b = qobject_cast<TFrmBuscaArticulos*>(&d);
        if (!b || b->GridArticulos->model()->rowCount() == 0)
            return 0;
        elegido = b->GridArticulos->model()->index(0, 0).data().toString().trimmed();
        b->GridArticulos->selectionModel()->clearSelection();
        b->GridArticulos->setCurrentIndex(b->GridArticulos->model()->index(0, 0));
        b->BtnAceptar->click();
        return ui::testing::DialogResult;
    });
    forma->btnBuscar->click();
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_FALSE(elegido.isEmpty());
    EXPECT_EQ(Renglones().value(1).first, elegido);
    EXPECT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(1, 1));
}

TEST_F(Etiquetas, FormatoDeTexto)
{
    for (const test::CasoDorado& caso : test::ListaCasosDorados("backoffice")) {
        if (!caso.Nombre().startsWith("etiquetas-"))
            continue;
        const auto p = caso.Parametros();
        test::Exec("delete from articulos_maestro where cod_articulo = '7001'");
        test::Exec("delete from articulos_existencias where cod_articulo = '7001'");
        Articulo("7001", p["descripcion"], "7501000000012", p["existencia"].toDouble());
        QFile::remove(gDirectorioScripts + "ETIQUETA.CFG");
        ASSERT_TRUE(QFile::copy(caso.RutaEntrada("ETIQUETA.CFG"), gDirectorioScripts + "ETIQUETA.CFG"));
        Abre();
        EXPECT_EQ(forma->cmbFormatoImpresion->currentText(), "ETIQUETA.CFG");
        EXPECT_EQ(forma->cmbFormatoImpresion->itemText(forma->cmbFormatoImpresion->count() - 1), "GRAFICO");
        Script script;
        ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7001"));
        data::DataSet& d = *forma->DataEtiquetas;
        d.Edit();
        d.FieldByName("PtjeDesc1").SetAsFloat(p["descuento1"].toDouble());
        d.FieldByName("PtjeDesc2").SetAsFloat(p["descuento2"].toDouble());
        d.Post();
        forma->dbgArticulos->setFocus();
        Tecla(Qt::Key_F8);
        QFile archivo(gDirectorioTrabajo + "Etiqueta_Caja1.txt");
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        const QByteArray bytes = archivo.readAll();
        EXPECT_TRUE(caso.Compara("Etiqueta_Caja1.txt", bytes));
        const QStringList trabajos = QDir(impresora).entryList(QDir::Files);
        ASSERT_EQ(trabajos.size(), 1);
        EXPECT_TRUE(trabajos[0].contains("Etiquetas")) << trabajos[0].toStdString();
        QFile job(impresora + trabajos[0]);
        ASSERT_TRUE(job.open(QIODevice::ReadOnly));
        EXPECT_EQ(job.readAll(), bytes);
        QFile::remove(impresora + trabajos[0]);
        EXPECT_TRUE(Avisos(script).isEmpty()) << Avisos(script).join("|").toStdString();
    }
}

TEST_F(Etiquetas, ArticuloDesaparecidoYNadaQueImprimir)
{
    QFile cfg(gDirectorioScripts + "a.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("@.CCORVANTA x@.COPIAS\r\n");
    cfg.close();
    Abre();
    ASSERT_EQ(forma->cmbFormatoImpresion->currentText(), "A.CFG");
    Script script;
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
    Articulo("7001", "EFIMERO", "X1", 1);
    QFile lista(trabajo.filePath("l.txt"));
    ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
    lista.write("2,7002\r\n4,7001\r\n");
    lista.close();
    forma->ImportaArchivo(lista.fileName());
    ASSERT_EQ(test::Exec("delete from articulos_maestro where cod_articulo = '7001'"), "");
    forma->dbgArticulos->setFocus();
    script.Modal(0);
    Tecla(Qt::Key_F8);
    QFile archivo(gDirectorioTrabajo + "Etiqueta_Caja1.txt");
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.readAll(), QByteArray("7003 x1\r\n7002 x2\r\n"));
    EXPECT_EQ(Avisos(script).size(), 1);
    EXPECT_EQ(QDir(impresora).entryList(QDir::Files).size(), 1);

    Tecla(Qt::Key_F4);
    script.Clear();
    script.Modal(0);
    Tecla(Qt::Key_F8);
    EXPECT_EQ(Avisos(script), QStringList{"No hubo etiquetas a imprimir"});
}

// Codes matched as the server matches them: two articles Qt's capitals
// would take as one ("ß1"/"SS1", "ÿ1"/"Ÿ1") each print their own label,
// and a code typed in small letters finds its article once.
TEST_F(Etiquetas, CadaCodigoImprimeSuArticuloComoLoDistingueLaBase)
{
    const QStringList codigos{QString::fromUtf8("ß1"), "SS1", QString::fromUtf8("ÿ1"), QString::fromUtf8("Ÿ1"),
                              QString::fromUtf8("É1")};
    const auto borra = [&] {
        for (const QString& c : codigos) {
            test::Exec("delete from articulos_maestro where cod_articulo = " + data::Quote(c));
            test::Exec("delete from articulos_existencias where cod_articulo = " + data::Quote(c));
        }
    };
    borra();
    for (int i = 0; i < codigos.size(); ++i)
        Articulo(codigos[i], "ARTICULO " + codigos[i], "B" + QString::number(i + 1), 1);
    QFile cfg(gDirectorioScripts + "a.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("@.CCORVANTA|@.DCORTA|@.CBARRAS x@.COPIAS\r\n");
    cfg.close();
    Abre();
    ASSERT_EQ(forma->cmbFormatoImpresion->currentText(), "A.CFG");
    Script script;
    QFile lista(trabajo.filePath("l.txt"));
    ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
    lista.write(files::ToWindows1252(QString::fromUtf8("1,ß1\r\n2,SS1\r\n3,ÿ1\r\n4,Ÿ1\r\n5,é1\r\n")));
    lista.close();
    forma->ImportaArchivo(lista.fileName());
    forma->dbgArticulos->setFocus();
    Tecla(Qt::Key_F8);
    QFile archivo(gDirectorioTrabajo + "Etiqueta_Caja1.txt");
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(files::FromWindows1252(archivo.readAll()),
              QString::fromUtf8("ß1|C ß1|B1 x1\r\nSS1|C SS1|B2 x2\r\nÿ1|C ÿ1|B3 x3\r\nŸ1|C Ÿ1|B4 x4\r\n"
                                "É1|C É1|B5 x5\r\n"));
    EXPECT_TRUE(Avisos(script).isEmpty()) << Avisos(script).join("|").toStdString();
    forma.reset();
    borra();
}

// A code typed into a row is checked on that row however its cell is left:
// by Enter, by a click on another row (over an existing row, or on a new
// one), or not left at all before F8. The label then prints the typed
// article's own bar code and price, never the row's old ones or none.
TEST_F(Etiquetas, UnCodigoSeRevisaEnSuRenglonComoSeaQueSeDejeLaCelda)
{
    QFile cfg(gDirectorioScripts + "a.cfg");
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("@.CCORVANTA|@.DLARGA|@.CBARRAS|@.PRECIO x@.COPIAS\r\n");
    cfg.close();
    gFormatoMoneda = "$ #,##0.00";
    struct Caso {
        const char* nombre;
        bool renglonNuevo;   // typed on a new row (else over the first one)
        enum { Enter, Clic, SinSalir } salida;
    };
    const QByteArray esperado("7003|TERCER ARTICULO|CB7003|$ 9.00 x1\r\n7002|SEGUNDO ARTICULO|CB7002|$ 7.00 x1\r\n");
    for (const Caso& caso : {Caso{"nuevo, Enter", true, Caso::Enter}, Caso{"nuevo, clic", true, Caso::Clic},
                             Caso{"nuevo, F8 sin salir", true, Caso::SinSalir},
                             Caso{"encima, clic", false, Caso::Clic}}) {
        SCOPED_TRACE(caso.nombre);
        Abre();
        Script script;
        ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
        QTableView* rejilla = forma->dbgArticulos;
        rejilla->setFocus();
        // a second row: Enter on the code, then on the count, of the last one
        QTest::keyClick(rejilla, Qt::Key_Return);
        QTest::keyClick(rejilla, Qt::Key_Return);
        ASSERT_EQ(rejilla->currentIndex(), forma->DSEtiquetas->index(1, 0));
        if (!caso.renglonNuevo) {
            // the second row holds 7003 too; 7002 is typed over the first
            for (const char c : QByteArray("7003"))
                QTest::keyClick(QApplication::focusWidget(), c);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::qWait(20);
            rejilla->setCurrentIndex(forma->DSEtiquetas->index(0, 0));
        }
        const int fila = caso.renglonNuevo ? 1 : 0;
        for (const char c : QByteArray("7002"))
            QTest::keyClick(QApplication::focusWidget(), c);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, rejilla);
        switch (caso.salida) {
        case Caso::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
        case Caso::Clic: {
            const QModelIndex otra = forma->DSEtiquetas->index(1 - fila, 3);
            QTest::mouseClick(rejilla->viewport(), Qt::LeftButton, {}, rejilla->visualRect(otra).center());
            break;
        }
        case Caso::SinSalir: break;
        }
        QTest::qWait(20);
        if (caso.salida != Caso::SinSalir) {
            data::DataSet& d = *forma->DataEtiquetas;
            const auto celda = [&d, fila](const char* campo) {
                return d.RowValue(fila, d.FieldByName(campo).Index()).toString().trimmed();
            };
            EXPECT_EQ(celda("Codigo"), "7002");
            EXPECT_EQ(celda("Descripcion"), "SEGUNDO ARTICULO");
            EXPECT_EQ(celda("CodBarras"), "CB7002");
            EXPECT_EQ(celda("Precio").toDouble(), 7);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QFile archivo(gDirectorioTrabajo + "Etiqueta_Caja1.txt");
        ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
        const QByteArray impreso = archivo.readAll();
        EXPECT_EQ(impreso, caso.renglonNuevo ? esperado
                                             : QByteArray("7002|SEGUNDO ARTICULO|CB7002|$ 7.00 x1\r\n"
                                                          "7003|TERCER ARTICULO|CB7003|$ 9.00 x1\r\n"));
        EXPECT_TRUE(Avisos(script).isEmpty()) << Avisos(script).join("|").toStdString();
        archivo.close();
        QFile::remove(archivo.fileName());
        for (const QString& t : QDir(impresora).entryList(QDir::Files))
            QFile::remove(impresora + t);
    }
}

// Opened as its callers open it (loaded, then shown), F8 typed on whatever
// the window focuses prints: the grid holds the keyboard from the start.
TEST_F(Etiquetas, F8ImprimeAlAbrir)
{
    ASSERT_EQ(test::Exec("update impresoras set vista_previa = 'S' where id_impresora = 'ETQ'"), "");
    forma = std::make_unique<TfrmImprimeCodigoBarras>();
    Script script;
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
    forma->cmbFormatoImpresion->setCurrentText("GRAFICO");
    forma->show();
    forma->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
    QWidget* foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    EXPECT_EQ(foco, forma->dbgArticulos);
    script.Modal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "dlgVistaPrevia");
        return 0;
    });
    QTest::keyClick(foco, Qt::Key_F8);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(test::Exec("update impresoras set vista_previa = 'N' where id_impresora = 'ETQ'"), "");
}

// A label printer of the resolution given.
class EtiquetasAPuntos : public TfrmImprimeCodigoBarras {
public:
    explicit EtiquetasAPuntos(double dpi) : dpi_(dpi) {}

protected:
    double ResolucionImpresora(const QString&) const override { return dpi_; }

private:
    double dpi_;
};

// A barcode too long for its label even at the narrowest module a scanner
// reads (one dot of a coarse printer; two dots, 0.17 mm, at 300 dpi, where
// one dot would still have held the code) is refused by name before
// anything goes out: no page of the labels before it either.
TEST_F(Etiquetas, UnCodigoDeBarrasQueNoCabeEnLaEtiquetaNoImprimeNada)
{
    for (const double dpi : {96.0, 300.0}) {
        SCOPED_TRACE(dpi);
        test::Exec("delete from articulos_maestro where cod_articulo = '7001'");
        test::Exec("delete from articulos_existencias where cod_articulo = '7001'");
        Articulo("7001", "ARTICULO DE CODIGO LARGO", "ABCDEFGHIJKLMNOPQRST", 1);
        ASSERT_EQ(test::Exec("update impresoras set vista_previa = 'S' where id_impresora = 'ETQ'"), "");
        forma = std::make_unique<EtiquetasAPuntos>(dpi);
        forma->show();
        forma->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(forma.get()));
        Script script;
        ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
        QFile lista(trabajo.filePath("l.txt"));
        ASSERT_TRUE(lista.open(QIODevice::WriteOnly));
        lista.write("1,7001\r\n");
        lista.close();
        forma->ImportaArchivo(lista.fileName());
        forma->cmbFormatoImpresion->setCurrentText("GRAFICO");
        forma->dbgArticulos->setFocus();
        script.Modal(1);   // the notice; a preview would find no answer
        Tecla(Qt::Key_F8);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(Avisos(script),
                  QStringList{QString::fromUtf8("El código de barras ABCDEFGHIJKLMNOPQRST del artículo 7001 no cabe en la etiqueta")});
        // alone, the label that fits is previewed
        Tecla(Qt::Key_F4);
        script.Clear();
        ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7003"));
        forma->dbgArticulos->setFocus();
        script.Modal([](QDialog& d) {
            EXPECT_EQ(d.objectName(), "dlgVistaPrevia");
            return 0;
        });
        Tecla(Qt::Key_F8);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_EQ(test::Exec("update impresoras set vista_previa = 'N' where id_impresora = 'ETQ'"), "");
    }
}

TEST_F(Etiquetas, Grafico)
{
    test::Exec("delete from articulos_maestro where cod_articulo = '7001'");
    test::Exec("delete from articulos_existencias where cod_articulo = '7001'");
    Articulo("7001", "ARTICULO DE LA ETIQUETA GRAFICA", "7501000000012", 8);
    ASSERT_EQ(test::Exec("update impresoras set vista_previa = 'S' where id_impresora = 'ETQ'"), "");
    Script script;
    ASSERT_TRUE(forma->CargaArticulosEtiquetas(0, "", {}, "7001"));
    forma->cmbFormatoImpresion->setCurrentText("GRAFICO");
    script.Modal([](QDialog& d) {
        EXPECT_EQ(d.objectName(), "dlgVistaPrevia");
        return 0;
    });
    forma->dbgArticulos->setFocus();
    Tecla(Qt::Key_F8);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    ASSERT_EQ(test::Exec("update impresoras set vista_previa = 'N' where id_impresora = 'ETQ'"), "");
    const report::Document doc = forma->DocumentoGrafico();
    EXPECT_EQ(doc.PageCount(), 2);
    const QString pdf = trabajo.filePath("etiquetas.pdf");
    QString error;
    ASSERT_TRUE(report::ExportPdf(doc, pdf, error)) << error.toStdString();
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    const QString zbar = QStandardPaths::findExecutable("zbarimg");
    if (pdftotext.isEmpty() || pdftoppm.isEmpty() || zbar.isEmpty())
        GTEST_SKIP() << "poppler-utils, zbar-tools";
    QProcess p;
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(texto.count("$ 12.50"), 8);
    EXPECT_TRUE(texto.contains("ARTICULO DE LA ETIQUETA")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("7001"));
    p.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString info = QString::fromLatin1(p.readAllStandardOutput());
    EXPECT_TRUE(info.contains("312 x 652 pts")) << info.toStdString();
    p.start(pdftoppm, {"-r", "300", "-f", "1", "-l", "1", "-png", pdf, trabajo.filePath("hoja")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList png = QDir(trabajo.path()).entryList({"hoja*.png"});
    ASSERT_FALSE(png.isEmpty());
    p.start(zbar, {"--raw", "-q", trabajo.filePath(png[0])});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString leido = QString::fromLatin1(p.readAllStandardOutput());
    // Code 39 without a check character: the barcode as stored
    EXPECT_TRUE(leido.startsWith("7501000000012\n")) << leido.toStdString();
}

} // namespace
