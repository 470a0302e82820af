// Document format files: golden cases of what the editor writes (an empty
// grid, cells of a band, a sample read and written again, a cell beyond an
// 80-column printer, duplicate and missing lines), every format of the demo
// and the tests loaded and saved as it came, the numeric configuration
// entries the printers read, and the concept lists of both kinds.
#include <QDirIterator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/printing/CvnArchivoFormato.h"
#include "support/Carpetas.h"
#include "support/CasosDorados.h"

namespace {

// entrada/formato.fdi (when present) is read; parametros.txt then places
// "banda.<fila>=<letra>" and "celda.<fila>.<columna>=<texto>"; the file
// written goes against esperado/formato.fdi.
class ArchivosFormato : public ::testing::TestWithParam<test::CasoDorado> {};

TEST_P(ArchivosFormato, EscribeLoEsperado)
{
    const test::CasoDorado& caso = GetParam();
    TFormatoDocumento formato;
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    if (caso.TieneEntrada("formato.fdi")) {
        QString error;
        ASSERT_TRUE(CargaArchivoFormato(caso.RutaEntrada("formato.fdi"), formato, error)) << error.toStdString();
    }
    const QMap<QString, QString> p = caso.Parametros();
    for (auto it = p.cbegin(); it != p.cend(); ++it) {
        const QStringList k = it.key().split('.');
        if (k.value(0) == "banda")
            formato.Renglon(k.value(1).toInt()).banda = it.value();
        else if (k.value(0) == "celda")
            formato.Renglon(k.value(1).toInt()).celdas[k.value(2).toInt()] = it.value();
    }
    const QString archivo = carpeta.filePath("formato.fdi");
    QString error;
    ASSERT_TRUE(GuardaArchivoFormato(archivo, formato, error)) << error.toStdString();
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(caso.Compara("formato.fdi", f.readAll()));
    // what was written reads back as the same grid
    TFormatoDocumento leido;
    ASSERT_TRUE(CargaArchivoFormato(archivo, leido, error));
    EXPECT_EQ(TextoArchivoFormato(leido), TextoArchivoFormato(formato));
}

INSTANTIATE_TEST_SUITE_P(Casos, ArchivosFormato, test::CasosDorados("core/printing/formatos"),
                         test::NombreCasoDorado);

TEST(ArchivoFormato, UnArchivoQueNoSePuedeEscribirDejaElAnterior)
{
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath("formato.fdi");
    TFormatoDocumento formato;
    formato.Renglon(1).celdas[1] = "ANTERIOR";
    QString error;
    ASSERT_TRUE(GuardaArchivoFormato(archivo, formato, error));
    // a folder that does not exist
    EXPECT_FALSE(GuardaArchivoFormato(carpeta.filePath("no/existe.fdi"), formato, error));
    EXPECT_FALSE(error.isEmpty());
    TFormatoDocumento leido;
    ASSERT_TRUE(CargaArchivoFormato(archivo, leido, error));
    EXPECT_EQ(leido.Renglon(1).celdas.value(1), "ANTERIOR");
    EXPECT_FALSE(CargaArchivoFormato(carpeta.filePath("falta.fdi"), leido, error));
}

// Every format the demo and the tests hold, loaded and saved unchanged, is
// the same file byte for byte: a cell whose text comes before its concept
// keeps the concept's width and mask, a fixed text its own.
TEST(ArchivoFormato, CargadoYGuardadoSinCambiosEsElMismoArchivo)
{
    // skipped: the one file no editor writes, two lines of one cell (and
    // lines of no row), which the editor reads as the cell's last text
    const QString noDelEditor = QStringLiteral("casos/duplicados_y_faltantes/entrada/formato.fdi");
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QStringList vistos;
    for (const QString& raiz : {QStringLiteral("scripts/demo-formatos"), QStringLiteral("tests")}) {
        QDirIterator it(test::CarpetaFuentes() + QLatin1Char('/') + raiz, {QStringLiteral("*.fdi")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString archivo = it.next();
            if (archivo.endsWith(noDelEditor))
                continue;
            vistos << archivo;
            QFile f(archivo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << archivo.toStdString();
            const QByteArray original = f.readAll();
            TFormatoDocumento formato;
            QString error;
            ASSERT_TRUE(CargaArchivoFormato(archivo, formato, error)) << error.toStdString();
            const QString guardado = carpeta.filePath(QStringLiteral("guardado.fdi"));
            ASSERT_TRUE(GuardaArchivoFormato(guardado, formato, error)) << error.toStdString();
            QFile g(guardado);
            ASSERT_TRUE(g.open(QIODevice::ReadOnly));
            EXPECT_EQ(g.readAll().toStdString(), original.toStdString()) << archivo.toStdString();
        }
    }
    EXPECT_TRUE(std::any_of(vistos.cbegin(), vistos.cend(),
                            [](const QString& a) { return a.endsWith(QLatin1String("FACTURA_GRAFICA.fdi")); }))
        << vistos.join(' ').toStdString();
}

TEST(ArchivoFormato, ConceptosDeCadaTipo)
{
    EXPECT_EQ(GruposConceptos(TTipoFormato::Factura),
              (QStringList{"Articulos", "Sucursales empresas", "Factura", "Clientes"}));
    EXPECT_EQ(GruposConceptos(TTipoFormato::Pedido),
              (QStringList{"Articulos", "Sucursales empresas", "Pedidos", "Provedores"}));
    const QStringList facturaArticulos = ConceptosFormato(TTipoFormato::Factura, 0);
    const QStringList pedidoArticulos = ConceptosFormato(TTipoFormato::Pedido, 0);
    EXPECT_EQ(facturaArticulos.size(), 42);
    // orders add their six cost and price items
    EXPECT_EQ(pedidoArticulos.size(), 48);
    EXPECT_TRUE(pedidoArticulos.contains("Costo_con_impuesto_articulo,12,$#,##0.00"));
    EXPECT_FALSE(facturaArticulos.contains("Costo_con_impuesto_articulo,12,$#,##0.00"));
    EXPECT_TRUE(ConceptosFormato(TTipoFormato::Factura, 2).contains("Alto_Linea_Renglon_Factura=15"));
    EXPECT_TRUE(ConceptosFormato(TTipoFormato::Pedido, 2).contains("Desglosa_impuestos_pedido"));
    EXPECT_EQ(ConceptosFormato(TTipoFormato::Factura, 3).size(), 27);
    EXPECT_EQ(ConceptosFormato(TTipoFormato::Pedido, 3).first(), "Codigo_provedor,12");
    EXPECT_EQ(ConceptosFormato(TTipoFormato::Factura, 1), ConceptosFormato(TTipoFormato::Pedido, 1));
}

} // namespace
