// Card operations of the wallet form: one request each, the fallbacks
// between issue and recharge, the reversal of a failed operation, the retry
// loop and the end-of-sale routines over the sale's lines and tenders.
#include "pos/payments/CvnPideDatosMonederoElectronico.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "pos/sale/CvnDMVentas.h"

#include <QColor>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <functional>

namespace {

QString Moneda(double v)
{
    return FormateaNumero(gFormatoMoneda, v).trimmed();
}

QString TipoMovim()
{
    if (!DMComun || !DMComun->DataTipoMov || !DMComun->DataTipoMov->Active())
        return QString();
    return DMComun->DataTipoMov->FieldByName("tipo_movim").AsString().trimmed();
}

const QColor kNegro(Qt::black), kAzul(Qt::blue), kRojo(Qt::red);

} // namespace

QString TarjetaEnmascarada(const QString& tarjeta)
{
    return QStringLiteral("**") + tarjeta.right(4);
}

TfrmPideDatosMonederoElectronico::TfrmPideDatosMonederoElectronico(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPideDatosMonederoElectronico"));
    setWindowTitle(QStringLiteral("Interfase con Monedero Electrónico"));
    Paginas = new QStackedWidget(this);
    TabStatus = new QWidget(Paginas);
    TabStatus->setObjectName(QStringLiteral("TabStatus"));
    MemoEstatus = new QTextEdit(TabStatus);
    MemoEstatus->setObjectName(QStringLiteral("MemoEstatus"));
    MemoEstatus->setReadOnly(true);
    MemoEstatus->setStyleSheet(QStringLiteral("background-color: #FFFFE0; font-family: Arial;"));
    BtnReintentar = new QPushButton(QStringLiteral("Reintentar"), TabStatus);
    BtnReintentar->setObjectName(QStringLiteral("BtnReintentar"));
    btnSalir = new QPushButton(QStringLiteral("Salir"), TabStatus);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(BtnReintentar);
    botones->addWidget(btnSalir);
    auto* pagina = new QVBoxLayout(TabStatus);
    pagina->addWidget(MemoEstatus);
    pagina->addLayout(botones);
    Paginas->addWidget(TabStatus);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(Paginas);
    todo->addWidget(StatusBar1);
    resize(520, 360);
    connect(BtnReintentar, &QPushButton::clicked, this, [this] {
        Reintentar = true;
        accept();
    });
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::reject);
    UltimaPeticion = AhoraReloj();
}

bool TfrmPideDatosMonederoElectronico::PreparaServicio(QString& mensaje)
{
    if (ServicioPreparado)
        return true;
    if (!DMComun || !DMComun->Conexion0()) {
        mensaje = QStringLiteral("Respuesta de monedero incorrecta");
        return false;
    }
    QString error;
    if (!CargaConfiguracionMonedero(*DMComun->Conexion0(), Config, error)) {
        mensaje = error;
        return false;
    }
    ServicioPreparado = true;
    return true;
}

void TfrmPideDatosMonederoElectronico::AgregaLineaEstatus(const QString& texto, int tamano,
                                                          const QColor& color, bool negrita)
{
    QTextCharFormat f;
    f.setFontPointSize(tamano);
    f.setForeground(color);
    f.setFontWeight(negrita ? QFont::Bold : QFont::Normal);
    QTextCursor c(MemoEstatus->document());
    c.movePosition(QTextCursor::End);
    if (!MemoEstatus->document()->isEmpty())
        c.insertBlock();
    c.insertText(texto, f);
}

TfrmPideDatosMonederoElectronico::Resultado TfrmPideDatosMonederoElectronico::Pide(
    TOperacionMonedero operacion, const QString& linea, const QString& tarjeta, double importe,
    const QString& stanDado, QString& mensaje)
{
    Resultado res;
    mensaje.clear();
    gUltimoSaldoMonedero = 0;
    gUltimaAutorizacionMonedero.clear();
    MemoEstatus->clear();
    AgregaLineaEstatus(linea, 10, kNegro, true);
    AgregaLineaEstatus(QStringLiteral("Esperando Respuesta"), 10, kAzul, false);
    StatusBar1->showMessage(QStringLiteral("Esperando Respuesta 1 de 1"));
    repaint();
    if (!PreparaServicio(mensaje)) {
        UltimaPeticion = AhoraReloj();
        StatusBar1->clearMessage();
        UltimoCodigo.clear();
        UltimaSinRespuesta = false;   // nothing was sent
        return res;
    }
    TPedidoMonedero p;
    p.Operacion = operacion;
    p.Tarjeta = tarjeta;
    p.PistaDos = PistaDos;
    p.Importe = importe;
    if (stanDado.isNull()) {
        p.Stan = GeneraStanMonedero(p.Fecha);
    } else {
        p.Fecha = AhoraReloj();
        p.Stan = gUltimoStanMonedero = stanDado;
    }
    UltimaPeticion = p.Fecha;
    TRespuestaMonedero r;
    QString error;
    res.llego = EnviaPedidoMonedero(Config, p, r, error);
    if (res.llego) {
        PausaReloj(200);
        gUltimoSaldoMonedero = r.Saldo;
        gUltimaAutorizacionMonedero = r.Autorizacion;
        res.codigo = r.Codigo;
        res.aprobado = r.Aprobado;
    }
    StatusBar1->clearMessage();
    mensaje = EvaluaRespuestaMonedero(res.codigo, r.Descripcion, error);
    UltimoCodigo = res.codigo;
    UltimaSinRespuesta = !res.llego;
    return res;
}

void TfrmPideDatosMonederoElectronico::Falla(TOperacionMonedero operacion, const QString& palabra,
                                             const QString& tarjeta, const QString& mensaje,
                                             double importe, bool reversa)
{
    AgregaLineaEstatus(mensaje, 12, kRojo, true);
    MuestraAviso(true, true,
                 mensaje + palabra + Moneda(importe) + QStringLiteral(" /Tar: ") +
                     TarjetaEnmascarada(tarjeta) + QStringLiteral(" /Aut: ") +
                     gUltimaAutorizacionMonedero + QStringLiteral(" /Stan: ") +
                     gUltimoStanMonedero + QStringLiteral(" /Balance: ") +
                     Moneda(gUltimoSaldoMonedero));
    Q_UNUSED(operacion);
    if (reversa)
        SolicitaReversa(UltimoCodigo, tarjeta, mensaje, importe);
}

void TfrmPideDatosMonederoElectronico::SolicitaActivacion(bool respaldo, const QString& tarjeta,
                                                          QString& mensaje, double importe)
{
    const Resultado r =
        Pide(TOperacionMonedero::Activacion,
             QStringLiteral("Solicitando Inicializacion por ") + Moneda(importe) +
                 QStringLiteral(" de la Tarjeta: ") + tarjeta,
             tarjeta, importe, QString(), mensaje);
    if (mensaje.isEmpty())
        return;
    if (r.codigo == QLatin1String("21") && respaldo) {
        if (importe > 0) {
            PausaReloj(1000);
            SolicitaRecarga(false, tarjeta, mensaje, importe);
        } else {
            Falla(TOperacionMonedero::Activacion, QStringLiteral(" Inicia "), tarjeta, mensaje,
                  importe, false);
        }
        return;
    }
    Falla(TOperacionMonedero::Activacion, QStringLiteral(" Inicia "), tarjeta, mensaje, importe,
          true);
}

void TfrmPideDatosMonederoElectronico::SolicitaRecarga(bool respaldo, const QString& tarjeta,
                                                       QString& mensaje, double importe)
{
    const Resultado r = Pide(TOperacionMonedero::Recarga,
                             QStringLiteral("Solicitando Recarga de ") + Moneda(importe) +
                                 QStringLiteral(" a la Tarjeta: ") + tarjeta,
                             tarjeta, importe, QString(), mensaje);
    if (mensaje.isEmpty())
        return;
    if (r.codigo == QLatin1String("22") && respaldo) {
        PausaReloj(1000);
        SolicitaActivacion(false, tarjeta, mensaje, importe);
        return;
    }
    Falla(TOperacionMonedero::Recarga, QStringLiteral(" Recarga "), tarjeta, mensaje, importe,
          true);
}

void TfrmPideDatosMonederoElectronico::SolicitaRedencion(const QString& tarjeta, QString& mensaje,
                                                         double& aprobado, double importe)
{
    const Resultado r = Pide(TOperacionMonedero::Redencion,
                             QStringLiteral("Solicitando Redención por ") + Moneda(importe) +
                                 QStringLiteral(" de la Tarjeta: ") + tarjeta,
                             tarjeta, importe, QString(), mensaje);
    if (r.llego && !Config.PruebaSinWebService)
        aprobado = r.aprobado;
    if (!mensaje.isEmpty())
        Falla(TOperacionMonedero::Redencion, QStringLiteral(" Redencion "), tarjeta, mensaje,
              importe, true);
}

void TfrmPideDatosMonederoElectronico::SolicitaDevolucion(const QString& tarjeta,
                                                          QString& mensaje, double importe)
{
    Pide(TOperacionMonedero::Devolucion,
         QStringLiteral("Solicitando Regreso de Mercancia por ") + Moneda(importe) +
             QStringLiteral(" a la Tarjeta: ") + tarjeta,
         tarjeta, importe, QString(), mensaje);
    if (!mensaje.isEmpty())
        Falla(TOperacionMonedero::Devolucion, QStringLiteral(" Return "), tarjeta, mensaje,
              importe, true);
}

void TfrmPideDatosMonederoElectronico::SolicitaSaldo(const QString& tarjeta, QString& mensaje)
{
    Pide(TOperacionMonedero::Saldo, QStringLiteral("Solicitando Saldo de la Tarjeta: ") + tarjeta,
         tarjeta, 0, QString(), mensaje);
    if (!mensaje.isEmpty())
        AgregaLineaEstatus(mensaje, 12, kRojo, true);
}

void TfrmPideDatosMonederoElectronico::SolicitaCancelacion(const QString& tarjeta,
                                                           const QString& stan, QString& mensaje,
                                                           double importe)
{
    const QString linea = QStringLiteral("Solicitando Cancelación de la Tarjeta: ") + tarjeta +
                          QStringLiteral(" por ") + Moneda(importe);
    const QString stanDado = stan.isNull() ? QStringLiteral("") : stan;
    Resultado r = Pide(TOperacionMonedero::Cancelacion, linea, tarjeta, importe, stanDado, mensaje);
    if (!mensaje.isEmpty())
        Falla(TOperacionMonedero::Cancelacion, QStringLiteral(" Cancela "), tarjeta, mensaje,
              importe, false);
    const QDateTime enviado = UltimaPeticion;
    // A cancel that may not have reached the service is sent once more.
    if (!mensaje.isEmpty() && (r.codigo == QLatin1String("15") || !r.llego ||
                               enviado.secsTo(AhoraReloj()) >= 10)) {
        r = Pide(TOperacionMonedero::Cancelacion, linea, tarjeta, importe, stanDado, mensaje);
        if (!mensaje.isEmpty())
            Falla(TOperacionMonedero::Cancelacion, QStringLiteral(" Cancela "), tarjeta, mensaje,
                  importe, false);
    }
    if (!mensaje.isEmpty())
        MuestraAviso(true, true,
                     QStringLiteral("Operacion de monedero sin cancelar /Tar: ") +
                         TarjetaEnmascarada(tarjeta) + QStringLiteral(" /Stan: ") + stanDado +
                         QStringLiteral(" /Importe: ") + Moneda(importe));
}

void TfrmPideDatosMonederoElectronico::SolicitaReversa(const QString& codigo,
                                                       const QString& tarjeta, const QString&,
                                                       double importe)
{
    const qint64 segundos = UltimaPeticion.secsTo(AhoraReloj());
    // A quick refusal needs no reversal; a late one, a "15" or no readable
    // reply may have been applied at the service.
    if (codigo != QLatin1String("15") && segundos < 10 && !UltimaSinRespuesta)
        return;
    QString sinServicio;
    if (!PreparaServicio(sinServicio))
        return;
    gUltimoSaldoMonedero = 0;
    gUltimaAutorizacionMonedero.clear();
    AgregaLineaEstatus(QStringLiteral("Solicitando Reversa de la Tarjeta: ") + tarjeta +
                           QStringLiteral(" por ") + Moneda(importe),
                       10, kNegro, true);
    AgregaLineaEstatus(QStringLiteral("Esperando Respuesta"), 10, kAzul, false);
    repaint();
    TPedidoMonedero p;
    p.Operacion = TOperacionMonedero::Reversa;
    p.Tarjeta = tarjeta;
    p.PistaDos = PistaDos;
    p.Importe = importe;
    p.Stan = gUltimoStanMonedero;
    UltimaPeticion = p.Fecha = AhoraReloj();
    QString codigoReversa = codigo, mensaje, descripcion;
    for (int intento = 0; codigoReversa != QLatin1String("01") && intento < 3; ++intento) {
        mensaje.clear();
        StatusBar1->showMessage(QStringLiteral("Esperando Reversa ") + QString::number(intento) +
                                QStringLiteral(" de 3"));
        TRespuestaMonedero r;
        if (EnviaPedidoMonedero(Config, p, r, mensaje)) {
            gUltimoSaldoMonedero = r.Saldo;
            gUltimaAutorizacionMonedero = r.Autorizacion;
        }
        codigoReversa = r.Codigo;
        descripcion = r.Descripcion;
        if (codigoReversa != QLatin1String("01"))
            PausaReloj(500);
    }
    StatusBar1->clearMessage();
    mensaje = EvaluaRespuestaMonedero(codigoReversa, descripcion, mensaje);
    if (!mensaje.isEmpty()) {
        AgregaLineaEstatus(mensaje, 12, kRojo, true);
        MuestraAviso(true, true,
                     mensaje + QStringLiteral(" Reversa ") + Moneda(importe) +
                         QStringLiteral(" /Tar: ") + TarjetaEnmascarada(tarjeta) +
                         QStringLiteral(" /Aut: ") + gUltimaAutorizacionMonedero +
                         QStringLiteral(" /Stan: ") + p.Stan + QStringLiteral(" /Balance: ") +
                         Moneda(gUltimoSaldoMonedero));
        MuestraAviso(true, true,
                     QStringLiteral("Operacion de monedero sin reversar /Tar: ") +
                         TarjetaEnmascarada(tarjeta) + QStringLiteral(" /Stan: ") + p.Stan +
                         QStringLiteral(" /Importe: ") + Moneda(importe));
    }
}

namespace {

using Operacion = std::function<void(TfrmPideDatosMonederoElectronico&, QString&)>;

// The retry loop: the first attempt with the form shown, then "Reintentar"
// or "Salir" after each failure.
QString CicloMonedero(const Operacion& operacion)
{
    TfrmPideDatosMonederoElectronico forma;
    forma.Paginas->setCurrentWidget(forma.TabStatus);
    QString mensaje;
    forma.Reintentar = forma.Salir = false;
    forma.BtnReintentar->setEnabled(false);
    forma.btnSalir->setEnabled(false);
    forma.show();
    operacion(forma, mensaje);
    while (!mensaje.isEmpty() && !forma.Salir) {
        forma.hide();
        forma.BtnReintentar->setEnabled(true);
        forma.btnSalir->setEnabled(true);
        forma.BtnReintentar->setFocus();
        forma.Reintentar = false;
        ui::RunModal(forma);
        forma.Salir = !forma.Reintentar;
        if (forma.Reintentar) {
            forma.BtnReintentar->setEnabled(false);
            forma.btnSalir->setEnabled(false);
            forma.show();
            operacion(forma, mensaje);
        }
    }
    forma.hide();
    return mensaje;
}

} // namespace

void EjecutaOperacionMonedero(const QString& tarjeta, QChar codigo, QString& mensaje,
                              double cargaInicial, double importe, const QString& stanCancela)
{
    const QString movim = TipoMovim();
    const bool venta = movim == QLatin1String("S"), devolucion = movim == QLatin1String("E");
    Operacion op;
    const char c = codigo.toUpper().toLatin1();   // mayúsculas: operación de una letra
    if (c == 'C' || c == 'J' || c == 'G' || c == 'P') {
        if (venta)
            op = [=](TfrmPideDatosMonederoElectronico& f, QString& m) {
                f.SolicitaRecarga(true, tarjeta, m, importe);
            };
        else if (devolucion)
            op = [=](TfrmPideDatosMonederoElectronico& f, QString& m) {
                double aprobado = 0;
                f.SolicitaRedencion(tarjeta, m, aprobado, importe);
            };
    } else if (c == 'A') {
        if (venta)
            op = [=](TfrmPideDatosMonederoElectronico& f, QString& m) {
                f.SolicitaActivacion(true, tarjeta, m, cargaInicial);
            };
        else if (devolucion)
            op = [=](TfrmPideDatosMonederoElectronico& f, QString& m) {
                double aprobado = 0;
                f.SolicitaRedencion(tarjeta, m, aprobado, cargaInicial);
            };
    } else if (c == 'L') {
        op = [=](TfrmPideDatosMonederoElectronico& f, QString& m) {
            double aprobado = 0;
            f.SolicitaRedencion(tarjeta, m, aprobado, importe);
        };
    } else if (c == 'X') {
        op = [=](TfrmPideDatosMonederoElectronico& f, QString& m) {
            f.SolicitaCancelacion(tarjeta, stanCancela, m, importe);
        };
    }
    mensaje.clear();
    if (op)
        mensaje = CicloMonedero(op);
}

bool AplicaMonederosVentaCuerpo(bool reversa)
{
    if (!DMVenta || !DMVenta->DataGridVenta)
        return true;
    data::DataSet& g = *DMVenta->DataGridVenta;
    bool fallo = false;
    QString mensaje;
    g.DisableControls();
    g.First();
    while (!g.Eof() && !fallo) {
        const QString tarjeta = g.FieldByName("IdMonedero").AsString().trimmed();
        // mayúsculas: clase de artículo de una letra
        const QString tipoArticulo = g.FieldByName("Tipo_articulo").AsString().trimmed().toUpper();
        QChar codigo = tipoArticulo.isEmpty() ? QChar() : tipoArticulo.at(0);
        double importe = g.FieldByName("Total").AsFloat();
        const double carga =
            gDevolucionLibre ? importe : g.FieldByName("CargaInicialMonedero").AsFloat();
        if (codigo == QLatin1Char('J') || codigo == QLatin1Char('G'))
            importe = g.FieldByName("Cantidad").AsFloat() * g.FieldByName("Precio").AsFloat();
        const QString autorizacion = g.FieldByName("AutorizacionMonedero").AsString().trimmed();
        QString stan;
        bool toma = (importe > 0 || carga > 0) && !tarjeta.isEmpty();
        if (toma && !reversa)
            toma = autorizacion.isEmpty();
        if (toma && reversa) {
            toma = !autorizacion.isEmpty();
            codigo = QLatin1Char('X');
            stan = g.FieldByName("IdStanMonedero").AsString();
        }
        if (toma) {
            EjecutaOperacionMonedero(tarjeta, codigo, mensaje, carga, importe, stan);
            if (mensaje.isEmpty()) {
                g.Edit();
                g.FieldByName("AutorizacionMonedero")
                    .SetAsString(reversa ? QString() : gUltimaAutorizacionMonedero);
                g.FieldByName("IdStanMonedero").SetAsString(reversa ? QString() : gUltimoStanMonedero);
                g.FieldByName("SaldoMonedero").SetAsFloat(gUltimoSaldoMonedero);
                g.Post();
            } else {
                fallo = true;
            }
        }
        if (!fallo)
            g.Next();
    }
    g.EnableControls();
    if (!fallo && gImporteMonedero != 0) {
        const bool toma = reversa ? !gAutorizacionMonedero.isEmpty() : gAutorizacionMonedero.isEmpty();
        if (toma) {
            const QChar codigo = reversa ? QLatin1Char('X')
                                 : TipoMovim() == QLatin1String("E") ? QLatin1Char('L')
                                                                     : QLatin1Char('P');
            const QString stan =
                reversa ? QString::number(gStanMonedero).rightJustified(6, QLatin1Char('0'))
                        : QString();
            EjecutaOperacionMonedero(gTarjetaMonedero, codigo, mensaje, 0, gImporteMonedero, stan);
            if (mensaje.isEmpty()) {
                gSaldoMonedero = gUltimoSaldoMonedero;
                gAutorizacionMonedero = reversa ? QString() : gUltimaAutorizacionMonedero;
                gStanMonedero = reversa ? 0 : gUltimoStanMonedero.toInt();
            } else {
                fallo = true;
            }
        }
    }
    return !fallo;
}

bool AplicaMonederosPagosCuerpo(bool reversa)
{
    if (!DMVenta || !DMVenta->DataFormasPago)
        return true;
    data::DataSet& p = *DMVenta->DataFormasPago;
    const int actual = p.RecNo();
    bool fallo = false;
    const bool devolucion = TipoMovim() == QLatin1String("E");
    p.DisableControls();
    p.First();
    while (!p.Eof() && !fallo) {
        // mayúsculas: clase de pago de una letra
        const QString tipo = p.FieldByName("TipoPago").AsString().trimmed().toUpper();
        const double cantidad = p.FieldByName("CantPagada").AsFloat();
        const QString tarjeta = p.FieldByName("NumTarjeta").AsString().trimmed();
        const QString autorizacion = p.FieldByName("NumAutorizacion").AsString().trimmed();
        bool toma = (tipo == QLatin1String("D") || tipo == QLatin1String("J") ||
                     tipo == QLatin1String("R")) &&
                    cantidad > 0 && !tarjeta.isEmpty();
        toma = toma && (reversa ? !autorizacion.isEmpty() : autorizacion.isEmpty());
        if (toma) {
            const QString stan = p.FieldByName("IdStanMonedero").AsString();
            const QString mensaje = CicloMonedero([&](TfrmPideDatosMonederoElectronico& f,
                                                      QString& m) {
                double aprobado = 0;
                if (reversa)
                    f.SolicitaCancelacion(tarjeta, stan, m, cantidad);
                else if (tipo == QLatin1String("D") || devolucion)
                    f.SolicitaDevolucion(tarjeta, m, cantidad);
                else
                    f.SolicitaRedencion(tarjeta, m, aprobado, cantidad);
            });
            if (mensaje.isEmpty()) {
                p.Edit();
                p.FieldByName("NumAutorizacion")
                    .SetAsString(reversa ? QString() : gUltimaAutorizacionMonedero);
                p.FieldByName("IdStanMonedero").SetAsString(reversa ? QString() : gUltimoStanMonedero);
                p.FieldByName("SaldoMonedero").SetAsFloat(gUltimoSaldoMonedero);
                p.Post();
            } else {
                fallo = true;
            }
        }
        if (!fallo)
            p.Next();
    }
    if (actual > 0)
        p.SetRecNo(actual);
    p.EnableControls();
    return !fallo;
}
