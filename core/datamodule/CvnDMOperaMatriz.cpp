#include "core/datamodule/CvnDMOperaMatriz.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsProcesos.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"

namespace {

QString Campo(const data::DataSet& ds, const char* nombre)
{
    return ds.FieldByName(QString::fromLatin1(nombre)).AsString().trimmed();
}

} // namespace

TConexionMatriz AbreBaseMatriz(TDMComun& dm, int tiempoEspera)
{
    struct RegresaSucursal {
        TDMComun& dm;
        ~RegresaSucursal() { dm.LocalizaSucursal(gSucursal); }
    } regresa{dm};

    TConexionMatriz c;
    c.sinParametros = true;
    c.matriz = dm.DataGenerales->Active() ? Campo(*dm.DataGenerales, "sucursal_matriz") : QString();
    if (!dm.LocalizaSucursal(c.matriz)) {
        c.mensaje = QStringLiteral("Sucursal matriz indefinida en parámetros generales del sistema");
        return c;
    }
    const data::DataSet& suc = *dm.DataSucursales;
    c.servidor = Campo(suc, "servidor");
    c.baseDatos = Campo(suc, "base_datos");
    const QString proveedor = Campo(suc, "provider");
    if (c.servidor.isEmpty() || c.baseDatos.isEmpty() || proveedor.isEmpty()) {
        c.mensaje = "Sucursal matriz " + c.matriz + " sin parámetros de conexión definidos";
        return c;
    }
    const QString cadena = ArmaCadenaConexion(c.servidor, c.baseDatos, proveedor, Campo(suc, "usuario"),
                                              DecodificaClaveIni(Campo(suc, "clave")));
    if (gSucursal != c.matriz) {
        QString entrada = Campo(suc, "nombre_conexion_vpn");
        if (!entrada.isEmpty() && Campo(suc, "anexar_caja_a_nombre_vpn") == QLatin1String("S"))
            entrada += QString::number(gCaja);
        // No dialler here: the connection is still tried in case the VPN
        // was brought up outside the program.
        ConectaRAS(entrada, Campo(suc, "usuario_conexion_vpn"),
                   DecodificaClaveIni(Campo(suc, "clave_conexion_vpn")), &c.avisoVPN);
    }
    c.sinParametros = false;
    data::Connection& otra = *dm.ADOConectOtraSucursal;
    otra.SetConnectionTimeout(tiempoEspera);
    otra.Close();
    if (!otra.Open(TipoBase(), cadena, c.baseDatos) || !otra.SetCommandTimeout(tiempoEspera)) {
        c.mensaje = otra.LastError();
        otra.Close();
    }
    return c;
}
