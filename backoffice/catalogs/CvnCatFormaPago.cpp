/*
 * Maintains payment tenders: a row of pagos, its two grids of restriction rows, and a text note
 * kept in a file named after the tender's key. The constructor builds controls, queries and rules;
 * after that the base catalogue drives the form through the overrides, with Estado deciding what
 * may be edited. Clave() ties the parts together, since the grids are reopened and their new rows
 * filled with the key it gives. Grid rows are validated, written and audited one by one, apart
 * from the tender's own save. The note is prepared in DespuesDelRenglon, held in pagarePendiente_
 * and put in place in DespuesDeConfirmar, or dropped in AlCancelar.
 */
#include "backoffice/catalogs/CvnCatFormaPago.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/search/CvnRejillaDetalle.h"
#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

// Serves both as the right declared in Describe and as the function number under which Audita
// files its entries.
constexpr int kFuncionModifica = 225;
constexpr int kLineasPagare = 17;

// Shared by Valida and DespuesDelRenglon, so the same refusal reads the same before and during the
// save.
QString TextoClaveInvalida() { return QStringLiteral("Clave de forma de pago inválida para el archivo de pagaré"); }

QColor ColorLinea(int linea)   // 0-based
{
    if (linea < 7)
        return QColor(0, 0, 128);   // navy
    if (linea < 14)
        return QColor(0, 128, 0);   // green
    return QColor(255, 0, 0);       // red
}

} // namespace

// Turns a tender key into the path of its note. The key becomes part of a file name, so an empty
// one, or one with a slash, a backslash or two dots in a row, is refused to keep the file inside
// the scripts folder. "EFE " gives PAGARE_EFE.txt; "A/B" gives false and leaves ruta as it was.
// The disk is not consulted, so true does not mean that the file exists.
bool RutaPagare(const QString& codigo, QString& ruta)
{
    const QString clave = codigo.trimmed();
    if (clave.isEmpty() || clave.contains(QLatin1Char('/')) || clave.contains(QLatin1Char('\\')) ||
        clave.contains(QLatin1String("..")))
        return false;
    // With no scripts folder configured, the path is relative to the process's working directory.
    const QString carpeta = gDirectorioScripts.isEmpty() ? QStringLiteral(".") : gDirectorioScripts;
    ruta = QDir(carpeta).filePath("PAGARE_" + clave + ".txt");
    return true;
}

// Reads the note as a list of lines without their line ends. A file that cannot be opened, such as
// one not yet written, gives an empty list, which the form shows as a blank note.
QStringList LeePagare(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Must stay the same encoding as in PreparaPagare, or accented letters would change between a
    // save and the next load.
    QStringDecoder decodifica("windows-1252");
    QString texto = decodifica(f.readAll());
    // With the carriage returns gone, files with CRLF and with plain LF ends split alike.
    texto.remove(QLatin1Char('\r'));
    QStringList lineas = texto.split(QLatin1Char('\n'));
    // The line end that closes the file leaves one empty piece: "a\r\nb\r\n" splits into "a", "b"
    // and "". That piece alone is dropped, so a blank line the user left at the end is kept.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas.mid(0, kLineasPagare);
}

namespace {

// The note's lines written into a file not yet put in place; false with
// the reason when they could not be.
bool PreparaPagare(QSaveFile& f, const QStringList& lineas, QString& error)
{
    // Everything is encoded in memory first, so the file receives a single write whose length can
    // be checked.
    QStringEncoder codifica("windows-1252");
    QByteArray bytes;
    for (const QString& l : lineas.mid(0, kLineasPagare)) {
        bytes += codifica(l);
        // The last line gets its CRLF too, which is the one LeePagare discounts on reading.
        bytes += "\r\n";
    }
    // QSaveFile writes to a temporary file, so the note in place stays untouched until commit(). A
    // short write counts as a failure as well. On success the file is left open, and the caller
    // must commit it or destroy it to discard the text.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        error = "No se pudo escribir el archivo " + f.fileName() + ": " + f.errorString();
        return false;
    }
    return true;
}

} // namespace

TfrmCatFormaPago::TfrmCatFormaPago(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatFormaPago");
    setWindowTitle(QStringLiteral("Catálogo de Formas de Pago"));
    Describe({.tabla = QStringLiteral("pagos"),
              .llave = {QStringLiteral("cod_pago")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Forma pago"),
              .busqueda = QStringLiteral("Formas de Pago")});

    dbeClave = EditMayusculas("dbeClave", "cod_pago", 3);
    dbeDescripcion = EditMayusculas("dbeDescripcion", "descripcion", 30);
    AgregaRenglon(QStringLiteral("&Clave:"), dbeClave);
    AgregaRenglon(QStringLiteral("&Descripción:"), dbeDescripcion);
    // Adds a bound text box with its label and returns it, so that a call can go on to set a
    // length limit or a mask.
    auto numero = [this](const char* nombre, const char* etiqueta, const char* campo) {
        QLineEdit* e = EditTexto(nombre, campo);
        AgregaRenglon(QString::fromUtf8(etiqueta), e);
        return e;
    };
    // The caption belongs to the box itself, so the row's label is left empty. The pointer is
    // returned for the boxes that other code has to reach.
    auto casilla = [this](const char* nombre, const char* texto, const char* campo) {
        QCheckBox* c = CasillaSN(nombre, QString::fromUtf8(texto), campo);
        AgregaRenglon(QString(), c);
        return c;
    };
    numero("dbeOrden", "Orden despliegue:", "orden_despliegue")->setMaxLength(3);
    // This box and the authorization one are kept in locals because just the handler of
    // chkAutorizacionBancaria needs them.
    QCheckBox* numeroDoc = casilla("chkNumeroDocumento", "Pedir número documento", "pide_numero_doc");
    numero("dbeDigitosDocumento", "Número dígitos documento:", "num_digitos_doc");
    QCheckBox* autorizacion = casilla("chkAutorizacion", "Pedir número de autorización", "pide_autorizacion");
    numero("dbeDigitosAutorizacion", "Número dígitos autorización:", "num_digitos_autoriza");
    casilla("chkClave", "Pedir clave secreta", "pide_clave");
    chkEndosar = casilla("chkEndosar", "Endosar documento en impresora", "pide_valida_doc");
    chkAutorizacionBancaria = casilla("chkAutorizacionBancaria", "Pedir autorización bancaria", "pide_lectura_banda");
    casilla("chkTarjetaCredito", "Es una tarjeta de crédito", "es_tarjeta_credito");
    casilla("chkDocumento", "Es un documento", "es_documento");
    casilla("chkCambio", "Puede dar cambio", "puede_dar_cambio");
    numero("dbeMaximoCambio", "Máximo % cambio:", "max_ptje_cambio");
    casilla("chkCambiaDocumentos", "Permite cambiar por efectivo", "cambia_documentos");
    // the rate shows three decimals: its own mask, before the catalogue's amount mask
    numero("dbeTipoCambio", "Tipo de cambio:", "tipo_cambio")->setProperty("mascara", QStringLiteral("#,##0.000"));
    numero("dbeLimitePago", "Pago máximo:", "limite_pago");
    dbeComision = numero("dbeComision", "% Comisión bancaria:", "comision_bancaria");
    QLineEdit* cuenta = EditMayusculas("dbeCuenta", "cuenta_poliza", 20);
    AgregaRenglon(QStringLiteral("Cuenta contable:"), cuenta);
    // The three lists are not bound to the dataset: MuestraRegistro loads them and
    // EscribeControlesNoLigados writes them back. Every entry opens with a one-character code and
    // a space; keep that form when adding one.
    cmbAfectaSaldo = ListaPrefijo("cmbAfectaSaldo", {"0 NO AFECTA", "1 SALDO 1", "2 SALDO 2"});
    AgregaRenglon(QStringLiteral("Afectar saldo:"), cmbAfectaSaldo);
    // Created empty because its entries depend on the customer profile and the wallet setting;
    // LlenaTiposPago fills it further down.
    cmbTipoPago = ListaPrefijo("cmbTipoPago", {});
    AgregaRenglon(QStringLiteral("Tipo de Pago:"), cmbTipoPago);
    cmbImporteCorte = ListaPrefijo("cmbImporteCorte", {"N NO PEDIR", "S PEDIR", "U SUGERIR"});
    AgregaRenglon(QStringLiteral("Pedir Importe a entregar en corte"), cmbImporteCorte);
    casilla("chkRedimePuntos", "Redimir puntos", "redime_puntos");
    chkPagare = casilla("chkPagare", "Imprimir pagaré", "imprime_voucher");

    gbxPagare = new QGroupBox(QStringLiteral("Pagare"), PnlCat);
    gbxPagare->setObjectName("gbxPagare");
    memPagare = new QTextEdit(gbxPagare);
    memPagare->setObjectName("memPagare");
    // Pasted text loses its formatting, as the file can hold none.
    memPagare->setAcceptRichText(false);
    // Without wrapping, a row on screen is a line of the file, which matters with a limit on the
    // number of lines.
    memPagare->setLineWrapMode(QTextEdit::NoWrap);
    (new QVBoxLayout(gbxPagare))->addWidget(memPagare);
    AgregaRenglon(QString(), gbxPagare);

    // restriction grids, written row by row
    auto* rejillas = new QWidget(PnlCat);
    auto* h = new QHBoxLayout(rejillas);
    h->setContentsMargins(0, 0, 0, 0);
    auto* gMov = new QGroupBox(QStringLiteral("Tipos de Movimientos Restringidos"));
    auto* gCli = new QGroupBox(QStringLiteral("Clientes Restringidos"));
    dbgMovimientos = new TRejillaDetalle;
    dbgMovimientos->setObjectName("dbgMovimientos");
    dbgClientes = new TRejillaDetalle;
    dbgClientes->setObjectName("dbgClientes");
    (new QVBoxLayout(gMov))->addWidget(dbgMovimientos);
    (new QVBoxLayout(gCli))->addWidget(dbgClientes);
    h->addWidget(gMov);
    h->addWidget(gCli);
    AgregaRenglon(QString(), rejillas);

    qryRestringidos_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryRestringidos_->SetName(QStringLiteral("qryPagosRestringidos"));
    // Opens the query so that the grid is handed an open dataset; AbreRestricciones later replaces
    // this text with the one for the current key.
    qryRestringidos_->SetSQL("SELECT * FROM pagos_restringidos  WHERE cod_pago= " + data::Quote(QString()) +
                             " ORDER BY cod_pago");
    qryRestringidos_->Open();
    // A new row takes the key shown at that moment and zero for both daily limits. PagoDelRenglon
    // corrects the key if it has changed by the time the row is validated.
    dbgMovimientos->ValoresNuevos = [this](data::DataSet& d) {
        d.FieldByName("cod_pago").SetAsString(Clave());
        d.FieldByName("cantidad_dia").SetAsInteger(0);
        d.FieldByName("importe_dia").SetAsFloat(0);
    };
    dbgMovimientos->Valida = [this](data::DataSet& d, QString& m, int& c) { return ValidaMovimiento(d, m, c); };
    // Audits a grid row by its operation letter: A for added, M for changed, B for deleted. A
    // change is recorded under the movement code the row had before, and just when
    // ValidaMovimiento found modified fields, so rewriting a row with the same values leaves no
    // entry.
    dbgMovimientos->AlEscribir = [this](QChar op, const QVariantMap& r) {
        const QString pago = Clave(), movimiento = r.value("cod_movimiento").toString().trimmed();
        if (op == QLatin1Char('A'))
            Audita("A", "Pago restringido: " + pago + " " + "movimiento: " + movimiento + " ");
        else if (op == QLatin1Char('M') && !cambiosMovimiento_.isEmpty())
            Audita("M", "Pago Restringido: " + pago + " " + "movimiento: " + anteriorMovimiento_ + " " +
                            cambiosMovimiento_ + " ");
        else if (op == QLatin1Char('B'))
            Audita("B", "Pago Restringido: " + pago + " movimiento: " + movimiento);
    };
    // The order of these columns counts: the validators name the cell at fault by its position
    // here, starting at zero.
    dbgMovimientos->Asigna(qryRestringidos_.get(),
                           {{"cod_movimiento", QStringLiteral("Cod. Movimiento"), 15, true, false,
                             [](QString& valor) {
                                 QString descripcion;
                                 return BuscaCatalogo(0, QString(), QString(), QStringLiteral("Tipos de Movimiento"),
                                                      QStringLiteral("movimientos_tipos"), valor, descripcion);
                             }},
                            {"cantidad_dia", QStringLiteral("Cantidad Maxima por día"), 22, false, false, {}},
                            {"importe_dia", QStringLiteral("Importe máximo por día"), 22, false, false, {}}});

    // only rows whose customer exists are listed; the name is looked up
    qryClientes_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryClientes_->SetName(QStringLiteral("qryPagosRestringidosClientes"));
    // States the table to write to and the columns that identify a row. The branch is part of the
    // key because a customer is looked up by number and branch together.
    qryClientes_->SetUpdateTable(QStringLiteral("pagos_restringidos_clientes"),
                                 {QStringLiteral("num_cliente"), QStringLiteral("suc_cliente"), QStringLiteral("cod_pago")});
    qryClientes_->AddField(QStringLiteral("nombre"), data::FieldType::String, 60, data::FieldKind::Calculated);
    // The name is worked out for display and is not a column of the table. A number of 0, as in a
    // row not yet filled in, skips the lookup and leaves the name blank.
    qryClientes_->OnCalcFields = [](data::DataSet& d) {
        QString nombre;
        if (d.FieldByName("num_cliente").AsInteger() != 0)
            DMCorvanta->NombreCliente(d.FieldByName("num_cliente").AsString(), d.FieldByName("suc_cliente").AsString(),
                                      nombre);
        d.FieldByName("nombre").SetAsString(nombre);
    };
    dbgClientes->ValoresNuevos = [this](data::DataSet& d) { d.FieldByName("cod_pago").SetAsString(Clave()); };
    dbgClientes->Valida = [this](data::DataSet& d, QString& m, int& c) { return ValidaCliente(d, m, c); };
    // Works like the movements handler: a change is audited under the earlier customer and branch,
    // which ValidaCliente saved before the write.
    dbgClientes->AlEscribir = [this](QChar op, const QVariantMap& r) {
        const QString pago = Clave();
        const QString numero = r.value("num_cliente").toString(), sucursal = r.value("suc_cliente").toString().trimmed();
        if (op == QLatin1Char('A'))
            Audita("A", "Pago restringido: " + pago + " cliente: " + numero + " sucursal: " + sucursal);
        else if (op == QLatin1Char('M') && !cambiosCliente_.isEmpty())
            Audita("M", "Pago Restringido: " + pago + " cliente: " + anteriorCliente_ + " sucursal: " +
                            anteriorSucursal_ + " " + cambiosCliente_ + " ");
    };
    // qryClientes_ has no SQL until this call, so it has to run before the grid is given the
    // query.
    AbreRestricciones();
    dbgClientes->Asigna(qryClientes_.get(),
                        {{"num_cliente", QStringLiteral("Num.Cliente"), 12, false, false,
                          [this](QString& valor) {
                              QString descripcion;
                              if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Clientes"),
                                                 QStringLiteral("clientes"), valor, descripcion))
                                  return false;
                              // The search hands back a customer number without a branch, so the
                              // current branch is filled in. A cancelled search returns earlier
                              // and leaves the branch as it was.
                              qryClientes_->FieldByName("suc_cliente").SetAsString(gSucursal);
                              return true;
                          }},
                         {"suc_cliente", QStringLiteral("Sucursal"), 9, true, false, {}},
                         {"nombre", QStringLiteral("Nombre"), 30, false, true, {}}});

    LlenaTiposPago();
    // Bank authorization excludes asking for a document number or an authorization number. The
    // clicked signal comes from the user's action and not from code setting the box, so showing a
    // stored tender cannot overwrite the two flags.
    connect(chkAutorizacionBancaria, &QCheckBox::clicked, this, [this, numeroDoc, autorizacion](bool marcada) {
        if (marcada && Editando()) {
            Datos()->FieldByName("pide_numero_doc").SetAsString(QStringLiteral("N"));
            Datos()->FieldByName("pide_autorizacion").SetAsString(QStringLiteral("N"));
            // The flags were written straight to the dataset, so the bound boxes need a refresh to
            // show them.
            Ligas()->Refresh();
        }
        numeroDoc->setEnabled(!marcada);
        autorizacion->setEnabled(!marcada);
    });
    connect(chkPagare, &QCheckBox::clicked, this, [this] { MuestraPagare(); });
    // The grids depend on a key being present, so they are re-evaluated when the user leaves the
    // box rather than at each keystroke.
    connect(dbeClave, &QLineEdit::editingFinished, this, [this] { HabilitaRejillas(); });
    // Outside an operation the key box changes when another record is shown, which is the cue to
    // reload the lists, grids and note. During an operation the text is the user's typing, and
    // reloading would overwrite their choices in the lists.
    connect(dbeClave, &QLineEdit::textChanged, this, [this] {
        if (Estado.isEmpty())
            MuestraRegistro();
    });
    ConsultaF2(dbeClave, [this] {
        QString codigo = dbeClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Formas de Pago"), QStringLiteral("pagos"), codigo,
                      descripcion);
    });
    // The search opens in any state, but the chosen account is written just while a tender is
    // being added or changed.
    ConsultaF2(cuenta, [this, cuenta] {
        QString codigo = cuenta->text(), descripcion;
        if (!BuscaCatalogo(0, QString(), QStringLiteral("I"), QStringLiteral("Cuentas Contables de Ingresos"),
                           QStringLiteral("cuentas_contables"), codigo, descripcion) ||
            !Editando())
            return;
        Datos()->FieldByName("cuenta_poliza").SetAsString(codigo.trimmed());
        Ligas()->Refresh();
    });

    RangoReporte(rango, QStringLiteral("Todas las formas de pago"), QStringLiteral("Forma Pago Inicial:"),
                 QStringLiteral("Forma Pago Final:"), QStringLiteral("FormaPago"),
                 QStringLiteral("select cod_pago, descripcion from pagos order by cod_pago"));

    qryPagos_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qryPagos_->SetName(QStringLiteral("qryPagos"));
    Revisiones = {
        // the grids' pending rows first, with the cell being typed in: a
        // refused one stops the save (it said why)
        Regla([this](QString&, QWidget*& control) {
            for (TRejillaDetalle* r : {dbgMovimientos, dbgClientes})
                if (!r->GuardaTecleado()) {
                    control = r;
                    return false;
                }
            return true;
        }),
        Requerido("cod_pago", dbeClave, QStringLiteral("Debe seleccionar la Clave.")),
        Requerido("descripcion", dbeDescripcion, QStringLiteral("Debe registrar la descripción.")),
        Regla([this](QString& mensaje, QWidget*& control) {
            // Both ends are allowed: 0 and 100 pass, 100.5 and -1 are refused.
            const double comision = Datos()->FieldByName("comision_bancaria").AsFloat();
            if (comision < 0 || comision > 100) {
                mensaje = QStringLiteral("El % de comisión bancaria debe estar entre 0 y 100");
                control = dbeComision;
                return false;
            }
            return true;
        }),
        Duplicado({"cod_pago"}, dbeClave, QStringLiteral("La forma de pago: %1, ya se encuentra registrada."),
                  [](const QStringList& k) { return DMCorvanta->ExisteFormaPago(k[0]); },
                  {"cod_pago", "descripcion"}),
    };
    // Comes after the controls, grids and rules because loading data can change dbeClave, whose
    // textChanged handler runs MuestraRegistro, and that uses both restriction queries, the lists
    // and the note editor.
    Inicia(qryPagos_.get());
    LlenaRangoReporte();
    HabilitaPorEstado();
}

// Defaulted here, where data::Query and QSaveFile are complete types, as unique_ptr needs in order
// to destroy them.
TfrmCatFormaPago::~TfrmCatFormaPago() = default;

// During an operation the key comes from the box, since what is typed may not have reached the
// dataset yet. Otherwise it comes from the current row, and is empty when there is no open
// dataset. Callers get it trimmed.
QString TfrmCatFormaPago::Clave() const
{
    if (Editando())
        return dbeClave->text().trimmed();
    return Datos() && Datos()->Active() ? Datos()->FieldByName("cod_pago").AsString().trimmed() : QString();
}

// A deletion (BAJA) and plain browsing (empty Estado) both count as not editing.
bool TfrmCatFormaPago::Editando() const
{
    return Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA");
}

void TfrmCatFormaPago::Audita(const QString& operacion, QString texto)
{
    DMComun->RegistraAuditoria(kFuncionModifica, gUsuario, operacion, texto);
}

// Normal has to stay first, because a new tender selects index 0. The two conditions add up:
// profile 037 with the wallet in use offers six entries, N, L, C, R, D and J.
void TfrmCatFormaPago::LlenaTiposPago()
{
    QStringList tipos{"N Normal"};
    if (gCodigoPerfilCliente == QLatin1String("037"))
        tipos << "L Tarjeta regalo Local" << "C Tarjeta regalo Centralizada";
    if (gUsaMonedero)
        tipos << QStringLiteral("R Redención Monedero") << QStringLiteral("D Devolución Monedero") << "J Tarjeta Regalo";
    cmbTipoPago->clear();
    cmbTipoPago->addItems(tipos);
}

// Reloads both grids for the key given by Clave(). Call it whenever that key or the state changes,
// or the grids would go on showing another tender's rows.
void TfrmCatFormaPago::AbreRestricciones()
{
    const QString clave = Clave();
    QString error;
    DMComun->AbreConsulta(true, true, *qryRestringidos_,
                          "SELECT * FROM pagos_restringidos  WHERE cod_pago= " + data::Quote(clave) +
                              " ORDER BY cod_pago",
                          error);
    DMComun->AbreConsulta(true, true, *qryClientes_,
                          "SELECT * FROM pagos_restringidos_clientes WHERE cod_pago= " + data::Quote(clave) +
                              " AND EXISTS (SELECT 1 FROM clientes cl WHERE "
                              "pagos_restringidos_clientes.num_cliente=cl.numero_cliente AND "
                              "pagos_restringidos_clientes.suc_cliente=cl.sucursal) ORDER BY num_cliente",
                          error);
    // Runs after both queries are reopened, because it looks at whether they are empty to offer a
    // blank row.
    HabilitaRejillas();
}

// Lets the grids be edited during an operation and once a key is typed, since a restriction row
// cannot be stored without its tender.
void TfrmCatFormaPago::HabilitaRejillas()
{
    const bool edita = Editando() && !dbeClave->text().trimmed().isEmpty();
    dbgMovimientos->FijaEditable(edita);
    dbgClientes->FijaEditable(edita);
    if (!edita)
        return;
    // An empty grid gets a blank row ready to type in. The Browse test keeps a second call from
    // appending over a row already being entered.
    for (data::Query* q : {qryRestringidos_.get(), qryClientes_.get()})
        if (q->Active() && q->IsEmpty() && q->State() == data::DataSetState::Browse)
            q->Append();
}

// What adding or changing a tender makes editable beside its bound boxes:
// the note is typed only where a save writes it.
void TfrmCatFormaPago::HabilitaPorEstado()
{
    // Disabled whatever the state, so the endorsement flag can be seen but not changed here.
    chkEndosar->setEnabled(false);
    // Needs both the setting that turns bank authorization on and an operation in progress.
    chkAutorizacionBancaria->setEnabled(gUsaAutorizacionBancaria && Editando());
    memPagare->setReadOnly(!Editando());
}

// Rebuilds the note from the file, so text typed and not yet saved is lost when this runs. With
// the box unticked the group is hidden and the editor left blank; a key that cannot form a path
// also leaves it blank.
void TfrmCatFormaPago::MuestraPagare()
{
    const bool marcada = chkPagare->isChecked();
    gbxPagare->setVisible(marcada);
    const QString clave = dbeClave->text().trimmed();
    gbxPagare->setTitle("PAGARE_" + clave + ".txt");
    memPagare->clear();
    QString ruta;
    if (!marcada || !RutaPagare(clave, ruta))
        return;
    const QStringList lineas = LeePagare(ruta);
    QTextCursor cursor(memPagare->document());
    for (int i = 0; i < lineas.size(); ++i) {
        QTextCharFormat formato;
        formato.setForeground(ColorLinea(i));
        // The break goes before each line except the first. One after the last line would leave an
        // empty block, which the next save would write as an extra line.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(lineas[i], formato);
    }
}

// Brings what is not bound to the dataset into line with the current row: the three lists, the
// grids, the note and the enabled state.
void TfrmCatFormaPago::MuestraRegistro()
{
    if (!Datos() || !Datos()->Active() || mostrando_)
        return;
    // Filling the lists may set off signals that lead back here; the flag makes such a nested call
    // return at once.
    mostrando_ = true;
    MuestraLista(cmbAfectaSaldo, QStringLiteral("afecta_saldos"));
    MuestraLista(cmbTipoPago, QStringLiteral("tipo_pago"));
    MuestraLista(cmbImporteCorte, QStringLiteral("pide_imp_docto_corte"));
    mostrando_ = false;
    AbreRestricciones();
    MuestraPagare();
    HabilitaPorEstado();
}

// Returning true means the operation is refused and the user has been told why. Both the row and
// the key box are checked for EFE; the remaining cases are left to the base class.
bool TfrmCatFormaPago::RehusaOperacion(Operacion op)
{
    // the cash tender, however its code shows
    if (op == Operacion::Borrar && (Datos()->FieldByName("cod_pago").AsString().trimmed() == QLatin1String("EFE") ||
                                    dbeClave->text().trimmed() == QLatin1String("EFE"))) {
        MuestraMensaje(QStringLiteral("La forma de pago: EFE, no se puede borrar."));
        return true;
    }
    return TFrmCatalogo::RehusaOperacion(op);
}

// Prepares the form once an operation has begun. A new tender starts with the first entry of each
// list and an open key box. When changing one, the key is locked, because the restriction rows and
// the note's file name depend on it.
bool TfrmCatFormaPago::DespuesDeIniciar(Operacion op)
{
    HabilitaPorEstado();
    if (op == Operacion::Nuevo) {
        // While the flag is set MuestraRegistro does nothing, so choosing the defaults cannot make
        // it reload the lists from the row.
        mostrando_ = true;
        cmbAfectaSaldo->setCurrentIndex(0);
        cmbTipoPago->setCurrentIndex(0);
        cmbImporteCorte->setCurrentIndex(0);
        mostrando_ = false;
        AbreRestricciones();
        MuestraPagare();
        // Enabled before the focus is set, as a disabled widget does not accept it.
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
    } else if (op == Operacion::Editar) {
        dbeClave->setEnabled(false);
        AbreRestricciones();
        dbeDescripcion->setFocus();
    }
    return true;
}

// Puts the key box back to the rule of the current operation, open in ALTA and locked otherwise,
// and reloads the grids for the key.
void TfrmCatFormaPago::TeclaEnRejillaEnOperacion()
{
    dbeClave->setEnabled(Estado == QLatin1String("ALTA"));
    AbreRestricciones();
}

// A restriction row belongs to the tender being typed; none without its key.
bool TfrmCatFormaPago::PagoDelRenglon(data::DataSet& d, const QString& pago, QString& mensaje)
{
    if (pago.isEmpty()) {
        mensaje = QStringLiteral("Debe seleccionar la Clave.");
        return false;
    }
    // A row begun before the key was typed or corrected takes the current key here. An equal value
    // is not written again, so the row is not altered without need.
    if (d.FieldByName("cod_pago").AsString() != pago)
        d.FieldByName("cod_pago").SetAsString(pago);
    return true;
}

// Checks a movement row before it is written: code present, tender key present, movement
// registered, and no repeat. Each refusal sets the message, and columna stays at 0, the movement
// code. Passing also saves what the audit entry will need.
bool TfrmCatFormaPago::ValidaMovimiento(data::DataSet& d, QString& mensaje, int& columna)
{
    const QString pago = Clave();
    const QString movimiento = d.FieldByName("cod_movimiento").AsString().trimmed();
    columna = 0;
    const bool nuevo = d.State() == data::DataSetState::Insert;
    // a new row holding only its defaults never gets here (the grid drops
    // it); one typed into without its operation is refused, not dropped:
    // what was typed in it would go without a word
    if (nuevo && movimiento.isEmpty()) {
        mensaje = QStringLiteral("Debe capturar el movimiento.");
        return false;
    }
    if (!PagoDelRenglon(d, pago, mensaje))
        return false;
    QString tipo;
    if (!DMCorvanta->ExisteTipoMovimiento(movimiento, tipo)) {
        mensaje = "El movimiento: " + movimiento + ", no se encuentra registrado.";
        return false;
    }
    // Asked of new rows alone: a row already stored would find itself and be refused.
    if (nuevo && DMCorvanta->ExistePagoRestringido(pago, movimiento)) {
        mensaje = "El Pago: " + pago + ", ya tiene registrado el movimiento: " + movimiento;
        return false;
    }
    // The earlier code and the list of changes are taken now, while the row still holds its old
    // values; AlEscribir uses them for the audit once the row is written.
    anteriorMovimiento_ = d.FieldByName("cod_movimiento").OldValue().toString().trimmed();
    CamposModificados(d, cambiosMovimiento_);
    return true;
}

// The counterpart of ValidaMovimiento for customers, where number and branch together identify the
// customer.
bool TfrmCatFormaPago::ValidaCliente(data::DataSet& d, QString& mensaje, int& columna)
{
    const QString pago = Clave();
    const int numero = d.FieldByName("num_cliente").AsInteger();
    const QString sucursal = d.FieldByName("suc_cliente").AsString().trimmed();
    columna = 0;
    const bool nuevo = d.State() == data::DataSetState::Insert;
    // An unfilled number reads as 0, so 0 is treated as missing.
    if (nuevo && numero == 0) {
        mensaje = QStringLiteral("Debe capturar el número de cliente.");
        return false;
    }
    if (nuevo && sucursal.isEmpty()) {
        mensaje = QStringLiteral("Debe capturar la sucursal del cliente.");
        // Sends the user to the branch, the second column of the grid; the other refusals point to
        // the number, column 0.
        columna = 1;
        return false;
    }
    if (!PagoDelRenglon(d, pago, mensaje))
        return false;
    if (!DMCorvanta->ExisteCliente(numero, sucursal)) {
        mensaje = "El cliente: " + QString::number(numero) + ", no se encuentra registrado.";
        return false;
    }
    // As with movements, just a new row is checked for repeats, and the same number in a different
    // branch is a different customer.
    if (nuevo && DMComun->PagoRestringidoCliente(pago, QString::number(numero), sucursal)) {
        mensaje = "El Pago: " + pago + ", ya tiene registrado al cliente: " + QString::number(numero) +
                  " sucursal: " + sucursal;
        return false;
    }
    // Saved before the write for the audit entry, which names the customer and branch as they
    // were.
    anteriorCliente_ = d.FieldByName("num_cliente").OldValue().toString();
    anteriorSucursal_ = d.FieldByName("suc_cliente").OldValue().toString().trimmed();
    CamposModificados(d, cambiosCliente_);
    return true;
}

// Refuses a key such as "A/B" when the note is to be printed, before anything is written.
// DespuesDelRenglon makes the same check, but there a refusal has to undo the row. Without the
// note any key passes, as no file will be named after it.
bool TfrmCatFormaPago::Valida(QString& mensaje, QWidget*& control)
{
    const QString clave = Datos()->FieldByName("cod_pago").AsString().trimmed();
    QString ruta;
    if (chkPagare->isChecked() && !RutaPagare(clave, ruta)) {
        mensaje = TextoClaveInvalida();
        control = dbeClave;
        return false;
    }
    return true;
}

// The reverse of the MuestraLista calls in MuestraRegistro: copies the chosen entries into the row
// before it is saved.
void TfrmCatFormaPago::EscribeControlesNoLigados()
{
    if (!Editando())
        return;
    // a list that shows no entry (a stored value it does not offer) leaves
    // the column as it is
    const std::pair<QComboBox*, const char*> listas[] = {
        {cmbAfectaSaldo, "afecta_saldos"}, {cmbTipoPago, "tipo_pago"}, {cmbImporteCorte, "pide_imp_docto_corte"}};
    for (const auto& [lista, campo] : listas)
        if (lista->currentIndex() >= 0)
            EscribeLista(lista, QString::fromLatin1(campo), 1);
}

// A deleted tender takes both kinds of restriction rows with it, in the
// same transaction as its own row and audit row.
bool TfrmCatFormaPago::AntesDelRenglon(data::Connection& conexion, QString& error)
{
    // Adding or changing a tender has nothing to remove, so the save goes on.
    if (Estado != QLatin1String("BAJA"))
        return true;
    const QString clave = Datos()->FieldByName("cod_pago").AsString();
    // Deletes by key alone, so customer rows that the grid hides because their customer no longer
    // exists go too.
    for (const char* tabla : {"pagos_restringidos", "pagos_restringidos_clientes"}) {
        // Must use the connection received, not Conexion0(), for the deletions to belong to the
        // transaction that removes the tender.
        data::Query q(&conexion);
        q.SetSQL(QStringLiteral("DELETE FROM %1 WHERE cod_pago = :pago").arg(QLatin1String(tabla)));
        q.SetParam(QStringLiteral("pago"), clave);
        // The first failure stops the loop and returns its reason, so the second table is not
        // touched after the first has failed.
        if (!q.ExecSQL()) {
            error = q.LastError();
            return false;
        }
    }
    return true;
}

// The note is written once the row is (a failed write undoes the save) and
// put in place only once the save is committed: a save that fails leaves
// the file as it was.
bool TfrmCatFormaPago::DespuesDelRenglon(data::Connection&, QString& error)
{
    // Drops a note left over from an earlier attempt; destroying an uncommitted QSaveFile discards
    // its temporary file.
    pagarePendiente_.reset();
    // With the box unticked an existing note file is left where it is, neither rewritten nor
    // deleted. The same goes for a deleted tender.
    if (!Editando() || !chkPagare->isChecked())
        return true;
    QString ruta;
    if (!RutaPagare(Datos()->FieldByName("cod_pago").AsString(), ruta)) {
        error = TextoClaveInvalida();
        return false;
    }
    // Held in a member because it has to outlive this call: DespuesDeConfirmar commits it and
    // AlCancelar discards it.
    pagarePendiente_ = std::make_unique<QSaveFile>(ruta);
    // The editor's plain text has one "\n" between blocks, so splitting on it gives back the lines
    // as typed; PreparaPagare keeps the first 17.
    if (!PreparaPagare(*pagarePendiente_, memPagare->toPlainText().split(QLatin1Char('\n')), error)) {
        pagarePendiente_.reset();
        return false;
    }
    return true;
}

// Puts the prepared note in place. The row is already committed by now, so a failure here can be
// reported but no longer undoes the save.
void TfrmCatFormaPago::DespuesDeConfirmar()
{
    // Moving the pointer out empties the member first, so the same file cannot be committed twice.
    // A null one means that there was no note to write.
    if (const std::unique_ptr<QSaveFile> pagare = std::move(pagarePendiente_); pagare && !pagare->commit())
        ui::Message("No se pudo escribir el archivo " + pagare->fileName() + ": " + pagare->errorString(), {},
                    ui::Icon::Error);
    HabilitaPorEstado();
}

// Discards a prepared note, leaving the file in place as it was, and locks the editor again
// according to the state.
void TfrmCatFormaPago::AlCancelar(const QString&)
{
    pagarePendiente_.reset();
    HabilitaPorEstado();
}

// Prints the tenders in the chosen range. The query belongs to DMCorvanta and is borrowed, and if
// its data cannot be opened no report is built.
void TfrmCatFormaPago::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    if (!AbreDatosDelRango(q, rango, QStringLiteral("p")))
        return;
    report::Report r;
    r.title = QStringLiteral("Catálogo de Formas de Pago");
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Forma de pago inicial: " + rango.TextoInicial(), "Forma de pago final  : " + rango.TextoFinal()});
    // A null leyenda marks a title that is clear by itself. The two-letter titles carry one, and
    // it is gathered into the legend that explains them.
    struct Columna {
        const char* campo;
        const char* titulo;
        const char* leyenda;
        double ancho;
    };
    const Columna columnas[] = {
        {"cod_pago", "Clave", nullptr, 30},
        {"descripcion", "Descripción", nullptr, 130},
        {"orden_despliegue", "Or", nullptr, 20},
        {"pide_numero_doc", "PD", "Pide Documento", 18},
        {"num_digitos_doc", "DD", "Digitos documento", 18},
        {"pide_valida_doc", "VD", "Valida documento", 18},
        {"pide_autorizacion", "AU", "Autorización", 18},
        {"num_digitos_autoriza", "DA", "Dígitos autorización", 18},
        {"pide_password", "PP", "Pide password", 18},
        {"afecta_saldos", "AS", "Afecta saldos", 18},
        {"es_documento", "ED", "Es documento", 18},
        {"pide_lectura_banda", "BM", "Banda magnética", 18},
        {"captura_permitida", "CD", "Cambia documento", 18},
        {"pide_num_docto_corte", "DC", "Pide documento en corte", 18},
        {"pide_imp_docto_corte", "IC", "Pide importe documento", 18},
        {"es_tarjeta_credito", "TC", "Es tarjeta de crédito", 18},
        {"imprime_voucher", "IV", "Imprime voucher", 18},
        {"redime_puntos", "RP", "Redime puntos", 18},
        {"limite_pago", "Límite", nullptr, 60},
        {"cuenta_poliza", "Cuenta", nullptr, 90},
    };
    // side by side, two points apart
    QList<ColumnaReporte> lista;
    // Running position of the next column: Clave starts at 0, Descripción at 0 + 30 + 2 = 32, Or
    // at 32 + 130 + 2 = 164. The last one, Cuenta, starts at 548 and ends at 638, so widening a
    // column moves all those after it and can push the last off the page.
    double left = 0;
    QStringList leyenda;
    for (const Columna& c : columnas) {
        const QString campo = QString::fromLatin1(c.campo);
        // The payment limit is the one column with a number mask; the rest pass an empty one.
        lista << ColumnaReporte{QString::fromUtf8(c.titulo), campo, left, c.ancho, false,
                  campo == QLatin1String("limite_pago") ? QStringLiteral("###,##0.00") : QString()};
        if (c.leyenda)
            leyenda << QString::fromUtf8(c.titulo) + " " + QString::fromUtf8(c.leyenda);
        left += c.ancho + 2;
    }
    AgregaColumnasReporte(r, lista, 20, 14);
    AgregaLeyendaReporte(r, leyenda);
    ImprimeReporte(r, q);
}
