#include "pos/invoices/CvnDatosFactura.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaFolios.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/Command.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSet.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimits.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/cut/CvnCorte.h"
#include "pos/invoices/CvnFormatoFactura.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/invoices/CvnCamposDocumento.h"
#include "pos/sale/CvnPideComun.h"

using namespace campos_documento;

namespace {

constexpr int kDerechoCambioFolio = 24;
constexpr int kDerechoAltaCliente = 27;

bool EsElectronico() { return gEsFormatoCFDI || gEsFormatoCFD || gEsFormatoCFCBB; }

bool EsCotizacion() { return TipoMov("tipo_de_operacion").startsWith(QLatin1Char('C')); }

QString Miles(int numero) { return FormateaNumero(QStringLiteral("#,##0"), numero); }

data::DataSet& Venta() { return *DMVenta->DataVenta; }

void FijaVenta(const char* campo, const QVariant& valor)
{
    data::DataSet& v = Venta();
    if (v.Edit()) {
        v.FieldByName(QLatin1String(campo)).SetAsVariant(valor);
        v.Post();
    }
}

// Was the number already issued in the series?
bool FolioUtilizado(const QString& serie, int numero)
{
    data::Query q(DMComun->Conexion0());
    QString error;
    return DMComun->AbreConsulta(true, true, q,
                                 "select num_documento from movimientos_facturas where serie_documento=" +
                                     data::Quote(serie) + " and num_documento=" + data::Quote(numero),
                                 error) &&
           !q.IsEmpty();
}

} // namespace

TfrmDatosFactura::TfrmDatosFactura(bool escPermitido, QWidget* parent)
    : QDialog(parent), escPermitido_(escPermitido)
{
    setObjectName(QStringLiteral("frmDatosFactura"));
    setWindowTitle(QStringLiteral("Datos de la Factura"));
    lblAvisoCFDIPrueba = new QLabel(this);
    lblAvisoCFDIPrueba->setObjectName(QStringLiteral("lblAvisoCFDIPrueba"));
    lblAvisoCFDIPrueba->setStyleSheet(QStringLiteral("color: red"));
    lblFolio = new QLabel(QStringLiteral("Folio"), this);
    lblFolio->setObjectName(QStringLiteral("lblFolio"));
    edtFolio = new QLineEdit(this);
    edtFolio->setObjectName(QStringLiteral("edtFolio"));
    edtFolio->setMaxLength(12);
    lblFoliosQuedan = new QLabel(this);
    lblFoliosQuedan->setObjectName(QStringLiteral("lblFoliosQuedan"));
    edtConcepto = new QLineEdit(this);
    edtConcepto->setObjectName(QStringLiteral("edtConcepto"));
    edtConcepto->setMaxLength(60);
    MemObservaciones = new QPlainTextEdit(this);
    MemObservaciones->setObjectName(QStringLiteral("MemObservaciones"));
    MemObservaciones->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemObservaciones->setTabChangesFocus(true);
    chbDesglosarIEPS = new QCheckBox(QStringLiteral("Desglosar IEPS"), this);
    chbDesglosarIEPS->setObjectName(QStringLiteral("chbDesglosarIEPS"));
    lblLeyIeps = new QLabel(QStringLiteral("Ley IEPS Art. 19 Frac.II"), this);
    lblLeyIeps->setObjectName(QStringLiteral("lblLeyIeps"));
    chbConcentrarFactura = new QCheckBox(QStringLiteral("Concentrar impresión"), this);
    chbConcentrarFactura->setObjectName(QStringLiteral("chbConcentrarFactura"));
    chbConcentrarFactura->setChecked(true);
    lblCorreo = new QLabel(QStringLiteral("Enviar Correo a"), this);
    lblCorreo->setObjectName(QStringLiteral("lblCorreo"));
    edtCorreo = new QLineEdit(this);
    edtCorreo->setObjectName(QStringLiteral("edtCorreo"));
    edtCorreo->setMaxLength(180);
    DbSubTotal = new QLabel(this);
    DbSubTotal->setObjectName(QStringLiteral("DbSubTotal"));
    BtnImprimir = new QPushButton(QStringLiteral("F3 &Imprimir"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnCancelar = new QPushButton(QStringLiteral("Esc &Regresar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    btnConsultaCliente = new QPushButton(QStringLiteral("F2 &Cliente"), this);
    btnConsultaCliente->setObjectName(QStringLiteral("btnConsultaCliente"));
    mnuConsultaCliente = new QAction(QStringLiteral("Consulta Cliente"), this);
    mnuConsultaCliente->setShortcut(QKeySequence(Qt::Key_F2));
    mnuImprimir = new QAction(QStringLiteral("Imprimir"), this);
    mnuImprimir->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(mnuConsultaCliente);
    addAction(mnuImprimir);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* rejilla = new QGridLayout;
    rejilla->addWidget(lblFolio, 0, 0);
    rejilla->addWidget(edtFolio, 0, 1);
    rejilla->addWidget(lblFoliosQuedan, 0, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Concepto"), this), 1, 0);
    rejilla->addWidget(edtConcepto, 1, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Observaciones"), this), 2, 0);
    rejilla->addWidget(MemObservaciones, 2, 1, 1, 2);
    rejilla->addWidget(chbDesglosarIEPS, 3, 1);
    rejilla->addWidget(lblLeyIeps, 3, 2);
    rejilla->addWidget(chbConcentrarFactura, 4, 1);
    rejilla->addWidget(lblCorreo, 5, 0);
    rejilla->addWidget(edtCorreo, 5, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Subtotal"), this), 6, 0);
    rejilla->addWidget(DbSubTotal, 6, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnConsultaCliente);
    botones->addStretch();
    botones->addWidget(BtnImprimir);
    botones->addWidget(BtnCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lblAvisoCFDIPrueba);
    todo->addLayout(rejilla);
    todo->addLayout(botones);

    BtnCancelar->setEnabled(escPermitido_);
    // Enter in a field moves on (eventFilter): a button looks the default
    // only while it has the focus, the one place where Enter presses it
    for (QPushButton* b : {BtnImprimir, BtnCancelar, btnConsultaCliente}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
    }
    for (QWidget* campo : std::initializer_list<QWidget*>{edtFolio, edtConcepto, MemObservaciones, chbDesglosarIEPS,
                                                          chbConcentrarFactura, edtCorreo})
        campo->installEventFilter(this);
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(mnuImprimir, &QAction::triggered, this, [this] {
        if (BtnImprimir->isEnabled())
            BtnImprimirClick();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    connect(btnConsultaCliente, &QPushButton::clicked, this, [this] { btnConsultaClienteClick(); });
    connect(mnuConsultaCliente, &QAction::triggered, this, [this] { btnConsultaClienteClick(); });
    // the memo holds what its column and the print format have room for,
    // and keeps the program's own line
    data::DeclareColumn(MemObservaciones, QStringLiteral("movimientos_maestro"),
                        QStringLiteral("observaciones_factura"));
    connect(MemObservaciones, &QPlainTextEdit::textChanged, this, [this] { RevisaObservaciones(); });
    connect(chbDesglosarIEPS, &QCheckBox::clicked, this,
            [](bool marcado) { FijaVenta("DesglosarIEPS", marcado); });
    connect(chbConcentrarFactura, &QCheckBox::clicked, this,
            [](bool marcado) { FijaVenta("ConcentrarFactura", marcado); });
}

void TfrmDatosFactura::FormShow()
{
    // test notice of the electronic runs
    QString aviso;
    if (gEsFormatoCFDI) {
        if (gFormatoCFD == QLatin1String("EDICOM_SIN_CONEXION"))
            aviso = QStringLiteral("Generación de CFDI en modo de PRUEBA sin llamar a EDICOM");
        else if (gFormatoCFD == QLatin1String("EDICOM_TEST"))
            aviso = QStringLiteral("Generación de CFDI llamando a EDICOM en modo de PRUEBA");
    }
    lblAvisoCFDIPrueba->setText(aviso);
    lblAvisoCFDIPrueba->setVisible(!aviso.isEmpty());

    PuedeCerrar = true;
    FolioFinal = 0;
    MemObservaciones->clear();
    MemObservaciones->setReadOnly(false);
    folioEditable_ = true;
    QString error;

    edtConcepto->setReadOnly(false);
    if (gOperacionReimpresion) {
        // a reprint prints the document as it was issued, with its own number
        Serie = gSerieFacturaRecuperada;
        Folio = gFolioFacturaRecuperada;
        folioEditable_ = false;
        MemObservaciones->setReadOnly(true);
        edtConcepto->setReadOnly(!EsElectronico());
    } else {
        Serie = TipoMov("serie_facturacion");
        if (Serie.isEmpty()) {
            if (EsCotizacion()) {
                Serie = QStringLiteral("COT");
                setWindowTitle(QStringLiteral("Datos de la Cotización"));
            } else if (gImprimirTicketFactura != QLatin1String("N")) {
                Serie = QStringLiteral("FAC");
                setWindowTitle(gGenerandoNotaCreditoGlobal ? QStringLiteral("Datos de la Nota de Crédito")
                                                           : QStringLiteral("Datos de la Factura"));
            } else {
                Serie = QStringLiteral("NVE");
                setWindowTitle(QStringLiteral("Datos de la Nota de Venta"));
            }
        }
        if (EsCotizacion() && gFolioCotizacionRecuperado > 0 && Serie != QLatin1String("FAC"))
            Folio = gFolioCotizacionRecuperado;
        else
            Folio = ConsultaFolio(Serie, 0, FolioFinal, error);
    }
    edtFolio->setReadOnly(!folioEditable_);
    lblFolio->setText("Folio " + Serie);
    edtFolio->setText(Miles(Folio));
    edtFolio->setModified(false);

    const data::DataSet& v = Venta();
    QString concepto = v.FieldByName(QStringLiteral("ConceptoFactura")).AsString();
    if ((gFacturaGlobalRecuperada || gNotaCreditoGlobalRecuperada) &&
        !concepto.contains(QLatin1String("CANCELACION DE LA ")))
        concepto = "CANCELACION DE LA " + concepto;
    edtConcepto->setText(concepto);

    CalculaLongitudObservaciones();
    QString observaciones = v.FieldByName(QStringLiteral("ObservacionesFactura")).AsString();
    lineaPrograma_.clear();
    if (TipoMov("tipo_movim") == QLatin1String("E") && gFolioFacturaRecuperada > 0 && !gOperacionReimpresion) {
        lineaPrograma_ = (gNotaCreditoGlobalRecuperada ? QStringLiteral("Esta operación cancela la nota de credito ")
                                                       : QStringLiteral("Esta operación cancela la factura ")) +
                         gSerieFacturaRecuperada + Miles(gFolioFacturaRecuperada);
        // opened again, the observations already end with it
        if (observaciones == lineaPrograma_)
            observaciones.clear();
        else if (observaciones.endsWith("\n" + lineaPrograma_))
            observaciones.chop(lineaPrograma_.size() + 1);
        if (!observaciones.isEmpty())
            observaciones += QLatin1Char('\n');
        observaciones += lineaPrograma_;
    }
    // what does not fit whole is not carried, and the cashier is told
    if (!observaciones.isEmpty() && !CabenObservaciones(observaciones) && !gOperacionReimpresion) {
        MuestraAviso(false, false,
                     QStringLiteral("Las observaciones de la venta no caben en las observaciones de la factura "
                                    "y no se copiaron."));
        observaciones = lineaPrograma_;
    }

    const bool conIeps = v.FieldByName(QStringLiteral("Ieps")).AsFloat() != 0;
    chbDesglosarIEPS->setVisible(conIeps);
    lblLeyIeps->setVisible(conIeps);
    chbDesglosarIEPS->setChecked(false);
    chbConcentrarFactura->setChecked(true);
    chbConcentrarFactura->setEnabled(!EsElectronico());

    FijaObservaciones(observaciones);

    DbSubTotal->setText(
        FormateaNumero(gFormatoMoneda, Venta().FieldByName(QStringLiteral("SubTotal")).AsFloat()));

    lblCorreo->setVisible(false);
    edtCorreo->setVisible(false);
    edtCorreo->clear();
    const data::DataSet* suc = DMComun->QrySucursales.get();
    if (EsElectronico() && !gOperacionReimpresion) {
        QString mensaje;
        if (!suc || !suc->Active())
            DMComun->ValidaSucursal(gSucursal, mensaje);
        // a port that is not a number is the mail's to report (it sends through 25)
        if (!Txt(suc, "cfd_servidor_correo").trimmed().isEmpty() &&
            !Txt(suc, "cfd_puerto_correo").trimmed().isEmpty() &&
            !Txt(suc, "cfd_remitente_correo").trimmed().isEmpty()) {
            lblCorreo->setVisible(true);
            edtCorreo->setVisible(true);
            edtCorreo->setText(Txt(DMComun->DataClientes.get(), "email").trimmed());
        }
    }

    lblFoliosQuedan->clear();
    if (FolioFinal > 0) {
        const int quedan = std::abs(FolioFinal + 1 - Folio);
        lblFoliosQuedan->setText("Quedan " + Miles(quedan));
        lblFoliosQuedan->setStyleSheet(quedan < 50 ? QStringLiteral("color: red") : QStringLiteral("color: blue"));
    }

    if ((gEsFormatoCFD || gEsFormatoCFCBB) && !gOperacionReimpresion && !EsCotizacion() && FolioFinal > 0 &&
        FolioFinal < Folio) {
        MemObservaciones->setStyleSheet(QStringLiteral("color: red"));
        lineaPrograma_.clear();
        FijaObservaciones(
            "Folios fiscales agotados. Obtengalos del SAT y actualice el rango de folios de operación de la serie \"" +
            Serie + "\" en el catálogo de folios");
        BtnImprimir->setEnabled(false);
        mnuImprimir->setEnabled(false);
        edtConcepto->setReadOnly(true);
        MemObservaciones->setReadOnly(true);
        edtCorreo->setReadOnly(true);
    }

    if (folioEditable_)
        edtFolio->setFocus();
    else if (!edtConcepto->isReadOnly())
        edtConcepto->setFocus();
    else if (!MemObservaciones->isReadOnly())
        MemObservaciones->setFocus();
    else
        BtnCancelar->setFocus();
}

bool TfrmDatosFactura::ValidaFolio()
{
    if (!folioEditable_) {
        PuedeCerrar = true;
        return true;
    }
    // the notice takes the focus from the box: that is no second leaving
    if (validandoFolio_)
        return false;
    validandoFolio_ = true;
    PuedeCerrar = false;
    const QString texto = edtFolio->text();
    QString mensaje = "Folio " + texto + " incorrecto. Debe ser un numero mayor que cero";
    int valor = 0;
    const bool ok = LeeEnteroCapturado(texto, valor);
    if (ok && valor > 0)
        mensaje.clear();
    // what was typed stays when it is refused, to be corrected; a change
    // the cashier may not make gives the number back
    bool devuelve = mensaje.isEmpty();
    if (mensaje.isEmpty() && valor != Folio) {
        if (FolioUtilizado(Serie, valor)) {
            // moving the series back onto an issued number would issue it twice
            mensaje = "El folio " + QString::number(valor) + " ya fue utilizado en la serie " + Serie;
            devuelve = false;
        } else if (!PideAutorizacion(kDerechoCambioFolio)) {
            mensaje = QStringLiteral("No se autorizó cambiar de folio");
        } else {
            QString error;
            if (FijaFolio(Serie, 0, valor - 1, error))
                Folio = valor;
            else
                mensaje = error.isEmpty() ? QStringLiteral("No se pudo cambiar el folio") : error;
        }
    }
    if (devuelve) {
        edtFolio->setText(Miles(Folio));
        edtFolio->setModified(false);
    }
    if (!mensaje.isEmpty()) {
        MuestraAviso(false, false, mensaje);
        edtFolio->setFocus();
        edtFolio->selectAll();
    } else {
        PuedeCerrar = true;
    }
    validandoFolio_ = false;
    return mensaje.isEmpty();
}

bool TfrmDatosFactura::ValidaCliente()
{
    if (!EsElectronico() || gOperacionReimpresion)
        return true;
    QString mensaje;
    bool derecho = false;
    bool preguntado = false;
    const QString cajero = Venta().FieldByName(QStringLiteral("Cajero")).AsString();
    for (int intento = 0; intento < 2; ++intento) {
        mensaje.clear();
        const data::DataSet* c = DMComun->DataClientes.get();
        int campo = 3;
        QString detalle;
        if (ValidaRFC(Txt(c, "rfc").trimmed(), detalle)) {
            detalle.clear();
            if (Txt(c, "nombre").trimmed().isEmpty()) {
                detalle = QStringLiteral("Nombre Cliente requerido");
                campo = 5;
            }
        }
        if (!detalle.isEmpty()) {
            mensaje = "Datos de cliente incorrectos\r\n" + detalle;
        } else {
            const data::DataSet* g = DMComun->DataGenerales.get();
            QString emisor;
            if (ValidaRFC(Txt(g, "rfc").trimmed(), emisor))
                emisor.clear();
            if (Txt(g, "direccion_fiscal").trimmed().isEmpty())
                emisor += QStringLiteral(" Direccion");
            if (Txt(g, "ciudad_fiscal").trimmed().isEmpty())
                emisor += QStringLiteral(" Ciudad");
            if (Txt(g, "cod_postal_fiscal").trimmed().isEmpty())
                emisor += QStringLiteral(" C.Postal");
            if (!emisor.isEmpty())
                mensaje = "Datos Fiscales de Emisor requeridos\r\n" + emisor;
        }
        if (mensaje.isEmpty())
            break;
        MuestraAviso(false, false, mensaje);
        if (intento > 0)
            break;
        derecho = TieneDerecho(cajero, kDerechoAltaCliente);
        preguntado = true;
        if (!derecho)
            break;
        PideDatosCliente(mensaje.contains(QLatin1String("RFC")), true, false, 0,
                         QString::number(Venta().FieldByName(QStringLiteral("NumeroCliente")).AsInteger()),
                         campo);
    }
    derechoCliente_ = derecho;
    preguntadoCliente_ = preguntado;
    return mensaje.isEmpty();
}

bool TfrmDatosFactura::GuardaCorreoCliente()
{
    if (!EsElectronico() || gOperacionReimpresion)
        return true;
    const QString correo = edtCorreo->text().trimmed();
    if (edtCorreo->isHidden() || correo.isEmpty())
        return true;
    FijaVenta("CorreoDocumento", correo);
    const data::DataSet* c = DMComun->DataClientes.get();
    const int numero = Venta().FieldByName(QStringLiteral("NumeroCliente")).AsInteger();
    const QString rfc = Txt(c, "rfc").trimmed().toUpper();   // mayúsculas: RFC comparado con los genéricos
    if (numero <= 0 || rfc == QLatin1String("XAXX010101000") || rfc == QLatin1String("XEXX010101000") ||
        Txt(c, "email").trimmed().compare(correo, Qt::CaseInsensitive) == 0)   // mayúsculas: correo electrónico
        return true;
    if (!preguntadoCliente_) {
        derechoCliente_ = TieneDerecho(Venta().FieldByName(QStringLiteral("Cajero")).AsString(), kDerechoAltaCliente);
        preguntadoCliente_ = true;
    }
    if (!derechoCliente_)
        return true;
    const QString sucursal = Venta().FieldByName(QStringLiteral("SucursalCliente")).AsString();
    data::Command comando(DMComun->Conexion0());
    if (!comando.Execute("update clientes set  email=" + data::Quote(correo) +
                         " where numero_cliente=" + data::Quote(numero) + " and sucursal=" + data::Quote(sucursal))) {
        // the document goes on only with what was stored: the cashier
        // corrects the address, or empties it to keep the customer's
        MuestraAviso(false, false,
                     "No se guardó el correo electrónico " + correo + " del cliente: " + comando.LastError());
        edtCorreo->setFocus();
        edtCorreo->selectAll();
        return false;
    }
    DMComun->LocalizaCliente(numero, sucursal);
    return true;
}

void TfrmDatosFactura::FijaObservaciones(const QString& texto)
{
    fijandoObservaciones_ = true;
    MemObservaciones->setPlainText(texto);
    fijandoObservaciones_ = false;
    observacionesValidas_ = texto;
}

void TfrmDatosFactura::RevisaObservaciones()
{
    if (fijandoObservaciones_)
        return;
    const QString texto = MemObservaciones->toPlainText();
    // shortened, or grown within the room; the program's line stays as it is
    const bool cabe = texto.size() <= kLargoObservacionesFactura &&
                      (texto.size() <= observacionesValidas_.size() || CabenObservaciones(texto));
    if (cabe && (lineaPrograma_.isEmpty() || texto.endsWith(lineaPrograma_))) {
        observacionesValidas_ = texto;
        return;
    }
    // refused as typed: the text before it, the cursor where it was, and
    // the user told why (a key that does nothing without a word looks like
    // a text taken whole)
    const int posicion = MemObservaciones->textCursor().position() - int(texto.size() - observacionesValidas_.size());
    FijaObservaciones(observacionesValidas_);
    QTextCursor cursor = MemObservaciones->textCursor();
    cursor.setPosition(qBound(0, posicion, int(observacionesValidas_.size())));
    MemObservaciones->setTextCursor(cursor);
    if (!lineaPrograma_.isEmpty() && !texto.endsWith(lineaPrograma_))
        ui::Message(QStringLiteral("La línea \"%1\" de las observaciones la pone el programa y no se cambia.")
                        .arg(lineaPrograma_),
                    {}, ui::Icon::Warning);
    else if (texto.size() > kLargoObservacionesFactura)
        ui::RefuseTooLong(MemObservaciones, kLargoObservacionesFactura, int(texto.size()));
    else
        ui::Message(QStringLiteral("Las observaciones no caben en las observaciones de la factura; acórtelas."), {},
                    ui::Icon::Warning);
}

void TfrmDatosFactura::BtnImprimirClick()
{
    if (!ValidaFolio())
        return;
    if (!MemObservaciones->isReadOnly() && !CabenObservaciones(MemObservaciones->toPlainText())) {
        MuestraAviso(false, false,
                     QStringLiteral("Las observaciones no caben en las observaciones de la factura; acórtelas."));
        MemObservaciones->setFocus();
        return;
    }
    if (!ValidaCliente()) {
        PuedeCerrar = true;
        done(QDialog::Rejected);
        return;
    }
    if (!GuardaCorreoCliente())
        return;
    data::DataSet& v = Venta();
    if (v.Edit()) {
        v.FieldByName(QStringLiteral("ConceptoFactura")).SetAsString(edtConcepto->text());
        v.FieldByName(QStringLiteral("ObservacionesFactura")).SetAsString(MemObservaciones->toPlainText());
        v.Post();
    }
    if (TipoMov("tipo_de_operacion") == QLatin1String("F") && !gOperacionReimpresion) {
        setEnabled(false);
        int folio = 0, id = 0;
        const bool registrada = RegistraOperacion(TipoMov("codigo_movimiento"),
                                                  v.FieldByName(QStringLiteral("Cajero")).AsString(), folio, 0, 0, id);
        setEnabled(true);
        PuedeCerrar = true;
        done(registrada ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    done(QDialog::Accepted);
}

void TfrmDatosFactura::BtnCancelarClick()
{
    PuedeCerrar = true;
    done(QDialog::Rejected);
}

void TfrmDatosFactura::btnConsultaClienteClick()
{
    const QString cajero = Venta().FieldByName(QStringLiteral("Cajero")).AsString();
    PideDatosCliente(false, TieneDerecho(cajero, kDerechoAltaCliente), false, 0,
                     QString::number(Venta().FieldByName(QStringLiteral("NumeroCliente")).AsInteger()), 0);
}

void TfrmDatosFactura::done(int resultado)
{
    if (!PuedeCerrar)
        return;
    QDialog::done(resultado);
}

bool TfrmDatosFactura::eventFilter(QObject* objeto, QEvent* evento)
{
    // the number typed is checked as the box is left for another field; a
    // window coming up over the dialog (its own notice) is no leaving
    if (objeto == edtFolio && evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        if (isVisible() && edtFolio->isModified() && razon != Qt::ActiveWindowFocusReason &&
            razon != Qt::PopupFocusReason)
            ValidaFolio();
        return QDialog::eventFilter(objeto, evento);
    }
    if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut) {
        if (auto* boton = qobject_cast<QPushButton*>(objeto))
            boton->setDefault(evento->type() == QEvent::FocusIn);
        return QDialog::eventFilter(objeto, evento);
    }
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    // a move by these keys is a keyboard move, as Tab's: the check boxes show their focus
    const auto mueve = [this](bool siguiente) {
        setAttribute(Qt::WA_KeyboardFocusChange);
        focusNextPrevChild(siguiente);
    };
    // the dialog's default button would take an Enter no field takes, and
    // accept: posting an invoice of tickets on the spot; on a button Enter
    // presses that button
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (auto* boton = qobject_cast<QPushButton*>(objeto)) {
            if (boton->isEnabled())
                boton->click();
        } else {
            mueve(true);
        }
        return true;
    }
    const bool edicion = objeto == edtFolio || objeto == edtConcepto || objeto == edtCorreo;
    if (edicion && k->modifiers() == Qt::NoModifier && (tecla == Qt::Key_Down || tecla == Qt::Key_Up)) {
        mueve(tecla == Qt::Key_Down);
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmDatosFactura::reject()
{
    if (!escPermitido_)
        return;
    BtnCancelarClick();
}

bool PideDatosFactura(bool escPermitido)
{
    if (!DMComun || !DMVenta)
        return SinBaseDatos();
    TfrmDatosFactura forma(escPermitido, ui::Parent());
    forma.FormShow();
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    data::DataSet& v = Venta();
    if (!v.Edit()) {
        ui::Message(v.LastError());
        return false;
    }
    v.FieldByName(QStringLiteral("ConceptoFactura")).SetAsString(forma.edtConcepto->text());
    // kept with its line breaks: a return's note starts its own line
    v.FieldByName(QStringLiteral("ObservacionesFactura")).SetAsString(forma.MemObservaciones->toPlainText());
    v.FieldByName(QStringLiteral("DesglosarIEPS")).SetAsBoolean(forma.chbDesglosarIEPS->isChecked());
    v.FieldByName(QStringLiteral("ConcentrarFactura")).SetAsBoolean(forma.chbConcentrarFactura->isChecked());
    if (!v.Post()) {
        ui::Message(v.LastError());
        return false;
    }
    return true;
}
