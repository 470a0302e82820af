#pragma once
// What the report tests share: the seeded common module with the catalogue
// and report modules around it, the report clock put back after each test,
// Aceptar clicked with the preview answered, and a document's PDF as text.
#include <QAbstractButton>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/report/Output.h"
#include "platform/ui/DialogScript.h"
#include "core/reporting/CvnDMReporte.h"
#include "support/corvanta/ModuloSembrado.h"

namespace test {

template <Siembra... Siembras>
class ModuloReporte : public ModuloSembrado<Siembras...> {
protected:
    // Called by the suite's SetUp once the common module is there: branch
    // 001, profile 027, the general row changed by `generales` and loaded
    // again, then the catalogue and report modules.
    void PreparaReporte(const QString& generales)
    {
        gSucursal = "001";
        gCodigoPerfilCliente = "027";
        Ejecuta(generales);
        this->dm->CargaGenerales();
        dmCorvanta = ConectaDMCorvanta();
        dmReporte = std::make_unique<TDMReporte>();
    }
    void TearDown() override
    {
        Reloj = {};
        dmReporte.reset();
        DescartaDMCorvanta(dmCorvanta);
        ModuloSembrado<Siembras...>::TearDown();
    }
    void Ejecuta(const QString& sql)
    {
        QString error;
        ASSERT_TRUE(this->dm->EjecutaSQL(false, false, sql, error)) << error.toStdString();
    }

    std::unique_ptr<TDMCorvanta> dmCorvanta;
    std::unique_ptr<TDMReporte> dmReporte;
};

// Clicks aceptar with the preview answered (when one is expected); the
// messages shown.
inline QStringList AceptaReporte(QAbstractButton* aceptar, bool conVistaPrevia = true)
{
    ui::testing::Script script;
    if (conVistaPrevia)
        script.Modal(0);
    QTest::mouseClick(aceptar, Qt::LeftButton);
    EXPECT_TRUE(script.Done()) << script.Report().toStdString();
    QStringList textos;
    for (const auto& r : script.Records(ui::testing::Kind::Message))
        textos << r.text;
    return textos;
}

// The document exported to PDF, read back by pdftotext -layout.
inline QString TextoPdf(const report::Document& documento)
{
    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath("reporte.pdf");
    EXPECT_TRUE(report::ExportPdf(documento, pdf, error)) << error.toStdString();
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(20000));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace test
