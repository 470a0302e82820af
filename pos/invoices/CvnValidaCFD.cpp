#include "pos/invoices/CvnValidaCFD.h"

#include <QFileInfo>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsArchivos.h"
#include "platform/data/Query.h"
#include "pos/sale/CvnDMVentas.h"

TServiciosValidaCFD ServiciosValidaCFD;   // estado: proceso: a seam to the outside, replaced only by tests
[[maybe_unused]] const bool kServiciosValidaCFD = RegistraServicios<ServiciosValidaCFD>();

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString Sucursal(const char* columna)
{
    return DMComun->QrySucursales->FieldByName(QLatin1String(columna)).AsString().trimmed();
}

// The first setting of the branch that keeps it from issuing the format's
// electronic documents; empty when none. (Signing runs in process, so no
// outside signing program is looked for.)
QString RevisaSucursal(const QString& formato)
{
    const QString pac = Sucursal("cfd_pac");
    if (pac.isEmpty())
        return "PAC indefinido para sucursal " + gSucursal;
    if (pac != "EDICOM" && pac != "CFD2" && pac != "CBB")
        return "PAC " + pac + " no implementado";
    const QString version = Sucursal("cfd_version");
    if (version != "2.0" && version != "3.0")
        return "Version CFD debe ser 2.0 ó 3.0";
    if (pac == "EDICOM") {
        if (Sucursal("cfd_usuario_pac").isEmpty())
            return "Usuario PAC indefinido";
        if (Sucursal("cfd_password_pac").isEmpty())
            return "Password PAC indefinido";
        if (Sucursal("cfd_url_pac").isEmpty())
            return "URL de PAC indefinido";
    }
    const QString cer = Sucursal("cfd_archivo_cer");
    if (cer.isEmpty())
        return "Archivo CER indefinido";
    if (!QFileInfo::exists(cer))
        return "No existe Archivo Certificado " + kCrLf + cer;
    const QString key = Sucursal("cfd_archivo_key");
    if (key.isEmpty())
        return "Archivo KEY indefinido";
    if (!QFileInfo::exists(key))
        return "No existe Archivo Llave " + kCrLf + key;
    if (Sucursal("cfd_password_cer").isEmpty())
        return "Password CER indefinido";
    if (version == "2.0") {
        if (Sucursal("cfd_num_aprobacion").isEmpty())
            return "Numero Aprobacion indefinido";
        if (Sucursal("cfd_ano_aprobacion").isEmpty())
            return "Año Aprobacion indefinido";
    }
    if (pac == "EDICOM" && !formato.contains("CFDI_"))
        return "El formato de impresion debe ser del tipo CFDI_";
    if (pac == "CFD2" && !formato.contains("CFD_"))
        return "El formato de impresion debe ser del tipo CFD_";
    if (pac == "CBB" && !formato.contains("CFCBB_"))
        return "El formato de impresion debe ser del tipo CFCBB";
    return QString();
}

// The check of the format named `nombre` (upper-cased, it gives the kind)
// whose file is `ruta`.
bool Revisa(const QString& nombre, const QString& ruta, QString& mensaje)
{
    if (!DMComun->ValidaSucursal(gSucursal, mensaje))
        return false;
    gEsCotizacionGrafica = nombre.contains("COTIZACION_GRAFICA");
    gEsFormatoCFCBB = nombre.contains("CFCBB_");
    gEsFormatoCFDI = nombre.contains("CFDI_");
    gEsFormatoCFD = nombre.contains("CFD_");
    gFormatoImpresion = ruta;
    if (gEsFormatoCFDI || gEsFormatoCFD) {
        const QString problema = RevisaSucursal(nombre);
        if (!problema.isEmpty()) {
            mensaje = problema + kCrLf + " para sucursal " + gNombreSucursal;
            gEsFormatoCFDI = gEsFormatoCFD = false;
        }
    } else if (!gEsFormatoCFCBB && !gEsCotizacionGrafica) {
        // the name is kept upper-cased, the format editor writes ".fdi"
        gFormatoImpresion = ArchivoSinMayusculas(gFormatoImpresion);
        if (!QFileInfo::exists(gFormatoImpresion))
            mensaje = "No existe archivo de formato de impresión " + kCrLf + gFormatoImpresion;
    }
    return mensaje.isEmpty();
}

bool Valida(const QString& formato, QString& mensaje)
{
    const QString nombre = formato.toUpper();   // mayúsculas: nombre de archivo de formato
    return Revisa(nombre, gDirectorioScripts + nombre, mensaje);
}

} // namespace

bool ValidaFormatoMuestra(const QString& archivo, QString& mensaje)
{
    mensaje.clear();
    // mayúsculas: nombre de archivo de formato
    return Revisa(QFileInfo(archivo).fileName().toUpper(), archivo, mensaje);
}

bool ValidaConfiguracionCFD(const QString& formato, QString& mensaje)
{
    if (ServiciosValidaCFD.ValidaConfiguracionCFD)
        return ServiciosValidaCFD.ValidaConfiguracionCFD(formato, mensaje);
    return Valida(formato, mensaje);
}
