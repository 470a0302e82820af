// The import screens and the automatic import, offscreen and by keys,
// on files that change nothing of database A (blocks without rows).
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QApplication>
#include <gtest/gtest.h>

#include "core/search/CvnCatUtilerias.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnRejillaDetalle.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposUsuario.h"
#include "exchange/CvnExcepciones.h"
#include "exchange/CvnImporta.h"
#include "exchange/CvnImportacionAutomatica.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Sql.h"
#include "exchange/fmImportaArchivos.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Query.h"
#include "platform/files/Encoding.h"
#include "platform/ui/DialogScript.h"
#include "support/Teclado.h"
#include "support/corvanta/BaseCorvanta.h"
#include "tests/exchange/ArnesExporta.h"

namespace {

using ui::testing::Script;

using test::Elige;
using test::Otorga;
using test::TabHasta;
using test::TabRegresa;
using test::TeclaAlFoco;

class ImportaPantallas : public test::ExportaTest {
protected:
    void SetUp() override
    {
        ExportaTest::SetUp();
        if (!dm)
            return;
        gUsuario = "00";
        // today's log in a folder of this test
        gDirectorioTrabajo = trabajo.path() + "/";
        dm->RecargaGenerales();
        ASSERT_EQ(test::Exec("delete from importacion_automatica"), "");
    }
    void TearDown() override
    {
        test::Exec("delete from importacion_automatica");
        ExportaTest::TearDown();
    }
    // A file whose blocks hold no rows: it imports and changes nothing.
    QString Vacio(const QString& nombre, const QString& tabla)
    {
        data::Query q(dm->ADOConnectionCorvanta.get());
        q.SetSQL("select * from " + tabla + " limit 0,1");
        EXPECT_TRUE(q.Open());
        QStringList columnas;
        for (int i = 0; i < q.FieldCount(); ++i)
            columnas << q.Fields(i).FieldName();
        const QString ruta = QDir(carpeta.path()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(files::ToWindows1252(tabla.toUpper() + "\r\nOperacion\t" + columnas.join('\t') + "\r\n*FIN*\r\n"));
        return ruta;
    }
    bool Existe(const QString& nombre) const { return QFile::exists(QDir(carpeta.path()).filePath(nombre)); }
    QStringList Bitacora() const
    {
        QFile f(ArchivoBitacora(AhoraReloj()));
        return f.open(QIODevice::ReadOnly) ? files::FromWindows1252(f.readAll()).split("\r\n", Qt::SkipEmptyParts)
                                           : QStringList();
    }
    QStatusBar* Barra()
    {
        for (int i = 0; i < 3; ++i)
            barra.addWidget(new QLabel(&barra));
        return &barra;
    }

    QTemporaryDir trabajo;
    QStatusBar barra;
};

TEST_F(ImportaPantallas, LaPantallaProponeElArchivo)
{
    if (!dm)
        return;
    Vacio("Articulos01.txt", "articulos_maestro");
    Vacio("Articulos02.txt", "articulos_maestro");
    QFile::copy(QDir(carpeta.path()).filePath("Articulos01.txt"), QDir(carpeta.path()).filePath("Generales.xlsx"));
    QFile::copy(QDir(carpeta.path()).filePath("Articulos01.txt"), QDir(carpeta.path()).filePath("EXPORTA.DOS"));
    TfrmImportaCatalogos forma;
    forma.show();
    Elige(forma.rdgSeleccionArchivos, "Artículos");
    EXPECT_EQ(QFileInfo(forma.edtNombreArchivo->text()).fileName(), "Articulos01.txt");
    EXPECT_TRUE(forma.btnImportar->isEnabled());
    EXPECT_TRUE(forma.btnExcepciones->isEnabled());
    Elige(forma.rdgSeleccionArchivos, "Generales");
    EXPECT_EQ(QFileInfo(forma.edtNombreArchivo->text()).fileName(), "Generales.xlsx");
    EXPECT_TRUE(forma.Filtro.startsWith("Excel"));
    Elige(forma.rdgSeleccionArchivos, "Sucursales");
    EXPECT_EQ(QFileInfo(forma.edtNombreArchivo->text()).fileName(), "EXPORTA.DOS");
    // a typed name that does not exist
    forma.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    {
        Script script;
        script.Modal(1);   // the notice
        forma.edtNombreArchivo->setFocus();
        forma.edtNombreArchivo->clear();
        QTest::keyClick(forma.edtNombreArchivo, Qt::Key_X);
        QTest::keyClick(forma.edtNombreArchivo, Qt::Key_Tab);
        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_TRUE(script.Texts().first().contains("No existe archivo x")) << script.Report().toStdString();
    }
    EXPECT_TRUE(forma.edtNombreArchivo->text().isEmpty());
    EXPECT_FALSE(forma.btnImportar->isEnabled());

    // the movement screen never proposes the old system's file
    TfrmImportaMovimientos movimientos;
    movimientos.show();
    Elige(movimientos.rdgSeleccionArchivos, "Pedidos");
    EXPECT_TRUE(movimientos.edtNombreArchivo->text().isEmpty());
    EXPECT_FALSE(movimientos.btnImportar->isEnabled());
}

TEST_F(ImportaPantallas, SinDerechoNoSeImportaYConDerechoSi)
{
    if (!dm)
        return;
    Vacio("Pedidos-001.txt", "pedidos_maestro");
    Otorga(633, false);
    TfrmImportaMovimientos forma;
    forma.show();
    Elige(forma.rdgSeleccionArchivos, "Pedidos");
    ASSERT_TRUE(forma.btnImportar->isEnabled());
    {
        Script script;
        script.Modal(0);   // the identification is cancelled
        QTest::keyClick(forma.btnImportar, Qt::Key_Space);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_TRUE(Existe("Pedidos-001.txt"));
    Otorga(633, true);
    gUsuario = "00";   // the cancelled identification left no user
    Elige(forma.rdgSeleccionArchivos, "Pedidos");
    QTest::keyClick(forma.btnImportar, Qt::Key_Space);
    EXPECT_TRUE(Existe("Pedidos-001.BAK")) << salida.Texto().toStdString();
    EXPECT_EQ(forma.btnSalir->text(), "Esc Salir");
}

TEST_F(ImportaPantallas, CancelarDetieneLaImportacion)
{
    if (!dm)
        return;
    Vacio("Pedidos-001.txt", "pedidos_maestro");
    Otorga(633, true);
    TfrmImportaMovimientos forma;
    forma.show();
    Elige(forma.rdgSeleccionArchivos, "Pedidos");
    // the user presses "Cancelar" while the file is read
    salida.detener = true;
    QTest::keyClick(forma.btnImportar, Qt::Key_Space);
    EXPECT_TRUE(salida.Texto().contains("Proceso de importación abortado")) << salida.Texto().toStdString();
    EXPECT_TRUE(Existe("Pedidos-001.txt"));
}

TEST_F(ImportaPantallas, ImportacionAutomatica)
{
    if (!dm)
        return;
    Barra();
    // nothing configured: no right asked
    Otorga(664, false);
    {
        Script script;
        EjecutaImportacionAutomatica(true, "00", &barra);
        EXPECT_EQ(script.Texts(), QStringList({"No se encontraron archivos a procesar"}));
    }
    EXPECT_FALSE(HayImportacionesAutomaticas());
    // relative masks live in the export folder
    ASSERT_EQ(test::Exec("insert into importacion_automatica (id_proceso, tabla, nombre_archivo) values "
                         "('I','PEDIDOS','Pedidos-*.txt'), ('I','ARTICULOS','Articulos*'), ('X','CLIENTES','Clientes*')"),
              "");
    EXPECT_TRUE(HayImportacionesAutomaticas());
    const QString p1 = Vacio("Pedidos-001.txt", "pedidos_maestro");
    const QString p2 = Vacio("Pedidos-002.txt", "pedidos_maestro");
    const QString a1 = Vacio("Articulos.txt", "articulos_maestro");
    Vacio("Clientes.txt", "clientes");
    // silent and without the right: nothing, and no question
    {
        Script script;
        EjecutaImportacionAutomatica(false, "00", &barra);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    EXPECT_TRUE(Existe("Pedidos-001.txt") && Existe("Pedidos-002.txt") && Existe("Articulos.txt"));
    ASSERT_EQ(Bitacora().size(), 1);
    EXPECT_TRUE(Bitacora().first().endsWith(QString::fromUtf8("Importación automática sin derecho 664 para el usuario 00")))
        << Bitacora().first().toStdString();
    Otorga(664, true);
    {
        Script script;
        EjecutaImportacionAutomatica(true, "00", &barra);
        ASSERT_EQ(script.Texts().size(), 1);
        const QString texto = script.Texts().first();
        EXPECT_TRUE(texto.startsWith("Se procesaron 3 archivo(s)\r\n ")) << texto.toStdString();
        for (const QString& f : {p1, p2, a1})
            EXPECT_TRUE(texto.contains(" " + f)) << texto.toStdString();
    }
    EXPECT_TRUE(Existe("Pedidos-001.BAK") && Existe("Pedidos-002.BAK") && Existe("Articulos.BAK"));
    EXPECT_TRUE(Existe("Clientes.txt"));
    // a file that fails is counted, named, kept
    QFile f(QDir(carpeta.path()).filePath("Pedidos-003.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PEDIDOS_MAESTRO\r\nOtra\tcosa\r\n*FIN*\r\n");
    f.close();
    {
        Script script;
        EjecutaImportacionAutomatica(true, "00", &barra);
        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_TRUE(script.Texts().first().contains("No se procesaron 1 archivo(s)")) << script.Texts().first().toStdString();
    }
    EXPECT_TRUE(Existe("Pedidos-003.txt"));
    EXPECT_TRUE(Bitacora().last().endsWith(QString::fromUtf8("Importación automática: no se procesó ") + f.fileName()))
        << Bitacora().join('\n').toStdString();
    // a Clientes file with another table, automatically: kept
    ASSERT_EQ(test::Exec("update importacion_automatica set id_proceso='I' where tabla='CLIENTES'"), "");
    QFile c(QDir(carpeta.path()).filePath("Clientes.txt"));
    ASSERT_TRUE(c.open(QIODevice::Append));
    c.write("FUN_DERECHOS\r\nOperacion\r\n*FIN*\r\n");
    c.close();
    EjecutaImportacionAutomatica(false, "00", &barra);
    EXPECT_TRUE(Existe("Clientes.txt"));
}

// A copy into the folder makes the file before it writes it, and may pause
// for long: the automatic import takes a file only when two runs at least
// the wait apart saw it unchanged, and a file without counts only when its
// last line is whole; the log says why a file waits and what each took.
TEST_F(ImportaPantallas, LaImportacionAutomaticaEsperaAQueElArchivoEsteQuieto)
{
    if (!dm)
        return;
    Barra();
    gSegundosArchivoQuieto = 5;
    QDateTime ahora;
    Reloj.Ahora = [&] { return ahora; };
    ASSERT_EQ(test::Exec("insert into importacion_automatica (id_proceso, tabla, nombre_archivo) values ('I','PEDIDOS','Pedidos-*.txt')"), "");
    Otorga(664, true);
    auto corre = [&](const QDateTime& cuando) {
        ahora = cuando;
        Script script;
        EjecutaImportacionAutomatica(true, "00", &barra);
        return script.Texts().join('\n');
    };
    auto espera = [&](const QString& ruta, const QString& porque) {
        return Bitacora().filter(QString::fromUtf8("Importación automática: ") + ruta + " " + porque
                                 + QString::fromUtf8("; queda para la siguiente ejecución")).size();
    };
    const QString ruta = QDir(carpeta.path()).filePath("Pedidos-001.txt");
    auto hora = [&] { return QFileInfo(ruta).lastModified(); };
    // opened, not yet written
    QFile(ruta).open(QIODevice::WriteOnly);
    QString texto = corre(hora().addSecs(1));
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8("Quedan para la siguiente ejecución 1 archivo(s) que aún se están copiando\r\n ")
                                 + ruta)) << texto.toStdString();
    EXPECT_TRUE(Existe("Pedidos-001.txt") && !Existe("Pedidos-001.BAK"));
    EXPECT_EQ(espera(ruta, QString::fromUtf8("cambió hace menos de 5 segundos")), 1) << Bitacora().join('\n').toStdString();
    // written whole, then seen a minute later: one look is not enough, two
    // runs 3 seconds apart neither, 5 seconds apart it is taken
    Vacio("Pedidos-001.txt", "pedidos_maestro");
    EXPECT_TRUE(corre(hora().addSecs(60)).startsWith("Quedan para la siguiente"));
    EXPECT_EQ(espera(ruta, "se toma cuando siga igual 5 segundos"), 1) << Bitacora().join('\n').toStdString();
    EXPECT_TRUE(corre(hora().addSecs(63)).startsWith("Quedan para la siguiente"));
    texto = corre(hora().addSecs(65));
    EXPECT_TRUE(texto.startsWith("Se procesaron 1 archivo(s)\r\n " + ruta) && !texto.contains("No se procesaron"))
        << texto.toStdString();
    EXPECT_TRUE(Existe("Pedidos-001.BAK") && !Existe("Pedidos-001.txt"));
    EXPECT_EQ(Bitacora().filter(QString::fromUtf8("Importación automática: ") + ruta + ": 0 registros importados").size(), 1)
        << Bitacora().join('\n').toStdString();
    // a copy that pauses: the old form (no counts) cut after a block's
    // rows, or in the middle of a line, or left empty, stands still but is
    // not whole; it waits, however often it is seen
    const struct {
        const char* archivo;
        QByteArray texto;
        const char* porque;
    } cortados[] = {
        {"Pedidos-002.txt", "", "está vacío"},
        {"Pedidos-003.txt", "PEDIDOS_MAESTRO\r\nOperacion\tid_pedido\r\n", "no termina con una línea de fin (*FIN*)"},
        {"Pedidos-004.txt", "PEDIDOS_MAESTRO\r\nOperacion\tid_pedido\r\n*FI", "su última línea está cortada"},
        // paused just after a whole block: the order without its lines, or
        // the lines without their attributes
        {"Pedidos-006.txt", "PEDIDOS_MAESTRO\r\nOperacion\tid_pedido\r\nA\t7\r\n*FIN*\r\n",
         "termina con el bloque PEDIDOS_MAESTRO sin el bloque PEDIDOS_DETALLE que lo sigue"},
        {"Pedidos-007.txt",
         "PEDIDOS_MAESTRO\r\nOperacion\tid_pedido\r\nA\t7\r\n*FIN*\r\n\r\n"
         "pedidos_detalle\r\nOperacion\tid_pedido\r\nA\t7\r\nA\t7\r\n*fin*\r\n",
         "termina con el bloque PEDIDOS_DETALLE sin el bloque PEDIDOS_ATRIBUTOS que lo sigue"},
    };
    for (const auto& k : cortados) {
        SCOPED_TRACE(k.archivo);
        const QString cortado = QDir(carpeta.path()).filePath(k.archivo);
        QFile f(cortado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(k.texto);
        f.close();
        const QDateTime t = QFileInfo(cortado).lastModified();
        for (int s : {60, 70, 80})
            EXPECT_TRUE(corre(t.addSecs(s)).startsWith("Quedan para la siguiente"));
        EXPECT_GE(espera(cortado, QString::fromUtf8(k.porque)), 1) << Bitacora().join('\n').toStdString();
        EXPECT_TRUE(QFile::exists(cortado));
        QFile::remove(cortado);
    }
    // an empty file, or one holding only a byte-order mark, stays and waits
    // as a copy not yet written does; the log says so once, not at every run
    for (const auto& [nombre, bytes] : {std::pair{"Pedidos-008.txt", QByteArray()},
                                        std::pair{"Pedidos-009.txt", QByteArray("\xEF\xBB\xBF")}}) {
        SCOPED_TRACE(nombre);
        const QString vacio = QDir(carpeta.path()).filePath(nombre);
        QFile f(vacio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QDateTime t = QFileInfo(vacio).lastModified();
        for (int s : {60, 70, 80, 90, 100})
            EXPECT_TRUE(corre(t.addSecs(s)).startsWith("Quedan para la siguiente"));
        EXPECT_EQ(espera(vacio, QString::fromUtf8("está vacío")), 1) << Bitacora().join('\n').toStdString();
        EXPECT_TRUE(QFile::exists(vacio));
        QFile::remove(vacio);
    }
    // a counted file without its last line break: its end line names both
    // counts, which the reader checks; it is taken
    {
        const QString contado = Vacio("Pedidos-010.txt", "pedidos_maestro");
        QString error, texto;
        ASSERT_TRUE(files::ReadText(contado, texto, &error));
        texto.replace("*FIN*\r\n", "*FIN*\t0\r\n*FIN ARCHIVO*\t1\t0");
        ASSERT_TRUE(files::WriteText(contado, texto, &error));
        const QDateTime t = QFileInfo(contado).lastModified();
        EXPECT_TRUE(corre(t.addSecs(60)).startsWith("Quedan para la siguiente"));
        const QString hecho = corre(t.addSecs(70));
        EXPECT_TRUE(hecho.startsWith("Se procesaron 1 archivo(s)") && !hecho.contains("No se procesaron"))
            << hecho.toStdString();
        EXPECT_TRUE(Existe("Pedidos-010.BAK") && !Existe("Pedidos-010.txt"));
    }
    // the old system's order lines have no end line: the last one must end
    ASSERT_EQ(test::Exec("update importacion_automatica set nombre_archivo='PXE*.DAT'"), "");
    const QString pxe = QDir(carpeta.path()).filePath("PXE001.DAT");
    {
        QFile f(pxe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // cut in the quantity
        f.write("         PP01   00120260101ART01               00000125");
    }
    const QDateTime t = QFileInfo(pxe).lastModified();
    EXPECT_TRUE(corre(t.addSecs(60)).startsWith("Quedan para la siguiente"));
    EXPECT_TRUE(corre(t.addSecs(70)).startsWith("Quedan para la siguiente"));
    EXPECT_GE(espera(pxe, QString::fromUtf8("su última línea está cortada")), 1) << Bitacora().join('\n').toStdString();
    EXPECT_TRUE(Existe("PXE001.DAT") && !Existe("PXE001.BAK"));
    QFile::remove(pxe);
    // a file whose time is ahead of this clock (another machine's) is said
    // so, and taken once two runs apart have seen it unchanged
    ASSERT_EQ(test::Exec("update importacion_automatica set nombre_archivo='Pedidos-*.txt'"), "");
    const QString adelantado = Vacio("Pedidos-005.txt", "pedidos_maestro");
    const QDateTime otra = QFileInfo(adelantado).lastModified().addSecs(-60);
    EXPECT_TRUE(corre(otra).startsWith("Quedan para la siguiente"));
    const QStringList dice = Bitacora().filter(adelantado);
    ASSERT_FALSE(dice.isEmpty());
    EXPECT_TRUE(dice.last().contains(QString::fromUtf8("posterior a la de este equipo")) && !dice.last().contains("menos de"))
        << dice.last().toStdString();
    EXPECT_TRUE(corre(otra.addSecs(5)).startsWith("Se procesaron 1 archivo(s)"));
    EXPECT_TRUE(Existe("Pedidos-005.BAK"));
}

// A copy that pauses between the blocks of an old-form articles file, or
// between the lines of an old system's order (which has no end mark), leaves
// a file that stands still: the articles wait for the chain their export
// always writes, and the order for a whole period of the import.
TEST_F(ImportaPantallas, LaImportacionAutomaticaEsperaElRestoDeUnaCopiaPausada)
{
    if (!dm)
        return;
    Barra();
    gSegundosArchivoQuieto = 5;
    QDateTime ahora;
    Reloj.Ahora = [&] { return ahora; };
    ASSERT_EQ(test::Exec("insert into importacion_automatica (id_proceso, tabla, nombre_archivo) values "
                         "('I','ARTICULOS','Articulos-*.txt'), ('I','PEDIDOS','PXE*.DAT')"), "");
    Otorga(664, true);
    auto corre = [&](const QDateTime& cuando) {
        ahora = cuando;
        Script script;
        EjecutaImportacionAutomatica(true, "00", &barra);
        return script.Texts().join('\n');
    };
    auto espera = [&](const QString& ruta, const QString& porque) {
        return Bitacora().filter(QString::fromUtf8("Importación automática: ") + ruta + " " + porque
                                 + QString::fromUtf8("; queda para la siguiente ejecución")).size();
    };
    auto escribe = [&](const QString& nombre, const QByteArray& texto) {
        const QString ruta = QDir(carpeta.path()).filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        return ruta;
    };
    const QByteArray maestro = "ARTICULOS_MAESTRO\r\nOperacion\tcod_articulo\r\nA\tZ1\r\n*FIN*\r\n";
    const struct {
        const char* archivo;
        QByteArray texto;
        const char* porque;
    } pausados[] = {
        {"Articulos-1.txt", maestro,
         "termina con el bloque ARTICULOS_MAESTRO sin el bloque ARTICULOS_EXISTENCIAS que lo sigue"},
        // an empty block of the chain still has the rest to come
        {"Articulos-2.txt", maestro + "ARTICULOS_EXISTENCIAS\r\nOperacion\tcod_articulo\r\n*FIN*\r\n",
         "termina con el bloque ARTICULOS_EXISTENCIAS sin el bloque ARTICULOS_COMPONENTES que lo sigue"},
        {"Articulos-3.txt",
         maestro + "ARTICULOS_EXISTENCIAS\r\nOperacion\tcod_articulo\r\nA\tZ1\r\n*FIN*\r\n"
                   "Articulos_Componentes\r\nOperacion\tcod_articulo_base\r\n*FIN*\r\n"
                   "Articulos_Precios_Variables\r\nOperacion\tcod_articulo\r\n*FIN*\r\n",
         "termina con el bloque ARTICULOS_PRECIOS_VARIABLES sin el bloque ARTICULOS_SERIES que lo sigue"},
    };
    for (const auto& k : pausados) {
        SCOPED_TRACE(k.archivo);
        const QString ruta = escribe(k.archivo, k.texto);
        const QDateTime t = QFileInfo(ruta).lastModified();
        for (int s : {60, 70, 80})
            EXPECT_TRUE(corre(t.addSecs(s)).startsWith("Quedan para la siguiente"));
        EXPECT_GE(espera(ruta, QString::fromUtf8(k.porque)), 1) << Bitacora().join('\n').toStdString();
        EXPECT_TRUE(QFile::exists(ruta));
        QFile::remove(ruta);
    }
    // the export of deletions may write the master block alone: it is taken
    const QString bajas = escribe("Articulos-4.txt", "ARTICULOS_MAESTRO\r\nOperacion\tcod_articulo\r\nB\tZ1\r\n*FIN*\r\n");
    const QDateTime t = QFileInfo(bajas).lastModified();
    corre(t.addSecs(60));
    EXPECT_TRUE(corre(t.addSecs(70)).startsWith("Se procesaron 1 archivo(s)")) << Bitacora().join('\n').toStdString();
    QFile::remove(bajas);
    QFile::remove(QDir(carpeta.path()).filePath("Articulos-4.BAK"));

    // the old system's order: whole lines, no end mark; this till runs the
    // import every 2 minutes
    const QString caja = data::QuoteAsText(qint64(gCaja));
    ASSERT_EQ(test::Exec("delete from cajas where numero=" + caja), "");
    ASSERT_EQ(test::Exec("insert into cajas (numero, nombre, minutos_importacion) values (" + caja + ", 'CAJA', 2)"), "");
    const QString pxe = escribe("PXE001.DAT", "         PP01   00120260101ART01               0000012500\r\n");
    const QDateTime p = QFileInfo(pxe).lastModified();
    for (int s : {60, 70, 170})
        EXPECT_TRUE(corre(p.addSecs(s)).startsWith("Quedan para la siguiente")) << s;
    EXPECT_GE(espera(pxe, QString::fromUtf8("es un pedido del sistema anterior, sin marca de fin; "
                                            "se toma cuando siga igual 120 segundos")), 1)
        << Bitacora().join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(pxe));
    EXPECT_TRUE(corre(p.addSecs(180)).startsWith("Se procesaron 1 archivo(s)")) << Bitacora().join('\n').toStdString();
}

TEST_F(ImportaPantallas, LaRejillaDeConfiguracion)
{
    if (!dm)
        return;
    TfrmImportacionAutomatica forma;
    forma.show();
    TRejillaDetalle* rejilla = forma.dbgImportacion;
    data::Query* q = forma.QryImportacion.get();
    ASSERT_TRUE(q->Active());
    {
        Script script;
        rejilla->Agrega();
        q->FieldByName("tabla").SetAsString("VENTAS");
        EXPECT_FALSE(rejilla->Guarda());
        EXPECT_TRUE(script.Texts().join(' ').contains("Tabla VENTAS no existente")) << script.Report().toStdString();
    }
    q->FieldByName("tabla").SetAsString("pedidos");
    q->FieldByName("nombre_archivo").SetAsString("Pedidos-*.txt");
    EXPECT_TRUE(rejilla->Guarda());
    EXPECT_EQ(test::Valor("select tabla from importacion_automatica").toString(), "PEDIDOS");

    // Tab from "Tabla" goes to the file's column, not to "Importar"
    forma.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    rejilla->setFocus();
    rejilla->setCurrentIndex(rejilla->model()->index(0, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(rejilla->currentIndex().column(), 1);
    QWidget* foco = QApplication::focusWidget();
    EXPECT_TRUE(foco == rejilla || rejilla->isAncestorOf(foco)) << (foco ? foco->objectName().toStdString() : "");
    // and from there on out of the grid
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), rejilla);
}

// Each import window opened from the menu, by the keyboard: Tab follows the
// window's order, and "Importar" is pressed with its Alt letter (the menu
// "Importa" gives it up while the window is active) and with Enter once Tab
// has reached it.
TEST_F(ImportaPantallas, ImportarPorTeclasDesdeElFoco)
{
    if (!dm)
        return;
    Otorga(607, true);
    Otorga(633, true);
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    struct Caso {
        QAction* entrada;
        const char* forma;
        const char* item;
        const char* archivo;
        const char* tabla;
    };
    for (const Caso& c : {Caso{menu.Catlogos1, "frmImportaCatalogos", "Clientes", "Clientes", "clientes"},
                          Caso{menu.Movimientos1, "frmImportaMovimientos", "Pedidos", "Pedidos-001", "pedidos_maestro"}}) {
        SCOPED_TRACE(c.forma);
        gUsuario = "00";   // the menu window starts without a user
        c.entrada->trigger();
        QApplication::processEvents();
        auto* forma = menu.findChild<TfrmImportaArchivos*>(c.forma);
        ASSERT_TRUE(forma);
        QSignalSpy pulsado(forma->btnImportar, &QPushButton::clicked);
        Vacio(QString(c.archivo) + "-1.txt", c.tabla);
        Elige(forma->rdgSeleccionArchivos, c.item);
        ASSERT_TRUE(forma->btnImportar->isEnabled());
        const QStringList atras = TabRegresa(*forma);
        EXPECT_LE(atras.size(), 1) << atras.join('\n').toStdString();
        Elige(forma->rdgSeleccionArchivos, c.item);
        // Alt+I is the active screen's "&Importar", not the menu "&Importa"
        TeclaAlFoco(Qt::Key_I, Qt::AltModifier);
        QTest::qWait(300);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(pulsado.count(), 1);
        EXPECT_TRUE(Existe(QString(c.archivo) + "-1.BAK")) << salida.Texto().toStdString();
        Vacio(QString(c.archivo) + "-2.txt", c.tabla);
        Elige(forma->rdgSeleccionArchivos, c.item);
        ASSERT_TRUE(TabHasta(forma->btnImportar));
        TeclaAlFoco(Qt::Key_Return);
        EXPECT_EQ(pulsado.count(), 2);
        EXPECT_TRUE(Existe(QString(c.archivo) + "-2.BAK")) << salida.Texto().toStdString();
        forma->close();
        QApplication::processEvents();
    }
}

// The menu reached by keys while a screen is open (Alt+E, Esc, then Tab
// along the titles to "Salir" and Space) asks before the program ends, with
// No as the default; No keeps the program and the screen. With no screen
// open "Salir" closes at once. Alt+I gives the menu back its letter once
// the screen is gone.
TEST_F(ImportaPantallas, NingunCaminoDeTeclasCierraElProgramaSinPreguntar)
{
    if (!dm)
        return;
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    const auto popup = [] {
        QWidget* lista = nullptr;
        for (int i = 0; i < 50 && !lista; ++i) {
            QTest::qWait(20);
            lista = QApplication::activePopupWidget();
        }
        return lista;
    };
    // to the focus, or to the window when nothing in it has the focus
    const auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : &menu, k, m);
    };
    const auto aSalir = [&] {
        tecla(Qt::Key_E, Qt::AltModifier);
        QWidget* lista = popup();
        ASSERT_TRUE(lista) << "sin menú abierto";
        QTest::keyClick(lista, Qt::Key_Escape);
        QApplication::processEvents();
        // the titles after "Exporta": Importa, Utilerias, Ayuda, Salir
        for (int i = 0; i < 4; ++i)
            tecla(Qt::Key_Tab);
        tecla(Qt::Key_Space);
        QTest::qWait(100);
    };
    menu.Catlogos1->trigger();
    QApplication::processEvents();
    QPointer<TfrmImportaArchivos> forma = menu.findChild<TfrmImportaArchivos*>("frmImportaCatalogos");
    ASSERT_TRUE(forma);
    EXPECT_EQ(menu.menuBar()->actions().at(1)->text(), "Importa");
    {
        Script script;
        script.No();
        ASSERT_NO_FATAL_FAILURE(aSalir());
        ASSERT_EQ(script.Records().size(), 1) << script.Report().toStdString();
        EXPECT_EQ(script.Records()[0].text, "Hay ventanas abiertas. Desea salir ?");
        EXPECT_EQ(script.Records()[0].defaultAnswer, ui::Answer::No);
    }
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(forma.isNull());
    forma->close();
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(forma.isNull());
    EXPECT_EQ(menu.menuBar()->actions().at(1)->text(), "&Importa");
    {
        Script script;
        ASSERT_NO_FATAL_FAILURE(aSalir());
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    EXPECT_FALSE(menu.isVisible());
}

// An Esc that no grid or field uses closes its window: the import screens
// after an import, the automatic import's grid (empty, or with a cell being
// typed in, which it drops once the user says not to keep it) and the
// exceptions with a half-typed row.
TEST_F(ImportaPantallas, ElEscQueNadieUsaCierraLaVentana)
{
    if (!dm)
        return;
    Otorga(607, true);
    Otorga(633, true);
    TfrmMenuExporta menu;
    menu.resize(1024, 768);
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    // an exit button's Esc clicks it a moment later
    const auto procesa = [] {
        QTest::qWait(300);
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    struct Importacion {
        QAction* entrada;
        const char* forma;
        const char* item;
        const char* archivo;
        const char* tabla;
    };
    for (const Importacion& c : {Importacion{menu.Catlogos1, "frmImportaCatalogos", "Clientes", "Clientes", "clientes"},
                                 Importacion{menu.Movimientos1, "frmImportaMovimientos", "Pedidos", "Pedidos-001",
                                             "pedidos_maestro"}}) {
        SCOPED_TRACE(c.forma);
        gUsuario = "00";
        c.entrada->trigger();
        QApplication::processEvents();
        QPointer<TfrmImportaArchivos> forma = menu.findChild<TfrmImportaArchivos*>(c.forma);
        ASSERT_TRUE(forma);
        Vacio(QString(c.archivo) + "-1.txt", c.tabla);
        Elige(forma->rdgSeleccionArchivos, c.item);
        ASSERT_TRUE(TabHasta(forma->btnImportar));
        TeclaAlFoco(Qt::Key_Return);
        ASSERT_TRUE(Existe(QString(c.archivo) + "-1.BAK")) << salida.Texto().toStdString();
        TeclaAlFoco(Qt::Key_Escape);
        procesa();
        EXPECT_TRUE(forma.isNull());
    }

    struct Dialogo {
        const char* nombre;
        std::function<QDialog*()> abre;
        QString teclas;   // typed before the Esc
        QString filas;    // what must hold no rows afterwards
        bool pregunta = false;   // whether to keep what was typed is asked (and answered No)
    };
    std::unique_ptr<QDialog> dialogo;
    ASSERT_EQ(test::Exec("delete from importacion_excepciones where cod_provedor = ''"), "");
    const Dialogo dialogos[] = {
        {"configuración vacía", [&] { return new TfrmImportacionAutomatica; }, "", "importacion_automatica"},
        {"configuración a medio teclear", [&] { return new TfrmImportacionAutomatica; }, "ped",
         "importacion_automatica", true},
        {"excepciones a medio teclear",
         [&] {
             auto* e = new TfrmExcepcionesImportaExporta;
             EXPECT_TRUE(e->AbreConsultas());
             return e;
         },
         "{Return}1", "importacion_excepciones"},
    };
    for (const Dialogo& c : dialogos) {
        SCOPED_TRACE(c.nombre);
        dialogo.reset(c.abre());
        dialogo->show();
        dialogo->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialogo.get()));
        auto* rejilla = dialogo->findChild<TRejillaDetalle*>();
        ASSERT_TRUE(rejilla);
        rejilla->setFocus();
        Script script;
        if (c.pregunta)
            script.No();
        test::TecleaEnFoco(c.teclas + "{Esc}");
        EXPECT_FALSE(dialogo->isVisible());
        EXPECT_EQ(dialogo->result(), QDialog::Rejected);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(script.Records().size(), c.pregunta ? 1 : 0) << script.Report().toStdString();
        EXPECT_EQ(test::Valor("select count(*) from " + c.filas).toInt(), 0);
    }
}

// What is typed into the exchange's grids, by keys to the focused widget,
// is stored once the row is left by Enter; each list opens on a new row
// when it is empty.
TEST_F(ImportaPantallas, LoTecleadoEnLasRejillasSeGuarda)
{
    if (!dm)
        return;
    ASSERT_EQ(test::Exec("delete from importacion_excepciones where cod_provedor = ''"), "");
    ASSERT_EQ(test::Exec("delete from concentrador_modificados"), "");
    ASSERT_EQ(test::Exec("insert ignore into sucursales (id_sucursal, nombre) values ('002','NORTE')"), "");
    ASSERT_EQ(test::Exec("insert ignore into categorias_definicion (cod_definicion, descripcion) values ('1','FAMILIA')"), "");
    ASSERT_EQ(test::Exec("insert ignore into categorias_maestro (cod_definicion, cod_categoria, descripcion) "
                         "values ('1','F1','FAMILIA UNO')"),
              "");
    ASSERT_EQ(test::Exec("insert ignore into fun_usuarios (clave_usuario, nombre) values ('U1','USUARIO UNO')"), "");
    TfrmExcepcionesImportaExporta excepciones;
    ASSERT_TRUE(excepciones.AbreConsultas());
    TfrmImportacionAutomatica automatica;
    struct Caso {
        const char* nombre;
        QDialog* ventana;
        std::function<void()> pagina;
        TRejillaDetalle* rejilla;
        QString teclas;
        QString consulta;
        QString esperado;
    };
    const Caso casos[] = {
        {"categorías que no se procesan", &excepciones, [&] { excepciones.PageControl1->setCurrentIndex(0); },
         excepciones.dbgExcepciones, "002{Return}1{Return}f1{Return}",
         "select concat_ws('|', sucursal, id_categoria, cod_categoria) from importacion_excepciones "
         "where cod_provedor = ''",
         "002|1|F1"},
        {"usuarios que se exportan", &excepciones, [&] { excepciones.PageControl1->setCurrentIndex(1); },
         excepciones.dbgUsuarios, "u1{Return}002{Return}b{Return}",
         "select concat_ws('|', codigo1, sucursal, accion_cm) from concentrador_modificados where id_tabla = 'usua'",
         "U1|002|B"},
        {"importación automática", &automatica, [] {}, automatica.dbgImportacion,
         "pedidos{Return}Pedidos-*.txt{Return}",
         "select concat_ws('|', id_proceso, tabla, nombre_archivo) from importacion_automatica", "I|PEDIDOS|Pedidos-*.txt"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.ventana->show();
        c.ventana->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.ventana));
        c.pagina();
        c.rejilla->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.rejilla);
        Script script;
        test::TecleaEnFoco(c.teclas);
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
        EXPECT_EQ(test::Valor(c.consulta).toString(), c.esperado);
    }
    ASSERT_EQ(test::Exec("delete from importacion_excepciones where cod_provedor = ''"), "");
    ASSERT_EQ(test::Exec("delete from concentrador_modificados"), "");
}

// A row typed into the automatic import's grid is never dropped by one Esc
// unasked: "No" drops it, "Yes" stores it and closes, and a
// row its check refuses keeps the window open on it. The table is chosen
// from its list, the file by the button at the end of its cell, and a
// title's click sorts by that column, first descending.
TEST_F(ImportaPantallas, LaRejillaDeImportacionesPreguntaAntesDeTirarLoTecleado)
{
    if (!dm)
        return;
    struct Caso {
        const char* nombre;
        QString teclas;
        bool guarda;          // the answer to "keep it?"
        bool cerrada;
        const char* filas;    // the rows stored afterwards
        const char* aviso;    // a notice besides the question
    };
    const Caso casos[] = {
        {"no: se tira", "pedidos{Return}Pedidos-*.txt", false, true, "", ""},
        {"si: se guarda", "pedidos{Return}Pedidos-*.txt", true, true, "PEDIDOS|Pedidos-*.txt", ""},
        {"si, pero rechazada", "ventas{Return}x.txt", true, false, "", "Tabla VENTAS no existente"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_EQ(test::Exec("delete from importacion_automatica"), "");
        TfrmImportacionAutomatica forma;
        forma.show();
        forma.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
        forma.dbgImportacion->setFocus();
        Script script;
        if (c.guarda)
            script.Yes();
        else
            script.No();
        test::TecleaEnFoco(c.teclas + "{Esc}");
        QApplication::processEvents();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        ASSERT_FALSE(script.Records().isEmpty());
        EXPECT_EQ(script.Records().first().text, "Desea guardar los cambios antes de salir ?");
        if (*c.aviso) {
            EXPECT_TRUE(script.Texts().join(' ').contains(QString::fromUtf8(c.aviso))) << script.Report().toStdString();
        }
        EXPECT_EQ(forma.isVisible(), !c.cerrada);
        EXPECT_EQ(test::Valor("select coalesce(group_concat(concat(tabla,'|',nombre_archivo)),'') "
                              "from importacion_automatica").toString(),
                  c.filas);
    }

    // the pick list, the file's button and the sort by a title
    ASSERT_EQ(test::Exec("delete from importacion_automatica"), "");
    ASSERT_EQ(test::Exec("insert into importacion_automatica (id_proceso,tabla,nombre_archivo) values "
                         "('I','ARTICULOS','a.txt'),('I','PEDIDOS','p.txt')"),
              "");
    TfrmImportacionAutomatica forma;
    forma.show();
    forma.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&forma));
    TRejillaDetalle* rejilla = forma.dbgImportacion;
    QAbstractItemModel* m = rejilla->model();
    rejilla->setFocus();
    rejilla->setCurrentIndex(m->index(0, 0));
    static_cast<QAbstractItemView*>(rejilla)->edit(m->index(0, 0));
    QWidget* foco = QApplication::focusWidget();
    auto* lista = qobject_cast<QComboBox*>(foco);
    if (!lista && foco)
        lista = qobject_cast<QComboBox*>(foco->parentWidget());
    ASSERT_TRUE(lista) << (foco ? foco->metaObject()->className() : "");
    QStringList items;
    for (int i = 0; i < lista->count(); ++i)
        items << lista->itemText(i);
    EXPECT_EQ(items, QStringList({"PEDIDOS", "CLIENTES", "ARTICULOS"}));

    // the file's cell: its button chooses the file, as F2 does
    rejilla->setCurrentIndex(m->index(0, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    auto* caja = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(caja);
    auto* boton = caja->findChild<QAction*>("btnElipsis");
    ASSERT_TRUE(boton);
    const QString elegido = QDir(carpeta.path()).filePath("Articulos-9.txt");
    {
        QFile f(elegido);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        Script script;
        script.Modal([&](QDialog& d) {
            auto* archivo = qobject_cast<QFileDialog*>(&d);
            if (!archivo)
                return 0;
            auto* nombre = archivo->findChild<QLineEdit*>("fileNameEdit");
            if (!nombre)
                return 0;
            nombre->setText(elegido);
            return 1;
        });
        boton->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Pending() == 0; }, 2000));
        QApplication::processEvents();
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    }
    EXPECT_EQ(m->index(0, 1).data().toString().trimmed(), elegido);

    // a title's click: descending first, then ascending; the sorted title yellow
    const auto tablas = [&] {
        QStringList t;
        for (int i = 0; i < m->rowCount(); ++i)
            t << m->index(i, 0).data().toString().trimmed();
        return t;
    };
    {
        Script script;   // the changed file is stored before the rows move
        QTest::mouseClick(rejilla->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rejilla->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
        EXPECT_TRUE(script.Records().isEmpty()) << script.Report().toStdString();
    }
    EXPECT_EQ(tablas(), QStringList({"PEDIDOS", "ARTICULOS"}));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(166, 202, 240));
    QTest::mouseClick(rejilla->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rejilla->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(tablas(), QStringList({"ARTICULOS", "PEDIDOS"}));
    EXPECT_EQ(test::Valor("select nombre_archivo from importacion_automatica where tabla='ARTICULOS'").toString(),
              elegido);
}

// F2 on any column of the users' exceptions chooses a user into "Clave".
TEST_F(ImportaPantallas, F2EnCualquierColumnaDeUsuariosEligeLaClave)
{
    if (!dm)
        return;
    ASSERT_EQ(test::Exec("delete from concentrador_modificados"), "");
    ASSERT_EQ(test::Exec("insert ignore into fun_usuarios (clave_usuario, nombre) values ('U1','USUARIO UNO')"), "");
    TfrmExcepcionesImportaExporta excepciones;
    ASSERT_TRUE(excepciones.AbreConsultas());
    excepciones.show();
    excepciones.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&excepciones));
    excepciones.PageControl1->setCurrentIndex(1);
    TRejillaDetalle* rejilla = excepciones.dbgUsuarios;
    QAbstractItemModel* m = rejilla->model();
    for (const int columna : {1, 3}) {
        SCOPED_TRACE(columna);
        excepciones.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&excepciones));
        rejilla->setFocus();
        rejilla->setCurrentIndex(m->index(0, columna));
        QString titulo;
        Script script;
        script.Modal([&titulo](QDialog& d) {
            titulo = d.windowTitle();
            auto* b = qobject_cast<TFrmBuscaCatalogo*>(&d);
            if (!b)
                return 0;
            QAbstractItemModel* lista = b->GridDatos->model();
            for (int i = 0; i < lista->rowCount(); ++i)
                if (lista->index(i, 0).data().toString().trimmed() == "U1")
                    b->GridDatos->setCurrentIndex(lista->index(i, 0));
            b->BtnAceptar->click();
            return ui::testing::DialogResult;
        });
        ASSERT_TRUE(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        EXPECT_TRUE(script.Done()) << script.Report().toStdString();
        EXPECT_EQ(titulo, QString::fromUtf8("Búsqueda de Usuarios"));
        EXPECT_EQ(m->index(0, 0).data().toString().trimmed(), "U1");
        EXPECT_EQ(m->index(0, 1).data().toString().trimmed(), gSucursal.trimmed());
        EXPECT_EQ(m->index(0, 3).data().toString().trimmed(), "A");
        EXPECT_EQ(rejilla->currentIndex().column(), columna);
        m->setData(m->index(0, 0), QString());
    }
}

} // namespace
