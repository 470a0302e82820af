// Start-up of the programs that hold the common data module: configuration,
// splash, connection, till, schema, general data, security data, regional
// checks, head-office log switch and the bank-terminal program; the
// module's barcode scanner; the customer-profile switches.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include "core/dialogs/CvnAvisos.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnInicio.h"
#include "core/devices/CvnScanner.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPagos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposPrograma.h"
#include "core/util/CvnTiposScanner.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsProcesos.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/Dialogs.h"

// --- create handler and sequence --------------------------------------------

bool TDMComun::DataModuleCreate()
{
    bool ok = LeeConfiguracion(true);
    if (ok) {
        // The published connection gets its text now and opens on first use.
        ADOConnectionCorvanta->Close();
    }
    if (ok)
        ok = InicioConPresentacion();
    if (ok && !gLogoEmpresa.isEmpty() && QFileInfo::exists(gLogoEmpresa)) {
        QImage logo;
        if (logo.load(gLogoEmpresa))
            gImagenLogo = logo;
    }
    if (ok)
        ConfiguraScanner();
    if (ok)
        MuestraTecladoTouchIt();
    return ok;
}

bool TDMComun::InicioConPresentacion()
{
    auto splash = std::make_unique<TFrmInicial>();
    FrmInicial = splash.get();
    splash->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool ok = SecuenciaInicio();
    splash->hide();
    FrmInicial = nullptr;
    return ok;
}

void TDMComun::MuestraProgresoInicio(const QString& texto)
{
    if (FrmInicial)
        FrmInicial->Mensaje(texto);
}

namespace {

// The regional separators the program works with (the user's locale).
QString SeparadorMilesRegional()
{
    return QLocale().groupSeparator();
}

QString SeparadorFechaRegional()
{
    // The first punctuation between the parts of the short date; a format
    // without one (as the neutral locale's "d MMM yyyy") keeps '/'.
    const QString formato = QLocale().dateFormat(QLocale::ShortFormat);
    for (QChar c : formato)
        if (!c.isLetterOrNumber() && !c.isSpace() && c != '\'')
            return QString(c);
    return "/";
}

} // namespace

bool TDMComun::SecuenciaInicio()
{
    bool ok = ConectaBaseDatos();
    if (ok)
        ok = ConectaPrincipal();
    // A database written by a newer program is left untouched.
    if (ok)
        ok = VerificaVersionBaseDatos();
    if (ok)
        ok = RegistraCaja();
    if (ok)
        ok = LeeInterruptoresConfiguracion(true);
    if (ok)
        ok = ActualizaEsquema();
    if (ok)
        ok = CargaGenerales();
    if (ok)
        ok = RegistraCaja();
    if (ok) {
        // The data upgrades keep their own mark: one that fails is tried
        // again at the next start, and no schema step with it.
        ActualizaDatosVersion();
        GrabaVersionBaseDatos();
    }
    if (ok)
        ok = VerificaFunciones();
    if (ok)
        RegistraImpresorasDefault();

    gFormatoFechaCorta = "dd mmm yyyy";
    gFormatoHoraCorta = "HH:mm";
    gFormatoHoraLarga = "HH:mm:ss";

    if (ok)
        RegistraComponenteHuella();
    if (ok) {
        const QString miles = SeparadorMilesRegional();
        if (miles != "," && miles != ".") {
            ui::Message(QString("El separador númerico debe ser , ó .") + "\r\n" +
                        " Revise la configuración regional de la computadora.");
            ok = false;
        }
    }
    if (ok) {
        const QString fecha = SeparadorFechaRegional();
        if (fecha != "/" && fecha != "-") {
            ui::Message(QString("El separador de fecha debe ser / ó -") + "\r\n" +
                        " Revise la configuración regional de la computadora.");
            ok = false;
        }
    }
    if (ok)
        VerificaEnvioMovimientos();
    if (ok) {
        QString mensaje;
        IniciaAutorizacionBancaria(true, mensaje);
    }
    return ok;
}

void TDMComun::VerificaEnvioMovimientos()
{
    gRegistraMovimientosConcentrador = false;
    if (gEnlaceConcentrador <= 0 || !DataGenerales->Active())
        return;
    const QString matriz = DataGenerales->FieldByName("sucursal_matriz").AsString();
    if (matriz.isEmpty() || matriz == gSucursal)
        return;
    QString error;
    const QString sql = "SELECT * FROM concentrador_procesos  WHERE tabla=" +
                        data::Quote("MOVIMIENTOS_MODIFICADOS") + " and proceso=" +
                        data::Quote("E") + " and sucursal_origen=" + data::Quote(gSucursal) +
                        " and sucursal_destino=" + data::Quote(matriz);
    if (AbreConsulta(false, false, *qryTemp, sql, error))
        gRegistraMovimientosConcentrador = !qryTemp->IsEmpty();
    qryTemp->Close();
}

namespace {

// A program named by the database runs only from a folder that this
// machine's own configuration names. The canonical path that was checked,
// empty when the program is not allowed.
QString ProgramaPermitido(const QString& programa)
{
    const QString ruta = QFileInfo(programa).canonicalFilePath();
    if (ruta.isEmpty())
        return {};
    QStringList carpetas;
    if (!gProgramaAutorizacionBancaria.isEmpty())
        carpetas << QFileInfo(gProgramaAutorizacionBancaria).absolutePath();
    if (!gDirectorioAutorizacionBancaria.isEmpty())
        carpetas << gDirectorioAutorizacionBancaria;
    for (const QString& carpeta : carpetas) {
        const QString base = QFileInfo(carpeta).canonicalFilePath();
        if (!base.isEmpty() && ruta.startsWith(base + "/"))
            return ruta;
    }
    return {};
}

} // namespace

bool TDMComun::IniciaAutorizacionBancaria(bool muestraMensajes, QString& mensaje)
{
    if (!gUsaAutorizacionBancaria || gModulo != "VENTAS")
        return true;
    QString aviso;
    if (!ValidaSucursal(gSucursal, aviso)) {
        if (!aviso.isEmpty())
            ui::Message(aviso);
        return true;
    }
    const QString programa = QrySucursales->FieldByName("autbanco_programa").AsString();
    if (programa.isEmpty() || !QFileInfo::exists(programa))
        return true;
    mensaje.clear();
    const QString directorio = QrySucursales->FieldByName("autbanco_directorio").AsString();
    if (muestraMensajes && !directorio.isEmpty() && !QDir(directorio).exists()) {
        if (!QDir().mkpath(directorio))
            mensaje = "No se puede crear directorio de autorizacion bancaria definido para la sucursal " +
                      gSucursal;
    }
    bool encontrado = false;
    if (mensaje.isEmpty()) {
        encontrado = sys::IsProgramRunning(programa);
        if (!encontrado) {
            const QString ruta = ProgramaPermitido(programa);
            if (ruta.isEmpty()) {
                // not started, and the cashier is told so as for any program that did not run
                EscribeBitacora("Programa de autorizacion bancaria fuera de las carpetas configuradas: " +
                                programa);
            } else {
                // The path that was checked, with no arguments: the stored text
                // names a program, it is no command line to split at its blanks.
                // It runs in its own folder, where it keeps its files.
                if (!QProcess::startDetached(ruta, {}, QFileInfo(ruta).absolutePath()))
                    EscribeBitacora("No se pudo ejecutar " + ruta);
                QThread::msleep(1000);
                encontrado = sys::IsProgramRunning(programa);
            }
            if (!encontrado)
                mensaje = "No se pudo ejecutar el programa de autorización bancaria de " +
                          QrySucursales->FieldByName("autbanco_formato").AsString();
        }
    }
    if (muestraMensajes && !mensaje.isEmpty())
        ui::Message(mensaje);
    return encontrado;
}

// --- scanner ------------------------------------------------------------------

void TDMComun::ConfiguraScanner()
{
    ScannerActivo = !gPuertoScaner.isEmpty() && gBaudRatePuertoScaner != 0;
    CierraScanner();
    if (!ScannerActivo)
        return;
    if (!ComPortScanerSerial) {
        ComPortScanerSerial = new QSerialPort(this);
        ComPortScanerSerial->setObjectName("ComPortScanerSerial");
        connect(ComPortScanerSerial, &QSerialPort::readyRead, this,
                &TDMComun::ComPortScanerSeriaReceiveData);
    }
    QSerialPort& puerto = *ComPortScanerSerial;
    ConfiguraPuertoScanner(puerto);
    if (!puerto.isOpen())
        puerto.open(QIODevice::ReadOnly); // errors: the program goes on without it
    // No other window of the program opens the same port.
    gPuertoScaner.clear();
    gBaudRatePuertoScaner = 0;
}

void TDMComun::CierraScanner()
{
    if (ScannerActivo && ComPortScanerSerial && ComPortScanerSerial->isOpen())
        ComPortScanerSerial->close();
}

void TDMComun::ReconectaScanner()
{
    if (ScannerActivo && ComPortScanerSerial && !ComPortScanerSerial->isOpen())
        ComPortScanerSerial->open(QIODevice::ReadOnly);
}

void TDMComun::ComPortScanerSeriaReceiveData()
{
    if (!ScannerActivo || !ComPortScanerSerial)
        return;
    // The rest of a code arrives within the wait; take at most 80 bytes.
    QThread::msleep(250);
    QByteArray datos = ComPortScanerSerial->readAll();
    TecleaTexto(QString::fromLatin1(datos.left(80)));
}

void TDMComun::TecleaTexto(const QString& texto)
{
    // Each character reaches the focused control as typed text, so '.', '-'
    // and letters arrive as themselves; a carriage return is the Enter key.
    for (QChar c : texto) {
        QWidget* destino = QApplication::focusWidget();
        if (!destino)
            return;
        int tecla = 0;
        QString textoTecla(c);
        if (c == '\r' || c == '\n') {
            tecla = Qt::Key_Return;
            textoTecla = "\r";
        } else if (c.isLetter()) {
            tecla = Qt::Key_A + (c.toUpper().unicode() - 'A');   // mayúsculas: tecla de una letra
            if (c.toUpper().unicode() < 'A' || c.toUpper().unicode() > 'Z')
                tecla = Qt::Key_unknown;
        } else if (c.isDigit()) {
            tecla = Qt::Key_0 + (c.unicode() - '0');
        } else {
            tecla = c.unicode();
        }
        QKeyEvent presiona(QEvent::KeyPress, tecla, Qt::NoModifier, textoTecla);
        QApplication::sendEvent(destino, &presiona);
        QKeyEvent suelta(QEvent::KeyRelease, tecla, Qt::NoModifier, textoTecla);
        QApplication::sendEvent(destino, &suelta);
    }
}

// --- customer profiles --------------------------------------------------------

namespace {

bool EsPerfil(const char* codigo, const char* nombrePrueba)
{
    return gCodigoPerfilCliente.left(3) == codigo || gModoPruebas == nombrePrueba;
}

} // namespace

bool TDMComun::EsPerfil001() { return EsPerfil("001", "VESTARO"); }
bool TDMComun::EsPerfil002() { return EsPerfil("002", "ORVALIA"); }
bool TDMComun::EsPerfil027() { return EsPerfil("027", "PERFIL027"); }
bool TDMComun::EsPerfil034() { return EsPerfil("034", "BRELTO"); }
bool TDMComun::EsPerfil037() { return EsPerfil("037", "PERFIL037"); }
bool TDMComun::EsPerfil059() { return EsPerfil("059", "PERFIL059"); }
