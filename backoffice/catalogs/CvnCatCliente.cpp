#include "backoffice/catalogs/CvnCatCliente.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/Connection.h"
#include "platform/data/FieldBinding.h"
#include "platform/data/Format.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/sale/CvnPideComun.h"

namespace {

constexpr int kFuncionModifica = 227;
constexpr int kFuncionCredito = 257;
const QDate kSinFecha(1899, 12, 30);

const QStringList kEstatus = {QStringLiteral("A  ACTIVO"), QStringLiteral("N  NO ACTIVO"),
                              QStringLiteral("S  SOLO PAGOS"),
                              QStringLiteral("R  PAGOS RESTRINGIDOS")};
const QStringList kEstatusTarjeta = {QStringLiteral("A  ACTIVO"), QStringLiteral("E  EXTRAVIADO"),
                                     QStringLiteral("C  CANCELADO")};
const char* const kReportes[] = {"General", "Adicionales", "Contactos", "Compras",
                                 "Puntos",  "Saldos 1",    "Saldos 2",  "Saldos"};

QString Importe(double valor) { return data::FormatFloat(gFormatoImporte, valor); }

double Campo(const report::DataSource& fila, const char* campo)
{
    return fila.Value(QLatin1String(campo)).toDouble();
}

} // namespace

QLineEdit* TfrmCatCliente::Caja(QWidget* padre, QGridLayout* g, int fila, int col,
                                const QString& etiqueta, const QString& nombre,
                                const QString& campo, int ancho, bool mayusculas)
{
    QLineEdit* e = mayusculas ? EditMayusculas(nombre, campo, ancho) : EditTexto(nombre, campo);
    if (!mayusculas && ancho > 0)
        e->setMaxLength(ancho);
    e->setParent(padre);
    auto* l = new QLabel(etiqueta, padre);
    l->setBuddy(e);
    g->addWidget(l, fila, col * 2);
    g->addWidget(e, fila, col * 2 + 1);
    return e;
}

TfrmCatCliente::TfrmCatCliente(QWidget* parent) : TFrmCatalogo(parent)
{
    setObjectName("frmCatCliente");
    setWindowTitle(QStringLiteral("Catálogo de Clientes"));
    Describe({.tabla = QStringLiteral("clientes"),
              .llave = {QStringLiteral("numero_cliente"), QStringLiteral("sucursal")},
              .derecho = kFuncionModifica,
              .etiqueta = QStringLiteral("Cliente")});

    // --- key panel ------------------------------------------------------------------
    dbeClave = EditTexto("dbeClave", "numero_cliente");
    dbeNombre = EditMayusculas("dbeNombre", "nombre", 60);
    cmbEstatus = new QComboBox;
    cmbEstatus->setObjectName("cmbEstatus");
    cmbEstatus->addItems(kEstatus);
    dbeSucursal = EditMayusculas("dbeSucursal", "sucursal", 3);
    AgregaRenglon(QStringLiteral("Clave:"), dbeClave);
    AgregaRenglon(QStringLiteral("Nombre o Razón Social:"), dbeNombre);
    AgregaRenglon(QStringLiteral("E&status:"), cmbEstatus);
    AgregaRenglon(QStringLiteral("Sucursal:"), dbeSucursal);

    // --- "Cliente frecuente" ------------------------------------------------------------
    grbClienteFrecuente = new QGroupBox(QStringLiteral("Cliente frecuente"));
    grbClienteFrecuente->setObjectName("grbClienteFrecuente");
    auto* gf = new QGridLayout(grbClienteFrecuente);
    Caja(grbClienteFrecuente, gf, 0, 0, QStringLiteral("Número:"), "dbeTarjeta", "tarjeta_cf", 16, false);
    cmbEstatusTarjeta = new QComboBox(grbClienteFrecuente);
    cmbEstatusTarjeta->setObjectName("cmbEstatusTarjeta");
    cmbEstatusTarjeta->addItems(kEstatusTarjeta);
    auto* lblEstatusTarjeta = new QLabel(QStringLiteral("E&status:"), grbClienteFrecuente);
    // its letter takes the list: without the buddy the label shows the "&"
    lblEstatusTarjeta->setBuddy(cmbEstatusTarjeta);
    gf->addWidget(lblEstatusTarjeta, 0, 2);
    gf->addWidget(cmbEstatusTarjeta, 0, 3);
    Caja(grbClienteFrecuente, gf, 1, 0, QStringLiteral("Puntos acumulados:"), "dbePuntosAcumulados",
         "puntos_acumulados", 0, false)->setReadOnly(true);
    Caja(grbClienteFrecuente, gf, 1, 1, QStringLiteral("Puntos utilizados:"), "dbePuntosUtilizados",
         "puntos_utilizados", 0, false)->setReadOnly(true);
    Caja(grbClienteFrecuente, gf, 2, 0, QStringLiteral("Ultima operación:"), "dbeFechaAcumula",
         "fecha_acumula", 0, false)->setReadOnly(true);
    AgregaRenglon(QString(), grbClienteFrecuente);

    // --- "Crédito" --------------------------------------------------------------------------
    grbCredito = new QGroupBox(QStringLiteral("Crédito"));
    grbCredito->setObjectName("grbCredito");
    auto* gc = new QGridLayout(grbCredito);
    dbeLimite1 = Caja(grbCredito, gc, 0, 0, QStringLiteral("Límite Crédito 1"), "dbeLimite1",
                      "limite_credito1", 12, false);
    dbeLimite2 = Caja(grbCredito, gc, 0, 1, QStringLiteral("Límite Crédito 2"), "dbeLimite2",
                      "limite_credito2", 12, false);
    dbeSaldo1 = Caja(grbCredito, gc, 1, 0, QStringLiteral("Saldo Actual 1"), "dbeSaldo1",
                     "saldo_actual1", 12, false);
    dbeSaldo2 = Caja(grbCredito, gc, 1, 1, QStringLiteral("Saldo Actual 2"), "dbeSaldo2",
                     "saldo_actual2", 12, false);
    edtDisponible1 = Caja(grbCredito, gc, 2, 0, QStringLiteral("Disponible 1"), "edtDisponible1",
                          QString(), 0, false);
    edtDisponible2 = Caja(grbCredito, gc, 2, 1, QStringLiteral("Disponible 2"), "edtDisponible2",
                          QString(), 0, false);
    dbeDiasCredito = Caja(grbCredito, gc, 3, 0, QStringLiteral("Días de crédito:"), "dbeDiasCredito",
                          "dias_credito", 3, false);
    for (QLineEdit* e : {dbeSaldo1, dbeSaldo2, edtDisponible1, edtDisponible2})
        e->setEnabled(false);
    AgregaRenglon(QString(), grbCredito);

    // --- "Estadísticos" (never edited here) -----------------------------------------------
    grbEstadisticos = new QGroupBox(QStringLiteral("Estadísticos"));
    grbEstadisticos->setObjectName("grbEstadisticos");
    auto* ge = new QGridLayout(grbEstadisticos);
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        Caja(grbEstadisticos, ge, i - 1, 0, QStringLiteral("Año compra:"), "dbeAnoCompra" + n,
             "ano_compra" + n, 0, false);
        Caja(grbEstadisticos, ge, i - 1, 1, QStringLiteral("Veces compra:"), "dbeVecesCompra" + n,
             "veces_compra" + n, 0, false);
        Caja(grbEstadisticos, ge, i - 1, 2, QStringLiteral("Importe compra:"), "dbeTotalCompra" + n,
             "total_compra" + n, 0, false);
    }
    dtpUltimaCompra = new QDateEdit(grbEstadisticos);
    dtpUltimaCompra->setObjectName("dtpUltimaCompra");
    dtpUltimaCompra->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpUltimaCompra->setMinimumDate(kSinFecha);
    ge->addWidget(new QLabel(QStringLiteral("Ultima compra:"), grbEstadisticos), 3, 0);
    ge->addWidget(dtpUltimaCompra, 3, 1);
    grbEstadisticos->setEnabled(false);
    AgregaRenglon(QString(), grbEstadisticos);

    // --- "Dirección fiscal" ------------------------------------------------------------------
    auto* grbFiscal = new QGroupBox(QStringLiteral("Dirección fiscal"));
    grbFiscal->setObjectName("grbFiscal");
    auto* gd = new QGridLayout(grbFiscal);
    Caja(grbFiscal, gd, 0, 0, QStringLiteral("Calle:"), "dbeCalle", "direccion", 60, false);
    Caja(grbFiscal, gd, 0, 1, QStringLiteral("Colonia:"), "dbeColonia", "colonia", 60, false);
    Caja(grbFiscal, gd, 1, 0, QStringLiteral("Delegación"), "dbeDelegacion", "delegacion", 60, false);
    Caja(grbFiscal, gd, 1, 1, QStringLiteral("Ciudad:"), "dbeCiudad", "ciudad", 60, false);
    Caja(grbFiscal, gd, 2, 0, QStringLiteral("Código Postal"), "dbeCodigoPostal", "codigo_postal", 5, false);
    dbeRfc = Caja(grbFiscal, gd, 2, 1, QStringLiteral("RFC:"), "dbeRfc", "rfc", 15, true);
    btnSugiereEntrega = new QPushButton(QStringLiteral("Sugiere Misma Entrega"), grbFiscal);
    btnSugiereEntrega->setObjectName("btnSugiereEntrega");
    gd->addWidget(btnSugiereEntrega, 3, 1);
    AgregaRenglon(QString(), grbFiscal);

    // --- "Datos Generales" ---------------------------------------------------------------------
    auto* grbGenerales = new QGroupBox(QStringLiteral("Datos Generales"));
    grbGenerales->setObjectName("grbGenerales");
    auto* gg = new QGridLayout(grbGenerales);
    Caja(grbGenerales, gg, 0, 0, QStringLiteral("Nombre comercial:"), "dbeNombreComercial",
         "nombre_comercial", 60, false);
    Caja(grbGenerales, gg, 0, 1, QStringLiteral("Teléfono:"), "dbeTelefono", "telefono", 15, false);
    Caja(grbGenerales, gg, 1, 0, QStringLiteral("Fax:"), "dbeFax", "numero_fax", 15, false);
    Caja(grbGenerales, gg, 1, 1, QStringLiteral("% Descuento:"), "dbeDescuento", "descuento", 3, false);
    Caja(grbGenerales, gg, 2, 0, QStringLiteral("Bonificación:"), "dbeBonificacion", "bonificacion", 12, false);
    dbeCodigoAlterno = Caja(grbGenerales, gg, 2, 1, QStringLiteral("Clave alterna:"),
                            "dbeCodigoAlterno", "codigo_alterno", 8, true);
    dtpFechaAlta = new QDateEdit(grbGenerales);
    dtpFechaAlta->setObjectName("dtpFechaAlta");
    dtpFechaAlta->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFechaAlta->setMinimumDate(kSinFecha);
    gg->addWidget(new QLabel(QStringLiteral("Fecha de alta:"), grbGenerales), 3, 0);
    gg->addWidget(dtpFechaAlta, 3, 1);
    auto* cuenta = Caja(grbGenerales, gg, 3, 1, QStringLiteral("Cuenta contable:"),
                        "dbeCuentaContable", "cuenta_contable", 20, true);
    Caja(grbGenerales, gg, 4, 0, QStringLiteral("Area pertenece:"), "dbeArea", "area_pertenece", 6, false);
    dbeGrupo = Caja(grbGenerales, gg, 4, 1, QStringLiteral("Grupo pertenece:"), "dbeGrupo",
                    "grupo_pertenece", 9, false);
    lblNombreGrupo = new QLabel(grbGenerales);
    lblNombreGrupo->setObjectName("lblNombreGrupo");
    gg->addWidget(lblNombreGrupo, 4, 4);
    Caja(grbGenerales, gg, 5, 0, QStringLiteral("Contacto 1:"), "dbeContacto1", "contacto1", 60, false);
    Caja(grbGenerales, gg, 5, 1, QStringLiteral("Contacto 2:"), "dbeContacto2", "contacto2", 50, false);
    Caja(grbGenerales, gg, 6, 0, QStringLiteral("Correo electrónico:"), "dbeCorreo", "email", 180, false);
    dbeVendedor = Caja(grbGenerales, gg, 6, 1, QStringLiteral("Vendedor Asignado"), "dbeVendedor",
                       "cod_vendedor", 6, true);
    lblNombreVendedor = new QLabel(grbGenerales);
    lblNombreVendedor->setObjectName("lblNombreVendedor");
    gg->addWidget(lblNombreVendedor, 6, 4);
    AgregaRenglon(QString(), grbGenerales);

    // --- "Dirección entrega" ---------------------------------------------------------------------
    auto* grbEntrega = new QGroupBox(QStringLiteral("Dirección entrega"));
    grbEntrega->setObjectName("grbEntrega");
    auto* gn = new QGridLayout(grbEntrega);
    Caja(grbEntrega, gn, 0, 0, QStringLiteral("Calle:"), "dbeCalleEntrega", "direccion_entrega", 60, false);
    Caja(grbEntrega, gn, 0, 1, QStringLiteral("Colonia:"), "dbeColoniaEntrega", "colonia_entrega", 60, false);
    Caja(grbEntrega, gn, 1, 0, QStringLiteral("Delegación"), "dbeDelegacionEntrega", "delegacion_entrega", 60, false);
    Caja(grbEntrega, gn, 1, 1, QStringLiteral("Ciudad:"), "dbeCiudadEntrega", "ciudad_entrega", 60, false);
    Caja(grbEntrega, gn, 2, 0, QStringLiteral("Código Postal"), "dbeCodigoPostalEntrega",
         "codigo_postal_entrega", 5, false);
    AgregaRenglon(QString(), grbEntrega);

    connect(btnSugiereEntrega, &QPushButton::clicked, this, [this] {
        data::Query& d = *Datos();
        if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
            return;
        for (const char* parte : {"direccion", "colonia", "delegacion", "ciudad", "codigo_postal"}) {
            QString valor = d.FieldByName(parte).AsString();
            if (QLatin1String(parte) == QLatin1String("codigo_postal"))
                valor = valor.left(5);
            d.FieldByName(QLatin1String(parte) + "_entrega").SetAsString(valor);
        }
        Ligas()->Refresh();
    });

    // --- F2 look-ups --------------------------------------------------------------------------------
    ConsultaF2(dbeClave, [this] {
        QString codigo = dbeClave->text(), descripcion;
        CierraPuerto();
        BuscaCatalogo(gIndiceBusquedaInicialClientes, QString(), QString(), QStringLiteral("Clientes"),
                      QStringLiteral("clientes"), codigo, descripcion);
    });
    auto copia = [this](QLineEdit* caja, const char* campo, const QString& titulo,
                        const QString& tabla, QLabel* nombre) {
        QString codigo = caja->text(), descripcion;
        CierraPuerto();
        if (!BuscaCatalogo(0, QString(), QString(), titulo, tabla, codigo, descripcion))
            return;
        data::Query& d = *Datos();
        if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
            return;
        d.FieldByName(QLatin1String(campo)).SetAsString(codigo.trimmed());
        Ligas()->Refresh();
        if (nombre)
            nombre->setText(descripcion);
    };
    ConsultaF2(dbeGrupo, [=, this] {
        copia(dbeGrupo, "grupo_pertenece", QStringLiteral("Grupos de Clientes"),
              QStringLiteral("clientes_grupos"), lblNombreGrupo);
    });
    ConsultaF2(dbeVendedor, [=, this] {
        copia(dbeVendedor, "cod_vendedor", QStringLiteral("Usuarios"), QStringLiteral("fun_usuarios"),
              lblNombreVendedor);
    });
    ConsultaF2(dbeSucursal, [=, this] {
        copia(dbeSucursal, "sucursal", QStringLiteral("Sucursales"), QStringLiteral("sucursales"), nullptr);
    });
    ConsultaF2(cuenta, [=, this] {
        copia(cuenta, "cuenta_contable", QStringLiteral("Cuentas Contables"),
              QStringLiteral("cuentas_contables"), nullptr);
    });

    // --- report filter ----------------------------------------------------------------------------------
    auto* seleccion = new QGroupBox(QStringLiteral("Seleccion de reporte"));
    seleccion->setObjectName("rgpReporte");
    auto* gs = new QGridLayout(seleccion);
    rgpReporte = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kReportes[i]), seleccion);
        r->setObjectName(QStringLiteral("rbReporte%1").arg(i));
        rgpReporte->addButton(r, i);
        gs->addWidget(r, i % 4, i / 4);
    }
    rgpReporte->button(0)->setChecked(true);   // "General"
    auto* rango = new QGroupBox;
    rango->setObjectName("gbxRangoClientes");
    auto* gr = new QGridLayout(rango);
    cbxTodosClientes = new QCheckBox(QStringLiteral("Todos los clientes"), rango);
    cbxTodosClientes->setObjectName("cbxTodosClientes");
    cbxTodosClientes->setChecked(true);
    edtCteIni = new QLineEdit(rango);
    edtCteIni->setObjectName("edtCteIni");
    edtCteFin = new QLineEdit(rango);
    edtCteFin->setObjectName("edtCteFin");
    auto* lblIni = new QLabel(QStringLiteral("Cliente Inicial:"), rango);
    auto* lblFin = new QLabel(QStringLiteral("Cliente Final:"), rango);
    gr->addWidget(cbxTodosClientes, 0, 0, 1, 2);
    gr->addWidget(lblIni, 1, 0);
    gr->addWidget(edtCteIni, 1, 1);
    gr->addWidget(lblFin, 2, 0);
    gr->addWidget(edtCteFin, 2, 1);
    auto* v = static_cast<QVBoxLayout*>(pnlFiltroReporte->layout());
    v->insertWidget(0, rango);
    v->insertWidget(0, seleccion);
    auto aplica = [this, lblIni, lblFin] {
        const bool rangoLibre = !cbxTodosClientes->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(edtCteIni), static_cast<QWidget*>(edtCteFin),
                           static_cast<QWidget*>(lblIni), static_cast<QWidget*>(lblFin)})
            w->setEnabled(rangoLibre);
        LlenaRangoClientes();
        if (rangoLibre)
            edtCteIni->setFocus();
    };
    connect(cbxTodosClientes, &QCheckBox::toggled, this, aplica);
    for (QLineEdit* caja : {edtCteIni, edtCteFin})
        ConsultaF2(caja, [caja] {
            QString resultado;
            SeleccionaCliente(caja->text(), resultado);
            caja->setText(resultado);
        });
    PageControl->addTab(tabFiltroReporte, QStringLiteral("&Filtros del reporte"));
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        if (PageControl->currentWidget() == tabFiltroReporte)
            LlenaRangoClientes();
    });

    // --- the card reader ----------------------------------------------------------------------------------
    esperaScanner_ = CreaEsperaScaner(this, 250, ComPortAnyPlaceIBM,
                                      [this](QSerialPort& p) { RecibeScanner(p.readAll()); });
    dbeCodigoAlterno->installEventFilter(this);
    edtBusca->installEventFilter(this);
    // an alternate code another customer holds is refused however its box is
    // left, and by F3 when it was not (the look-up says whose it is); the
    // code the box held as the user came into it is not looked up again
    RevisaAlSalir(dbeCodigoAlterno, [this] {
        const QString codigo = dbeCodigoAlterno->text().trimmed();
        return codigo.isEmpty() || codigo == alternoAnterior_ ||
               !DMCorvanta->CodigoAlternoClienteRepetido(
                   Datos()->FieldByName("numero_cliente").AsString().trimmed(), codigo);
    });
    // a credit field changed without the right to change it is told why as
    // it is typed into: the same whichever box the user came from, and
    // however he left it
    for (QLineEdit* e : {dbeLimite1, dbeLimite2, dbeDiasCredito})
        e->installEventFilter(this);

    Revisiones = {
        Requerido("nombre", dbeNombre, QStringLiteral("Debe registrar el Nombre del cliente.")),
        Regla([this](QString& mensaje, QWidget*& control) { return RevisaSucursalYGrupo(mensaje, control); }),
        // a number typed is the customer's, never replaced by the next one:
        // 0 is the general public and is never stored
        Regla([this](QString& mensaje, QWidget*& control) {
            const data::Field& numero = Datos()->FieldByName("numero_cliente");
            if (Estado != QLatin1String("ALTA") || numero.IsNull() || numero.AsInteger() > 0)
                return true;
            mensaje = QStringLiteral("El número de cliente debe ser mayor que cero");
            control = dbeClave;
            return false;
        }),
        Duplicado({"numero_cliente", "sucursal"}, dbeClave, QStringLiteral("El cliente: %1, ya se encuentra registrado."),
                  [](const QStringList& k) {
                      return k[0].toInt() > 0 && DMCorvanta->ExisteCliente(k[0].toInt(), k[1]);
                  },
                  // the number and the name typed stay to be mended
                  {}),
    };
    Inicia(DMCorvanta->qryCliente.get());
    HabilitaPaneles();
    MuestraValores();
    LlenaRangoClientes();
}

TfrmCatCliente::~TfrmCatCliente()
{
    CierraPuerto();
}

// --- panels and displayed values ------------------------------------------------------------------

void TfrmCatCliente::HabilitaPaneles()
{
    const bool edita = Estado == QLatin1String("ALTA") || Estado == QLatin1String("MODIFICA") ||
                       Estado == QLatin1String("BUSCANDO");
    for (QObject* o : PnlCat->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != grbEstadisticos && !qobject_cast<QLabel*>(w))
            w->setEnabled(edita);
    }
    grbEstadisticos->setEnabled(false);
    // the right over the credit fields, asked without dropping the current user
    credito_ = AsignaUsuarioActual(gUsuario, kFuncionCredito, false);
    for (QLineEdit* e : {dbeLimite1, dbeLimite2, dbeDiasCredito})
        e->setReadOnly(!credito_);
}

void TfrmCatCliente::MuestraValores()
{
    data::Query* d = Datos();
    if (!d || !d->Active() || d->IsEmpty()) {
        edtDisponible1->setText(QStringLiteral("0"));
        edtDisponible2->setText(QStringLiteral("0"));
        return;
    }
    if (Estado.isEmpty() || Estado == QLatin1String("BAJA")) {
        MuestraLista(cmbEstatus, "status");
        MuestraLista(cmbEstatusTarjeta, "status_tarjeta_cf");
        auto fecha = [&](const char* campo) {
            const QDate f = d->FieldByName(campo).AsDateTime().date();
            return f.isValid() && f >= kSinFecha ? f : kSinFecha;
        };
        data::ShowDate(*dtpFechaAlta, fecha("fecha_alta"));
        data::ShowDate(*dtpUltimaCompra, fecha("fecha_ult_compra"));
    }
    edtDisponible1->setText(Importe(d->FieldByName("limite_credito1").AsFloat() +
                                    d->FieldByName("saldo_actual1").AsFloat()));
    edtDisponible2->setText(Importe(d->FieldByName("limite_credito2").AsFloat() +
                                    d->FieldByName("saldo_actual2").AsFloat()));
    MuestraNombres(d->FieldByName("grupo_pertenece").AsString(), d->FieldByName("cod_vendedor").AsString());
}

void TfrmCatCliente::MuestraNombres(const QString& numeroGrupo, const QString& codigoVendedor)
{
    QString grupo, vendedor;
    if (!numeroGrupo.trimmed().isEmpty() && numeroGrupo.trimmed() != QLatin1String("0"))
        DMCorvanta->NombreGrupoClientes(numeroGrupo.trimmed(), grupo);
    if (!codigoVendedor.trimmed().isEmpty())
        DMCorvanta->NombreUsuario(codigoVendedor.trimmed(), vendedor);
    lblNombreGrupo->setText(grupo);
    lblNombreVendedor->setText(vendedor);
}

void TfrmCatCliente::MuestraRegistro() { MuestraValores(); }

void TfrmCatCliente::LlenaRangoClientes()
{
    data::Query* d = Datos();
    // moving the cursor would post a pending record or search template
    if (!d || !d->Active() || d->IsEmpty() || !Estado.isEmpty())
        return;
    const int actual = d->RecNo();
    auto texto = [d] {
        return d->FieldByName("numero_cliente").AsString().trimmed() + "  " +
               d->FieldByName("nombre").AsString().trimmed();
    };
    d->First();
    edtCteIni->setText(texto());
    d->Last();
    edtCteFin->setText(texto());
    d->SetRecNo(actual > 0 ? actual : 1);
}

// --- commands ----------------------------------------------------------------------------------------------

void TfrmCatCliente::TeclaEnRejillaEnOperacion()
{
    HabilitaPaneles();
    dbeClave->setEnabled(false);
}

bool TfrmCatCliente::RehusaOperacion(Operacion op)
{
    data::Query& d = *Datos();
    const bool hay = d.Active() && !d.IsEmpty();
    limite1_ = hay && op != Operacion::Nuevo ? d.FieldByName("limite_credito1").AsFloat() : 0;
    limite2_ = hay && op != Operacion::Nuevo ? d.FieldByName("limite_credito2").AsFloat() : 0;
    return TFrmCatalogo::RehusaOperacion(op);
}

bool TfrmCatCliente::DespuesDeIniciar(Operacion op)
{
    HabilitaPaneles();
    data::Query& d = *Datos();
    // the code the record holds as it starts (a new one none) is the one its
    // box came in with
    alternoAnterior_ = op == Operacion::Editar ? d.FieldByName("codigo_alterno").AsString().trimmed() : QString();
    if (op == Operacion::Nuevo && Estado == QLatin1String("ALTA")) {
        ReiniciaCombos();
        cmbEstatus->setCurrentIndex(0);
        cmbEstatusTarjeta->setCurrentIndex(0);
        QDateTime ahora;
        DMComun->FechaHoraServidor(ahora);
        dtpFechaAlta->setDate(ahora.date());
        data::ShowDate(*dtpUltimaCompra, kSinFecha);
        // a new customer has no credit yet: nothing of the one shown before
        edtDisponible1->setText(Importe(0));
        edtDisponible2->setText(Importe(0));
        // nor his group's and salesperson's names
        MuestraNombres(QString(), QString());
        d.FieldByName("sucursal").SetAsString(gSucursalClientes);
        d.FieldByName("status").SetAsString(QStringLiteral("A"));
        d.FieldByName("status_tarjeta_cf").SetAsString(QStringLiteral("A"));
        Ligas()->Refresh();
        dbeClave->setEnabled(true);
        dbeClave->setFocus();
        dbeSucursal->setEnabled(false);
    } else if (op == Operacion::Editar && Estado == QLatin1String("MODIFICA")) {
        dbeClave->setEnabled(false);
        const QString matriz = DMComun->DataGenerales->Active()
                                   ? DMComun->DataGenerales->FieldByName("sucursal_matriz").AsString().trimmed()
                                   : QString();
        dbeSucursal->setEnabled(gEnlaceConcentrador > 0 && gSucursalClientes == matriz);
        dbeNombre->setFocus();
    }
    return true;
}

bool TfrmCatCliente::RevisaSucursalYGrupo(QString& mensaje, QWidget*& control)
{
    data::Query& d = *Datos();
    if (d.FieldByName("sucursal").AsString().trimmed().isEmpty())
        d.FieldByName("sucursal").SetAsString(gSucursalClientes);
    const QString sucursal = d.FieldByName("sucursal").AsString().trimmed();
    if (!DMCorvanta->ExisteSucursal(sucursal)) {
        // the refused branch stays in its box for the user to mend
        mensaje = "Sucursal: " + sucursal + " no existente.";
        control = dbeSucursal;
        return false;
    }
    const QString grupo = d.FieldByName("grupo_pertenece").AsString().trimmed();
    if (grupo.toInt() > 0 && !DMCorvanta->ExisteGrupoClientes(grupo)) {
        // the refused group stays in its box, not 0, for the user to mend
        mensaje = "El grupo: " + grupo + ", no se encuentra registrado.";
        control = dbeGrupo;
        return false;
    }
    return true;
}

bool TfrmCatCliente::Valida(QString& mensaje, QWidget*& control)
{
    QString rfc;
    if (!ValidaRFC(Datos()->FieldByName("rfc").AsString().trimmed(), rfc)) {
        mensaje = rfc;
        control = dbeRfc;
        return false;
    }
    return true;
}

void TfrmCatCliente::EscribeControlesNoLigados()
{
    data::Query& d = *Datos();
    if (d.State() != data::DataSetState::Edit && d.State() != data::DataSetState::Insert)
        return;
    auto escribe = [&](QComboBox* lista, const char* campo) {
        // a list that shows no entry leaves its column as it is
        if (lista->currentIndex() < 0)
            return;
        const QString valor = lista->currentText().section(QLatin1Char(' '), 0, 0);
        if (valor != d.FieldByName(campo).AsString().trimmed())
            d.FieldByName(campo).SetAsString(valor);
    };
    escribe(cmbEstatus, "status");
    escribe(cmbEstatusTarjeta, "status_tarjeta_cf");
    const bool alta = Estado == QLatin1String("ALTA");
    if (alta) {
        QDateTime ahora;
        DMComun->FechaHoraServidor(ahora);
        d.FieldByName("fecha_alta").SetAsDateTime(dtpFechaAlta->date() == ahora.date()
                                                      ? ahora
                                                      : QDateTime(dtpFechaAlta->date(), QTime(0, 0)));
        d.FieldByName("fecha_ult_compra").SetAsDateTime(QDateTime(dtpUltimaCompra->date(), QTime(0, 0)));
        d.FieldByName("fecha_acumula").SetAsDateTime(QDateTime(kSinFecha, QTime(0, 0)));
    } else {
        if (d.FieldByName("fecha_alta").AsDateTime().date() != dtpFechaAlta->date())
            d.FieldByName("fecha_alta").SetAsDateTime(QDateTime(dtpFechaAlta->date(), QTime(0, 0)));
        if (d.FieldByName("fecha_ult_compra").AsDateTime().date() != dtpUltimaCompra->date())
            d.FieldByName("fecha_ult_compra").SetAsDateTime(QDateTime(dtpUltimaCompra->date(), QTime(0, 0)));
    }
    // without the right the credit fields stay as they were
    if (!credito_ && (alta || Estado == QLatin1String("MODIFICA"))) {
        d.FieldByName("limite_credito1").SetAsFloat(limite1_);
        d.FieldByName("limite_credito2").SetAsFloat(limite2_);
        if (!alta)
            d.FieldByName("dias_credito").SetAsVariant(d.FieldByName("dias_credito").OldValue());
    }
    d.FieldByName("modificado").SetAsString(QStringLiteral("S"));
}

bool TfrmCatCliente::AntesDelRenglon(data::Connection& conexion, QString& error)
{
    if (Estado != QLatin1String("ALTA"))
        return true;
    data::Query& d = *Datos();
    if (d.FieldByName("numero_cliente").AsInteger() > 0)
        return true;
    // the branch's next number read under a lock in the save's transaction:
    // two users saving at once wait for each other instead of taking one number
    int numero = 0;
    if (!SiguienteNumeroClienteBloqueado(conexion, gSucursalClientes, numero, error))
        return false;
    d.FieldByName("numero_cliente").SetAsInteger(numero);
    TextoAuditoria = TextoAuditoriaRegistro();
    return true;
}

bool TfrmCatCliente::DespuesDelRenglon(data::Connection&, QString&)
{
    if (Estado != QLatin1String("ALTA") && Estado != QLatin1String("MODIFICA"))
        return true;
    data::Query& d = *Datos();
    const double l1 = d.FieldByName("limite_credito1").AsFloat();
    const double l2 = d.FieldByName("limite_credito2").AsFloat();
    if (l1 == limite1_ && l2 == limite2_)
        return true;
    // in the save's transaction: written only with the row
    QString datos = " Cliente " + d.FieldByName("numero_cliente").AsString().trimmed() +
                    " Limite1=" + Importe(l1) + " Limite2=" + Importe(l2);
    RegistraAuditoria(kFuncionCredito, gUsuario, QStringLiteral("C"), datos);
    return true;
}

void TfrmCatCliente::DespuesDeConfirmar()
{
    HabilitaPaneles();
    MuestraValores();
}

void TfrmCatCliente::AlCancelar(const QString&)
{
    HabilitaPaneles();
    MuestraValores();
}

bool TfrmCatCliente::BuscaConsulta(QString& codigo)
{
    QString descripcion;
    return BuscaCatalogo(gIndiceBusquedaInicialClientes, QString(), QString(),
                         QStringLiteral("Clientes"), QStringLiteral("clientes"), codigo, descripcion);
}

// --- events: alternate code, card reader, credit values ---------------------------------------------

bool TfrmCatCliente::eventFilter(QObject* objeto, QEvent* evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::KeyPress && (objeto == dbeLimite1 || objeto == dbeLimite2 || objeto == dbeDiasCredito) &&
        EstaEditando() && !credito_) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        const bool cambia = (!k->text().isEmpty() && k->text().at(0).isPrint() &&
                             !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) ||
                            k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete ||
                            k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut);
        if (cambia) {
            ui::Message("Se requiere permiso sobre la función " + QString::number(kFuncionCredito) +
                        " para alterar esta información");
            return true;
        }
    }
    if (objeto == dbeCodigoAlterno || objeto == edtBusca) {
        if (tipo == QEvent::FocusIn) {
            // the user coming into the box (the keyboard, a click) remembers
            // its code; the focus a refusal hands back, or the window's coming
            // back after a notice, is no coming in: the refused code is no
            // code to compare with
            const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
            if (objeto == dbeCodigoAlterno &&
                (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason ||
                 razon == Qt::MouseFocusReason || razon == Qt::ShortcutFocusReason))
                alternoAnterior_ = dbeCodigoAlterno->text().trimmed();
            AbrePuerto();
        } else if (tipo == QEvent::FocusOut) {
            CierraPuerto();
        }
    }
    if (tipo == QEvent::FocusOut &&
        (objeto == dbeLimite1 || objeto == dbeLimite2 || objeto == dbeSaldo1 || objeto == dbeSaldo2))
        MuestraValores();
    // the names beside the group and the salesperson are those of what the boxes hold
    if (tipo == QEvent::FocusOut && (objeto == dbeGrupo || objeto == dbeVendedor))
        MuestraNombres(dbeGrupo->text(), dbeVendedor->text());
    return TFrmCatalogo::eventFilter(objeto, evento);
}

void TfrmCatCliente::AbrePuerto() { AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScanner_); }

void TfrmCatCliente::CierraPuerto() { CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScanner_); }

void TfrmCatCliente::RecibeScanner(const QByteArray& datos)
{
    const QString codigo = QString::fromLatin1(datos.left(80)).trimmed();
    if (edtBusca->hasFocus()) {
        edtBusca->setText(codigo);
        BuscaEnRejilla();
    } else if (dbeCodigoAlterno->hasFocus()) {
        // a code longer than the column is no customer's: refused, never cut
        if (codigo.size() > dbeCodigoAlterno->maxLength()) {
            MuestraMensaje(QStringLiteral("El código leído tiene %1 caracteres y Clave alterna admite %2")
                               .arg(codigo.size())
                               .arg(dbeCodigoAlterno->maxLength()));
            return;
        }
        dbeCodigoAlterno->setText(codigo);
        focusNextChild();
    }
}

// --- reports ----------------------------------------------------------------------------------------------

void TfrmCatCliente::SolicitaReporte()
{
    data::Query& q = *DMCorvanta->qryReporte;
    q.Close();
    q.ClearParams();
    QString sql = QStringLiteral("SELECT * FROM  clientes c");
    if (!cbxTodosClientes->isChecked()) {
        // whole numbers, bound: never the typed text itself
        int inicial = 0, final = 0;
        const bool ok1 = LeeEnteroCapturado(edtCteIni->text().trimmed().section(QLatin1Char(' '), 0, 0), inicial);
        const bool ok2 = LeeEnteroCapturado(edtCteFin->text().trimmed().section(QLatin1Char(' '), 0, 0), final);
        if (!ok1 || !ok2) {
            MuestraMensaje(QStringLiteral("El rango de clientes debe ser de números de cliente."));
            (ok1 ? edtCteFin : edtCteIni)->setFocus();
            return;
        }
        sql += QStringLiteral(" WHERE numero_cliente >= :inicial AND   numero_cliente <= :final");
        q.SetParam(QStringLiteral("inicial"), inicial);
        q.SetParam(QStringLiteral("final"), final);
    }
    QString filtro;
    if (!ArmaFiltroAdicional(QStringLiteral("c"), sql, q, filtro))
        return;
    q.SetSQL(sql + filtro + " ORDER BY numero_cliente");
    if (!q.Open()) {
        ui::Message(q.LastError(), {}, ui::Icon::Error);
        return;
    }
    if (q.IsEmpty()) {
        MuestraMensaje(QStringLiteral("No existen datos para generar el reporte."));
        q.Close();
        return;
    }

    const int cual = qMax(0, rgpReporte->checkedId());
    static const char* const kTitulos[] = {
        "Catálogo de Clientes", "Catálogo de Clientes", "Catálogo de Clientes",
        "Catálogo de compras de clientes", "Catálogo de puntos de cliente frecuente",
        "Catálogo de saldos del cliente", "Catálogo de saldos del cliente",
        "Catálogo de saldos del cliente"};
    report::Report r;
    r.title = QString::fromUtf8(kTitulos[cual]);
    r.page.orientation = report::Orientation::Landscape;
    EncabezadoReporte(r, r.title,
                      {"Cliente inicial: " + edtCteIni->text().trimmed(),
                       "Cliente final  : " + edtCteFin->text().trimmed()});

    struct Columna {
        QString titulo;
        QString campo;
        report::Expression expresion;
        double ancho;
        QString mascara;
        int renglon = 0;
    };
    const QString saldo = QStringLiteral("##,###,##0.00");
    auto c = [](const char* titulo, const char* campo, double ancho, const QString& mascara = {},
                int renglon = 0) {
        return Columna{QString::fromUtf8(titulo), QString::fromLatin1(campo), {}, ancho, mascara, renglon};
    };
    auto e = [](const char* titulo, report::Expression x, double ancho, const QString& mascara) {
        return Columna{QString::fromUtf8(titulo), {}, std::move(x), ancho, mascara, 0};
    };
    QList<Columna> columnas = {c("Clave", "numero_cliente", 50)};
    switch (cual) {
    case 0:
        columnas += {c("Alterno", "codigo_alterno", 60), c("Grupo", "grupo_pertenece", 40),
                     c("RFC", "rfc", 100), c("Nombre", "nombre", 220), c("Ciudad", "ciudad", 120),
                     c("CP", "codigo_postal", 45), c("Teléfono", "telefono", 90)};
        break;
    case 1:
        columnas += {c("Alterno", "codigo_alterno", 60), c("Grupo", "grupo_pertenece", 40),
                     c("Nombre", "nombre", 250), c("Dirección", "direccion", 300)};
        break;
    case 2:
        columnas += {c("Nombre", "nombre", 220), c("Contacto 1", "contacto1", 150),
                     c("Contacto 2", "contacto2", 150), c("Teléfono", "telefono", 90),
                     c("Fax", "numero_fax", 90), c("Dirección", "direccion", 220, {}, 1),
                     c("Colonia", "colonia", 150, {}, 1), c("Ciudad", "ciudad", 120, {}, 1),
                     c("Email", "email", 250, {}, 1)};
        break;
    case 3:
        columnas += {c("Alterno", "codigo_alterno", 60), c("Grupo", "grupo_pertenece", 40),
                     c("Nombre", "nombre", 200), c("Ultima compra", "fecha_ult_compra", 80)};
        for (int i = 1; i <= 3; ++i) {
            const QString n = QString::number(i);
            columnas += Columna{QStringLiteral("No."), "veces_compra" + n, {}, 40, {}, 0};
            columnas += Columna{QStringLiteral("Importe"), "total_compra" + n, {}, 80,
                                QStringLiteral("##,###,#0.00"), 0};
        }
        break;
    case 4:
        columnas += {c("Número tarjeta", "tarjeta_cf", 120), c("Nombre", "nombre", 250),
                     c("Fecha alta", "fecha_alta", 80, QStringLiteral("dd/mm/yyyy")),
                     c("Acumulados", "puntos_acumulados", 80), c("Utilizados", "puntos_utilizados", 80),
                     e("Disponibles",
                       [](const report::DataSource& f) {
                           return QVariant(Campo(f, "puntos_acumulados") - Campo(f, "puntos_utilizados"));
                       },
                       80, {})};
        break;
    default: {
        columnas += {c("Alterno", "codigo_alterno", 60), c("Grupo", "grupo_pertenece", 40),
                     c("Nombre", "nombre", 200), c("Estado cliente", "status", 60),
                     c("Muestra saldo", "muestra_saldo", 60)};
        if (cual == 5 || cual == 6) {
            const QString n = cual == 5 ? QStringLiteral("1") : QStringLiteral("2");
            const QByteArray limite = ("limite_credito" + n).toLatin1();
            const QByteArray actual = ("saldo_actual" + n).toLatin1();
            columnas += Columna{"Disponible " + n, {},
                                [limite, actual](const report::DataSource& f) {
                                    return QVariant(Campo(f, limite.constData()) + Campo(f, actual.constData()));
                                },
                                100, saldo, 0};
            columnas += Columna{"Límite crédito " + n, "limite_credito" + n, {}, 100, saldo, 0};
            columnas += Columna{"Saldo actual " + n, "saldo_actual" + n, {}, 100, saldo, 0};
        } else {
            columnas += e("Disponible",
                          [](const report::DataSource& f) {
                              return QVariant(Campo(f, "limite_credito1") + Campo(f, "saldo_actual1") +
                                              Campo(f, "limite_credito2") + Campo(f, "saldo_actual2"));
                          },
                          100, saldo);
            columnas += e("Límite crédito",
                          [](const report::DataSource& f) {
                              return QVariant(Campo(f, "limite_credito1") + Campo(f, "limite_credito2"));
                          },
                          100, saldo);
            columnas += e("Saldo actual 1",
                          [](const report::DataSource& f) {
                              return QVariant(Campo(f, "saldo_actual1") + Campo(f, "saldo_actual2"));
                          },
                          100, saldo);
        }
        break;
    }
    }
    // each line's columns side by side, six points apart; amounts to the right
    const bool dosRenglones = cual == 2;
    QList<ColumnaReporte> lista;
    double x[2] = {0, 0};
    for (const Columna& col : columnas) {
        const bool numero = !col.mascara.isEmpty() && !col.mascara.startsWith(QLatin1String("dd"));
        lista << ColumnaReporte{col.titulo, col.campo, x[col.renglon], col.ancho, numero, col.mascara,
                                col.expresion, col.renglon * 18.0};
        x[col.renglon] += col.ancho + 6;
    }
    AgregaColumnasReporte(r, lista, dosRenglones ? 36 : 20, dosRenglones ? 36 : 18);
    ImprimeReporte(r, q);
    q.Close();
}
