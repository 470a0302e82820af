// The wallet card dialog: the card read from the stripe reader (or typed
// with the right), its owner looked up and registered, the amount, and the
// balance checked with the service before it closes.
#include "pos/payments/CvnPideDatosMonederoElectronico.h"

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/Command.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimits.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/sale/CvnDMVentas.h"
#include "pos/sale/CvnPideComun.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>
#include <tuple>

namespace {

// Reads one field of the current movement type. Without an open DataTipoMov the text is empty, so
// the movement counts as neither "S" nor "E"; Titulo then has no caption for 'A', 'C', 'G', 'J' or
// 'V' and PreparaCaptura refuses them.
QString TipoMov(const char* campo)
{
    if (!DMComun || !DMComun->DataTipoMov || !DMComun->DataTipoMov->Active())
        return {};
    return DMComun->DataTipoMov->FieldByName(QLatin1String(campo)).AsString().trimmed();
}

QString Moneda(double v) { return FormateaNumero(gFormatoMoneda, v).trimmed(); }

// A number typed as every prompt reads it; 0 when it is none.
double Numero(const QString& texto, bool* ok = nullptr)
{
    double v = 0;
    const bool bien = LeeNumeroCapturado(texto, v);
    if (ok)
        *ok = bien;
    // Without ok a caller cannot tell a typed 0 from a text that is no number. The checks that
    // answer these two cases with different messages pass it.
    return bien ? v : 0;
}

// Gives the window caption and thereby decides which operations the dialog takes, since
// PreparaCaptura returns false on an empty one. 'A', 'C', 'G', 'J' and 'V' have one caption for
// movement "S", another for "E" and none otherwise; '?', 'B', 'D', 'L' and 'X' have theirs
// whatever the movement. A new code needs a case here and, unless it behaves as 'D', one in the
// switch of PreparaCaptura.
QString Titulo(QChar codigo)
{
    const QString marca = DMComun && DMComun->EsPerfil002() ? QStringLiteral(" OLVENTO") : QString();
    const QString movim = TipoMov("tipo_movim");
    const bool s = movim == QLatin1String("S"), e = movim == QLatin1String("E");
    switch (codigo.toUpper().unicode()) {   // mayúsculas: operación de una letra
    case '?': return "CONSULTA SALDO MONEDERO" + marca;
    case 'A': return s ? "ACTIVACION MONEDERO" + marca : e ? "CANCELACION ACTIVACION MONEDERO" + marca : QString();
    case 'B': return QStringLiteral("ABONO A MONEDERO OLVENTO");
    case 'C': return s ? "RECARGA MONEDERO" + marca : e ? "CANCELACION RECARGA MONEDERO" + marca : QString();
    case 'D': return "DEVOLUCION MONEDERO" + marca;
    case 'G': return s ? QStringLiteral("RECARGA TARJETA REGALO")
                   : e ? QStringLiteral("CANCELACION RECARGA TARJETA REGALO") : QString();
    case 'J': return s ? QStringLiteral("ACTIVACION TARJETA REGALO")
                   : e ? QStringLiteral("CANCELACION TARJETA REGALO") : QString();
    case 'L': return "CANCELACION MONEDERO" + marca;
    // The kind of card comes from two places: for "S" from the current movement's own
    // tipo_de_operacion, for "E" from gTipoOperacionRecuperada. "J" selects the gift-card wording
    // in both.
    case 'V':
        if (s)
            return TipoMov("tipo_de_operacion") == QLatin1String("J")
                       ? QStringLiteral("REDENCION DE TARJETA REGALO")
                       : "REDENCION DE MONEDERO" + marca;
        if (e)
            return gTipoOperacionRecuperada == QLatin1String("J")
                       ? QStringLiteral("DEVOLUCION A TARJETA REGALO")
                       : "DEVOLUCION A MONEDERO" + marca;
        return QString();
    case 'X': return "CERTIFICACION MONEDERO" + marca;
    default: return QString();
    }
}

const QColor kAzul(Qt::blue), kNegro(Qt::black), kRojo(Qt::red);

} // namespace

// Builds the page, wires it, and then sets the fields for the operation. It must run before the
// form is shown modally, and once per form, because each call creates a new set of widgets. The
// caption is looked up first so that a refused operation leaves the form untouched.
bool TfrmPideDatosMonederoElectronico::PreparaCaptura(QChar operacion, const QString& tarjeta,
                                                      int cliente, double multiplo,
                                                      double importe, bool lecturaBanda)
{
    const QString titulo = Titulo(operacion);
    if (titulo.isEmpty())
        return false;
    Operacion = operacion.toUpper();   // mayúsculas: operación de una letra
    TabCaptura = new QWidget(Paginas);
    TabCaptura->setObjectName(QStringLiteral("TabCaptura"));
    edtMonedero = new QLineEdit(TabCaptura);
    edtMonedero->setObjectName(QStringLiteral("edtMonedero"));
    edtMonedero->setMaxLength(120);
    edtCliente = new QLineEdit(TabCaptura);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setMaxLength(10);
    edtImporte = new QLineEdit(TabCaptura);
    edtImporte->setObjectName(QStringLiteral("edtImporte"));
    edtImporte->setMaxLength(10);
    lblCliente = new QLabel(QStringLiteral("Número Cliente"), TabCaptura);
    lblImporte = new QLabel(TabCaptura);
    MemoCliente = new QTextEdit(TabCaptura);
    MemoCliente->setObjectName(QStringLiteral("MemoCliente"));
    MemoCliente->setReadOnly(true);
    MemoCliente->setFocusPolicy(Qt::NoFocus);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), TabCaptura);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnFinalizar = new QPushButton(QStringLiteral("Esc Salir"), TabCaptura);
    btnFinalizar->setObjectName(QStringLiteral("btnFinalizar"));
    btnBuscar = new QPushButton(QStringLiteral("F2 Busca"), TabCaptura);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnNuevoCliente = new QPushButton(QStringLiteral("F8 Nuevo"), TabCaptura);
    btnNuevoCliente->setObjectName(QStringLiteral("btnNuevoCliente"));
    // In a QDialog an auto-default button is pressed by Enter from a line edit. Here Enter belongs
    // to eventFilter, as the end of a card reading or the step to the next field.
    for (QPushButton* b : {btnAceptar, btnFinalizar, btnBuscar, btnNuevoCliente})
        b->setAutoDefault(false);
    mnuBuscar = new QAction(QStringLiteral("Buscar"), this);
    mnuBuscar->setShortcut(Qt::Key_F2);
    mnuNuevoCliente = new QAction(QStringLiteral("Agrega/Modifica Cliente"), this);
    mnuNuevoCliente->setShortcut(Qt::Key_F8);
    addAction(mnuBuscar);
    addAction(mnuNuevoCliente);
    PMenuMonedero = new QMenu(this);
    PMenuMonedero->setObjectName(QStringLiteral("PMenuMonedero"));
    PMenuMonedero->addAction(mnuBuscar);
    PMenuMonedero->addAction(mnuNuevoCliente);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PMenuMonedero->popup(mapToGlobal(p)); });
    connect(mnuBuscar, &QAction::triggered, this, [this] { Buscar(); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { Buscar(); });
    connect(mnuNuevoCliente, &QAction::triggered, this, [this] { NuevoCliente(); });
    connect(btnNuevoCliente, &QPushButton::clicked, this, [this] { NuevoCliente(); });
    connect(btnAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(btnFinalizar, &QPushButton::clicked, this, &QDialog::reject);
    // A change of the number made outside Cambiando counts as typing, and the card loses its
    // swiped mark; Aceptar then asks for an authorisation. Code that writes a number from the
    // reader must therefore raise Cambiando around setText.
    connect(edtMonedero, &QLineEdit::textChanged, this, [this] {
        if (!Cambiando)
            Deslizada = false;
    });
    auto* forma = new QFormLayout;
    forma->addRow(QStringLiteral("Numero de Tarjeta"), edtMonedero);
    forma->addRow(lblCliente, edtCliente);
    forma->addRow(lblImporte, edtImporte);
    auto* botones = new QHBoxLayout;
    for (QPushButton* b : {btnBuscar, btnNuevoCliente, btnAceptar, btnFinalizar})
        botones->addWidget(b);
    auto* pagina = new QVBoxLayout(TabCaptura);
    pagina->addLayout(forma);
    pagina->addWidget(MemoCliente);
    pagina->addLayout(botones);
    Paginas->addWidget(TabCaptura);
    Paginas->setCurrentWidget(TabCaptura);
    // eventFilter sees only these widgets. Another input field on the page has to be added here,
    // or Enter will not step on from it and leaving it will go unnoticed.
    for (QWidget* w : {static_cast<QWidget*>(edtMonedero), static_cast<QWidget*>(edtCliente),
                       static_cast<QWidget*>(edtImporte), static_cast<QWidget*>(btnAceptar)})
        w->installEventFilter(this);
    setTabOrder(edtMonedero, edtCliente);
    setTabOrder(edtCliente, edtImporte);
    setTabOrder(edtImporte, btnAceptar);

    setWindowTitle(titulo);
    Cambiando = true;
    edtMonedero->setText(tarjeta);
    Cambiando = false;
    Deslizada = lecturaBanda;
    edtCliente->setText(cliente >= 1 ? QString::number(cliente) : QString());
    edtCliente->setEnabled(false);
    Multiplo = multiplo;
    edtImporte->setText(FormateaNumero(gFormatoImporte, importe).trimmed());
    const bool devolucion = TipoMov("tipo_movim") == QLatin1String("E");
    bool clienteHabilitado = false, importeHabilitado = true, importeVisible = true;
    QString leyenda = QStringLiteral("Importe");
    // Decides for each operation whether customer and amount can be edited. ImporteSolicitado is
    // kept for operations whose amount may be fixed here, because Aceptar compares it with the
    // card's balance.
    switch (Operacion.unicode()) {
    case 'X':
        edtImporte->setText(QStringLiteral("0.00"));
        break;
    case 'A':
        if (DMComun && DMComun->EsPerfil002())
            edtImporte->setText(QStringLiteral("0.00"));
        leyenda = QStringLiteral("Importe Carga Inicial");
        clienteHabilitado = true;
        break;
    case 'C':
    case 'G':
    case 'J':
        clienteHabilitado = true;
        if (devolucion) {
            // With gDevolucionLibre off the cancellation keeps the amount passed in. With it on
            // the cashier may change the amount, and Aceptar reads the field again before
            // comparing.
            importeHabilitado = gDevolucionLibre;
            leyenda = QStringLiteral("Importe Cancelación");
            ImporteSolicitado = importe;
        } else {
            leyenda = Operacion == QLatin1Char('J') ? QStringLiteral("Importe Carga Inicial")
                                                    : QStringLiteral("Importe Recarga");
        }
        break;
    case '?':
        importeHabilitado = importeVisible = false;
        ImporteSolicitado = importe;
        break;
    case 'V':
    case 'L':
        importeHabilitado = false;
        ImporteSolicitado = importe;
        break;
    case 'B':
        importeHabilitado = false;
        clienteHabilitado = true;
        break;
    default:   // 'D'
        importeHabilitado = false;
        break;
    }
    lblImporte->setText(leyenda);
    edtImporte->setEnabled(importeHabilitado);
    edtImporte->setVisible(importeVisible);
    lblImporte->setVisible(importeVisible);
    edtCliente->setEnabled(clienteHabilitado);
    mnuNuevoCliente->setEnabled(clienteHabilitado);
    btnNuevoCliente->setEnabled(clienteHabilitado);
    QString sinServicio;
    PreparaServicio(sinServicio);
    // Must come after the fields were enabled above: when the card's owner is found, BuscaMonedero
    // locks the customer field, and an earlier call would have that lock undone.
    if (!edtMonedero->text().trimmed().isEmpty())
        BuscaMonedero(false);
    edtMonedero->setFocus();
    return true;
}

// Accepts exactly 19 digits. With gPruebaSinWebService on, a text of another length passes too, so
// 18 digits are refused normally and taken in that mode, while 19 characters with a letter among
// them are refused in both. A refusal empties the card and customer fields and returns the focus
// to the card.
bool TfrmPideDatosMonederoElectronico::ValidaTarjeta()
{
    const QString t = edtMonedero->text().trimmed();
    bool digitos = !t.isEmpty();
    for (const QChar c : t)
        digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if ((t.size() == 19 && digitos) || (t.size() != 19 && gPruebaSinWebService))
        return true;
    MemoCliente->clear();
    MuestraAviso(false, false, QStringLiteral("Numero de tarjeta incorrecto"));
    // The swiped mark, the raw track and the reader buffer go together with the number, so the
    // next card is not judged by the keys of the refused one.
    Deslizada = false;
    PistaDos.clear();
    TextoLector.clear();
    Cambiando = true;
    edtMonedero->clear();
    edtCliente->clear();
    Cambiando = false;
    edtMonedero->setFocus();
    return false;
}

// Runs on Enter in the card field and tells a reader from typing by TextoLector, the printable
// keys received since the field got the focus. Up to 36 characters count as typed and only the
// field's text is checked. Longer buffers are tried as one of two stripe layouts, from which the
// number is cut out and put into the field.
void TfrmPideDatosMonederoElectronico::LeeTarjeta()
{
    const QString crudo = TextoLector;
    // Goes to the first field that can still be filled, else to the accept button. Leaving the
    // card field also triggers its focus-out step in eventFilter, which looks up the owner; that
    // step is skipped while Cambiando is on, so Cambiando has to be off before this is called.
    const auto avanza = [this] {
        if (edtCliente->isEnabled())
            edtCliente->setFocus();
        else if (edtImporte->isEnabled() && edtImporte->isVisible())
            edtImporte->setFocus();
        else
            btnAceptar->setFocus();
    };
    if (crudo.size() > 36 && crudo.toUpper().contains(QLatin1String("%B"))) {
        // The number is the 19 characters after "%B". With the mark at position 0 they are
        // positions 2 to 20; with three characters before it, positions 5 to 23.
        const qsizetype i = crudo.toUpper().indexOf(QLatin1String("%B"));
        Cambiando = true;
        edtMonedero->setText(crudo.mid(i + 2, 19));
        Cambiando = false;
        Deslizada = true;
        TextoLector.clear();
        // A buffer of 37 to 90 characters fills in the number but leaves the focus on the card
        // field; only a longer one moves on. The number is not checked at this point, Aceptar does
        // that.
        if (crudo.size() > 90)
            avanza();
        return;
    }
    const QChar primero = crudo.isEmpty() ? QChar() : crudo.at(0);
    if (crudo.size() > 36 && (primero.unicode() == 0xC0 || primero.unicode() == 0xD1 ||
                              primero.unicode() == 0xF1 || Deslizada)) {
        Cambiando = true;
        // In this layout position 0 is a lead character and the number takes positions 1 to 19.
        edtMonedero->setText(crudo.mid(1, 19));
        Cambiando = false;
        PausaReloj(200);
        if (ValidaTarjeta()) {
            // The card counts as swiped only when both marks stand at positions 20 and 36;
            // position 36 exists because the buffer has at least 37 characters. Without them the
            // number stays in the field, but Aceptar treats it as typed and wants an
            // authorisation.
            Deslizada = crudo.size() > 36 && crudo.at(20).unicode() == 0xA1 &&
                        crudo.at(36) == QLatin1Char('_');
            PistaDos = crudo;
            TextoLector.clear();
            avanza();
        } else {
            Deslizada = false;
        }
        return;
    }
    // A long buffer in neither layout is dropped, and the text in the field has to pass as a typed
    // number.
    if (crudo.size() > 36) {
        TextoLector.clear();
        PistaDos.clear();
        Deslizada = false;
    }
    if (ValidaTarjeta())
        avanza();
}

// Looks up the wallet row by card number or, with porCliente, by customer number within gSucursal,
// and loads the owner's data from it. The result says only whether the row exists; as a side
// effect the customer field and the F8 entries are locked or released.
bool TfrmPideDatosMonederoElectronico::BuscaMonedero(bool porCliente)
{
    data::Query q(DMComun ? DMComun->Conexion0() : nullptr);
    QString sql, error;
    if (porCliente) {
        bool ok = false;
        const double n = Numero(edtCliente->text(), &ok);
        // The customer number must be whole and positive: 12 is searched, while 12.5, 0 and -3
        // clear the field and end the search.
        if (!ok || n <= 0 || n != std::floor(n)) {
            edtCliente->clear();
            return false;
        }
        sql = "SELECT * FROM clientes_monedero WHERE num_cliente= " +
              data::Quote(qint64(n)) +
              " and sucursal=" + data::Quote(gSucursal);
    } else {
        if (edtMonedero->text().trimmed().isEmpty())
            return false;
        sql = "SELECT * FROM clientes_monedero WHERE id_tarjeta= " +
              data::Quote(edtMonedero->text().trimmed());
    }
    const bool hallado = DMComun && DMComun->AbreConsulta(true, false, q, sql, error) && !q.IsEmpty();
    if (hallado) {
        if (porCliente && edtMonedero->text().trimmed().isEmpty()) {
            Cambiando = true;
            edtMonedero->setText(q.FieldByName("id_tarjeta").AsString().trimmed());
            Cambiando = false;
        }
        if (!porCliente)
            edtCliente->setText(QString::number(q.FieldByName("num_cliente").AsInteger()));
        SucursalDueno = q.FieldByName("sucursal").AsString().trimmed();
        NombreDueno = q.FieldByName("nombre").AsString().trimmed();
        EmailDueno = q.FieldByName("email").AsString().trimmed();
        // Address and city are not taken from the wallet row. They are emptied because
        // BuscaCliente fills only blank fields, and the previous owner's would otherwise stay.
        DireccionDueno.clear();
        CiudadDueno.clear();
        // A complete customer locks the field, so the card's owner cannot be changed here. If
        // BuscaCliente fails, the field keeps its state and the data of the wallet row is shown
        // instead.
        if (BuscaCliente(QString::number(q.FieldByName("num_cliente").AsInteger()), SucursalDueno))
            edtCliente->setEnabled(false);
        else
            MuestraCliente();
    } else {
        SucursalDueno = gSucursal;
        if (!porCliente) {
            // A card without a row may be given an owner, except in a balance query or when the
            // amount is not on view.
            edtCliente->setEnabled(edtImporte->isVisible() && Operacion != QLatin1Char('?'));
            MemoCliente->clear();
            edtCliente->clear();
        }
    }
    // A card registered in another branch keeps its customer; the field stays locked whatever was
    // decided above.
    if (!(SucursalDueno == gSucursal || SucursalDueno.isEmpty()))
        edtCliente->setEnabled(false);
    mnuNuevoCliente->setEnabled(edtCliente->isEnabled());
    btnNuevoCliente->setEnabled(edtCliente->isEnabled());
    return hallado;
}

// Completes the owner's data from the customer table and shows it. Only blank fields are filled,
// so a name or e-mail already taken from the wallet row wins over the customer's. An empty
// sucursal means gSucursal. False means no such customer, a failed query, or an e-mail that was
// required and not given.
bool TfrmPideDatosMonederoElectronico::BuscaCliente(const QString& cliente, const QString& sucursal)
{
    MemoCliente->clear();
    if (cliente.trimmed().isEmpty() || !DMComun)
        return false;
    const QString suc = sucursal.isEmpty() ? gSucursal : sucursal;
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, false, q,
                               "select * from clientes where numero_cliente=" +
                                   data::Quote(cliente.trimmed()) + " and sucursal=" + data::Quote(suc),
                               error) ||
        q.IsEmpty())
        return false;
    const auto t = [&](const char* c) { return q.FieldByName(QLatin1String(c)).AsString().trimmed(); };
    if (SucursalDueno.isEmpty())
        SucursalDueno = t("sucursal");
    if (NombreDueno.isEmpty())
        NombreDueno = t("nombre");
    if (EmailDueno.isEmpty())
        EmailDueno = t("email");
    if (DireccionDueno.isEmpty())
        DireccionDueno = t("direccion") + " " + t("colonia");
    if (CiudadDueno.isEmpty())
        CiudadDueno = t("ciudad") + " " + t("delegacion");
    MuestraCliente();
    // An e-mail is demanded only while the customer can still be edited. With the field locked, an
    // owner without one is accepted as is.
    if (EmailDueno.isEmpty() && edtCliente->isEnabled()) {
        if (!PideDatosCliente(false, true, false, 0, cliente.trimmed(), 6)) {
            MuestraAviso(false, false, QStringLiteral("Se requiere el Email del cliente"));
            return false;
        }
        // Read again after the customer dialog, because RegistraMonedero writes EmailDueno and not
        // the customer's row.
        if (DMComun->DataClientes)
            EmailDueno = DMComun->DataClientes->FieldByName("email").AsString().trimmed();
    }
    return true;
}

// Rewrites the memo from the owner fields alone, without a search of the customer. The branch's
// name is added to its code only when ValidaSucursal accepts the code.
void TfrmPideDatosMonederoElectronico::MuestraCliente()
{
    QString sucursal, mensaje;
    if (!SucursalDueno.isEmpty()) {
        sucursal = SucursalDueno;
        if (DMComun && DMComun->ValidaSucursal(SucursalDueno, mensaje) && DMComun->DataSucursales)
            sucursal += " " + DMComun->DataSucursales->FieldByName("nombre").AsString().trimmed();
        sucursal = "Registrado en " + sucursal;
    }
    MemoCliente->clear();
    const auto linea = [this](const QString& t, int tam, const QColor& c, bool negrita) {
        QTextCharFormat f;
        f.setFontPointSize(tam);
        f.setForeground(c);
        f.setFontWeight(negrita ? QFont::Bold : QFont::Normal);
        // Text goes in through a cursor so that each line has its own format and a name containing
        // markup characters is shown literally. The block break is left out while the memo is
        // empty, which avoids a blank first line.
        QTextCursor cur(MemoCliente->document());
        cur.movePosition(QTextCursor::End);
        if (!MemoCliente->document()->isEmpty())
            cur.insertBlock();
        cur.insertText(t, f);
    };
    linea(NombreDueno, 10, kAzul, true);
    linea(EmailDueno, 8, kNegro, true);
    linea(sucursal, 8, kNegro, true);
    linea(DireccionDueno, 8, kNegro, false);
    linea(CiudadDueno, 8, kNegro, false);
}

// Inserts or updates the card's row in clientes_monedero from the customer field and the owner
// fields, which the lookups must have filled before. True also when the row already held the same
// data. The caller treats false as a failed operation.
bool TfrmPideDatosMonederoElectronico::RegistraMonedero(const QString& tarjeta)
{
    if (!DMComun)
        return false;
    const QString noRegistrada = "No se registró la tarjeta " + tarjeta + ": ";
    // the owner's data whole or not at all: a text the column cannot hold is named
    for (const auto& [campo, columna, valor] :
         {std::tuple{QStringLiteral("Nombre"), QStringLiteral("nombre"), NombreDueno},
          std::tuple{QString::fromUtf8("Correo electrónico"), QStringLiteral("email"), EmailDueno}}) {
        const QString mensaje = RevisaAnchoTexto(campo, valor, AnchoColumna("clientes_monedero", columna));
        if (!mensaje.isEmpty()) {
            MuestraAviso(false, true, noRegistrada + mensaje);
            return false;
        }
    }
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, false, q,
                               "SELECT * FROM clientes_monedero WHERE id_tarjeta= " + data::Quote(tarjeta),
                               error))
        return false;
    const QString cliente = edtCliente->text().trimmed();
    QString sql;
    // The insert names no columns, so the values must follow the table's order: card, customer,
    // branch, name, e-mail. A column added to the table needs a value here.
    if (q.IsEmpty()) {
        sql = "insert INTO clientes_monedero values (" + data::Quote(edtMonedero->text()) + "," +
              data::Quote(cliente) + "," + data::Quote(SucursalDueno) + "," + data::Quote(NombreDueno) +
              "," + data::Quote(EmailDueno) + ")";
    } else if (QString::number(q.FieldByName("num_cliente").AsInteger()) == cliente &&
               q.FieldByName("sucursal").AsString().trimmed() == SucursalDueno &&
               q.FieldByName("nombre").AsString().trimmed() == NombreDueno &&
               q.FieldByName("email").AsString().trimmed() == EmailDueno) {
        // An unchanged row is neither written nor reported to RegistraModificacion.
        return true;
    } else {
        sql = "update clientes_monedero set num_cliente=" + data::Quote(cliente) +
              ",sucursal=" + data::Quote(SucursalDueno) + ",nombre=" + data::Quote(NombreDueno) +
              ",email=" + data::Quote(EmailDueno) + " where id_tarjeta=" + data::Quote(edtMonedero->text());
    }
    if (!DMComun->EjecutaSQL(false, true, sql, error)) {
        MuestraAviso(false, false, noRegistrada + error);
        return false;
    }
    // The main branch only accompanies the change record. If it cannot be read, matriz stays empty
    // and the registration still succeeds, since the row is already written.
    data::Query g(DMComun->Conexion0());
    QString matriz;
    if (DMComun->AbreConsulta(false, false, g, QStringLiteral("select sucursal_matriz from generales"), error) &&
        !g.IsEmpty())
        matriz = g.FieldByName("sucursal_matriz").AsString().trimmed();
    DMComun->RegistraModificacion(QStringLiteral("mone"), edtMonedero->text(), QString(),
                                  QStringLiteral("A"), matriz);
    return true;
}

// Checks the customer number before the dialog closes. A locked field passes, as does a form
// without a card. A blank number is allowed only for gift cards, when the operation or the
// movement's tipo_de_operacion is 'J'; a number that is given must be whole and above zero. A
// refusal clears the field and puts the focus there.
bool TfrmPideDatosMonederoElectronico::ValidaClienteMonedero()
{
    if (!edtCliente->isEnabled() || edtMonedero->text().trimmed().isEmpty())
        return true;
    const QString t = edtCliente->text().trimmed();
    QString mensaje;
    if (!t.isEmpty()) {
        bool ok = false;
        const double n = Numero(t, &ok);
        if (!ok || n != std::floor(n))
            mensaje = QStringLiteral("Numero de cliente incorrecto");
        else if (n <= 0)
            mensaje = QStringLiteral("El numero de cliente no puede ser cero");
    } else if (Operacion != QLatin1Char('J') && TipoMov("tipo_de_operacion") != QLatin1String("J")) {
        mensaje = QStringLiteral("Debe asignar el numero de cliente asociado a esta tarjeta");
    }
    if (mensaje.isEmpty())
        return true;
    MuestraAviso(false, false, mensaje);
    edtCliente->clear();
    edtCliente->setFocus();
    return false;
}

// Checks in order the amount, the customer, the card and, for a card not swiped, the
// authorisation; only then is the service asked for the balance where the operation needs it. Each
// failed step leaves the dialog open. The amount is checked only when it can be edited, because a
// fixed one came from the caller.
void TfrmPideDatosMonederoElectronico::Aceptar()
{
    if (edtImporte->isEnabled()) {
        bool ok = false;
        const double v = Numero(edtImporte->text(), &ok);
        // a text that is no number is refused as every prompt refuses it,
        // kept to be corrected
        if (!ok) {
            // Cambiando keeps eventFilter from judging the same text a second time if the field
            // loses the focus during the refusal.
            Cambiando = true;
            RechazaCaptura(edtImporte, ui::InvalidNumberIn(edtImporte));
            Cambiando = false;
            return;
        }
        // An activation may have an initial load of 0.00; other editable amounts must be above
        // zero.
        if (v <= 0 && Operacion != QLatin1Char('A')) {
            MuestraAviso(false, false, QStringLiteral("El importe debe ser una cantidad mayor que cero"));
            edtImporte->setText(QStringLiteral("0.00"));
            edtImporte->setFocus();
            return;
        }
    }
    if (!ValidaClienteMonedero())
        return;
    if (edtMonedero->text().trimmed().isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Se requiere el numero de la tarjeta"));
        edtMonedero->setFocus();
        return;
    }
    if (!ValidaTarjeta())
        return;
    // A number typed or picked from the catalogue needs an authorisation, 55 for 'V' and 14 for
    // the other operations. When it is denied, card and customer are cleared and the capture
    // starts again.
    if (!Deslizada) {
        PistaDos.clear();
        gDatosAuditoria = TextoLector + " " + windowTitle();
        if (!PideAutorizacion(Operacion == QLatin1Char('V') ? 55 : 14)) {
            MemoCliente->clear();
            TextoLector.clear();
            Cambiando = true;
            edtMonedero->clear();
            edtCliente->clear();
            Cambiando = false;
            Deslizada = false;
            edtMonedero->setFocus();
            return;
        }
    }
    const QString movim = TipoMov("tipo_movim");
    const bool consulta = Operacion == QLatin1Char('?');
    // The balance must cover the amount when a card pays ('V' in an "S" movement) and when an "E"
    // movement takes back a 'C', 'J' or 'L'. Operations outside these, balance queries apart,
    // close the dialog without a balance request.
    const bool verifica = (Operacion == QLatin1Char('V') && movim == QLatin1String("S")) ||
                          (movim == QLatin1String("E") &&
                           (Operacion == QLatin1Char('C') || Operacion == QLatin1Char('J') ||
                            Operacion == QLatin1Char('L')));
    if (!consulta && !verifica) {
        accept();
        return;
    }
    // The status page is shown during the request so that its progress can be followed; the
    // capture page returns before the outcome is written into its memo.
    Paginas->setCurrentWidget(TabStatus);
    QString mensaje;
    SolicitaSaldo(edtMonedero->text().trimmed(), mensaje);
    Paginas->setCurrentWidget(TabCaptura);
    const auto linea = [this](const QString& t, int tam, const QColor& c) {
        QTextCharFormat f;
        f.setFontPointSize(tam);
        f.setForeground(c);
        f.setFontWeight(QFont::Bold);
        QTextCursor cur(MemoCliente->document());
        cur.movePosition(QTextCursor::End);
        if (!MemoCliente->document()->isEmpty())
            cur.insertBlock();
        cur.insertText(t, f);
    };
    // An empty mensaje means success. After a failure gUltimoSaldoMonedero must not be compared,
    // so the method ends here with the dialog still open.
    if (!mensaje.isEmpty()) {
        linea(mensaje, 12, kRojo);
        edtMonedero->setFocus();
        return;
    }
    linea("Saldo Tarjeta " + Moneda(gUltimoSaldoMonedero), 14, kAzul);
    // A balance query never reaches accept: the dialog stays open with the balance until the
    // cashier leaves it. PideDatosMonederoElectronicoCuerpo therefore answers false for '?', with
    // the card number handed back.
    if (consulta) {
        btnFinalizar->setFocus();
        return;
    }
    // With free returns the cashier may have changed the amount, so the field counts and not the
    // amount kept by PreparaCaptura. In a 'V' the amount is fixed.
    if (gDevolucionLibre && Operacion != QLatin1Char('V'))
        ImporteSolicitado = Numero(edtImporte->text());
    // With a balance of 150.00, a request of 150.00 passes and one of 150.01 is refused. The
    // dialog stays open in that case.
    if (ImporteSolicitado > gUltimoSaldoMonedero) {
        linea("Importe solicitado " + Moneda(ImporteSolicitado) + " mayor que saldo disponible", 12, kRojo);
        btnFinalizar->setFocus();
        return;
    }
    accept();
}

// In a 'V' the capture page cannot be left with a card whose customer is missing or wrong.
// Emptying the card field opens the way out, because ValidaClienteMonedero passes without a card.
void TfrmPideDatosMonederoElectronico::reject()
{
    if (TabCaptura && Paginas->currentWidget() == TabCaptura && Operacion == QLatin1Char('V') &&
        !ValidaClienteMonedero())
        return;
    QDialog::reject();
}

// Searches the catalogue of the field that had the focus last. TarjetaUltima remembers it because
// a click on the button may already have moved the focus. The customer catalogue opens only while
// that field is enabled.
void TfrmPideDatosMonederoElectronico::Buscar()
{
    QString codigo, descripcion;
    if (TarjetaUltima) {
        codigo = edtMonedero->text().trimmed();
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Monederos de Clientes"),
                          QStringLiteral("clientes_monedero"), codigo, descripcion) &&
            !codigo.isEmpty()) {
            // Set with Cambiando off, so a new number picked here clears Deslizada and the card
            // counts as typed.
            edtMonedero->setText(codigo);
            if (BuscaMonedero(false))
                edtMonedero->setFocus();
        }
    } else if (edtCliente->isEnabled()) {
        codigo = edtCliente->text().trimmed();
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Clientes"), QStringLiteral("clientes"),
                          codigo, descripcion) &&
            !codigo.isEmpty()) {
            edtCliente->setText(codigo);
            if (BuscaCliente(codigo, SucursalDueno))
                edtCliente->setFocus();
        }
    }
}

// Adds or changes a customer from the dialog and makes it the card's customer. It needs an
// editable customer field, an open sale and right 27 for the sale's cashier.
void TfrmPideDatosMonederoElectronico::NuevoCliente()
{
    if (!edtCliente->isEnabled() || !DMVenta || !DMVenta->DataVenta)
        return;
    if (!TieneDerecho(DMVenta->DataVenta->FieldByName("Cajero").AsString().trimmed(), 27))
        return;
    // DataClientes is shared with the rest of the program and is read again after the customer
    // dialog. The customer it stood on is noted and located again at the end, even when the dialog
    // was cancelled; 0 means there was none.
    int anterior = 0;
    QString sucursalAnterior;
    if (DMComun->DataClientes && DMComun->DataClientes->Active() && !DMComun->DataClientes->IsEmpty()) {
        anterior = DMComun->DataClientes->FieldByName("numero_cliente").AsInteger();
        sucursalAnterior = DMComun->DataClientes->FieldByName("sucursal").AsString();
    }
    // a new customer from here may be saved without an e-mail
    if (PideDatosCliente(true, true, false, 5, QString(), 0) && DMComun->DataClientes) {
        edtCliente->setText(QString::number(DMComun->DataClientes->FieldByName("numero_cliente").AsInteger()));
        // The new customer is looked up in the current branch. If the lookup fails, the number is
        // removed again so that the card is not tied to it.
        if (BuscaCliente(edtCliente->text(), gSucursal)) {
            if (!edtMonedero->text().trimmed().isEmpty())
                edtCliente->setFocus();
            else
                edtMonedero->setFocus();
        } else {
            edtCliente->clear();
        }
    }
    if (anterior > 0)
        DMComun->LocalizaCliente(anterior, sucursalAnterior);
}

// Drives the page through its events: gaining the focus resets the reader buffer or notes the
// customer, keys feed the buffer, Enter acts or steps on, and leaving a field checks it. Until
// PreparaCaptura has created the page, events go straight to QDialog.
bool TfrmPideDatosMonederoElectronico::eventFilter(QObject* objeto, QEvent* evento)
{
    if (!TabCaptura)
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == edtMonedero) {
            // Each visit to the card field starts a new reading; leftovers of an earlier one would
            // shift the fixed positions LeeTarjeta cuts at.
            TextoLector.clear();
            TarjetaUltima = true;
        } else if (objeto == edtCliente) {
            ClienteEntrada = edtCliente->text();
            TarjetaUltima = false;
        }
    } else if (evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter is consumed here: on the accept button it accepts, on the card field it ends the
        // reading, and elsewhere it works like Tab.
        if (enter) {
            if (objeto == btnAceptar)
                Aceptar();
            else if (objeto == edtMonedero)
                LeeTarjeta();
            else
                focusNextChild();
            return true;
        }
        // The keys are gathered apart from the field's text, and a Backspace removes nothing from
        // them.
        if (objeto == edtMonedero && !k->text().isEmpty() && k->text().at(0).isPrint())
            TextoLector += k->text();
    } else if (evento->type() == QEvent::FocusOut && !Cambiando && isVisible()) {
        // Held during the whole check: a message window or a setFocus below takes the focus away
        // again, and the resulting focus-out would otherwise start the check inside itself.
        Cambiando = true;
        if (objeto == edtImporte) {
            if (edtImporte->text().trimmed().isEmpty())
                edtImporte->setText(QStringLiteral("0.00"));
            bool ok = false;
            const double v = Numero(edtImporte->text(), &ok);
            QString mensaje;
            if (!ok) {
                // no number: refused as every prompt refuses it, the text
                // kept to be corrected
                RechazaCaptura(edtImporte, ui::InvalidNumberIn(edtImporte));
            } else if (v < 0) {
                mensaje = QStringLiteral("El importe debe ser mayor que cero");
            } else if (Multiplo > 0 &&
                       (v / Multiplo != std::floor(v / Multiplo) || v / Multiplo == 0)) {
                // With Multiplo 50, 150 gives 3 and passes, 120 gives 2.4 and is refused, and 0 is
                // refused as well. A Multiplo of 0 turns the rule off.
                mensaje = "El importe debe ser multiplo de " + NumeroATextoSQL(Multiplo);
            }
            if (!mensaje.isEmpty()) {
                ui::Message(mensaje);
                edtImporte->setText(QStringLiteral("0.00"));
                edtImporte->setFocus();
            }
        } else if (objeto == edtCliente) {
            const QString t = edtCliente->text().trimmed();
            QString mensaje;
            if (!t.isEmpty()) {
                bool ok = false;
                const double n = Numero(t, &ok);
                if (!ok || n != std::floor(n))
                    mensaje = QStringLiteral("Numero de cliente incorrecto");
                else if (n == 0)
                    mensaje = QStringLiteral("El numero de cliente no puede ser cero");
                else if (SucursalDueno == gSucursal && !BuscaCliente(t, gSucursal))
                    mensaje = "Cliente " + t + " no existente";
            }
            if (!mensaje.isEmpty()) {
                MuestraAviso(false, false, mensaje);
                // Back to the number the field had when it was entered; the lookup then refills
                // the memo, which the failed search had emptied.
                edtCliente->setText(ClienteEntrada);
                BuscaCliente(ClienteEntrada, SucursalDueno);
                edtCliente->setFocus();
            }
        } else if (objeto == edtMonedero && !edtMonedero->text().trimmed().isEmpty()) {
            // Leaving the card field is what brings up the owner, for typed and swiped cards
            // alike.
            BuscaMonedero(false);
        }
        Cambiando = false;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Runs the dialog and copies its fields into the caller's references. True means accepted and, for
// 'A', 'C' and 'B', the owner stored. It performs no activation, recharge or redemption at the
// service.
bool PideDatosMonederoElectronicoCuerpo(QChar operacion, QString& tarjeta, int& idCliente,
                                        double precio, double& importe, double& cargaInicial,
                                        bool& lecturaBanda)
{
    TfrmPideDatosMonederoElectronico f(ui::Parent());
    if (!f.PreparaCaptura(operacion, tarjeta, idCliente, precio, importe, lecturaBanda))
        return false;
    // On cancel only the card number goes back, which lets ValidaTarjetaPagoCuerpo see whether a
    // card had been entered. The other references keep their values.
    if (ui::RunModal(f) != QDialog::Accepted) {
        tarjeta = f.edtMonedero->text().trimmed();
        return false;
    }
    const QChar codigo = operacion.toUpper();   // mayúsculas: operación de una letra
    lecturaBanda = f.Deslizada;
    tarjeta = f.edtMonedero->text().trimmed();
    bool ok = false;
    const double cliente = Numero(f.edtCliente->text(), &ok);
    idCliente = ok ? int(cliente) : 0;
    (codigo == QLatin1Char('A') ? cargaInicial : importe) = Numero(f.edtImporte->text());
    if (!tarjeta.isEmpty() && (codigo == QLatin1Char('A') || codigo == QLatin1Char('C') ||
                               codigo == QLatin1Char('B'))) {
        // a card whose owner was not stored is no card of that customer
        if (!f.RegistraMonedero(tarjeta))
            return false;
        // For an activation the field went into cargaInicial and importe still holds the line's
        // total: 50.00 with an initial load of 0.00 gives true, both at zero give false.
        if (f.edtImporte->isEnabled())
            return importe > 0 || cargaInicial > 0;
    }
    return true;
}

// Asks for the card of a tender through the 'V' dialog, which checks the balance in an "S"
// movement. Tender types other than "D", "J" and "R", and a zero amount, need no card and pass.
// The dialog may write to importe, but that is this function's own copy and the caller's amount
// does not change.
bool ValidaTarjetaPagoCuerpo(const QString& tipoPago, const QString&, QString& tarjeta,
                             double importe)
{
    const QString tipo = tipoPago.trimmed().toUpper();   // mayúsculas: clase de pago de una letra
    if ((tipo != QLatin1String("D") && tipo != QLatin1String("J") && tipo != QLatin1String("R")) ||
        importe == 0)
        return true;
    // Emptied so that the dialog starts without a card, and so that an empty number after a
    // refusal really means that none was entered.
    tarjeta.clear();
    int cliente = DMVenta && DMVenta->DataVenta
                      ? DMVenta->DataVenta->FieldByName("NumeroCliente").AsInteger()
                      : 0;
    double saldo = 0;
    bool banda = false;
    // Called through the public function, so a hook set for the card dialog also serves the
    // tenders.
    if (PideDatosMonederoElectronico(QLatin1Char('V'), tarjeta, cliente, 0, importe, saldo, banda))
        return true;
    // the cashier must know why the tender was refused
    if (tarjeta.trimmed().isEmpty())
        MuestraAviso(false, false, QStringLiteral("Se requiere tarjeta"));
    return false;
}
