/*
 * Builds the branch catalogue screen over the sucursales table and carries a record from its boxes
 * to the save. Bound boxes write to the dataset by themselves, while passwords, transfer lists,
 * folder endings and the invoice version are copied by EscribeControlesNoLigados. Estado and the
 * dataset's state together decide which pages and buttons respond, and they are worked out again
 * whenever an operation starts, is cancelled or a record is shown. Password boxes start empty and
 * hold what is typed during the edit, so the connection, VPN and mail tests fall back to the
 * stored value when a box is blank.
 */
#include "backoffice/catalogs/CvnCatSucursal.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFocusEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnDialogoConexion.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnCorreoElectronico.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsProcesos.h"
#include "core/util/TPString.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TabOrder.h"

namespace {

constexpr int kFuncionModifica = 201;

// The secret columns and whether the stored form is scrambled.
struct ColumnaSecreta {
    const char* campo;
    // True means the text goes through CodificaClaveIni on its way to the column, so a reader has
    // to apply DecodificaClaveIni, as ClaveBaseDatos and ConectaVpn do. False means the column
    // holds the text as typed.
    bool codificada;
};
// The order matters: EscribeControlesNoLigados pairs entry i with box i of its own array, so
// position 0 is edtClaveBase and position 5 edtClaveCertificado. A new secret needs an entry here,
// its box at the same position there and a higher loop limit, and its box in the two lists that
// hide and show passwords.
constexpr ColumnaSecreta kSecretas[] = {
    {"clave", true},
    {"clave_conexion_vpn", true},
    {"monedero_password", false},
    {"cfd_password_pac", false},
    {"cfd_password_correo", false},
    {"cfd_password_cer", false},
};

// The address prompt of the mail test; empty when not accepted.
QString PideEmail()
{
    // The dialog lives on the stack and owns its widgets through the layout, so the text must be
    // read before the function returns.
    QDialog d(ui::Parent());
    d.setObjectName("PideEmail");
    d.setWindowTitle(QStringLiteral("Envio de Correo Electronico "));
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Enviar archivos al Correo ?")));
    auto* edtEmail = new QLineEdit;
    edtEmail->setObjectName("edtEmail");
    edtEmail->setMaxLength(180);
    l->addWidget(edtEmail);
    auto* botones = new QHBoxLayout;
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"));
    aceptar->setObjectName("btnAceptar");
    aceptar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("&Esc No Enviar"));
    cancelar->setObjectName("btnCancelar");
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    l->addLayout(botones);
    QObject::connect(aceptar, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, &d, &QDialog::reject);
    edtEmail->setFocus();
    if (ui::RunModal(d) != QDialog::Accepted)
        return {};
    // An accepted but blank address comes back as an empty string, the same as a cancelled prompt,
    // so the caller needs a single test.
    return edtEmail->text().trimmed();
}

// A box with its "..." button beside it.
QWidget* ConBoton(QLineEdit* caja, const char* nombre, QPushButton*& boton)
{
    // The layout takes caja as a child of the new widget, and the widget itself has no parent
    // until the caller puts it in a form row. The button comes back through the reference because
    // the return value is the widget for that row.
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(caja, 1);
    boton = new QPushButton(QStringLiteral("..."));
    boton->setObjectName(nombre);
    boton->setMaximumWidth(30);
    l->addWidget(boton);
    return w;
}

// Calls back when a box is left for another field, typed in or not (a
// pop-up or another window taking the focus is no leaving).
class SalidaCaja : public QObject {
public:
    SalidaCaja(QObject* padre, std::function<void()> avisa) : QObject(padre), avisa_(std::move(avisa)) {}
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // The filter sees the event before the box does, so the callback runs ahead of the box's
        // own editingFinished.
        if (evento->type() == QEvent::FocusOut) {
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
            if (razon != Qt::PopupFocusReason && razon != Qt::ActiveWindowFocusReason)
                avisa_();
        }
        // False lets the box handle the event too; returning true would swallow the focus change
        // and leave the box drawn as if it still had the cursor.
        return false;
    }

private:
    std::function<void()> avisa_;
};

// Makes a password box that takes no column name, unlike EditTexto, so it is not tied to a field:
// its text reaches the record through EscribeControlesNoLigados. The limit of 50 characters is a
// default, which the certificate box raises to 100.
QLineEdit* CajaClave(const char* nombre)
{
    auto* e = new QLineEdit;
    e->setObjectName(nombre);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(50);
    return e;
}

} // namespace

// Creates the controls first, then the checks, and after that calls Inicia with the branch query.
// The transfer lists are filled after Inicia, and MuestraRegistro comes last because it needs them
// complete to select the record's values.
TfrmCatSucursal::TfrmCatSucursal(QWidget* parent)
    : TFrmCatalogo(parent)
{
    setObjectName("frmCatSucursal");
    setWindowTitle(QStringLiteral("Catálogo de Sucursales"));
    Describe({.tabla = QStringLiteral("sucursales"),
              .llave = {QStringLiteral("id_sucursal")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Sucursal")});

    edtClave = EditMayusculas("edtClave", "id_sucursal", 3);
    edtNombre = EditMayusculas("edtNombre", "nombre", 30);
    AgregaRenglon(QStringLiteral("&Clave"), edtClave);
    AgregaRenglon(QStringLiteral("Nombre"), edtNombre);
    connect(edtClave, &QLineEdit::editingFinished, this, [this] { ClaveTOD(); });
    // F2 in the key box looks the branches up, for looking only
    const auto consultaSucursales = [this] {
        QString codigo = edtClave->text(), descripcion;
        BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sucursales"), QStringLiteral("sucursales"),
                      codigo, descripcion);
    };
    ConsultaF2(edtClave, consultaSucursales);

    pgcDetalle = new QTabWidget;
    pgcDetalle->setObjectName("pgcDetalle");
    AgregaRenglon(QString(), pgcDetalle);
    auto pagina = [this](const char* nombre, const QString& titulo) {
        auto* w = new QWidget;
        w->setObjectName(nombre);
        pgcDetalle->addTab(w, titulo);
        return w;
    };
    // Adds a titled box to a page and returns its form layout, so the variable g below points to
    // whichever group is being filled at that moment. Rows added after the next call land in the
    // next group.
    auto grupo = [](QLayout* dentro, const QString& titulo) {
        auto* g = new QGroupBox(titulo);
        auto* f = new QFormLayout(g);
        dentro->addWidget(g);
        return f;
    };

    // --- Datos Sucursal
    tabDatos = pagina("tabDatos", QStringLiteral("Datos Sucursal"));
    auto* datos = new QVBoxLayout(tabDatos);
    auto* f = new QFormLayout;
    datos->addLayout(f);
    f->addRow(QStringLiteral("Dirección"), EditTexto("edtDireccion", "direccion"));
    f->addRow(QStringLiteral("Colonia"), EditTexto("edtColonia", "colonia"));
    f->addRow(QStringLiteral("Delegación"), EditTexto("edtDelegacion", "delegacion"));
    f->addRow(QStringLiteral("Ciudad"), EditTexto("edtCiudad", "ciudad"));
    f->addRow(QStringLiteral("Código postal"), EditTexto("edtCodigoPostal", "codigo_postal"));
    f->addRow(QStringLiteral("Teléfono"), EditTexto("edtTelefono", "telefono"));
    edtCuentaPoliza = EditMayusculas("edtCuentaPoliza", "cuenta_poliza", 20);
    f->addRow(QStringLiteral("Cuenta intercambio"), edtCuentaPoliza);
    // The look-up opens even when nothing is being edited, but the account is stored only if one
    // was chosen and the record is in edit. It is written to the field, and Refresh brings it to
    // the box, so field and box agree.
    ConsultaF2(edtCuentaPoliza, [this] {
        QString codigo = edtCuentaPoliza->text(), descripcion;
        if (BuscaCatalogo(0, QString(), QStringLiteral("N"), QStringLiteral("Cuentas Contables"),
                          QStringLiteral("cuentas_contables"), codigo, descripcion) &&
            Editando()) {
            Datos()->FieldByName("cuenta_poliza").SetAsString(codigo.trimmed());
            Ligas()->Refresh();
        }
    });
    QFormLayout* g = grupo(datos, QStringLiteral("Traspasos entre sucursales"));
    // Both lists start empty here; the constructor fills them near its end from the MOVE and MOVS
    // codes.
    cmbEntradaTraspaso = ListaPrefijo("cmbEntradaTraspaso", {});
    cmbSalidaTraspaso = ListaPrefijo("cmbSalidaTraspaso", {});
    g->addRow(QStringLiteral("Movimiento de entrada mas común:"), cmbEntradaTraspaso);
    g->addRow(QStringLiteral("Movimiento de salida mas común:"), cmbSalidaTraspaso);
    g->addRow(CasillaSN("chkAnexarSucursal", QStringLiteral("Anexar sucursal a códigos de movimiento"),
                        "anexar_sucursal_a_traspasos"));
    g = grupo(datos, QStringLiteral("Conexión a base de datos"));
    edtUsuario = EditTexto("edtUsuario", "usuario");
    edtClaveBase = CajaClave("edtClaveBase");
    edtServidor = EditTexto("edtServidor", "servidor");
    edtBaseDatos = EditTexto("edtBaseDatos", "base_datos");
    edtProvider = EditTexto("edtProvider", "provider");
    g->addRow(QStringLiteral("&Usuario:"), edtUsuario);
    g->addRow(QStringLiteral("&Clave secreta:"), edtClaveBase);
    g->addRow(QStringLiteral("&Servidor:"), edtServidor);
    g->addRow(QStringLiteral("Base datos:"), edtBaseDatos);
    g->addRow(QStringLiteral("Provedor:"), edtProvider);
    btnGeneraConexion = new QPushButton(QStringLiteral("Genera conexión"));
    btnGeneraConexion->setObjectName("btnGeneraConexion");
    btnVerificaConexion = new QPushButton(QStringLiteral("Verificar conexión"));
    btnVerificaConexion->setObjectName("btnVerificaConexion");
    g->addRow(btnGeneraConexion, btnVerificaConexion);
    // The test button depends on the server box having text, so it is re-evaluated when the box is
    // left; the VPN name box does the same for its own button.
    connect(edtServidor, &QLineEdit::editingFinished, this, [this] { HabilitaBotonesConexion(); });
    g = grupo(datos, QStringLiteral("Conexión VPN"));
    edtUsuarioVpn = EditTexto("edtUsuarioVpn", "usuario_conexion_vpn");
    edtClaveVpn = CajaClave("edtClaveVpn");
    edtNombreVpn = EditTexto("edtNombreVpn", "nombre_conexion_vpn");
    g->addRow(QStringLiteral("&Usuario:"), edtUsuarioVpn);
    g->addRow(QStringLiteral("&Clave secreta:"), edtClaveVpn);
    g->addRow(QStringLiteral("Nombre conexión"), edtNombreVpn);
    g->addRow(CasillaSN("chkAnexarCaja", QStringLiteral("Anexar número de caja a nombre conexión"),
                        "anexar_caja_a_nombre_vpn"));
    btnConectaVpn = new QPushButton(QStringLiteral("Conectar"));
    btnConectaVpn->setObjectName("btnConectaVpn");
    g->addRow(btnConectaVpn);
    connect(edtNombreVpn, &QLineEdit::editingFinished, this, [this] { HabilitaBotonesConexion(); });

    // --- Monedero Electrónico
    tabMonedero = pagina("tabMonedero", QStringLiteral("Monedero Electrónico"));
    f = new QFormLayout(tabMonedero);
    edtClaveMonedero = CajaClave("edtClaveMonedero");
    f->addRow(QStringLiteral("Usuario Monedero"), EditTexto("edtMonederoUsuario", "monedero_usuario"));
    f->addRow(QStringLiteral("Usuario Password"), edtClaveMonedero);
    f->addRow(QStringLiteral("URL Monedero"), EditTexto("edtMonederoUrl", "monedero_url"));

    // --- Autorización Bancaria
    tabBanco = pagina("tabBanco", QStringLiteral("Autorización Bancaria"));
    f = new QFormLayout(tabBanco);
    f->addRow(QStringLiteral("Proveedor Autorizaciones"), EditMayusculas("edtFormatoBanco", "autbanco_formato", 10));
    edtDirectorioBanco = EditTexto("edtDirectorioBanco", "autbanco_directorio");
    // One variable serves all the "..." buttons: ConBoton overwrites it on every call, so each
    // connect has to come before the next ConBoton call or it would attach to the wrong button.
    QPushButton* boton = nullptr;
    f->addRow(QStringLiteral("Directorio Interfase"), ConBoton(edtDirectorioBanco, "btnDirectorioBanco", boton));
    connect(boton, &QPushButton::clicked, this, [this] {
        EligeArchivo("autbanco_directorio", QStringLiteral("Seleccione el Diretorio de Interfase:"), QString(),
                     Datos()->FieldByName("autbanco_directorio").AsString(), true);
    });
    f->addRow(QStringLiteral("Programa Autorizacion"),
              ConBoton(EditTexto("edtProgramaBanco", "autbanco_programa"), "btnProgramaBanco", boton));
    connect(boton, &QPushButton::clicked, this, [this] {
        // The picker opens in the folder of the current program: for /opt/banco/aut.exe it starts
        // at /opt/banco, with no file selected.
        EligeArchivo("autbanco_programa", QStringLiteral("Programa Autorizacion"), QString(),
                     QFileInfo(Datos()->FieldByName("autbanco_programa").AsString()).path(), false);
    });

    // --- Factura Electrónica
    tabFactura = pagina("tabFactura", QStringLiteral("Factura Electrónica"));
    auto* factura = new QVBoxLayout(tabFactura);
    g = grupo(factura, QStringLiteral("Información del Proveedor Autorizado de Comprobantes Fiscales (PAC)"));
    cmbProveedorCfd = new QComboBox;
    cmbProveedorCfd->setObjectName("cmbProveedorCfd");
    cmbProveedorCfd->addItems({"EDICOM", "CFD2", "CBB"});
    g->addRow(QStringLiteral("Proveedor"), cmbProveedorCfd);
    QLineEdit* version = EditTexto("edtVersionCfd", "cfd_version");
    version->setReadOnly(true);
    g->addRow(QStringLiteral("Version CFD"), version);
    edtClavePac = CajaClave("edtClavePac");
    g->addRow(QStringLiteral("URL PAC"), EditTexto("edtUrlPac", "cfd_url_pac"));
    g->addRow(QStringLiteral("Usuario"), EditTexto("edtUsuarioPac", "cfd_usuario_pac"));
    g->addRow(QStringLiteral("Password"), edtClavePac);
    // The signal comes whether the user or the code changes the provider, so the dependent boxes
    // follow in both cases. Choosing the text that is already shown sends nothing.
    connect(cmbProveedorCfd, &QComboBox::currentTextChanged, this, [this] { HabilitaControlesCFD(); });
    g = grupo(factura, QStringLiteral("Información para enviar CFD's por correo electrónico"));
    edtClaveCorreo = CajaClave("edtClaveCorreo");
    g->addRow(QStringLiteral("Servidor"), EditTexto("edtServidorCorreo", "cfd_servidor_correo"));
    g->addRow(QStringLiteral("Puerto"), EditTexto("edtPuertoCorreo", "cfd_puerto_correo"));
    g->addRow(QStringLiteral("Remitente"), EditTexto("edtRemitenteCorreo", "cfd_remitente_correo"));
    g->addRow(QStringLiteral("Copia Oculta"), EditTexto("edtCopiaCorreo", "cfd_copia_correo"));
    g->addRow(QStringLiteral("Usuario"), EditTexto("edtUsuarioCorreo", "cfd_usuario_correo"));
    g->addRow(QStringLiteral("Password"), edtClaveCorreo);
    g->addRow(CasillaSN("chkRespuestaCorreo", QStringLiteral("Solicitar correo respuesta"),
                        "cfd_solicita_respuesta_correo"));
    btnPruebaCorreo = new QPushButton(QStringLiteral("Prueba"));
    btnPruebaCorreo->setObjectName("btnPruebaCorreo");
    g->addRow(btnPruebaCorreo);
    g = grupo(factura, QStringLiteral("Información del SAT"));
    edtClaveCertificado = CajaClave("edtClaveCertificado");
    edtClaveCertificado->setMaxLength(100);
    edtDirectorioCfd = EditTexto("edtDirectorioCfd", "cfd_directorio_archivos");
    g->addRow(QStringLiteral("Año Aprobación"), EditTexto("edtAnoAprobacion", "cfd_ano_aprobacion"));
    g->addRow(QStringLiteral("Número Aprobación"), EditTexto("edtNumAprobacion", "cfd_num_aprobacion"));
    // a file starts at the current one, else at the invoice folder (the
    // certificate and its key at each other)
    auto inicio = [this](const char* campo, const char* otro) {
        // With no certificate recorded and /cfd/llave.key as the key, the certificate picker
        // starts at that key file, which opens its folder.
        const QString actual = Datos()->FieldByName(campo).AsString().trimmed();
        return !actual.isEmpty() ? actual : Datos()->FieldByName(otro).AsString().trimmed();
    };
    // One row per file picker: box name, column, button name, title, filter and the column to
    // start from when its own is empty. The texts are read with fromLatin1, so they have to stay
    // plain ASCII; an accented title would show wrong letters.
    struct Archivo {
        const char* caja;
        const char* campo;
        const char* boton;
        const char* titulo;
        const char* filtro;
        const char* otro;
    };
    const Archivo archivos[] = {
        {"edtArchivoCbb", "cfd_archivo_cbb", "btnArchivoCbb", "Archivo Codigo Barras Bidimensional", "",
         "cfd_directorio_archivos"},
        {"edtArchivoLogo", "cfd_archivo_logo_rfc", "btnArchivoLogo", "Archivo Logo RFC", "",
         "cfd_directorio_archivos"},
        {"edtArchivoCer", "cfd_archivo_cer", "btnArchivoCer", "Archivo Sat Certificado (cer)",
         "Archivos *.cer (*.cer *.CER)", "cfd_archivo_key"},
        {"edtArchivoKey", "cfd_archivo_key", "btnArchivoKey", "Archivo Sat Llave (key)",
         "Archivos *.key (*.key *.KEY)", "cfd_archivo_cer"},
    };
    for (const Archivo& a : archivos) {
        g->addRow(QString::fromLatin1(a.titulo), ConBoton(EditTexto(a.caja, a.campo), a.boton, boton));
        // The row is captured by copy because the click comes long after the array and the loop
        // variable are gone. Its pointers stay valid, since they point to string literals.
        connect(boton, &QPushButton::clicked, this, [this, a, inicio] {
            EligeArchivo(a.campo, QString::fromLatin1(a.titulo), QString::fromLatin1(a.filtro),
                         inicio(a.campo, a.otro), false);
        });
        // The certificate password has no file picker and so no row in the table; it is slipped in
        // here to sit right below the key file it belongs with.
        if (QLatin1String(a.campo) == QLatin1String("cfd_archivo_key"))
            g->addRow(QStringLiteral("Password  Archivo Certificado"), edtClaveCertificado);
    }
    g->addRow(QStringLiteral("Directorio Archivos CFD's"), ConBoton(edtDirectorioCfd, "btnDirectorioCfd", boton));
    connect(boton, &QPushButton::clicked, this, [this] {
        EligeArchivo("cfd_directorio_archivos", QStringLiteral("Seleccione el Directorio de Archivos de Facturas:"),
                     QString(), Datos()->FieldByName("cfd_directorio_archivos").AsString(), true);
    });
    // Typing a folder by hand creates it on leaving the box, whereas choosing it with the button
    // goes through EligeArchivo, which makes no folder.
    connect(edtDirectorioCfd, &QLineEdit::editingFinished, this, [this] { CreaDirectorioCfd(); });

    // the boxes of the wallet, bank and invoice pages behave as the key box:
    // the same look-up, and leaving them checks the reserved key
    auto* salida = new SalidaCaja(this, [this] { ClaveTOD(); });
    for (QWidget* pagina : {tabMonedero, tabBanco, tabFactura})
        for (QLineEdit* caja : pagina->findChildren<QLineEdit*>()) {
            // An editable combo contains a line edit of its own, which findChildren would also
            // return; it is part of the list and not a box to treat separately.
            if (caja->parent() && qobject_cast<QComboBox*>(caja->parent()))
                continue;
            ConsultaF2(caja, consultaSucursales);
            caja->installEventFilter(salida);
        }

    VerClaves = new QAction(QStringLiteral("C_F2 Ver Claves"), this);
    VerClaves->setObjectName("sMnVerClaves");
    // The window must own the action through addAction for this context to work: Ctrl+F2 then
    // answers while the focus is in this window or one of its children, and not elsewhere.
    VerClaves->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    VerClaves->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(VerClaves);
    MenuRegistro()->addAction(VerClaves);
    ToolBarCat->addAction(VerClaves);
    connect(VerClaves, &QAction::triggered, this, [this] { MuestraClaves(); });

    connect(btnGeneraConexion, &QPushButton::clicked, this, [this] { GeneraCadenaConexion(); });
    connect(btnVerificaConexion, &QPushButton::clicked, this, [this] { VerificaConexion(); });
    connect(btnConectaVpn, &QPushButton::clicked, this, [this] { ConectaVpn(); });
    connect(btnPruebaCorreo, &QPushButton::clicked, this, [this] { PruebaCorreo(); });

    rango = CreaRango(QStringLiteral("Todas las sucrusales"), QStringLiteral("Sucursal Inicial:"),
                      QStringLiteral("Sucursal Final:"), QStringLiteral("Sucursal"));
    PageControl->addTab(tabFiltroReporte, QStringLiteral("Filtros del reporte"));
    // The report's range is read again each time its tab is opened, so branches added or deleted
    // since the last visit show up in it.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tabFiltroReporte)
            LlenaRangoSucursales();
    });
    Revisiones = {
        Requerido("id_sucursal", edtClave, QStringLiteral("Debe registrar la Clave.")),
        Regla([this](QString&, QWidget*& control) {
            // The sense is reversed: ClaveTOD returns true for the reserved key, which makes the
            // rule fail. The message is left empty because ClaveTOD has already shown its own
            // notice.
            if (!ClaveTOD())
                return true;
            control = edtClave;
            return false;
        }),
        Requerido("nombre", edtNombre, QStringLiteral("Debe registrar el nombre de la sucursal.")),
        Regla([this](QString& mensaje, QWidget*& control) {
            // A blank account is accepted, since the field is optional; one that is filled in must
            // exist as a ledger account.
            const QString cuenta = Datos()->FieldByName("cuenta_poliza").AsString().trimmed();
            QString descripcion, tipo;
            if (!cuenta.isEmpty() &&
                !DMCorvanta->ExisteCuentaContable(cuenta, gSucursal, QStringLiteral("N"), descripcion, tipo)) {
                mensaje = QStringLiteral("La cuenta de intercambio no se encuentra registrada.");
                // The record may be failing while another page is in front, so the page with the
                // account box is brought forward before that box is handed back as the culprit.
                pgcDetalle->setCurrentWidget(tabDatos);
                control = edtCuentaPoliza;
                return false;
            }
            return true;
        }),
        Duplicado({"id_sucursal"}, edtClave, QStringLiteral("La sucursal: %1, ya se encuentra registrada."),
                  [](const QStringList& k) { return DMCorvanta->ExisteSucursal(k[0]); }, {"id_sucursal"}),
    };
    Inicia(DMCorvanta->qrySucursal.get());
    LlenaRangoSucursales();
    Ligas()->Bind(cmbProveedorCfd, "cfd_pac");
    data::Query& q = *DMCorvanta->qryTemp;
    // The blank entry is added after the fill so that it is the last one: with 5 movement types it
    // sits at index 5 of 6. DespuesDeIniciar relies on that place to start a new branch with no
    // type, so nothing should be appended behind it.
    LlenaCombo(q, *cmbEntradaTraspaso, QStringLiteral("MOVE"), QString(), false);
    cmbEntradaTraspaso->addItem(QString());
    LlenaCombo(q, *cmbSalidaTraspaso, QStringLiteral("MOVS"), QString(), false);
    cmbSalidaTraspaso->addItem(QString());
    OcultaTodasLasClaves();
    HabilitaPaginas();
    MuestraRegistro();
}

// Looks at the dataset's own state and not at Estado, since a field can be written only in Edit or
// Insert. With no dataset yet the answer is false.
bool TfrmCatSucursal::Editando() const
{
    return Datos() && (Datos()->State() == data::DataSetState::Edit ||
                       Datos()->State() == data::DataSetState::Insert);
}

// Runs the look-up and hands back the chosen key, or the typed one when nothing was chosen,
// because the search may have altered codigo. It returns true in both cases.
bool TfrmCatSucursal::BuscaConsulta(QString& codigo)
{
    // chosen or not, the template is located at once
    const QString tecleado = codigo;
    QString descripcion;
    if (!BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sucursales"), QStringLiteral("sucursales"),
                       codigo, descripcion))
        codigo = tecleado;
    codigo = codigo.trimmed();
    return true;
}

// Reads the names from kSecretas, so a column added there is listed here without a second change.
QStringList TfrmCatSucursal::ColumnasSecretas() const
{
    QStringList columnas;
    for (const ColumnaSecreta& c : kSecretas)
        columnas << QString::fromLatin1(c.campo);
    return columnas;
}

// Shared by the file and folder buttons. The choice goes to the field and Refresh shows it, so the
// box is not touched directly; outside an edit the click does nothing, as there is no record to
// write to.
void TfrmCatSucursal::EligeArchivo(const char* campo, const QString& titulo, const QString& filtro,
                                   const QString& inicio, bool carpeta)
{
    if (!Editando())
        return;
    QFileDialog d(this, titulo);
    d.setObjectName(carpeta ? "dlgEligeCarpeta" : "dlgEligeArchivo");
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(carpeta ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (carpeta)
        d.setOption(QFileDialog::ShowDirsOnly);
    if (!filtro.isEmpty())
        d.setNameFilter(filtro);
    const QFileInfo info(inicio);
    if (!inicio.isEmpty()) {
        // A file picker may also receive a folder, as when a logo has no path yet and starts at
        // the invoice folder. That is opened as a directory, while a file path is passed to
        // selectFile, which opens its folder with the file marked.
        if (carpeta || info.isDir())
            d.setDirectory(inicio);
        else
            d.selectFile(inicio);
    }
    if (ui::RunModal(d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    QString elegido = d.selectedFiles().first();
    // Folders are stored in the form AgregaDiagonal gives; EscribeControlesNoLigados repeats this
    // for the ones typed by hand.
    if (carpeta)
        elegido = AgregaDiagonal(elegido);
    Datos()->FieldByName(QString::fromLatin1(campo)).SetAsString(elegido);
    Ligas()->Refresh();
}

// Makes sure the invoice folder typed in the box exists. An empty box or a record not in edit
// counts as success with nothing done; false means the folder could not be made and the focus is
// back in the box.
bool TfrmCatSucursal::CreaDirectorioCfd()
{
    const QString carpeta = edtDirectorioCfd->text().trimmed();
    if (carpeta.isEmpty() || !Editando())
        return true;
    // mkpath creates missing parent folders too and also succeeds when the folder is already
    // there, so leaving the box repeatedly does no harm.
    if (!QDir().mkpath(carpeta)) {
        MuestraMensaje("No se puede crear directorio\r\n" + carpeta);
        edtDirectorioCfd->setFocus();
        return false;
    }
    const QString conDiagonal = AgregaDiagonal(carpeta);
    // The field is written only when the text differs, so just passing through the box does not
    // mark the record as changed.
    if (Datos()->FieldByName("cfd_directorio_archivos").AsString() != conDiagonal) {
        Datos()->FieldByName("cfd_directorio_archivos").SetAsString(conDiagonal);
        Ligas()->Refresh();
    }
    return true;
}

// Uses qryTemp, the query that the transfer lists and the deletion check also use, so it must not
// be called while one of them is still reading its rows.
void TfrmCatSucursal::LlenaRangoSucursales()
{
    LlenaRango(rango, *DMCorvanta->qryTemp,
               "select id_sucursal, nombre from sucursales where id_sucursal<>" + data::Quote(QString()) +
                   " order by id_sucursal");
}

// Takes the limits from the same range that LlenaRangoSucursales fills, and prints them trimmed in
// the heading.
void TfrmCatSucursal::SolicitaReporte()
{
    ReporteDelRango(rango, QStringLiteral("s"), QStringLiteral("Catálogo de sucursales"),
                    {"Sucursal inicial: " + rango.TextoInicial().trimmed(),
                     "Sucursal final  : " + rango.TextoFinal().trimmed()},
                    {{"Clave", "id_sucursal", 0, 60}, {"Sucursal", "nombre", 70, 250}, {"Cuenta", "cuenta_poliza", 330, 200}});
}

// Besides masking the boxes it empties them, so whatever was typed is lost. During a save it may
// therefore run only after EscribeControlesNoLigados has copied the passwords, which is why
// DespuesDeConfirmar is one of its callers.
void TfrmCatSucursal::OcultaTodasLasClaves()
{
    OcultaClaves = true;
    for (QLineEdit* e : {edtClaveBase, edtClaveVpn, edtClaveMonedero, edtClavePac, edtClaveCorreo,
                         edtClaveCertificado}) {
        e->clear();
        e->setEchoMode(QLineEdit::Password);
    }
    VerClaves->setText(QStringLiteral("C_F2 Ver Claves"));
}

// Switches between masked and readable without clearing the text, so a password can be checked and
// hidden again in the same edit. In states other than ALTA and MODIFICA the key does nothing.
void TfrmCatSucursal::MuestraClaves()
{
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return;
    // the boxes hold only what was typed in this edit: the stored values never
    // reach the screen
    const bool muestra = OcultaClaves;
    for (QLineEdit* e : {edtClaveBase, edtClaveVpn, edtClaveMonedero, edtClavePac, edtClaveCorreo,
                         edtClaveCertificado})
        e->setEchoMode(muestra ? QLineEdit::Normal : QLineEdit::Password);
    VerClaves->setText(muestra ? QStringLiteral("C_F2 Ocultar Claves") : QStringLiteral("C_F2 Ver Claves"));
    OcultaClaves = !muestra;
}

// Two separate decisions: the installation's flags say which optional pages are shown, and Estado
// says whether the pages accept input. BUSCANDO enables the pages as well, but not the password
// action or the connection buttons.
void TfrmCatSucursal::HabilitaPaginas()
{
    const bool editable = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA") ||
                          Estado == QLatin1String("BUSCANDO");
    ui::ShowPage(pgcDetalle, tabMonedero, gUsaMonedero);
    ui::ShowPage(pgcDetalle, tabBanco, gUsaAutorizacionBancaria);
    ui::ShowPage(pgcDetalle, tabFactura, gUsaFacturaElectronica);
    for (QWidget* p : {tabDatos, tabMonedero, tabBanco, tabFactura})
        p->setEnabled(editable);
    // the version follows the provider: nothing typed there would be stored
    if (auto* v = findChild<QLineEdit*>("edtVersionCfd"))
        v->setReadOnly(true);
    VerClaves->setEnabled(Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"));
    HabilitaBotonesConexion();
}

// Requires both an editable dataset and one of the two editing states, because the buttons work on
// the record's fields. Testing also needs a server, and dialling needs a VPN name; a box with
// nothing but spaces counts as empty.
void TfrmCatSucursal::HabilitaBotonesConexion()
{
    const bool editando = Editando() && (Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA"));
    btnGeneraConexion->setEnabled(editando);
    btnVerificaConexion->setEnabled(editando && !edtServidor->text().trimmed().isEmpty());
    btnConectaVpn->setEnabled(editando && !edtNombreVpn->text().trimmed().isEmpty());
}

// Turns the chosen provider into the set of usable boxes. EDICOM opens the web address, user and
// password; CFD2 opens the logo and approval data; CBB opens those and the bar code file.
void TfrmCatSucursal::HabilitaControlesCFD()
{
    const QString pac = files::UpperInCodePage(cmbProveedorCfd->currentText().trimmed());
    auto habilita = [this](const char* nombre, bool si) {
        if (auto* w = findChild<QWidget*>(nombre))
            w->setEnabled(si);
    };
    bool pacWeb, cbb, logo;
    if (pac == QLatin1String("EDICOM")) {
        pacWeb = true, cbb = false, logo = false;
    } else if (pac == QLatin1String("CFD2")) {
        pacWeb = false, cbb = false, logo = true;
    } else if (pac == QLatin1String("CBB")) {
        pacWeb = false, cbb = true, logo = true;
    } else {
        // For an empty or other provider the boxes and the version stay as the last known provider
        // left them.
        return;
    }
    // This is for display: EDICOM shows 3.0 and the other two 2.0. The value that gets saved is
    // worked out again from cfd_pac in EscribeControlesNoLigados, so the two places must be
    // changed together.
    if (auto* v = findChild<QLineEdit*>("edtVersionCfd"))
        v->setText(pac == QLatin1String("EDICOM") ? QStringLiteral("3.0") : QStringLiteral("2.0"));
    for (const char* n : {"edtUrlPac", "edtUsuarioPac", "edtClavePac"})
        habilita(n, pacWeb);
    habilita("edtArchivoCbb", cbb);
    habilita("edtArchivoLogo", logo);
    habilita("edtAnoAprobacion", logo);
    habilita("edtNumAprobacion", logo);
}

void TfrmCatSucursal::MuestraRegistro()
{
    // The call may arrive before the query is open or the lists exist, and then there is nothing
    // to show.
    if (!Datos() || !Datos()->Active() || !cmbEntradaTraspaso)
        return;
    // During an edit this part is skipped: reloading would undo a transfer type just chosen and
    // erase the passwords already typed.
    if (Estado.isEmpty() || Estado == QLatin1String("BAJA")) {
        MuestraLista(cmbEntradaTraspaso, "op_entrada_traspaso");
        MuestraLista(cmbSalidaTraspaso, "op_salida_traspaso");
        OcultaTodasLasClaves();
        HabilitaControlesCFD();
    }
    HabilitaPaginas();
}

// Returns true to refuse the operation. Deletion is the case examined here: a branch named in
// generales, either as this installation's branch or as the main one, cannot go.
bool TfrmCatSucursal::RehusaOperacion(Operacion op)
{
    TFrmCatalogo::RehusaOperacion(op);
    if (op != Operacion::Borrar)
        return false;
    const QString clave = Datos()->FieldByName("id_sucursal").AsString().trimmed();
    data::Query& q = *DMCorvanta->qryTemp;
    QString error;
    bool usada = false;
    if (DMComun->AbreConsulta(true, true, q,
                              QStringLiteral("select numero_sucursal, sucursal_matriz from generales"),
                              error)) {
        // Every row is read and either column is enough to block. Both sides are trimmed, so
        // padding from a fixed-width column does not hide a match.
        for (q.First(); !q.Eof(); q.Next())
            usada = usada || q.FieldByName("numero_sucursal").AsString().trimmed() == clave ||
                    q.FieldByName("sucursal_matriz").AsString().trimmed() == clave;
    } else {
        usada = true;   // not known: nothing is deleted
    }
    // The shared query is closed before the message, so it is not held open while the user reads.
    q.Close();
    if (!usada)
        return false;
    MuestraMensaje(QStringLiteral("No se puede borrar esta sucursal, la está usando el catálogo de generales"));
    return true;
}

// Prepares the screen for each operation. A new branch starts on the first page with its key open;
// an existing one has the key locked, because it identifies the row, and starts at the name.
bool TfrmCatSucursal::DespuesDeIniciar(Operacion op)
{
    OcultaTodasLasClaves();
    HabilitaPaginas();
    if (op == Operacion::Nuevo) {
        pgcDetalle->setCurrentWidget(tabDatos);
        FijaValorCasillas(QStringLiteral("N"));
        // no transfer type until one is chosen
        cmbEntradaTraspaso->setCurrentIndex(cmbEntradaTraspaso->count() - 1);
        cmbSalidaTraspaso->setCurrentIndex(cmbSalidaTraspaso->count() - 1);
        edtClave->setEnabled(true);
        edtClave->setFocus();
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        edtClave->setEnabled(false);
        edtNombre->setFocus();
    }
    return true;
}

// Rejects the reserved key and returns true when it found it. It is called on leaving the key box,
// on leaving a box of the optional pages and again by the checks at the save. Spaces around the
// key are ignored, but the letters must be capitals.
bool TfrmCatSucursal::ClaveTOD()
{
    if (edtClave->text().trimmed() != QLatin1String("TOD"))
        return false;
    // emptied before the notice takes the focus (leaving the box again)
    if (Editando()) {
        // The field is emptied along with the box; otherwise a later Refresh would bring the
        // reserved key back to the screen.
        Datos()->FieldByName("id_sucursal").SetAsString(QString());
        Ligas()->Refresh();
    }
    edtClave->clear();
    MuestraAviso(false, false, QStringLiteral("No puede registrar la clave de sucursal TOD."));
    return true;
}

// Copies to the record what has no direct binding, and puts folders and version in their stored
// form. It must run while the record is still in edit and before the password boxes are cleared.
void TfrmCatSucursal::EscribeControlesNoLigados()
{
    data::Query& d = *Datos();
    // an empty box keeps the stored password; typed text replaces it
    const QLineEdit* cajas[] = {edtClaveBase, edtClaveVpn, edtClaveMonedero,
                                edtClavePac, edtClaveCorreo, edtClaveCertificado};
    for (int i = 0; i < 6; ++i) {
        const QString tecleada = cajas[i]->text();
        if (tecleada.isEmpty())
            continue;
        // At i = 0 the database password is coded before it is stored, whereas at i = 2 the wallet
        // password is stored as typed. The comparison below is made on this stored form, so
        // retyping the same password leaves the field alone if the coding gives the same text.
        const QString guardada = kSecretas[i].codificada ? CodificaClaveIni(tecleada) : tecleada;
        data::Field& f = d.FieldByName(QString::fromLatin1(kSecretas[i].campo));
        if (f.AsString() != guardada)
            f.SetAsString(guardada);
    }
    EscribeLista(cmbEntradaTraspaso, "op_entrada_traspaso", 4);
    EscribeLista(cmbSalidaTraspaso, "op_salida_traspaso", 4);
    for (const char* campo : {"autbanco_directorio", "cfd_directorio_archivos"}) {
        data::Field& f = d.FieldByName(QString::fromLatin1(campo));
        const QString valor = f.AsString().trimmed();
        // An empty folder stays empty, so a branch without one does not end up with a lone
        // separator as its path.
        if (!valor.isEmpty() && AgregaDiagonal(valor) != f.AsString())
            f.SetAsString(AgregaDiagonal(valor));
    }
    // The provider is trimmed and put in capitals first, so " edicom " gives 3.0. Whatever else is
    // there, including no provider, gives 2.0.
    const QString version = d.FieldByName("cfd_pac").AsString().trimmed().toUpper() == QLatin1String("EDICOM")
                                ? QStringLiteral("3.0")
                                : QStringLiteral("2.0");
    if (d.FieldByName("cfd_version").AsString() != version)
        d.FieldByName("cfd_version").SetAsString(version);
    btnConectaVpn->setText(QStringLiteral("Conectar"));
}

// After the save the typed passwords are dropped from the screen. If the saved branch is the one
// this program runs under, the global name is replaced before the user panel is redrawn from it.
void TfrmCatSucursal::DespuesDeConfirmar()
{
    OcultaTodasLasClaves();
    // this branch renamed: the windows show the new name from now on
    data::Query& d = *Datos();
    if (d.FieldByName("id_sucursal").AsString().trimmed() == gSucursal.trimmed()) {
        gNombreSucursal = d.FieldByName("nombre").AsString();
        ActualizaPanelUsuario();
    }
}

// The typed passwords are discarded with the rest of the edit, and the pages are then set
// according to the state left by the cancellation.
void TfrmCatSucursal::AlCancelar(const QString&)
{
    OcultaTodasLasClaves();
    btnConectaVpn->setText(QStringLiteral("Conectar"));
    HabilitaPaginas();
}

QString TfrmCatSucursal::ClaveBaseDatos() const
{
    // what was typed, else the stored password, which stays inside this call
    if (!edtClaveBase->text().isEmpty())
        return edtClaveBase->text();
    // The decoding undoes the one applied when the password was saved, so this column has to stay
    // marked as coded in kSecretas.
    return DecodificaClaveIni(Datos()->FieldByName("clave").AsString());
}

// Splits the stored server into host and port, lets the user complete the data in a dialog and
// writes the result back joined. Cancelling the dialog leaves the record as it was.
void TfrmCatSucursal::GeneraCadenaConexion()
{
    if (!Editando())
        return;
    data::Query& d = *Datos();
    TDatosConexion datos;
    datos.proveedor = d.FieldByName("provider").AsString().trimmed();
    QString servidor = d.FieldByName("servidor").AsString().trimmed();
    // host:port of a network server; a socket path keeps its text
    const qsizetype dosPuntos = servidor.lastIndexOf(QLatin1Char(':'));
    bool esPuerto = false;
    // For srv01:5432 the last colon is at 5, so the port is 5432 and the host srv01. Without a
    // colon, or with one at the very start, the port stays 0; for srv01:abc the conversion fails.
    // In those cases the whole text is kept as the server.
    const int puerto = dosPuntos > 0 ? servidor.mid(dosPuntos + 1).toInt(&esPuerto) : 0;
    if (esPuerto && !servidor.startsWith(QLatin1Char('/'))) {
        datos.puerto = puerto;
        servidor = servidor.left(dosPuntos);
    }
    datos.servidor = servidor;
    datos.baseDatos = d.FieldByName("base_datos").AsString().trimmed();
    datos.usuario = d.FieldByName("usuario").AsString().trimmed();
    // only a password typed in this edit goes into the dialog
    datos.clave = edtClaveBase->text();
    if (!PideDatosConexion(this, datos))
        return;
    // Provider 00 replaces the dialog's data with a fresh set, so the values written below, the
    // password box included, come from that and not from what was entered.
    if (datos.proveedor == QLatin1String("00"))
        datos = TDatosConexion{};
    // The reverse of the split above: srv01 with port 5432 becomes srv01:5432 again, and port 0
    // adds nothing.
    QString destino = datos.servidor;
    if (datos.puerto > 0 && !destino.isEmpty())
        destino += QLatin1Char(':') + QString::number(datos.puerto);
    d.FieldByName("servidor").SetAsString(destino);
    d.FieldByName("provider").SetAsString(datos.proveedor);
    d.FieldByName("base_datos").SetAsString(datos.baseDatos);
    d.FieldByName("usuario").SetAsString(datos.usuario);
    // The password goes to its box and not to the field, since the coding is done at the save;
    // written here it would be stored uncoded.
    edtClaveBase->setText(datos.clave);
    Ligas()->Refresh();
    // Text set by code does not fire editingFinished, so the buttons have to be brought up to date
    // by hand.
    HabilitaBotonesConexion();
}

// Tries the values as they stand in the record, saved or not, so a connection can be checked
// before it is stored. Success and failure are both reported through the same message.
void TfrmCatSucursal::VerificaConexion()
{
    data::Query& d = *Datos();
    QString mensaje;
    PruebaConexionSucursal(d.FieldByName("servidor").AsString().trimmed(),
                           d.FieldByName("base_datos").AsString().trimmed(),
                           d.FieldByName("provider").AsString().trimmed(),
                           d.FieldByName("usuario").AsString().trimmed(), ClaveBaseDatos(), mensaje);
    MuestraAviso(false, false, mensaje);
}

// Dials or hangs up depending on the button's caption, which works as the state: Desconectar means
// a connection was made from here. Code that changes the caption changes what the next click does.
void TfrmCatSucursal::ConectaVpn()
{
    data::Query& d = *Datos();
    QString entrada = d.FieldByName("nombre_conexion_vpn").AsString().trimmed();
    // With the box number appended, a name of TIENDA on box 3 becomes TIENDA3. This is done before
    // the caption is examined, so connecting and disconnecting build the name in the same way.
    if (d.FieldByName("anexar_caja_a_nombre_vpn").AsString() == QLatin1String("S"))
        entrada += QString::number(gCaja);
    if (btnConectaVpn->text() == QLatin1String("Desconectar")) {
        DesconectaRAS(entrada);
        btnConectaVpn->setText(QStringLiteral("Conectar"));
        return;
    }
    // no command line is built: the password never leaves this process
    const QString clave = !edtClaveVpn->text().isEmpty()
                              ? edtClaveVpn->text()
                              : DecodificaClaveIni(d.FieldByName("clave_conexion_vpn").AsString());
    QString error;
    // The caption changes only after a successful connection; on failure it stays at Conectar and
    // the returned error is shown, so the next click tries again.
    if (ConectaRAS(entrada, d.FieldByName("usuario_conexion_vpn").AsString().trimmed(), clave, &error))
        btnConectaVpn->setText(QStringLiteral("Desconectar"));
    else
        MuestraMensaje(error);
}

// Sends a test message with the mail data of the record being shown, including changes not yet
// saved.
void TfrmCatSucursal::PruebaCorreo()
{
    data::Query& d = *Datos();
    const QString servidor = d.FieldByName("cfd_servidor_correo").AsString().trimmed();
    const int puerto = d.FieldByName("cfd_puerto_correo").AsInteger();
    const QString remitente = d.FieldByName("cfd_remitente_correo").AsString().trimmed();
    // Checked before asking for an address, so the user is not prompted for a message that cannot
    // be sent. A port of 0 or less counts as missing; user and password may be blank.
    if (servidor.isEmpty() || puerto <= 0 || remitente.isEmpty()) {
        MuestraMensaje(QStringLiteral("Faltan datos de Servidor,Puerto y Remitente"));
        return;
    }
    const QString direccion = PideEmail();
    if (direccion.isEmpty())
        return;
    // What was typed wins over the stored password. No decoding is needed, because kSecretas marks
    // this column as stored plain.
    const QString clave = !edtClaveCorreo->text().isEmpty() ? edtClaveCorreo->text()
                                                            : d.FieldByName("cfd_password_correo").AsString();
    QString resultado;
    const bool enviado = EnviaCorreo(
        QStringLiteral("Prueba envio"), QStringLiteral("Prueba envio correo"), QString(), QString(), servidor,
        QString::number(puerto), d.FieldByName("cfd_usuario_correo").AsString().trimmed(), clave, remitente,
        direccion, QString(), QString(), QString(), d.FieldByName("cfd_copia_correo").AsString().trimmed(),
        d.FieldByName("cfd_solicita_respuesta_correo").AsString(), true, resultado);
    MuestraAviso(false, false, enviado ? "Correo enviado a " + direccion : resultado);
}
