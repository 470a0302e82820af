// The document printer's entry of the file drop, on the data modules.
#include "pos/sale/venta/DocumentoVenta.h"

#include <QDir>
#include <QFile>

#include "core/util/CvnTiposSucursal.h"
#include "pos/invoices/CvnArchivoFacturaElectronica.h"
#include "pos/invoices/CvnComprobanteFiscal.h"
#include "support/CasosDorados.h"

// Runs the invoice text file through the database and the data modules instead of a hand-filled
// structure. Each test points cfd_directorio_archivos of the current branch at a folder, prepares
// the printed lines in DataImpresionFacturas and calls GeneraArchivoFacturaElectronica. The
// fixture adds nothing to DocumentoVenta; it only gives these tests their own group name.
class BuzonEntrada : public DocumentoVenta {};

TEST_F(BuzonEntrada, EscribeElArchivoDeLosModulosEnLaCarpetaDeLaSucursal)
{
    // The issuer's RFC is stored with blanks inside and at the end. The golden file is the one
    // buzon_test.cpp uses with blanks in other places, so both spellings must come out as the same
    // RFC. The reload below has to follow this update to pick up the new values.
    Ejecuta("update generales set rfc='AAA 010101AAA ', nombre_empresa='FARMACIAS DEL CENTRO SA DE CV', "
            "direccion_fiscal='AV. JUAREZ 100', colonia_fiscal='CENTRO', delegacion_fiscal='CUAUHTEMOC', "
            "ciudad_fiscal='CIUDAD DE MEXICO', cod_postal_fiscal='06000'");
    ASSERT_TRUE(dm->CargaGenerales());
    const QString buzon = trabajo.path() + "/buzon"; // no final separator
    ASSERT_TRUE(QDir().mkpath(buzon));
    Ejecuta("update sucursales set cfd_directorio_archivos=" + data::Quote(buzon) +
            " where id_sucursal=" + data::Quote(gSucursal));
    // Quotes, an ampersand and a non-ASCII letter go into the name, and a quote into the RFC, to
    // put the text cleaning to work. InsertaFila answers with an empty text when the row went in.
    ASSERT_EQ(test::InsertaFila("clientes", {{"numero_cliente", 901},
                                             {"sucursal", gSucursalClientes},
                                             {"nombre", "PEÑA & HIJOS \"EL SOL\""},
                                             {"rfc", "XAXX\"010101000"},
                                             {"direccion", "PRIVADA LOS CISNES 19"},
                                             {"colonia", "LA ASUNCION"},
                                             {"delegacion", "METEPEC"},
                                             {"ciudad", "ESTADO DE MEXICO"},
                                             {"codigo_postal", "52172"}}),
              "");
    // The customer is reached through this located record: nothing about it is put in the
    // structure passed to the routine.
    ASSERT_TRUE(DMComun->LocalizaCliente(901, gSucursalClientes));
    data::DataSet& lineas = *venta->DataImpresionFacturas;
    if (lineas.Active())
        lineas.EmptyDataSet();
    // These lines add up to 2 x 116 + 1048.5 = 1280.5, not to the 1234.5 given as bruto below. The
    // totals are passed in separately, so changing a line here does not change them.
    const struct { const char* codigo; double cantidad, precio, iva; const char* descripcion; } renglones[] = {
        {"7501", 2, 116, 16, "PARACETAMOL 500 MG"}, {"7502", 1, 1048.5, 0, "ALCOHOL"}};
    for (const auto& r : renglones) {
        ASSERT_TRUE(lineas.Append());
        lineas.FieldByName("Codigo").SetAsString(r.codigo);
        lineas.FieldByName("Cantidad").SetAsFloat(r.cantidad);
        lineas.FieldByName("Precio").SetAsFloat(r.precio);
        lineas.FieldByName("PtjeIva").SetAsFloat(r.iva);
        lineas.FieldByName("Descripcion").SetAsString(r.descripcion);
        ASSERT_TRUE(lineas.Post());
    }

    // through the document printer's routine
    TDatosArchivoFactura d;
    d.numero = 1234;
    d.moneda = "PESOS";
    d.abreviaturaMoneda = "M.N.";
    // The amounts agree among themselves: 1234.5 + 190.0 + 7.52 = 1432.02.
    d.bruto = 1234.5;
    d.total = 1432.02;
    d.iva = 190.0;
    d.ieps = 7.52;
    d.fechaHora = QDateTime(QDate(2019, 4, 15), QTime(13, 5, 9));
    QString error;
    ASSERT_TRUE(GeneraArchivoFacturaElectronica(d, error)) << error.toStdString();
    // Comparing the whole listing also proves that nothing else was left in the folder; the next
    // check looks for leftovers beginning with buzonFactura one level up.
    EXPECT_EQ(QDir(buzon).entryList(QDir::Files), QStringList{"Factura_electronica_1234.txt"});
    EXPECT_TRUE(QDir(trabajo.path()).entryList({"buzonFactura*"}, QDir::Files).isEmpty());
    QFile f(buzon + "/Factura_electronica_1234.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(test::CasoDorado("pos/invoices/cfd", "buzon").Compara("Factura_electronica_1234.txt", f.readAll()));
}

TEST_F(BuzonEntrada, UnaCarpetaQueNoExisteLoDiceAlQueImprime)
{
    // Neither "no" nor "existe" is created, so the file cannot be opened and the routine must
    // return false with the full path in the message.
    const QString buzon = trabajo.path() + "/no/existe";
    Ejecuta("update sucursales set cfd_directorio_archivos=" + data::Quote(buzon) +
            " where id_sucursal=" + data::Quote(gSucursal));
    if (venta->DataImpresionFacturas->Active())
        venta->DataImpresionFacturas->EmptyDataSet();
    TDatosArchivoFactura d;
    d.numero = 7;
    QString error;
    EXPECT_FALSE(GeneraArchivoFacturaElectronica(d, error));
    EXPECT_EQ(error, "No se pudo crear archivo \r\n" + buzon + "/Factura_electronica_7.txt");
}
