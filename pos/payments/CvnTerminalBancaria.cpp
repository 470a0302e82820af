#include "pos/payments/CvnTerminalBancaria.h"
#include "platform/files/Capitals.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMOperaImpresora.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposImpresora.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/TPString.h"
#include "platform/data/Sql.h"
#include "platform/files/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "pos/payments/CvnPagosInterno.h"

using namespace pagos;

// estado: proceso: a seam to the outside, replaced only by tests
TServiciosTerminalBancaria ServiciosTerminalBancaria;
[[maybe_unused]] const bool kServiciosTerminalBancaria =
    RegistraServicios<ServiciosTerminalBancaria>();

namespace {

const QString kComillas = QStringLiteral("\"");

struct DatosTerminal {
    QString directorio, pagos, formato;
};

bool LeeDatosTerminal(DatosTerminal& d, QString& error)
{
    data::Query q(DMComun->Conexion0());
    if (!DMComun->AbreConsulta(false, false, q,
                               "select autbanco_directorio, autbanco_pagos, autbanco_formato from "
                               "sucursales where id_sucursal=" + data::Quote(gSucursal),
                               error))
        return false;
    d.directorio = q.FieldByName(QStringLiteral("autbanco_directorio")).AsString().trimmed();
    d.pagos = q.FieldByName(QStringLiteral("autbanco_pagos")).AsString().trimmed();
    // mayúsculas: nombre de formato
    d.formato = q.FieldByName(QStringLiteral("autbanco_formato")).AsString().trimmed().toUpper();
    if (!d.directorio.isEmpty() && !d.directorio.endsWith(QLatin1Char('/')))
        d.directorio += QLatin1Char('/');
    return true;
}

// The till's own test mode needs the local configuration too: the
// database alone never makes the till approve cards by itself.
bool PruebaTerminalLocal()
{
    const QString archivo = NombreArchivoConfiguracion();
    if (!QFile::exists(archivo))
        return false;
    files::IniFile ini(archivo);
    return ini.ReadString(QStringLiteral("Parametros"), QStringLiteral("PruebaTerminalBancaria"), QString())
               .trimmed()
               .toUpper() == QLatin1String("SI");
}

QString ImporteSolicitud(double importe)
{
    return QuitaSeparadorMiles(FormateaNumero(gFormatoImporte, importe).trimmed());
}

void Borra(const QString& archivo)
{
    if (QFile::exists(archivo))
        QFile::remove(archivo);
}

} // namespace

void ExtraeValorRespuesta(const QString& campo, QString& texto, QString& valor)
{
    valor.clear();
    const int p = texto.indexOf(campo);
    if (p < 0)
        return;
    bool colecta = false;
    int visitados = 0;
    for (int i = p; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        ++visitados;
        if (colecta && c != QLatin1Char('|'))
            valor += c;
        if (c == QLatin1Char('='))
            colecta = !colecta;
        if (colecta && c == QLatin1Char('|'))
            break;
    }
    texto.remove(p, visitados);
}

namespace {

// The value of a field closed by its "|"; false when the field is missing or
// still open.
bool CampoCerrado(const QString& texto, const QString& campo, QString& valor)
{
    const int p = texto.indexOf(campo + QLatin1Char('='));
    if (p < 0)
        return false;
    const int inicio = p + campo.size() + 1;
    const int fin = texto.indexOf(QLatin1Char('|'), inicio);
    if (fin < 0)
        return false;
    valor = texto.mid(inicio, fin - inicio);
    return true;
}

} // namespace

bool RespuestaTerminalCompleta(const QString& texto)
{
    QString t = texto;
    while (t.endsWith(QLatin1Char('\r')) || t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    QString respuesta, codigo;
    if (!t.endsWith(QLatin1Char('|')) || !CampoCerrado(t, QStringLiteral("dcs_reply"), respuesta))
        return false;
    return respuesta.trimmed().toUpper() != QLatin1String("OK") ||
           CampoCerrado(t, QStringLiteral("trn_internal_respcode"), codigo);
}

QString SeguimientoDeRespuesta(const QString& texto)
{
    const QString primero = texto.section(QLatin1Char('|'), 0, 0).trimmed();
    return primero.contains(QLatin1Char('=')) ? QString() : primero.left(8);
}

const QList<TTipoTerminal>& TiposTerminal()
{
    static const QList<TTipoTerminal> tipos{
        {QLatin1Char('V'), QStringLiteral("T060S000"), QStringLiteral("Solicitando Autorización de Venta por ")},
        {QLatin1Char('D'), QStringLiteral("T040S000"),
         QStringLiteral("Solicitando Autorización de Devolucion por ")},
        {QLatin1Char('C'), QStringLiteral("T120S000"),
         QStringLiteral("Solicitando Autorización de Cancelacion por ")},
        {QLatin1Char('R'), QStringLiteral("PRINT"), QStringLiteral("Solicitando Reimpresión de operación ")},
    };
    return tipos;
}

namespace {

const TTipoTerminal& TipoTerminal(QChar tipo)
{
    for (const TTipoTerminal& t : TiposTerminal())
        if (t.tipo == tipo)
            return t;
    return TiposTerminal().constLast();
}

} // namespace

QString LineaSolicitudTerminal(QChar tipo, double importe, const QString& seguimiento,
                               const QString& autorizacion, const QString& meses)
{
    QString linea = QStringLiteral("|dcs_form=") + TipoTerminal(tipo).forma + QStringLiteral("|");
    switch (tipo.unicode()) {
    case 'V':
        linea += QStringLiteral("trn_amount=") + ImporteSolicitud(importe) + QStringLiteral("|");
        if (!meses.isEmpty())
            linea += QStringLiteral("trn_plan_id=3|trn_qty_pay=") + meses +
                     QStringLiteral("|trn_grace_numbers=0|");
        return linea;
    case 'C':
        return linea + QStringLiteral("trn_orig_id=") + seguimiento + QStringLiteral("|");
    case 'D':
        return linea + QStringLiteral("trn_amount=") + ImporteSolicitud(importe) +
               QStringLiteral("|trn_auth_code=") + autorizacion + QStringLiteral("|");
    default:
        return linea + QStringLiteral("fmi_key=") + seguimiento + QStringLiteral("|");
    }
}

QString ArmaVoucherBancario(const QString& original, int ancho)
{
    if (ancho <= 0)
        ancho = 40;
    QString documento = original;
    QString voucher;
    while (documento.contains(QLatin1Char('^'))) {
        int p = documento.indexOf(QLatin1Char('^'));
        if (p <= 3) {
            // a short leading piece (at most 3 characters before its "^") is dropped
            documento.remove(0, p + 1);
            p = documento.indexOf(QLatin1Char('^'));
            if (p < 0)
                break;
        }
        QString linea = documento.left(p);
        documento.remove(0, p + 1);
        linea = QuitaEspacios(linea);
        const QString mayus = linea.toUpper();   // mayúsculas: texto del comprobante
        if (linea.contains(QLatin1Char('-')) && linea.contains(QLatin1Char(':'))) {
            voucher += Centra(QStringLiteral("FECHA ") + linea, ancho) + QLatin1Char('|');
        } else if (linea.contains(QStringLiteral("**/**"))) {
            if (linea.size() >= 10 && linea.mid(6, 4).trimmed().isEmpty())
                linea.remove(6, 4);
            linea.insert(qMin(6, int(linea.size())), QStringLiteral("Aut:"));
            voucher += Centra(linea, ancho) + QLatin1Char('|');
        } else if (mayus.contains(QStringLiteral("TOTAL")) && linea.contains(QLatin1Char('$'))) {
            voucher += QStringLiteral(" |") + Centra(linea, ancho) + QStringLiteral("|") + QStringLiteral(" |");
        } else if (mayus.contains(QStringLiteral("FIRMA"))) {
            voucher += QStringLiteral(" |") + QStringLiteral(" |") +
                       Centra(linea + QStringLiteral("____________________"), ancho) + QStringLiteral("|") +
                       QStringLiteral(" |");
        } else if (linea.contains(QStringLiteral("_____"))) {
            continue;
        } else {
            voucher += Centra(linea, ancho) + QLatin1Char('|');
        }
    }
    return voucher;
}

QString TarjetaDeDocumento(const QString& documento)
{
    const int p = documento.indexOf(QStringLiteral("% ********"));
    if (p >= 0)
        return documento.mid(p + 2, 16).trimmed();
    return documento.mid(1, 16).trimmed();
}

bool PidePagosDiferidos(const QString& descripcion, QString& meses)
{
    meses = QStringLiteral("NO");
    DatosTerminal d;
    QString error;
    if (!LeeDatosTerminal(d, error) || d.pagos.isEmpty())
        return false;
    QDialog forma(ui::Parent());
    forma.setObjectName(QStringLiteral("FrmPidePagosDiferidos"));
    forma.setWindowTitle(QStringLiteral("Forma de pago ") + descripcion);
    auto* lay = new QVBoxLayout(&forma);
    lay->addWidget(new QLabel(QStringLiteral("Diferir pago a ?"), &forma));
    auto* cmbMeses = new QComboBox(&forma);
    cmbMeses->setObjectName(QStringLiteral("cmbMeses"));
    QStringList piezas = d.pagos.split(QLatin1Char(','));
    piezas.removeLast();   // the piece after the last comma is not offered
    for (const QString& p : piezas)
        cmbMeses->addItem(p.trimmed().toUpper().left(6));   // mayúsculas: plazos de la terminal
    if (cmbMeses->count() == 0)
        cmbMeses->addItem(QStringLiteral("NO Diferir"));
    cmbMeses->setCurrentIndex(0);
    lay->addWidget(cmbMeses);
    auto* botones = new QHBoxLayout;
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), &forma);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Esc Cancelar"), &forma);
    cancelar->setObjectName(QStringLiteral("BtnCancelar"));
    QObject::connect(aceptar, &QPushButton::clicked, &forma, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, &forma, &QDialog::reject);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    lay->addLayout(botones);
    cmbMeses->setFocus();
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    meses = files::UpperInCodePage(cmbMeses->currentText().left(2).trimmed());
    return meses != QLatin1String("NO");
}

bool PideNumeroSeguimiento(const QString& titulo, QString& seguimiento)
{
    QDialog forma(ui::Parent());
    forma.setObjectName(QStringLiteral("FrmPideNumeroSeguimiento"));
    forma.setWindowTitle(QStringLiteral("Seguimiento para ") + titulo);
    auto* lay = new QVBoxLayout(&forma);
    lay->addWidget(new QLabel(QStringLiteral("Id. Seguimiento ?"), &forma));
    auto* edt = new QLineEdit(seguimiento, &forma);
    edt->setObjectName(QStringLiteral("edtSeguimiento"));
    edt->setMaxLength(10);
    QObject::connect(edt, &QLineEdit::textEdited, edt, [edt](const QString& t) {
        if (t != files::UpperInCodePage(t)) {
            const int c = edt->cursorPosition();
            edt->setText(files::UpperInCodePage(t));
            edt->setCursorPosition(c);
        }
    });
    lay->addWidget(edt);
    auto* botones = new QHBoxLayout;
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), &forma);
    aceptar->setObjectName(QStringLiteral("BtnAceptar"));
    aceptar->setDefault(true);
    auto* salir = new QPushButton(QStringLiteral("&Salir"), &forma);
    salir->setObjectName(QStringLiteral("BtnSalir"));
    QObject::connect(aceptar, &QPushButton::clicked, &forma, &QDialog::accept);
    QObject::connect(salir, &QPushButton::clicked, &forma, &QDialog::reject);
    botones->addWidget(aceptar);
    botones->addWidget(salir);
    lay->addLayout(botones);
    edt->setFocus();
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    seguimiento = files::UpperInCodePage(edt->text().trimmed());
    return true;
}

namespace {

// The view of an exchange run with nothing on screen (the sale window's
// reprints).
class TVistaSilenciosa : public TVistaTerminal {
public:
    void FijaEstatus(const QString&) override {}
    void MuestraEstatus(const QString&) override {}
    void ResaltaEstatus(bool) override {}
    void DeshabilitaControles() override {}
    void RestauraControles() override {}
    bool& Abortar() override { return abortar; }

private:
    bool abortar = false;
};

// The status text, kept for the messages as well as shown.
class TEstatus {
public:
    explicit TEstatus(TVistaTerminal& v) : vista(v) {}
    void Fija(const QString& t)
    {
        texto = t;
        vista.FijaEstatus(t);
    }
    QString Texto() const { return texto; }

private:
    TVistaTerminal& vista;
    QString texto;
};

} // namespace

bool TransaccionTerminal(QChar tipo, bool& aprobado, QString& mensaje, double importe,
                         TVistaTerminal* vista)
{
    if (ServiciosTerminalBancaria.TransaccionTerminal)
        return ServiciosTerminalBancaria.TransaccionTerminal(tipo, aprobado, mensaje, importe);
    TVistaSilenciosa silenciosa;
    TVistaTerminal& v = vista ? *vista : silenciosa;
    TEstatus estatus(v);
    bool& abortar = v.Abortar();
    aprobado = false;
    if (!DMVenta || !DMComun)
        return mensaje.isEmpty();
    data::DataSet& fp = FP();
    const QString seguimientoFila = T(fp, "IdSeguimientoBanco");
    const bool aplica = gUsaAutorizacionBancaria &&
                        ((EsTarjetaTerminal() && seguimientoFila.isEmpty()) ||
                         tipo == QLatin1Char('C') || tipo == QLatin1Char('R'));
    if (!aplica)
        return true;

    DatosTerminal d;
    if (!LeeDatosTerminal(d, mensaje))
        return false;
    const QString archivoIn = d.directorio + QStringLiteral("TERMINAL.IN");
    const QString archivoOut = d.directorio + QStringLiteral("TERMINAL.OUT");
    const QString archivoFlg = d.directorio + QStringLiteral("TERMINAL.FLG");
    Borra(archivoIn);
    Borra(archivoOut);
    Borra(archivoFlg);
    if (!DMComun->IniciaAutorizacionBancaria(true, mensaje) && !mensaje.isEmpty())
        return false;
    mensaje.clear();
    v.ResaltaEstatus(true);
    estatus.Fija(QString());

    // --- the request
    QString seguimiento = seguimientoFila;
    // the kind asked for; a return on the day of its sale's cut goes to the
    // bank as a cancellation, and is still a return that the bank refunds
    const QChar pedido = tipo;
    if (tipo == QLatin1Char('D') && gFechaHoraCorteRecuperado.isValid()) {
        QDateTime ahora;
        DMComun->FechaHoraServidor(ahora);
        if (ahora.date() == gFechaHoraCorteRecuperado.date())
            tipo = QLatin1Char('C');
    }
    bool sigue = true;
    if (tipo == QLatin1Char('C'))
        sigue = PideNumeroSeguimiento(QStringLiteral("Cancelación"), seguimiento);
    else if (tipo == QLatin1Char('R') && seguimiento.isEmpty())
        sigue = PideNumeroSeguimiento(QStringLiteral("Reimpresión"), seguimiento);
    if (!sigue) {
        // a cancelled prompt sends nothing
        v.ResaltaEstatus(false);
        mensaje = QStringLiteral("Operación bancaria no enviada");
        return false;
    }
    mensaje = QStringLiteral("Generando Requerimiento Autorización");
    QString meses;
    estatus.Fija(TipoTerminal(tipo).estatus +
                 (tipo == QLatin1Char('R') ? seguimiento : FormateaNumero(gFormatoMoneda, importe).trimmed()));
    if (tipo == QLatin1Char('V') && !d.pagos.isEmpty() && !PidePagosDiferidos(T(fp, "Descripcion"), meses))
        meses.clear();
    {
        QFile out(archivoOut);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            mensaje = out.errorString();
            v.ResaltaEstatus(false);
            return false;
        }
        out.write((LineaSolicitudTerminal(tipo, importe, seguimiento, T(fp, "NumAutorizacion"), meses) +
                   QStringLiteral("\r\n"))
                      .toLatin1());
        out.close();
        QFile flg(archivoFlg);
        if (!flg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            mensaje = flg.errorString();
            v.ResaltaEstatus(false);
            return false;
        }
        flg.close();
    }
    mensaje.clear();

    // --- the wait for the reply
    v.DeshabilitaControles();
    abortar = false;
    int turno = 0;
    mensaje = QStringLiteral("No se obtuvo respuesta bancaria \r\n") + estatus.Texto();
    const QString estatusSolicitud = estatus.Texto();
    bool leida = false;
    int turnosIncompleta = 0;
    QString respuestaIncompleta;
    while (!leida && !abortar) {
        v.MuestraEstatus(QStringLiteral("Abra la ventana de ") + kComillas +
                         QStringLiteral("IC Client Subtech") + kComillas +
                         QStringLiteral(" para obtener la autorización ") + QString::number(turno) +
                         QStringLiteral(".   BREAK para abortar"));
        ++turno;
        Espera(gPausaTerminalMs);
        v.MuestraEstatus(QString());
        Espera(gPausaTerminalMs);
        if (QFile::exists(archivoIn)) {
            // the flag first: once it is gone the client has written all it will
            const bool banderaRetirada = !QFile::exists(archivoFlg);
            QFile in(archivoIn);
            if (!in.open(QIODevice::ReadOnly)) {
                mensaje = in.errorString();
                leida = true;
                break;
            }
            QString texto = QString::fromLatin1(in.readAll());
            in.close();
            texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            while (texto.endsWith(QStringLiteral("\r\n")))
                texto.chop(2);
            if (!RespuestaTerminalCompleta(texto)) {
                // a reply still being written is read again on the next turn
                if (!banderaRetirada && ++turnosIncompleta <= gTurnosRespuestaIncompleta)
                    continue;
                if (!texto.trimmed().isEmpty()) {
                    respuestaIncompleta = texto;
                    leida = true;
                    break;
                }
            }
            leida = true;
            if (texto.trimmed().isEmpty()) {
                mensaje = QStringLiteral("Respuesta sin contenido valido");
                break;
            }
            QString valor;
            ExtraeValorRespuesta(QStringLiteral("dcs_reply"), texto, valor);
            if (valor.toUpper() != QLatin1String("OK")) {
                mensaje = QStringLiteral("No se obtuvo respuesta bancaria \r\n") + estatusSolicitud +
                          QStringLiteral("\r\n") + valor.toUpper();   // mayúsculas: respuesta mostrada
                break;
            }
            QString respuesta, host;
            ExtraeValorRespuesta(QStringLiteral("trn_internal_respcode"), texto, respuesta);
            ExtraeValorRespuesta(QStringLiteral("trn_msg_host"), texto, host);
            if (respuesta.trimmed() != QLatin1String("-1")) {
                // any other code is a refusal, with or without the host's text
                mensaje = host.trimmed().isEmpty() ? QStringLiteral("Operación declinada") : host;
                break;
            }
            QString tarjeta, autorizacion, vence, cvc, documento;
            ExtraeValorRespuesta(QStringLiteral("trn_card_number"), texto, tarjeta);
            ExtraeValorRespuesta(QStringLiteral("trn_auth_code"), texto, autorizacion);
            ExtraeValorRespuesta(QStringLiteral("trn_exp_date"), texto, vence);
            ExtraeValorRespuesta(QStringLiteral("trn_cvc"), texto, cvc);
            ExtraeValorRespuesta(QStringLiteral("trn_print_document"), texto, documento);
            aprobado = true;
            fp.Edit();
            if (pedido == QLatin1Char('C')) {
                // the payment is gone: no amount and nothing of the card stays
                Fija(fp, "CantPagada", 0.0);
                LimpiaDatosTarjeta(fp);
            } else {
                Fija(fp, "NumTarjeta", tarjeta);
                Fija(fp, "TrackDos", tarjeta);
                Fija(fp, "NumAutorizacion", autorizacion);
                Fija(fp, "FechaVence", vence);
                Fija(fp, "CvvTrack", cvc);
                Fija(fp, "IdSeguimientoBanco", texto.left(8));
                Fija(fp, "FormaLecturaTarjeta", QStringLiteral("S"));
                Fija(fp, "Voucher", QString());
                if (T(fp, "ImprimeVoucher") == QLatin1String("S")) {
                    int ancho = 40;
                    data::Query q(DMComun->Conexion0());
                    QString error;
                    if (DMComun->AbreConsulta(false, false, q,
                                              "select id_impresora_ticket from cajas where id_caja=" +
                                                  data::QuoteAsText(int(gCaja)),
                                              error) &&
                        !q.IsEmpty() &&
                        CargaImpresora(q.FieldByName(QStringLiteral("id_impresora_ticket")).AsString()) &&
                        gImpresora.columnas > 0)
                        ancho = gImpresora.columnas;
                    Fija(fp, "Voucher", ArmaVoucherBancario(documento, ancho));
                }
                if (T(fp, "NumTarjeta").isEmpty())
                    Fija(fp, "NumTarjeta", TarjetaDeDocumento(documento));
            }
            fp.Post();
            mensaje.clear();
            break;
        }
        if (turno == 3 && d.formato == QLatin1String("SUBTECH_PR") && PruebaTerminalLocal()) {
            QFile in(archivoIn);
            if (in.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                in.write("9876543210|trn_internal_respcode=-1|trn_auth_code=123456|"
                         "trn_print_document=PR^PRUEBA DE AUTORIZACION^TOTAL $ 0.00^FIRMA^|"
                         "trn_msg_host=APROBADA PRUEBA|dcs_reply=OK|");
                in.close();
            }
            Borra(archivoFlg);
        }
    }
    // The cashier gave up on a reply that was under way, or that came while
    // the till waited for the client's window to close.
    const auto leeRespuestaAbandonada = [&] {
        if (leida || !respuestaIncompleta.trimmed().isEmpty() || !QFile::exists(archivoIn))
            return;
        QFile in(archivoIn);
        if (in.open(QIODevice::ReadOnly))
            respuestaIncompleta = QString::fromLatin1(in.readAll());
    };
    const auto conservaRespuesta = [&] {
        if (respuestaIncompleta.trimmed().isEmpty())
            return;
        // The card may be charged: never a decline. The reply is kept for
        // whoever checks it at the terminal.
        aprobado = false;
        const QString guardada =
            archivoIn + QLatin1Char('.') + AhoraReloj().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QFile::remove(guardada);
        const bool conservada = QFile::rename(archivoIn, guardada);
        QString numero = SeguimientoDeRespuesta(respuestaIncompleta);
        if (numero.isEmpty())
            numero = seguimiento.isEmpty() ? QStringLiteral("no recibido") : seguimiento;
        mensaje = QStringLiteral("La respuesta bancaria está incompleta.\r\nVerifique en la terminal "
                                 "si la operación fue aprobada antes de intentarla de nuevo.\r\n"
                                 "Número de seguimiento: ") +
                  numero;
        EscribeBitacora(QString(mensaje).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) +
                        (conservada ? QStringLiteral(". Respuesta guardada en ") + guardada
                                    : QStringLiteral(". No se pudo guardar la respuesta")));
    };
    leeRespuestaAbandonada();
    conservaRespuesta();
    const bool yaConservada = !respuestaIncompleta.trimmed().isEmpty();
    abortar = false;
    while (QFile::exists(archivoFlg) && !abortar) {
        v.MuestraEstatus(QStringLiteral("Cierre la Ventana de autorización bancaria de ") + kComillas +
                         QStringLiteral("IC Client Subtech") + kComillas +
                         QStringLiteral(".   BREAK para abortar"));
        Espera(gPausaTerminalMs);
        v.MuestraEstatus(QString());
        Espera(gPausaTerminalMs);
    }
    abortar = false;
    if (!yaConservada) {
        leeRespuestaAbandonada();
        conservaRespuesta();
    }
    ui::Message(QStringLiteral("Asegurese de cerrar la ventana de SubTech \r\n para poder realizar una "
                               "nueva autorización bancaria"));
    Borra(archivoIn);
    Borra(archivoOut);
    Borra(archivoFlg);
    estatus.Fija(QString(mensaje).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    v.RestauraControles();
    v.ResaltaEstatus(false);
    return mensaje.isEmpty();
}
