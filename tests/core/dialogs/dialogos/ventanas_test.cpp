#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnMuestraPDF.h"
#include "core/dialogs/CvnPideFecha.h"
#include "core/dialogs/fmEstatusExportacion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPrograma.h"
#include "platform/ui/DialogScript.h"
#include "support/corvanta/BaseCorvanta.h"
#include "support/corvanta/ModuloComun.h"

using ui::testing::Script;

// Stands for the desktop's viewer: records the files it was asked to open.
class VisorPrueba : public QObject {
    Q_OBJECT
public:
    QStringList abiertos;
public slots:
    void Abre(const QUrl& url) { abiertos << url.toLocalFile(); }
};

namespace {

class VentanasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        gDirectorioTrabajo = dir.path() + "/";
        gCancelaProceso = false;
        QDesktopServices::setUrlHandler("file", &visor, "Abre");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("file");
        test::DescartaDMComun(dm);
    }

    void Conecta()
    {
        CVN_REQUIRE_DATABASE();
        dm = test::ConectaDMComun();
        ASSERT_TRUE(dm);
    }

    QString Manual(const QString& nombre)
    {
        QDir(dir.path()).mkpath("manual");
        const QString ruta = dir.path() + "/manual/" + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        return ruta;
    }

    QTemporaryDir dir;
    VisorPrueba visor;
    std::unique_ptr<TDMComun> dm;
};

// --- date prompt -------------------------------------------------------------------

TEST_F(VentanasTest, DatePromptCancelLeavesTheDateAcceptTakesIt)
{
    Script script;
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideFecha&>(d);
        EXPECT_EQ(f.windowTitle(), "Obtener factura final del día");
        EXPECT_EQ(f.DTPFechaProceso->date(), QDate(2024, 3, 5));
        EXPECT_EQ(d.focusWidget(), f.DTPFechaProceso);
        f.DTPFechaProceso->setDate(QDate(2024, 2, 1));
        QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
        return ui::testing::DialogResult;
    });
    script.Modal([](QDialog& d) {
        auto& f = static_cast<TFrmPideFecha&>(d);
        f.DTPFechaProceso->setDate(QDate(2024, 2, 29));
        QTest::keyClick(f.DTPFechaProceso, Qt::Key_Return);   // the default button
        return ui::testing::DialogResult;
    });
    QDate fecha(2024, 3, 5);
    EXPECT_FALSE(PideFecha("Obtener factura final del día", fecha));
    EXPECT_EQ(fecha, QDate(2024, 3, 5));
    EXPECT_TRUE(PideFecha("Obtener factura final del día", fecha));
    EXPECT_EQ(fecha, QDate(2024, 2, 29));
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
}

TEST_F(VentanasTest, DatePromptStartsAtTheServerDateWhenNoneIsGiven)
{
    Conecta();
    if (!dm)   // no test server (skipped) or no connection (failed)
        return;
    QDateTime servidor;
    dm->FechaHoraServidor(servidor);
    Script script;
    QDate mostrada;
    script.Modal([&mostrada](QDialog& d) {
        mostrada = static_cast<TFrmPideFecha&>(d).DTPFechaProceso->date();
        return 1;
    });
    QDate fecha;
    EXPECT_TRUE(PideFecha("Fecha", fecha));
    EXPECT_EQ(mostrada, servidor.date());
    EXPECT_EQ(fecha, servidor.date());
}

// --- manuals ------------------------------------------------------------------------

TEST_F(VentanasTest, ReportsProgramShowsItsManualAndPointOfSaleHasNone)
{
    const QString reportes = Manual("ManualReportesCorvanta.pdf");
    gModulo = "REPORTES";
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmMuestraPDF&>(d);
        EXPECT_EQ(f.Items(), (QStringList{"Reportes", "Salir"}));
        EXPECT_EQ(f.ItemIndex(), 0);
        EXPECT_EQ(f.windowTitle(), reportes);
        f.Opciones->button(1)->click();   // "Salir"
        EXPECT_FALSE(d.isVisible());
        return ui::testing::DialogResult;
    });
    MuestraPDF(dir.path());
    EXPECT_EQ(visor.abiertos, QStringList{reportes});

    gModulo = "VENTAS";
    script.Clear();
    MuestraPDF(dir.path());
    EXPECT_EQ(script.Texts(), QStringList{"No existe archivo de ayuda para VENTAS\r\n en directorio " +
                                          dir.path() + "/manual/"});
    EXPECT_EQ(visor.abiertos.size(), 1);
}

TEST_F(VentanasTest, InstallerManualsAndAGivenFile)
{
    const QString instalacion = Manual("ManualInstalacionCorvanta.pdf");
    gModulo = "INSTALACION";
    Script script;
    script.Modal([&](QDialog& d) {
        auto& f = static_cast<TfrmMuestraPDF&>(d);
        EXPECT_EQ(f.Items(),
                  (QStringList{"Requerimientos", "Características", "Instalación", "Salir"}));
        EXPECT_EQ(f.ItemIndex(), 2);
        f.Opciones->button(0)->click();   // missing
        EXPECT_TRUE(d.isVisible());
        return 0;
    });
    MuestraPDF(dir.path() + "/");
    EXPECT_EQ(visor.abiertos, QStringList{instalacion});
    ASSERT_EQ(script.Texts().size(), 2);
    EXPECT_EQ(script.Texts()[1],
              "No existe el archivo \r\n" + dir.path() + "/manual/RequerimientosTecnicosCorvanta.pdf");

    const QString cfd = dir.filePath("factura.pdf");
    QFile(instalacion).copy(cfd);
    script.Clear();
    QStringList items;
    script.Modal([&items](QDialog& d) {
        items = static_cast<TfrmMuestraPDF&>(d).Items();
        return 0;
    });
    MuestraPDF(cfd);
    EXPECT_EQ(items, (QStringList{"CFD", "Salir"}));
    EXPECT_EQ(visor.abiertos.last(), cfd);
}

// --- status window ----------------------------------------------------------------

TEST_F(VentanasTest, StatusWindowFirstCloseOnlyStopsTheRunThenSaves)
{
    TfrmEstatusExportacion w;
    EXPECT_EQ(frmEstatusExportacion, &w);
    EXPECT_EQ(w.windowTitle(), "Estatus del proceso");
    w.Memo1->appendPlainText("Artículo 1 sin precio");
    w.show();
    const QString archivo = w.ArchivoEstatus();
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(dir.path()) +
                                   "/\\d{8}_\\d{6}_EstatusProceso\\.txt$")
                    .match(archivo)
                    .hasMatch())
        << archivo.toStdString();
    EXPECT_EQ(w.Memo1->toPlainText(),
              "Artículo 1 sin precio\nEstatus se guarda en: " + archivo);

    EXPECT_FALSE(w.close());   // only asks the run to stop
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(gCancelaProceso);
    EXPECT_FALSE(QFile::exists(archivo));
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Art\xED" "culo 1 sin precio\r\nEstatus se guarda en: ") +
                               archivo.toLatin1() + "\r\n");
}

TEST_F(VentanasTest, StatusWindowKeysMenuAndWheel)
{
    TfrmEstatusExportacion w;
    for (int i = 0; i < 200; ++i)
        w.Memo1->appendPlainText(QString("linea %1").arg(i));
    w.show();
    QScrollBar* barra = w.Memo1->verticalScrollBar();
    barra->setValue(0);
    QWheelEvent rueda(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Memo1->viewport(), &rueda);
    EXPECT_EQ(barra->value(), 1);   // one line, not a page

    Script script;
    w.mnuGuardar->trigger();
    EXPECT_EQ(script.Texts(), QStringList{"Estatus guardado en archivo \r\n" + w.ArchivoEstatus()});
    EXPECT_TRUE(QFile::exists(w.ArchivoEstatus()));

    gCancelaProceso = true;   // no run going: Esc closes at once
    QTest::keyClick(w.Memo1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());

    // shown and focused as the runs do it, Esc pressed wherever the focus is
    w.show();
    w.activateWindow();
    w.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(VentanasTest, StatusWindowF2OpensThePriceChangesOfTheImport)
{
    Conecta();
    if (!dm)   // no test server (skipped) or no connection (failed)
        return;
    ASSERT_EQ(test::Exec("delete from fun_funciones where id_funcion=261"), "");
    ASSERT_EQ(test::InsertaFila("fun_funciones", {{"id_funcion", 261},
                                                  {"descripcion", "Consulta cambio precios importados"},
                                                  {"con_clave", "N"},
                                                  {"registra_auditoria", "N"},
                                                  {"posicion_llave", "N"}}),
              "");
    static bool hayDiario = false;
    static int abiertas = 0;
    gHayCambioPreciosImportacion = [] { return hayDiario; };
    gAbreBuscaCambiosPrecios = [] { ++abiertas; };
    TfrmEstatusExportacion w;
    w.show();
    QTest::keyClick(w.Memo1, Qt::Key_F2);
    EXPECT_EQ(abiertas, 0);
    hayDiario = true;
    QTest::keyClick(w.Memo1, Qt::Key_F2);
    EXPECT_EQ(abiertas, 1);
    gHayCambioPreciosImportacion = nullptr;
    gAbreBuscaCambiosPrecios = nullptr;
}

} // namespace

#include "ventanas_test.moc"
